// The whole program driven by keys, for the benchmarks that measure what a
// player's machine pays and the tests that compare what a window and a
// headless run show: the title, the first floor standing still, and a walk
// on foot to the stairs and down them, floor after floor. The video driver
// is whatever the environment names (a window under a virtual X server, or
// SDL's dummy driver); frames run on the real clock unless the caller
// switches the virtual one on (or YP_BENCH_VIRTUAL_CLOCK is set).
#pragma once

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "data/item_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/turn/dungeon_ctl.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "dungeon/world/run_tables.h"
#include "dungeon/commands/input.h"
#include "dungeon/floorgen/new_game.h"
#include "dungeon/turn/turn_ctl.h"
#include "engine/ptr_list.h"
#include "engine/shell.h"
#include "engine/task.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace bench_game {

// Resident memory of this process, in MB.
inline double rss_mb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atof(line + 6);
    std::fclose(f);
    return kb / 1024.0;
}

class session {
public:
    bool start() {
        if (root) return true;
        dir = std::make_unique<yptest::GameDir>(
            std::initializer_list<std::string>{"cg", "wav", "sound", "stdata", "event", "replay"});
        plat::test::reset_quit();
        tas_init_lists();
        root = tas_create(nullptr, &tas_ctr_root, tas_state_exempt, nullptr, 0);
        // A fixed seed walks the same floors every time; this one's first
        // floors leave the way to the stairs open.
        const char* seed = std::getenv("YP_BENCH_SEED");
        plat::mt_seed(seed ? uint32_t(std::strtoul(seed, nullptr, 10)) : 4u);
        if (std::getenv("YP_BENCH_VIRTUAL_CLOCK")) plat::test::enable_virtual_clock(true);
        return root != nullptr && plat::is_initialised();
    }
    void frame() {
        frame_pace_wait();
        tas_run_frame();
        plat::process_messages();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void hold(std::initializer_list<int> vks) {
        uint8_t keys[256] = {};
        for (int vk : vks) keys[vk] = 0x80;
        plat::test::set_keyboard(keys);
    }
    void press(std::initializer_list<int> vks, int n = 1) {
        hold(vks);
        frames(n);
        hold({});
    }
    bool in_dungeon() const { return dungeon_task != nullptr; }
    bool asks_for_input() const {
        tas_task* d = dungeon_task;
        tas_task* n = d ? tas_find_child(d, &tas_ctr_dnormal) : nullptr;
        tas_task* in = n ? tas_find_child(n, &tas_ctr_dninput) : nullptr;
        return in && tas_find_child(in, &tas_exe_keyinput);
    }
    bool run_until_input(int n = 1200) {
        for (int i = 0; i < n; ++i) {
            if (asks_for_input()) return true;
            if (i % 120 == 119) press({'C'});
            frame();
        }
        return asks_for_input();
    }
    // From the title through the story and episode selects into floor 1.
    bool enter_dungeon() {
        for (int i = 0; i < 8 && !in_dungeon(); ++i) {
            press({'C'});
            frames(60);
        }
        return in_dungeon() && run_until_input();
    }
    // Exactly one frame of the walk to the stairs: a key toward them when the
    // game asks for one; on them, down through the menu (A, up to 足元, C,
    // C for 移動), one planned key state a frame. Returns false once the
    // walk cannot go on (the run ended).
    bool walk_frame() {
        if (!in_dungeon()) return false;
        if (std::getenv("YP_BENCH_TRACE") && ++traced % 300 == 0)
            std::fprintf(stderr, "walk: frame %d floor %d at %d,%d asks %d planned %zu stairs %d,%d key %d\n", traced,
                         floor_no, player->x, player->y, int(asks_for_input()), planned.size(),
                         stairs() ? stairs()->x : -1, stairs() ? stairs()->y : -1,
                         stairs() ? first_key_towards(stairs()->x, stairs()->y) : -1);
        if (const char* d = std::getenv("YP_BENCH_TRACE"); d && *d == '/' && traced % 300 == 0)
            plat::test::save_last_frame_png((std::string(d) + "/walk" + std::to_string(traced) + ".png").c_str());
        if (planned.empty()) plan_walk();
        hold_vk(planned.front());
        planned.pop_front();
        frame();
        return true;
    }
    void stop() {
        if (root) tas_kill(root);
        root = nullptr;
        plat::test::clear_keyboard();
        plat::test::release_instance_lock();
        dir.reset();
    }
    int floors = 0;

private:
    void hold_vk(int vk) {
        uint8_t keys[256] = {};
        if (vk) keys[vk] = 0x80;
        plat::test::set_keyboard(keys);
    }
    void plan_walk() {
        if (!asks_for_input()) {
            // A log that waits to page on gets the decide key now and then.
            planned.push_back(++waiting % 120 == 119 ? 'C' : 0);
            return;
        }
        waiting = 0;
        floor_object* s = stairs();
        if (s && player->x == s->x && player->y == s->y) {
            for (int vk : std::initializer_list<int>{'A', 0, 0, 0x26, 0, 0, 'C', 0, 0, 'C', 0}) planned.push_back(vk);
            ++floors;
            return;
        }
        const int vk = s ? first_key_towards(s->x, s->y) : 0;
        const bool stuck = player->x == last_x && player->y == last_y;
        last_x = player->x;
        last_y = player->y;
        stuck_turns = stuck ? stuck_turns + 1 : 0;
        if (vk && !stuck) {
            planned.push_back(vk);  // held on from one step to the next, as a player walks
        } else if (stuck_turns % 8 < 4) {
            // Somebody stands in the way (or the key did nothing): let go,
            // and rest a turn for them to move on.
            for (int k : std::initializer_list<int>{0, 'R', 0}) planned.push_back(k);
        } else {
            // Still in the way: a step aside, somewhere.
            wander = wander * 1103515245u + 12345u;
            const int aside[4] = {0x25, 0x26, 0x27, 0x28};
            for (int k : std::initializer_list<int>{0, aside[(wander >> 16) & 3], 0}) planned.push_back(k);
        }
    }
    std::deque<int> planned;
    int traced = 0;
    int last_x = -1, last_y = -1;
    int stuck_turns = 0;
    uint32_t wander = 1;
    static floor_object* stairs() {
        for (int i = 0; i < list_count(floor_object_list); ++i) {
            auto* o = static_cast<floor_object*>(list_get(floor_object_list, i));
            if (object_item_kind(o) == item_stairs) return o;
        }
        return nullptr;
    }
    // The first key of a shortest walk to (tx, ty): the arrows, and the
    // keypad's diagonals where both cells beside the corner are open. Round
    // whoever stands in the way when it can, through them when it must.
    static int first_key_towards(int tx, int ty) {
        for (bool round_others : {true, false})
            if (int vk = path_key(tx, ty, round_others)) return vk;
        return 0;
    }
    static int path_key(int tx, int ty, bool round_others) {
        static const int dx[8] = {-1, 0, 1, 0, -1, 1, -1, 1}, dy[8] = {0, -1, 0, 1, -1, -1, 1, 1};
        static const int vk[8] = {0x25, 0x26, 0x27, 0x28, 0x67, 0x69, 0x61, 0x63};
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
                for (int d = 0; d < 8; ++d)
                    if (at == (player->y + dy[d]) * map_w + player->x + dx[d]) return vk[d];
                return 0;
            }
            for (int d = 0; d < 8; ++d) {
                const int nx = x + dx[d], ny = y + dy[d];
                if (!cell_walkable(player, nx, ny) || from[ny * map_w + nx] >= 0) continue;
                if (d >= 4 && (!cell_walkable(player, x + dx[d], y) || !cell_walkable(player, x, y + dy[d]))) continue;
                if (round_others && chara_at(nx, ny, player)) continue;
                from[ny * map_w + nx] = c;
                open.push_back(ny * map_w + nx);
            }
        }
        return 0;
    }
    std::unique_ptr<yptest::GameDir> dir;
    tas_task* root = nullptr;
    int waiting = 0;
};

}  // namespace bench_game
