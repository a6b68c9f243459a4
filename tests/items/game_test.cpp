// Items in the whole program, driven by keys from the title as a player
// drives it, through the dungeon menu: picking up what lies underfoot,
// eating bread and drinking a grass from the bag, throwing an item at a
// monster, shooting an arrow and stepping on a trap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/trap_def.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/items/item_names.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/turn/dungeon_ctl.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "engine/ptr_list.h"
#include "engine/task.h"
#include "items/menu_keys.h"
#include "platform/platform.h"
#include "screen/log_window.h"
#include "support/root_run.h"

namespace {

using namespace itemtest;

class ItemGame : public yptest::RootRun {
protected:
    void SetUp() override {
        RootRun::SetUp();
        plat::mt_seed(20261220u);
        frame(5);
        for (int i = 0; i < 6 && !dungeon_task; ++i) {
            press({'C'});
            frame(60);
        }
        ASSERT_NE(dungeon_task, nullptr) << "the selects never started a run";
        ASSERT_TRUE(run_until_input());
        pe = chara_pext(player);
        // Nobody walks up meanwhile: the cases set out what they need.
        for (int i = list_count(chara_list) - 1; i >= 0; --i) {
            chara* c = static_cast<chara*>(list_get(chara_list, i));
            if (c != player) c->ability[ab_sleep] = 100;
        }
    }
    bool run_until_input(int n = 1200) { return RootRun::run_until_input(n, 'C'); }
    // With YP_ITEM_SHOTS naming a folder, the last shown frame is kept there.
    static void shot(const char* name) {
        if (const char* d = std::getenv("YP_ITEM_SHOTS"))
            plat::test::save_last_frame_png((std::string(d) + "/" + name + ".png").c_str());
    }
    std::string log_seen() const {
        const log_window* w = log_window_record(log_window_task);
        return w ? w->shown + w->pending : std::string();
    }
    // Each key pressed anew; the last one runs the command, and the game
    // runs on until it asks for a key again. `before_last` sees the screen
    // with the choice still open.
    bool keys(const std::vector<int>& vks, const char* before_last = nullptr) {
        if (vks.empty()) return false;
        for (size_t i = 0; i < vks.size(); ++i) {
            if (i + 1 == vks.size() && before_last) {
                frame(2);
                shot(before_last);
            }
            press({vks[i]});
            frame(2);
        }
        return run_until_input();
    }
    // Everything on the player's cell out of the way, then o there.
    floor_object* underfoot(floor_object* o) {
        while (floor_object* x = floor_object_at(player->x, player->y)) {
            list_remove_item(floor_object_list, x);
            floor_object_free(x);
        }
        o->x = player->x;
        o->y = player->y;
        list_append(floor_object_list, o);
        return o;
    }
    floor_object* into_bag(int kind) {
        floor_object* o = item_object_new(kind);
        list_append(bag_list, o);
        return o;
    }
    bool in_bag(const floor_object* o) const {
        for (int i = 0; i < list_count(bag_list); ++i)
            if (list_get(bag_list, i) == o) return true;
        return false;
    }
    floor_object* bag_kind(int kind) const {
        for (int i = 0; i < list_count(bag_list); ++i) {
            auto* o = static_cast<floor_object*>(list_get(bag_list, i));
            if (object_item_kind(o) == kind) return o;
        }
        return nullptr;
    }
    player_ext* pe = nullptr;
};

TEST_F(ItemGame, PickUpWhatLiesUnderfoot) {
    floor_object* g = underfoot(item_object_new(6));
    const int turn = pe->turn, bag = list_count(bag_list);
    ASSERT_TRUE(keys(underfoot_verb_keys(g, verb_pick_up), "items_underfoot"));
    EXPECT_TRUE(in_bag(g));
    EXPECT_EQ(list_count(bag_list), bag + 1);
    EXPECT_EQ(floor_object_at(player->x, player->y), nullptr);
    EXPECT_EQ(pe->turn, turn + 1);
}

TEST_F(ItemGame, EatTheBreadOfTheNewGame) {
    floor_object* bread = bag_kind(item_big_bread);
    ASSERT_NE(bread, nullptr) << "a new player carries a big bread";
    pe->satiety = 10;
    const int turn = pe->turn;
    ASSERT_TRUE(keys(bag_verb_keys(bread, verb_eat), "items_bag"));
    shot("items_bread_eaten");
    EXPECT_EQ(bag_kind(item_big_bread), nullptr);
    EXPECT_EQ(pe->satiety, 100);
    EXPECT_EQ(pe->limit_flags[limit_bread], 0);
    EXPECT_NE(log_seen().find("満腹度が１００％回復した。"), std::string::npos) << log_seen();
    EXPECT_EQ(pe->turn, turn + 1);
}

TEST_F(ItemGame, DrinkAGrassAndLearnWhatItWas) {
    item_def_table[6].kind_known = 0;
    floor_object* g = into_bag(6);  // 薬草
    const std::string unknown = item_def_table[6].unid_name;
    ASSERT_TRUE(keys(bag_verb_keys(g, verb_drink)));
    shot("items_grass_drunk");
    EXPECT_FALSE(in_bag(g));
    EXPECT_EQ(item_def_table[6].kind_known, 1);
    EXPECT_NE(log_seen().find(unknown), std::string::npos) << log_seen();
    EXPECT_NE(log_seen().find("薬草@7だった。"), std::string::npos) << log_seen();
    EXPECT_EQ(pe->limit_flags[limit_grass], 0);
}

TEST_F(ItemGame, ThrowAnItemAtAMonster) {
    // A monster right in front of the player.
    const int fx = player->dir[0][0], fy = player->dir[0][1];
    int dx = fx, dy = fy;
    if (!cell_walkable(player, player->x + dx, player->y + dy) || chara_at(player->x + dx, player->y + dy, nullptr)) {
        static const int ways[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        for (const auto& w : ways)
            if (cell_walkable(player, player->x + w[0], player->y + w[1]) &&
                !chara_at(player->x + w[0], player->y + w[1], nullptr)) {
                dx = w[0];
                dy = w[1];
                break;
            }
    }
    chara* target = monster_new(1);
    target->x = player->x + dx;
    target->y = player->y + dy;
    target->ability[ab_sleep] = 100;
    chara_list_add(target);
    player->dir[0][0] = player->dir[1][0] = dx;
    player->dir[0][1] = player->dir[1][1] = dy;
    floor_object* g = into_bag(7);  // 毒草
    const int turn = pe->turn;
    ASSERT_TRUE(keys(bag_verb_keys(g, verb_throw), "items_throw_chosen"));
    shot("items_thrown");
    EXPECT_FALSE(in_bag(g)) << "thrown";
    EXPECT_EQ(pe->turn, turn + 1);
}

TEST_F(ItemGame, ShootAnArrowFromTheStackUnderfoot) {
    floor_object* arrows = underfoot(item_object_new(160));
    object_item(arrows)->value = 3;
    const int turn = pe->turn;
    ASSERT_TRUE(keys(underfoot_verb_keys(arrows, verb_shoot)));
    ASSERT_EQ(floor_object_at(player->x, player->y), arrows);
    EXPECT_EQ(object_item(arrows)->value, 2);
    EXPECT_EQ(pe->limit_flags[limit_arrows], 0);
    EXPECT_EQ(pe->turn, turn + 1);
}

TEST_F(ItemGame, StepOnATrapAndItGoesOff) {
    floor_object* trap = underfoot(trap_object_new(0));  // 爆発の罠
    trap->known = 1;
    player->hp = player->max_hp = 400;
    const int turn = pe->turn;
    bool shown = false;
    const std::vector<int> ks = underfoot_verb_keys(trap, verb_step_on);
    ASSERT_FALSE(ks.empty());
    for (size_t i = 0; i < ks.size(); ++i) {
        press({ks[i]});
        frame(2);
    }
    for (int f = 0; f < 600 && !dninput(); ++f) {
        if (f == 6 && !shown) {
            shot("items_trap");
            shown = true;
        }
        frame();
    }
    ASSERT_TRUE(run_until_input());
    EXPECT_NE(log_seen().find("爆発の罠を踏んだ。"), std::string::npos) << log_seen();
    EXPECT_LT(player->hp, 400) << "caught in its explosion";
    EXPECT_EQ(floor_object_at(player->x, player->y), trap) << "a trap stepped on stays";
    EXPECT_EQ(pe->turn, turn + 1);

    // And one disarmed is gone.
    ASSERT_TRUE(keys(underfoot_verb_keys(trap, verb_disarm)));
    EXPECT_EQ(floor_object_at(player->x, player->y), nullptr);
}

}  // namespace
