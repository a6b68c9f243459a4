// gen_cp932_source, the build step that gives a compiler without a CP932
// execution character set the game's own bytes: what it changes (ordinary
// string and character literals, into the escapes of their CP932 bytes),
// what it leaves (comments, encoded literals, digit separators, raw strings
// of ASCII), where it stops the build, and that its bytes are the very
// bytes this build's compiler put into the same literals.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/headless.h"

namespace {

std::string read_all(const std::string& path) {
    std::string s;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

struct converted {
    int status = -1;
    std::string text;  // without the #line that leads it
    std::string errors;
};

converted convert(const std::string& source) {
    yptest::GameDir dir;
    const std::string in = dir.file("in.cpp"), out = dir.file("out.cpp"), err = dir.file("err.txt");
    if (FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(source.data(), 1, source.size(), f);
        std::fclose(f);
    }
    const char* bin = std::getenv("YP_BINARY_DIR");
    const std::string cmd = std::string(bin ? bin : ".") + "/gen_cp932_source " + in + " " + out + " 2>" + err;
    converted c;
    const int rc = std::system(cmd.c_str());
    c.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    c.text = read_all(out);
    c.errors = read_all(err);
    const std::string head = "#line 1 \"" + in + "\"\n";
    if (c.status == 0) {
        EXPECT_EQ(c.text.compare(0, head.size(), head), 0) << c.text;
        c.text = c.text.substr(head.size() < c.text.size() ? head.size() : c.text.size());
    }
    return c;
}

// The bytes that octal escapes and plain characters of a converted literal
// body stand for.
std::string bytes_of(const std::string& body) {
    std::string b;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\\' && i + 3 < body.size() + 1 && body[i + 1] >= '0' && body[i + 1] <= '7') {
            b += static_cast<char>(std::stoi(body.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            b += body[i];
        }
    }
    return b;
}

TEST(Cp932Source, ChangesOnlyOrdinaryLiterals) {
    // Sources are UTF-8 whatever this build's literals are: u8 throughout.
    struct row {
        const char8_t* in;
        const char8_t* out;
    };
    const row rows[] = {
        {u8"const char* s = \"ゆら\";\n", u8"const char* s = \"\\202\\344\\202\\347\";\n"},
        {u8"x = 'あ';", u8"x = '\\202\\240';"},
        // A second byte of 0x5C is an escape, so it cannot stand as a byte.
        {u8"\"ソ\\\\\"", u8"\"\\203\\134\\\\\""},
        {u8"\"\\\"ゆ\\\"\"", u8"\"\\\"\\202\\344\\\"\""},
        // CP932's own mappings, where Shift_JIS differs.
        {u8"\"～－￥\"", u8"\"\\201\\140\\201\\174\\201\\217\""},
        {u8"\"ラズ\" \"abc\"", u8"\"\\203\\211\\203\\131\" \"abc\""},
        // Left as they stand.
        {u8"u8\"ゆら\" u\"ゆ\" U'ー' L\"あ\"", u8"u8\"ゆら\" u\"ゆ\" U'ー' L\"あ\""},
        {u8"// \"ゆら\" 'あ\n/* \"ゆ\" */ int n = 1'000'000;", u8"// \"ゆら\" 'あ\n/* \"ゆ\" */ int n = 1'000'000;"},
        {u8"auto r = R\"x(a\"b)x\"; float f = 1.5e+3f; int h = 0x1'F;", u8"auto r = R\"x(a\"b)x\"; float f = 1.5e+3f; int h = 0x1'F;"},
        {u8"#include \"dungeon/world/chara.h\"\n", u8"#include \"dungeon/world/chara.h\"\n"},
    };
    for (const row& r : rows) {
        const std::string in = reinterpret_cast<const char*>(r.in);
        SCOPED_TRACE(in);
        const converted c = convert(in);
        ASSERT_EQ(c.status, 0) << c.errors;
        EXPECT_EQ(c.text, std::string(reinterpret_cast<const char*>(r.out)));
    }
}

TEST(Cp932Source, StopsTheBuildWhereItCannotGiveTheBytes) {
    struct row {
        const char8_t* in;
        const char* says;
    };
    const row rows[] = {
        {u8"int a;\nconst char* s = \"\xf0\x9f\x98\x80\";\n", ":2: a character that CP932 has no bytes for"},
        {u8"auto r = R\"(ゆ)\";\n", ":1: a character outside ASCII in a raw string literal"},
        {u8"const char* s = \"ゆ;\n", ":1: a literal that does not end on its line"},
    };
    for (const row& r : rows) {
        const std::string in = reinterpret_cast<const char*>(r.in);
        SCOPED_TRACE(in);
        const converted c = convert(in);
        EXPECT_EQ(c.status, 1);
        EXPECT_NE(c.errors.find(r.says), std::string::npos) << c.errors;
    }
}

// Whatever compiled this test (GCC converting its literals, or any other
// compiler reading the copies), its literals hold the bytes the step writes:
// each row is one text twice, as UTF-8 (u8, which nothing converts) and as
// the game's ordinary literal.
TEST(Cp932Source, GivesTheBytesTheCompiledLiteralsHold) {
    struct row {
        const char8_t* utf8;
        const char* game;
    };
    const row rows[] = {
        {u8"ゆらぺこ　Ver1.03", "ゆらぺこ　Ver1.03"},
        {u8"地下１２階", "地下１２階"},
        {u8"～－￥能表ソ十", "～－￥能表ソ十"},
        {u8"@3ラズの使用回数が＋５された。?", "@3ラズの使用回数が＋５された。?"},
    };
    for (const row& r : rows) {
        const std::string text = reinterpret_cast<const char*>(r.utf8);
        SCOPED_TRACE(text);
        const converted c = convert("\"" + text + "\"");
        ASSERT_EQ(c.status, 0) << c.errors;
        ASSERT_GE(c.text.size(), 2u);
        EXPECT_EQ(bytes_of(c.text.substr(1, c.text.size() - 2)), std::string(r.game));
    }
}

}  // namespace
