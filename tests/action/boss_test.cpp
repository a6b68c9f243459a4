// The boss attack on the small world: what each story species chooses in
// each phase and whom it aims at, the passes that give the skill's MP back,
// the spirit king's own count of phases and colours, the dispels that come
// before everything, the summoner's head count, and the draws each chooser
// makes only where its branch is reached.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action/act.h"
#include "action/area.h"
#include "action/boss.h"
#include "action/classes.h"
#include "action/flights.h"
#include "action/floor_effects.h"
#include "data/ability_def.h"
#include "data/monster_def.h"
#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/task.h"
#include "support/action_world.h"
#include "support/draw_trace.h"

namespace {

using acttest::low_high;
using acttest::pairs;

// Looks a class up by its registered name. An unknown name is reported here but does not stop the
// test, so the null goes on into the caller's comparison.
const tas_class* cls(const char* name) {
    const tas_class* c = tas_class_by_name(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Whom a table row expects as target; resolved to a character only once the boss exists. For
// actions the value is not compared.
enum aim { none, self, at_player, ally };

struct start_seen {
    const tas_class* cls;
    const chara* target;
    int reply;
};
// Filled through the trace hook and kept at file level, so SetUp has to empty it for each test.
std::vector<start_seen> starts;
void note_start(const tas_class* c, const chara*, const chara* t, const floor_object*, int r, int, int) {
    starts.push_back({c, t, r});
}

// Fixture with the standard floor and the start trace connected, plus a helper that places a boss
// in a given phase.
class Boss : public acttest::ActionWorld {
protected:
    void SetUp() override {
        ActionWorld::SetUp();
        standard_floor();
        starts.clear();
        // Connected after the floor is built, so that only starts made by the test itself are
        // recorded.
        eff_start_trace = note_start;
    }
    void TearDown() override {
        eff_start_trace = nullptr;
        ActionWorld::TearDown();
    }
    // Puts each boss on the same cell. Tests that need several stack them there, or move them
    // where the distance matters.
    chara* boss_of(int species, int phase = 0) {
        chara* b = add_monster(species, cx(6), cy(3));
        chara_mext(b)->ai_phase = phase;
        return b;
    }
};

// Calls the chooser directly, without starting a task, and compares its answer with one row per
// species and phase. Since the phase alone decides here, a fresh monster is enough for each row.
TEST_F(Boss, EachSpeciesAndPhaseStartsItsAttackOnItsTarget) {
    // What one species in one phase should choose; null class names mean that the choice must hold
    // null there too.
    struct row {
        int species, phase;
        boss_choice::kind_t kind;
        const char* cls;
        const char* second;  // an action's effect class
        aim target;
    };
    using K = boss_choice;
    const std::vector<row> table = {
        {147, 0, K::effect, "tas_exe_eff_recovery2", nullptr, self},
        {147, 1, K::pass, nullptr, nullptr, none},  // no partner for the first イーサ
        {147, 2, K::effect, "tas_exe_eff_warp", nullptr, self},
        {147, 3, K::action, "tas_exe_act_fireball2", "tas_exe_eff_fire2", none},
        {147, 4, K::effect, "tas_exe_eff_monster_comefrom", nullptr, self},
        {150, 1, K::pass, nullptr, nullptr, none},  // her partner is not on the floor
        {153, 0, K::effect, "tas_exe_eff_power_stock", nullptr, self},
        {153, 1, K::action, "tas_exe_act_spell", "tas_exe_eff_hikiyose", none},
        {153, 2, K::action, "tas_exe_act_spell", "tas_exe_eff_poison", none},
        {153, 3, K::action, "tas_exe_act_spell", "tas_exe_eff_stan", none},
        {153, 4, K::action, "tas_exe_act_spell", "tas_exe_eff_confuse", none},
        {153, 5, K::action, "tas_exe_act_spell", "task_exe_eff_mpdamage", none},
        {153, 6, K::action, "tas_exe_act_spell", "tas_exe_eff_power_down_skill", none},
        {153, 7, K::action, "tas_exe_act_spell", "tas_exe_eff_magic_down_skill", none},
        {153, 8, K::pass, nullptr, nullptr, none},
        {160, 0, K::pass, nullptr, nullptr, none},  // nobody hurt
        {160, 1, K::action, "tas_exe_act_fireball2", "tas_exe_eff_fire2", none},
        {161, 0, K::pass, nullptr, nullptr, none},
        {162, 0, K::action, "tas_exe_act_darkfire", "tas_exe_eff_darkfire", none},
        {162, 1, K::action, "tas_exe_act_fireball2", "tas_exe_eff_fire2", none},
        {162, 2, K::action, "tas_exe_act_spell", "tas_exe_eff_enemy_curese_object", none},
        {162, 3, K::action, "tas_exe_act_spell", "task_exe_eff_hp_stolen", none},
        {162, 4, K::action, "tas_exe_act_spell", "tas_exe_eff_stan", none},
        {162, 5, K::action, "tas_exe_act_spell", "task_exe_eff_mp_stolen", none},
        {162, 6, K::action, "tas_exe_act_spell", "tas_exe_eff_hikiyose", none},
        {162, 7, K::action, "tas_exe_act_spell", "tas_exe_eff_warp", none},
        {162, 8, K::action, "tas_exe_act_spell", "tas_exe_eff_timerbombset", none},
        {162, 9, K::action, "tas_exe_act_dash", "tas_exe_eff_normalat", none},
        {162, 12, K::action, "tas_exe_act_dash", "tas_exe_eff_normalat", none},
        {162, 13, K::action, "tas_exe_act_spell", "tas_exe_eff_enemy_curese_object", none},
        {162, 14, K::action, "tas_exe_act_spell", "tas_exe_eff_enemy_curese_object", none},
        {162, 15, K::action, "tas_exe_act_meteo_boss", "tas_exe_act_darkmeteo2_one", none},
        {162, 16, K::pass, nullptr, nullptr, none},
        {163, 0, K::pass, nullptr, nullptr, none},  // has the skill, has no chooser
        {168, 0, K::effect, "tas_exe_eff_ice_prison", nullptr, at_player},
        {168, 1, K::effect, "tas_exe_eff_monster_comefrom", nullptr, self},
        {168, 2, K::action, "tas_exe_act_meteo_boss", "tas_exe_act_icemeteo_one", none},
        {168, 3, K::action, "tas_exe_act_bomb_chain", nullptr, none},
        {168, 4, K::action, "tas_exe_act_firebarn", nullptr, none},
        {168, 5, K::effect, "tas_exe_eff_status_recovery", nullptr, at_player},
        {168, 6, K::pass, nullptr, nullptr, none},
        {171, 0, K::effect, "tas_exe_eff_status_recovery", nullptr, at_player},
        {171, 1, K::effect, "tas_exe_eff_monster_comefrom", nullptr, self},
        {171, 2, K::action, "tas_exe_act_bakuenken", nullptr, none},
        {171, 3, K::action, "tas_exe_act_anenken", nullptr, none},
        {171, 4, K::action, "tas_exe_act_dash", "tas_exe_eff_normalat", none},
    };
    for (const row& r : table) {
        SCOPED_TRACE(std::to_string(r.species) + " phase " + std::to_string(r.phase));
        chara* b = boss_of(r.species, r.phase);
        draw_trace tr;
        const boss_choice c = boss_choose(b, b);
        EXPECT_TRUE(tr.draws.empty()) << "a phase decides without a draw";
        EXPECT_EQ(c.kind, r.kind);
        // The lookup is skipped for a null name, so a row without a class expects a null class.
        EXPECT_EQ(c.cls, r.cls ? cls(r.cls) : nullptr);
        EXPECT_EQ(c.second, r.second ? cls(r.second) : nullptr);
        const chara* want = r.target == self ? b : r.target == at_player ? player : nullptr;
        // Only an effect has its target compared; the rows for actions and passes say none without
        // testing it.
        if (r.kind == K::effect) {
            EXPECT_EQ(c.target, want);
        }
        b->dead = 1;  // out of the way of the next row's allies
    }
}

// The species the dispatcher chooses for use the boss skill as their special
// and have the MP for it; otherwise their choosers would never be reached.
TEST_F(Boss, EveryStoryMonsterWithAChooserCarriesTheBossSkill) {
    // Species 163 is left out: it has the skill but, as the table above shows, passes for want of
    // a chooser.
    for (int s : {146, 147, 148, 150, 153, 155, 157, 160, 162, 164, 166, 167, 168, 171, 172, 173}) {
        SCOPED_TRACE(s);
        const monster_def& d = monster_def_table[s];
        EXPECT_EQ(d.special_skill, 82);
        EXPECT_GT(d.special_pct, 0);
        // 30 is also the amount a pass gives back, as the refund test below shows with 40 rising
        // to 70.
        EXPECT_GE(d.max_mp, 30);
        EXPECT_EQ(d.rank, rank_story);
    }
}

// Compares allies by whole percent of HP, first with equal shares and then with one clearly lower,
// and then forces both results of the healer's single draw.
TEST_F(Boss, HealersAimAtTheFirstOfTheMostHurtAlliesAndDrawOnlyWhenThereIsOne) {
    chara* core = boss_of(153);
    chara* parts = boss_of(155);
    chara* other = boss_of(156);
    // All whole: the parts pass without a draw.
    {
        draw_trace tr;
        EXPECT_EQ(boss_choose(parts, parts).kind, boss_choice::pass);
        EXPECT_TRUE(tr.draws.empty());
    }
    // 99.9 % truncates to 99: hurt. Two at the same share: the first in turn
    // order; a lower share wins wherever it stands.
    core->max_hp = 1000;
    core->hp = 999;
    other->max_hp = 2000;
    // 1998 of 2000 is 99.9 %, the same truncated 99 as 999 of 1000, although more points are
    // missing.
    other->hp = 1998;
    const chara* first = nullptr;
    // The expected ally is found by walking chara_list, so the test does not depend on the order
    // in which monsters are inserted.
    for (int i = 0; !first && i < list_count(chara_list); ++i) {
        const chara* c = static_cast<const chara*>(list_get(chara_list, i));
        if (c == core || c == other) first = c;
    }
    EXPECT_EQ(boss_weakest_ally(153, 156), first);
    // Now 50 % against 99 %, so position in the list no longer matters.
    other->hp = 1000;
    EXPECT_EQ(boss_weakest_ally(153, 156), other);
    for (int want : {0, 1}) {
        seed_rules(1);
        // Tries seeds until the first draw of 0 to 1 gives the wanted result, so both branches are
        // reached whatever the generator's sequence is.
        for (unsigned s = 1;; ++s) {
            seed_rules(s);
            if (rnd(0, 1) == want) {
                // Seeds again, because the trial draw has used up the number that the chooser is
                // meant to get.
                seed_rules(s);
                break;
            }
        }
        // Created after the search, so the trial draws are not in the trace.
        draw_trace tr;
        const boss_choice c = boss_choose(parts, parts);
        EXPECT_EQ(pairs(tr), (std::vector<low_high>{{0, 1}}));
        if (want == 0) {
            EXPECT_EQ(c.kind, boss_choice::effect);
            EXPECT_EQ(c.cls, &tas_exe_eff_recovery1);
            EXPECT_EQ(c.target, other);
        } else {
            EXPECT_EQ(c.kind, boss_choice::pass);
        }
    }
    // The dead are no allies.
    other->dead = 1;
    // The dead one still has the lowest share, 50 %, yet the core with 99 % is chosen.
    EXPECT_EQ(boss_weakest_ally(153, 156), core);
}

// Sets up a choice that would otherwise be open, with a badly hurt ally present, and shows that
// the player's boon is dealt with before any healing and before any draw.
TEST_F(Boss, ThePlayersInvincibilityOrDoubleSpeedIsTakenAwayFirst) {
    for (int boon : {ab_invincible, ab_double_speed}) {
        SCOPED_TRACE(boon);
        player->ability[boon] = 1;
        chara* twelve = boss_of(164);
        chara* hurt = boss_of(165);
        // With 1 HP left this ally is a clear candidate for healing, which makes the precedence
        // visible.
        hurt->hp = 1;
        draw_trace tr;
        boss_choice c = boss_choose(twelve, twelve);
        EXPECT_EQ(c.cls, cls("tas_exe_eff_status_recovery"));
        EXPECT_EQ(c.target, player);
        EXPECT_TRUE(tr.draws.empty());
        // The spirit king on a use that is not its third.
        chara* king = boss_of(167, 0);
        c = boss_choose(king, king);
        EXPECT_EQ(c.cls, cls("tas_exe_eff_status_recovery"));
        EXPECT_EQ(c.target, player);
        EXPECT_TRUE(tr.draws.empty());
        // The boon is removed and the three monsters are marked dead, so the second round starts
        // without leftovers.
        player->ability[boon] = 0;
        twelve->dead = hurt->dead = king->dead = 1;
    }
}

// The king counts his uses in ai_phase himself. The test follows nine of them and derives each
// expected attack from the recorded draws and the use number, so no particular sequence from the
// seed is required.
TEST_F(Boss, TheSpiritKingHealsAndChangesColourEveryThirdUseAndItsColourPicksItsAttack) {
    chara* king = boss_of(167, 0);
    seed_rules(77);
    std::vector<int> colours;
    for (int use = 1; use <= 9; ++use) {
        SCOPED_TRACE(use);
        draw_trace tr;
        const boss_choice c = boss_choose(king, king);
        // The count goes up on every use, including passes and heals; setting the phase from
        // outside would shift the rhythm of three.
        EXPECT_EQ(chara_mext(king)->ai_phase, use);
        if (use % 3 == 0) {
            EXPECT_EQ(c.cls, &tas_exe_eff_recovery1);
            EXPECT_EQ(c.target, king);
            EXPECT_TRUE(tr.draws.empty());
            // Read right after the choice, so the colour is already changed by the chooser and
            // does not wait for the healing effect.
            colours.push_back(king->colour);
            continue;
        }
        ASSERT_GE(tr.draws.size(), 1u);
        const int first = tr.draws[0].result;
        EXPECT_EQ(pairs(tr)[0], low_high(0, 3));
        // A 0 summons and ends the choice, so there must be no second draw.
        if (first == 0) {
            EXPECT_EQ(tr.draws.size(), 1u);
            EXPECT_EQ(c.cls, &tas_exe_eff_monster_comefrom);
            continue;
        }
        ASSERT_EQ(tr.draws.size(), 2u);
        EXPECT_EQ(pairs(tr)[1], low_high(0, 3));
        // The second draw is made only after a first result above 0; here 0 means that the king
        // does nothing this time.
        if (tr.draws[1].result == 0) {
            EXPECT_EQ(c.kind, boss_choice::pass);
            continue;
        }
        const tas_class* by_colour[3] = {&tas_exe_act_bomb_chain, &tas_exe_act_meteo_boss,
                                         &tas_exe_eff_seireiou_thunder};
        // Uses 1 and 2 give index 0, uses 4 and 5 index 1, uses 7 and 8 index 2; each heal moves
        // on to the next attack.
        EXPECT_EQ(c.cls, by_colour[(use / 3) % 3]);
    }
    EXPECT_EQ(colours, (std::vector<int>{colour_blue, colour_yellow, colour_red}));
}

// Reads the one draw back and checks that 0 gives the bombs and anything else the stones. Either
// way the effect is aimed at the thrower itself.
TEST_F(Boss, TheBombersRainBombsOneTimeInThreeElseSealStones) {
    for (int species : {146, 148, 166}) {
        chara* b = boss_of(species);
        for (int i = 0; i < 6; ++i) {
            // A new trace for each turn, so the check for exactly one draw holds per choice and
            // not for all six together.
            draw_trace tr;
            const boss_choice c = boss_choose(b, b);
            ASSERT_EQ(tr.draws.size(), 1u);
            EXPECT_EQ(c.cls, tr.draws[0].result == 0 ? &tas_exe_eff_bomb_throw : &tas_exe_eff_egg_throw);
            EXPECT_EQ(c.target, b);
        }
        b->dead = 1;
    }
}

// Below ten heads the demon summons without drawing. From ten on it makes up to three draws, one
// for each option, and stops at the first 0.
TEST_F(Boss, TheArchdemonSummonsUntilTenStandThenTriesThreeThings) {
    chara* demon = boss_of(172);
    // Needed for the first part: with ten or more already standing the summoning branch would not
    // be reached.
    ASSERT_LT(boss_floor_headcount(), 10);
    {
        draw_trace tr;
        EXPECT_EQ(boss_choose(demon, demon).cls, &tas_exe_eff_monster_comefrom);
        EXPECT_TRUE(tr.draws.empty());
    }
    while (boss_floor_headcount() < 10) add_monster(1, cx(1), cy(1));
    // A dead one still listed does not count.
    chara* gone = add_monster(1, cx(2), cy(1));
    gone->dead = 1;
    EXPECT_EQ(boss_floor_headcount(), 10);
    // Indexed by the number of draws made: a 0 on the first draw takes entry 0, on the second
    // entry 1, on the third entry 2. The last two share an action and differ only in its effect.
    const tas_class* tries[3] = {&tas_exe_act_meteo_boss, &tas_exe_act_roomatack, &tas_exe_act_roomatack};
    const tas_class* seconds[3] = {&tas_exe_act_darkmeteo2_one, &tas_exe_eff_panic, &tas_exe_eff_recovery1};
    for (int i = 0; i < 40; ++i) {
        draw_trace tr;
        const boss_choice c = boss_choose(demon, demon);
        ASSERT_GE(tr.draws.size(), 1u);
        ASSERT_LE(tr.draws.size(), 3u);
        // Every draw before the last must have failed. Writing k + 1 < size avoids subtracting
        // from an unsigned size.
        for (size_t k = 0; k + 1 < tr.draws.size(); ++k) EXPECT_NE(tr.draws[k].result, 0);
        for (const rnd_draw& d : tr.draws) EXPECT_EQ(low_high(d.low, d.high), low_high(0, 2));
        const size_t n = tr.draws.size();
        if (tr.draws[n - 1].result == 0) {
            // For draws 2 then 0, n is 2 and the choice must be entry 1, the room attack with
            // panic.
            EXPECT_EQ(c.cls, tries[n - 1]);
            EXPECT_EQ(c.second, seconds[n - 1]);
        } else {
            // The last draw was not 0, so all three options were tried and refused.
            EXPECT_EQ(n, 3u);
            EXPECT_EQ(c.kind, boss_choice::pass);
        }
    }
}

TEST_F(Boss, TheMagesTenFacesAndTheCrawlersEscape) {
    chara* mage = boss_of(173);
    // The index is the single draw's result. Repeated names act as weights: two entries for the
    // stones, four for meteors.
    const char* faces[10] = {"tas_exe_eff_monster_comefrom", "tas_exe_act_me", "tas_exe_act_me",
                             "tas_exe_act_meteo_boss", "tas_exe_act_meteo_boss", "tas_exe_act_meteo_boss",
                             "tas_exe_act_meteo_boss", "tas_exe_act_roomatack", "tas_exe_eff_power_down_skill",
                             "tas_exe_eff_magic_down_skill"};
    for (int i = 0; i < 60; ++i) {
        draw_trace tr;
        const boss_choice c = boss_choose(mage, mage);
        ASSERT_EQ(tr.draws.size(), 1u);
        const int face = tr.draws[0].result;
        EXPECT_EQ(c.cls, cls(faces[face])) << face;
        // Both of these entries use the general action on the caster, so only the second class
        // tells what it really does.
        if (face == 1 || face == 2) {
            EXPECT_EQ(c.second, &tas_exe_eff_egg_throw);
        }
        // The last two entries are effects aimed directly at the player, so here the target is
        // checked as well.
        if (face >= 8) {
            EXPECT_EQ(c.target, player);
        }
    }
    chara* crawler = boss_of(157);
    // Two cells away in both directions still counts as close, and the crawler warps without a
    // draw.
    crawler->x = player->x + 2;
    crawler->y = player->y - 2;
    {
        draw_trace tr;
        const boss_choice c = boss_choose(crawler, crawler);
        EXPECT_EQ(c.cls, &tas_exe_eff_warp);
        EXPECT_TRUE(tr.draws.empty());
    }
    // Only x moves out to three while y stays at two; that is enough to leave the close range and
    // bring in the draw.
    crawler->x = player->x + 3;
    draw_trace tr;
    const boss_choice c = boss_choose(crawler, crawler);
    ASSERT_EQ(pairs(tr), (std::vector<low_high>{{0, 2}}));
    // One result in three still acts; the others pass.
    EXPECT_EQ(c.kind, tr.draws[0].result == 0 ? boss_choice::effect : boss_choice::pass);
}

// Runs the boss skill as a real action for species 161, which passes when alone, so the change in
// MP is the refund: 40 + 30 = 70.
TEST_F(Boss, APassGivesTheSkillsMpBackAndTheSkillEndsAsAnyOther) {
    chara* raz = boss_of(161);
    raz->max_mp = 100;
    raz->mp = 40;
    act_start(parent, raz, &tas_exe_act_me, &tas_exe_eff_boss);
    ASSERT_TRUE(run_until_reply(20));
    EXPECT_EQ(replies[0].type, msg_action_done);
    EXPECT_EQ(raz->mp, 70);
    // The refund never lifts MP over its maximum.
    raz->mp = 90;
    replies.clear();
    act_start(parent, raz, &tas_exe_act_me, &tas_exe_eff_boss);
    ASSERT_TRUE(run_until_reply(20));
    // 90 + 30 would be 120, so the maximum of 100 holds it.
    EXPECT_EQ(raz->mp, 100);
}

// Starts the whole skill, not just the chooser, to see that the inner attack reports back first
// and the skill answers afterwards. The summons ends quickly, while the rain takes many frames.
TEST_F(Boss, AnAttackRunsToItsEndBeforeTheSkillAnswers) {
    // イーサ's summons in phase 4: three monsters come, then the skill ends.
    floor_no = 3;
    // All spawn entries are overwritten before one is set, so the summons does not depend on what
    // the table held.
    for (auto& row : spawn_table)
        for (auto& s : row) s = 255;
    spawn_table[1][0] = 1;
    chara* eesa = boss_of(147, 4);
    // Counted after the summoner was added, so the difference is the newcomers alone.
    const int before = list_count(chara_list);
    act_start(parent, eesa, &tas_exe_act_me, &tas_exe_eff_boss);
    ASSERT_TRUE(run_until_reply(20));
    EXPECT_EQ(list_count(chara_list), before + 3);
    ASSERT_GE(starts.size(), 2u);
    // Entry 0 belongs to the boss effect itself; the attack it chose is started from inside it and
    // comes second.
    EXPECT_EQ(starts[1].cls, &tas_exe_eff_monster_comefrom);
    EXPECT_EQ(starts[1].reply, msg_action_done);

    // A rain takes its frames; the skill answers only after it.
    replies.clear();
    chara* bomber = boss_of(146);
    act_start(parent, bomber, &tas_exe_act_me, &tas_exe_eff_boss);
    ASSERT_TRUE(run_until_reply(200));
    EXPECT_GT(replies[0].frame, 60);
    // Once the skill has answered, neither it nor the rain is left under the parent.
    EXPECT_EQ(list_count(parent->children), 0);
}

}  // namespace
