// The title menu and the way into a new run: the menu of seven items, the
// dungeon select (story episodes or extra dungeons) and the character select.
// The three screens share the title's record, so the selects draw with the
// title's cursors and animation state; a new game always leaves through the
// title, which deletes the mid-game save, starts a new recording and asks the
// root for the dungeon scene.
#pragma once

#include <cstdint>

#include "engine/task.h"

enum title_item {
    title_continue = 0,
    title_story = 1,
    title_extra = 2,
    title_replay = 3,
    title_database = 4,
    title_settings = 5,
    title_quit = 6,
};

constexpr int title_no_chara = 6;  // previous character: none

struct title_data {
    int cursor;          // title item 0..6
    int dungeon_cursor;  // row of the dungeon select, 0..6
    int chara_cursor;    // 0..5
    tas_task* select_input;  // the title's own selection input
    int scroll_x, scroll_y;  // character select background, 0..63
    int walk_dir;            // 0..7
    int walk_time;           // frame units left before a new direction
    int fade;                // 0..255 cross-fade of the portraits
    int prev_chara;          // title_no_chara for none
    int32_t anim_frame, anim_time;  // the walking sprite's animation state
    int mode;                // 0 story, 1 extra
    uint8_t save_exists;
    char summary1[256];
    char summary2[256];
};

extern const tas_class tas_ctr_title;  // kind 1, the scene the root starts
extern const tas_class tas_scr_title_put;
extern const tas_class tas_ctr_extra_select;
extern const tas_class tas_scr_extra_put;
extern const tas_class tas_ctr_chara_select;
extern const tas_class tas_scr_chara_put;

// The record of the title, or of a select or drawing task (their blob is the
// title's record address). Null for null.
title_data* title_record(tas_task* t);

// Cursor rules, apart from the screens. repeat: a held direction (no wrap).
// The title skips the extra item until all seven episodes are open and the
// database item until it is open; without a save the continue item is out
// of reach.
int title_cursor_move(int cursor, int dy, bool repeat, bool save_exists);
// The dungeon select: rows 0..6 in extra mode, else up to story_progress.
int dungeon_cursor_move(int cursor, int dy, bool repeat, int mode);
// Highest character index of the character select: 2 in story mode, 5 in extra.
int chara_select_highest(int mode);
// Rows the dungeon select shows.
int dungeon_select_rows(int mode);

// The line of limited-play signs of a dungeon's clears (nine signs, or two
// half-width spaces for a sign not yet cleared), CP932, into out.
void limited_clear_signs(int dungeon, char* out, int out_size);

// Graphic id of a picture file loaded as a single picture, -1 when the
// picture list holds no such file.
int picture_id(const char* file);
