/*
 * Checks what a new game sets up and what a floor change builds, by running the real routines
 * against the global tables, lists and run state. The fixture starts a game outside any scene, and
 * the tests then read the results straight from those globals. Because the tables outlive a single
 * game, some tests dirty them first or start several games in a row to show that each set-up
 * rewrites them. Random behaviour is pinned by seeding the generator and either replaying its
 * draws or logging them through an observer. The static dungeon tables and the magic gain on
 * arrival are checked without a game.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/ability_def.h"
#include "data/dungeon_def.h"
#include "data/trap_def.h"
#include "data/item_def.h"
#include "data/job_def.h"
#include "data/monster_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/floorgen/new_game.h"
#include "dungeon/world/run_tables.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "frontend/replay_log.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {

// Typed destructors behind the void pointer signature that list_free_all calls for each element.
void free_object(void* o) { floor_object_free(static_cast<floor_object*>(o)); }
void free_chara(void* c) { chara_free(static_cast<chara*>(c)); }

// A new game outside any scene: the lists, the player, the set-up.
class NewGame : public ::testing::Test {
protected:
    yptest::GameDir dir_{"stdata"};
    // The dungeon and character type go into current_run before player_new and new_game_setup run,
    // so both can read them. The list pointers are overwritten without freeing, so a test that
    // starts several games must call TearDown between them.
    void start(int dungeon, int type) {
        replay_free();
        current_run = run_state{};
        current_run.dungeon_no = dungeon;
        current_run.chara_type = type;
        chara_list = list_new_default();
        floor_object_list = list_new_default();
        bag_list = list_new_default();
        player = player_new();
        new_game_setup();
    }
    // After start alone the player is in no list, so it is appended to the empty chara_list and
    // freed with it; once a floor is built it is already a member and must not be added twice.
    // Tests also call this by hand, and gtest then calls it again with player null, which skips
    // the list_count test.
    void TearDown() override {
        if (player && list_count(chara_list) == 0) list_append(chara_list, player);
        list_free_all(chara_list, free_chara);
        list_free_all(floor_object_list, free_object);
        list_free_all(bag_list, free_object);
        chara_list = floor_object_list = bag_list = nullptr;
        player = nullptr;
        replay_free();
        current_run.replay_state = 0;
    }
    // Linear search by item kind; an empty bag gives false.
    static bool bag_holds(int kind) {
        for (int i = 0; i < list_count(bag_list); ++i)
            if (object_item_kind(static_cast<floor_object*>(list_get(bag_list, i))) == kind) return true;
        return false;
    }
};

}  // namespace

TEST_F(NewGame, KnownKindsFollowTheDungeon) {
    // Which of three categories a dungeon starts with already known. Dungeon 1, for example, knows
    // staffs and grass but not scrolls.
    const struct {
        int dungeon;
        bool staff, grass, scroll;
    } cases[] = {{0, true, true, true}, {1, true, true, false}, {2, true, false, false},
                 {3, false, false, false}, {13, false, false, false}};
    for (const auto& c : cases) {
        start(c.dungeon, 0);
        for (int k = 0; k < item_kind_count; ++k) {
            int cat = item_def_table[k].category;
            // Kinds outside the three categories are expected to be known in every dungeon, so in
            // dungeon 3 only staffs, grass and scrolls start unknown.
            bool want = cat == cat_staff ? c.staff : cat == cat_grass ? c.grass : cat == cat_scroll ? c.scroll : true;
            ASSERT_EQ(item_def_table[k].kind_known, want ? 1 : 0) << "dungeon " << c.dungeon << " kind " << k;
            ASSERT_EQ(item_def_table[k].kind_named, 0);
            ASSERT_EQ(item_def_table[k].given_name[0], 0);
        }
        TearDown();
    }
}

TEST_F(NewGame, UnidentifiedNamesArePermutedWithinTheirCategory) {
    start(4, 1);
    for (int cat : {cat_grass, cat_staff, cat_scroll}) {
        // Both vectors follow table order, so the same index means the same item kind until they
        // are sorted.
        std::vector<std::string> original, now;
        for (int k = 0; k < item_kind_count; ++k) {
            if (item_def_table[k].category != cat) continue;
            original.push_back(item_unid_name_original(k));
            now.push_back(item_def_table[k].unid_name);
        }
        EXPECT_NE(original, now) << cat;  // 5 c random swaps leave no category as it was
        // Sorting drops the order and leaves only the set of names, so equality now proves that
        // none was lost, doubled or moved in from another category.
        std::sort(original.begin(), original.end());
        std::sort(now.begin(), now.end());
        EXPECT_EQ(original, now) << cat;
    }
}

// Two draws per swap, a before b, 5 c swaps over the category's rows in order;
// and a new game starts from the compiled names whatever came before.
TEST_F(NewGame, ShuffleDrawsInTheStatedOrderFromTheCompiledNames) {
    start(3, 0);
    // A new game forgets the names of the run before.
    std::strcpy(item_def_table[0].unid_name, "left over");
    new_game_setup();
    // Every row is checked, not just row 0, because the shuffle could have carried the stray name
    // to another row.
    for (int k = 0; k < item_kind_count; ++k) EXPECT_STRNE(item_def_table[k].unid_name, "left over");

    // The set-up above has already shuffled the names, so the table is put back first; the
    // expected result and the real shuffle must begin from the same order.
    item_def_reset_runtime();
    // Maps a position within the category, 0 to c - 1, to its row in the item table. The draws
    // pick positions, not table rows.
    std::vector<int> rows;
    for (int k = 0; k < item_kind_count; ++k)
        if (item_def_table[k].category == cat_scroll) rows.push_back(k);
    std::vector<std::string> names;
    for (int k : rows) names.push_back(item_def_table[k].unid_name);
    plat::mt_seed(4242);
    int c = static_cast<int>(rows.size());
    std::vector<std::pair<int, int>> swaps;
    for (int i = 0; i < 5 * c; ++i) {
        // Separate statements fix that a is drawn before b. A pair with a equal to b changes
        // nothing but still uses up its two draws.
        int a = rnd(0, c - 1);
        int b = rnd(0, c - 1);
        swaps.push_back({a, b});
    }
    // The value that follows the expected draws. If the shuffle took one draw more or fewer, the
    // generator would stand elsewhere and the last check would see another number.
    int next_after = rnd(0, 1 << 30);
    for (auto [a, b] : swaps) std::swap(names[a], names[b]);
    // The same seed again, so the real shuffle meets the very draws recorded above.
    plat::mt_seed(4242);
    unid_names_shuffle(cat_scroll);
    for (int i = 0; i < c; ++i) EXPECT_EQ(names[i], item_def_table[rows[i]].unid_name) << rows[i];
    EXPECT_EQ(rnd(0, 1 << 30), next_after);  // exactly 10 c draws
}

TEST_F(NewGame, ResetsTheRunAndAppliesEachDungeonsOwnRules) {
    // Left-overs of an earlier run.
    dungeon_def_table[6].story_kill_target = 0;
    monster_def_table[120].unique_done = 1;
    job_def_table[3].taken = 1;
    price_tag_count[1][5] = 9;
    // The fixture itself never touches the four values dirtied above, so finding them restored
    // shows that starting a game resets them.
    start(6, 0);
    EXPECT_EQ(dungeon_def_table[6].story_kill_target, 255);
    EXPECT_EQ(monster_def_table[120].unique_done, 0);
    EXPECT_EQ(job_def_table[3].taken, 0);
    EXPECT_EQ(price_tag_count[1][5], 0);
    EXPECT_EQ(floor_no, 0);
    EXPECT_EQ(boss_kills, 0);
    EXPECT_EQ(last_floor, 30);
    EXPECT_EQ(job_cost[7], 400000);
    TearDown();

    // Another dungeon in the same process: the job costs and den ranges must now be those of
    // dungeon 10, with nothing kept from dungeon 6.
    start(10, 3);
    EXPECT_EQ(chara_pext(player)->exp, 1500000);
    EXPECT_EQ(job_cost[0], 70000);
    // Den rows are indexed by monster kind less den_unique_first; column 0 is the lowest floor and
    // column 1 the highest, so kind 124 has floors 0 to 10 here.
    EXPECT_EQ(den_floor_ranges[124 - den_unique_first][0], 0);
    EXPECT_EQ(den_floor_ranges[124 - den_unique_first][1], 10);
    TearDown();

    // In dungeon 5 the tileset and the companion item depend on the character type, while the big
    // bread is given to all three types. The tileset is written into the shared dungeon table, so
    // each start has to replace the value of the one before.
    const struct {
        int type, tileset;
        bool companion;
    } six[] = {{0, 0, false}, {1, 3, false}, {2, 1, true}};
    for (const auto& c : six) {
        start(5, c.type);
        EXPECT_EQ(dungeon_def_table[5].tileset, c.tileset) << c.type;
        EXPECT_EQ(bag_holds(item_companion), c.companion) << c.type;
        EXPECT_TRUE(bag_holds(item_big_bread));
        TearDown();
    }
}

TEST(DungeonTables, DenRangesAndJobCostsByDungeon) {
    // The first three dungeons have an upper floor of 0 for every unique kind, and kinds 143 to
    // 146 have it in every dungeon.
    for (int d = 0; d < 3; ++d)
        for (int i = 0; i < den_range_count; ++i) EXPECT_EQ(dungeon_den_ranges[d][i][1], 0);
    for (int d = 0; d < dungeon_row_count; ++d)
        for (int k = 143; k <= 146; ++k) EXPECT_EQ(dungeon_den_ranges[d][k - den_unique_first][1], 0);
    // Sample rows as dungeon, monster kind, lowest and highest floor. Equal ends name a single
    // floor, as for kind 120 in dungeon 7, which has floor 100 alone.
    const struct {
        int dungeon, kind, lo, hi;
    } cases[] = {{3, 115, 7, 13}, {3, 116, 0, 0}, {4, 119, 23, 50}, {5, 119, 23, 50}, {7, 120, 100, 100},
                 {9, 142, 15, 60}, {11, 121, 45, 50}, {12, 134, 8, 15}, {10, 125, 35, 40}, {13, 139, 40, 80}};
    for (const auto& c : cases) {
        EXPECT_EQ(dungeon_den_ranges[c.dungeon][c.kind - den_unique_first][0], c.lo) << c.dungeon << " " << c.kind;
        EXPECT_EQ(dungeon_den_ranges[c.dungeon][c.kind - den_unique_first][1], c.hi) << c.dungeon << " " << c.kind;
    }
    EXPECT_EQ(dungeon_job_costs[2][0], 1000);
    EXPECT_EQ(dungeon_job_costs[9][6], 320000);
    EXPECT_EQ(dungeon_job_costs[13][7], 800000);
}

TEST(DungeonTables, FixedFloorsAndStorySetUps) {
    for (int d = 0; d < dungeon_row_count; ++d) {
        // The lookup answers with the dungeon's own number on exactly its last floor and -1 one
        // floor to either side.
        EXPECT_EQ(fixed_floor_find(d, dungeon_def_table[d].last_floor), d);
        EXPECT_EQ(fixed_floor_find(d, dungeon_def_table[d].last_floor - 1), -1);
        EXPECT_EQ(fixed_floor_find(d, dungeon_def_table[d].last_floor + 1), -1);
    }
    // Every set-up's target is the number of its story monsters.
    for (int row = 0; row < dungeon_row_count; ++row)
        for (int type = 0; type < 3; ++type) {
            // Each real dungeon must have a set-up for types 0 to 2, so the pointer is asserted
            // before it is read.
            const story_setup* s = story_setup_of(row, type);
            ASSERT_NE(s, nullptr);
            int count = 0;
            for (int i = 0; i < s->monster_rows; ++i) count += s->monsters[i].count;
            EXPECT_EQ(count, s->kill_target) << row << " " << type;
        }
    EXPECT_EQ(story_setup_of(9, 0)->kill_target, 108);
    EXPECT_EQ(story_setup_of(4, 1)->monsters[1].kind, 152);
    EXPECT_EQ(story_setup_of(4, 0)->monsters[1].kind, 151);
    EXPECT_EQ(story_setup_of(5, 1)->monsters[0].kind, 157);
    // A set-up may exist and hold no monsters, as for type 4 here; that differs from dungeon 14,
    // past the end of the table, which gives null.
    EXPECT_EQ(story_setup_of(5, 4)->monster_rows, 0);
    EXPECT_EQ(story_setup_of(14, 0), nullptr);
}

TEST(FloorChange, ArrivalMpGain) {
    // At level 0 a maximum of 100 gives half, and a maximum of 1 rounds down to 0. Large maxima
    // meet a cap that grows with the level: 999 gives 120 at level 0, not 499, then 180 at level 1
    // and 300 at level 3.
    const struct {
        int max_mp, level, gain;
    } cases[] = {{100, 0, 50}, {100, 1, 83}, {999, 0, 120}, {999, 1, 180}, {999, 3, 300}, {1, 0, 0}, {0, 2, 0}};
    for (const auto& c : cases) EXPECT_EQ(arrival_mp_gain(c.max_mp, c.level), c.gain) << c.max_mp << " " << c.level;
}

TEST_F(NewGame, FloorChangeBuildsTheFloorAndItsArrival) {
    start(7, 0);
    // Recording has to be on before the floor changes, because the end of the test looks for their
    // entries in rec_buf.
    replay_begin(2, nullptr);
    // Starting from 0 makes the magic after arrival equal to the gain alone, limited by the
    // maximum.
    player->mp = 0;
    floor_next(0);
    EXPECT_EQ(floor_no, 1);
    EXPECT_EQ(list_get(chara_list, 0), player);
    EXPECT_GT(list_count(chara_list), 1);  // monsters
    EXPECT_GT(list_count(floor_object_list), 0);
    EXPECT_EQ(player->mp, std::min(player->max_mp, arrival_mp_gain(player->max_mp, player->ability[ab_mp_regen])));
    EXPECT_EQ(chara_pext(player)->dungeon_state, dstate_floor_start);
    EXPECT_EQ(chara_pext(player)->floor_start_turn, chara_pext(player)->turn);
    EXPECT_EQ(player->dir[0][0], 0);
    EXPECT_EQ(player->dir[0][1], 1);
    // Around the player is seen.
    EXPECT_EQ(seen_grid[player->y][player->x], 0);
    // A negative result means the player stands in no room, so there is no lit room to check.
    int r = room_at(player->x, player->y);
    if (r >= 0) {
        EXPECT_EQ(seen_grid[room_table[r].y1][room_table[r].x1], 0);
        for (int i = 0; i < list_count(floor_object_list); ++i) {
            floor_object* o = static_cast<floor_object*>(list_get(floor_object_list, i));
            // Traps in the room are passed over, since only the other objects are expected to
            // become known on arrival.
            if (o->kind == obj_trap || room_at(o->x, o->y) != r) continue;
            EXPECT_EQ(o->known, 1);
        }
    }
    // A fall is recorded; the next floor starts from an empty floor.
    floor_next(1);
    EXPECT_EQ(floor_no, 2);
    int enter = -1;
    // Searches backwards so that the entry found belongs to the latest floor change. Its a is the
    // floor reached, 2, and its b is the argument given to floor_next, 1 for a fall.
    for (int i = rec_pos - 1; i >= 0; --i)
        if (rec_buf[i].code == rec_floor_enter) {
            enter = i;
            break;
        }
    ASSERT_GE(enter, 0);
    EXPECT_EQ(rec_buf[enter].a, 2);
    EXPECT_EQ(rec_buf[enter].b, 1);
}

// The game's own floor change stocks a shop from the dungeon's shop
// lottery: nine goods, flagged, of kinds the lottery holds, lying in the
// shop's room. Dungeon 8 tries for a shop on every grid floor.
TEST_F(NewGame, ALiveShopFloorHasNineGoodsFromTheShopLottery) {
    start(8, 0);
    int shops = 0;
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        plat::mt_seed(seed);
        // Each seed walks the dungeon again from floor 1 within the same game. The loop stops
        // before last_floor, which is a fixed floor.
        floor_no = 0;
        for (int f = 1; f < last_floor; ++f) {
            floor_next(0);
            if (!shop_state.active) continue;
            ++shops;
            const room& shop = room_table[shop_state.room];
            EXPECT_EQ(shop.kind, room_shop);
            int goods = 0;
            for (int i = 0; i < list_count(floor_object_list); ++i) {
                const floor_object* o = static_cast<const floor_object*>(list_get(floor_object_list, i));
                const item_instance* it = object_item(o);
                // Objects that are not items give a null instance, and items lying elsewhere on
                // the floor lack the goods flag; neither counts towards the nine.
                if (!it || !it->shop_goods) continue;
                ++goods;
                EXPECT_NE(std::find(shop_lottery, shop_lottery + lottery_len, object_item_kind(o)),
                          shop_lottery + lottery_len)
                    << "kind " << object_item_kind(o) << " is not in the shop lottery";
                EXPECT_EQ(room_at(o->x, o->y), shop_state.room) << "seed " << seed << " floor " << f;
            }
            EXPECT_EQ(goods, 9) << "seed " << seed << " floor " << f;
            EXPECT_EQ(shop_state.goods_count, 9);
            EXPECT_GT(shop_state.goods_value, 0);
        }
    }
    // Without this the test would pass with nothing checked if no seed produced a shop.
    EXPECT_GT(shops, 0) << "no shop floor came up";
}

// ---- the game's floor change against the tools' path ----

namespace {

// What a built floor holds, in list order, and the rule draws that built it.
struct floor_seen {
    std::vector<std::vector<int>> characters;  // species (-1 the player), x, y, colour, asleep, actions
    std::vector<std::vector<int>> objects;     // kind, item kind or trap id, x, y, value, goods flag, slots
    std::vector<std::vector<int>> draws;       // low, high, result
    int goods = 0;
    bool shop = false;
};

// Bridges the random generator's observer, a plain function with no context argument, to a log
// chosen by the test. open returns a reference to one static pointer, so callers assign to it to
// switch logging on and off.
struct draw_log {
    std::vector<std::vector<int>>* into;
    static draw_log*& open() {
        static draw_log* l = nullptr;
        return l;
    }
    static void see(const rnd_draw& d) {
        // The fourth number is the percentage for a chance draw and -1 for a plain one, so the two
        // sorts never compare equal.
        if (open()) open()->into->push_back({d.low, d.high, d.result, d.is_chance ? d.percent : -1});
    }
};

void look_at_floor(floor_seen& f) {
    for (int i = 0; i < list_count(chara_list); ++i) {
        const chara* c = static_cast<const chara*>(list_get(chara_list, i));
        // The player has no species, hence the -1.
        const monster_def* d = chara_species(c);
        f.characters.push_back({d ? d->id : -1, c->x, c->y, c->colour, c->ability[ab_sleep], c->action[0], c->action[1]});
    }
    for (int i = 0; i < list_count(floor_object_list); ++i) {
        const floor_object* o = static_cast<const floor_object*>(list_get(floor_object_list, i));
        // Each row starts with kind, x and y. An item adds its kind, value, goods flag and all its
        // slots, a trap adds its id, and other objects add nothing.
        std::vector<int> row = {o->kind, o->x, o->y};
        if (const item_instance* it = object_item(o)) {
            row.insert(row.end(), {object_item_kind(o), it->value, it->shop_goods});
            row.insert(row.end(), it->slots, it->slots + item_slot_max);
            if (it->shop_goods) ++f.goods;
        } else if (const trap_def* t = object_trap(o)) {
            row.push_back(t->id);
        }
        f.objects.push_back(row);
    }
    f.shop = shop_state.active != 0;
}

}  // namespace

// The game's floor change (which draws the floor's seed itself) and floorcat's
// way (the tables read from the data file, the seed set, floor_build) make
// the same floor from the same seed: the same characters and objects in the
// same order, the same goods, the same draws. Dungeon 8 tries for a shop on
// every grid floor; each shop has its nine goods.
TEST_F(NewGame, TheFloorChangeAndTheToolsBuildTheSameFloor) {
    const struct {
        int dungeon, floor;
        uint32_t seed;
    } rows[] = {{8, 1, 11u}, {8, 2, 12u}, {8, 3, 13u}, {8, 5, 14u}, {8, 9, 15u}, {8, 17, 16u},
                {0, 1, 1u},  {4, 12, 2024u}, {7, 3, 1234u}, {10, 14, 321u}, {13, 22, 7u}, {9, 40, 11u}};
    int shops = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE("dungeon " + std::to_string(r.dungeon) + " floor " + std::to_string(r.floor));
        floor_seen game, tools;
        int floor_seed = -1;
        {
            start(r.dungeon, 0);
            // One floor short, because floor_next moves up by one before building.
            floor_no = r.floor - 1;
            // Seeded after start, since setting up a game shuffles the names and so uses draws of
            // its own.
            plat::mt_seed(r.seed);
            draw_log l{&game.draws};
            draw_log::open() = &l;
            rnd_observer = draw_log::see;
            floor_next(0);
            // The observer and the open log are cleared before the block ends, as the log lives on
            // the stack.
            rnd_observer = nullptr;
            draw_log::open() = nullptr;
            look_at_floor(game);
            ASSERT_FALSE(game.draws.empty());
            // The first draw must be the floor's seed, from 0 to 32767. It is kept for the second
            // build and then removed from the log, because that build is given the seed instead of
            // drawing it.
            ASSERT_EQ(game.draws[0][0], 0);
            ASSERT_EQ(game.draws[0][1], 32767);
            floor_seed = game.draws[0][2];
            game.draws.erase(game.draws.begin());
            TearDown();
        }
        {
            // floorcat: a fresh player, the tables from the data file, the seed.
            current_run = run_state{};
            current_run.dungeon_no = r.dungeon;
            chara_list = list_new_default();
            floor_object_list = list_new_default();
            bag_list = list_new_default();
            player = player_new();
            // floor_build is called directly here, so the player is put in the list by hand; after
            // start it is in none until floor_next has run.
            chara_list_add(player);
            char why[256] = "";
            ASSERT_TRUE(dungeon_data_load(r.dungeon, dir_.file(dungeon_def_table[r.dungeon].data_file).c_str(), why,
                                          sizeof why))
                << why;
            // The floor itself, not one less, since nothing on this path advances the number.
            floor_no = r.floor;
            // The shop state is global and TearDown leaves it alone, so the first build's shop is
            // cleared before the second.
            shop_setup_clear();
            plat::mt_seed(static_cast<uint32_t>(floor_seed));
            draw_log l{&tools.draws};
            draw_log::open() = &l;
            rnd_observer = draw_log::see;
            floor_build(floor_recipe_of_run(floor_no));
            rnd_observer = nullptr;
            draw_log::open() = nullptr;
            look_at_floor(tools);
            TearDown();
        }
        // These compare element by element, so a different order fails just as a different value
        // does.
        EXPECT_EQ(game.characters, tools.characters);
        EXPECT_EQ(game.objects, tools.objects);
        EXPECT_EQ(game.draws, tools.draws);
        EXPECT_EQ(game.shop, tools.shop);
        if (game.shop) {
            ++shops;
            EXPECT_EQ(game.goods, 9);
        } else {
            EXPECT_EQ(game.goods, 0);
        }
    }
    EXPECT_GE(shops, 3) << "too few shop floors among the rows";
}

TEST_F(NewGame, FixedLastFloorPlacesTheStoryMonsters) {
    const struct {
        int dungeon, type, monsters, target;
    } cases[] = {{0, 0, 3, 3}, {5, 1, 1, 1}, {5, 2, 4, 4}, {9, 0, 108, 108}, {13, 1, 1, 1}};
    for (const auto& c : cases) {
        start(c.dungeon, c.type);
        // One below the last floor, so that a single floor_next arrives on the fixed one.
        floor_no = dungeon_def_table[c.dungeon].last_floor - 1;
        floor_next(0);
        EXPECT_EQ(floor_no, last_floor);
        // The extra one is the player, who stays at index 0; the loop below therefore starts at 1.
        EXPECT_EQ(list_count(chara_list), 1 + c.monsters) << c.dungeon;
        // Arriving sets the number of kills the story needs, which depends on the type too:
        // dungeon 5 asks for 1 with type 1 and 4 with type 2.
        EXPECT_EQ(dungeon_def_table[c.dungeon].story_kill_target, c.target);
        EXPECT_EQ(list_count(floor_object_list), 0);  // no stairs, items or traps
        EXPECT_EQ(player->dir[0][1], -1);
        for (int i = 1; i < list_count(chara_list); ++i) {
            chara* m = static_cast<chara*>(list_get(chara_list, i));
            EXPECT_EQ(m->action[0], plan_none);
            EXPECT_EQ(m->action[1], plan_none);
        }
        TearDown();
    }
}
