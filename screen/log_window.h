// The message log: the three-row window at the bottom of the dungeon screen.
// Rules append lines to the current turn's log; the turn controller flushes
// it, and the window shows the lines three rows at a time, waits for the
// attack or dash key while more than three rows remain, scrolls the next
// rows in, and replies only once at most three rows are left on screen
// (those rows stay shown).
//
// The window is one screen task (kind 12) made by the dungeon controller;
// the four functions reach it through log_window_task and do nothing while
// it does not exist (log_flush then never replies).
#pragma once

#include <cstdint>
#include <string>

#include "engine/task.h"

extern const tas_class tas_scr_textput;

// The window while it exists, else null.
extern tas_task* log_window_task;

// Shows the text at once for 500 frame units (the text is copied).
void log_show(const char* text);
// Empties the turn's log and hides the window.
void log_clear();
// Sets the player's logged-this-turn flag and appends the line (copied) to
// the current turn's log; a line of a later turn starts a new log.
void log_add(const char* line);
// Shows the turn's log and pages it; then sends reply_type to task, with
// the window as sender and no blob.
void log_flush(tas_task* task, int reply_type);

// The window's record. The two texts grow as a turn needs: one long turn
// never overruns them and never loses the end of a line.
struct log_window {
    int show_timer;        // frame units left to show the text while idle
    std::string shown;     // markup on screen
    std::string pending;   // this turn's lines not yet scrolled away, each ending in "?"
    int pending_turn;      // the player's turn the pending log belongs to
    unsigned char page_wait;  // 1 while waiting for a key with the "more" mark
    unsigned char scrolling;  // 1 while rows scroll up
    int scroll_offset;     // pixels left of the current row's scroll (32 .. 0)
    int rows_left;         // rows still to scroll in this page step (at most 3)
    int more_row;          // animation of the "more" mark
    int32_t more_frame;
    int32_t more_time;
    tas_task* reply_target;
    int reply_type;
};

// The record of the window task (null when task is null).
log_window* log_window_record(tas_task* task);

// The page wait's key input: the dungeon's key input task as a child of the
// window, which sends it the attack key (msg_key_attack) or the dash key
// (msg_key_dash); in a replay the keys come from the log.
tas_task* log_key_wait_start(tas_task* window);
