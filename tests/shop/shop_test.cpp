// The shop's rules: what an item costs, the talk that buys the player's
// items and sells the shop's goods, the greeting and farewell as the player
// comes and goes, and the theft when goods leave the room unpaid, with the
// keepers who come for the thief and the draws they make.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/monsters/monster_plan.h"
#include "dungeon/turn/room_entry.h"
#include "dungeon/turn/shop.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "dungeon/world/run_tables.h"
#include "engine/sound.h"
#include "shop/shop_world.h"
#include "support/draw_trace.h"

namespace {

using namespace shoptest;

// ---- prices ----

// The first kind of a category in the table, its price set for the case.
int kind_of(int cat) {
    // The table is walked from kind 0 and the first match wins, so a category with several kinds
    // gives the lowest index.
    for (int k = 0; k < item_kind_count; ++k)
        if (item_def_table[k].category == cat) return k;
    // No kind has this category. The caller must check for it before using the result as an index.
    return -1;
}

// Each row fixes the kind's price, the item's value and its filled slots, then compares item_price
// with a sum worked by hand. The ring with value 2 and two slots costs 2000 + 2 * 500 + 2 * 1000 =
// 5000; the cursed one 2000 - 2 * 500 + 1000 = 2000. At value -9 the sum is 500 - 4500 = -4000,
// which comes out as 0. Arrows multiply instead: 12 * 25 = 300.
TEST(ShopPrice, ByCategoryValueAndFilledSlots) {
    const struct {
        const char* name;
        int category, price, value;
        int filled_slots;
        int want;
    } cases[] = {
        {"staff: 100 a charge", cat_staff, 700, 3, 0, 1000},
        {"scroll: 100 a point", cat_scroll, 300, 2, 0, 500},
        {"mana: 100 a point", cat_mana, 50, 1, 0, 150},
        {"bread: 100 a point", cat_bread, 80, 0, 0, 80},
        {"ring: 500 a plus, 1000 a filled slot", cat_ring, 2000, 2, 2, 5000},
        {"cursed ring: minus 500 a point", cat_ring, 2000, -2, 1, 2000},
        {"a ring is never below nothing", cat_ring, 500, -9, 0, 0},
        {"arrows: each", cat_arrow, 12, 25, 0, 300},
        {"stone: its kind's price", cat_magic_stone, 1500, 7, 0, 1500},
        {"grass: its kind's price", cat_grass, 250, 3, 0, 250},
        {"meat: its kind's price", cat_meat, 40, 2, 0, 40},
        {"orb: its kind's price", cat_orb, 3000, 5, 0, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int k = kind_of(c.category);
        ASSERT_GE(k, 0);
        // The table is shared by the whole test program, so the kind's own price is kept and put
        // back at the end of the row.
        const int saved = item_def_table[k].price;
        item_def_table[k].price = c.price;
        floor_object* o = item_object_new(k);
        item_instance* it = object_item(o);
        it->value = c.value;
        // The slots are emptied first, so that only those filled on the next line count towards
        // the price.
        for (int& s : it->slots) s = ab_none;
        for (int s = 0; s < c.filled_slots; ++s) it->slots[s] = ab_shop_discount;
        // EXPECT rather than ASSERT: a failed row must still reach the lines that free the object
        // and restore the price.
        EXPECT_EQ(item_price(o), c.want);
        floor_object_free(o);
        item_def_table[k].price = saved;
    }
}

// ---- the talk ----

class ShopTalk : public ShopWorld {};

// Where an item lies in a case.
enum where { in_room, in_bag, outside };

// One item to lay out for a case.
struct laid {
    int kind;
    where at;
    // True marks the item as the shop's, false leaves it the player's own.
    bool goods;
};

// The talk compares the books with the goods now lying in the room. A shortfall is billed, and
// what lies there beyond the books is offered for at half. In the row that sells first, the books
// start at 1000 + 1005 = 2005. The player's item sells for 500 and raises them to 3005, with gold
// at 1500. The good in the bag is then billed at 1000, which leaves 500 gold and books of 2005 for
// two goods.
TEST_F(ShopTalk, WhatIsBoughtAndSoldAndWhatTheBooksSay) {
    const std::string yn = "?　　　は　い　　　　　　　いいえ";
    const struct {
        const char* name;
        std::vector<laid> before_books;  // the shop's stock when the books were made
        std::vector<laid> after_books;   // what the player left in the shop since
        int taken_off;                   // goods taken off the room's floor into the bag
        int eaten;                       // goods taken off and gone
        bool discount;
        int gold;
        std::vector<bool> answers;
        std::vector<std::string> questions;
        std::string said;
        // The gold and the books after the last answer. A refused or unaffordable bill leaves all
        // three as they were before the talk.
        int want_gold, want_value, want_count;
    } cases[] = {
        {"owing nothing and offering nothing: the farewell, and the turn is used",
         {{kind_a, in_room, true}}, {}, 0, 0, false, 100, {}, {},
         "店主「ありがとうございました。」", 100, 1000, 1},
        {"a good taken off the floor is billed; yes pays",
         {{kind_a, in_room, true}, {kind_a, in_room, true}}, {}, 1, 0, false, 1500, {true},
         {"店主「お客様のお買い上げのアイテムは?@41000Ｇ@7になります。よろしいですか？」" + yn},
         "店主「ありがとうございました。」", 500, 1000, 1},
        {"no keeps the gold and the good unpaid",
         {{kind_a, in_room, true}, {kind_a, in_room, true}}, {}, 1, 0, false, 1500, {false},
         {"店主「お客様のお買い上げのアイテムは?@41000Ｇ@7になります。よろしいですか？」" + yn},
         "店主「ありがとうございました。」", 1500, 2000, 2},
        {"the discount bills four fifths and the whole value leaves the books",
         {{kind_a, in_room, true}, {kind_a, in_room, true}}, {}, 1, 0, true, 1500, {true},
         {"店主「お客様のお買い上げのアイテムは?@4800Ｇ@7になります。よろしいですか？」" + yn},
         "店主「ありがとうございました。」", 700, 1000, 1},
        {"too little gold: the keeper says so, and the good stays unpaid",
         {{kind_a, in_room, true}, {kind_a, in_room, true}}, {}, 1, 0, false, 999, {true},
         {"店主「お客様のお買い上げのアイテムは?@41000Ｇ@7になります。よろしいですか？」" + yn},
         "店主「お客様、お金が足りませんよ！」", 999, 2000, 2},
        {"a good eaten before paying is still billed",
         {{kind_a, in_room, true}, {kind_b, in_room, true}}, {}, 0, 1, false, 2000, {true},
         {"店主「お客様のお買い上げのアイテムは?@41005Ｇ@7になります。よろしいですか？」" + yn},
         "店主「ありがとうございました。」", 995, 1000, 1},
        {"the player's item put down is bought at half; the books take it at twice that",
         {{kind_a, in_room, true}}, {{kind_a, in_room, false}}, 0, 0, false, 100, {true},
         {"店主「お客様のアイテムを@4500Ｇ@7で買い取ります。よろしいですか？」" + yn},
         "店主「ありがとうございました。」", 600, 2000, 2},
        {"an odd price is halved down",
         {{kind_a, in_room, true}}, {{kind_b, in_room, false}}, 0, 0, false, 0, {true},
         {"店主「お客様のアイテムを@4502Ｇ@7で買い取ります。よろしいですか？」" + yn},
         "店主「ありがとうございました。」", 502, 2004, 2},
        {"no to the offer keeps the item the player's",
         {{kind_a, in_room, true}}, {{kind_a, in_room, false}}, 0, 0, false, 100, {false},
         {"店主「お客様のアイテムを@4500Ｇ@7で買い取ります。よろしいですか？」" + yn},
         "店主「ありがとうございました。」", 100, 1000, 1},
        {"selling first, then paying for what was taken",
         {{kind_a, in_room, true}, {kind_b, in_room, true}}, {{kind_a, in_room, false}}, 1, 0, false, 1000,
         {true, true},
         {"店主「お客様のアイテムを@4500Ｇ@7で買い取ります。よろしいですか？」" + yn,
          "店主「お客様のお買い上げのアイテムは?@41000Ｇ@7になります。よろしいですか？」" + yn},
         "店主「ありがとうございました。」", 500, 2005, 2},
        {"goods put down beyond the books are the player's surplus to sell",
         {{kind_a, in_room, true}}, {{kind_a, in_room, true}}, 0, 0, false, 0, {true},
         {"店主「お客様のアイテムを@4500Ｇ@7で買い取ります。よろしいですか？」" + yn},
         "店主「ありがとうございました。」", 500, 2000, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture was already set up before the body ran, so each row takes that world down
        // and builds a new one. Gold, books and items of one row can't leak into the next, and the
        // last world is left to the fixture's own TearDown.
        TearDown();
        SetUp();
        open_shop();
        std::vector<floor_object*> stock;
        int x = room_x1;
        // The pointers are kept in the order laid, because goods are later taken from the front of
        // this list and eaten from its back.
        for (const laid& l : c.before_books) stock.push_back(item_at(l.kind, x++, room_y2, l.goods));
        // The books must be closed between the two groups: what is laid before counts as stock,
        // and what is laid after is a surplus over the books.
        close_books();
        // x runs on from the stock, so no two items share a cell.
        for (const laid& l : c.after_books) item_at(l.kind, x++, room_y2, l.goods);
        // Goods taken: the first of the stock into the bag; goods eaten: the last, gone.
        for (int i = 0; i < c.taken_off; ++i) {
            // The object leaves the floor list before it joins the bag, because TearDown frees
            // what is in both lists and would free it twice.
            list_remove_item(floor_object_list, stock[i]);
            list_append(bag_list, stock[i]);
        }
        for (int i = 0; i < c.eaten; ++i) {
            // Counted from the back, so the eaten good is not one that was taken. With it freed,
            // no object carries its price any more, and the bill of 1005 can come only from the
            // books.
            floor_object* o = stock[stock.size() - 1 - i];
            list_remove_item(floor_object_list, o);
            floor_object_free(o);
        }
        player->x = room_x1 + 1;
        player->y = room_y1;
        player->ability[ab_shop_discount] = c.discount ? 1 : 0;
        pe->gold = c.gold;
        // From here on the log holds nothing but what the talk says.
        clear_log();

        talk();
        std::vector<std::string> asked;
        // Each question is read before it is answered, since the answer closes it and may open the
        // next one. Comparing the whole list afterwards checks the wording, the order and the
        // number of questions.
        for (bool a : c.answers) {
            asked.push_back(question());
            answer(a);
        }
        EXPECT_EQ(question(), "") << "no question left open";
        EXPECT_EQ(asked, c.questions);
        // This must stop the case on failure, as the next line reads the first reply.
        ASSERT_EQ(replies.size(), 1u) << "one reply";
        // The reply is the same for yes, no and too little gold, so each of these talks ends as a
        // finished action.
        EXPECT_EQ(replies[0].type, msg_action_done);
        EXPECT_EQ(log_text(), c.said + "?");
        EXPECT_EQ(pe->gold, c.want_gold);
        EXPECT_EQ(shop_state.goods_value, c.want_value);
        EXPECT_EQ(shop_state.goods_count, c.want_count);
        // Whatever the books say they hold is where the keeper looks for it.
        EXPECT_EQ(shop_state.goods_count, shop_goods_count());
    }
}

// A bill is one sum, but paying it has to clear the shop's mark from goods in two places, the bag
// and the floor outside the room. The good still on the shelf was not bought and keeps its mark.
TEST_F(ShopTalk, PayingSweepsTheBagAndFreesGoodsLyingOutsideTheRoom) {
    open_shop();
    floor_object* carried = item_at(kind_a, -1, -1, true);
    floor_object* dropped = item_at(kind_a, out_x, out_y, true);
    floor_object* shelf = item_at(kind_a, room_x1, room_y2, true);
    // The books are written by hand because only the shelf good lies in the room. 3000 less the
    // 1000 still there gives the bill of 2000, which takes the gold from 5000 to 3000.
    shop_state.goods_value = 3000;
    shop_state.goods_count = 3;
    pe->gold = 5000;
    // The title given here is the speaker's name, and it must head both the question and the
    // farewell.
    talk("店主妹");
    EXPECT_EQ(question(), "店主妹「お客様のお買い上げのアイテムは?@42000Ｇ@7になります。よろしいですか？」?　　　は　い　　　　　　　いいえ");
    answer(true);
    EXPECT_EQ(pe->gold, 3000);
    EXPECT_EQ(object_item(carried)->shop_goods, 0);
    EXPECT_EQ(object_item(dropped)->shop_goods, 0);
    EXPECT_EQ(object_item(shelf)->shop_goods, 1);
    EXPECT_EQ(shop_state.goods_value, 1000);
    EXPECT_EQ(shop_state.goods_count, 1);
    EXPECT_EQ(log_text(), "店主妹「ありがとうございました。」?");
}

// Sold at an odd price, bought back with the discount: the books come back
// to nothing, so walking out with it is no theft.
TEST_F(ShopTalk, BuyingBackWithTheDiscountLeavesNothingOnTheBooks) {
    open_shop();
    // Closed on an empty room, the books start at 0 for 0 goods, before the player's own item is
    // laid.
    close_books();
    floor_object* own = item_at(kind_b, room_x1, room_y2, false);  // 1005 G
    player->x = room_x1;
    player->y = room_y1;
    // This records the player as inside. The farewell at the end is said only to one who had come
    // in.
    room_entry_check();
    pe->gold = 0;
    talk();
    // 1005 / 2 is rounded down to 502, and the books take twice that, 1004, not the item's price.
    answer(true);  // sold for 502; the books say 1004
    EXPECT_EQ(shop_state.goods_value, 1004);
    list_remove_item(floor_object_list, own);
    list_append(bag_list, own);
    // The bill is worked from the 1004 on the books: four fifths is 803.2, rounded down to 803, so
    // 1000 gold becomes 197. The books still drop by the full 1004. Had they dropped by what was
    // paid, a remainder would count as missing goods on the way out.
    player->ability[ab_shop_discount] = 1;
    pe->gold = 1000;
    talk();
    EXPECT_EQ(question(), "店主「お客様のお買い上げのアイテムは?@4803Ｇ@7になります。よろしいですか？」?　　　は　い　　　　　　　いいえ");
    answer(true);
    EXPECT_EQ(pe->gold, 197);
    EXPECT_EQ(shop_state.goods_value, 0);
    EXPECT_EQ(object_item(own)->shop_goods, 0);
    player->x = out_x;
    player->y = out_y;
    clear_log();
    room_entry_check();
    EXPECT_FALSE(shop_state.robbed);
    EXPECT_EQ(log_text(), "店主「ありがとうございました。」?");
}

// ---- coming, going and theft ----

class ShopCheck : public ShopWorld {};

// The steps run in one world without a reset, and each depends on the inside flag left by the step
// before. Their order matters: a welcome needs a step from outside to inside, a farewell the
// reverse.
TEST_F(ShopCheck, TheKeeperGreetsOnceAndSaysFarewellOnce) {
    open_shop();
    item_at(kind_a, room_x1, room_y2, true);
    close_books();
    const int floor_music = floor_music_of(current_run.dungeon_no, floor_no, last_floor);
    // If the two tunes were the same, the checks on the music would pass even if it was never
    // changed.
    ASSERT_NE(floor_music, 4) << "the shop's music must differ from the floor's for this case";
    music_play(floor_music);
    const struct {
        const char* name;
        int x, y;
        std::string said;
        int music;  // after the check
        bool inside;
    } steps[] = {
        {"walking the corridor", out_x, out_y, "", floor_music, false},
        {"in the doorway: welcome", door_x, room_y1, "店主「いらっしゃいませ。」?", 4, true},
        {"inside: nothing more", room_x1, room_y2 - 1, "", 4, true},
        {"out: thanks, and the floor's music again", door_x, room_y1 - 1, "店主「ありがとうございました。」?", floor_music, false},
        {"out still: nothing", out_x, out_y, "", floor_music, false},
        {"in again: welcome again", room_x2, room_y2, "店主「いらっしゃいませ。」?", 4, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // Cleared for each step, so that a line repeated when it should be said once shows up as
        // text in the wrong step.
        clear_log();
        player->x = s.x;
        player->y = s.y;
        shop_turn_check();
        EXPECT_EQ(log_text(), s.said);
        EXPECT_EQ(shop_state.inside != 0, s.inside);
        EXPECT_EQ(sound_log.last_music, s.music);
        // The good stays on its shelf, so the room matches the books and going out is no theft.
        EXPECT_FALSE(shop_state.robbed);
    }
}

// Both cases have books of 5000 with nothing in the room to match, which would be a theft in a
// shop that still trades. The check must stay silent both inside and outside.
TEST_F(ShopCheck, NothingIsSaidOfAClosedOrRobbedShop) {
    for (int robbed = 0; robbed < 2; ++robbed) {
        SCOPED_TRACE(robbed ? "robbed" : "no shop");
        TearDown();
        SetUp();
        if (robbed) {
            open_shop();
            shop_state.robbed = 1;
        }
        item_at(kind_a, -1, -1, robbed != 0);
        shop_state.goods_value = 5000;
        for (int k = 0; k < 2; ++k) {
            player->x = k ? out_x : room_x1;
            player->y = k ? out_y : room_y1;
            shop_turn_check();
        }
        EXPECT_EQ(log_text(), "");
        // Without a shop there is only the player; in the robbed one there is also the keeper set
        // up with it. A higher count would mean that hunters came.
        EXPECT_EQ(list_count(chara_list), 1 + robbed);
    }
}

// Each hunter is a new keeper put at random: rooms drawn until one that is
// in use, cells drawn in it until one a keeper may stand on, then the one
// pick near it. Gives the cell drawn last, and whether it was free (the
// pick then had that one cell to choose from).
void expect_hunter_draws(const std::vector<draw>& d, size_t* i, const chara* like, int* cx, int* cy, bool* alone) {
    // A failed ASSERT leaves only this helper, and the caller goes on with its next hunter. The
    // first failure reported is therefore the one to look at.
    ASSERT_LT(*i, d.size());
    int room = -1;
    // A room draw is known by its bounds, 0 to 11. Draws that hit an unused room are passed over,
    // and the loop stops after the first room in use.
    while (*i < d.size() && d[*i].low == 0 && d[*i].high == 11) {
        room = d[*i].result;
        ++*i;
        if (room_table[room].kind != room_unused) break;
    }
    // The fixture puts only rooms 0 and 1 in use. This also catches draws that ended before such a
    // room came up, where room is still -1 or an unused one.
    ASSERT_TRUE(room == 0 || room == 1) << "a room in use was drawn";
    const struct room& r = room_table[room];
    // Cells come as pairs, x and then y, within the room's inclusive bounds. A pair that lands on
    // an unwalkable cell is followed by a new pair in the same room, not by a new room.
    for (;;) {
        ASSERT_LT(*i + 1, d.size());
        ASSERT_EQ(d[*i].low, r.x1) << "x first";
        ASSERT_EQ(d[*i].high, r.x2);
        ASSERT_EQ(d[*i + 1].low, r.y1) << "then y";
        ASSERT_EQ(d[*i + 1].high, r.y2);
        *cx = d[*i].result;
        *cy = d[*i + 1].result;
        *i += 2;
        // The keeper at the door is passed as the one who walks, as the hunters are of her kind.
        if (cell_walkable(like, *cx, *cy)) break;
    }
    ASSERT_LT(*i, d.size());
    // The pick is an index from 0 to the number of candidates less one, so a high bound of 0 means
    // there was just one cell to choose.
    EXPECT_EQ(d[*i].low, 0) << "the pick near the cell";
    *alone = d[*i].high == 0;
    // Leaves the index on the first draw of the next hunter.
    ++*i;
}

// The shop notices missing goods when the player is outside and the room holds less than the books
// say. It doesn't matter whether the player carries the good, so one row leaves it in the corridor
// with an empty bag.
TEST_F(ShopCheck, GoodsCarriedOutAreTheftAndFourteenKeepersComeForTheThief) {
    const struct {
        const char* name;
        unsigned seed;
        bool carried;  // a good in the bag; else one moved out by someone else
    } cases[] = {
        {"a good in the bag", 11u, true},
        {"a good lying outside the room", 12u, false},
        {"another seed", 13u, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        open_shop();
        floor_object* g = item_at(kind_a, room_x1, room_y2, true);
        floor_object* shelf = item_at(kind_a, room_x1 + 1, room_y2, true);
        close_books();
        // Remembered now, so that she can be told apart from the seven new keepers of the same
        // species.
        const chara* keeper_at_door = keeper();
        player->x = room_x1;
        player->y = room_y1;
        // The player is first seen inside with the goods complete. This sets the inside flag that
        // the theft has to clear.
        shop_turn_check();
        list_remove_item(floor_object_list, g);
        if (c.carried) {
            list_append(bag_list, g);
        } else {
            g->x = out_x + 1;
            g->y = out_y;
            list_append(floor_object_list, g);
        }
        player->x = out_x;
        player->y = out_y;
        clear_log();
        const int before = list_count(chara_list);
        // Seeded just before the check, so the hunters' places are the same in each run. The trace
        // is opened after the seeding to hold only the check's own draws.
        seed_rules(c.seed);
        draw_trace t;
        shop_turn_check();
        EXPECT_EQ(log_text(), "店主「泥棒！」?");
        EXPECT_EQ(sound_log.last_music, 0);
        EXPECT_TRUE(shop_state.robbed);
        EXPECT_TRUE(shop_state.keeper_hostile);
        EXPECT_TRUE(shop_state.sister_hostile);
        EXPECT_FALSE(shop_state.inside);
        EXPECT_EQ(object_item(g)->shop_goods, 0) << "the stolen good is the thief's";
        EXPECT_EQ(object_item(shelf)->shop_goods, 0) << "nothing is for sale any more";
        ASSERT_EQ(list_count(chara_list), before + 14);
        std::vector<const chara*> newcomers;
        int keepers = 0, sisters = 0;
        for (int i = 0; i < list_count(chara_list); ++i) {
            const chara* k = static_cast<const chara*>(list_get(chara_list, i));
            if (k == player || k == keeper_at_door) continue;
            newcomers.push_back(k);
            // The comparison adds 1 or 0.
            keepers += chara_species(k)->id == mon_shopkeeper;
            sisters += chara_species(k)->id == mon_shop_sister;
        }
        EXPECT_EQ(keepers, 7);
        EXPECT_EQ(sisters, 7);
        // One index runs through the draws of all fourteen hunters, each call picking up where the
        // last one stopped.
        size_t i = 0;
        for (int h = 0; h < 14; ++h) {
            SCOPED_TRACE("hunter " + std::to_string(h));
            int x = -1, y = -1;
            bool alone = false;
            expect_hunter_draws(t.draws, &i, keeper_at_door, &x, &y, &alone);
            bool near = false;
            // The hunter may be put beside the drawn cell, so any newcomer within one cell of it
            // will do, diagonals included. Only where the drawn cell was the sole choice can the
            // species be tied to the hunter's number.
            for (const chara* k : newcomers) {
                near = near || (std::abs(k->x - x) <= 1 && std::abs(k->y - y) <= 1);
                // Seven shopkeepers first, then seven sisters.
                if (alone && k->x == x && k->y == y)
                    EXPECT_EQ(chara_species(k)->id, h < 7 ? mon_shopkeeper : mon_shop_sister);
            }
            EXPECT_TRUE(near) << "a hunter stands by the cell drawn for it";
        }
        // Any further random call in the theft would change what later rules draw, so the index
        // must have used up the whole trace.
        EXPECT_EQ(i, t.draws.size()) << "nothing else is drawn";

        // The shop never trades again and its check says nothing more.
        clear_log();
        // Going back into the room would bring a welcome in a shop that still trades.
        player->x = room_x1;
        player->y = room_y1;
        shop_turn_check();
        EXPECT_EQ(log_text(), "");
        EXPECT_EQ(list_count(chara_list), before + 14);
    }
}

// After the theft every keeper hunts the thief: the one at the door leaves
// her post and comes for the player, as do the new ones.
TEST_F(ShopCheck, TheKeepersHuntTheThief) {
    open_shop();
    chara* k = keeper();
    ASSERT_NE(k, nullptr);
    ASSERT_EQ(k->x, door_x);
    ASSERT_EQ(k->y, room_y1);
    k->ability[ab_sleep] = 0;
    // The good is in the bag and the books are set by hand to match it, so the room is short by
    // 1000 and the check finds the theft without the player ever having been inside.
    item_at(kind_a, -1, -1, true);
    shop_state.goods_value = 1000;
    shop_state.goods_count = 1;
    player->x = door_x;
    player->y = room_y1 - 2;
    seed_rules(5u);
    shop_turn_check();
    ASSERT_TRUE(shop_state.robbed);
    // Every keeper awake: they all come.
    for (int i = 1; i < list_count(chara_list); ++i)
        static_cast<chara*>(list_get(chara_list, i))->ability[ab_sleep] = 0;
    // Steps are counted along both axes. She stands in the player's column two rows away, so this
    // gives 2.
    const int d0 = std::abs(k->x - player->x) + std::abs(k->y - player->y);
    // Index 0 is the player, whom SetUp adds first. Both actions are reset so that the planner
    // decides them anew.
    for (int i = 1; i < list_count(chara_list); ++i) {
        chara* c = static_cast<chara*>(list_get(chara_list, i));
        c->action[0] = c->action[1] = plan_undecided;
    }
    monsters_plan_turn();
    bool struck = false;
    // A chara has two actions in a turn, and a strike in either one counts.
    for (int s = 0; s < 2; ++s) struck = struck || k->action[s] == plan_attack || k->action[s] == plan_special;
    const int d1 = std::abs(k->x - player->x) + std::abs(k->y - player->y);
    // A keeper who strikes need not have come closer, so either result shows that she hunts.
    EXPECT_TRUE(struck || d1 < d0) << "the keeper left her post for the thief";
    // A diagonal neighbour would measure 2 and fail here; she must end straight beside the player.
    EXPECT_LE(d1, 1) << "she is fast: two cells a turn take her next to the thief";
}

}  // namespace
