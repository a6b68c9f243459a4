// One headless 640x480 frame as the dungeon draws it at its busiest: 300
// transparent 32x32 pictures and 10 lines of Japanese text, cleared and
// flipped (the flip's wait runs on the virtual clock, so it costs nothing).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/headless.h"

namespace {

void BM_PlatformFrame(benchmark::State& state) {
    if (!yptest::start_headless()) {
        state.SkipWithError("the layer did not start");
        return;
    }
    yptest::reset_headless();
    std::string dir = "/tmp/yp_bench_platform";
    std::string mk = "mkdir -p " + dir;
    if (std::system(mk.c_str()) != 0) {
        state.SkipWithError("no temporary folder");
        return;
    }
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

}  // namespace
