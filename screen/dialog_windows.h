// The dungeon's small dialog windows, each drawn every frame from the record
// of the controller that opened it (its blob is the record's pointer): the
// yes/no question, the settings screen, the replay menu, the arrow list and
// the look cursor.
#pragma once

#include "engine/task.h"

struct ui_menu_record;
struct menu_record;

// Kind 12; blob {ui_menu_record*}: the question (text) is shown in the
// message window every frame, the cursor under yes (0) or no (1).
extern const tas_class tas_scr_yesnoput;
// Kind 12; blob {ui_menu_record*}: row and column; the marks follow the
// settings themselves.
extern const tas_class tas_scr_systemsetting_textput;
// Kind 12; blob {menu_record*}: the cursor 0..4.
extern const tas_class tas_scr_replay_menuput;
// Kind 12; blob {ui_menu_record*}: the text is composed on create from the
// player's six arrow stacks; the cursor 0..5.
extern const tas_class tas_scr_arrowtextput;
// Kind 5, under the sprites; blob {ui_menu_record*}: column -4..4 and row
// -3..3, the offset from the player's cell.
extern const tas_class tas_scr_lookcursorput;

// The settings screen's labels (one row a setting).
extern const char settings_window_text[];
// The replay menu's five entries.
extern const char replay_menu_window_text[];
// The arrow list of the player's six stacks (CP932 markup) into out.
void arrow_window_text(char* out, int size);

// Where the settings window puts its marks and its cursor.
struct settings_marks {
    int mark_x[6];      // the mark of each row's current value (row r at y 112 + 32 r)
    int mark_graphic[6];  // its picture (cell 0 of its sheet)
    int cursor_x, cursor_y, cursor_graphic;  // the cursor (cell 1 of its sheet)
};
settings_marks settings_window_marks(int row, int column);
