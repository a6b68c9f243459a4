// BM_PlatformFrame: one headless 640x480 frame as the dungeon draws it at its
// busiest: 300 transparent 32x32 pictures and 10 lines of Japanese text,
// cleared and flipped (the flip's wait runs on the virtual clock, so it costs
// nothing).
//
// BM_Game*: the whole program on the real clock, driven by keys, with the
// CPU time of every thread of the process per frame: the title standing, the
// first floor standing, and a walk to the stairs and down them, floor after
// floor; resident memory after each. The video driver is the environment's:
//   xvfb-run -a -s '-screen 0 1280x1024x24' env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
//     YP_GAME_DIR=build/game build/tests/bench_platform_frame --benchmark_filter=Game
// or SDL_VIDEODRIVER=dummy for the same frames headless.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/headless.h"
#include "support/game_session.h"

namespace {

void BM_PlatformFrame(benchmark::State& state) {
    if (!yptest::start_headless()) {
        state.SkipWithError("the layer did not start");
        return;
    }
    yptest::reset_headless();
    yptest::GameDir folder;
    const std::string dir = folder.path();
    // A round sprite on the key colour, so a quarter of each cell is keyed out.
    std::vector<uint32_t> px(32 * 32, plat::rgb(0, 255, 255));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((x - 16) * (x - 16) + (y - 16) * (y - 16) < 256) px[y * 32 + x] = plat::rgb(200, 80 + x * 4, y * 6);
    yptest::write_bmp(dir + "/sprite.bmp", 32, 32, px);
    plat::set_transparent_color(0, 255, 255);
    int sprite = plat::load_picture((dir + "/sprite.bmp").c_str());
    plat::set_transparent_color(0, 0, 0);
    int font = plat::create_font("ＭＳ ゴシック", 32, 1);
    const char* lines[10] = {
        "スライムに１２のダメージを与えた。", "ゆらぺこはレベル３に上がった！",
        "薬草を拾った。",                     "地下５階に降りた。",
        "魔法の石を投げた。",                 "炎の杖を振った。",
        "ＨＰ　１２３／４５６　ＭＰ　７８",   "モンスターハウスだ！",
        "お店に入った。いらっしゃいませ。",   "巻物を読んだ。アイテムが識別された。",
    };
    if (sprite < 0 || font < 0) {
        state.SkipWithError("no sprite or font");
        return;
    }
    const int what = int(state.range(0));  // 0 all, 1 pictures only, 2 text only
    for (auto _ : state) {
        plat::clear_screen();
        for (int i = 0; i < 300 && what != 2; ++i) plat::draw_picture((i * 37) % 608, (i * 53) % 448, sprite, true);
        for (int i = 0; i < 10 && what != 1; ++i) plat::draw_text(16, 16 + 44 * i, lines[i], -1, plat::rgb(255, 255, 255), font);
        plat::flip();
    }
    plat::delete_all_pictures();
    plat::delete_all_fonts();
}
BENCHMARK(BM_PlatformFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

bench_game::session& game() {
    static bench_game::session s;
    return s;
}

void BM_GameTitle(benchmark::State& state) {
    if (!game().start()) {
        state.SkipWithError("the game did not start (YP_GAME_DIR, a display?)");
        return;
    }
    game().frames(30);
    for (auto _ : state) game().frame();
    state.counters["rss_mb"] = bench_game::rss_mb();
}

void BM_GameStanding(benchmark::State& state) {
    if (!game().start() || !(game().in_dungeon() || game().enter_dungeon())) {
        state.SkipWithError("no run started");
        return;
    }
    game().frames(120);  // the floor title has faded
    for (auto _ : state) game().frame();
    state.counters["rss_mb"] = bench_game::rss_mb();
}

void BM_GameWalking(benchmark::State& state) {
    if (!game().start() || !(game().in_dungeon() || game().enter_dungeon())) {
        state.SkipWithError("no run started");
        return;
    }
    for (auto _ : state)
        if (!game().walk_frame()) game().frame();
    state.counters["floors"] = game().floors;
    state.counters["rss_mb"] = bench_game::rss_mb();
    game().stop();
}

BENCHMARK(BM_GameTitle)->Iterations(600)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameStanding)->Iterations(600)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameWalking)->Iterations(6000)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
