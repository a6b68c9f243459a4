// Status and stat effects on the small world: every plain status with its
// turns on the player and on a monster, the rises, downs and barriers row
// by row, the colour-driven pair by the caster's colour, the stat changes,
// the heals, the cure, the eye drops, the magic counter, the colour change
// and the rot of the body or the bag, each with the draws it makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action/act.h"
#include "action/status_effects.h"
#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/status.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/task.h"
#include "support/action_world.h"
#include "support/draw_trace.h"

namespace {

using acttest::draw_reader;
using acttest::low_high;
using acttest::pairs;

// The expectation records a failure without stopping, so a name the registry doesn't know still
// comes back as null and the caller goes on with it.
const tas_class* cls(const char* name) {
    const tas_class* c = tas_class_by_name(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// CP932 of a UTF-8 literal, as the game's own strings are compiled.
std::string cp(const char* s) { return s; }

// Runs one effect at a time between the player and monsters on the standard floor. Player statuses
// are read from pe, split into timed and barrier parts, while a monster's are read straight from
// its ability array.
class StatusEffects : public acttest::ActionWorld {
protected:
    // The base set-up and the floor come first, because pe is taken from the player they provide.
    // Zeroing base_ability is followed by the recount and the status clearing, so each test starts
    // from a player without abilities or statuses of his own.
    void SetUp() override {
        ActionWorld::SetUp();
        standard_floor();
        pe = chara_pext(player);
        for (int& a : pe->base_ability) a = 0;
        equip_abilities_recount();
        player_clear_statuses();
        // se_on is a global that outlives the fixture, so its value is kept for TearDown. It is
        // switched on because many tests read sound_log.last_se.
        se_on_before = se_on;
        se_on = 1;
    }
    void TearDown() override {
        se_on = se_on_before;
        ActionWorld::TearDown();
    }
    // Starts the effect and checks that it answered at once, naming itself.
    void run(const char* name, chara* attacker, chara* target) {
        // Clearing first makes the count below cover this effect alone. No frame is run between
        // the start and the check, so an effect that answers a frame later fails here. A failed
        // ASSERT leaves only this helper; the calling test carries on with its own checks.
        replies.clear();
        eff_start(parent, cls(name), attacker, target, nullptr, msg_effect_done, 0, 0);
        ASSERT_EQ(replies.size(), 1u) << name;
        EXPECT_EQ(replies[0].type, msg_effect_done) << name;
        EXPECT_TRUE(replies[0].had_sender) << name;
    }
    // Asks for the same cell on each call, so tests that loop over rows pile up monsters there.
    // The abilities are zeroed so that traits of the species don't alter a result; a test that
    // wants one, such as ab_undead, sets it afterwards.
    chara* fresh_monster(int species = 1) {
        chara* m = add_monster(species, cx(6), cy(1));
        for (int& a : m->ability) a = 0;
        return m;
    }
    // The player's extension, set in SetUp. Tests write lasting abilities to its base_ability and
    // then call chara_recompute to make them count in player->ability.
    player_ext* pe = nullptr;
    uint8_t se_on_before = 1;
};

// ---- plain statuses ----

TEST_F(StatusEffects, EveryPlainStatusWithItsTurnsOnThePlayerAndOnAMonster) {
    // One effect and the status it gives. The turns are kept apart for player and monster because
    // they can differ: confusion is 20 on the player and 15 on a monster, invincibility 10 and
    // 100.
    struct row {
        const char* name;
        int status;
        int player_turns, monster_turns;
        bool resisted;  // the player rolls against it
    };
    const std::vector<row> rows = {
        {"tas_exe_eff_poison", ab_poison, 30, 30, true},
        {"tas_exe_eff_sleep", ab_sleep, 4, 4, true},
        {"tas_exe_eff_stan", ab_paralysis, 10, 15, true},
        {"tas_exe_eff_kanasibari", ab_paralysis, 10, 15, true},
        {"tas_exe_eff_confuse", ab_confusion, 20, 15, true},
        {"tas_exe_eff_berserk", ab_berserk, 20, 10, true},
        {"tas_exe_eff_charm", ab_charm, 10, 10, true},
        {"tas_exe_eff_tokugifuuinn", ab_skill_sealed, 50, 50, false},
        {"tas_exe_eff_nouryokufuuinn", ab_ability_sealed, 50, 50, false},
        {"tas_exe_eff_chain", ab_chain_any, 15, 15, false},
        {"tas_exe_eff_muteki", ab_invincible, 10, 100, false},
        {"tas_exe_eff_timerbombset", ab_time_bomb, 3, 4, false},
        {"tas_exe_eff_toumei", ab_invisible, 15, 15, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // Two rows give ab_paralysis, so without this the second could pass on the turns left by
        // the first.
        player_clear_statuses();
        {
            // The trace lives in its own block so that the player's draws and the monster's are
            // judged separately.
            draw_trace t;
            run(r.name, monsters[0], player);
            EXPECT_EQ(pe->timed_status[r.status], r.player_turns);
            // A resisted status makes exactly one draw from 0 to 99, and the others make none.
            // Only the bounds of the draw are compared, not the number drawn.
            const std::vector<low_high> want = r.resisted ? std::vector<low_high>{{0, 99}} : std::vector<low_high>{};
            EXPECT_EQ(pairs(t), want);
        }
        chara* m = fresh_monster();
        {
            draw_trace t;
            run(r.name, player, m);
            EXPECT_EQ(m->ability[r.status], r.monster_turns);
            EXPECT_TRUE(t.draws.empty()) << "a monster never rolls";
        }
    }
}

// Compares a monster in the player's room with one outside it, first when a monster casts the
// effect on the player, then when the player casts it on himself.
TEST_F(StatusEffects, InvisibilityMakesTheMonstersOfThePlayersRoomForgetTheirGoal) {
    chara* in_room = fresh_monster();
    chara* in_corridor = monsters[1];
    // 30 merely stands for a goal that is set; a forgotten goal reads -1 in both coordinates.
    for (chara* m : {in_room, in_corridor}) m->goal_x = m->goal_y = 30;
    run("tas_exe_eff_toumei", monsters[0], player);
    EXPECT_EQ(in_room->goal_x, 30) << "cast by a monster, nobody forgets";
    // Takes off the invisibility from the first cast, so the second starts from a visible player
    // and differs only in who casts it.
    player_clear_statuses();
    run("tas_exe_eff_toumei", player, player);
    EXPECT_EQ(in_room->goal_x, -1);
    EXPECT_EQ(in_room->goal_y, -1);
    EXPECT_EQ(in_corridor->goal_x, 30) << "outside the room";

    // In a corridor only the player's own cell counts.
    player_clear_statuses();
    // Moves the player by his coordinates alone. The room monster lost its goal in the cast
    // before, so its goal_x has to be set again for the check to mean anything.
    player->x = cx(9);
    player->y = cy(2);
    in_corridor->goal_x = 30;
    in_room->goal_x = 30;
    run("tas_exe_eff_toumei", player, player);
    EXPECT_EQ(in_corridor->goal_x, 30);
    EXPECT_EQ(in_room->goal_x, 30);
}

// ---- rises, downs and barriers ----

TEST_F(StatusEffects, RisesDownsAndBarriersGiveTheirStatusesAndNoDraw) {
    // Statuses are given by number here, as indexes into the ability arrays. The amount is turns
    // for a timed status and charges for a barrier one.
    struct part {
        int status, amount;
    };
    struct row {
        const char* name;
        std::vector<part> parts;
        // -1 matches the value put in sound_log.last_se before the run, so such a row proves that
        // the effect left the last sound untouched.
        int sound;  // -1 none of its own
        bool heals;
    };
    const std::vector<row> rows = {
        {"tas_exe_eff_power_rize", {{126, 15}}, -1, false},
        {"tas_exe_eff_magic_rize", {{127, 15}}, -1, false},
        {"tas_exe_eff_rize_me", {{126, 15}, {127, 15}, {130, 15}, {131, 15}}, -1, false},
        {"tas_exe_eff_meisou", {{126, 15}, {130, 15}}, se_recovery, true},
        {"tas_exe_eff_concentrate", {{127, 15}, {131, 15}}, se_recovery, true},
        {"tas_exe_eff_atack_burst", {{126, 20}, {162, 20}, {54, 20}, {55, 20}}, -1, false},
        {"tas_exe_eff_magic_burst", {{127, 20}, {163, 20}, {139, 20}, {56, 20}}, -1, false},
        {"tas_exe_eff_power_down_skill", {{128, 15}}, -1, false},
        {"tas_exe_eff_magic_down_skill", {{129, 15}}, -1, false},
        {"tas_exe_eff_double_down_skill", {{128, 15}, {129, 15}}, -1, false},
        {"tas_exe_eff_powdef", {{130, 15}}, se_reflect, false},
        {"tas_exe_eff_magdef", {{131, 15}}, se_reflect, false},
        {"tas_exe_eff_hansya", {{84, 20}}, se_reflect, false},
        {"tas_exe_eff_dualmove", {{114, 15}}, -1, false},
        {"tas_exe_eff_lightbarrier", {{132, 3}}, se_reflect, false},
        {"tas_exe_eff_mpbarrier", {{133, 1}}, se_reflect, false},
        {"tas_exe_eff_power_stock", {{135, 5}}, -1, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        chara* m = fresh_monster();
        // These matter to the two healing rows: the magic feeds the amount, and 10 of 100 HP
        // leaves room for the whole heal, so the maximum doesn't hide an error.
        m->magic = 20;
        m->max_hp = 100;
        m->hp = 10;
        sound_log.last_se = -1;
        draw_trace t;
        run(r.name, m, m);
        for (const part& p : r.parts) EXPECT_EQ(m->ability[p.status], p.amount) << "status " << p.status;
        // The heal is 50 plus a seventh of the caster's magic in whole numbers: 20 / 7 is 2, so 10
        // HP becomes 62. The other rows must leave the 10 HP alone.
        EXPECT_EQ(m->hp, r.heals ? 10 + 20 / 7 + 50 : 10);
        EXPECT_EQ(sound_log.last_se, r.sound);
        EXPECT_TRUE(t.draws.empty());

        // On the player the charges go to the barrier part, the turns to the
        // timed part.
        player_clear_statuses();
        // The effect is run again on the player with the same amounts expected. The sound, the HP
        // and the draws have been checked by now, so this half is about where the status is
        // stored.
        run(r.name, player, player);
        for (const part& p : r.parts) {
            // These three are counted in charges and live in barrier_status; for example 132 must
            // hold 3 there, while 84 must hold 20 in timed_status.
            const bool barrier = p.status == 132 || p.status == 133 || p.status == 135;
            EXPECT_EQ((barrier ? pe->barrier_status : pe->timed_status)[p.status], p.amount) << "status " << p.status;
        }
    }
}

// A caster without a colour gives all three parts, and a coloured one only the part of its own
// colour. The parts that are not given must stay 0.
TEST_F(StatusEffects, TheColourOfTheCasterPicksThePartsOfTheTwoColourSpells) {
    struct row {
        int colour;
        bool red, blue, yellow;
    };
    const std::vector<row> rows = {
        {colour_none, true, true, true},
        {colour_red, true, false, false},
        {colour_blue, false, true, false},
        {colour_yellow, false, false, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.colour);
        chara* caster = fresh_monster();
        // Only the caster's colour is set. The targets keep whatever colour they came with, and
        // the expected parts don't depend on it.
        caster->colour = r.colour;
        chara* m = fresh_monster();
        run("tas_exe_eff_all_rize", caster, m);
        EXPECT_EQ(m->ability[ab_power_rise], r.red ? 15 : 0);
        EXPECT_EQ(m->ability[ab_magic_rise], r.blue ? 15 : 0);
        // The yellow part is 3 where the red and blue ones are 15, here and in the barrier spell
        // below.
        EXPECT_EQ(m->ability[ab_power_stock], r.yellow ? 3 : 0);
        chara* n = fresh_monster();
        run("tas_exe_eff_all_barrier", caster, n);
        EXPECT_EQ(n->ability[ab_phys_barrier], r.red ? 15 : 0);
        EXPECT_EQ(n->ability[ab_magic_barrier], r.blue ? 15 : 0);
        EXPECT_EQ(n->ability[ab_light_wall], r.yellow ? 3 : 0);
    }
}

// ---- stat changes ----

TEST_F(StatusEffects, StatChangesRaiseAndLowerThePlayerByPointsAndAMonsterByDoublingOrToOne) {
    // The arrays hold all seven values, not just the one that changes, so a stat touched by
    // mistake fails the row too.
    struct row {
        const char* name;
        int kind;
        // strength, magic, dexterity, hp, max_hp, mp, max_mp after, from
        // 30 20 10 40/50 6/8.
        int player[7];
        // Same order as the player's array. A rise doubles the monster's stat and a down sets it
        // to 1, whatever the player's points would be.
        int monster[7];
        const char* player_text;
        const char* monster_text;
    };
    // A monster's current HP and MP grow by as much as the maximum: max HP 50 to 100 takes HP from
    // 40 to 90. The player gets the 2 points on the maximum alone. A lowered maximum cuts what
    // lies above it: max MP 8 - 5 = 3 brings MP 6 down to 3, while HP 40 stays under the new
    // maximum of 45.
    const std::vector<row> rows = {
        {"tas_exe_eff_power_up", 18, {31, 20, 10, 40, 50, 6, 8}, {60, 20, 10, 40, 50, 6, 8},
         "の腕力が１上がった。", "の腕力が上がった。"},
        {"tas_exe_eff_magic_up", 19, {30, 21, 10, 40, 50, 6, 8}, {30, 40, 10, 40, 50, 6, 8},
         "の魔力が１上がった。", "の魔力が上がった。"},
        {"tas_exe_eff_dex_up", 20, {30, 20, 11, 40, 50, 6, 8}, {30, 20, 20, 40, 50, 6, 8},
         "の器用さが１上がった。", "の器用さが上がった。"},
        {"tas_exe_eff_hp_up", 21, {30, 20, 10, 40, 52, 6, 8}, {30, 20, 10, 90, 100, 6, 8},
         "の最大ＨＰが２上がった。", "の最大ＨＰが上がった。"},
        {"tas_exe_eff_mp_up", 22, {30, 20, 10, 40, 50, 6, 10}, {30, 20, 10, 40, 50, 14, 16},
         "の最大ＭＰが２上がった。", "の最大ＭＰが上がった。"},
        {"tas_exe_eff_power_down", 23, {27, 20, 10, 40, 50, 6, 8}, {1, 20, 10, 40, 50, 6, 8},
         "の腕力が３下がった。", "の腕力が下がった。"},
        {"tas_exe_eff_magic_down", 24, {30, 17, 10, 40, 50, 6, 8}, {30, 1, 10, 40, 50, 6, 8},
         "の魔力が３下がった。", "の魔力が下がった。"},
        {"tas_exe_eff_dex_down", 25, {30, 20, 7, 40, 50, 6, 8}, {30, 20, 1, 40, 50, 6, 8},
         "の器用さが３下がった。", "の器用さが下がった。"},
        {"tas_exe_eff_hp_down", 26, {30, 20, 10, 40, 45, 6, 8}, {30, 20, 10, 1, 1, 6, 8},
         "の最大ＨＰが５下がった。", "の最大ＨＰが下がった。"},
        // The MP left follows the lowered maximum at once.
        {"tas_exe_eff_mp_down", 27, {30, 20, 10, 40, 50, 3, 3}, {30, 20, 10, 40, 50, 1, 1},
         "の最大ＭＰが５下がった。", "の最大ＭＰが下がった。"},
    };
    // HP and MP start below their maximums so that a change to one can be told from a change to
    // the other.
    auto set = [](chara* c) {
        c->strength = 30;
        c->magic = 20;
        c->dexterity = 10;
        c->hp = 40;
        c->max_hp = 50;
        c->mp = 6;
        c->max_mp = 8;
    };
    // The order must match the arrays in row, since the vectors are compared element by element.
    auto got = [](const chara* c) {
        return std::vector<int>{c->strength, c->magic, c->dexterity, c->hp, c->max_hp, c->mp, c->max_mp};
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        set(player);
        // Each run must write exactly one line, so lines from the row before are dropped first.
        log_lines.clear();
        run(r.name, monsters[0], player);
        EXPECT_EQ(got(player), std::vector<int>(r.player, r.player + 7));
        ASSERT_EQ(log_lines.size(), 1u);
        EXPECT_EQ(log_lines[0], std::string(chara_name(player)) + cp(r.player_text));

        chara* m = fresh_monster();
        set(m);
        log_lines.clear();
        run(r.name, player, m);
        EXPECT_EQ(got(m), std::vector<int>(r.monster, r.monster + 7));
        ASSERT_EQ(log_lines.size(), 1u);
        // The monster's line names no number, unlike the player's, since the change is a doubling
        // or a fall to 1 and not a fixed number of points.
        EXPECT_EQ(log_lines[0], std::string(chara_name(m)) + cp(r.monster_text));
    }
}

// A rise never leaves a stat past what any character can hold, even for the
// moment until the next recompute: a doubled monster and a player at the top.
TEST_F(StatusEffects, ARiseStopsAtTheHighestAStatCanBe) {
    struct row {
        const char* name;
        int field;  // 0 strength, 1 magic, 2 dexterity, 3 max HP (and HP), 4 max MP (and MP)
    };
    const std::vector<row> rows = {{"tas_exe_eff_power_up", 0}, {"tas_exe_eff_magic_up", 1},
                                   {"tas_exe_eff_dex_up", 2},   {"tas_exe_eff_hp_up", 3},
                                   {"tas_exe_eff_mp_up", 4}};
    auto got = [](const chara* c) {
        return std::vector<int>{c->strength, c->magic, c->dexterity, c->hp, c->max_hp, c->mp, c->max_mp};
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        chara* m = fresh_monster();
        // Doubling any of these passes 999: 600 would give 1200 and a maximum of 700 would give
        // 1400. Stats, HP and MP all differ from their maximums or from 999, so each cut shows.
        m->strength = m->magic = m->dexterity = 600;
        m->hp = 650;
        m->max_hp = 700;
        m->mp = 550;
        m->max_mp = 600;
        run(r.name, player, m);
        std::vector<int> want{600, 600, 600, 650, 700, 550, 600};
        // The field number is also the slot in got for the three plain stats. Max HP and max MP
        // take two slots each, because the current value rises with the maximum and is cut at 999
        // as well.
        if (r.field < 3) want[static_cast<size_t>(r.field)] = 999;
        if (r.field == 3) want[3] = want[4] = 999;
        if (r.field == 4) want[5] = want[6] = 999;
        EXPECT_EQ(got(m), want) << "the doubled monster";

        player->strength = player->magic = player->dexterity = 999;
        // 998 and not 999, so that the player's 2 points would reach 1000 and have to be cut. The
        // checks below are upper bounds only, the current values against their own maximums.
        player->hp = player->max_hp = 998;
        player->mp = player->max_mp = 998;
        run(r.name, monsters[0], player);
        EXPECT_LE(player->strength, 999);
        EXPECT_LE(player->magic, 999);
        EXPECT_LE(player->dexterity, 999);
        EXPECT_LE(player->max_hp, 999);
        EXPECT_LE(player->max_mp, 999);
        EXPECT_LE(player->hp, player->max_hp);
        EXPECT_LE(player->mp, player->max_mp);
    }
}

TEST_F(StatusEffects, TheStatDownImmunityRefusesTheDownsButTheArrowsAndSoundStillShow) {
    // Written to base_ability, which takes effect on player->ability only through the recompute.
    // The stats to compare with are read after it, so a change made by the recompute isn't
    // mistaken for the effect's.
    pe->base_ability[ab_stat_down_immune] = 1;
    chara_recompute(player);
    const int strength = player->strength, max_hp = player->max_hp;
    for (const char* name : {"tas_exe_eff_power_down", "tas_exe_eff_hp_down"}) {
        SCOPED_TRACE(name);
        log_lines.clear();
        // Reset for each name, so that the division sound heard below belongs to this run and
        // shows that a refused down still plays it.
        sound_log.last_se = -1;
        run(name, monsters[0], player);
        EXPECT_EQ(player->strength, strength);
        EXPECT_EQ(player->max_hp, max_hp);
        EXPECT_EQ(sound_log.last_se, se_division);
        // A single line means the refusal takes the place of the usual text about the lowered
        // stat.
        ASSERT_EQ(log_lines.size(), 1u);
        EXPECT_EQ(log_lines[0], std::string(chara_name(player)) + cp("はステータス低下の効果を無効化した。"));
    }
    // The rises are not refused.
    run("tas_exe_eff_power_up", monsters[0], player);
    EXPECT_EQ(player->strength, strength + 1);
}

// Each start value is smaller than the points taken: strength 2 - 3 stops at 0, max MP 3 - 5 stops
// at 0, and max HP 4 - 5 stops at 1.
TEST_F(StatusEffects, ThePlayersDownsStopAtTheLeastAStatCanBe) {
    player->strength = 2;
    player->max_hp = 4;
    player->hp = 4;
    player->max_mp = 3;
    run("tas_exe_eff_power_down", monsters[0], player);
    run("tas_exe_eff_hp_down", monsters[0], player);
    run("tas_exe_eff_mp_down", monsters[0], player);
    EXPECT_EQ(player->strength, 0);
    EXPECT_EQ(player->max_hp, 1) << "never without a maximum";
    EXPECT_EQ(player->max_mp, 0);
}

// ---- heals ----

TEST_F(StatusEffects, HealsByKindAndTheUndeadThatHealingHurts) {
    struct row {
        const char* name;
        int healer_magic;
        int max_hp;
        int amount;
    };
    // The first three add a seventh of the healer's magic to 50, 130 and 300: with magic 20 that
    // is 2 more. Magic 999 * 7 would give 999 + 300, which is cut to 999. The last three rows use
    // a healer with magic 0, so their amounts owe nothing to it.
    const std::vector<row> rows = {
        {"tas_exe_eff_recovery1", 20, 900, 52},
        {"tas_exe_eff_recovery2", 20, 900, 132},
        {"tas_exe_eff_recovery3", 20, 900, 302},
        {"tas_exe_eff_recovery3", 999 * 7, 999, 999},  // never beyond 999
        {"tas_exe_eff_medical", 0, 500, 250},
        {"tas_exe_eff_medical_s", 0, 500, 500},
        {"tas_exe_eff_meet_recovery", 0, 500, 50},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        chara* healer = fresh_monster();
        healer->magic = r.healer_magic;
        chara* m = fresh_monster();
        m->max_hp = r.max_hp;
        m->hp = 0 + 1;
        sound_log.last_se = -1;
        draw_trace t;
        run(r.name, healer, m);
        // The heal stops at the maximum: 1 + 52 gives 53, while 1 + 500 in the row with a maximum
        // of 500 ends at 500.
        EXPECT_EQ(m->hp, std::min(1 + r.amount, r.max_hp));
        EXPECT_EQ(sound_log.last_se, se_recovery);
        EXPECT_TRUE(t.draws.empty());

        // The same amount is damage to the undead.
        chara* u = fresh_monster();
        // Starts at full HP so that the loss can be read off: 900 - 52 leaves 848. Where the
        // amount equals the maximum the HP ends at 0, and run still expects a single answer.
        u->max_hp = r.max_hp;
        u->hp = r.max_hp;
        u->ability[ab_undead] = 1;
        run(r.name, healer, u);
        EXPECT_EQ(u->hp, std::max(0, r.max_hp - r.amount));
        // ... unless it is healed by healing.
        chara* h = fresh_monster();
        h->max_hp = r.max_hp;
        h->hp = 1;
        h->ability[ab_undead] = 1;
        // With both abilities set, the second one wins and the amount is added as for a living
        // target.
        h->ability[ab_undead_heal] = 1;
        run(r.name, healer, h);
        EXPECT_EQ(h->hp, std::min(1 + r.amount, r.max_hp));
    }
}

TEST_F(StatusEffects, WithoutAHealerTheMagicAddsNothing) {
    chara* m = fresh_monster();
    m->max_hp = 500;
    m->hp = 1;
    // A null attacker is allowed here. The heal is the bare 130, so 1 becomes 131, where a healer
    // with magic 20 would add 2 more.
    run("tas_exe_eff_recovery2", nullptr, m);
    EXPECT_EQ(m->hp, 131);
}

// The roasts feed the player before they answer: the answer may run the rest
// of the turn, the hunger of the upkeep with it.
struct fed_seen {
    // What the player had at the moment the answer arrived. -1 means that no answer came.
    int satiety = -1;
    int mp = -1;
};
// Kept at file level because the handler is a plain function pointer in a task class and can't
// capture anything from the test.
fed_seen fed;
// Runs inside the effect's answer, so it catches the values before eff_start returns to the test.
// It then ends the effect that sent the message.
void fed_parent_message(tas_msg* m) {
    fed.satiety = chara_pext(player)->satiety;
    fed.mp = player->mp;
    tas_kill(m->sender);
}
const tas_class fed_parent = {kind_controller, nullptr, nullptr, nullptr, fed_parent_message, "test_fed_parent"};

TEST_F(StatusEffects, TheRoastsFeedAndFillBeforeTheyAnswer) {
    // A parent of its own instead of the fixture's, because the satiety has to be read during the
    // answer and run only looks at the replies afterwards. The test kills it at the end.
    tas_task* p = tas_create(nullptr, &fed_parent, tas_state_exempt, nullptr, 0);
    pe->satiety = 10;
    player->hp = 1;
    player->max_mp = 80;
    player->mp = 5;
    fed = {};
    eff_start(p, cls("tas_exe_eff_maika_recovery"), player, player, nullptr, msg_action_done, 0, 0);
    // The roast feeds 35, so 10 becomes 45, and heals 50, so 1 HP becomes 51.
    EXPECT_EQ(fed.satiety, 45);
    EXPECT_EQ(player->hp, 51);
    pe->satiety = 90;
    eff_start(p, cls("tas_exe_eff_maika_recovery"), player, player, nullptr, msg_action_done, 0, 0);
    // 90 + 35 would be 125 and stops at 100. The 45 left in fed from the first roast can't pass
    // for this result.
    EXPECT_EQ(fed.satiety, 100) << "a full stomach holds no more";

    pe->satiety = 10;
    player->hp = 1;
    fed = {};
    eff_start(p, cls("tas_exe_eff_superrost_recovery"), player, player, nullptr, msg_action_done, 0, 0);
    // This one fills satiety from 10 and MP from 5 to their tops, both already done when the
    // answer arrives. The HP is read only after the start returns.
    EXPECT_EQ(fed.satiety, 100);
    EXPECT_EQ(fed.mp, 80);
    EXPECT_EQ(player->hp, player->max_hp);

    // On a monster the roast heals and fills MP, and nobody is fed.
    chara* m = fresh_monster();
    m->max_mp = 30;
    m->mp = 0;
    m->hp = 1;
    run("tas_exe_eff_superrost_recovery", player, m);
    EXPECT_EQ(m->mp, 30);
    EXPECT_EQ(m->hp, m->max_hp);
    tas_kill(p);
}

// ---- the others ----

TEST_F(StatusEffects, TheCureTakesTheStatusesOff) {
    // One status from each of the player's two stores, so the cure has to empty both. The
    // recompute brings them into player->ability before the cure.
    pe->timed_status[ab_poison] = 10;
    pe->barrier_status[ab_power_stock] = 2;
    chara_recompute(player);
    run("tas_exe_eff_status_recovery", player, player);
    // Read from ability with no recompute in the test, so the effect itself must have brought the
    // totals up to date.
    EXPECT_EQ(player->ability[ab_poison], 0);
    EXPECT_EQ(player->ability[ab_power_stock], 0);
}

TEST_F(StatusEffects, EyeDropsSeeForGoodAndShatterTheBeholders) {
    run("tas_exe_eff_megusuri", player, player);
    // -1024 is what the drops store in place of a number of turns, for all three sights. An
    // ordinary monster gets the same value in its ability array below.
    for (int s : {ab_see_invisible, ab_inspect_monster, ab_sense_traps}) EXPECT_EQ(pe->timed_status[s], -1024) << s;
    // For these three species the drops kill the target, seen by its dead flag; the species 1
    // monster further down survives them.
    for (int species : {76, 77, 78}) {
        chara* b = fresh_monster(species);
        run("tas_exe_eff_megusuri", player, b);
        EXPECT_EQ(b->dead, 1) << species;
    }
    chara* m = fresh_monster();
    run("tas_exe_eff_megusuri", player, m);
    EXPECT_EQ(m->dead, 0);
    EXPECT_EQ(m->ability[ab_see_invisible], -1024);
}

// On the player a second cast undoes the first, with a different sound and a message. On a monster
// a second cast leaves the counter at 1.
TEST_F(StatusEffects, TheMagicCounterSwitchesThePlayersOffAndAMonstersAlwaysOn) {
    run("tas_exe_eff_magiccounter", player, player);
    EXPECT_EQ(pe->barrier_status[ab_magic_counter], 1);
    EXPECT_EQ(sound_log.last_se, se_reflect);
    // A target and a goal are given to the player so that the checks below can show that switching
    // the counter off clears both.
    player->target = monsters[0];
    player->goal_x = 5;
    log_lines.clear();
    run("tas_exe_eff_magiccounter", player, player);
    // The stored charge and the computed ability are both checked, since dropping one without
    // refreshing the other would leave the counter half on.
    EXPECT_EQ(pe->barrier_status[ab_magic_counter], 0);
    EXPECT_EQ(player->ability[ab_magic_counter], 0);
    EXPECT_EQ(player->target, nullptr);
    EXPECT_EQ(player->goal_x, -1);
    EXPECT_EQ(sound_log.last_se, se_division);
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(log_lines[0], cp("マジックカウンター状態を解除した。"));

    chara* m = fresh_monster();
    run("tas_exe_eff_magiccounter", m, m);
    run("tas_exe_eff_magiccounter", m, m);
    EXPECT_EQ(m->ability[ab_magic_counter], 1) << "a monster's is set again";
}

TEST_F(StatusEffects, TheColourChangeDrawsThePlayersColourAndGivesAMonsterThePlayers) {
    {
        draw_trace t;
        run("tas_exe_eff_c_color", monsters[0], player);
        // The player's new colour comes from one draw between 1 and 3, and the number drawn is the
        // colour itself, without any mapping.
        ASSERT_EQ(pairs(t), (std::vector<low_high>{{1, 3}}));
        EXPECT_EQ(player->colour, t.draws[0].result);
    }
    // Set by hand because the draw above could have given any of the three, and the monster must
    // start with a colour different from the player's.
    player->colour = colour_blue;
    chara* m = fresh_monster();
    m->colour = colour_red;
    draw_trace t;
    run("tas_exe_eff_c_color", player, m);
    EXPECT_EQ(m->colour, colour_blue);
    chara* plain = fresh_monster(0);  // the doll has no colour and keeps none
    plain->colour = colour_none;
    run("tas_exe_eff_c_color", player, plain);
    EXPECT_EQ(plain->colour, colour_none);
    // Covers both monsters since the trace began: taking the player's colour or staying without
    // one uses no draw.
    EXPECT_TRUE(t.draws.empty());
}

TEST_F(StatusEffects, EveryEffectShowsTheEnemyPanelToAnInspectingPlayer) {
    pe->base_ability[ab_inspect_monster] = 1;
    chara_recompute(player);
    // Samples different kinds of effect, among them a plain status, a rise, a stat change, a heal
    // and the cure, since each has to ask for the panel.
    for (const char* name : {"tas_exe_eff_poison", "tas_exe_eff_power_rize", "tas_exe_eff_all_rize",
                             "tas_exe_eff_power_up", "tas_exe_eff_recovery1", "tas_exe_eff_meisou",
                             "tas_exe_eff_status_recovery", "tas_exe_eff_magiccounter", "tas_exe_eff_c_color"}) {
        SCOPED_TRACE(name);
        // Cleared for each name so that the count is this effect's alone. It must be exactly one:
        // a panel shown twice fails as much as one not shown.
        dungeon_seen.clear();
        chara* m = fresh_monster();
        run(name, player, m);
        ASSERT_EQ(dungeon_count(msg_enemy_panel_show), 1);
    }
}

}  // namespace
