// The animation rows of the characters and the monsters, filled into the
// animation table as it is built (data/anim_table.cpp calls add_sprite_rows).
//
// Player sheets (cg/*_dot.bmp, 48 cells each from id 938, in character
// order): direction index j = 0..7 for keypad directions 1, 2, 3, 4, 6, 7,
// 8, 9; cells 3j .. 3j + 2 walk (standing, two steps), cells 24 + 3j + k the
// attack poses, k = 0..2 from a short lunge to a long one. Keypad 5 looks
// like 2 (facing down).
//
// Monster sheet (cg/enemy.bmp from id 1226): block b is cells 3b .. 3b + 2,
// a resting pose and two moving poses, shown by row block_row(b): 216 + b for
// the first 104 blocks, 349 + (b - 104) for the rest. A coloured look is
// three blocks in order red, blue, yellow, so its colour c shows on its first
// row + c - 1. Which species wear which look: content/sprites/monster_looks.tsv.
#pragma once

#include "data/anim_table.h"

namespace anim_sprite_rows {

constexpr int player_sheet_first = 938;
constexpr int player_sheet_cells = 48;
constexpr int monster_sheet_first = 1226;

// Direction index of keypad direction d (1..9); 5 shares the index of 2.
constexpr int dir_index(int d) {
    constexpr int idx[10] = {1, 0, 1, 2, 3, 1, 4, 5, 6, 7};
    return d >= 1 && d <= 9 ? idx[d] : 1;
}

constexpr int monster_blocks = 154;
// Block 147 (ラズ as the companion) is painted, but its row is the companion item's
// still picture.
constexpr int companion_block = 147;

constexpr int block_row(int block) { return block < 104 ? 216 + block : 349 + (block - 104); }

template <typename Rows>
constexpr void put(Rows& rows, int row, const anim_entry* frames, int n) {
    for (int k = 0; k < n && k < anim_row_entries - 1; ++k) rows[row][k] = frames[k];
    rows[row][n < anim_row_entries - 1 ? n : anim_row_entries - 1] = {anim_end, 0};
}

// A monster at rest most of the time, now and then shifting between its two
// moving poses (row 216's pattern).
template <typename Rows>
constexpr void put_monster(Rows& rows, int row, int block) {
    const int a = monster_sheet_first + 3 * block;
    const anim_entry f[8] = {{a, 1500}, {a + 2, 100}, {a + 1, 100}, {a, 1500},
                             {a + 2, 100}, {a + 1, 100}, {a + 2, 100}, {a + 1, 100}};
    put(rows, row, f, 8);
}

template <typename Rows>
constexpr void add_sprite_rows(Rows& rows) {
    for (int t = 0; t < 6; ++t) {
        const int sheet = player_sheet_first + player_sheet_cells * t;
        for (int d = 1; d <= 9; ++d) {
            const int j = dir_index(d);
            const anim_entry walk[4] = {
                {sheet + 3 * j, 200}, {sheet + 3 * j + 1, 300}, {sheet + 3 * j, 200}, {sheet + 3 * j + 2, 300}};
            put(rows, 36 * t + d - 1, walk, 4);
            for (int k = 0; k < 3; ++k) {
                const anim_entry pose[1] = {{sheet + 24 + 3 * j + k, 1000}};
                put(rows, 36 * t + 9 + 3 * (d - 1) + k, pose, 1);
            }
        }
    }
    for (int b = 0; b < monster_blocks; ++b)
        if (b != companion_block) put_monster(rows, block_row(b), b);
}

}  // namespace anim_sprite_rows
