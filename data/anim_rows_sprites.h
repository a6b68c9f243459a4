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
// a resting pose and two moving poses. A family's three colour rows are its
// blocks in order red, blue, yellow; rows 216 + b show block b for the
// families. The species with rows of their own from 349 on show the look
// painted for them (content/sprites/monster_looks.tsv).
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

// Rows 349 .. 398 whose looks follow the species that use them, as
// {row, block}. The thieves and Mort's apostles take three colour rows.
struct row_block {
    int row, block;
};
constexpr row_block own_rows[] = {
    {349, 128}, {350, 129}, {351, 130},  // thieves: red, blue, yellow (the boss)
    {352, 131}, {353, 132}, {354, 133},  // the apostles and their leader
    {355, 102},  // doll
    {356, 103},  // dark stalker
    {357, 134},  // bomb
    {358, 135},  // sealed stone
    {359, 136},  // the robots, five marks
    {360, 137},
    {361, 141},  // Samantha
    {362, 142},  // the core and its three parts
    {363, 143},
    {364, 144},
    {365, 145},
    {366, 146},  // crawler
    {367, 148},  // the witch
    {368, 138},
    {369, 139},
    {370, 140},
    {371, 149},  // the spirit king
    {372, 150},  // Leia
    {373, 151},  // Haures
    {374, 104},  // the demon lord (red demon)
    {375, 9},    // the over-learned mage (red mage)
    {376, 152},  // shopkeeper
    {377, 153},  // her sister
};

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
    // The families and the other looks of the first hundred and four blocks.
    for (int b = 0; b < 104; ++b) put_monster(rows, 216 + b, b);
    for (const row_block& rb : own_rows) put_monster(rows, rb.row, rb.block);
}

}  // namespace anim_sprite_rows
