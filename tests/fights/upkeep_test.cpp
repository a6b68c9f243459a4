// The turn's upkeep: regeneration with and without its abilities, hunger
// and its texts down to starvation, poison on monsters, and the dead taken
// off the floor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ability_def.h"
#include "data/monster_def.h"
#include "dungeon/turn/upkeep.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/run_tables.h"
#include "engine/ptr_list.h"
#include "engine/settings.h"
#include "fights/fight_world.h"

namespace {

class Upkeep : public fighttest::FightWorld {
protected:
    void SetUp() override {
        FightWorld::SetUp();
        pe->satiety = 100;
        pe->hunger_frac = 0.0;
    }
    void restart() {
        TearDown();
        SetUp();
    }
    // HP gained on each of n turns from max - 100.
    std::vector<int> regen_gains(int n) {
        player->max_hp = 500;
        player->hp = 400;
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            const int before = player->hp;
            turn_upkeep();
            out.push_back(player->hp - before);
        }
        return out;
    }
};

struct regen_case {
    const char* what;
    int ability;  // given to the player, or -1
    int timed;    // a status put on for the turns, or -1
    int satiety;
    std::vector<int> gains;
};

TEST_F(Upkeep, RegenerationCarriesItsFraction) {
    const std::vector<regen_case> cases = {
        {"one a turn", -1, -1, 100, {1, 1, 1, 1, 1, 1}},
        {"half again: one, two, one, two", ab_regen_half, -1, 100, {1, 2, 1, 2, 1, 2}},
        {"one more: two a turn", ab_regen_one, -1, 100, {2, 2, 2, 2, 2, 2}},
        {"none while poisoned", -1, ab_poison, 100, {0, 0, 0, 0, 0, 0}},
        {"none while starving (and starving hurts)", -1, -1, 0, {-10, -10, -10, -10, -10, -10}},
    };
    for (const regen_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        if (c.ability >= 0) pe->base_ability[c.ability] = 1;
        if (c.timed >= 0) pe->timed_status[c.timed] = 50;
        chara_recompute(player);
        pe->satiety = c.satiety;
        EXPECT_EQ(regen_gains(6), c.gains);
    }
    // A new run starts without the carried half.
    restart();
    pe->base_ability[ab_regen_half] = 1;
    chara_recompute(player);
    regen_gains(1);
    EXPECT_DOUBLE_EQ(upkeep_carry.regen, 0.5);
    upkeep_reset();
    EXPECT_DOUBLE_EQ(upkeep_carry.regen, 0.0);
    EXPECT_EQ(upkeep_carry.previous_satiety, 100);
}

struct hunger_case {
    const char* what;
    int ability;
    bool trap_search;
    int drop_per_1000;
};

TEST_F(Upkeep, HungerGrowsByItsRate) {
    const std::vector<hunger_case> cases = {
        {"0.12 a turn", -1, false, 120},
        {"faster with ab_hunger_fast", ab_hunger_fast, false, 160},
        {"slower with ab_hunger_slow", ab_hunger_slow, false, 80},
        {"twice as fast while searching for traps", -1, true, 240},
    };
    for (const hunger_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        if (c.ability >= 0) pe->base_ability[c.ability] = 1;
        chara_recompute(player);
        pe->trap_search = c.trap_search;
        int eaten = 0;
        for (int i = 0; i < 1000; ++i) {
            const int before = pe->satiety;
            turn_upkeep();
            eaten += before - pe->satiety;
            pe->satiety = 100;  // fed again, so the count goes on
            player->hp = player->max_hp;
        }
        // The fractions are summed a turn at a time in binary floating point:
        // the last fraction of the thousand turns may still be short of whole.
        EXPECT_GE(eaten, c.drop_per_1000 - 1);
        EXPECT_LE(eaten, c.drop_per_1000);
    }
    // The first point of satiety goes on the ninth turn (9 x 0.12 >= 1).
    restart();
    for (int i = 1; i <= 9; ++i) {
        turn_upkeep();
        EXPECT_EQ(pe->satiety, i < 9 ? 100 : 99) << i;
    }
}

TEST_F(Upkeep, HungerSpeaksAtTwentyTenAndZeroOnceEachThenStarves) {
    pe->satiety = 22;
    std::vector<std::string> said;
    int starving_from = -1;
    for (int turn = 0; turn < 400 && !player->dead; ++turn) {
        log_lines.clear();
        turn_upkeep();
        for (const std::string& l : log_lines) said.push_back(l);
        if (pe->satiety == 0 && starving_from < 0) starving_from = turn;
    }
    ASSERT_GE(said.size(), 3u);
    EXPECT_EQ(said[0], "お腹が空いてきた。");
    EXPECT_EQ(said[1], "お腹が空いて目が回ってきた。");
    EXPECT_EQ(said[2], "このままでは飢え死にしてしまう！");
    // Starving takes max HP / 50 a turn, as damage of the player's own:
    // indirect (no damaged flag, no gains), to death.
    EXPECT_TRUE(player->dead);
    EXPECT_EQ(said.back(), named(player, "は倒れた。"));
    EXPECT_EQ(said.size(), 4u);
    EXPECT_EQ(player->damaged, 0);
    EXPECT_EQ(pe->dungeon_state, dstate_dead) << "the next input starts the game over";
    EXPECT_EQ(list_get(chara_list, 0), player) << "the player stays on the list";
}

TEST_F(Upkeep, PoisonKillsMonstersAndTheDeadLeave) {
    m->max_hp = m->hp = 50;
    m->ability[ab_poison] = 99;
    far->target = m;
    player->target = m;
    kill_count[1] = 0;
    int turns = 0;
    while (!m->dead && turns < 40) {
        const int before = m->hp;
        turn_upkeep();
        ++turns;
        if (list_count(chara_list) < 3) break;
        EXPECT_EQ(before - m->hp, 50 / 25 + 1);
    }
    // 50 HP at 3 a turn: the 17th turn empties it; it leaves in the same
    // upkeep, nobody aiming at it any more, no kill to anyone's name.
    EXPECT_EQ(turns, 17);
    EXPECT_EQ(list_count(chara_list), 2);
    EXPECT_EQ(list_get(chara_list, 1), far);
    EXPECT_EQ(far->target, nullptr);
    EXPECT_EQ(player->target, nullptr);
    EXPECT_EQ(kill_count[1], 0);
    EXPECT_EQ(list_count(pe->kills), 0);
    m = nullptr;
}

TEST_F(Upkeep, EveryCharacterStartsTheTurnAfreshAndStoryKillsCount) {
    far->fire_hit = far->exploded = far->woken = far->fell_asleep = 1;
    far->action[0] = plan_attack;
    far->action[1] = plan_move;
    // A story monster killed this turn counts towards the fixed floor.
    int story = -1;
    for (int s = 0; s < monster_kind_count && story < 0; ++s)
        if (monster_def_table[s].rank == rank_story) story = s;
    ASSERT_GE(story, 0);
    chara* boss = add_monster(story, cx(2), cy(3));
    boss->dead = 1;
    boss_kills = 0;
    turn_upkeep();
    EXPECT_EQ(far->fire_hit + far->exploded + far->woken + far->fell_asleep, 0);
    EXPECT_EQ(far->action[0], plan_undecided);
    EXPECT_EQ(far->action[1], plan_undecided);
    EXPECT_EQ(boss_kills, 1);
    EXPECT_EQ(list_count(chara_list), 3);
}

}  // namespace
