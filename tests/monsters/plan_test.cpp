// Monster planning on small hand-drawn floors: whom a monster targets, how it
// walks to the player across a room and along corridors, which sub-steps it
// plans, and the rule draws a plan makes, in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/ability_def.h"
#include "data/monster_def.h"
#include "dungeon/monsters/turn_order.h"
#include "engine/run_state.h"
#include "support/draw_trace.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/monsters/monster_behaviour.h"
#include "dungeon/monsters/monster_plan.h"
#include "engine/ptr_list.h"
#include "engine/settings.h"

namespace {

constexpr int ox = 20;
constexpr int oy = 20;

class Plan : public ::testing::Test {
protected:
    void SetUp() override {
        current_run.rules_version = 2;
        chara_list = list_new_default();
        floor_object_list = list_new_default();
        bag_list = list_new_default();
        player = player_new();
        chara_list_add(player);
        for (auto& col : floor_map)
            for (auto& c : col) c.terrain = ter_wall;
        for (auto& r : room_table) r.kind = room_unused;
        seed_rules(1234);
    }
    void TearDown() override {
        while (list_count(chara_list) > 0) {
            chara* c = static_cast<chara*>(list_pop_last(chara_list));
            if (c != player) chara_free(c);
        }
        chara_free(player);
        player = nullptr;
        list_free(chara_list);
        chara_list = nullptr;
        list_free(floor_object_list);
        floor_object_list = nullptr;
        list_free(bag_list);
        bag_list = nullptr;
    }
    // '#' wall, '.' corridor, 'R' room floor; each 'R' block's bounding box
    // is one room. 'P' the player and 'M' monsters (in order) on room floor,
    // 'p' and 'm' on corridor.
    void draw(const std::vector<std::string>& rows) {
        int rooms = 0;
        const int h = static_cast<int>(rows.size());
        std::vector<std::vector<int>> seen(h);
        for (int y = 0; y < h; ++y) seen[y].assign(rows[y].size(), 0);
        auto room_cell = [&](int x, int y) {
            if (y < 0 || y >= h || x < 0 || x >= static_cast<int>(rows[y].size())) return false;
            const char ch = rows[y][x];
            return ch == 'R' || ch == 'P' || ch == 'M';
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
                const char ch = rows[y][x];
                int t = ter_wall;
                if (ch == '.' || ch == 'p' || ch == 'm') t = ter_corridor;
                if (room_cell(x, y)) t = ter_floor;
                floor_map[ox + x][oy + y].terrain = t;
                if (ch == 'P' || ch == 'p') {
                    player->x = ox + x;
                    player->y = oy + y;
                }
                if (ch == 'M' || ch == 'm') monsters.push_back(add_monster(ox + x, oy + y));
                if (room_cell(x, y) && !seen[y][x]) {
                    int x2 = x, y2 = y;
                    while (room_cell(x2 + 1, y)) ++x2;
                    while (room_cell(x, y2 + 1)) ++y2;
                    for (int yy = y; yy <= y2; ++yy)
                        for (int xx = x; xx <= x2; ++xx) seen[yy][xx] = 1;
                    room& r = room_table[rooms++];
                    r = room{};
                    r.kind = room_normal;
                    r.x1 = ox + x;
                    r.y1 = oy + y;
                    r.x2 = ox + x2;
                    r.y2 = oy + y2;
                }
            }
    }
    chara* add_monster(int x, int y, int species = 1) {
        chara* m = monster_new(species);
        m->x = x;
        m->y = y;
        m->ability[ab_sleep] = 0;
        chara_list_add(m);
        return m;
    }
    // A new turn's plan, as the upkeep leaves it.
    void plan_turn() {
        for (int i = 0; i < list_count(chara_list); ++i) {
            chara* c = static_cast<chara*>(list_get(chara_list, i));
            c->action[0] = c->action[1] = plan_undecided;
        }
        monsters_plan_turn();
    }
    static int list_index_of(const chara* c) {
        for (int i = 0; i < list_count(chara_list); ++i)
            if (list_get(chara_list, i) == c) return i;
        return -1;
    }
    std::vector<chara*> monsters;
};

TEST(Distance, StraightDiagonalAndSelf) {
    struct row { int dx, dy, d; } rows[] = {{0, 0, -1}, {1, 0, 1}, {0, -1, 1}, {1, 1, 2}, {2, 0, 3}, {2, 1, 4}, {3, 3, 6}};
    for (const row& r : rows) {
        chara a{}, b{};
        a.x = 30;
        a.y = 30;
        b.x = 30 + r.dx;
        b.y = 30 + r.dy;
        EXPECT_EQ(chara_distance(&a, &b), r.d) << r.dx << "," << r.dy;
    }
}

TEST_F(Plan, TargetsThePlayerInItsRoomOnlyWhileItSeesHer) {
    draw({"RRRRRR.RRR",
          "RMRRRR.RPR",
          "RRRRRR.RRR"});
    chara* m = monsters[0];
    monster_pick_target(m);
    EXPECT_EQ(m->target, nullptr);  // another room
    player->x = ox + 4;
    monster_pick_target(m);
    EXPECT_EQ(m->target, player);
    player->ability[ab_invisible] = 1;
    monster_pick_target(m);
    EXPECT_EQ(m->target, nullptr);
    m->ability[ab_see_invisible] = 1;
    monster_pick_target(m);
    EXPECT_EQ(m->target, player);
}

TEST_F(Plan, InACorridorOnlyTheNeighboursAreInReach) {
    draw({"..m..p..."});
    chara* m = monsters[0];
    monster_pick_target(m);
    EXPECT_EQ(m->target, nullptr);
    player->x = m->x + 1;
    player->y = m->y;
    monster_pick_target(m);
    EXPECT_EQ(m->target, player);
}

TEST_F(Plan, FriendOrFoeBySide) {
    draw({"RRRRRRRR",
          "RPRMRRMR",
          "RRRRRRRR"});
    chara* a = monsters[0];
    chara* b = monsters[1];
    EXPECT_TRUE(chara_is_player_side(player));
    EXPECT_FALSE(chara_is_player_side(a));
    // A charmed monster goes for monsters, not for the player beside it.
    a->ability[ab_charm] = 1;
    EXPECT_TRUE(chara_is_player_side(a));
    monster_pick_target(a);
    EXPECT_EQ(a->target, b);
    // Its former kin now go for it, the nearer of the player's side.
    monster_pick_target(b);
    EXPECT_EQ(b->target, a);
    a->ability[ab_charm] = 0;
    a->ability[ab_doll_body] = 1;
    EXPECT_TRUE(chara_is_player_side(a));
}

TEST_F(Plan, OfTwoAtTheSameDistanceTheEarlierInTheListIsChosen) {
    draw({"RRRRRRR",
          "RMRRRMR",
          "RRRMRRR"});
    chara* c = monsters[2];
    c->ability[ab_charm] = 1;
    monster_pick_target(c);
    const chara* first = list_index_of(monsters[0]) < list_index_of(monsters[1]) ? monsters[0] : monsters[1];
    EXPECT_EQ(c->target, first);
}

TEST_F(Plan, AMonsterWalksAcrossTheRoomToThePlayerThenAttacks) {
    draw({"RRRRRRRRRRRRRRRR",
          "RMRRRRRRRRRRRRRR",
          "RRRRRRRRRRRRRRRR",
          "RRRRRRRRRRRRRRPR",
          "RRRRRRRRRRRRRRRR"});
    chara* m = monsters[0];
    int last = chara_distance(m, player);
    int turns = 0;
    while (!(std::abs(m->x - player->x) <= 1 && std::abs(m->y - player->y) <= 1) && turns < 20) {
        plan_turn();
        EXPECT_EQ(m->action[0], plan_none);  // slow: nothing in the first sub-step
        ASSERT_EQ(m->action[1], plan_move);
        const int d = chara_distance(m, player);
        EXPECT_LT(d, last);
        last = d;
        ++turns;
    }
    EXPECT_EQ(turns, 12);  // one diagonal or straight step a turn
    plan_turn();
    EXPECT_TRUE(m->action[1] == plan_attack || m->action[1] == plan_special);
    EXPECT_EQ(m->x + m->dir[1][0], player->x);
    EXPECT_EQ(m->y + m->dir[1][1], player->y);
    EXPECT_EQ(m->target, player);
}

TEST_F(Plan, AStepPastAWallCornerGoesStraightOrWaits) {
    draw({"R#..",
          "RM..",
          "....",
          "..P."});
    // Down-right would cut the wall corner: the monster steps along one axis.
    chara* m = monsters[0];
    m->step = 1;
    ai_move_toward(m, m->x + 1, m->y - 1);
    EXPECT_EQ(m->action[1], plan_move);
    EXPECT_EQ(m->move[1][0], 1);
    EXPECT_EQ(m->move[1][1], 0);
    floor_map[m->x + 1][m->y].terrain = ter_wall;
    floor_map[m->x][m->y - 1].terrain = ter_wall;
    ai_move_toward(m, m->x + 1, m->y - 1);
    EXPECT_EQ(m->action[1], plan_wait);
}

TEST_F(Plan, AWandererFollowsTheCorridorWithoutTurningBack) {
    draw({"###########",
          "#m......#.#",
          "#######.#.#",
          "#######...#",
          "#########p#"});
    chara* m = monsters[0];
    std::vector<std::pair<int, int>> path;
    for (int i = 0; i < 9; ++i) {
        plan_turn();
        path.push_back({m->x - ox, m->y - oy});
    }
    // Round the bends and up the side passage, never back the way it came.
    path.resize(8);
    const std::vector<std::pair<int, int>> want = {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {7, 2}, {7, 3}};
    EXPECT_EQ(path, want);
}

TEST_F(Plan, SubStepsBySpeed) {
    draw({"RRRRRRRRRR",
          "RMRRRRRRRR",
          "RRRRRRRRPR"});
    chara* m = monsters[0];
    m->ability[ab_two_moves] = 1;
    plan_turn();
    // Two moves: walks in both sub-steps.
    EXPECT_EQ(m->action[0], plan_move);
    EXPECT_EQ(m->action[1], plan_move);
    // Next to the player it attacks in the first and does nothing in the second.
    m->x = player->x - 1;
    m->y = player->y;
    plan_turn();
    EXPECT_TRUE(m->action[0] == plan_attack || m->action[0] == plan_special);
    EXPECT_EQ(m->action[1], plan_none);
    // A player at double speed: slow monsters act every other turn.
    m->ability[ab_two_moves] = 0;
    m->x = ox + 1;
    player->ability[ab_double_speed] = 1;
    std::vector<int> second;
    for (int i = 0; i < 4; ++i) {
        plan_turn();
        EXPECT_EQ(m->action[0], plan_none);
        second.push_back(m->action[1]);
    }
    EXPECT_EQ(second, (std::vector<int>{plan_move, plan_none, plan_move, plan_none}));
}

TEST_F(Plan, ACharmedMonsterNextToThePlayerAloneDoesNotAttackHer) {
    draw({"RRRR",
          "RPMR",
          "RRRR"});
    chara* m = monsters[0];
    m->ability[ab_charm] = 1;
    plan_turn();
    EXPECT_NE(m->action[1], plan_attack);
    EXPECT_NE(m->action[1], plan_special);
}

TEST_F(Plan, ALineSpecialReachesTheEnemyBehindAnAlly) {
    draw({"RRRRRRR",
          "RMRMRPR",
          "RRRRRRR"});
    chara* m = monsters[0];
    m->step = 1;
    m->target = player;
    m->action[1] = plan_special;
    m->dir[1][0] = 1;
    m->dir[1][1] = 0;
    monster_def_table[1].behaviour = 4;  // line row; restored below
    EXPECT_TRUE(monster_action_feasible(m));
    m->dir[1][1] = 1;
    EXPECT_FALSE(monster_action_feasible(m));
    monster_def_table[1].behaviour = 2;
    m->dir[1][1] = 0;
    // Reach of the cell in front: the ally stands there.
    EXPECT_FALSE(monster_action_feasible(m));
}

// ---- the rule draws of a plan, in order ----

std::vector<std::pair<int, int>> ranges(const draw_trace& t) {
    std::vector<std::pair<int, int>> v;
    for (const draw& d : t.draws) v.push_back(d.is_chance ? std::make_pair(-100, d.percent) : std::make_pair(d.low, d.high));
    return v;
}

TEST_F(Plan, DrawsOfAnAttackNextToThePlayerAreOneSpecialChance) {
    draw({"RRR",
          "RPM",
          "RRR"});
    draw_trace t;
    plan_turn();
    EXPECT_EQ(ranges(t), (std::vector<std::pair<int, int>>{{-100, monster_def_table[1].special_pct}}));
}

TEST_F(Plan, DrawsOfASleeperNextToThePlayer) {
    draw({"RRRR",
          "RPMR",
          "RRRR"});
    chara* m = monsters[0];
    m->ability[ab_sleep] = 1;
    m->fell_asleep = 1;
    {
        draw_trace t;
        plan_turn();
        EXPECT_TRUE(t.draws.empty());  // fell asleep this turn: no roll
        EXPECT_EQ(m->action[1], plan_wait);
    }
    m->fell_asleep = 0;
    for (int i = 0; i < 20 && m->ability[ab_sleep]; ++i) {
        draw_trace t;
        plan_turn();
        ASSERT_EQ(ranges(t), (std::vector<std::pair<int, int>>{{0, 2}}));
        EXPECT_EQ(m->action[1], plan_wait);  // no move in the sub-step it wakes
        EXPECT_EQ(m->ability[ab_sleep] == 0, t.draws[0].result != 0);
    }
    EXPECT_EQ(m->ability[ab_sleep], 0);
    // Far from the player a sleeper draws nothing.
    m->ability[ab_sleep] = 1;
    m->x += 1;
    draw_trace t;
    plan_turn();
    EXPECT_TRUE(t.draws.empty());
}

TEST_F(Plan, DrawsOfRoomWanderingAndOfErraticSteps) {
    // A room with three exits; the player out of sight.
    draw({"###.####.##",
          "#RRRRRRRRR#",
          "#RMRRRRRRR.",
          "#RRRRRRRRR#",
          "###########",
          "p.........."});
    chara* m = monsters[0];
    {
        draw_trace t;
        plan_turn();
        // No goal: one pick among the three exits, then the step.
        EXPECT_EQ(ranges(t), (std::vector<std::pair<int, int>>{{0, 2}}));
        EXPECT_EQ(m->action[1], plan_move);
    }
    m->x = ox + 2;
    m->y = oy + 2;
    m->goal_x = m->goal_y = -1;
    monster_def_table[1].behaviour = 8;  // erratic
    {
        draw_trace t;
        plan_turn();
        monster_def_table[1].behaviour = 2;
        // The coin (0..1), and on 0 the two offsets, x first.
        ASSERT_FALSE(t.draws.empty());
        EXPECT_EQ(t.draws[0].low, 0);
        EXPECT_EQ(t.draws[0].high, 1);
        if (t.draws[0].result == 0) {
            EXPECT_EQ(ranges(t), (std::vector<std::pair<int, int>>{{0, 1}, {-1, 1}, {-1, 1}}));
        } else {
            EXPECT_EQ(ranges(t), (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}}));
        }
    }
}

}  // namespace
