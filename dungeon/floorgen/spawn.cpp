/*
 * Puts monsters on a floor in two ways: a whole population when the floor is new, and now and then
 * a single arrival later. populate_floor first scatters monsters over the rooms, then goes through
 * the monster houses, settling each one's colour and its unique owner or theme before filling it
 * with sleepers. Species come from the floor's 16 slots or from a den_table row, and an empty
 * floor slot costs that monster. What is placed hangs on a chain of rnd draws, so adding or moving
 * one changes what the later draws decide.
 */
#include "dungeon/floorgen/spawn.h"

#include <cstdlib>
#include <cstring>

#include "data/ability_def.h"
#include "data/monster_def.h"
#include "dungeon/floorgen/object_population.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/floorgen/floor_gen.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/world/placement.h"
#include "engine/random.h"

// house_kind indexes the rows, so their order is fixed. The repeated 182s only pad a row to 30;
// theme_species redraws over them.
const int den_table[den_theme_count][den_theme_len] = {
    // power
    {23, 24, 25, 26, 27, 28, 29, 50, 51, 52, 65, 66, 67, 68, 69, 70, 71, 72, 91, 92, 93, 97, 103, 104, 105,
     109, 110, 111, 182, 182},
    // magic
    {11, 12, 13, 14, 15, 16, 17, 18, 19, 85, 86, 87, 88, 89, 90, 99, 76, 77, 78, 33, 34, 35, 182, 182, 182,
     182, 182, 182, 182, 182},
    // undead
    {5, 6, 7, 44, 45, 46, 47, 48, 49, 56, 57, 58, 76, 77, 78, 182, 182, 182, 182, 182, 182, 182, 182, 182,
     182, 182, 182, 182, 182, 182},
    // ranged
    {36, 37, 38, 39, 40, 41, 42, 43, 106, 107, 108, 61, 8, 9, 10, 182, 182, 182, 182, 182, 182, 182, 182, 182,
     182, 182, 182, 182, 182, 182},
    // thieves
    {20, 21, 22, 79, 80, 81, 106, 107, 108, 182, 182, 182, 182, 182, 182, 182, 182, 182, 182, 182, 182, 182,
     182, 182, 182, 182, 182, 182, 182, 182},
    // bad status
    {30, 31, 32, 53, 54, 55, 59, 60, 61, 62, 63, 64, 82, 83, 84, 94, 95, 96, 98, 41, 42, 43, 182, 182, 182,
     182, 182, 182, 182, 182},
};

namespace {

constexpr int place_loop_bound = 10000;

// Gives 255 for a missing row or a slot out of range, the same value as an empty slot, so callers
// need only the one monster_kind_valid test.
int spawn_species(const spawn_context& s, int slot) {
    if (!s.spawn_row || slot < 0 || slot > 15) return 255;
    return s.spawn_row[slot];
}

void clear_plans(chara* c) {
    c->action[0] = 0;
    c->action[1] = 0;
}

// Put inside the room by a drawn cell (y first), again until it stands in a room.
void place_in_house(chara* c, const room& rm) {
    int guard = 0;
    // The place reached is tested afterwards because chara_place_near need not use the drawn cell;
    // a cell in any room passes.
    do {
        int y = rnd(rm.y1, rm.y2);
        int x = rnd(rm.x1, rm.x2);
        chara_place_near(c, x, y);
    } while (room_at(c->x, c->y) == -1 && ++guard < place_loop_bound);
    if (guard >= place_loop_bound) ++floor_bound_hits;
}

// A species the den's theme offers: the theme's row, redrawn over empty slots.
int theme_species(int theme) {
    for (int guard = 0; guard < place_loop_bound; ++guard) {
        // Each filled slot is equally likely after the redraws: the thieves' row has 9 of 30
        // filled, so each of its species comes up one time in nine.
        int k = rnd(0, den_theme_len - 1);
        if (den_table[theme][k] != den_empty) return den_table[theme][k];
    }
    ++floor_bound_hits;
    return den_table[theme][0];
}

}  // namespace

void populate_floor(const spawn_context& s) {
    static const int max_by_dungeon[4] = {8, 9, 10, 11};
    int m = s.dungeon >= 0 && s.dungeon < 4 ? max_by_dungeon[s.dungeon] : 12;
    int count = rnd(6, m);
    for (int i = 0; i < count; ++i) {
        int slot = rnd(0, 15);
        int species = spawn_species(s, slot);
        if (!monster_kind_valid(species)) continue;
        chara* c = monster_new(species);
        int guard = 0;
        do {
            chara_place_random(c);
        } while (room_at(c->x, c->y) == -1 && ++guard < place_loop_bound);
        if (guard >= place_loop_bound) ++floor_bound_hits;
        chara_list_add(c);
        if (rnd(0, 2) == 0) c->ability[ab_sleep] = 1;
        clear_plans(c);
    }
    for (int ri = 0; ri < room_count; ++ri) {
        room& rm = room_table[ri];
        if (rm.kind != room_house) continue;
        int c0 = rnd(0, 2);
        rm.house_colour = c0 == 0 ? rnd(1, 3) : 0;
        rm.house_kind = house_ordinary;
        rm.owner_name[0] = 0;
        // The owner draw is made on every floor; above 50 it is ignored.
        int od = rnd(0, 1);
        if (od == 0 && s.floor <= 50) {
            int cand[32];
            int n = 0;
            for (int k = 0; k < 32; ++k) {
                int species = 115 + k;
                if (!s.den_ranges || !monster_kind_valid(species)) continue;
                // Ranges include both ends: with {10, 20} the unique can own a den on floor 10 and
                // on floor 20.
                if (s.floor < s.den_ranges[k][0] || s.floor > s.den_ranges[k][1]) continue;
                if (monster_def_table[species].unique_done) continue;
                cand[n++] = species;
            }
            if (n > 0) {
                int pick = rnd(0, n - 1);
                chara* c = monster_new(cand[pick]);
                if (rm.house_colour != 0) chara_set_colour(c, rm.house_colour);
                place_in_house(c, rm);
                chara_list_add(c);
                c->ability[ab_sleep] = 1;
                clear_plans(c);
                std::strncpy(rm.owner_name, chara_name(c), owner_name_len - 1);
                // strncpy leaves no ending zero when the name fills the field, so it is set by
                // hand.
                rm.owner_name[owner_name_len - 1] = 0;
            }
        }
        // An empty owner_name is the sign that no owner was placed; a den with an owner keeps
        // house_ordinary and is filled from the floor's slots.
        if (rm.owner_name[0] == 0) {
            // The chance is drawn whenever the den has no owner, also above floor 50.
            bool themed = chance(s.den_percent);
            if (themed && s.floor <= 50) rm.house_kind = rnd(0, 5);
        }
        int n = rnd(10, 18);
        for (int i = 0; i < n; ++i) {
            int species;
            if (rm.house_kind == house_ordinary) {
                int slot = rnd(0, 15);
                species = spawn_species(s, slot);
            } else {
                species = theme_species(rm.house_kind);
            }
            if (!monster_kind_valid(species)) continue;
            chara* c = monster_new(species);
            if (rm.house_colour != 0) chara_set_colour(c, rm.house_colour);
            place_in_house(c, rm);
            chara_list_add(c);
            c->ability[ab_sleep] = 1;
            clear_plans(c);
        }
    }
}

void spawn_random_monster(const spawn_context& s) {
    if (!player) return;
    player_ext* pe = chara_pext(player);
    if (!pe) return;
    // One chance in 51 per call, or one in 26 with ab_spawn_up.
    int d = player->ability[ab_spawn_up] != 0 ? rnd(0, 25) : rnd(0, 50);
    if (d != 0) return;
    // Wide enough for any counters a restored record may carry.
    if (static_cast<int64_t>(pe->turn) - pe->floor_start_turn >= 500) return;
    int slot = rnd(0, 15);
    int species = spawn_species(s, slot);
    if (!monster_kind_valid(species) || s.floor == s.last_floor) return;
    chara* c = monster_new(species);
    int player_room = room_at(player->x, player->y);
    bool placed = false;
    for (int i = 0; i < 102 && !placed; ++i) {
        chara_place_random(c);
        int r = room_at(c->x, c->y);
        // Another room will do at any distance; in the player's own room the monster must be more
        // than 10 cells away along x or y. Cells outside rooms share the value -1, so with the
        // player in a corridor, other corridor cells need the distance too.
        placed = r != player_room || std::abs(c->x - player->x) > 10 || std::abs(c->y - player->y) > 10;
    }
    if (!placed) {
        // Not in chara_list yet, so it can be freed directly.
        chara_free(c);
        return;
    }
    chara_list_add(c);
    if (rnd(0, 2) == 0) c->ability[ab_sleep] = 1;
}
