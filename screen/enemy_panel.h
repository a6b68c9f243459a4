// The enemy panel: a small translucent card at the upper left that shows the
// monster last hit or looked at, with its picture at half size, its kind's
// name, HP and MP as text and as bars. It shows for 500 frame units after
// message 97 and vanishes at once on 98.
#pragma once

#include <cstdint>

#include "engine/task.h"

struct chara;

extern const tas_class tas_scr_enemy_status;  // kind 10

struct enemy_panel_record {
    int32_t timer;  // frame units left, 0 hidden
    int32_t anim_row;
    int32_t anim_pos;
    int32_t anim_ms;
    int32_t name_width;  // pixels, 8-pixel font
    char name[256];
    char hp_text[64];
    char mp_text[64];
    int32_t hp_bar;  // 0..50 pixels
    int32_t mp_bar;
};

constexpr int enemy_panel_time = 500;

// Fills the record from a character, as message 97 does.
void enemy_panel_fill(enemy_panel_record* r, const chara* c);
// 50 x value / maximum, truncated and kept to 0..50; empty for a maximum of 0.
int enemy_panel_bar(int value, int maximum);
