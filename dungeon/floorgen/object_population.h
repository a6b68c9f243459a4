// The objects of a newly generated floor: the stairs, the job altars, the
// floor's items, its traps and the monster houses' loot.
#pragma once

#include <cstdint>

// What a new floor's objects need from the run.
struct floor_population {
    int dungeon;               // dungeon_no
    int floor;                 // floor_no
    int job_floor;             // the player's floor of the last job change
    int traps_min, traps_max;  // the dungeon's row
    const uint8_t* item_lottery;  // 1024 item kinds
};
// Stairs, job altars, items, traps and monster-house loot, in that order.
// After the player is placed, before the monsters.
void floor_place_objects(const floor_population& p);
