// Level change and transformation on the small world: the four level
// changes along a family and on the player draw by draw, possession, the
// transformation into a species of the floor, weakening and forgetting of
// the player and of a species, and the summons beside the target with
// their colours and split generations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "action/act.h"
#include "data/ability_def.h"
#include "data/dungeon_def.h"
#include "data/monster_def.h"
#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/run_tables.h"
#include "dungeon/world/status.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/task.h"
#include "support/action_world.h"
#include "support/draw_trace.h"

namespace {

using acttest::draw_reader;
using acttest::low_high;
using acttest::pairs;

// EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a value. An
// unknown name fails the test here, but null still goes on to the caller.
const tas_class* cls(const char* name) {
    const tas_class* c = tas_class_by_name(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// A character without a species row reads as -1, so comparing it with a real species id fails
// cleanly instead of following a null pointer.
int species_of(const chara* c) { return chara_species(c) ? chara_species(c)->id : -1; }

// The name is copied into a string, so one taken before an effect keeps its text after the target
// has changed species.
std::string name_of(const chara* c) { return chara_name(c); }

// The effects tested here are expected to answer inside eff_start. The tests therefore never
// advance a frame: they set the world up, call run and look at the result.
class LevelEffects : public acttest::ActionWorld {
protected:
    void SetUp() override {
        ActionWorld::SetUp();
        standard_floor();
        pe = chara_pext(player);
    }
    // Starts one effect and requires exactly one answer by the time eff_start returns. The ASSERT
    // leaves only this helper, so a test goes on with its own checks after a failure here. Earlier
    // replies are dropped first so that the count belongs to this effect alone.
    void run(const char* name, chara* attacker, chara* target) {
        replies.clear();
        eff_start(parent, cls(name), attacker, target, nullptr, msg_effect_done, 0, 0);
        ASSERT_EQ(replies.size(), 1u) << name;
        EXPECT_TRUE(replies[0].had_sender) << name;
    }
    // Each call asks for the same cell, column 6 of row 1. The colour is forced only on a species
    // that takes one; a colourless species keeps what add_monster gave it, which the colour draw
    // test relies on.
    chara* fresh(int species, int colour = colour_red) {
        chara* m = add_monster(species, cx(6), cy(1));
        if (monster_species_coloured(species)) chara_set_colour(m, colour);
        return m;
    }
    int characters() const { return list_count(chara_list); }
    // The result is a snapshot of pointers in list order. It owns nothing, and it stays as it was
    // when an effect adds characters, which is what newcomer compares against.
    std::vector<chara*> everyone() const {
        std::vector<chara*> v;
        for (int i = 0; i < list_count(chara_list); ++i) v.push_back(static_cast<chara*>(list_get(chara_list, i)));
        return v;
    }
    // The one character that was not in the list before (the list keeps
    // the turn order, so a newcomer need not stand last).
    chara* newcomer(const std::vector<chara*>& before) const {
        // The comparison is by pointer. With no newcomer the result is null; with several the last
        // in list order wins, so callers check the character count where that matters.
        chara* found = nullptr;
        for (chara* c : everyone())
            if (std::find(before.begin(), before.end(), c) == before.end()) found = c;
        return found;
    }
    player_ext* pe = nullptr;
};

// ---- level changes ----

TEST_F(LevelEffects, MonstersMoveAlongTheirFamilyAndTwoLevelsStopAtItsEnd) {
    // One level change on one species. The expected species, HP and message all follow from the
    // from and to ids.
    struct row {
        const char* name;
        int from, to;  // to = from: nothing changes, nothing is said
        bool up;
    };
    // Ids 1 to 3 and 76 to 78 are each a family in rising order. A two-level change goes as far as
    // it can: from 76 up two gives 78, from 77 only the one step to 78, and from 78 nothing.
    const std::vector<row> rows = {
        {"tas_exe_eff_level_up1", 76, 77, true},
        {"tas_exe_eff_level_up2", 76, 78, true},
        {"tas_exe_eff_level_up2", 77, 78, true},  // one step from the end
        {"tas_exe_eff_level_up1", 78, 78, true},
        {"tas_exe_eff_level_up2", 78, 78, true},
        {"tas_exe_eff_level_dw1", 77, 76, false},
        {"tas_exe_eff_level_dw2", 3, 1, false},
        {"tas_exe_eff_level_dw2", 2, 1, false},
        {"tas_exe_eff_level_dw1", 1, 1, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " from " + std::to_string(r.from));
        chara* m = fresh(r.from);
        // Half HP makes the share visible. A change that refilled the monster, or kept its old
        // number of points, would miss half of the new maximum.
        m->hp = m->max_hp / 2;
        // The message holds both the old and the new name, and the old one can no longer be read
        // from the character once its species has changed.
        const std::string old_name = name_of(m);
        log_lines.clear();
        // The trace begins after the monster is made, so draws spent on creating it do not count
        // against the level change.
        draw_trace t;
        run(r.name, player, m);
        EXPECT_EQ(species_of(m), r.to);
        EXPECT_TRUE(t.draws.empty()) << "a monster's level change draws nothing";
        if (r.to == r.from) {
            EXPECT_TRUE(log_lines.empty());
            continue;
        }
        EXPECT_EQ(m->max_hp, monster_def_table[r.to].max_hp);
        EXPECT_EQ(m->hp, monster_def_table[r.to].max_hp / 2) << "the same share of HP";
        ASSERT_EQ(log_lines.size(), 1u);
        EXPECT_EQ(log_lines[0], old_name + (r.up ? "はレベルが上がって" : "はレベルが下がって") + name_of(m) + "になった。");
    }
}

TEST_F(LevelEffects, ThePlayerDrawsOneStatChangePerLevel) {
    // The range low to high is what each level must draw from: 18 to 22 are the gains and 23 to 27
    // the losses.
    struct row {
        const char* name;
        int levels;
        int low, high;
    };
    const std::vector<row> rows = {
        {"tas_exe_eff_level_up1", 1, 18, 22},
        {"tas_exe_eff_level_up2", 2, 18, 22},
        {"tas_exe_eff_level_dw1", 1, 23, 27},
        {"tas_exe_eff_level_dw2", 2, 23, 27},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        for (unsigned seed : {1u, 2u, 3u, 4u}) {
            seed_rules(seed);
            // The same player serves every row and seed, so the stats go back to fixed numbers
            // before each run; otherwise the changes of earlier runs would add up.
            player->strength = 50;
            player->magic = 50;
            player->dexterity = 50;
            player->max_hp = player->hp = 100;
            player->max_mp = player->mp = 60;
            log_lines.clear();
            draw_trace t;
            run(r.name, monsters[0], player);
            draw_reader rd(t);
            int strength = 50, magic = 50, dexterity = 50, max_hp = 100, max_mp = 60;
            for (int i = 0; i < r.levels; ++i) {
                // Replays the recorded draws on plain integers, one for each level. With two
                // levels down, draws of 23 and 26 take strength from 50 to 47 and maximum HP from
                // 100 to 95, leaving the rest alone. Gains are smaller than losses: 1 or 2 against
                // 3 or 5.
                switch (rd.step(r.low, r.high)) {
                case 18: strength += 1; break;
                case 19: magic += 1; break;
                case 20: dexterity += 1; break;
                case 21: max_hp += 2; break;
                case 22: max_mp += 2; break;
                case 23: strength -= 3; break;
                case 24: magic -= 3; break;
                case 25: dexterity -= 3; break;
                case 26: max_hp -= 5; break;
                case 27: max_mp -= 5; break;
                default: break;
                }
            }
            rd.end();
            EXPECT_EQ((std::vector<int>{player->strength, player->magic, player->dexterity, player->max_hp,
                                        player->max_mp}),
                      (std::vector<int>{strength, magic, dexterity, max_hp, max_mp}));
            EXPECT_EQ(log_lines.size(), static_cast<size_t>(r.levels)) << "each change says its own line";
        }
    }
}

TEST_F(LevelEffects, PossessionKillsThePossessorAndRaisesTheBody) {
    chara* stalker = fresh(mon_dark_stalker);
    chara* body = fresh(76);
    const std::string stalker_name = name_of(stalker), body_name = name_of(body);
    // If both had the same name, the message check could not tell the possessor from the
    // possessed.
    ASSERT_NE(stalker_name, body_name);
    log_lines.clear();
    run("tas_exe_eff_noriuturi", stalker, body);
    EXPECT_EQ(stalker->dead, 1);
    EXPECT_EQ(species_of(body), 77);
    // The second line comes from the level gained by the body; only the possession line, which
    // must come first, is compared in full.
    ASSERT_EQ(log_lines.size(), 2u);
    EXPECT_EQ(log_lines[0], stalker_name + "は" + body_name + "に憑依した。");

    // The stalker strikes whoever stands in front of it, the player too: it
    // dies as it would in a monster, and the player's one level is one stat
    // change drawn after the line.
    chara* other = fresh(mon_dark_stalker);
    const std::string other_name = name_of(other), player_name = name_of(player);
    log_lines.clear();
    draw_trace t;
    run("tas_exe_eff_noriuturi", other, player);
    EXPECT_EQ(other->dead, 1);
    EXPECT_EQ(player->dead, 0);
    draw_reader rd(t);
    rd.step(18, 22);
    rd.end();
    ASSERT_EQ(log_lines.size(), 2u);
    EXPECT_EQ(log_lines[0], other_name + "は" + player_name + "に憑依した。");
}

// ---- transformation ----

TEST_F(LevelEffects, TransformationTakesASpeciesOfTheFloorsSpawnRow) {
    // Floors count from 1 and spawn rows from 0, so floor 3 reads row 2.
    floor_no = 3;
    // Slot s holds species 10 + s, so the species shows which slot was drawn: slot 4 gives 14.
    // Slot 7 holds 255, the empty mark, and must leave the monster as species 1.
    for (int s = 0; s < spawn_row_len; ++s) spawn_table[2][s] = static_cast<uint8_t>(s == 7 ? 255 : 10 + s);
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        seed_rules(seed);
        // A monster that already has a colour skips the colour draw, which leaves the slot as the
        // only draw, and it keeps that colour through the change.
        chara* m = fresh(1, colour_blue);
        draw_trace t;
        run("task_exe_eff_henge", player, m);
        draw_reader rd(t);
        const int slot = rd.step(0, 15);
        rd.end();
        EXPECT_EQ(species_of(m), slot == 7 ? 1 : 10 + slot);
        EXPECT_EQ(m->colour, colour_blue);
    }
}

TEST_F(LevelEffects, AColourlessMonsterIsGivenAColourBeforeTheSlotIsDrawn) {
    int colourless = -1;
    // Takes the first species from id 1 up that has no colour and whose rank is not negative. The
    // second loop condition stops the search at the first hit.
    for (int s = 1; s < monster_kind_count && colourless < 0; ++s)
        if (!monster_species_coloured(s) && monster_def_table[s].rank >= 0) colourless = s;
    ASSERT_GE(colourless, 0);
    floor_no = 5;
    for (auto& slot : spawn_table[4]) slot = 255;  // every slot empty
    chara* m = fresh(colourless);
    // The test means something only if the monster starts without a colour, so this is checked
    // before the effect runs.
    ASSERT_EQ(m->colour, colour_none);
    draw_trace t;
    run("task_exe_eff_henge", player, m);
    draw_reader rd(t);
    // The order matters: the colour is drawn and given first, and only then the slot. An empty
    // slot therefore cannot take the colour back.
    const int colour = rd.step(1, 3);
    rd.step(0, 15);
    rd.end();
    EXPECT_EQ(species_of(m), colourless) << "an empty slot changes nothing";
    EXPECT_EQ(m->colour, colour) << "but the colour stays given";
}

TEST_F(LevelEffects, UniquesStoryMonstersTheDollAndThePlayerAreNotTransformed) {
    int story = -1;
    for (int s = 0; s < monster_kind_count && story < 0; ++s)
        if (monster_def_table[s].rank == rank_story) story = s;
    ASSERT_GE(story, 0);
    // Each of the three is refused before anything is drawn, so a refusal does not shift the
    // random sequence for what follows.
    for (int s : {115, story, int(mon_doll)}) {
        SCOPED_TRACE(s);
        chara* m = fresh(s);
        draw_trace t;
        run("task_exe_eff_henge", player, m);
        EXPECT_EQ(species_of(m), s);
        EXPECT_TRUE(t.draws.empty());
    }
    draw_trace t;
    run("task_exe_eff_henge", monsters[0], player);
    EXPECT_TRUE(t.draws.empty());
}

// ---- weakening and forgetting ----

TEST_F(LevelEffects, WeakeningLowersThePlayersSkillsAndSealsASpeciesForGood) {
    // Three levels cover the cases: 3 drops to 2, 1 drops to 0, and 0 stays at 0 instead of going
    // negative.
    pe->skill_level[elem_fire] = 3;
    pe->skill_level[elem_wind] = 0;
    pe->skill_level[elem_void] = 1;
    log_lines.clear();
    run("tas_exe_eff_kyojyaku", monsters[0], player);
    EXPECT_EQ(pe->skill_level[elem_fire], 2);
    EXPECT_EQ(pe->skill_level[elem_wind], 0) << "never below 0";
    EXPECT_EQ(pe->skill_level[elem_void], 0);
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(log_lines[0], std::string("全てのスキルレベルが下がってしまった！"));

    // monsters[0] and [1] are slimes; one more slime and a beholder.
    chara* other = fresh(1);
    chara* beholder = fresh(76);
    // Immunity to the seal does not protect here. The effect has to clear this flag as well as set
    // the seal, and the loop below checks both.
    other->ability[ab_skill_seal_immune] = 1;
    log_lines.clear();
    run("tas_exe_eff_kyojyaku", player, monsters[0]);
    // The effect is aimed at monsters[0] only, yet every slime on the floor must carry the seal.
    for (chara* s : {monsters[0], monsters[1], other}) {
        EXPECT_EQ(s->ability[ab_skill_sealed], 1);
        EXPECT_EQ(s->ability[ab_skill_seal_immune], 0);
    }
    EXPECT_EQ(beholder->ability[ab_skill_sealed], 0);
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(log_lines[0], "全ての" + name_of(monsters[0]) + "のスキルを封印した。");
    chara* later = fresh(1);
    EXPECT_EQ(later->ability[ab_skill_sealed], 1) << "a slime made later is sealed too";
    chara* grown = fresh(2);
    // Species 2 goes down one level to 1. The seal is taken on with the new species, though this
    // monster was not a slime when the seal was laid.
    run("tas_exe_eff_level_dw1", player, grown);
    ASSERT_EQ(species_of(grown), 1);
    EXPECT_EQ(grown->ability[ab_skill_sealed], 1) << "and one that becomes a slime";

    // Forgetting seals the abilities of a species the same way.
    chara* second = fresh(76);
    log_lines.clear();
    run("tas_exe_eff_boukyaku", player, beholder);
    EXPECT_EQ(beholder->ability[ab_ability_sealed], 1);
    EXPECT_EQ(second->ability[ab_ability_sealed], 1);
    EXPECT_EQ(monsters[0]->ability[ab_ability_sealed], 0);
    // The mark also stands in the species table and not only on the living monsters.
    EXPECT_EQ(monster_def_table[76].abilities_sealed, 1);
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(log_lines[0], "全ての" + name_of(beholder) + "の能力を封印した。");
}

TEST_F(LevelEffects, AStoryMonsterIsNeitherWeakenedNorMadeToForget) {
    int story = -1;
    for (int s = 0; s < monster_kind_count && story < 0; ++s)
        if (monster_def_table[s].rank == rank_story) story = s;
    chara* m = fresh(story);
    // The log is cleared once for both effects, so the check at the end covers the two refusals
    // together.
    log_lines.clear();
    run("tas_exe_eff_kyojyaku", player, m);
    run("tas_exe_eff_boukyaku", player, m);
    EXPECT_EQ(m->ability[ab_skill_sealed], 0);
    EXPECT_EQ(m->ability[ab_ability_sealed], 0);
    EXPECT_EQ(monster_def_table[story].skills_sealed, 0);
    EXPECT_TRUE(log_lines.empty());
}

TEST_F(LevelEffects, ForgettingTakesThreeDrawsOverThePlayersOwnAbilities) {
    // With all other abilities at zero, the ids that can be drawn are exactly the two set below.
    for (int& a : pe->base_ability) a = 0;
    pe->base_ability[ab_critical] = 2;        // stacks twice on rings: "$5"
    pe->base_ability[ab_inspect_monster] = 1;
    chara_recompute(player);
    // Read after a recomputation, so the derived value agrees with the base abilities before the
    // effect lowers them.
    const int inspect_before = player->ability[ab_inspect_monster];
    log_lines.clear();
    draw_trace t;
    run("tas_exe_eff_boukyaku", monsters[0], player);
    // Each pass draws over the ids still held, in id order.
    draw_reader rd(t);
    std::vector<int> held = {ab_critical, ab_inspect_monster};
    // A model of the stacks still held, lowered in step with the recorded draws and compared with
    // the player at the end.
    int left[ab_none] = {};
    left[ab_critical] = 2;
    left[ab_inspect_monster] = 1;
    std::vector<std::string> lines;
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<int> ids;
        for (int id : held)
            if (left[id] != 0) ids.push_back(id);
        if (ids.empty()) break;
        // An id counts once however many stacks it has. With critical at 2 and inspect at 1 the
        // first draw is over 0 to 1; if critical is picked twice, only inspect remains and the
        // last draw is over 0 to 0.
        const int pick = rd.step(0, static_cast<int>(ids.size()) - 1);
        const int id = ids[pick];
        left[id] -= 1;
        const int max = ability_row(id).max_stack;
        // The marker before the tag depends on how far the ability stacks: a maximum of 0 gives
        // $4, 1 gives $6 and anything higher $5.
        lines.push_back(std::string(max == 0 ? "$4" : max == 1 ? "$6" : "$5") + ability_row(id).tag +
                        "の能力を忘れてしまった。");
    }
    rd.end();
    EXPECT_EQ(pe->base_ability[ab_critical], left[ab_critical]);
    EXPECT_EQ(pe->base_ability[ab_inspect_monster], left[ab_inspect_monster]);
    EXPECT_EQ(log_lines, lines);
    EXPECT_EQ(player->ability[ab_inspect_monster], inspect_before) << "no recomputation of its own";
    // The loss reaches the derived abilities only with the next recomputation. Three stacks and
    // three passes also mean that nothing is left, which the case below depends on.
    chara_recompute(player);
    EXPECT_EQ(player->ability[ab_inspect_monster], left[ab_inspect_monster]);

    // Nothing left to forget: no draw, and the line says so.
    log_lines.clear();
    draw_trace none;
    run("tas_exe_eff_boukyaku", monsters[0], player);
    EXPECT_TRUE(none.draws.empty());
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(log_lines[0], std::string("しかし何も起こらなかった。"));
}

// ---- summons ----

TEST_F(LevelEffects, SummonsPutTheRightNewcomerBesideTheTarget) {
    // Colour -1 means that the newcomer keeps the colour drawn for it; any other value is the
    // exact colour expected.
    struct row {
        const char* name;
        int target;  // -1 the player
        int target_colour;
        int newcomer;  // -1 none
        int colour;    // the newcomer's colour, -1 as drawn
    };
    const std::vector<row> rows = {
        {"tas_exe_eff_callfriend", -1, colour_none, mon_doll, colour_none},
        {"tas_exe_eff_bunretu_difcolor", -1, colour_none, mon_doll, colour_none},
        {"tas_exe_eff_callfriend", 115, colour_blue, 1, -1},
        {"tas_exe_eff_bunretu", 115, colour_blue, 1, colour_blue},
        {"tas_exe_eff_bunretu", 116, colour_yellow, 3, colour_yellow},
        {"tas_exe_eff_callfriend", 1, colour_red, 1, -1},
        {"tas_exe_eff_bunretu", 1, colour_red, 1, colour_red},
        {"tas_exe_eff_bunretu_difcolor", 1, colour_red, 1, -1},
        {"tas_exe_eff_callfriend", 117, colour_red, -1, 0},  // a den owner calls nobody
        {"tas_exe_eff_bunretu", 117, colour_red, -1, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " on " + std::to_string(r.target));
        chara* target = r.target < 0 ? player : fresh(r.target, r.target_colour);
        if (r.target >= 0 && monster_species_coloured(r.target)) target->colour = r.target_colour;
        const int before = characters();
        // Taken after the target was added, so the target itself is not mistaken for the newcomer.
        const std::vector<chara*> was = everyone();
        draw_trace t;
        run(r.name, monsters[0], target);
        if (r.newcomer < 0) {
            EXPECT_EQ(characters(), before);
            EXPECT_TRUE(t.draws.empty());
            continue;
        }
        ASSERT_EQ(characters(), before + 1);
        chara* n = newcomer(was);
        EXPECT_EQ(species_of(n), r.newcomer);
        draw_reader rd(t);
        int drawn = -1;
        // The colour is drawn for any coloured newcomer, even where a split then replaces it with
        // the target's own. In the row for 115 in blue the draw is still 1 to 3, but the result
        // must be blue.
        if (monster_species_coloured(r.newcomer)) drawn = rd.step(1, 3);
        rd.place();
        rd.end();
        EXPECT_EQ(n->colour, r.colour < 0 ? drawn : r.colour);
        // Beside means at most one cell away on each axis, diagonals included, but not the
        // target's own cell.
        EXPECT_LE(std::abs(n->x - target->x), 1);
        EXPECT_LE(std::abs(n->y - target->y), 1);
        EXPECT_FALSE(n->x == target->x && n->y == target->y);
        // Clear the room for the next row.
        for (chara* c : {n, target}) {
            if (c == player) continue;
            // The list gives up the pointer before the character is freed; the other way round it
            // would hold a dangling one. The player belongs to the fixture and stays.
            list_remove_item(chara_list, c);
            chara_free(c);
        }
    }
}

TEST_F(LevelEffects, TheQueenAntDrawsWhichOfHerYoungComes) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        seed_rules(seed);
        chara* queen = fresh(133);
        const std::vector<chara*> was = everyone();
        draw_trace t;
        run("tas_exe_eff_bunretu", monsters[0], queen);
        draw_reader rd(t);
        // Which young comes is drawn before its colour: 0 gives species 101 and 1 gives species
        // 100.
        const int which = rd.step(0, 1);
        rd.step(1, 3);  // the ant's own colour
        rd.place();
        rd.end();
        EXPECT_EQ(species_of(newcomer(was)), which == 0 ? 101 : 100);
    }
}

TEST_F(LevelEffects, SplitGenerationsLimitTheSplitCheckButNotTheStaff) {
    chara* m = fresh(1);
    // The split check's split: four generations and no more.
    for (int i = 0; i < 6; ++i) {
        const std::vector<chara*> was = everyone();
        // The split check runs the effect without an attacker. Six tries are made on the same
        // target, so the last ones meet the limit and must add nobody.
        run("tas_exe_eff_bunretu_difcolor", nullptr, m);
        // No newcomer is a valid outcome here once the limit is reached, so the comparison is made
        // only when one came.
        if (chara* n = newcomer(was)) {
            EXPECT_EQ(chara_mext(n)->split_gen, chara_mext(m)->split_gen)
                << "the newcomer takes the target's new generation";
        }
    }
    EXPECT_EQ(chara_mext(m)->split_gen, 4);
    const int before = characters();
    run("tas_exe_eff_bunretu", player, m);
    EXPECT_EQ(characters(), before + 1) << "the staff's split ignores the limit";
    // The staff's split still counts a generation, which takes the target past the limit to 5.
    // Calling a friend must then refuse, leaving the count where the staff left it.
    EXPECT_EQ(chara_mext(m)->split_gen, 5);
    run("tas_exe_eff_callfriend", m, m);
    EXPECT_EQ(characters(), before + 1) << "calling a friend is limited like the check";
}

}  // namespace
