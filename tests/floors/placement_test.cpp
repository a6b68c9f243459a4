// Walkability, rooms, placing characters and the player's room change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "support/draw_trace.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/turn/room_entry.h"
#include "dungeon/world/placement.h"
#include "engine/random.h"
#include "world.h"

namespace {

// A floor of one room (20..30 x 20..28) with a pond cell and a corridor.
void small_floor() {
    floor_grid_reset();
    room_set_kind(0, room_normal);
    room& r = room_table[0];
    r.x1 = 20, r.y1 = 20, r.x2 = 30, r.y2 = 28;
    for (int x = 20; x <= 30; ++x)
        for (int y = 20; y <= 28; ++y) floor_set_cell(x, y, ter_floor);
    floor_set_cell(25, 24, ter_water);
    for (int x = 31; x <= 35; ++x) floor_set_cell(x, 22, ter_corridor);
}

chara* test_monster(world&, int species = 1) {
    chara* c = monster_new(species);
    return c;
}

TEST(CellRules, WalkableAndApproachableByAbility) {
    world w;
    small_floor();
    floor_set_cell(9, 20, ter_floor);  // outside the interior
    chara* c = test_monster(w);
    struct k {
        int x, y;
        int ability;  // -1 none
        bool walkable, approachable;
    };
    const k cases[] = {
        {22, 22, -1, true, true},              {33, 22, -1, true, true},
        {25, 24, -1, false, true},             {25, 24, ab_water_walk, true, true},
        {25, 24, ab_wall_walk, true, true},    {15, 15, -1, false, false},
        {15, 15, ab_water_walk, false, false}, {15, 15, ab_wall_walk, true, true},
        {15, 15, ab_attack_in_wall, false, true}, {9, 20, -1, false, false},
        {9, 20, ab_wall_walk, false, false},   {71, 30, ab_wall_walk, false, false},
        {-5, 400, ab_wall_walk, false, false},
    };
    for (const k& t : cases) {
        std::memset(c->ability, 0, sizeof c->ability);
        if (t.ability >= 0) c->ability[t.ability] = 1;
        EXPECT_EQ(cell_walkable(c, t.x, t.y), t.walkable) << t.x << "," << t.y << " ab " << t.ability;
        EXPECT_EQ(cell_approachable(c, t.x, t.y), t.approachable) << t.x << "," << t.y << " ab " << t.ability;
    }
    chara_free(c);
}

TEST(CellRules, RoomAtAndCharaAt) {
    world w;
    small_floor();
    EXPECT_EQ(room_at(25, 24), 0);  // the pond belongs to the room
    EXPECT_EQ(room_at(33, 22), -1);
    EXPECT_EQ(room_at(-1, 1000), -1);
    room_set_kind(1, room_unused);
    room_table[1].x1 = 0, room_table[1].x2 = 79, room_table[1].y1 = 0, room_table[1].y2 = 57;
    EXPECT_EQ(room_at(5, 5), -1);
    chara* a = test_monster(w);
    chara* b = test_monster(w);
    a->x = b->x = 22;
    a->y = b->y = 22;
    chara_list_add(a);
    chara_list_add(b);
    EXPECT_EQ(chara_at(22, 22, nullptr), static_cast<chara*>(list_get(chara_list, 1)));
    chara* first = chara_at(22, 22, nullptr);
    EXPECT_NE(chara_at(22, 22, first), first);
    first->dead = 1;
    chara* other = first == a ? b : a;
    EXPECT_EQ(chara_at(22, 22, nullptr), other);
}

TEST(PlaceNear, FreeCellIsTakenWithOneDraw) {
    world w;
    small_floor();
    chara* c = test_monster(w);
    seed_rules(3);
    draw_trace t;
    EXPECT_EQ(chara_place_near(c, 22, 23), 0);
    EXPECT_EQ(c->x, 22);
    EXPECT_EQ(c->y, 23);
    ASSERT_EQ(t.draws.size(), 1u);
    EXPECT_EQ(t.draws[0].low, 0);
    EXPECT_EQ(t.draws[0].high, 0);
    chara_free(c);
}

TEST(PlaceNear, RingCandidatesInColumnOrder) {
    world w;
    small_floor();
    // The wanted cell is taken; of its eight neighbours the pond is not walkable.
    chara* blocker = test_monster(w);
    blocker->x = 25, blocker->y = 23;
    chara_list_add(blocker);
    chara* c = test_monster(w);
    for (unsigned seed = 1; seed <= 40; ++seed) {
        seed_rules(seed);
        draw_trace t;
        int i = chara_place_near(c, 25, 23);
        ASSERT_EQ(t.draws.size(), 1u);
        EXPECT_EQ(t.draws[0].high, 6);  // 8 neighbours less the pond at (25, 24)
        // Scan order: column 24 top to bottom, then 25 (skipping the centre), then 26.
        const int xs[7] = {24, 24, 24, 25, 26, 26, 26};
        const int ys[7] = {22, 23, 24, 22, 22, 23, 24};
        EXPECT_EQ(c->x, xs[i]);
        EXPECT_EQ(c->y, ys[i]);
    }
    chara_free(c);
}

TEST(PlaceNear, FullMapEndsWithoutAPlace) {
    world w;
    floor_grid_reset();  // all wall
    chara* c = test_monster(w);
    c->x = 1, c->y = 2;
    seed_rules(1);
    draw_trace t;
    EXPECT_EQ(chara_place_near(c, 40, 29), -1);
    EXPECT_TRUE(t.draws.empty());
    EXPECT_EQ(c->x, 1);
    EXPECT_EQ(floor_bound_hits, 1);
    chara_free(c);
}

// A ring holds 8 r cells; from r = 31 on that passes the 240 candidates a
// placement collects, and only the first 240 in scan order are drawn from.
// (No ring inside the walkable interior gets there; the search that takes
// every cell shows it.)
TEST(PlaceNear, ARingPastTwoHundredAndFortyCellsOffersItsFirst240) {
    for (int r : {30, 31, 35}) {
        SCOPED_TRACE(r);
        static int ring_r;
        ring_r = r;
        auto on_ring = [](int cx, int cy, const void*) { return std::max(std::abs(cx - 40), std::abs(cy - 29)) == ring_r; };
        for (unsigned seed = 1; seed <= 20; ++seed) {
            seed_rules(seed);
            draw_trace t;
            cell_step cell{};
            const int i = ring_pick(40, 29, on_ring, nullptr, &cell);
            ASSERT_EQ(t.draws.size(), 1u);
            EXPECT_EQ(t.draws[0].high, std::min(8 * r, ring_pick_max) - 1);
            EXPECT_LT(i, ring_pick_max);
            // The i-th cell of the ring in column order, left column first.
            int k = 0, want_x = 0, want_y = 0;
            for (int cx = 40 - r; cx <= 40 + r && k <= i; ++cx)
                for (int cy = 29 - r; cy <= 29 + r && k <= i; ++cy)
                    if (on_ring(cx, cy, nullptr)) {
                        if (k == i) want_x = cx, want_y = cy;
                        ++k;
                    }
            EXPECT_EQ(cell.dx, want_x);
            EXPECT_EQ(cell.dy, want_y);
        }
    }
}

TEST(PlaceRandom, DrawsRoomThenCellPairs) {
    world w;
    small_floor();
    room_set_kind(3, room_junction);
    room_table[3].x1 = room_table[3].x2 = 33;
    room_table[3].y1 = room_table[3].y2 = 22;
    chara* c = test_monster(w);
    for (unsigned seed = 1; seed <= 30; ++seed) {
        seed_rules(seed);
        draw_trace t;
        chara_place_random(c);
        size_t i = 0;
        while (t.draws[i].result != 0) {
            EXPECT_EQ(t.draws[i].high, 11);  // unused rooms and the junction are drawn again
            ++i;
        }
        ++i;
        // x then y inside room 0, redrawn while the cell is the pond.
        for (;;) {
            ASSERT_EQ(t.draws[i].low, 20);
            ASSERT_EQ(t.draws[i].high, 30);
            ASSERT_EQ(t.draws[i + 1].low, 20);
            ASSERT_EQ(t.draws[i + 1].high, 28);
            bool pond = t.draws[i].result == 25 && t.draws[i + 1].result == 24;
            i += 2;
            if (!pond) break;
        }
        EXPECT_EQ(t.draws.size(), i + 1);  // then the one draw of the ring search
        EXPECT_EQ(room_at(c->x, c->y), 0);
    }
    chara_free(c);
}

TEST(PlaceRandom, GivesUpOnCellsAfterOneHundredAndOnePairs) {
    world w;
    small_floor();
    // Room 0 all water but one dry cell outside it to land on.
    for (int x = 20; x <= 30; ++x)
        for (int y = 20; y <= 28; ++y) floor_set_cell(x, y, ter_water);
    chara* c = test_monster(w);
    seed_rules(2);
    draw_trace t;
    chara_place_random(c);
    size_t rooms = 0;
    while (t.draws[rooms].result != 0) ++rooms;
    EXPECT_EQ(t.draws.size(), rooms + 1 + 2 * 101 + 1);
    EXPECT_EQ(c->y, 22);  // the corridor
    EXPECT_GE(c->x, 31);
    chara_free(c);
}

TEST(Directions, KeypadAndSteps) {
    const int facing[10] = {0, 3, 2, 1, 4, 0, 0, -3, -2, -1};
    for (int d = 1; d <= 9; ++d) {
        cell_step s = dir_to_delta(d);
        EXPECT_EQ(delta_to_dir(s), d);
        EXPECT_EQ(dir_to_facing(d), facing[d]);
    }
    EXPECT_EQ(dir_to_delta(1).dx, -1);
    EXPECT_EQ(dir_to_delta(1).dy, 1);
    EXPECT_EQ(dir_to_delta(9).dx, 1);
    EXPECT_EQ(dir_to_delta(9).dy, -1);
}

TEST(HouseAnnouncement, TextsByOwnerColourAndTheme) {
    room r{};
    char out[512];
    struct k {
        int kind, colour;
        const char* owner;
        const char* text;
    };
    const k cases[] = {
        {house_ordinary, 0, "", "モンスターハウスだ！"},
        {house_ordinary, 2, "", "ブルーモンスターハウスだ！"},
        {house_undead, 1, "", "赤いアンデッドモンスターの巣窟だ！"},
        {house_bad_status, 0, "", "バッドステータスモンスターの巣窟だ！"},
        {house_ordinary, 3, "@4ガルム@7", "黄色い@4ガルム@7のすみかだ！"},
    };
    for (const k& c : cases) {
        r.house_kind = c.kind;
        r.house_colour = c.colour;
        std::strcpy(r.owner_name, c.owner);
        house_announcement(r, out, sizeof out);
        EXPECT_STREQ(out, c.text);
    }
}

TEST(RoomEntry, HouseWakesEverySleeperOnceAndLeavingWakesSome) {
    world w;
    small_floor();
    room_table[0].kind = room_house;
    room_table[0].house_kind = house_ordinary;
    // Sleepers inside, on the border ring, and one far away.
    const int cells[4][2] = {{22, 22}, {19, 21}, {31, 29}, {45, 22}};
    chara* m[4];
    for (int i = 0; i < 4; ++i) {
        m[i] = test_monster(w);
        m[i]->x = cells[i][0];
        m[i]->y = cells[i][1];
        m[i]->ability[ab_sleep] = 1;
        m[i]->action[0] = m[i]->action[1] = 3;
        chara_list_add(m[i]);
    }
    chara_pext(player)->last_room = -1;
    player->x = 33, player->y = 22;
    room_entry_check();  // still in the corridor: nothing
    EXPECT_EQ(room_table[0].kind, room_house);
    player->x = 30, player->y = 22;
    seed_rules(6);
    {
        draw_trace t;
        room_entry_check();
        EXPECT_EQ(t.draws.size(), 3u);  // one per sleeper around the room
    }
    EXPECT_EQ(room_table[0].kind, room_normal);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m[i]->ability[ab_sleep], 0);
        EXPECT_EQ(m[i]->action[0], 0);
        EXPECT_EQ(m[i]->action[1], 0);
    }
    EXPECT_EQ(m[3]->ability[ab_sleep], 1);
    EXPECT_EQ(chara_pext(player)->last_room, 0);
    // Leaving: each sleeper around draws and wakes unless the draw is 0.
    for (int i = 0; i < 3; ++i) m[i]->ability[ab_sleep] = 1;
    player->x = 33;
    draw_trace t;
    room_entry_check();
    ASSERT_EQ(t.draws.size(), 3u);
    EXPECT_EQ(room_table[0].kind, room_normal);
    int slept = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.draws[i].high, 2);
        slept += m[i]->ability[ab_sleep];
    }
    int zeros = 0;
    for (const draw& d : t.draws) zeros += d.result == 0;
    EXPECT_EQ(slept, zeros);
    EXPECT_EQ(chara_pext(player)->last_room, -1);
}

}  // namespace
