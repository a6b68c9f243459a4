// Monster planning on small hand-drawn floors: whom a monster targets, how it
// walks to the player across a room and along corridors, which sub-steps it
// plans, and the rule draws a plan makes, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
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
#include "dungeon/floorgen/shop_setup.h"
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

// ---- what a plan writes: the last move, the goal and each sub-step's step ----

struct cell {
    int x, y;
    bool operator==(const cell&) const = default;
};
std::ostream& operator<<(std::ostream& o, const cell& c) { return o << "(" << c.x << ", " << c.y << ")"; }

// The step of a sub-step and the last move change only with a move planned
// (a zero direction included, which ends as a wait on the spot); a jump, a
// pick-up or a meal leaves them as they were, so the next sub-step's filter
// and "the cell it came from" read the last real move.
TEST_F(Plan, WhatAPlanWritesOfTheLastMoveTheGoalAndTheStep) {
    struct expect {
        int action[2];
        int last_move_step;
        cell goal, at;
        cell move[2];
        std::vector<std::pair<int, int>> draws;
    };
    struct behaviour_case {
        const char* name;
        std::vector<std::string> map;
        std::function<chara*()> setup;  // the monster under test, with its earlier turn
        expect want;
    };
    const behaviour_case cases[] = {
        {"fast monster at a corridor's dead end with a zero direction",
         {"#######",
          "#....m#",
          "#######",
          "p######"},
         [this] {
             chara* m = monsters[0];
             m->ability[ab_double_speed] = 1;
             // Last turn it walked east in both sub-steps, into the dead end.
             m->move[0][0] = m->move[1][0] = 1;
             m->move[0][1] = m->move[1][1] = 0;
             m->last_move_step = 1;
             m->dir[0][0] = m->dir[0][1] = 0;
             m->dir[1][0] = m->dir[1][1] = 0;
             return m;
         },
         // Sub-step 0: nothing but the way back, one roll, a zero direction:
         // a wait on the spot that counts as the move. Sub-step 1 then
         // filters by that still step and turns back (its first sub-step,
         // not a move, is dropped for the move).
         {{plan_none, plan_move}, 1, {ox + 4, oy + 1}, {ox + 4, oy + 1}, {{0, 0}, {-1, 0}}, {{0, 4}, {0, 0}}}},
        {"jumping monster over the player",
         {"RRRRR",
          "RMRPR",
          "RRRRR"},
         [this] {
             monsters[0]->ability[ab_sleep] = 1;  // the one behind it, asleep out of reach
             chara* j = add_monster(ox + 2, oy + 1, 91);
             j->move[1][0] = 0;
             j->move[1][1] = -1;  // last turn's step
             j->last_move_step = 0;
             return j;
         },
         // One special-chance roll for the blow that turns into the jump; the
         // goal is the player, whom it now faces from the far side.
         {{plan_none, plan_jump}, 0, {ox + 3, oy + 1}, {ox + 4, oy + 1}, {{0, 0}, {0, -1}}, {{-100, -1}}}},
        {"confused monster fleeing into a dead end",
         {"#####",
          "#pm##",
          "#####"},
         [this] {
             chara* m = monsters[0];
             m->ability[ab_confusion] = 5;
             m->move[1][0] = -1;
             m->move[1][1] = 0;  // last turn's step, toward where the player now stands
             m->last_move_step = 1;
             m->goal_x = ox + 1;
             m->goal_y = oy + 1;
             return m;
         },
         // Nowhere to go that is not toward the player: it stands still, a
         // wait that is no move, and its last move stays.
         {{plan_none, plan_wait}, 1, {ox + 1, oy + 1}, {ox + 2, oy + 1}, {{0, 0}, {-1, 0}}, {}}},
        {"collector standing on an item",
         {"RRRR",
          "RRRR",
          "####",
          "p..."},
         [this] {
             chara* c = add_monster(ox + 1, oy + 0, 106);
             floor_object* o = item_object_new(6);
             o->x = c->x;
             o->y = c->y;
             list_append(floor_object_list, o);
             c->move[1][0] = 1;
             c->move[1][1] = 1;
             c->last_move_step = 1;
             c->goal_x = ox + 3;
             c->goal_y = oy + 1;
             return c;
         },
         {{plan_none, plan_pick_up}, 1, {ox + 3, oy + 1}, {ox + 1, oy + 0}, {{0, 0}, {1, 1}}, {}}},
    };
    for (const behaviour_case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        monsters.clear();
        draw(c.map);
        chara* m = c.setup();
        for (int i = 0; i < list_count(chara_list); ++i) {
            chara* o = static_cast<chara*>(list_get(chara_list, i));
            o->action[0] = o->action[1] = plan_undecided;
        }
        draw_trace t;
        monsters_plan_turn();
        std::vector<std::pair<int, int>> want_draws = c.want.draws;
        for (auto& d : want_draws)
            if (d.first == -100) d.second = chara_species(m)->special_pct;
        EXPECT_EQ(ranges(t), want_draws);
        EXPECT_EQ(m->action[0], c.want.action[0]);
        EXPECT_EQ(m->action[1], c.want.action[1]);
        EXPECT_EQ(m->last_move_step, c.want.last_move_step);
        EXPECT_EQ((cell{m->goal_x, m->goal_y}), c.want.goal);
        EXPECT_EQ((cell{m->x, m->y}), c.want.at);
        for (int s = 0; s < 2; ++s) EXPECT_EQ((cell{m->move[s][0], m->move[s][1]}), c.want.move[s]) << "sub-step " << s;
        while (list_count(floor_object_list) > 0)
            floor_object_free(static_cast<floor_object*>(list_pop_last(floor_object_list)));
    }
}

// ---- shop keepers ----

// A peaceful keeper keeps her post: beside the door while every good lies in
// the shop, in the doorway as soon as one is missing; a robbed shop or a
// keeper of her own hostility fights.
TEST_F(Plan, AKeeperStepsIntoTheDoorwayWhileGoodsAreMissing) {
    draw({"#######.###",
          "#RRRRRRRRR#",
          "#RRRRRRRRR#",
          "#RRRRRRRRR#",
          "###########",
          "p.........."});
    room_table[0].kind = room_shop;
    uint8_t lottery[1024];
    const uint8_t kinds[5] = {30, 120, 110, 0, 80};  // a staff, a ring, a stone, a grass, a scroll
    for (int i = 0; i < 1024; ++i) lottery[i] = kinds[i % 5];
    shop_setup_use_lottery(lottery);
    shop_setup(0, ox + 7, -1, -1, -1);
    shop_setup_use_lottery(nullptr);
    ASSERT_EQ(shop_state.goods_count, 9);
    ASSERT_EQ(shop_state.goods_value, shop_room_value(1));
    EXPECT_EQ(shop_state.entrance[0][0], ox + 7);
    EXPECT_EQ(shop_state.entrance[0][1], oy + 1);
    EXPECT_EQ(shop_state.aside[0][0], ox + 6);  // two room cells to its left
    EXPECT_EQ(shop_state.aside[0][1], oy + 1);
    chara* k = nullptr;
    for (int i = 0; i < list_count(chara_list); ++i)
        if (chara_species(static_cast<chara*>(list_get(chara_list, i))) == &monster_def_table[mon_shopkeeper])
            k = static_cast<chara*>(list_get(chara_list, i));
    ASSERT_NE(k, nullptr);
    ASSERT_EQ(k->x, ox + 7);
    k->ability[ab_sleep] = 0;

    // She is fast: the first sub-step takes her there, the second waits.
    plan_turn();
    EXPECT_EQ(k->action[0], plan_move);
    EXPECT_EQ(k->action[1], plan_wait);
    EXPECT_EQ(k->x, ox + 6) << "beside the door";
    // A good picked up: she blocks the way out.
    floor_object* good = static_cast<floor_object*>(list_get(floor_object_list, 0));
    list_remove_item(floor_object_list, good);
    list_append(bag_list, good);
    plan_turn();
    EXPECT_EQ(k->x, ox + 7) << "in the doorway";
    plan_turn();
    EXPECT_EQ(k->action[0], plan_wait) << "she stays there";
    EXPECT_EQ(k->action[1], plan_wait);
    EXPECT_EQ(k->x, ox + 7);
    // Put down again: back beside the door.
    list_remove_item(bag_list, good);
    good->x = ox + 2;
    good->y = oy + 3;
    list_append(floor_object_list, good);
    plan_turn();
    EXPECT_EQ(k->x, ox + 6);

    // Next to the player a peaceful keeper never strikes; a hostile one or
    // any keeper of a robbed shop does.
    player->x = ox + 5;
    player->y = oy + 1;
    const struct {
        bool robbed, hostile;
        bool strikes;
    } fights[] = {{false, false, false}, {false, true, true}, {true, false, true}};
    for (const auto& f : fights) {
        shop_state.robbed = f.robbed;
        shop_state.keeper_hostile = f.hostile;
        k->x = ox + 6;
        k->y = oy + 1;
        plan_turn();
        bool struck = false;
        for (int st = 0; st < 2; ++st) struck = struck || k->action[st] == plan_attack || k->action[st] == plan_special;
        EXPECT_EQ(struck, f.strikes) << f.robbed << f.hostile;
    }
    while (list_count(floor_object_list) > 0)
        floor_object_free(static_cast<floor_object*>(list_pop_last(floor_object_list)));
    shop_setup_clear();
}

// ---- boss 171 ----

// Its far picker ends, on 4..6, in a line attack: a line attack that planned
// no special has walked already and that stays; a special out of the
// pattern's reach of 4 cells becomes the walk. Either way one step at most.
TEST_F(Plan, Boss171TakesOneStepAtMostWhenItsLineAttackComesToNothing) {
    draw({"RRRRRRRRRRRRRR",
          "RRRRRRRRRRRRRR",
          "RRRRRRRRRRRRRR"});
    player->x = ox + 12;
    player->y = oy + 1;
    int seen_walk_no_special = 0, seen_walk_far_special = 0, seen_near_pattern = 0, seen_pattern = 0;
    // Even odds for its special, so that both ways out of the line attack come up.
    const int pct = monster_def_table[171].special_pct;
    monster_def_table[171].special_pct = 50;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        for (int near = 0; near < 2; ++near) {
            chara* b = add_monster(near ? ox + 9 : ox + 2, oy + 1, 171);
            b->mp = b->max_mp = 999;
            b->step = 1;
            b->action[1] = plan_undecided;
            b->dir[1][0] = 1;  // already facing the player
            b->dir[1][1] = 0;
            const int x0 = b->x, y0 = b->y;
            seed_rules(seed);
            draw_trace t;
            monster_think(b);
            const int moved = std::max(std::abs(b->x - x0), std::abs(b->y - y0));
            ASSERT_FALSE(t.draws.empty());
            ASSERT_EQ(t.draws[0].low, 0);
            ASSERT_EQ(t.draws[0].high, 6);
            const int roll = t.draws[0].result;
            if (roll <= 3) {
                EXPECT_EQ(b->action[1], plan_special);
                EXPECT_EQ(moved, 0);
                ++seen_pattern;
            } else {
                ASSERT_GE(t.draws.size(), 2u);
                ASSERT_TRUE(t.draws[1].is_chance);
                const bool special = t.draws[1].result == 1;
                if (special && near) {
                    EXPECT_EQ(b->action[1], plan_special);
                    EXPECT_EQ(chara_mext(b)->ai_phase, 4);
                    EXPECT_EQ(moved, 0);
                    ++seen_near_pattern;
                } else {
                    EXPECT_EQ(b->action[1], plan_move) << "seed " << seed;
                    EXPECT_EQ(moved, 1) << "seed " << seed;
                    ++(special ? seen_walk_far_special : seen_walk_no_special);
                }
                EXPECT_EQ(t.draws.size(), 2u) << "seed " << seed;
            }
            list_remove_item(chara_list, b);
            chara_free(b);
        }
    }
    monster_def_table[171].special_pct = pct;
    EXPECT_GT(seen_pattern, 0);
    EXPECT_GT(seen_walk_no_special, 0);
    EXPECT_GT(seen_walk_far_special, 0);
    EXPECT_GT(seen_near_pattern, 0);
}

// ---- the decoys' rows ----

// 176, 177 and 179 stand after "charmed" in the line row's list: that row is
// theirs both ways (the list names their one row, and being charmed leaves
// them on it), as the plain row is for 178 and 180 and the healer's for 181.
TEST_F(Plan, DecoysKeepTheirRowWhenCharmed) {
    draw({"RRR"});
    const struct {
        int species, row;
    } rows[] = {{176, 33}, {177, 33}, {179, 33}, {178, 32}, {180, 32}, {181, 37}};
    for (const auto& r : rows) {
        chara* d = add_monster(ox + 1, oy, r.species);
        d->ability[ab_no_smell] = 1;
        EXPECT_EQ(chara_behaviour_row_index(d), r.row) << r.species;
        d->ability[ab_charm] = 1;
        EXPECT_EQ(chara_behaviour_row_index(d), r.row) << r.species << " charmed";
        list_remove_item(chara_list, d);
        chara_free(d);
    }
}

}  // namespace
