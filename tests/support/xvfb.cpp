/*
 * Starts one Xvfb process for the test program on first demand and hands out its display name. The
 * child reports the number it picked through a pipe, which the parent reads up to a newline, the
 * pipe's end or a time limit. The outcome, name or reason, is kept in static state, and an exit
 * handler stops the server.
 */
#include "support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace yptest {
namespace {

pid_t server = -1;
pid_t owner = -1;  // the process that started it (forked children leave it be)
std::string display;
std::string failure;

void stop_server() {
    // The first test also keeps kill() from getting -1, which would signal every process it may
    // reach.
    if (server <= 0 || getpid() != owner) return;
    kill(server, SIGTERM);
    // Waits up to about two seconds, 200 times 10 ms, for a clean end before the forced kill.
    for (int i = 0; i < 200; ++i) {
        if (waitpid(server, nullptr, WNOHANG) == server) {
            server = -1;
            return;
        }
        usleep(10000);
    }
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
    server = -1;
}

bool on_path(const char* program) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos) end = p.size();
        std::string candidate = p.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

void start_server() {
    if (!on_path("Xvfb")) {
        failure = "Xvfb is not installed (scripts/install-deps.sh --tests installs it)";
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        failure = "no pipe for Xvfb";
        return;
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        // Its own process group: a test runner's signal to ours passes it by,
        // and the clean-up here stops it by its id.
        setpgid(0, 0);
        // The write end stays open across exec, and the server is told its number.
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Leaves without running the exit handlers copied from the parent.
        _exit(127);
    }
    // With the parent's copy closed, a server that dies early closes the pipe and the read below
    // returns 0 instead of waiting on.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        failure = "cannot start Xvfb";
        return;
    }
    server = pid;
    owner = getpid();
    std::atexit(stop_server);
    // The server writes its display number once it takes connections.
    std::string number;
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        // The short poll lets the 20 second limit be checked even when the server writes nothing.
        if (poll(&p, 1, 200) > 0) {
            char c;
            ssize_t n = read(fds[0], &c, 1);
            if (n <= 0 || c == '\n') break;
            number += c;
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec - start.tv_sec > 20) break;
    }
    close(fds[0]);
    if (number.empty()) {
        failure = "Xvfb did not start";
        stop_server();
        return;
    }
    display = ":" + number;
}
}  // namespace

std::string virtual_display(std::string* why) {
    // A failure is remembered too, so later calls give the same reason without another try.
    if (display.empty() && failure.empty()) start_server();
    if (why) *why = failure;
    return display;
}

}  // namespace yptest
