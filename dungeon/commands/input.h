// The player's input: the key-input task that turns what the keyboard and
// the first joypad hold into one input code a frame (recorded into the replay
// log while a live run is recorded, read back from it during playback), the
// dungeon's input controller that turns input codes into the turn commands,
// and the map shortcut shown while the map key is held.
//
// The codes themselves (118..151, 163 none) and the commands (1..12) are in
// engine/messages.h. `input_hold` lives with the settings block,
// `replay_menu_req` and `replay_fast` with the replay log.
#pragma once

#include "engine/task.h"

struct chara;

// kind 0, update only: sends its parent one input code a frame (none while
// nothing is held), always with the blob {int dx, int dy}.
extern const tas_class tas_exe_keyinput;
// kind 1, created in state 2 by the turn controller between turns.
extern const tas_class tas_ctr_dninput;
// kind 1: the overview map while the map key is held (command 4).
extern const tas_class tas_ctr_mapput_shortcut;

// ---- the key input's memory between frames (one set for every key input) ----
struct key_input_memory {
    int last_code;  // last base code, 163 none
    int last_dx, last_dy;
    int hold_timer;       // frame units the current code has lasted
    int diag_turn_timer;  // frame units a released diagonal turn is kept
};
extern key_input_memory key_memory;
// Back to the start values (last code 163, no direction, timers 0).
void key_memory_reset();

// Joypad-style bits of what is held now: 1 down, 2 left, 4 right, 8 up, and
// for each of the seven functions whose key is held its pad mask.
int key_bits_read();
// One live frame's input from the bits: the code with its variant (or 163)
// and the direction; updates key_memory as the frame does.
int key_code_from_bits(int bits, int* dx, int* dy);

// With the player confused, a random direction (dx drawn first, then dy,
// again while both are 0) written into dir, and the player turned to it;
// otherwise nothing changes and nothing is drawn.
void confused_direction(int dir[2]);
// The next direction clockwise from the player's facing in which a visible
// living character stands next to the player; the facing itself when none.
void next_monster_direction(int out[2]);
