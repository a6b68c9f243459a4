// Items in the whole program, driven by keys from the title as a player
// drives it, through the dungeon menu: picking up what lies underfoot,
// eating bread and drinking a grass from the bag, throwing an item at a
// monster, shooting an arrow and stepping on a trap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "action/act.h"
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
#include "support/menu_keys.h"
#include "platform/platform.h"
#include "screen/flying.h"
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
    // With YP_ITEM_SHOTS naming a folder, the last shown frame is kept there;
    // in a real window (an X display, YP_ITEM_X11 set) the screen is
    // captured beside it too.
    static void shot(const char* name) {
        const char* d = std::getenv("YP_ITEM_SHOTS");
        if (!d) return;
        const std::string base = std::string(d) + "/" + name;
        plat::test::save_last_frame_png((base + ".png").c_str());
        if (std::getenv("DISPLAY") && std::getenv("YP_ITEM_X11")) {
            EXPECT_EQ(std::system(("import -window root '" + base + "_x11.png'").c_str()), 0);
        }
    }
    static bool runs(const tas_class* cls) {
        const ptr_list* l = tas_active_list();
        for (int i = 0; i < list_count(l); ++i) {
            const tas_task* t = static_cast<const tas_task*>(list_get(l, i));
            if (t->cls == cls && t->state == tas_state_active) return true;
        }
        return false;
    }
    // The longest straight run of open floor from the player within sight
    // (up to 5 cells) with nobody and nothing on it, so that what flies is
    // seen against the floor; the player turned along it.
    bool face_open_line(int* dx, int* dy, int* len) const {
        static const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        *len = 0;
        *dx = 0;
        *dy = 1;
        for (const auto& d : dirs) {
            int n = 0;
            for (;;) {
                const int x = player->x + d[0] * (n + 1), y = player->y + d[1] * (n + 1);
                if (n >= 5 || !cell_walkable(player, x, y) || chara_at(x, y, nullptr) || floor_object_at(x, y) ||
                    !in_sight_box(x, y))
                    break;
                ++n;
            }
            if (n > *len) {
                *len = n;
                *dx = d[0];
                *dy = d[1];
            }
        }
        player->dir[0][0] = player->dir[1][0] = *dx;
        player->dir[0][1] = player->dir[1][1] = *dy;
        return *len >= 3;
    }
    // A sleeping monster of the species at the far end of the line, sure to
    // be hit and tough enough to stay.
    static chara* target_at(int x, int y) {
        chara* c = monster_new(1);
        c->x = x;
        c->y = y;
        c->hp = c->max_hp = 999;
        c->ability[ab_sleep] = 100;
        c->ability[ab_evasion] = -5;
        chara_list_add(c);
        return c;
    }
    // The keys of a command, then frames until the game asks for a key
    // again; the screen is kept a few frames into the flight, while the
    // thing flies.
    bool keys_with_flight(const std::vector<int>& vks, const char* name, bool* seen) {
        *seen = false;
        if (vks.empty()) return false;
        for (int k : vks) {
            press({k});
            frame(2);
        }
        for (int f = 0; f < 600 && !dninput(); ++f) {
            if (!*seen && runs(&tas_scr_flyobject_item)) {
                *seen = true;
                for (int k = 0; k < 4 && runs(&tas_scr_flyobject_item); ++k) frame();
                shot(name);
            }
            frame();
        }
        return run_until_input();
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
    int dx, dy, len;
    ASSERT_TRUE(face_open_line(&dx, &dy, &len)) << "no straight run of floor round the player";
    chara* target = target_at(player->x + dx * len, player->y + dy * len);
    item_def_table[7].kind_known = 0;
    floor_object* g = into_bag(7);  // 毒草
    const int turn = pe->turn;
    bool seen = false;
    ASSERT_TRUE(keys_with_flight(bag_verb_keys(g, verb_throw), "items_thrown", &seen));
    EXPECT_TRUE(seen) << "nothing flew";
    EXPECT_FALSE(in_bag(g)) << "thrown";
    EXPECT_GT(target->ability[ab_poison], 0) << "the grass struck and poisoned it";
    EXPECT_EQ(item_def_table[7].kind_known, 1) << "a grass that strikes is known by it";
    for (int i = 0; i < list_count(floor_object_list); ++i)
        EXPECT_NE(object_item_kind(static_cast<floor_object*>(list_get(floor_object_list, i))), 7)
            << "a grass that strikes is spent";
    EXPECT_EQ(pe->turn, turn + 1);
}

TEST_F(ItemGame, AThrowThatMeetsNobodyLiesWhereItCameDown) {
    int dx, dy, len;
    ASSERT_TRUE(face_open_line(&dx, &dy, &len));
    floor_object* s = into_bag(6);  // 薬草
    bool seen = false;
    ASSERT_TRUE(keys_with_flight(bag_verb_keys(s, verb_throw), "items_thrown_nobody", &seen));
    EXPECT_TRUE(seen) << "nothing flew";
    EXPECT_FALSE(in_bag(s));
    bool lying = false;
    for (int i = 0; i < list_count(floor_object_list); ++i)
        if (list_get(floor_object_list, i) == s) lying = true;
    ASSERT_TRUE(lying) << "the grass came down on the floor";
    EXPECT_NE(s->x * 1000 + s->y, player->x * 1000 + player->y) << "not at the thrower's feet";
    EXPECT_EQ((s->x - player->x) * dy, (s->y - player->y) * dx) << "along the line it was thrown";
}

TEST_F(ItemGame, ShootAnArrowFromTheStackUnderfoot) {
    int dx, dy, len;
    ASSERT_TRUE(face_open_line(&dx, &dy, &len));
    chara* target = target_at(player->x + dx * len, player->y + dy * len);
    floor_object* arrows = underfoot(item_object_new(160));
    object_item(arrows)->value = 3;
    const int turn = pe->turn;
    bool seen = false;
    ASSERT_TRUE(keys_with_flight(underfoot_verb_keys(arrows, verb_shoot), "items_shot", &seen));
    EXPECT_TRUE(seen) << "no arrow flew";
    ASSERT_EQ(floor_object_at(player->x, player->y), arrows);
    EXPECT_EQ(object_item(arrows)->value, 2);
    EXPECT_EQ(pe->limit_flags[limit_arrows], 0);
    EXPECT_LT(target->hp, 999) << "the arrow struck";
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
