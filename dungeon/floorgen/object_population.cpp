/*
 * Fills a laid-out floor with its stairs, job altars, items, traps and extra monster-house loot,
 * in that order. Rooms, shop entrances and, where it matters, the player's position must be set
 * beforehand, since placement tests against them. Items and traps are placed again until they lie
 * in a room, with a bound on the tries. The order of steps and draws decides the floor a seed
 * gives.
 */
#include "dungeon/floorgen/object_population.h"

#include <cstdlib>

#include "data/item_def.h"
#include "data/trap_def.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "engine/ptr_list.h"
#include "engine/random.h"

namespace {

constexpr int draw_loop_bound = 100000;

void ensure_list() {
    if (!floor_object_list) floor_object_list = list_new_default();
}

// Run ahead of every try, so a retry starts with the object off the list.
void unlist(floor_object* o) {
    if (floor_object_list) list_remove_item(floor_object_list, o);
}

bool lies_in_room(const floor_object* o) { return room_at(o->x, o->y) != -1; }

// The draw is made even without a lottery, when the result is a coin, so the random sequence
// advances alike.
int pick_lottery(const floor_population& p) {
    int i = rnd(0, 1023);
    return p.item_lottery ? static_cast<int>(p.item_lottery[i]) : static_cast<int>(item_coin);
}

}  // namespace

void floor_place_objects(const floor_population& p) {
    ensure_list();
    // Stairs.
    floor_object_place_random(item_object_new(item_stairs));
    // Job altars.
    if (p.dungeon == 10) {
        // In dungeon 10 altars appear on floor 1 only, seven around the player, or around (40, 29)
        // without one.
        if (p.floor == 1)
            for (int i = 0; i < 7; ++i)
                floor_object_place_near(item_object_new(item_job_altar), player ? player->x : 40,
                                        player ? player->y : 29);
    } else if (p.floor >= p.job_floor + 3) {
        // With job_floor 5, each floor from 8 on gets one altar.
        floor_object_place_random(item_object_new(item_job_altar));
    }
    // Items.
    int n = p.floor <= 10 ? rnd(2, 7) : p.floor <= 20 ? rnd(2, 6) : rnd(2, 5);
    for (int i = 0; i < n; ++i) {
        floor_object* o = item_object_new(pick_lottery(p));
        // A failed creation is not made up for: the floor gets one item fewer.
        if (!o) continue;
        int guard = 0;
        do {
            unlist(o);
            floor_object_place_random(o);
        } while (!lies_in_room(o) && ++guard < draw_loop_bound);
        // After 100000 misses the object stays where the last try put it, and the hit is counted.
        if (guard >= draw_loop_bound) ++floor_bound_hits;
    }
    // Traps.
    n = rnd(p.traps_min, p.traps_max);
    for (int i = 0; i < n; ++i) {
        int c = rnd(1, trap_weight_total);
        floor_object* o = trap_object_new(trap_pick_by_weight(c));
        if (!o) continue;
        int guard = 0;
        for (;;) {
            unlist(o);
            floor_object_place_random(o);
            // A trap may not lie under the player or within one cell of a shop entrance: one at
            // (20, 10) rules out x 19 to 21 with y 9 to 11.
            bool ok = lies_in_room(o) && !(player && o->x == player->x && o->y == player->y);
            for (int k = 0; ok && k < 2; ++k) {
                int ex, ey;
                if (shop_keeper_entrance(k, &ex, &ey) && std::abs(o->x - ex) <= 1 && std::abs(o->y - ey) <= 1)
                    ok = false;
            }
            if (ok) break;
            if (++guard >= draw_loop_bound) {
                ++floor_bound_hits;
                break;
            }
        }
    }
    // Monster-house loot.
    for (int ri = 0; ri < room_count; ++ri) {
        const room& rm = room_table[ri];
        if (rm.kind != room_house) continue;
        n = rnd(7, 10);
        for (int i = 0; i < n; ++i) {
            floor_object* o = item_object_new(pick_lottery(p));
            if (!o) continue;
            int guard = 0;
            do {
                unlist(o);
                // The row is drawn before the column; swapping the two would change the floor a
                // seed gives.
                int y = rnd(rm.y1, rm.y2);
                int x = rnd(rm.x1, rm.x2);
                floor_object_place_near(o, x, y);
            } while (!lies_in_room(o) && ++guard < draw_loop_bound);
            if (guard >= draw_loop_bound) ++floor_bound_hits;
        }
    }
}
