/*
 * Plans what the monsters will do in the two sub-steps of a turn, before the plans are carried
 * out. In each pass every living monster picks a target, and a behaviour row chosen from its state
 * supplies the handler that writes the plan. Because a planned move shifts the monster's cell at
 * once, later planners see the new position and an earlier attack may lose its target. A check
 * after each round therefore sends such attacks back to be planned again, until nothing changes or
 * the passes run out. The `step` field is shared state: planning and checking both read it to know
 * which sub-step they work on.
 */
#include "dungeon/monsters/monster_plan.h"

#include <cstdlib>

#include "action/act.h"
#include "data/ability_def.h"
#include "data/monster_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/monsters/monster_behaviour.h"
#include "dungeon/turn/attack_phase.h"
#include "dungeon/world/placement.h"
#include "engine/ptr_list.h"
#include "engine/random.h"


namespace {

constexpr int plan_passes = 10;

chara* list_chara(int i) { return static_cast<chara*>(list_get(chara_list, i)); }

bool visible_to(const chara* viewer, const chara* o) {
    return o->ability[ab_invisible] == 0 || viewer->ability[ab_see_invisible] != 0;
}

int species_of(const chara* c) {
    const monster_def* d = chara_species(c);
    return d ? d->id : -1;
}

bool floor_has_shop() { return shop_state.active != 0; }

bool keeper_hostile(int k) { return shop_keeper_hostile(k); }

bool within_one(const chara* a, const chara* b) { return std::abs(a->x - b->x) <= 1 && std::abs(a->y - b->y) <= 1; }

// The one-cell margin takes in someone standing on the room's edge: a room with x from 3 to 9
// accepts x from 2 to 10. A negative room index means no room and matches nothing.
bool in_room_widened(int r, int x, int y) {
    if (r < 0) return false;
    const room& rm = room_table[r];
    return x >= rm.x1 - 1 && x <= rm.x2 + 1 && y >= rm.y1 - 1 && y <= rm.y2 + 1;
}

// The chooser's colour decides which one of the three statuses counts, so a target holding only
// the other two still passes as lacking it.
bool has_colour_status(const chara* o, int colour, int red, int blue, int yellow) {
    switch (colour) {
        case colour_red: return o->ability[red] != 0;
        case colour_blue: return o->ability[blue] != 0;
        case colour_yellow: return o->ability[yellow] != 0;
        default: return false;
    }
}

// Whom the chooser may target at all: alive, someone else, in its area, seen,
// and not a peaceful keeper (between monsters) nor a bomb or sealed stone.
bool basic_candidate(const chara* c, const chara* o) {
    if (o == c || o->dead) return false;
    if (!chara_in_area(c, o->x, o->y) || !visible_to(c, o)) return false;
    const int sp = species_of(o);
    // The keeper exemption holds only while the floor has an active shop, and it ends for each
    // keeper separately once that one turns hostile.
    if (c->kind == chara_monster && o->kind == chara_monster && floor_has_shop()) {
        if (sp == mon_shopkeeper && !keeper_hostile(0)) return false;
        if (sp == mon_shop_sister && !keeper_hostile(1)) return false;
    }
    return sp != mon_bomb && sp != mon_seal_stone;
}

// Filters in two stages: first by side, then by condition. Mode 11 passes both only when the
// candidate is the player and is wounded; modes without a case in the second switch filter by side
// alone.
bool keep_by_mode(const chara* c, const chara* o, int mode) {
    bool keep;
    switch (mode) {
        case 0: keep = chara_is_player_side(o); break;
        case 1:
        case 11: keep = o == player; break;
        case 3: keep = true; break;
        default: keep = !chara_is_player_side(o); break;
    }
    if (!keep) return false;
    switch (mode) {
        case 6: return !has_colour_status(o, c->colour, ab_power_rise, ab_magic_rise, ab_power_stock);
        case 7: return o->ability[ab_double_speed] == 0;
        case 8: return !has_colour_status(o, c->colour, ab_phys_barrier, ab_magic_barrier, ab_light_wall);
        case 10: return species_of(o) != mon_dark_stalker;
        case 9:
        case 11: return o->hp < o->max_hp;
        default: return true;
    }
}

// The nearest basic candidate on the given side; the first on ties.
chara* nearest_of_side(const chara* c, bool player_side) {
    chara* best = nullptr;
    int best_d = 0;
    const int n = list_count(chara_list);
    for (int i = 0; i < n; ++i) {
        chara* o = list_chara(i);
        if (!o || !basic_candidate(c, o) || chara_is_player_side(o) != player_side) continue;
        const int d = chara_distance(c, o);
        if (!best || d < best_d) {
            best = o;
            best_d = d;
        }
    }
    return best;
}

// Checks sight only, not area, so a fallback to the player works at any distance on the floor.
chara* player_if_visible(const chara* c) { return player && visible_to(c, player) ? player : nullptr; }

// The rows whose attack on the cell in front lands whoever stands there.
bool row_always_hits_front(int row) {
    return row == beh_berserk || row == beh_support_rise || row == beh_support_speed || row == beh_support_barrier ||
           row == beh_healer || row == beh_stalker || row == beh_ally_healer;
}

bool plan_is_act(int a) { return a == plan_attack || a == plan_special || a == plan_move || a == plan_jump; }

}  // namespace

// Charm and doll body change sides for targeting and for the attack checks alike. Null belongs to
// no side and gives false.
bool chara_is_player_side(const chara* c) {
    return c && (c == player || c->ability[ab_doll_body] != 0 || c->ability[ab_charm] != 0);
}

// Doubles the larger offset and takes one off for a straight line, so straight beats diagonal at
// equal reach: (1,0) gives 1, (1,1) gives 2, (2,0) gives 3, (2,1) gives 4. A result of 2 or less
// therefore means touching.
int chara_distance(const chara* a, const chara* b) {
    const int dx = std::abs(a->x - b->x);
    const int dy = std::abs(a->y - b->y);
    int d = 2 * (dx > dy ? dx : dy);
    if (dx == 0 || dy == 0) d -= 1;
    return d;
}

// Inside a room the area is that room plus its margin; outside one it shrinks to the eight
// neighbouring cells and the owner's own.
bool chara_in_area(const chara* owner, int x, int y) {
    const int r = room_at(owner->x, owner->y);
    if (r >= 0) return in_room_widened(r, x, y);
    return std::abs(x - owner->x) <= 1 && std::abs(y - owner->y) <= 1;
}

// The order of the tests is the priority: berserk beats confusion, which beats charm, which beats
// bait. The player gets a row only while berserk or charmed. The result is -1 or a valid index, so
// callers need only test the sign.
int chara_behaviour_row_index(const chara* c) {
    if (!c) return -1;
    if (c->kind == chara_player) {
        if (c->ability[ab_berserk]) return beh_berserk;
        if (c->ability[ab_charm]) return beh_charmed_player;
        return -1;
    }
    if (c->ability[ab_berserk]) return beh_berserk;
    if (c->ability[ab_confusion]) return beh_confused;
    const monster_def* d = chara_species(c);
    if (!d) return -1;
    int row;
    if (c->ability[ab_charm])
        row = d->behaviour_charmed;
    else if (c->ability[ab_no_smell] == 0 && floor_find_nearest_item(c, 2))
        row = beh_bait_eater;
    else
        row = d->behaviour;
    return row >= 0 && row < behaviour_table_rows ? row : -1;
}

const behaviour_row* chara_behaviour_row(const chara* c) {
    const int r = chara_behaviour_row_index(c);
    return r >= 0 ? &behaviour_table[r] : nullptr;
}

// Keeps the nearest candidate that passes the mode's filter; the strict comparison leaves ties to
// the one earlier in the list. The old target is dropped first, so no stale one survives a failed
// search.
void monster_pick_target(chara* c) {
    if (!c) return;
    const behaviour_row* row = chara_behaviour_row(c);
    const int mode = row ? row->target_mode : -1;
    c->target = nullptr;
    if (mode >= 0) {
        int best_d = 0;
        const int n = list_count(chara_list);
        for (int i = 0; i < n; ++i) {
            chara* o = list_chara(i);
            if (!o || !basic_candidate(c, o) || !keep_by_mode(c, o, mode)) continue;
            const int d = chara_distance(c, o);
            if (!c->target || d < best_d) {
                c->target = o;
                best_d = d;
            }
        }
        // The player takes precedence here unless both the player and the target found are
        // touching the monster. With the target at distance 1 and the player at 2 the target
        // stays; with the player at 1 and the target at 3 the player replaces it.
        if (mode == 5) {
            if (chara* p = player_if_visible(c)) {
                const bool both_close = c->target && chara_distance(c, c->target) <= 2 && chara_distance(c, p) <= 2;
                if (!both_close) c->target = p;
            }
        } else if (mode >= 6 && mode <= 9) {
            // When nobody lacks the status or is wounded, these modes fall back to the nearest one
            // on the player's side.
            if (!c->target) c->target = nearest_of_side(c, true);
        } else if (mode == 11) {
            // The order matters: a wounded player first, then the nearest character not on the
            // player's side, then the player even at full health.
            if (!c->target) c->target = nearest_of_side(c, false);
            if (!c->target) c->target = player_if_visible(c);
        } else if (mode == 4) {
            if (!c->target) c->target = player_if_visible(c);
        }
    }
    const monster_def* d = chara_species(c);
    // This last resort skips the sight and area tests, and applies even when the monster has no
    // behaviour row.
    if (!c->target && d && d->rank == rank_story) c->target = player;
}

void monster_think(chara* c) {
    if (!c) return;
    const int s = c->step & 1;
    if (c->kind == chara_monster && c->ability[ab_sleep] != 0) {
        // A nonzero roll wakes the sleeper, but the step is spent waiting either way, so a woken
        // monster acts no earlier than its next planned step.
        if (player && within_one(c, player) && !c->fell_asleep) {
            const int roll = rnd(0, 2);
            if (roll != 0) {
                chara_wake(c);
            }
        }
        c->action[s] = plan_wait;
        return;
    }
    monster_pick_target(c);
    // Taken before the handler runs, so after a planned move the goal test below still uses the
    // room the monster started from.
    const int r = room_at(c->x, c->y);
    const behaviour_row* row = chara_behaviour_row(c);
    if (!row) {
        c->action[s] = plan_wait;
        return;
    }
    if (c->target && within_one(c, c->target))
        row->adjacent(c);
    else if (c->target && r >= 0 && in_room_widened(r, c->target->x, c->target->y))
        row->in_room(c);
    else
        row->elsewhere(c);
    // The handler may have moved the monster, so one still lacking a target looks again from its
    // new cell.
    if (!c->target) monster_pick_target(c);
    if (chara* t = c->target) {
        if (within_one(c, t)) {
            // Turns the monster towards a touching target, replacing the handler's facing. From
            // (4,4) to a target at (5,3) this gives (1,-1), and the feasibility check later reads
            // the same facing to find the cell in front.
            c->dir[s][0] = t->x > c->x ? 1 : (t->x < c->x ? -1 : 0);
            c->dir[s][1] = t->y > c->y ? 1 : (t->y < c->y ? -1 : 0);
            c->goal_x = t->x;
            c->goal_y = t->y;
        } else if (r >= 0 && in_room_widened(r, t->x, t->y)) {
            c->goal_x = t->x;
            c->goal_y = t->y;
        }
    }
    if (plan_is_act(c->action[s])) c->last_act_step = s;
}

// Judges the plan at `step` against present positions, so `step` must be set before the call.
// Without a target, only the player's plans, picking up and eating pass.
bool monster_action_feasible(chara* c) {
    if (!c) return false;
    const int s = c->step & 1;
    const int a = c->action[s];
    if (c == player || c->kind == chara_player || a == plan_pick_up || a == plan_eat) return true;
    chara* t = c->target;
    if (!t) return false;
    const int row_i = chara_behaviour_row_index(c);
    const int reach = row_i >= 0 ? behaviour_table[row_i].reach : reach_front;
    const bool berserk = c->ability[ab_berserk] != 0;
    const int dx = c->dir[s][0], dy = c->dir[s][1];
    // A plain attack is held to the cell in front whatever the row's reach; the longer reaches
    // serve the other actions. The target itself must still stand there, not just anyone.
    if (a == plan_attack || reach == reach_front) {
        if (chara_at(c->x + dx, c->y + dy, c) != t) return false;
        if (row_always_hits_front(row_i) || berserk) return true;
        return chara_is_player_side(c) != chara_is_player_side(t);
    }
    switch (reach) {
        case reach_line: {
            if (dx == 0 && dy == 0) return false;
            const int r = room_at(c->x, c->y);
            const monster_def* d = chara_species(c);
            const int own_row = d ? d->behaviour : -1;
            // Uses the species' own row rather than the current one, so a charmed supporter's line
            // still counts whoever it meets.
            const bool hits_any = own_row == beh_support_rise || own_row == beh_support_speed ||
                                  own_row == beh_support_barrier || row_i == beh_berserk || berserk;
            int x = c->x + dx, y = c->y + dy;
            // Bounded by the map: a line never crosses more cells than that.
            for (int guard = 0; guard < map_w + map_h; ++guard) {
                // Someone who doesn't count doesn't block the line; the search goes on behind
                // them. Any character who counts is enough, even if it is not the chosen target.
                if (const chara* o = chara_at(x, y, c)) {
                    if (hits_any || chara_is_player_side(o) != chara_is_player_side(c)) return true;
                }
                if (terrain_is_wall(terrain_at(x, y))) return false;
                const int nx = x + dx, ny = y + dy;
                // Outside a room only the first cell is tried. Inside, the line ends at the room's
                // true bounds without the margin: from x 5 facing right in a room ending at 9,
                // cells 6 to 9 are checked.
                if (r < 0) return false;
                const room& rm = room_table[r];
                if (nx < rm.x1 || nx > rm.x2 || ny < rm.y1 || ny > rm.y2) return false;
                x = nx;
                y = ny;
            }
            return false;
        }
        case reach_room:
            // Only a pair on the player's side is refused, so two monsters may use this reach on
            // each other, unlike the next case.
            return chara_in_area(c, t->x, t->y) && !(chara_is_player_side(c) && chara_is_player_side(t));
        case reach_anywhere:
            return chara_is_player_side(c) != chara_is_player_side(t);
        default:
            return false;
    }
}

// Fills only steps that hold `plan_undecided`, so finished plans survive from pass to pass and the
// steps must hold that value beforehand to be planned.
void monsters_plan_turn() {
    if (!chara_list) return;
    player_ext* pe = chara_pext(player);
    const bool player_fast = player && player->ability[ab_double_speed] != 0;
    for (int pass = 0; pass < plan_passes; ++pass) {
        const int n = list_count(chara_list);
        for (int i = 0; i < n; ++i) {
            chara* c = list_chara(i);
            if (!c || c == player || c->dead) continue;
            const bool two = c->ability[ab_two_moves] != 0;
            const bool fast = c->ability[ab_double_speed] != 0;
            c->step = 0;
            // Ordinary monsters act in the second sub-step alone, and a fast player reduces quick
            // ones to that as well.
            if ((!two && !fast) || player_fast)
                c->action[0] = plan_none;
            else if (c->action[0] == plan_undecided)
                monster_think(c);
            const bool t = monster_triggers_trap(c);
            c->step = 1;
            // A monster with two moves gets its second step only if the first was a move, while a
            // jump or a triggered trap ends the turn for anyone. None of this applies under a fast
            // player, when the first step was empty.
            bool none = !player_fast && ((two && !fast && c->action[0] != plan_move) || c->action[0] == plan_jump || t);
            if (pe && pe->free_turn && !two && !fast) none = true;
            if (none) {
                c->action[1] = plan_none;
            } else if (c->action[1] == plan_undecided) {
                monster_think(c);
                // A fast monster may move and then attack, but not the reverse: attack then move
                // becomes nothing then move.
                if (fast && c->action[0] != plan_move && c->action[1] == plan_move) c->action[0] = plan_none;
            }
        }
        // Checked only after everyone has planned, since a later monster's move can empty the cell
        // an earlier one meant to strike.
        bool changed = false;
        for (int i = 0; i < n; ++i) {
            chara* c = list_chara(i);
            if (!c || c == player || c->dead) continue;
            for (int s = 0; s < 2; ++s) {
                if (c->action[s] != plan_attack && c->action[s] != plan_special) continue;
                c->step = s;
                if (!monster_action_feasible(c)) {
                    c->action[s] = plan_undecided;
                    changed = true;
                }
            }
            c->step = 1;
        }
        // A refused step gets another pass, up to the limit; one refused in the last pass stays
        // undecided.
        if (!changed) break;
    }
    // Toggles on each call while the player is fast, so ordinary monsters plan on one call and are
    // idle on the next. It is changed after the passes so that all of them see the same value.
    if (pe) {
        if (pe->free_turn == 1)
            pe->free_turn = 0;
        else if (player_fast)
            pe->free_turn = 1;
    }
}
