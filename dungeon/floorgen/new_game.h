// A new run: the new-game set-up, and the reading of the current dungeon's
// data file (spawn table and the two item lotteries) with the per-dungeon
// tables a run copies at its start, into the run's tables (world/run_tables.h).
#pragma once

// Sets up the run after player_new: the player's new-game values, what is
// known of the item kinds, the shuffled unidentified names, the run-time
// columns of the tables, the data file and the dungeon's own rules.
void new_game_setup();
// The tiles the fifth episode is drawn with depend on who plays it: a new
// run and a continued one set them alike.
void dungeon_tileset_for_character(int type);
// Reads the current dungeon's data file and copies the per-dungeon tables.
// A missing, short, long or broken file ends the game with the data-file
// error.
void dungeon_data_read();
// The same without leaving: false (tables untouched) with the reason in why.
bool dungeon_data_load(int dungeon, const char* path, char* why, int why_len);

// The unidentified-name shuffle of one category: its rows in row order, then
// 5 c times two draws a, b (a first) and a swap.
void unid_names_shuffle(int category);
