// Shops as the floor change builds them: a theft is the player's doing, so
// on a freshly built floor the shop's books must find every good in its
// room, however small the room or crowded its middle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dungeon/floorgen/floor_change.h"
#include "dungeon/floorgen/new_game.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "frontend/replay_log.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {

void free_chara(void* p) { chara_free(static_cast<chara*>(p)); }
void free_object(void* p) { floor_object_free(static_cast<floor_object*>(p)); }

// There is no TearDown, so a test pairs each start() with a stop() itself; one test can then play
// many runs in turn.
class ShopFloors : public ::testing::Test {
protected:
    yptest::GameDir dir_{"stdata"};
    void start(int dungeon) {
        replay_free();
        // Resetting the whole record comes first, as it would wipe a dungeon number set earlier.
        current_run = run_state{};
        current_run.dungeon_no = dungeon;
        chara_list = list_new_default();
        floor_object_list = list_new_default();
        bag_list = list_new_default();
        player = player_new();
        new_game_setup();
    }
    void stop() {
        // The lists own what gets freed, so a player not yet placed in an empty chara_list is
        // added to be freed with it.
        if (player && list_count(chara_list) == 0) list_append(chara_list, player);
        list_free_all(chara_list, free_chara);
        list_free_all(floor_object_list, free_object);
        list_free_all(bag_list, free_object);
        chara_list = floor_object_list = bag_list = nullptr;
        player = nullptr;
        replay_free();
        current_run.replay_state = 0;
    }
};

TEST_F(ShopFloors, EveryGoodOfANewShopLiesInItsRoom) {
    const char* env = std::getenv("YP_SHOP_SWEEP_SEEDS");
    // Text that is not a number gives 0 seeds, so no floor is built and the last check fails.
    const unsigned seeds = env ? static_cast<unsigned>(std::strtoul(env, nullptr, 10)) : 3u;
    int shops = 0;
    for (int d = 0; d < 14; ++d) {
        for (unsigned seed = 1; seed <= seeds; ++seed) {
            start(d);
            // Seeded after start(), so numbers drawn during set-up do not shift the floors.
            // Dungeon 2 with seed 3 gives 23759; d stays below 7919, so neighbouring seeds do not
            // overlap.
            plat::mt_seed(seed * 7919u + static_cast<unsigned>(d));
            floor_no = 0;
            for (int f = 1; f < last_floor; ++f) {
                floor_next(0);
                if (!shop_state.active) continue;
                ++shops;
                // EXPECT lets the loop go on to stop(), where ASSERT would leave the test early.
                EXPECT_GE(shop_room_value(1), shop_state.goods_value) << "dungeon " << d << " seed " << seed << " floor " << f;
                EXPECT_GE(shop_room_item_count(), shop_state.goods_count) << "dungeon " << d << " seed " << seed << " floor " << f;
            }
            stop();
        }
    }
    // Without a single shop the checks above would pass unrun.
    EXPECT_GT(shops, 0);
}

}  // namespace
