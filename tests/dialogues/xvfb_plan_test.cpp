// The keys of scripts/dialogue-shots.sh, found by playing the game itself:
// the root seeds the rules from the clock, so a run started at a fixed time
// (the script freezes it) is the same run here and in the real window. Here
// the whole program runs from its root as the script will run it, key by
// key with the script's waits, and the keys are written out as the script's
// lines:
//
//   key NAME SECONDS      press the key (xdotool's name), then wait
//   text WORDS            type into the name box through the input method
//   shot NAME             take a picture
//
// Run only when YP_DIALOGUE_PLAN gives the files' path prefix (each test
// writes PREFIX-TestName.keys; YP_DIALOGUE_TIME:
// the frozen clock's seconds); a start that cannot reach what the script
// shows fails, and the script tries the next second.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "data/item_def.h"
#include "dungeon/commands/feet.h"
#include "dungeon/commands/item_dialogues.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/world/bag.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "platform/platform.h"
#include "screen/log_window.h"
#include "screen/menu_window.h"
#include "support/menu_keys.h"
#include "support/root_run.h"

namespace {

constexpr int vk_left = 0x25, vk_up = 0x26, vk_right = 0x27, vk_down = 0x28;

struct key_name {
    int vk;
    const char* x;
};
const key_name key_names[] = {{vk_left, "Left"}, {vk_up, "Up"}, {vk_right, "Right"}, {vk_down, "Down"},
                              {'A', "a"},        {'C', "c"},    {'X', "x"}};

const char* x_name(int vk) {
    for (const key_name& k : key_names)
        if (k.vk == vk) return k.x;
    return "?";
}

class ShotScript : public yptest::RootRun {
protected:
    void SetUp() override {
        out_ = std::getenv("YP_DIALOGUE_PLAN");
        if (!out_) GTEST_SKIP() << "writes the screenshot script's keys when YP_DIALOGUE_PLAN is set";
        const char* t = std::getenv("YP_DIALOGUE_TIME");
        RootRun::SetUp();
        // What the script's own system.dat says: a player who has cleared
        // every episode, so the extra dungeons are open.
        story_progress = 7;
        // The root seeded the rules from the clock a moment ago; the frozen
        // clock of the script gives this.
        plat::mt_seed(static_cast<uint32_t>(t ? std::strtoul(t, nullptr, 10) : 0));
    }
    void TearDown() override {
        if (out_ && !HasFailure()) {
            const std::string path = std::string(out_) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".keys";
            FILE* f = std::fopen(path.c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fputs(script_.c_str(), f);
            std::fclose(f);
        }
        if (out_) RootRun::TearDown();
    }
    // Held as the script holds it (a tap of two frames: let go long before
    // a step is over, so that no step walks on with a held key), then the
    // wait.
    void key(int vk, double wait = 0.6) {
        hold({vk});
        frame(2);
        release();
        int frames = static_cast<int>(wait * 60);
        frame(frames);
        script_ += std::string("key ") + x_name(vk) + " " + std::to_string(wait) + "\n";
    }
    // A key in the dungeon: after it, until the game asks for the next one,
    // paging the log with the decide key when it waits. The script waits
    // long (a window under a virtual display may draw slower than here):
    // a game that waits for a key draws nothing from the rules meanwhile.
    void turn_key(int vk) {
        key(vk, 1.5);
        for (int i = 0; i < 40 && dungeon_task && !dninput(); ++i) {
            const log_window* w = log_window_record(log_window_task);
            if (w && w->page_wait) {
                key('C', 1.5);
                continue;
            }
            frame(30);
            script_ += "sleep 1.0\n";
        }
        if (std::getenv("YP_DIALOGUE_PLAN_STEPS")) {
            char name[32];
            std::snprintf(name, sizeof name, "step_%03d", ++steps_);
            shot(name);
        }
    }
    int steps_ = 0;
    void keys(const std::vector<int>& vks) {
        for (int vk : vks) key(vk);
    }
    void shot(const char* name) {
        script_ += std::string("shot ") + name + "\n";
        // What the run looks like here, to hold beside the real window's.
        if (const char* d = std::getenv("YP_DIALOGUE_PLAN_SHOTS"))
            plat::test::save_last_frame_png((std::string(d) + "/" + name + "_plan.png").c_str());
    }
    // The decide that opens the name box, and what the player types into
    // it: the script types the romaji through the input method (pictures
    // `shot`_preedit and `shot`_committed on the way) and confirms.
    void decide_and_type(const char* romaji, const char* utf8, const char* shot) {
        plat::test::feed_text(utf8);
        plat::test::feed_key(0x0d);
        // Let go at once: here the box answers within the press.
        hold({'C'});
        frame(1);
        release();
        frame(60);
        script_ += std::string("key c 1.0\ntext ") + romaji + " " + shot + "\n";
    }

    // From the title through the extra dungeons' select, `down` rows below
    // 試練の館, with the first character.
    void into_extra_dungeon(int down, int dungeon) {
        frame(240);  // the script's wait for the window and the loading
        key(vk_down, 0.6);  // the story to the extra dungeons
        key('C', 1.2);
        for (int i = 0; i < down; ++i) key(vk_down, 0.5);
        for (int i = 0; i < 4 && !dungeon_task; ++i) key('C', 1.2);
        ASSERT_NE(dungeon_task, nullptr);
        ASSERT_EQ(current_run.dungeon_no, dungeon);
        for (int i = 0; i < 20 && !dninput(); ++i) {
            // The floor's title and the story between floors go on with the decide key.
            key('C', 1.2);
        }
        ASSERT_NE(dninput(), nullptr);
    }

    // One step along the shortest way of four directions to (x, y), around
    // walls and whoever stands in the way; false when there is none.
    bool step_towards(int x, int y) {
        const int w = map_w, h = map_h;
        std::vector<int> from(w * h, -1);
        std::deque<int> q;
        const int start = player->y * w + player->x, goal = y * w + x;
        from[start] = start;
        q.push_back(start);
        static const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        while (!q.empty() && from[goal] < 0) {
            const int c = q.front();
            q.pop_front();
            for (const auto& d : dirs) {
                const int nx = c % w + d[0], ny = c / w + d[1];
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                const int n = ny * w + nx;
                if (from[n] >= 0 || !cell_walkable(player, nx, ny) || chara_at(nx, ny, player)) continue;
                from[n] = c;
                q.push_back(n);
            }
        }
        if (from[goal] < 0) return false;
        int c = goal;
        while (from[c] != start) c = from[c];
        const int dx = c % w - player->x, dy = c / w - player->y;
        turn_key(dx > 0 ? vk_right : dx < 0 ? vk_left : dy > 0 ? vk_down : vk_up);
        return true;
    }
    bool walk_to(const floor_object* o) {
        const int x = o->x, y = o->y;
        for (int n = 0; n < 200 && dungeon_task && !player->dead; ++n) {
            if (player->x == x && player->y == y) return true;
            if (!step_towards(x, y)) return false;
        }
        return false;
    }
    static bool runs(const tas_class* cls) {
        const ptr_list* l = tas_active_list();
        for (int i = 0; i < list_count(l); ++i)
            if (static_cast<const tas_task*>(list_get(l, i))->cls == cls) return true;
        return false;
    }
    static bool in_bag(const floor_object* o) {
        for (int i = 0; i < list_count(bag_list); ++i)
            if (list_get(bag_list, i) == o) return true;
        return false;
    }

    const char* out_ = nullptr;
    std::string script_;
};

}  // namespace

// 精霊への道 has a shop on every floor laid out in a grid: a start whose
// first floor has one, holding a ring and an item of a kind not yet known.
// The player walks into the shop, takes both, names the unknown one by
// typing and puts the ring on.
TEST_F(ShotScript, NamingAndEquipInTheShop) {
    into_extra_dungeon(1, 8);
    ASSERT_TRUE(shop_state.active) << "no shop on this first floor";
    floor_object* ring = nullptr;
    floor_object* unknown = nullptr;
    for (int i = 0; i < list_count(floor_object_list); ++i) {
        auto* o = static_cast<floor_object*>(list_get(floor_object_list, i));
        const item_instance* it = object_item(o);
        if (!it || !it->shop_goods || !it->def) continue;
        if (!ring && it->def->category == cat_ring) ring = o;
        if (!unknown && !it->def->kind_known && it->def->verb_ok[verb_name]) unknown = o;
    }
    ASSERT_NE(ring, nullptr) << "no ring among the goods";
    ASSERT_NE(unknown, nullptr) << "no unknown kind among the goods";
    shot("dialogue_00_floor");
    ASSERT_TRUE(walk_to(unknown));
    ASSERT_TRUE(in_bag(unknown)) << "walked onto it, not picked up";
    ASSERT_TRUE(walk_to(ring));
    ASSERT_TRUE(in_bag(ring));
    shot("dialogue_01_in_the_shop");

    // 名前 by typing (the settings' first choice for item names).
    ASSERT_EQ(item_name_select, 0);
    std::vector<int> k = itemtest::bag_verb_keys(unknown, verb_name);
    ASSERT_FALSE(k.empty());
    k.pop_back();
    keys(k);
    shot("dialogue_02_name_verb");
    decide_and_type("yurapeko", reinterpret_cast<const char*>(u8"ゆらぺこ"), "dialogue_03_typing");
    for (int i = 0; i < 20 && !dninput(); ++i) {
        frame(30);
        script_ += "sleep 0.5\n";
    }
    ASSERT_STREQ(object_item(unknown)->def->given_name, "ゆらぺこ");
    shot("dialogue_04_named");

    // 装備 (a free ring place).
    k = itemtest::bag_verb_keys(ring, verb_equip);
    ASSERT_FALSE(k.empty());
    k.pop_back();
    keys(k);
    shot("dialogue_05_equip_verb");
    turn_key('C');
    ASSERT_EQ(object_item(ring)->equipped, 1);
    // A ring that weakens the back with a monster behind: a start where the
    // player stands after the monsters' turn shows the ring worn.
    ASSERT_FALSE(player->dead);
    ASSERT_GT(player->hp, 0);
    shot("dialogue_06_equipped");

    // 詳細 of the ring: the recipes its own ability takes part in, then
    // those of its first slot.
    k = itemtest::bag_verb_keys(ring, verb_details);
    ASSERT_FALSE(k.empty());
    keys(k);
    ASSERT_TRUE(runs(&tas_ctr_itemsyousai));
    shot("dialogue_07_ring_details");
    key(vk_down);
    shot("dialogue_08_ring_details_slot");
    keys({'X', 'X', 'X'});
}

// 悪魔の遺跡: seven altars round the player on the first floor and
// experience enough for any job. A step onto one, 足元, 転職, a job, yes.
TEST_F(ShotScript, JobChangeAtAnAltar) {
    into_extra_dungeon(3, 10);
    shot("job_00_altars");
    static const int dirs[4][3] = {{1, 0, vk_right}, {-1, 0, vk_left}, {0, 1, vk_down}, {0, -1, vk_up}};
    bool on = false;
    for (const auto& d : dirs) {
        const floor_object* o = floor_object_at(player->x + d[0], player->y + d[1]);
        if (object_item_kind(o) != item_job_altar || !cell_walkable(player, o->x, o->y) || chara_at(o->x, o->y, player))
            continue;
        turn_key(d[2]);
        on = object_item_kind(floor_object_at(player->x, player->y)) == item_job_altar;
        break;
    }
    ASSERT_TRUE(on) << "no altar to step onto";
    const int exp = chara_pext(player)->exp;
    std::vector<int> k = itemtest::underfoot_verb_keys(floor_object_at(player->x, player->y), verb_job);
    ASSERT_FALSE(k.empty());
    keys(k);
    shot("job_01_list");
    key(vk_right);
    key(vk_down);
    shot("job_02_second_group");
    key('C', 1.0);
    shot("job_03_question");
    key('C', 0.5);
    shot("job_04_magic_circle");
    frame(150);
    script_ += "sleep 2.5\n";
    ASSERT_LT(chara_pext(player)->exp, exp) << "no change";
    shot("job_05_changed");
    keys({'A', vk_down, vk_left, 'C', 'C'});  // 見る, the player's own status
    shot("job_06_status");
    keys({vk_right});
    shot("job_07_abilities");
    keys({'X', 'X', 'X'});
}
