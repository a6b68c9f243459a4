// A fresh copy of the assembled game folder for one test, entered as the
// working directory and removed afterwards.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/headless.h"

namespace shell_test {

// Builds a throwaway game folder by running cp and rm in a shell, taking the source from
// YP_GAME_DIR or else from "game" below the current directory. Failure travels as an empty path:
// in_game_copy then reports ok() as false, which a test must check before relying on its
// directory.
inline std::string game_source_dir() {
    const char* d = std::getenv("YP_GAME_DIR");
    return d ? d : "game";
}

inline std::string make_game_copy() {
    const std::string dir = yptest::make_temp_dir("yp_shell_");
    if (dir.empty()) return "";
    // The "/." copies the folder's contents, hidden files included, and rm -f accepts that records
    // or lock may not exist.
    std::string cmd = "cp -a '" + game_source_dir() + "/.' '" + dir + "/' && rm -f '" + dir +
                      "/system.dat' '" + dir + "/nowdata.dat' '" + dir + "/yurapeko.lock'";
    if (std::system(cmd.c_str()) != 0) return "";
    return dir;
}

inline void remove_dir(const std::string& dir) { yptest::remove_temp_dir(dir); }

inline bool file_exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

inline long file_size(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    std::fseek(f, 0, SEEK_END);
    long n = std::ftell(f);
    std::fclose(f);
    return n;
}

// Inside a fresh game copy for the test's lifetime.
class in_game_copy {
public:
    in_game_copy() {
        char buf[4096];
        // Must be read before chdir, since the destructor returns there before removing the copy.
        old_ = getcwd(buf, sizeof buf) ? buf : ".";
        dir_ = make_game_copy();
        if (!dir_.empty() && chdir(dir_.c_str()) != 0) dir_.clear();
    }
    ~in_game_copy() {
        if (chdir(old_.c_str()) != 0) std::perror("chdir");
        remove_dir(dir_);
    }
    in_game_copy(const in_game_copy&) = delete;
    in_game_copy& operator=(const in_game_copy&) = delete;
    bool ok() const { return !dir_.empty(); }
    const std::string& dir() const { return dir_; }

private:
    std::string old_, dir_;
};

}  // namespace shell_test
