// The dungeon menu's スキル and 矢: a skill chosen by element and level and
// started, and one arrow shot from one of the player's six stacks. Both keep
// their cursor in the player's record between uses.
#pragma once

#include "engine/task.h"

// kind_controller; child of the dungeon menu; replies 14 (nothing done) or
// 15 (the skill's action finished). Its record is a ui_menu_record: page
// the element (0 fire .. 6 void), cursor the row within it.
extern const tas_class tas_ctr_skillselect;
// kind_controller; child of the dungeon menu; replies 14 or 15 (the arrow's
// flight finished). Its record is a ui_menu_record: cursor the stack 0..5.
extern const tas_class tas_ctr_arrowselect;

struct ui_menu_record;
// The help line of the skill picker for its element and row: the skill's
// text, for ものまね followed by the text of the skill it would copy; empty
// past the usable rows.
void skill_picker_help(const ui_menu_record* r, char* out, int size);
// The cursor after a vertical move over n rows: a new press wraps, a held
// key stops at the ends.
int picker_row_move(int cursor, int dy, int n, bool held);
