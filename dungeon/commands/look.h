// The dungeon menu's 見る: a cursor over the cells around the player that
// names what stands or lies there, and the information screens that a
// decide on it opens (also the replay menu's status screen).
#pragma once

#include "engine/task.h"
#include "screen/menu_window.h"

struct chara;
struct floor_object;

// Kind 1; child of the dungeon menu; replies msg_closed_no_turn. Its record
// is a ui_menu_record: column -4..4, row -3..3 (the cursor's offset from
// the player), and character or object, what the cursor shows.
extern const tas_class tas_ctr_look;
// Kind 1; blob {chara*}; replies msg_info_closed.
extern const tas_class tas_ctr_chara_info;
// Kind 1; blob {floor_object*}; replies msg_info_closed.
extern const tas_class tas_ctr_object_info;

// The cells the player sees well enough to name what is there: with the
// bright map ability within 10 columns and 5 rows of the player; else the
// player's room grown by one cell on every side; in a corridor the 3 x 3
// cells around the player.
struct seen_box {
    int x1, y1, x2, y2;  // inclusive
    bool holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};
seen_box look_seen_box();

// What the cursor shows, into r->character or r->object (the other null),
// with its name on the help line and the enemy panel told (messages 97 and
// 98 to the dungeon controller); sent with look as sender.
void look_at_cursor(ui_menu_record* r, tas_task* look);

// The record of a look, character or object information task.
ui_menu_record* look_record(tas_task* t);

// The cursor's offset after a direction, kept to -4..4 and -3..3.
void look_cursor_move(ui_menu_record* r, int dx, int dy);
