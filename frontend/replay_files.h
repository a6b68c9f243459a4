// Replay files in their ten slots and the two screens that list them: the
// save screen the root opens after a live run's high-score step, and the
// load screen the title opens from its replay item.
//
// A slot's file, "replay/yp_replay<slot>.dat", is the whole replay log
// (frontend/replay_log.h) as one zlib stream. Its first 34 records name the
// run: the magic in records 0..7, then dungeon, floor reached, character,
// score, date, the 20 limited-play flags and the play time. The lists read
// only that much of each file; the whole body is read when a slot is loaded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/settings.h"
#include "engine/task.h"
#include "frontend/score.h"

constexpr int replay_slot_count = 10;
// Compressed bytes a list reads of a file for its header.
constexpr size_t replay_header_read_limit = 1024;

// "replay/yp_replay<slot>.dat"
void replay_slot_path(int slot, char* out, int out_size);

// What a file's header says about its run.
struct replay_header {
    int32_t version;  // the rules version of its magic: 2, 1 or 0
    int32_t dungeon, floor, character, score, date;
    int32_t flags[limited_flag_count];
    int32_t play_time;
};
// The rules version a 16-character magic selects ("YPreplay Ver103 " 2,
// "YPreplay Ver102 " 1, "YPreplay Ver100 " 0), or -1 for no replay's.
int replay_magic_version(const char* magic16);
// Reads the header from the first bytes of a file (at most
// replay_header_read_limit are looked at), one record per inflate step.
// False when they do not inflate to 34 records, the magic is none of the
// three, or the dungeon or character lies outside the game's tables (such a
// file could not be played back).
bool replay_header_decode(const uint8_t* packed, size_t size, replay_header* out);
// The same from a slot's file; false also when it cannot be opened.
bool replay_header_read(const char* path, replay_header* out);

// The shared record of both screens (the controller's own record; the
// drawing task's blob is its address).
struct replay_slot_list {
    uint8_t mode;  // 0 load, 1 save
    uint8_t valid[replay_slot_count];
    int32_t version[replay_slot_count];  // 2 for a slot without a valid file
    char line1[replay_slot_count][score_line_size];
    char line2[replay_slot_count][score_line_size];
    int32_t cursor;
};

// Lists the ten slots into the record (cursor on slot 0) and makes the
// drawing task and the selection input under t.
void replay_slot_list_read(tas_task* t, replay_slot_list* list);

// Saves the finished live run's log into a slot: the result header filled
// in, the folder "replay" made when missing, the whole array written beside
// the old file and renamed over it. False (the old file kept) when there is
// no whole log to save or anything fails.
bool replay_save_slot(int slot);

extern const tas_class tas_ctr_replaysave_control;    // save screen (parent: the root)
extern const tas_class tas_ctr_replayload_control;    // load screen (parent: the title)
extern const tas_class tas_scr_replay_fileselect_put;  // draws either list
