// The data-file tools: the start-up check file against the compiled-in image,
// and the packer against the loaders' unscrambling.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/stdata_image.h"
#include "data/unscramble_table.h"
#include "support/headless.h"

namespace {

// The fallback applies only when the variable is not set; one that is set but empty is returned as
// it is.
std::string env_or(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

// A file that cannot be opened gives the same empty result as an empty file, so callers compare
// the size or the content.
std::vector<unsigned char> read_all(const std::string& path) {
    std::vector<unsigned char> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    // An int, because a byte of 0xFF in a char could not be told from EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back((unsigned char)c);
    std::fclose(f);
    return out;
}

// Returns void because a fatal assertion needs it. A failure leaves only this function, and the
// calling test goes on.
void write_all(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// What the data and event loaders do to a file they read.
std::vector<unsigned char> loader_unscramble(std::vector<unsigned char> bytes) {
    // Starts at 1 because the first byte is stored plain; table entry 0 is first used at byte 256.
    // Sums wrap at 256.
    for (size_t k = 1; k < bytes.size(); ++k) bytes[k] = (unsigned char)(bytes[k] + unscramble_table[k % 256]);
    return bytes;
}

// Gives each test its own temporary folder and the path of the packer program.
class PackTool : public ::testing::Test {
protected:
    void SetUp() override {
        dir = yptest::make_temp_dir("yp_pack_");
        ASSERT_FALSE(dir.empty());
        tool = env_or("YP_BINARY_DIR", ".") + "/gen_pack";
    }
    void TearDown() override { yptest::remove_temp_dir(dir); }

    // The line goes through a shell, so spaces separate arguments and paths must not contain any.
    // Error output is dropped because some tests provoke errors. The result is the status from
    // system(), of which only zero or non-zero is used.
    int run(const std::string& args) { return std::system((tool + " " + args + " 2>/dev/null").c_str()); }

    std::string dir, tool;
};

}  // namespace

TEST(StartupData, FileMatchesCompiledImage) {
    std::vector<unsigned char> file = read_all(env_or("YP_GAME_DIR", "game") + "/stdata/stdata.dat");
    // Without this a missing file would pass, since the loop would not run at all.
    ASSERT_EQ(file.size(), 3632u);
    for (size_t k = 0; k < file.size(); ++k) ASSERT_EQ(file[k], stdata_image[k]) << "byte " << k;
}

TEST_F(PackTool, PackThenLoaderGivesPlainBytesBack) {
    // Every byte value at every table position, and a length that wraps the
    // table more than once.
    std::vector<unsigned char> plain(3632);
    // 37 is odd, so every run of 256 bytes holds each value once, and k / 256 moves the pattern on
    // by one per run: byte 0 is 0 and byte 256 is 1.
    for (size_t k = 0; k < plain.size(); ++k) plain[k] = (unsigned char)(k * 37 + k / 256);
    write_all(dir + "/plain.bin", plain);
    ASSERT_EQ(run(dir + "/plain.bin " + dir + "/packed.dat"), 0);
    std::vector<unsigned char> packed = read_all(dir + "/packed.dat");
    ASSERT_EQ(packed.size(), plain.size());
    EXPECT_EQ(packed[0], plain[0]) << "the first byte is stored plain";
    // Rules out a packer that merely copies its input.
    EXPECT_NE(packed, plain);
    EXPECT_EQ(loader_unscramble(packed), plain);

    ASSERT_EQ(run("--unpack " + dir + "/packed.dat " + dir + "/back.bin"), 0);
    EXPECT_EQ(read_all(dir + "/back.bin"), plain);
}

TEST_F(PackTool, EventScriptWithLeadByteAndCp932Text) {
    // "ゆ," in UTF-8; CP932 gives 0x82 0xE4 then ','.
    write_all(dir + "/e.txt", {0xE3, 0x82, 0x86, ','});
    ASSERT_EQ(run("--utf8-to-cp932 --lead 51 " + dir + "/e.txt " + dir + "/e.dat"), 0);
    std::vector<unsigned char> plain = loader_unscramble(read_all(dir + "/e.dat"));
    // The lead byte comes first and therefore stays plain; the converted text follows it.
    EXPECT_EQ(plain, (std::vector<unsigned char>{51, 0x82, 0xE4, ','}));
}

TEST_F(PackTool, RejectsBadInput) {
    // 0xFF cannot occur in valid UTF-8.
    write_all(dir + "/bad.txt", {0xFF, 0xFE});
    struct Case {
        const char* what;
        std::string args;
    } cases[] = {
        {"missing input", dir + "/none " + dir + "/o"},
        {"invalid UTF-8", "--utf8-to-cp932 " + dir + "/bad.txt " + dir + "/o"},
        {"lead out of range", "--lead 256 " + dir + "/bad.txt " + dir + "/o"},
        {"unwritable output", dir + "/bad.txt " + dir + "/no/such/dir/o"},
        {"too few arguments", dir + "/bad.txt"},
    };
    for (const Case& c : cases) EXPECT_NE(run(c.args), 0) << c.what;
}
