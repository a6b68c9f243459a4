// The application shell: the program's entry and frame loop, the root task
// that owns the scenes and switches between them, the frame pacing, and the
// four small screen tasks that frame every picture.
#pragma once

#include <cstdint>

#include "engine/task.h"

// ---- the root and its screen tasks ----

extern const tas_class tas_ctr_root;       // kind 1, created in state 2
extern const tas_class tas_scr_clear;      // kind 2: back screen to black
extern const tas_class tas_scr_fps;        // kind 13: "FPS:%03d" at (575, 336)
extern const tas_class tas_scr_flip;       // kind 14: flip, then the owed waits
extern const tas_class tas_scr_flagclear;  // kind 15: clears fast_move_flag (made by the dungeon)

// The scenes the root starts; each is defined by its own screen.
extern const tas_class tas_ctr_title;
extern const tas_class tas_ctr_dungeon;
// The score sheet and the high-score insert are frontend/score.h, the replay
// screens frontend/replay_*.h, the event player frontend/event_player.h.

extern tas_task* root_task;  // while the program runs

// Set during a frame by the rest and dash steps, read by the sprite
// animation, cleared after every flip while a run is on screen.
extern uint8_t fast_move_flag;

// ---- frame pacing ----
// With frame step 2 or 4 each frame lasts that many display refreshes: after
// every flip (frame step - 1) waits are owed; at most one is paid before the
// next frame when it starts early, the rest right after its flip. With the
// vertical-blank waits setting off the waits are only counted down.

// 100 flips at start-up; the early-wait threshold is 4/5 of their mean period.
void measure_flip_period();
// Before every frame.
void frame_pace_wait();

// ---- entry and exits ----

// The program: start-up inside the root's creation, the frame loop until the
// window is closed (or SIGINT, SIGTERM or SIGHUP), "system.dat" written, the tree
// killed. Returns the exit status (0).
int game_main();

// Leaves at once from inside the game, after the caller's own files (quit
// from the title; save-and-quit after its save): "system.dat" written, music
// stopped, library ended, exit status 0. The task tree is not killed.
[[noreturn]] void game_quit();

// With YP_TRACE set in the environment, one line on stderr per loading
// screen ("loading n/total") and per scene started ("scene <class>"), so
// a headless run can be followed from outside.
void shell_trace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The closing story scene: reads "event/E000099.dat", checks it and starts
// the event player under the root. A missing or wrong file is fatal.
void closing_scene_start(tas_task* root);
