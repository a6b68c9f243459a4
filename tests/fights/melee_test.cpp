// The actions that reach the cells next to the actor: the hit rule, the
// lunge's timing, whom a blow finds, the spin, the front skills and the
// possession, the dash, the self and trap actions.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "action/act.h"
#include "action/classes.h"
#include "data/ability_def.h"
#include "data/monster_def.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "engine/messages.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "fights/fight_world.h"

namespace {

using fighttest::pairs;

// Every effect started, as eff_start saw it.
struct started {
    // Holds what eff_start was given, plus the frame it happened in. The pointers belong to the
    // current world and are good until the next restart, so tests compare them before that.
    const tas_class* cls;
    const chara* attacker;
    const chara* target;
    int reply, p1, p2;
    int frame;
};
std::vector<started> starts;
// The trace hook is a plain function and cannot reach the fixture, so SetUp lends it the address
// of frame_no. While it is null, starts are noted with frame -1.
int* frame_counter = nullptr;
void note_start(const tas_class* cls, const chara* a, const chara* t, const floor_object*, int reply, int p1, int p2) {
    starts.push_back({cls, a, t, reply, p1, p2, frame_counter ? *frame_counter : -1});
}

// An effect that answers at once and does nothing.
void probe_create(tas_task* t) { eff_reply(t, tas_rec<eff_blob>(t)); }
// Stands in for a real effect, so that a test sees the action alone: it takes no random number,
// hurts nobody and answers from its create. Its record has to be an eff_blob, which is what
// eff_reply is handed.
const tas_class probe = {kind_work, probe_create, nullptr, nullptr, nullptr, "test_melee_probe", sizeof(eff_blob)};

// Runs an action with the probe as its effect and reads starts to see whom it reached, in which
// direction and in which frame. The effects' own work is left out.
class Melee : public fighttest::FightWorld {
protected:
    // The base comes first because face needs the player it creates. The player ends up looking
    // right, at m.
    void SetUp() override {
        FightWorld::SetUp();
        starts.clear();
        frame_counter = &frame_no;
        eff_start_trace = note_start;
        face(player, 1, 0);
    }
    // The hook and the frame counter are let go before the base takes the world down. frame_step
    // is global, so a test that changed it must not pass it on to the next.
    void TearDown() override {
        eff_start_trace = nullptr;
        frame_counter = nullptr;
        frame_step = 1;
        FightWorld::TearDown();
    }
    // Replaces the whole world in the middle of a test and empties starts. Pointers taken before
    // it, to characters or objects, must be fetched again.
    void restart() {
        TearDown();
        SetUp();
    }
    // dir has two entries and the lowest bit of step says which one is in force, so this sets the
    // facing for the current step and leaves the other.
    static void face(chara* c, int dx, int dy) {
        c->dir[c->step & 1][0] = dx;
        c->dir[c->step & 1][1] = dy;
    }
    // Starts the action and runs it to its answer; false when it never came.
    bool act(chara* actor, const tas_class* action, const tas_class* effect = &probe, int frames = 200) {
        // Clears replies but not starts: a test that acts twice in one world clears starts itself
        // when it counts them again.
        replies.clear();
        frame_no = 0;  // frames counted from the start
        act_start(parent, actor, action, effect);
        return run_until_reply(frames);
    }
    std::vector<const chara*> targets_hit() const {
        std::vector<const chara*> out;
        for (const started& s : starts) out.push_back(s.target);
        return out;
    }
};

// The number of misses in 20 follows from the rule: evasion 0 misses on 0 and 1, evasion 5 on 0 to
// 6, and 10 and 15 alike on 0 to 11, since evasion counts up to 10.
TEST_F(Melee, ABlowMissesOnLowRollsByTheTargetsEvasion) {
    // Every roll of 0..19 against evasions 0, 5, 10 and 15: a miss when the
    // roll is at most min(evasion, 10) + 1.
    for (int evasion : {0, 5, 10, 15}) {
        SCOPED_TRACE(evasion);
        std::set<int> seen;
        // Tries seeds until each of the 20 rolls has turned up; the bound of 3000 keeps a roll
        // that never comes from looping for ever, and the count after the loop then fails.
        for (unsigned seed = 1; seen.size() < 20 && seed < 3000; ++seed) {
            restart();
            m->ability[ab_evasion] = evasion;
            seed_rules(seed);
            draw_trace t;
            ASSERT_TRUE(act(player, &tas_exe_act_atnormal));
            // The probe draws nothing, so the one number is the hit roll.
            ASSERT_EQ(t.draws.size(), 1u);
            const int roll = t.draws[0].result;
            EXPECT_EQ(t.draws[0].high, 19);
            seen.insert(roll);
            const bool miss = roll <= (evasion < 10 ? evasion : 10) + 1;
            EXPECT_EQ(starts.empty(), miss) << "roll " << roll;
            EXPECT_EQ(replies.size(), 1u) << "a miss still answers once the lunge is over";
        }
        EXPECT_EQ(seen.size(), 20u);
    }
    // A sure hit rolls nothing.
    restart();
    pe->base_ability[ab_sure_hit] = 1;
    // Far above the cap of 10, to show that a sure hit does not look at evasion at all.
    m->ability[ab_evasion] = 30;
    chara_recompute(player);
    draw_trace t;
    ASSERT_TRUE(act(player, &tas_exe_act_atnormal));
    EXPECT_EQ(t.draws.size(), 0u);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].p1, 1);
    EXPECT_EQ(starts[0].p2, 0);
    EXPECT_EQ(starts[0].reply, msg_effect_done);
}

struct timing_case {
    const char* what;
    int step;
    bool in_sight;
    // The blow starts at the peak of the lunge and the answer comes at its end. Each frame covers
    // frame_step of the 4 and 8 steps, so a frame step of 2 gives 2 and 4.
    int peak_frame, end_frame;
};

TEST_F(Melee, TheLungeTakesItsFramesOnlyWhereThePlayerSees) {
    const std::vector<timing_case> cases = {
        {"frame step 1", 1, true, 4, 8},
        {"frame step 2", 2, true, 2, 4},
        {"frame step 4", 4, true, 1, 2},
        {"out of sight, all in one frame", 1, false, 1, 1},
    };
    for (const timing_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // Has to follow restart, whose TearDown puts it back to 1.
        frame_step = c.step;
        chara* actor = player;
        chara* target = m;
        if (!c.in_sight) {
            // The corridor monster strikes one placed beyond it.
            actor = far;
            target = plain_monster(cx(11), cy(2));
            face(actor, 1, 0);
        }
        pe->base_ability[ab_sure_hit] = 1;
        chara_recompute(player);
        // far has no pe, so its sure hit goes straight into ability. A miss would start no effect
        // and leave no peak to time.
        actor->ability[ab_sure_hit] = 1;
        ASSERT_TRUE(act(actor, &tas_exe_act_atnormal));
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].target, target);
        EXPECT_EQ(starts[0].frame, c.peak_frame);
        EXPECT_EQ(replies[0].frame, c.end_frame);
        // The picture is back in its cell and the pose is dropped by the time the answer comes.
        EXPECT_EQ(actor->shift_px, 0);
        EXPECT_EQ(actor->attack_pose, 0);
        frame(5);
        EXPECT_EQ(starts.size(), 1u) << "an ended lunge does nothing more";
    }
}

struct reach_case {
    const char* what;
    std::vector<std::string> map;  // 'P' the player, 'M' monsters (in reading order)
    int fx, fy;
    int ability;                   // ab_attack_three, ab_attack_reach2 or -1
    // Monsters are numbered row by row. In the horizontal case 0 is above, 1 ahead and 2 below, so
    // {1, 2, 0} means ahead, below, above.
    std::vector<int> hit;          // indexes into the monsters, in the order struck
};

TEST_F(Melee, WhomABlowFinds) {
    const std::vector<reach_case> cases = {
        {"straight ahead", {"#####", "#PM.#", "#####"}, 1, 0, -1, {0}},
        {"a diagonal past a wall corner finds nobody", {"####", "#P##", "##M#", "####"}, 1, 1, -1, {}},
        {"three ways drops the corner rule", {"####", "#P##", "##M#", "####"}, 1, 1, ab_attack_three, {0}},
        {"two-cell reach drops it too", {"####", "#P##", "##M#", "####"}, 1, 1, ab_attack_reach2, {0}},
        {"three ways, horizontal: ahead, below, above",
         {"#####", "#.M.#", "#PM.#", "#.M.#", "#####"}, 1, 0, ab_attack_three, {1, 2, 0}},
        {"three ways, diagonal: the two beside after the corner",
         {"#####", "#PM.#", "#MM.#", "#####"}, 1, 1, ab_attack_three, {2, 1, 0}},
        {"two cells away across a free cell", {"######", "#P.M.#", "######"}, 1, 0, ab_attack_reach2, {0}},
        {"two cells away is not reached without the reach", {"######", "#P.M.#", "######"}, 1, 0, -1, {}},
        {"the near one is struck, not the far one", {"######", "#PMM.#", "######"}, 1, 0, ab_attack_reach2, {0}},
        {"no reach through a wall", {"######", "#P#M.#", "######"}, 1, 0, ab_attack_reach2, {}},
    };
    for (const reach_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        redraw(c.map);
        // Faced after the map is redrawn, so that the direction belongs to the player as it stands
        // on the new map.
        face(player, c.fx, c.fy);
        pe->base_ability[ab_sure_hit] = 1;
        if (c.ability >= 0) pe->base_ability[c.ability] = 1;
        chara_recompute(player);
        ASSERT_TRUE(act(player, &tas_exe_act_atnormal));
        std::vector<const chara*> want;
        for (int i : c.hit) want.push_back(monsters[static_cast<size_t>(i)]);
        // Compares whole lists, so a wrong order fails as well as a wrong target.
        EXPECT_EQ(targets_hit(), want);
        for (const started& s : starts) {
            // The direction handed to the effect is the sign of the distance, not the distance: a
            // target two cells to the right still gives 1.
            EXPECT_EQ(s.p1, s.target->x > player->x ? 1 : (s.target->x < player->x ? -1 : 0));
            EXPECT_EQ(s.p2, s.target->y > player->y ? 1 : (s.target->y < player->y ? -1 : 0));
        }
    }
}

TEST_F(Melee, APeacefulKeeperIsPassedOverUntilThePlayerIsBerserk) {
    chara* keeper = add_monster(mon_shopkeeper, cx(5), cy(1));
    // Moves m out of reach, so that the keeper on the diagonal is the only one the blow could
    // find.
    m->x = cx(6);
    face(player, 1, -1);
    pe->base_ability[ab_sure_hit] = 1;
    chara_recompute(player);
    shop_state.keeper_hostile = 0;
    ASSERT_TRUE(act(player, &tas_exe_act_atnormal));
    EXPECT_TRUE(starts.empty());
    pe->timed_status[ab_berserk] = 3;
    chara_recompute(player);
    ASSERT_TRUE(act(player, &tas_exe_act_atnormal));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].target, keeper);
}

TEST_F(Melee, SwingingAtNothingUncoversATrapInFront) {
    // Puts m behind the player, which leaves the cell in front empty but for the trap.
    m->x = cx(2);
    floor_object* trap = trap_object_new(1);
    ASSERT_NE(trap, nullptr);
    trap->x = cx(5);
    trap->y = cy(2);
    list_append(floor_object_list, trap);
    pe->base_ability[ab_sense_traps] = 1;
    chara_recompute(player);
    ASSERT_TRUE(act(player, &tas_exe_act_atnormal));
    EXPECT_EQ(trap->known, 0) << "a player who senses traps sees it already";
    pe->base_ability[ab_sense_traps] = 0;
    chara_recompute(player);
    ASSERT_TRUE(act(player, &tas_exe_act_atnormal));
    EXPECT_EQ(trap->known, 1);

    // A monster's swing at nothing uncovers it too, and only the player's
    // sense of traps decides whether there is anything left to uncover.
    trap->known = 0;
    const int px = player->x, py = player->y;
    // The player steps back and m takes its old cell, facing the same trap. The player's sense of
    // traps is still off from above, so the trap can be uncovered.
    player->x = cx(2);
    m->x = px;
    m->y = py;
    face(m, 1, 0);
    ASSERT_TRUE(act(m, &tas_exe_act_atnormal));
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(trap->known, 1);
}

TEST_F(Melee, TheSpinStrikesAllEightCellsTheStartLast) {
    redraw({"#####", "#MMM#", "#MPM#", "#MMM#", "#####"});
    face(player, 0, 1);
    pe->base_ability[ab_sure_hit] = 1;
    chara_recompute(player);
    ASSERT_TRUE(act(player, &tas_exe_act_abareru));
    // The turn begins with the facing after the player's own and goes round until it is back at
    // (0, 1), which is why that one comes last.
    const int facings[8][2] = {{-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}};
    ASSERT_EQ(starts.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(starts[static_cast<size_t>(i)].target->x - player->x, facings[i][0]) << i;
        EXPECT_EQ(starts[static_cast<size_t>(i)].target->y - player->y, facings[i][1]) << i;
        EXPECT_EQ(starts[static_cast<size_t>(i)].p1, facings[i][0]);
        // The last of the eight blows therefore starts 14 frames after the first.
        EXPECT_EQ(starts[static_cast<size_t>(i)].frame - starts[0].frame, 2 * i) << "two frames a step";
    }
    EXPECT_EQ(player->dir[0][0], 0);
    EXPECT_EQ(player->dir[0][1], 1);
    EXPECT_EQ(replies.size(), 1u);
    // Runs on past the end to show that the spin has really stopped and does not answer again.
    frame(10);
    EXPECT_EQ(replies.size(), 1u);

    // A facing that is none of the eight still comes round, from the first.
    restart();
    face(player, 0, 0);
    ASSERT_TRUE(act(player, &tas_exe_act_abareru));
    EXPECT_EQ(player->dir[0][0], -1);
    EXPECT_EQ(player->dir[0][1], 1);
}

TEST_F(Melee, FrontSkillsAndThePossessionStartTheirEffectOnce) {
    ASSERT_TRUE(act(player, &tas_exe_act_skill_front));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].target, m);
    // The same peak frame as the plain lunge at frame step 1.
    EXPECT_EQ(starts[0].frame, 4);
    // Nobody in front: no effect, an answer all the same.
    starts.clear();
    face(player, -1, 0);
    ASSERT_TRUE(act(player, &tas_exe_act_skill_front));
    EXPECT_TRUE(starts.empty());
    // Two cells ahead with the skill reach, no cell tested between.
    starts.clear();
    face(player, 1, 0);
    m->x = cx(6);
    pe->base_ability[ab_skill_reach2] = 1;
    chara_recompute(player);
    ASSERT_TRUE(act(player, &tas_exe_act_skill_front));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].target, m);

    // The possession lunges a whole cell, once.
    starts.clear();
    m->x = cx(5);
    ASSERT_TRUE(act(player, &tas_exe_act_skill_noriuturi));
    ASSERT_EQ(starts.size(), 1u);
    // A whole cell takes 16 frames, against the 4 to the peak of a plain lunge, and the effect and
    // the answer fall in the same frame.
    EXPECT_EQ(starts[0].frame, 16);
    EXPECT_EQ(replies[0].frame, 16);
    EXPECT_EQ(player->shift_px, 0);
    frame(40);
    EXPECT_EQ(starts.size(), 1u);
}

TEST_F(Melee, TheDashRunsFourCellsThroughWhomItHits) {
    redraw({"##########", "#P.M.....#", "##########"});
    chara* in_way = monsters.back();
    face(player, 1, 0);
    const int x0 = player->x;
    draw_trace t;
    ASSERT_TRUE(act(player, &tas_exe_act_dash));
    // No sure hit was given and yet there is no hit roll: the single draw checked below is the
    // settling one.
    ASSERT_EQ(starts.size(), 1u) << "hit once, then passed";
    EXPECT_EQ(starts[0].target, in_way);
    EXPECT_EQ(player->x, x0 + 4);
    EXPECT_EQ(current_run.view_px, 0);
    ASSERT_EQ(t.draws.size(), 1u) << "the one draw of settling";

    // Against a wall it stops before it.
    restart();
    redraw({"######", "#P..##", "######"});
    face(player, 1, 0);
    const int x1 = player->x;
    ASSERT_TRUE(act(player, &tas_exe_act_dash));
    // Two free cells and then the wall, so it goes 2 of its 4 cells.
    EXPECT_EQ(player->x, x1 + 2);

    // Ending on somebody's cell, it settles on the nearest free one.
    restart();
    // The monster stands exactly four cells ahead, on the cell where the dash would end. The map
    // has a single row, so the cell it settles on must be in that row.
    redraw({"##########", "#P...M...#", "##########"});
    chara* last = monsters.back();
    face(player, 1, 0);
    ASSERT_TRUE(act(player, &tas_exe_act_dash));
    EXPECT_NE(player->x, last->x);
    EXPECT_EQ(player->y, last->y);

    // A monster's dash moves by its own shift.
    restart();
    face(far, 1, 0);
    far->x = cx(8);
    ASSERT_TRUE(act(far, &tas_exe_act_dash));
    EXPECT_EQ(far->shift_px, 0);
    EXPECT_GT(far->x, cx(8));
}

TEST_F(Melee, SelfAndTrapActions) {
    ASSERT_TRUE(act(m, &tas_exe_act_me));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].attacker, m);
    EXPECT_EQ(starts[0].target, m);
    // A trap a monster set off is the player's doing, in the player's facing.
    starts.clear();
    face(player, 0, -1);
    ASSERT_TRUE(act(m, &tas_exe_act_trap));
    ASSERT_EQ(starts.size(), 1u);
    // The trap's victim is the actor, but the attacker and the direction are taken from the
    // player, here facing up, which gives (0, -1).
    EXPECT_EQ(starts[0].attacker, player);
    EXPECT_EQ(starts[0].target, m);
    EXPECT_EQ(starts[0].p1, 0);
    EXPECT_EQ(starts[0].p2, -1);
    EXPECT_GT(replies[0].frame, starts[0].frame) << "the pause after it, in sight";
}

}  // namespace
