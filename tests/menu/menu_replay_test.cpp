// The menu's screens in a recorded run and in its playback: every key read
// in them (the look cursor, its decide on the player, a page turned, the
// trap mode, the stairs through 足元) is recorded as the run's other keys
// are, and the playback, whose decides each wait their moment, comes out
// with the same world.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "data/item_def.h"
#include "dungeon/commands/look.h"
#include "dungeon/commands/menu.h"
#include "dungeon/commands/settings_screen.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/turn/turn_ctl.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "dungeon/world/run_tables.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "frontend/replay_log.h"
#include "platform/platform.h"
#include "support/turn_world.h"

namespace {

constexpr int vk_up = 0x26, vk_down = 0x28, vk_left = 0x25, vk_right = 0x27;

struct world_state {
    std::vector<std::tuple<int, int, int, int>> charas;  // x, y, hp, dead
    int turn = 0, floor = 0, trap_search = 0, bag = 0;
    bool operator==(const world_state&) const = default;
};

world_state state_now() {
    world_state s;
    for (int i = 0; i < list_count(chara_list); ++i) {
        const chara* c = static_cast<const chara*>(list_get(chara_list, i));
        s.charas.emplace_back(c->x, c->y, c->hp, c->dead);
    }
    s.turn = chara_pext(player)->turn;
    s.floor = floor_no;
    s.trap_search = chara_pext(player)->trap_search;
    s.bag = list_count(bag_list);
    return s;
}

floor_object* stairs() {
    for (int i = 0; i < list_count(floor_object_list); ++i) {
        auto* o = static_cast<floor_object*>(list_get(floor_object_list, i));
        if (object_item_kind(o) == item_stairs) return o;
    }
    return nullptr;
}

void stand_on_stairs() {
    floor_object* s = stairs();
    ASSERT_NE(s, nullptr);
    player->x = s->x;
    player->y = s->y;
}

class MenuReplay : public turntest::TurnWorld {
protected:
    // A key pressed anew, then frames until the game asks for the next one
    // (a menu screen asks every frame; the turn's end asks at its input).
    void key(int vk) {
        hold({vk});
        frame();
        release();
        frame(2);
    }
    bool until_input(int n = 3000) {
        for (int i = 0; i < n; ++i) {
            if (dninput()) return true;
            if (i % 60 == 59) key('C');  // a log that waits to page on
            frame();
        }
        return dninput() != nullptr;
    }
    tas_task* menu() const {
        tas_task* n = dnormal();
        return n ? tas_find_child(n, &tas_ctr_menu) : nullptr;
    }
    // What the player does: the look over the cells around and at the
    // player's own pages, the trap mode three times, and the stairs taken from
    // the menu once stood on.
    void play(std::vector<int>* looked_pages) {
        key('A');
        key(vk_down);
        key(vk_left);
        key('C');  // 見る
        key(vk_up);
        key(vk_right);
        key(vk_down);
        key(vk_left);
        key('C');  // on the player
        tas_task* lk = menu() ? tas_find_child(menu(), &tas_ctr_look) : nullptr;
        tas_task* info = lk ? tas_find_child(lk, &tas_ctr_chara_info) : nullptr;
        looked_pages->push_back(info ? look_record(info)->page : -1);
        key(vk_right);
        looked_pages->push_back(info ? look_record(info)->page : -1);
        key('X');
        key('X');
        ASSERT_TRUE(until_input());
        for (int i = 0; i < 2; ++i) {
            key('A');
            key(vk_up);
            key(vk_left);
            key('C');  // 罠
            ASSERT_TRUE(until_input());
        }
        key('A');
        key(vk_up);
        key(vk_left);
        key('C');
        ASSERT_TRUE(until_input());
        // The test stands the player on the stairs (no key, no draw; the
        // playback does the same at the same point), then down them.
        stand_on_stairs();
        key('A');
        key(vk_up);
        key('C');  // 足元
        key('C');  // 移動, the stairs' one verb
        ASSERT_TRUE(until_input());
    }
};

TEST_F(MenuReplay, MenuScreensPlayBackToTheSameWorld) {
    const int dungeon = 7, character = 0;
    plat::mt_seed(777u);
    start_run(dungeon, character);
    ASSERT_TRUE(until_input());
    const int x0 = player->x, y0 = player->y;
    std::vector<int> live_pages;
    play(&live_pages);
    const world_state live = state_now();
    EXPECT_EQ(live.floor, 2);
    EXPECT_EQ(live.trap_search, 1);
    EXPECT_EQ(live_pages, (std::vector<int>{0, 1}));
    const int recorded = rec_pos;
    end_run();

    start_playback(dungeon, character);
    ASSERT_TRUE(until_input());
    ASSERT_EQ(player->x, x0);
    ASSERT_EQ(player->y, y0);
    // Every key comes from the log now, the decides each after its wait;
    // once the third toggle of the trap mode has ended its turn, the player
    // is stood on the stairs as in the live run, before the next key.
    std::vector<int> played_pages;
    int toggles = 0, mode = chara_pext(player)->trap_search;
    bool stood = false;
    for (int i = 0; i < 200000 && rec_pos < recorded; ++i) {
        frame();
        if (!player) break;
        if (chara_pext(player)->trap_search != mode) {
            mode = chara_pext(player)->trap_search;
            ++toggles;
        }
        if (toggles == 3 && !stood && dninput()) {
            stand_on_stairs();
            stood = true;
        }
        tas_task* lk = menu() ? tas_find_child(menu(), &tas_ctr_look) : nullptr;
        tas_task* info = lk ? tas_find_child(lk, &tas_ctr_chara_info) : nullptr;
        if (info) {
            const int p = look_record(info)->page;
            if (played_pages.empty() || played_pages.back() != p) played_pages.push_back(p);
        }
    }
    EXPECT_TRUE(stood);
    ASSERT_TRUE(until_input());
    EXPECT_TRUE(state_now() == live);
    EXPECT_EQ(state_now().floor, live.floor);
    EXPECT_EQ(state_now().turn, live.turn);
    EXPECT_EQ(played_pages, live_pages);
}

// The screens that record nothing (the settings, the save question) and the
// two that act (an arrow shot, a skill): the live run visits the first two
// and changes a setting, the playback passes them at once, and both shoot
// and cast alike.
class MenuActs : public MenuReplay {
protected:
    // The same gear in both runs, given before the first key.
    static void equip() {
        player_ext* pe = chara_pext(player);
        object_item(pe->arrow_stack[0])->value = 3;
        pe->skill_level[elem_fire] = 1;
        pe->arrow_cursor = 0;
        pe->skill_cursor_element = elem_fire;
        pe->skill_cursor_row = 0;
        player->mp = player->max_mp;
    }
    void play() {
        key('A');
        key(vk_down);
        key(vk_right);
        key('C');  // 設定: nothing from here on is recorded
        key(vk_down);
        key(vk_down);
        key(vk_right);
        key('C');  // sound effects off
        key('X');
        ASSERT_TRUE(until_input());
        key('A');
        key(vk_up);
        key(vk_right);
        key('C');  // セーブ
        key(vk_right);
        key('C');  // いいえ
        ASSERT_TRUE(until_input());
        key('A');
        key(vk_left);
        key('C');  // 矢
        key('C');  // the first stack
        ASSERT_TRUE(until_input());
        key('A');
        key(vk_down);
        key('C');  // スキル
        key('C');  // the first fire skill
        ASSERT_TRUE(until_input());
    }
};

TEST_F(MenuActs, SettingsAndTheSaveQuestionRecordNothingAndShotsPlayBackAlike) {
    const int dungeon = 7, character = 0;
    se_on = 1;
    plat::mt_seed(4242u);
    start_run(dungeon, character);
    ASSERT_TRUE(until_input());
    equip();
    play();
    EXPECT_EQ(se_on, 0) << "the setting was changed live";
    se_on = 1;
    const world_state live = state_now();
    const int live_arrows = object_item(chara_pext(player)->arrow_stack[0])->value;
    const int live_mp = player->mp;
    EXPECT_EQ(live_arrows, 2);
    EXPECT_LT(live_mp, player->max_mp);
    const int recorded = rec_pos;
    end_run();

    start_playback(dungeon, character);
    ASSERT_TRUE(until_input());
    equip();
    bool saw_settings = false;
    for (int i = 0; i < 200000 && rec_pos < recorded; ++i) {
        frame();
        if (!player) break;
        saw_settings = saw_settings || (menu() && tas_find_child(menu(), &tas_ctr_systemsetting));
    }
    ASSERT_TRUE(until_input());
    EXPECT_FALSE(saw_settings) << "a playback passes the settings at once";
    EXPECT_EQ(se_on, 1) << "a playback changes no setting";
    EXPECT_TRUE(state_now() == live);
    EXPECT_EQ(object_item(chara_pext(player)->arrow_stack[0])->value, live_arrows);
    EXPECT_EQ(player->mp, live_mp);
}

}  // namespace
