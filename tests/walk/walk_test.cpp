// A new player's first minutes, driven by keys through the whole program:
// the title, the story select, the first floor, steps, a rest, a dash along
// a corridor and the overview map, with the world checked after each key.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>
#include <initializer_list>
#include <memory>
#include <string>

#include "data/item_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/turn/dungeon_ctl.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/commands/menu.h"
#include "dungeon/commands/input.h"
#include "dungeon/world/placement.h"
#include "dungeon/world/run_tables.h"
#include "dungeon/turn/turn_ctl.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/shell.h"
#include "engine/task.h"
#include "frontend/title.h"
#include "platform/platform.h"
#include "screen/map_view.h"
#include "support/headless.h"
#include "support/root_run.h"

namespace {

constexpr int vk_left = 0x25, vk_up = 0x26, vk_right = 0x27, vk_down = 0x28;

class Walk : public yptest::RootRun {
protected:
    void SetUp() override {
        RootRun::SetUp();
        // The root seeds the rules' generator from the clock; a fixed seed
        // makes the run the same every time. A monster that stands in the
        // only way to the stairs is struck down.
        const char* seed = std::getenv("YP_WALK_SEED");
        plat::mt_seed(seed ? static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)) : 20261218u);
    }
    // Runs until the game asks for a key; a log that waits to page on is
    // paged with the decide key, as a player would.
    bool run_until_input(int n = 1200) { return RootRun::run_until_input(n, 'C'); }
    int turn() const { return chara_pext(player)->turn; }
    // With YP_WALK_SHOTS naming a folder, the last shown frame is kept there.
    static void shot(const char* name) {
        const char* d = std::getenv("YP_WALK_SHOTS");
        if (d) plat::test::save_last_frame_png((std::string(d) + "/" + name + ".png").c_str());
    }

    static floor_object* stairs() {
        for (int i = 0; i < list_count(floor_object_list); ++i) {
            auto* o = static_cast<floor_object*>(list_get(floor_object_list, i));
            if (object_item_kind(o) == item_stairs) return o;
        }
        return nullptr;
    }
    // The first arrow key of a shortest walk to (tx, ty) that passes nobody
    // (or, with round_others false, through anybody), or 0 for none.
    static int first_key_towards(int tx, int ty, bool round_others = true) {
        static const int dx[4] = {-1, 0, 1, 0}, dy[4] = {0, -1, 0, 1}, vk[4] = {0x25, 0x26, 0x27, 0x28};
        std::vector<int> from(map_w * map_h, -1);
        std::deque<int> open;
        const int start = player->y * map_w + player->x;
        from[start] = start;
        open.push_back(start);
        while (!open.empty()) {
            const int c = open.front();
            open.pop_front();
            const int x = c % map_w, y = c / map_w;
            if (x == tx && y == ty) {
                int at = c;
                while (from[at] != start) at = from[at];
                for (int d = 0; d < 4; ++d)
                    if (at == (player->y + dy[d]) * map_w + player->x + dx[d]) return vk[d];
                return 0;
            }
            for (int d = 0; d < 4; ++d) {
                const int nx = x + dx[d], ny = y + dy[d];
                if (!cell_walkable(player, nx, ny) || from[ny * map_w + nx] >= 0) continue;
                if (round_others && chara_at(nx, ny, player)) continue;  // walk round whoever stands there
                from[ny * map_w + nx] = c;
                open.push_back(ny * map_w + nx);
            }
        }
        return 0;
    }
    // Facing a monster beside the player straight on: the attack key; beside
    // it but not faced: the arrow that turns towards it (a step into
    // somebody costs no turn); nobody beside: a rest.
    static int strike_key() {
        static const int dx[4] = {-1, 0, 1, 0}, dy[4] = {0, -1, 0, 1}, vk[4] = {0x25, 0x26, 0x27, 0x28};
        for (int d = 0; d < 4; ++d) {
            if (!chara_at(player->x + dx[d], player->y + dy[d], player)) continue;
            const int s = player->step & 1;
            return player->dir[s][0] == dx[d] && player->dir[s][1] == dy[d] ? 'C' : vk[d];
        }
        return 'R';
    }

};

struct step_key {
    int vk, dx, dy;
};
const step_key steps[] = {{vk_left, -1, 0}, {vk_up, 0, -1}, {vk_right, 1, 0}, {vk_down, 0, 1}};

TEST_F(Walk, FromTheTitleIntoTheFirstFloorAndAround) {
    frame(5);
    ASSERT_NE(tas_find_child(root, &tas_ctr_title), nullptr);
    // The story, its first episode, and the episode's character.
    for (int i = 0; i < 6 && !dungeon_task; ++i) {
        press({'C'});
        frame(60);
    }
    ASSERT_NE(dungeon_task, nullptr) << "the selects never started a run";
    EXPECT_EQ(current_run.dungeon_no, 0);
    ASSERT_TRUE(run_until_input()) << "the first floor never asked for a key";
    EXPECT_EQ(floor_no, 1);

    // Steps: a step that moves uses one turn and lands one cell on; one into
    // a wall uses none.
    int moved = 0;
    for (int round = 0; round < 3; ++round)
        for (const step_key& k : steps) {
            SCOPED_TRACE(k.vk);
            const int x = player->x, y = player->y, t = turn();
            press({k.vk});
            ASSERT_TRUE(run_until_input());
            if (player->x != x || player->y != y) {
                ++moved;
                EXPECT_EQ(player->x, x + k.dx);
                EXPECT_EQ(player->y, y + k.dy);
                EXPECT_EQ(turn(), t + 1);
            } else {
                EXPECT_LE(turn(), t + 1);  // a turn in place may still pass
            }
        }
    EXPECT_GT(moved, 0);

    // A rest stays put and passes one turn.
    {
        const int x = player->x, y = player->y, t = turn();
        press({'R'});
        ASSERT_TRUE(run_until_input());
        EXPECT_EQ(player->x, x);
        EXPECT_EQ(player->y, y);
        EXPECT_EQ(turn(), t + 1);
    }

    // A dash runs on until something stops it; each of its steps is a turn.
    {
        bool dashed = false;
        for (const step_key& k : steps) {
            const int x = player->x, y = player->y, t = turn();
            press({'X', k.vk}, 2);
            ASSERT_TRUE(run_until_input());
            const int dist = std::abs(player->x - x) + std::abs(player->y - y);
            if (dist == 0) continue;
            EXPECT_GE(turn(), t + dist);
            dashed = true;
            break;
        }
        EXPECT_TRUE(dashed);
    }

    // The overview map while the map key is held: the floor and the sprites
    // are hidden, and letting go brings them back with the turn as it was.
    {
        const int t = turn();
        hold({'W'});
        frame(10);
        tas_task* base = tas_find_child(dungeon_task, &tas_scr_base);
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->state, tas_state_paused);
        hold({});
        ASSERT_TRUE(run_until_input());
        frame(2);
        EXPECT_EQ(base->state, tas_state_active);
        EXPECT_EQ(turn(), t);
    }

    // On to the stairs on foot, then down them through the menu: 足元, 移動.
    floor_object* s = stairs();
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 600 && (player->x != s->x || player->y != s->y); ++i) {
        int vk = first_key_towards(s->x, s->y);
        // Somebody stands in the only way: go up to them and strike them
        // down (the arrow turns towards one beside first).
        if (!vk) {
            vk = first_key_towards(s->x, s->y, false);
            if (!vk || strike_key() != 'R') vk = strike_key();
        }
        press({vk});
        ASSERT_TRUE(run_until_input());
    }
    ASSERT_EQ(player->x, s->x);
    ASSERT_EQ(player->y, s->y);
    shot("on_the_stairs");
    const int t = turn();
    press({'A'});
    frame(2);
    press({vk_up});  // 足元 stands above the menu's middle entry
    frame(2);
    press({'C'});
    frame(2);
    press({'C'});  // 移動, the stairs' first verb
    ASSERT_TRUE(run_until_input());
    EXPECT_EQ(floor_no, 2);
    EXPECT_GE(turn(), t);
    frame(120);  // the floor title fades out
    shot("floor2");
}

}  // namespace
