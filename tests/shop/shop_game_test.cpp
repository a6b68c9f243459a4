// The shop in the whole program, driven by keys from the title as a player
// drives it: walking in past the keeper, picking up a good, paying for it by
// talking to the keeper and answering her question, and walking out with a
// good unpaid, which brings the keepers after the thief.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/ability_def.h"
#include "data/monster_def.h"
#include "dungeon/commands/yesno.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/task.h"
#include "platform/platform.h"
#include "screen/log_window.h"
#include "support/root_run.h"

namespace {

constexpr int vk_down = 0x28;
constexpr int vk_left = 0x25, vk_up = 0x26, vk_right = 0x27;
constexpr int key_attack = 'C', key_turn = 'Z';

int dir_key(int dx, int dy) {
    if (dx < 0) return vk_left;
    if (dx > 0) return vk_right;
    return dy < 0 ? vk_up : vk_down;
}

class ShopGame : public yptest::RootRun {
protected:
    void SetUp() override {
        RootRun::SetUp();
        // The extra dungeons are open once every episode is cleared; this
        // seed's first floor of 精霊への道 is laid out in a grid, with its shop.
        story_progress = 7;
        plat::mt_seed(1u);
        frame(5);
        press({vk_down});
        frame(5);
        press({'C'});
        frame(60);
        press({vk_down});  // 試練の館 to 精霊への道
        frame(5);
        for (int i = 0; i < 4 && !dungeon_task; ++i) {
            press({'C'});
            frame(60);
        }
        ASSERT_NE(dungeon_task, nullptr) << "the selects never started a run";
        ASSERT_TRUE(run_until_input());
        ASSERT_TRUE(shop_state.active) << "this seed's first floor has no shop";
        pe = chara_pext(player);
        // Nobody but the keepers stirs: the cases set out what they need.
        for (int i = 0; i < list_count(chara_list); ++i) {
            chara* c = static_cast<chara*>(list_get(chara_list, i));
            if (c == player) continue;
            const int s = chara_species(c)->id;
            c->ability[ab_sleep] = s == mon_shopkeeper || s == mon_shop_sister ? 0 : 100;
        }
        ASSERT_TRUE(shop_keeper_entrance(0, &ex, &ey));
        // The way in: the corridor cell outside the door and one beyond it.
        static const int dirs[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
        for (const auto& d : dirs)
            if (room_at(ex + d[0], ey + d[1]) < 0 && cell_walkable(player, ex + d[0], ey + d[1])) {
                ox = ex + d[0];
                oy = ey + d[1];
                inward[0] = -d[0];
                inward[1] = -d[1];
            }
        ASSERT_GE(ox, 0) << "no corridor at the door";
        for (const auto& d : dirs) {
            const int x = ox + d[0], y = oy + d[1];
            if ((x != ex || y != ey) && room_at(x, y) < 0 && cell_walkable(player, x, y)) {
                fx = x;
                fy = y;
            }
        }
        ASSERT_GE(fx, 0) << "the corridor ends at the door";
    }
    bool run_until_input(int n = 1200) { return RootRun::run_until_input(n, 'C'); }
    // With YP_SHOP_SHOTS naming a folder, the last shown frame is kept there;
    // in a real window (an X display, YP_SHOP_X11 set) the screen is
    // captured beside it too.
    static void shot(const char* name) {
        const char* d = std::getenv("YP_SHOP_SHOTS");
        if (!d) return;
        const std::string base = std::string(d) + "/" + name;
        plat::test::save_last_frame_png((base + ".png").c_str());
        if (std::getenv("DISPLAY") && std::getenv("YP_SHOP_X11")) {
            EXPECT_EQ(std::system(("import -window root '" + base + "_x11.png'").c_str()), 0);
        }
    }
    std::string log_seen() const {
        const log_window* w = log_window_record(log_window_task);
        return w ? w->shown + w->pending : std::string();
    }
    void clear_log() {
        if (log_window* w = log_window_record(log_window_task)) {
            w->shown.clear();
            w->pending.clear();
        }
    }
    // One key, then frames until the game asks for a key again.
    bool key(std::initializer_list<int> vks) {
        press(vks);
        frame(2);
        return run_until_input();
    }
    bool step(int dx, int dy) { return key({dir_key(dx, dy)}); }
    chara* keeper() const {
        for (int i = 0; i < list_count(chara_list); ++i) {
            chara* c = static_cast<chara*>(list_get(chara_list, i));
            if (c != player && chara_species(c)->id == mon_shopkeeper) return c;
        }
        return nullptr;
    }
    floor_object* a_good() const {
        for (int i = 0; i < list_count(floor_object_list); ++i) {
            auto* o = static_cast<floor_object*>(list_get(floor_object_list, i));
            if (const item_instance* it = object_item(o); it && it->shop_goods) return o;
        }
        return nullptr;
    }
    bool in_bag(const floor_object* o) const {
        for (int i = 0; i < list_count(bag_list); ++i)
            if (list_get(bag_list, i) == o) return true;
        return false;
    }
    static bool yesno_open() {
        const ptr_list* l = tas_active_list();
        for (int i = 0; i < list_count(l); ++i) {
            const tas_task* t = static_cast<const tas_task*>(list_get(l, i));
            if (t->cls == &tas_ctr_yesnoselect && t->state != tas_state_dead) return true;
        }
        return false;
    }
    // The player in the corridor two cells from the door, the keeper
    // beside it; two steps take the player in.
    void walk_in() {
        player->x = fx;
        player->y = fy;
        mark_seen();
        clear_log();
        ASSERT_TRUE(step(ox - fx, oy - fy));
        EXPECT_EQ(player->x, ox);
        EXPECT_EQ(player->y, oy);
        chara* k = keeper();
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->x, shop_state.aside[0][0]) << "she stepped aside from the door";
        EXPECT_EQ(k->y, shop_state.aside[0][1]);
        EXPECT_EQ(log_seen().find("いらっしゃいませ"), std::string::npos) << "not yet in";
        ASSERT_TRUE(step(inward[0], inward[1]));
        EXPECT_EQ(player->x, ex);
        EXPECT_EQ(player->y, ey);
        EXPECT_NE(log_seen().find("店主「いらっしゃいませ。」"), std::string::npos) << log_seen();
        EXPECT_TRUE(shop_state.inside);
    }

    player_ext* pe = nullptr;
    int ex = -1, ey = -1;          // the keeper's door cell, inside the room
    int ox = -1, oy = -1;          // the corridor cell outside it
    int fx = -1, fy = -1;          // one further along the corridor
    int inward[2] = {0, 0};        // from outside to the door
};

TEST_F(ShopGame, WalkInPickUpAGoodAndPayTheKeeper) {
    walk_in();
    shot("shop_inside");
    // A good one step further in, picked up by stepping on it.
    floor_object* g = a_good();
    ASSERT_NE(g, nullptr);
    const int gx = ex + inward[0], gy = ey + inward[1];
    ASSERT_TRUE(cell_walkable(player, gx, gy));
    ASSERT_EQ(chara_at(gx, gy, nullptr), nullptr);
    g->x = gx;
    g->y = gy;
    const int price = item_price(g);
    ASSERT_GT(price, 0);
    ASSERT_TRUE(step(inward[0], inward[1]));
    ASSERT_TRUE(in_bag(g)) << "picked up";
    EXPECT_EQ(object_item(g)->shop_goods, 1) << "still the shop's";
    // The keeper blocks the door for as long as it is unpaid.
    ASSERT_TRUE(key({'R'}));
    chara* k = keeper();
    EXPECT_EQ(k->x, ex);
    EXPECT_EQ(k->y, ey);

    // Turned to face her, the attack key talks; the bill is asked.
    press({key_turn, dir_key(-inward[0], -inward[1])}, 3);
    frame(3);
    EXPECT_EQ(player->dir[0][0], -inward[0]);
    EXPECT_EQ(player->dir[0][1], -inward[1]);
    pe->gold = price + 123;
    const int turn = pe->turn;
    press({key_attack});
    for (int i = 0; i < 60 && !yesno_open(); ++i) frame();
    ASSERT_TRUE(yesno_open()) << "the keeper asks";
    frame(10);
    shot("shop_price_question");
    // The yes answers (the cursor starts on it).
    ASSERT_TRUE(key({key_attack}));
    EXPECT_FALSE(yesno_open());
    EXPECT_EQ(pe->gold, 123);
    EXPECT_EQ(object_item(g)->shop_goods, 0) << "paid for";
    EXPECT_NE(log_seen().find("店主「ありがとうございました。」"), std::string::npos) << log_seen();
    EXPECT_EQ(pe->turn, turn + 1) << "the talk uses a turn";

    // Paid: she steps aside again and the player walks out a customer.
    ASSERT_TRUE(key({'R'}));
    EXPECT_EQ(k->x, shop_state.aside[0][0]);
    clear_log();
    ASSERT_TRUE(step(-inward[0], -inward[1]));
    ASSERT_TRUE(step(-inward[0], -inward[1]));
    EXPECT_EQ(player->x, ox);
    EXPECT_NE(log_seen().find("店主「ありがとうございました。」"), std::string::npos) << log_seen();
    EXPECT_FALSE(shop_state.robbed);
    EXPECT_TRUE(in_bag(g));
}

TEST_F(ShopGame, LeavingWithAGoodUnpaidIsTheftAndTheKeepersGiveChase) {
    // A good lies in the doorway: the player takes it on the way in and
    // is out again before the keeper can block the door.
    floor_object* g = a_good();
    ASSERT_NE(g, nullptr);
    player->x = fx;
    player->y = fy;
    ASSERT_TRUE(step(ox - fx, oy - fy));  // the keeper steps aside
    g->x = ex;
    g->y = ey;
    const int before = list_count(chara_list);
    ASSERT_TRUE(step(inward[0], inward[1]));
    ASSERT_TRUE(in_bag(g));
    EXPECT_TRUE(shop_state.inside);
    clear_log();
    ASSERT_TRUE(step(-inward[0], -inward[1]));
    EXPECT_EQ(player->x, ox);
    EXPECT_NE(log_seen().find("店主「泥棒！」"), std::string::npos) << log_seen();
    EXPECT_TRUE(shop_state.robbed);
    EXPECT_EQ(object_item(g)->shop_goods, 0) << "the good is the thief's now";
    EXPECT_EQ(list_count(chara_list), before + 14) << "fourteen keepers come";

    // They hunt: the keeper at the door comes out after the thief and
    // strikes; talking to her is striking her.
    chara* k = keeper();
    ASSERT_NE(k, nullptr);
    // Strong enough to live through the keepers' blows for the picture.
    player->max_hp = player->hp = 30000;
    const int hp = player->hp;
    for (int i = 0; i < 4 && player->hp == hp; ++i) ASSERT_TRUE(key({'R'})) << "turn " << i << " hp " << player->hp;
    frame(10);
    shot("shop_thief_chased");
    EXPECT_LT(player->hp, hp) << "the keepers strike the thief";
}

}  // namespace
