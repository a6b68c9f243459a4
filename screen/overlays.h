// Whole-screen effects of the dungeon: the red flash of low HP, the floor
// title that fades a new floor in, and the game-over fade. Each is a kind-3
// task, updated before the map and everything else drawn in the frame, so
// the tint it sets covers the whole picture; the two texts are kind-12
// children drawn on top.
#pragma once

#include "engine/task.h"

extern const tas_class tas_scr_screenred;        // kind 3: paused until a flash (94)
extern const tas_class tas_scr_floor_move;       // kind 3: floor fade-in, replies 14
extern const tas_class tas_scr_floor_move_put;   // kind 12: "地下N階"
extern const tas_class tas_scr_gameover;         // kind 3: fade to black, sends 87
extern const tas_class tas_scr_gameover_put;     // kind 12: "ＧＡＭＥ　ＯＶＥＲ"

constexpr int red_flash_start = 16;

// The floor title of floor n in CP932 ("地下" + full-width digits + "階"),
// into out (at least 32 bytes).
void floor_title_text(int floor, char* out, int out_size);

// The tint of the red flash at counter c (c >= 0), as {r, g, b}.
struct tint_rgb {
    int r, g, b;
};
tint_rgb red_flash_tint(int c);
