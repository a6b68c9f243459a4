// Leaving a floor and building the next: the replay log's per-floor group,
// the premade or generated floor, the arrival values, the story monsters of a
// fixed last floor, and the marking of the player's surroundings as seen.
#pragma once

struct tas_task;

// Leaves the current floor and builds floor floor_no + 1. fell is 1 when the
// player fell through a pitfall, else 0; it goes into the floor's record.
void floor_next(int fell);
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
