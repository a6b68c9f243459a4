// Naming an item kind in the game, by keys through the dungeon menu: from
// the list of names (with the price tag in the shop), typed into the box,
// and the names of a recorded run given again when it plays back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/item_def.h"
#include "dungeon/commands/feet.h"
#include "dungeon/commands/menu.h"
#include "dungeon/commands/naming.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/task.h"
#include "dialogues/dialogue_world.h"
#include "frontend/replay_log.h"
#include "platform/platform.h"
#include "screen/info_windows.h"
#include "screen/menu_window.h"
#include "support/menu_keys.h"

namespace {

using dialoguetest::DialogueWorld;
using namespace itemtest;

// Drives the real dungeon menu with key presses and checks what a naming leaves behind in three
// places: the kind's entry in item_def_table, the records between two values of rec_pos, and the
// pending message log. item_name_select picks the way in, 1 for the list and 0 for the typed box,
// so each test sets it before opening the dialogue. Text for the box is queued ahead of the menu
// keys. The tables, the log and the shop state are globals, so the fixture puts the scene back to
// a known start for each test.
constexpr int grass = 6;   // 薬草
constexpr int grass2 = 7;  // 毒草
constexpr int scroll = 84;

// begin here and start_playback in the last test take the same arguments, 7 and 0, so that both
// runs start alike.
class Naming : public DialogueWorld {
protected:
    void SetUp() override {
        DialogueWorld::SetUp();
        // The tags' running numbers are kept in this global table; counts left by an earlier test
        // would turn an expected 1 into a 2.
        std::memset(price_tag_count, 0, sizeof price_tag_count);
        begin(7, 0);
        set_out();
    }
    void TearDown() override {
        // Events still queued would answer the name box of the next test.
        plat::test::clear_feed();
        DialogueWorld::TearDown();
    }
    // The same scene in a recorded run and in its playback.
    static void set_out() {
        quiet();
        // The order of the three bag_add calls matters: recorded menu keys move a cursor through
        // the bag, so a playback finds the same items only if they lie in the same places.
        for (int k : {grass, grass2, scroll}) {
            item_def_table[k].kind_known = 0;
            item_def_table[k].kind_named = 0;
            std::memset(item_def_table[k].given_name, 0, sizeof item_def_table[k].given_name);
            bag_add(k);
        }
    }
    // Makes the room the player stands in the shop, or closes it again. A failed ASSERT returns
    // from this helper only; the calling test runs on with the failure noted.
    static void in_shop(bool on) {
        const int room = room_at(player->x, player->y);
        ASSERT_GE(room, 0) << "the player starts in a room";
        shop_state.active = on ? 1 : 0;
        shop_state.room = room;
        shop_state.robbed = 0;
        ASSERT_EQ(item_name_list_pricing(), on);
    }
    // Null both when there is no dnormal task and when it has no menu child; the typed-name test
    // uses that to tell that the menu has closed.
    tas_task* menu() const {
        tas_task* n = dnormal();
        return n ? tas_find_child(n, &tas_ctr_menu) : nullptr;
    }
    // Copies the records from `from` up to the current end, so the result stays good when the log
    // grows or the run ends.
    static std::vector<replay_record> records_since(int from) {
        return std::vector<replay_record>(rec_buf + from, rec_buf + rec_pos);
    }
    // Drops the menu keys and other codes recorded around a naming, keeping the name records in
    // their order.
    static std::vector<replay_record> name_records(const std::vector<replay_record>& rs) {
        std::vector<replay_record> out;
        for (const replay_record& r : rs)
            if (r.code == rec_name_chars || r.code == rec_name_none) out.push_back(r);
        return out;
    }
    // Each record carries two bytes, and the text is cut at the first zero byte. ゆら is four bytes,
    // so two records hold it and the zeros of the other eight are dropped.
    static std::string name_of(const std::vector<replay_record>& rs) {
        std::string s;
        for (const replay_record& r : rs) {
            if (r.code != rec_name_chars) continue;
            s += static_cast<char>(r.a);
            s += static_cast<char>(r.b);
        }
        return std::string(s.c_str());
    }
    // The keys of 名前 for the first item of the kind, without the last
    // decide's wait for the turn.
    void open_naming(int kind) {
        for (int vk : bag_verb_keys(bag_kind(kind), verb_name)) press(vk);
    }
};

}  // namespace

TEST_F(Naming, FromTheListRecordingNoKeysWhileItIsOpen) {
    item_name_select = 1;
    const int before = rec_pos;
    const int turn0 = turn();
    open_naming(grass);
    tas_task* list = find(menu(), &tas_ctr_selectitemname);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(current_run.rec_on, 0) << "the list records nothing";
    // Taken after the menu keys that led here were recorded, so any later growth could only come
    // from keys pressed inside the list.
    const int while_open = rec_pos;
    const ui_menu_record* r = item_name_menu(list);
    EXPECT_EQ(r->pricing, 0);
    EXPECT_STREQ(r->names[0], item_def_table[0].name) << "the category's true names in table order";
    EXPECT_STREQ(r->names[7], item_def_table[7].name);
    press(vk_down);
    press(vk_down);
    press(vk_right);  // the second page
    EXPECT_EQ(r->page, 1);
    press(vk_left);
    EXPECT_EQ(r->page, 0);
    EXPECT_EQ(rec_pos, while_open) << "no input codes while the list is open";
    // Two downs put the cursor on index 2, and the trip to the second page and back keeps it
    // there. The text is copied now because the decide closes the list that r belongs to.
    const std::string want = r->names[2];
    ASSERT_TRUE(keys({vk_decide}));
    EXPECT_EQ(current_run.rec_on, 1);
    EXPECT_EQ(item_def_table[grass].kind_named, 1);
    EXPECT_EQ(want, item_def_table[grass].given_name);
    EXPECT_EQ(turn(), turn0 + 1) << "a naming uses no turn: one step for the cycle";
    const std::vector<replay_record> names = name_records(records_since(before));
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(name_of(names), want);
    EXPECT_NE(pending_log().find(name_set_line), std::string::npos);

    // A cancel: one record, no name.
    const int at = rec_pos;
    open_naming(grass2);
    ASSERT_TRUE(keys({vk_cancel}));
    EXPECT_EQ(item_def_table[grass2].kind_named, 0);
    // Counting from `at` leaves out the ten records of the first naming.
    const std::vector<replay_record> none = name_records(records_since(at));
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].code, rec_name_none);
    EXPECT_NE(pending_log().find(name_list_cancel_line), std::string::npos);
    EXPECT_EQ(current_run.rec_on, 1);
}

TEST_F(Naming, TheListsPriceTagInTheShop) {
    item_name_select = 1;
    in_shop(true);
    const int price = item_price(bag_kind(grass));
    open_naming(grass);
    tas_task* list = find(menu(), &tas_ctr_selectitemname);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(item_name_menu(list)->pricing, 1);
    EXPECT_STREQ(item_name_menu(list)->names[0], "値段を付ける");
    // The cursor starts on row 0, which in the shop is the price tag, so a decide alone takes it.
    ASSERT_TRUE(keys({vk_decide}));
    EXPECT_EQ(price_tag_text(price, 1), item_def_table[grass].given_name);
    open_naming(grass2);
    ASSERT_TRUE(keys({vk_decide}));
    // Numbers run per hundred of the price: 500 and 599 share class 5 and would get 1 and 2, while
    // 500 and 600 would both get 1.
    EXPECT_EQ(price_tag_text(item_price(bag_kind(grass2)), item_price(bag_kind(grass2)) / 100 == price / 100 ? 2 : 1),
              item_def_table[grass2].given_name)
        << "the running number of the grasses' class";
    // A scroll of the same price class counts apart.
    open_naming(scroll);
    ASSERT_TRUE(keys({vk_decide}));
    EXPECT_EQ(price_tag_text(item_price(bag_kind(scroll)), 1), item_def_table[scroll].given_name);
}

TEST_F(Naming, TypedNamesCheckedAsTheyCome) {
    item_name_select = 0;
    struct Case {
        std::vector<const char8_t*> typed;  // text events; null: a back space
        int last_key;                       // 0x0d confirm, 0x1b cancel
        bool shop;
        const char* want_name;  // CP932; null: no name
        const char* line;
    } cases[] = {
        {{u8"ゆら"}, 0x0d, false, "ゆら", name_set_line},
        {{u8"ソ表"}, 0x0d, false, "ソ表", name_set_line},  // trail bytes 0x5c
        {{u8"草(1)"}, 0x0d, false, "草(1)", name_set_line},
        {{u8"abc"}, 0x0d, false, "ａｂｃ", name_set_line},  // the box types letters full-width
        {{u8"ｱｲ"}, 0x0d, false, nullptr, name_bad_char_line},
        {{u8"\\"}, 0x0d, false, nullptr, name_shop_only_line},
        {{u8"\u00a5"}, 0x0d, false, nullptr, name_shop_only_line},
        {{u8"ア\\"}, 0x0d, true, nullptr, name_shop_only_line},
        {{u8"\\"}, 0x0d, true, "", name_set_line},  // the price tag
        {{u8"\u00a5"}, 0x0d, true, "", name_set_line},
        {{u8"ゆら"}, 0x1b, false, nullptr, name_typed_cancel_line},
        {{}, 0x0d, false, nullptr, name_typed_cancel_line},
        {{u8"あ", nullptr}, 0x0d, false, nullptr, name_typed_cancel_line},  // typed, then erased
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(reinterpret_cast<const char*>(c.typed.empty() || !c.typed[0] ? u8"(nothing)" : c.typed[0]));
        in_shop(c.shop);
        // All cases name the same item in one run, so the last case's name and count are wiped
        // first; otherwise the second price tag case would be numbered 2.
        item_def_table[grass].kind_named = 0;
        std::memset(item_def_table[grass].given_name, 0, sizeof item_def_table[grass].given_name);
        std::memset(price_tag_count, 0, sizeof price_tag_count);
        for (const char8_t* t : c.typed) {
            if (t)
                plat::test::feed_text(reinterpret_cast<const char*>(t));
            else
                plat::test::feed_key(0x08);
        }
        // The whole input, closing key included, must be queued before open_naming, since the box
        // takes its answer from the feed.
        plat::test::feed_key(c.last_key);
        const int before = rec_pos;
        open_naming(grass);
        ASSERT_TRUE(until_input());
        const std::vector<replay_record> names = name_records(records_since(before));
        // An empty want_name stands for the price tag, whose text is worked out here from the
        // item's current price; null means that the kind must stay unnamed.
        if (c.want_name) {
            const std::string want =
                c.want_name[0] ? std::string(c.want_name) : price_tag_text(item_price(bag_kind(grass)), 1);
            EXPECT_EQ(item_def_table[grass].kind_named, 1);
            EXPECT_EQ(want, item_def_table[grass].given_name);
            ASSERT_EQ(names.size(), 10u);
            EXPECT_EQ(name_of(names), want);
        } else {
            EXPECT_EQ(item_def_table[grass].kind_named, 0);
            ASSERT_EQ(names.size(), 1u) << "every refusal or cancel writes one record";
            EXPECT_EQ(names[0].code, rec_name_none);
        }
        EXPECT_NE(pending_log().find(c.line), std::string::npos);
        EXPECT_EQ(menu(), nullptr);
    }
    in_shop(false);
}

TEST_F(Naming, TheBoxClosedByTheWindowCountsAsACancel) {
    item_name_select = 0;
    // Nobody types: the headless box gives up as a closed window does (0).
    open_naming(grass);
    ASSERT_TRUE(until_input());
    EXPECT_EQ(item_def_table[grass].kind_named, 0);
    EXPECT_NE(pending_log().find(name_typed_cancel_line), std::string::npos);
}

// Records one naming of each sort, typed, cancelled and from the list, which makes 10 + 1 + 10
// name records. The playback must use up exactly those in order: a cancel that read too many or
// too few would shift the scroll's name after it.
TEST_F(Naming, NamesOfARecordedRunAreGivenAgainInItsPlayback) {
    item_name_select = 0;
    plat::test::feed_text(reinterpret_cast<const char*>(u8"ゆら草"));
    plat::test::feed_key(0x0d);
    // keys waits for the turn to come back, so this naming is over before the next one's answer is
    // queued.
    ASSERT_TRUE(keys(bag_verb_keys(bag_kind(grass), verb_name)));
    ASSERT_STREQ(item_def_table[grass].given_name, "ゆら草");
    plat::test::feed_key(0x1b);
    ASSERT_TRUE(keys(bag_verb_keys(bag_kind(grass2), verb_name)));
    item_name_select = 1;
    std::vector<int> k = bag_verb_keys(bag_kind(scroll), verb_name);
    k.push_back(vk_down);
    k.push_back(vk_decide);
    ASSERT_TRUE(keys(k));
    // Copied, since the field itself is wiped before the playback.
    const std::string scroll_name = item_def_table[scroll].given_name;
    ASSERT_FALSE(scroll_name.empty());
    const int turn_live = turn();
    const int recorded = rec_pos;
    end_run();

    // With the live run's names gone, a name found at the end can only have come from the records.
    for (int kind : {grass, grass2, scroll}) {
        item_def_table[kind].kind_named = 0;
        std::memset(item_def_table[kind].given_name, 0, sizeof item_def_table[kind].given_name);
    }
    item_name_select = 0;  // the setting does not matter to a playback
    plat::test::clear_feed();
    start_playback(7, 0);
    ASSERT_TRUE(until_input());
    // Same order as in SetUp, the run first and then the scene; the items have to be in the bag
    // before the recorded menu keys look for them.
    set_out();
    // The frame limit turns a playback that stalls into a failed check on rec_pos instead of an
    // endless loop.
    for (int i = 0; i < 100000 && rec_pos < recorded; ++i) frame();
    // The last record may be read before its step has ended, so the game runs on to its next input
    // before the names and the turn are compared.
    ASSERT_TRUE(until_input());
    EXPECT_EQ(rec_pos, recorded) << "every record read, none beyond";
    EXPECT_STREQ(item_def_table[grass].given_name, "ゆら草");
    EXPECT_EQ(item_def_table[grass].kind_named, 1);
    EXPECT_EQ(item_def_table[grass2].kind_named, 0);
    EXPECT_EQ(scroll_name, item_def_table[scroll].given_name);
    EXPECT_EQ(turn(), turn_live);
}
