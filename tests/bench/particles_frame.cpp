// One frame of the dungeon scene with its particle layers, headless, with
// the game's own pictures: the layers empty, both full to the cap of the add
// message (2,049 each) with the mix a fight leaves (sparks, streaks, fire
// and smoke puffs, crosses, numbers), the full layers alone, and the layers
// kept full by spawners firing every frame (so particles expire and are
// replaced as in the busiest fights). The frame budget is 16.7 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "data/ability_def.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/placement.h"
#include "dungeon/world/run_tables.h"
#include "engine/media.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "floors/world.h"
#include "platform/platform.h"
#include "screen/effects.h"
#include "screen/map_view.h"
#include "screen/particles.h"
#include "screen/sprites.h"
#include "screen/status_bar.h"
#include "support/headless.h"
#include "view/dungeon_pictures.h"

namespace {

void clear_update(tas_task*) { plat::clear_screen(); }
const tas_class bench_clear = {kind_clear, nullptr, clear_update, nullptr, nullptr, "bench_particles_clear"};
const tas_class bench_holder = {kind_controller, nullptr, nullptr, nullptr, nullptr, "bench_particles_holder"};

bool load_effect_pictures() {
    const char* game = std::getenv("YP_GAME_DIR");
    const std::string dir = game ? game : "game";
    plat::set_transparent_color(0, 255, 255);
    for (int step : {11, 12}) {
        const picture_step& p = picture_steps[step - 1];
        const std::string path = dir + "/" + p.file;
        if (p.cells == 0) graphic_table[p.first_id] = plat::load_picture(path.c_str());
        else if (plat::load_divided(path.c_str(), p.cells, p.across, p.down, p.cell_w, p.cell_h,
                                    &graphic_table[p.first_id]) != 0)
            return false;
    }
    plat::set_transparent_color(0, 0, 0);
    for (int step = 59; step <= 70; ++step) {
        const picture_step& p = picture_steps[step - 1];
        const std::string path = dir + "/" + p.file;
        if (p.cells == 0) graphic_table[p.first_id] = plat::load_picture(path.c_str());
        else if (plat::load_divided(path.c_str(), p.cells, p.across, p.down, p.cell_w, p.cell_h,
                                    &graphic_table[p.first_id]) != 0)
            return false;
    }
    return true;
}

// One particle of a fight's mix, somewhere on screen, living as long as the
// run (its life does not fall) and bouncing on a floor line just below where
// it starts, so it moves without leaving its place.
particle mixed(int i) {
    particle p{};
    p.ref_x = player->x;
    p.ref_y = player->y;
    p.x = cosmetic_rnd(0, 620);
    p.y = cosmetic_rnd(0, 440);
    p.ay = 60;
    p.floor = p.y + cosmetic_rnd(4, 30);
    p.alpha = 200;
    p.life = 200;
    switch (i % 6) {
        case 0: p.blend = 2, p.draw = pd_icon, p.p[0] = gfx_spark_first + i % 3, p.p[1] = 0x802020; break;
        case 1: p.blend = 2, p.draw = pd_streak, p.p[0] = 0x808080, p.p[1] = 25; break;
        case 2: p.blend = 1, p.draw = pd_fire, p.p[0] = 7 + i % 3; break;
        case 3: p.blend = 1, p.draw = pd_smoke; break;
        case 4: p.blend = 2, p.draw = pd_cross, p.p[0] = 0xC0C0C0, p.p[1] = 7; break;
        default: p.blend = 0, p.draw = pd_number, p.p[0] = i % 200; break;
    }
    return p;
}

void fill(tas_task* layer) {
    for (int i = 0; particle_count(layer) <= particle_layer_cap; ++i) particle_send(layer, mixed(i));
}

// The busiest fight: bursts over the cells around the player, every frame,
// which the cap keeps at 2,049 a layer.
void fight(int frame) {
    const int x = player->x, y = player->y;
    fx_dust(x + 1, y);
    fx_fire_burst(x - 1, y, 9, frame & 1);
    fx_debris(x, y + 1);
    fx_sparks(x + 1, y, 1, 0);
    fx_dust_cloud(x, y - 1, particle_white);
    fx_power_burst(x - 1, y - 1, 28 + frame % 6);
    fx_damage_number(x + 1, y, frame % 300);
}

void BM_ParticleFrame(benchmark::State& state) {
    if (!yptest::start_headless() || !viewtest::load_game_pictures() || !load_effect_pictures()) {
        state.SkipWithError("no headless layer or no game pictures (YP_GAME_DIR)");
        return;
    }
    const dungeon_tables tables = load_dungeon_tables(0);
    if (!tables.ok) {
        state.SkipWithError("no dungeon tables (YP_BINARY_DIR)");
        return;
    }
    const int mode = static_cast<int>(state.range(0));
    frame_step = 1;
    effects_on = 1;
    cosmetic_seed(3);
    {
        world w;
        current_run.dungeon_no = 0;
        floor_no = 6;
        plat::mt_seed(7);
        w.build(0, floor_no, tables);
        player->ability[ab_bright_map] = 1;  // every particle on screen is seen
        for (int i = 0; i < 3; ++i) {
            chara* m = monster_new(1 + i);
            chara_place_near(m, player->x + 1 + i, player->y);
            chara_list_add(m);
        }
        mark_seen();
        tas_init_lists();
        tas_task* h = tas_create(nullptr, &bench_holder, tas_state_exempt, nullptr, 0);
        tas_create(h, &bench_clear, tas_state_active, nullptr, 0);
        if (mode != 2)
            for (const tas_class* c : {&tas_scr_base, &tas_scr_status, &tas_scr_chara_obj})
                tas_create(h, c, tas_state_active, nullptr, 0);
        tas_task* back = tas_create(h, &tas_scr_particle_b, tas_state_active, nullptr, 0);
        tas_task* front = tas_create(h, &tas_scr_particle_f, tas_state_active, nullptr, 0);
        if (mode == 1 || mode == 2) {
            fill(back);
            fill(front);
        }
        for (int i = 0; i < 60 && mode == 3; ++i) {
            fight(i);
            tas_run_frame();
        }
        tas_run_frame();
        int frame = 0;
        for (auto _ : state) {
            if (mode == 3) fight(frame++);
            tas_run_frame();
        }
        state.counters["particles"] = particle_count(back) + particle_count(front);
        tas_kill(h);
        tas_run_frame();
        tas_free_lists();
    }
}
// 0 the scene with empty layers, 1 with both layers full, 2 the full layers
// alone, 3 the scene with the layers kept full by spawners every frame.
BENCHMARK(BM_ParticleFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
