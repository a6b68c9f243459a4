// The floor catalogue: floorcat's output for chosen floors and seeds, kept in
// tests/floors/catalogue/. Any change to what a seed builds (a draw added,
// dropped or reordered anywhere in generation and population) shows here.
// After a deliberate change, regenerate the files with build/floorcat.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string read_all(FILE* f) {
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
}

// The first line where two texts differ, for the failure message.
std::string first_difference(const std::string& a, const std::string& b) {
    size_t line = 1, i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) {
        if (a[i] == '\n') ++line;
        ++i;
    }
    auto line_at = [](const std::string& s, size_t pos) {
        size_t start = s.rfind('\n', pos == 0 ? 0 : pos - 1);
        start = start == std::string::npos ? 0 : start + 1;
        size_t end = s.find('\n', pos);
        return s.substr(start, end == std::string::npos ? std::string::npos : end - start);
    };
    return "line " + std::to_string(line) + ":\n  want: " + line_at(a, i) + "\n  got:  " + line_at(b, i);
}

TEST(FloorCatalogue, OutputsMatchTheCommittedCatalogue) {
    const char* src = std::getenv("YP_SOURCE_DIR");
    const char* bin = std::getenv("YP_BINARY_DIR");
    ASSERT_TRUE(src && bin);
    std::string dir = std::string(src) + "/tests/floors/catalogue";
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.substr(n.size() - 4) == ".txt") names.push_back(n);
        }
        closedir(d);
    }
    ASSERT_GE(names.size(), 10u);
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        int dungeon, floor;
        unsigned long seed;
        ASSERT_EQ(std::sscanf(n.c_str(), "d%d_f%d_s%lu.txt", &dungeon, &floor, &seed), 3);
        FILE* f = std::fopen((dir + "/" + n).c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::string want = read_all(f);
        std::fclose(f);
        std::string cmd = std::string(bin) + "/floorcat " + std::to_string(dungeon) + " " +
                          std::to_string(floor) + " " + std::to_string(seed);
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string got = read_all(p);
        int rc = pclose(p);
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(got == want) << first_difference(want, got);
    }
}

}  // namespace
