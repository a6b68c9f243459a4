// What the turn runs when the player is not simply playing: the start of a
// floor (its story scene when it has one, the floor intro and one turn of the
// monsters), the intro alone after loading the mid-game save, the game over
// with its look into the bag, and the clear of a dungeon with its records.
#pragma once

#include <cstdint>

#include "engine/task.h"

// kind 1; created by the turn controller on the floor-event command and
// replying 15 (floor start), 14 (after a load) or 87 (the run is over).
extern const tas_class tas_ctr_divent;
// kind 1; the game over's question whether to look into the bag.
extern const tas_class tas_ctr_gameover_itemcheck;

// The event scene that plays when floor `floor` of dungeon `dungeon` starts,
// for player character `character`; -1 for none (also for a trigger entry
// that names no event).
int floor_event_for(int dungeon, int floor, int character);
// "event/E" + the event's six-digit code + ".dat"; null for no such event.
const char* event_file_path(int event);

// The loaded event file: the first byte the event's number, then the script.
constexpr int event_file_buf_size = 65536;
extern char event_file_buf[event_file_buf_size];
// Reads and unscrambles the event's file into event_file_buf. False when the
// file is missing, empty or belongs to another event.
bool event_file_load(int event);
