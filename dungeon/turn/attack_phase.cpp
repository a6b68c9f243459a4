#include "dungeon/turn/attack_phase.h"

#include <cstdint>
#include <initializer_list>

#include "action/act.h"
#include "action/classes.h"
#include "data/ability_def.h"
#include "data/dungeon_def.h"
#include "data/monster_def.h"
#include "data/skill_def.h"
#include "data/table_classes.h"
#include "data/task_registry.h"
#include "data/trap_def.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/floorgen/spawn.h"
#include "dungeon/monsters/monster_plan.h"
#include "dungeon/turn/player_move.h"
#include "dungeon/turn/turn_ctl.h"
#include "dungeon/turn/upkeep.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/damage.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/sound.h"
#include "platform/platform.h"
#include "screen/effects.h"
#include "screen/log_window.h"

namespace {

chara* chara_at_index(int i) { return static_cast<chara*>(list_get(chara_list, i)); }

// The record of the three controllers: the next character, and a guard
// against running the walk inside itself. An action that finishes inside the
// call that started it (out of sight, or refused) answers on the same stack;
// that answer only marks the walk to go on, and the walk already running
// goes on with it, in the same order, instead of nesting one level deeper
// for every character.
struct walk_rec {
    int index;
    uint8_t walking;
    uint8_t again;
};

// Runs step(t) until it starts something that does not answer at once or
// the walk is over. step returns true when it started something (and so
// waits for its answer), false when it replied and is done.
template <bool (*step)(tas_task*)>
void walk_on(tas_task* t) {
    walk_rec* r = tas_rec<walk_rec>(t);
    if (r->walking) {
        r->again = 1;
        return;
    }
    r->walking = 1;
    for (;;) {
        r->again = 0;
        if (!step(t) || !r->again || t->state == tas_state_dead) break;
    }
    r->walking = 0;
}

const trap_def* trap_at(int x, int y) {
    const int n = list_count(floor_object_list);
    for (int i = 0; i < n; ++i) {
        const floor_object* o = static_cast<const floor_object*>(list_get(floor_object_list, i));
        if (o && o->kind == obj_trap && o->x == x && o->y == y) return object_trap(o);
    }
    return nullptr;
}

const floor_object* trap_object_at(int x, int y) {
    const int n = list_count(floor_object_list);
    for (int i = 0; i < n; ++i) {
        const floor_object* o = static_cast<const floor_object*>(list_get(floor_object_list, i));
        if (o && o->kind == obj_trap && o->x == x && o->y == y) return o;
    }
    return nullptr;
}

// ---- monsters on traps ----

bool enemy_trap_step(tas_task* t) {
    walk_rec* r = tas_rec<walk_rec>(t);
    while (r->index < list_count(chara_list)) {
        chara* c = chara_at_index(r->index);
        r->index += 1;
        if (!c || !monster_triggers_trap(c)) continue;
        const int id = static_cast<int>(trap_at(c->x, c->y) - trap_def_table);
        act_start(t, c, trap_action_class(id), trap_effect_class(id));
        return true;
    }
    tas_send(t, t->parent, msg_enemy_trap_done, nullptr, 0);
    return false;
}

void enemy_trap_create(tas_task* t) {
    if (player && player->ability[ab_trap_lure] != 0) {
        tas_send(nullptr, t, msg_enemy_trap_next, nullptr, 0);
        return;
    }
    tas_send(t, t->parent, msg_enemy_trap_done, nullptr, 0);
}

void enemy_trap_message(tas_msg* m) {
    if (m->type == msg_action_done) tas_kill(m->sender);
    else if (m->type != msg_enemy_trap_next) return;
    walk_on<enemy_trap_step>(m->target);
}

// ---- per-turn countdowns ----

// The species an egg hatches into: slot k of row r of the spawn table; an
// empty slot takes one of the row's filled slots instead (one more draw),
// and a row with none leaves the egg as it is.
int hatch_species(int row, int slot) {
    if (row < 0) row = 0;
    if (row >= spawn_floor_rows) row = spawn_floor_rows - 1;
    const uint8_t* line = spawn_table[row];
    if (monster_kind_valid(line[slot])) return line[slot];
    int filled = 0;
    for (int k = 0; k < spawn_row_len; ++k)
        if (monster_kind_valid(line[k])) ++filled;
    if (filled == 0) return -1;
    int pick = rnd(0, filled - 1);
    for (int k = 0; k < spawn_row_len; ++k) {
        if (!monster_kind_valid(line[k])) continue;
        if (pick-- == 0) return line[k];
    }
    return -1;
}

void egg_hatch(chara* c) {
    se_play(se_division);
    fx_dust_cloud(c->x, c->y, plat::rgb(255, 255, 255));
    c->colour = rnd(1, 3);
    const int row = rnd(0, floor_no - 2);
    const int slot = rnd(0, spawn_row_len - 1);
    const int species = hatch_species(row, slot);
    if (species >= 0) monster_change_form(c, species);
}

bool timer_bomb_step(tas_task* t) {
    walk_rec* r = tas_rec<walk_rec>(t);
    while (r->index < list_count(chara_list)) {
        chara* c = chara_at_index(r->index);
        r->index += 1;
        if (!c) continue;
        if (c->kind == chara_monster) {
            for (int s : {ab_invincible, ab_paralysis, ab_confusion, ab_berserk})
                if (c->ability[s] != 0) c->ability[s] -= 1;
            if (c->ability[ab_egg] != 0) {
                c->ability[ab_egg] -= 1;
                if (c->ability[ab_egg] == 0) egg_hatch(c);
            }
        }
        if (c->ability[ab_time_bomb] == 0) continue;
        int left;
        if (player_ext* pe = chara_pext(c)) {
            // Only the timed part counts down; the ability follows it.
            if (pe->timed_status[ab_time_bomb] > 0) pe->timed_status[ab_time_bomb] -= 1;
            left = pe->timed_status[ab_time_bomb];
            chara_recompute(c);
        } else {
            c->ability[ab_time_bomb] -= 1;
            left = c->ability[ab_time_bomb];
        }
        if (left != 0) continue;
        act_start(t, c, &tas_exe_act_me, &tas_exe_eff_bomb);
        return true;
    }
    tas_send(t, t->parent, msg_timer_bomb_done, nullptr, 0);
    return false;
}

void timer_bomb_create(tas_task* t) { tas_send(nullptr, t, msg_timer_bomb_next, nullptr, 0); }

void timer_bomb_message(tas_msg* m) {
    if (m->type == msg_action_done) tas_kill(m->sender);
    else if (m->type != msg_timer_bomb_next) return;
    walk_on<timer_bomb_step>(m->target);
}

// ---- the monster attack phase ----

// Can the monster pay for the skill of its planned attack or special?
int planned_skill(const chara* c, int action) {
    const monster_def* def = chara_species(c);
    if (!def) return skill_normal_attack;
    return action == plan_attack ? def->attack_skill : def->special_skill;
}

bool can_pay(const chara* c, int skill) {
    if (c->mp < skill_mp_cost(skill, c)) return false;
    return !(c->ability[ab_skill_sealed] != 0 && c->ability[ab_skill_seal_immune] == 0 && skill != 0);
}

// One walk over the characters from the current one: the first planned
// act found is started (true: wait for its 15); at the end of the list the
// phase replies (false).
bool attack_step(tas_task* t) {
    walk_rec* r = tas_rec<walk_rec>(t);
    const int n = list_count(chara_list);
    while (r->index < n) {
        chara* c = chara_at_index(r->index);
        if (!c || c->kind == chara_player || c->dead) {
            r->index += 1;
            continue;
        }
        if (monster_action_feasible(c)) {
            const int s = c->step & 1;
            const int a = c->action[s];
            int skill = -1;
            if (a == plan_attack || a == plan_special) {
                const int k = planned_skill(c, a);
                if (can_pay(c, k)) {
                    skill = k;
                    if (c->target == player) {
                        if (player_ext* pe = chara_pext(player)) {
                            pe->hurt_this_turn = 1;
                            pe->logged_this_turn = 1;
                        }
                    }
                }
            } else if (a == plan_pick_up) {
                skill = 67;
            } else if (a == plan_eat) {
                skill = 68;
            }
            if (skill >= 0) {
                c->action[s] = plan_none;
                chara_use_skill(t, c, skill);
                return true;
            }
        }
        // Nothing started: the second sub-step of the same character, then
        // the next character.
        if (c->step == 0) {
            c->step = 1;
        } else {
            r->index += 1;
        }
    }
    tas_send(t, t->parent, msg_enemy_attacks_done, nullptr, 0);
    return false;
}

void dnenemyatack_create(tas_task* t) {
    const int n = list_count(chara_list);
    for (int i = 0; i < n; ++i)
        if (chara* c = chara_at_index(i)) c->step = 0;
    tas_rec<walk_rec>(t)->index = 0;
    tas_send(nullptr, t, msg_act_begin, nullptr, 0);
}

void dnenemyatack_message(tas_msg* m) {
    tas_task* t = m->target;
    switch (m->type) {
    case msg_act_begin:
        // From itself or from the log window, which stays.
        walk_on<attack_step>(t);
        break;
    case msg_action_done:
        tas_kill(m->sender);
        gain_experience();
        bombcheck_start(t, msg_bombcheck_done_1);
        break;
    case msg_bombcheck_done_1:
        tas_kill(m->sender);
        log_flush(t, msg_act_begin);
        break;
    default:
        break;
    }
}

}  // namespace

bool monster_triggers_trap(const chara* c) {
    if (!c || !player || player->ability[ab_trap_lure] == 0) return false;
    if (c == player || chara_is_player_side(c)) return false;
    const int room = room_at(player->x, player->y);
    if (room < 0 || room_at(c->x, c->y) != room) return false;
    if (c->ability[ab_trap_immune] != 0) return false;
    const floor_object* o = trap_object_at(c->x, c->y);
    if (!o || !object_trap(o)) return false;
    if (!o->known && player->ability[ab_sense_traps] == 0) return false;
    const int s = c->last_act_step & 1;
    return c->action[s] == plan_move;
}

void turn_end() {
    if (player_ext* pe = chara_pext(player)) pe->hurt_this_turn = 0;
    // The arrival is drawn from the same tables the floor was peopled from.
    if (dungeon_no_valid(current_run.dungeon_no)) spawn_random_monster(spawn_context_of(floor_recipe_of_run(floor_no)));
    turn_upkeep();
    mark_seen();
}

const tas_class tas_ctr_enemy_trap = {kind_controller, enemy_trap_create, nullptr, nullptr, enemy_trap_message,
                                      "tas_ctr_enemy_trap", sizeof(walk_rec)};
const tas_class tas_ctr_timer_bomb = {kind_controller, timer_bomb_create, nullptr, nullptr, timer_bomb_message,
                                      "tas_ctr_timer_bomb", sizeof(walk_rec)};
const tas_class tas_ctr_dnenemyatack = {kind_controller, dnenemyatack_create, nullptr, nullptr, dnenemyatack_message,
                                        "tas_ctr_dnenemyatack", sizeof(walk_rec)};
YP_REGISTER_CLASS(tas_ctr_enemy_trap);
YP_REGISTER_CLASS(tas_ctr_timer_bomb);
YP_REGISTER_CLASS(tas_ctr_dnenemyatack);
