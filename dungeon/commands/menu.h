// The dungeon menu that the menu key opens: a 3 x 3 grid of entries, each
// starting its own screen as the menu's child; the menu relays that screen's
// reply (14 no turn used, 15 a turn used) to the turn controller.
#pragma once

#include "engine/task.h"

struct menu_record;

extern const tas_class tas_ctr_menu;
extern const tas_class tas_ctr_trapmode;
extern const tas_class tas_ctr_mapput;

constexpr int menu_entry_count = 9;
struct menu_entry {
    const tas_class* screen;  // started on decide
    const char* help;        // help line (entry 0: set from the trap mode)
};
// The entry table as it stands now (entry 0's help follows the trap mode).
const menu_entry& menu_entry_at(int cursor);

// The cursor after a direction {dx, dy}: dx within the row, then 3 * dy
// within the grid; a move that would leave them is not taken.
int menu_cursor_move(int cursor, int dx, int dy);

// Shared destroy of the menus: the dungeon controller shows its overlays again.
void menu_close_destroy(tas_task* t);
