// The object under the player from the dungeon menu's 足元 entry: the list
// of verbs that apply to one object and the screen that offers them for the
// object underfoot; the commands those verbs run are item_commands.h.
#pragma once

#include <cstdint>
#include <string>

#include "engine/task.h"
#include "screen/menu_window.h"

struct floor_object;
struct ptr_list;

// kind_controller; blob action_select_blob. Replies msg_action_chosen (73)
// or msg_action_cancel (76); its record holds the verbs, the cursor and the
// object (action_select_menu).
extern const tas_class tas_ctr_actionselect;
// kind_controller; child of the dungeon menu; replies 14 or 15. Its record
// is a ui_menu_record.
extern const tas_class tas_ctr_under;

struct action_select_blob {
    floor_object* object;
    uint8_t from_bag;
};
struct action_select_record {
    action_select_blob blob;  // the creation blob
    ui_menu_record menu;      // what the verb window draws
};
// The verbs, the cursor and the object of a tas_ctr_actionselect task.
const ui_menu_record* action_select_menu(tas_task* t);

// msg_action_chosen from the action list: the list is killed, hold (the
// screen behind it) paused, the help line cleared, and the chosen verb's
// command run for ctl on the object with the list that holds it (the
// companion's strike for the companion). False, with the action list
// killed and nothing run, when the list offered no verb.
bool action_chosen_run(tas_task* ctl, tas_task* action_list, tas_task* hold, ptr_list* list);

// The verbs that apply to the object, in verb order, into r (count, actions).
void action_list_fill(ui_menu_record* r, const floor_object* o, bool from_bag);
// The help line of an object.
std::string item_help_text(const floor_object* o);
