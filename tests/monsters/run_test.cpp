// A headless run on a generated floor: the player rests turn after turn and
// the awake monsters of the floor move about on their own.
#include <gtest/gtest.h>

#include <map>

#include "support/turn_world.h"
#include "data/ability_def.h"
#include "dungeon/world/chara.h"
#include "engine/ptr_list.h"

namespace {

class MonsterRun : public turntest::TurnWorld {};

TEST_F(MonsterRun, AwakeMonstersMoveOverTurns) {
    start_run(7, 2);
    ASSERT_TRUE(run_until_input());
    std::map<chara*, std::pair<int, int>> start;
    for (int i = 0; i < list_count(chara_list); ++i) {
        chara* c = static_cast<chara*>(list_get(chara_list, i));
        if (c != player) start[c] = {c->x, c->y};
    }
    ASSERT_FALSE(start.empty());
    const int t0 = turn();
    for (int i = 0; i < 8; ++i) {
        hold({'R'});
        frame();
        release();
        ASSERT_TRUE(run_until_input());
    }
    EXPECT_GT(turn(), t0);
    int moved = 0;
    for (int i = 0; i < list_count(chara_list); ++i) {
        chara* c = static_cast<chara*>(list_get(chara_list, i));
        auto it = start.find(c);
        if (it != start.end() && it->second != std::make_pair(c->x, c->y)) ++moved;
    }
    EXPECT_GT(moved, 0);
}

}  // namespace
