// Frame pacing on the virtual clock: presents and vertical-blank waits per
// frame at each frame step, with the waits setting on and off, and the
// frame-rate text read back from the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/media.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/shell.h"
#include "platform/platform.h"

namespace {

const tas_class holder = {kind_controller, nullptr, nullptr, nullptr, nullptr, "test_holder"};

// The layer headless on the virtual clock, a fresh task tree under a holder.
class Headless : public ::testing::Test {
protected:
    void SetUp() override {
        plat::test::enable_virtual_clock(true);
        plat::Config cfg;
        ASSERT_TRUE(plat::init(cfg));
        tas_init_lists();
        top = tas_create(nullptr, &holder, tas_state_exempt, nullptr, 0);
        current_run.owed_waits = 0;
        current_run.last_flip_time = 0;
        frame_step = 1;
        vblank_waits_on = 1;
        fps_display = 0;
    }
    void TearDown() override {
        tas_free_lists();
        plat::end();
        plat::test::enable_virtual_clock(false);
        frame_step = 1;
        vblank_waits_on = 1;
        fps_display = 0;
    }
    void frame() {
        frame_pace_wait();
        tas_run_frame();
    }
    tas_task* top = nullptr;
};

struct pacing_case {
    int step;
    uint8_t waits_on;
    int threshold;  // 12: frames start early enough to pay a wait first; 0: never
};

class Pacing : public Headless, public ::testing::WithParamInterface<pacing_case> {};

TEST_P(Pacing, EachFrameFlipsOnceAndOwesStepMinusOneWaits) {
    const pacing_case c = GetParam();
    frame_step = c.step;
    vblank_waits_on = c.waits_on;
    current_run.early_wait_threshold = c.threshold;
    tas_create(top, &tas_scr_clear, tas_state_active, nullptr, 0);
    tas_create(top, &tas_scr_flip, tas_state_active, nullptr, 0);
    frame();
    frame();

    const int frames = 60;
    const uint32_t t0 = plat::ticks_ms();
    for (int i = 0; i < frames; ++i) {
        int p0 = plat::test::presents(), v0 = plat::test::vblank_waits();
        frame_pace_wait();
        int before = plat::test::vblank_waits() - v0;
        tas_run_frame();
        EXPECT_EQ(plat::test::presents() - p0, 1);
        EXPECT_EQ(plat::test::vblank_waits() - v0, c.waits_on ? c.step - 1 : 0);
        // An early frame pays one wait before it runs, never more.
        int early = (c.waits_on && c.step > 1 && c.threshold > 0) ? 1 : 0;
        EXPECT_EQ(before, early);
        EXPECT_EQ(current_run.owed_waits, c.step - 1);
    }
    // With the waits on a frame lasts `step` refreshes; with them off the
    // game is not slowed (every counter still advances by the step).
    double period = double(plat::ticks_ms() - t0) / frames;
    double refreshes = c.waits_on ? c.step : 1;
    EXPECT_NEAR(period, refreshes * 1000.0 / 60.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(StepsAndWaits, Pacing,
                         ::testing::Values(pacing_case{1, 1, 12}, pacing_case{2, 1, 12}, pacing_case{4, 1, 12},
                                           pacing_case{1, 0, 12}, pacing_case{2, 0, 12}, pacing_case{4, 0, 12},
                                           pacing_case{2, 1, 0}, pacing_case{4, 1, 0}),
                         [](const ::testing::TestParamInfo<pacing_case>& i) {
                             const pacing_case& c = i.param;
                             return "step" + std::to_string(c.step) + (c.waits_on ? "_waits" : "_nowaits") +
                                    (c.threshold ? "_early" : "_late");
                         });

TEST_F(Headless, FlipPeriodGivesFourFifthsOfARefreshAsThreshold) {
    current_run.early_wait_threshold = -1;
    int p0 = plat::test::presents();
    measure_flip_period();
    EXPECT_EQ(plat::test::presents() - p0, 100);
    EXPECT_EQ(current_run.early_wait_threshold, 12);  // 60 Hz: 16 ms a flip
}

TEST_F(Headless, FastMoveFlagLastsForTheFramesDrawingAndIsClearedAfterTheFlip) {
    static uint8_t seen_by_drawing;
    static const tas_class setter = {kind_work, nullptr, [](tas_task*) { fast_move_flag = 1; }, nullptr, nullptr, "t_set"};
    static const tas_class reader = {kind_sprites, nullptr, [](tas_task*) { seen_by_drawing = fast_move_flag; }, nullptr,
                                     nullptr, "t_read"};
    tas_create(top, &setter, tas_state_active, nullptr, 0);
    tas_create(top, &reader, tas_state_active, nullptr, 0);
    tas_create(top, &tas_scr_flip, tas_state_active, nullptr, 0);
    tas_create(top, &tas_scr_flagclear, tas_state_active, nullptr, 0);
    seen_by_drawing = 0;
    frame();
    EXPECT_EQ(seen_by_drawing, 1);
    EXPECT_EQ(fast_move_flag, 0);
}

// ---- frame-rate text ----

class FrameRate : public Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        frame_rate_font = plat::create_font("ＭＳ ゴシック", 16, 3);
        ASSERT_GE(frame_rate_font, 0);
        tas_create(top, &tas_scr_clear, tas_state_active, nullptr, 0);
        tas_create(top, &tas_scr_fps, tas_state_active, nullptr, 0);
    }
    // Pixels of the text's area after the latest draws, and whether any
    // other pixel of the screen is lit.
    std::vector<uint32_t> text_area(bool* lit_elsewhere = nullptr) {
        std::vector<uint32_t> px, area;
        EXPECT_TRUE(plat::test::read_screen(&px));
        if (px.empty()) return area;
        bool other = false;
        for (int y = 0; y < plat::screen_h; ++y)
            for (int x = 0; x < plat::screen_w; ++x) {
                uint32_t p = px[size_t(y) * plat::screen_w + x];
                bool inside = x >= 575 && y >= 336 && y < 336 + 16;
                if (inside)
                    area.push_back(p);
                else if (p != 0)
                    other = true;
            }
        if (lit_elsewhere) *lit_elsewhere = other;
        return area;
    }
    static bool any_white(const std::vector<uint32_t>& a) {
        for (uint32_t p : a)
            if ((p & 0xffffff) == 0xffffff) return true;
        return false;
    }
    // What "text" looks like drawn where the frame-rate text goes.
    std::vector<uint32_t> reference(const char* text) {
        plat::clear_screen();
        plat::draw_text(575, 336, text, int(std::strlen(text)), plat::rgb(255, 255, 255), frame_rate_font);
        return text_area();
    }
};

TEST_F(FrameRate, ShownInWhiteAt575x336OnlyWhileTheSettingIsOn) {
    tas_run_frame();
    bool elsewhere = true;
    EXPECT_FALSE(any_white(text_area(&elsewhere)));
    EXPECT_FALSE(elsewhere);

    fps_display = 1;
    tas_run_frame();
    auto shown = text_area(&elsewhere);
    EXPECT_TRUE(any_white(shown));
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(shown, reference("FPS:000"));
}

TEST_F(FrameRate, CountsOnlyWhileOnAndRefreshesAfterMoreThanASecond) {
    // Off: many frames and seconds pass uncounted.
    for (int i = 0; i < 50; ++i) {
        plat::test::advance_clock(100);
        tas_run_frame();
    }
    fps_display = 1;
    tas_run_frame();  // over a second since the last refresh: a count of 0 is shown
    auto first = text_area();
    EXPECT_EQ(first, reference("FPS:000"));
    for (int i = 0; i < 4; ++i) tas_run_frame();  // 5 frames counted in all
    EXPECT_EQ(text_area(), reference("FPS:000"));
    plat::test::advance_clock(1001);
    tas_run_frame();
    EXPECT_EQ(text_area(), reference("FPS:005"));
}

}  // namespace
