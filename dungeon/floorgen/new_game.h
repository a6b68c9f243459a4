// A new run's state: the new-game set-up, the current dungeon's data file
// (spawn table and the two item lotteries) and the per-dungeon tables a run
// copies at its start, and the run's floor counters.
#pragma once

#include <cstdint>

#include "data/dungeon_def.h"

// ---- the run's globals ----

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

// Sets up the run after player_new: the player's new-game values, what is
// known of the item kinds, the shuffled unidentified names, the run-time
// columns of the tables, the data file and the dungeon's own rules.
void new_game_setup();
// Reads the current dungeon's data file and copies the per-dungeon tables.
// A missing, short, long or broken file ends the game with the data-file
// error.
void dungeon_data_read();
// The same without leaving: false (tables untouched) with the reason in why.
bool dungeon_data_load(int dungeon, const char* path, char* why, int why_len);

// The unidentified-name shuffle of one category: its rows in row order, then
// 5 c times two draws a, b (a first) and a swap.
void unid_names_shuffle(int category);
