// A real window in the test program's own virtual X server, looked at from
// outside through a second connection as a window manager would: the title
// in both X properties, the test card's pixels as the X server holds them
// (the same as the raster's, to the bit), the letterboxed and scaled picture
// at other window sizes and full screen, real-time pacing, and the close
// button. Once for each way a frame can reach the window. With
// YP_WINDOW_SHOTS naming a folder, the window's pictures are kept there.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"
#include "support/headless.h"
#include "support/xvfb.h"
#include "tests/platform/card.h"
// Last: the X11 headers define macros that clash with the above.
#include <SDL_syswm.h>

#include "tests/platform/x_probe.h"

namespace {

std::string shot_dir() {
    const char* d = std::getenv("YP_WINDOW_SHOTS");
    return d ? d : "";
}

// The window's content at the place the 640 x 480 screen is shown k times
// over, compared with the raster's frame; returns the pixels that differ.
int differences(const std::vector<uint32_t>& win, int ww, int wh, const std::vector<uint32_t>& frame, int k, int ox,
                int oy) {
    int wrong = 0;
    for (int y = 0; y < wh; ++y)
        for (int x = 0; x < ww; ++x) {
            const int sx = (x - ox) / k, sy = (y - oy) / k;
            const bool inside = x >= ox && y >= oy && sx < plat::screen_w && sy < plat::screen_h;
            const uint32_t want = inside ? frame[size_t(sy) * plat::screen_w + sx] : 0;
            wrong += win[size_t(y) * ww + x] != want;
        }
    return wrong;
}

class RealWindow : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string why;
        display = yptest::virtual_display(&why);
        if (display.empty()) {
            if (std::getenv("YP_NO_WINDOW_TESTS")) GTEST_SKIP() << why;
            FAIL() << why;
        }
        ASSERT_TRUE(xprobe::x().load()) << "no libX11";
        plat::end();
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("YP_PRESENT", GetParam(), 1);
#if defined(__SANITIZE_ADDRESS__)
        // The virtual server's OpenGL (Mesa, loaded and unloaded again by
        // SDL) leaks a little of its own where the leak checker cannot name
        // it; SDL's software renderer takes the texture path's place there.
        setenv("SDL_RENDER_DRIVER", "software", 1);
#endif
        plat::test::enable_virtual_clock(true);
    }
    void TearDown() override {
        if (outside) xprobe::x().close(outside);
        plat::end();
        plat::test::reset_quit();
        unsetenv("YP_PRESENT");
        unsetenv("SDL_RENDER_DRIVER");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    void frames(const card::Handles& h, int n) {
        for (int i = 0; i < n; ++i) {
            plat::process_messages();
            card::draw(h);
            plat::flip();
        }
    }
    std::vector<uint32_t> last_frame() {
        std::vector<uint32_t> px;
        EXPECT_TRUE(plat::test::read_last_frame(&px));
        return px;
    }
    void keep(const char* name) {
        if (shot_dir().empty()) return;
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        if (!xprobe::window_pixels(outside, xwin, &px, &w, &h)) return;
        for (uint32_t& p : px) p |= 0xff000000u;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
        std::string path = shot_dir() + "/window_" + GetParam() + "_" + name + ".bmp";
        if (s) SDL_SaveBMP(s, path.c_str());
        if (s) SDL_FreeSurface(s);
    }
    std::string display;
    Display* outside = nullptr;
    Window xwin = 0;
};

TEST_P(RealWindow, CaptionCardScreenshotAndClose) {
    yptest::GameDir dir;
    ASSERT_TRUE(yptest::write_solid_bmp(dir.file("icon.bmp"), 32, 32, plat::rgb(255, 128, 0)));
    plat::Config cfg;
    cfg.caption = "ゆらぺこ Ver1.03";
    cfg.icon_path = "icon.bmp";
    ASSERT_TRUE(plat::init(cfg)) << SDL_GetError();
    EXPECT_FALSE(plat::is_headless());
    EXPECT_STREQ(plat::test::present_path(), GetParam());
    SDL_Window* w = plat::detail::screen().window;
    ASSERT_NE(w, nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(w, &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    xwin = info.info.x11.window;
    outside = xprobe::x().open(display.c_str());
    ASSERT_NE(outside, nullptr);

    // The title, in the property new window managers read and in the one
    // older ones read.
    const std::string caption = reinterpret_cast<const char*>(u8"ゆらぺこ Ver1.03");
    const xprobe::Property net = xprobe::property(outside, xwin, "_NET_WM_NAME");
    EXPECT_EQ(net.type, "UTF8_STRING");
    EXPECT_EQ(net.bytes, caption);
    const xprobe::Property legacy = xprobe::property(outside, xwin, "WM_NAME");
    EXPECT_EQ(legacy.type, "COMPOUND_TEXT");
    EXPECT_EQ(xprobe::legacy_title_as_utf8(outside, xwin, legacy), caption);

    card::Handles h;
    ASSERT_TRUE(card::load(dir.path(), &h));
    frames(h, 30);
    const std::vector<uint32_t> frame = last_frame();

    // What the X server holds for the window is the raster's frame, to the
    // bit; the layer's own reading of the window says the same.
    std::vector<uint32_t> win;
    int ww = 0, wh = 0;
    ASSERT_TRUE(xprobe::window_pixels(outside, xwin, &win, &ww, &wh));
    ASSERT_EQ(ww, 640);
    ASSERT_EQ(wh, 480);
    EXPECT_EQ(differences(win, ww, wh, frame, 1, 0, 0), 0);
    ASSERT_TRUE(plat::test::read_window(&win, &ww, &wh));
    EXPECT_EQ(differences(win, ww, wh, frame, 1, 0, 0), 0);
    keep("card");
    // And the card itself came out right (the same probes as headless).
    auto at = [&](int x, int y) { return frame[size_t(y) * 640 + x]; };
    EXPECT_TRUE(yptest::near_color(at(card::keyed_trans_x + 16, card::row_y + 16), plat::rgb(255, 0, 0)));
    EXPECT_TRUE(yptest::near_color(at(card::keyed_opaque_x + 2, card::row_y + 2), plat::rgb(0, 255, 255)));
    EXPECT_TRUE(yptest::near_color(at(card::alpha_x + 16, card::row_y + 16), plat::rgb(255, 135, 135), 4));
    EXPECT_TRUE(yptest::near_color(at(card::add_x + 16, card::row_y + 16), plat::rgb(228, 178, 128), 4));

    // A frame that shows what the window shows already sends nothing.
    const int sent = plat::test::window_updates();
    frames(h, 10);
    EXPECT_EQ(plat::test::window_updates(), sent);
    plat::clear_screen();
    plat::draw_box(0, 0, 8, 8, plat::rgb(1, 2, 3), true);
    plat::flip();
    EXPECT_EQ(plat::test::window_updates(), sent + 1);

    // Real time: 60 frames wait out a second, whatever the display's
    // refresh. Only the wait is the pacer's doing; a loaded machine (or the
    // sanitizer build) may take longer over the frames themselves, so the
    // upper bound only catches a pacer that waits far too long.
    plat::test::enable_virtual_clock(false);
    uint32_t t0 = plat::ticks_ms();
    frames(h, 60);
    uint32_t took = plat::ticks_ms() - t0;
    EXPECT_GT(took, 900u);
    EXPECT_LT(took, 6000u);
    plat::test::enable_virtual_clock(true);

    // Other window sizes: whole multiples centred on black when it fits,
    // a smooth fit when the window is smaller than the screen. (At the
    // screen's corner, so that all of it stays on the virtual screen.)
    SDL_SetWindowPosition(w, 0, 0);
    struct Size {
        int w, h, k, ox, oy;
    } sizes[] = {{800, 600, 1, 80, 60}, {1280, 1000, 2, 0, 20}, {1000, 480, 1, 180, 0}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
        SDL_SetWindowSize(w, s.w, s.h);
        for (int i = 0; i < 50; ++i) {
            frames(h, 1);
            int cw = 0, ch = 0;
            SDL_GetWindowSize(w, &cw, &ch);
            if (cw == s.w && ch == s.h) break;
            SDL_Delay(10);
        }
        frames(h, 2);
        ASSERT_TRUE(xprobe::window_pixels(outside, xwin, &win, &ww, &wh));
        ASSERT_EQ(ww, s.w);
        ASSERT_EQ(wh, s.h);
        EXPECT_EQ(differences(win, ww, wh, last_frame(), s.k, s.ox, s.oy), 0);
    }
    SDL_SetWindowSize(w, 320, 240);
    for (int i = 0; i < 50; ++i) {
        frames(h, 1);
        int cw = 0, ch = 0;
        SDL_GetWindowSize(w, &cw, &ch);
        if (cw == 320) break;
        SDL_Delay(10);
    }
    frames(h, 2);
    ASSERT_TRUE(xprobe::window_pixels(outside, xwin, &win, &ww, &wh));
    ASSERT_EQ(ww, 320);
    // The red centre of the keyed square, halved.
    EXPECT_TRUE(yptest::near_color(win[size_t((card::row_y + 16) / 2) * 320 + (card::keyed_trans_x + 16) / 2],
                                   plat::rgb(255, 0, 0), 40));
    keep("small");

    // Full screen (the whole 1280 x 1024 virtual screen: twice over,
    // letterboxed) and back to the 640 x 480 window.
    plat::set_fullscreen(true);
    for (int i = 0; i < 50; ++i) {
        frames(h, 1);
        int cw = 0;
        SDL_GetWindowSize(w, &cw, nullptr);
        if (cw == 1280) break;
        SDL_Delay(10);
    }
    frames(h, 2);
    // Without a window manager, an OpenGL window on the virtual server is
    // not really resized for full screen (SDL says it is, X does not), so
    // only the surface's picture is checked there.
    if (std::string(GetParam()) == "surface") {
        ASSERT_TRUE(plat::test::read_window(&win, &ww, &wh));
        EXPECT_EQ(ww, 1280);
        EXPECT_EQ(wh, 1024);
        if (ww == 1280 && wh == 1024) {
            EXPECT_EQ(differences(win, ww, wh, last_frame(), 2, 0, 32), 0);
        }
        ASSERT_TRUE(xprobe::window_pixels(outside, xwin, &win, &ww, &wh));
        if (ww == 1280 && wh == 1024) {
            EXPECT_EQ(differences(win, ww, wh, last_frame(), 2, 0, 32), 0);
        }
    }
    keep("full_screen");
    plat::set_fullscreen(false);
    for (int i = 0; i < 50; ++i) {
        frames(h, 1);
        int cw = 0;
        SDL_GetWindowSize(w, &cw, nullptr);
        if (cw == 640) break;
        SDL_Delay(10);
    }
    int cw = 0, ch = 0;
    SDL_GetWindowSize(w, &cw, &ch);
    EXPECT_EQ(cw, 640);
    EXPECT_EQ(ch, 480);

    // The close button: the pump reports it, and keeps reporting it.
    xprobe::send_close(outside, xwin);
    int rc = 0;
    for (int i = 0; i < 200 && rc == 0; ++i) {
        rc = plat::process_messages();
        SDL_Delay(10);
    }
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(plat::process_messages(), -1);
}

INSTANTIATE_TEST_SUITE_P(Present, RealWindow, ::testing::Values("surface", "texture"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
