// The player's moves on small hand-drawn floors: steps and swaps, the rest
// and the held rest, the dash along corridors with where it stops, and the
// slide of the view over frames, each with the cells and the turn counter
// checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/ability_def.h"
#include "data/monster_def.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/turn/attack_phase.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "dungeon/world/run_tables.h"
#include "dungeon/turn/player_move.h"
#include "dungeon/turn/shop.h"
#include "dungeon/commands/input.h"
#include "dungeon/turn/turn_ctl.h"
#include "dungeon/turn/upkeep.h"
#include "engine/messages.h"
#include "engine/random.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/shell.h"
#include "frontend/replay_log.h"
#include "screen/log_window.h"
#include "support/draw_trace.h"
#include "support/headless.h"

namespace {

constexpr int origin_x = 20;
constexpr int origin_y = 20;

// What the turn controller would be: takes every reply, kills its sender.
struct reply_seen {
    int type;
    int frame;
};
std::vector<reply_seen> replies;
int frame_no = 0;
void parent_message(tas_msg* m) {
    replies.push_back({m->type, frame_no});
    tas_kill(m->sender);
}
const tas_class fake_turn = {kind_controller, nullptr, nullptr, nullptr, parent_message, "test_fake_turn"};

// A floor drawn in text, top-left cell at (origin_x, origin_y):
//   '#' wall, '.' corridor, 'R' room floor (each connected block of 'R' is a
//   room, its bounding box the rectangle), '~' water, '@' the player on a
//   corridor, 'A' the player on room floor, 'E' a corridor cell and 'F' a
//   room cell where a test expects the player to end, 'M' a monster on a
//   corridor, 'i' an item on a corridor, 't' a known trap, 'u' an unknown
//   trap (both on corridor), 'c' a charmed monster on room floor.
class Moves : public yptest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        tas_init_lists();
        replies.clear();
        frame_no = 0;
        frame_step = 1;
        current_run = run_state{};
        chara_list = list_new_default();
        floor_object_list = list_new_default();
        bag_list = list_new_default();
        player = player_new();
        // A fed player: a starving one is hurt every turn, which ends a dash.
        chara_pext(player)->satiety = 100;
        upkeep_reset();
        chara_list_add(player);
        turn = tas_create(nullptr, &fake_turn, tas_state_exempt, nullptr, 0);
        // The log window, so that a turn's log can be paged and answered.
        tas_create(nullptr, &tas_scr_textput, tas_state_active, nullptr, 0);
        for (auto& col : floor_map)
            for (auto& c : col) c.terrain = ter_wall;
        for (auto& r : room_table) r.kind = room_unused;
    }
    void TearDown() override {
        // Killed, not only freed: the log window's record goes with its destroy.
        if (log_window_task) tas_kill(log_window_task);
        if (turn) tas_kill(turn);
        turn = nullptr;
        tas_free_lists();
        log_window_task = nullptr;
        while (list_count(chara_list) > 0) {
            chara* c = static_cast<chara*>(list_pop_last(chara_list));
            if (c != player) chara_free(c);
        }
        chara_free(player);
        player = nullptr;
        list_free(chara_list);
        chara_list = nullptr;
        while (list_count(floor_object_list) > 0)
            floor_object_free(static_cast<floor_object*>(list_pop_last(floor_object_list)));
        list_free(floor_object_list);
        floor_object_list = nullptr;
        list_free(bag_list);
        bag_list = nullptr;
        turn_stage_substitutes_clear();
        fast_move_flag = 0;
        current_run.view_px = current_run.view_dx = current_run.view_dy = 0;
    }

    chara* add_monster(int x, int y) {
        chara* m = monster_new(1);
        m->x = x;
        m->y = y;
        chara_list_add(m);
        return m;
    }
    void add_object(floor_object* o, int x, int y) {
        o->x = x;
        o->y = y;
        list_append(floor_object_list, o);
    }

    void draw(const std::vector<std::string>& rows) {
        const int h = static_cast<int>(rows.size());
        std::vector<std::vector<int>> room_id(h);
        for (int y = 0; y < h; ++y) room_id[y].assign(rows[y].size(), -1);
        auto is_room = [&](int x, int y) {
            if (y < 0 || y >= h || x < 0 || x >= static_cast<int>(rows[y].size())) return false;
            char ch = rows[y][x];
            return ch == 'R' || ch == 'A' || ch == 'F' || ch == 'c';
        };
        int rooms = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
                const char ch = rows[y][x];
                const int cx = origin_x + x, cy = origin_y + y;
                if (ch == '#') continue;
                floor_map[cx][cy].terrain = ch == '~' ? ter_water : is_room(x, y) ? ter_floor : ter_corridor;
                if (ch == '@' || ch == 'A') {
                    player->x = cx;
                    player->y = cy;
                }
                if (ch == 'E' || ch == 'F') {
                    end_x = cx;
                    end_y = cy;
                }
                if (ch == 'M') add_monster(cx, cy);
                if (ch == 'c') add_monster(cx, cy)->ability[ab_charm] = 5;
                if (ch == 'i') add_object(item_object_new(0), cx, cy);
                if (ch == 't' || ch == 'u') {
                    floor_object* o = trap_object_new(0);
                    o->known = ch == 't';
                    add_object(o, cx, cy);
                }
                if (is_room(x, y) && room_id[y][x] < 0) {
                    // Flood the block and take its bounding box.
                    room& r = room_table[rooms];
                    r.kind = room_normal;
                    r.x1 = r.x2 = cx;
                    r.y1 = r.y2 = cy;
                    std::vector<std::pair<int, int>> todo{{x, y}};
                    room_id[y][x] = rooms;
                    while (!todo.empty()) {
                        auto [px, py] = todo.back();
                        todo.pop_back();
                        r.x1 = std::min(r.x1, origin_x + px);
                        r.x2 = std::max(r.x2, origin_x + px);
                        r.y1 = std::min(r.y1, origin_y + py);
                        r.y2 = std::max(r.y2, origin_y + py);
                        for (auto [ax, ay] : {std::pair{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}})
                            if (is_room(ax, ay) && room_id[ay][ax] < 0) {
                                room_id[ay][ax] = rooms;
                                todo.push_back({ax, ay});
                            }
                    }
                    ++rooms;
                }
            }
        }
        player_ext* pe = chara_pext(player);
        pe->last_room = room_at(player->x, player->y);
    }

    void frame() {
        ++frame_no;
        tas_run_frame();
    }
    // Frames until the parent got a reply (at most n).
    bool run_until_reply(int n = 600) {
        for (int i = 0; i < n && replies.empty(); ++i) frame();
        return !replies.empty();
    }
    int turns() const { return chara_pext(player)->turn; }

    tas_task* turn = nullptr;
    int end_x = -1, end_y = -1;
};

// ---- steps ----

TEST_F(Moves, StepsGoWhereTheFloorAllowsAndNeverCutACorner) {
    struct step_case {
        const char* what;
        std::vector<std::string> map;
        int dx, dy;
        bool ok;
        bool paralysed;
    };
    const std::vector<step_case> cases = {
        {"open step", {"#####", "#A.E#", "#####"}, 1, 0, true, false},
        {"into a wall", {"####", "#A.#", "####"}, 0, -1, false, false},
        {"diagonal past a wall corner", {"####", "#A.#", "##.#", "####"}, 1, 1, false, false},
        {"diagonal through open cells", {"####", "#A.#", "#.E#", "####"}, 1, 1, true, false},
        {"into water", {"####", "#A~#", "####"}, 1, 0, false, false},
        {"into a monster", {"#####", "#AM.#", "#####"}, 1, 0, false, false},
        {"paralysed", {"#####", "#A.E#", "#####"}, 1, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        draw(c.map);
        player->ability[ab_paralysis] = c.paralysed ? 3 : 0;
        const int x0 = player->x, y0 = player->y;
        EXPECT_EQ(player_step(c.dx, c.dy), c.ok);
        EXPECT_EQ(player->dir[0][0], c.dx);  // turned to the step either way
        EXPECT_EQ(player->dir[0][1], c.dy);
        if (c.ok) {
            EXPECT_EQ(player->x, x0 + c.dx);
            EXPECT_EQ(player->y, y0 + c.dy);
            EXPECT_EQ(player->action[0], plan_move);
            EXPECT_EQ(player->move[0][0], c.dx);
            EXPECT_EQ(player->move[0][1], c.dy);
        } else {
            EXPECT_EQ(player->x, x0);
            EXPECT_EQ(player->y, y0);
        }
    }
}

TEST_F(Moves, SteppingIntoACharmedAllySwapsTheTwo) {
    draw({"######", "#RAcR#", "######"});
    chara* ally = static_cast<chara*>(list_get(chara_list, 1));
    const int px = player->x, py = player->y;
    ASSERT_TRUE(player_step(1, 0));
    EXPECT_EQ(player->x, px + 1);
    EXPECT_EQ(player->y, py);
    EXPECT_EQ(ally->x, px);
    EXPECT_EQ(ally->y, py);
    // The ally waits first and slides back in the second half of the turn.
    EXPECT_EQ(ally->action[0], plan_wait);
    EXPECT_EQ(ally->action[1], plan_move);
    EXPECT_EQ(ally->move[1][0], -1);
    EXPECT_EQ(ally->move[1][1], 0);
    EXPECT_EQ(ally->dir[1][0], -1);
    EXPECT_EQ(ally->last_act_step, 0);
    if (!ally->target) {
        EXPECT_EQ(ally->last_move_step, 1);
    }
}

TEST_F(Moves, ARefusedMoveCostsNoTurnAndAStepSlidesTheViewOverFrames) {
    draw({"######", "#@..#", "######"});
    // Into the wall: refused at once.
    int left[2] = {-1, 0};
    tas_create(turn, &tas_exe_move, tas_state_active, left, sizeof left);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].type, msg_closed_no_turn);
    EXPECT_EQ(player->x, origin_x + 1);

    struct slide_case {
        int step;
        int first;     // view_px right after the step
        int frames;    // frames until the reply
    };
    for (const slide_case& c : {slide_case{1, 60, 15}, slide_case{2, 56, 7}, slide_case{4, 48, 3}}) {
        SCOPED_TRACE(c.step);
        replies.clear();
        frame_no = 0;
        frame_step = c.step;
        player->x = origin_x + 1;
        int right[2] = {1, 0};
        tas_create(turn, &tas_exe_move, tas_state_active, right, sizeof right);
        EXPECT_EQ(player->x, origin_x + 2);  // the world changes at once
        EXPECT_EQ(current_run.view_px, c.first);
        EXPECT_EQ(current_run.view_dx, 1);
        EXPECT_EQ(current_run.view_dy, 0);
        int expect = c.first;
        for (int f = 1; f < c.frames; ++f) {
            frame();
            expect -= 4 * c.step;
            EXPECT_EQ(current_run.view_px, expect) << "frame " << f;
            EXPECT_TRUE(replies.empty());
        }
        frame();
        EXPECT_EQ(current_run.view_px, 0);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].type, msg_step_done);
        EXPECT_EQ(replies[0].frame, c.frames);
    }
    frame_step = 1;

    // Fast playback skips the slide.
    replies.clear();
    frame_no = 0;
    current_run.replay_state = 1;
    current_run.replay_fast = 1;
    player->x = origin_x + 1;
    int right[2] = {1, 0};
    tas_create(turn, &tas_exe_move, tas_state_active, right, sizeof right);
    EXPECT_EQ(current_run.view_px, 0);
    frame();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].frame, 1);
    current_run.replay_state = 0;
    current_run.replay_fast = 0;
}

// ---- rest ----

TEST_F(Moves, AQuietRestPassesAtOnceWithoutAnimation) {
    draw({"#####", "#RAR#", "#####"});
    const uint8_t plain = 0;
    chara_pext(player)->rest_flags[0] = 1;
    tas_create(turn, &tas_exe_rest, tas_state_active, &plain, 1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].type, msg_step_done);
    EXPECT_EQ(replies[0].frame, 0);
    EXPECT_EQ(fast_move_flag, 1);
    EXPECT_EQ(chara_pext(player)->rest_flags[0], 0);
    EXPECT_EQ(current_run.view_px, 0);
}

TEST_F(Moves, AHeldRestEndsWhenThePlayerIsHurtAndIsRefusedUntilRestIsPressedAgain) {
    draw({"#####", "#RAR#", "#####"});
    player_ext* pe = chara_pext(player);
    const uint8_t held = 1, plain = 0;
    auto rest = [&](uint8_t kind) {
        replies.clear();
        tas_create(turn, &tas_exe_rest, tas_state_active, &kind, 1);
        return replies.empty() ? -1 : replies[0].type;
    };
    EXPECT_EQ(rest(held), msg_step_done);
    EXPECT_EQ(rest(held), msg_step_done);
    pe->hurt_this_turn = 1;
    EXPECT_EQ(rest(held), msg_step_done);  // this rest passes, the next held one does not
    EXPECT_EQ(pe->rest_flags[1], 1);
    pe->hurt_this_turn = 0;
    EXPECT_EQ(rest(held), msg_closed_no_turn);
    EXPECT_EQ(rest(held), msg_closed_no_turn);  // still refused while rest is held
    EXPECT_EQ(pe->rest_flags[1], 1);
    EXPECT_EQ(rest(plain), msg_step_done);  // pressed anew
    EXPECT_EQ(pe->rest_flags[1], 0);
    EXPECT_EQ(rest(held), msg_step_done);
}

TEST_F(Moves, TheRestWatchesMonstersThatActInTheRoom) {
    draw({"##########", "#RRRRRRRR#", "#RARRRRRR#", "#RRRRRRRR#", "##########", "#........#", "##########"});
    player_ext* pe = chara_pext(player);
    chara* m = add_monster(origin_x + 6, origin_y + 2);
    struct watch_case {
        const char* what;
        int action0, action1;
        int mp;
        int sleep;
        bool acting;
    };
    const watch_case cases[] = {
        {"moves", plan_none, plan_move, 0, 0, true},
        {"waits", plan_none, plan_wait, 0, 0, false},
        {"nothing planned", plan_none, plan_none, 0, 0, false},
        {"asleep", plan_none, plan_move, 0, 3, false},
        {"attacks it can pay for", plan_attack, plan_wait, 100, 0, true},
        {"second sub-step counts too", plan_wait, plan_move, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m->action[0] = c.action0;
        m->action[1] = c.action1;
        m->mp = c.mp;
        m->ability[ab_sleep] = c.sleep;
        pe->rest_flags[1] = 0;
        EXPECT_EQ(rest_watch_acting(), c.acting);
        EXPECT_EQ(pe->rest_flags[1], 0) << "not next to the player";
    }
    // Next to the player it also stops the held rest.
    m->action[0] = plan_none;
    m->action[1] = plan_move;
    m->ability[ab_sleep] = 0;
    m->x = player->x + 1;
    EXPECT_TRUE(rest_watch_acting());
    EXPECT_EQ(pe->rest_flags[1], 1);
    // Out of the room it is not watched.
    pe->rest_flags[1] = 0;
    m->x = origin_x + 4;
    m->y = origin_y + 5;
    EXPECT_FALSE(rest_watch_acting());
}

// ---- dash ----

struct dash_case {
    const char* what;
    std::vector<std::string> map;
    int dx, dy;
    int steps;  // turns the dash takes (one per step)
};

TEST_F(Moves, DashFollowsCorridorsAndStopsWhereThereIsSomethingToSee) {
    const std::vector<dash_case> cases = {
        {"along an L-shaped corridor to the mouth of the room",
         {"#########", "#@....###", "#####.###", "#####E###", "####RRRR#", "####RRRR#", "#########"},
         1, 0, 6},
        {"into a room from its mouth", {"#######", "###@###", "##RFRR#", "##RRRR#", "#######"}, 0, 1, 1},
        {"next to a monster ahead", {"##########", "#@...EM.##", "##########"}, 1, 0, 4},
        {"beside an item in a room", {"#########", "#RARRFRR#", "#RRRRRRR#", "#########"}, 1, 0, 3},
        {"before an item ahead", {"##########", "#@..E....#", "##########"}, 1, 0, 3},
        {"at a known trap", {"#########", "#@.E....#", "#########"}, 1, 0, 2},
        // The dash does not see a hidden trap and walks onto it; the trap's
        // line in the log then ends the dash there.
        {"onto an unknown trap", {"#########", "#@.u..E##", "#########"}, 1, 0, 2},
        {"at a branch", {"#########", "####.####", "#@..E...#", "#########"}, 1, 0, 3},
        {"at the wall of a room", {"#########", "#RARRRF##", "#RRRRRR##", "#########"}, 1, 0, 4},
        {"at an exit beside in a room", {"#########", "#RRRRRRR#", "#RARRRFR#", "######.##", "#########"}, 1, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        draw(c.map);
        if (std::string(c.what) == "beside an item in a room")
            add_object(item_object_new(0), origin_x + 5, origin_y + 2);
        if (std::string(c.what) == "before an item ahead") add_object(item_object_new(0), origin_x + 5, origin_y + 1);
        if (std::string(c.what) == "at a known trap") {
            floor_object* o = trap_object_new(0);
            o->known = 1;
            add_object(o, origin_x + 4, origin_y + 1);
        }
        if (std::string(c.what) == "onto an unknown trap") end_x = origin_x + 3;
        // The monster ahead sleeps, so that it is where the dash meets it.
        if (std::string(c.what) == "next to a monster ahead")
            if (chara* m = chara_at(origin_x + 6, origin_y + 1, nullptr)) m->ability[ab_sleep] = 1;
        ASSERT_GE(end_x, 0);
        int dir[2] = {c.dx, c.dy};
        const int t0 = turns();
        tas_create(turn, &tas_exe_dash, tas_state_active, dir, sizeof dir);
        ASSERT_TRUE(run_until_reply());
        EXPECT_EQ(replies[0].type, msg_closed_no_turn);
        EXPECT_EQ(player->x, end_x);
        EXPECT_EQ(player->y, end_y);
        EXPECT_EQ(turns() - t0, c.steps);
    }
}

TEST_F(Moves, ADashAgainstAWallCostsNoTurn) {
    draw({"#####", "#@..#", "#####"});
    int dir[2] = {-1, 0};
    tas_create(turn, &tas_exe_dash, tas_state_active, dir, sizeof dir);
    ASSERT_TRUE(run_until_reply(5));
    EXPECT_EQ(replies[0].type, msg_closed_no_turn);
    EXPECT_EQ(player->x, origin_x + 1);
    EXPECT_EQ(turns(), 0);
}

// The trap stage of one turn writes to the log: the dash stops after it.
int logging_turns = 0;
void logging_trap_create(tas_task* t) {
    if (++logging_turns == 2) log_add("test line");
    tas_send(t, t->parent, msg_enemy_trap_done, nullptr, 0);
}
const tas_class logging_trap = {kind_controller, logging_trap_create, nullptr, nullptr, nullptr, "test_logging_trap"};

TEST_F(Moves, ADashEndsAfterTheFirstTurnThatWroteToTheLog) {
    draw({"############", "#@.........#", "############"});
    logging_turns = 0;
    turn_stage_substitute(&tas_ctr_enemy_trap, &logging_trap);
    int dir[2] = {1, 0};
    tas_create(turn, &tas_exe_dash, tas_state_active, dir, sizeof dir);
    ASSERT_TRUE(run_until_reply());
    EXPECT_EQ(player->x, origin_x + 3);
    EXPECT_EQ(turns(), 2);
    EXPECT_EQ(fast_move_flag, 1);
}

TEST_F(Moves, AConfusedPlayerDashesOneStep) {
    draw({"##########", "#@.......#", "##########"});
    // As a status is put on: its turns in the timed part (the upkeep rebuilds
    // the values from the parts every turn).
    chara_pext(player)->timed_status[ab_confusion] = 4;
    chara_recompute(player);
    int dir[2] = {1, 0};
    tas_create(turn, &tas_exe_dash, tas_state_active, dir, sizeof dir);
    ASSERT_TRUE(run_until_reply());
    EXPECT_EQ(player->x, origin_x + 2);
    EXPECT_EQ(turns(), 1);
}

// ---- attack and skills ----

TEST_F(Moves, ASkillTooDearWaitsAndSaysSoOnceInSight) {
    draw({"######", "#RARR#", "######"});
    chara* m = add_monster(origin_x + 3, origin_y + 1);
    m->mp = 0;
    m->step = 1;
    chara_pext(player)->logged_this_turn = 0;
    chara_use_skill(turn, m, 19);  // a healing that costs MP
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].type, msg_action_done);
    EXPECT_EQ(m->action[1], plan_wait);
    EXPECT_EQ(m->fail_msg_shown, 1);
    EXPECT_EQ(chara_pext(player)->logged_this_turn, 1);
    chara_pext(player)->logged_this_turn = 0;
    chara_use_skill(turn, m, 19);
    EXPECT_EQ(replies.size(), 2u);
    EXPECT_EQ(chara_pext(player)->logged_this_turn, 0) << "the failure is told once";
}

TEST_F(Moves, ASealedCharacterCanStillAttackPlainly) {
    draw({"######", "#RARR#", "######"});
    chara* m = add_monster(origin_x + 3, origin_y + 1);
    m->ability[ab_skill_sealed] = 5;
    m->mp = 500;
    m->step = 0;
    m->action[0] = plan_special;
    chara_use_skill(turn, m, 19);
    EXPECT_EQ(m->action[0], plan_wait);
    EXPECT_EQ(m->mp, 500);
    EXPECT_EQ(replies.size(), 1u);
    m->action[0] = plan_attack;
    chara_use_skill(turn, m, 0);
    EXPECT_EQ(m->action[0], plan_attack);
}

TEST_F(Moves, TheAttackCommandPlansAnAttackAndReplies) {
    draw({"######", "#RAMR#", "######"});
    player->dir[0][0] = 1;
    player->dir[0][1] = 0;
    player_attack_or_talk(turn);
    EXPECT_EQ(player->action[0], plan_attack);
    if (!replies.empty()) {
        EXPECT_EQ(replies[0].type, msg_action_done);
    }
}

// Facing a keeper is talking to her while the shop is open and she is not
// hostile (each keeper by her own flag); anything else is an attack.
std::vector<std::string> pay_titles;
void pay_create(tas_task* t) {
    pay_titles.emplace_back(static_cast<const char*>(t->data), static_cast<size_t>(t->data_size));
    tas_send(t, t->parent, msg_action_done, nullptr, 0);
}
const tas_class fake_pay = {1, pay_create, nullptr, nullptr, nullptr, "test_fake_shop_pay"};

TEST_F(Moves, TheAttackCommandTalksToAPeacefulKeeperOfAnOpenShop) {
    const struct {
        const char* name;
        int species;
        bool active, robbed, keeper_hostile, sister_hostile;
        const char* title;  // null: an attack
    } cases[] = {
        {"shopkeeper", mon_shopkeeper, true, false, false, false, "店主"},
        {"sister", mon_shop_sister, true, false, false, false, "店主妹"},
        {"sister while only the shopkeeper is hostile", mon_shop_sister, true, false, true, false, "店主妹"},
        {"hostile shopkeeper", mon_shopkeeper, true, false, true, false, nullptr},
        {"hostile sister", mon_shop_sister, true, false, false, true, nullptr},
        {"robbed shop", mon_shopkeeper, true, true, false, false, nullptr},
        {"keeper without a shop", mon_shopkeeper, false, false, false, false, nullptr},
        {"any other monster", 1, true, false, false, false, nullptr},
    };
    turn_stage_substitute(&tas_ctr_shop_pay, &fake_pay);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        draw({"######", "#RARR#", "######"});
        chara* m = monster_new(c.species);
        m->x = origin_x + 3;
        m->y = origin_y + 1;
        chara_list_add(m);
        shop_setup_clear();
        shop_state.active = c.active;
        shop_state.robbed = c.robbed;
        shop_state.keeper_hostile = c.keeper_hostile;
        shop_state.sister_hostile = c.sister_hostile;
        player->dir[0][0] = 1;
        player->dir[0][1] = 0;
        player->action[0] = plan_undecided;
        pay_titles.clear();
        replies.clear();
        player_attack_or_talk(turn);
        if (c.title) {
            // The talk answers at once and uses the turn.
            ASSERT_EQ(replies.size(), 1u);
            EXPECT_EQ(replies[0].type, msg_action_done);
            EXPECT_EQ(pay_titles, (std::vector<std::string>{std::string(c.title, std::strlen(c.title) + 1)}));
            EXPECT_EQ(player->action[0], plan_undecided);
        } else {
            EXPECT_TRUE(pay_titles.empty());
            EXPECT_EQ(player->action[0], plan_attack);
        }
        // The blow's action goes with the monster it was aimed at.
        while (list_count(turn->children) > 0) tas_kill(static_cast<tas_task*>(list_get(turn->children, 0)));
        list_remove_item(chara_list, m);
        chara_free(m);
    }
    shop_setup_clear();
}

// ---- through the turn controller ----

class TurnMoves : public Moves {
protected:
    void SetUp() override {
        Moves::SetUp();
        chara_pext(player)->dungeon_state = dstate_playing;
    }
    tas_task* start_turns() {
        dnormal = tas_create(turn, &tas_ctr_dnormal, tas_state_active, nullptr, 0);
        return dnormal;
    }
    tas_task* input() const { return tas_find_child(dnormal, &tas_ctr_dninput); }
    // A command as the input controller sends it; then frames until the next
    // input controller waits.
    bool command(int type, int dx = 0, int dy = 0) {
        tas_task* in = input();
        if (!in) return false;
        int d[2] = {dx, dy};
        tas_send(in, dnormal, type, d, sizeof d);
        for (int i = 0; i < 200; ++i) {
            tas_task* now = input();
            if (now && now != in) return true;
            frame();
        }
        return false;
    }
    tas_task* dnormal = nullptr;
};

// A monster phase whose attack is aimed at the player: it marks the player
// hurt when it starts and is done a frame later.
void aimed_done_update(tas_task* t) { tas_send(t->parent, t->parent->parent, msg_enemy_attacks_done, nullptr, 0); }
const tas_class aimed_done = {kind_work, nullptr, aimed_done_update, nullptr, nullptr, "test_aimed_done"};
void aimed_attack_create(tas_task* t) {
    if (player_ext* pe = chara_pext(player)) pe->hurt_this_turn = 1;
    tas_create(t, &aimed_done, tas_state_active, nullptr, 0);
}
const tas_class aimed_attack = {kind_controller, aimed_attack_create, nullptr, nullptr, nullptr, "test_aimed_attack"};

TEST_F(TurnMoves, EachStepOrRefusalIsOneTurnAndTheHeldRestIsRefusedAfterAHurt) {
    draw({"#######", "#RARRR#", "#RRRRR#", "#######"});
    start_turns();
    frame();
    ASSERT_NE(input(), nullptr);
    const int x0 = player->x;
    ASSERT_TRUE(command(msg_cmd_move, 1, 0));
    EXPECT_EQ(player->x, x0 + 1);
    EXPECT_EQ(turns(), 1);
    ASSERT_TRUE(command(msg_cmd_move, 0, -1));  // into the wall: no step, still a turn
    EXPECT_EQ(player->x, x0 + 1);
    EXPECT_EQ(turns(), 2);
    ASSERT_TRUE(command(msg_cmd_rest_hold));
    EXPECT_EQ(turns(), 3);
    // The rest's turn runs on into an attack on the player.
    turn_stage_substitute(&tas_ctr_dnenemyatack, &aimed_attack);
    ASSERT_TRUE(command(msg_cmd_rest_hold));
    turn_stage_substitute(&tas_ctr_dnenemyatack, nullptr);
    EXPECT_EQ(chara_pext(player)->rest_flags[1], 1);
    EXPECT_EQ(chara_pext(player)->hurt_this_turn, 0);  // the turn's end cleared it
    ASSERT_TRUE(command(msg_cmd_rest_hold));  // refused, and the cycle still counts
    EXPECT_EQ(chara_pext(player)->rest_flags[1], 1);
    EXPECT_EQ(turns(), 5);
    ASSERT_TRUE(command(msg_cmd_rest));
    EXPECT_EQ(chara_pext(player)->rest_flags[1], 0);
    EXPECT_EQ(turns(), 6);
}

TEST_F(TurnMoves, ADashOfNStepsCountsNTurnsAndOneMoreForItsEnd) {
    draw({"##########", "#@......E#", "##########"});
    start_turns();
    frame();
    ASSERT_TRUE(command(msg_cmd_dash, 1, 0));
    EXPECT_EQ(player->x, end_x);
    EXPECT_EQ(turns(), 7 + 1);
}

// A move turn closes with the chance of a monster arriving: one draw of
// 1 in 51, or 1 in 26 with the ability that calls them, and nothing else on
// an empty floor; a success puts one monster in another room or more than ten
// cells away.
TEST_F(TurnMoves, AMoveTurnEndsWithTheChanceOfAMonsterArriving) {
    draw({"#################",
          "#RARRR#####RRRRR#",
          "#RRRRR#####RRRRR#",
          "#################"});
    uint8_t saved[spawn_floor_rows][spawn_row_len];
    std::memcpy(saved, spawn_table, sizeof saved);
    const int saved_floor = floor_no, saved_last = last_floor, saved_dungeon = current_run.dungeon_no;
    std::memset(spawn_table, spawn_empty, sizeof spawn_table);
    std::memset(spawn_table[0], 1, spawn_row_len);  // the first floor: species 1 in every place
    floor_no = 1;
    last_floor = 10;
    current_run.dungeon_no = 7;
    start_turns();
    frame();
    const std::vector<std::pair<int, int>> quiet_turn = {{0, 50}};
    const std::vector<std::pair<int, int>> called_turn = {{0, 25}};
    for (const bool calls : {false, true}) {
        SCOPED_TRACE(calls ? "with the ability" : "without");
        player->ability[ab_spawn_up] = calls ? 1 : 0;
        // A seed whose first draw misses.
        unsigned seed = 1;
        for (;; ++seed) {
            seed_rules(seed);
            if (rnd(0, calls ? 25 : 50) != 0) break;
        }
        seed_rules(seed);
        const int dx = player->x == origin_x + 2 ? 1 : -1;
        std::vector<std::pair<int, int>> seen;
        {
            draw_trace t;
            ASSERT_TRUE(command(msg_cmd_move, dx, 0));
            for (const rnd_draw& d : t.draws) seen.emplace_back(d.low, d.high);
        }
        EXPECT_EQ(seen, calls ? called_turn : quiet_turn);
        EXPECT_EQ(list_count(chara_list), 1);
    }
    // A seed whose first draw hits: one monster arrives, in the other room.
    player->ability[ab_spawn_up] = 0;
    unsigned seed = 1;
    for (;; ++seed) {
        seed_rules(seed);
        if (rnd(0, 50) == 0) break;
    }
    seed_rules(seed);
    {
        draw_trace t;
        ASSERT_TRUE(command(msg_cmd_move, player->x == origin_x + 2 ? 1 : -1, 0));
        ASSERT_GE(t.draws.size(), 3u);
        EXPECT_EQ(std::make_pair(t.draws[0].low, t.draws[0].high), std::make_pair(0, 50));
        EXPECT_EQ(std::make_pair(t.draws[1].low, t.draws[1].high), std::make_pair(0, 15));
        EXPECT_EQ(std::make_pair(t.draws.back().low, t.draws.back().high), std::make_pair(0, 2));  // asleep or not
    }
    ASSERT_EQ(list_count(chara_list), 2);
    const chara* m = static_cast<const chara*>(list_get(chara_list, 1));
    EXPECT_EQ(chara_species(m), &monster_def_table[1]);
    const bool other_room = room_at(m->x, m->y) != room_at(player->x, player->y);
    EXPECT_TRUE(other_room || std::abs(m->x - player->x) > 10 || std::abs(m->y - player->y) > 10);
    EXPECT_GE(m->x, origin_x + 11);

    std::memcpy(spawn_table, saved, sizeof saved);
    floor_no = saved_floor;
    last_floor = saved_last;
    current_run.dungeon_no = saved_dungeon;
}

}  // namespace
