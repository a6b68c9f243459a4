// The menu's windows on the real screen: from the title into the first
// floor, onto the stairs, the menu opened and 足元 chosen. With YP_MENU_SHOT
// naming a folder, the two screens are also saved there as pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

#include "data/item_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/turn/dungeon_ctl.h"
#include "dungeon/commands/feet.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/commands/input.h"
#include "dungeon/commands/menu.h"
#include "dungeon/floorgen/new_game.h"
#include "dungeon/turn/turn_ctl.h"
#include "engine/ptr_list.h"
#include "engine/shell.h"
#include "engine/task.h"
#include "dungeon/commands/settings_screen.h"
#include "engine/settings.h"
#include "frontend/title.h"
#include "platform/platform.h"
#include "support/headless.h"
#include "support/root_run.h"

namespace {

constexpr int vk_up = 0x26, vk_down = 0x28, vk_right = 0x27;

class MenuScreen : public yptest::RootRun {
protected:
    void press(int vk) {
        RootRun::press({vk});
        frame(3);
    }
    void save(const char* name) {
        if (const char* d = std::getenv("YP_MENU_SHOT")) plat::test::save_last_frame_png((std::string(d) + "/" + name).c_str());
    }
};

TEST_F(MenuScreen, MenuAndTheVerbsOfTheStairsAreDrawn) {
    frame(5);
    for (int i = 0; i < 6 && !dungeon_task; ++i) {
        press('C');
        frame(60);
    }
    ASSERT_NE(dungeon_task, nullptr);
    ASSERT_TRUE(run_until_input());
    for (int i = 0; i < list_count(floor_object_list); ++i) {
        auto* o = static_cast<floor_object*>(list_get(floor_object_list, i));
        if (object_item_kind(o) != item_stairs) continue;
        player->x = o->x;
        player->y = o->y;
    }
    frame(30);
    const yptest::Shot before = yptest::last_frame();

    press('A');
    frame(10);
    const yptest::Shot menu = yptest::last_frame();
    save("menu_open.png");
    // The menu window lies over the map at (32, 64), 384 x 128, and the
    // information box at (32, 224).
    int changed = 0;
    for (int y = 70; y < 340; y += 4)
        for (int x = 40; x < 410; x += 4) changed += menu.at(x, y) != before.at(x, y);
    EXPECT_GT(changed, 1000);

    press(vk_up);
    press('C');
    frame(10);
    const yptest::Shot verbs = yptest::last_frame();
    save("feet_verbs.png");
    // The verbs' window at x 480 from y 96, one row for the stairs' 移動.
    changed = 0;
    for (int y = 100; y < 156; y += 2)
        for (int x = 484; x < 604; x += 2) changed += verbs.at(x, y) != before.at(x, y);
    EXPECT_GT(changed, 300);
}

// The settings screen from the title: opened on 設定, drawn over the title,
// a setting changed, and the title back with its cursor where it was, the
// cancel key held a while as a player holds it.
TEST_F(MenuScreen, TheTitlesSettingsChangeAndLeaveTheTitleAsItWas) {
    frame(5);
    tas_task* title = tas_find_child(root, &tas_ctr_title);
    ASSERT_NE(title, nullptr);
    title_data* d = title_record(title);
    while (d->cursor != title_settings) press(vk_down);
    const yptest::Shot before = yptest::last_frame();
    press('C');
    tas_task* st = tas_find_child(title, &tas_ctr_systemsetting);
    ASSERT_NE(st, nullptr);
    frame(5);
    save("title_settings.png");
    const yptest::Shot shown = yptest::last_frame();
    int changed = 0;
    for (int y = 100; y < 300; y += 4)
        for (int x = 140; x < 500; x += 4) changed += shown.at(x, y) != before.at(x, y);
    EXPECT_GT(changed, 1000) << "the settings window over the title";
    const uint8_t fps0 = fps_display;
    for (int i = 0; i < 4; ++i) press(vk_down);
    press(fps0 ? vk_right : 0x25);
    press('C');
    EXPECT_EQ(fps_display, fps0 ? 0 : 1);
    RootRun::press({'X'}, 20);
    frame(3);
    EXPECT_EQ(d->cursor, title_settings) << "the held cancel reached the title";
    EXPECT_EQ(tas_find_child(title, &tas_ctr_systemsetting), nullptr);
    fps_display = fps0;
}

}  // namespace
