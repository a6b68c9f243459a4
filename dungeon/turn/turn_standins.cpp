// Stand-ins for the stages of a turn that are built elsewhere and not in the
// build yet. Each class keeps the reply of the real stage and draws no random
// number; the turn controller finds a real class by its name in the task
// registry first, so a stand-in here is used only while no real one exists.
// The functions are weak: the real definition, once linked, takes their
// place. Each goes when its real stage lands.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "dungeon/turn/dungeon_ctl.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/item_abilities.h"
#include "dungeon/floorgen/new_game.h"
#include "dungeon/world/run_tables.h"
#include "dungeon/turn/turn_ctl.h"
#include "engine/fx.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "screen/log_window.h"

// ---- item rules ----

// Until the recipes are in, a ring's slots are only packed and trimmed, as
// after a change that no recipe takes up.
void item_apply_recipes(floor_object* ring) {
    item_instance* it = object_item(ring);
    if (!it) return;
    int to = 0;
    for (int s = 0; s < item_slot_max; ++s) {
        if (it->slots[s] != ab_none) it->slots[to++] = it->slots[s];
    }
    for (int s = to; s < item_slot_max; ++s) it->slots[s] = ab_none;
    for (int s = it->slot_count < 0 ? 0 : it->slot_count; s < item_slot_max; ++s) it->slots[s] = ab_none;
}

// ---- functions of the turn's end and the moves ----

// The upkeep's bookkeeping that the run itself needs: plans and flags reset,
// the dead taken off the floor, a dead player handed to the game over, the
// fixed floor left once its story monsters are all dead.
__attribute__((weak)) void turn_upkeep() {
    int n = list_count(chara_list);
    int i = 0;
    while (i < n) {
        chara* c = static_cast<chara*>(list_get(chara_list, i));
        c->fire_hit = c->exploded = c->woken = c->fell_asleep = 0;
        c->action[0] = c->action[1] = plan_undecided;
        if (c->dead && c->kind == chara_player) {
            if (player_ext* pe = chara_pext(c)) pe->dungeon_state = dstate_dead;
        } else if (c->dead) {
            const monster_ext* me = chara_mext(c);
            if (me && me->def && me->def->rank == rank_story) ++boss_kills;
            list_remove_at(chara_list, i);
            chara_free(c);
            --n;
            continue;
        }
        ++i;
    }
    if (dungeon_no_valid(current_run.dungeon_no) && boss_kills >= dungeon_def_table[current_run.dungeon_no].story_kill_target) floor_next(0);
}

__attribute__((weak)) void turn_end() {
    if (player_ext* pe = chara_pext(player)) pe->hurt_this_turn = 0;
    turn_upkeep();
    mark_seen();
}


// Until the mid-game save's code is in, a continued game is a fresh one that
// starts as a loaded game does: with the floor intro and no monster turn.
__attribute__((weak)) void nowdata_load() {
    player = player_new();
    new_game_setup();
    floor_next(0);
    if (player_ext* pe = chara_pext(player)) pe->dungeon_state = dstate_loaded;
}

namespace {

// ---- stages that reply at once ----
template <int reply>
void reply_at_create(tas_task* t) {
    tas_send(t, t->parent, reply, nullptr, 0);
}

// ---- stages that reply after one frame (the slide of a step) ----
template <int reply>
void reply_at_update(tas_task* t) {
    tas_send(t, t->parent, reply, nullptr, 0);
}

// The floor intro: the floor shows at once and play begins.
void floor_move_create(tas_task*) { fx_bright(0, 0, 0); }
void floor_move_update(tas_task* t) {
    fx_bright(255, 255, 255);
    if (player_ext* pe = chara_pext(player)) pe->dungeon_state = dstate_playing;
    tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
}

// The payment talk with nothing owed and nothing offered: the keeper's
// farewell, and the talk uses the turn. The sale and the bill come with the
// shop's own rules.
void shop_pay_create(tas_task* t) {
    const char* title = t->data_size > 0 ? static_cast<const char*>(t->data) : "";
    char name[32];
    std::snprintf(name, sizeof name, "%.*s", t->data_size, title);
    char line[96];
    std::snprintf(line, sizeof line, "%s「ありがとうございました。」", name);
    log_add(line);
    tas_send(t, t->parent, msg_action_done, nullptr, 0);
}

const tas_class standins[] = {
    {1, shop_pay_create, nullptr, nullptr, nullptr, "tas_ctr_shop_pay"},
    {1, reply_at_create<msg_enemy_trap_done>, nullptr, nullptr, nullptr, "tas_ctr_enemy_trap"},
    {1, reply_at_create<msg_timer_bomb_done>, nullptr, nullptr, nullptr, "tas_ctr_timer_bomb"},
    {1, reply_at_create<msg_enemy_attacks_done>, nullptr, nullptr, nullptr, "tas_ctr_dnenemyatack"},
    {1, reply_at_create<msg_replay_menu_closed>, nullptr, nullptr, nullptr, "tas_ctr_replay_menu"},
    {0, nullptr, reply_at_update<msg_bomb_done>, nullptr, nullptr, "tas_exe_bomb"},
    {3, floor_move_create, floor_move_update, nullptr, nullptr, "tas_scr_floor_move"},
    {3, nullptr, reply_at_update<msg_run_end>, nullptr, nullptr, "tas_scr_gameover"},
    {1, reply_at_create<msg_ui_no>, nullptr, nullptr, nullptr, "tas_ctr_yesnoselect"},
    {1, reply_at_create<msg_item_cancel>, nullptr, nullptr, nullptr, "tas_ctr_itemselect"},
};

}  // namespace

const tas_class* turn_standin_class(const char* name) {
    if (!name) return nullptr;
    for (const tas_class& c : standins)
        if (std::strcmp(c.name, name) == 0) return &c;
    return nullptr;
}
