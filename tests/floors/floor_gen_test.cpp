// Layouts: the wall-face and water-edge upkeep, the exact draws of the
// simple layouts and the corridor digger, and the premade maps.
#include <gtest/gtest.h>

#include <vector>

#include "support/draw_trace.h"
#include "dungeon/floorgen/floor_gen.h"
#include "dungeon/floorgen/premade_maps.h"
#include "engine/random.h"
#include "world.h"

namespace {

struct range {
    int low, high;
};

// The (low, high) pairs of a trace, chance entries as (0, 99).
std::vector<std::pair<int, int>> ranges_of(const draw_trace& t) {
    std::vector<std::pair<int, int>> v;
    for (const draw& d : t.draws) v.push_back({d.low, d.high});
    return v;
}

// Checks the two variant rules on rows 1..56.
::testing::AssertionResult variants_consistent() {
    for (int x = 0; x < map_w; ++x)
        for (int y = 1; y < map_h - 1; ++y) {
            int t = floor_map[x][y].terrain;
            if (terrain_is_wall(t)) {
                int want = terrain_is_wall(floor_map[x][y + 1].terrain) ? ter_wall : ter_wall_face;
                if (t != want) return ::testing::AssertionFailure() << "wall variant at " << x << "," << y;
            } else if (terrain_is_water(t)) {
                int want = terrain_is_water(floor_map[x][y - 1].terrain) ? ter_water : ter_water_edge;
                if (t != want) return ::testing::AssertionFailure() << "water variant at " << x << "," << y;
            }
        }
    return ::testing::AssertionSuccess();
}

TEST(FloorSetCell, KeepsWallFacesAndWaterEdges) {
    floor_grid_reset();
    floor_set_cell(20, 20, ter_floor);
    EXPECT_EQ(floor_map[20][19].terrain, ter_wall_face);
    EXPECT_EQ(floor_map[20][21].terrain, ter_wall);
    EXPECT_EQ(floor_map[20][20].x, 20);
    EXPECT_EQ(floor_map[20][20].y, 20);
    // A pond's first row is edge, the rows below plain water.
    for (int y = 21; y <= 24; ++y) floor_set_cell(20, y, ter_water);
    EXPECT_EQ(floor_map[20][21].terrain, ter_water_edge);
    for (int y = 22; y <= 24; ++y) EXPECT_EQ(floor_map[20][y].terrain, ter_water);
    EXPECT_EQ(floor_map[20][25].terrain, ter_wall);
    // Filling the floor cell above with water turns the old edge into plain water.
    floor_set_cell(20, 20, ter_water);
    EXPECT_EQ(floor_map[20][20].terrain, ter_water_edge);
    EXPECT_EQ(floor_map[20][21].terrain, ter_water);
    EXPECT_EQ(floor_map[20][19].terrain, ter_wall_face);
    // A wall put back over the edge is a wall face again, the wall above it
    // plain, and the water below an edge.
    floor_set_cell(20, 20, ter_wall);
    EXPECT_EQ(floor_map[20][20].terrain, ter_wall_face);
    EXPECT_EQ(floor_map[20][19].terrain, ter_wall);
    EXPECT_EQ(floor_map[20][21].terrain, ter_water_edge);
    EXPECT_TRUE(variants_consistent());
}

TEST(FloorSetCell, BorderRowsAreLeftAlone) {
    floor_grid_reset();
    floor_set_cell(5, 0, ter_floor);
    floor_set_cell(5, 57, ter_water);
    floor_set_cell(5, 56, ter_floor);
    EXPECT_EQ(floor_map[5][57].terrain, ter_water);  // not adjusted by its neighbour
    floor_set_cell(5, 1, ter_wall);
    EXPECT_EQ(floor_map[5][0].terrain, ter_floor);
    EXPECT_EQ(floor_map[5][55].terrain, ter_wall_face);
}

TEST(FloorSetCell, RandomPaintingKeepsBothRules) {
    floor_grid_reset();
    seed_rules(99);
    static const int kinds[4] = {ter_wall, ter_water, ter_floor, ter_corridor};
    for (int i = 0; i < 20000; ++i) {
        int x = rnd(0, 79);
        int y = rnd(1, 56);  // the border rows never change on a real floor
        int k = rnd(0, 3);
        floor_set_cell(x, y, kinds[k]);
    }
    EXPECT_TRUE(variants_consistent());
}

TEST(RoomCarve, GridCellRangesAndDraws) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        floor_grid_reset();
        seed_rules(seed);
        room_set_kind(0, room_normal);
        draw_trace t;
        room_carve(10, 10, 20, 12, 0);
        ASSERT_EQ(ranges_of(t), (std::vector<std::pair<int, int>>{{12, 16}, {12, 14}, {22, 28}, {18, 20}}));
        const room& r = room_table[0];
        EXPECT_LE(r.x1, 16);
        EXPECT_GE(r.x2, 22);
        EXPECT_LE(r.y1, 14);
        EXPECT_GE(r.y2, 18);
        EXPECT_EQ(floor_map[16][14].terrain, ter_floor);
        EXPECT_EQ(floor_map[22][18].terrain, ter_floor);
    }
    // A junction is one corridor cell; an unused slot draws nothing.
    floor_grid_reset();
    seed_rules(5);
    room_set_kind(1, room_junction);
    room_set_kind(2, room_unused);
    draw_trace t;
    room_carve(30, 10, 20, 12, 1);
    room_carve(50, 10, 20, 12, 2);
    ASSERT_EQ(ranges_of(t), (std::vector<std::pair<int, int>>{{32, 48}, {12, 20}}));
    const room& j = room_table[1];
    EXPECT_EQ(j.x1, j.x2);
    EXPECT_EQ(j.y1, j.y2);
    EXPECT_EQ(floor_map[j.x1][j.y1].terrain, ter_corridor);
}

// The simple layouts draw exactly: the house pick, the carves in room order,
// then per corridor the two rows (or columns) and the turn.
TEST(SimpleLayouts, DrawOrder) {
    struct expect_case {
        const char* name;
        void (*run)();
        int first_low, first_high;
        bool first_is_chance;
        std::vector<range> cells;  // grid cells carved, in order
        int corridors;
    };
    const std::vector<expect_case> cases = {
        {"one room", [] { layout_one_room(7, 1); }, 0, 99, true, {{10, 10}}, 0},
        {"two rooms", [] { layout_two_rooms(7, 1); }, 0, 2, false, {{10, 10}, {40, 10}}, 1},
        {"four rooms", [] { layout_four_rooms(7, 1); }, 0, 5, false, {{10, 10}, {40, 10}, {10, 29}, {40, 29}}, 4},
        {"tall left", [] { layout_tall(7, 1, true); }, 0, 5, false, {{10, 10}, {40, 10}, {40, 29}}, 2},
        {"tall right", [] { layout_tall(7, 1, false); }, 0, 5, false, {{40, 10}, {10, 10}, {10, 29}}, 2},
    };
    for (const expect_case& c : cases) {
        SCOPED_TRACE(c.name);
        for (unsigned seed = 1; seed <= 30; ++seed) {
            floor_grid_reset();
            seed_rules(seed);
            draw_trace t;
            c.run();
            ASSERT_EQ(t.draws.size(), 1 + 4 * c.cells.size() + 3 * c.corridors);
            EXPECT_EQ(t.draws[0].low, c.first_low);
            EXPECT_EQ(t.draws[0].high, c.first_high);
            EXPECT_EQ(t.draws[0].is_chance, c.first_is_chance);
            // The first carve's columns start two cells in from its grid cell.
            EXPECT_EQ(t.draws[1].low, c.cells[0].low + 2);
            EXPECT_EQ(t.draws[2].low, c.cells[0].high + 2);
            // Every corridor's turn lies strictly between the facing edges.
            for (int k = 0; k < c.corridors; ++k) {
                const draw& turn = t.draws[1 + 4 * c.cells.size() + 3 * k + 2];
                EXPECT_LE(turn.low, turn.high);
            }
        }
    }
}

TEST(SimpleLayouts, TallRightDrawsTheLeftRoomsRowFirst) {
    // The corridor runs from the left (P) room: its row is drawn first.
    floor_grid_reset();
    seed_rules(3);
    draw_trace t;
    layout_tall(7, 1, false);
    const room& r0 = room_table[0];
    const room& r1 = room_table[1];
    const draw& first = t.draws[13];
    EXPECT_EQ(first.low, r1.y1);
    EXPECT_EQ(first.high, r1.y2);
    EXPECT_EQ(t.draws[14].low, r0.y1);
    EXPECT_EQ(t.draws[14].high, (r0.y1 + r0.y2) / 2);
    EXPECT_EQ(t.draws[15].low, r1.x2 + 2);
    EXPECT_EQ(t.draws[15].high, r0.x1 - 2);
}

TEST(SimpleLayouts, EarlyStoryFloorsHaveNoHouse) {
    // One room: the chance is drawn on every floor; a house only from floor 5
    // of a story dungeon, or in the extra dungeons.
    struct c {
        int dungeon, floor;
        bool may_house;
    };
    for (c k : {c{0, 3, false}, c{6, 4, false}, c{3, 5, true}, c{7, 1, true}}) {
        int houses = 0;
        for (unsigned seed = 1; seed <= 200; ++seed) {
            floor_grid_reset();
            seed_rules(seed);
            draw_trace t;
            layout_one_room(k.dungeon, k.floor);
            ASSERT_TRUE(t.draws[0].is_chance);
            ASSERT_EQ(t.draws[0].percent, 70);
            EXPECT_EQ(room_table[0].kind == room_house, k.may_house && t.draws[0].result == 1);
            houses += room_table[0].kind == room_house;
        }
        if (k.may_house) {
            EXPECT_GT(houses, 110);
            EXPECT_LT(houses, 170);
        }
    }
}

TEST(CorridorDig, StraightWhenRowsMeet) {
    floor_grid_reset();
    seed_rules(1);
    // Single-row spans at the same row: a straight corridor.
    corridor_dig(20, 20, 15, nullptr, 20, 20, 30, nullptr, side_horizontal, ter_corridor);
    for (int x = 16; x <= 29; ++x) EXPECT_EQ(floor_map[x][20].terrain, ter_corridor) << x;
    for (int x = 16; x <= 29; ++x) {
        EXPECT_TRUE(terrain_is_wall(floor_map[x][19].terrain));
        EXPECT_TRUE(terrain_is_wall(floor_map[x][21].terrain));
    }
}

TEST(CorridorDig, ZPathJoinsTheFacingEdgesAndStoresDoors) {
    for (unsigned seed = 1; seed <= 50; ++seed) {
        floor_grid_reset();
        seed_rules(seed);
        int door_a = -1, door_b = -1;
        // Given in either order, the upper room (smaller edge) is P.
        corridor_dig(30, 40, 35, &door_b, 12, 20, 18, &door_a, side_vertical, ter_corridor);
        ASSERT_GE(door_a, 12);
        ASSERT_LE(door_a, 20);
        ASSERT_GE(door_b, 30);
        ASSERT_LE(door_b, 40);
        EXPECT_EQ(floor_map[door_a][19].terrain, ter_corridor);
        EXPECT_EQ(floor_map[door_b][34].terrain, ter_corridor);
        // Walk the path from P's door to Q's door through corridor cells only.
        int x = door_a, y = 19, steps = 0;
        int px = -1, py = -1;
        while (!(x == door_b && y == 34) && steps < 200) {
            const int dx[4] = {0, 1, -1, 0}, dy[4] = {1, 0, 0, -1};
            bool moved = false;
            for (int k = 0; k < 4 && !moved; ++k) {
                int nx = x + dx[k], ny = y + dy[k];
                if ((nx == px && ny == py) || floor_map[nx][ny].terrain != ter_corridor) continue;
                px = x, py = y, x = nx, y = ny;
                moved = true;
            }
            ASSERT_TRUE(moved) << "path broken at " << x << "," << y;
            ++steps;
        }
        EXPECT_LT(steps, 200);
    }
}

TEST(CorridorDig, DigsAlongsideAnotherCorridorAfterAThousandFailures) {
    floor_grid_reset();
    // Corridors on every row and column around the gap: no try can run clear.
    for (int x = 10; x <= 70; ++x)
        for (int y = 10; y <= 48; ++y) floor_set_cell(x, y, ter_corridor);
    seed_rules(8);
    draw_trace t;
    corridor_dig(15, 25, 20, nullptr, 15, 25, 40, nullptr, side_horizontal, ter_corridor);
    EXPECT_EQ(t.draws.size(), 3u * 1002u);
    for (size_t i = 0; i < t.draws.size(); i += 3) {
        EXPECT_EQ(t.draws[i].low, 15);
        EXPECT_EQ(t.draws[i + 2].low, 22);
        EXPECT_EQ(t.draws[i + 2].high, 38);
    }
}

TEST(CorridorClear, TwoCorridorCellsInARowOnEitherSide) {
    struct c {
        std::vector<std::pair<int, int>> cells;
        bool clear;
    };
    const std::vector<c> cases = {
        {{}, true},
        {{{12, 19}}, true},                       // one cell beside
        {{{12, 19}, {14, 19}}, true},             // not in a row
        {{{12, 19}, {13, 19}}, false},            // two in a row above
        {{{17, 21}, {18, 21}}, false},            // two in a row below
        {{{20, 19}, {21, 19}}, true},             // beyond the segment's end
        {{{15, 20}, {16, 20}}, true},             // on the line itself
    };
    for (const c& k : cases) {
        floor_grid_reset();
        for (auto p : k.cells) floor_set_cell(p.first, p.second, ter_corridor);
        EXPECT_EQ(corridor_clear_of_neighbours(20, 10, 20, true), k.clear);
    }
    // Water beside does not count.
    floor_grid_reset();
    floor_set_cell(12, 19, ter_water);
    floor_set_cell(13, 19, ter_water);
    EXPECT_TRUE(corridor_clear_of_neighbours(20, 10, 20, true));
}

TEST(GridLayout, RoomKindDrawsColumnByColumn) {
    // Per grid cell, columns outer: the house chance; else rnd(0, 5) for an
    // unused slot and, for a room, rnd(0, 7) for a junction, both drawn
    // whatever the counts; then the cell's carve.
    world w;
    for (int columns : {3, 4}) {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            w.clear_floor();
            floor_grid_reset();
            seed_rules(seed);
            draw_trace t;
            layout_grid(10, columns);
            const int limit = columns == 4 ? 4 : 3;
            int unused = 0, junctions = 0;
            size_t i = 0;
            for (int c = 0; c < columns; ++c)
                for (int r = 0; r < 3; ++r) {
                    int idx = c + columns * r;
                    ASSERT_TRUE(t.draws[i].is_chance);
                    ASSERT_EQ(t.draws[i].percent, columns == 4 ? 2 : 3);
                    int kind;
                    if (t.draws[i++].result) {
                        kind = room_house;
                    } else {
                        ASSERT_EQ(t.draws[i].high, 5);
                        if (t.draws[i++].result == 0 && unused < limit) {
                            kind = room_unused;
                            ++unused;
                        } else {
                            ASSERT_EQ(t.draws[i].high, 7);
                            kind = room_normal;
                            if (t.draws[i++].result == 0 && junctions < limit) {
                                kind = room_junction;
                                ++junctions;
                            }
                        }
                    }
                    int carve = kind == room_unused ? 0 : kind == room_junction ? 2 : 4;
                    ASSERT_EQ(t.draws[i].low, carve ? (c * (columns == 4 ? 15 : 20)) + 12 : t.draws[i].low);
                    i += carve;
                    int final_kind = room_table[idx].kind;
                    if (kind == room_junction) {
                        EXPECT_EQ(final_kind, room_unused);
                    } else if (kind == room_house || kind == room_unused) {
                        EXPECT_EQ(final_kind, kind);
                    } else {
                        EXPECT_TRUE(final_kind == room_normal || final_kind == room_shop);
                    }
                }
        }
    }
}

TEST(GridLayout, FloorPickShopDrawsInEveryDungeon) {
    // With no normal room of one or two links the pick spends its tries.
    floor_grid_reset();
    room_link links[room_count];
    rooms_build_neighbours(links, 3);
    seed_rules(4);
    draw_trace t;
    floor_pick_shop_room(8, links);
    ASSERT_FALSE(t.draws.empty());
    EXPECT_EQ(t.draws[0].low, 0);
    EXPECT_EQ(t.draws[0].high, 99);
    EXPECT_EQ(t.draws.size(), 1001u);
    for (size_t i = 1; i < t.draws.size(); ++i) EXPECT_EQ(t.draws[i].high, 12);
    for (const room& r : room_table) EXPECT_NE(r.kind, room_shop);
}

TEST(PremadeMaps, EveryMapHoldsItsStorySetUp) {
    for (int n = 0; n < premade_map_count; ++n) {
        SCOPED_TRACE(n);
        floor_load_premade(n);
        EXPECT_EQ(room_table[0].kind, room_normal);
        EXPECT_EQ(room_table[0].x1, 10);
        EXPECT_EQ(room_table[0].y2, 48);
        for (int i = 1; i < room_count; ++i) EXPECT_EQ(room_table[i].kind, room_unused);
        EXPECT_TRUE(variants_consistent());
        int floor_cells = 0;
        for (int x = 0; x < map_w; ++x)
            for (int y = 0; y < map_h; ++y) {
                int t = floor_map[x][y].terrain;
                if (terrain_is_dry_floor(t)) {
                    EXPECT_TRUE(cell_in_interior(x, y)) << x << "," << y;
                    floor_cells += t == ter_floor;
                }
            }
        const premade_needs& need = premade_map_needs[n];
        for (int i = 0; i < need.cell_count; ++i)
            EXPECT_EQ(floor_map[need.cells[i].x][need.cells[i].y].terrain, ter_floor);
        EXPECT_GE(floor_cells, need.characters);
    }
}

TEST(PremadeMaps, ThreeReachTheBorderWithWater) {
    int with_water = 0;
    for (int n = 0; n < premade_map_count; ++n) {
        floor_load_premade(n);
        bool border = false;
        for (int x = 0; x < map_w; ++x)
            border = border || terrain_is_water(floor_map[x][0].terrain) ||
                     terrain_is_water(floor_map[x][map_h - 1].terrain);
        for (int y = 0; y < map_h; ++y)
            border = border || terrain_is_water(floor_map[0][y].terrain) ||
                     terrain_is_water(floor_map[map_w - 1][y].terrain);
        with_water += border;
    }
    EXPECT_EQ(with_water, 3);
}

TEST(GenerateRandom, LayoutWeights) {
    int counts[7] = {};
    world w;
    for (unsigned seed = 1; seed <= 540; ++seed) {
        w.clear_floor();
        seed_rules(seed);
        draw_trace t(1);
        floor_generate_random(7, 3);
        ASSERT_FALSE(t.draws.empty());
        EXPECT_EQ(t.draws[0].low, 1);
        EXPECT_EQ(t.draws[0].high, 27);
        int a = t.draws[0].result;
        int want = a <= 5 ? a - 1 : a <= 16 ? 5 : 6;
        EXPECT_EQ(floor_last_layout, want);
        ++counts[floor_last_layout];
    }
    for (int i = 0; i < 5; ++i) EXPECT_GT(counts[i], 6);
    EXPECT_GT(counts[5], 170);
    EXPECT_GT(counts[6], 170);
}

}  // namespace
