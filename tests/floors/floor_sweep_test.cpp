// Invariants of generated and populated floors over many seeds, every
// dungeon and every generated floor.
#include <gtest/gtest.h>

#include <vector>

#include "data/item_def.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/world/placement.h"
#include "platform/platform.h"
#include "world.h"

namespace {

// Builds floors from a fixed numbering of cases and checks each finished floor against a list of
// rules. case_of turns an index into a dungeon, a floor and a seed, so a case can be repeated from
// its index alone. run_sweep loads the dungeon tables once, then for each case reseeds, clears
// floor_bound_hits and rebuilds the same world, in that order. floor_invariants then only reads
// the global floor state (map, rooms, object list, character list) and stops at the first broken
// rule, naming the case.
struct sweep_case {
    int dungeon, floor;
    unsigned seed;
};

// Case i: dungeons in turn, each dungeon's generated floors in turn.
sweep_case case_of(unsigned i) {
    sweep_case c;
    c.dungeon = static_cast<int>(i % dungeon_row_count);
    // Floors 1 to last_floor - 1 take part, so last_floor must be at least 2 or the modulo below
    // divides by zero. With last_floor 10 the quotients 0 to 8 give floors 1 to 9, and quotient 9
    // starts again at 1.
    int floors = dungeon_def_table[c.dungeon].last_floor - 1;
    c.floor = 1 + static_cast<int>((i / dungeon_row_count) % floors);
    // Unsigned arithmetic wraps, and the odd multiplier keeps the seeds of different cases
    // different: case 0 gets 17, case 1 gets 2654435778.
    c.seed = i * 2654435761u + 17u;
    return c;
}

::testing::AssertionResult floor_invariants(const sweep_case& c) {
    auto fail = [&]() {
        return ::testing::AssertionFailure() << "dungeon " << c.dungeon << " floor " << c.floor << " seed "
                                             << c.seed << ": ";
    };
    // The counter is cleared just before the build, so a hit belongs to this floor.
    if (floor_bound_hits != 0) return fail() << "a search ran into its bound";
    // Terrain: wall outside the playable area, variants kept.
    for (int x = 0; x < map_w; ++x)
        for (int y = 0; y < map_h; ++y) {
            int t = floor_map[x][y].terrain;
            // The rule goes one way: an interior cell may be wall or open.
            if (!cell_in_interior(x, y) && !terrain_is_wall(t)) return fail() << "open cell " << x << "," << y;
            // The first and last rows are left out because the tests below read the rows y - 1 and
            // y + 1.
            if (y >= 1 && y < map_h - 1) {
                // A wall depends on the cell below it: ter_wall above another wall, ter_wall_face
                // above anything else.
                if (terrain_is_wall(t) &&
                    t != (terrain_is_wall(floor_map[x][y + 1].terrain) ? ter_wall : ter_wall_face))
                    return fail() << "wall face at " << x << "," << y;
                // Water depends on the cell above instead: ter_water under water, ter_water_edge
                // under anything else.
                if (terrain_is_water(t) &&
                    t != (terrain_is_water(floor_map[x][y - 1].terrain) ? ter_water : ter_water_edge))
                    return fail() << "water edge at " << x << "," << y;
            }
            if (floor_map[x][y].x != x || floor_map[x][y].y != y) return fail() << "cell coordinates";
        }
    // Every dry cell reachable on foot from the player, so every room from every other.
    static int seen[map_w][map_h];
    // The array is static and keeps the marks of the previous floor, so it must be cleared before
    // the fill.
    for (auto& col : seen)
        for (int& v : col) v = 0;
    std::vector<std::pair<int, int>> stack{{player->x, player->y}};
    seen[player->x][player->y] = 1;
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        // Steps go in four directions only, so two areas that touch just at a corner count as cut
        // off.
        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
            int nx = x + dx[k], ny = y + dy[k];
            // cell_in_map has to come first, since it guards the two array accesses. Marking a
            // cell before it is pushed puts it on the stack at most once.
            if (!cell_in_map(nx, ny) || seen[nx][ny] || !terrain_is_dry_floor(floor_map[nx][ny].terrain)) continue;
            seen[nx][ny] = 1;
            stack.push_back({nx, ny});
        }
    }
    for (int x = 0; x < map_w; ++x)
        for (int y = 0; y < map_h; ++y)
            if (terrain_is_dry_floor(floor_map[x][y].terrain) && !seen[x][y])
                return fail() << "cell " << x << "," << y << " cut off";
    int shops = 0, used = 0;
    for (int i = 0; i < room_count; ++i) {
        const room& r = room_table[i];
        if (r.kind == room_unused) continue;
        ++used;
        if (r.kind != room_normal && r.kind != room_shop && r.kind != room_house)
            return fail() << "layout kind left in room " << i;
        shops += r.kind == room_shop;
        bool dry = false;
        for (int x = r.x1; x <= r.x2; ++x)
            for (int y = r.y1; y <= r.y2; ++y) dry = dry || terrain_is_dry_floor(floor_map[x][y].terrain);
        if (!dry) return fail() << "room " << i << " without floor";
    }
    if (used == 0) return fail() << "no room";
    if (shops > 1) return fail() << shops << " shops";
    // Objects: one stairs, never two on a cell, items in rooms, none but goods in the shop.
    int stairs = 0;
    int n = list_count(floor_object_list);
    for (int i = 0; i < n; ++i) {
        const floor_object* o = static_cast<const floor_object*>(list_get(floor_object_list, i));
        if (!terrain_is_dry_floor(terrain_at(o->x, o->y))) return fail() << "object off the floor";
        // Starting at i + 1 compares each pair once.
        for (int j = i + 1; j < n; ++j) {
            const floor_object* p = static_cast<const floor_object*>(list_get(floor_object_list, j));
            if (o->x == p->x && o->y == p->y) return fail() << "two objects on " << o->x << "," << o->y;
        }
        int kind = object_item_kind(o);
        stairs += kind == item_stairs;
        // room_at gives -1 outside the rooms, so r is tested before it indexes room_table.
        int r = room_at(o->x, o->y);
        const item_instance* it = object_item(o);
        if (it && kind != item_job_altar && r == -1) return fail() << "item " << kind << " outside the rooms";
        // This and the goods test below are the two halves of one rule: an item lies in the shop
        // exactly when it is marked as goods.
        if (it && r >= 0 && room_table[r].kind == room_shop && !it->shop_goods)
            return fail() << "item " << kind << " in the shop";
        if (it && it->shop_goods && (r < 0 || room_table[r].kind != room_shop)) return fail() << "goods outside";
        if (o->kind == obj_trap) {
            if (r == -1) return fail() << "trap outside the rooms";
            if (o->x == player->x && o->y == player->y) return fail() << "trap under the player";
            for (int k = 0; k < 2; ++k) {
                int ex, ey;
                // ex and ey are read only if keeper k has an entrance. An entrance at (32, 14)
                // bars traps from x 31..33, y 13..15.
                if (shop_keeper_entrance(k, &ex, &ey) && std::abs(o->x - ex) <= 1 && std::abs(o->y - ey) <= 1)
                    return fail() << "trap by a keeper's entrance";
            }
        }
    }
    if (stairs != 1) return fail() << stairs << " stairs";
    // House loot: every house holds at least its seven items.
    for (int i = 0; i < room_count; ++i) {
        if (room_table[i].kind != room_house) continue;
        int loot = 0;
        for (int k = 0; k < n; ++k) {
            const floor_object* o = static_cast<const floor_object*>(list_get(floor_object_list, k));
            loot += o->kind == obj_item && room_at(o->x, o->y) == i;
        }
        if (loot < 7) return fail() << "house " << i << " holds " << loot << " items";
    }
    // Characters: on walkable cells, one per cell.
    int cn = list_count(chara_list);
    for (int i = 0; i < cn; ++i) {
        const chara* a = static_cast<const chara*>(list_get(chara_list, i));
        // The answer depends on the character, as abilities such as ab_water_walk open further
        // cells to it.
        if (!cell_walkable(a, a->x, a->y)) return fail() << "character on a cell it cannot stand on";
        // Monsters are put until they stand in a room. The player and the keepers
        // are put once: next to a taken cell by a door they may end in the corridor.
        const monster_def* d = chara_species(a);
        // A character without a species entry has a null d and does not count as a keeper.
        bool keeper = d && (d->id == mon_shopkeeper || d->id == mon_shop_sister);
        if (a != player && !keeper && room_at(a->x, a->y) == -1) return fail() << "monster outside the rooms";
        for (int j = i + 1; j < cn; ++j) {
            const chara* b = static_cast<const chara*>(list_get(chara_list, j));
            if (a->x == b->x && a->y == b->y) return fail() << "two characters on " << a->x << "," << a->y;
        }
    }
    return ::testing::AssertionSuccess();
}

void run_sweep(unsigned count) {
    std::vector<dungeon_tables> tables(dungeon_row_count);
    for (int d = 0; d < dungeon_row_count; ++d) {
        tables[d] = load_dungeon_tables(d);
        // A failed ASSERT returns from run_sweep, so no floor is built from a table that did not
        // load.
        ASSERT_TRUE(tables[d].ok) << "dungeon data image " << d;
    }
    world w;
    int shops_in_8 = 0, grids_in_8 = 0;
    for (unsigned i = 0; i < count; ++i) {
        sweep_case c = case_of(i);
        plat::mt_seed(c.seed);
        floor_bound_hits = 0;
        w.build(c.dungeon, c.floor, tables[c.dungeon]);
        ASSERT_TRUE(floor_invariants(c));
        if (c.dungeon == 8 && floor_last_layout >= layout_id_grid_3x3) {
            ++grids_in_8;
            for (const room& r : room_table) shops_in_8 += r.kind == room_shop;
        }
    }
    // Dungeon 8 always looks for a shop on grid floors.
    if (grids_in_8 > 10) {
        // With 21 grid floors the bar is 10, so at least 11 shops are needed. Ten grid floors or
        // fewer are too small a sample and are not judged.
        EXPECT_GT(shops_in_8, grids_in_8 / 2);
    }
}

TEST(FloorSweep, ShortInvariants) { run_sweep(300); }

// Cases depend only on their index, so the first 300 here are the ones of the short test.
TEST(FloorSweep, Invariants_Sweep_Long) { run_sweep(10000); }

}  // namespace
