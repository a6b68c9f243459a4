// The autoplayer's speed headless, and the playback's as a multiple of real
// time (the frames a playback runs, at the game's 60 a second, over the wall
// time it took).
//
// Headless here is the layer not started, as the autoplay command runs over
// the layer without a window: every task of the dungeon runs, no pixel is
// drawn. The ..._Drawn cases start the layer headless with every picture and
// font loaded, so every frame is drawn into the raster as a player's would
// be (the cost a playback pays on screen).
//
//   YP_GAME_DIR=build/game build/tests/bench_autoplay [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "autoplay/session.h"
#include "engine/media.h"
#include "frontend/replay_log.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {

// A run that goes down floors, fights with skills, arrows and items and
// reads and drinks what it finds: seven floors of the third episode in
// about 400 turns.
autoplay::run_spec bench_run() {
    autoplay::run_spec s;
    s.dungeon = 2;
    s.character = 0;
    s.seed = 3005;
    s.turns = 600;
    return s;
}

struct folder {
    std::unique_ptr<yptest::GameDir> dir;
    std::string replay;
    bool drawn = false;
};

folder& game_folder(bool drawn) {
    static folder f;
    if (!f.dir || f.drawn != drawn) {
        f.dir.reset();
        f.dir = drawn ? std::make_unique<yptest::GameDir>(std::initializer_list<std::string>{"cg", "wav", "sound", "stdata"})
                      : std::make_unique<yptest::GameDir>(std::initializer_list<std::string>{"stdata"});
        f.drawn = drawn;
        if (drawn) {
            yptest::start_headless();
            init_media();
        }
        // One recording to play back.
        const autoplay::run_result r = autoplay::play_live(bench_run());
        f.replay = f.dir->file("bench.ypr");
        replay_deflate_file(f.replay.c_str(), r.log.data(), r.log.size());
    }
    return f;
}

// Without the game's dungeon data files the first floor stops the program
// with the game's own fatal error; say so instead.
bool have_game_folder(benchmark::State& state) {
    if (std::getenv("YP_GAME_DIR")) return true;
    state.SkipWithError("no game folder (set YP_GAME_DIR=build/game)");
    return false;
}

void autoplay_turns(benchmark::State& state, bool drawn) {
    if (!have_game_folder(state)) return;
    game_folder(drawn);
    long turns = 0, frames = 0;
    for (auto _ : state) {
        const autoplay::run_result r = autoplay::play_live(bench_run());
        turns += r.turns;
        frames += r.frames;
    }
    state.counters["turns/s"] = benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kIsRate);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void playback(benchmark::State& state, bool drawn) {
    if (!have_game_folder(state)) return;
    const folder& f = game_folder(drawn);
    long frames = 0, turns = 0;
    for (auto _ : state) {
        const autoplay::run_result r = autoplay::play_back(f.replay);
        frames += r.frames;
        turns += r.turns;
    }
    // Game seconds (60 frames each) played per second of the clock.
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
    state.counters["turns/s"] = benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kIsRate);
}

void BM_Autoplay(benchmark::State& state) { autoplay_turns(state, false); }
void BM_Playback(benchmark::State& state) { playback(state, false); }
void BM_Autoplay_Drawn(benchmark::State& state) { autoplay_turns(state, true); }
void BM_Playback_Drawn(benchmark::State& state) { playback(state, true); }
BENCHMARK(BM_Autoplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Playback)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Autoplay_Drawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Playback_Drawn)->Unit(benchmark::kMillisecond);

}  // namespace
