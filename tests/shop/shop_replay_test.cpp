// A recorded run that shops plays back to the same world: in past the
// keeper, a good picked up, paid for through the keeper's question, out
// again; and one that walks off with a good, which brings the keepers.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "data/ability_def.h"
#include "data/monster_def.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "frontend/replay_log.h"
#include "platform/platform.h"
#include "support/turn_world.h"

namespace {

constexpr int vk_left = 0x25, vk_up = 0x26, vk_right = 0x27, vk_down = 0x28;

int way_key(int dx, int dy) {
    if (dx > 0) return vk_right;
    if (dx < 0) return vk_left;
    return dy > 0 ? vk_down : vk_up;
}

struct world_state {
    std::vector<std::tuple<int, int, int, int, int>> charas;  // species (-1 player), x, y, hp, dead
    std::vector<std::tuple<int, int, int, int>> objects;      // kind, x, y, goods (bag: x = y = -1)
    int gold = 0, turn = 0, next_draw = 0;
    std::vector<int> shop;
    bool operator==(const world_state&) const = default;
};

world_state state_now() {
    world_state s;
    for (int i = 0; i < list_count(chara_list); ++i) {
        const chara* c = static_cast<const chara*>(list_get(chara_list, i));
        const monster_def* def = chara_species(c);
        s.charas.emplace_back(def ? def->id : -1, c->x, c->y, c->hp, c->dead);
    }
    for (const ptr_list* l : {floor_object_list, bag_list})
        for (int i = 0; i < list_count(l); ++i) {
            const floor_object* o = static_cast<const floor_object*>(list_get(l, i));
            const item_instance* it = object_item(o);
            const bool bag = l == bag_list;
            s.objects.emplace_back(it ? object_item_kind(o) : -1, bag ? -1 : o->x, bag ? -1 : o->y,
                                   it ? it->shop_goods : 0);
        }
    const player_ext* pe = chara_pext(player);
    s.gold = pe->gold;
    s.turn = pe->turn;
    const shop_state_record& r = shop_state;
    s.shop = {r.active, r.room, r.robbed, r.inside, r.goods_value, r.goods_count, r.keeper_hostile, r.sister_hostile};
    s.next_draw = rnd(0, 1 << 30);  // the generator went the same way
    return s;
}

class ShopRun : public turntest::TurnWorld {
protected:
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
    // Each press anew; the game runs on until it asks for a key again.
    bool keys(const std::vector<std::vector<int>>& presses) {
        for (const auto& p : presses) {
            release();
            frame();
            if (p.size() == 1) hold({p[0]});
            if (p.size() == 2) hold({p[0], p[1]});
            frame(3);
        }
        release();
        frame();
        return until_input();
    }
    // The way in, found the same in both runs: the corridor two cells from
    // the keeper's door, the cell outside it, the door, and the cell in.
    struct way {
        int fx = -1, fy = -1, ox = -1, oy = -1, ex = -1, ey = -1, in[2] = {0, 0};
    };
    static way set_out(int good_at_door) {
        way w;
        if (!shop_keeper_entrance(0, &w.ex, &w.ey)) return w;
        static const int dirs[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
        for (const auto& d : dirs)
            if (room_at(w.ex + d[0], w.ey + d[1]) < 0 && cell_walkable(player, w.ex + d[0], w.ey + d[1])) {
                w.ox = w.ex + d[0];
                w.oy = w.ey + d[1];
                w.in[0] = -d[0];
                w.in[1] = -d[1];
            }
        for (const auto& d : dirs) {
            const int x = w.ox + d[0], y = w.oy + d[1];
            if ((x != w.ex || y != w.ey) && room_at(x, y) < 0 && cell_walkable(player, x, y)) {
                w.fx = x;
                w.fy = y;
            }
        }
        for (int i = 0; i < list_count(chara_list); ++i) {
            chara* c = static_cast<chara*>(list_get(chara_list, i));
            if (c == player) continue;
            const int s = chara_species(c)->id;
            c->ability[ab_sleep] = s == mon_shopkeeper || s == mon_shop_sister ? 0 : 200;
        }
        player->x = w.fx;
        player->y = w.fy;
        player->hp = player->max_hp = 900;
        chara_pext(player)->gold = 50000;
        // The first good goes in the doorway (taken on the way in, before the
        // keeper can block it) or one cell further in.
        for (int i = 0; i < list_count(floor_object_list); ++i) {
            floor_object* o = static_cast<floor_object*>(list_get(floor_object_list, i));
            if (const item_instance* it = object_item(o); it && it->shop_goods) {
                o->x = w.ex + (good_at_door ? 0 : w.in[0]);
                o->y = w.ey + (good_at_door ? 0 : w.in[1]);
                break;
            }
        }
        return w;
    }
    // A seed whose first floor of 精霊への道 has a shop with a way in.
    unsigned shop_seed() {
        for (unsigned seed = 1; seed < 40; ++seed) {
            plat::mt_seed(seed);
            start_run(8, 0);
            const bool ok = until_input() && shop_state.active;
            way w = ok ? set_out(0) : way{};
            end_run();
            frame(2);
            if (w.fx >= 0) return seed;
        }
        return 0;
    }
    void record_and_play(bool steal) {
        const unsigned seed = shop_seed();
        ASSERT_NE(seed, 0u) << "no seed gave a shop";
        plat::mt_seed(seed);
        start_run(8, 0);
        ASSERT_TRUE(until_input());
        const way w = set_out(steal);
        ASSERT_GE(w.fx, 0);
        std::vector<std::vector<int>> presses = {{way_key(w.ox - w.fx, w.oy - w.fy)}, {way_key(w.in[0], w.in[1])}};
        if (steal) {
            presses.push_back({way_key(-w.in[0], -w.in[1])});
            presses.push_back({'R'});
        } else {
            presses.push_back({way_key(w.in[0], w.in[1])});   // onto the good
            presses.push_back({'R'});                         // the keeper blocks the door
            presses.push_back({'Z', way_key(-w.in[0], -w.in[1])});  // face her
            presses.push_back({'C'});                         // talk: the bill
            presses.push_back({'C'});                         // yes
            presses.push_back({way_key(-w.in[0], -w.in[1])});
            presses.push_back({way_key(-w.in[0], -w.in[1])});
        }
        for (const auto& p : presses) ASSERT_TRUE(keys({p}));
        if (steal) {
            EXPECT_TRUE(shop_state.robbed);
        } else {
            EXPECT_FALSE(shop_state.robbed);
            EXPECT_LT(chara_pext(player)->gold, 50000) << "paid";
        }
        const world_state live = state_now();
        const int recorded = rec_pos;
        end_run();

        start_playback(8, 0);
        ASSERT_TRUE(until_input());
        set_out(steal);
        for (int i = 0; i < 100000 && rec_pos < recorded; ++i) frame();
        ASSERT_TRUE(until_input());
        const world_state played = state_now();
        EXPECT_EQ(played.charas, live.charas);
        EXPECT_EQ(played.objects, live.objects);
        EXPECT_EQ(played.shop, live.shop);
        EXPECT_EQ(played.gold, live.gold);
        EXPECT_TRUE(played == live);
    }
};

TEST_F(ShopRun, APurchasePlaysBackToTheSameWorld) { record_and_play(false); }

TEST_F(ShopRun, ATheftPlaysBackToTheSameWorld) { record_and_play(true); }

}  // namespace
