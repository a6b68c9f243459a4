// One pixel path: the whole game, on a fixed seed and the virtual clock, run
// once in a real window of the test program's virtual X server and once
// headless, shows the same frames to the bit: the title, and a dungeon frame
// with a tinted sprite, a translucent window and an additive effect over it.
// In the windowed run, what the window shows (read back by the layer, and by
// a second X connection from outside) is that same frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/media.h"
#include "engine/random.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "support/game_session.h"
#include "support/headless.h"
#include "support/xvfb.h"
// Last: the X11 headers define macros that clash with the above.
#include <SDL_syswm.h>

#include "tests/platform/x_probe.h"

namespace {

// Drawn over the dungeon, after its windows: a player sprite tinted orange,
// the message window's background at alpha 120, and a magic effect cell
// added at 200.
void effects_update(tas_task*) {
    plat::set_tint(255, 160, 60);
    plat::draw_picture(100, 180, graphic_table[938], true);
    plat::set_tint(255, 255, 255);
    plat::set_blend(plat::blend_alpha, 120);
    plat::draw_picture(0, 300, graphic_table[2179], true);
    plat::set_blend(plat::blend_add, 200);
    plat::draw_picture(240, 160, graphic_table[1978 + 5], true);
    plat::set_blend(plat::blend_none, 255);
}
const tas_class effects_task = {kind_window, nullptr, effects_update, nullptr, nullptr, "one_path_test_effects"};

struct Frames {
    std::vector<uint32_t> title, dungeon;
    bool window_matched_title = false, window_matched_dungeon = false;
    bool outside_matched_dungeon = false;
    std::string present;
};

bool window_shows(const std::vector<uint32_t>& frame) {
    std::vector<uint32_t> win;
    int w = 0, h = 0;
    return plat::test::read_window(&win, &w, &h) && w == plat::screen_w && h == plat::screen_h && win == frame;
}

Frames run(bool windowed, const std::string& display) {
    Frames r;
    plat::end();
    setenv("SDL_VIDEODRIVER", windowed ? "x11" : "dummy", 1);
    if (windowed) setenv("DISPLAY", display.c_str(), 1);
    plat::test::enable_virtual_clock(true);
    plat::test::set_clock_ms(0x40000000u);
    bench_game::session game;
    if (!game.start()) {
        ADD_FAILURE() << "the game did not start";
        return r;
    }
    cosmetic_seed(20261219u);
    r.present = plat::test::present_path();
    game.frames(90);
    r.title.clear();
    EXPECT_TRUE(plat::test::read_last_frame(&r.title));
    if (windowed) r.window_matched_title = window_shows(r.title);

    EXPECT_TRUE(game.enter_dungeon());
    game.frames(150);
    tas_create(root_task, &effects_task, tas_state_active, nullptr, 0);
    game.frames(3);
    EXPECT_TRUE(plat::test::read_last_frame(&r.dungeon));
    if (windowed) {
        r.window_matched_dungeon = window_shows(r.dungeon);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(plat::detail::screen().window, &info) && info.subsystem == SDL_SYSWM_X11) {
            if (Display* d = xprobe::x().open(display.c_str())) {
                std::vector<uint32_t> px;
                int w = 0, h = 0;
                r.outside_matched_dungeon = xprobe::window_pixels(d, info.info.x11.window, &px, &w, &h) &&
                                            w == plat::screen_w && h == plat::screen_h && px == r.dungeon;
                xprobe::x().close(d);
            }
        }
        if (const char* dir = std::getenv("YP_WINDOW_SHOTS")) {
            plat::test::save_last_frame_png((std::string(dir) + "/one_path_title_dungeon.png").c_str());
        }
    }
    game.stop();
    return r;
}

TEST(OnePixelPath, TheWindowShowsTheFramesAHeadlessRunDraws) {
    std::string why;
    const std::string display = yptest::virtual_display(&why);
    if (display.empty()) {
        if (std::getenv("YP_NO_WINDOW_TESTS")) GTEST_SKIP() << why;
        FAIL() << why;
    }
    ASSERT_TRUE(xprobe::x().load());
    const Frames window = run(true, display);
    const Frames headless = run(false, display);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_EQ(window.present, "surface");  // no GPU on the virtual server
    EXPECT_EQ(headless.present, "none");
    ASSERT_EQ(window.title.size(), size_t(plat::screen_w) * plat::screen_h);
    ASSERT_EQ(window.dungeon.size(), size_t(plat::screen_w) * plat::screen_h);
    EXPECT_TRUE(window.title == headless.title) << "the title differs between window and headless";
    EXPECT_TRUE(window.dungeon == headless.dungeon) << "the dungeon frame differs between window and headless";
    EXPECT_TRUE(window.window_matched_title);
    EXPECT_TRUE(window.window_matched_dungeon);
    EXPECT_TRUE(window.outside_matched_dungeon);
    // The frames are worth comparing: a lit title and a lit dungeon.
    int lit = 0;
    for (uint32_t p : window.dungeon) lit += (p & 0xffffffu) != 0;
    EXPECT_GT(lit, plat::screen_w * plat::screen_h / 2);
    EXPECT_NE(window.title, window.dungeon);
}

}  // namespace
