// A live shop on screen: the game's own way from the title into a floor of
// the dungeon that has shops on every grid floor, the shop's nine goods lying
// in its room, and the goods drawn where they lie once the player looks in.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "dungeon/floorgen/floor_change.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "dungeon/world/run_tables.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "frontend/title.h"
#include "platform/platform.h"
#include "screen/map_view.h"
#include "support/headless.h"
#include "support/root_run.h"

namespace {

constexpr int vk_down = 0x28;

class ShopFloor : public yptest::RootRun {
protected:
    void SetUp() override {
        RootRun::SetUp();
        // The extra dungeons are open once every episode is cleared.
        story_progress = 7;
        // The root seeds the rules from the clock; this seed's first floor
        // of 精霊への道 is laid out in a grid, so it has its shop.
        const char* seed = std::getenv("YP_SHOP_SEED");
        plat::mt_seed(seed ? static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)) : 1u);
    }
    // With YP_SHOP_SHOTS naming a folder, the last shown frame is kept there;
    // in a real window (an X display) the screen is captured beside it too.
    static void shot(const char* name) {
        const char* d = std::getenv("YP_SHOP_SHOTS");
        if (!d) return;
        const std::string base = std::string(d) + "/" + name;
        plat::test::save_last_frame_png((base + ".png").c_str());
        if (std::getenv("DISPLAY") && std::getenv("YP_SHOP_X11")) {
            EXPECT_EQ(std::system(("import -window root '" + base + "_x11.png'").c_str()), 0);
        }
    }
    static std::vector<floor_object*> goods() {
        std::vector<floor_object*> g;
        for (int i = 0; i < list_count(floor_object_list); ++i) {
            auto* o = static_cast<floor_object*>(list_get(floor_object_list, i));
            if (const item_instance* it = object_item(o); it && it->shop_goods) g.push_back(o);
        }
        return g;
    }
};

TEST_F(ShopFloor, TheGoodsLieOnTheShelvesAndAreDrawnThere) {
    frame(5);
    press({vk_down});  // from the story to the extra dungeons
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
    ASSERT_EQ(current_run.dungeon_no, 8);
    ASSERT_TRUE(run_until_input(1200, 'C'));
    ASSERT_TRUE(shop_state.active) << "this seed's first floor has no shop; try another YP_SHOP_SEED";

    const room& shop = room_table[shop_state.room];
    const std::vector<floor_object*> on_shelves = goods();
    ASSERT_EQ(on_shelves.size(), 9u);
    for (const floor_object* o : on_shelves) EXPECT_EQ(room_at(o->x, o->y), shop_state.room);

    // The player looks in from two rows above the goods.
    const int cx = (shop.x1 + shop.x2) / 2;
    const int cy = (shop.y1 + shop.y2) / 2 - 2 < shop.y1 ? shop.y1 : (shop.y1 + shop.y2) / 2 - 2;
    player->x = cx;
    player->y = cy;
    if (chara_at(player->x, player->y, player) || !cell_walkable(player, player->x, player->y))
        chara_place_near(player, cx, cy);
    mark_seen();
    frame(20);
    const yptest::Shot with = yptest::last_frame();
    shot("shop_with_goods");

    // The same view without the goods: every good within sight changes the
    // picture on its own cell.
    for (floor_object* o : on_shelves) list_remove_item(floor_object_list, o);
    frame(3);
    const yptest::Shot without = yptest::last_frame();
    for (floor_object* o : on_shelves) list_append(floor_object_list, o);
    frame(3);
    int seen = 0;
    for (const floor_object* o : on_shelves) {
        const int sx = view_player_x + view_cell * (o->x - player->x);
        const int sy = view_player_y + view_cell * (o->y - player->y);
        if (sx < 0 || sy < 0 || sx + view_cell > 640 || sy + view_cell > 400) continue;
        int changed = 0;
        for (int y = sy; y < sy + view_cell; y += 2)
            for (int x = sx; x < sx + view_cell; x += 2) changed += with.at(x, y) != without.at(x, y);
        EXPECT_GT(changed, 40) << "the good at " << o->x << "," << o->y << " is not drawn";
        ++seen;
    }
    EXPECT_GT(seen, 0) << "no good lies within sight";
}

}  // namespace
