// Damage, death, drops and experience on the small world: what a hit does
// to HP and MP, death with its drops traced draw by draw for each branch,
// the ring's revival, the kill book, the colour chain, and a monster's
// change of form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "action/act.h"
#include "action/damage_formula.h"
#include "data/ability_def.h"
#include "data/anim_table.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/damage.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/task.h"
#include "support/action_world.h"
#include "support/draw_trace.h"

namespace {

constexpr int kraken = 123;
constexpr int squid = 97;      // its meat is the squid's
constexpr int unique_den = 117;  // a den owner without meat or drop

using acttest::draw_reader;

// Common ground for the tests here: a standard floor, a player without abilities of its own and
// with 200 HP, and a lottery that can yield one item only. Tests give the player abilities through
// its status arrays followed by chara_recompute, and write a monster's abilities directly.
class Damage : public acttest::ActionWorld {
protected:
    void SetUp() override {
        ActionWorld::SetUp();
        standard_floor();
        pe = chara_pext(player);
        // The base is cleared before the recompute so that the player's working abilities are
        // rebuilt without it. A leftover loot ability would add draws and upset the traces below.
        for (int& a : pe->base_ability) a = 0;
        chara_recompute(player);
        player->max_hp = player->hp = 200;
        // With one kind in the whole lottery the drawn index does not matter, so a trace can
        // expect item 5 after any lottery draw.
        for (auto& b : item_lottery) b = 5;  // a grass that draws nothing when made
    }
    // A red monster of the species on a floor cleared of objects (the drops
    // of earlier kills would fill it).
    chara* fresh(int species) {
        // Emptying the floor also means that objects found after a kill come from that kill, which
        // the drop tests rely on when they search the list.
        while (list_count(floor_object_list) > 0)
            floor_object_free(static_cast<floor_object*>(list_pop_last(floor_object_list)));
        chara* m = add_monster(species, cx(6), cy(3));
        // Set after the monster is made, so the colour does not depend on a draw. The yellow loot
        // ability and the colour chain both look at it, and tests that need another colour
        // overwrite it.
        m->colour = colour_red;
        return m;
    }
    int objects() const { return list_count(floor_object_list); }
    player_ext* pe = nullptr;
};

// ---- what a hit does ----

TEST_F(Damage, HitsHealsMissesAndTheLowHealthFlash) {
    // Runs a table of single hits and compares HP, the flash message and the flags. The player's
    // maximum is 200, so the flash limit is 50: 40 flashes, 50 does not, and 10 healed to 30 does.
    struct hit_case {
        const char* what;
        bool on_player;
        // A negative amount heals, and damage_miss is a marked value, not a number of points.
        int hp, amount;
        bool indirect;
        int hp_after;
        bool flash, damaged;
    };
    const std::vector<hit_case> cases = {
        {"a hit", false, 20, 7, false, 13, false, true},
        {"a heal stops at the maximum", false, 10, -50, false, 20, false, true},
        {"a miss takes nothing", false, 20, damage_miss, false, 20, false, true},
        {"an indirect hit leaves the damaged flag", false, 20, 7, true, 13, false, false},
        {"the player brought below a quarter flashes", true, 100, 60, false, 40, true, true},
        {"a quarter exactly does not", true, 100, 50, false, 50, false, true},
        {"a heal that leaves the player low flashes too", true, 10, -20, false, 30, true, true},
        {"a hit beyond the HP leaves 0 and a death", false, 20, 500, false, 0, false, true},
    };
    for (const hit_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages pile up over the cases, so they are cleared to count the flash of this hit
        // alone.
        dungeon_seen.clear();
        chara* t = c.on_player ? player : fresh(1);
        t->hp = c.hp;
        t->damaged = 0;
        pe->hurt_this_turn = pe->logged_this_turn = 0;
        // The attacker is a monster in all these cases, so when the target is a monster too the
        // player has no part in the hit and hurt_this_turn stays 0.
        chara_damage(monsters[0], t, c.amount, c.indirect);
        EXPECT_EQ(t->hp, c.hp_after);
        EXPECT_EQ(dungeon_count(msg_low_hp_flash), c.flash ? 1 : 0);
        EXPECT_EQ(t->damaged, c.damaged ? 1 : 0);
        EXPECT_EQ(t->dead, c.hp_after == 0 ? 1 : 0);
        EXPECT_EQ(pe->hurt_this_turn, c.on_player ? 1 : 0) << "only hits that concern the player";
        // Undoes the loss so the next case starts from a healthy player.
        if (t == player) player->hp = player->max_hp;
    }
}

TEST_F(Damage, BeingHurtGivesWhatTheAbilitiesGiveAlsoOnAMiss) {
    chara* m = fresh(1);
    m->max_mp = 50;
    m->mp = 0;
    m->hp = 10;
    // The expected gains fit two points a level: level 2 brings MP from 0 to 4, and level 1 brings
    // HP from 10 to 12, even though the hit missed.
    m->ability[ab_hurt_mp] = 2;
    m->ability[ab_hurt_hp] = 1;
    chara_damage(player, m, damage_miss, false);
    EXPECT_EQ(m->mp, 4);
    EXPECT_EQ(m->hp, 12);
    // The indirect hit takes its 3 points, 12 to 9, with neither gain added.
    chara_damage(player, m, 3, true);
    EXPECT_EQ(m->mp, 4) << "not for an indirect hit";
    EXPECT_EQ(m->hp, 9);
    // Satiety from being hurt: half a point a level, through the stomach's clamp.
    pe->satiety = 50;
    pe->hunger_frac = 0.0;
    // Level 3 is worth 1.5 points. From 50 that makes 51.5, held as 52 with half a point of hunger
    // already counted against it.
    pe->timed_status[ab_hurt_satiety] = 3;
    chara_recompute(player);
    chara_damage(m, player, 1, false);
    EXPECT_EQ(pe->satiety, 52);
    EXPECT_DOUBLE_EQ(pe->hunger_frac, 0.5);
}

// Reading pinned: the hard-hit ability draws rnd(0, 2) only for a hit that
// has the ability and is larger than a quarter of the maximum HP, checked in
// that order.
TEST_F(Damage, AHardHitRaisesTheMaximumOnlyWhenItDrawsSo) {
    // One hit on a monster with 90 HP, whose quarter is 22.5: 22 is too small and 23 is enough.
    // The first row is large but lacks the ability, and the last is a miss.
    struct hard_case {
        bool ability;
        int amount;
        bool draws;
    };
    chara* m = fresh(2);
    for (const hard_case& c : std::vector<hard_case>{{false, 50, false}, {true, 22, false}, {true, 23, true},
                                                     {true, damage_miss, false}}) {
        SCOPED_TRACE(testing::Message() << c.ability << " " << c.amount);
        // Reset for each row, because a raise from an earlier row would move the quarter.
        m->max_hp = 90;
        m->hp = 90;
        m->ability[ab_max_hp_on_hard_hit] = c.ability;
        log_lines.clear();
        // Created just before the hit, so that it holds the draws of the hit and not those of
        // making the monster.
        draw_trace t;
        chara_damage(player, m, c.amount, false);
        const std::vector<acttest::low_high> expected =
            c.draws ? std::vector<acttest::low_high>{{0, 2}} : std::vector<acttest::low_high>{};
        EXPECT_EQ(acttest::pairs(t), expected);
        // Only a result of 0 out of 0 to 2 raises the maximum, by one point and with one log line.
        // The test follows whichever result came up instead of forcing one.
        const bool up = c.draws && t.draws[0].result == 0;
        EXPECT_EQ(m->max_hp, up ? 91 : 90);
        EXPECT_EQ(log_lines.size(), up ? 1u : 0u);
    }
}

TEST_F(Damage, AnMpBarrierTakesTheHitOnMpAndBreaksWhenItRunsOut) {
    chara* m = fresh(1);
    m->max_mp = 100;
    m->mp = 30;
    m->hp = 20;
    m->ability[ab_mp_barrier] = 1;
    // MP pays in full, 30 to 10, and HP stays untouched.
    chara_damage(player, m, 20, false);
    EXPECT_EQ(m->mp, 10);
    EXPECT_EQ(m->hp, 20);
    EXPECT_EQ(m->ability[ab_mp_barrier], 1);
    log_lines.clear();
    // 50 points meet only 10 MP. The barrier swallows the other 40 as it breaks, so nothing
    // carries over to HP.
    chara_damage(player, m, 50, false);
    EXPECT_EQ(m->mp, 0);
    EXPECT_EQ(m->hp, 20);
    EXPECT_EQ(m->ability[ab_mp_barrier], 0);
    EXPECT_EQ(sound_log.last_se, se_break);
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_NE(log_lines[0].find("のＭＰバリアは砕け散った。"), std::string::npos);
    // A heal goes to HP even behind the barrier.
    m->ability[ab_mp_barrier] = 1;
    m->mp = 40;
    m->hp = 5;
    chara_damage(player, m, -10, false);
    EXPECT_EQ(m->hp, 15);
    EXPECT_EQ(m->mp, 40);
    // The player's barrier is its barrier status.
    pe->barrier_status[ab_mp_barrier] = 1;
    chara_recompute(player);
    player->max_mp = 100;
    player->mp = 5;
    chara_damage(m, player, 40, false);
    EXPECT_EQ(pe->barrier_status[ab_mp_barrier], 0);
    EXPECT_EQ(player->ability[ab_mp_barrier], 0);
    EXPECT_EQ(player->hp, player->max_hp);
}

TEST_F(Damage, TheDeadAreLeftAlone) {
    chara* m = fresh(1);
    // Gives the death a side effect that can be counted: a second death would add another dark
    // stalker to the character list.
    m->ability[ab_ds_on_death] = 1;
    chara_damage(player, m, 999, false);
    ASSERT_TRUE(m->dead);
    // These counts are taken after the real death, so the two calls below must leave them exactly
    // as they are.
    const int kills = list_count(pe->kills);
    const int count = kill_count[1];
    const int charas = list_count(chara_list);
    const int objs = objects();
    draw_trace t;
    chara_damage(player, m, 999, false);
    // A heal is tried as well as a hit, since it could otherwise lift the HP of a dead monster
    // above 0.
    chara_damage(player, m, -999, false);
    EXPECT_TRUE(t.draws.empty());
    EXPECT_EQ(list_count(pe->kills), kills);
    EXPECT_EQ(kill_count[1], count);
    EXPECT_EQ(list_count(chara_list), charas) << "no second dark stalker";
    EXPECT_EQ(objects(), objs);
    EXPECT_EQ(m->hp, 0);
}

// ---- the kill book ----

TEST_F(Damage, WhoKilledWhomAndTheColourOfTheChain) {
    // Each row is one kill by the player. It goes into the kill count and the book whatever the
    // colours; the colours decide only whether the chain stays live.
    struct kill_case {
        const char* what;
        int player_colour, target_colour;
        bool player_any, target_any;
        bool live;
    };
    const std::vector<kill_case> cases = {
        {"the same colour keeps the chain", colour_red, colour_red, false, false, true},
        {"another colour does not", colour_red, colour_blue, false, false, false},
        {"colourless never matches", colour_none, colour_none, false, false, false},
        {"the player's any-colour ability", colour_red, colour_blue, true, false, true},
        {"the target's any-colour ability", colour_red, colour_yellow, false, true, true},
    };
    for (const kill_case& c : cases) {
        SCOPED_TRACE(c.what);
        pe->chain_live = 0;
        // Each row starts with an empty book, so the single entry checked below is this row's
        // monster.
        list_free(pe->kills);
        pe->kills = list_new_default();
        player->colour = c.player_colour;
        pe->timed_status[ab_chain_any] = c.player_any;
        chara_recompute(player);
        chara* m = fresh(1);
        m->colour = c.target_colour;
        m->ability[ab_chain_any] = c.target_any;
        const int before = kill_count[1];
        chara_damage(player, m, 999, false);
        EXPECT_EQ(kill_count[1], before + 1);
        EXPECT_EQ(pe->chain_live, c.live ? 1 : 0);
        // The chain's colour becomes the target's even when the colours did not match and the
        // chain is not live.
        EXPECT_EQ(pe->chain_colour, c.target_colour);
        ASSERT_EQ(list_count(pe->kills), 1);
        EXPECT_EQ(list_get(pe->kills, 0), m);
    }
    // A monster's kill is its own: it grows, the book stays.
    chara* hunter = monsters[0];
    chara* prey = fresh(1);
    const int before = kill_count[1];
    chara_damage(hunter, prey, 999, false);
    EXPECT_TRUE(prey->dead);
    EXPECT_EQ(chara_mext(hunter)->killed_one, 1);
    EXPECT_EQ(kill_count[1], before);
    EXPECT_EQ(list_count(pe->kills), 1);
}

// ---- drops, branch by branch ----

// Readings pinned by these traces: the coin, the arrow and the own-drop
// rolls are drawn for every kill; the bread, mana and second meat rolls only
// when the player has the ability; the own-drop roll comes before its kind
// and the drop-used flag are looked at; a drop is made, then placed.
TEST_F(Damage, APlainMonstersDropsDrawInTheirOrder) {
    bool meat_seen = false, drop_seen = false;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        chara* m = fresh(1);
        // Seeded after the monster is made, so whatever making it draws does not shift the rolls
        // of its death.
        seed_rules(seed);
        const int before = objects();
        draw_trace t;
        chara_damage(player, m, 999, false);
        draw_reader r(t);
        int made = 0;
        // One chance in fifteen for meat. On a 0 the draws for making and placing the meat come at
        // once, before the coin roll.
        if (r.step(0, 14) == 0) {
            r.drop(183);
            ++made;
            meat_seen = true;
        }
        // The coin and arrow rolls are read and their results ignored: without the loot abilities
        // no result drops anything, but both numbers are still used up.
        r.step(0, 39);
        r.step(0, 29);
        // The lottery index is drawn only after this roll succeeds, so a failed roll ends the
        // trace here.
        if (r.step(1, 100) <= 5) {
            r.step(0, lottery_len - 1);
            r.drop(5);
            ++made;
            drop_seen = true;
        }
        r.end();
        EXPECT_EQ(objects(), before + made);
    }
    // Guards against a test that passes without ever seeing the two drop branches.
    EXPECT_TRUE(meat_seen && drop_seen);
}

// Levels shape the rolls in two ways. For meat, bread and mana they shorten the range, and a
// result of 0 or less drops; for the coin and the arrow the range stays and results below the
// level drop.
TEST_F(Damage, ThePlayersLootAbilitiesAddTheirRolls) {
    pe->timed_status[ab_drop_meat] = 2;
    pe->timed_status[ab_drop_bread] = 1;
    pe->timed_status[ab_drop_mana] = 6;  // past the end of its range: always
    pe->timed_status[ab_drop_coin] = 20;
    pe->timed_status[ab_drop_arrow] = 15;
    chara_recompute(player);
    bool coin = false, arrow = false;
    for (unsigned seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE(seed);
        chara* m = fresh(1);
        seed_rules(seed);
        draw_trace t;
        chara_damage(player, m, 999, false);
        draw_reader r(t);
        // The second meat roll is read only when the first fails, which the short circuit mirrors.
        // At level 2 its range is 0 to 29, and one kill gives at most one piece of meat.
        if (r.step(0, 14) == 0 || r.step(0, 41 - 12) <= 0) r.drop(183);
        // Level 1 takes 10 off the range, leaving 0 to 47. The same step at level 6 takes the mana
        // range below zero, to 0 to -3, which makes that drop certain.
        if (r.step(0, 57 - 10) <= 0) r.drop(167);
        EXPECT_LE(r.step(0, 57 - 60), 0) << "an empty range gives its low end";
        r.drop(172);
        // Level 20 accepts 0 to 19 out of 0 to 39, so half of the kills drop a coin. The arrow at
        // level 15 out of 30 has the same odds.
        if (r.step(0, 39) < 20) {
            r.drop(item_coin);
            coin = true;
        }
        if (r.step(0, 29) < 15) {
            r.drop(160);
            arrow = true;
            // The floor was emptied before this kill, so an arrow found here was dropped by it.
            for (int i = 0; i < objects(); ++i) {
                const floor_object* o = static_cast<const floor_object*>(list_get(floor_object_list, i));
                if (object_item_kind(o) == 160) {
                    EXPECT_EQ(object_item(o)->value, 1) << "a single arrow";
                }
            }
        }
        if (r.step(1, 100) <= 5) {
            r.step(0, lottery_len - 1);
            r.drop(5);
        }
        r.end();
    }
    EXPECT_TRUE(coin && arrow);
}

// Compares death by fire with a plain death for the two species. Fire replaces the meat roll of 0
// to 14 with one of 0 to 2 and changes what drops; the rolls after it stay the same.
TEST_F(Damage, FireRoastsTheKrakenAndTheSquid) {
    struct roast_case {
        int species;
        bool fire;
        int roast;  // 0: the plain meat roll
    };
    for (const roast_case& c : std::vector<roast_case>{{kraken, true, drop_super_roast},
                                                       {kraken, false, 0},
                                                       {squid, true, drop_squid_roast},
                                                       {squid, false, 0}}) {
        bool roasted = false;
        for (unsigned seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << c.species << (c.fire ? " in fire, seed " : ", seed ") << seed);
            chara* m = fresh(c.species);
            // The roast depends on this flag on the target. chara_damage is not told the kind of
            // hit, so the flag has to be set before the call.
            m->fire_hit = c.fire;
            const monster_def& d = monster_def_table[c.species];
            seed_rules(seed);
            draw_trace t;
            chara_damage(player, m, 9999, false);
            draw_reader r(t);
            if (c.roast) {
                // One chance in three. When it fails there is no plain meat roll to fall back on.
                if (r.step(0, 2) == 0) {
                    r.drop(c.roast);
                    roasted = true;
                }
            } else if (d.meat_kind != drop_none) {
                // Reached only for a species with meat: one without it makes no roll here, so the
                // coin roll comes first.
                if (r.step(0, 14) == 0) r.drop(d.meat_kind);
            }
            r.step(0, 39);
            r.step(0, 29);
            // The drawn number is itself the item kind of the orb, so it goes straight in as the
            // drop expected next.
            if (d.rank == rank_unique) r.drop(r.step(drop_orb_first, drop_orb_last));
            // The roll stands first in the condition because it is drawn even for a species with
            // nothing of its own to drop.
            if (r.step(1, 100) <= d.drop_pct && d.drop_kind != drop_none) {
                r.step(0, lottery_len - 1);
                r.drop(5);
            }
            r.end();
        }
        if (c.roast) {
            EXPECT_TRUE(roasted) << c.species;
        }
    }
}

// Kills the same den owner on both sides of the limit between floors 50 and 51, first reading the
// drops and then the experience from a book set up by hand.
TEST_F(Damage, ADenOwnerDropsAnOrbUpToFloorFiftyAndCountsLessBeyond) {
    for (int floor : {1, 50, 51}) {
        SCOPED_TRACE(floor);
        floor_no = floor;
        chara* m = fresh(unique_den);
        seed_rules(9);
        draw_trace t;
        chara_damage(player, m, 9999, false);
        draw_reader r(t);
        // The trace opens with the coin roll, since this species has no meat.
        r.step(0, 39);
        r.step(0, 29);
        if (floor <= 50) {
            const int orb = r.step(drop_orb_first, drop_orb_last);
            r.drop(orb);
            // The newest object is last in the floor list, so this checks that the drawn orb is
            // the one that was made.
            EXPECT_EQ(object_item_kind(static_cast<floor_object*>(
                          list_get(floor_object_list, list_count(floor_object_list) - 1))),
                      orb);
        }
        // Drawn although the den owner has no drop of its own.
        r.step(1, 100);
        r.end();
        // The book is rebuilt with this one kill and the chain is not live, so the chain adds no
        // factor and the difference shows only the floor's share.
        list_free(pe->kills);
        pe->kills = list_new_default();
        list_append(pe->kills, m);
        pe->chain_live = 0;
        const int exp = pe->exp;
        gain_experience();
        const int full = monster_def_table[unique_den].exp;
        // Beyond floor 50 two thirds count, multiplied first and rounded down.
        EXPECT_EQ(pe->exp - exp, floor > 50 ? (2 * full) / 3 : full);
    }
}

// First shows that rolls between the plain and the doubled chance now drop, then that the doll
// drops nothing even in yellow and with the ability active.
TEST_F(Damage, TheYellowLootAbilityDoublesTheChanceAndADollNeverDropsItsOwn) {
    pe->timed_status[ab_loot_yellow] = 1;
    chara_recompute(player);
    const int pct = monster_def_table[1].drop_pct;
    bool doubled_drop = false;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        chara* m = fresh(1);
        m->colour = colour_yellow;
        seed_rules(seed);
        draw_trace t;
        const int before = objects();
        chara_damage(player, m, 999, false);
        draw_reader r(t);
        if (r.step(0, 14) == 0) r.drop(183);
        r.step(0, 39);
        r.step(0, 29);
        const int roll = r.step(1, 100);
        if (roll <= 2 * pct) {
            r.step(0, lottery_len - 1);
            r.drop(5);
            // Notes a drop that the plain chance would have refused. With a chance of 5 these are
            // the rolls from 6 to 10, so 400 seeds leave ample room for one.
            doubled_drop = doubled_drop || roll > pct;
        }
        r.end();
        // A lower bound, because meat from the first roll may lie there as well.
        EXPECT_GE(objects(), before + (roll <= 2 * pct ? 1 : 0));
    }
    EXPECT_TRUE(doubled_drop) << "a roll above the plain chance dropped";

    // The doll: no meat roll (it has none), the own-drop roll made, nothing dropped.
    for (unsigned seed = 1; seed <= 30; ++seed) {
        chara* doll = add_monster(mon_doll, cx(6), cy(3));
        doll->colour = colour_yellow;
        seed_rules(seed);
        const int before = objects();
        draw_trace t;
        chara_damage(player, doll, 9999, false);
        draw_reader r(t);
        r.step(0, 39);
        r.step(0, 29);
        // Read without looking at the result: even a roll within the chance must leave the floor
        // as it was.
        r.step(1, 100);
        r.end();
        EXPECT_EQ(objects(), before);
    }
}

// No species of ours drops as often as sixty in a hundred; for this one test
// the slime's row says so, to show the doubled chance making a drop certain.
TEST_F(Damage, ADoubledChanceOfSixtyIsACertainDrop) {
    // Changes the shared species table for the length of this test. The destructor puts the old
    // value back even when the test ends early, so later tests see the usual chance.
    struct row_change {
        int saved = monster_def_table[1].drop_pct;
        row_change() { monster_def_table[1].drop_pct = 60; }
        ~row_change() { monster_def_table[1].drop_pct = saved; }
    } change;
    pe->timed_status[ab_loot_yellow] = 1;
    chara_recompute(player);
    for (unsigned seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE(seed);
        chara* m = fresh(1);
        m->colour = colour_yellow;
        seed_rules(seed);
        draw_trace t;
        chara_damage(player, m, 999, false);
        draw_reader r(t);
        if (r.step(0, 14) == 0) r.drop(183);
        r.step(0, 39);
        r.step(0, 29);
        // Twice 60 is 120, above the highest roll, so the lottery draw follows without a
        // condition. The roll is still made and has to be in the trace.
        EXPECT_LE(r.step(1, 100), 120);
        r.step(0, lottery_len - 1);
        r.drop(5);
        r.end();
    }
}

// Gives the monster two carried items and two dark stalkers to release, then reads the order from
// the trace: two placements for the items, two for the stalkers, then the usual loot rolls.
TEST_F(Damage, DeathLetsGoOfTheCarriedItemsThenTheDarkStalkersThenTheLoot) {
    chara* m = fresh(1);
    monster_ext* me = chara_mext(m);
    floor_object* a = item_object_new(5);
    floor_object* b = item_object_new(6);
    list_append(me->items, a);
    list_append(me->items, b);
    // Level 2 stands for two stalkers, each with its own placement draws.
    m->ability[ab_ds_on_death] = 2;
    const int charas = list_count(chara_list);
    seed_rules(3);
    draw_trace t;
    chara_damage(player, m, 999, false);
    draw_reader r(t);
    r.place();  // the last carried first
    r.place();
    r.place();  // each stalker
    r.place();
    if (r.step(0, 14) == 0) r.drop(183);
    r.step(0, 39);
    r.step(0, 29);
    if (r.step(1, 100) <= 5) {
        r.step(0, lottery_len - 1);
        r.drop(5);
    }
    r.end();
    EXPECT_EQ(list_count(me->items), 0);
    bool a_on_floor = false, b_on_floor = false;
    for (int i = 0; i < objects(); ++i) {
        // Compares pointers: the carried objects themselves must move to the floor, not copies of
        // them.
        a_on_floor = a_on_floor || list_get(floor_object_list, i) == a;
        b_on_floor = b_on_floor || list_get(floor_object_list, i) == b;
    }
    EXPECT_TRUE(a_on_floor && b_on_floor);
    // The count grows by exactly the two stalkers, so the dead monster is still in the list at
    // this point.
    ASSERT_EQ(list_count(chara_list), charas + 2);
    int stalkers = 0;
    for (int i = 0; i < list_count(chara_list); ++i) {
        const chara* c = static_cast<const chara*>(list_get(chara_list, i));
        // The species is tested first because the list also holds characters that may have none,
        // such as the player. The dead are left out so that only the new arrivals count.
        if (chara_species(c) && chara_species(c)->id == mon_dark_stalker && !c->dead) {
            ++stalkers;
            // At most four steps from the place of death, counting rows and columns together.
            EXPECT_LE(std::abs(c->x - m->x) + std::abs(c->y - m->y), 4);
        }
    }
    EXPECT_EQ(stalkers, 2);
    EXPECT_EQ(monster_def_table[1].unique_done, 1);
}

// ---- revival ----

TEST_F(Damage, TheRingBringsThePlayerBackOnce) {
    struct ring_case {
        const char* what;
        bool own;  // the ring's own ability, or one of its slots
    };
    for (const ring_case& c : std::vector<ring_case>{{"the revival ring", true}, {"a slot of revival", false}}) {
        SCOPED_TRACE(c.what);
        // The previous case ends with the player dead, and the dead take no damage, so the next
        // one would show nothing without this.
        player->dead = 0;
        floor_object* ring = bag_item(c.own ? 129 : item_pretty_ring);
        item_instance* it = object_item(ring);
        it->slot_count = 4;
        for (int& s : it->slots) s = ab_none;
        // An unrelated ability in the first slot, to show that spending the revival leaves its
        // neighbours alone.
        it->slots[0] = ab_guard_phys;
        if (!c.own) it->slots[1] = ab_revive;
        it->value = 3;
        it->equipped = 1;
        // The slots were written by hand, so the player's abilities have to be counted again
        // before the ring has any effect.
        equip_abilities_recount();
        ASSERT_EQ(player->ability[ab_revive], 1);
        chara* m = monsters[0];
        chara_mext(m)->killed_one = 0;
        log_lines.clear();
        chara_damage(m, player, 9999, false);
        EXPECT_FALSE(player->dead);
        EXPECT_EQ(player->hp, player->max_hp);
        // The revival ring turns into this kind. The other ring already was one, and loses only
        // the revival in its second slot.
        EXPECT_EQ(it->def->id, item_pretty_ring);
        EXPECT_EQ(it->slot_count, 4);
        EXPECT_EQ(it->slots[0], ab_guard_phys);
        EXPECT_EQ(it->slots[1], ab_none);
        EXPECT_EQ(it->value, 3);
        EXPECT_EQ(player->ability[ab_revive], 0);
        ASSERT_EQ(log_lines.size(), 1u);
        EXPECT_NE(log_lines[0].find("は倒れそうになったが、指輪の力で復活した。"), std::string::npos);
        EXPECT_EQ(sound_log.last_se, se_break);
        EXPECT_EQ(chara_mext(m)->killed_one, 1) << "the monster is credited all the same";
        // Without the ring the next death stays.
        chara_damage(m, player, 9999, false);
        EXPECT_TRUE(player->dead);
        // Takes the ring off before the next case equips its own, so that abilities of two rings
        // do not add up.
        it->equipped = 0;
        equip_abilities_recount();
    }
}

// ---- experience ----

TEST_F(Damage, ExperienceFollowsTheColourChain) {
    auto kill_into_book = [&](int species, int colour) {
        chara* m = fresh(species);
        // Overwrites the red set by fresh before the kill, because the chain is decided when the
        // monster dies. The experience is paid later, in gain_experience.
        m->colour = colour;
        chara_damage(player, m, 9999, false);
        return m;
    };
    // Nothing killed: the chain's flag drops and nothing more.
    pe->chain = 4;
    pe->chain_live = 1;
    gain_experience();
    EXPECT_EQ(pe->chain, 4);
    EXPECT_EQ(pe->chain_live, 0);
    EXPECT_EQ(dungeon_count(msg_exp_popup), 0);

    // A first kill in a new colour: plain experience, the player takes the colour.
    player->colour = colour_none;
    pe->chain = 0;
    kill_into_book(mon_dark_stalker, colour_blue);
    gain_experience();
    EXPECT_EQ(pe->chain, 1);
    EXPECT_EQ(player->colour, colour_blue);
    EXPECT_EQ(pe->exp, 100);
    ASSERT_EQ(dungeon_count(msg_exp_popup), 1);
    EXPECT_EQ(dungeon_seen.back().value, 100);

    // Two kills in one action, only the second of the player's colour: the
    // chain goes on, multiplied by the square root of its length.
    kill_into_book(mon_dark_stalker, colour_red);
    kill_into_book(mon_dark_stalker, colour_blue);
    EXPECT_EQ(pe->chain_colour, colour_blue);
    gain_experience();
    EXPECT_EQ(pe->chain, 2);
    EXPECT_EQ(pe->best_chain, 2);
    EXPECT_EQ(dungeon_seen.back().value, static_cast<int>(std::sqrt(2.0) * 200));
    // gain_experience empties the book, so no kill is paid twice.
    EXPECT_EQ(list_count(pe->kills), 0);

    // A kill of another colour breaks the chain and recolours the player.
    kill_into_book(mon_dark_stalker, colour_yellow);
    gain_experience();
    EXPECT_EQ(pe->chain, 1);
    EXPECT_EQ(pe->best_chain, 2);
    EXPECT_EQ(player->colour, colour_yellow);

    // The chain stops at 99.
    pe->chain = 99;
    kill_into_book(mon_dark_stalker, colour_yellow);
    const int exp = pe->exp;
    gain_experience();
    EXPECT_EQ(pe->chain, 99);
    EXPECT_EQ(pe->exp - exp, static_cast<int>(std::sqrt(99.0) * 100));
}

TEST_F(Damage, ChainOfTwoOnAHundredGivesOneHundredFortyOne) {
    chara* m = fresh(mon_dark_stalker);
    pe->chain = 1;
    pe->chain_live = 1;
    // Put into the book without a killing hit: the pay needs only the book, the chain and its live
    // flag. The chain goes from 1 to 2, and 141.4 is cut to 141.
    list_append(pe->kills, m);
    gain_experience();
    EXPECT_EQ(dungeon_seen.back().value, 141);
}

// ---- change of form ----

TEST_F(Damage, AChangeOfFormKeepsTheShareOfHpAndMpAndTheStatusesOnly) {
    struct form_case {
        int from, to;
        int hp, mp;  // before, of the old maximum
        int hp_after, mp_after;
    };
    // In the last row the share of HP is one, so 107 becomes the 20 HP of species 1 and not a
    // smaller number; its MP falls to 0 because the new form has none.
    const std::vector<form_case> cases = {
        {2, 3, 9, 0, 19, 0},     // no MP before: none after, with no division
        {97, 98, 10, 10, 27, 24},
        {97, 1, 107, 35, 20, 0},
    };
    for (const form_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        chara* m = fresh(c.from);
        m->hp = c.hp;
        m->mp = c.mp;
        m->ability[ab_poison] = 3;        // a status: stays
        m->ability[ab_time_bomb] = 2;     // stays
        m->ability[ab_fire_explodes] = 1; // a gift of the old form: goes
        m->ability[ab_ability_sealed] = 0;
        monster_change_form(m, c.to);
        const monster_def& d = monster_def_table[c.to];
        EXPECT_EQ(chara_species(m), &d);
        EXPECT_EQ(m->hp, c.hp_after);
        EXPECT_EQ(m->mp, c.mp_after);
        EXPECT_EQ(m->max_hp, d.max_hp);
        EXPECT_EQ(m->max_mp, d.max_mp);
        EXPECT_EQ(m->strength, d.strength);
        EXPECT_EQ(m->dexterity, d.dexterity);
        EXPECT_EQ(m->magic, d.magic);
        EXPECT_EQ(m->guard_magic, d.guard_magic);
        EXPECT_EQ(m->ability[ab_poison], 3);
        EXPECT_EQ(m->ability[ab_time_bomb], 2);
        // The gift was set by hand above, so it may remain only if the new species has it by
        // birth.
        EXPECT_EQ(m->ability[ab_fire_explodes], monster_innate_level(c.to, ab_fire_explodes) ? 1 : 0);
        for (int id : d.innate) {
            // Entries of the innate list need not be real abilities, so they are checked before
            // being used as an index.
            if (ability_id_valid(id)) {
                EXPECT_EQ(m->ability[id], 1) << id;
            }
        }
        EXPECT_EQ(m->ability[ab_ability_sealed], d.abilities_sealed ? 1 : 0);
        // A species' rows follow each other in colour order, the first colour at offset 0.
        EXPECT_EQ(m->anim, d.anim + m->colour - 1) << "the new species' row of its colour";
    }
}

TEST_F(Damage, ASpritesRowAfterAChangeBelongsToTheNewSpecies) {
    // Into a species drawn in one colour: its only row, the colour kept.
    chara* m = fresh(2);
    m->colour = colour_yellow;
    chara_pick_sprite(m);
    monster_change_form(m, mon_dark_stalker);
    EXPECT_EQ(m->colour, colour_yellow);
    // Only one row exists, so the colour must not be added to it; doing so would point into the
    // rows of another species.
    EXPECT_EQ(m->anim, monster_def_table[mon_dark_stalker].anim);
    // A colourless monster takes the new species' row as well.
    chara* s = add_monster(mon_dark_stalker, cx(2), cy(1));
    ASSERT_EQ(s->colour, colour_none);
    monster_change_form(s, mon_bomb);
    // No colour means no offset, so the first row of the new species is expected.
    EXPECT_EQ(s->anim, monster_def_table[mon_bomb].anim);
    // Every species' rows lie inside the table, whatever colour changes into it.
    for (int to = 0; to < monster_kind_count; ++to) {
        for (int colour : {colour_red, colour_blue, colour_yellow}) {
            m->colour = colour;
            monster_change_form(m, to);
            EXPECT_GE(m->anim, 0);
            EXPECT_LT(m->anim, anim_row_count);
        }
    }
}

// ---- one effect on the small world, from the hit to the experience ----

// An effect that deals the hit of a blow, as the fights will.
void blow_create(tas_task* t) {
    // The record carries the attacker and the target given to eff_start; its size is declared in
    // the class below.
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara_damage(b->attacker, b->target, calc_damage(b->attacker, b->target, dmg_blow), false);
    // Sent after the damage, so whoever started the effect hears of it when the death and its
    // drops are already done.
    eff_reply(t, b);
}
// All the work happens in the create step, so the other handlers stay empty.
const tas_class test_blow = {kind_work, blow_create, nullptr, nullptr, nullptr, "test_blow", sizeof(eff_blob)};

// Follows one hit through the whole chain: effect, formula, damage, death, carried item, book and
// experience.
TEST_F(Damage, AnEffectKillsAMonsterWhichDropsWhatItCarriesAndGivesExperience) {
    chara* m = monsters[0];
    // With 1 HP and the strength set below, the blow kills whatever bonus is drawn, so no seed is
    // needed.
    m->hp = 1;
    floor_object* carried = item_object_new(5);
    list_append(chara_mext(m)->items, carried);
    player->strength = 300;
    const int exp = pe->exp;
    eff_start(parent, &test_blow, player, m, nullptr, msg_effect_done, 1, 0);
    // Checked without running any further step: the effect does its work and replies while it is
    // being started.
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(m->dead);
    // The lookup by cell has to return the carried object itself, so both its coordinates and its
    // place on the floor are checked.
    EXPECT_EQ(floor_object_at(carried->x, carried->y), carried);
    EXPECT_LE(std::abs(carried->x - m->x), 1);
    EXPECT_EQ(kill_count[1], 1);
    gain_experience();
    // A single kill with no chain behind it pays the species' plain experience.
    EXPECT_EQ(pe->exp, exp + monster_def_table[1].exp);
    EXPECT_EQ(dungeon_seen.back().type, msg_exp_popup);
    EXPECT_EQ(dungeon_seen.back().value, monster_def_table[1].exp);
}

}  // namespace
