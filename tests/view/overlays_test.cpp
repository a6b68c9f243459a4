// The whole-screen overlays: the floor title's fade-in and reply, the red
// flash of low HP, the game-over fade, measured through the tint they give
// to a white square drawn after them in the same frame.
#include "screen/overlays.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/settings.h"
#include "platform/platform.h"
#include "view/view_scene.h"

namespace viewtest {
namespace {

// Checks the digits without a scene: a single figure below ten, a tens figure in front from ten
// on, so 7 gives one digit and 10 gives two.
TEST(FloorTitle, FullWidthDigitsWithTensFromFloorTen) {
    const struct {
        int floor;
        const char* text;
    } cases[] = {{1, "地下１階"}, {7, "地下７階"}, {10, "地下１０階"}, {23, "地下２３階"}, {99, "地下９９階"}};
    for (const auto& c : cases) {
        char out[64];
        floor_title_text(c.floor, out, sizeof out);
        EXPECT_STREQ(out, c.text) << c.floor;
    }
    // Seven bytes hold three two-byte characters and the terminator, so floor 23 loses its second
    // digit and the closing character, and no half character is left at the end.
    char small[7];
    floor_title_text(23, small, sizeof small);
    EXPECT_STREQ(small, "地下２");  // cut at a whole character, never overrun
}

// Shared by every test here through recorder_message, so it has to be emptied before a test counts
// replies.
std::vector<int> replies;
void recorder_message(tas_msg* m) { replies.push_back(m->type); }
const tas_class recorder = {kind_controller, nullptr, nullptr, nullptr, recorder_message, "view_test_recorder"};

// A white square at (0, 0), drawn after the kind-3 tasks.
void probe_update(tas_task*) { plat::draw_box(0, 0, 16, 16, plat::rgb(255, 255, 255), true); }
const tas_class probe = {kind_backdrop, nullptr, probe_update, nullptr, nullptr, "view_test_probe"};

// Gives each test a recording owner and the white probe. Overlays whose reply is checked are
// created under owner, so their message lands in replies; the red flash, which is not checked for
// one, goes under parent.
class Overlays : public Scene {
protected:
    void SetUp() override {
        Scene::SetUp();
        replies.clear();
        owner = tas_create(parent, &recorder, tas_state_exempt, nullptr, 0);
        tas_create(parent, &probe, tas_state_active, nullptr, 0);
    }
    // Reads a pixel well inside the 16 by 16 probe square. As the square is white, the value read
    // is the tint itself.
    uint32_t tint_seen() { return shot().at(4, 4); }
    tas_task* owner = nullptr;
};

uint32_t grey(int v) { return plat::rgb(v, v, v); }

TEST_F(Overlays, FloorTitleFadesInAndRepliesOnce) {
    // Set to the starting state first, so that the change to dstate_playing on the frame of the
    // reply can be seen.
    chara_pext(player)->dungeon_state = dstate_floor_start;
    floor_no = 12;
    const tas_class* cls = &tas_scr_floor_move;
    ASSERT_NE(cls, nullptr);
    tas_task* fade = tas_create(owner, cls, tas_state_active, nullptr, 0);
    // Black for 15 frames, then rising by 2 a frame, full after 144.
    for (int f = 1; f <= 16; ++f) {
        frame();
        EXPECT_EQ(tint_seen(), 0u) << f;
    }
    frame();
    EXPECT_TRUE(yptest::near_color(tint_seen(), grey(2), 1));
    // The title stands in white over the black floor.
    EXPECT_GT(yptest::lit_pixels(shot(), 230, 200, 430, 240), 0);
    // Frame f shows 2 * (f - 16): 2 at frame 17 and 254 at frame 143, one frame short of full, so
    // neither the reply nor the state change may have happened yet.
    for (int f = 18; f <= 143; ++f) frame();
    EXPECT_TRUE(yptest::near_color(tint_seen(), grey(254), 1));
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(chara_pext(player)->dungeon_state, dstate_floor_start);
    frame();
    EXPECT_EQ(tint_seen(), plat::rgb(255, 255, 255));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], msg_closed_no_turn);
    EXPECT_EQ(chara_pext(player)->dungeon_state, dstate_playing);
    tas_kill(fade);
}

TEST_F(Overlays, RedFlashAtFrameStepTwo) {
    frame_step = 2;
    const tas_class* cls = &tas_scr_screenred;
    ASSERT_NE(cls, nullptr);
    tas_task* flash = tas_create(parent, cls, tas_state_active, nullptr, 0);
    // With no flash message received, the task pauses itself on its first frame and leaves the
    // screen untinted. That is why it must be resumed before each new flash.
    frame();
    EXPECT_EQ(flash->state, tas_state_paused);
    EXPECT_EQ(tint_seen(), plat::rgb(255, 255, 255));
    // As the dungeon controller relays it: resume, then the message.
    tas_resume(flash);
    tas_send(nullptr, flash, msg_low_hp_flash, nullptr, 0);
    // Green and blue follow 128 + 16 * |c - 8|, capped at 255, while red stays full: c = 14 gives
    // 224, c = 8 the deepest red at 128, and c = 0 is back at 255.
    const int expected[] = {255, 224, 192, 160, 128, 160, 192, 224, 255};  // c = 16, 14, ..., 0
    for (int k = 0; k < 9; ++k) {
        frame();
        EXPECT_TRUE(yptest::near_color(tint_seen(), plat::rgb(255, expected[k], expected[k]), 1)) << k;
        EXPECT_EQ(flash->state, tas_state_active) << k;
    }
    frame();  // c = -2: white again, and paused
    EXPECT_EQ(tint_seen(), plat::rgb(255, 255, 255));
    EXPECT_EQ(flash->state, tas_state_paused);
    // A second message during a flash starts it over at 16.
    tas_resume(flash);
    tas_send(nullptr, flash, msg_low_hp_flash, nullptr, 0);
    frame();
    frame();
    frame();
    // Three frames have shown c = 16, 14 and 12. Without the restart the next would show c = 10, a
    // tint of 160, instead of white. No resume is needed, since the flash is still active.
    tas_send(nullptr, flash, msg_low_hp_flash, nullptr, 0);
    frame();
    EXPECT_TRUE(yptest::near_color(tint_seen(), plat::rgb(255, 255, 255), 1));
    frame();
    EXPECT_TRUE(yptest::near_color(tint_seen(), plat::rgb(255, 224, 224), 1));
    tas_kill(flash);
}

TEST_F(Overlays, GameOverFadesToBlackThenEndsTheRun) {
    const tas_class* cls = &tas_scr_gameover;
    ASSERT_NE(cls, nullptr);
    tas_task* over = tas_create(owner, cls, tas_state_active, nullptr, 0);
    frame();
    EXPECT_TRUE(yptest::near_color(tint_seen(), grey(253), 1));
    // The grey is 255 - 2 * f, so frame 64 gives 127 and black is reached at about frame 128. The
    // screen then stays black with the text on it through frame 160, and the reply comes on frame
    // 161.
    for (int f = 2; f <= 64; ++f) frame();
    EXPECT_TRUE(yptest::near_color(tint_seen(), grey(127), 1));
    for (int f = 65; f <= 160; ++f) frame();
    EXPECT_EQ(tint_seen(), 0u);
    EXPECT_GT(yptest::lit_pixels(shot(), 150, 200, 470, 240), 0);  // the text on black
    EXPECT_TRUE(replies.empty());
    frame();
    EXPECT_EQ(tint_seen(), plat::rgb(255, 255, 255));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], msg_run_end);
    tas_kill(over);
}

// Timing must not depend on the effects setting: the replies still come on frames 144 and 161, and
// the title is still drawn, while the probe stays white.
TEST_F(Overlays, WithEffectsOffNoTintButTheSameTimes) {
    effects_on = 0;
    const tas_class* floor_cls = &tas_scr_floor_move;
    tas_task* fade = tas_create(owner, floor_cls, tas_state_active, nullptr, 0);
    for (int f = 1; f <= 143; ++f) {
        frame();
        ASSERT_EQ(tint_seen(), plat::rgb(255, 255, 255)) << f;
    }
    EXPECT_GT(yptest::lit_pixels(shot(), 230, 200, 430, 240), 0);
    EXPECT_TRUE(replies.empty());
    frame();
    EXPECT_EQ(replies.size(), 1u);
    tas_kill(fade);
    // Drops the floor title's reply, which would otherwise break the empty check and the count of
    // one for the game-over task.
    replies.clear();
    tas_task* over = tas_create(owner, &tas_scr_gameover, tas_state_active, nullptr, 0);
    for (int f = 1; f <= 160; ++f) frame();
    EXPECT_EQ(tint_seen(), plat::rgb(255, 255, 255));
    EXPECT_TRUE(replies.empty());
    frame();
    EXPECT_EQ(replies.size(), 1u);
    tas_kill(over);
}

}  // namespace
}  // namespace viewtest
