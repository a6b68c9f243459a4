// A recorded run that uses items by keys plays back to the same world:
// bread eaten and a grass drunk from the bag, an arrow shot from the stack
// underfoot and the rest picked up, a grass thrown at a monster, the
// companion's strike, a hidden trap walked into and then stepped on.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "dungeon/world/run_tables.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "frontend/replay_log.h"
#include "support/menu_keys.h"
#include "platform/platform.h"
#include "support/turn_world.h"

namespace {

using namespace itemtest;

using object_row = std::tuple<int, int, int, int, int>;  // kind (-1 trap), x, y, value, known

struct world_state {
    std::vector<std::tuple<int, int, int, int, int, int>> charas;  // species (-1 player), x, y, hp, mp, dead
    std::vector<object_row> bag, floor;
    std::vector<int> arrows, limits;
    int satiety = 0, turn = 0, floor_number = 0, gold = 0, next_draw = 0;
    bool operator==(const world_state&) const = default;
};

object_row row_of(const floor_object* o) {
    const item_instance* it = object_item(o);
    return {o->kind == obj_trap ? -1 : object_item_kind(o), o->x, o->y, it ? it->value : 0, o->known};
}

world_state state_now() {
    world_state s;
    for (int i = 0; i < list_count(chara_list); ++i) {
        const chara* c = static_cast<const chara*>(list_get(chara_list, i));
        const monster_def* def = chara_species(c);
        s.charas.emplace_back(def ? def->id : -1, c->x, c->y, c->hp, c->mp, c->dead);
    }
    for (int i = 0; i < list_count(bag_list); ++i) {
        object_row r = row_of(static_cast<const floor_object*>(list_get(bag_list, i)));
        std::get<1>(r) = std::get<2>(r) = 0;  // a cell means nothing in the bag
        s.bag.push_back(r);
    }
    for (int i = 0; i < list_count(floor_object_list); ++i)
        s.floor.push_back(row_of(static_cast<const floor_object*>(list_get(floor_object_list, i))));
    const player_ext* pe = chara_pext(player);
    for (const floor_object* a : pe->arrow_stack) s.arrows.push_back(object_item(a)->value);
    s.limits.assign(pe->limit_flags, pe->limit_flags + limit_flag_count);
    s.satiety = pe->satiety;
    s.turn = pe->turn;
    s.floor_number = floor_no;
    s.gold = pe->gold;
    s.next_draw = rnd(0, 1 << 30);  // the generator went the same way
    return s;
}

class ItemRun : public turntest::TurnWorld {
protected:
    // Frames until the game asks for a key, stopping on the very frame it
    // does, so that what the test sets out comes before the first key is
    // read, live and in playback alike.
    bool until_input(int n = 3000) {
        for (int i = 0; i < n; ++i) {
            if (dninput()) return true;
            if (!dnormal()) return false;
            if (i % 60 == 59) {
                hold({'C'});
                frame();
                release();
            }
            frame();
        }
        return dninput() != nullptr;
    }
    bool keys(const std::vector<int>& vks) {
        if (vks.empty()) return false;
        for (int vk : vks) {
            release();
            frame();
            hold({vk});
            frame();
        }
        release();
        frame();
        return until_input();
    }
    static floor_object* bag_kind(int kind) {
        for (int i = 0; i < list_count(bag_list); ++i) {
            auto* o = static_cast<floor_object*>(list_get(bag_list, i));
            if (object_item_kind(o) == kind) return o;
        }
        return nullptr;
    }
    // The same things set out at the same moment in both runs (the arrows
    // and the monster draw as they are made, in the same order).
    struct scene {
        int trap_dx = 0, trap_dy = 0;
    };
    static scene set_out() {
        scene s;
        while (floor_object* x = floor_object_at(player->x, player->y)) {
            list_remove_item(floor_object_list, x);
            floor_object_free(x);
        }
        for (int i = list_count(chara_list) - 1; i >= 0; --i) {
            chara* c = static_cast<chara*>(list_get(chara_list, i));
            if (c != player) c->ability[ab_sleep] = 200;
        }
        // Strong enough to sleep through a trap beside whoever wakes up.
        player->hp = player->max_hp = 900;
        list_append(bag_list, item_object_new(6));  // 薬草
        list_append(bag_list, item_object_new(7));  // 毒草
        floor_object* arrows = item_object_new(160);
        object_item(arrows)->value = 3;
        arrows->x = player->x;
        arrows->y = player->y;
        list_append(floor_object_list, arrows);
        // A free cell beside the player: the hidden trap; the first free one
        // after it: a sleeping monster to throw at, which the player faces.
        static const int ways[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        int found = 0;
        for (const auto& w : ways) {
            const int x = player->x + w[0], y = player->y + w[1];
            if (!cell_walkable(player, x, y) || chara_at(x, y, nullptr) || floor_object_at(x, y)) continue;
            if (found == 0) {
                floor_object* t = trap_object_new(3);  // 睡眠の罠
                t->x = x;
                t->y = y;
                list_append(floor_object_list, t);
                s.trap_dx = w[0];
                s.trap_dy = w[1];
            } else {
                chara* m = monster_new(1);
                m->x = x;
                m->y = y;
                m->ability[ab_sleep] = 200;
                chara_list_add(m);
                player->dir[0][0] = player->dir[1][0] = w[0];
                player->dir[0][1] = player->dir[1][1] = w[1];
                break;
            }
            ++found;
        }
        return s;
    }
    // One direction key, the arrows' virtual keys.
    static int way_key(int dx, int dy) {
        if (dx > 0) return vk_right;
        if (dx < 0) return vk_left;
        return dy > 0 ? vk_down : vk_up;
    }
};

TEST_F(ItemRun, ARecordedRunWithItemsPlaysBackToTheSameWorld) {
    // フィオ in the sixth episode carries ラズ.
    const int dungeon = 5, character = 2;
    plat::mt_seed(777u);
    start_run(dungeon, character);
    ASSERT_TRUE(until_input());
    const scene s = set_out();
    ASSERT_NE(s.trap_dx | s.trap_dy, 0) << "no free cell beside the player";
    ASSERT_NE(bag_kind(item_companion), nullptr);

    ASSERT_TRUE(keys(bag_verb_keys(bag_kind(item_big_bread), verb_eat)));
    ASSERT_TRUE(keys(bag_verb_keys(bag_kind(6), verb_drink)));
    floor_object* arrows = floor_object_at(player->x, player->y);
    ASSERT_TRUE(keys(underfoot_verb_keys(arrows, verb_shoot)));
    ASSERT_TRUE(keys(underfoot_verb_keys(arrows, verb_pick_up)));
    ASSERT_TRUE(keys(bag_verb_keys(bag_kind(7), verb_throw)));
    ASSERT_TRUE(keys(bag_verb_keys(bag_kind(item_companion), verb_companion)));
    const int x = player->x, y = player->y;
    ASSERT_TRUE(keys({way_key(s.trap_dx, s.trap_dy)}));
    ASSERT_EQ(player->x, x + s.trap_dx) << "walked onto the trap";
    ASSERT_EQ(player->y, y + s.trap_dy) << "walked onto the trap";
    floor_object* trap = floor_object_at(player->x, player->y);
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->known, 1);
    ASSERT_TRUE(keys(underfoot_verb_keys(trap, verb_step_on)));
    ASSERT_TRUE(keys(underfoot_verb_keys(trap, verb_disarm)));
    EXPECT_EQ(floor_object_at(player->x, player->y), nullptr);

    EXPECT_EQ(bag_kind(item_big_bread), nullptr);
    EXPECT_EQ(bag_kind(6), nullptr);
    EXPECT_EQ(bag_kind(7), nullptr);
    EXPECT_NE(bag_kind(item_companion), nullptr) << "ラズ is back in the bag";
    const world_state live = state_now();
    const int recorded = rec_pos;
    end_run();

    start_playback(dungeon, character);
    ASSERT_TRUE(until_input());
    set_out();
    for (int i = 0; i < 100000 && rec_pos < recorded; ++i) frame();
    ASSERT_TRUE(until_input());
    const world_state played = state_now();
    EXPECT_EQ(played.turn, live.turn);
    EXPECT_EQ(played.charas, live.charas);
    EXPECT_EQ(played.bag, live.bag);
    EXPECT_EQ(played.floor, live.floor);
    EXPECT_EQ(played.arrows, live.arrows);
    EXPECT_EQ(played.limits, live.limits);
    EXPECT_EQ(played.next_draw, live.next_draw);
    EXPECT_TRUE(played == live);
}

}  // namespace
