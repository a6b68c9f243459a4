/*
 * Picks one key for the player's present turn from the state of the floor. fighting_key looks
 * first for a foe within reach of a blow, then runs a breadth-first search over the map for a foe,
 * then one for the stairs, and rests when both searches fail. Nothing is kept between calls, so
 * turning to a foe and striking it come out of two calls that each look at the floor anew.
 */
#include "fights/bot.h"

#include <deque>
#include <vector>

#include "data/ability_def.h"
#include "data/item_def.h"
#include "dungeon/monsters/monster_plan.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "engine/ptr_list.h"

namespace fighttest {

namespace {

// The four straight ways come first, so foe_beside finds a foe on a straight side before one on a
// diagonal.
constexpr int ring[8][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

bool foe(const chara* c) {
    if (!c || c == player || c->dead || chara_is_player_side(c)) return false;
    return c->ability[ab_invisible] == 0 || player->ability[ab_see_invisible] != 0;
}

// A blow that way reaches: the cell and both corner cells.
bool blow_open(int dx, int dy) {
    return cell_approachable(player, player->x + dx, player->y + dy) &&
           cell_approachable(player, player->x, player->y + dy) && cell_approachable(player, player->x + dx, player->y);
}

bool step_open(int x, int y, int dx, int dy) {
    return cell_walkable(player, x + dx, y + dy) && cell_walkable(player, x, y + dy) && cell_walkable(player, x + dx, y);
}

// The first step of a shortest walk (eight ways, no corner cut, round
// everybody) to any cell the goal test takes; {0, 0} for none.
template <class Goal>
void first_step_to(Goal goal, int* sx, int* sy) {
    *sx = *sy = 0;
    // Holds the cell each cell was reached from, as y * map_w + x, with -1 for not reached. The
    // start points to itself and so is never entered again, which also means that a goal under the
    // player gives {0, 0}.
    std::vector<int> from(map_w * map_h, -1);
    std::deque<int> open;
    const int start = player->y * map_w + player->x;
    from[start] = start;
    open.push_back(start);
    while (!open.empty()) {
        const int c = open.front();
        open.pop_front();
        const int x = c % map_w, y = c / map_w;
        for (const auto& d : ring) {
            const int nx = x + d[0], ny = y + d[1];
            if (!cell_in_map(nx, ny) || from[ny * map_w + nx] >= 0) continue;
            if (!step_open(x, y, d[0], d[1])) continue;
            // Asked before the check for somebody in the way: a foe's own cell is occupied and
            // would otherwise be passed over.
            if (goal(nx, ny)) {
                int at = c;
                int step = ny * map_w + nx;
                // Walks back until the predecessor is the start; step is then the first cell of
                // the way. When the goal lies beside the start the loop does not run and step is
                // the goal itself.
                while (at != start) {
                    step = at;
                    at = from[at];
                }
                *sx = step % map_w - player->x;
                *sy = step / map_w - player->y;
                return;
            }
            if (chara_at(nx, ny, player)) continue;
            from[ny * map_w + nx] = c;
            open.push_back(ny * map_w + nx);
        }
    }
}

const floor_object* stairs_object() {
    for (int i = 0; i < list_count(floor_object_list); ++i) {
        const floor_object* o = static_cast<const floor_object*>(list_get(floor_object_list, i));
        if (object_item_kind(o) == item_stairs) return o;
    }
    return nullptr;
}

}  // namespace

int direction_key(int dx, int dy) {
    if (dx == -1 && dy == 0) return 0x25;
    if (dx == 0 && dy == -1) return 0x26;
    if (dx == 1 && dy == 0) return 0x27;
    if (dx == 0 && dy == 1) return 0x28;
    // Only diagonals should get here; fighting_key rules out {0, 0} before it calls.
    return 0x60 + delta_to_dir({dx, dy});  // the numeric keypad
}

chara* foe_beside() {
    for (const auto& d : ring) {
        chara* c = chara_at(player->x + d[0], player->y + d[1], player);
        if (foe(c) && blow_open(d[0], d[1])) return c;
    }
    return nullptr;
}

int fighting_key() {
    if (!player) return vk_rest;
    if (chara* c = foe_beside()) {
        const int dx = c->x - player->x, dy = c->y - player->y;
        // Facing it: strike. Else the arrow towards it turns the player
        // (a step into somebody is refused and costs no turn).
        if (player->dir[0][0] == dx && player->dir[0][1] == dy) return vk_attack;
        return direction_key(dx, dy);
    }
    int sx, sy;
    first_step_to(
        [](int x, int y) {
            const chara* c = chara_at(x, y, player);
            return foe(c);
        },
        &sx, &sy);
    if (sx == 0 && sy == 0) {
        if (const floor_object* s = stairs_object()) {
            const int tx = s->x, ty = s->y;
            first_step_to([tx, ty](int x, int y) { return x == tx && y == ty; }, &sx, &sy);
        }
    }
    if (sx == 0 && sy == 0) return vk_rest;
    return direction_key(sx, sy);
}

}  // namespace fighttest
