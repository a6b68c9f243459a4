// The job change's rules without its screens: which job a cursor names, what
// a change costs, and what it adds to the player.
#include <gtest/gtest.h>

#include <cstring>

#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/job_def.h"
#include "dungeon/commands/job_change.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "screen/menu_window.h"
#include "support/turn_world.h"

namespace {

// Calls the rules of the job change directly, with no dialogue open, on a run that has reached its
// first prompt. The tests set the player, the prices and the taken marks by hand, call
// job_selected, job_change_cost or job_change_apply, and compare the values before and after.
// Taken marks and prices live in global tables, so what one call changes is still there for the
// next one in the same test. Abilities written to the base table need chara_recompute before a
// rule sees them.
class JobRules : public turntest::TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        start_run(7, 0);
        ASSERT_TRUE(run_until_input());
    }
    // job_selected is given a record that is zero but for page and cursor, so the answer can rest
    // on nothing else in it but the job table.
    static int selected(int page, int cursor) {
        ui_menu_record r{};
        r.page = page;
        r.cursor = cursor;
        return job_selected(&r);
    }
    // The player's values a change touches.
    struct stats {
        // Seven ints in a row with no gaps, which lets two of these be compared as bytes. The
        // order is also that of the expected numbers in the cases.
        int max_hp, hp, max_mp, mp, str, dex, mag;
    };
    static stats now() {
        return {player->max_hp, player->hp, player->max_mp, player->mp, player->strength, player->dexterity, player->magic};
    }
    // Room above and below so that no clamp hides a change.
    static void roomy_player(int type) {
        player_ext* pe = chara_pext(player);
        pe->chara_type = type;
        player->max_hp = 500;
        // Below the maximum by 100, so a gain of 30 ends at 430 and is not cut off.
        player->hp = 400;
        player->max_mp = 500;
        player->mp = 400;
        player->strength = player->dexterity = player->magic = 500;
    }
};

}  // namespace

TEST_F(JobRules, TheCursorCountsTheJobsLeftInTheGroup) {
    EXPECT_EQ(selected(0, 0), 0);
    EXPECT_EQ(selected(0, 2), 2);
    EXPECT_EQ(selected(0, 3), job_none) << "page 0 holds three jobs and five empty places";
    EXPECT_EQ(selected(2, 4), 31) << "the groups are in the screen's order, not the table's";
    EXPECT_EQ(selected(7, 1), 58);
    // Row 7 gives a lower job number than row 1, so the order within a group need not follow the
    // numbers either.
    EXPECT_EQ(selected(7, 7), 57);
    job_def_table[20].taken = 1;
    // Job 20 is gone, so 21 moves up into row 1. Seven jobs remain, in rows 0 to 6, and row 7
    // becomes empty.
    EXPECT_EQ(selected(2, 0), 19);
    EXPECT_EQ(selected(2, 1), 21) << "a taken job leaves its row";
    EXPECT_EQ(selected(2, 6), 26);
    EXPECT_EQ(selected(2, 7), job_none);
    // With all three jobs of the first group taken, even its first row names none.
    for (int k = 0; k < 3; ++k) job_def_table[k].taken = 1;
    EXPECT_EQ(selected(0, 0), job_none);
    // Pages just outside 0 to 7 and a missing record give the same answer as an empty row.
    EXPECT_EQ(selected(-1, 0), job_none);
    EXPECT_EQ(selected(8, 0), job_none);
    EXPECT_EQ(job_selected(nullptr), job_none);
}

TEST_F(JobRules, TheCostIsTheGroupsHalvedByTheRing) {
    // All eight prices are odd, so halving has something to round: 1001 becomes 500.
    for (int g = 0; g < 8; ++g) job_cost[g] = 1001 + 100 * g;
    for (int g = 0; g < 8; ++g) EXPECT_EQ(job_change_cost(g), 1001 + 100 * g);
    chara_pext(player)->base_ability[ab_job_half_cost] = 1;
    chara_recompute(player);
    for (int g = 0; g < 8; ++g) EXPECT_EQ(job_change_cost(g), (1001 + 100 * g) / 2) << "rounded down";
}

TEST_F(JobRules, GrowthOfCharacterAndJob) {
    struct Case {
        int type, job, dungeon;
        stats delta;  // max HP, HP, max MP, MP, STR, DEX, MAG
    } cases[] = {
        {0, 0, 7, {11, 11, 2, 2, 9, 9, 4}},
        {1, 1, 7, {0, 0, 14, 14, 3, 6, 12}},
        {5, 22, 7, {-7, -7, 21, 21, -1, 5, 13}},    // negative growth lowers HP itself
        {4, 58, 7, {18, 18, 20, 20, 17, 10, 14}},
        {2, 46, 7, {30, 30, -3, -3, 15, 4, 2}},
        // 知恵の宮殿: all of the HP part goes to MP, maximum HP stays.
        {0, 0, 11, {0, 0, 13, 13, 9, 9, 4}},
        {5, 22, 11, {0, 0, 14, 14, -1, 5, 13}},
        {2, 21, 11, {0, 0, 13, 13, 12, 5, 1}},
        {4, 10, 11, {0, 0, 17, 17, 12, 1, -2}},
        {3, 38, 11, {0, 0, 14, 14, -1, 5, 19}},
    };
    for (const Case& c : cases) {
        roomy_player(c.type);
        // The dungeon number alone decides where the HP part goes. Job 22 gives HP -7 and MP 21 in
        // dungeon 7; in dungeon 11 the two are added, 21 - 7 = 14, and HP stays.
        current_run.dungeon_no = c.dungeon;
        // Some jobs come twice in the cases, so the mark is cleared to let the check below see it
        // set again.
        job_def_table[c.job].taken = 0;
        const stats before = now();
        // Price 0, so the experience plays no part here.
        job_change_apply(c.job, 0);
        const stats after = now();
        const stats d{after.max_hp - before.max_hp, after.hp - before.hp, after.max_mp - before.max_mp,
                      after.mp - before.mp, after.str - before.str, after.dex - before.dex, after.mag - before.mag};
        // All seven differences at once, the zeros included, so a value that should have stayed
        // put is caught too.
        EXPECT_EQ(std::memcmp(&d, &c.delta, sizeof d), 0)
            << "type " << c.type << " job " << c.job << " dungeon " << c.dungeon << ": " << d.max_hp << " " << d.hp
            << " " << d.max_mp << " " << d.mp << " " << d.str << " " << d.dex << " " << d.mag;
        EXPECT_EQ(job_def_table[c.job].taken, 1);
    }
    // Puts back the dungeon the run was started in.
    current_run.dungeon_no = 7;
}

TEST_F(JobRules, NegativeGrowthCanLeaveThePlayerStandingAtNoHp) {
    roomy_player(5);
    // Less than the 7 points the change takes: 5 - 7 would be -2, and HP stops at 0.
    player->hp = 5;
    job_change_apply(22, 0);  // -6 and -1
    EXPECT_EQ(player->hp, 0);
    EXPECT_EQ(player->dead, 0) << "the change itself kills nobody";
}

TEST_F(JobRules, SkillLevelsStopAtSixAndAbilitiesAddUp) {
    player_ext* pe = chara_pext(player);
    // One element just under the cap, one at it, the rest well below. Adding 2 gives 7 and 8, both
    // cut to 6, and 4 for the others.
    for (int e = 0; e < element_count; ++e) pe->skill_level[e] = e == 0 ? 5 : (e == 1 ? 6 : 2);
    job_change_apply(47, 0);  // every element +2
    const int want[element_count] = {6, 6, 4, 4, 4, 4, 4};
    for (int e = 0; e < element_count; ++e) EXPECT_EQ(pe->skill_level[e], want[e]) << "element " << e;

    const int fire = pe->base_ability[ab_fire_power];
    const int reveal = pe->base_ability[ab_ret_reveal];
    job_change_apply(58, 0);  // the fire power twice and the reveal once
    // An ability that a job names twice counts twice, so the base value rises by 2.
    EXPECT_EQ(pe->base_ability[ab_fire_power], fire + 2);
    EXPECT_EQ(pe->base_ability[ab_ret_reveal], reveal + 1);
    // The total is the sum of four sources. Checking the sum and not a fixed number keeps the test
    // right whatever the player already has.
    EXPECT_EQ(player->ability[ab_fire_power], pe->base_ability[ab_fire_power] + pe->equip_ability[ab_fire_power] +
                                                  pe->timed_status[ab_fire_power] + pe->barrier_status[ab_fire_power])
        << "the abilities are counted again";
    // These build on the first change: fire was at 6 and stays, water goes from 4 to 6, dark from
    // 4 to 5.
    EXPECT_EQ(pe->skill_level[elem_fire], 6);
    EXPECT_EQ(pe->skill_level[elem_water], 6);
    EXPECT_EQ(pe->skill_level[elem_dark], 5);
}

TEST_F(JobRules, TheCheapChangeSpendsTheRingsGift) {
    player_ext* pe = chara_pext(player);
    pe->exp = 5000;
    // A worn ring whose own ability is the cheap change becomes the plain ring.
    int own = -1;
    // Searches by ability instead of naming a kind; if several rings fit, the last one is used.
    for (int k = 0; k < item_kind_count; ++k)
        if (item_def_table[k].category == cat_ring && item_def_table[k].own_ability == ab_job_half_cost) own = k;
    ASSERT_GE(own, 0);
    floor_object* ring = item_object_new(own);
    // Marked as worn and put in the bag before the recount, which the check below relies on to
    // find the gift.
    object_item(ring)->equipped = 1;
    list_append(bag_list, ring);
    equip_abilities_recount();
    ASSERT_NE(player->ability[ab_job_half_cost], 0);
    // The price passed in is taken as it is: 5000 - 300 = 4700. Any halving is left to
    // job_change_cost.
    job_change_apply(3, 300);
    EXPECT_EQ(pe->exp, 4700);
    // The same object changes its kind in place, so the pointer is still good, but the gift is
    // gone from the totals.
    EXPECT_EQ(object_item_kind(ring), item_pretty_ring);
    EXPECT_EQ(player->ability[ab_job_half_cost], 0);

    // Without the gift the experience is paid and nothing else changes hands.
    const int kind = object_item_kind(ring);
    // The full 1000 is paid, 4700 to 3700, and the ring, now without the gift, is left alone.
    job_change_apply(4, 1000);
    EXPECT_EQ(pe->exp, 3700);
    EXPECT_EQ(object_item_kind(ring), kind);
}
