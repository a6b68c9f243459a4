// Fire, lightning and star light on the small world: the damage kind of
// each class, what fire does to a fire body, bursts and their sound, the
// enemy panel, the MP growth roll and the order of every draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action/act.h"
#include "action/classes.h"
#include "action/damage_formula.h"
#include "action/elemental.h"
#include "data/ability_def.h"
#include "dungeon/world/chara.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/task.h"
#include "support/action_world.h"

namespace {

using acttest::draw_reader;

// The cases share the player and one target, m. Both get 900 HP so that an ordinary hit leaves
// them alive and the loss can be read off hp; cases about a kill lower hp themselves.
class Elements : public acttest::ActionWorld {
protected:
    void SetUp() override {
        ActionWorld::SetUp();
        standard_floor();
        // Taken after both calls above, since it indexes the monsters they leave behind.
        m = monsters[0];
        m->max_hp = m->hp = 900;
        player->max_hp = player->hp = 900;
    }
    chara* m = nullptr;
};

// Pairs an effect class with the kind that calc_damage needs to arrive at the same amount as the
// effect does.
struct element_row {
    const tas_class* cls;
    int kind;    // damage kind
    bool burst;  // shows its own burst and plays the fire sound
};
// A function-local static: the table is built once, on the first call, and the reference stays
// valid for the rest of the run.
const std::vector<element_row>& element_rows() {
    static const std::vector<element_row> rows = {
        {&tas_exe_eff_fire1, dmg_fire1, true},
        {&tas_exe_eff_fire2, dmg_fire2, true},
        {&tas_exe_eff_fire3, dmg_fire3, true},
        {&tas_exe_eff_darkfire, dmg_darkfire, true},
        {&tas_exe_eff_bigfire_other, dmg_fire1, false},
        {&tas_exe_eff_bigfire_center, dmg_fire2, false},
        {&tas_exe_eff_darkbigfire_other, dmg_darkfire_outer, false},
        {&tas_exe_eff_darkbigfire_center, dmg_darkfire, false},
        {&tas_exe_eff_firearrow_center_arrow, dmg_fire_arrow_centre, false},
        {&tas_exe_eff_firearrow_other_arrow, dmg_fire_arrow_around, false},
        {&tas_exe_eff_thunder, dmg_thunder, false},
        {&tas_exe_eff_seireiou_thunder, dmg_thunder, false},
        {&tas_exe_eff_starlight, dmg_starlight, false},
    };
    return rows;
}

// No amounts are written down. The same seed is set twice, before calc_damage and before the
// effect, so both draw the same numbers. This works only while the damage is the first thing an
// effect draws; a new draw ahead of it would shift the amount.
TEST_F(Elements, EachClassDealsItsDamageKindAndAnswersInItsCreate) {
    for (const element_row& r : element_rows()) {
        SCOPED_TRACE(r.cls->name);
        // All rows hit the same monster, so HP, mark and replies start afresh; otherwise the
        // second row would find two replies and HP already lowered.
        m->hp = 900;
        m->fire_hit = 0;
        replies.clear();
        seed_rules(77);
        const int amount = calc_damage(player, m, r.kind);
        seed_rules(77);
        eff_start(parent, r.cls, player, m, nullptr, msg_effect_done, 1, 0);
        // An ASSERT, because replies[0] is read right after it. No frame has been run at this
        // point.
        ASSERT_EQ(replies.size(), 1u) << "the answer comes inside the start";
        EXPECT_EQ(replies[0].type, msg_effect_done);
        EXPECT_TRUE(replies[0].had_sender);
        EXPECT_EQ(m->hp, 900 - amount);
        // Only fire marks its target for the explosion check.
        const bool fire = r.cls != &tas_exe_eff_thunder && r.cls != &tas_exe_eff_seireiou_thunder &&
                          r.cls != &tas_exe_eff_starlight;
        // The fire classes are found by exclusion: a row added to the table is expected to mark
        // its target unless its class is named in the condition above.
        EXPECT_EQ(m->fire_hit, fire ? 1 : 0);
    }
}

TEST_F(Elements, SoundsBelongToTheBurstsTheBoltsAndTheStar) {
    struct sound_row {
        const tas_class* cls;
        int se;  // -1: none
    };
    const std::vector<sound_row> rows = {
        {&tas_exe_eff_fire1, se_fire},
        {&tas_exe_eff_darkfire, se_fire},
        {&tas_exe_eff_bigfire_center, -1},
        {&tas_exe_eff_darkbigfire_other, -1},
        {&tas_exe_eff_firearrow_center_arrow, -1},
        {&tas_exe_eff_thunder, se_thunder},
        {&tas_exe_eff_seireiou_thunder, se_thunder},
        {&tas_exe_eff_starlight, se_break},
    };
    for (const sound_row& r : rows) {
        SCOPED_TRACE(r.cls->name);
        const int before = sound_log.se_plays;
        // -1 is also the value a silent row expects, so both sorts of row go through the same
        // comparison. The play counter just grows, hence the difference from its earlier value.
        sound_log.last_se = -1;
        eff_start(parent, r.cls, player, m, nullptr, msg_effect_done, 0, 0);
        EXPECT_EQ(sound_log.last_se, r.se);
        EXPECT_EQ(sound_log.se_plays - before, r.se < 0 ? 0 : 1);
    }
    // A big fire over three characters: one sound for all of them.
    chara* a = add_monster(1, m->x, m->y + 1);
    // Both newcomers stand on cells touching m, so the ring of the big fire reaches them.
    chara* b = add_monster(1, m->x + 1, m->y + 1);
    a->max_hp = a->hp = b->max_hp = b->hp = 900;
    const int before = sound_log.se_plays;
    // m has lost HP to the rows above, so the total is held against its value at this moment; the
    // two newcomers are fresh and can be held against 900.
    const int hp_before = m->hp + a->hp + b->hp;
    eff_start(parent, &tas_exe_eff_bigfire, player, m, nullptr, msg_effect_done, 0, 0);
    ASSERT_TRUE(run_until_reply(30));
    EXPECT_EQ(sound_log.se_plays - before, 1);
    EXPECT_LT(m->hp + a->hp + b->hp, hp_before);
    EXPECT_LT(a->hp, 900);
    EXPECT_LT(b->hp, 900);
}

TEST_F(Elements, FireHealsAFireBodyAndCountsForItsGrowthTheBurstStillShows) {
    m->ability[ab_fire_body] = 1;
    // Far below the maximum of 900, so that healing has room to show.
    m->hp = 100;
    sound_log.last_se = -1;
    eff_start(parent, &tas_exe_eff_fire2, player, m, nullptr, msg_effect_done, 1, 0);
    EXPECT_GT(m->hp, 100);
    // Nobody has died here: being healed by fire is enough to raise the count.
    EXPECT_EQ(chara_mext(m)->killed_one, 1);
    EXPECT_EQ(m->fire_hit, 1);
    EXPECT_EQ(sound_log.last_se, se_fire);
    // A fire-bodied player only gets the mark: it has no growth to count.
    player->ability[ab_fire_body] = 1;
    player->hp = 100;
    eff_start(parent, &tas_exe_eff_fire1, m, player, nullptr, msg_effect_done, -1, 0);
    EXPECT_EQ(player->fire_hit, 1);
    // This rules out a loss of HP but does not demand a gain.
    EXPECT_GE(player->hp, 100);
}

TEST_F(Elements, TheEnemyPanelOpensOnlyForThePlayersHitsOnMonstersWithInspection) {
    struct panel_case {
        const char* what;
        bool by_player, on_monster, inspects;
        int shown;
    };
    // The first row is the one where all three conditions hold; the other rows break at least one
    // of them.
    const std::vector<panel_case> cases = {
        {"player on monster, inspecting", true, true, true, 1},
        {"player on monster, not inspecting", true, true, false, 0},
        {"monster on player, inspecting", false, false, true, 0},
        {"monster on monster, inspecting", false, true, true, 0},
    };
    // A second monster as attacker, so that monster on monster is a blow between two different
    // characters.
    chara* other = monsters[1];
    other->max_hp = other->hp = 900;
    for (const panel_case& c : cases) {
        for (const tas_class* cls : {&tas_exe_eff_fire1, &tas_exe_eff_thunder, &tas_exe_eff_starlight}) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << cls->name);
            // Emptied for each class, so the count below belongs to a single hit.
            dungeon_seen.clear();
            player->ability[ab_inspect_monster] = c.inspects ? 1 : 0;
            chara* attacker = c.by_player ? player : other;
            chara* target = c.on_monster ? m : player;
            eff_start(parent, cls, attacker, target, nullptr, msg_effect_done, 0, 0);
            EXPECT_EQ(dungeon_count(msg_enemy_panel_show), c.shown);
            if (c.shown) {
                EXPECT_EQ(dungeon_seen[0].shown, m);
            }
        }
    }
}

TEST_F(Elements, TheMpGrowthRollIsMadeOnlyWithItsAbilityAfterTheDamageEvenOnAKill) {
    for (bool has : {false, true}) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(testing::Message() << (has ? "with" : "without") << " the ability, seed " << seed);
            // All rounds use the same monster, so what an earlier round changed is put back, above
            // all max_mp, which a lucky roll has raised to 11.
            m->dead = 0;
            m->hp = 900;
            m->max_mp = 10;
            m->ability[ab_max_mp_on_magic_hit] = has ? 1 : 0;
            log_lines.clear();
            seed_rules(seed);
            // Opened after the seeding and just before the effect, so it holds the draws of that
            // effect alone.
            draw_trace tr;
            eff_start(parent, &tas_exe_eff_fire1, nullptr, m, nullptr, msg_effect_done, 0, 0);
            draw_reader r(tr);
            r.step(0, 0);  // a sourceless fire: no amount, still its draw
            if (has) {
                // The draw runs from 0 to 3 and a 0 wins: max_mp goes from 10 to 11 and one line
                // is logged. With 1, 2 or 3 neither happens.
                const int roll = r.step(0, 3);
                EXPECT_EQ(m->max_mp, roll == 0 ? 11 : 10);
                EXPECT_EQ(log_lines.size(), roll == 0 ? 1u : 0u);
                if (roll == 0) {
                    EXPECT_NE(log_lines[0].find("の最大ＭＰが１上がった。"), std::string::npos);
                }
            }
            r.end();
        }
    }
    // A killing bolt still rolls.
    m->dead = 0;
    m->hp = 1;
    m->ability[ab_max_mp_on_magic_hit] = 1;
    player->magic = 999;
    draw_trace tr;
    eff_start(parent, &tas_exe_eff_thunder, player, m, nullptr, msg_effect_done, 0, 0);
    EXPECT_EQ(m->dead, 1);
    // The draws before the last are left open here; what counts is that the roll from 0 to 3
    // closes the list even though the target is dead.
    ASSERT_FALSE(tr.draws.empty());
    EXPECT_EQ(tr.draws.back().low, 0);
    EXPECT_EQ(tr.draws.back().high, 3);
}

TEST_F(Elements, TheSpiritKingsBoltRollsForParalysisAfterItsDamageAndBeforeTheMpRoll) {
    m->ability[ab_max_mp_on_magic_hit] = 1;
    for (unsigned seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        m->ability[ab_paralysis] = 0;
        m->hp = 900;
        seed_rules(seed);
        draw_trace tr;
        eff_start(parent, &tas_exe_eff_seireiou_thunder, player, m, nullptr, msg_effect_done, 0, 0);
        draw_reader r(tr);
        // The upper bound of the damage draw hangs on the fighters' values, so it is copied from
        // the trace. This step just uses up the first draw; the next two pin down the order.
        r.step(0, tr.draws.empty() ? 0 : tr.draws[0].high);  // the amount
        // A 0 out of 0 to 2 paralyses. The comparison below works both ways, so a 1 or 2 must
        // leave the ability at 0.
        const int paralyse = r.step(0, 2);
        r.step(0, 3);
        r.end();
        EXPECT_EQ(m->ability[ab_paralysis] != 0, paralyse == 0);
    }
    // On a target it killed, the roll is made and nothing is applied.
    m->ability[ab_paralysis] = 0;
    m->hp = 1;
    player->magic = 999;
    for (unsigned seed = 1; seed <= 16; ++seed) {
        // The round before killed m, so it is brought back with 1 HP. Over the sixteen seeds the
        // ability must stay 0 whatever the roll gives.
        m->dead = 0;
        m->hp = 1;
        seed_rules(seed);
        draw_trace tr;
        eff_start(parent, &tas_exe_eff_seireiou_thunder, player, m, nullptr, msg_effect_done, 0, 0);
        EXPECT_EQ(m->ability[ab_paralysis], 0);
    }
}

}  // namespace
