// The selection input: which key codes become which list-screen messages,
// the key input it owns, and a decide read back from a replay, which takes
// effect a moment later with no key read meanwhile.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dungeon/commands/input.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "frontend/replay_log.h"
#include "frontend/selectinput.h"

namespace {

struct got {
    int type, dx, dy;
};
std::vector<got> seen;
// Messages without a direction are recorded with 0, 0, so the tests can compare plain numbers.
void owner_message(tas_msg* m) {
    const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m);
    seen.push_back({m->type, d ? d->dx : 0, d ? d->dy : 0});
}
const tas_class owner = {kind_controller, nullptr, nullptr, nullptr, owner_message, "test_select_owner"};

// Feeds key codes straight into the selection input, with no keyboard and no frames, and looks at
// what its owner received. Outside playback the answer has to be there as soon as the send
// returns.
TEST(SelectInput, KeyCodesBecomeDecideCancelAndDirections) {
    tas_init_lists();
    current_run.replay_state = 0;
    tas_task* o = tas_create(nullptr, &owner, tas_state_exempt, nullptr, 0);
    tas_task* s = selectinput_start(o);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->state, tas_state_exempt);
    EXPECT_NE(tas_find_child(s, &tas_exe_keyinput), nullptr);
    struct row {
        int code, dx, dy;
        int expect;  // -1: nothing sent
    };
    const row rows[] = {
        {msg_key_attack, 0, 0, msg_ui_ok},
        {msg_key_attack_hold, 0, 0, -1},
        {msg_key_dash, 0, 0, msg_ui_cancel},
        {msg_key_dash_hold, 0, 0, -1},
        {msg_key_move, 0, 1, msg_ui_dir},
        {msg_key_move_hold, 0, 1, -1},
        {msg_key_move_repeat, -1, 0, msg_ui_dir_repeat},
        {msg_key_turn, 1, 0, -1},
        {msg_key_menu, 0, 0, -1},
        {msg_key_rest, 0, 0, -1},
        {msg_key_map, 0, 0, -1},
        {msg_key_dash_dir, 1, 0, -1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.code);
        seen.clear();
        // The same two numbers go along with each code, also with those that have no direction, so
        // a row differs from the next only in what the table says.
        int d[2] = {r.dx, r.dy};
        tas_send(nullptr, s, r.code, d, sizeof d);
        if (r.expect < 0) {
            // Held attack, dash and move codes stay silent while the move repeat gets through, so
            // holding a key scrolls a list but does not decide or cancel again.
            EXPECT_TRUE(seen.empty());
            continue;
        }
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].type, r.expect);
        if (r.expect == msg_ui_dir || r.expect == msg_ui_dir_repeat) {
            EXPECT_EQ(seen[0].dx, r.dx);
            EXPECT_EQ(seen[0].dy, r.dy);
        }
    }
    tas_free_lists();
}

// Checks the wait at three frame steps, since it is counted in frame units and not in frames. Each
// round starts from a cleared run state, which also takes back the fast playback set at the end of
// the round before.
TEST(SelectInput, APlayedBackDecideWaitsFiftyFrameUnitsUnlessPlaybackIsFast) {
    for (const int step : {1, 2, 4}) {
        SCOPED_TRACE(step);
        tas_init_lists();
        current_run = run_state{};
        current_run.replay_state = 1;
        frame_step = step;
        tas_task* o = tas_create(nullptr, &owner, tas_state_exempt, nullptr, 0);
        tas_task* s = selectinput_start(o);
        tas_task* keys = tas_find_child(s, &tas_exe_keyinput);
        ASSERT_NE(keys, nullptr);
        tas_run_frame();
        seen.clear();
        tas_send(nullptr, s, msg_key_attack, nullptr, 0);
        EXPECT_TRUE(seen.empty()) << "not at once";
        EXPECT_EQ(keys->state, tas_state_paused) << "no key is read while the decide waits";
        // Rounds up, as a partly used last frame still counts. For a delay of 50 the steps 1, 2
        // and 4 give 50, 25 and 13 frames.
        const int frames = (playback_decide_delay + step - 1) / step;
        // Starts at 1 to stop one frame short, so the next frame is the one that must deliver.
        for (int f = 1; f < frames; ++f) tas_run_frame();
        EXPECT_TRUE(seen.empty()) << "one frame early";
        tas_run_frame();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].type, msg_ui_ok);
        EXPECT_EQ(keys->state, tas_state_active);
        // Long enough to show a second answer if the wait were to start over.
        for (int f = 0; f < 60; ++f) tas_run_frame();
        EXPECT_EQ(seen.size(), 1u) << "the wait answered once and went";
        // Fast playback: at once.
        seen.clear();
        current_run.replay_fast = 1;
        tas_send(nullptr, s, msg_key_attack, nullptr, 0);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].type, msg_ui_ok);
        EXPECT_EQ(keys->state, tas_state_active);
        tas_free_lists();
    }
    current_run = run_state{};
    frame_step = 1;
}

}  // namespace
