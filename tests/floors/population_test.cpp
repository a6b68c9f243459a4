// Floor population: objects, monsters, monster houses and random spawning.
#include <gtest/gtest.h>

#include <cstring>

#include "data/item_def.h"
#include "data/monster_def.h"
#include "dungeon/floorgen/object_population.h"
#include "support/draw_trace.h"
#include "dungeon/floorgen/shop_setup.h"
#include "engine/random.h"
#include "world.h"

namespace {

// One big room (12..68 x 12..46), optionally a monster house.
void big_room(int kind) {
    floor_grid_reset();
    room_set_kind(0, kind);
    room& r = room_table[0];
    r.x1 = 12, r.y1 = 12, r.x2 = 68, r.y2 = 46;
    // Both ends are inclusive, which gives 57 x 35 floor cells.
    for (int x = r.x1; x <= r.x2; ++x)
        for (int y = r.y1; y <= r.y2; ++y) floor_set_cell(x, y, ter_floor);
}

// Each slot holds species 1, so the slot draw cannot change which species is made.
uint8_t one_species_row[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
// With 255 in each slot the slot draw still happens but makes no monster, which leaves house
// owners and themed occupants as the only monsters.
uint8_t empty_row[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
// Row k is the floor range of species 115 + k, so rows 28 to 31 belong to 143 to 146. The array is
// shared, and context fills it again on each call.
int all_floors[32][2];

// Builds the input of populate_floor and spawn_random_monster. The result points at row and at
// all_floors without copying them, so both must outlive it.
spawn_context context(int dungeon, int floor, const uint8_t* row) {
    // Every den owner everywhere, but never the story monsters 143..146.
    for (int k = 0; k < 32; ++k) all_floors[k][0] = k < 28 ? 1 : 0, all_floors[k][1] = k < 28 ? 100 : 0;
    spawn_context s{};
    s.dungeon = dungeon;
    s.floor = floor;
    s.last_floor = 30;
    s.spawn_row = row;
    s.den_ranges = all_floors;
    s.den_percent = 100;
    return s;
}

// The player is entry 0 of chara_list and is not counted. For the same reason the loops over
// monsters start at 1.
int monsters() { return list_count(chara_list) - 1; }

TEST(PopulateFloor, CountRangeByDungeonAndEmptySlots) {
    struct k {
        int dungeon, high;
    };
    // The upper end rises with the dungeon number from 8 to 12 and stays there: dungeon 13 has the
    // same 12 as dungeon 4. Each case gets its own world, so no monster carries over.
    for (k c : {k{0, 8}, k{1, 9}, k{2, 10}, k{3, 11}, k{4, 12}, k{13, 12}}) {
        world w;
        big_room(room_normal);
        seed_rules(5);
        // The trace starts after the room is built, which makes draws[0] the first draw of
        // populate_floor, the monster count.
        draw_trace t;
        populate_floor(context(c.dungeon, 3, empty_row));
        ASSERT_FALSE(t.draws.empty());
        EXPECT_EQ(t.draws[0].low, 6);
        EXPECT_EQ(t.draws[0].high, c.high);
        // An empty spawn row: one slot draw per count and nobody made.
        EXPECT_EQ(t.draws.size(), 1u + t.draws[0].result);
        EXPECT_EQ(monsters(), 0);
    }
}

TEST(PopulateFloor, MonstersStandInRoomsSomeAsleep) {
    world w;
    big_room(room_normal);
    int asleep = 0, total = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // Monsters of earlier seeds must go first, or they would be counted again in total and
        // asleep.
        w.clear_floor();
        seed_rules(seed);
        populate_floor(context(7, 3, one_species_row));
        for (int i = 1; i < list_count(chara_list); ++i) {
            const chara* c = static_cast<const chara*>(list_get(chara_list, i));
            EXPECT_EQ(room_at(c->x, c->y), 0);
            EXPECT_EQ(c->action[0], 0);
            EXPECT_EQ(c->action[1], 0);
            asleep += c->ability[ab_sleep] == 1;
            ++total;
        }
    }
    // Wide bounds on the share of sleepers, over a fifth and under a half: of 400 monsters, 81 to
    // 199 may sleep.
    EXPECT_GT(asleep, total / 5);
    EXPECT_LT(asleep, total / 2);
}

TEST(PopulateFloor, HouseOwnerColourAndTheme) {
    int owners = 0, themed = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        world w;
        big_room(room_house);
        seed_rules(seed);
        // An empty spawn row: every monster made is the owner or a themed occupant.
        populate_floor(context(7, 20, empty_row));
        const room& r = room_table[0];
        // An empty owner_name means the house has no owner. Such a house must be themed here,
        // because den_percent is 100 and floor 20 is low enough for themes.
        if (r.owner_name[0]) {
            ++owners;
            EXPECT_EQ(r.house_kind, house_ordinary);
        } else {
            // Themed with the dungeon's chance of 100 %.
            EXPECT_GE(r.house_kind, 0);
            // house_kind is used below as a row of den_table, so its range matters beyond this
            // check.
            EXPECT_LE(r.house_kind, 5);
            ++themed;
        }
        for (int i = 1; i < list_count(chara_list); ++i) {
            const chara* c = static_cast<const chara*>(list_get(chara_list, i));
            EXPECT_EQ(c->ability[ab_sleep], 1);
            EXPECT_EQ(room_at(c->x, c->y), 0);
            // Colours are compared only when both are set, since a monster may have colour 0 in a
            // coloured house.
            if (r.house_colour != 0 && c->colour != 0) {
                EXPECT_EQ(c->colour, r.house_colour);
            }
            const monster_def* d = chara_species(c);
            if (r.owner_name[0]) {
                // With the empty row, an owned house can hold no monster but its owner, and that
                // one is unique.
                EXPECT_EQ(d->rank, rank_unique);
            } else {
                bool in_theme = false;
                for (int s : den_table[r.house_kind]) in_theme = in_theme || s == d->id;
                EXPECT_TRUE(in_theme) << d->id;
            }
        }
    }
    // Each of the 60 houses adds to exactly one counter, so both tests pass only with 16 to 44
    // owned houses.
    EXPECT_GT(owners, 15);
    EXPECT_GT(themed, 15);
}

TEST(PopulateFloor, HouseDrawOrderAboveFloorFifty) {
    // Above floor 50 the owner draw and the theme chance are still made.
    world w;
    big_room(room_house);
    seed_rules(12);
    draw_trace t;
    populate_floor(context(7, 51, empty_row));
    // The index i walks the trace from front to back, and each draw must be accounted for in
    // order.
    size_t i = 0;
    ASSERT_EQ(t.draws[i].high, 12);
    int count = t.draws[i++].result;
    // One slot draw for each monster counted. The empty row makes nobody, so no placement draws
    // come in between.
    for (int k = 0; k < count; ++k, ++i) ASSERT_EQ(t.draws[i].high, 15);
    ASSERT_EQ(t.draws[i].high, 2);  // colour?
    // Result 0 means the house is coloured, and only then does a draw from 1 to 3 follow for the
    // colour.
    if (t.draws[i++].result == 0) {
        ASSERT_EQ(t.draws[i].low, 1);
        ASSERT_EQ(t.draws[i++].high, 3);
    }
    ASSERT_EQ(t.draws[i++].high, 1);  // owner?
    ASSERT_TRUE(t.draws[i++].is_chance);
    // With neither owner nor theme the house takes 10 to 18 occupants, each drawn from the 16
    // slots of the spawn row.
    ASSERT_EQ(t.draws[i].low, 10);
    ASSERT_EQ(t.draws[i].high, 18);
    int n = t.draws[i++].result;
    for (int k = 0; k < n; ++k, ++i) ASSERT_EQ(t.draws[i].high, 15);
    // Nothing may be left over. A count of 9, a coloured house and 12 occupants make 1 + 9 + 2 + 2
    // + 1 + 12 = 27 draws.
    EXPECT_EQ(t.draws.size(), i);
}

TEST(PopulateFloor, NoOwnerOrThemeAboveFloorFiftyAndDoneUniquesStayAway) {
    world w;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        w.clear_floor();
        big_room(room_house);
        seed_rules(seed);
        draw_trace t;
        populate_floor(context(7, 51, one_species_row));
        EXPECT_EQ(room_table[0].owner_name[0], 0);
        EXPECT_EQ(room_table[0].house_kind, house_ordinary);
        // count, its slots and placements... then the house: colour, owner draw,
        // theme chance (drawn but ignored), occupants.
        bool saw_chance = false;
        // This row makes real monsters, whose placement draws vary in number, so the chance is
        // searched for instead of expected at a fixed index.
        for (const draw& d : t.draws) saw_chance = saw_chance || d.is_chance;
        EXPECT_TRUE(saw_chance);
    }
    // Species 115 to 146 are the ones all_floors has rows for. With each marked done, a house on
    // floor 20 finds no owner although the ranges allow one.
    for (int k = 115; k <= 146; ++k) monster_def_table[k].unique_done = 1;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        w.clear_floor();
        big_room(room_house);
        seed_rules(seed);
        populate_floor(context(7, 20, one_species_row));
        EXPECT_EQ(room_table[0].owner_name[0], 0);
    }
    // monster_def_table outlives the world, so the marks must be cleared or later tests would find
    // no owners.
    monster_def_reset_runtime();
}

TEST(SpawnRandom, ChanceTurnLimitLastFloorAndDistance) {
    world w;
    // The player's room 0 (12..68 x 12..46); a second room far away.
    big_room(room_normal);
    room_set_kind(1, room_normal);
    // Room 1 starts on the row just below room 0. Its columns 12 to 14 are at least 26 away from
    // the player's column 40.
    room_table[1].x1 = 12, room_table[1].x2 = 14, room_table[1].y1 = 47, room_table[1].y2 = 48;
    for (int x = 12; x <= 14; ++x)
        for (int y = 47; y <= 48; ++y) floor_set_cell(x, y, ter_floor);
    player->x = 40, player->y = 29;
    player_ext* pe = chara_pext(player);
    // Ten turns spent on the floor, well below the limit of 500 tested further down.
    pe->turn = 10, pe->floor_start_turn = 0;
    spawn_context s = context(7, 3, one_species_row);
    {
        seed_rules(1);
        draw_trace t(1);
        spawn_random_monster(s);
        // The first draw decides whether a monster comes at all. Its upper end is 50, and
        // ab_spawn_up halves it to 25.
        EXPECT_EQ(t.draws[0].high, 50);
        player->ability[ab_spawn_up] = 1;
        draw_trace u(1);
        spawn_random_monster(s);
        EXPECT_EQ(u.draws[0].high, 25);
        // Taken back so that the loops below run with the ordinary chance.
        player->ability[ab_spawn_up] = 0;
    }
    int added = 0;
    for (unsigned seed = 1; seed <= 600; ++seed) {
        seed_rules(seed);
        // Monsters pile up over the seeds, so a spawn shows as a higher count, and the new one is
        // read from the end of the list.
        int before = monsters();
        spawn_random_monster(s);
        if (monsters() > before) {
            const chara* c = static_cast<const chara*>(list_get(chara_list, list_count(chara_list) - 1));
            bool other_room = room_at(c->x, c->y) != room_at(player->x, player->y);
            // More than 10 cells on one axis is enough: from (40, 29) the cell (51, 29) is far,
            // while (50, 39) is not.
            bool far = std::abs(c->x - player->x) > 10 || std::abs(c->y - player->y) > 10;
            EXPECT_TRUE(other_room || far);
            ++added;
        }
    }
    // The distance check runs only after a spawn, so without this line the test would also pass if
    // no monster ever came.
    EXPECT_GT(added, 3);
    // A player who stays 500 turns gets no more, and the last floor never does.
    w.clear_floor();
    // floor_start_turn is still 0, so this is exactly 500 turns on the floor.
    pe->turn = 500;
    for (unsigned seed = 1; seed <= 600; ++seed) {
        seed_rules(seed);
        spawn_random_monster(s);
    }
    EXPECT_EQ(monsters(), 0);
    // Put back below the limit, so that only the last floor can hold spawning back in the loop
    // that follows.
    pe->turn = 10;
    s.floor = s.last_floor;
    for (unsigned seed = 1; seed <= 600; ++seed) {
        seed_rules(seed);
        spawn_random_monster(s);
    }
    EXPECT_EQ(monsters(), 0);
}

// job_floor is read from the player at the time of the call, so a test has to set it before
// calling this.
floor_population objects_for(int dungeon, int floor, const uint8_t* lottery) {
    floor_population p{};
    p.dungeon = dungeon;
    p.floor = floor;
    p.job_floor = chara_pext(player)->job_floor;
    p.traps_min = 5;
    p.traps_max = 10;
    p.item_lottery = lottery;
    return p;
}

int count_kind(int item) {
    int n = 0;
    for (int i = 0; i < list_count(floor_object_list); ++i)
        n += object_item_kind(static_cast<floor_object*>(list_get(floor_object_list, i))) == item;
    return n;
}

TEST(PlaceFloorObjects, StairsAltarsItemsTraps) {
    static uint8_t lottery[1024];
    // Each lottery entry is a coin, so counting coins counts the items placed by lottery,
    // whichever entries are drawn.
    std::memset(lottery, item_coin, sizeof lottery);
    struct k {
        int dungeon, floor, job_floor, altars;
    };
    // Dungeon 10 has its seven altars on floor 1 and none on floors 2 and 9. In dungeon 3 an altar
    // stands on floor job_floor + 3, as 0 + 3 and 4 + 3 show, and there is none one floor earlier.
    const k cases[] = {
        {10, 1, 0, 7}, {10, 2, 0, 0}, {10, 9, 0, 0}, {3, 3, 0, 1}, {3, 2, 0, 0}, {3, 7, 4, 1}, {3, 6, 4, 0},
    };
    for (const k& c : cases) {
        world w;
        big_room(room_normal);
        // The player must stand in place before the objects are made, since altars gather around
        // that cell and traps avoid it.
        player->x = 40, player->y = 29;
        chara_pext(player)->job_floor = c.job_floor;
        seed_rules(11);
        floor_place_objects(objects_for(c.dungeon, c.floor, lottery));
        EXPECT_EQ(count_kind(item_stairs), 1);
        EXPECT_EQ(count_kind(item_job_altar), c.altars) << c.dungeon << " floor " << c.floor;
        if (c.altars == 7) {
            for (int i = 0; i < list_count(floor_object_list); ++i) {
                const floor_object* o = static_cast<const floor_object*>(list_get(floor_object_list, i));
                if (object_item_kind(o) != item_job_altar) continue;
                // The seven altars fit into the 3 x 3 block around the player, x 39..41 and y
                // 28..30.
                EXPECT_LE(std::abs(o->x - 40), 1);
                EXPECT_LE(std::abs(o->y - 29), 1);
            }
        }
        int coins = count_kind(item_coin), traps = 0;
        for (int i = 0; i < list_count(floor_object_list); ++i) {
            const floor_object* o = static_cast<const floor_object*>(list_get(floor_object_list, i));
            if (o->kind == obj_trap) {
                ++traps;
                EXPECT_FALSE(o->x == player->x && o->y == player->y);
            }
        }
        EXPECT_GE(coins, 2);
        EXPECT_LE(coins, 7);
        EXPECT_GE(traps, 5);
        EXPECT_LE(traps, 10);
    }
}

TEST(PlaceFloorObjects, ItemCountRangeByFloorAndHouseLoot) {
    static uint8_t lottery[1024];
    std::memset(lottery, item_coin, sizeof lottery);
    struct k {
        int floor, high;
    };
    // The pairs 10 and 11, 20 and 21 sit on both sides of the steps where the upper end drops from
    // 7 to 6 and from 6 to 5.
    for (k c : {k{10, 7}, k{11, 6}, k{20, 6}, k{21, 5}}) {
        world w;
        big_room(room_normal);
        // Far above the floors used here, so no altar is due.
        chara_pext(player)->job_floor = 100;
        seed_rules(2);
        draw_trace t;
        floor_place_objects(objects_for(3, c.floor, lottery));
        // The stairs' placement first; the item count draw follows it.
        size_t i = 0;
        while (!(t.draws[i].low == 2 && t.draws[i].high == c.high)) ++i;
        // Here i stands on the count draw, found by its range. An equal number of coins shows that
        // no item was lost for want of a cell.
        EXPECT_EQ(count_kind(item_coin), t.draws[i].result);
    }
    world w;
    big_room(room_house);
    chara_pext(player)->job_floor = 100;
    seed_rules(3);
    floor_place_objects(objects_for(3, 5, lottery));
    int coins = count_kind(item_coin);
    // The floor's own 2 to 7 items come on top of 7 to 10 for the house, which makes 9 to 17
    // coins.
    EXPECT_GE(coins, 2 + 7);
    EXPECT_LE(coins, 7 + 10);
}

TEST(PlaceFloorObjects, TrapsKeepClearOfTheKeepers) {
    static uint8_t lottery[1024];
    std::memset(lottery, item_coin, sizeof lottery);
    world w;
    // A shop with its one entrance on the top row; a normal room for the rest.
    big_room(room_normal);
    // Room 0 shrinks to rows 30..46, and the rows above it become wall again to make space for the
    // shop.
    room_table[0].y1 = 30;
    for (int x = 12; x <= 68; ++x)
        for (int y = 12; y <= 29; ++y) floor_set_cell(x, y, ter_wall);
    room_set_kind(1, room_shop);
    room_table[1].x1 = 30, room_table[1].y1 = 14, room_table[1].x2 = 34, room_table[1].y2 = 18;
    for (int x = 30; x <= 34; ++x)
        for (int y = 14; y <= 18; ++y) floor_set_cell(x, y, ter_floor);
    for (int y = 12; y <= 13; ++y) floor_set_cell(32, y, ter_corridor);
    seed_rules(4);
    // The lottery has to be set before shop_setup, which takes the goods from it.
    shop_setup_use_lottery(lottery);
    // Room 1 has its entrance in column 32 of the top row; -1 marks a side without one.
    shop_setup(1, 32, -1, -1, -1);
    int ex, ey;
    // The entrance is the cell inside the shop's top row, not the corridor cell above it. A keeper
    // without an entrance gives false.
    ASSERT_TRUE(shop_keeper_entrance(0, &ex, &ey));
    EXPECT_EQ(ex, 32);
    EXPECT_EQ(ey, 14);
    EXPECT_FALSE(shop_keeper_entrance(1, &ex, &ey));
    // Nine goods, as many as the 3 x 3 cells inside the shop's outer ring.
    EXPECT_EQ(count_kind(item_coin), 9);
    for (unsigned seed = 1; seed <= 40; ++seed) {
        seed_rules(seed);
        floor_population p = objects_for(3, 5, lottery);
        // Equal bounds fix the number at 20, so over 40 seeds many traps get the chance to land
        // near the entrance.
        p.traps_min = p.traps_max = 20;
        floor_place_objects(p);
        for (int i = 0; i < list_count(floor_object_list); ++i) {
            const floor_object* o = static_cast<const floor_object*>(list_get(floor_object_list, i));
            if (o->kind != obj_trap) continue;
            EXPECT_FALSE(std::abs(o->x - 32) <= 1 && std::abs(o->y - 14) <= 1);
        }
        // Keep the shop's goods, drop the rest.
        for (int i = list_count(floor_object_list) - 1; i >= 0; --i) {
            // The list is walked from its end, so a removal does not shift the entries still to
            // come. The object is taken off the list before it is freed.
            floor_object* o = static_cast<floor_object*>(list_get(floor_object_list, i));
            const item_instance* it = object_item(o);
            if (it && it->shop_goods) continue;
            list_remove_at(floor_object_list, i);
            floor_object_free(o);
        }
    }
    // The lottery setting outlasts this test's world, so it is taken back here.
    shop_setup_use_lottery(nullptr);
}

}  // namespace
