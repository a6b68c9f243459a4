#include "dungeon/floorgen/object_population.h"
// Monsters entering a floor: the population of a freshly generated floor
// (monster houses with their den owners and themes included) and the odd
// monster that turns up at the end of a turn.
#pragma once

#include <cstdint>

// What population needs from the run.
struct spawn_context {
    int dungeon;    // dungeon_no
    int floor;      // floor_no
    int last_floor;
    const uint8_t* spawn_row;       // the floor's 16 species, 255 empty
    const int (*den_ranges)[2];     // 32 {lo, hi} pairs for the uniques 115..146
    int den_percent;                // the dungeon's themed-den chance
};

constexpr int den_theme_count = 6;
constexpr int den_theme_len = 30;
constexpr int den_empty = 182;
extern const int den_table[den_theme_count][den_theme_len];

// Once per generated floor, after the objects (floor_build, floor_change.h).
void populate_floor(const spawn_context& s);

// Once per turn. turn and floor_start_turn come from the player's record.
void spawn_random_monster(const spawn_context& s);
