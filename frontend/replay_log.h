// The replay log: every live run is recorded as a growing array of 12-byte
// records (header, per-floor seed and snapshot groups, input codes, item
// names, resumption seeds), and a recorded run plays back by reading the same
// records in the same order. The replay file is the compressed image of this
// array; the mid-game save carries it too.
//
// The state flags `replay_state`, `rec_on`, `rules_version`, `replay_menu_req`
// and `replay_fast` live with the rest of the run's state (engine/run_state.h);
// `chara_type` and `dungeon_no` too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/settings.h"

struct replay_record {
    int32_t code;  // a record code below or an input code 118..151
    int32_t a;
    int32_t b;
};

// The record codes go on where the message and input codes of
// engine/messages.h stop (they end at 151), so that input codes and record
// codes can share one stream; rec_no_input is key_code_none.
enum replay_code {
    rec_character = 152,      // a: player character; header
    rec_dungeon = 153,        // a: dungeon; header
    rec_seed = 154,           // a: seed 0..32767; reseeds when read
    rec_floor_enter = 155,    // a: floor entered, b: 1 when by falling
    rec_resume = 156,         // after every rec_seed
    rec_name_chars = 157,     // a, b: two bytes of a given item name
    rec_name_none = 158,      // a naming that set no name
    rec_header = 159,         // header value, skipped when read
    rec_snapshot = 160,       // a: snapshot size; restores it when read
    rec_snapshot_data = 161,  // a, b: eight snapshot bytes
    rec_final_floor = 162,    // a: floor reached; header
    rec_no_input = 163,       // never stored: a frame without a key
};

constexpr int rec_chunk_records = 4096;
constexpr int replay_header_records = 36;
constexpr char replay_magic[] = "YPreplay Ver103 ";  // 16 ASCII characters

// ---- the log's globals ----

extern replay_record* rec_buf;  // null while no log exists
extern int rec_pos;             // records written, or the next record to read
extern int rec_chunks;          // the array holds rec_chunks * 4096 records
extern int replay_floor;        // floor reached by the recorded run
// Set when the array could not grow: nothing more is recorded in this run.
extern bool rec_grow_failed;

// Appends a record while rec_on is 1, growing the array by one chunk when full.
void replay_put(int code, int a, int b);
// Reads the next record, applying the header records and seeds on the way and
// restoring a snapshot; past the array gives {0, 0, 0}. A record that cannot
// be trusted (a snapshot that does not fit, a character or dungeon out of
// range) ends the program like a damaged replay file.
replay_record replay_next();
// mode 2: a new recording (header, first seed, path unused); mode 1: loads the
// replay file at path for playback and applies its header.
void replay_begin(int mode, const char* path);
// Fills in the result of the finished run (records 8..32) before it is saved:
// dungeon, floor reached, character, then the result record's score, date
// and its 20 limited-play flags (null: all 0). Records 33..35 stay.
void replay_write_result_header(int32_t score, int32_t date, const int32_t* flags);
// Frees the array and resets the counters and rec_on.
void replay_free();

// ---- the per-floor snapshot ----

// Byte size of a snapshot of a bag of n objects: 34,511 + 132 n, rounded up
// to a multiple of 8.
size_t replay_snapshot_size(int bag_count);
// The snapshot image of the current player, bag and knowledge tables.
std::vector<uint8_t> replay_snapshot_build();
// A restored arrow stack of item kind `kind` holding `count` arrows, as the
// rules make it afresh (the snapshot and the mid-game save store counts only).
struct floor_object;
floor_object* replay_arrow_stack_new(int kind, int count);
// Appends (160, size) and the image as 161 records.
void replay_put_snapshot();
// Reads the size / 8 records that follow and restores the player, the bag and
// the knowledge tables from them. Returns false, changing nothing, when the
// records do not hold a sound snapshot of exactly that size; *why (when
// given) then says what was wrong.
bool replay_restore_snapshot(int size, const char** why = nullptr);
// The same from an image already in memory.
bool replay_snapshot_apply(const uint8_t* image, size_t size, const char** why = nullptr);

// ---- playback files ----

// Decompresses a replay file whole; false when it cannot be opened, is not
// one complete zlib stream, or is implausibly large.
bool replay_inflate_file(const char* path, std::vector<uint8_t>& plain);
// Writes records as a replay file: one zlib stream of their 12-byte
// little-endian images (the whole allocated array, its zero tail included,
// as the log stands). Written beside the file and renamed over it, so a
// failed write leaves the old file; false on any failure.
bool replay_deflate_file(const char* path, const replay_record* records, size_t count);
// Appends the records held by a decompressed replay file image (12 bytes
// each, a partial record at the end dropped).
void replay_load_records(const uint8_t* data, size_t size);
// What a damaged replay does: the library ends and the program leaves with
// status 1, without a message box; the terminal is told what was wrong.
[[noreturn]] void replay_damaged(const char* why);
