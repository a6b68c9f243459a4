// The effects that hurt: the blow's fixed draws, criticals and guards,
// counters, explosions, drains, exchanges, fixed damage and the tables an
// effect is drawn from.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "action/act.h"
#include "action/classes.h"
#include "action/damage_formula.h"
#include "action/hit.h"
#include "data/ability_def.h"
#include "data/monster_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "fights/fight_world.h"

namespace {

using fighttest::blow_skeleton;
using fighttest::low_high;
using fighttest::pairs;

// The damage tests share one method: work an amount out beforehand on a known seed, set the same
// seed again, run the effect and compare the HP or MP lost. The player's lasting abilities and
// statuses are written into pe and reach player->ability through chara_recompute; a monster's are
// written straight into ability, with no recompute needed.
class Hits : public fighttest::FightWorld {
protected:
    // A blow of a on d from (dx, dy), run until its answer.
    void blow(chara* a, chara* d, int dx, int dy) {
        // Cleared at the start and not at the end, so that after the call replies holds the
        // answers of this blow alone and a test may look at replies[0].
        replies.clear();
        eff_start(parent, &tas_exe_eff_normalat, a, d, nullptr, msg_effect_done, dx, dy);
        // A failed ASSERT in a helper returns from the helper, not from the test that called it,
        // so the checks after a blow that never answered still run.
        ASSERT_TRUE(run_until_reply(100));
    }
    // What the blow's own damage roll comes to on a fresh seed.
    int damage_on_seed(const chara* a, const chara* d, unsigned seed, int kind = dmg_blow) {
        // The roll moves the sequence on, so a caller has to seed again with the same number
        // before starting the real effect. The characters must already stand as the effect will
        // find them, since the amount is worked out from both.
        seed_rules(seed);
        return calc_damage(a, d, kind);
    }
};

// Pins down which random numbers a blow takes and in what order. The other tests lean on this:
// they can foretell a damage roll from a seed because it is the first draw, and the counter's
// because its place is fixed.
TEST_F(Hits, EveryBlowDrawsTheSameSkeleton) {
    seed_rules(7);
    {
        // The trace lives as long as its block, which gives each of the two blows a count of its
        // own.
        draw_trace t;
        blow(player, m, 1, 0);
        ASSERT_EQ(t.draws.size(), 26u);
        std::vector<low_high> got = pairs(t);
        // The range of the first draw follows from the fighters' own numbers, so it cannot be part
        // of a fixed list. It is dropped, and the 25 ranges after it are compared.
        got.erase(got.begin());  // the damage roll, rnd(0, x / 5)
        EXPECT_EQ(got, blow_skeleton(true));
    }
    // Under a power stock the critical is sure and not rolled; the guard is.
    m->hp = 500;
    // Two charges, so that the check below can tell one charge spent (1 left) from the whole stock
    // being cleared (0 left).
    pe->barrier_status[ab_power_stock] = 2;
    chara_recompute(player);
    {
        draw_trace t;
        blow(player, m, 1, 0);
        std::vector<low_high> got = pairs(t);
        // One draw fewer than the 26 of a plain blow, the critical's. With the damage roll erased,
        // 24 ranges are left for the skeleton without a critical.
        ASSERT_EQ(got.size(), 25u);
        got.erase(got.begin());
        EXPECT_EQ(got, blow_skeleton(false));
        EXPECT_EQ(pe->barrier_status[ab_power_stock], 1) << "one charge spent";
    }
    // The answer comes inside eff_start when nothing is left running.
    replies.clear();
    // Started directly and not through blow, which would go on to wait for an answer: here no
    // frame is run, so the reply has to be there already when eff_start returns.
    eff_start(parent, &tas_exe_eff_normalat, player, m, nullptr, msg_effect_done, 1, 0);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].frame, frame_no);
    EXPECT_TRUE(replies[0].had_sender);
}

struct crit_case {
    const char* what;
    int critical;        // the attacker's ab_critical
    int guard;           // the defender's ab_critical_guard
    bool stock;
    // The pair names the steps to take: 3/2 is a critical, 1/2 a guard, 3/4 a critical and then a
    // guard. A base of 15 under 3/4 goes 15 * 3 / 2 = 22, then 22 / 2 = 11.
    int num, den;        // expected damage = base * num / den, each step truncated
};

TEST_F(Hits, CriticalsAndGuardsMultiplyTheBlow) {
    const std::vector<crit_case> cases = {
        {"a plain blow", 0, 0, false, 1, 1},
        {"a sure critical (12 x 9 is above every roll)", 9, 0, false, 3, 2},
        {"a sure guard", 0, 9, false, 1, 2},
        {"a critical guarded: 11 -> 16 -> 8", 9, 9, false, 3, 4},
        {"a power stock is a critical", 0, 0, true, 3, 2},
    };
    for (const crit_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh world: the abilities set by the last one would carry over, and
        // the damage below is measured from a full 500 HP.
        restart();
        pe->base_ability[ab_critical] = c.critical;
        if (c.stock) pe->barrier_status[ab_power_stock] = 1;
        chara_recompute(player);
        m->ability[ab_critical_guard] = c.guard;
        // Taken after the abilities are in place and before the blow, while both fighters are
        // still in the state the blow will start from.
        const int base = damage_on_seed(player, m, 99);
        int want = base;
        if (c.num == 3) want = want * 3 / 2;
        if (c.den == 2 && c.num == 1) want = want / 2;
        if (c.num == 3 && c.den == 4) want = want / 2;
        // The same seed again: the blow's first draw is its damage roll, so it gets the very
        // number that gave base, and what differs is the critical and the guard.
        seed_rules(99);
        blow(player, m, 1, 0);
        EXPECT_EQ(500 - m->hp, want) << "base " << base;
    }
}

// One bane against one kind of target. The critical field says whether the pair must match, which
// shows as base * 3 / 2 instead of base: 16 against 11, for example.
struct bane_case {
    const char* what;
    int bane;
    int target_status;  // set on the target (-1 none)
    int colour;
    bool critical;
};

TEST_F(Hits, BanesMakeCriticalsOfTheirKind) {
    const std::vector<bane_case> cases = {
        {"undead bane on the undead", ab_bane_undead, ab_undead, colour_blue, true},
        {"undead bane on the living", ab_bane_undead, -1, colour_blue, false},
        {"red bane on red", ab_bane_red, -1, colour_red, true},
        {"ailing bane on the poisoned", ab_bane_ailing, ab_poison, colour_blue, true},
        {"ailing bane on a barrier", ab_bane_ailing, ab_light_wall, colour_blue, false},  // stopped by the wall
        {"ailing bane on the healthy", ab_bane_ailing, -1, colour_blue, false},
    };
    for (const bane_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        pe->base_ability[c.bane] = 1;
        chara_recompute(player);
        m->colour = c.colour;
        // Written before base is worked out, so that the expected amount and the real blow are
        // taken against the same target.
        if (c.target_status >= 0) m->ability[c.target_status] = 3;
        const int base = damage_on_seed(player, m, 5);
        // Without ab_critical no roll makes a critical: only the bane can.
        seed_rules(5);
        blow(player, m, 1, 0);
        // The wall takes the whole blow, so there is no damage to compare with base, and the case
        // ends here with the HP untouched.
        if (c.target_status == ab_light_wall) {
            EXPECT_EQ(m->hp, 500) << "a light wall takes the blow";
            continue;
        }
        EXPECT_EQ(500 - m->hp, c.critical ? base * 3 / 2 : base);
    }
}

struct counter_case {
    const char* what;
    int ring;            // the defender's counter ability, or -1
    int second_ring;     // another one at the same time, or -1
    bool invisible;      // the striker cannot be seen
    int from_dx;         // the blow's direction (the striker stands at defender - dir)
    // A divisor of the full amount, truncated: of a full 10, a small ring returns 10 / 4 = 2, a
    // large one 5, a full one 10. Zero also stands for the draw that is not made.
    int expect_div;      // the striker loses calc_damage(striker, defender, 6) / expect_div; 0 nothing
};

// Two things are checked for each ring: how much the striker loses, and that the counter takes a
// random number exactly when it strikes. With two rings at once the stronger one counts and the
// amounts are not added.
TEST_F(Hits, CounterRingsStrikeBackOnceAndOnlyWhenTheyCan) {
    const std::vector<counter_case> cases = {
        {"a small ring: a quarter", ab_counter_small, -1, false, 1, 4},
        {"a large ring: half", ab_counter_large, -1, false, 1, 2},
        {"full and small together: once, the full amount", ab_counter_full, ab_counter_small, false, 1, 1},
        {"an invisible striker is not answered", ab_counter_full, -1, true, 1, 0},
        {"a striker no longer where the blow came from", ab_counter_full, -1, false, -1, 0},
        {"no ring", -1, -1, false, 1, 0},
    };
    for (const counter_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        if (c.ring >= 0) m->ability[c.ring] = 1;
        if (c.second_ring >= 0) m->ability[c.second_ring] = 1;
        if (c.invisible) {
            pe->timed_status[ab_invisible] = 5;
            chara_recompute(player);
        }
        // Read after the recompute, so that a change it might make to the HP is not taken for the
        // counter's work.
        const int hp0 = player->hp;
        seed_rules(11);
        draw_trace t;
        blow(player, m, c.from_dx, 0);
        // The counter's amount is worked out only when it strikes: one more
        // draw right after the guard's.
        const size_t expected_draws = 26 + (c.expect_div ? 1 : 0);
        // 27 draws with a counter, 26 without. A counter that rolled and then found it could not
        // strike would shift every later number of the run, and this count would show it.
        EXPECT_EQ(t.draws.size(), expected_draws);
        if (c.expect_div) {
            // Index 14 is the fifteenth draw. Finding the guard's 0 to 99 here confirms that the
            // counter's own roll is the next one, index 15, which the replay below relies on.
            EXPECT_EQ(t.draws[14].low, 0);
            EXPECT_EQ(t.draws[14].high, 99) << "the guard";
            // The counter's amount, calc_damage(striker, defender, 6), drawn
            // as the sixteenth number: every draw takes one number whatever
            // its range, and neither character has changed by then.
            seed_rules(11);
            // Fifteen numbers are thrown away, those of the damage roll up to the guard, so that
            // calc_damage gets the sixteenth, as the counter did.
            for (int i = 0; i < 15; ++i) rnd(0, 0);
            const int full = calc_damage(player, m, dmg_blow);
            ASSERT_GT(full, 0);
            EXPECT_EQ(hp0 - player->hp, full / c.expect_div);
        } else {
            EXPECT_EQ(player->hp, hp0);
        }
        EXPECT_LT(m->hp, 500) << "the blow lands all the same";
    }
}

// The cost and the strike are separate: the 5 MP go as soon as the defender has them, and only
// then does the striker's place decide whether anything is struck. Three blows show 7 to 2, then 2
// unchanged, then 5 to 0.
TEST_F(Hits, TheMagicCounterCostsFiveMpEvenWhenItCannotStrike) {
    m->ability[ab_magic_counter] = 1;
    m->magic = 500;
    m->mp = m->max_mp = 7;
    const int hp0 = player->hp;
    blow(player, m, -1, 0);  // from the wrong side: the counter does nothing
    EXPECT_EQ(m->mp, 2);
    EXPECT_EQ(player->hp, hp0);
    blow(player, m, 1, 0);
    EXPECT_EQ(m->mp, 2) << "under 5 MP there is no counter";
    // Exactly the price, the lower edge: 5 MP are still enough, and the counter leaves none.
    m->mp = 5;
    blow(player, m, 1, 0);
    EXPECT_EQ(m->mp, 0);
    EXPECT_LT(player->hp, hp0);
}

// The counter comes before the blow's own damage. With 1 HP the striker is dead by the time its
// blow lands, and the blow must carry on to its damage and its answer all the same.
TEST_F(Hits, AStrikerKilledByTheCounterStillDealsItsBlow) {
    m->ability[ab_counter_full] = 1;
    player->hp = 1;
    blow(player, m, 1, 0);
    EXPECT_TRUE(player->dead);
    EXPECT_LT(m->hp, 500);
}

TEST_F(Hits, RevealsUncoverTheInvisibleWithoutARoll) {
    // The striker's reveal needs the ability; the defender's needs no sight.
    pe->base_ability[ab_hit_reveal] = 1;
    chara_recompute(player);
    m->ability[ab_invisible] = 5;
    blow(player, m, 1, 0);
    EXPECT_EQ(m->ability[ab_invisible], 0);

    m->hp = 500;
    m->ability[ab_ret_reveal] = 1;
    // The striker's own reveal is switched off, so that what happens next can come from the
    // defender's ability alone.
    pe->base_ability[ab_hit_reveal] = 0;
    pe->timed_status[ab_invisible] = 9;
    chara_recompute(player);
    seed_rules(3);
    draw_trace t;
    blow(player, m, 1, 0);
    EXPECT_EQ(player->ability[ab_invisible], 0);
    // Both places have to be cleared. player->ability is rebuilt from pe by chara_recompute, so a
    // timed status left at 9 would bring the invisibility back at the next recompute.
    EXPECT_EQ(pe->timed_status[ab_invisible], 0) << "and it stays so";
    // The same 26 as a plain blow, so neither reveal took a number from the sequence.
    EXPECT_EQ(t.draws.size(), 26u);
}

TEST_F(Hits, OnHitChancesStartTheirEffectsBeforeTheBlowLands) {
    // A sure bomb on hit, out of the player's sight: the explosion runs
    // through at once and kills the target before the blow's own damage,
    // which then finds it dead. An explosion is nobody's kill.
    chara* target = plain_monster(cx(11), cy(2));
    far->ability[ab_hit_bomb] = 12;
    // Zeroed so that a kill wrongly credited to the blow would show as 1 below.
    kill_count[1] = 0;
    blow(far, target, 1, 0);
    // The frame counter has not moved, so the explosion, both deaths and the blow's answer all
    // happened within eff_start.
    EXPECT_EQ(replies[0].frame, 0) << "answered inside the start";
    EXPECT_TRUE(target->dead);
    EXPECT_EQ(target->hp, 0);
    EXPECT_TRUE(far->dead) << "the striker stood in the blast";
    EXPECT_EQ(kill_count[1], 0);
    // The striker's own mark of a kill stays clear as well as the general count.
    EXPECT_EQ(chara_mext(far)->killed_one, 0);
}

// One character caught in a blast, with its HP and MP before and after. The player keeps hp / 3 +
// 1, so 10 leaves 4 and 2 leaves 1, never 0; a monster without protection dies whatever its HP.
struct bombin_case {
    const char* what;
    bool player_target;
    int hp, mp;
    bool mp_barrier, immune;
    int expect_hp, expect_mp;
    bool dead, barrier_after;
};

TEST_F(Hits, CaughtInAnExplosion) {
    const std::vector<bombin_case> cases = {
        {"the player at 10 HP keeps a third and one", true, 10, 40, false, false, 4, 40, false, false},
        {"the player at 2 HP keeps 1", true, 2, 40, false, false, 1, 40, false, false},
        {"an MP barrier takes it in MP", true, 50, 30, true, false, 50, 10, false, true},
        {"an MP barrier of 2 MP breaks", true, 50, 2, true, false, 50, 0, false, false},
        {"a monster dies", false, 300, 20, false, false, 0, 20, true, false},
        {"a monster's MP barrier breaks instead", false, 300, 20, true, false, 300, 0, false, false},
        {"blast immunity spares it", false, 300, 20, false, true, 300, 20, false, false},
    };
    for (const bombin_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        chara* target = c.player_target ? player : m;
        target->hp = c.hp;
        target->max_mp = 100;
        target->mp = c.mp;
        if (c.mp_barrier) {
            // The player's barrier lives in pe and needs the recompute below to take effect; the
            // monster's is set in ability directly.
            if (c.player_target) pe->barrier_status[ab_mp_barrier] = 1;
            else m->ability[ab_mp_barrier] = 1;
        }
        if (c.immune) m->ability[ab_blast_immune] = 1;
        chara_recompute(target);
        // Set a second time because the recompute may have touched them; the case has to start
        // from exactly its own numbers.
        target->hp = c.hp;
        target->mp = c.mp;
        pe->hurt_this_turn = pe->logged_this_turn = 0;
        draw_trace t;
        // There is no attacker, and the effect has to cope with a null one.
        eff_start(parent, &tas_exe_eff_bombin, nullptr, target, nullptr, msg_room_effect_done, 0, 0);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(target->hp, c.expect_hp);
        EXPECT_EQ(target->mp, c.expect_mp);
        EXPECT_EQ(target->dead != 0, c.dead);
        EXPECT_EQ(target->ability[ab_mp_barrier] != 0, c.barrier_after);
        EXPECT_EQ(target->fire_hit, 1) << "also when spared";
        EXPECT_EQ(pe->hurt_this_turn, 0) << "no blow of anybody's";
        // What a blast does is fixed by the target's state, so it must leave the random sequence
        // where it was.
        EXPECT_EQ(t.draws.size(), 0u);
    }
}

// Goes through three amounts on one monster: 500 to 400 by the fixed 100, still 400 after a fixed
// 150 that invincibility stops, then twice the ordinary blow of the same seed, so a base of 11
// takes 22.
TEST_F(Hits, FixedAndDefenceIgnoringDamage) {
    eff_start(parent, &tas_exe_eff_fixdam_100, player, m, nullptr, msg_effect_done, 0, 0);
    EXPECT_EQ(m->hp, 400);
    m->ability[ab_invincible] = 3;
    eff_start(parent, &tas_exe_eff_fixdam_150, player, m, nullptr, msg_effect_done, 0, 0);
    EXPECT_EQ(m->hp, 400);
    m->ability[ab_invincible] = 0;
    const int base = damage_on_seed(player, m, 21);
    seed_rules(21);
    eff_start(parent, &tas_exe_eff_bougyomusi, player, m, nullptr, msg_effect_done, 1, 0);
    EXPECT_EQ(400 - m->hp, 2 * base);
    // Three starts and three answers with no frame run between them; the damage that was stopped
    // has answered too.
    EXPECT_EQ(replies.size(), 3u);
}

// One drain, of HP or of MP. The amount moved is limited by whoever loses it: the target as a
// rule, the attacker when the target is undead.
struct drain_case {
    const char* what;
    bool mp;
    bool undead;      // the target heals from it
    int target_value; // the target's HP or MP
    int own_value;    // the attacker's
};

TEST_F(Hits, DrainsTakeAtMostWhatIsThere) {
    const std::vector<drain_case> cases = {
        {"an HP drain on a target of 12 HP takes 12 and gives 12", false, false, 12, 50},
        {"an MP drain on a target of 3 MP takes 3", true, false, 3, 50},
        {"an HP drain on the undead heals it from the attacker, down to 0", false, true, 100, 4},
        {"an MP drain on the undead: the target gains, the attacker's MP ends at 0", true, true, 10, 4},
    };
    for (const drain_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        player->magic = 999;
        player->strength = 999;
        // Maxima far above the values in the table keep the gain from being cut: 50 + 12 = 62 has
        // to arrive whole.
        player->max_hp = player->max_mp = 999;
        m->max_mp = 999;
        m->max_hp = 999;
        if (c.undead) m->ability[ab_undead] = 1;
        // Bound after restart, to the characters of this case, so that one set of checks serves
        // both HP and MP.
        int& target_v = c.mp ? m->mp : m->hp;
        int& own_v = c.mp ? player->mp : player->hp;
        target_v = c.target_value;
        own_v = c.own_value;
        const int amount = damage_on_seed(player, m, 4, c.mp ? dmg_mp_drain : dmg_hp_drain);
        // The case means something only if the raw drain is larger than what the target has, or
        // negative for the undead. Otherwise the limit would not be reached and the test would
        // prove nothing.
        ASSERT_TRUE(c.undead ? amount < 0 : amount > c.target_value) << amount;
        seed_rules(4);
        eff_start(parent, c.mp ? &task_exe_eff_mp_stolen : &task_exe_eff_hp_stolen, player, m, nullptr,
                  msg_effect_done, 1, 0);
        if (!c.undead) {
            EXPECT_EQ(target_v, 0);
            EXPECT_EQ(own_v, c.own_value + c.target_value);
        } else {
            // The attacker's 4 all go and the target gains those 4, not the raw amount: 100 HP
            // become 104, 10 MP become 14.
            EXPECT_EQ(own_v, 0);
            EXPECT_EQ(target_v, c.target_value + c.own_value);
        }
    }
}

TEST_F(Hits, ExchangesSkipUniquesAndStoryMonsters) {
    player->hp = 40;
    player->max_hp = 200;
    m->hp = 300;
    eff_start(parent, &task_exe_eff_hp_change, player, m, nullptr, msg_effect_done, 0, 0);
    // 300 is cut to the maximum of 200, and the cut part is lost: the monster still ends with the
    // player's old 40.
    EXPECT_EQ(player->hp, 200) << "swapped, then held to the maximum";
    EXPECT_EQ(m->hp, 40);

    // A story monster keeps its own; the player's missing rank is never read.
    chara* boss = nullptr;
    // Takes the first kind of story rank in the table, so the test does not depend on a particular
    // monster.
    for (int s = 0; s < monster_kind_count && !boss; ++s)
        if (monster_def_table[s].rank == rank_story) boss = add_monster(s, cx(5), cy(3));
    ASSERT_NE(boss, nullptr);
    boss->mp = boss->max_mp = 90;
    player->mp = 10;
    // The boss is the one that starts the exchange here, so its rank protects its MP from its own
    // effect too.
    eff_start(parent, &task_exe_eff_mp_change, boss, player, nullptr, msg_effect_done, 0, 0);
    EXPECT_EQ(player->mp, 10);
    EXPECT_EQ(boss->mp, 90);
    // The exchange that was refused answers like the one that was carried out.
    EXPECT_EQ(replies.size(), 2u);
}

TEST_F(Hits, MpDamage) {
    m->mp = m->max_mp = 80;
    eff_start(parent, &task_exe_eff_kotei_mpdamage, player, m, nullptr, msg_effect_done, 0, 0);
    // The fixed form takes 50, leaving the 30 MP that the rolled form starts from.
    EXPECT_EQ(m->mp, 30);
    const int amount = damage_on_seed(player, m, 8, dmg_mp_damage);
    seed_rules(8);
    draw_trace t;
    eff_start(parent, &task_exe_eff_mpdamage, player, m, nullptr, msg_effect_done, 1, 0);
    EXPECT_EQ(t.draws.size(), 1u);
    // The loss stops at 0: from 30 MP an amount of 12 leaves 18, one of 40 leaves none.
    EXPECT_EQ(m->mp, amount >= 30 ? 0 : 30 - amount);
}

// Compares as names instead of pointers, so a failure prints which entry is out of place. The
// caller's n must not go past the end of the table.
std::vector<std::string> names_of(const tas_class* const* table, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.emplace_back(table[i]->name);
    return out;
}

// The order matters because an effect is picked by its index: swapping two entries would change
// what a given roll brings.
TEST_F(Hits, TheFourTablesHoldTheirEffectsInOrder) {
    const std::vector<std::string> panic = {
        "tas_exe_eff_poison", "tas_exe_eff_stan", "tas_exe_eff_sleep", "tas_exe_eff_confuse", "tas_exe_eff_charm",
        "tas_exe_eff_berserk", "tas_exe_eff_tokugifuuinn", "tas_exe_eff_nouryokufuuinn",
        "tas_exe_eff_enemy_curese_object", "tas_exe_eff_fire1", "tas_exe_eff_fire2", "tas_exe_eff_fire3",
        "tas_exe_eff_darkfire", "tas_exe_eff_starlight", "tas_exe_eff_thunder", "task_exe_eff_mpdamage",
        "task_exe_eff_c_place", "task_exe_eff_henge", "task_exe_eff_hp_stolen", "task_exe_eff_mp_stolen",
        "task_exe_eff_hp_change", "task_exe_eff_mp_change", "tas_exe_eff_rize_me", "tas_exe_eff_meisou",
        "tas_exe_eff_concentrate", "tas_exe_eff_power_rize", "tas_exe_eff_magic_rize",
        "tas_exe_eff_power_down_skill", "tas_exe_eff_magic_down_skill", "tas_exe_eff_recovery1",
        "tas_exe_eff_recovery2", "tas_exe_eff_recovery3", "tas_exe_eff_warp", "tas_exe_eff_level_up1",
        "tas_exe_eff_level_up2", "tas_exe_eff_level_dw1", "tas_exe_eff_level_dw2", "tas_exe_eff_fusyoku",
        "tas_exe_eff_chain", "tas_exe_eff_doll_st", "tas_exe_eff_toumei", "tas_exe_eff_timerbombset",
        "tas_exe_eff_dualmove", "tas_exe_eff_mpbarrier", "tas_exe_eff_c_color", "tas_exe_eff_powdef",
        "tas_exe_eff_magdef", "tas_exe_eff_lightbarrier", "tas_exe_eff_power_stock", "tas_exe_eff_fixdam_50",
        "tas_exe_eff_fixdam_100", "tas_exe_eff_fixdam_150", "tas_exe_eff_status_down_rand",
    };
    EXPECT_EQ(names_of(panic_effect_table, panic_table_count), panic);
    EXPECT_EQ(names_of(status_arrow_table, status_arrow_table_count),
              (std::vector<std::string>{"tas_exe_eff_poison", "tas_exe_eff_stan", "tas_exe_eff_sleep",
                                        "tas_exe_eff_confuse", "tas_exe_eff_tokugifuuinn",
                                        "tas_exe_eff_nouryokufuuinn"}));
    const std::vector<std::string> downs = {"tas_exe_eff_power_down", "tas_exe_eff_magic_down", "tas_exe_eff_dex_down",
                                            "tas_exe_eff_hp_down", "tas_exe_eff_mp_down"};
    EXPECT_EQ(names_of(stat_down_table, stat_down_table_count), downs);
    // The bad food table opens with the five stat downs in the same order and adds eight statuses,
    // 13 entries in all.
    std::vector<std::string> food = downs;
    for (const char* n : {"tas_exe_eff_poison", "tas_exe_eff_stan", "tas_exe_eff_sleep", "tas_exe_eff_confuse",
                          "tas_exe_eff_charm", "tas_exe_eff_tokugifuuinn", "tas_exe_eff_nouryokufuuinn",
                          "tas_exe_eff_berserk"})
        food.emplace_back(n);
    EXPECT_EQ(names_of(bad_food_table, bad_food_table_count), food);
}

struct table_case {
    const tas_class* cls;
    // The last index of the table, its count less one: 53 panic entries give 52, six status arrows
    // give 5.
    int high;  // rnd(0, high) picks the effect
};

TEST_F(Hits, ATableEffectDrawsOnceAndAnswersWhenItsEffectDoes) {
    const std::vector<table_case> cases = {
        {&tas_exe_eff_panic, 52},
        {&tas_exe_eff_status_arrow, 5},
        {&tas_exe_eff_status_down_rand, 4},
        {&tas_exe_eff_eat_bad, 12},
    };
    for (const table_case& c : cases) {
        SCOPED_TRACE(c.cls->name);
        // Every entry that answers in its create, the table effect too: no
        // fixed damage entry may kill the monster on the way.
        for (unsigned seed = 1; seed < 40; ++seed) {
            restart();
            m->hp = m->max_hp = 999;
            // Seeded after restart, so that any number taken while the world is set up cannot
            // shift the pick.
            seed_rules(seed);
            draw_trace t;
            eff_start(parent, c.cls, player, m, nullptr, msg_effect_done, 1, 0);
            // At least one and not exactly one: the effect picked may draw for itself, as the stat
            // down entry at the end of the panic table does.
            ASSERT_GE(t.draws.size(), 1u);
            EXPECT_EQ(t.draws[0].low, 0);
            EXPECT_EQ(t.draws[0].high, c.high);
            // Some of the effects picked need frames to finish, so the table effect's answer may
            // come later than its start.
            ASSERT_TRUE(run_until_reply(200));
            // The table effect and the one it started must not both answer, or the action waiting
            // on them would be told twice.
            EXPECT_EQ(replies.size(), 1u);
            EXPECT_EQ(replies[0].type, msg_effect_done);
        }
    }
    // A rot eater eats bad food and nothing happens, without a draw.
    restart();
    m->ability[ab_rot_eater] = 1;
    draw_trace t;
    eff_start(parent, &tas_exe_eff_eat_bad, player, m, nullptr, msg_effect_done, 0, 0);
    // Immunity is looked at before the pick, so eating does not move the random sequence, yet the
    // answer still comes.
    EXPECT_EQ(t.draws.size(), 0u);
    EXPECT_EQ(replies.size(), 1u);
}

}  // namespace
