/*
 * Drives the turn as a chain of messages: each stage is a child task, and its reply to
 * dnormal_message starts the next. After an action come explosions, splits, level-ups and the log,
 * then the monsters' move, gathering, enemy traps, timer bombs and the same checks again, then the
 * monsters' attacks, the end of the turn and the checks a third time, before input is read again.
 * The checks are small controllers that scan chara_list and answer with the message number they
 * were given. Stages are mostly created through a table that can swap their class.
 */
#include "dungeon/turn/turn_ctl.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "action/act.h"
#include "action/classes.h"
#include "data/ability_def.h"
#include "data/task_registry.h"
#include "dungeon/commands/input.h"
#include "dungeon/commands/menu.h"
#include "dungeon/commands/replay_menu.h"
#include "dungeon/turn/floor_start.h"
#include "dungeon/turn/object_gather.h"
#include "dungeon/turn/player_move.h"
#include "dungeon/turn/attack_phase.h"
#include "dungeon/turn/room_entry.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/damage.h"
#include "dungeon/world/floor_map.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "frontend/replay_log.h"
#include "screen/log_window.h"

// When set, it is called with the type of each message before the controller handles it.
void (*dnormal_trace)(int type) = nullptr;

namespace {

struct substitute {
    const tas_class* stage;
    const tas_class* cls;
};
// Built on first use, so the table is ready even for a caller that runs during static
// initialisation.
std::vector<substitute>& substitutes() {
    static std::vector<substitute> s;
    return s;
}

}  // namespace

// An older entry for the stage is removed first, so a stage has at most one substitute; a null cls
// just removes it and brings the stage itself back.
void turn_stage_substitute(const tas_class* stage, const tas_class* cls) {
    auto& s = substitutes();
    for (auto it = s.begin(); it != s.end(); ++it)
        if (it->stage == stage) {
            s.erase(it);
            break;
        }
    if (cls) s.push_back({stage, cls});
}

void turn_stage_substitutes_clear() { substitutes().clear(); }

const tas_class* turn_stage_class(const tas_class* stage) {
    for (const auto& s : substitutes())
        if (s.stage == stage) return s.cls;
    return stage;
}

// A swapped class gets the same state and blob as the stage it replaces and must give the same
// reply, or the chain stops there. The three checks and the input controller are made with
// tas_create and do not pass through the table.
tas_task* turn_stage_create(tas_task* parent, const tas_class* stage, int state, const void* blob, int length) {
    return tas_create(parent, turn_stage_class(stage), state, blob, length);
}

namespace {

chara* chara_at_index(int i) { return static_cast<chara*>(list_get(chara_list, i)); }

// ---- explosion check ----

struct bombcheck_data {
    // Handed in by the starter, so one check can serve three places in the turn and the parent can
    // tell them apart.
    int reply;
    int running;  // explosions still going
};

// One scan: every bomber that fire hit and that has not exploded yet starts
// its explosion, in list order. An explosion that finishes inside its own
// creation (one out of sight) brings the count back to 0 at once, and its
// rescan then runs there and then, from the first character, before this
// scan goes on; the scan that finds nothing left clears the flags and
// replies, and a scan whose check has replied meanwhile (and so was killed)
// starts nothing more.
void bombcheck_scan(tas_task* t) {
    auto* d = tas_rec<bombcheck_data>(t);
    d->running = 0;
    int started = 0;
    const int n = list_count(chara_list);
    for (int i = 0; i < n; ++i) {
        // An explosion started below may have finished the whole check inside its own creation.
        if (t->state == tas_state_dead) return;
        chara* c = chara_at_index(i);
        if (!c || c->fire_hit != 1 || c->exploded != 0 || c->ability[ab_fire_explodes] == 0) continue;
        // Counted before the explosion is made, because its reply may arrive inside that call and
        // take the count down again.
        d->running += 1;
        started += 1;
        // Both flags change before the explosion starts, so a rescan that runs inside the call
        // passes this character over. exploded also keeps it from going off twice when another
        // blast hits it during the same check.
        c->fire_hit = 0;
        c->exploded = 1;
        const int at[2] = {c->x, c->y};
        turn_stage_create(t, &tas_exe_bomb, tas_state_active, at, sizeof at);
    }
    if (started > 0 || t->state == tas_state_dead) return;  // wait for the explosions
    const int m = list_count(chara_list);
    for (int i = 0; i < m; ++i) {
        chara* c = chara_at_index(i);
        // The flags are reset for the living just when the chain is over, so that the next check
        // can count a fresh hit.
        if (c && c->dead == 0) {
            c->exploded = 0;
            c->fire_hit = 0;
        }
    }
    tas_send(t, t->parent, d->reply, nullptr, 0);
}

void bombcheck_create(tas_task* t) { tas_send(nullptr, t, msg_bombcheck_scan, nullptr, 0); }

void bombcheck_message(tas_msg* m) {
    tas_task* t = m->target;
    auto* d = tas_rec<bombcheck_data>(t);
    switch (m->type) {
    case msg_bombcheck_scan:
        bombcheck_scan(t);
        break;
    case msg_bomb_done:
        tas_kill(m->sender);
        d->running -= 1;
        // With two explosions running the first reply leaves 1 and the second 0. Only then is the
        // list scanned again, for characters that the blasts themselves have hit.
        if (d->running == 0) tas_send(nullptr, t, msg_bombcheck_scan, nullptr, 0);
        break;
    default:
        break;
    }
}

// ---- split and level-up checks ----

struct list_check_data {
    int reply;
    // The task owns the list from its start: list_check_next frees it when it runs empty,
    // list_check_destroy if the task ends sooner.
    ptr_list* list;  // characters still to be handled, the last first
};

// Handles one character per call and waits for its effect before taking the next; queued A, B, C
// are shown as C, B, A. An empty list ends the check, also when the scan found nobody.
void list_check_next(tas_task* t, const tas_class* effect) {
    auto* d = tas_rec<list_check_data>(t);
    if (list_count(d->list) == 0) {
        list_free(d->list);
        // Set to null before the reply, since the parent kills this task on receiving it and
        // list_check_destroy would otherwise free the list a second time.
        d->list = nullptr;
        tas_send(t, t->parent, d->reply, nullptr, 0);
        return;
    }
    chara* c = static_cast<chara*>(list_pop_last(d->list));
    // The action framework's one way to start an effect: no attacker, no
    // extra, parameters 0; a dead target answers at once with no sender.
    eff_start(t, turn_stage_class(effect), nullptr, c, nullptr, msg_effect_done, 0, 0);
}

void list_check_destroy(tas_task* t) {
    auto* d = tas_rec<list_check_data>(t);
    // Killed with its parent while an effect was still running.
    if (d && d->list) {
        list_free(d->list);
        d->list = nullptr;
    }
}

const tas_class* const split_effect = &tas_exe_eff_bunretu_difcolor;
const tas_class* const level_up_effect = &tas_exe_eff_level_up1;

void divisioncheck_create(tas_task* t) { tas_send(nullptr, t, msg_splitcheck_scan, nullptr, 0); }

void divisioncheck_message(tas_msg* m) {
    tas_task* t = m->target;
    auto* d = tas_rec<list_check_data>(t);
    switch (m->type) {
    case msg_splitcheck_scan: {
        // A split needs a living, damaged character with the ability, and then a draw; one that is
        // not a monster must also pass a second draw. rnd stands last in the condition, so moving
        // it would change how many numbers are drawn and with them the later random results.
        const int n = list_count(chara_list);
        for (int i = 0; i < n; ++i) {
            chara* c = chara_at_index(i);
            if (!c) continue;
            // Draws only for the characters that reach them, in list order.
            if (c->dead == 0 && c->damaged == 1 && c->ability[ab_split] != 0 && rnd(0, 3) == 0) {
                if (c->kind == chara_monster) {
                    list_append(d->list, c);
                } else if (rnd(0, 2) == 0) {
                    list_append(d->list, c);
                }
            }
            // Cleared for each character scanned, dead or without the ability too, so one wound
            // gives one chance and is not counted again in the next round.
            c->damaged = 0;
        }
        tas_send(nullptr, t, msg_splitcheck_next, nullptr, 0);
        break;
    }
    case msg_effect_done:
        tas_kill(m->sender);
        list_check_next(t, split_effect);
        break;
    case msg_splitcheck_next:
        list_check_next(t, split_effect);
        break;
    default:
        break;
    }
}

void levelupcheck_create(tas_task* t) { tas_send(nullptr, t, msg_levelupcheck_scan, nullptr, 0); }

void levelupcheck_message(tas_msg* m) {
    tas_task* t = m->target;
    auto* d = tas_rec<list_check_data>(t);
    switch (m->type) {
    case msg_levelupcheck_scan: {
        const int n = list_count(chara_list);
        for (int i = 0; i < n; ++i) {
            chara* c = chara_at_index(i);
            monster_ext* me = chara_mext(c);
            // Characters without a monster record are passed over. The flag is cleared as soon as
            // the character is queued, so the next round of checks does not raise it again for the
            // same kill.
            if (!me || me->killed_one != 1) continue;
            list_append(d->list, c);
            me->killed_one = 0;
        }
        tas_send(nullptr, t, msg_levelupcheck_next, nullptr, 0);
        break;
    }
    case msg_effect_done:
        tas_kill(m->sender);
        list_check_next(t, level_up_effect);
        break;
    case msg_levelupcheck_next:
        list_check_next(t, level_up_effect);
        break;
    default:
        break;
    }
}

void list_check_start(tas_task* parent, const tas_class* cls, int reply) {
    // The list is made here and passes to the new task, which has to free it.
    list_check_data d{reply, list_new_default()};
    tas_create(parent, cls, tas_state_active, &d, sizeof d);
}

// ---- the turn controller ----

void dnormal_create(tas_task* t) {
    current_run.view_dx = 0;
    current_run.view_dy = 0;
    current_run.view_px = 0;
    tas_create(t, &tas_ctr_dninput, tas_state_exempt, nullptr, 0);
}

// Turns enter the chain at different points: an action at msg_action_done, a step or rest at
// msg_step_done, a refused step or a dash that is over at msg_closed_no_turn. The number at the
// end of a check's reply tells which round is done, and so which stage follows. A finished stage
// is killed before the next is made.
void dnormal_message(tas_msg* m) {
    tas_task* self = m->target;
    if (dnormal_trace) dnormal_trace(m->type);
    int dir[2] = {0, 0};
    // Messages without a direction leave dir at (0, 0).
    if (const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m)) {
        dir[0] = d->dx;
        dir[1] = d->dy;
    }
    auto next = [&](const tas_class* stage) { turn_stage_create(self, stage, tas_state_active, nullptr, 0); };
    // Each case ends with the call that hands the turn on: a reply may run
    // the rest of the turn (or end the run) before it returns.
    switch (m->type) {
    case msg_cmd_floor_event:
        tas_kill(m->sender);
        next(&tas_ctr_divent);
        break;
    case msg_cmd_rest:
    case msg_cmd_rest_hold: {
        tas_kill(m->sender);
        const uint8_t held = m->type == msg_cmd_rest_hold ? 1 : 0;
        turn_stage_create(self, &tas_exe_rest, tas_state_active, &held, 1);
        break;
    }
    case msg_cmd_map:
        tas_kill(m->sender);
        next(&tas_ctr_mapput_shortcut);
        break;
    case msg_cmd_sleep:
        tas_kill(m->sender);
        next(&tas_exe_sleep);
        break;
    case msg_cmd_auto:
        tas_kill(m->sender);
        next(&tas_exe_auto);
        break;
    case msg_cmd_attack:
        tas_kill(m->sender);
        player_attack_or_talk(self);
        break;
    case msg_cmd_move:
        tas_kill(m->sender);
        turn_stage_create(self, &tas_exe_move, tas_state_active, dir, sizeof dir);
        break;
    case msg_cmd_face:
        // Turning in place: the same input controller reads on.
        if (player) {
            player->dir[0][0] = dir[0];
            player->dir[0][1] = dir[1];
        }
        break;
    case msg_cmd_dash:
        tas_kill(m->sender);
        turn_stage_create(self, &tas_exe_dash, tas_state_active, dir, sizeof dir);
        break;
    case msg_cmd_menu:
        tas_kill(m->sender);
        next(&tas_ctr_menu);
        break;
    case msg_enemy_attacks_done:
        tas_kill(m->sender);
        // Runs after the attacks and before turn_end, the same order that the dash keeps for its
        // own turns.
        room_entry_check();
        turn_end();
        bombcheck_start(self, msg_bombcheck_done_3);
        break;
    // Skips the monsters' move and attacks and goes straight to the last round of checks, which
    // leads back to the input.
    case msg_closed_no_turn:
        tas_kill(m->sender);
        bombcheck_start(self, msg_bombcheck_done_3);
        break;
    case msg_action_done:
        tas_kill(m->sender);
        // Experience is taken before the first round of checks starts.
        gain_experience();
        bombcheck_start(self, msg_bombcheck_done_1);
        break;
    // Reached after the player's own step and also after tas_exe_enemy_move, so gathering runs in
    // a turn spent on an action as well.
    case msg_step_done: {
        tas_kill(m->sender);
        const uint8_t mode = 0;
        turn_stage_create(self, &tas_ctr_object_gather, tas_state_active, &mode, 1);
        break;
    }
    case msg_bombcheck_done_1:
        tas_kill(m->sender);
        divisioncheck_start(self, msg_splitcheck_done_1);
        break;
    case msg_bombcheck_done_2:
        tas_kill(m->sender);
        divisioncheck_start(self, msg_splitcheck_done_2);
        break;
    case msg_bombcheck_done_3:
        tas_kill(m->sender);
        divisioncheck_start(self, msg_splitcheck_done_3);
        break;
    case msg_gather_done:
        tas_kill(m->sender);
        next(&tas_ctr_enemy_trap);
        break;
    case msg_enemy_trap_done:
        tas_kill(m->sender);
        next(&tas_ctr_timer_bomb);
        break;
    case msg_timer_bomb_done:
        tas_kill(m->sender);
        bombcheck_start(self, msg_bombcheck_done_2);
        break;
    case msg_splitcheck_done_1:
        tas_kill(m->sender);
        levelupcheck_start(self, msg_levelupcheck_done_1);
        break;
    case msg_splitcheck_done_2:
        tas_kill(m->sender);
        levelupcheck_start(self, msg_levelupcheck_done_2);
        break;
    case msg_splitcheck_done_3:
        tas_kill(m->sender);
        levelupcheck_start(self, msg_levelupcheck_done_3);
        break;
    case msg_levelupcheck_done_1:
        tas_kill(m->sender);
        log_flush(self, msg_log_read_1);
        break;
    case msg_levelupcheck_done_2:
        tas_kill(m->sender);
        log_flush(self, msg_log_read_2);
        break;
    case msg_levelupcheck_done_3:
        tas_kill(m->sender);
        log_flush(self, msg_log_read_3);
        break;
    case msg_run_end:
        tas_kill(m->sender);
        tas_send(self, self->parent, msg_run_end, nullptr, 0);
        break;
    case msg_log_read_1:
        // The log window stays: it belongs to the dungeon controller.
        next(&tas_exe_enemy_move);
        break;
    case msg_log_read_2:
        turn_stage_create(self, &tas_ctr_dnenemyatack, tas_state_exempt, nullptr, 0);
        break;
    case msg_log_read_3:
        if (player_ext* pe = chara_pext(player)) pe->turn += 1;
        // A request made during playback waits until the turn is over. It is cleared before the
        // menu opens, so one request opens it once; the input controller is then made when the
        // menu closes.
        if (current_run.replay_state == 1 && current_run.replay_menu_req) {
            current_run.replay_menu_req = 0;
            next(&tas_ctr_replay_menu);
        } else {
            tas_create(self, &tas_ctr_dninput, tas_state_exempt, nullptr, 0);
        }
        break;
    case msg_replay_menu_closed:
        tas_kill(m->sender);
        tas_create(self, &tas_ctr_dninput, tas_state_exempt, nullptr, 0);
        break;
    default:
        break;
    }
}

}  // namespace

void bombcheck_start(tas_task* parent, int reply) {
    bombcheck_data d{reply, 0};
    tas_create(parent, &tas_ctr_bombcheck, tas_state_active, &d, sizeof d);
}

void divisioncheck_start(tas_task* parent, int reply) { list_check_start(parent, &tas_ctr_divisioncheck, reply); }

void levelupcheck_start(tas_task* parent, int reply) { list_check_start(parent, &tas_ctr_levelupcheck, reply); }

const tas_class tas_ctr_dnormal = {kind_controller, dnormal_create, nullptr, nullptr, dnormal_message, "tas_ctr_dnormal"};
const tas_class tas_ctr_bombcheck = {kind_controller, bombcheck_create, nullptr, nullptr, bombcheck_message,
                                     "tas_ctr_bombcheck", sizeof(bombcheck_data)};
// The two list checks have a destroy function because they own a list; the explosion check holds
// just two numbers and needs none.
const tas_class tas_ctr_divisioncheck = {kind_controller, divisioncheck_create, nullptr, list_check_destroy,
                                         divisioncheck_message, "tas_ctr_divisioncheck", sizeof(list_check_data)};
const tas_class tas_ctr_levelupcheck = {kind_controller, levelupcheck_create, nullptr, list_check_destroy,
                                        levelupcheck_message, "tas_ctr_levelupcheck", sizeof(list_check_data)};
YP_REGISTER_CLASS(tas_ctr_dnormal);
YP_REGISTER_CLASS(tas_ctr_bombcheck);
YP_REGISTER_CLASS(tas_ctr_divisioncheck);
YP_REGISTER_CLASS(tas_ctr_levelupcheck);
