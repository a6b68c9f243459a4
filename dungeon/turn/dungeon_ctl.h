// The dungeon controller: the scene task of a run. It owns the characters,
// the floor objects and the bag, makes the dungeon's screen tasks and the
// turn controller, relays the rules' screen messages to its screen children,
// and at the run's end fills the result record for the score sheet.
//
// `dungeon_task` (this task while a run is on) is declared with the floor
// change, which sends it messages.
#pragma once

#include <cstdint>

#include "engine/task.h"

// kind 1, created by the root in state 2 with a one-byte blob: 1 a new game
// (also a replay's playback), 0 continuing from the mid-game save.
extern const tas_class tas_ctr_dungeon;

// The eleven screen tasks of the dungeon, in the order they are made.
constexpr int dungeon_screen_count = 11;
extern const tas_class* const dungeon_screens[dungeon_screen_count];

// The run's result, filled when the run ends and completed (score) by the
// score sheet.
constexpr int result_flag_count = 20;
struct result_record {
    int32_t score;
    int32_t job_exp;
    int32_t exp;
    int32_t gold;
    int32_t clear_bonus;
    int32_t best_chain;
    int32_t flags[result_flag_count];
    int32_t date;  // seconds since 1970
};
extern result_record run_result;

// Fills run_result from the run as it ends (all but the score).
void result_record_fill();
