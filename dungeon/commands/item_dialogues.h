// The item commands that take more than one step: equipping a ring (with
// the swap when every ring place is taken), reading a scroll (its MP, its
// target, its uses), a ring's details with the recipes its abilities take
// part in, and a magic stone that raises an element's skill level. Each is
// a controller of kind 1 under the screen that ran the command; it replies
// msg_action_done when a turn was used and msg_closed_no_turn when not
// (the details reply msg_action_cancel: back to the list).
//
// A reply can come back inside the call that starts an effect or an action
// and close the whole menu there, this dialogue with it: after such a start
// a handler does nothing more.
#pragma once

#include "engine/task.h"

struct floor_object;
struct ui_menu_record;

// Blob item_dialogue_blob {ring, list}. 15, or 14 when refused or cancelled.
extern const tas_class tas_ctr_itemequip;
// Blob item_dialogue_blob {scroll, list}. 15, or 14 without MP. From its
// start until it replies the scroll is in no list: the dialogue holds it.
extern const tas_class tas_ctr_itemread;
// Blob: the ring (floor_object*). Replies msg_action_cancel.
extern const tas_class tas_ctr_itemsyousai;
// Blob item_dialogue_blob {magic stone, list}. 15, or 14 when the element's
// skill level is already 6.
extern const tas_class tas_ctr_itemuse;

// The recipe lines of a ring's ability: for cursor 0 the kind's own
// ability, for 1..7 the slot cursor - 1. Each recipe row with the ability
// among its ingredients gives one line ("$5力－+$5魔－ = $6低無"), at most
// 15, into r->recipe_texts; pages := the last page index of three lines a
// page (0 with none). Returns the number of lines.
int item_recipe_lines(ui_menu_record* r);

// The element of a magic stone 110..116 (fire, wind, water, earth, light,
// dark, void), -1 for anything else, and its name in the log.
int magic_stone_element(int kind);
const char* element_name(int element);
// The list's record of a tas_ctr_itemsyousai task.
ui_menu_record* item_details_menu(tas_task* t);
