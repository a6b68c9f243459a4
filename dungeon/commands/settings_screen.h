// The settings screen (from the dungeon menu, the replay menu and the title)
// and the dungeon menu's セーブ, save-and-quit.
#pragma once

#include "engine/task.h"

// kind_controller; replies msg_closed_no_turn when it closes (at once in a
// playback). Its record is a ui_menu_record: row 0..5 and column 0..1 (0..2
// on the frame-step row). A decide changes the setting at once; a cancel
// keeps what was changed. No input is recorded while it is open.
extern const tas_class tas_ctr_systemsetting;
// kind_controller; child of the dungeon menu. Asks whether to save and quit;
// no (or a playback) replies msg_ui_cancel, so the menu closes with no turn
// used; yes writes the save and the records and ends the program, or, when
// the save cannot be written, says so and replies msg_closed_no_turn.
extern const tas_class tas_ctr_middle_saveend;

// The settings screen's cursor after a direction: the row moves first (a new
// press wraps between the first and the last row, a held key stops), then
// the column, kept within the row the cursor is now on.
void settings_cursor_move(int* row, int* column, int dx, int dy, bool held);
// What a decide at (row, column) changes.
void settings_decide(int row, int column);
// The help line of (row, column); empty where the row has no such column.
const char* settings_help(int row, int column);
