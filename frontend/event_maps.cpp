// The story scenes' background maps, drawn as letters: each letter is one
// material of the event tile sheets (content/pictures/README.md lists
// them), and the tile's variant within its material follows from where it
// lies, so a meadow is not one stamp repeated.
#include <array>
#include <cstdint>

#include "frontend/event_player.h"
#include "frontend/event_scene.h"

namespace {

struct material {
    char letter;
    int16_t first;  // the material's first tile (sheet * 256 + row * 16)
    int8_t parity;  // -1 any variant; 0 or 1: even or odd variants only (door / window...)
};

// clang-format off
constexpr material materials[] = {
    // outdoors (sheet 1)
    {'.', 0, -1},   {',', 16, -1},  {'=', 32, -1},  {'s', 48, -1},  {'~', 64, -1},
    {'T', 96, -1},  {'b', 112, 0},  {'r', 112, 1},  {'p', 128, -1}, {'B', 144, -1},
    {'W', 160, -1}, {'R', 176, -1}, {'U', 192, -1}, {'D', 208, 0},  {'w', 209, -2},
    {'f', 224, -3}, {'S', 225, -3}, {'o', 226, -3}, {'n', 240, -1},
    // indoors (sheet 2)
    {'F', 256, -1}, {'c', 272, -1}, {'C', 288, -1}, {'G', 304, -1}, {'I', 336, -1},
    {'H', 352, -1}, {'t', 368, -1}, {'K', 384, -1}, {'E', 400, -1}, {'X', 416, 0},
    {'P', 416, 1},  {'>', 432, -1}, {'*', 448, -1}, {'Q', 464, -1}, {'x', 480, 1},
    {'k', 480, 0},  {' ', 496, -1},
    // dungeons and sky (sheet 3)
    {'v', 512, -1}, {'V', 528, -1}, {'L', 544, -1}, {'i', 560, -1}, {'J', 576, -1},
    {'m', 592, -1}, {'g', 608, -1}, {'M', 624, -1}, {'d', 640, -1}, {'y', 656, -1},
    {'a', 672, 0},  {'A', 672, 1},  {'z', 688, -1}, {'q', 704, -1}, {'l', 720, -1},
    {'e', 736, -1},
};
// clang-format on

// The material of each letter (-1: none), so laying a map out looks each
// letter up once instead of searching the list.
constexpr std::array<int8_t, 128> make_letter_index() {
    std::array<int8_t, 128> index{};
    for (int8_t& i : index) i = -1;
    for (int m = 0; m < static_cast<int>(sizeof materials / sizeof materials[0]); ++m)
        index[static_cast<unsigned char>(materials[m].letter) & 0x7F] = static_cast<int8_t>(m);
    return index;
}
constexpr std::array<int8_t, 128> letter_index = make_letter_index();

constexpr int16_t tile_of(char letter, int row, int col) {
    const int v = (col * 7 + row * 3 + (col * row) % 5) % 16;
    const unsigned char c = static_cast<unsigned char>(letter);
    const int i = c < 128 ? letter_index[c] : -1;
    if (i < 0) return 496;  // an unknown letter is black
    const material& m = materials[i];
    if (m.parity == -1) return static_cast<int16_t>(m.first + v);
    if (m.parity == 0 || m.parity == 1) return static_cast<int16_t>(m.first + (v & ~1) + m.parity);
    if (m.parity == -2) return static_cast<int16_t>(m.first + (v & ~1));  // odd variants from an odd first
    return static_cast<int16_t>(m.first + 3 * (v / 3 % 5));                 // one of three every third
}

using layout = const char* [event_map_rows];

// clang-format off
constexpr layout layouts[] = {
    {   // 0: the village of Soranum, by day
        "TTTTTTTTTTTTTTTTTTTT",
        "T..RRRR.....UUUU...T",
        "T..RRRR.....UUUU...T",
        "T..BwDB.,,..BDwB...T",
        "T.....=......=.....T",
        "T.,...===========..T",
        "T..........=.....,.T",
        "Tfff...o...=....fffT",
        "T..........=.......T",
        "T.,,.......=....,..T",
        "T..........=.......T",
        "T....b.....=...r...T",
        "T,.........=......,T",
        "TTTTTTTTTT.=.TTTTTTT",
        "TTTTTTTTTT.=.TTTTTTT",
    },
    {   // 1: the road through the woods
        "TTTTTTTTTTTTTTTTTTTT",
        "TTTT..TTTTTTTT..TTTT",
        "TT.....,..TT.....,TT",
        "T...b.......r......T",
        "T.,...............,T",
        "==========..........",
        "....................",
        "..........==========",
        "T.......,..........T",
        "T..r.........b.....T",
        "TT...........,....TT",
        "TTT..S...........TTT",
        "TTTT....TTTT....TTTT",
        "TTTTTTTTTTTTTTTTTTTT",
        "TTTTTTTTTTTTTTTTTTTT",
    },
    {   // 2: a cave mouth and the hall inside
        "VVVVVVVVVVVVVVVVVVVV",
        "VVVVVVVVVVVVVVVVVVVV",
        "VVVvvvvvvVVvvvvvvVVV",
        "VVvvvvvvvvvvvvvvvvVV",
        "Vvvvvvvvvvvvvvvvvvv V",
        "Vvvvvvvvvvvvvvvvvvve",
        "Vvvvvvvvvvvvvvvvvvvv",
        "Vvvvvvevvvvvvvvvvvvv",
        "Vvvvvvvvvvvvvvqvvvvv",
        "Vvvvvvvvvvvvvvvvvvvv",
        "VVvvvvvvvvvvvvvvvvvV",
        "VVVvvvvvvvvvvvvvvVVV",
        "VVVVVvvvvv>vvvvVVVVV",
        "VVVVVVVVVVVVVVVVVVVV",
        "VVVVVVVVVVVVVVVVVVVV",
    },
    {   // 3: the house in the village, inside
        "IIIIIIIIIIIIIIIIIIII",
        "IQIIIKKKKIIIIQIIII*I",
        "IFFFFFFFFFFFFFFFFFFI",
        "IFEFFFFFFFFFFFFFFFkI",
        "IFEFFFFcccccccFFFFkI",
        "IFFFFFFcccccccFFFFFI",
        "IFFFFFFcctttccFFFFFI",
        "IFFFFFFcctttccFFFFFI",
        "IFFFFFFcccccccFFFFxI",
        "IFFFFFFFFFFFFFFFFFFI",
        "IFFFFFFFFFFFFFFFFFFI",
        "IFFFFFFFFFFFFFFFFFFI",
        "IIIIIIIIIFFIIIIIIIII",
        "          FF        ",
        "                    ",
    },
    {   // 4: a castle's throne hall
        "MMMMMMMMMMMMMMMMMMMM",
        "MM*MMMMMMMMMMMMMM*MM",
        "MgggggggggXggggggggM",
        "MgPgggggggcgggggggPM",
        "MgggggggggcgggggggggM",
        "MgPgggggggcgggggggPM",
        "MgggggggggcggggggggM",
        "MgPgggggggcgggggggPM",
        "MgggggggggcggggggggM",
        "MgPgggggggcgggggggPM",
        "MgggggggggcggggggggM",
        "MgggggggggcggggggggM",
        "MMMMMMMMMgcgMMMMMMMM",
        "MMMMMMMMMgcgMMMMMMMM",
        "MMMMMMMMMMMMMMMMMMMM",
    },
    {   // 5: an ice cavern
        "JJJJJJJJJJJJJJJJJJJJ",
        "JJJJJiiiiJJJJiiiJJJJ",
        "JJiiiiiiiiiiiiiiiiJJ",
        "Jiiiiiiiqiiiiiiiiiii",
        "Jiiiiiiiiiiiiiiiiiij",
        "JiiiiiiiiiiiiiqiiiiJ",
        "JiiiiiiiiiiiiiiiiiiJ",
        "JiiqiiiiiiiiiiiiiiiJ",
        "JiiiiiiiiiiiiiiiiiiJ",
        "JiiiiiiiiiiiiiiiqiiJ",
        "JJiiiiiiiiiiiiiiiiJJ",
        "JJJiiiiiiiiiiiiiiJJJ",
        "JJJJJJiiiiiiiiJJJJJJ",
        "JJJJJJJJJJJJJJJJJJJJ",
        "JJJJJJJJJJJJJJJJJJJJ",
    },
    {   // 6: the fire cave
        "VVVVVVVVVVVVVVVVVVVV",
        "VVLLLLVVVVVVVVLLLLVV",
        "VLLLLvvvvvvvvvvLLLLV",
        "VLLvvvvvvvvvvvvvvLLV",
        "VLvvvvvvvvvvvvvvvvLV",
        "Vvvvvvvvvvvvvvvvvvvv",
        "Vvvvvvvvevvvvvvvvvvv",
        "VvvvvvvvvvvvvvvvvvvV",
        "VLvvvvvvvvvvvvvvvvLV",
        "VLLvvvvvvvvvvvvvvLLV",
        "VLLLvvvvvvvvvvvvLLLV",
        "VVLLLLvvvvvvvvLLLLVV",
        "VVVVLLLLLLLLLLLLVVVV",
        "VVVVVVVVVVVVVVVVVVVV",
        "VVVVVVVVVVVVVVVVVVVV",
    },
    {   // 7: the spirit shrine
        "yyyyyyyyyyyyyyyyyyyy",
        "yyddddddddddddddddyy",
        "ydddddmmmmmmmmdddddy",
        "yddddmmmmmmmmmmddddy",
        "ydddmmmmmmlmmmmmdddy",
        "ydddmmmmmmmmmmmmdddy",
        "ydddmmmmmmmmmmmmdddy",
        "yddddmmmmmmmmmmddddy",
        "ydddddmmmmmmmmdddddy",
        "yddddddddddddddddddy",
        "ydddqdddddddddqddddy",
        "yddddddddddddddddddy",
        "yyyyyyyyddddyyyyyyyy",
        "yyyyyyyyddddyyyyyyyy",
        "yyyyyyyyyyyyyyyyyyyy",
    },
    {   // 8: the hill at night, under the stars
        "nnnnnnnnnnnnnnnnnnnn",
        "nnnnnnnnnnnnnnnnnnnn",
        "nnnnnnnnnnnnnnnnnnnn",
        "nnnnnnnnnnnnnnnnnnnn",
        "nnnnnnnnnnnnnnnnnnnn",
        "nnnnnnnnnnnnnnnnnnnn",
        "TTnnnnnnnnnnnnnnnnTT",
        "TT................TT",
        "T......,,....,.....T",
        "T..................T",
        "T.,......b.......,.T",
        "T..................T",
        "T.....,.......,....T",
        "TT................TT",
        "TTTTTTTTTTTTTTTTTTTT",
    },
    {   // 9: above the clouds, the ruins in the sky
        "aaaaAaaaaaaaAaaaaaaa",
        "aaAaaaaaAaaaaaaaAaaa",
        "aaaaaaaaaaaaaaaaaaaa",
        "aAaaaaMMMMMMMMaaaaAa",
        "aaaaaMggggggggMaaaaa",
        "aaaaMggggggggggMaaaa",
        "aaaaggggggggggggaaaa",
        "aaaagggggzzggggggaaa",
        "aaaagggggzzgggggaaaa",
        "aaaaMggggggggggMaaaa",
        "aaAaaMggggggggMaaaAa",
        "aaaaaaMgggggggaaaaaa",
        "aaaaaaaaaaaaaaaaaaaa",
        "aAaaaaaaAaaaaaaaAaaa",
        "aaaaaaaaaaaaaaaaaaaa",
    },
};
// clang-format on

constexpr int layout_count = sizeof layouts / sizeof layouts[0];

// Maps past the drawn layouts repeat them in turn.
constexpr std::array<event_map, event_map_count> build() {
    std::array<event_map, event_map_count> out{};
    for (int m = 0; m < event_map_count; ++m) {
        const layout& l = layouts[m % layout_count];
        for (int r = 0; r < event_map_rows; ++r) {
            bool ended = false;
            for (int c = 0; c < event_map_cols; ++c) {
                const char ch = ended ? ' ' : l[r][c];
                if (ch == 0) ended = true;
                out[m][r][c] = tile_of(ended ? ' ' : ch, r, c);
            }
        }
    }
    return out;
}

}  // namespace

// Laid out once at compile time.
constinit const std::array<event_map, event_map_count> event_maps = build();
