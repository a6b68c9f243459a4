// Whole turns as the turn controller sees them: the message types it gets,
// in order, for the floor start, a step, an action, a cycle in which nothing
// was done, turning in place and the replay menu's turn end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "dungeon/world/chara.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/commands/input.h"
#include "dungeon/turn/turn_ctl.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "frontend/replay_log.h"
#include "support/turn_world.h"

namespace {

using ::testing::ElementsAreArray;
using turntest::TurnWorld;

constexpr int vk_down = 0x28;

// From the reply of a step to the next input: the stages after a step, the
// monsters' attacks, the turn's end.
const std::vector<int> step_tail = {
    msg_step_done,          msg_gather_done,         msg_enemy_trap_done,     msg_timer_bomb_done,
    msg_bombcheck_done_2,   msg_splitcheck_done_2,   msg_levelupcheck_done_2, msg_log_read_2,
    msg_enemy_attacks_done, msg_bombcheck_done_3,    msg_splitcheck_done_3,   msg_levelupcheck_done_3,
    msg_log_read_3};
// After the player's action: experience and the checks, the monsters' moves.
const std::vector<int> action_head = {msg_action_done, msg_bombcheck_done_1, msg_splitcheck_done_1,
                                      msg_levelupcheck_done_1, msg_log_read_1};

std::vector<int> cat(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class TurnTrace : public TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        turntest::substitute_turn_stages();
        start_run(7, 0);
        ASSERT_TRUE(run_until_input());
        trace.clear();
    }
    // One frame with the keys held, then nothing held until the next input.
    void press(std::initializer_list<int> vks) {
        hold(vks);
        frame();
        release();
        ASSERT_TRUE(run_until_input());
    }
};

TEST_F(TurnWorld, FloorStartLetsTheMonstersActOnceBeforeTheFirstInput) {
    turntest::substitute_turn_stages();
    start_run(7, 0);
    const int first = turn();
    ASSERT_TRUE(run_until_input());
    EXPECT_THAT(trace, ElementsAreArray(cat(cat({msg_cmd_floor_event}, action_head), step_tail)));
    EXPECT_EQ(turn(), first + 1);
    EXPECT_EQ(chara_pext(player)->dungeon_state, dstate_playing);
}

TEST_F(TurnTrace, AStepRunsEveryStageOnceAndEndsTheTurn) {
    const int before = turn();
    press({vk_down});
    EXPECT_THAT(trace, ElementsAreArray(cat({msg_cmd_move}, step_tail)));
    EXPECT_EQ(turn(), before + 1);
}

TEST_F(TurnTrace, AnActionRunsTheActionStageThenTheMonstersMoveAndTheStepTail) {
    const int before = turn();
    press({keymap_file.key[key_attack]});
    EXPECT_THAT(trace, ElementsAreArray(cat(cat({msg_cmd_attack}, action_head), step_tail)));
    EXPECT_EQ(turn(), before + 1);
}

TEST_F(TurnTrace, ACycleWithNothingDoneRunsOnlyTheLastTailButCountsATurn) {
    turntest::refuse_moves = true;
    const int before = turn();
    press({vk_down});
    EXPECT_THAT(trace, ElementsAreArray({msg_cmd_move, msg_closed_no_turn, msg_bombcheck_done_3, msg_splitcheck_done_3,
                                         msg_levelupcheck_done_3, msg_log_read_3}));
    EXPECT_EQ(turn(), before + 1);
    trace.clear();
    press({keymap_file.key[key_menu]});  // a menu closed without acting
    EXPECT_THAT(trace, ElementsAreArray({msg_cmd_menu, msg_closed_no_turn, msg_bombcheck_done_3, msg_splitcheck_done_3,
                                         msg_levelupcheck_done_3, msg_log_read_3}));
    EXPECT_EQ(turn(), before + 2);
}

TEST_F(TurnTrace, EveryTurnEndRaisesTheCounterByOne) {
    const int before = turn();
    for (int i = 0; i < 5; ++i) press({vk_down});
    EXPECT_EQ(turn(), before + 5);
    int ends = 0;
    for (int t : trace) ends += t == msg_log_read_3;
    EXPECT_EQ(ends, 5);
}

TEST_F(TurnTrace, TurningInPlaceKeepsTheSameInputControllerAndUsesNoTurn) {
    // A monster to the right of the player, facing down: the next clockwise
    // neighbour with somebody on it is to the right.
    chara* m = monster_new(1);
    ASSERT_NE(m, nullptr);
    m->x = player->x + 1;
    m->y = player->y;
    chara_list_add(m);
    player->dir[0][0] = 0;
    player->dir[0][1] = 1;
    tas_task* waiting = dninput();
    const int before = turn();
    hold({keymap_file.key[key_turn]});
    frame(3);
    release();
    frame();
    EXPECT_EQ(dninput(), waiting);
    EXPECT_EQ(turn(), before);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace[0], msg_cmd_face);
    for (int t : trace) EXPECT_EQ(t, msg_cmd_face);
    EXPECT_EQ(player->dir[0][0], 1);
    EXPECT_EQ(player->dir[0][1], 0);
}

TEST_F(TurnTrace, AReplayMenuAskedForOpensAtTheEndOfTheTurnNotAtOnce) {
    tas_task* n = dnormal();
    tas_kill(dninput());
    current_run.replay_state = 1;
    current_run.replay_menu_req = 1;
    const int before = turn();
    tas_send(nullptr, n, msg_log_read_3, nullptr, 0);
    EXPECT_EQ(turn(), before + 1);
    EXPECT_EQ(current_run.replay_menu_req, 0);
    EXPECT_EQ(dninput(), nullptr);
    EXPECT_EQ(tas_find_child(n, &tas_ctr_dninput), nullptr);
    current_run.replay_state = 2;  // no playback from here on
    frame(2);          // the menu closes (116): input again
    EXPECT_NE(tas_find_child(n, &tas_ctr_dninput), nullptr);
    EXPECT_THAT(trace, ElementsAreArray({msg_log_read_3, msg_replay_menu_closed}));
}

TEST_F(TurnTrace, TheMapShortcutLeavesTheTurnCounterAsItWasLiveAndInPlayback) {
    for (int state : {2, 1}) {
        SCOPED_TRACE(state);
        ASSERT_TRUE(run_until_input());
        tas_task* n = dnormal();
        const int before = turn();
        const int recorded = rec_pos;
        if (state == 1) {
            current_run.replay_state = 1;
            tas_send(dninput(), n, msg_cmd_map, nullptr, 0);
            current_run.replay_state = 2;
        } else {
            hold({keymap_file.key[key_map]});
            frame(5);
            EXPECT_EQ(current_run.rec_on, 0) << "no key is recorded while the map is shown";
            EXPECT_EQ(rec_pos, recorded + 1) << "only the key that opened it";
            release();
        }
        ASSERT_TRUE(run_until_input());
        EXPECT_EQ(turn(), before);
        EXPECT_EQ(current_run.rec_on, 1);
    }
}

}  // namespace
