// The story scenes' lines as the scene window shows them: 19 full-width
// columns a row. A row the writer ends with "?" must fit, or the window
// breaks it by itself at the 19th column, inside a word, and the last
// characters (often just "ん。」") stand alone on a row of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Display columns of a UTF-8 text in the game's fonts, half-width units:
// ASCII and half-width katakana take one, every other character two.
// Markup ("@" and one character) takes none.
int half_columns(const std::string& s) {
    int cols = 0;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '@') {
            i += 2;
            continue;
        }
        uint32_t cp = c;
        size_t len = 1;
        if (c >= 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else if (c >= 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            len = 2;
        }
        for (size_t k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += len;
        cols += (cp < 0x80 || (cp >= 0xFF61 && cp <= 0xFF9F)) ? 1 : 2;
    }
    return cols;
}

TEST(SceneText, EveryRowFitsTheSceneWindow) {
    constexpr int window_half_columns = 19 * 2;
    const char* src = std::getenv("YP_SOURCE_DIR");
    const std::string dir = std::string(src ? src : ".") + "/content/events";
    std::vector<std::string> files;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n.size() > 4 && n[0] == 'E' && n.compare(n.size() - 4, 4, ".txt") == 0) files.push_back(n);
        }
        closedir(d);
    }
    ASSERT_FALSE(files.empty()) << "no scene scripts in " << dir;
    for (const std::string& name : files) {
        std::ifstream in(dir + "/" + name);
        std::string line;
        for (int no = 1; std::getline(in, line); ++no) {
            // A text command: "=,actor,text,".
            if (line.rfind("=,", 0) != 0) continue;
            const size_t text_at = line.find(',', 2);
            if (text_at == std::string::npos) continue;
            std::string text = line.substr(text_at + 1);
            while (!text.empty() && (text.back() == ',' || text.back() == '\r')) text.pop_back();
            size_t from = 0;
            for (;;) {
                const size_t to = text.find('?', from);
                const std::string row = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
                EXPECT_LE(half_columns(row), window_half_columns) << name << ":" << no << " runs past the window: " << row;
                if (to == std::string::npos) break;
                from = to + 1;
            }
        }
    }
}

}  // namespace
