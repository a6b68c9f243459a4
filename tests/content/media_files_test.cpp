// The built game folder holds every picture of the picture table at its exact
// size and cell grid, with the colour key where sprites should be see-through,
// and every sound effect and music piece as a loadable sound.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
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

// The monster looks of cg/enemy.bmp: block, row count and shape.
struct look_row {
    int block, rows;
    std::string shape;
};
std::vector<look_row> monster_looks() {
    std::vector<look_row> out;
    for (auto& f : read_tsv(env_or("YP_SOURCE_DIR", ".") + "/content/sprites/monster_looks.tsv"))
        if (f.size() == 6) out.push_back({std::stoi(f[0]), std::stoi(f[1]), f[2]});
    return out;
}

// Frame 0 of a block: its 64 x 96 cell.
struct cell_view {
    const picture* p;
    int x0, y0;
    uint32_t at(int x, int y) const { return p->at(x0 + x, y0 + y); }
};
cell_view block_cell(const picture& p, int block) { return {&p, (3 * block % 10) * 64, (3 * block / 10) * 96}; }

// 0 red, 1 blue, 2 yellow, -1 none: the hue family of a clearly coloured pixel.
int colour_family(uint32_t rgb) {
    const double r = (rgb >> 16 & 255) / 255.0, g = (rgb >> 8 & 255) / 255.0, b = (rgb & 255) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    if (mx < 0.3 || mx - mn < 0.35 * mx) return -1;
    double h = mx == r ? 60 * (g - b) / (mx - mn) : mx == g ? 120 + 60 * (b - r) / (mx - mn) : 240 + 60 * (r - g) / (mx - mn);
    if (h < 0) h += 360;
    if (h < 18 || h >= 340) return 0;
    if (h >= 200 && h < 255) return 1;
    if (h >= 40 && h < 66) return 2;
    return -1;
}

// The colour of a monster is a rule of the game (chains count kills of one
// colour), so each coloured look must read red, blue and yellow at a glance.
TEST(Pictures, ColouredMonsterLooksWearTheirColour) {
    picture p;
    ASSERT_TRUE(load(env_or("YP_GAME_DIR", "game") + "/cg/enemy.bmp", p));
    for (const look_row& l : monster_looks()) {
        if (l.rows != 3) continue;
        for (int v = 0; v < 3; ++v) {
            const cell_view c = block_cell(p, l.block + v);
            int count[3] = {0, 0, 0};
            for (int y = 0; y < 96; ++y)
                for (int x = 0; x < 64; ++x)
                    if (c.at(x, y) != 0x00ffff && colour_family(c.at(x, y)) >= 0) ++count[colour_family(c.at(x, y))];
            EXPECT_GE(count[v], 60) << l.shape << " block " << l.block + v << " shows too little of its colour";
            for (int o = 0; o < 3; ++o)
                if (o != v) EXPECT_GT(count[v], count[o]) << l.shape << " block " << l.block + v << " reads as another colour";
        }
    }
}

// Looks of different shapes are told apart at a glance. Creatures differ in
// outline: in frame 0 of their first colour at least an eighth of the smaller
// figure lies outside the other (a monkey painted as a dog would not). The
// dressed people share one figure and differ in what they wear and carry:
// for them, and for everyone, at least a quarter of the smaller figure
// differs in outline or clearly in colour.
TEST(Pictures, MonsterLooksOfDifferentShapesLookDifferent) {
    const std::set<std::string> dressed = {"mage",  "darkmage", "witch",    "sorceress", "hunter",     "archer",
                                           "berserker", "thief", "apostle", "lady",      "shopkeeper", "princess",
                                           "spiritking", "companion"};
    picture p;
    ASSERT_TRUE(load(env_or("YP_GAME_DIR", "game") + "/cg/enemy.bmp", p));
    struct figure {
        std::string shape;
        std::vector<uint32_t> rgb;  // 0x00ffff where see-through
        int area = 0;
    };
    std::vector<figure> seen;
    for (const look_row& l : monster_looks()) {
        bool known = false;
        for (const figure& s : seen) known |= s.shape == l.shape;
        if (known) continue;
        const cell_view c = block_cell(p, l.block);
        figure s{l.shape, std::vector<uint32_t>(64 * 96), 0};
        for (int k = 0; k < 64 * 96; ++k) {
            s.rgb[k] = c.at(k % 64, k / 64);
            s.area += s.rgb[k] != 0x00ffff;
        }
        seen.push_back(s);
    }
    ASSERT_GT(seen.size(), 40u);
    auto far_colour = [](uint32_t a, uint32_t b) {
        return std::abs(int(a >> 16 & 255) - int(b >> 16 & 255)) + std::abs(int(a >> 8 & 255) - int(b >> 8 & 255)) +
                   std::abs(int(a & 255) - int(b & 255)) > 90;
    };
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) {
            const figure &a = seen[i], &b = seen[j];
            int outline = 0, look = 0;
            for (int k = 0; k < 64 * 96; ++k) {
                const bool in_a = a.rgb[k] != 0x00ffff, in_b = b.rgb[k] != 0x00ffff;
                outline += in_a != in_b;
                look += in_a != in_b || (in_a && far_colour(a.rgb[k], b.rgb[k]));
            }
            const int smaller = std::min(a.area, b.area);
            if (!dressed.count(a.shape) || !dressed.count(b.shape))
                EXPECT_GT(outline, smaller / 8) << a.shape << " and " << b.shape << " have nearly the same outline";
            EXPECT_GT(look, smaller / 4) << a.shape << " and " << b.shape << " look nearly the same";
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
