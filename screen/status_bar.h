// The status bar along the top of the dungeon screen: HP and MP with their
// maxima and bars, satiety, gold, experience in the colour of the current
// chain, the experience popup of the last gain or loss, the job-change
// countdown and, during replay playback, the pulsing playback sign.
#pragma once

#include <cstdint>

#include "engine/task.h"

extern const tas_class tas_scr_status;  // kind 9: 114 shows the popup, 115 hides it

struct status_record {
    int32_t popup_timer;  // frame units left; 0 hidden
    int32_t popup_value;  // the experience change shown
    int32_t pulse;        // 0..511, brightness phase of the playback sign
};

constexpr int exp_popup_time = 500;

// Graphic ids of cg/num.tga.
constexpr int num_first = 1834;
inline int num_digit(int colour, int n) { return num_first + 24 + 12 * colour + n; }
inline int num_exp_sign(int colour) { return num_first + 72 + 2 * colour; }  // and + 1
constexpr int num_gold_sign = num_first + 80;  // and + 1
constexpr int num_plus = num_first + 82;
constexpr int num_minus = num_first + 83;

// Which of three digit places of a value below 1000 are drawn (hundreds
// only when not 0, tens when not 0 or after the hundreds, units always):
// the places as digits, -1 for a blank place.
void three_digit_places(int value, int out[3]);
// Eight places, leading zeros blank, the last digit always drawn; returns
// the index of the first drawn place.
int eight_digit_places(int value, int out[8]);
