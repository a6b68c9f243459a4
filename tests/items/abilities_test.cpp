// The numbers and abilities of items: slots, curses, enhancement, the
// recipes and the fusions, each with the draws it makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/ability_def.h"
#include "data/item_def.h"
#include "dungeon/items/item_names.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/item_abilities.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/sound.h"
#include "items/item_world.h"

namespace {

using itemtest::hex;
using itemtest::low_high;
using itemtest::pairs;
using slots_t = std::vector<int>;

// Builds items with exactly chosen contents, calls the item functions on them and compares the
// slots, the value, the log lines and the random draws with expected values. The helpers build on
// each other: ring wipes and fills a ring, worn moves it to the bag and recounts the player's
// abilities, and filled reads the slots back. Tests that look at player->ability go through worn,
// because a ring fresh from ring is not equipped. Where draws are compared, the draw_trace opens
// after the items are built, so draws made in building them stay out of it.
class Abilities : public itemtest::ItemWorld {
protected:
    // A ring of the kind with exactly these slots (the rest empty), plus 0,
    // identified, its kind known.
    floor_object* ring(int kind, const slots_t& slots, int slot_count = -1) {
        // The slots the new item came with are wiped before the given ones go in, so nothing left
        // over can complete a recipe or fill a gap. The list is copied place for place: ab_none
        // leaves a real gap, and entries past the open slots land in scratch room. It may hold at
        // most fourteen entries, the size of the array.
        floor_object* o = keep(item(kind, true));
        item_instance* it = object_item(o);
        for (int& s : it->slots) s = ab_none;
        for (size_t i = 0; i < slots.size(); ++i) it->slots[i] = slots[i];
        // The default of -1 keeps the count the kind came with. Zero is a real value here and
        // gives a ring with no open slot at all, which one of the curse cases needs.
        if (slot_count >= 0) it->slot_count = slot_count;
        it->value = 0;
        it->identified = 1;
        return o;
    }
    // A ring worn from the bag.
    floor_object* worn(floor_object* o) {
        // The flag and the place in the bag are both set before the recount, which carries a worn
        // ring's abilities into player->ability. A test that changes the ring afterwards therefore
        // sees old totals until something recounts.
        object_item(o)->equipped = 1;
        forget(o);
        list_append(bag_list, o);
        equip_abilities_recount();
        return o;
    }
    // Walks the whole array, scratch room included, and drops the gaps, so it tells what a ring
    // holds and in which order but not where. Slots {0, ab_none, 9} read back as {0, 9}; a check
    // on an exact place has to index slots itself.
    static slots_t filled(const floor_object* o) {
        slots_t v;
        for (int s : object_item(o)->slots)
            if (s != ab_none) v.push_back(s);
        return v;
    }
    static slots_t all14(const floor_object* o) { return slots_t(object_item(o)->slots, object_item(o)->slots + 14); }
    std::string name(const floor_object* o) { return item_display_name(o); }
};

TEST_F(Abilities, SlotsAreFilledFirstEmptyFirstAndOnlyOpenOnesCount) {
    // Slot 1 is the first gap, so the first add puts ab_max_hp_up (3) there. The next gap is slot
    // 3, already past the three open slots, and ab_max_mp_up (4) goes there all the same. Read in
    // order that gives 0, 3, 1, 4.
    floor_object* o = ring(139, {ab_strength_up, ab_none, ab_magic_up});  // 火神の指輪, three slots
    item_add_ability(o, ab_max_hp_up);
    item_add_ability(o, ab_max_mp_up);
    EXPECT_EQ(filled(o), (slots_t{0, 3, 1, 4}));
    EXPECT_EQ(object_item(o)->slots[3], ab_max_mp_up) << "past the open slots: scratch room";
    EXPECT_TRUE(item_has_ability(o, ab_max_hp_up));
    EXPECT_FALSE(item_has_ability(o, ab_max_mp_up)) << "a scratch slot is not the ring's";
    EXPECT_TRUE(item_has_ability(o, ab_fire_god)) << "its kind's own ability";
    EXPECT_FALSE(item_has_ability(o, ab_none));
    // Four places are taken by now, so ten of the twenty adds find room and the other ten change
    // nothing.
    for (int i = 0; i < 20; ++i) item_add_ability(o, ab_dexterity_up);
    EXPECT_EQ(filled(o).size(), 14u) << "a full ring drops the rest silently";

    struct clamp_case {
        int kind, value, want;
    };
    // The limits depend on the kind. The ring 139 is held between -99 and 99, while staff, bread,
    // scroll and mana rows stop at 99 above or at 0 below. Arrows (160), meat (183) and coins keep
    // whatever they have, even 5000 or -7.
    for (const clamp_case& c : std::vector<clamp_case>{{139, 120, 99},  {139, -120, -99}, {31, 140, 99}, {31, -3, 0},
                                                       {83, 100, 99},  {171, -1, 0},     {166, 100, 99}, {160, 5000, 5000},
                                                       {183, -7, -7}, {item_coin, 99999, 99999}}) {
        floor_object* x = keep(item(c.kind));
        object_item(x)->value = c.value;
        item_clamp_value(x);
        EXPECT_EQ(object_item(x)->value, c.want) << c.kind << " " << c.value;
    }
}

TEST_F(Abilities, CursesGuardsAndImmunity) {
    const std::string eol = std::string(chara_name(player));
    // One row is a ring, the curse laid on it and the traces it must leave. A row with lost_slot
    // cannot name its final slots beforehand, because which ability goes depends on the draw; the
    // loop puts the curse into after once the draw is known.
    struct curse_case {
        const char* what;
        int kind;
        slots_t slots;
        int slot_count;  // -1 the kind's
        std::vector<low_high> draws;
        slots_t after;    // filled slots in order; for a lost slot, before the loss
        bool lost_slot;   // the drawn open slot holds the curse now
        std::string line_tail;
        bool line_has_name;  // the ring's name (before) leads the line, else the player's
    };
    const std::vector<curse_case> cases = {
        {"room left: the curse takes the first empty slot", 139, {0, 1}, -1, {}, {0, 1, 42}, false,
         "は呪われてしまった。", true},
        {"full: one open slot drawn and lost", 139, {0, 1, 2}, -1, {{0, 2}}, {0, 1, 2}, true, "は呪われてしまった。", true},
        {"a guard is used up", 139, {0, 41, 2}, -1, {}, {0, 2}, false, "は呪いを無効化した。", false},
        {"immunity is kept", 139, {40, 1, 2}, -1, {}, {40, 1, 2}, false, "は呪いを無効化した。", false},
        {"a guard past the open slots guards nothing", 148, {0, 1, ab_none, 41}, -1, {{0, 1}}, {0, 1}, true,
         "は呪われてしまった。", true},
        {"no open slot: nothing to lose, nowhere for the curse", 139, {}, 0, {}, {}, false, "は呪われてしまった。",
         true},
    };
    for (const curse_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The world starts afresh for each row, since the row expects exactly one log line and
        // reads the player's curse total, and both would carry over from the row before.
        restart();
        floor_object* o = worn(ring(c.kind, c.slots, c.slot_count));
        // Taken before the curse lands, because the log line is expected to lead with the name the
        // ring had until then.
        const std::string before = name(o);
        draw_trace t;
        item_curse(o);
        EXPECT_EQ(pairs(t), c.draws);
        ASSERT_EQ(log_lines.size(), 1u);
        EXPECT_EQ(log_lines[0], (c.line_has_name ? before : eol) + c.line_tail) << hex(log_lines[0]);
        slots_t want = c.after;
        if (c.lost_slot) {
            ASSERT_EQ(t.draws.size(), 1u);
            // The drawn number can index want directly because these rows have no gap among their
            // open slots. With {0, 1, 2} and a draw of 1 the ring must end as {0, 42, 2}. In the
            // row with a guard in slot 3 the 41 is gone too, as it lay in scratch room that is
            // cleared.
            want[t.draws[0].result] = ab_cursed;
        }
        EXPECT_EQ(filled(o), want);
        // Counted at once: the worn ring's curse is the player's.
        EXPECT_EQ(player->ability[ab_cursed] != 0, item_has_ability(o, ab_cursed));
    }

    restart();
    floor_object* grass = keep(item(6));
    item_curse(grass);
    EXPECT_EQ(log_lines, std::vector<std::string>{"しかし何も起こらなかった。"});
}

TEST_F(Abilities, UncursingLiftsEveryCurseAndAlwaysRunsTheRecipes) {
    floor_object* o = worn(ring(120, {42, 0, 42}));  // 反撃の指輪, three slots
    ASSERT_NE(player->ability[ab_cursed], 0);
    item_uncurse(o);
    EXPECT_EQ(filled(o), (slots_t{0}));
    EXPECT_EQ(player->ability[ab_cursed], 0);
    ASSERT_EQ(log_lines.size(), 1u);
    // The opposite order to item_curse: the line carries the name as it reads after the change, so
    // name(o) is asked for only now.
    EXPECT_EQ(log_lines[0], name(o) + "の呪いを解き放った。");
    EXPECT_EQ(log_lines[0].find("$1"), std::string::npos) << "named after the curse is gone";

    // A clean ring: nothing lifted, but the recipes still run (23 + 3 = 44)
    // with their draw, and the recount follows.
    log_lines.clear();
    floor_object* r = worn(ring(146, {23, 3}));
    draw_trace t;
    item_uncurse(r);
    EXPECT_EQ(log_lines, std::vector<std::string>{"しかし何も起こらなかった。"});
    // A single matching recipe still makes its draw, over the range 0 to 0. Leaving that draw out
    // when there is no choice would change the sequence of draws.
    EXPECT_EQ(pairs(t), (std::vector<low_high>{{0, 0}}));
    EXPECT_EQ(filled(r), (slots_t{44}));
    EXPECT_NE(player->ability[44], 0);
    EXPECT_EQ(player->ability[23], 0);

    log_lines.clear();
    item_uncurse(keep(item(31)));
    EXPECT_EQ(log_lines, std::vector<std::string>{"しかし何も起こらなかった。"});
}

TEST_F(Abilities, EnhancingARingOrAStaff) {
    floor_object* r = worn(ring(146, {}));
    // Set after worn has done its recount, so the player's ring_defence does not know of the 98
    // yet. The 99 checked below can only come from a recount inside item_plus_msg.
    object_item(r)->value = 98;
    std::string before = name(r);
    item_plus_msg(r);
    // The ring gains two and is then clamped, 98 + 2 to 99, while the line still names the full
    // two. The staff below has room for its five, 3 + 5 = 8.
    EXPECT_EQ(object_item(r)->value, 99);
    EXPECT_EQ(chara_pext(player)->ring_defence, 99) << "counted at once";
    EXPECT_EQ(log_lines.back(), before + "の防御力が＋２された。");

    floor_object* s = keep(item(31, true));
    object_item(s)->value = 3;
    before = name(s);
    item_plus_msg(s);
    EXPECT_EQ(object_item(s)->value, 8);
    EXPECT_EQ(log_lines.back(), before + "の使用回数が＋５された。");

    item_plus_msg(keep(item(83)));
    EXPECT_EQ(log_lines.back(), "しかし何も起こらなかった。");
}

TEST_F(Abilities, AddingAnAbilityByScroll) {
    // The slots after the call are listed apart from the badge in the log line, because the two
    // can disagree: a full ring reports the new ability and does not keep it.
    struct add_case {
        const char* what;
        slots_t slots;
        int slot_count;
        int ability;
        slots_t after;
        std::vector<low_high> draws;
        const char* badge_and_tag;
    };
    // The new ability goes into the first gap, scratch room included, before recipes run and the
    // ring is trimmed. With {42, 42, 41} and three open slots the added 41 sits in slot 3,
    // completes two curses and two guards, and all four turn into 40. With {0, 1, 2} nothing
    // matches and slot 3 is simply cleared.
    const std::vector<add_case> cases = {
        {"a guard, stack limit 1", {0}, 3, ab_curse_guard, {0, 41}, {}, "$6呪防"},
        {"plating", {}, 3, 43, {43}, {}, "$6錆無"},
        {"a stackable ability", {}, 3, ab_strength_up, {0}, {}, "$5力＋"},
        {"full: the ability is trimmed away again", {0, 1, 2}, 3, ab_curse_guard, {0, 1, 2}, {}, "$6呪防"},
        {"full, but the fourth makes a recipe: two curses and two guards", {42, 42, 41}, 3, ab_curse_guard, {40},
         {{0, 0}}, "$6呪防"},
    };
    for (const add_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        floor_object* o = worn(ring(146, c.slots, c.slot_count));
        draw_trace t;
        item_add_ability_msg(o, c.ability);
        EXPECT_EQ(filled(o), c.after);
        EXPECT_EQ(pairs(t), c.draws);
        ASSERT_EQ(log_lines.size(), 1u);
        EXPECT_EQ(log_lines[0], name(o) + "に" + c.badge_and_tag + "の能力を付けた。") << hex(log_lines[0]);
        for (int a : c.after) EXPECT_NE(player->ability[a], 0) << a;
    }
    restart();
    item_add_ability_msg(keep(item(31)), ab_curse_guard);
    EXPECT_EQ(log_lines, std::vector<std::string>{"しかし何も起こらなかった。"});
}

TEST_F(Abilities, RecipesWithTheirDraws) {
    // The candidates are those of the ring as built, before any recipe has run. A chain has more
    // draws than that list suggests, because each step looks for matches again and makes its own
    // draw.
    struct recipe_case {
        const char* what;
        int kind;
        slots_t slots;  // all fourteen places may hold abilities
        int slot_count;
        std::vector<int> first_candidates;  // rows
        std::vector<low_high> draws;
        slots_t after;
        int kind_after;
    };
    // Leaves gaps at 1 to 4 and puts 23 and 3 at places 5 and 6, well past the two open slots of
    // kind 148. They still combine, and the resulting 44 takes slot 1, the first gap, so it
    // survives the trimming.
    slots_t scratch(14, ab_none);
    scratch[0] = ab_strength_up;
    scratch[5] = 23;
    scratch[6] = 3;
    const std::vector<recipe_case> cases = {
        {"two curses and two guards", 146, {42, 41, 42, 41}, 4, {13}, {{0, 0}}, {40}, 146},
        {"the four gods: the kind becomes 四神の指輪 and the slots are freed", 139, {148, 149, 150}, 3, {45}, {{0, 0}},
         {}, 150},
        {"three of one stat-down turn it round", 146, {5, 5, 5}, 4, {46}, {{0, 0}}, {0}, 146},
        {"recipes chain: 23 + 3 = 44, then 44 + 71 = 45", 146, {23, 3, 71}, 4, {14}, {{0, 0}, {0, 0}}, {45}, 146},
        {"the scratch slots take part", 148, scratch, 2, {14}, {{0, 0}}, {0, 44}, 148},
        {"nothing matches: packed and trimmed, no draw", 148, {ab_none, 0, ab_none, 1, 2}, 2, {}, {}, {0, 1}, 148},
        {"the own ability is an ingredient only once", 139, {147, 148, 149}, 3, {}, {}, {147, 148, 149}, 139},
    };
    for (const recipe_case& c : cases) {
        SCOPED_TRACE(c.what);
        floor_object* o = ring(c.kind, c.slots, c.slot_count);
        // Sized for the whole table, the most rows that could match at once. The candidates must
        // be asked for before item_apply_recipes, which changes the slots they are worked out
        // from.
        int rows[recipe_count];
        const int n = item_recipe_candidates(o, rows);
        EXPECT_EQ(std::vector<int>(rows, rows + n), c.first_candidates);
        draw_trace t;
        item_apply_recipes(o);
        EXPECT_EQ(pairs(t), c.draws);
        EXPECT_EQ(filled(o), c.after);
        EXPECT_EQ(object_item_kind(o), c.kind_after);
        // Scratch room must be empty again when the recipes are done, or a leftover there would
        // join in the next time recipes run.
        for (int s = object_item(o)->slot_count; s < 14; ++s) EXPECT_EQ(object_item(o)->slots[s], ab_none) << s;
    }
}

TEST_F(Abilities, SeveralRecipesMatchAndOneIsDrawn) {
    // Four different stat-down abilities: four of the "any three" rows.
    std::vector<int> taken;
    // The rules are seeded again before each ring so that the picks differ from round to round;
    // with one fixed seed a single row would be all the test ever saw.
    for (unsigned seed = 1; seed < 40; ++seed) {
        seed_rules(seed);
        floor_object* o = ring(146, {5, 6, 7, 8});
        int rows[recipe_count];
        ASSERT_EQ(item_recipe_candidates(o, rows), 4);
        EXPECT_EQ(std::vector<int>(rows, rows + 4), (std::vector<int>{34, 35, 37, 40}));
        draw_trace t;
        item_apply_recipes(o);
        ASSERT_EQ(pairs(t), (std::vector<low_high>{{0, 3}}));
        // The draw picks a position in the candidate list, not a row of the table: a draw of 2
        // means row 37.
        const int row = rows[t.draws[0].result];
        taken.push_back(row);
        // The result takes the first slot its ingredients left empty.
        slots_t want = {5, 6, 7, 8};
        // Works out the expected ring by hand. Each ingredient empties the first slot that holds
        // it, and the break keeps it from taking a second one. Unused ingredient places hold
        // ab_none and can at most match a slot that is already empty. If 5, 6 and 8 are used up,
        // 156 goes into slot 0 and the ring reads {156, 7}.
        for (int g : recipe_table[row].ingredients)
            for (int& a : want)
                if (a == g) {
                    a = ab_none;
                    break;
                }
        *std::find(want.begin(), want.end(), ab_none) = 156;
        want.erase(std::remove(want.begin(), want.end(), ab_none), want.end());
        EXPECT_EQ(filled(o), want) << "row " << row;
    }
    // Every candidate has to come up at least once over the 39 seeds, which a draw that favours
    // one end of the range would fail.
    for (int row : {34, 35, 37, 40}) EXPECT_NE(std::find(taken.begin(), taken.end(), row), taken.end()) << row;
}

TEST_F(Abilities, AnOwnAbilityTakenForAResultNoRingCarriesKeepsTheKind) {
    // Not reachable with the ring table (only the four gods use a ring's own
    // ability): a stat-down grass given slots shows what happens then.
    floor_object* g = keep(item(0));  // 力低下の草, own ability 5
    object_item(g)->slot_count = 3;
    // Two slots and the grass's own ability make up the three fives of the recipe. The own ability
    // is used up in the match, yet the kind stays 0, because no ring has the result 0 as its own.
    object_item(g)->slots[0] = 5;
    object_item(g)->slots[1] = 5;
    draw_trace t;
    item_apply_recipes(g);
    EXPECT_EQ(pairs(t), (std::vector<low_high>{{0, 0}}));
    EXPECT_EQ(object_item_kind(g), 0);
    EXPECT_EQ(filled(g), (slots_t{ab_strength_up}));
}

TEST_F(Abilities, TheRecipeTableHasItsFiftyOneRowsIngredientsFirst) {
    int gods = 0;
    for (const recipe_row& r : recipe_table) {
        // Set at the first empty place and never reset within a row, so an ingredient behind it
        // fails. Rows with fewer ingredients must keep their empty places at the end.
        bool gap = false;
        int n = 0;
        for (int a : r.ingredients) {
            if (a == ab_none) gap = true;
            else {
                EXPECT_FALSE(gap) << "an ingredient after an empty place";
                EXPECT_TRUE(ability_id_valid(a));
                ++n;
            }
        }
        EXPECT_GE(n, 2);
        EXPECT_TRUE(ability_id_valid(r.result));
        // Adds one for each row that yields the four gods; the total must be exactly one.
        gods += r.result == ab_four_gods;
    }
    EXPECT_EQ(gods, 1);
    // A few rows pinned by number up to the last, 50. Other tests expect candidates by row number,
    // so a row put in the middle of the table shifts their numbers as well.
    EXPECT_EQ(recipe_table[13].result, ab_curse_immune);
    EXPECT_EQ(recipe_table[27].result, 157);
    EXPECT_EQ(recipe_table[43].ingredients[0], 7);
    EXPECT_EQ(recipe_table[50].result, 4);
}

TEST_F(Abilities, FusionRulesInTheirOrder) {
    // Target and other are functions, not objects, so each pair is made only when its row runs.
    // The check runs on the target whether or not the fusion was accepted.
    struct merge_case {
        const char* what;
        std::function<floor_object*()> target;
        std::function<floor_object*()> other;
        bool absorbed;
        std::function<void(floor_object*)> check;
        std::vector<low_high> draws;
    };
    // The inner lambda runs long after this one has returned, so it copies kind, value and
    // identified; holding them by reference would leave it reading parameters that are gone.
    auto with_value = [&](int kind, int value, bool identified = false) {
        return [=, this] {
            floor_object* o = keep(item(kind));
            object_item(o)->value = value;
            object_item(o)->identified = identified;
            return o;
        };
    };
    auto value_is = [](int v) { return [v](floor_object* o) { EXPECT_EQ(object_item(o)->value, v); }; };
    auto unchanged = [](floor_object*) {};
    auto a_ring = [&](slots_t s, int value = 0, int kind = 146) {
        return [=, this] {
            floor_object* o = ring(kind, s);
            object_item(o)->value = value;
            // Undoes the identification that ring gives, so a target found identified after a
            // fusion got that from the fusion itself.
            object_item(o)->identified = 0;
            return o;
        };
    };
    const std::vector<merge_case> cases = {
        {"staff into the same staff: uses added and capped, identification passed on", with_value(31, 95),
         with_value(31, 7, true),
         true,
         [](floor_object* o) {
             // 95 + 7 is 102, clamped to 99.
             EXPECT_EQ(object_item(o)->value, 99);
             EXPECT_EQ(object_item(o)->identified, 1);
         },
         {}},
        {"staff into another staff", with_value(31, 3), with_value(32, 3), false, value_is(3), {}},
        {"ring into ring: its own and open abilities, its plus, recipes", a_ring({3}, 2), a_ring({0, ab_none, 9}, 5, 139),
         true,
         [&](floor_object* o) {
             // The other ring's own ability goes in ahead of those in its slots, and the gap in
             // {0, ab_none, 9} is skipped, which gives 3, then ab_fire_god, 0 and 9.
             EXPECT_EQ(filled(o), (slots_t{3, ab_fire_god, 0, 9}));
             // The two pluses add up, 2 + 5.
             EXPECT_EQ(object_item(o)->value, 7);
             EXPECT_EQ(object_item(o)->identified, 1);
         },
         {}},
        {"more abilities than open slots: the first ones stay", a_ring({0, 1, 2}), a_ring({3, 4}, 0, 147), true,
         [&](floor_object* o) { EXPECT_EQ(filled(o), (slots_t{0, 1, 2, 3})); },
         {}},
        {"a grass gives its own ability, which may make a recipe", a_ring({3}), with_value(6, 0), true,
         [&](floor_object* o) { EXPECT_EQ(filled(o), (slots_t{44})); },
         {{0, 0}}},
        {"a meat gives its ability but not its value", a_ring({}, 1), with_value(183, 50), true,
         [&](floor_object* o) {
             EXPECT_EQ(filled(o), (slots_t{ab_drop_meat}));
             // The meat's 50 is not added as a ring's plus would be.
             EXPECT_EQ(object_item(o)->value, 1);
         },
         {}},
        {"a coin gives its ability", a_ring({}), with_value(item_coin, 700), true,
         [&](floor_object* o) { EXPECT_EQ(filled(o), (slots_t{ab_drop_coin})); },
         {}},
        {"the orb of hope: seven slots", a_ring({}), with_value(177, 0), true,
         [](floor_object* o) {
             EXPECT_EQ(object_item(o)->slot_count, 7);
             EXPECT_EQ(object_item(o)->identified, 1);
         },
         {}},
        {"the earth orb: plus six, capped", a_ring({}, 95), with_value(179, 0), true, value_is(99), {}},
        {"the miracle orb: one ability from the pool", a_ring({}), with_value(182, 0), true,
         [&](floor_object* o) { EXPECT_EQ(filled(o).size(), 1u); },
         {{0, 55}}},
        {"a ring never takes the magic orb", a_ring({}), with_value(178, 0), false, value_is(0), {}},
        {"a ring never takes the life orb", a_ring({}), with_value(180, 0), false, value_is(0), {}},
        {"a ring never takes the wisdom orb", a_ring({}), with_value(181, 0), false, value_is(0), {}},
        {"arrows do not fuse into a ring", a_ring({}), with_value(160, 3), false, value_is(0), {}},
        {"staffs do not fuse into a ring", a_ring({}), with_value(31, 3), false, value_is(0), {}},
        {"scrolls do not fuse into a ring", a_ring({}), with_value(83, 0), false, value_is(0), {}},
        {"the stairs do not fuse into a ring", a_ring({}), with_value(item_stairs, 0), false, value_is(0), {}},
        {"the magic orb: a staff's uses + 10", with_value(31, 3), with_value(178, 0), true, value_is(13), {}},
        {"the life orb: a bread's uses + 4", with_value(166, 0), with_value(180, 0), true, value_is(4), {}},
        {"the life orb: a mana's uses + 4", with_value(171, 97), with_value(180, 0), true, value_is(99), {}},
        {"the wisdom orb: a scroll's uses + 2", with_value(83, 1), with_value(181, 0), true, value_is(3), {}},
        {"a grass takes no orb", with_value(6, 0), with_value(181, 0), false, unchanged, {}},
        {"a trap fuses with nothing", with_value(31, 3), [&] { return keep(trap_object_new(2)); }, false, value_is(3), {}},
    };
    for (const merge_case& c : cases) {
        SCOPED_TRACE(c.what);
        floor_object* t = c.target();
        floor_object* o = c.other();
        // Opened once both objects exist, so the draws compared are those of the fusion and of any
        // recipe it sets off.
        draw_trace tr;
        EXPECT_EQ(item_merge(t, o), c.absorbed);
        EXPECT_EQ(pairs(tr), c.draws);
        c.check(t);
    }
}

TEST_F(Abilities, TheMiracleOrbDrawsFromThePoolOfTheRules) {
    for (int version : {0, 1, 2}) {
        SCOPED_TRACE(version);
        current_run.rules_version = version;
        floor_object* o = ring(146, {});
        draw_trace t;
        orb_add_random_ability(o);
        ASSERT_EQ(t.draws.size(), 1u);
        EXPECT_EQ(t.draws[0].high, version > 1 ? 55 : 107);
        // Only versions above 1 use the newer pool. The ranges 0 to 55 and 0 to 107 are the last
        // positions of pools of 56 and 108 entries, so a change in pool length changes the draw as
        // well.
        const int* pool = version > 1 ? orb_ability_pool : orb_ability_pool_old;
        EXPECT_EQ(filled(o), (slots_t{pool[t.draws[0].result]}));
    }
}

TEST_F(Abilities, MagicStonesFuseByTheirTable) {
    struct stone_case {
        int target, other, becomes;
    };
    // 火 110, 風 111, 水 112, 土 113, 光 114, 闇 115, 虚無 116.
    const std::vector<stone_case> cases = {
        {110, 112, 114}, {110, 111, 115}, {111, 111, 114}, {113, 110, 115}, {112, 114, 115}, {113, 115, 114},
        {114, 114, 116}, {114, 110, 115}, {115, 111, 114}, {115, 114, 116}, {110, 116, 116}, {116, 110, 116},
    };
    for (const stone_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " + " << c.other);
        floor_object* t = keep(item(c.target));
        floor_object* o = keep(item(c.other));
        // Remembered because a fused stone changes its kind but keeps the anim it was made with.
        const int anim = t->anim;
        draw_trace tr;
        EXPECT_TRUE(item_merge(t, o));
        EXPECT_TRUE(tr.draws.empty()) << "a stone merge is the table's alone";
        EXPECT_EQ(object_item_kind(t), c.becomes);
        EXPECT_EQ(t->anim, anim);
        EXPECT_EQ(object_item(t)->identified, 1);
    }
    for (int a = 0; a < stone_kind_count; ++a)
        for (int b = 0; b < stone_kind_count; ++b) {
            // Table indices are the kind less 110, so 0 to 3 are the four elements, 4 and 5 light
            // and dark, and 6 the void stone.
            const int r = stone_fusion_table[a][b];
            EXPECT_TRUE(r >= 114 && r <= 116) << a << " " << b;
            // The void stone comes out when it is already one of the two or when both are light or
            // dark. Index 4 with 5 gives 116, while 3 with 5 does not.
            EXPECT_EQ(r == 116, a == 6 || b == 6 || (a >= 4 && b >= 4)) << a << " " << b;
        }
}

TEST_F(Abilities, AMonsterTakesWhatItCatchesAndFusesWhatItCan) {
    m->ability[ab_sleep] = 3;
    monster_ext* me = chara_mext(m);
    floor_object* first = item(31);
    object_item(first)->value = 3;
    // False means the object itself now lies in the monster's list; true means it was absorbed
    // into another one, and the caller must not use it again.
    EXPECT_FALSE(monster_bag_put(m, first));
    EXPECT_EQ(sounds, (std::vector<int>{se_drink}));
    EXPECT_EQ(me->caught, 1);
    EXPECT_EQ(m->ability[ab_sleep], 0) << "it wakes";
    ASSERT_EQ(list_count(me->items), 1);

    // The same staff fuses into the last carried one and is gone.
    floor_object* same = item(31);
    object_item(same)->value = 4;
    sounds.clear();
    EXPECT_TRUE(monster_bag_put(m, same));
    EXPECT_EQ(sounds, (std::vector<int>{se_drink, se_composition}));
    // The count goes up for a fused catch too, so it can be higher than the number of items
    // carried.
    EXPECT_EQ(me->caught, 2);
    ASSERT_EQ(list_count(me->items), 1);
    EXPECT_EQ(object_item(static_cast<floor_object*>(list_get(me->items, 0)))->value, 7);

    // Something that does not fuse joins the end of the list.
    floor_object* grass = item(6);
    EXPECT_FALSE(monster_bag_put(m, grass));
    ASSERT_EQ(list_count(me->items), 2);
    EXPECT_EQ(list_get(me->items, 1), grass);
    EXPECT_EQ(me->caught, 3);
}

TEST_F(Abilities, ASpentRingAbilityLeavesTheRestOfTheRing) {
    floor_object* revive = worn(ring(129, {0, 42}));  // 復活の指輪
    object_item(revive)->value = 3;
    ASSERT_NE(player->ability[ab_revive], 0);
    // The ability here belongs to the kind, so it can only be taken away by turning the ring into
    // another kind. Slots and plus must come through that change as they were.
    item_remove_equipped_ability(ab_revive);
    EXPECT_EQ(object_item_kind(revive), item_pretty_ring);
    EXPECT_EQ(filled(revive), (slots_t{0, 42}));
    EXPECT_EQ(object_item(revive)->value, 3);
    EXPECT_EQ(player->ability[ab_revive], 0);
    // From a slot: that slot empties and the rest moves up.
    item_remove_equipped_ability(ab_strength_up);
    EXPECT_EQ(filled(revive), (slots_t{42}));
}

}  // namespace
