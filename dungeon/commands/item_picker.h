// The bag as a list to choose from: the item picker, used by the dungeon
// menu's 道具 entry and by whatever needs a second item, and the 道具 entry
// itself, which picks an item, then one of its verbs, and runs that verb's
// command with the bag as the object's list.
#pragma once

#include <cstdint>

#include "engine/task.h"

// kind_controller; blob {int32 mode}: 0 use, 1 a magic stone to merge into,
// 2 the target of a spell, 3 a ring to swap, 4 an item to throw. Its record
// is a ui_menu_record. Replies msg_item_chosen (72) with {floor_object*},
// msg_item_cancel (75), or msg_item_none (81) from its create when its first
// page is empty. Obeys msg_item_list_hold (82) and msg_item_list_resume (83).
extern const tas_class tas_ctr_itemselect;

// kind_controller; child of the dungeon menu; replies 14 or 15.
extern const tas_class tas_ctr_itemselectexe;

enum item_picker_mode : int32_t {
    pick_use = 0,
    pick_stone = 1,
    pick_spell_target = 2,
    pick_ring_swap = 3,
    pick_throw = 4,
};
