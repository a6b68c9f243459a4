// Naming an item kind, the parts that hold without a screen: what a typed
// name may hold (in Shift-JIS bytes), the price tags' running numbers, and
// the replay's name records written and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/item_def.h"
#include "dungeon/commands/naming.h"
#include "dungeon/world/run_tables.h"
#include "engine/run_state.h"
#include "frontend/replay_log.h"

namespace {

struct Recording : ::testing::Test {
    void SetUp() override {
        current_run = run_state{};
        replay_free();
        current_run.replay_state = 2;
        current_run.rec_on = 1;
    }
    void TearDown() override {
        replay_free();
        current_run = run_state{};
        item_def_reset_runtime();
    }
};

std::string hex(const std::string& s) {
    std::string out;
    char b[4];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02x ", c);
        out += b;
    }
    return out;
}

}  // namespace

TEST(TypedName, ValidationByteByByte) {
    struct Case {
        const char* text;  // CP932 bytes
        bool in_shop;
        typed_name_verdict want;
    } cases[] = {
        {"ア", false, typed_name_ok},
        {"ゆらぺこ", false, typed_name_ok},
        {"12", false, typed_name_ok},
        {"()[]+-", false, typed_name_ok},
        {"草1(赤)", false, typed_name_ok},
        {"ソ", false, typed_name_ok},           // 0x83 0x5c: a trail byte 0x5c is no yen sign
        {"表", true, typed_name_ok},            // 0x95 0x5c
        {"\xe0\x5c", false, typed_name_ok},     // a lead byte of the second range
        {"\xef\x40", false, typed_name_ok},
        {"ソ\\", true, typed_name_shop_only},   // the sign after a character is not the whole text
        {"\\", true, typed_name_priced},
        {"\\", false, typed_name_shop_only},
        {"\\\\", true, typed_name_shop_only},
        {"\\ア", true, typed_name_shop_only},
        {"abc", false, typed_name_bad_char},
        {"a\\", true, typed_name_bad_char},     // the first byte that fails decides
        {"\xb1\xb2", false, typed_name_bad_char},  // half-width katakana
        {" ", false, typed_name_bad_char},
        {"1.5", false, typed_name_bad_char},
        {"\xf0\x40", false, typed_name_bad_char},  // outside the name's lead bytes
        {"\xa0", false, typed_name_bad_char},
        {"\x7f", false, typed_name_bad_char},
        {"ア\x83", false, typed_name_ok},        // half a character: the check stops there
        {"\x83", false, typed_name_ok},
        {"", false, typed_name_ok},
    };
    ASSERT_STREQ("ソ表", "\x83\x5c\x95\x5c") << "the sources' text is compiled to CP932";
    for (const Case& c : cases)
        EXPECT_EQ(typed_name_check(c.text, c.in_shop), c.want) << hex(c.text) << (c.in_shop ? " in the shop" : "");
    EXPECT_EQ(typed_name_check(nullptr, true), typed_name_ok);
}

TEST(TypedName, FittedNamesKeepWholeCharactersWithinNineteenBytes) {
    struct Case {
        const char* in;
        const char* want;
    } cases[] = {
        {"ゆら", "ゆら"},
        {"ア\x83", "ア"},                                   // a dangling lead byte goes
        {"あいうえおかきくけ", "あいうえおかきくけ"},      // 18 bytes stay
        {"あいうえおかきくけこ", "あいうえおかきくけ"},    // 20 bytes: the tenth would pass 19
        {"1あいうえおかきくけ", "1あいうえおかきくけ"},    // 19 bytes
        {"12あいうえおかきくけ", "12あいうえおかきく"},
        {"\xfc\x40" "a", "\xfc\x40" "a"},                  // leads of the game's text beyond the name's
    };
    for (const Case& c : cases) {
        char field[item_name_len];
        std::memset(field, 'x', sizeof field);
        name_fit(field, c.in);
        EXPECT_STREQ(field, c.want) << hex(c.in);
        for (size_t i = std::strlen(field); i < sizeof field; ++i) ASSERT_EQ(field[i], 0) << "left over at " << i;
    }
}

TEST(TypedName, EveryNameTheGameOffersFitsTheReplay) {
    for (int k = 0; k < item_kind_count; ++k) {
        const char* n = item_def_table[k].name;
        if (!n) continue;
        EXPECT_LE(std::strlen(n), size_t(name_max_bytes)) << "kind " << k;
    }
    EXPECT_LE(price_tag_text(12799, 2147483647).size(), size_t(name_max_bytes));
    EXPECT_LE(price_tag_text(2147483647, 1).size(), size_t(name_max_bytes));
    EXPECT_LE(price_tag_text(-2147483647 - 1, 1).size(), size_t(name_max_bytes));
}

TEST(PriceTag, RunningNumbersPerGroupAndClass) {
    std::memset(price_tag_count, 0, sizeof price_tag_count);
    EXPECT_EQ(price_tag_next(cat_grass, 500), 1);
    EXPECT_EQ(price_tag_next(cat_grass, 599), 2);  // the same class of a hundred
    EXPECT_EQ(price_tag_next(cat_grass, 600), 1);
    EXPECT_EQ(price_tag_next(cat_scroll, 500), 1);  // a group of its own
    EXPECT_EQ(price_tag_next(cat_ring, 500), 1);    // every other category in group 0
    EXPECT_EQ(price_tag_next(cat_staff, 500), 2);
    EXPECT_EQ(price_tag_next(cat_orb, 0), 1);
    EXPECT_EQ(price_tag_count[1][5], 2);
    EXPECT_EQ(price_tag_count[2][5], 1);
    EXPECT_EQ(price_tag_count[0][5], 2);
    EXPECT_EQ(price_tag_count[0][0], 1);
    EXPECT_EQ(price_tag_next(cat_grass, 12799), 1);
    EXPECT_EQ(price_tag_count[1][127], 1);

    int before[3][128];
    std::memcpy(before, price_tag_count, sizeof before);
    for (int price : {12800, 12900, 99999, 2147483647, -1, -100000}) {
        EXPECT_EQ(price_tag_next(cat_grass, price), 1) << price;
        EXPECT_EQ(price_tag_next(cat_grass, price), 1) << price;
    }
    EXPECT_EQ(std::memcmp(before, price_tag_count, sizeof before), 0) << "a price past the classes changed a counter";
    EXPECT_EQ(price_tag_text(500, 1), "500Ｇ－1");
    EXPECT_EQ(price_tag_text(12800, 1), "12800Ｇ－1");
    std::memset(price_tag_count, 0, sizeof price_tag_count);
}

TEST_F(Recording, ANameTravelsAsTenRecordsAndComesBackTheSame) {
    const char* names[] = {"ゆら", "ソ表", "12(3)", "500Ｇ－1", "あいうえおかきくけ", "1あいうえおかきくけ", ""};
    for (const char* name : names) {
        replay_free();
        current_run.rec_on = 1;
        name_records_put(name);
        ASSERT_EQ(rec_pos, 10) << hex(name);
        char bytes[20];
        for (int i = 0; i < 10; ++i) {
            ASSERT_EQ(rec_buf[i].code, rec_name_chars);
            ASSERT_GE(rec_buf[i].a, 0);  // bytes as 0..255, never sign-extended
            ASSERT_LE(rec_buf[i].a, 255);
            bytes[2 * i] = static_cast<char>(rec_buf[i].a);
            bytes[2 * i + 1] = static_cast<char>(rec_buf[i].b);
        }
        const size_t n = std::strlen(name);
        EXPECT_EQ(std::memcmp(bytes, name, n), 0);
        for (size_t i = n; i < 20; ++i) EXPECT_EQ(bytes[i], 0) << "after the terminator at " << i;

        rec_pos = 0;
        char out[21];
        ASSERT_TRUE(name_records_read(out));
        EXPECT_EQ(rec_pos, 10);
        EXPECT_STREQ(out, name);
    }
}

TEST_F(Recording, ACancelIsOneRecordAndPlaybackConsumesExactlyThat) {
    name_record_none();
    name_records_put("ゆら");
    ASSERT_EQ(rec_pos, 11);
    EXPECT_EQ(rec_buf[0].code, rec_name_none);
    rec_pos = 0;
    char out[21] = "junk";
    EXPECT_FALSE(name_records_read(out));
    EXPECT_EQ(rec_pos, 1);
    EXPECT_STREQ(out, "");
    ASSERT_TRUE(name_records_read(out));
    EXPECT_STREQ(out, "ゆら");
    // Past the end of the log: no name, and nothing read beyond it.
    EXPECT_FALSE(name_records_read(out));
}

TEST_F(Recording, NothingIsWrittenUnlessRecording) {
    current_run.replay_state = 1;
    name_records_put("ゆら");
    name_record_none();
    current_run.replay_state = 2;
    current_run.rec_on = 0;
    name_records_put("ゆら");
    name_record_none();
    EXPECT_EQ(rec_pos, 0);
}

TEST_F(Recording, DamagedNameRecordsNeverOverrunTheName) {
    // Ten records without a zero byte, the last piece a lead byte and its
    // trail: the name is terminated and kept to whole characters.
    for (int i = 0; i < 10; ++i) replay_put(rec_name_chars, 0x82, 0xa0);
    rec_pos = 0;
    char out[21];
    std::memset(out, 'x', sizeof out);
    ASSERT_TRUE(name_records_read(out));
    EXPECT_EQ(std::strlen(out), 18u) << "nine whole characters";
    // Bytes outside 0..255 count by their low byte; a record of another code
    // after a few pieces ends the naming with that record read.
    replay_free();
    current_run.rec_on = 1;
    replay_put(rec_name_chars, 0x100 + 'A', -256 + 'B');
    replay_put(rec_name_chars, 0x83, 0x5c);
    replay_put(rec_resume, 0, 0);
    replay_put(rec_name_chars, 0, 0);
    rec_pos = 0;
    EXPECT_FALSE(name_records_read(out));
    EXPECT_EQ(rec_pos, 3);
    replay_free();
    current_run.rec_on = 1;
    replay_put(rec_name_chars, 0x100 + 'A', -256 + 'B');
    for (int i = 1; i < 10; ++i) replay_put(rec_name_chars, 0, 0);
    rec_pos = 0;
    ASSERT_TRUE(name_records_read(out));
    EXPECT_STREQ(out, "AB");
}

TEST_F(Recording, GivingANameMarksTheKindAndClearsTheField) {
    item_def* d = &item_def_table[0];
    std::memset(d->given_name, 'x', sizeof d->given_name);
    item_kind_give_name(d, "ゆら");
    EXPECT_EQ(d->kind_named, 1);
    EXPECT_STREQ(d->given_name, "ゆら");
    for (size_t i = std::strlen("ゆら"); i < sizeof d->given_name; ++i) ASSERT_EQ(d->given_name[i], 0);
}
