// Start-up: from the root's creation (settings, window, every picture, font,
// music row and sound effect behind the loading screens, the flip-period
// measurement) to the end of the first frame of the first scene, in a fresh
// copy of the game folder.
//
// StartupToFirstFrame runs on the real clock, so it includes the 253 display
// refreshes that start-up waits for (153 loading screens, 100 measuring
// flips: about 4.2 s at 60 Hz). StartupWork runs on the virtual clock and so
// measures only the work: loading and drawing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/shell.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {

struct game_copy {
    std::string dir;
    game_copy() {
        const char* src = std::getenv("YP_GAME_DIR");
        std::string from = src ? src : "game";
        dir = yptest::make_temp_dir("yp_bench_startup_");
        if (dir.empty()) return;
        std::string cmd = "cp -a '" + from + "/.' '" + dir + "/' && rm -f '" + dir + "/system.dat'";
        if (std::system(cmd.c_str()) != 0 || chdir(dir.c_str()) != 0) dir.clear();
    }
    ~game_copy() { yptest::remove_temp_dir(dir); }
};

void run_startup(benchmark::State& state, bool virtual_clock) {
    static game_copy game;
    if (game.dir.empty()) {
        state.SkipWithError("no game folder (set YP_GAME_DIR)");
        return;
    }
    plat::test::enable_virtual_clock(virtual_clock);
    for (auto _ : state) {
        tas_init_lists();
        tas_task* root = tas_create(nullptr, &tas_ctr_root, tas_state_exempt, nullptr, 0);
        frame_pace_wait();
        tas_run_frame();
        state.PauseTiming();
        tas_kill(root);
        std::remove("system.dat");
        state.ResumeTiming();
    }
    plat::test::enable_virtual_clock(false);
}

void StartupToFirstFrame(benchmark::State& state) { run_startup(state, false); }
void StartupWork(benchmark::State& state) { run_startup(state, true); }

BENCHMARK(StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(StartupWork)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(5);

}  // namespace
