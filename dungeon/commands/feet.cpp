/*
 * Offers the verbs that apply to one object and starts the command the player picks. For the
 * object underfoot, under_create finds it and opens the action list as its child; that list fills
 * its record, moves the cursor on direction messages and reports a choice or a cancel to its
 * parent. under_message then hands the choice to action_chosen_run, and the command's own answer
 * comes back to under_message, which passes it up. The list's record holds the chosen verb, so it
 * has to be read before the list is killed.
 */
#include "dungeon/commands/feet.h"

#include <cstdlib>
#include <cstring>

#include "data/item_def.h"
#include "data/task_registry.h"
#include "data/trap_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/commands/companion.h"
#include "dungeon/commands/item_commands.h"
#include "dungeon/world/floor_object.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "frontend/selectinput.h"
#include "screen/log_window.h"
#include "screen/markup.h"
#include "screen/menu_window.h"

// The verb number itself goes into actions, in rising order, so the cursor position leads straight
// to the command. A null object, or an item without a definition, leaves the list empty, and
// action_chosen_run then reports that nothing ran.
void action_list_fill(ui_menu_record* r, const floor_object* o, bool from_bag) {
    r->count = 0;
    if (!o) return;
    if (o->kind == obj_trap) {
        r->actions[r->count++] = verb_step_on;
        r->actions[r->count++] = verb_disarm;
        return;
    }
    const item_instance* it = object_item(o);
    const item_def* d = it ? it->def : nullptr;
    if (!d) return;
    for (int v = 0; v < verb_count && r->count < 18; ++v) {
        if (!d->verb_ok[v]) continue;
        if (v == verb_pick_up && from_bag) continue;
        // For an unworn item in the bag equip can stay and remove drops out; once it is worn the
        // two change places, and on the floor neither is offered.
        if (v == verb_equip && (!from_bag || it->equipped)) continue;
        if (v == verb_remove && (!from_bag || !it->equipped)) continue;
        if (v == verb_put && !from_bag) continue;
        if (v == verb_name && d->kind_known) continue;
        if (v == verb_details && !it->identified) continue;
        r->actions[r->count++] = v;
    }
}

std::string item_help_text(const floor_object* o) {
    if (!o) return "";
    if (const trap_def* t = object_trap(o)) return t->description ? t->description : "";
    const item_instance* it = object_item(o);
    if (!it || !it->def) return "";
    // An item of unknown kind shows just this fixed line. A ring's abilities are added further
    // down when that very ring is identified.
    if (!it->def->kind_known) return "識別されていない。";
    std::string s = it->def->description ? it->def->description : "";
    if (it->def->category != cat_ring || !it->identified) return s;
    // The ring's abilities always start on the help line's third row.
    int rows = 0;
    markup_measure(0, 0, 19, 1000, s.c_str(), &rows, nullptr);
    s += rows > 1 ? "?" : "? ?";
    // Bounds the loop to 0..item_slot_max, so a count outside that range cannot read past slots.
    const int slots = it->slot_count < 0 ? 0 : (it->slot_count > item_slot_max ? item_slot_max : it->slot_count);
    for (int k = 0; k < slots; ++k) {
        const ability_def& a = ability_row(it->slots[k]);
        s += a.max_stack == 0 ? "$4" : (a.max_stack == 1 ? "$6" : "$5");
        s += a.tag;
        s += " ";
    }
    return s;
}

namespace {

ui_menu_record* record_of(tas_task* t) { return &tas_rec<action_select_record>(t)->menu; }

void select_create(tas_task* t) {
    const action_select_blob b = tas_rec<action_select_record>(t)->blob;
    ui_menu_record* r = record_of(t);
    r->object = b.object;
    r->from_bag = b.from_bag;
    r->cursor = 0;
    r->active = 1;
    action_list_fill(r, b.object, b.from_bag != 0);
    // The window is handed the record's address and not a copy, so the list is filled first and
    // later cursor moves need no message to it.
    tas_create(t, &tas_scr_actiontextput, tas_state_active, &r, sizeof r);
    selectinput_start(t);
}

void select_update(tas_task* t) {
    if (current_run.help_on) log_show(item_help_text(record_of(t)->object).c_str());
}

void select_message(tas_msg* m) {
    tas_task* t = m->target;
    ui_menu_record* r = record_of(t);
    switch (m->type) {
    case msg_ui_ok:
        tas_send(t, t->parent, msg_action_chosen, nullptr, 0);
        break;
    case msg_ui_cancel:
        tas_send(t, t->parent, msg_action_cancel, nullptr, 0);
        break;
    case msg_ui_dir:
    case msg_ui_dir_repeat: {
        const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m);
        if (!d || r->count <= 0) break;
        int c = r->cursor + d->dy;
        // A fresh press wraps and a repeat stops at the ends: with 3 verbs and the cursor on 2,
        // moving down gives 3, which becomes 0 on a press and 2 while repeating.
        if (m->type == msg_ui_dir) {
            if (c < 0) c = r->count - 1;
            else if (c >= r->count) c = 0;
        } else {
            if (c < 0) c = 0;
            else if (c >= r->count) c = r->count - 1;
        }
        r->cursor = c;
        break;
    }
    default:
        break;
    }
}

void under_create(tas_task* t) {
    floor_object* o = player ? floor_object_at(player->x, player->y) : nullptr;
    // A trap the player knows nothing of is not shown here either (as the
    // look screen does not show it).
    if (o && o->kind == obj_trap && !o->known && player->ability[ab_sense_traps] == 0) o = nullptr;
    ui_menu_record* r = tas_rec<ui_menu_record>(t);
    if (!o) {
        log_add("足元には何もない。");
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        return;
    }
    se_play(se_select);
    r->object = o;
    tas_create(t, &tas_scr_item1textput, tas_state_active, &r, sizeof r);
    // 0 for from_bag: underfoot, pick up can be offered while put, equip and remove are not.
    const action_select_blob b{o, 0};
    tas_create(t, &tas_ctr_actionselect, tas_state_active, &b, sizeof b);
}

void under_message(tas_msg* m) {
    tas_task* t = m->target;
    switch (m->type) {
    case msg_closed_no_turn:
    case msg_action_done:
        tas_send(t, t->parent, m->type, nullptr, 0);
        break;
    case msg_action_cancel:
        tas_kill(m->sender);
        if (current_run.help_on) log_clear();
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        break;
    // This task is both the controller the command answers and the screen to pause;
    // floor_object_list is the list the command takes the object out of.
    case msg_action_chosen:
        // An object without a verb: nothing to run.
        if (!action_chosen_run(t, m->sender, t, floor_object_list)) tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        break;
    default:
        break;
    }
}

}  // namespace

const ui_menu_record* action_select_menu(tas_task* t) { return record_of(t); }

bool action_chosen_run(tas_task* ctl, tas_task* action_list, tas_task* hold, ptr_list* list) {
    // Only an action list says which verb was chosen.
    const ui_menu_record* sel =
        action_list && action_list->cls == &tas_ctr_actionselect ? action_select_menu(action_list) : nullptr;
    if (!sel || sel->count <= 0) {
        tas_kill(action_list);
        return false;
    }
    // sel points into the action list's record, so verb and object are copied out before the kill.
    const int verb = sel->actions[sel->cursor];
    floor_object* o = sel->object;
    tas_kill(action_list);
    if (hold) tas_pause(hold);
    if (current_run.help_on) log_clear();
    if (object_item_kind(o) == item_companion) cmd_companion_attack(ctl);
    else item_command_run(ctl, verb, o, list);
    return true;
}

const tas_class tas_ctr_actionselect = {kind_controller, select_create, select_update, nullptr, select_message,
                                        "tas_ctr_actionselect", sizeof(action_select_record)};
const tas_class tas_ctr_under = {kind_controller, under_create, nullptr, nullptr, under_message, "tas_ctr_under",
                                 sizeof(ui_menu_record)};
YP_REGISTER_CLASS(tas_ctr_actionselect);
YP_REGISTER_CLASS(tas_ctr_under);
