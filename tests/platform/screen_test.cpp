// Frames and their pacing, the pump, screen read-back, and the process-level
// services (single running copy, fatal message).
#include <gtest/gtest.h>
#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/platform.h"
#include "support/headless.h"

namespace {
using plat::rgb;

class ScreenTest : public yptest::HeadlessTest {};

TEST_F(ScreenTest, FlipsPaceAtSixtyHertzOnTheVirtualClock) {
    int p0 = plat::test::presents();
    plat::flip();  // lines the clock up with the refresh grid
    uint32_t t0 = plat::ticks_ms();
    for (int i = 0; i < 60; ++i) plat::flip();
    EXPECT_NEAR(double(plat::ticks_ms() - t0), 1000.0, 1.0);
    EXPECT_EQ(plat::test::presents() - p0, 61);

    // A frame that takes 5 ms still ends on the next refresh.
    uint32_t t1 = plat::ticks_ms();
    plat::sleep_ms(5);
    plat::flip();
    EXPECT_NEAR(double(plat::ticks_ms() - t1), 16.7, 1.0);
    // One that takes 20 ms does not wait, and the next frame makes up for it:
    // two frames still end two refreshes later.
    uint32_t t2 = plat::ticks_ms();
    plat::sleep_ms(20);
    plat::flip();
    EXPECT_NEAR(double(plat::ticks_ms() - t2), 20.0, 1.0);
    plat::flip();
    EXPECT_NEAR(double(plat::ticks_ms() - t2), 33.3, 1.0);
    // After a long stall the clock starts over instead of racing.
    plat::sleep_ms(500);
    uint32_t t3 = plat::ticks_ms();
    plat::flip();
    plat::flip();
    EXPECT_NEAR(double(plat::ticks_ms() - t3), 16.7, 1.0);
}

TEST_F(ScreenTest, TicksWrapAsUnsigned32Bits) {
    plat::flip();
    plat::test::set_clock_ms(0xfffffff0u);
    plat::flip();  // after the jump (a long stall) the refresh clock starts over: no wait
    uint32_t t0 = plat::ticks_ms();
    EXPECT_EQ(t0, 0xfffffff0u);
    plat::flip();
    plat::flip();
    uint32_t t1 = plat::ticks_ms();
    EXPECT_LT(t1, 100u);  // wrapped
    EXPECT_NEAR(double(t1 - t0), 33.3, 1.0);  // unsigned difference still right
}

TEST_F(ScreenTest, VerticalBlankWaitsCountAndTakeARefreshEach) {
    plat::flip();
    int v0 = plat::test::vblank_waits(), p0 = plat::test::presents();
    uint32_t t0 = plat::ticks_ms();
    plat::wait_vblank(3);
    plat::wait_vblank(0);
    plat::wait_vblank(-2);
    EXPECT_EQ(plat::test::vblank_waits() - v0, 3);
    EXPECT_EQ(plat::test::presents() - p0, 0);
    EXPECT_NEAR(double(plat::ticks_ms() - t0), 50.0, 1.0);
}

TEST_F(ScreenTest, BackScreenAndLastFrameAreKeptApart) {
    plat::draw_box(0, 0, 10, 10, rgb(255, 0, 0), true);
    plat::flip();
    plat::clear_screen();
    plat::draw_box(0, 0, 10, 10, rgb(0, 255, 0), true);
    EXPECT_TRUE(yptest::pixel_near(yptest::back_screen(), 5, 5, rgb(0, 255, 0)));
    EXPECT_TRUE(yptest::pixel_near(yptest::last_frame(), 5, 5, rgb(255, 0, 0)));
    plat::flip();
    EXPECT_TRUE(yptest::pixel_near(yptest::last_frame(), 5, 5, rgb(0, 255, 0)));

    yptest::GameDir dir;
    ASSERT_TRUE(plat::test::save_last_frame_png(dir.file("f.png").c_str()));
    ASSERT_TRUE(plat::test::save_screen_png(dir.file("b.png").c_str()));
    FILE* f = std::fopen(dir.file("f.png").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[8] = {};
    EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
    std::fclose(f);
    EXPECT_EQ(sig[1], 'P');
    EXPECT_EQ(sig[2], 'N');
}

TEST_F(ScreenTest, PumpReportsQuitOnceAndForAfterwards) {
    EXPECT_EQ(plat::process_messages(), 0);
    plat::test::request_quit();
    EXPECT_EQ(plat::process_messages(), -1);
    EXPECT_EQ(plat::process_messages(), -1);
    plat::test::reset_quit();
    EXPECT_EQ(plat::process_messages(), 0);

    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_EQ(plat::process_messages(), -1);
    plat::test::reset_quit();

    // SIGTERM (and SIGINT) close the window the same way.
    raise(SIGTERM);
    EXPECT_EQ(plat::process_messages(), -1);
    plat::test::reset_quit();
    EXPECT_EQ(plat::process_messages(), 0);
}

TEST_F(ScreenTest, HeadlessRunNeverWaitsOnAnInactiveWindow) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&e);
    EXPECT_EQ(plat::process_messages(), 0);  // returns at once
    EXPECT_TRUE(plat::is_headless());
}

TEST(ScreenNoInit, CallsBeforeInitAreHarmless) {
    if (plat::is_initialised()) GTEST_SKIP() << "another test started the layer in this process";
    plat::clear_screen();
    plat::draw_box(0, 0, 10, 10, rgb(1, 2, 3), true);
    plat::flip();
    EXPECT_EQ(plat::load_picture("none.bmp"), -1);
    EXPECT_EQ(plat::load_sound("none.wav"), -1);
    std::string out = "x";
    EXPECT_EQ(plat::input_line(0, 0, 16, true, &out), 0);
    EXPECT_EQ(out, "");
    plat::end();
    plat::end();
    EXPECT_FALSE(plat::is_initialised());
}

TEST(ScreenLifecycle, EndAndInitAgain) {
    ASSERT_TRUE(yptest::start_headless());
    plat::set_transparent_color(0, 0, 0);
    yptest::GameDir dir;
    ASSERT_TRUE(yptest::write_solid_bmp(dir.file("w.bmp"), 4, 4, rgb(255, 255, 255)));
    EXPECT_GE(plat::load_picture(dir.file("w.bmp").c_str()), 0);
    plat::end();
    EXPECT_FALSE(plat::is_initialised());
    plat::end();
    ASSERT_TRUE(yptest::start_headless());
    EXPECT_EQ(plat::init_failure(), plat::init_ok);
    int p = plat::load_picture(dir.file("w.bmp").c_str());
    EXPECT_EQ(p, 0);  // handles start again from nothing
    plat::draw_picture(0, 0, p, true);
    EXPECT_TRUE(yptest::pixel_near(yptest::back_screen(), 1, 1, rgb(255, 255, 255)));
}

TEST(SingleInstance, SecondCopyIsRefusedUntilTheFirstEnds) {
    yptest::GameDir dir;
    plat::test::release_instance_lock();
    ASSERT_TRUE(plat::single_instance_lock("yurapeko.lock"));
    EXPECT_TRUE(plat::single_instance_lock("yurapeko.lock"));  // the holder asking again

    pid_t child = fork();
    if (child == 0) {
        plat::test::release_instance_lock();  // forget the inherited lock: the child is a new copy
        _exit(plat::single_instance_lock("yurapeko.lock") ? 0 : 7);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 7);

    plat::test::release_instance_lock();  // as if the first copy ended
    child = fork();
    if (child == 0) _exit(plat::single_instance_lock("yurapeko.lock") ? 0 : 7);
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(FatalMessage, TextGoesToStderrAsUtf8) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // never a real box in tests
    testing::internal::CaptureStderr();
    plat::message_box("エラー", "データファイルが不正です。終了します。");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(reinterpret_cast<const char*>(u8"エラー")), std::string::npos) << err;
    EXPECT_NE(err.find(reinterpret_cast<const char*>(u8"データファイルが不正です。終了します。")), std::string::npos);
}

}  // namespace
