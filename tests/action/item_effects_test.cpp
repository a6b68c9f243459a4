// Item effects on the small world: the bag pick of thieves and mouths draw
// by draw, thefts from the player and from monsters, gold once per monster,
// swallowing, an item blown away, rings pulled off, the curse eye, the
// effect that only answers and the stone shattered, the two skills that
// open the item picker, every scroll effect on a chosen item, and the rot.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "action/act.h"
#include "action/item_effects.h"
#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "data/task_registry.h"
#include "dungeon/commands/item_picker.h"
#include "dungeon/items/item_names.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/item_abilities.h"
#include "dungeon/world/run_tables.h"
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

constexpr int grass = 6;          // 薬草: made without a draw
constexpr int other_grass = 7;    // 毒草
constexpr int ring_kind = 120;    // 反撃の指輪
constexpr int plain_ring = 146;   // 綺麗な指輪
constexpr int staff_kind = 30;
// Rot is expected to turn 166 into 169 and 171 into 174. The two rotten kinds are what the rot
// must leave alone.
constexpr int bread = 166, rotten_bread = 169, mana = 171, rotten_mana = 174;
constexpr int orb = 177;
constexpr int arrow = 160;
constexpr int stairs = 212;       // a special object

// Looks an effect up by its registered name. EXPECT is used because the function returns a value,
// which a gtest ASSERT does not allow, so an unknown name is recorded as a failure and null is
// still returned.
const tas_class* cls(const char* name) {
    const tas_class* c = tas_class_by_name(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Expected log lines are built through the game's own name functions instead of fixed text. A test
// has to take the name before the effect runs when the item may be freed, renamed or turned into
// another kind.
std::string name_of(const floor_object* o) { return item_display_name(o); }
std::string name_of(const chara* c) { return chara_name(c); }

// Fixture for all tests here: a standard floor, a player with an empty bag and no abilities of its
// own, and helpers that start an effect by name and look at the answers it sends to the parent
// task.
class ItemEffects : public acttest::ActionWorld {
protected:
    // The base setup and the floor come first, since the lines after them use the player, the bag
    // and the monster list.
    void SetUp() override {
        ActionWorld::SetUp();
        standard_floor();
        pe = chara_pext(player);
        while (list_count(bag_list) > 0) floor_object_free(static_cast<floor_object*>(list_pop_last(bag_list)));
        // With the base abilities at zero, the recount leaves only what worn rings give, so a test
        // can expect exactly 1 with one ring on and 0 once it is off.
        for (int& a : pe->base_ability) a = 0;
        equip_abilities_recount();
        // Every entry gives grass, so a random drop has a known kind whichever entry is drawn.
        for (auto& b : item_lottery) b = grass;
        // The sound switch is global. It is saved here, turned on because many tests read the last
        // sound played, and put back in TearDown.
        se_on_before = se_on;
        se_on = 1;
        thief = monsters[0];
    }
    void TearDown() override {
        se_on = se_on_before;
        ActionWorld::TearDown();
    }
    // Starts the effect; true when it answered before the call returned.
    bool start(const char* name, chara* attacker, chara* target, floor_object* extra = nullptr) {
        // Old answers are dropped first, so whatever is in replies afterwards belongs to this
        // effect. Effects that wait for a flight, a picker or a staff leave it empty at this
        // point.
        replies.clear();
        eff_start(parent, cls(name), attacker, target, extra, msg_action_done, 0, 0);
        return !replies.empty();
    }
    // For effects that must answer at once, exactly one time and with a sender. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void run(const char* name, chara* attacker, chara* target, floor_object* extra = nullptr) {
        ASSERT_TRUE(start(name, attacker, target, extra)) << name;
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_TRUE(replies[0].had_sender);
    }
    // Sets the equipped flag by hand, which changes no ability by itself, so the recount has to
    // follow. Call it repeatedly to have several rings on.
    floor_object* worn(int kind) {
        floor_object* o = bag_item(kind);
        object_item(o)->equipped = 1;
        equip_abilities_recount();
        return o;
    }
    // Compares addresses only and never looks inside the object, so it can also be asked about an
    // item the effect has already destroyed.
    bool in_bag(const floor_object* o) const {
        for (int i = 0; i < list_count(bag_list); ++i)
            if (list_get(bag_list, i) == o) return true;
        return false;
    }
    int carried(const chara* m) const { return list_count(chara_mext(m)->items); }
    // The list must not be empty, or the index would be -1. Check carried() first where that is in
    // doubt.
    floor_object* carried_last(const chara* m) const {
        ptr_list* l = chara_mext(m)->items;
        return static_cast<floor_object*>(list_get(l, list_count(l) - 1));
    }
    // Appends, so the item given last is the one that thefts and blows from a monster are expected
    // to take.
    void give(chara* m, floor_object* o) { list_append(chara_mext(m)->items, o); }
    chara* fresh(int species = 1) { return add_monster(species, cx(6), cy(1)); }
    // A bag holds eight items a page. Items already in it count, so this only tops it up.
    void fill_bag() {
        while (list_count(bag_list) < 8 * pe->bag_pages) bag_item(grass);
    }
    player_ext* pe = nullptr;
    chara* thief = nullptr;
    uint8_t se_on_before = 1;
};

// ---- the bag pick ----

TEST_F(ItemEffects, TheBagPickTriesFiveTimesAnItemAndTakesNothingOnTheLastTry) {
    // Nothing but worn rings: fifteen tries, nothing taken, nothing said.
    for (int i = 0; i < 3; ++i) worn(plain_ring);
    {
        log_lines.clear();
        draw_trace t;
        run("tas_exe_eff_pickitem", thief, player);
        // Five tries for each of the three items make fifteen draws, each over the indexes 0 to 2.
        // Worn rings are refused every time, so the search runs to its end.
        EXPECT_EQ(pairs(t), std::vector<low_high>(15, {0, 2}));
        EXPECT_EQ(list_count(bag_list), 3);
        EXPECT_EQ(carried(thief), 0);
        EXPECT_TRUE(log_lines.empty());
    }
    while (list_count(bag_list) > 0) floor_object_free(static_cast<floor_object*>(list_pop_last(bag_list)));
    {
        draw_trace t;
        EXPECT_EQ(bag_random_pick(), nullptr);
        EXPECT_TRUE(t.draws.empty()) << "an empty bag draws nothing";
    }
    // A worn ring, a special object and a grass: the grass is the only one
    // to be had. Over many seeds the rule is checked against the draws
    // themselves, the last-try case among them.
    worn(plain_ring);
    // The special object is refused like the worn ring, which leaves index 2, the grass, as the
    // only good draw.
    bag_item(stairs);
    floor_object* g = bag_item(grass);
    int last_try = 0, never = 0;
    // Both cases are rare. Each draw misses the grass two times in three, so fifteen misses come
    // about once in 440 seeds and a first hit on the fifteenth draw about once in 880. The loop
    // stops when both have been seen.
    for (unsigned seed = 1; seed <= 30000 && (last_try == 0 || never == 0); ++seed) {
        seed_rules(seed);
        draw_trace t;
        floor_object* got = bag_random_pick();
        // Index of the first draw that hit the grass, or -1 when none did. The expected result is
        // worked out from this and not from the pick itself.
        int first = -1;
        for (size_t i = 0; i < t.draws.size(); ++i) {
            EXPECT_EQ(t.draws[i].low, 0);
            EXPECT_EQ(t.draws[i].high, 2);
            if (first < 0 && t.draws[i].result == 2) first = static_cast<int>(i);
        }
        if (first < 0) {
            ++never;
            EXPECT_EQ(t.draws.size(), 15u);
            EXPECT_EQ(got, nullptr);
        } else {
            EXPECT_EQ(t.draws.size(), static_cast<size_t>(first + 1)) << "the first good draw ends the search";
            // A hit on draws 0 to 13 gives the grass. A hit on draw 14, the fifteenth, ends the
            // search as well but still gives null, and that is the rule this test pins down.
            EXPECT_EQ(got, first < 14 ? g : nullptr) << "seed " << seed;
            if (first == 14) ++last_try;
        }
    }
    EXPECT_GT(last_try, 0) << "no seed found the grass on the last try";
    EXPECT_GT(never, 0);
}

// ---- thefts ----

TEST_F(ItemEffects, AMonsterStealsFromTheBagAndThePlayerFromAMonster) {
    floor_object* g = bag_item(grass);
    // Taken before the theft, so the expected line holds the name the item had while it was still
    // in the bag.
    const std::string g_name = name_of(g);
    log_lines.clear();
    run("tas_exe_eff_pickitem", thief, player);
    EXPECT_FALSE(in_bag(g));
    ASSERT_EQ(carried(thief), 1);
    EXPECT_EQ(carried_last(thief), g);
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(log_lines[0], name_of(thief) + "は" + g_name + "を盗みとった。");

    // Back from the thief: its last carried item.
    floor_object* second = item_object_new(other_grass);
    // The thief now carries the stolen grass and, after it, this item. The player must get this
    // one, which leaves a count of 1.
    give(thief, second);
    log_lines.clear();
    run("tas_exe_eff_pickitem", player, thief);
    EXPECT_TRUE(in_bag(second));
    EXPECT_EQ(second->known, 1);
    EXPECT_EQ(carried(thief), 1);
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(log_lines[0], name_of(player) + "は" + name_of(second) + "を盗みとった。");

    // The player has no pack of its own to steal into, nor one to be robbed
    // of by itself: its bag stays as it is, with no draw and no line.
    const int in_bag_before = list_count(bag_list);
    log_lines.clear();
    draw_trace t;
    run("tas_exe_eff_pickitem", player, player);
    EXPECT_EQ(list_count(bag_list), in_bag_before);
    EXPECT_TRUE(t.draws.empty());
    EXPECT_TRUE(log_lines.empty());
}

TEST_F(ItemEffects, AStolenArrowJoinsItsStackAndTakesNoPlaceInTheBag) {
    floor_object* a = item_object_new(arrow);
    // For arrows the value is the number in the bundle, so the stack must grow by 7 and not by 1.
    object_item(a)->value = 7;
    give(thief, a);
    // Read before the theft, because the test compares the growth of the stack and does not assume
    // how many arrows the player starts with.
    const int stack = object_item(pe->arrow_stack[0])->value;
    run("tas_exe_eff_pickitem", player, thief);
    EXPECT_EQ(object_item(pe->arrow_stack[0])->value, stack + 7);
    EXPECT_EQ(list_count(bag_list), 0);
}

TEST_F(ItemEffects, AMonsterGivesUpItsOwnDropOnceAndAFullBagStealsNothing) {
    const int species = 1;
    // A reference into the global table, so the change reaches every monster of the species. The
    // old drop kind is put back further down.
    monster_def& def = monster_def_table[species];
    const int kind_before = def.drop_kind;
    // The monster carries nothing, so the theft has to fall back on its drop, which is now a roll
    // on the item lottery.
    def.drop_kind = drop_random;
    chara* m = fresh(species);
    // One entry differs from the grass everywhere else. The check below reads the table at the
    // drawn entry, so it holds for this one too.
    item_lottery[123] = other_grass;
    {
        draw_trace t;
        run("tas_exe_eff_pickitem", player, m);
        draw_reader r(t);
        // A single draw picks the lottery entry. The end() after it makes sure that nothing else
        // was drawn, neither for a bag pick nor for making the grass.
        const int entry = r.step(0, 1023);
        r.end();
        ASSERT_EQ(list_count(bag_list), 1);
        EXPECT_EQ(object_item_kind(static_cast<floor_object*>(list_get(bag_list, 0))), item_lottery[entry]);
        // The flag is what makes the second attempt fail: with the drop used and nothing carried,
        // the effect reports failure without a draw.
        EXPECT_EQ(chara_mext(m)->drop_used, 1);
    }
    log_lines.clear();
    {
        draw_trace t;
        run("tas_exe_eff_pickitem", player, m);
        EXPECT_TRUE(t.draws.empty());
        ASSERT_EQ(log_lines.size(), 1u);
        EXPECT_EQ(log_lines[0], name_of(player) + "は盗むことが出来なかった。");
    }
    def.drop_kind = kind_before;

    // A full bag: the player fails even where there is something to take.
    fill_bag();
    // Given so that the failure can only come from the full bag. The item must still be with the
    // monster afterwards.
    floor_object* g = item_object_new(grass);
    give(m, g);
    log_lines.clear();
    run("tas_exe_eff_pickitem", player, m);
    EXPECT_EQ(carried(m), 1);
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(log_lines[0], name_of(player) + "は盗むことが出来なかった。");
    // ... where a monster thief does not need the room.
    run("tas_exe_eff_pickitem", thief, m);
    EXPECT_EQ(carried(m), 0);
    EXPECT_EQ(carried_last(thief), g);
}

TEST_F(ItemEffects, GoldIsStolenOncePerMonster) {
    chara* m = fresh();
    // Pinned because the amount range expected below, 40 to 70, goes with this dexterity.
    player->dexterity = 10;
    pe->gold = 100;
    {
        draw_trace t;
        log_lines.clear();
        run("tas_exe_eff_pickgold", player, m);
        draw_reader r(t);
        // The drawn number is used as it is: with a draw of 55 the player goes from 100 to 155
        // gold and the line names 55.
        const int amount = r.step(40, 70);
        r.end();
        EXPECT_EQ(pe->gold, 100 + amount);
        EXPECT_EQ(sound_log.last_se, se_coin);
        ASSERT_EQ(log_lines.size(), 1u);
        EXPECT_EQ(log_lines[0], name_of(player) + "は" + name_of(m) + "から" + std::to_string(amount) + "ゴールドを盗み取った。");
    }
    const int gold = pe->gold;
    draw_trace t;
    log_lines.clear();
    run("tas_exe_eff_pickgold", player, m);
    // The second attempt must stop before the draw, so a monster already robbed does not shift the
    // random sequence.
    EXPECT_TRUE(t.draws.empty());
    EXPECT_EQ(pe->gold, gold);
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(log_lines[0], name_of(m) + "はゴールドを持っていない。");
}

// ---- swallowing ----

TEST_F(ItemEffects, AMouthSwallowsUpToWhatItsSpeciesHolds) {
    // Takes the first species that can swallow at all, so the test does not depend on a fixed
    // species number.
    int species = -1;
    for (int s = 1; s < monster_kind_count && species < 0; ++s)
        if (monster_def_table[s].catch_max > 0) species = s;
    ASSERT_GE(species, 0);
    chara* mouth = fresh(species);
    const int max = monster_def_table[species].catch_max;
    floor_object* g = bag_item(grass);
    const std::string g_name = name_of(g);
    log_lines.clear();
    {
        draw_trace t;
        run("tas_exe_eff_eatitem", mouth, player);
        // The mouth uses the same bag pick as the thieves. With one item in the bag the range is 0
        // to 0, yet the draw is still made.
        EXPECT_EQ(pairs(t), (std::vector<low_high>{{0, 0}}));
    }
    EXPECT_FALSE(in_bag(g));
    EXPECT_EQ(carried_last(mouth), g);
    EXPECT_EQ(chara_mext(mouth)->caught, 1);
    EXPECT_EQ(sound_log.last_se, se_drink);
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(log_lines[0], name_of(mouth) + "は" + g_name + "を飲み込んでしまった。");

    // From a monster: its carried item, silently.
    chara* m = fresh();
    floor_object* carried_item = item_object_new(other_grass);
    give(m, carried_item);
    log_lines.clear();
    run("tas_exe_eff_eatitem", mouth, m);
    EXPECT_EQ(carried(m), 0);
    // The count goes up whether the item came from the bag or from another monster, so both kinds
    // of meal use up the same room.
    EXPECT_EQ(chara_mext(mouth)->caught, 2);
    EXPECT_TRUE(log_lines.empty());

    // Full: nothing more, and no draw.
    chara_mext(mouth)->caught = max;
    bag_item(grass);
    draw_trace t;
    run("tas_exe_eff_eatitem", mouth, player);
    EXPECT_TRUE(t.draws.empty());
    EXPECT_EQ(list_count(bag_list), 1);

    // The player swallows nothing: it steals.
    floor_object* x = item_object_new(grass);
    give(m, x);
    run("tas_exe_eff_eatitem", player, m);
    EXPECT_TRUE(in_bag(x));
}

// ---- blown away, pulled off ----

TEST_F(ItemEffects, ABlownRingFliesOffAndTheAnswerWaitsForTheFlight) {
    floor_object* a = worn(ring_kind);
    floor_object* b = worn(plain_ring);
    const int own = item_def_table[ring_kind].own_ability;
    // Shows that the ring really counts before it is blown off, otherwise the later check for 0
    // would prove nothing.
    ASSERT_EQ(player->ability[own], 1);
    draw_trace t;
    ASSERT_FALSE(start("tas_exe_eff_equipitem_blow", thief, player));
    draw_reader r(t);
    // The draw runs over the worn rings only. Index 0 is the ring put on first, so the draw tells
    // which of the two must be gone.
    const int pick = r.step(0, 1);
    floor_object* gone = pick == 0 ? a : b;
    EXPECT_FALSE(in_bag(gone));
    EXPECT_EQ(object_item(gone)->equipped, 0);
    EXPECT_EQ(gone->known, 1);
    // The ability falls to 0 only if the ring that gives it was hit. If the plain one flew off,
    // the ability stays at 1.
    EXPECT_EQ(player->ability[own], gone == a ? 0 : 1) << "its ability goes at once";
    ASSERT_TRUE(run_until_reply(10));
    EXPECT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].had_sender);
    // A few more frames after the answer, to catch an effect that would answer a second time when
    // its flight is cleaned up.
    frame(5);
    EXPECT_EQ(replies.size(), 1u) << "one answer";

    // No worn ring: no draw, at once.
    while (list_count(bag_list) > 0) floor_object_free(static_cast<floor_object*>(list_pop_last(bag_list)));
    // A fresh trace, so that draws of the first blow do not count here.
    draw_trace none;
    EXPECT_TRUE(start("tas_exe_eff_equipitem_blow", thief, player));
    EXPECT_TRUE(none.draws.empty());

    // A monster loses its last carried item.
    chara* m = fresh();
    floor_object* g = item_object_new(grass);
    give(m, g);
    EXPECT_FALSE(start("tas_exe_eff_equipitem_blow", player, m));
    EXPECT_EQ(carried(m), 0);
    EXPECT_TRUE(run_until_reply(10));
}

TEST_F(ItemEffects, TheRingTrapPullsEveryWornRingOffAndAMonsterDropsOne) {
    floor_object* a = worn(ring_kind);
    floor_object* b = worn(plain_ring);
    // A curse must not keep the ring on the finger when this effect pulls it off.
    item_add_ability(b, ab_cursed);
    // A ring that lies in the bag unworn. It is still there on the second run, where the effect
    // must say that no ring is worn.
    bag_item(plain_ring);
    log_lines.clear();
    run("tas_exe_eff_equipout", thief, player);
    EXPECT_EQ(object_item(a)->equipped, 0);
    EXPECT_EQ(object_item(b)->equipped, 0) << "cursed ones too";
    EXPECT_EQ(player->ability[item_def_table[ring_kind].own_ability], 0);
    EXPECT_EQ(sound_log.last_se, se_equip_arrow);
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(log_lines[0], name_of(player) + "の装備している指輪が外れてしまった。");
    log_lines.clear();
    run("tas_exe_eff_equipout", thief, player);
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(log_lines[0], std::string("しかし装備している指輪が無かった。"));

    chara* m = fresh();
    std::vector<floor_object*> items;
    for (int k : {grass, other_grass, grass}) {
        items.push_back(item_object_new(k));
        give(m, items.back());
    }
    const int on_floor = list_count(floor_object_list);
    draw_trace t;
    run("tas_exe_eff_equipout", player, m);
    draw_reader r(t);
    // One draw chooses among the three carried items, then place() reads the draws that find the
    // floor spot.
    const int pick = r.step(0, 2);
    r.place();
    r.end();
    EXPECT_EQ(carried(m), 2);
    EXPECT_EQ(list_count(floor_object_list), on_floor + 1);
    // The dropped item is the same object, not a copy, and goes to the end of the floor list, at
    // the index equal to the old count.
    EXPECT_EQ(list_get(floor_object_list, on_floor), items[pick]);
}

// ---- the curse eye ----

TEST_F(ItemEffects, TheCurseEyeKillsWhatIsNeitherUniqueNorStoryAndCursesAGuardedRingFirst) {
    chara* m = fresh();
    run("tas_exe_eff_enemy_curese_object", player, m);
    EXPECT_EQ(m->dead, 1);
    EXPECT_EQ(sound_log.last_se, se_curse);
    chara* den = fresh(117);  // a den owner
    run("tas_exe_eff_enemy_curese_object", player, den);
    EXPECT_EQ(den->dead, 0);

    // Put on first, so it has index 0 among the worn rings and the guarded one has index 1.
    floor_object* bare = worn(plain_ring);
    floor_object* guarded = worn(plain_ring);
    item_add_ability(guarded, ab_curse_guard);
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        seed_rules(seed);
        // Each round uses the guard up, so it has to be given back before the next seed.
        if (!item_has_ability(guarded, ab_curse_guard)) item_add_ability(guarded, ab_curse_guard);
        draw_trace t;
        run("tas_exe_eff_enemy_curese_object", thief, player);
        // Drawn again and again until the guarded ring (index 1) comes up.
        ASSERT_FALSE(t.draws.empty());
        // As long as a guarded ring is worn, a draw of the bare one is thrown away. A run may go
        // 0, 0, 1: the first two are ignored and the third spends the guard.
        for (size_t i = 0; i < t.draws.size(); ++i) {
            EXPECT_EQ(t.draws[i].high, 1);
            EXPECT_EQ(t.draws[i].result, i + 1 == t.draws.size() ? 1 : 0);
        }
        EXPECT_FALSE(item_has_ability(guarded, ab_curse_guard)) << "the guard is used up";
        // The guard takes the whole effect, so no ring ends up cursed in that round.
        EXPECT_FALSE(item_has_ability(bare, ab_cursed));
    }
}

TEST_F(ItemEffects, TheTwoCurseEyesLookAtWornRingsOrAtEveryRingOfTheBag) {
    floor_object* ring = bag_item(plain_ring);
    {
        draw_trace t;
        run("tas_exe_eff_enemy_curese_object", thief, player);
        // With no ring worn the first eye has no candidate, and it must find that out before
        // drawing.
        EXPECT_TRUE(t.draws.empty());
        EXPECT_FALSE(item_has_ability(ring, ab_cursed));
    }
    // The second eye also counts rings that are not worn, so the same ring that was spared above
    // is cursed now.
    run("tas_exe_eff_enemy_curese_object2", thief, player);
    EXPECT_TRUE(item_has_ability(ring, ab_cursed));
}

// ---- small ones ----

TEST_F(ItemEffects, NothingAnswersAndStoneShatters) {
    chara* m = fresh();
    const int hp = m->hp;
    run("tas_exe_eff_no", player, m);
    run("tas_exe_eff_kabehakai", player, m);
    // Without the stone body the shattering effect answers and does no damage. The ability set
    // next is the only difference between this run and the deadly one.
    EXPECT_EQ(m->hp, hp);
    m->ability[ab_stone_body] = 1;
    run("tas_exe_eff_kabehakai", player, m);
    EXPECT_EQ(m->dead, 1);
}

// ---- the two picker skills ----

TEST_F(ItemEffects, TheBreakingSkillOpensThePickerAndBreaksWhatIsChosen) {
    // An empty bag: the picker finds nothing and the turn ends.
    log_lines.clear();
    run("tas_exe_eff_itembreak", player, player);
    EXPECT_NE(std::find(log_lines.begin(), log_lines.end(), std::string("魔法をかける対象がない。")), log_lines.end());

    floor_object* g = bag_item(grass);
    ASSERT_FALSE(start("tas_exe_eff_itembreak", player, player));
    tas_task* skill = nullptr;
    // The effect runs as a child of the parent task, and the picker in turn is a child of the
    // effect, so both are found by walking down the tree.
    for (int i = 0; i < list_count(parent->children) && !skill; ++i) skill = static_cast<tas_task*>(list_get(parent->children, i));
    ASSERT_NE(skill, nullptr);
    tas_task* picker = tas_find_child(skill, &tas_ctr_itemselect);
    ASSERT_NE(picker, nullptr);
    // A cancel leaves it open.
    tas_send(picker, skill, msg_item_cancel, nullptr, 0);
    EXPECT_TRUE(replies.empty());
    EXPECT_NE(picker->state, tas_state_dead);
    const std::string g_name = name_of(g);
    log_lines.clear();
    // The message carries the item's pointer as its data, hence the address of g and the size of a
    // pointer, not of the item.
    tas_send(picker, skill, msg_item_chosen, &g, sizeof g);
    EXPECT_EQ(picker->state, tas_state_dead);
    // The answer comes only now. Opening the picker and the cancel before it must not have sent
    // one.
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(in_bag(g));
    EXPECT_NE(std::find(log_lines.begin(), log_lines.end(), g_name + "は破壊されて無くなってしまった。"), log_lines.end());
}

TEST_F(ItemEffects, TheCompositionSkillFusesTheChosenItemIntoAWornRing) {
    floor_object* host = worn(plain_ring);
    floor_object* r = bag_item(ring_kind);
    ASSERT_FALSE(start("tas_exe_eff_itemcomposition", player, player));
    tas_task* skill = static_cast<tas_task*>(list_get(parent->children, 0));
    tas_task* picker = tas_find_child(skill, &tas_ctr_itemselect);
    ASSERT_NE(picker, nullptr);
    tas_send(picker, skill, msg_item_chosen, &r, sizeof r);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(in_bag(r));
    EXPECT_TRUE(item_has_ability(host, item_def_table[ring_kind].own_ability));
    // The host is worn, so the fused ability must reach the player without any recount by the
    // test.
    EXPECT_EQ(player->ability[item_def_table[ring_kind].own_ability], 1) << "counted at once";
}

// ---- scroll effects on the chosen item ----

TEST_F(ItemEffects, IdentificationKnowsTheWholeCategoryInTheBag) {
    floor_object* a = bag_item(ring_kind);
    floor_object* b = bag_item(plain_ring);
    floor_object* g = bag_item(grass);
    for (floor_object* o : {a, b, g}) {
        object_item(o)->identified = 0;
        // The known flag belongs to the kind in the global table and the identified flag to the
        // single object. Both are cleared, so the effect has to set both.
        item_def_table[object_item_kind(o)].kind_known = 0;
    }
    log_lines.clear();
    run("task_exe_eff_sikibetu_object", player, player, a);
    for (floor_object* o : {a, b}) {
        EXPECT_EQ(object_item(o)->identified, 1);
        EXPECT_EQ(item_def_table[object_item_kind(o)].kind_known, 1);
    }
    // The grass is in the same bag but in another category, so it must stay unknown.
    EXPECT_EQ(item_def_table[grass].kind_known, 0);
    ASSERT_EQ(log_lines.size(), 1u);
    // The icon in the text is a # followed by one byte, 0x80 plus the distance of the ring's
    // picture from 320. A picture number of 325 would give 0x85.
    const std::string icon = std::string("#") + static_cast<char>(0x80 + (a->anim - 320));
    EXPECT_EQ(log_lines[0], "手持ちの@6" + icon + "指輪@7を全て識別した。");
}

TEST_F(ItemEffects, EnhancementDuplicationBreadAndSmell) {
    floor_object* r = bag_item(plain_ring);
    const int value = object_item(r)->value;
    run("task_exe_eff_kyouka_object", player, player, r);
    EXPECT_EQ(object_item(r)->value, value + 2);

    // Duplicating: a new one of the kind, at the end of the bag...
    floor_object* g = bag_item(grass);
    log_lines.clear();
    run("task_exe_eff_zousyoku_object", player, player, g);
    // The ring, the grass and its double make three, so the double sits at index 2.
    ASSERT_EQ(list_count(bag_list), 3);
    EXPECT_EQ(object_item_kind(static_cast<floor_object*>(list_get(bag_list, 2))), grass);
    EXPECT_EQ(log_lines.back(), name_of(g) + "を増殖させた。");
    // ... or on the floor when the bag is full; an orb does not grow.
    floor_object* o = bag_item(orb);
    log_lines.clear();
    run("task_exe_eff_zousyoku_object", player, player, o);
    EXPECT_EQ(log_lines.back(), std::string("しかし何も起こらなかった。"));
    fill_bag();
    const int on_floor = list_count(floor_object_list);
    draw_trace t;
    run("task_exe_eff_zousyoku_object", player, player, g);
    draw_reader rd(t);
    // The only draws are those for the floor spot. The kind is copied from the chosen item and
    // needs none.
    rd.place();
    rd.end();
    EXPECT_EQ(list_count(floor_object_list), on_floor + 1);

    // Bread: the chosen item goes, a bread comes.
    floor_object* w = worn(ring_kind);
    const std::string w_name = name_of(w);
    log_lines.clear();
    run("task_exe_eff_pan_object", player, player, w);
    EXPECT_FALSE(in_bag(w));
    // The ring was worn, so turning it into bread must also take its ability away from the player.
    EXPECT_EQ(player->ability[item_def_table[ring_kind].own_ability], 0);
    floor_object* last = static_cast<floor_object*>(list_get(bag_list, list_count(bag_list) - 1));
    EXPECT_EQ(object_item_kind(last), bread);
    EXPECT_EQ(log_lines.back(), w_name + "は" + name_of(last) + "になった。");

    // Smell: only on what monsters eat.
    floor_object* food = bag_item(grass);
    const std::string food_name = name_of(food);
    log_lines.clear();
    run("task_exe_eff_smell_object", player, player, food);
    EXPECT_EQ(object_item(food)->smelly, 1);
    EXPECT_EQ(log_lines.back(), food_name + "にモンスターの好きな匂いを付けた。");
    // The ring is not something monsters eat, so the smell must not stick to it and the effect
    // says that nothing happened.
    run("task_exe_eff_smell_object", player, player, r);
    EXPECT_EQ(object_item(r)->smelly, 0);
    EXPECT_EQ(log_lines.back(), std::string("しかし何も起こらなかった。"));
}

TEST_F(ItemEffects, DestructionTakesOffWhatIsWornAndAStaffLetsItsMagicOutFirst) {
    floor_object* w = worn(ring_kind);
    run("task_exe_eff_hakai_object", player, player, w);
    EXPECT_FALSE(in_bag(w));
    EXPECT_EQ(player->ability[item_def_table[ring_kind].own_ability], 0) << "its abilities go at once";
    EXPECT_EQ(sound_log.last_se, se_break);

    floor_object* s = bag_item(staff_kind);
    ASSERT_FALSE(start("task_exe_eff_hakai_object", player, player, s));
    // The staff goes through a slower path than the ring above: its magic plays out over several
    // frames, and both the removal and the answer wait for it.
    EXPECT_TRUE(in_bag(s)) << "kept until the room has had the staff's effect";
    ASSERT_TRUE(run_until_reply(600));
    EXPECT_FALSE(in_bag(s));
    frame(3);
    EXPECT_EQ(replies.size(), 1u);
}

TEST_F(ItemEffects, CurseUncurseGuardPlatingAndComposition) {
    floor_object* r = bag_item(plain_ring);
    // One ring goes through all four effects in turn. It is cursed first so that the next effect
    // has a curse to lift.
    run("task_exe_eff_curse_object", player, player, r);
    EXPECT_TRUE(item_has_ability(r, ab_cursed));
    EXPECT_EQ(sound_log.last_se, se_curse);
    run("task_exe_eff_kaijyu_object", player, player, r);
    EXPECT_FALSE(item_has_ability(r, ab_cursed));
    EXPECT_EQ(sound_log.last_se, se_warp);
    run("task_exe_eff_curse_def_object", player, player, r);
    EXPECT_TRUE(item_has_ability(r, ab_curse_guard));
    run("task_exe_eff_mekki_object", player, player, r);
    EXPECT_TRUE(item_has_ability(r, ab_rust_immune));

    // Composition: nothing without a worn ring, nor into itself.
    log_lines.clear();
    run("task_exe_eff_composition_sc_object", player, player, r);
    EXPECT_EQ(log_lines.back(), std::string("しかし何も起こらなかった。"));
    // The ring is already in the bag, so it is put on by hand here, because worn() would add a
    // second one.
    object_item(r)->equipped = 1;
    equip_abilities_recount();
    {
        draw_trace t;
        run("task_exe_eff_composition_sc_object", player, player, r);
        // The host is drawn among the worn rings before it is compared with the chosen item, so
        // the draw over 0 to 0 happens even though nothing is fused.
        EXPECT_EQ(pairs(t), (std::vector<low_high>{{0, 0}}));
        EXPECT_EQ(log_lines.back(), std::string("しかし何も起こらなかった。"));
    }
    floor_object* other = bag_item(ring_kind);
    // The only worn ring is r, so it must be the host. The other ring is used up and its ability
    // moves over.
    run("task_exe_eff_composition_sc_object", player, player, other);
    EXPECT_FALSE(in_bag(other));
    EXPECT_TRUE(item_has_ability(r, item_def_table[ring_kind].own_ability));
    EXPECT_EQ(sound_log.last_se, se_composition);
}

// ---- the rot ----

TEST_F(ItemEffects, RotMakesAMonsterUndeadAndThePlayerOrItsBreadRot) {
    chara* m = fresh();
    run("tas_exe_eff_fusyoku", player, m);
    EXPECT_EQ(m->ability[ab_undead], 80);

    // Rotten bread and grass are there as items the rot must pass over.
    bag_item(rotten_bread);
    floor_object* b = bag_item(bread);
    bag_item(grass);
    floor_object* n = bag_item(mana);
    bool body = false, bag = false;
    // The first draw decides between the player's body and the food, so seeds are tried until each
    // has come up, at most 40.
    for (unsigned seed = 1; seed <= 40 && !(body && bag); ++seed) {
        seed_rules(seed);
        player_clear_statuses();
        // Rot changes the kind of the same object, so an earlier round may have spoiled these two.
        // Their kinds are set back before the names are read.
        object_item(b)->def = &item_def_table[bread];
        object_item(n)->def = &item_def_table[mana];
        const std::string names[2] = {name_of(b), name_of(n)};
        log_lines.clear();
        draw_trace t;
        run("tas_exe_eff_fusyoku", m, player);
        draw_reader r(t);
        // Anything but 0 hits the body: the status is set to 80 and no second draw follows.
        if (r.step(0, 1) != 0) {
            body = true;
            EXPECT_EQ(pe->timed_status[ab_undead], 80);
            r.end();
            continue;
        }
        bag = true;
        // The rotten bread is never a candidate: bread and mana are.
        const int which = r.step(0, 1);
        r.end();
        floor_object* rotted = which == 0 ? b : n;
        EXPECT_EQ(object_item_kind(rotted), which == 0 ? rotten_bread : rotten_mana);
        ASSERT_EQ(log_lines.size(), 1u);
        EXPECT_EQ(log_lines[0], names[which] + "は腐った液を浴びて腐ってしまった。");
    }
    EXPECT_TRUE(body);
    EXPECT_TRUE(bag);
}

TEST_F(ItemEffects, RotWithNothingToRotOrOnAnImmunePlayer) {
    bag_item(rotten_bread);
    bag_item(grass);
    int nothing = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        seed_rules(seed);
        player_clear_statuses();
        log_lines.clear();
        draw_trace t;
        run("tas_exe_eff_fusyoku", thief, player);
        // Rounds in which the body was hit are not what this test is about.
        if (t.draws[0].result != 0) continue;
        EXPECT_EQ(t.draws.size(), 1u) << "no candidate, no second draw";
        ASSERT_EQ(log_lines.size(), 1u);
        EXPECT_EQ(log_lines[0], std::string("しかし何も腐らなかった。"));
        ++nothing;
    }
    // Guards against the loop passing only because no seed ever reached the food branch.
    EXPECT_GT(nothing, 0);

    floor_object* b = bag_item(bread);
    // Set as a base ability, so it needs no ring. The recompute carries it over to the player's
    // current abilities.
    pe->base_ability[ab_rot_immune] = 1;
    chara_recompute(player);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        seed_rules(seed);
        player_clear_statuses();
        log_lines.clear();
        draw_trace t;
        run("tas_exe_eff_fusyoku", thief, player);
        if (t.draws[0].result != 0) continue;
        // One draw for body or food and one for the food itself. The immunity is looked at only
        // after both, so it does not change the random sequence.
        EXPECT_EQ(t.draws.size(), 2u) << "the draw is made all the same";
        EXPECT_EQ(object_item_kind(b), bread);
        ASSERT_EQ(log_lines.size(), 1u);
        EXPECT_EQ(log_lines[0], name_of(b) + "は腐った液を浴びたが大丈夫だった。");
    }
}

}  // namespace
