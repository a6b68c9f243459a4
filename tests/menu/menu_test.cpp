// The dungeon menu and what lies underfoot, driven by keys in a headless
// run: the stairs taken through 足元 and 移動, the menu's cursor and its
// entries, the verbs offered for an object, and the pick-up after a step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/trap_def.h"
#include "screen/markup.h"
#include "dungeon/world/chara.h"
#include "dungeon/commands/feet.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/commands/menu.h"
#include "dungeon/world/run_tables.h"
#include "dungeon/items/item_names.h"
#include "dungeon/turn/object_gather.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/turn/turn_ctl.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "platform/platform.h"
#include "screen/log_window.h"
#include "screen/map_view.h"
#include "screen/menu_window.h"
#include "support/turn_world.h"

namespace {

using turntest::TurnWorld;

// Real runs are driven here by key presses and direct calls, and the outcome is read back from
// task records, the floor and bag lists, the log window and the message trace. The fixture tests
// start a run and wait until input is asked for before they touch the player or the lists, which
// belong to that run. The menu tests go through the keyboard and let frames pass. The verb and
// help tests call the functions that fill the list and build the text directly. The pick-up tests
// put a small host task where the reply is sent, so the step can be tried without a whole turn
// around it.
constexpr int vk_up = 0x26, vk_down = 0x28, vk_left = 0x25, vk_right = 0x27;

class Menu : public TurnWorld {
protected:
    // The two frames after the release let the tasks opened or closed by the key settle before the
    // caller looks, and they make the next call with the same key a new press, which the repeated
    // cursor steps below rely on.
    void press(int vk) {
        // One frame down: a key still held when the menu closes would reach
        // the next input controller.
        hold({vk});
        frame();
        release();
        frame(2);
    }
    // Looked up afresh on each call, because the menu task comes and goes with the keys. A null
    // answer also covers a missing parent, so the tests use it as the check that the menu has
    // closed.
    tas_task* menu() const {
        tas_task* n = dnormal();
        return n ? tas_find_child(n, &tas_ctr_menu) : nullptr;
    }
    // With no menu open the answer is -1, which is no entry of the grid, so a comparison fails
    // plainly instead of reading the record of a null task.
    int menu_cursor() const {
        tas_task* m = menu();
        return m ? tas_rec<menu_record>(m)->cursor : -1;
    }
    // Gives the first stairs in list order, or null when the floor has none. The caller checks for
    // null before standing on them.
    static floor_object* stairs() {
        for (int i = 0; i < list_count(floor_object_list); ++i) {
            auto* o = static_cast<floor_object*>(list_get(floor_object_list, i));
            if (object_item_kind(o) == item_stairs) return o;
        }
        return nullptr;
    }
    // Moves the player onto the cell and clears whatever else lies there
    // from the lookups' point of view (the object is put first in the list).
    static void stand_on(floor_object* o) {
        // Taken out before it is put in front, so the list holds the object once. The player is
        // moved to the object and not the other way round, which leaves the floor's layout as it
        // was generated.
        list_remove_item(floor_object_list, o);
        list_insert_at(floor_object_list, o, 0);
        player->x = o->x;
        player->y = o->y;
    }
    // Everything on the player's cell out of the way.
    static void clear_cell() {
        // Several objects can share a cell, so the lookup is repeated until it finds none. Each
        // object leaves the list before it is freed, otherwise the next lookup would walk over a
        // dead pointer.
        while (floor_object* o = floor_object_at(player->x, player->y)) {
            list_remove_item(floor_object_list, o);
            floor_object_free(o);
        }
    }
    // Expects an object that is not yet in the floor list. The cell is emptied first, so a lookup
    // there can only find this one, and afterwards the list holds it.
    static floor_object* put_under_player(floor_object* o) {
        clear_cell();
        o->x = player->x;
        o->y = player->y;
        list_append(floor_object_list, o);
        return o;
    }
};

TEST_F(Menu, StairsTakenFromTheMenuLeadToTheNextFloorWithoutATurn) {
    start_run(7, 0);
    ASSERT_TRUE(run_until_input());
    ASSERT_EQ(floor_no, 1);
    floor_object* s = stairs();
    ASSERT_NE(s, nullptr);
    stand_on(s);
    // The turn number is taken before the menu opens and compared at the end with the turn on
    // which the new floor began.
    const int turn0 = turn();
    // Cleared just before the menu key, so the trace starts with the menu's own command and can be
    // compared from its first element.
    trace.clear();

    press('A');
    ASSERT_NE(menu(), nullptr) << "the menu key opened no menu";
    // The menu opens on entry 4, the middle of a grid of three by three. One step up takes away a
    // row of three, 4 - 3 = 1, which is the entry expected next.
    EXPECT_EQ(menu_cursor(), 4);
    press(vk_up);
    ASSERT_EQ(menu_cursor(), 1) << "足元 is above the middle entry";
    press('C');
    tas_task* under = tas_find_child(menu(), &tas_ctr_under);
    ASSERT_NE(under, nullptr);
    tas_task* sel = tas_find_child(under, &tas_ctr_actionselect);
    ASSERT_NE(sel, nullptr);
    const ui_menu_record* r = action_select_menu(sel);
    // Only the first count elements of actions are filled. A verb that is not offered makes the
    // search return this end, so at equals count and the assertion below catches it.
    const int* end = r->actions + r->count;
    const int at = static_cast<int>(std::find(r->actions, end, verb_move_on) - r->actions);
    ASSERT_LT(at, r->count) << "the stairs offer no 移動";
    // The list opens on its first row, so as many steps down as the verb's index reach it.
    // Searching for the index keeps the test valid if the stairs come to offer more verbs.
    for (int i = 0; i < at; ++i) press(vk_down);
    ASSERT_EQ(r->cursor, at);
    press('C');

    EXPECT_EQ(floor_no, 2);
    ASSERT_TRUE(run_until_input());
    EXPECT_EQ(floor_no, 2);
    EXPECT_EQ(menu(), nullptr);
    // The menu answered "no turn used": no action, no monster phase, only
    // the closing checks and the counter's step of a cycle that did nothing;
    // the new floor's own start follows from there.
    const auto first_end = std::find(trace.begin(), trace.end(), msg_log_read_3);
    ASSERT_NE(first_end, trace.end());
    // The + 1 takes the closing message itself into the compared range, so the whole first cycle
    // is checked in order, with nothing extra allowed between its six messages.
    EXPECT_EQ(std::vector<int>(trace.begin(), first_end + 1),
              (std::vector<int>{msg_cmd_menu, msg_closed_no_turn, msg_bombcheck_done_3, msg_splitcheck_done_3,
                                msg_levelupcheck_done_3, msg_log_read_3}));
    // The next element is read only if the trace has one. Otherwise -1 stands in and the
    // comparison fails without reading past the end.
    EXPECT_EQ(first_end + 1 < trace.end() ? *(first_end + 1) : -1, msg_cmd_floor_event);
    EXPECT_EQ(chara_pext(player)->floor_start_turn, turn0) << "the stairs were taken without a turn passing";
}

// Two ways of leaving with no turn used: cancel on the open menu, and 足元 chosen on a bare cell,
// which closes the menu by itself and leaves a line in the log.
TEST_F(Menu, CancelClosesAndNothingUnderfootSaysSo) {
    start_run(7, 0);
    ASSERT_TRUE(run_until_input());
    // The starting cell may hold an object, and then 足元 would open a verb list instead of giving
    // the message looked for below.
    clear_cell();
    press('A');
    ASSERT_NE(menu(), nullptr);
    press('X');
    EXPECT_TRUE(run_until_input());
    EXPECT_EQ(menu(), nullptr);

    // Without this a message left by the cancel above could satisfy the search for
    // msg_closed_no_turn that follows the second closing.
    trace.clear();
    press('A');
    press(vk_up);
    press('C');
    EXPECT_TRUE(run_until_input());
    EXPECT_EQ(menu(), nullptr);
    EXPECT_NE(std::find(trace.begin(), trace.end(), msg_closed_no_turn), trace.end());
    const log_window* w = log_window_record(log_window_task);
    ASSERT_NE(w, nullptr);
    // The line may be on the window already or still be waiting its turn. Joining both parts makes
    // the check independent of how far the log has got.
    EXPECT_NE((w->shown + w->pending).find("足元には何もない。"), std::string::npos);
}

TEST_F(Menu, TrapModeTogglesAndClosesTheMenu) {
    start_run(7, 0);
    ASSERT_TRUE(run_until_input());
    player_ext* pe = chara_pext(player);
    // The first pass switches the mode on and the second switches it off again, each through a
    // newly opened menu. The cursor starts at 4 each time, goes up to 1 and left to 0.
    for (int expect : {1, 0}) {
        press('A');
        press(vk_up);
        press(vk_left);
        ASSERT_EQ(menu_cursor(), 0);
        press('C');
        EXPECT_EQ(pe->trap_search, expect);
        EXPECT_TRUE(run_until_input());
        EXPECT_EQ(menu(), nullptr);
    }
    char text[256];
    pe->trap_search = 1;
    // The flag is set directly here, because only the wording is tested. The window's text starts
    // with entry 0, so comparing the leading bytes is enough to see that its label follows the
    // flag.
    menu_window_text(text, sizeof text);
    EXPECT_EQ(std::strncmp(text, "罠探索", std::strlen("罠探索")), 0);
    EXPECT_STREQ(menu_entry_at(0).help, "現在の状態：罠探索モード?@0腹減り速度は速くなるが、?罠にはかからない。");
    pe->trap_search = 0;
    menu_window_text(text, sizeof text);
    EXPECT_EQ(std::strncmp(text, "罠通常", std::strlen("罠通常")), 0);
}

TEST_F(Menu, TheBigMapFromTheMenuShowsTheFloorAloneAndClosesWithNoTurn) {
    start_run(7, 0);
    ASSERT_TRUE(run_until_input());
    // Fetched before the menu opens and kept for both passes: the big map pauses this task and
    // does not remove it, so the same pointer shows the state going to paused and back to active.
    tas_task* base = tas_find_child(dungeon_task, &tas_scr_base);
    ASSERT_NE(base, nullptr);
    // Decide and cancel are both expected to close the map, and the menu with it, so the whole
    // sequence is run once for each key.
    for (int closing : {'C', 'X'}) {
        SCOPED_TRACE(closing == 'C' ? "decide" : "cancel");
        press('A');
        press(vk_right);
        ASSERT_EQ(menu_cursor(), 5);
        press('C');
        ASSERT_NE(tas_find_child(menu(), &tas_ctr_mapput), nullptr);
        EXPECT_EQ(base->state, tas_state_paused) << "the map alone, without the floor under it";
        press(vk_left);  // directions do nothing
        ASSERT_NE(tas_find_child(menu(), &tas_ctr_mapput), nullptr);
        // Cleared once the map is up, so the two searches below see only what closing it sent:
        // msg_closed_no_turn must be there and msg_action_done must not.
        trace.clear();
        press(closing);
        ASSERT_TRUE(run_until_input());
        EXPECT_EQ(menu(), nullptr);
        EXPECT_EQ(base->state, tas_state_active);
        EXPECT_NE(std::find(trace.begin(), trace.end(), msg_closed_no_turn), trace.end());
        EXPECT_EQ(std::find(trace.begin(), trace.end(), msg_action_done), trace.end());
    }
}

// Entries are numbered row by row, three to a row. From 4 a step right and down gives 8. From 2
// the same step gives 5, because the right edge stops the sideways part while the downward part
// still counts, so each axis is limited by itself.
TEST(MenuCursor, MovesWithinRowsAndGridWithoutWrapping) {
    struct c {
        int from, dx, dy, to;
    } cases[] = {
        {4, -1, 0, 3}, {3, -1, 0, 3}, {5, 1, 0, 5}, {2, 1, 0, 2}, {6, -1, 0, 6}, {0, -1, 0, 0},
        {1, 0, -1, 1}, {7, 0, 1, 7},  {4, 0, -1, 1}, {4, 0, 1, 7}, {4, 1, 1, 8}, {2, 1, 1, 5},
    };
    for (const c& k : cases)
        EXPECT_EQ(menu_cursor_move(k.from, k.dx, k.dy), k.to) << k.from << " by " << k.dx << "," << k.dy;
}

class Feet : public TurnWorld {};

TEST_F(Feet, VerbsOfferedFollowWhereTheObjectLiesAndWhatIsKnown) {
    start_run(7, 0);
    ASSERT_TRUE(run_until_input());
    ui_menu_record r{};

    floor_object* trap = trap_object_new(0);
    // The last argument says whether the object lies in the bag. A trap is passed as lying on the
    // floor and must offer stepping on it and disarming it, in that order. It was never put into
    // the floor list, so it can be freed directly.
    action_list_fill(&r, trap, false);
    ASSERT_EQ(r.count, 2);
    EXPECT_EQ(r.actions[0], verb_step_on);
    EXPECT_EQ(r.actions[1], verb_disarm);
    floor_object_free(trap);

    // A ring: on the floor never 装備, 外す or 置く; in the bag 装備 until worn.
    floor_object* ring = item_object_new(item_pretty_ring);
    ASSERT_NE(ring, nullptr);
    item_instance* it = object_item(ring);
    // What is known is kept in two places: kind_known belongs to the item's kind and is shared by
    // all of that kind, while identified belongs to this one ring. The cases below set both.
    item_def_table[item_pretty_ring].kind_known = 0;
    it->identified = 0;
    // Captures the record by reference, so it searches whatever the latest action_list_fill left
    // there and can be used unchanged in each case.
    auto has = [&](int v) { return std::find(r.actions, r.actions + r.count, v) != r.actions + r.count; };
    // The first four columns are the situation and the other six are the verbs that place and
    // knowledge allow. Naming, for example, is expected only while the kind is unknown, and
    // details only once the ring is identified.
    struct c {
        bool bag, equipped, kind_known, identified;
        bool pick, equip, remove, put, name, details;
    } cases[] = {
        {false, false, false, false, true, false, false, false, true, false},
        {true, false, false, false, false, true, false, true, true, false},
        {true, true, true, true, false, false, true, true, false, true},
        {false, false, true, true, true, false, false, false, false, true},
    };
    for (const c& k : cases) {
        it->equipped = k.equipped;
        item_def_table[item_pretty_ring].kind_known = k.kind_known;
        it->identified = k.identified;
        action_list_fill(&r, ring, k.bag);
        SCOPED_TRACE(testing::Message() << "bag " << k.bag << " equipped " << k.equipped << " known "
                                        << k.kind_known << " identified " << k.identified);
        // The expected column is combined with verb_ok from the item's definition, which can rule
        // a verb out whatever the situation is. The test therefore checks the rules of place and
        // knowledge without fixing the table's contents.
        EXPECT_EQ(has(verb_pick_up), k.pick && it->def->verb_ok[verb_pick_up]);
        EXPECT_EQ(has(verb_equip), k.equip && it->def->verb_ok[verb_equip]);
        EXPECT_EQ(has(verb_remove), k.remove && it->def->verb_ok[verb_remove]);
        EXPECT_EQ(has(verb_put), k.put && it->def->verb_ok[verb_put]);
        EXPECT_EQ(has(verb_name), k.name && it->def->verb_ok[verb_name]);
        EXPECT_EQ(has(verb_details), k.details && it->def->verb_ok[verb_details]);
        // The verbs must come in rising order of their numbers, so the order on the screen follows
        // from the verb numbering and not from the order in which the conditions are tested.
        EXPECT_TRUE(std::is_sorted(r.actions, r.actions + r.count));
    }
    // The last case left the kind marked as known, and the definition table outlives the ring, so
    // the mark is cleared before the ring goes.
    item_def_table[item_pretty_ring].kind_known = 0;
    floor_object_free(ring);
}

// The verbs an object offers, as the list shows them, by what it is, where
// it lies and what is known of it.
TEST_F(Feet, TheVerbListTable) {
    start_run(7, 0);
    ASSERT_TRUE(run_until_input());
    struct c {
        const char* what;
        int kind;  // item kind, or -1 a trap
        bool bag, equipped, kind_known, identified;
        const char* verbs;
    } cases[] = {
        {"a trap", -1, false, false, false, false, "踏む 罠解除"},
        {"an unknown staff in the bag", 30, true, false, false, false, "振る 置く 投げる 名前"},
        {"a known staff in the bag", 30, true, false, true, true, "振る 置く 投げる"},
        {"a known staff on the floor", 30, false, false, true, true, "拾う 振る 投げる"},
        {"an unworn identified ring in the bag", item_pretty_ring, true, false, true, true, "装備 置く 投げる 詳細"},
        {"a worn identified ring in the bag", item_pretty_ring, true, true, true, true, "外す 置く 投げる 詳細"},
        {"an unidentified ring of a known kind on the floor", item_pretty_ring, false, false, true, false, "拾う 投げる"},
        {"an unknown ring on the floor", item_pretty_ring, false, false, false, false, "拾う 投げる 名前"},
        {"an unknown grass on the floor", 0, false, false, false, false, "拾う 飲む 投げる 名前"},
        {"a known grass in the bag", 0, true, false, true, true, "飲む 置く 投げる"},
        {"bread in the bag", 166, true, false, true, true, "食べる 置く 投げる"},
        {"an arrow on the floor", item_arrow_first, false, false, true, true, "拾う 撃つ"},
        {"the stairs", item_stairs, false, false, true, true, "移動"},
        {"the job altar", item_job_altar, false, false, true, true, "転職"},
        {"the companion in the bag", item_companion, true, false, true, true, "捨てる"},
    };
    for (const c& k : cases) {
        SCOPED_TRACE(k.what);
        // The kind -1 has no row in the item table, so it must be turned into a trap here, before
        // anything indexes item_def_table with it.
        floor_object* o = k.kind < 0 ? trap_object_new(0) : item_object_new(k.kind);
        ASSERT_NE(o, nullptr);
        // A trap carries no item instance. The null answer sends it to the other branch, where no
        // item flags are set.
        if (item_instance* it = object_item(o)) {
            // Several rows use the same kind with different knowledge. The flag is saved here and
            // put back right after the list is filled, so no case depends on the one before it.
            const uint8_t known = item_def_table[k.kind].kind_known;
            item_def_table[k.kind].kind_known = k.kind_known;
            it->equipped = k.equipped;
            it->identified = k.identified;
            ui_menu_record r{};
            action_list_fill(&r, o, k.bag);
            item_def_table[k.kind].kind_known = known;
            std::string got;
            // A space goes before each label except the first, which gives the same form as the
            // expected text, such as 踏む 罠解除. Comparing one string checks the verbs, their order
            // and their number together.
            for (int i = 0; i < r.count; ++i) got += std::string(i ? " " : "") + verb_labels[r.actions[i]];
            EXPECT_EQ(got, k.verbs);
        } else {
            ui_menu_record r{};
            action_list_fill(&r, o, k.bag);
            // The count is asserted before the two elements are read, so a shorter list stops the
            // test here and is not reported through leftover zeros of the record.
            ASSERT_EQ(r.count, 2);
            EXPECT_EQ(std::string(verb_labels[r.actions[0]]) + " " + verb_labels[r.actions[1]], k.verbs);
        }
        floor_object_free(o);
    }
}

TEST_F(Feet, HelpTextOfAnObject) {
    start_run(7, 0);
    ASSERT_TRUE(run_until_input());
    floor_object* trap = trap_object_new(3);
    // The trap was made from row 3, so its help must be that row's description, with no knowledge
    // check as rings have.
    EXPECT_EQ(item_help_text(trap), trap_def_table[3].description);
    floor_object_free(trap);

    // A ring: unknown, known, and identified with its abilities from the
    // help line's third row on, whether its description takes one row or two.
    floor_object* ring = item_object_new(item_pretty_ring);
    item_instance* it = object_item(ring);
    item_def& d = item_def_table[item_pretty_ring];
    // The loop below points the shared definition at texts of its own. The first pointer is kept
    // so that it can be put back when the loop is done.
    const char* const description = d.description;
    d.kind_known = 0;
    EXPECT_EQ(item_help_text(ring), "識別されていない。");
    d.kind_known = 1;
    it->identified = 0;
    EXPECT_EQ(item_help_text(ring), description) << "an unidentified ring keeps its abilities to itself";
    it->identified = 1;
    it->slot_count = 3;
    // The third slot is empty on purpose. Since slot_count is 3 it still counts, and a badge for
    // ab_none is expected after the other two.
    it->slots[0] = ab_critical, it->slots[1] = ab_strength_up, it->slots[2] = ab_none;
    // Builds the expected badge: a mark chosen by max_stack ($4 for 0, $6 for 1, $5 for anything
    // else), then the ability's tag and a space. The trailing space stays after the last badge
    // too.
    auto badge = [](int a) {
        const ability_def& r = ability_row(a);
        return std::string(r.max_stack == 0 ? "$4" : (r.max_stack == 1 ? "$6" : "$5")) + r.tag + " ";
    };
    const std::string slots = badge(ab_critical) + badge(ab_strength_up) + badge(ab_none);
    // The gap brings the badges to row three. After a text of one row it is a break, a blank row
    // and a break. After a text of two rows one break is enough, whether the second row came from
    // a break in the text or from wrapping, as in the last case.
    struct c {
        const char* text;
        const char* gap;
    } cases[] = {{"一行の説明。", "? ?"}, {"二行にわたる説明の?二行目。", "?"},
                 {"折り返して二行になるほど長い長い長い指輪の説明。", "?"}};
    for (const c& k : cases) {
        d.description = k.text;
        EXPECT_EQ(item_help_text(ring), std::string(k.text) + k.gap + slots) << k.text;
        // Drawn on the help line, the abilities begin on its third row.
        const std::string t = item_help_text(ring);
        const char* third = markup_measure(0, 11, 19, 13, t.c_str(), nullptr, nullptr);
        ASSERT_NE(third, nullptr);
        // Compared only over the length that came back. An empty result would pass here, but the
        // next check catches it, because it wants the mark of the first badge at position 0.
        EXPECT_EQ(std::string(third), slots.substr(0, std::string(third).size()));
        EXPECT_EQ(std::string(third).find("$"), 0u) << k.text;
    }
    d.description = description;
    d.kind_known = 0;
    floor_object_free(ring);
}

TEST_F(Menu, UnderfootAHiddenTrapIsNotShown) {
    start_run(7, 0);
    ASSERT_TRUE(run_until_input());
    // With the ability to sense traps set to zero, the trap's own known flag alone decides whether
    // it is shown.
    player->ability[ab_sense_traps] = 0;
    floor_object* trap = put_under_player(trap_object_new(0));
    // The same trap is tried twice, first hidden and then known. While it is hidden the answer
    // must be the one for a bare cell, so the menu does not give the trap away.
    for (int known : {0, 1}) {
        SCOPED_TRACE(known);
        trap->known = known;
        log_clear();
        press('A');
        press(vk_up);
        press('C');
        tas_task* under = menu() ? tas_find_child(menu(), &tas_ctr_under) : nullptr;
        if (!known) {
            EXPECT_EQ(under, nullptr);
            const log_window* w = log_window_record(log_window_task);
            EXPECT_NE((w->shown + w->pending).find("足元には何もない。"), std::string::npos);
        } else {
            ASSERT_NE(under, nullptr);
            tas_task* sel = tas_find_child(under, &tas_ctr_actionselect);
            ASSERT_NE(sel, nullptr);
            EXPECT_EQ(action_select_menu(sel)->count, 2);
            // Only the known trap leaves a verb list open, and a single cancel there must close it
            // together with the menu. In the hidden case the menu has already closed by itself.
            press('X');
        }
        EXPECT_TRUE(run_until_input());
        EXPECT_EQ(menu(), nullptr);
    }
}

// ---- what lies underfoot after a step ----

class Gather : public TurnWorld {
protected:
    // Parent of the pick-up tasks, in the place the turn controller has in play. The finished
    // pick-up reports to it.
    tas_task* host = nullptr;
    int replies = 0;
    // The task class takes a plain function for its messages, which has no access to the fixture,
    // so the running test is reached through this pointer.
    static Gather* self;
    // Counts the answer and then removes the task that sent it. Other messages are ignored, so
    // replies is the number of finished pick-ups.
    static void host_message(tas_msg* m) {
        if (m->type == msg_gather_done) {
            self->replies += 1;
            tas_kill(m->sender);
        }
    }
    static constexpr tas_class host_class = {kind_controller, nullptr, nullptr, nullptr, host_message, "gather_host"};
    // Each test calls this first. The self pointer is set before the host exists, so no message
    // can reach host_message while it is still null.
    void begin() {
        start_run(7, 0);
        ASSERT_TRUE(run_until_input());
        self = this;
        host = tas_create(root, &host_class, tas_state_exempt, nullptr, 0);
    }
    // The plan is written before the task is created, because the pick-up does its work during
    // creation: the first test reads the reply right after this call, with no frame between.
    void gather(uint8_t mode, int first_plan = plan_move) {
        player->action[0] = first_plan;
        tas_create(host, &tas_ctr_object_gather, tas_state_active, &mode, 1);
    }
    // Empties the cell before placing the object, so the pick-up meets only this one. It also
    // disposes of whatever an earlier case left lying there.
    floor_object* put(floor_object* o) {
        while (floor_object* old = floor_object_at(player->x, player->y)) {
            list_remove_item(floor_object_list, old);
            floor_object_free(old);
        }
        o->x = player->x;
        o->y = player->y;
        list_append(floor_object_list, o);
        return o;
    }
    std::string log_text() const {
        const log_window* w = log_window_record(log_window_task);
        return w ? w->shown + w->pending : std::string();
    }
};
Gather* Gather::self = nullptr;

TEST_F(Gather, AnItemGoesIntoTheBagAndACoinIntoTheGold) {
    begin();
    player_ext* pe = chara_pext(player);

    floor_object* item = put(item_object_new(166));  // パン
    ASSERT_NE(item, nullptr);
    const int bag0 = list_count(bag_list);
    gather(0);
    EXPECT_EQ(replies, 1);
    EXPECT_EQ(list_count(bag_list), bag0 + 1);
    // The new object must stand at index bag0, the old length, and be the same pointer. It changes
    // lists and is not copied, which is why its name can still be asked for below.
    EXPECT_EQ(list_get(bag_list, bag0), item);
    EXPECT_EQ(floor_object_at(player->x, player->y), nullptr);
    EXPECT_NE(log_text().find(std::string(item_display_name(item)) + "を拾った。"), std::string::npos);

    floor_object* coin = put(item_object_new(item_coin));
    ASSERT_NE(coin, nullptr);
    // Read before the pick-up, because the coin goes into neither the bag nor back to the floor,
    // and its record should not be used afterwards.
    const int value = object_item(coin)->value;
    const int gold0 = pe->gold;
    gather(0);
    EXPECT_EQ(replies, 2);
    EXPECT_EQ(pe->gold, gold0 + value);
    EXPECT_EQ(floor_object_at(player->x, player->y), nullptr);
    EXPECT_EQ(list_count(bag_list), bag0 + 1);
}

// Draws made by f: the generator is reseeded, f runs, and the next output is
// found again in a fresh sequence of the same seed.
template <class F>
int draws_made(F f) {
    plat::mt_seed(4321);
    f();
    const uint32_t next = plat::mt_next();
    plat::mt_seed(4321);
    // If f draws once, the output after it is the second of the sequence: the loop misses at n = 0
    // and returns 1. After more than 63 draws the search gives up with -1, which no case expects.
    for (int n = 0; n < 64; ++n)
        if (plat::mt_next() == next) return n;
    return -1;
}

TEST_F(Gather, WhatHappensDependsOnTheObjectTheModeAndTheStep) {
    begin();
    player_ext* pe = chara_pext(player);
    struct c {
        // The first three rows change one thing at a time: mode 0 after a move takes the item, the
        // same mode after a wait leaves it, and mode 1 after a move only reports standing on it.
        const char* what;
        int object;  // item kind, or -1 a hidden trap, -2 a known trap
        uint8_t mode;
        int plan;
        bool full_bag;
        bool trap_search;
        bool taken;       // off the floor afterwards
        const char* log;  // a line that must appear ("" none new)
        int draws;
    } cases[] = {
        {"an item after a step", 166, 0, plan_move, false, false, true, "を拾った。", 0},
        {"an item after a rest stays", 166, 0, plan_wait, false, false, false, "", 0},
        {"an item in a dash is stood on", 166, 1, plan_move, false, false, false, "の上に乗った。", 0},
        {"a full bag refuses", 166, 0, plan_move, true, false, false, "持ち物がいっぱいで", 0},
        {"the stairs are not picked up", item_stairs, 0, plan_move, false, false, false, "", 0},
        {"a hidden trap shows itself and draws once", -1, 0, plan_move, false, false, false, "だ！", 1},
        {"a hidden trap in search mode", -1, 0, plan_move, false, true, false, "しかし罠にはかからなかった。", 1},
        {"a known trap does nothing", -2, 0, plan_move, false, false, false, "", 0},
    };
    for (const c& k : cases) {
        SCOPED_TRACE(k.what);
        // The log must start empty, since an empty expectation in the table is checked as a wholly
        // empty log.
        log_clear();
        floor_object* o = k.object >= 0 ? item_object_new(k.object) : trap_object_new(0);
        ASSERT_NE(o, nullptr);
        if (k.object == -2) o->known = 1;
        put(o);
        pe->trap_search = k.trap_search;
        const int pages = pe->bag_pages;
        std::vector<floor_object*> filler;
        if (k.full_bag) {
            // The bag holds eight objects a page, so with one page this fills up to 8 and with two
            // up to 16. The fillers are remembered so that only they are removed later.
            while (list_count(bag_list) < 8 * pe->bag_pages) {
                filler.push_back(item_object_new(166));
                list_append(bag_list, filler.back());
            }
        }
        const int bag0 = list_count(bag_list);
        const int replies0 = replies;
        // Only the draws made while the pick-up is created are counted. The frames run below come
        // after the count, so whatever the trap's action draws then does not enter into it.
        const int n = draws_made([&] { gather(k.mode, k.plan); });
        // A trap that springs answers once its action is over.
        for (int i = 0; i < 200 && replies == replies0; ++i) frame();
        EXPECT_EQ(replies, replies0 + 1);
        EXPECT_EQ(n, k.draws);
        EXPECT_EQ(floor_object_at(player->x, player->y) == nullptr, k.taken);
        // The bag was counted after the fillers went in, so only an object that was taken may
        // raise the number, and then by exactly one.
        EXPECT_EQ(list_count(bag_list), bag0 + (k.taken ? 1 : 0));
        if (k.log[0]) {
            EXPECT_NE(log_text().find(k.log), std::string::npos) << log_text();
        } else {
            EXPECT_EQ(log_text(), "");
        }
        // Holds for both kinds of trap: the hidden one must have become known by being stepped on,
        // even in search mode, and the known one must stay so.
        if (k.object < 0) {
            EXPECT_EQ(o->known, 1);
        }
        // The fillers leave the bag before they are freed. An item picked up by a case stays
        // there, which does no harm because each case counts the bag anew.
        for (floor_object* f : filler) {
            list_remove_item(bag_list, f);
            floor_object_free(f);
        }
        pe->bag_pages = pages;
        pe->trap_search = 0;
    }
}

}  // namespace
