// The run's dungeon tables and floor counters: what the current dungeon's
// data file and its compiled-in rows hand the rules for the whole run (the
// spawn table, the two item lotteries, the job costs and the den floors),
// the floor counters, and the price tags' running numbers. The new-game
// set-up fills them (floorgen/new_game.h); every rule reads them.
#pragma once

#include <cstdint>

#include "data/dungeon_def.h"

extern int floor_no;    // current floor, 1-based (0 before the first floor)
extern int last_floor;  // the current dungeon's last floor
extern int boss_kills;  // story monsters killed on this floor
// Row floor - 1 serves floor n; 255 is an empty place.
extern uint8_t spawn_table[spawn_floor_rows][spawn_row_len];
extern uint8_t item_lottery[lottery_len];
extern uint8_t shop_lottery[lottery_len];
extern int job_cost[job_cost_count];
extern int den_floor_ranges[den_range_count][2];
// Running numbers of price tags: group 0 most kinds, 1 grasses, 2 scrolls,
// by price / 100. Part of the snapshots and the mid-game save.
extern int price_tag_count[3][128];
