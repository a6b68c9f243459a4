// The one input behaviour of every list screen: a message-only child (state
// 2) of the screen's controller that owns a key input task and turns its key
// codes into four messages for the controller: msg_ui_ok (decide),
// msg_ui_cancel, msg_ui_dir (a direction newly pressed, {dx, dy}) and
// msg_ui_dir_repeat (a direction held for 30 frame units or longer, sent
// every frame from then on).
//
// During playback a recorded decide is held back for 50 frame units (unless
// fast playback is held), with the key input paused meanwhile, so that every
// recorded choice stays on screen for a moment.
#pragma once

#include "engine/task.h"

extern const tas_class tas_ctr_selectinput;

// Creates the selection input under parent in state 2 and returns it.
tas_task* selectinput_start(tas_task* parent);

constexpr int playback_decide_delay = 50;
