// The bag as a list: which items a page of each mode shows, how the cursor
// and the pages move, and the 道具 entry's hold and resume by keys (an item,
// its verbs, a cancel back to the same row, then a verb that uses the turn);
// an empty bag, also for a parent that ends the list as soon as it hears so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/item_def.h"
#include "dungeon/commands/feet.h"
#include "dungeon/commands/input.h"
#include "dungeon/commands/item_picker.h"
#include "dungeon/commands/menu.h"
#include "dungeon/world/bag.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "frontend/selectinput.h"
#include "screen/menu_window.h"
#include "support/turn_world.h"

namespace {

using turntest::TurnWorld;

constexpr int vk_up = 0x26, vk_down = 0x28, vk_left = 0x25, vk_right = 0x27;

bool has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

class ItemPicker : public TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        start_run(7, 0);
        ASSERT_TRUE(run_until_input());
        pe = chara_pext(player);
    }
    void press(int vk) {
        hold({vk});
        frame();
        release();
        frame(2);
    }
    void empty_bag() {
        while (list_count(bag_list) > 0) {
            auto* o = static_cast<floor_object*>(list_get(bag_list, 0));
            list_remove_item(bag_list, o);
            floor_object_free(o);
        }
    }
    floor_object* carry(int kind, bool worn = false) {
        floor_object* o = item_object_new(kind);
        if (worn) object_item(o)->equipped = 1;
        list_append(bag_list, o);
        return o;
    }
    tas_task* menu() const {
        tas_task* n = dnormal();
        return n ? tas_find_child(n, &tas_ctr_menu) : nullptr;
    }
    tas_task* exe() const { return menu() ? tas_find_child(menu(), &tas_ctr_itemselectexe) : nullptr; }
    tas_task* picker() const { return exe() ? tas_find_child(exe(), &tas_ctr_itemselect) : nullptr; }
    tas_task* verbs() const { return exe() ? tas_find_child(exe(), &tas_ctr_actionselect) : nullptr; }
    player_ext* pe = nullptr;
};

// The page's rows as the window selects them for a mode.
std::vector<floor_object*> rows_of(int mode, int page) {
    ui_menu_record r{};
    r.mode = mode;
    r.page = page;
    item_window_select(&r);
    return std::vector<floor_object*>(r.page_items, r.page_items + 8);
}

TEST_F(ItemPicker, EachModeListsWhatItMayChooseEightAPageInBagOrder) {
    empty_bag();
    std::vector<floor_object*> all;
    // Nine grasses, then stones and rings between more grasses.
    for (int i = 0; i < 9; ++i) all.push_back(carry(6));
    floor_object* stone1 = carry(110);
    floor_object* worn = carry(120, true);
    all.push_back(carry(6));
    floor_object* unworn = carry(121);
    floor_object* stone2 = carry(111);
    all.insert(all.begin() + 9, {stone1, worn});
    all.insert(all.end(), {unworn, stone2});
    ASSERT_EQ(list_count(bag_list), 14);
    auto page = [&](int from) {
        std::vector<floor_object*> v(8, nullptr);
        for (int i = 0; i < 8 && from + i < static_cast<int>(all.size()); ++i) v[i] = all[from + i];
        return v;
    };
    const std::vector<floor_object*> none(8, nullptr);
    struct c {
        int mode, page;
        std::vector<floor_object*> rows;
    } cases[] = {
        {pick_use, 0, page(0)},
        {pick_use, 1, page(8)},
        {pick_use, 2, none},
        {pick_spell_target, 1, page(8)},
        {pick_throw, 0, page(0)},
        {pick_stone, 0, {stone1, stone2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
        {pick_stone, 1, none},
        {pick_ring_swap, 0, {worn, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    };
    for (const c& k : cases) EXPECT_EQ(rows_of(k.mode, k.page), k.rows) << "mode " << k.mode << " page " << k.page;
    // The page count is the bag's, whatever the mode lets through.
    ui_menu_record r{};
    r.mode = pick_ring_swap;
    r.page = 2;
    item_window_select(&r);
    EXPECT_STREQ(r.title, ("Page(3/" + std::to_string(pe->bag_pages) + ")").c_str());
    // One row a name, each ending the row.
    r.mode = pick_stone;
    r.page = 0;
    item_window_select(&r);
    EXPECT_EQ(std::count(r.text, r.text + std::strlen(r.text), '?'), 2) << r.text;
}

TEST_F(ItemPicker, ChoosingAnItemHoldsTheListAndCancellingItsVerbsBringsItBack) {
    ASSERT_GE(list_count(bag_list), 2) << "a new player carries something";
    press('A');
    ASSERT_EQ(tas_rec<menu_record>(menu())->cursor, 4) << "道具 is the middle entry";
    press('C');
    tas_task* p = picker();
    ASSERT_NE(p, nullptr);
    ui_menu_record* r = tas_rec<ui_menu_record>(p);
    EXPECT_EQ(r->active, 1);
    // Pages wrap both ways over the bag's pages; rows wrap on a new press.
    press(vk_left);
    EXPECT_EQ(r->page, pe->bag_pages - 1);
    press(vk_right);
    EXPECT_EQ(r->page, 0);
    press(vk_up);
    EXPECT_EQ(r->cursor, 7);
    press(vk_down);
    EXPECT_EQ(r->cursor, 0);
    press(vk_down);
    ASSERT_EQ(r->cursor, 1);
    ASSERT_NE(r->page_items[1], nullptr);
    press('C');
    tas_task* v = verbs();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(action_select_menu(v)->object, r->page_items[1]);
    EXPECT_EQ(r->active, 0) << "the list shows its still cursor";
    tas_task* in = tas_find_child(p, &tas_ctr_selectinput);
    ASSERT_NE(in, nullptr);
    tas_task* keys = tas_find_child(in, &tas_exe_keyinput);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->state, tas_state_paused) << "the list reads no key meanwhile";
    press(vk_down);  // read by the verbs only
    EXPECT_EQ(r->cursor, 1);
    press('X');
    EXPECT_EQ(verbs(), nullptr);
    EXPECT_EQ(picker(), p);
    EXPECT_EQ(r->active, 1);
    EXPECT_EQ(p->state, tas_state_active);
    EXPECT_EQ(r->page, 0);
    EXPECT_EQ(r->cursor, 1);
    press(vk_down);
    EXPECT_EQ(r->cursor, 2) << "the list reads keys again";

    // The big bread, eaten: the command runs with the list paused under it,
    // and its turn reaches the turn controller through the menu.
    press(vk_up);
    press(vk_up);
    int bread_row = -1;
    for (int i = 0; i < 8; ++i)
        if (object_item_kind(r->page_items[i]) == item_big_bread) bread_row = i;
    ASSERT_GE(bread_row, 0) << "a new player carries a big bread";
    for (int i = 0; i < bread_row; ++i) press(vk_down);
    press('C');
    v = verbs();
    ASSERT_NE(v, nullptr);
    const ui_menu_record* vr = action_select_menu(v);
    const int at = static_cast<int>(std::find(vr->actions, vr->actions + vr->count, verb_eat) - vr->actions);
    ASSERT_LT(at, vr->count);
    for (int i = 0; i < at; ++i) press(vk_down);
    pe->satiety = 20;
    trace.clear();
    press('C');
    ASSERT_TRUE(run_until_input());
    EXPECT_EQ(menu(), nullptr);
    EXPECT_TRUE(has(trace, msg_action_done));
    EXPECT_EQ(pe->satiety, 100);
}

TEST_F(ItemPicker, HeldKeysStopAtTheEndsAndKeepThePage) {
    press('A');
    press('C');
    tas_task* p = picker();
    ASSERT_NE(p, nullptr);
    ui_menu_record* r = tas_rec<ui_menu_record>(p);
    struct c {
        int type, dx, dy, from, to, page;
    } cases[] = {
        {msg_ui_dir_repeat, 0, 1, 7, 7, 0},  {msg_ui_dir_repeat, 0, -1, 0, 0, 0}, {msg_ui_dir_repeat, 1, 1, 3, 4, 0},
        {msg_ui_dir, 0, 1, 7, 0, 0},         {msg_ui_dir, 0, -1, 0, 7, 0},        {msg_ui_dir, 1, 0, 3, 3, 1},
        {msg_ui_dir, -1, 0, 3, 3, 0},
    };
    for (const c& k : cases) {
        r->cursor = k.from;
        const msg_dir_blob d{k.dx, k.dy};
        tas_send(nullptr, p, k.type, &d, sizeof d);
        EXPECT_EQ(r->cursor, k.to) << k.type << " " << k.dx << "," << k.dy << " from " << k.from;
        EXPECT_EQ(r->page, k.page) << k.type << " " << k.dx << "," << k.dy << " from " << k.from;
    }
}

TEST_F(ItemPicker, AnEmptyBagShowsAnEmptyListThatStillTurnsItsPages) {
    empty_bag();
    press('A');
    press('C');
    tas_task* p = picker();
    ASSERT_NE(p, nullptr) << "the list stays open for the player to leave";
    ui_menu_record* r = tas_rec<ui_menu_record>(p);
    EXPECT_EQ(r->page_items[0], nullptr);
    press(vk_right);
    EXPECT_EQ(r->page, pe->bag_pages > 1 ? 1 : 0);
    press('C');
    EXPECT_EQ(verbs(), nullptr) << "an empty row offers nothing";
    trace.clear();
    press('X');
    ASSERT_TRUE(run_until_input());
    EXPECT_EQ(menu(), nullptr);
    EXPECT_TRUE(has(trace, msg_closed_no_turn));
}

// A parent that ends the list as soon as it says it has nothing to offer:
// the list dies inside its own creation, its window and input with it.
int none_heard = 0;
void killer_message(tas_msg* m) {
    if (m->type != msg_item_none) return;
    ++none_heard;
    tas_kill(m->sender);
}
const tas_class killer = {kind_controller, nullptr, nullptr, nullptr, killer_message, "test_picker_killer"};

TEST_F(ItemPicker, AParentMayEndTheListInsideItsCreation) {
    empty_bag();
    carry(6);  // no magic stone: nothing for mode 1
    tas_task* holder = tas_create(nullptr, &killer, tas_state_exempt, nullptr, 0);
    none_heard = 0;
    for (const int32_t mode : {int32_t{pick_stone}, int32_t{pick_ring_swap}}) {
        tas_task* p = tas_create(holder, &tas_ctr_itemselect, tas_state_active, &mode, sizeof mode);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(tas_find_child(holder, &tas_ctr_itemselect), nullptr);
    }
    EXPECT_EQ(none_heard, 2);
    frame(3);
    tas_kill(holder);
    frame();
}

}  // namespace
