// The built game folder holds every picture of the picture table at its exact
// size and cell grid, with the colour key where sprites should be see-through,
// and every sound effect and music piece as a loadable sound.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string env_or(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

struct row {
    int step, across, down, cw, ch, first, cells;
    std::string file, key;
};

std::vector<std::vector<std::string>> read_tsv(const std::string& path) {
    std::vector<std::vector<std::string>> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, '\t')) f.push_back(field);
        out.push_back(f);
    }
    return out;
}

std::vector<row> picture_table() {
    std::vector<row> rows;
    for (auto& f : read_tsv(env_or("YP_SOURCE_DIR", ".") + "/content/pictures/pictures.tsv")) {
        if (f.size() != 9) continue;
        rows.push_back({std::stoi(f[0]), std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5]),
                        std::stoi(f[6]), std::stoi(f[7]), f[1], f[8]});
    }
    return rows;
}

// A loaded picture as 0xRRGGBB values.
struct picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

bool load(const std::string& path, picture& out) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return false;
    SDL_Surface* a = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!a) return false;
    out.w = a->w, out.h = a->h;
    out.px.resize(size_t(a->w) * a->h);
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            out.px[size_t(y) * a->w + x] =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(a->pixels) + y * a->pitch)[x] & 0xffffff;
    SDL_FreeSurface(a);
    return true;
}

uint32_t key_of(const std::string& k) { return k == "white" ? 0xffffff : k == "cyan" ? 0x00ffff : 0x000000; }

// Blocks of three enemy cells that the monster looks fill.
std::set<int> used_enemy_blocks() {
    std::set<int> blocks;
    for (auto& f : read_tsv(env_or("YP_SOURCE_DIR", ".") + "/content/sprites/monster_looks.tsv")) {
        if (f.size() != 6) continue;
        int b = std::stoi(f[0]), n = std::stoi(f[1]);
        for (int k = 0; k < n; ++k) blocks.insert(b + k);
    }
    return blocks;
}

}  // namespace

TEST(Pictures, TableCoversTheGraphicIdsWithoutOverlap) {
    std::vector<row> rows = picture_table();
    ASSERT_EQ(rows.size(), 106u) << "105 loaded pictures and the loading screen";
    std::vector<int> owner(2336, -1);
    for (const row& r : rows) {
        EXPECT_LE(r.cells, r.across * r.down) << r.file;
        for (int id = r.first; id < r.first + r.cells; ++id) {
            ASSERT_TRUE(id >= 0 && id < 2336) << r.file;
            EXPECT_EQ(owner[id], -1) << r.file << " overlaps at id " << id;
            owner[id] = r.step;
        }
    }
    for (int id = 0; id < 2336; ++id) {
        bool never_loaded = (id >= 122 && id <= 169) || id == 2306;
        EXPECT_EQ(owner[id] == -1, never_loaded) << "graphic id " << id;
    }
}

TEST(Pictures, EveryFileHasItsSizeAndEveryUsedCellIsDrawn) {
    std::string game = env_or("YP_GAME_DIR", "game");
    std::set<int> enemy_blocks = used_enemy_blocks();
    ASSERT_FALSE(enemy_blocks.empty());
    for (const row& r : picture_table()) {
        SCOPED_TRACE(r.file);
        picture p;
        ASSERT_TRUE(load(game + "/" + r.file, p)) << IMG_GetError();
        ASSERT_EQ(p.w, r.across * r.cw);
        ASSERT_EQ(p.h, r.down * r.ch);
        uint32_t key = key_of(r.key);
        for (int k = 0; k < r.cells; ++k) {
            if (r.file == "cg/enemy.bmp" && !enemy_blocks.count(k / 3)) continue;
            int x0 = (k % r.across) * r.cw, y0 = (k / r.across) * r.ch;
            int drawn = 0;
            for (int y = y0; y < y0 + r.ch; ++y)
                for (int x = x0; x < x0 + r.cw; ++x) drawn += p.at(x, y) != key;
            EXPECT_GT(drawn, 0) << "cell " << k << " is empty";
        }
    }
}

TEST(Pictures, SpritesAreSeeThroughAroundTheFigure) {
    // The sprite cells are drawn with transparency over the map: their corners
    // must hold the colour key, or every character would stand in a box.
    std::string game = env_or("YP_GAME_DIR", "game");
    std::set<int> enemy_blocks = used_enemy_blocks();
    for (const row& r : picture_table()) {
        bool sprite = r.file == "cg/enemy.bmp" || r.file.find("_dot.bmp") != std::string::npos ||
                      r.file == "cg/item.bmp" || r.file == "cg/trap.bmp" || r.file == "cg/particle2.bmp";
        if (!sprite) continue;
        SCOPED_TRACE(r.file);
        picture p;
        ASSERT_TRUE(load(game + "/" + r.file, p));
        uint32_t key = key_of(r.key);
        for (int k = 0; k < r.cells; ++k) {
            if (r.file == "cg/enemy.bmp" && !enemy_blocks.count(k / 3)) continue;
            int x0 = (k % r.across) * r.cw, y0 = (k / r.across) * r.ch;
            EXPECT_EQ(p.at(x0, y0 + r.ch - 1), key) << "cell " << k;
            EXPECT_EQ(p.at(x0 + r.cw - 1, y0 + r.ch - 1), key) << "cell " << k;
        }
    }
}

TEST(Pictures, WindowIconLoads) {
    picture p;
    ASSERT_TRUE(load(env_or("YP_GAME_DIR", "game") + "/cg/icon.bmp", p));
    EXPECT_EQ(p.w, 32);
    EXPECT_EQ(p.h, 32);
}

TEST(Sounds, EffectsAndMusicDecode) {
    std::string game = env_or("YP_GAME_DIR", "game");
    const char* effects[27] = {"fire", "arrow_shoot", "arrow_hit", "mag_return", "bad", "select", "recovery",
                               "normal_atack", "furu", "through", "thunder", "drink", "coin", "equip_arrow",
                               "explosion", "warp", "colly", "flappy", "get", "eat", "break", "division",
                               "composition", "curse", "fusyoku", "jobchange", "pui"};
    const char* music[14] = {"g01", "s01", "k01", "s02", "z01chii", "g02kiminosorahe", "032",
                             "lie", "nofuture", "town_u", "boogie3", "fight", "sbook", "8899999999"};
    auto seconds = [](const std::string& path, double& out) {
        SDL_AudioSpec spec;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) return false;
        int bytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
        out = double(len) / bytes / spec.freq;
        SDL_FreeWAV(buf);
        return true;
    };
    for (const char* e : effects) {
        double s = 0;
        ASSERT_TRUE(seconds(game + "/wav/" + e + ".wav", s)) << e << ": " << SDL_GetError();
        EXPECT_GT(s, 0.03) << e;
        EXPECT_LT(s, 3.0) << e;
    }
    for (const char* m : music) {
        double s = 0;
        // the loader tries "wav" first
        ASSERT_TRUE(seconds(game + "/sound/" + m + ".wav", s)) << m << ": " << SDL_GetError();
        EXPECT_GE(s, 10.0) << m;
        EXPECT_LE(s, 30.0) << m;
    }
}
