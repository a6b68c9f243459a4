// The selection input: which key codes become which list-screen messages,
// and the key input it owns.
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
void owner_message(tas_msg* m) {
    const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m);
    seen.push_back({m->type, d ? d->dx : 0, d ? d->dy : 0});
}
const tas_class owner = {kind_controller, nullptr, nullptr, nullptr, owner_message, "test_select_owner"};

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
        int d[2] = {r.dx, r.dy};
        tas_send(nullptr, s, r.code, d, sizeof d);
        if (r.expect < 0) {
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

}  // namespace
