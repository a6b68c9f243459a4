// The program itself, run as a child process in a fresh copy of the game
// folder with SDL's dummy drivers: start-up with its loading screens, the
// first scene, the exits and their statuses, and the files they leave.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game_dir.h"

namespace {

using shell_test::file_exists;
using shell_test::file_size;

double now_s() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// One run of the program with its stderr captured line by line.
class child {
public:
    child(const std::string& dir, const std::vector<std::string>& env) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            if (chdir(dir.c_str()) != 0) _exit(127);
            for (const std::string& e : env) {
                auto eq = e.find('=');
                if (eq == std::string::npos)
                    unsetenv(e.c_str());
                else
                    setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
            execl("./yurapeko", "yurapeko", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        fd_ = fds[0];
        fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~child() {
        if (pid_ > 0 && !done_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
    }
    child(const child&) = delete;
    child& operator=(const child&) = delete;

    // Reads stderr until a line containing `what` arrives (true) or the
    // child ends or the time runs out (false).
    bool wait_for(const std::string& what, double seconds) {
        double end = now_s() + seconds;
        while (now_s() < end) {
            if (err_.find(what) != std::string::npos) return true;
            if (!pump(50)) break;
        }
        return err_.find(what) != std::string::npos;
    }
    // Waits for the end; returns the exit status, or -1 (killed, timed out).
    int wait_exit(double seconds) {
        double end = now_s() + seconds;
        while (now_s() < end) {
            pump(20);
            int st = 0;
            pid_t r = waitpid(pid_, &st, WNOHANG);
            if (r == pid_) {
                done_ = true;
                while (pump(0)) {
                }
                return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            }
        }
        return -1;
    }
    void signal(int sig) { kill(pid_, sig); }
    pid_t pid() const { return pid_; }
    const std::string& err() const { return err_; }
    int count(const std::string& what) const {
        int n = 0;
        for (size_t p = err_.find(what); p != std::string::npos; p = err_.find(what, p + 1)) ++n;
        return n;
    }

private:
    bool pump(int ms) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return true;
        char buf[4096];
        ssize_t n = read(fd_, buf, sizeof buf);
        if (n <= 0) return false;
        err_.append(buf, size_t(n));
        return true;
    }
    pid_t pid_ = -1;
    int fd_ = -1;
    bool done_ = false;
    std::string err_;
};

const std::vector<std::string> headless = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "YP_TRACE=1"};

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        dir = shell_test::make_game_copy();
        ASSERT_FALSE(dir.empty());
        ASSERT_TRUE(file_exists(dir + "/yurapeko")) << "the game folder holds no program";
    }
    void TearDown() override { shell_test::remove_dir(dir); }
    std::string dir;
};

TEST_F(Program, StartsBehindTheLoadingScreensAndWritesTheRecordsOnSigint) {
    child game(dir, headless);
    ASSERT_TRUE(game.wait_for("scene tas_ctr_title", 60)) << game.err();
    EXPECT_EQ(game.count("loading "), 153);
    // The first loading screen is the first picture's; the last one, the
    // effects' 27 of 27, is shown three times.
    EXPECT_LT(game.err().find("loading 1/105"), game.err().find("loading 105/105"));
    EXPECT_EQ(game.count("loading 27/27"), 3);
    EXPECT_FALSE(file_exists(dir + "/system.dat"));
    game.signal(SIGINT);
    EXPECT_EQ(game.wait_exit(30), 0) << game.err();
    EXPECT_EQ(file_size(dir + "/system.dat"), 17777);

    // The next run reads the records back and leaves them the same size.
    child again(dir, headless);
    ASSERT_TRUE(again.wait_for("scene tas_ctr_title", 60)) << again.err();
    again.signal(SIGTERM);
    EXPECT_EQ(again.wait_exit(30), 0) << again.err();
    EXPECT_EQ(file_size(dir + "/system.dat"), 17777);
}

TEST_F(Program, AChangedDataFileEndsTheStartWithItsMessage) {
    std::string path = dir + "/stdata/stdata.dat";
    FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 100, SEEK_SET);
    int c = std::fgetc(f);
    std::fseek(f, 100, SEEK_SET);
    std::fputc((c + 1) & 0xff, f);
    std::fclose(f);

    child game(dir, headless);
    EXPECT_EQ(game.wait_exit(30), 1);
    EXPECT_THAT(game.err(), ::testing::HasSubstr(reinterpret_cast<const char*>(u8"データファイルが不正です。終了します。")));
    EXPECT_THAT(game.err(), ::testing::Not(::testing::HasSubstr("scene ")));
    EXPECT_FALSE(file_exists(dir + "/system.dat"));
}

TEST_F(Program, ASecondCopyInTheSameFolderEndsItself) {
    child first(dir, headless);
    ASSERT_TRUE(first.wait_for("scene tas_ctr_title", 60)) << first.err();
    child second(dir, headless);
    EXPECT_EQ(second.wait_exit(30), 1);
    EXPECT_THAT(second.err(), ::testing::HasSubstr("already running"));
    EXPECT_THAT(second.err(), ::testing::Not(::testing::HasSubstr("loading")));
    first.signal(SIGINT);
    EXPECT_EQ(first.wait_exit(30), 0) << first.err();
}

TEST_F(Program, WithoutADisplayItSaysWhyAndEndsWithinSeconds) {
    // No display, and either no driver asked for (SDL would fall back to a
    // driver without a screen and the game would play on unseen) or X.
    for (const char* driver : {"SDL_VIDEODRIVER", "SDL_VIDEODRIVER=x11"}) {
        SCOPED_TRACE(driver);
        const double t0 = now_s();
        child game(dir, {driver, "SDL_AUDIODRIVER=dummy", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "YP_TRACE=1"});
        EXPECT_EQ(game.wait_exit(30), 1);
        EXPECT_LT(now_s() - t0, 10.0);
        EXPECT_THAT(game.err(), ::testing::HasSubstr("no display"));
        if (std::string(driver) == "SDL_VIDEODRIVER") {
            // Said in the game's one line, nothing of the window systems' own.
            EXPECT_EQ(std::count(game.err().begin(), game.err().end(), '\n'), 1) << game.err();
        }
        EXPECT_EQ(game.count("loading "), 0);
        EXPECT_FALSE(file_exists(dir + "/system.dat"));
    }
}

TEST_F(Program, WithoutASoundDeviceItPlaysInSilenceSayingSoOnce) {
    // No such driver, and ALSA with no such device (ALSA's own complaints
    // are kept in: the one line is the game's).
    const std::vector<std::vector<std::string>> no_sound = {
        {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=no_such_device", "YP_TRACE=1"},
        {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=alsa", "AUDIODEV=no_such_device", "YP_TRACE=1"},
    };
    for (const auto& env : no_sound) {
        SCOPED_TRACE(env[1]);
        std::remove((dir + "/system.dat").c_str());
        child game(dir, env);
        ASSERT_TRUE(game.wait_for("scene tas_ctr_title", 60)) << game.err();
        EXPECT_EQ(game.count("no sound device"), 1) << game.err();
        EXPECT_EQ(game.count("playing in silence"), 1);
        EXPECT_EQ(game.count("ALSA lib"), 0) << game.err();
        game.signal(SIGTERM);
        EXPECT_EQ(game.wait_exit(30), 0) << game.err();
        EXPECT_EQ(file_size(dir + "/system.dat"), 17777);
    }
}

TEST_F(Program, AClosedTerminalEndsTheGameWithItsRecordsWritten) {
    child game(dir, headless);
    ASSERT_TRUE(game.wait_for("scene tas_ctr_title", 60)) << game.err();
    game.signal(SIGHUP);
    EXPECT_EQ(game.wait_exit(30), 0) << game.err();
    EXPECT_EQ(file_size(dir + "/system.dat"), 17777);
}

TEST_F(Program, AReadOnlyRecordsFileIsKeptAndSaidSo) {
    {
        child first(dir, headless);
        ASSERT_TRUE(first.wait_for("scene tas_ctr_title", 60)) << first.err();
        first.signal(SIGTERM);
        ASSERT_EQ(first.wait_exit(30), 0);
    }
    const std::string path = dir + "/system.dat";
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<char> before(17777);
    ASSERT_EQ(std::fread(before.data(), 1, before.size(), f), before.size());
    std::fclose(f);

    child game(dir, headless);
    ASSERT_TRUE(game.wait_for("scene tas_ctr_title", 60)) << game.err();
    game.signal(SIGTERM);
    EXPECT_EQ(game.wait_exit(30), 0) << game.err();
    EXPECT_THAT(game.err(), ::testing::HasSubstr("read-only"));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<char> after(17777);
    EXPECT_EQ(std::fread(after.data(), 1, after.size(), f), after.size());
    std::fclose(f);
    EXPECT_EQ(after, before);  // the play time of this run is not in it
}

TEST_F(Program, WithoutAJapaneseFontItNamesThePackageOnce) {
    // A font configuration that knows no fonts at all.
    const std::string conf = dir + "/fonts.conf";
    FILE* f = std::fopen(conf.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                    "<fontconfig><cachedir>%s/fontcache</cachedir></fontconfig>\n",
                 dir.c_str());
    std::fclose(f);
    child game(dir, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "YP_TRACE=1", "FONTCONFIG_FILE=" + conf});
    ASSERT_TRUE(game.wait_for("scene tas_ctr_title", 60)) << game.err();
    EXPECT_EQ(game.count("fonts-ipafont-gothic"), 1) << game.err();
    game.signal(SIGTERM);
    EXPECT_EQ(game.wait_exit(30), 0) << game.err();
}

// Peak resident memory of a running process, in MB.
double peak_mb(pid_t pid) {
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f) return -1;
    char line[256];
    double kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atof(line + 6);
    std::fclose(f);
    return kb / 1024;
}

TEST_F(Program, PicturesClaimingHugeSizesAreRefusedWithoutTheMemory) {
    // Every picture replaced by a 154-byte BMP claiming 30000 x 30000
    // (3.6 GB of pixels): the game starts, draws nothing of them, and stays
    // small.
    std::vector<uint8_t> bmp(154, 0);
    const uint32_t header[] = {154, 0, 54, 40, 30000, 30000};
    bmp[0] = 'B';
    bmp[1] = 'M';
    std::memcpy(&bmp[2], header, sizeof header);
    bmp[26] = 1;   // planes
    bmp[28] = 24;  // bits a pixel
    int replaced = 0;
    DIR* d = opendir((dir + "/cg").c_str());
    ASSERT_NE(d, nullptr);
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        FILE* f = std::fopen((dir + "/cg/" + e->d_name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bmp.data(), 1, bmp.size(), f);
        std::fclose(f);
        ++replaced;
    }
    closedir(d);
    ASSERT_GT(replaced, 100);
    child game(dir, headless);
    ASSERT_TRUE(game.wait_for("scene tas_ctr_title", 60)) << game.err();
    EXPECT_LT(peak_mb(game.pid()), 200.0);
    game.signal(SIGTERM);
    EXPECT_EQ(game.wait_exit(30), 0) << game.err();
}

}  // namespace
