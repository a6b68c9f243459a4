// The settings block: the game's settings and records kept in "system.dat",
// the key map read from "keymap.dat", the start-up check of
// "stdata/stdata.dat", and the one way the game leaves on a fatal data error
// (`fatal_exit`). What the program holds about the session and the run but
// never stores lives apart, in engine/run_state.h; settings_start_values sets
// its values of every start.
//
// Every value is a plain global of the width the files use. "system.dat" is
// 17,777 bytes, little-endian, written field by field:
//     0 vblank_waits_on (u8)     1 reserved_byte (u8)     2 database_open (u8)
//     3 frame_step (i32)         7 window_mode (u8)       8 effects_on (u8)
//     9 play_time (i32)         13 fps_display (u8)      14 se_on (u8)
//    15 music_on (u8)           16 item_name_select (u8) 17 story_progress (i32)
//    21 per dungeon 0..13, 1,128 bytes each: tries, clears, 10 score entries
//       of 104 bytes, 20 flag-clear counters
// 15813 kill_count[182]      16541 item_seen[215]      17401 event_seen[94]
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/bytes.h"

constexpr int dungeon_count = 14;
constexpr int score_rows = 10;          // one top-ten table per dungeon
constexpr int limited_flag_count = 20;  // limited-play flags (nine in use)
constexpr int records_monster_kinds = 182;
constexpr int records_item_kinds = 215;
constexpr int event_count = 94;
constexpr int max_story_progress = 14;  // raised to the cleared dungeon + 1

constexpr size_t system_dat_size = 17777;
constexpr size_t keymap_dat_size = 35;
constexpr size_t score_entry_size = 104;
constexpr size_t stdata_image_size = 3632;

// ---- stored in "system.dat" (defaults when the file is missing or short) ----

extern uint8_t vblank_waits_on;   // 1: the pacing's owed waits really wait (default 1)
extern uint8_t reserved_byte;     // kept and written back, nothing reads it (0)
extern uint8_t database_open;     // 1: the title offers the collection database (0)
extern int32_t frame_step;        // 1, 2 or 4 display refreshes per frame (1)
extern uint8_t window_mode;       // 1 window, 0 full screen (1)
extern uint8_t effects_on;        // 1: fx_blend and fx_bright act (1)
extern int32_t play_time;         // milliseconds of all earlier runs (0)
extern uint8_t fps_display;       // 1 shows the frame-rate text (0)
extern uint8_t se_on;             // sound effects (1)
extern uint8_t music_on;          // music (1)
extern uint8_t item_name_select;  // 1 item names picked from a list, 0 typed (0)
extern int32_t story_progress;    // how far the episodes are open, 0..14 (0)

// One entry of a dungeon's top-ten table. Byte image (104 bytes): 0 valid,
// 1..3 zero, 4 dungeon, 8 floor, 12 character, 16 score, 20 date, 24..103 the
// 20 flags.
struct score_entry {
    uint8_t valid;  // 1 for a used entry
    int32_t dungeon;
    int32_t floor;  // beyond the dungeon's last floor: cleared
    int32_t character;
    int32_t score;
    int32_t date;  // seconds since 1970
    int32_t flags[limited_flag_count];
};

void score_entry_put(byte_writer& w, const score_entry& e);
// Reads 104 bytes into e (untouched when the reader runs short).
void score_entry_get(byte_reader& r, score_entry& e);

// The run-time counters of each dungeon row and its top ten, entry 0 the best.
extern int32_t dungeon_tries[dungeon_count];
extern int32_t dungeon_clears[dungeon_count];
extern int32_t dungeon_flag_clears[dungeon_count][limited_flag_count];
extern score_entry score_table[dungeon_count][score_rows];
extern int32_t kill_count[records_monster_kinds];  // kills by the player, per monster kind
extern int32_t item_seen[records_item_kinds];      // per item kind, for the database
extern int32_t event_seen[event_count];         // per event row

// ---- the key map ("keymap.dat", 35 bytes: seven i32 pad masks, seven key bytes) ----

enum key_slot {
    key_attack = 0,  // attack / decide
    key_dash = 1,    // dash / cancel
    key_turn = 2,
    key_diagonal = 3,
    key_rest = 4,
    key_menu = 5,
    key_map = 6,
    key_slot_count = 7,
};

struct key_map_record {
    int32_t pad_mask[key_slot_count];  // a bit of the joypad state
    uint8_t key[key_slot_count];       // a Windows virtual-key code
};

extern key_map_record keymap_file;
extern const key_map_record keymap_default;

// ---- files ----

// Start-up: checks the data file (leaves through fatal_exit on a mismatch),
// reads "system.dat" into the block, sets the values of every start, then
// reads "keymap.dat". Files are named relative to the working directory.
void system_dat_read();
// Writes "system.dat" anew with the play time brought up to now. The file is
// written beside the old one and renamed over it, so a failed write keeps the
// old records; a read-only file is kept as it is. A failure is said on
// stderr. Returns false on failure.
bool system_dat_write();

// The pieces, callable on byte buffers (tests, the fuzz target).
// Every stored field to its default: settings as above, counters and seen
// flags 0, every score entry's valid byte 0 (the rest of an entry is kept).
void settings_defaults();
void settings_start_values();
// Decodes a "system.dat" image into the block. A short image (fewer than
// 17,777 bytes) resets every stored field; a field out of its range falls back
// to its default alone. Returns false when the image was short.
bool system_dat_decode(const uint8_t* data, size_t size);
// Encodes the block with the given play time at offset 9.
std::vector<uint8_t> system_dat_encode(int32_t play_time_to_store);
// Reads a "keymap.dat" image: each pad mask and each non-zero key byte that is
// present replaces the built-in default of its slot; the others keep it.
void keymap_decode(const uint8_t* data, size_t size);
// Stored play time plus the milliseconds since start_time, saturating.
int32_t play_time_now();
// The same without saturating (what the menu shows).
int64_t play_time_total_ms();

bool system_dat_load_file(const char* path);  // false when missing or short
bool system_dat_write_file(const char* path);
void keymap_load_file(const char* path);

// True when the file at path begins with the n bytes of image; bytes after
// them are not read.
bool stdata_matches(const char* path, const uint8_t* image, size_t n);
// Leaves through fatal_exit ("データファイルが不正です。終了します。") unless the
// file matches; nothing is written, as start-up is not done yet.
void stdata_check_file(const char* path, const uint8_t* image, size_t n);

// The start-up check: "stdata/stdata.dat" must begin with the compiled-in
// 3,632-byte image, else the program ends (before the window opens).
void stdata_check();

// ---- leaving on a fatal error ----

// Set by the shell once start-up is done: from then on a fatal exit keeps the
// records by writing "system.dat" first.
extern bool startup_done;

// The one way out on a fatal data error: a message box captioned "エラー" with
// the CP932 text, music stopped, "system.dat" written when start-up is done,
// the library ended, exit status 1.
[[noreturn]] void fatal_exit(const char* text_cp932);
