/*
 * Decides what a monster does in its current sub-step. Each row of behaviour_table names three
 * handlers, for a target beside the monster, a target in the room and no target, and they end in
 * the ai_ primitives, which fill the action, move and dir slot chosen by step & 1. Walking changes
 * x and y at once, so a handler that refines a primitive's choice first reads planned() and leaves
 * a finished walk alone; a second walk would take a second cell. Goals, the last move and ai_phase
 * carry over between calls. Bosses put a pattern number in ai_phase and plan their special.
 */
#include "dungeon/monsters/monster_behaviour.h"

#include <cstdlib>

#include "data/ability_def.h"
#include "data/monster_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/monsters/monster_plan.h"
#include "dungeon/world/placement.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"

namespace {

constexpr int boss_skill = 82;
// Size of the exits arrays; room_exits drops any exit beyond the fiftieth.
constexpr int exit_max = 50;

int sgn(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
// The lowest bit of step picks the slot in action, move and dir: step 4 uses slot 0, step 5 slot
// 1.
int cur(const chara* c) { return c->step & 1; }

void plan(chara* c, int action) { c->action[cur(c)] = action; }
int planned(const chara* c) { return c->action[cur(c)]; }

int species_of(const chara* c) {
    const monster_def* d = chara_species(c);
    return d ? d->id : -1;
}

bool free_walkable(const chara* c, int x, int y) { return cell_walkable(c, x, y) && !chara_at(x, y, c); }

// A neighbour step a wanderer may take: the cell and both corner cells
// walkable and nobody else on the cell.
bool step_open(const chara* c, int dx, int dy) {
    // For a diagonal the corner cells must be walkable but may be occupied. For a straight step
    // they are the monster's own cell and the target cell again.
    return free_walkable(c, c->x + dx, c->y + dy) && cell_walkable(c, c->x + dx, c->y) &&
           cell_walkable(c, c->x, c->y + dy);
}

bool is_enemy(const chara* c, const chara* o) { return chara_is_player_side(c) != chara_is_player_side(o); }

bool carrying(const chara* c) {
    const monster_ext* me = chara_mext(c);
    return me && me->items && list_count(me->items) > 0;
}

const behaviour_row* row_of(const chara* c) { return chara_behaviour_row(c); }

void set_goal(chara* c, int x, int y) {
    c->goal_x = x;
    c->goal_y = y;
}

struct cell_xy {
    int x, y;
};

// Walkable cells just outside the room's four sides: top row, bottom row,
// left column, right column.
int room_exits(const chara* c, int r, cell_xy* out) {
    const room& rm = room_table[r];
    int n = 0;
    auto add = [&](int x, int y) {
        if (n < exit_max && cell_walkable(c, x, y)) out[n++] = {x, y};
    };
    // The order is part of the result: wanderers draw an index into it, and ai_flee_player keeps
    // the first of equal scores. The four outer corners are not visited.
    for (int x = rm.x1; x <= rm.x2; ++x) add(x, rm.y1 - 1);
    for (int x = rm.x1; x <= rm.x2; ++x) add(x, rm.y2 + 1);
    for (int y = rm.y1; y <= rm.y2; ++y) add(rm.x1 - 1, y);
    for (int y = rm.y1; y <= rm.y2; ++y) add(rm.x2 + 1, y);
    return n;
}

// The neighbour steps in the order a random pick counts them: row by row
// from the top, left to right.
constexpr int ring[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// After a step of (1, 0) every step with dx = -1 is refused. After (1, 1) only (-1, -1), (-1, 0)
// and (0, -1) are, so turning to (-1, 1) is still allowed. A last move of (0, 0) refuses nothing.
bool turns_back(const chara* c, int dx, int dy) {
    const int lx = c->move[c->last_move_step & 1][0];
    const int ly = c->move[c->last_move_step & 1][1];
    if (lx == 0 && ly == 0) return false;
    if (lx == 0 || ly == 0) return (lx != 0 && dx == -lx) || (ly != 0 && dy == -ly);
    return (dx == -lx && dy == -ly) || (dx == -lx && dy == 0) || (dx == 0 && dy == -ly);
}

int corridor_steps(const chara* c, int out[8][2]) {
    int n = 0;
    for (const auto& st : ring) {
        if (!step_open(c, st[0], st[1]) || turns_back(c, st[0], st[1])) continue;
        out[n][0] = st[0];
        out[n][1] = st[1];
        ++n;
    }
    return n;
}

// Toward the nearest item of the mode: plan the pick-up or the meal on it.
// Standing on it is no move: the last move and its step stay as they were.
bool go_for_item(chara* c, int mode) {
    // Mode 0 picks the item up, the other modes eat it. True means the sub-step is used, even if
    // ai_move_toward was blocked and planned a wait, so callers must not plan again.
    floor_object* o = floor_find_nearest_item(c, mode);
    if (!o) return false;
    if (o->x == c->x && o->y == c->y) {
        plan(c, mode == 0 ? plan_pick_up : plan_eat);
    } else {
        ai_move_toward(c, o->x, o->y);
    }
    return true;
}

void plan_special_or_attack(chara* c) { plan(c, monster_special_chance(c) ? plan_special : plan_attack); }

void special_or_move_to_target(chara* c) {
    if (monster_special_chance(c))
        plan(c, plan_special);
    else
        ai_move_to_target(c);
}

void flee_player_or_attack(chara* c) {
    if (c->target == player)
        ai_flee_player(c);
    else
        ai_attack_target(c);
}

// ---- erratic ----

void erratic_step(chara* c) {
    const int rx = rnd(-1, 1);
    const int ry = rnd(-1, 1);
    ai_move_toward(c, c->x + rx, c->y + ry);
}
void erratic_attack(chara* c) {
    if (rnd(0, 1) == 1)
        ai_attack_target(c);
    else
        erratic_step(c);
}
void erratic_move(chara* c) {
    if (rnd(0, 1) == 1) {
        // Without this a monster with no target would get no plan here, as ai_move_to_target does
        // nothing on a null target.
        if (!c->target) c->target = player;
        ai_move_to_target(c);
    } else {
        erratic_step(c);
    }
}
void erratic_wander(chara* c) {
    if (rnd(0, 1) == 1)
        ai_wander(c);
    else
        erratic_step(c);
}

// ---- jumping ----

void jump_over_target(chara* c) {
    if (current_run.rules_version > 0)
        ai_attack_target(c);
    else if (player)
        ai_attack_toward(c, player->x, player->y);
    const int s = cur(c);
    // ai_attack_toward may have fallen back to the in_room handler and walked; only an attack or a
    // special can turn into a jump.
    const int a = c->action[s];
    if (a != plan_attack && a != plan_special) return;
    // Needs somebody right behind the monster and a free cell beyond the one attacked: at (10, 10)
    // facing (1, 0), with (9, 10) occupied and (12, 10) free, it lands on (12, 10).
    const int dx = c->dir[s][0], dy = c->dir[s][1];
    const int ax = c->x + 2 * dx, ay = c->y + 2 * dy;
    // A jump is no move: the last move and its step stay as they were (the
    // sprite draws the leap from the facing).
    if (chara_at(c->x - dx, c->y - dy, c) && !chara_at(ax, ay, c) && cell_walkable(c, ax, ay) &&
        c->ability[ab_skill_sealed] == 0) {
        c->action[s] = plan_jump;
        c->x = ax;
        c->y = ay;
    }
}

// ---- supporters and healers ----

void supporter_adjacent(chara* c) {
    if (!c->target) return;
    ai_attack_target(c);
    // Only an attack or a special is reworked, so a walk is kept. An enemy gets the plain attack;
    // a friend gets the special, or a wait in place of a blow.
    const int a = planned(c);
    if (a != plan_attack && a != plan_special) return;
    if (is_enemy(c, c->target))
        plan(c, plan_attack);
    else if (a == plan_attack)
        plan(c, plan_wait);
}

void supporter_in_room(chara* c) {
    if (!c->target) return;
    ai_line_attack(c);
    const int a = planned(c);
    if (a != plan_attack && a != plan_special) return;
    if (is_enemy(c, c->target))
        ai_move_to_target(c);
    else
        plan(c, plan_special);
}

void go_to_room_centre(chara* c) {
    const int r = room_at(c->x, c->y);
    if (r < 0) {
        ai_wander(c);
        return;
    }
    const room& rm = room_table[r];
    ai_move_toward(c, (rm.x1 + rm.x2) / 2, (rm.y1 + rm.y2) / 2);
}

void healer_adjacent(chara* c) {
    chara* t = c->target;
    if (!t) return;
    ai_attack_target(c);
    const int a = planned(c);
    // A friend is not struck, and one at full hp gets no special. Against an enemy the special
    // stays only for an undead without ab_undead_heal; the rest are attacked.
    if (!is_enemy(c, t)) {
        if (a == plan_attack) plan(c, plan_wait);
        if (a == plan_special && t->hp >= t->max_hp) plan(c, plan_wait);
    } else if (a == plan_special) {
        if (!(t->ability[ab_undead] != 0 && t->ability[ab_undead_heal] == 0)) plan(c, plan_attack);
    }
}

// ---- item users ----

void catcher_adjacent(chara* c) {
    // Empty-handed it attacks without a draw; carrying something, half the time it goes to
    // flee_player_or_attack instead.
    bool attack = !carrying(c);
    if (!attack) attack = rnd(0, 1) == 1;
    if (attack)
        ai_attack_target(c);
    else
        flee_player_or_attack(c);
    if (planned(c) == plan_special) {
        const monster_ext* me = chara_mext(c);
        const monster_def* d = chara_species(c);
        // A planned special is kept only with ab_catch_missiles and fewer catches than catch_max;
        // at caught 3 of 3 it becomes an attack.
        const bool can_catch = c->ability[ab_catch_missiles] != 0 && me && d && me->caught < d->catch_max;
        if (!can_catch) plan(c, plan_attack);
    }
}
void flee_when_carrying(chara* c) {
    if (carrying(c))
        ai_flee_player(c);
    else
        ai_move_to_target(c);
}
void carrier_line_attack(chara* c) {
    if (carrying(c))
        ai_line_attack(c);
    else
        ai_move_to_target(c);
}
void collect_adjacent(chara* c) {
    if (!carrying(c) && go_for_item(c, 0)) return;
    ai_attack_target(c);
}
void collect_throw_in_room(chara* c) {
    if (carrying(c))
        ai_line_attack(c);
    else if (!go_for_item(c, 0))
        ai_move_to_target(c);
}
void collect_cast_in_room(chara* c) {
    if (carrying(c))
        special_or_move_to_target(c);
    else if (!go_for_item(c, 0))
        ai_move_to_target(c);
}
void collect_no_target(chara* c) {
    if (!carrying(c) && go_for_item(c, 0)) return;
    ai_wander(c);
}
void meat_adjacent(chara* c) {
    if (!go_for_item(c, 1)) ai_attack_target(c);
}
void meat_in_room(chara* c) {
    if (!go_for_item(c, 1)) ai_move_to_target(c);
}
void meat_no_target(chara* c) {
    if (!go_for_item(c, 1)) ai_wander(c);
}
void bait_adjacent(chara* c) {
    if (!go_for_item(c, 2)) ai_attack_target(c);
}
void bait_in_room(chara* c) {
    if (!go_for_item(c, 2)) ai_move_to_target(c);
}
void bait_no_target(chara* c) {
    if (!go_for_item(c, 2)) ai_wander(c);
}

// ---- openers: the special first, once ----

bool opener_first(chara* c) {
    // ai_phase 0 means the opening special is still to come. It is set to 1 here without asking
    // for a chance or a target, and a character without monster data skips the opener.
    monster_ext* me = chara_mext(c);
    if (!me || me->ai_phase != 0) return false;
    me->ai_phase = 1;
    plan(c, plan_special);
    return true;
}
void opener_erratic_attack(chara* c) {
    if (!opener_first(c)) erratic_attack(c);
}
void opener_erratic_move(chara* c) {
    if (!opener_first(c)) erratic_move(c);
}
void opener_erratic_wander(chara* c) {
    if (!opener_first(c)) erratic_wander(c);
}
void opener_attack(chara* c) {
    if (!opener_first(c)) ai_attack_target(c);
}
void opener_move_to_target(chara* c) {
    if (!opener_first(c)) ai_move_to_target(c);
}
void opener_wander(chara* c) {
    if (!opener_first(c)) ai_wander(c);
}

// ---- ranged ----

void ranged_adjacent(chara* c) {
    if (ai_ranged_chance(c))
        plan(c, plan_special);
    else
        ai_attack_target(c);
}
void ranged_in_room(chara* c) {
    if (ai_ranged_chance(c))
        plan(c, plan_special);
    else
        ai_move_to_target(c);
}
void ranged_no_target(chara* c) {
    if (ai_ranged_chance(c))
        plan(c, plan_special);
    else
        ai_wander(c);
}

// ---- shop keepers ----

// Keeper 0 is the shopkeeper, keeper 1 her sister. Once the shop was robbed
// or the keeper turned hostile she fights like anyone; until then she keeps
// her post: beside the door while every good is in the room, in the doorway
// when some are missing.
bool keeper_fights(int k) { return shop_state.robbed != 0 || shop_keeper_hostile(k); }

void ai_shopkeeper_post(chara* c, int k) {
    if (!shop_state.active) {
        // A keeper on a floor without a shop has no post to keep.
        ai_wait(c);
        return;
    }
    // The value counts only flagged goods, the item count everything lying in the room. With a
    // stock of 9 goods worth 3000, taking one worth 400 leaves 2600, so the keeper heads for the
    // entrance.
    const bool all_there = shop_room_value(1) >= shop_state.goods_value && shop_room_item_count() >= shop_state.goods_count;
    const int* cell = all_there ? shop_state.aside[k] : shop_state.entrance[k];
    ai_move_toward(c, cell[0], cell[1]);
}

// Binds keeper and fight routine at compile time, so the result fits the plain function pointers
// of behaviour_table. The shop's state is read anew at each call, so a robbery takes effect at her
// next plan.
template <int k, void (*fight)(chara*)>
void keeper(chara* c) {
    if (keeper_fights(k))
        fight(c);
    else
        ai_shopkeeper_post(c, k);
}

// ---- bosses: the picker writes the pattern the boss skill reads ----

void pattern(chara* c, int p) {
    if (monster_ext* me = chara_mext(c)) me->ai_phase = p;
    plan(c, plan_special);
}

bool line_special(chara* c) {
    // On false the sub-step may already hold a walk, so callers leave it as it is.
    ai_line_attack(c);
    return planned(c) == plan_special;
}

bool player_protected() {
    return player && (player->ability[ab_invincible] != 0 || player->ability[ab_double_speed] != 0 ||
                      player->ability[ab_invisible] != 0);
}

bool player_within(const chara* c, int n) {
    return player && std::abs(player->x - c->x) <= n && std::abs(player->y - c->y) <= n;
}

void boss147_pick(chara* c) {
    const chara* partner = nullptr;
    if (species_of(c) == 150) {
        const int n = list_count(chara_list);
        for (int i = 0; i < n && !partner; ++i) {
            const chara* o = static_cast<const chara*>(list_get(chara_list, i));
            const int sp = species_of(o);
            if (sp == 151 || sp == 152) partner = o;
        }
    }
    // Each of these four tests draws only if its condition holds and the earlier ones failed, and
    // then has one chance in five. Moving a test changes both the odds and the draws used.
    if (c->hp < 200 && rnd(0, 4) == 0) return pattern(c, 0);
    if (partner && partner->hp < 300 && rnd(0, 4) == 0) return pattern(c, 1);
    if (player_within(c, 2) && rnd(0, 4) == 0) return pattern(c, 2);
    if (rnd(0, 4) == 0) return pattern(c, 4);
    if (line_special(c)) pattern(c, 3);
}

void boss153_pick(chara* c) {
    // With ab_power_stock no coin is drawn and pattern 0 is ruled out; otherwise half the picks
    // are pattern 0.
    bool line = c->ability[ab_power_stock] != 0;
    if (!line) line = rnd(0, 1) == 1;
    if (!line) return pattern(c, 0);
    if (!line_special(c)) return;
    // Rolls 0 to 6 give patterns 1 to 7; 7 to 10 walk, which is allowed because the special has
    // not moved the boss.
    const int roll = rnd(0, 10);
    if (roll <= 6)
        pattern(c, roll + 1);
    else
        ai_move_to_target(c);
}

void boss160_pick(chara* c) {
    // Finds the lowest hp share among species 158 to 161, in whole per cent: 249 of 500 is 49 and
    // counts as below half, 250 gives 50 and does not.
    int low = 100;
    const int n = list_count(chara_list);
    for (int i = 0; i < n; ++i) {
        const chara* o = static_cast<const chara*>(list_get(chara_list, i));
        const int sp = species_of(o);
        if (sp < 158 || sp > 161 || o->max_hp <= 0) continue;
        const int pct = static_cast<int>(100.0 * o->hp / o->max_hp);
        if (pct < low) low = pct;
    }
    if (low < 50 && rnd(0, 1) == 0) return pattern(c, 0);
    if (line_special(c)) pattern(c, 1);
}

void boss162_pick(chara* c) {
    // Five in six go for a line attack with one of patterns 0 to 14; the sixth takes pattern 15
    // without needing a line.
    if (rnd(0, 5) != 0) {
        if (line_special(c)) {
            const int p = rnd(0, 14);
            pattern(c, p);
        }
    } else {
        pattern(c, 15);
    }
}

bool unprotected_or_two_in_three() {
    if (!player_protected()) return true;
    // Drawn only while the player is protected, so one such pick in three goes to the caller's
    // answering pattern.
    return rnd(0, 2) != 0;
}

void boss168_pick(chara* c) {
    if (!unprotected_or_two_in_three()) return pattern(c, 5);
    // Out of 12: two for pattern 0, three for pattern 1, one each for 2 and 3, and five for the
    // line attack with pattern 4.
    const int roll = rnd(0, 11);
    if (roll <= 1) return pattern(c, 0);
    if (roll <= 4) return pattern(c, 1);
    if (roll == 5) return pattern(c, 2);
    if (roll == 6) return pattern(c, 3);
    if (line_special(c)) pattern(c, 4);
}

// As with 147 and 153, a line attack that planned no special keeps what it
// planned (it has already moved or waited); only a special out of reach of
// the pattern becomes a walk to the target.
void boss171_pick(chara* c) {
    if (!unprotected_or_two_in_three()) return pattern(c, 0);
    const int roll = rnd(0, 6);
    if (roll <= 1) return pattern(c, 1);
    if (roll == 2) return pattern(c, 2);
    if (roll == 3) return pattern(c, 3);
    if (!line_special(c)) return;
    if (player_within(c, 4))
        pattern(c, 4);
    else
        ai_move_to_target(c);
}

bool boss_short_of_mp(const chara* c) { return c->mp < skill_mp_cost(boss_skill, c); }

template <void (*pick)(chara*)>
void boss_adjacent(chara* c) {
    pick(c);
    // Checked after the pick, once the pattern is already written. Adjacent, a boss short of mp
    // strikes; boss_far walks instead, which is its first walk since a special does not move it.
    if (planned(c) == plan_special && boss_short_of_mp(c)) plan(c, plan_attack);
}
template <void (*pick)(chara*)>
void boss_far(chara* c) {
    pick(c);
    if (planned(c) == plan_special && boss_short_of_mp(c)) ai_move_to_target(c);
}

void boss153_adjacent(chara* c) {
    ai_attack_target(c);
    if (planned(c) == plan_special) plan(c, plan_attack);
}

}  // namespace

// ---- primitives ----

void ai_wait(chara* c) { plan(c, plan_wait); }

// Moves at planning time: tries the direct step, then single axes, then a sidestep, and records
// the result in move and in x and y. One call is up to one cell, so call it once per sub-step.
void ai_move_toward(chara* c, int x, int y) {
    const int s = cur(c);
    c->move[s][0] = c->move[s][1] = 0;
    if (c->ability[ab_paralysis] != 0) {
        c->action[s] = plan_wait;
        return;
    }
    const int ox = x - c->x, oy = y - c->y;
    const int sx = sgn(ox), sy = sgn(oy);
    c->dir[s][0] = sx;
    c->dir[s][1] = sy;
    c->action[s] = plan_move;
    // Set before a step is found, so a blocked try counts as a last move of (0, 0); turns_back
    // then refuses nothing and the monster may turn round.
    c->last_move_step = s;
    int mx = 0, my = 0;
    bool found = false;
    auto try_step = [&](int dx, int dy) {
        if (found || (dx == 0 && dy == 0)) return;
        if (free_walkable(c, c->x + dx, c->y + dy)) {
            mx = dx;
            my = dy;
            found = true;
        }
    };
    if ((sx != 0 || sy != 0) && step_open(c, sx, sy)) {
        mx = sx;
        my = sy;
        found = true;
    }
    // The longer axis goes first, the vertical one on a tie. For an offset of (5, 2) with the
    // diagonal blocked, (1, 0) is tried before (0, 1); for (2, 5) it is the reverse.
    if (std::abs(oy) >= std::abs(ox)) try_step(0, sy);
    try_step(sx, 0);
    try_step(0, sy);
    // Straight ahead failed by now, yet the cells ahead and beside must be walkable, so this goes
    // round somebody standing in the way and not round a wall corner. Heading (0, 1), it tries (1,
    // 1), then (-1, 1).
    if (sx == 0 && sy != 0) {
        for (int side : {1, -1})
            if (!found && cell_walkable(c, c->x + side, c->y) && cell_walkable(c, c->x, c->y + sy)) try_step(side, sy);
    } else if (sy == 0 && sx != 0) {
        for (int side : {1, -1})
            if (!found && cell_walkable(c, c->x, c->y + side) && cell_walkable(c, c->x + sx, c->y)) try_step(sx, side);
    }
    set_goal(c, x, y);
    if (!found) {
        c->action[s] = plan_wait;
        return;
    }
    c->move[s][0] = mx;
    c->move[s][1] = my;
    c->x += mx;
    c->y += my;
}

void ai_attack_toward(chara* c, int x, int y) {
    const int s = cur(c);
    const int sx = sgn(x - c->x), sy = sgn(y - c->y);
    c->dir[s][0] = sx;
    c->dir[s][1] = sy;
    // If the cell ahead or a corner cell cannot be approached there is no blow, and the row's
    // in_room handler plans instead. Such a handler must not come back to ai_attack_toward, or the
    // two could call each other without end.
    if (!cell_approachable(c, c->x + sx, c->y + sy) || !cell_approachable(c, c->x + sx, c->y) ||
        !cell_approachable(c, c->x, c->y + sy)) {
        if (const behaviour_row* r = row_of(c)) r->in_room(c);
        return;
    }
    plan_special_or_attack(c);
    set_goal(c, x, y);
}

void ai_attack_target(chara* c) {
    // With no target nothing is written, and the action slot keeps what it held.
    if (c->target) ai_attack_toward(c, c->target->x, c->target->y);
}

void ai_move_to_target(chara* c) {
    if (c->target) ai_move_toward(c, c->target->x, c->target->y);
}

void ai_line_attack(chara* c) {
    if (!monster_special_chance(c) || !monster_action_feasible(c) || !c->target) {
        ai_move_to_target(c);
        return;
    }
    const int s = cur(c);
    const int ox = c->target->x - c->x, oy = c->target->y - c->y;
    c->dir[s][0] = sgn(ox);
    c->dir[s][1] = sgn(oy);
    // Eight directions only: offsets (0, 4) and (3, -3) are in line, (3, 2) is not and becomes a
    // walk.
    if (ox != 0 && oy != 0 && std::abs(ox) != std::abs(oy)) {
        ai_move_to_target(c);
        return;
    }
    plan(c, plan_special);
}

void ai_wander(chara* c) {
    const int s = cur(c);
    const int r = room_at(c->x, c->y);
    if (r < 0) {
        int steps[8][2];
        const int n = corridor_steps(c, steps);
        if (n > 0) {
            const int la = c->last_act_step & 1;
            const int kx = c->dir[la][0], ky = c->dir[la][1];
            // With the player within two cells it keeps going the way it last acted, if that is
            // open, and draws nothing.
            const bool keep = player && std::abs(player->x - c->x) <= 2 && std::abs(player->y - c->y) <= 2 &&
                              (kx != 0 || ky != 0) && step_open(c, kx, ky);
            if (keep) {
                c->dir[s][0] = kx;
                c->dir[s][1] = ky;
            } else {
                const int k = rnd(0, n - 1);
                c->dir[s][0] = steps[k][0];
                c->dir[s][1] = steps[k][1];
            }
        } else if (rnd(0, 4) == 0) {
            // One time in five at a dead end the zero direction clears the last move, after which
            // the way back is open to corridor_steps.
            c->dir[s][0] = c->dir[s][1] = 0;
        }
        // A zero direction goes the same way and ends as a wait there: it
        // still counts as this sub-step's move, with no step and the goal
        // on the monster's own cell.
        ai_move_toward(c, c->x + c->dir[s][0], c->y + c->dir[s][1]);
        return;
    }
    // A goal_x below 0 means no goal. A new one is drawn only then or on arrival, so the walk
    // across a room stays on course.
    if (c->goal_x < 0 || (c->goal_x == c->x && c->goal_y == c->y)) {
        cell_xy exits[exit_max];
        const int n = room_exits(c, r, exits);
        if (n > 0) {
            const int lm = c->last_move_step & 1;
            // The cell it came from: last moved (1, 0) and now at (20, 8), that is (19, 8). That
            // exit is redrawn, up to 3 * n draws in all, so with a single exit it ends up going
            // back.
            const int fx = c->x - c->move[lm][0], fy = c->y - c->move[lm][1];
            int k = rnd(0, n - 1);
            for (int draws = 1; draws < 3 * n && exits[k].x == fx && exits[k].y == fy; ++draws) k = rnd(0, n - 1);
            set_goal(c, exits[k].x, exits[k].y);
        } else {
            const int gx = rnd(0, 79);
            const int gy = rnd(0, 57);
            set_goal(c, gx, gy);
        }
    }
    ai_move_toward(c, c->goal_x, c->goal_y);
    // Blocked, it gives the goal up one time in four, so a barred exit does not hold it for good.
    if (c->action[s] == plan_wait && rnd(0, 3) == 0) set_goal(c, -1, -1);
}

void ai_flee_player(chara* c) {
    if (c->target != player || !player) {
        ai_move_to_target(c);
        return;
    }
    const int s = cur(c);
    const int px = player->x, py = player->y;
    const int r = room_at(c->x, c->y);
    if (r < 0) {
        int steps[8][2];
        int n = 0;
        int all[8][2];
        const int m = corridor_steps(c, all);
        const int tx = sgn(px - c->x), ty = sgn(py - c->y);
        for (int i = 0; i < m; ++i) {
            // Drops steps that close in on either axis: with the player to the east (tx = 1, ty =
            // 0), the steps with dx = 1 go.
            if ((all[i][0] != 0 && all[i][0] == tx) || (all[i][1] != 0 && all[i][1] == ty)) continue;
            steps[n][0] = all[i][0];
            steps[n][1] = all[i][1];
            ++n;
        }
        if (n == 0) {
            // Standing still plans no move: the last move stays the last.
            c->action[s] = plan_wait;
            return;
        }
        const int k = rnd(0, n - 1);
        ai_move_toward(c, c->x + steps[k][0], c->y + steps[k][1]);
        return;
    }
    cell_xy exits[exit_max];
    const int n = room_exits(c, r, exits);
    const room& rm = room_table[r];
    int best = -1, best_score = 0;
    for (int i = 0; i < n; ++i) {
        const int ex = exits[i].x, ey = exits[i].y;
        if (ex == px && ey == py) continue;
        // The room cell that guards the exit.
        const int gx = ex < rm.x1 ? rm.x1 : (ex > rm.x2 ? rm.x2 : ex);
        const int gy = ey < rm.y1 ? rm.y1 : (ey > rm.y2 ? rm.y2 : ey);
        if (gx == px && gy == py) continue;
        // Steps to the exit plus 1000 for each axis on which the player lies strictly between.
        // From (10, 10) with the player at (15, 10), the exit (20, 10) scores 1010 and (10, 16)
        // scores 6, so the second wins.
        int score = std::abs(ex - c->x) + std::abs(ey - c->y);
        const int lox = ex < c->x ? ex : c->x, hix = ex < c->x ? c->x : ex;
        const int loy = ey < c->y ? ey : c->y, hiy = ey < c->y ? c->y : ey;
        if (px > lox && px < hix) score += 1000;
        if (py > loy && py < hiy) score += 1000;
        if (best < 0 || score < best_score) {
            best = i;
            best_score = score;
        }
    }
    if (best >= 0) {
        ai_move_toward(c, exits[best].x, exits[best].y);
        return;
    }
    // No usable exit: back off on each axis. On a shared coordinate the side is chosen by what is
    // walkable, +1 before -1, and 0 if neither is.
    auto away = [&](int own, int other, bool horizontal) {
        if (own != other) return sgn(own - other);
        const int ax = horizontal ? c->x + 1 : c->x, ay = horizontal ? c->y : c->y + 1;
        if (cell_walkable(c, ax, ay)) return 1;
        const int bx = horizontal ? c->x - 1 : c->x, by = horizontal ? c->y : c->y - 1;
        if (cell_walkable(c, bx, by)) return -1;
        return 0;
    };
    const int ax = away(c->x, px, true);
    const int ay = away(c->y, py, false);
    ai_move_toward(c, c->x + ax, c->y + ay);
}

bool ai_ranged_chance(chara* c) {
    int range, pct;
    switch (species_of(c)) {
        case 8: range = 3, pct = 10; break;
        case 9: range = 6, pct = 10; break;
        case 10: range = 10, pct = 10; break;
        case 33: range = 3, pct = 25; break;
        case 34: range = 8, pct = 25; break;
        case 35: range = 15, pct = 25; break;
        default: return false;
    }
    if (!c->target) {
        // A charmed monster is not given the player as a target; the others are, and the target
        // stays set after the call even when the answer is false.
        if (c->ability[ab_charm] != 0) return false;
        c->target = player;
    }
    const chara* t = c->target;
    if (!t || t->ability[ab_invisible] != 0) return false;
    if (std::abs(t->x - c->x) > range || std::abs(t->y - c->y) > range) return false;
    return rnd(0, 99) <= pct;
}

// The macro takes five arguments, so entries with a comma of their own, such as keeper<0,
// ai_wander>, need brackets around them.
#define ROW(a, b, e, t, r) {a, b, e, t, r}
// The trailing numbers are the row indices; inserting a row in the middle shifts every later one.
const behaviour_row behaviour_table[behaviour_table_rows] = {
    ROW(ai_attack_target, ai_move_to_target, ai_wander, 0, 0),                          // 0
    ROW(ai_attack_target, ai_move_to_target, ai_wander, 3, 0),                          // 1
    ROW(ai_attack_target, ai_move_to_target, ai_wander, 0, 0),                          // 2
    ROW(flee_player_or_attack, ai_flee_player, ai_wander, 0, 0),                        // 3
    ROW(ai_attack_target, ai_line_attack, ai_wander, 0, 1),                             // 4
    ROW(ai_attack_target, special_or_move_to_target, ai_wander, 0, 2),                  // 5
    ROW(jump_over_target, ai_move_to_target, ai_wander, 0, 0),                          // 6
    ROW(ai_wait, ai_wait, ai_wait, 0, 0),                                               // 7
    ROW(erratic_attack, erratic_move, erratic_wander, 0, 0),                            // 8
    ROW(erratic_attack, erratic_move, erratic_move, 0, 0),                              // 9
    ROW(supporter_adjacent, supporter_in_room, go_to_room_centre, 6, 1),                // 10
    ROW(supporter_adjacent, supporter_in_room, go_to_room_centre, 7, 1),                // 11
    ROW(supporter_adjacent, supporter_in_room, go_to_room_centre, 8, 1),                // 12
    ROW(healer_adjacent, ai_move_to_target, ai_wander, 9, 0),                           // 13
    ROW(catcher_adjacent, flee_when_carrying, ai_wander, 0, 0),                         // 14
    ROW(ai_attack_target, carrier_line_attack, ai_wander, 0, 1),                        // 15
    ROW(collect_adjacent, collect_throw_in_room, collect_no_target, 0, 1),              // 16
    ROW(collect_adjacent, collect_cast_in_room, collect_no_target, 0, 2),               // 17
    ROW(meat_adjacent, meat_in_room, meat_no_target, 0, 0),                             // 18
    ROW(bait_adjacent, bait_in_room, bait_no_target, 0, 0),                             // 19
    ROW(ai_attack_target, ai_move_to_target, ai_wander, 10, 0),                         // 20
    ROW(opener_erratic_attack, opener_erratic_move, opener_erratic_wander, 0, 3),       // 21
    ROW(opener_attack, opener_move_to_target, opener_wander, 0, 3),                     // 22
    ROW(ranged_adjacent, ranged_in_room, ranged_no_target, 0, 3),                       // 23
    ROW((keeper<0, ai_attack_target>), (keeper<0, ai_move_to_target>), (keeper<0, ai_wander>), 0, 0),  // 24
    ROW((keeper<1, ai_attack_target>), (keeper<1, ai_move_to_target>), (keeper<1, ai_wander>), 0, 0),  // 25
    ROW(boss_adjacent<boss147_pick>, boss_far<boss147_pick>, boss_far<boss147_pick>, 0, 3),  // 26
    ROW(boss_adjacent<boss160_pick>, boss_far<boss160_pick>, boss_far<boss160_pick>, 0, 3),  // 27
    ROW(boss_adjacent<boss162_pick>, boss_far<boss162_pick>, boss_far<boss162_pick>, 0, 3),  // 28
    ROW(boss_adjacent<boss168_pick>, boss_far<boss168_pick>, boss_far<boss168_pick>, 0, 3),  // 29
    ROW(boss_adjacent<boss171_pick>, boss_far<boss171_pick>, boss_far<boss171_pick>, 0, 3),  // 30
    ROW(boss153_adjacent, boss_far<boss153_pick>, boss_far<boss153_pick>, 0, 3),        // 31
    ROW(ai_attack_target, ai_move_to_target, ai_wander, 4, 0),                          // 32
    ROW(ai_attack_target, ai_line_attack, ai_wander, 4, 1),                             // 33
    ROW(ranged_adjacent, ranged_in_room, ranged_no_target, 4, 3),                       // 34
    ROW(ai_attack_target, ai_move_to_target, ai_wander, 5, 0),                          // 35
    ROW(ai_attack_target, ai_move_to_target, ai_wander, 2, 0),                          // 36
    ROW(healer_adjacent, ai_move_to_target, ai_wander, 11, 0),                          // 37
};
#undef ROW
