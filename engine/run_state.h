// The run's state: everything the program holds about the session and the
// run in progress that is never stored in "system.dat" (that is
// engine/settings.h). One record, so that a test starts from a clean run with
// `current_run = run_state{};`.
#pragma once

#include <cstdint>

struct run_state {
    // Set at every start (settings_start_values).
    uint32_t start_time = 0;  // tick count after reading the settings; play time counts from it
    uint8_t help_on = 1;      // help line under menus

    // Frame pacing.
    uint32_t last_flip_time = 0;
    int32_t owed_waits = 0;            // refresh waits still owed to the frame step
    int32_t early_wait_threshold = 0;  // measured at start-up

    // The replay log (frontend/replay_log.h).
    int32_t rules_version = 2;  // 2 for live play; a replay sets its own
    int32_t replay_state = 0;   // 0 idle, 1 playing back, 2 recording
    uint8_t rec_on = 0;         // 1 while input codes go to the replay log
    uint8_t replay_menu_req = 0;  // playback: the replay menu was asked for
    uint8_t replay_fast = 0;      // playback: fast playback is held

    // Held input: frames during which playback keeps the keys still.
    int32_t input_hold = 0;

    // Chosen at the title and the dungeon select.
    int32_t chara_type = 0;  // 0..5
    int32_t dungeon_no = 0;  // 0..13

    // The view's scroll while it slides after a step: a direction (-1, 0 or
    // 1 each) and the distance left in pixels. The step tasks count view_px
    // down from 64 to 0, the dash attack up; the map view and the sprites
    // only read them.
    int view_dx = 0;
    int view_dy = 0;
    int view_px = 0;
};

extern run_state current_run;
