/*
 * Settles what lies under the player after a step: nothing, a trap, or an item to pick up or
 * merely mention. All paths end in one msg_gather_done to the parent. Most send it within
 * creation, but a sprung trap starts an action first, and the reply waits until that action
 * answers in gather_message. Picking up moves the object from the floor list to the bag, or frees
 * it once its value has been added to the gold or to an arrow stack.
 */
#include "dungeon/turn/object_gather.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "action/act.h"
#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/table_classes.h"
#include "data/task_registry.h"
#include "data/trap_def.h"
#include "dungeon/items/item_names.h"
#include "dungeon/world/bag.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "screen/log_window.h"

namespace {

void reply_done(tas_task* t) { tas_send(t, t->parent, msg_gather_done, nullptr, 0); }

void log_name_then(const floor_object* o, const char* tail) {
    std::string line = item_display_name(o);
    line += tail;
    log_add(line.c_str());
}

// The trap springs on the player: its action, whose answer (msg_action_done,
// perhaps inside this call) the message callback passes on.
void trap_action_start(tas_task* t, const trap_def* trap) {
    // The index is the distance from the table's start, so trap must point into trap_def_table:
    // its fourth entry gives 3.
    const int id = static_cast<int>(trap - trap_def_table);
    act_start(t, player, trap_action_class(id), trap_effect_class(id));
}

void gather_trap(tas_task* t, floor_object* o, player_ext* pe) {
    // A known or sensed trap never springs on this path; the turn goes on without a log line.
    if (o->known || player->ability[ab_sense_traps] != 0) {
        pe->logged_this_turn = 1;
        reply_done(t);
        return;
    }
    // Set whether or not the trap springs, so the next step onto it takes the quiet path above.
    o->known = 1;
    log_name_then(o, "だ！");
    // Drawn before the other conditions are tested, so the random sequence advances equally with
    // or without trap_search. A draw of 0 spares the player.
    const int draw = rnd(0, 4);
    const trap_def* trap = object_trap(o);
    if (draw != 0 && !pe->trap_search && trap) {
        // The trap's effect may change the floor (a pitfall leaves it, and
        // this trap with it): nothing here looks at the trap again.
        trap_action_start(t, trap);
        return;
    }
    log_add("?しかし罠にはかからなかった。");
    reply_done(t);
}

// The caller has already checked that the object holds an item. Coins and arrows are tested before
// the bag's capacity, so they can be taken with a full bag.
void pick_up(floor_object* o, player_ext* pe) {
    item_instance* it = object_item(o);
    const int cat = object_category(o);
    if (cat == cat_coin) {
        log_name_then(o, "を拾った。");
        // The value is added before the object is freed below.
        pe->gold += it->value;
        list_remove_item(floor_object_list, o);
        floor_object_free(o);
        se_play(se_coin);
    } else if (cat == cat_arrow && !it->shop_goods) {
        log_name_then(o, "を拾った。");
        const int slot = object_item_kind(o) - item_arrow_first;
        if (slot >= 0 && slot < arrow_kind_count && pe->arrow_stack[slot]) {
            // For arrows, value is the count: 5 picked up onto a stack of 10 make 15.
            if (item_instance* stack = object_item(pe->arrow_stack[slot])) stack->value += it->value;
        }
        list_remove_item(floor_object_list, o);
        floor_object_free(o);
        se_play(se_get);
        database_mark_items();
    } else if (list_count(bag_list) >= 8 * pe->bag_pages) {
        std::string line = "持ち物がいっぱいで";
        line += item_display_name(o);
        line += "を持つことができない。";
        log_add(line.c_str());
    } else {
        log_name_then(o, "を拾った。");
        // The same object changes lists rather than being copied. It must never be in both, as
        // each list frees its objects when the run ends.
        list_remove_item(floor_object_list, o);
        list_append(bag_list, o);
        se_play(se_get);
        it->smelly = 0;
        database_mark_items();
    }
}

void gather_create(tas_task* t) {
    const uint8_t dash = t->data ? *tas_rec<uint8_t>(t) : 0;
    player_ext* pe = chara_pext(player);
    floor_object* o = player && pe ? floor_object_at(player->x, player->y) : nullptr;
    if (!o) {
        reply_done(t);
        return;
    }
    // Tested before the dash flag, so traps work the same during a dash.
    if (o->kind == obj_trap) {
        gather_trap(t, o, pe);
        return;
    }
    const item_instance* it = object_item(o);
    const bool can_pick = it && it->def && it->def->verb_ok[verb_pick_up];
    if (dash == 0 && can_pick) {
        // Only a player whose action was a move picks up; one who did something else on the tile
        // leaves the item without a message.
        if (player->action[0] == plan_move) pick_up(o, pe);
    } else if (can_pick) {
        log_name_then(o, "の上に乗った。");
    }
    reply_done(t);
}

// The trap's action has finished: it is killed first, then the reply held back by gather_trap is
// sent.
void gather_message(tas_msg* m) {
    if (m->type != msg_action_done) return;
    tas_kill(m->sender);
    reply_done(m->target);
}

}  // namespace

const tas_class tas_ctr_object_gather = {kind_controller, gather_create, nullptr, nullptr, gather_message,
                                         "tas_ctr_object_gather"};
YP_REGISTER_CLASS(tas_ctr_object_gather);
