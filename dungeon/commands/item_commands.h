// The item commands: what a verb chosen for an object does. Each handler
// gets the controller that asked (the bag's item picker or the screen of
// what lies underfoot), the object and the list that holds it (bag_list or
// floor_object_list), and replies to that controller with no sender,
// either at once or through the task it starts under it: msg_action_done
// (15) when a turn was used, msg_closed_no_turn (14) when not. A refusal is
// a log line with the refusal sound and uses no turn.
//
// A reply can come back inside the call that starts an effect or an
// action, and run the rest of the turn there: a handler does what is left
// after such a start in the order the rules give, and never looks at its
// controller again.
#pragma once

#include "engine/task.h"

struct floor_object;
struct ptr_list;

using item_command_fn = void (*)(tas_task* ctl, floor_object* o, ptr_list* list);

// One handler for each verb 0..16 (verb 17 has none: the companion has its
// own strike, companion.h).
constexpr int item_command_count = 17;
extern const item_command_fn item_command_table[item_command_count];

// Runs the handler of verb v; a verb without one is refused.
void item_command_run(tas_task* ctl, int verb, floor_object* o, ptr_list* list);

void cmd_pick_up(tas_task* ctl, floor_object* o, ptr_list* list);       // 拾う
void cmd_drink(tas_task* ctl, floor_object* o, ptr_list* list);         // 飲む
void cmd_eat(tas_task* ctl, floor_object* o, ptr_list* list);           // 食べる
void cmd_shoot(tas_task* ctl, floor_object* o, ptr_list* list);         // 撃つ
void cmd_equip(tas_task* ctl, floor_object* o, ptr_list* list);         // 装備
void cmd_use(tas_task* ctl, floor_object* o, ptr_list* list);           // 使う
void cmd_remove(tas_task* ctl, floor_object* o, ptr_list* list);        // 外す
void cmd_zap(tas_task* ctl, floor_object* o, ptr_list* list);           // 振る
void cmd_read(tas_task* ctl, floor_object* o, ptr_list* list);          // 読む
void cmd_put(tas_task* ctl, floor_object* o, ptr_list* list);           // 置く
void cmd_throw(tas_task* ctl, floor_object* o, ptr_list* list);         // 投げる
void cmd_details(tas_task* ctl, floor_object* o, ptr_list* list);       // 詳細
void cmd_step_on_trap(tas_task* ctl, floor_object* o, ptr_list* list);  // 踏む
void cmd_disarm_trap(tas_task* ctl, floor_object* o, ptr_list* list);   // 罠解除
// 移動 on the stairs: the next floor is built; no turn is used, so no
// monster acts on the floor left behind.
void cmd_move_on(tas_task* ctl, floor_object* o, ptr_list* list);
void cmd_job_change(tas_task* ctl, floor_object* o, ptr_list* list);    // 転職
// 名前 (verb 11) is the naming dialogue's own.

// The creation blob of the equip, read and use dialogues: the object and
// the list it came from. The details and job change dialogues get the
// object alone.
struct item_dialogue_blob {
    floor_object* object;
    ptr_list* list;
};

// A scroll read on the companion: its answer in the log, and msg_action_done
// to the controller. The companion itself never changes.
void companion_item_reply(tas_task* ctl, const floor_object* scroll);

// The limit of a gold purse or an arrow stack: adding never overflows.
int count_add(int have, int more);
