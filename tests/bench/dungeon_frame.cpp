// One frame of the dungeon scene, headless: the floor map in its two layers,
// the overview overlay and its symbols, the sprites with their icons, the
// status bar, the enemy panel and a two-row log, on a generated floor with
// its population and the game's own pictures.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "data/task_registry.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "floors/world.h"
#include "platform/platform.h"
#include "screen/enemy_panel.h"
#include "screen/log_window.h"
#include "screen/map_view.h"
#include "screen/sprites.h"
#include "screen/status_bar.h"
#include "support/headless.h"
#include "view/dungeon_pictures.h"

namespace {

void clear_update(tas_task*) { plat::clear_screen(); }
const tas_class bench_clear = {kind_clear, nullptr, clear_update, nullptr, nullptr, "bench_dungeon_clear"};
const tas_class bench_holder = {kind_controller, nullptr, nullptr, nullptr, nullptr, "bench_dungeon_holder"};

void BM_DungeonFrame(benchmark::State& state) {
    if (!yptest::start_headless() || !viewtest::load_game_pictures()) {
        state.SkipWithError("no headless layer or no game pictures (YP_GAME_DIR)");
        return;
    }
    const dungeon_tables tables = load_dungeon_tables(0);
    if (!tables.ok) {
        state.SkipWithError("no dungeon tables (YP_BINARY_DIR)");
        return;
    }
    frame_step = 1;
    effects_on = 1;
    {
        world w;
        current_run.dungeon_no = 0;
        floor_no = 6;
        plat::mt_seed(7);
        w.build(0, floor_no, tables);
        player->max_hp = player->hp = 150;
        player->max_mp = player->mp = 140;
        for (int i = 0; i < 3; ++i) {
            chara* m = monster_new(1 + i);
            chara_place_near(m, player->x + 1 + i, player->y);
            m->ability[ab_poison] = 2;
            chara_list_add(m);
        }
        mark_seen();
        tas_init_lists();
        tas_task* h = tas_create(nullptr, &bench_holder, tas_state_exempt, nullptr, 0);
        tas_create(h, &bench_clear, tas_state_active, nullptr, 0);
        const tas_class* const screens[] = {&tas_scr_base,         &tas_scr_status,  &tas_scr_chara_obj,
                                            &tas_scr_enemy_status, &tas_scr_textput, &tas_scr_bigmap,
                                            &tas_scr_bigmap_point};
        for (int i = 0; i < 7; ++i)
            if (state.range(0) & (1 << i)) tas_create(h, screens[i], tas_state_active, nullptr, 0);
        chara* shown = static_cast<chara*>(list_get(chara_list, 1));
        tas_send(nullptr, tas_find_child(h, &tas_scr_enemy_status), msg_enemy_panel_show,
                 &shown, sizeof shown);
        log_show("@7シギルは@1スライム@7を倒した。?@448@7の経験値を得た。");
        tas_run_frame();
        for (auto _ : state) {
            tas_run_frame();
            // Keep the panel and the log on screen for the whole run.
            tas_send(nullptr, tas_find_child(h, &tas_scr_enemy_status), msg_enemy_panel_show,
                     &shown, sizeof shown);
        }
        tas_kill(h);
        tas_run_frame();
        tas_free_lists();
    }
}
// The whole scene (127), then each screen task alone (1 the floor map, 2 the
// status bar, 4 the sprites, 8 the enemy panel, 16 the log, 32 the overview,
// 64 its symbols), and the bare frame with only the clearing (0).
BENCHMARK(BM_DungeonFrame)->Arg(127)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
