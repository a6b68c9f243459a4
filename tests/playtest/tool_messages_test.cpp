// What the tools without a window (autoplay, floorcat) say on the terminal
// when the game stops them with one of its own messages: the game keeps its
// texts in CP932, and a terminal reads UTF-8, so the message must reach it
// converted, never as raw CP932 bytes.
#include <gtest/gtest.h>

#include <iconv.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/headless.h"

namespace {

bool is_utf8(const std::string& s) {
    iconv_t cd = iconv_open("UTF-8", "UTF-8");
    if (cd == iconv_t(-1)) return false;
    std::string copy = s;
    char* in = copy.data();
    size_t in_left = copy.size();
    std::string out(copy.size() * 2 + 16, '\0');
    char* o = out.data();
    size_t o_left = out.size();
    const size_t rc = iconv(cd, &in, &in_left, &o, &o_left);
    iconv_close(cd);
    return rc != size_t(-1) && in_left == 0;
}

std::string utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

struct run_result {
    int status = -1;
    std::string err;
};

// Runs a tool over the given game folder and keeps what it wrote to stderr.
run_result run_tool(const std::string& tool, const std::string& game_dir, const std::string& args,
                    const std::string& err_file) {
    const char* bin = std::getenv("YP_BINARY_DIR");
    const std::string cmd = "YP_GAME_DIR='" + game_dir + "' '" + std::string(bin ? bin : ".") + "/" + tool + "' " +
                            args + " >/dev/null 2>'" + err_file + "'";
    run_result r;
    const int rc = std::system(cmd.c_str());
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::ifstream in(err_file, std::ios::binary);
    r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

TEST(ToolMessages, AGameMessageReachesTheTerminalAsUtf8) {
    yptest::GameDir dir({"stdata"});
    // The first episode's data file cut short: the game refuses it with its
    // own message and ends.
    {
        std::ofstream cut(dir.file("stdata/story1.dat"), std::ios::binary | std::ios::trunc);
        cut << "too short";
    }
    const run_result r = run_tool("autoplay", dir.path(), "0 0 1 10", dir.file("stderr.txt"));
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(is_utf8(r.err)) << "stderr is not UTF-8: " << r.err;
    const std::string want = utf8(u8"データファイルが不正です。終了します。");
    EXPECT_NE(r.err.find(want), std::string::npos) << "wanted " << want << " in " << r.err;
}

}  // namespace
