// Every item command on the small world, one row a case: the reply and who
// sent it, the sounds, the log lines, the overlays message and what changed
// in the world. Then the draws of shooting, the companion's strike and her
// answers to scrolls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "action/act.h"
#include "action/classes.h"
#include "action/flights.h"
#include "data/ability_def.h"
#include "data/anim_table.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "data/table_classes.h"
#include "data/trap_def.h"
#include "dungeon/commands/companion.h"
#include "dungeon/commands/item_commands.h"
#include "dungeon/commands/item_dialogues.h"
#include "dungeon/commands/job_change.h"
#include "dungeon/items/item_names.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/item_abilities.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "items/item_world.h"
#include "screen/menu_window.h"

namespace {

using itemtest::hex;
using itemtest::low_high;
using itemtest::pairs;

// Runs item commands on a small world and checks what each leaves behind. The main table gives
// every row a setup function, the verb, the expected reply, sounds and log lines, and a check of
// the world; one loop restarts the world, runs the command until a reply arrives and compares.
// Effects started on the way are collected through a hook that writes into the fixture's vector.
// Later tests stop at the moment a command has started its task, to read the menu or flight record
// before it goes on, and the last group follows the companion from her jump out to her return.
struct effect_seen {
    const tas_class* effect;
    const chara* attacker;
    const chara* target;
    int reply, p1, p2;
};
// The hook is a free function without a fixture to write to, so it finds the current test's vector
// through this pointer. It is null outside a test.
std::vector<effect_seen>* effects_seen = nullptr;
// Keeps pointers to the characters rather than copies, so tests may compare them by address later
// but should not look inside one that could have been freed. The object the effect came from is
// not recorded.
void trace_effect(const tas_class* e, const chara* a, const chara* t, const floor_object*, int reply, int p1, int p2) {
    if (effects_seen) effects_seen->push_back({e, a, t, reply, p1, p2});
}

class Commands : public itemtest::ItemWorld {
protected:
    // The vector is emptied and the pointer set before the hook goes in, so the first effect
    // already has a place to go. Cases that expect exactly one effect depend on that empty start.
    void SetUp() override {
        ItemWorld::SetUp();
        effects.clear();
        effects_seen = &effects;
        eff_start_trace = trace_effect;
    }
    // The hook comes off before the world is taken down, so nothing in that clean-up is recorded
    // and no later code can write into this fixture's vector.
    void TearDown() override {
        eff_start_trace = nullptr;
        effects_seen = nullptr;
        ItemWorld::TearDown();
    }
    // Appends, so the order of the calls is the order in the bag; the pick-up row that expects its
    // item at index 1 relies on that.
    floor_object* in_bag(int kind, bool known = true) {
        floor_object* o = item(kind, known);
        list_append(bag_list, o);
        return o;
    }
    // Uses the player's cell at the time of the call. A test that moves the player afterwards
    // leaves the object behind.
    floor_object* underfoot(floor_object* o) {
        o->x = player->x;
        o->y = player->y;
        list_append(floor_object_list, o);
        return o;
    }
    // A ring with plus 2 and no abilities but the curse, if asked for. The slots are cleared first
    // so that the curse finds a gap among the open ones, and the recount comes last, which brings
    // the player's ring_defence to 2.
    floor_object* worn_ring(bool cursed) {
        floor_object* r = in_bag(146);
        item_instance* it = object_item(r);
        for (int& s : it->slots) s = ab_none;
        it->value = 2;
        it->identified = 1;
        if (cursed) item_add_ability(r, ab_cursed);
        it->equipped = 1;
        equip_abilities_recount();
        return r;
    }
    int floor_count() const { return list_count(floor_object_list); }
    // Compares addresses and never looks inside the object, so it can also be asked about one that
    // is already gone.
    bool in(ptr_list* l, const floor_object* o) const {
        for (int i = 0; i < list_count(l); ++i)
            if (list_get(l, i) == o) return true;
        return false;
    }
    std::vector<effect_seen> effects;
};

// What a case puts in place: the object, the list it lies in, and the log
// lines to expect (names are known only once the object exists).
struct setup_result {
    floor_object* o = nullptr;
    // Must be the list the object really lies in, since it is passed on to the command together
    // with the object.
    ptr_list* list = nullptr;
    std::vector<std::string> lines;
    int before = 0;  // a number the check compares with
};

// The setup is a function because the loop restarts the world before each row; an object made
// along with the table would belong to a world that no longer exists.
struct command_case {
    const char* what;
    int verb;
    std::function<setup_result()> setup;
    int reply;         // msg_action_done or msg_closed_no_turn
    bool from_child;   // the reply comes from the task the command started
    std::vector<int> sounds;
    bool menu_closed;  // msg_menu_closed went to the dungeon
    std::function<void(const setup_result&)> check;
};

TEST_F(Commands, EveryVerbItsReplySoundLineAndWorld) {
    const char cursed[] = "呪われていて装備を外す事ができない。";
    // The lambdas capture by reference and read the fixture's members when they run, so each works
    // on the world of its own row and not on the one there was when the table was built.
    const std::vector<command_case> cases = {
        // ---- 拾う ----
        {"pick up coins: into the gold", verb_pick_up,
         [&] {
             floor_object* o = underfoot(item(item_coin, true));
             object_item(o)->value = 345;
             pe->gold = 10;
             return setup_result{o, floor_object_list, {}};
         },
         msg_action_done, false, {se_coin}, true,
         [&](const setup_result&) {
             // The coin's value is added to what was there, 10 + 345, and the object itself goes
             // neither to the bag nor back to the floor.
             EXPECT_EQ(pe->gold, 355);
             EXPECT_EQ(floor_count(), 0);
             EXPECT_EQ(list_count(bag_list), 0);
         }},
        {"pick up arrows: into their stack, no bag room needed", verb_pick_up,
         [&] {
             pe->bag_pages = 0;  // a bag with no room at all
             floor_object* o = underfoot(item(161, true));
             object_item(o)->value = 4;
             setup_result r{o, floor_object_list, {}};
             // The stack's size is noted after the world is set up and before the command, so the
             // check needs no fixed number for what the player starts with.
             r.before = object_item(pe->arrow_stack[1])->value;
             return r;
         },
         msg_action_done, false, {se_get}, true,
         [&](const setup_result& r) {
             EXPECT_EQ(object_item(pe->arrow_stack[1])->value, r.before + 4);
             EXPECT_EQ(floor_count(), 0);
             EXPECT_EQ(item_seen[161], 1);
         }},
        {"pick up unpaid shop arrows: into the bag as an object", verb_pick_up,
         [&] {
             floor_object* o = underfoot(item(161, true));
             object_item(o)->value = 4;
             object_item(o)->shop_goods = 1;
             setup_result r{o, floor_object_list, {}};
             r.before = object_item(pe->arrow_stack[1])->value;
             return r;
         },
         msg_action_done, false, {se_get}, true,
         [&](const setup_result& r) {
             EXPECT_EQ(object_item(pe->arrow_stack[1])->value, r.before);
             ASSERT_EQ(list_count(bag_list), 1);
             EXPECT_EQ(list_get(bag_list, 0), r.o);
         }},
        {"pick up into a full bag: said, and the turn is still used", verb_pick_up,
         [&] {
             pe->bag_pages = 1;
             // Eight breads fill the single page, so the grass has nowhere to go. It must still
             // lie on the player's cell afterwards, although the turn is used.
             for (int i = 0; i < 8; ++i) in_bag(166);
             floor_object* o = underfoot(item(6, true));
             return setup_result{o, floor_object_list,
                                 {std::string("持ち物がいっぱいで") + item_display_name(o) + "を持つことができない。"}};
         },
         msg_action_done, false, {}, true,
         [&](const setup_result& r) {
             EXPECT_EQ(list_count(bag_list), 8);
             EXPECT_EQ(floor_object_at(player->x, player->y), r.o);
         }},
        {"pick up an item: to the end of the bag, the smell gone", verb_pick_up,
         [&] {
             in_bag(166);
             floor_object* o = underfoot(item(6, true));
             object_item(o)->smelly = 1;
             return setup_result{o, floor_object_list, {}};
         },
         msg_action_done, false, {se_get}, true,
         [&](const setup_result& r) {
             ASSERT_EQ(list_count(bag_list), 2);
             EXPECT_EQ(list_get(bag_list, 1), r.o);
             EXPECT_EQ(object_item(r.o)->smelly, 0);
             EXPECT_EQ(floor_count(), 0);
             EXPECT_EQ(item_seen[6], 1);
         }},
        // ---- 飲む ----
        {"drink an unknown grass: identified, its effect on the player", verb_drink,
         [&] {
             floor_object* o = in_bag(6, false);  // 薬草
             pe->satiety = 50;
             const std::string old = item_display_name(o);
             // The kind is made known only for long enough to read its proper name and is then
             // hidden again, because the command has to meet an unknown grass to print the line
             // that pairs the two names.
             know(6);
             const std::string now = item_display_name(o);
             know(6, false);
             return setup_result{o, bag_list, {old + "は" + now + "だった。"}};
         },
         msg_action_done, true, {se_drink, se_recovery}, true,
         [&](const setup_result&) {
             EXPECT_EQ(list_count(bag_list), 0);
             EXPECT_EQ(pe->satiety, 55);
             // The loop sets all limit flags to 1 before each setup, so a 0 here was written by
             // the drinking.
             EXPECT_EQ(pe->limit_flags[limit_grass], 0);
             EXPECT_EQ(item_def_table[6].kind_known, 1);
             ASSERT_EQ(effects.size(), 1u);
             EXPECT_STREQ(effects[0].effect->name, "tas_exe_eff_medical_s");
             EXPECT_EQ(effects[0].attacker, player);
             EXPECT_EQ(effects[0].target, player);
             // The effect is handed the reply to send when it ends, which is why this row expects
             // the reply from a child and not from the command itself.
             EXPECT_EQ(effects[0].reply, msg_action_done);
             EXPECT_EQ(effects[0].p1, player->dir[0][0]);
             EXPECT_EQ(effects[0].p2, player->dir[0][1]);
         }},
        {"drink behind the player's own light wall: a charge spent, the grass gone all the same", verb_drink,
         [&] {
             floor_object* o = in_bag(6, true);
             pe->barrier_status[ab_light_wall] = 2;
             // The charges are set first, then the recompute brings the wall into force. The wall
             // turns the player's own drink away, so no effect starts and the command answers
             // itself, with one charge of the two left.
             chara_recompute(player);
             return setup_result{o, bag_list, {}};
         },
         msg_action_done, false, {se_drink, se_reflect}, true,
         [&](const setup_result&) {
             EXPECT_EQ(list_count(bag_list), 0);
             EXPECT_EQ(pe->barrier_status[ab_light_wall], 1);
         }},
        // ---- 食べる ----
        {"eat bread", verb_eat,
         [&] {
             pe->satiety = 10;
             return setup_result{in_bag(166), bag_list, {"満腹度が８０％回復した。"}};
         },
         msg_action_done, false, {se_eat}, true,
         [&](const setup_result&) {
             EXPECT_EQ(pe->satiety, 90);
             EXPECT_EQ(pe->limit_flags[limit_bread], 0);
             // The mana flag must stay as it was: bread and mana share the verb, but each has its
             // own limit.
             EXPECT_EQ(pe->limit_flags[limit_mana], 1);
             EXPECT_EQ(list_count(bag_list), 0);
         }},
        {"eat a big bread: capped at a full stomach", verb_eat,
         [&] {
             pe->satiety = 30;
             return setup_result{in_bag(168), bag_list, {"満腹度が１００％回復した。"}};
         },
         msg_action_done, false, {se_eat}, true, [&](const setup_result&) { EXPECT_EQ(pe->satiety, 100); }},
        {"eat a bread with extra uses: one used, it stays", verb_eat,
         [&] {
             floor_object* o = in_bag(167);
             // The value counts the uses beyond the plain one, so 2 drops to 1 and the bread stays
             // in the bag. The breads in the rows above have none and are gone after one meal.
             object_item(o)->value = 2;
             pe->satiety = 0;
             return setup_result{o, bag_list, {"満腹度が５０％回復した。"}};
         },
         msg_action_done, false, {se_eat}, true,
         [&](const setup_result& r) {
             ASSERT_EQ(list_count(bag_list), 1);
             EXPECT_EQ(object_item(r.o)->value, 1);
             EXPECT_EQ(pe->satiety, 50);
         }},
        {"eat mana: MP and a little satiety", verb_eat,
         [&] {
             player->mp = 5;
             // 5 + 150 would be 155, so the maximum of 100 caps it, while the line still gives
             // 150. Satiety rises by ten on the side, from 20 to 30.
             player->max_mp = 100;
             pe->satiety = 20;
             return setup_result{in_bag(171), bag_list, {"ＭＰが１５０回復した。"}};
         },
         msg_action_done, false, {se_eat}, true,
         [&](const setup_result&) {
             EXPECT_EQ(player->mp, 100);
             EXPECT_EQ(pe->satiety, 30);
             EXPECT_EQ(pe->limit_flags[limit_mana], 0);
             EXPECT_EQ(pe->limit_flags[limit_bread], 1);
         }},
        {"eat rotten bread: thirty, then the bad food", verb_eat,
         [&] {
             pe->satiety = 0;
             player->ability[ab_rot_eater] = 1;  // the bad food answers at once
             return setup_result{in_bag(169), bag_list, {"満腹度が３０％回復した。"}};
         },
         msg_action_done, true, {se_eat}, true,
         [&](const setup_result&) {
             EXPECT_EQ(pe->satiety, 30);
             ASSERT_EQ(effects.size(), 1u);
             EXPECT_EQ(effects[0].effect, &tas_exe_eff_eat_bad);
             EXPECT_EQ(list_count(bag_list), 0);
         }},
        {"eat rotten mana", verb_eat,
         [&] {
             player->ability[ab_rot_eater] = 1;
             return setup_result{in_bag(174), bag_list, {"ＭＰが５０回復した。"}};
         },
         msg_action_done, true, {se_eat}, true,
         [&](const setup_result&) {
             ASSERT_EQ(effects.size(), 1u);
             EXPECT_EQ(effects[0].effect, &tas_exe_eff_eat_bad);
         }},
        {"eat meat: its own effect", verb_eat,
         [&] {
             pe->satiety = 0;
             return setup_result{in_bag(183), bag_list, {std::string(chara_name(player)) + "は毒を受けた。"}};
         },
         msg_action_done, true, {se_eat}, true,
         [&](const setup_result&) {
             // The meat fills a little, 0 to 15, before its own effect starts, and it clears the
             // meat flag rather than the bread one.
             EXPECT_EQ(pe->satiety, 15);
             EXPECT_EQ(pe->limit_flags[limit_meat], 0);
             ASSERT_EQ(effects.size(), 1u);
             EXPECT_STREQ(effects[0].effect->name, "tas_exe_eff_poison");
             EXPECT_EQ(list_count(bag_list), 0);
         }},
        // ---- 撃つ ----
        {"shoot from a floor stack: a new single arrow flies", verb_shoot,
         [&] {
             floor_object* o = underfoot(item(160, true));
             object_item(o)->value = 3;
             return setup_result{o, floor_object_list, {}};
         },
         msg_action_done, true, {se_throw}, true,
         [&](const setup_result& r) {
             // Three arrows less the one in flight. The stack object stays where it lies because
             // the arrow that flies is a new object.
             EXPECT_EQ(object_item(r.o)->value, 2);
             EXPECT_TRUE(in(floor_object_list, r.o)) << "the stack stays";
             EXPECT_EQ(pe->limit_flags[limit_arrows], 0);
         }},
        {"shoot the last arrow of a stack: the object itself flies", verb_shoot,
         [&] {
             floor_object* o = underfoot(item(160, true));
             object_item(o)->value = 1;
             return setup_result{o, floor_object_list, {}};
         },
         msg_action_done, true, {se_throw}, true,
         [&](const setup_result&) { EXPECT_EQ(pe->limit_flags[limit_arrows], 0); }},
        // ---- 装備, 使う, 読む, 名前: their dialogues, each in its plainest case ----
        {"equip a ring with a free place", verb_equip,
         [&] {
             floor_object* o = in_bag(146);
             object_item(o)->identified = 1;  // its name as the line gives it
             // The name is read before the ring is put on, and the line must match that form; the
             // row for taking a ring off reads it while worn and gets the mark that goes with it.
             return setup_result{o, bag_list, {std::string(item_display_name(o)) + "を装備した。"}};
         },
         msg_action_done, true, {se_equip_arrow}, true,
         [&](const setup_result& r) {
             EXPECT_EQ(object_item(r.o)->equipped, 1);
             EXPECT_EQ(pe->limit_flags[limit_rings], 0);
         }},
        {"use a fire stone", verb_use,
         [&] {
             pe->skill_level[0] = 2;
             return setup_result{in_bag(110), bag_list, {"火のスキルレベルが上がった。"}};
         },
         msg_action_done, true, {se_break}, true,
         [&](const setup_result&) {
             EXPECT_EQ(list_count(bag_list), 0) << "the stone is used up";
             EXPECT_EQ(pe->skill_level[0], 3);
         }},
        {"read a target scroll with nothing to target: spent", verb_read,
         [&] {
             player->mp = 30;
             return setup_result{in_bag(83), bag_list, {"魔法をかける対象がない。"}};
         },
         msg_action_done, true, {}, false,
         [&](const setup_result&) {
             EXPECT_EQ(list_count(bag_list), 0);
             // The scroll's ten MP are paid, 30 to 20, and the scroll is gone, although there was
             // nothing to hit.
             EXPECT_EQ(player->mp, 20);
             EXPECT_EQ(pe->limit_flags[limit_scrolls], 0);
         }},
        {"name by typing, nobody types: as cancelled", verb_name,
         [&] {
             // Zero chooses typing over the selection list. No input arrives, so the dialogue ends
             // as cancelled, the turn is not used and the kind stays unnamed.
             item_name_select = 0;
             return setup_result{in_bag(83, false), bag_list, {"入力がキャンセルされました。名前は設定されません。"}};
         },
         msg_closed_no_turn, true, {}, false,
         [&](const setup_result&) { EXPECT_EQ(item_def_table[83].kind_named, 0); }},
        // ---- 外す ----
        {"take a ring off: named while worn", verb_remove,
         [&] {
             floor_object* r = worn_ring(false);
             return setup_result{r, bag_list, {std::string(item_display_name(r)) + "の装備を外した。"}};
         },
         msg_action_done, false, {se_equip_arrow}, true,
         [&](const setup_result& r) {
             EXPECT_EQ(object_item(r.o)->equipped, 0);
             // The plus of 2 has left the player's defence, so the totals were counted again
             // within the command.
             EXPECT_EQ(pe->ring_defence, 0);
             EXPECT_NE(r.lines[0].find("$0"), std::string::npos);
         }},
        {"a cursed ring stays on", verb_remove, [&] { return setup_result{worn_ring(true), bag_list, {cursed}}; },
         msg_closed_no_turn, false, {se_refuse}, true,
         [&](const setup_result& r) {
             EXPECT_EQ(object_item(r.o)->equipped, 1);
             EXPECT_EQ(pe->ring_defence, 2);
         }},
        // ---- 振る ----
        {"zap a staff: five MP and one use", verb_zap,
         [&] {
             floor_object* o = in_bag(30);
             object_item(o)->value = 3;
             player->mp = 20;
             return setup_result{o, bag_list, {}};
         },
         msg_action_done, true, {}, true,
         [&](const setup_result& r) {
             // The zap takes its 5 MP from 20 and one of the three uses, and both go only when the
             // staff really fires; the rows below show each kept back.
             EXPECT_EQ(player->mp, 15);
             EXPECT_EQ(object_item(r.o)->value, 2);
             EXPECT_EQ(pe->limit_flags[limit_staffs], 0);
         }},
        {"zap with four MP: refused", verb_zap,
         [&] {
             floor_object* o = in_bag(30);
             object_item(o)->value = 3;
             player->mp = 4;
             return setup_result{o, bag_list, {"ＭＰが足りない。"}};
         },
         msg_closed_no_turn, false, {se_refuse}, true,
         [&](const setup_result& r) {
             EXPECT_EQ(player->mp, 4);
             EXPECT_EQ(object_item(r.o)->value, 3);
             // Still 1: a refused zap does not count as having used a staff.
             EXPECT_EQ(pe->limit_flags[limit_staffs], 1);
         }},
        {"zap with four MP and the free staff ability", verb_zap,
         [&] {
             floor_object* o = in_bag(30);
             object_item(o)->value = 3;
             player->mp = 4;
             player->ability[ab_staff_free] = 1;
             return setup_result{o, bag_list, {}};
         },
         msg_action_done, true, {}, true,
         [&](const setup_result& r) {
             // The ability waives the payment and also the check that refused four MP in the row
             // above; the use is still taken.
             EXPECT_EQ(player->mp, 4);
             EXPECT_EQ(object_item(r.o)->value, 2);
         }},
        {"zap an empty staff: no MP spent, the turn is", verb_zap,
         [&] {
             floor_object* o = in_bag(30);
             object_item(o)->value = 0;
             player->mp = 20;
             return setup_result{o, bag_list, {"杖のパワーが無い。"}};
         },
         msg_action_done, false, {}, true,
         [&](const setup_result& r) {
             // An empty staff costs the turn but neither MP nor the staff limit, so it is judged
             // empty before anything is paid.
             EXPECT_EQ(player->mp, 20);
             EXPECT_EQ(object_item(r.o)->value, 0);
             EXPECT_EQ(pe->limit_flags[limit_staffs], 1);
         }},
        // ---- 置く ----
        {"put an item down", verb_put, [&] { return setup_result{in_bag(6), bag_list, {}}; }, msg_action_done, false,
         {}, true,
         [&](const setup_result& r) {
             EXPECT_EQ(list_count(bag_list), 0);
             EXPECT_EQ(floor_object_at(player->x, player->y), r.o);
             EXPECT_EQ(r.o->known, 1);
         }},
        {"put a worn ring down: taken off first", verb_put, [&] { return setup_result{worn_ring(false), bag_list, {}}; },
         msg_action_done, false, {}, true,
         [&](const setup_result& r) {
             EXPECT_EQ(object_item(r.o)->equipped, 0);
             // The ring has to leave the player's totals before it leaves the bag, or its plus
             // would go on counting while it lies on the floor.
             EXPECT_EQ(pe->ring_defence, 0);
             EXPECT_EQ(floor_object_at(player->x, player->y), r.o);
         }},
        {"put a cursed worn ring down", verb_put, [&] { return setup_result{worn_ring(true), bag_list, {cursed}}; },
         msg_closed_no_turn, false, {se_refuse}, true,
         [&](const setup_result& r) { EXPECT_TRUE(in(bag_list, r.o)); }},
        {"put down where something lies", verb_put,
         [&] {
             // Something already on the cell is enough to refuse, and the refusal comes before the
             // grass leaves the bag.
             underfoot(item(166, true));
             return setup_result{in_bag(6), bag_list, {"ここには置けない。"}};
         },
         msg_closed_no_turn, false, {se_refuse}, true, [&](const setup_result& r) { EXPECT_TRUE(in(bag_list, r.o)); }},
        {"put down on water", verb_put,
         [&] {
             floor_map[player->x][player->y].terrain = ter_water;
             return setup_result{in_bag(6), bag_list, {"ここには置けない。"}};
         },
         msg_closed_no_turn, false, {se_refuse}, true, [&](const setup_result& r) { EXPECT_TRUE(in(bag_list, r.o)); }},
        {"put down on the water's edge", verb_put,
         [&] {
             floor_map[player->x][player->y].terrain = ter_water_edge;
             return setup_result{in_bag(6), bag_list, {"ここには置けない。"}};
         },
         msg_closed_no_turn, false, {se_refuse}, true, [&](const setup_result& r) { EXPECT_TRUE(in(bag_list, r.o)); }},
        // ---- 投げる ----
        {"throw an item", verb_throw, [&] { return setup_result{in_bag(6), bag_list, {}}; }, msg_action_done, true,
         {se_throw}, true, [&](const setup_result&) { EXPECT_EQ(list_count(bag_list), 0); }},
        {"throw a worn ring: taken off first", verb_throw, [&] { return setup_result{worn_ring(false), bag_list, {}}; },
         msg_action_done, true, {se_throw}, true,
         [&](const setup_result&) {
             EXPECT_EQ(list_count(bag_list), 0);
             EXPECT_EQ(pe->ring_defence, 0);
         }},
        {"throw a cursed worn ring", verb_throw, [&] { return setup_result{worn_ring(true), bag_list, {cursed}}; },
         msg_closed_no_turn, false, {se_refuse}, true,
         [&](const setup_result& r) {
             EXPECT_TRUE(in(bag_list, r.o));
             // The curse is found before anything is undone, so the ring is both still in the bag
             // and still worn.
             EXPECT_EQ(object_item(r.o)->equipped, 1);
         }},
        // ---- 踏む, 罠解除 ----
        {"step on a trap: it springs on the player", verb_step_on,
         [&] {
             floor_object* t = underfoot(trap_object_new(1));  // 毒の罠
             return setup_result{t,
                                 floor_object_list,
                                 {std::string(trap_def_table[1].name) + "を踏んだ。",
                                  std::string(chara_name(player)) + "は毒を受けた。"}};
         },
         msg_action_done, true, {}, false,
         [&](const setup_result&) {
             ASSERT_EQ(effects.size(), 1u);
             EXPECT_STREQ(effects[0].effect->name, "tas_exe_eff_poison");
             EXPECT_EQ(effects[0].target, player);
             EXPECT_EQ(floor_count(), 1) << "the trap stays";
         }},
        {"disarm a trap", verb_disarm, [&] { return setup_result{underfoot(trap_object_new(2)), floor_object_list, {}}; },
         msg_action_done, false, {}, false, [&](const setup_result&) { EXPECT_EQ(floor_count(), 0); }},
    };
    for (const command_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // Set after the restart, which gives a new world, and before the setup, so that a flag
        // found at 0 was cleared by the command.
        for (int& f : pe->limit_flags) f = 1;
        const setup_result r = c.setup();
        // Setting up may make sounds, log lines and messages of its own, so the records are
        // emptied between the setup and the command.
        sounds.clear();
        log_lines.clear();
        dungeon_seen.clear();
        item_command_run(parent, c.verb, r.o, r.list);
        ASSERT_TRUE(run_until_reply(200));
        // Two more frames after the reply, to give a second one the chance to arrive and fail the
        // count below.
        frame(2);
        ASSERT_EQ(replies.size(), 1u) << "one reply";
        EXPECT_EQ(replies[0].type, c.reply);
        EXPECT_EQ(replies[0].had_sender, c.from_child);
        EXPECT_EQ(sounds, c.sounds);
        // Joined into one string each, so number, order and wording of the lines are compared
        // together and a failure prints all of what was logged.
        std::string got, want;
        for (const std::string& l : log_lines) got += l + "\n";
        for (const std::string& l : r.lines) want += l + "\n";
        EXPECT_EQ(got, want) << hex(got);
        // Counts the message rather than asking whether it came, so closing the menu twice fails
        // as well.
        EXPECT_EQ(dungeon_count(msg_menu_closed), c.menu_closed ? 1 : 0);
        c.check(r);
    }
}

TEST_F(Commands, AtAnAltarTheJobChangeOpensWithTheAltar) {
    floor_object* altar = underfoot(item(item_job_altar, true));
    item_command_run(parent, verb_job, altar, floor_object_list);
    // No frame has run yet: the dialogue exists as soon as the command returns. A null here would
    // make the next line read through nothing, hence the ASSERT.
    tas_task* jc = tas_find_child(parent, &tas_ctr_jobchange);
    ASSERT_NE(jc, nullptr);
    EXPECT_EQ(job_change_menu(jc)->object, altar);
    EXPECT_TRUE(replies.empty()) << "the list waits for the player";
    // No key will ever be pressed to close the list, so the test ends the task itself.
    tas_kill(jc);
}

TEST_F(Commands, TheDetailsOpenWithTheRingAndWait) {
    floor_object* ring = in_bag(146);
    item_command_run(parent, verb_details, ring, bag_list);
    tas_task* d = tas_find_child(parent, &tas_ctr_itemsyousai);
    ASSERT_NE(d, nullptr);
    // The page shows the very object the command was given, not a copy made for display.
    EXPECT_EQ(item_details_menu(d)->object, ring);
    EXPECT_TRUE(replies.empty()) << "the pages wait for the player";
    tas_kill(d);
}

TEST_F(Commands, TheStairsBuildTheNextFloorAndUseNoTurn) {
    floor_object* s = underfoot(item(item_stairs, true));
    // Noted first, because the command itself builds the next floor. The reply is there without a
    // frame being run, which also means no task is left that could send it.
    const int floor = floor_no;
    item_command_run(parent, verb_move_on, s, floor_object_list);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].type, msg_closed_no_turn);
    EXPECT_FALSE(replies[0].had_sender);
    EXPECT_EQ(floor_no, floor + 1);
}

TEST_F(Commands, ShootingFromAStackMakesANewArrowAndItsCountIsDrawn) {
    floor_object* stack = underfoot(item(162, true));
    object_item(stack)->value = 3;
    // Marks the stack as unpaid so the check below can tell whether the arrow split off from it
    // takes the mark along.
    object_item(stack)->shop_goods = 1;
    // The facing decides which picture the arrow flies with, so it is fixed here instead of being
    // left to the world.
    player->dir[0][0] = 1;
    player->dir[0][1] = 0;
    draw_trace t;
    item_command_run(parent, verb_shoot, stack, floor_object_list);
    EXPECT_EQ(pairs(t), (std::vector<low_high>{{3, 6}})) << "the new arrow's count, then set to one";
    tas_task* flight = tas_find_child(parent, &tas_exe_act_itemthrow);
    ASSERT_NE(flight, nullptr);
    // Points into the record of the flight task and is good only while that task lives, so it is
    // read in full before any frame runs.
    const act_blob* b = &tas_rec<flight_rec>(flight)->b;
    ASSERT_NE(b->item, nullptr);
    EXPECT_NE(b->item, stack);
    EXPECT_EQ(object_item_kind(b->item), 162);
    EXPECT_EQ(object_item(b->item)->value, 1);
    EXPECT_EQ(b->item->known, 1);
    EXPECT_EQ(object_item(b->item)->shop_goods, 1);
    EXPECT_EQ(b->flight.picture, 1797 + 6) << "facing right";
    EXPECT_EQ(object_item(stack)->value, 2);

    // The last one: the object itself, and no draw.
    replies.clear();
    // The first flight has to finish before the second shot, or tas_find_child could return the
    // old one. Its reply is cleared as well, so that the wait at the end is for the second arrow.
    run_until_reply();
    replies.clear();
    // With one arrow left there is nothing to split off, so no new object is made and its count is
    // not drawn.
    object_item(stack)->value = 1;
    draw_trace t2;
    item_command_run(parent, verb_shoot, stack, floor_object_list);
    EXPECT_TRUE(t2.draws.empty());
    flight = tas_find_child(parent, &tas_exe_act_itemthrow);
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(tas_rec<flight_rec>(flight)->b.item, stack);
    EXPECT_FALSE(in(floor_object_list, stack)) << "taken off the floor to fly";
    EXPECT_TRUE(run_until_reply());
}

TEST_F(Commands, AThrowFliesWithThePictureOfItsRow) {
    floor_object* g = in_bag(6);
    item_command_run(parent, verb_throw, g, bag_list);
    tas_task* flight = tas_find_child(parent, &tas_exe_act_itemthrow);
    ASSERT_NE(flight, nullptr);
    const act_blob* b = &tas_rec<flight_rec>(flight)->b;
    EXPECT_EQ(b->item, g);
    // Thrown things are marked known, as are things put down.
    EXPECT_EQ(g->known, 1);
    EXPECT_EQ(b->actor, player);
    EXPECT_EQ(b->flight.picture, anim_first_graphic(324));
    // What the grass will do where it lands is settled at the start, from its kind, and travels
    // with the flight.
    EXPECT_EQ(b->effect, item_effect_class(6));
    EXPECT_TRUE(run_until_reply());
}

// ---- the companion ----

class Companion : public Commands {
protected:
    // Finds her by species among the characters on the floor, first match first, skipping those
    // without a species. Null means she is not out, which the tests use to tell that she is back
    // in the bag.
    chara* companion() const {
        for (int i = 0; i < list_count(chara_list); ++i) {
            chara* c = static_cast<chara*>(list_get(chara_list, i));
            if (chara_species(c) && chara_species(c)->id == mon_raz_item) return c;
        }
        return nullptr;
    }
};

TEST_F(Companion, JumpsOutStrikesThePlayerAndJumpsBack) {
    floor_object* raz = bag_item(item_companion);
    m->x = player->x - 1;  // the cell to the right is free now
    player->dir[0][0] = 1;
    player->dir[0][1] = 0;
    const int px = player->x, py = player->y;
    draw_trace t(2);
    cmd_companion_attack(parent);
    ASSERT_GE(t.draws.size(), 2u);
    EXPECT_EQ(t.draws[0].low, 1) << "her colour, rnd(1, 3)";
    EXPECT_EQ(t.draws[0].high, 3);
    EXPECT_EQ(t.draws[1].low, 0) << "then the placement's pick";
    chara* c = companion();
    ASSERT_NE(c, nullptr);
    // She starts on the player's own cell and only then leaps to the next one, so for a moment two
    // characters share it.
    EXPECT_EQ(c->x, px);
    EXPECT_EQ(c->y, py);
    EXPECT_EQ(c->dir[0][0], 1);
    // The same step of 6 for facing right as the arrow's picture has; facing left, further down,
    // adds 4.
    EXPECT_EQ(c->anim, 107 + 6);
    int updates = 0;
    // Her cell changes only when the whole leap is done, so the loop counts the frames of the
    // leap. The limit of 100 turns a leap that never ends into a failed count and not a hang.
    while (c->x == px && updates < 100) {
        frame();
        ++updates;
    }
    EXPECT_EQ(updates, 32) << "64 pixels at 2 a frame";
    EXPECT_EQ(c->x, px + 1);
    EXPECT_EQ(c->dir[0][0], -1) << "turned back towards the player";
    EXPECT_EQ(c->anim, 107 + 4);
    int back = 0;
    while (replies.empty() && back < 400) {
        frame();
        ++back;
    }
    ASSERT_EQ(replies.size(), 1u);
    // Her blow was aimed at the player.
    ASSERT_FALSE(effects.empty());
    EXPECT_EQ(effects[0].effect, &tas_exe_eff_normalat);
    EXPECT_EQ(effects[0].attacker, c);
    EXPECT_EQ(effects[0].target, player);
    EXPECT_EQ(replies[0].type, msg_action_done);
    EXPECT_TRUE(replies[0].had_sender);
    EXPECT_EQ(companion(), nullptr) << "back in the bag";
    ASSERT_EQ(list_count(bag_list), 1);
    // The same object that was put in the bag, so her leaving and coming back neither uses it up
    // nor makes a second one.
    EXPECT_EQ(list_get(bag_list, 0), raz);
    // Three characters are what this world has without her, so she is off the list as well as back
    // in the bag.
    EXPECT_EQ(list_count(chara_list), 3);
}

TEST_F(Companion, WhereSheJumpsTo) {
    // The player's cell (24, 22) in the standard floor's room; its
    // neighbours clockwise from up-left, the monster m at (25, 22).
    struct facing_case {
        const char* what;
        int face_dx, face_dy;
        std::function<void()> arrange;
        bool any;
        int want_dx, want_dy;
    };
    // The search begins at the faced cell and goes clockwise, with y growing downwards. Facing
    // right onto the monster, the next cell is (1, 1). In the wall case it starts at (-1, -1),
    // passes the open but occupied cell on the right and settles on the one below.
    const std::vector<facing_case> cases = {
        {"the facing cell is free", 0, -1, [] {}, true, 0, -1},
        {"the facing cell holds the monster: the next clockwise", 1, 0, [] {}, true, 1, 1},
        {"walls and people: the first free one going round", -1, -1,
         [&] {
             for (int dx = -1; dx <= 1; ++dx)
                 for (int dy = -1; dy <= 1; ++dy)
                     if (dx || dy) floor_map[player->x + dx][player->y + dy].terrain = ter_wall;
             floor_map[player->x + 1][player->y].terrain = ter_floor;   // m stands here
             floor_map[player->x][player->y + 1].terrain = ter_floor;   // free
         },
         true, 0, 1},
        {"everyone around: the first walkable one anyway", 1, 0,
         [&] {
             for (int dx = -1; dx <= 1; ++dx)
                 for (int dy = -1; dy <= 1; ++dy)
                     if ((dx || dy) && !(dx == 1 && dy == 0)) add_monster(1, player->x + dx, player->y + dy);
         },
         true, 1, 0},
        {"nowhere to stand at all: no facing", 0, 1,
         [&] {
             for (int dx = -1; dx <= 1; ++dx)
                 for (int dy = -1; dy <= 1; ++dy)
                     if (dx || dy) floor_map[player->x + dx][player->y + dy].terrain = ter_wall;
         },
         false, 0, 0},
    };
    for (const facing_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        c.arrange();
        chara* her = monster_new(mon_raz_item);
        // Nine is no possible step, so an output that was never written shows up in the
        // comparison.
        int dx = 9, dy = 9;
        EXPECT_EQ(companion_jump_facing(her, player->x, player->y, c.face_dx, c.face_dy, &dx, &dy), c.any);
        if (c.any) {
            EXPECT_EQ(dx, c.want_dx);
            EXPECT_EQ(dy, c.want_dy);
        }
        chara_free(her);
    }
}

TEST_F(Companion, WithNowhereToStandSheJumpsIntoTheWallBelowAndStillComesBack) {
    bag_item(item_companion);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy) floor_map[player->x + dx][player->y + dy].terrain = ter_wall;
    cmd_companion_attack(parent);
    chara* c = companion();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->dir[0][0], 0);
    // With no facing found she keeps the direction she was made with, straight down, and leaps
    // that way though the cell is a wall. The command still has to reply, and she must be off the
    // list at the end.
    EXPECT_EQ(c->dir[0][1], 1) << "as made";
    ASSERT_TRUE(run_until_reply(400));
    EXPECT_EQ(companion(), nullptr);
    EXPECT_EQ(list_count(chara_list), 3);
}

TEST_F(Companion, StruckDownByTheCounterSheIsNobodysKill) {
    bag_item(item_companion);
    pe->base_ability[ab_counter_full] = 1;
    // The player's counter is set in the base abilities, which count only after a recompute.
    chara_recompute(player);
    cmd_companion_attack(parent);
    chara* c = companion();
    ASSERT_NE(c, nullptr);
    // She exists only once the command has run, so her numbers are set here, before the first
    // frame. One hit point lets the counter kill her, and the sure hit makes her blow land so that
    // there is something to counter.
    c->hp = c->max_hp = 1;
    c->ability[ab_sure_hit] = 1;
    // Compared as a difference, so the test does not depend on how many were counted before.
    const int killed = kill_count[mon_raz_item];
    ASSERT_TRUE(run_until_reply(400));
    EXPECT_EQ(kill_count[mon_raz_item], killed + 1) << "the counter struck her down";
    EXPECT_EQ(companion(), nullptr);
    EXPECT_EQ(list_count(pe->kills), 0) << "no freed companion left in the kill book";
}

TEST_F(Companion, HerAnswersToScrolls) {
    // Each row is one scroll kind and her answer to it. Even where nothing is said, the reply must
    // still come and the turn is used.
    struct answer_case {
        int scroll;
        const char* line;  // null: nothing said
        std::vector<int> sounds;
    };
    const std::vector<answer_case> cases = {
        {83, "これはラズだ。?ラズ「って当たり前じゃない。」", {}},
        {85, "ラズの呪いは絶対に解けない。?ラズ「なによ、失礼な巻物ね！」", {}},
        {86, "しかしラズはすでに呪われている。?エオル「呪われてたんだね・・・。」", {}},
        {87,
         "ラズを増殖させた。?エオル「・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・（涙）」?エオルは増殖した"
         "ラズを捨てた。",
         {}},
        {89, "しかしラズはすばやく身をかわした。?ラズ「食べられてたまるか～。」", {}},
        {90, "しかしラズは激しく身をかわした。?ラズ「こんなところでやられてたまるか～。」", {}},
        {91, "ラズにモンスターの好きな匂いを付けた。?ラズ「いやあああああああ！」", {se_division}},
        {96, "ラズの使用回数が＋５された。?ラズ「・・・意味が分からないわ。」", {}},
        {98, "ラズに$6呪防の能力を付けた。?エオル「・・・うわぁ。」", {}},
        {99, "ラズはとっさに身をかわした。?ラズ「ふんっ。」", {}},
        {97, nullptr, {}},
        {80, nullptr, {}},
    };
    // One companion serves all the rows without a restart, so a lasting change made by any scroll
    // would still be there in the rows after it.
    floor_object* raz = bag_item(item_companion);
    for (const answer_case& c : cases) {
        SCOPED_TRACE(c.scroll);
        replies.clear();
        log_lines.clear();
        sounds.clear();
        floor_object* s = keep(item(c.scroll, true));
        companion_item_reply(parent, s);
        // No frame runs before this, so the reply is sent within the call.
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].type, msg_action_done);
        EXPECT_EQ(log_lines, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
        EXPECT_EQ(sounds, c.sounds);
        EXPECT_EQ(object_item_kind(raz), item_companion);
        // Scroll 98 says it gave her the curse guard, yet her first slot, where a new ability
        // would go, must stay empty. The words are all that happens.
        EXPECT_EQ(object_item(raz)->slots[0], ab_none) << "she never changes";
    }
}

}  // namespace
