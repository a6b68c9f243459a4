// Movement effects inside a real run with the whole turn: the player steps
// onto a pitfall and lands on the next floor with the turn going on, or onto
// a warp trap and comes down elsewhere on the same floor. The fall leaves
// the floor (and the trap with it) from inside the trap stage, so this runs
// the stages after it on a floor that is all new.
#include <gtest/gtest.h>

#include "data/ability_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "dungeon/world/run_tables.h"
#include "engine/ptr_list.h"
#include "platform/platform.h"
#include "support/turn_world.h"

namespace {

constexpr int vk_left = 0x25, vk_up = 0x26, vk_right = 0x27, vk_down = 0x28;
constexpr int trap_warp = 5, trap_pitfall = 8;

class MovementRun : public turntest::TurnWorld {
protected:
    bool until_input(int n = 3000) {
        for (int i = 0; i < n; ++i) {
            if (dninput()) return true;
            if (!dnormal()) return false;
            if (i % 60 == 59) {
                hold({'C'});
                frame();
                release();
            }
            frame();
        }
        return dninput() != nullptr;
    }
    // Steps the player once onto a hidden trap of the row laid on a free
    // cell beside it; true when the trap sprang (a hidden trap springs four
    // times in five), after which the turn is waited out.
    bool step_onto(int row, int* tx = nullptr, int* ty = nullptr) {
        static const int dirs[4][3] = {{1, 0, vk_right}, {-1, 0, vk_left}, {0, 1, vk_down}, {0, -1, vk_up}};
        for (const auto& d : dirs) {
            const int x = player->x + d[0], y = player->y + d[1];
            if (!cell_walkable(player, x, y) || chara_at(x, y, player) || floor_object_at(x, y)) continue;
            // Nobody else moves in the way meanwhile.
            for (int i = 0; i < list_count(chara_list); ++i) {
                chara* c = static_cast<chara*>(list_get(chara_list, i));
                if (c != player) c->ability[ab_sleep] = 500;
            }
            floor_object* trap = trap_object_new(row);
            trap->x = x;
            trap->y = y;
            list_append(floor_object_list, trap);
            if (tx) *tx = x;
            if (ty) *ty = y;
            release();
            frame();
            hold({d[2]});
            frame();
            release();
            return true;
        }
        return false;
    }
};

TEST_F(MovementRun, ThePlayerFallsThroughAPitfallAndTheTurnGoesOnBelow) {
    bool fell = false;
    for (unsigned seed = 1; seed <= 6 && !fell; ++seed) {
        plat::mt_seed(9000u + seed);
        start_run(0, 0);
        ASSERT_TRUE(until_input());
        const int floor = floor_no;
        ASSERT_LT(floor, last_floor);
        ASSERT_TRUE(step_onto(trap_pitfall));
        ASSERT_TRUE(until_input()) << "the run goes on";
        fell = floor_no == floor + 1;
        if (fell) {
            EXPECT_EQ(player->sinking, 0);
            EXPECT_EQ(player->shift_px, 0);
            EXPECT_EQ(chara_pext(player)->dungeon_state, dstate_playing) << "the new floor's start has run";
        }
        end_run();
    }
    EXPECT_TRUE(fell);
}

TEST_F(MovementRun, AWarpTrapPutsThePlayerElsewhereOnTheFloor) {
    bool warped = false;
    for (unsigned seed = 1; seed <= 6 && !warped; ++seed) {
        plat::mt_seed(7000u + seed);
        start_run(0, 0);
        ASSERT_TRUE(until_input());
        const int floor = floor_no;
        int tx = 0, ty = 0;
        ASSERT_TRUE(step_onto(trap_warp, &tx, &ty));
        ASSERT_TRUE(until_input());
        EXPECT_EQ(floor_no, floor);
        warped = player->x != tx || player->y != ty;
        if (warped) {
            EXPECT_GE(room_at(player->x, player->y), 0) << "on a cell of a room";
            EXPECT_EQ(player->shift_px, 0);
        }
        end_run();
    }
    EXPECT_TRUE(warped);
}

}  // namespace
