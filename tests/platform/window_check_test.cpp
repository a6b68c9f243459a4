// A real window, checked by hand or in a virtual X server:
//   YP_WINDOW_CHECK=/tmp/shot.png xvfb-run -a ./test_platform --gtest_filter='RealWindow.*'
// Opens the game's window with its caption, shows the test card, takes a
// screenshot of the window with ImageMagick's `import` (saved to the path
// given), probes it, then closes the window the way a window manager does
// (WM_DELETE_WINDOW) and expects the pump to report -1. Skipped unless
// YP_WINDOW_CHECK and DISPLAY are set.
#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/internal.h"
#include "platform/platform.h"
#include "support/headless.h"
#include "tests/platform/card.h"
// Last: the X11 headers it pulls in define macros that clash with the above.
#include <SDL_syswm.h>

namespace {

std::string run(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
}

// Sends the window what a window manager sends when its close button is
// pressed. Xlib is reached through SDL's own copy of it.
bool send_close(SDL_Window* w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) x11 = dlopen("libX11.so.6", RTLD_LAZY);
    if (!x11) return false;
    using Atom = unsigned long;
    auto intern = reinterpret_cast<Atom (*)(Display*, const char*, int)>(dlsym(x11, "XInternAtom"));
    auto send = reinterpret_cast<int (*)(Display*, Window, int, long, XEvent*)>(dlsym(x11, "XSendEvent"));
    auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XFlush"));
    if (!intern || !send || !flush) return false;
    Display* d = info.info.x11.display;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = info.info.x11.window;
    ev.xclient.message_type = intern(d, "WM_PROTOCOLS", 0);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(intern(d, "WM_DELETE_WINDOW", 0));
    ev.xclient.data.l[1] = 0;  // CurrentTime
    send(d, info.info.x11.window, 0, 0, &ev);
    flush(d);
    return true;
}

uint32_t shot_pixel(SDL_Surface* s, int x, int y) {
    uint32_t p = static_cast<uint32_t*>(s->pixels)[size_t(y) * (s->pitch / 4) + x];
    return p & 0xffffffu;
}

TEST(RealWindow, CaptionCardScreenshotAndClose) {
    const char* shot = std::getenv("YP_WINDOW_CHECK");
    if (!shot || !std::getenv("DISPLAY")) GTEST_SKIP() << "set YP_WINDOW_CHECK=<png> and run under X";
    plat::end();
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("SDL_AUDIODRIVER");
    yptest::GameDir dir;
    ASSERT_TRUE(yptest::write_solid_bmp(dir.file("icon.bmp"), 32, 32, plat::rgb(255, 128, 0)));
    plat::Config cfg;
    cfg.caption = "ゆらぺこ Ver1.03";
    cfg.icon_path = "icon.bmp";
    cfg.allow_silent = true;  // a virtual X server has no sound card
    ASSERT_TRUE(plat::init(cfg)) << SDL_GetError();
    EXPECT_FALSE(plat::is_headless());
    SDL_Window* w = plat::detail::screen().window;
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(w), reinterpret_cast<const char*>(u8"ゆらぺこ Ver1.03"));
    std::printf("renderer: %s, audio %s\n", [] {
        SDL_RendererInfo i{};
        SDL_GetRendererInfo(plat::detail::screen().renderer, &i);
        return i.name;
    }(), plat::audio_open() ? "open" : "silent");

    card::Handles h;
    ASSERT_TRUE(card::load(dir.path(), &h));
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(plat::process_messages(), 0);
        card::draw(h);
        plat::flip();
    }
    // Found by its ASCII tail: without a window manager only the UTF-8
    // title (_NET_WM_NAME) is right, and xdotool searches the legacy one.
    std::string id = run("xdotool search --name 'Ver1\\.03' | head -1");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    ASSERT_FALSE(id.empty()) << "no window with the caption";
    std::string title = run("xprop -id " + id + " _NET_WM_NAME");
    EXPECT_NE(title.find(reinterpret_cast<const char*>(u8"\"ゆらぺこ Ver1.03\"")), std::string::npos) << title;
    ASSERT_EQ(std::system(("import -window " + id + " " + shot).c_str()), 0);

    SDL_Surface* raw = IMG_Load(shot);
    ASSERT_NE(raw, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 640);
    EXPECT_EQ(s->h, 480);
    if (s->w >= 640 && s->h >= 480) {
        EXPECT_TRUE(yptest::near_color(shot_pixel(s, card::keyed_trans_x + 16, card::row_y + 16), plat::rgb(255, 0, 0)));
        EXPECT_TRUE(yptest::near_color(shot_pixel(s, card::keyed_trans_x + 2, card::row_y + 2), 0));
        EXPECT_TRUE(yptest::near_color(shot_pixel(s, card::keyed_opaque_x + 2, card::row_y + 2),
                                       plat::rgb(0, 255, 255)));
        EXPECT_TRUE(yptest::near_color(shot_pixel(s, card::alpha_x + 16, card::row_y + 16), plat::rgb(255, 135, 135), 4));
        EXPECT_TRUE(yptest::near_color(shot_pixel(s, card::add_x + 16, card::row_y + 16), plat::rgb(228, 178, 128), 4));
        EXPECT_TRUE(yptest::near_color(shot_pixel(s, card::tint_x + 16, card::row_y + 16), plat::rgb(255, 0, 0)));
        EXPECT_TRUE(yptest::near_color(shot_pixel(s, 630, 470), 0));
    }
    SDL_FreeSurface(s);

    // Real time: 60 frames last a second, whatever the display's refresh.
    plat::test::enable_virtual_clock(false);
    uint32_t t0 = plat::ticks_ms();
    for (int i = 0; i < 60; ++i) {
        card::draw(h);
        plat::flip();
    }
    uint32_t took = plat::ticks_ms() - t0;
    EXPECT_GT(took, 900u);
    EXPECT_LT(took, 1300u);
    std::printf("60 flips in %u ms\n", took);

    plat::set_fullscreen(true);
    for (int i = 0; i < 5; ++i) {
        card::draw(h);
        plat::flip();
    }
    plat::set_fullscreen(false);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    EXPECT_EQ(ww, 640);
    EXPECT_EQ(wh, 480);

    ASSERT_TRUE(send_close(w));
    int rc = 0;
    for (int i = 0; i < 200 && rc == 0; ++i) {
        rc = plat::process_messages();
        SDL_Delay(10);
    }
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(plat::process_messages(), -1);
    plat::end();
    plat::test::reset_quit();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
