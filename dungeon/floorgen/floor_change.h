// Leaving a floor and building the next: the replay log's per-floor group,
// the premade or generated floor, the arrival values, the story monsters of a
// fixed last floor, and the marking of the player's surroundings as seen.
#pragma once

struct tas_task;

#include <cstdint>

// Leaves the current floor and builds floor floor_no + 1. fell is 1 when the
// player fell through a pitfall, else 0; it goes into the floor's record.
void floor_next(int fell);
// Called as floor_next begins, before anything of the floor being left goes,
// while set: tools and tests compare a run and its playback there. Null in
// the game.
extern void (*floor_change_observer)(int fell);

// What building one floor needs from the run.
struct floor_recipe {
    int dungeon;
    int floor;
    int last_floor;
    int job_floor;                // the player's floor of the last job change
    const uint8_t* spawn_row;     // the floor's 16 species, 255 empty
    const uint8_t* item_lottery;  // 1024 item kinds: the floor's items and the houses' loot
    const uint8_t* shop_lottery;  // 1024 item kinds: the shop's goods
    const int (*den_ranges)[2];   // 32 {lo, hi} floor ranges of the den owners
};
// The run's own recipe for floor `floor` of the current dungeon: its tables
// as the new game read them.
floor_recipe floor_recipe_of_run(int floor);
struct spawn_context;
// What the floor's monsters come from, by the recipe: the population of a new
// floor and the odd monster at the end of a turn use the same.
spawn_context spawn_context_of(const floor_recipe& r);
// The one way a floor is built, once its seed is set: the game's floor
// change, the tools and the tests all come here. A fixed last floor is its
// premade map with its story set-up; any other floor is a generated layout
// (its shop stocked from the shop lottery), the player put in a random room
// facing down, the objects, then the monsters. The character list holds the
// player alone and the floor's object list is empty.
void floor_build(const floor_recipe& r);
// Places the player and the story monsters of fixed floor row `row`.
void story_floor_setup(int row);
// Marks the player's room (widened by one cell) or the 3 x 3 cells around the
// player in a corridor as seen, with the objects lying there.
void mark_seen();
// The current floor's music.
void music_for_floor();

// The MP the player gains on arriving on a floor (before clamping).
int arrival_mp_gain(int max_mp, int mp_regen_level);

// The dungeon scene task, target of the display relay messages; the dungeon
// controller sets it (null outside a run, and while tests build floors
// without a scene).
extern tas_task* dungeon_task;
