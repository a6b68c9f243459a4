// Every species shows the look painted for it: its animation rows, in each
// colour it can take, show the block of cg/enemy.bmp that the look list
// gives it (or its player sheet), the block is painted, and two species
// share a row only when they wear the same look.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/anim_table.h"
#include "data/monster_def.h"

namespace {

constexpr int enemy_first = 1226, enemy_cells = 562, player_first = 938;

std::string env_or(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

struct look {
    int block, rows;
    std::string shape;
    std::set<int> species;
};

std::vector<look> read_looks() {
    std::vector<look> out;
    std::ifstream in(env_or("YP_SOURCE_DIR", ".") + "/content/sprites/monster_looks.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t')) f.push_back(cell);
        if (f.size() != 6) continue;
        look l{std::stoi(f[0]), std::stoi(f[1]), f[2], {}};
        std::stringstream sp(f[5]);
        int s;
        while (sp >> s) l.species.insert(s);
        out.push_back(l);
    }
    return out;
}

int block_row(int b) { return b < 104 ? 216 + b : 349 + (b - 104); }

bool colourless(int s) {
    return s == 0 || (s >= 112 && s <= 114) || (s >= 146 && s <= 162) || (s >= 164 && s <= 166) || s == 168 ||
           s == 171 || (s >= 174 && s <= 181);
}

// The colours a species can be made in (fixed ones as creation sets them).
std::vector<int> colours_of(int s) {
    if (colourless(s)) return {0};
    if (s == 143 || s == 170) return {3};
    if (s == 144 || s == 167 || s == 169) return {1};
    if (s == 145) return {2};
    return {1, 2, 3};
}

// Species drawn with a player character's sheet, and which character.
const std::map<int, int> player_looks = {{147, 5}, {150, 5}, {151, 4}, {152, 4}, {158, 0}, {159, 2}, {160, 1},
                                         {161, 3}, {163, 3}, {176, 0}, {177, 1}, {178, 2}, {179, 3}, {180, 4},
                                         {181, 5}};

// True when a cell of the enemy sheet holds anything but its colour key.
bool cell_painted(SDL_Surface* s, int cell) {
    const int cx = (cell % 10) * 64, cy = (cell / 10) * 96;
    for (int y = cy; y < cy + 96; y += 2)
        for (int x = cx; x < cx + 64; x += 2) {
            Uint8 r, g, b;
            const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
            Uint32 v = 0;
            SDL_memcpy(&v, p, s->format->BytesPerPixel);
            SDL_GetRGB(v, s->format, &r, &g, &b);
            if (!(r == 0 && g == 255 && b == 255)) return true;
        }
    return false;
}

TEST(MonsterLooks, EverySpeciesShowsItsOwnPaintedLookInEachColour) {
    const std::vector<look> looks = read_looks();
    ASSERT_FALSE(looks.empty());
    // block -> (look index, colour slot within the look)
    std::map<int, std::pair<int, int>> block_look;
    for (size_t i = 0; i < looks.size(); ++i)
        for (int k = 0; k < looks[i].rows; ++k) {
            ASSERT_EQ(block_look.count(looks[i].block + k), 0u) << "block " << looks[i].block + k << " twice";
            block_look[looks[i].block + k] = {int(i), k};
        }

    SDL_Surface* sheet = SDL_LoadBMP((env_or("YP_GAME_DIR", "game") + "/cg/enemy.bmp").c_str());
    ASSERT_NE(sheet, nullptr) << SDL_GetError();
    SDL_LockSurface(sheet);

    std::map<int, std::set<int>> row_species;  // row -> species showing it
    for (int s = 0; s < monster_kind_count; ++s) {
        const int first = monster_def_table[s].anim;
        for (int c : colours_of(s)) {
            const int row = first + (c > 0 ? c - 1 : 0);
            SCOPED_TRACE(testing::Message() << "species " << s << " colour " << c << " row " << row);
            ASSERT_TRUE(row >= 0 && row < anim_row_count);
            ASSERT_GT(anim_frame_count(row), 0);
            row_species[row].insert(s);
            const int g = anim_row[row][0].graphic;
            auto pl = player_looks.find(s);
            if (pl != player_looks.end()) {
                // Its first row walks facing down; a colour past the first
                // (only the companion ラズ draws one) stays on its own walking
                // rows.
                const int sheet = player_first + 48 * pl->second;
                if (row == first) {
                    EXPECT_EQ(g, sheet + 3) << "the walking row facing down";
                }
                EXPECT_TRUE(g >= sheet && g < sheet + 24) << "a walking cell of the character's own sheet";
                continue;
            }
            ASSERT_TRUE(g >= enemy_first && g < enemy_first + enemy_cells) << g;
            const int block = (g - enemy_first) / 3;
            EXPECT_EQ((g - enemy_first) % 3, 0) << "a row starts on a block's resting pose";
            EXPECT_EQ(row, block_row(block)) << "block " << block << " is shown by its own row";
            auto bl = block_look.find(block);
            ASSERT_NE(bl, block_look.end()) << "block " << block << " has no look";
            const look& l = looks[bl->second.first];
            EXPECT_TRUE(l.species.count(s)) << "block " << block << " (" << l.shape << ") is not this species' look";
            if (l.rows == 3) {
                EXPECT_EQ(bl->second.second, c - 1) << "colour " << c << " shows the wrong colour block";
            }
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(cell_painted(sheet, 3 * block + k)) << "cell " << 3 * block + k << " is blank";
        }
    }
    SDL_UnlockSurface(sheet);
    SDL_FreeSurface(sheet);

    // A row shown by several species belongs to one look that lists them all.
    for (const auto& [row, species] : row_species) {
        if (species.size() < 2 || row < 216) continue;
        const int block = (anim_row[row][0].graphic - enemy_first) / 3;
        const look& l = looks[block_look[block].first];
        for (int s : species) EXPECT_TRUE(l.species.count(s)) << "row " << row << " shared by species " << s;
    }
}

}  // namespace
