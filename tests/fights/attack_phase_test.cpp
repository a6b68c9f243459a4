// The stages that walk the characters one at a time: the monster attack
// phase, the per-turn countdowns with the egg and the timer bomb, monsters
// lured onto traps, and a trap springing under the player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action/act.h"
#include "action/classes.h"
#include "data/ability_def.h"
#include "data/monster_def.h"
#include "data/skill_def.h"
#include "dungeon/turn/attack_phase.h"
#include "dungeon/turn/object_gather.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "fights/fight_world.h"

namespace {

using fighttest::low_high;
using fighttest::pairs;

// One effect as the start hook saw it. The pointers serve for comparing identity and own nothing,
// so an entry must not be followed once its character is freed or the world rebuilt.
struct started {
    const tas_class* cls;
    const chara* attacker;
    const chara* target;
};
std::vector<started> starts;
// Appends in start order, which the tests read as the order of events. The object and the three
// numbers are dropped because no test here looks at them.
void note_start(const tas_class* cls, const chara* a, const chara* t, const floor_object*, int, int, int) {
    starts.push_back({cls, a, t});
}

class Phase : public fighttest::FightWorld {
protected:
    // The base world comes first because the later steps use what it sets up, such as the player.
    // With 999 HP a few blows leave the player standing and still show as a loss.
    void SetUp() override {
        FightWorld::SetUp();
        answering_log();
        starts.clear();
        eff_start_trace = note_start;
        player->hp = player->max_hp = 999;
    }
    // The hook goes before the world does, so nothing started during the teardown lands in starts.
    void TearDown() override {
        eff_start_trace = nullptr;
        FightWorld::TearDown();
    }
    // Runs both overrides above, so the hook, the log and the 999 HP are set again. m, far and pe
    // are assigned anew, but a local chara pointer from before the call is stale.
    void restart() {
        TearDown();
        SetUp();
    }
    // A monster next to the player that planned to strike it.
    void plan_blows(chara* c, int blows) {
        // Both sub-steps get the direction, but only the first ones, up to blows, attack: 1 gives
        // attack then wait, 2 gives attack twice. The direction is a difference of cells, so the
        // monster must already stand beside the player.
        c->target = player;
        for (int s = 0; s < 2; ++s) {
            c->action[s] = s < blows ? plan_attack : plan_wait;
            c->dir[s][0] = player->x - c->x;
            c->dir[s][1] = player->y - c->y;
        }
        c->ability[ab_sure_hit] = 1;
    }
    // Clears only replies, so replies[0] belongs to this stage; starts and flushes run on from
    // earlier calls unless the test clears them. False means no reply came within the given
    // frames.
    bool run_stage(const tas_class* cls, int state = tas_state_active, int frames = 600) {
        replies.clear();
        tas_create(parent, cls, state, nullptr, 0);
        return run_until_reply(frames);
    }
    std::vector<const chara*> strikers() const {
        std::vector<const chara*> out;
        for (const started& s : starts)
            if (s.cls == &tas_exe_eff_normalat) out.push_back(s.attacker);
        return out;
    }
};

TEST_F(Phase, MonstersActOneAfterAnotherBothSubStepsEach) {
    // A with two blows, then B with one, each followed by its explosion
    // check and its log.
    chara* a = m;
    chara* b = plain_monster(cx(4), cy(1));
    plan_blows(a, 2);
    plan_blows(b, 1);
    pe->hurt_this_turn = pe->logged_this_turn = 0;
    ASSERT_TRUE(run_stage(&tas_ctr_dnenemyatack, tas_state_exempt));
    EXPECT_EQ(replies[0].type, msg_enemy_attacks_done);
    // In the order of the characters' list, each both its blows.
    std::vector<const chara*> order;
    // The expected order is built from chara_list itself instead of assuming that a stands before
    // b: a counts twice, b once and anybody else not at all, which makes three entries.
    for (int i = 0; i < list_count(chara_list); ++i) {
        const chara* c = static_cast<const chara*>(list_get(chara_list, i));
        for (int n = 0; n < (c == a ? 2 : c == b ? 1 : 0); ++n) order.push_back(c);
    }
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(strikers(), order);
    EXPECT_EQ(flushes, (std::vector<int>{msg_act_begin, msg_act_begin, msg_act_begin}));
    EXPECT_LT(player->hp, 999);
    EXPECT_EQ(pe->logged_this_turn, 1);
    EXPECT_EQ(a->action[0], plan_none) << "carried out";
    EXPECT_EQ(a->action[1], plan_none);
    // A wait is not carried out, so it stays as planned while the finished blows are reset to
    // plan_none.
    EXPECT_EQ(b->action[1], plan_wait);
}

TEST_F(Phase, WhatCannotBePaidOrReachedIsNotDone) {
    // A special it cannot pay for, a blow at nobody in front, the dead, the
    // player: nothing is started and the phase answers.
    int species = -1;
    // Takes the first kind of rank 0 whose special costs MP, so that 0 MP surely falls short. The
    // assertion below stops the test if the table has none.
    for (int k = 1; k < monster_kind_count && species < 0; ++k) {
        const int sk = monster_def_table[k].special_skill;
        if (sk > 0 && skill_def_table[sk].mp_cost > 0 && monster_def_table[k].rank == 0) species = k;
    }
    ASSERT_GE(species, 0);
    chara* poor = add_monster(species, cx(4), cy(1));
    for (int& v : poor->ability) v = 0;
    poor->target = player;
    poor->action[0] = plan_special;
    poor->action[1] = plan_wait;
    poor->dir[0][0] = 0;
    poor->dir[0][1] = 1;
    poor->mp = 0;
    far->target = player;
    far->action[0] = plan_attack;  // the player is not in front of it
    far->action[1] = plan_wait;
    plan_blows(m, 2);
    // Its plan is a valid one, two blows beside the player, so death alone is what holds it back.
    m->dead = 1;
    player->action[0] = plan_attack;
    ASSERT_TRUE(run_stage(&tas_ctr_dnenemyatack, tas_state_exempt));
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(flushes.empty());
    EXPECT_TRUE(log_lines.empty()) << "not even the failure line: it was never tried";
    EXPECT_EQ(replies.size(), 1u);
    EXPECT_EQ(poor->action[0], plan_special);

    // An attack aimed at the player marks it hurt before the blow, also when
    // the blow never lands (a light wall takes it).
    restart();
    plan_blows(m, 1);
    // The barrier is entered in pe and chara_recompute carries it into the player's ability list,
    // where the last check finds it used up.
    pe->barrier_status[ab_light_wall] = 1;
    chara_recompute(player);
    pe->hurt_this_turn = 0;
    ASSERT_TRUE(run_stage(&tas_ctr_dnenemyatack, tas_state_exempt));
    EXPECT_EQ(pe->hurt_this_turn, 1);
    EXPECT_EQ(player->hp, 999);
    EXPECT_EQ(player->ability[ab_light_wall], 0);
}

TEST_F(Phase, PickUpsAndMealsAreSkillsOfTheirOwn) {
    floor_object* o = add_item(166, m->x, m->y);
    ASSERT_NE(o, nullptr);
    m->action[0] = plan_pick_up;
    m->target = nullptr;
    ASSERT_TRUE(run_stage(&tas_ctr_dnenemyatack, tas_state_exempt));
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts[0].cls, &tas_exe_eff_gatheritem);
    EXPECT_EQ(list_count(chara_mext(m)->items), 1);
    // The second run goes on in the same world, with the item already in the monster's bag. The
    // first run's starts must be emptied for starts[0] to be the meal's.
    starts.clear();
    m->action[0] = plan_eat;
    ASSERT_TRUE(run_stage(&tas_ctr_dnenemyatack, tas_state_exempt));
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts[0].cls, &tas_exe_eff_dropeatitem);
}

TEST_F(Phase, MonsterStatusesCountDownOncePerTurn) {
    // Starting at 2 tells one countdown apart from a status that is cleared outright or counted
    // twice, which would both leave 0.
    for (int s : {ab_invincible, ab_paralysis, ab_confusion, ab_berserk}) m->ability[s] = 2;
    m->ability[ab_sleep] = 2;  // counted elsewhere
    ASSERT_TRUE(run_stage(&tas_ctr_timer_bomb));
    EXPECT_EQ(replies[0].type, msg_timer_bomb_done);
    for (int s : {ab_invincible, ab_paralysis, ab_confusion, ab_berserk}) EXPECT_EQ(m->ability[s], 1) << s;
    EXPECT_EQ(m->ability[ab_sleep], 2);
}

TEST_F(Phase, ATimerBombOnThePlayerGoesOffOnItsThirdCountdown) {
    pe->timed_status[ab_time_bomb] = 3;
    chara_recompute(player);
    player->hp = 300;
    // Each pass is one turn's countdown: 3 becomes 2, then 1, and nothing starts; the third pass
    // reaches 0 and sets off the bomb.
    for (int turn = 1; turn <= 3; ++turn) {
        starts.clear();
        ASSERT_TRUE(run_stage(&tas_ctr_timer_bomb));
        EXPECT_EQ(pe->timed_status[ab_time_bomb], 3 - turn);
        if (turn < 3) {
            EXPECT_TRUE(starts.empty());
            EXPECT_EQ(player->hp, 300);
        }
    }
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts[0].cls, &tas_exe_eff_bomb);
    EXPECT_EQ(player->hp, 300 / 3 + 1) << "caught in its own blast";
    EXPECT_EQ(player->ability[ab_time_bomb], 0);
}

TEST_F(Phase, AnEggHatchesIntoAMonsterOfTheFloorsAbove) {
    floor_no = 5;
    // Rows 0 to 3 hold the ids 2 to 5, one id to a row, so the hatched id names its row. The 50 in
    // the other rows would give away a draw from too deep.
    for (int r = 0; r < spawn_floor_rows; ++r)
        for (int k = 0; k < spawn_row_len; ++k) spawn_table[r][k] = static_cast<uint8_t>(r < 4 ? 2 + r : 50);
    spawn_table[1][3] = 255;  // an empty slot
    m->ability[ab_egg] = 1;
    seed_rules(77);
    draw_trace t;
    ASSERT_TRUE(run_stage(&tas_ctr_timer_bomb));
    ASSERT_GE(t.draws.size(), 3u);
    EXPECT_EQ(pairs(t)[0], (low_high{1, 3})) << "the colour";
    EXPECT_EQ(pairs(t)[1], (low_high{0, 3})) << "a row of the floors above";
    EXPECT_EQ(pairs(t)[2], (low_high{0, 15})) << "a slot";
    const int row = t.draws[1].result;
    const monster_def* def = chara_species(m);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->id, 2 + row);
    EXPECT_EQ(m->colour, t.draws[0].result);
    EXPECT_EQ(m->ability[ab_egg], 0);

    // An empty slot takes one of the row's filled ones, with one more draw.
    for (unsigned seed = 1; seed < 400; ++seed) {
        chara* e = plain_monster(cx(2), cy(4));
        e->ability[ab_egg] = 1;
        seed_rules(seed);
        draw_trace u;
        ASSERT_TRUE(run_stage(&tas_ctr_timer_bomb));
        if (u.draws.size() >= 3 && u.draws[1].result == 1 && u.draws[2].result == 3) {
            ASSERT_GE(u.draws.size(), 4u);
            // Fifteen of the row's sixteen slots are filled, hence the range 0 to 14, and all of
            // them hold id 3.
            EXPECT_EQ(pairs(u)[3], (low_high{0, 14}));
            EXPECT_EQ(chara_species(e)->id, 3);
            return;
        }
        // Unlinked before it is freed, so the list never holds a dead pointer, and the cell is
        // empty for the next seed's egg.
        list_remove_item(chara_list, e);
        chara_free(e);
    }
    ADD_FAILURE() << "no seed drew the empty slot";
}

struct lure_case {
    const char* what;
    bool lure;
    bool known;
    bool same_room;
    int last_action;
    bool immune;
    bool triggers;
};

TEST_F(Phase, MonstersSpringTrapsOnlyWhileThePlayerLuresThem) {
    // The first row meets all the conditions and each later row breaks just one, so a failure
    // names the condition concerned.
    const std::vector<lure_case> cases = {
        {"lured onto a known trap after a step", true, true, true, plan_move, false, true},
        {"without the lure", false, true, true, plan_move, false, false},
        {"a hidden trap", true, false, true, plan_move, false, false},
        {"out of the player's room", true, true, false, plan_move, false, false},
        {"it did not step", true, true, true, plan_attack, false, false},
        {"immune to traps", true, true, true, plan_move, true, false},
    };
    for (const lure_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        chara* v = c.same_room ? m : far;
        floor_object* trap = trap_object_new(1);  // poison
        trap->x = v->x;
        trap->y = v->y;
        trap->known = c.known;
        list_append(floor_object_list, trap);
        pe->base_ability[ab_trap_lure] = c.lure ? 1 : 0;
        chara_recompute(player);
        v->last_act_step = 1;
        v->action[1] = c.last_action;
        v->ability[ab_trap_immune] = c.immune;
        EXPECT_EQ(monster_triggers_trap(v), c.triggers);
        ASSERT_TRUE(run_stage(&tas_ctr_enemy_trap));
        EXPECT_EQ(replies[0].type, msg_enemy_trap_done);
        if (c.triggers) {
            ASSERT_EQ(starts.size(), 1u);
            EXPECT_EQ(starts[0].cls, &tas_exe_eff_poison);
            EXPECT_EQ(starts[0].attacker, player) << "a trap is the player's doing";
            EXPECT_EQ(starts[0].target, v);
        } else {
            EXPECT_TRUE(starts.empty());
        }
    }
}

TEST_F(Phase, AHiddenTrapUnderThePlayerSpringsFourTimesInFive) {
    int sprung = 0, rolls = 0;
    // Every tenth seed searches, which leaves 180 that can spring, and at four in five about 144
    // do. The limits 120 and 170 leave room for chance on both sides.
    for (unsigned seed = 1; seed <= 200; ++seed) {
        restart();
        floor_object* trap = trap_object_new(2);  // paralysis
        trap->x = player->x;
        trap->y = player->y;
        list_append(floor_object_list, trap);
        const bool searching = seed % 10 == 0;
        pe->trap_search = searching;
        seed_rules(seed);
        draw_trace t;
        // The stage takes its mode as one byte of start data, which run_stage cannot pass, so the
        // task is created by hand.
        const uint8_t mode = 0;
        replies.clear();
        tas_create(parent, &tas_ctr_object_gather, tas_state_active, &mode, 1);
        ASSERT_TRUE(run_until_reply(100));
        EXPECT_EQ(replies[0].type, msg_gather_done);
        ASSERT_GE(t.draws.size(), 1u);
        EXPECT_EQ(pairs(t)[0], (low_high{0, 4}));
        EXPECT_EQ(trap->known, 1);
        // One draw from 0 to 4 decides, and only 0 spares the player. It is drawn for a searching
        // player too, though the trap then never springs.
        const bool springs = t.draws[0].result != 0 && !searching;
        EXPECT_EQ(!starts.empty(), springs);
        if (springs) {
            EXPECT_EQ(starts[0].cls, &tas_exe_eff_stan);
            EXPECT_EQ(starts[0].attacker, player);
            ++sprung;
        } else {
            EXPECT_NE(log_lines.back().find("しかし罠にはかからなかった。"), std::string::npos);
        }
        ++rolls;
    }
    EXPECT_GT(sprung, 120);
    EXPECT_LT(sprung, 170);
    EXPECT_EQ(rolls, 200);
}

}  // namespace
