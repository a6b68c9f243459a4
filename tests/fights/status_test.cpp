// Statuses: put on with their resistances and immunities, already there,
// replaced, the barriers and their charges, cures, the floor's clearing, and
// the countdown of the upkeep with its lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ability_def.h"
#include "data/monster_def.h"
#include "dungeon/turn/upkeep.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/status.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "support/action_world.h"
#include "support/draw_trace.h"

namespace {

// Each case works on a small rebuilt floor with two monsters in reach of the test. A player's
// status lives in one of several arrays of player_ext (timed, barrier, base, equipment) and
// chara_recompute folds them into ability, while a monster's value sits in ability directly. The
// tests therefore write and read the two kinds of character differently.
class Statuses : public acttest::ActionWorld {
protected:
    // Also called by hand after TearDown, once for each table row, so it must leave nothing behind
    // from the row before. The pointers are taken last because standard_floor is what fills
    // monsters; it has to supply at least two, as both indexes are read unchecked.
    void SetUp() override {
        ActionWorld::SetUp();
        // Cases that start afresh within one test begin with nothing seen.
        monsters.clear();
        log_lines.clear();
        replies.clear();
        dungeon_seen.clear();
        standard_floor();
        m = monsters[0];
        other = monsters[1];
        pe = chara_pext(player);
        // Puts back what the upkeep carries from turn to turn, such as the regeneration fraction,
        // so that an earlier case cannot colour the next one's turns.
        upkeep_reset();
    }
    // Log lines open with the character's name, so expected texts are given as the tail only.
    std::string named(const chara* c, const char* tail) { return std::string(chara_name(c)) + tail; }
    chara* m = nullptr;
    // Stands in as the source when a monster acts on m, so that source and target are different
    // characters.
    chara* other = nullptr;
    player_ext* pe = nullptr;
};

enum who { to_player, to_monster };
// by_nobody turns into a null source, which status_apply has to accept.
enum from { by_player, by_monster, by_nobody };

// One row is one status_apply call with its starting state and its outcome. Rows are filled by
// position, so a field added or moved here shifts the meaning of each row below.
struct apply_case {
    const char* what;
    who target;
    from source;
    int status;
    int turns;
    int already;         // the value there before (player: timed part)
    // 0 means no guard is set.
    int guard_ability;   // a resisting or immunity ability of the target, and its level
    int guard_level;
    int roll_seed;       // player rolls: 0 for a seed whose first rnd(0, 99) is low, 1 high
    int expect_value;    // the value after (player: timed part)
    const char* line;    // the text after the target's name, or null for none
    // Checked exactly, because one draw more or less would shift every later roll taken from the
    // same seed.
    int draws;           // rule draws made
};

TEST_F(Statuses, ApplyResistStackAndTheirLines) {
    // A seed whose first rnd(0, 99) is below 40, and one whose first is 40 or
    // more, found once for the player's resistance rolls.
    unsigned low_seed = 0, high_seed = 0;
    // 0 marks a seed as not found yet, so the search starts at 1. It ends once one seed rolls 0 to
    // 39 and another 40 to 79; a first roll of 80 or more serves for neither.
    for (unsigned s = 1; !low_seed || !high_seed; ++s) {
        seed_rules(s);
        draw_trace t;
        const int r = rnd(0, 99);
        if (r < 40 && !low_seed) low_seed = s;
        if (r >= 40 && r < 80 && !high_seed) high_seed = s;
    }
    // The draws column separates two paths. A monster's resistance holds at level 1 without a
    // roll. For the player, poison and confusion draw once even with no resistance, or with the
    // poison already there, so the roll comes before those outcomes are settled. At level 1 the
    // low seed resists and the high one does not; at level 3 the high seed resists too. Seal
    // immunity, invisibility and the time bomb draw nothing.
    const std::vector<apply_case> cases = {
        {"poison given by the player", to_monster, by_player, ab_poison, 10, 0, 0, 0, 0, 10, "に毒を与えた。", 0},
        {"a monster's poison on a monster says nothing", to_monster, by_monster, ab_poison, 10, 0, 0, 0, 0, 10,
         nullptr, 0},
        {"poison on a poisoned monster replaces its turns", to_monster, by_player, ab_poison, 4, 9, 0, 0, 0, 4,
         "に毒を与えた。", 0},
        {"undead over an innate value", to_monster, by_player, ab_undead, 10, 1, 0, 0, 0, 10,
         "をアンデッド状態にした。", 0},
        {"a monster that resists sleep, however little", to_monster, by_player, ab_sleep, 5, 0, ab_resist_sleep, 1, 0,
         0, "は眠りを無効化した。", 0},
        {"a monster's resistance against another monster is silent", to_monster, by_monster, ab_sleep, 5, 0,
         ab_resist_sleep, 1, 0, 0, nullptr, 0},
        {"a seal immunity needs no roll", to_player, by_monster, ab_skill_sealed, 5, 0, ab_skill_seal_immune, 1, 0, 0,
         "はスキル封印を無効化した。", 0},
        {"downs are refused by their immunity", to_monster, by_player, ab_power_down, 5, 0, ab_down_immune, 1, 0, 0,
         "はパワーダウンを無効化した。", 0},
        {"poison on the player", to_player, by_monster, ab_poison, 20, 0, 0, 0, 1, 20, "は毒を受けた。", 1},
        {"the player already poisoned keeps its turns", to_player, by_monster, ab_poison, 20, 3, 0, 0, 1, 3,
         "はすでに毒を受けているため効果がなかった。", 1},
        {"resisting at level 1 on a low roll", to_player, by_monster, ab_poison, 20, 0, ab_resist_poison, 1, 0, 0,
         "は毒を無効化した。", 1},
        {"not resisting at level 1 on a high roll", to_player, by_monster, ab_poison, 20, 0, ab_resist_poison, 1, 1,
         20, "は毒を受けた。", 1},
        {"level 3 resists every roll", to_player, by_monster, ab_confusion, 20, 0, ab_resist_confuse, 3, 1, 0,
         "は混乱を無効化した。", 1},
        {"a status without a resistance draws nothing", to_player, by_monster, ab_invisible, 8, 0, 0, 0, 1, 8,
         "は透明になった。", 0},
        {"a status without lines says nothing", to_player, by_nobody, ab_attack_reach2, 8, 0, 0, 0, 1, 8, nullptr, 0},
        {"berserk given by the player", to_monster, by_player, ab_berserk, 6, 0, 0, 0, 0, 6, "を狂戦士化させた。", 0},
        {"a time bomb on the player", to_player, by_monster, ab_time_bomb, 3, 0, 0, 0, 1, 3,
         "に時限爆弾がセットされた。", 0},
    };
    for (const apply_case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Picked only after SetUp, which replaces the characters of the row before.
        chara* target = c.target == to_player ? player : m;
        chara* source = c.source == by_player ? player : (c.source == by_monster ? other : nullptr);
        // The player's value goes into timed_status, since one written to ability would be lost at
        // the next recompute.
        if (c.target == to_player) pe->timed_status[c.status] = c.already;
        else target->ability[c.status] = c.already;
        if (c.guard_ability) {
            if (c.target == to_player) pe->base_ability[c.guard_ability] = c.guard_level;
            else target->ability[c.guard_ability] = c.guard_level;
        }
        // Until this runs, the guard and the earlier status of the player are not in ability.
        chara_recompute(target);
        // Goal and target get values that differ from the cleared ones, or the check that a new
        // status drops them would prove nothing.
        player->goal_x = 5;
        player->target = m;
        // Seeded after the whole setup, so that the first roll inside status_apply is the one the
        // seed was chosen for.
        seed_rules(c.roll_seed ? high_seed : low_seed);
        log_lines.clear();
        const std::string name = chara_name(target);
        draw_trace t;
        status_apply(source, target, c.status, c.turns);
        EXPECT_EQ(static_cast<int>(t.total), c.draws);
        if (c.target == to_player) {
            EXPECT_EQ(pe->timed_status[c.status], c.expect_value);
            EXPECT_EQ(player->ability[c.status], c.expect_value) << "recomputed";
            // True only for a change from nothing to something: 0 to 20 counts, while 3 staying 3
            // and a resisted 0 staying 0 must leave goal and target as they were.
            const bool put_on = c.already == 0 && c.expect_value != 0;
            EXPECT_EQ(player->target == nullptr, put_on) << "a new status makes the player forget its target";
            EXPECT_EQ(player->goal_x == -1, put_on);
        } else {
            EXPECT_EQ(target->ability[c.status], c.expect_value);
        }
        if (c.line) {
            // Asserted, not just expected, because the next line indexes the first entry.
            ASSERT_EQ(log_lines.size(), 1u);
            EXPECT_EQ(log_lines[0], name + c.line);
        } else {
            EXPECT_TRUE(log_lines.empty());
        }
    }
}

// Some statuses touch more than their own counter. Sleep on a monster raises fell_asleep beside
// its turns, a flag that the upkeep lowers again each turn.
TEST_F(Statuses, SideEffectsOfTwoMovesAndSleep) {
    status_apply(m, player, ab_double_speed, 5);
    EXPECT_EQ(pe->free_turn, 1) << "two moves give the player its spare turn";
    status_apply(player, m, ab_sleep, 5);
    EXPECT_EQ(m->fell_asleep, 1);
    EXPECT_EQ(m->ability[ab_sleep], 5);
}

// Like apply_case without guards or rolls; the charges given are the same 2 in each row.
struct barrier_case {
    const char* what;
    who target;
    from source;
    int status;
    int already;
    int expect;
    const char* line;
};

// Charges neither add up nor get topped up: with 1 charge there, a gift of 2 leaves 1, and 3 stays
// 3. The refusal still gets its line when the player is the target.
TEST_F(Statuses, BarriersTakeChargesAndSayWhatTheyDo) {
    const std::vector<barrier_case> cases = {
        {"a light wall on the player", to_player, by_player, ab_light_wall, 0, 2, "の周りに光の壁が張られた。"},
        {"a second one changes nothing", to_player, by_player, ab_light_wall, 1, 1,
         "はすでに光の壁を張っているため効果がなかった。"},
        {"an MP barrier given to a monster", to_monster, by_player, ab_mp_barrier, 0, 2,
         "の周りにＭＰバリアを張った。"},
        {"a power stock of the player", to_player, by_player, ab_power_stock, 0, 2, "は力をためた。"},
        {"already stocking", to_player, by_player, ab_power_stock, 3, 3, "はすでに力をためているため効果がなかった。"},
        {"a magic counter", to_player, by_monster, ab_magic_counter, 0, 2, "はマジックカウンター状態になった。"},
        {"a monster's own barrier is silent", to_monster, by_monster, ab_light_wall, 0, 2, nullptr},
    };
    for (const barrier_case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        chara* target = c.target == to_player ? player : m;
        chara* source = c.source == by_player ? player : other;
        // Barriers of the player are kept apart from the timed statuses, in an array of their own.
        if (c.target == to_player) pe->barrier_status[c.status] = c.already;
        else m->ability[c.status] = c.already;
        chara_recompute(target);
        const std::string name = chara_name(target);
        barrier_status_apply(source, target, c.status, 2);
        EXPECT_EQ(c.target == to_player ? pe->barrier_status[c.status] : m->ability[c.status], c.expect);
        // For the player this shows that the call recomputed ability itself; for a monster it is
        // the same value again.
        EXPECT_EQ(target->ability[c.status], c.expect);
        if (c.line) {
            ASSERT_EQ(log_lines.size(), 1u) << log_lines[0];
            EXPECT_EQ(log_lines[0], name + c.line);
        } else {
            EXPECT_TRUE(log_lines.empty());
        }
    }
}

// Two charges go 2, 1, 0, and only the use that empties the stock speaks.
TEST_F(Statuses, PowerStockSpendsOnlyItsOwnCharges) {
    barrier_status_apply(player, player, ab_power_stock, 2);
    log_lines.clear();
    power_stock_use(player);
    EXPECT_EQ(pe->barrier_status[ab_power_stock], 1);
    EXPECT_TRUE(log_lines.empty());
    power_stock_use(player);
    EXPECT_EQ(player->ability[ab_power_stock], 0);
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(log_lines[0], named(player, "のためていた力はもとに戻った。"));
    // A stock from a ring is never spent.
    pe->equip_ability[ab_power_stock] = 1;
    // The spent charges are at 0 by now, so the 1 in ability comes from the equipment alone.
    chara_recompute(player);
    power_stock_use(player);
    EXPECT_EQ(player->ability[ab_power_stock], 1);
    // A monster's own.
    m->ability[ab_power_stock] = 1;
    log_lines.clear();
    power_stock_use(m);
    EXPECT_EQ(m->ability[ab_power_stock], 0);
    EXPECT_EQ(log_lines.size(), 1u);
}

TEST_F(Statuses, ALightWallOfTwoChargesFlashesThenBreaks) {
    barrier_status_apply(m, m, ab_light_wall, 2);
    // A value that is no sound played here, so that the first hit has to set it.
    sound_log.last_se = -1;
    light_wall_hit(m);
    EXPECT_EQ(m->ability[ab_light_wall], 1);
    EXPECT_EQ(sound_log.last_se, se_reflect);
    // The log has not been emptied since the wall went up, so this also shows that a monster
    // walling itself says nothing.
    EXPECT_TRUE(log_lines.empty());
    light_wall_hit(m);
    EXPECT_EQ(m->ability[ab_light_wall], 0);
    EXPECT_EQ(sound_log.last_se, se_break);
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(log_lines[0], named(m, "の光の壁は砕け散った。"));
}

// Both sides hold a barrier of 1 charge, so breaking the wrong one would show at once.
TEST_F(Statuses, AMonstersMpBarrierBreakingLeavesThePlayersAlone) {
    barrier_status_apply(player, player, ab_mp_barrier, 1);
    m->ability[ab_mp_barrier] = 1;
    mp_barrier_break(m);
    EXPECT_EQ(m->ability[ab_mp_barrier], 0);
    EXPECT_EQ(pe->barrier_status[ab_mp_barrier], 1);
    EXPECT_EQ(sound_log.last_se, se_break);
    mp_barrier_break(player);
    EXPECT_EQ(pe->barrier_status[ab_mp_barrier], 0);
}

TEST_F(Statuses, CuresAndTheFloorsClearing) {
    // Walks the same list the cure is checked against, so an id added to the list is covered
    // without a change here.
    for (int id : status_cure_list) pe->timed_status[id] = 5;
    pe->barrier_status[ab_mp_barrier] = 2;
    pe->barrier_status[ab_light_wall] = 2;  // not on the cure list
    pe->timed_status[ab_sense_traps] = 4;   // nor this
    chara_recompute(player);
    // The source is a monster, yet a line is expected, because the one cured is the player.
    // Further down, a monster curing a monster is silent and the player curing one is not.
    status_cure(m, player);
    // Both arrays are checked for each id, as an id on the list may be held as turns or as
    // charges.
    for (int id : status_cure_list) {
        EXPECT_EQ(pe->timed_status[id], 0) << id;
        EXPECT_EQ(pe->barrier_status[id], 0) << id;
    }
    EXPECT_EQ(player->ability[ab_light_wall], 2);
    EXPECT_EQ(player->ability[ab_sense_traps], 4);
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(log_lines[0], named(player, "の状態異常は回復された。"));

    // Takes off what the cure left, and must refresh ability on its own, as the test does not
    // recompute after it.
    player_clear_statuses();
    EXPECT_EQ(player->ability[ab_light_wall], 0);
    EXPECT_EQ(player->ability[ab_sense_traps], 0);

    // A monster goes back to its innate abilities, each at level 1.
    chara* f = add_monster(1, cx(2), cy(1));
    const monster_def* def = chara_species(f);
    int innate = -1;
    // Entries may be invalid ids, so the last valid one is used; with none, innate stays -1 and
    // its checks are skipped.
    for (int id : def->innate)
        if (ability_id_valid(id)) innate = id;
    f->ability[ab_poison] = 9;
    f->ability[ab_time_bomb] = 3;
    // Raised to 4 so that the return to level 1 is visible.
    if (innate >= 0) f->ability[innate] = 4;
    log_lines.clear();
    status_cure(other, f);
    EXPECT_EQ(f->ability[ab_poison], 0);
    EXPECT_EQ(f->ability[ab_time_bomb], 0) << "a cured bomb never goes off";
    if (innate >= 0) { EXPECT_EQ(f->ability[innate], 1); }
    EXPECT_TRUE(log_lines.empty()) << "monster on monster";
    // The monster has nothing left to cure, but the line still comes.
    status_cure(player, f);
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(log_lines[0], named(f, "の状態異常を回復した。"));
}

struct countdown_case {
    int status;
    int turns;
    const char* line;  // after the player's name on the last turn, or null
};

// With 3 turns the counter reads 2, 1, 0 after the three upkeeps. The first two must be silent
// with the status still in force, and the third both ends it and speaks.
TEST_F(Statuses, TheUpkeepCountsTheirTurnsDownAndSaysWhenTheyEnd) {
    const std::vector<countdown_case> cases = {
        {ab_sleep, 3, "は眠りから覚めた。"},
        {ab_poison, 2, "から毒が抜けた。"},
        {ab_paralysis, 1, "の麻痺が治った。"},
        {ab_power_down, 2, "の攻撃力が元に戻った。"},
        {ab_magic_rise, 2, "の魔法攻撃力が元に戻った。"},
        {ab_double_speed, 2, "は２回行動ではなくなった。"},
        {ab_see_invisible, 2, "は透明なものが見えなくなった。"},
        {ab_attack_reach2, 1, "の攻撃の届く距離は元に戻った。"},
        {ab_invincible, 2, "は無敵状態ではなくなった。"},
    };
    for (const countdown_case& c : cases) {
        SCOPED_TRACE(c.status);
        TearDown();
        SetUp();
        // Well fed, since the hunger texts would otherwise land in the same log and upset the
        // counts.
        pe->satiety = 100;
        status_apply(nullptr, player, c.status, c.turns);
        for (int turn = 1; turn <= c.turns; ++turn) {
            // Emptied each turn, so the line from putting the status on is not counted and the
            // check after the loop sees the last upkeep alone.
            log_lines.clear();
            turn_upkeep();
            EXPECT_EQ(pe->timed_status[c.status], c.turns - turn);
            if (turn < c.turns) {
                EXPECT_TRUE(log_lines.empty()) << "turn " << turn;
                EXPECT_NE(player->ability[c.status], 0);
            }
        }
        EXPECT_EQ(player->ability[c.status], 0);
        ASSERT_EQ(log_lines.size(), 1u);
        EXPECT_EQ(log_lines[0], named(player, c.line));
        // The spare turn that came with two moves has to go when they end.
        if (c.status == ab_double_speed) { EXPECT_EQ(pe->free_turn, 0); }
    }
}

// Three upkeeps are one more than the 2 turns set, so a value wrongly counted down would have
// reached 0. The -1 must not move either, for instance to -2.
TEST_F(Statuses, PermanentAndCountedElsewhereNeverRunOut) {
    pe->timed_status[ab_see_invisible] = -1;  // for good
    pe->timed_status[ab_time_bomb] = 2;       // counted by the attack phase
    pe->timed_status[ab_egg] = 2;
    chara_recompute(player);
    for (int i = 0; i < 3; ++i) turn_upkeep();
    EXPECT_EQ(pe->timed_status[ab_see_invisible], -1);
    EXPECT_EQ(pe->timed_status[ab_time_bomb], 2);
    EXPECT_EQ(pe->timed_status[ab_egg], 2);
}

}  // namespace
