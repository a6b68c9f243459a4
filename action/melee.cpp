// The actions that reach the cells next to the actor: the normal attack with
// its lunge, the spin attack, the front skills, the possessing lunge, the
// dash attack, the self action and the trap action.
//
// The blows draw one hit roll per target, in the order the targets were
// gathered, at the peak of the lunge; the spin draws once per step that has
// a target; the dash draws once, where it settles. Whatever the effects
// they start draw comes in between, as each is started.
#include <cstdint>

#include "action/act.h"
#include "action/classes.h"
#include "data/ability_def.h"
#include "data/monster_def.h"
#include "data/task_registry.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "screen/effects.h"

namespace {

// The record of the lunging actions: the action's blob, and whether the
// lunge has ended (its update then does nothing more).
struct lunge_rec {
    act_blob b;
    uint8_t lunge_over;
    uint8_t answered;
};

// The record of the actions that answer once something they wait for is
// over and must not answer twice.
struct once_rec {
    act_blob b;
    uint8_t answered;
};

int sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

void facing_of(const chara* c, int* fx, int* fy) {
    const int s = c->step & 1;
    *fx = c->dir[s][0];
    *fy = c->dir[s][1];
}

void reply_once(tas_task* t, uint8_t* answered) {
    if (*answered) return;
    *answered = 1;
    tas_send(t, t->parent, msg_action_done, nullptr, 0);
}

// No blow cuts a wall corner: the cell and both cells at its corners must be
// reachable.
bool corner_open(const chara* c, int a, int b) {
    return cell_approachable(c, c->x + a, c->y + b) && cell_approachable(c, c->x, c->y + b) &&
           cell_approachable(c, c->x + a, c->y);
}

// The two-cell reach: the near cell's character when that cell can be
// reached; when it holds nobody, the character two cells away, when that
// cell can be reached too.
chara* reach_two(const chara* c, int a, int b) {
    if (!cell_approachable(c, c->x + a, c->y + b)) return nullptr;
    if (chara* near = chara_at(c->x + a, c->y + b, c)) return near;
    if (!cell_approachable(c, c->x + 2 * a, c->y + 2 * b)) return nullptr;
    return chara_at(c->x + 2 * a, c->y + 2 * b, c);
}

// The hit roll of a blow: a miss when rnd(0, 19) <= min(evasion, 10) + 1;
// a sure hit draws nothing.
bool blow_hits(const chara* attacker, const chara* target) {
    if (attacker->ability[ab_sure_hit] != 0) return true;
    int evasion = target->ability[ab_evasion];
    if (evasion > 10) evasion = 10;
    const int roll = rnd(0, 19);
    return roll > evasion + 1;
}

void show_miss(const chara* target) { fx_damage_number(target->x, target->y, -1); }

// Peaceful keepers are passed over by a blow, unless the player is berserk.
bool spared_keeper(const chara* c) {
    const monster_def* def = chara_species(c);
    if (!def) return false;
    if (player && player->ability[ab_berserk] != 0) return false;
    if (def->id == mon_shopkeeper) return !shop_keeper_hostile(0);
    if (def->id == mon_shop_sister) return !shop_keeper_hostile(1);
    return false;
}

// One step of a lunge: out and back by 4 pixels a frame unit. Outside the
// sight box the whole lunge runs in one frame. peak() is called once at the
// turn, end() once at the end.
template <void (*peak)(tas_task*), void (*end)(tas_task*)>
void lunge_update(tas_task* t) {
    lunge_rec* r = tas_rec<lunge_rec>(t);
    if (r->lunge_over) return;
    chara* c = r->b.actor;
    do {
        if (!r->b.returning) {
            c->shift_px += 4 * frame_step;
            if (c->shift_px > 15) {
                r->b.returning = 1;
                peak(t);
            }
        } else {
            c->shift_px -= 4 * frame_step;
            if (c->shift_px <= 0) {
                c->shift_px = 0;
                r->lunge_over = 1;
                end(t);
            }
        }
    } while (!r->lunge_over && !in_sight_box(c->x, c->y) && t->state != tas_state_dead);
}

void shift_to_facing(chara* c) {
    int fx, fy;
    facing_of(c, &fx, &fy);
    c->shift_dx = fx;
    c->shift_dy = fy;
    c->shift_px = 0;
}

// ---- the normal attack ----

void atnormal_consider(lunge_rec* r, int a, int b) {
    chara* c = r->b.actor;
    const bool reach2 = c->ability[ab_attack_reach2] != 0;
    const bool three = c->ability[ab_attack_three] != 0;
    const bool open = reach2 || three ? cell_approachable(c, c->x + a, c->y + b) : corner_open(c, a, b);
    chara* cand = open ? chara_at(c->x + a, c->y + b, c) : nullptr;
    if (!cand && reach2) cand = reach_two(c, a, b);
    if (!cand || spared_keeper(cand)) return;
    list_append(r->b.targets, cand);
    r->b.pending += 1;
}

void atnormal_create(tas_task* t) {
    lunge_rec* r = tas_rec<lunge_rec>(t);
    chara* c = r->b.actor;
    r->b.targets = list_new_default();
    r->b.returning = r->b.started = 0;
    r->b.pending = 0;
    if (!c) {
        r->lunge_over = 1;
        tas_send(t, t, msg_act_step, nullptr, 0);
        return;
    }
    int fx, fy;
    facing_of(c, &fx, &fy);
    atnormal_consider(r, fx, fy);
    if (c->ability[ab_attack_three] != 0) {
        if (fx != 0 && fy != 0) {
            atnormal_consider(r, 0, fy);
            atnormal_consider(r, fx, 0);
        } else if (fy == 0) {
            atnormal_consider(r, fx, 1);
            atnormal_consider(r, fx, -1);
        } else {
            atnormal_consider(r, 1, fy);
            atnormal_consider(r, -1, fy);
        }
    }
    shift_to_facing(c);
    c->attack_pose = 1;
}

void atnormal_peak(tas_task* t) {
    lunge_rec* r = tas_rec<lunge_rec>(t);
    chara* c = r->b.actor;
    const int n = list_count(r->b.targets);
    if (n == 0) {
        // Swinging at nothing uncovers a trap in front.
        int fx, fy;
        facing_of(c, &fx, &fy);
        const bool senses = player && player->ability[ab_sense_traps] != 0;
        floor_object* o = floor_object_at(c->x + fx, c->y + fy);
        if (o && o->kind == obj_trap && !o->known && !senses) {
            o->known = 1;
            fx_dust_cloud(o->x, o->y, 0xFFFFFF);
        }
    }
    for (int i = 0; i < n; ++i) {
        chara* target = static_cast<chara*>(list_get(r->b.targets, i));
        if (blow_hits(c, target)) {
            eff_start(t, r->b.effect, c, target, nullptr, msg_effect_done, sign(target->x - c->x),
                      sign(target->y - c->y));
        } else {
            show_miss(target);
            tas_send(t, t, msg_front_miss, nullptr, 0);
        }
        if (t->state == tas_state_dead) return;
    }
}

void atnormal_end(tas_task* t) {
    lunge_rec* r = tas_rec<lunge_rec>(t);
    r->b.actor->attack_pose = 0;
    tas_send(t, t, msg_act_step, nullptr, 0);
}

void atnormal_message(tas_msg* m) {
    tas_task* t = m->target;
    lunge_rec* r = tas_rec<lunge_rec>(t);
    switch (m->type) {
    case msg_act_step:
        r->b.started = 1;
        break;
    case msg_effect_done:
        tas_kill(m->sender);
        r->b.pending -= 1;
        break;
    case msg_front_miss:
        r->b.pending -= 1;
        break;
    default:
        return;
    }
    if (!r->b.started || r->b.pending > 0 || r->answered) return;
    list_free(r->b.targets);
    r->b.targets = nullptr;
    reply_once(t, &r->answered);
}

void atnormal_destroy(tas_task* t) {
    lunge_rec* r = tas_rec<lunge_rec>(t);
    if (r->b.targets) list_free(r->b.targets);
    r->b.targets = nullptr;
}

// ---- the spin attack ----

constexpr int spin_order[8][2] = {{-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}};

int spin_index(int dx, int dy) {
    for (int i = 0; i < 8; ++i)
        if (spin_order[i][0] == dx && spin_order[i][1] == dy) return i;
    return -1;
}

void abareru_create(tas_task* t) {
    once_rec* r = tas_rec<once_rec>(t);
    chara* c = r->b.actor;
    if (!c) {
        reply_once(t, &r->answered);
        return;
    }
    int fx, fy;
    facing_of(c, &fx, &fy);
    // A facing outside the eight is taken as the first of them, so the turn
    // still comes round.
    if (spin_index(fx, fy) < 0) {
        fx = spin_order[0][0];
        fy = spin_order[0][1];
        c->dir[c->step & 1][0] = fx;
        c->dir[c->step & 1][1] = fy;
    }
    r->b.line_dx = fx;
    r->b.line_dy = fy;
    r->b.pending = 1;
    tas_send(t, t, msg_spin_begin, nullptr, 0);
}

void abareru_step(tas_task* t) {
    once_rec* r = tas_rec<once_rec>(t);
    chara* c = r->b.actor;
    const int s = c->step & 1;
    int i = spin_index(c->dir[s][0], c->dir[s][1]);
    if (i < 0) i = 0;
    const int nx = spin_order[(i + 1) % 8][0], ny = spin_order[(i + 1) % 8][1];
    c->dir[s][0] = nx;
    c->dir[s][1] = ny;
    chara* target = nullptr;
    if (corner_open(c, nx, ny)) target = chara_at(c->x + nx, c->y + ny, c);
    else if (c->ability[ab_attack_reach2] != 0 || c->ability[ab_skill_reach2] != 0) target = reach_two(c, nx, ny);
    if (target) {
        if (blow_hits(c, target)) {
            r->b.pending += 1;
            eff_start(t, r->b.effect, c, target, nullptr, msg_effect_done, nx, ny);
        } else {
            show_miss(target);
        }
    }
    if (t->state == tas_state_dead) return;
    if (nx == r->b.line_dx && ny == r->b.line_dy) {
        tas_send(t, t, msg_act_step, nullptr, 0);
    } else {
        // Two frames a step, whatever the frame step.
        wait_start(t, frame_step + 1, msg_spin_next);
    }
}

void abareru_message(tas_msg* m) {
    tas_task* t = m->target;
    once_rec* r = tas_rec<once_rec>(t);
    if (r->answered) return;
    switch (m->type) {
    case msg_spin_begin:
        abareru_step(t);
        break;
    case msg_spin_next:
        tas_kill(m->sender);
        abareru_step(t);
        break;
    case msg_effect_done:
        tas_kill(m->sender);
        [[fallthrough]];
    case msg_act_step:
        r->b.pending -= 1;
        if (r->b.pending <= 0) reply_once(t, &r->answered);
        break;
    default:
        break;
    }
}

// ---- front skills and the possessing lunge ----

void front_create(tas_task* t) {
    lunge_rec* r = tas_rec<lunge_rec>(t);
    chara* c = r->b.actor;
    r->b.returning = r->b.started = r->b.effect_done = 0;
    if (!c) {
        r->lunge_over = 1;
        reply_once(t, &r->answered);
        return;
    }
    int fx, fy;
    facing_of(c, &fx, &fy);
    r->b.target = chara_at(c->x + fx, c->y + fy, c);
    // Two cells ahead with nothing in between to pass: no cell is tested.
    if (!r->b.target && c->ability[ab_skill_reach2] != 0) r->b.target = chara_at(c->x + 2 * fx, c->y + 2 * fy, c);
    shift_to_facing(c);
}

void front_peak(tas_task* t) {
    lunge_rec* r = tas_rec<lunge_rec>(t);
    tas_send(t, t, r->b.target ? msg_front_hit : msg_front_miss, nullptr, 0);
}

void front_end(tas_task* t) { tas_send(t, t, msg_act_step, nullptr, 0); }

void front_message(tas_msg* m) {
    tas_task* t = m->target;
    lunge_rec* r = tas_rec<lunge_rec>(t);
    switch (m->type) {
    case msg_act_step:
        r->b.started = 1;
        break;
    case msg_front_hit: {
        chara* c = r->b.actor;
        int fx, fy;
        facing_of(c, &fx, &fy);
        eff_start(t, r->b.effect, c, r->b.target, nullptr, msg_effect_done, fx, fy);
        return;
    }
    case msg_effect_done:
        tas_kill(m->sender);
        r->b.effect_done = 1;
        break;
    case msg_front_miss:
        r->b.effect_done = 1;
        break;
    default:
        return;
    }
    if (r->b.started && r->b.effect_done) reply_once(t, &r->answered);
}

// A whole cell out (at once outside the sight box), then the effect and
// the end together.
void noriuturi_update(tas_task* t) {
    lunge_rec* r = tas_rec<lunge_rec>(t);
    if (r->lunge_over) return;
    chara* c = r->b.actor;
    do {
        c->shift_px += 4 * frame_step;
    } while (c->shift_px < 64 && !in_sight_box(c->x, c->y));
    if (c->shift_px < 64) return;
    r->lunge_over = 1;
    tas_send(t, t, r->b.target ? msg_front_hit : msg_front_miss, nullptr, 0);
    c->shift_px = 0;
    tas_send(t, t, msg_act_step, nullptr, 0);
}

// ---- the dash attack ----

int& dash_progress(chara* c) { return c->kind == chara_player ? current_run.view_px : c->shift_px; }

void dash_create(tas_task* t) {
    once_rec* r = tas_rec<once_rec>(t);
    chara* c = r->b.actor;
    r->b.effect_done = 1;
    r->b.started = 0;
    r->b.range = 5;
    if (!c) {
        r->b.started = 1;
        reply_once(t, &r->answered);
        return;
    }
    int fx, fy;
    facing_of(c, &fx, &fy);
    if (c->kind == chara_player) {
        current_run.view_dx = -fx;
        current_run.view_dy = -fy;
        current_run.view_px = 0;
    } else {
        shift_to_facing(c);
    }
}

void dash_update(tas_task* t) {
    once_rec* r = tas_rec<once_rec>(t);
    chara* c = r->b.actor;
    if (r->b.started || r->answered) return;
    int fx, fy;
    facing_of(c, &fx, &fy);
    if (dash_progress(c) == 0) {
        if (chara* hit = chara_at(c->x + fx, c->y + fy, c)) {
            r->b.target = hit;
            tas_send(t, t, msg_flight_hit, nullptr, 0);
            if (t->state == tas_state_dead) return;
        }
        // The run checks for a target at most five times and moves at most
        // four cells: each check uses one of the five.
        r->b.range -= 1;
        const bool open = cell_walkable(c, c->x + fx, c->y + fy) && cell_walkable(c, c->x, c->y + fy) &&
                          cell_walkable(c, c->x + fx, c->y);
        if (!open || r->b.range <= 0) {
            tas_send(t, t, msg_flight_stopped, nullptr, 0);
            return;
        }
    }
    int& progress = dash_progress(c);
    progress += 16 * frame_step;
    if (progress >= 64) {
        progress = 0;
        c->x += fx;
        c->y += fy;
    }
}

void dash_message(tas_msg* m) {
    tas_task* t = m->target;
    once_rec* r = tas_rec<once_rec>(t);
    chara* c = r->b.actor;
    switch (m->type) {
    case msg_flight_hit: {
        r->b.effect_done = 0;
        tas_pause(t);
        int fx, fy;
        facing_of(c, &fx, &fy);
        eff_start(t, r->b.effect, c, r->b.target, nullptr, msg_effect_done, fx, fy);
        return;
    }
    case msg_effect_done:
        r->b.effect_done = 1;
        tas_kill(m->sender);
        tas_resume(t);
        break;
    case msg_flight_stopped:
        r->b.started = 1;
        // The run may end on somebody's cell.
        chara_place_near(c, c->x, c->y);
        break;
    default:
        return;
    }
    if (r->b.started && r->b.effect_done) reply_once(t, &r->answered);
}

// ---- the self action and the trap action ----

void me_create(tas_task* t) {
    once_rec* r = tas_rec<once_rec>(t);
    chara* c = r->b.actor;
    if (!c) {
        reply_once(t, &r->answered);
        return;
    }
    r->b.target = c;
    int fx, fy;
    facing_of(c, &fx, &fy);
    eff_start(t, r->b.effect, c, c, nullptr, msg_effect_done, fx, fy);
}

// Whoever set the trap off, the player is its attacker (a keeper who steps
// on one turns the shop hostile, as any blow of the player's would).
void trap_create(tas_task* t) {
    once_rec* r = tas_rec<once_rec>(t);
    chara* victim = r->b.actor;
    if (!victim || !player) {
        reply_once(t, &r->answered);
        return;
    }
    r->b.target = victim;
    r->b.actor = player;
    int fx, fy;
    facing_of(player, &fx, &fy);
    eff_start(t, r->b.effect, player, victim, nullptr, msg_effect_done, fx, fy);
}

void me_message(tas_msg* m) {
    tas_task* t = m->target;
    once_rec* r = tas_rec<once_rec>(t);
    if (r->answered) return;
    if (m->type == msg_effect_done) {
        tas_kill(m->sender);
        if (r->b.started) return;
        r->b.started = 1;
        wait_start(t, view_delay(5, r->b.actor), msg_room_effect_done);
    } else if (m->type == msg_room_effect_done) {
        tas_kill(m->sender);
        reply_once(t, &r->answered);
    }
}

}  // namespace

const tas_class tas_exe_act_atnormal = {kind_work,        atnormal_create,       lunge_update<atnormal_peak, atnormal_end>,
                                        atnormal_destroy, atnormal_message,      "tas_exe_act_atnormal",
                                        sizeof(lunge_rec)};
const tas_class tas_exe_act_abareru = {kind_work, abareru_create, nullptr, nullptr, abareru_message,
                                       "tas_exe_act_abareru", sizeof(once_rec)};
const tas_class tas_exe_act_skill_front = {kind_work, front_create,  lunge_update<front_peak, front_end>,
                                           nullptr,   front_message, "tas_exe_act_skill_front",
                                           sizeof(lunge_rec)};
const tas_class tas_exe_act_skill_noriuturi = {kind_work, front_create,  noriuturi_update,
                                               nullptr,   front_message, "tas_exe_act_skill_noriuturi",
                                               sizeof(lunge_rec)};
const tas_class tas_exe_act_dash = {kind_work, dash_create, dash_update, nullptr, dash_message,
                                    "tas_exe_act_dash", sizeof(once_rec)};
const tas_class tas_exe_act_me = {kind_work, me_create, nullptr, nullptr, me_message, "tas_exe_act_me",
                                  sizeof(once_rec)};
const tas_class tas_exe_act_trap = {kind_work, trap_create, nullptr, nullptr, me_message, "tas_exe_act_trap",
                                    sizeof(once_rec)};
YP_REGISTER_CLASS(tas_exe_act_atnormal);
YP_REGISTER_CLASS(tas_exe_act_abareru);
YP_REGISTER_CLASS(tas_exe_act_skill_front);
YP_REGISTER_CLASS(tas_exe_act_skill_noriuturi);
YP_REGISTER_CLASS(tas_exe_act_dash);
YP_REGISTER_CLASS(tas_exe_act_me);
YP_REGISTER_CLASS(tas_exe_act_trap);
