// Items as the player reads them: every kind of name in one table, compared
// byte for byte in CP932, identification with its one log line, and the
// bag's page keeping every name, however long, on its own row.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/ability_def.h"
#include "data/item_def.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/items/item_names.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/item_abilities.h"
#include "engine/ptr_list.h"
#include "engine/settings.h"
#include "items/item_world.h"
#include "screen/markup.h"
#include "screen/menu_window.h"

namespace {

using itemtest::hex;

class Names : public itemtest::ItemWorld {};

item_instance* I(floor_object* o) { return object_item(o); }

// The item icons: "#" and 0x80 + the picture row's offset from 320.
#define COIN "#\x80"
#define SCROLL "#\x81"
#define ARROW "#\x82"
#define STAFF "#\x83"
#define GRASS "#\x84"
#define BREAD "#\x85"
#define RING "#\x87"
#define STAIRS "#\x8C"
// 0xC8 is 0x80 + 72, so this is picture row 392.
#define COMPANION "#\xC8"

// Each case makes its object only when the loop reaches it, so the cases change the shared item
// table in the order they are listed. The expected strings show the colours: @1 for an unknown
// kind, @2 for one the player named, @3 for a known kind whose own numbers are not, @6 for a name
// fully known, and @7 to reset.
TEST_F(Names, EveryKindOfNameByteForByte) {
    struct name_case {
        const char* what;
        std::function<floor_object*()> make;
        std::string expected;  // CP932
    };
    // Starts from 4 uses. An unidentified staff shows only the change from that, so -2 gives (-2)
    // and 0 gives no suffix; an identified one shows what it holds, so -1 gives (3).
    auto staff = [&](int value_change, bool known, bool identified) {
        floor_object* o = keep(item(31, known));  // 炎の杖, unidentified 杉の杖
        I(o)->base_value = 4;
        I(o)->value = 4 + value_change;
        I(o)->identified = identified ? 1 : 0;
        return o;
    };
    auto ring = [&](int value, bool identified, bool worn, bool cursed) {
        floor_object* o = keep(item(139, true));  // 火神の指輪
        item_instance* it = I(o);
        // Emptied first, so that the ring has only the abilities its case adds, whatever it was
        // made with.
        for (int& s : it->slots) s = ab_none;
        it->value = value;
        it->identified = identified;
        it->equipped = worn;
        if (cursed) item_add_ability(o, ab_cursed);
        return o;
    };
    const std::vector<name_case> cases = {
        {"unknown staff, unchanged", [&] { return staff(0, false, false); }, STAFF "@1杉の杖@7"},
        {"unknown staff zapped twice", [&] { return staff(-2, false, false); }, STAFF "@1杉の杖(-2)@7"},
        {"unknown staff enhanced by five", [&] { return staff(5, false, false); }, STAFF "@1杉の杖(+5)@7"},
        {"known kind, this staff unidentified", [&] { return staff(-1, true, false); }, STAFF "@3炎の杖(-1)@7"},
        {"identified staff", [&] { return staff(-1, true, true); }, STAFF "@6炎の杖(3)@7"},
        {"staff of a named kind",
         [&] {
             floor_object* o = staff(0, false, false);
             // Stays set for the cases after this one. The later unpaid staff still reads 炎の杖, as
             // a known kind's real name goes before the given one.
             item_def_table[31].kind_named = 1;
             std::snprintf(item_def_table[31].given_name, item_name_len, "%s", "赤い棒");
             return o;
         },
         STAFF "@2赤い棒@7"},
        {"unidentified ring", [&] { return ring(3, false, false, false); }, RING "@3火神の指輪@7"},
        {"identified ring, plus", [&] { return ring(3, true, false, false); }, RING "@6火神の指輪(3)@7"},
        {"identified ring, minus", [&] { return ring(-2, true, false, false); }, RING "@6火神の指輪(-2)@7"},
        {"worn, cursed, identified ring", [&] { return ring(3, true, true, true); }, RING "$0$1@6火神の指輪(3)@7"},
        {"worn ring whose curse is not known", [&] { return ring(3, false, true, true); }, RING "$0@3火神の指輪@7"},
        {"ring with abilities: the name does not list them",
         [&] {
             floor_object* o = ring(1, true, false, false);
             item_add_ability(o, ab_strength_up);
             item_add_ability(o, ab_curse_guard);
             return o;
         },
         RING "@6火神の指輪(1)@7"},
        {"a curse past the open slots is no curse",
         [&] {
             floor_object* o = ring(0, true, false, false);
             // Written straight into the slot, as the case needs a curse beyond the slots this
             // ring has open. The ring is identified, so a curse that counted would add $1. The
             // (0) shows that an identified ring prints even a zero, unlike a scroll.
             I(o)->slots[5] = ab_cursed;
             return o;
         },
         RING "@6火神の指輪(0)@7"},
        {"unknown grass", [&] { return keep(item(6)); }, GRASS "@1青い草@7"},
        {"smelly unknown grass",
         [&] {
             floor_object* o = keep(item(6));
             I(o)->smelly = 1;
             return o;
         },
         GRASS "$3@1青い草@7"},
        {"known grass", [&] { return keep(item(6, true)); }, GRASS "@6薬草@7"},
        {"unpaid grass: base price",
         [&] {
             floor_object* o = keep(item(6, true));
             // The price has its own colour mark: @4400Ｇ is @4 and then 400Ｇ.
             I(o)->shop_goods = 1;
             return o;
         },
         GRASS "@6薬草 @4400Ｇ@7"},
        {"unpaid staff: price grows with its uses",
         [&] {
             floor_object* o = staff(1, true, true);
             // Five uses, 4 + 1, cost 2000Ｇ; the 4 before it in the text belongs to the colour
             // mark.
             I(o)->shop_goods = 1;
             return o;
         },
         STAFF "@6炎の杖(5) @42000Ｇ@7"},
        {"scroll with two extra uses",
         [&] {
             floor_object* o = keep(item(83, true));
             I(o)->value = 2;
             return o;
         },
         SCROLL "@6識別の巻物(2)@7"},
        {"scroll without extra uses", [&] { return keep(item(83, true)); }, SCROLL "@6識別の巻物@7"},
        {"bread with an extra use",
         [&] {
             floor_object* o = keep(item(166, true));
             I(o)->value = 1;
             return o;
         },
         BREAD "@6パン(1)@7"},
        {"coins",
         [&] {
             floor_object* o = keep(item(item_coin, true));
             I(o)->value = 500;
             return o;
         },
         COIN "@6コイン(500)@7"},
        {"unpaid arrows: the price of the count",
         [&] {
             floor_object* o = keep(item(160, true));
             I(o)->value = 3;
             // Three arrows at 100Ｇ each make the 300Ｇ after the @4.
             I(o)->shop_goods = 1;
             return o;
         },
         ARROW "@6木の矢(3) @4300Ｇ@7"},
        {"reserved badge",
         [&] {
             floor_object* o = keep(item(160, true));
             I(o)->value = 3;
             I(o)->reserved_flag = 1;
             return o;
         },
         ARROW "$2@6木の矢(3)@7"},
        {"the stairs", [&] { return keep(item(item_stairs, true)); }, STAIRS "@6階段@7"},
        {"the companion, on its own picture row", [&] { return keep(item(item_companion, true)); },
         COMPANION "@6ラズ@7"},
        {"an empty row's object has no picture row and so no icon", [&] { return keep(item(26, true)); }, "@6@7"},
        {"a trap, without markup", [&] { return keep(trap_object_new(0)); }, "爆発の罠"},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.what);
        floor_object* o = c.make();
        const std::string got = item_display_name(o);
        EXPECT_EQ(got, c.expected) << "got " << hex(got) << "\nwant " << hex(c.expected);
    }
}

TEST_F(Names, TheTextIsShiftJisAsTheWindowsDrawIt) {
    // Spelled in bytes, so that the table above cannot pass with the wrong
    // character set: 木の矢(3) unpaid, 100 Ｇ an arrow.
    floor_object* o = keep(item(160, true));
    I(o)->value = 1;
    I(o)->shop_goods = 1;
    // Unsigned char, since bytes such as 0x82 would be a narrowing error in a braced list of
    // signed char. The closing 0 ends the string for the comparison below.
    const unsigned char want[] = {'#', 0x82, '@', '6', 0x96, 0xD8, 0x82, 0xCC, 0x96, 0xEE, '(', '1', ')',
                                  ' ', '@', '4', '1',  '0',  '0',  0x82, 0x66, '@', '7',  0};
    EXPECT_EQ(std::string(item_display_name(o)), std::string(reinterpret_cast<const char*>(want)));
}

TEST_F(Names, TheLongestNameFitsItsBufferAndEndsInItsColourReset) {
    // Every badge, a 63-byte given name, both number suffixes, a price.
    floor_object* o = keep(item(80));  // a scroll
    item_def& d = item_def_table[80];
    d.kind_named = 1;
    // All 64 bytes are filled, so whoever reads the name has to stop by the field's size. The kind
    // is left unknown, so the given name is the one shown.
    std::memset(d.given_name, 'A', sizeof d.given_name);  // no terminator in the field
    item_instance* it = I(o);
    it->value = 99;
    it->equipped = it->reserved_flag = it->smelly = it->shop_goods = 1;
    const std::string got = item_display_name(o);
    // Strictly less, because the terminator needs a byte of the buffer too.
    EXPECT_LT(got.size(), static_cast<size_t>(item_name_buf_size));
    EXPECT_EQ(got.substr(got.size() - 2), "@7");
    // The suffix must follow the 63rd A directly; a run of 64 would mean the whole field was taken
    // as text.
    EXPECT_NE(got.find(std::string(63, 'A') + "(99)"), std::string::npos);
    EXPECT_EQ(got.find(std::string(64, 'A')), std::string::npos) << "read past the name field";
}

TEST_F(Names, IdentifyingSaysWhatTheKindWasOnlyTheFirstTime) {
    floor_object* a = keep(item(6));
    // Made before the first is identified: item() sets kind_known back to 0, so making it later
    // would unlearn the kind and the second identification would speak as well.
    floor_object* b = keep(item(6));
    // Copied now, because the same call gives the real name once the kind is known.
    const std::string before = item_display_name(a);
    item_identify(a);
    // Stops here on failure, as the next check reads the first line.
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(log_lines[0], before + "は" + GRASS "@6薬草@7" + "だった。") << hex(log_lines[0]);
    EXPECT_EQ(item_def_table[6].kind_known, 1);
    EXPECT_EQ(I(a)->identified, 1);
    EXPECT_EQ(item_seen[6], 1);
    // The second of a known kind: identified and seen, nothing said.
    item_identify(b);
    EXPECT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(I(b)->identified, 1);

    // A known kind, this staff's own numbers not known yet: silent too.
    floor_object* s = keep(item(31, true));
    item_identify(s);
    EXPECT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(I(s)->identified, 1);
    EXPECT_EQ(item_seen[31], 1);

    // Only items are identified.
    floor_object* trap = keep(trap_object_new(1));
    item_identify(trap);
    item_identify(nullptr);
    EXPECT_EQ(log_lines.size(), 1u);
}

// Fills one page with six items, takes the text the bag's menu would show, and checks it twice:
// split by hand into one row for each name, then measured by the markup code to see that none
// wraps.
TEST_F(Names, TheBagKeepsEveryNameOnItsRowHoweverLongItsNumbers) {
    pe->bag_pages = 1;
    // These objects belong to the bag's list and so are not given to keep(), which is for objects
    // in no list.
    auto in_bag = [&](int kind, int value, bool known, bool unpaid) {
        floor_object* o = item(kind, known);
        I(o)->value = value;
        I(o)->identified = 1;
        I(o)->shop_goods = unpaid ? 1 : 0;
        list_append(bag_list, o);
        return o;
    };
    // Unpaid arrows of a stack no window has digits for, with their price;
    // a staff of many uses; a scroll with a price; the longest given name.
    floor_object* stack = in_bag(160, 123456789, true, true);
    // At 100Ｇ an arrow the stack would cost 12,345,678,900Ｇ, far past the largest int, so the
    // price must stop at that limit and not wrap round.
    EXPECT_EQ(item_price(stack), INT_MAX) << "its price held within an int";
    in_bag(31, 99, true, true);
    in_bag(83, 99, true, true);
    in_bag(6, 0, true, false);
    // Not known, so that the given name set below is what the row shows.
    floor_object* named = in_bag(80, 99, false, true);
    item_def_table[80].kind_named = 1;
    std::memset(item_def_table[80].given_name, 'A', sizeof item_def_table[80].given_name);
    I(named)->equipped = I(named)->reserved_flag = I(named)->smelly = 1;
    in_bag(166, 0, true, false);
    ui_menu_record r{};
    item_window_select(&r);
    // The page's rows, split at the breaks as the markup reads it: an icon,
    // a badge or a colour is its mark and one byte, a lead byte and the
    // next are one character.
    std::vector<std::string> rows(1);
    for (const char* p = r.text; *p; ++p) {
        // Plain char may be signed, and 0x82 would then be negative and miss the lead byte ranges.
        const unsigned char c = static_cast<unsigned char>(*p);
        // Taking two bytes at once keeps a second byte from being read by itself. In the arrow
        // icon, # and 0x82, the 0x82 alone would pass for a lead byte and swallow the @ of the
        // colour mark after it; and the second byte of a CP932 character can itself be 0x40, the
        // code of @.
        const bool pair = (*p == '#' || *p == '$' || *p == '@') || (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        // A break ends its row and is not kept in it.
        if (*p == '?') {
            rows.emplace_back();
            continue;
        }
        rows.back() += *p;
        // Steps onto the second byte, and the loop then moves past it. The test of p[1] keeps a
        // lone mark at the end from carrying p over the terminator.
        if (pair && p[1]) rows.back() += *++p;
    }
    // Every name is followed by a break, so the split leaves an empty string at the end; without
    // that last break a real row would go and the count below would be five.
    rows.pop_back();  // after the last break
    // Must hold before rows[0] is read further down.
    ASSERT_EQ(rows.size(), 6u) << hex(r.text);
    int all_rows = 0;
    markup_measure(1, 2, 13, 1000, r.text, &all_rows, nullptr);
    EXPECT_LE(all_rows, 7) << "six names, each on one row (and the empty row after the last break)";
    // The total above tells that some name wrapped; measuring the rows one at a time tells which.
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        int used = 0;
        markup_measure(1, 0, 13, 1000, rows[i].c_str(), &used, nullptr);
        EXPECT_LE(used, 1) << hex(rows[i]);
    }
    // The short names stand whole; the long ones keep their beginning.
    EXPECT_NE(std::string(r.text).find("@6薬草@7?"), std::string::npos) << hex(r.text);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // row begins so. Only the first two digits of 123456789 are asked for, as the rest may be cut
    // to fit.
    EXPECT_EQ(rows[0].rfind("#\x82@6木の矢(12", 0), 0u) << hex(rows[0]);
    EXPECT_EQ(std::string(r.title), "Page(1/1)");
}

}  // namespace
