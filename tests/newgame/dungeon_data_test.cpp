/*
 * Checks the dungeon data files from three sides: the shipped files, deliberately broken images
 * and the tool that builds them. The helpers undo a file's byte scrambling to get a plain image,
 * which the tests either compare with the global run tables after a load or spoil in one place and
 * scramble again. Two checks are kept apart throughout: the strict content check, and the load
 * check, which accepts some images the first one refuses. The run tables are shared globals that a
 * successful load overwrites, so comparisons come right after the load they judge.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/dungeon_def.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "data/unscramble_table.h"
#include "dungeon/floorgen/new_game.h"
#include "dungeon/world/run_tables.h"
#include "engine/fx.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "support/headless.h"

namespace {

// Indexed by dungeon number, so the order must match dungeon_def_table: 0 is story1, 8 is seirei,
// 13 is lost. The first test looks for each name inside that row's data_file.
const char* const data_names[dungeon_row_count] = {"story1", "story2", "story3", "story4", "story5",
                                                   "story6", "story7", "siren",  "seirei", "mote",
                                                   "akuma",  "tie",    "basram", "lost"};

// Without YP_GAME_DIR the fallback is relative, so it depends on the working directory.
std::string game_dir() {
    const char* d = std::getenv("YP_GAME_DIR");
    return d ? d : "game";
}

// A file that cannot be opened gives an empty vector, not an error. The packer test relies on this
// to see that no output was written.
std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::vector<uint8_t> plain_image(int dungeon) {
    std::vector<uint8_t> b = read_bytes(game_dir() + "/" + dungeon_def_table[dungeon].data_file);
    // Byte 0 is stored as it is, so the loop starts at 1. The position goes in as well because the
    // scrambling depends on it.
    for (size_t i = 1; i < b.size(); ++i) b[i] = unscramble_byte(b[i], static_cast<int>(i));
    return b;
}

// Opening with "wb" truncates, so writing a shortened image over a longer file leaves no old tail
// behind.
void write_bytes(const std::string& path, const std::vector<uint8_t>& b) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

}  // namespace

TEST(DungeonData, EveryFilePassesTheRulesAndFillsTheRunTables) {
    for (int d = 0; d < dungeon_row_count; ++d) {
        std::string path = game_dir() + "/" + dungeon_def_table[d].data_file;
        // Ties the row order of dungeon_def_table to data_names, so two swapped rows fail here.
        EXPECT_NE(std::string(dungeon_def_table[d].data_file).find(data_names[d]), std::string::npos);
        std::vector<uint8_t> plain = plain_image(d);
        char why[256] = "";
        // Must stop the test on failure, since the comparisons below read whole tables out of
        // plain.
        ASSERT_EQ(plain.size(), dungeon_data_size) << path;
        EXPECT_TRUE(dungeon_content_check(d, plain.data(), plain.size(), why, sizeof why)) << path << ": " << why;

        ASSERT_TRUE(dungeon_data_load(d, path.c_str(), why, sizeof why)) << why;
        EXPECT_EQ(last_floor, dungeon_def_table[d].last_floor);
        // The spawn rows start at byte 0 of the image, which is why they need no offset, unlike
        // the two lotteries.
        EXPECT_EQ(0, std::memcmp(spawn_table, plain.data(), sizeof spawn_table));
        EXPECT_EQ(0, std::memcmp(item_lottery, plain.data() + item_lottery_offset, lottery_len));
        EXPECT_EQ(0, std::memcmp(shop_lottery, plain.data() + shop_lottery_offset, lottery_len));
        // Job costs and den ranges are compared with per-dungeon tables, not with bytes of the
        // file.
        EXPECT_EQ(0, std::memcmp(job_cost, dungeon_job_costs[d], sizeof job_cost));
        EXPECT_EQ(0, std::memcmp(den_floor_ranges, dungeon_den_ranges[d], sizeof den_floor_ranges));
    }
}

TEST(DungeonData, DescriptionsHoldForTheirFiles) {
    // 精霊王への道: every floor item is a coin.
    std::vector<uint8_t> coins = plain_image(8);
    // 176 is the coin's item kind, the same number the "coin in the shop lottery" case plants.
    for (int i = 0; i < lottery_len; ++i) ASSERT_EQ(coins[item_lottery_offset + i], 176);
    // ロストダンジョン: every family species by the floor after the last.
    std::vector<uint8_t> lost = plain_image(13);
    bool seen[112] = {};
    // Row 0 is floor 1, so row 60 is floor 61 and the loop covers 61 rows.
    for (int row = 0; row <= 60; ++row)
        for (int i = 0; i < spawn_row_len; ++i) {
            int s = lost[row * spawn_row_len + i];
            // The bound keeps larger bytes, such as the 255 of an empty slot, from writing past
            // the end of seen.
            if (s < 112) seen[s] = true;
        }
    // Starts at 1 because species 0 is the doll, which the content rules keep out of spawn rows.
    for (int s = 1; s <= 111; ++s) EXPECT_TRUE(seen[s]) << s;
}

namespace {

// One way to break a good image. spoil edits the plain, unscrambled bytes of the given dungeon in
// place.
struct broken_case {
    const char* name;
    int dungeon;
    std::function<void(std::vector<uint8_t>&)> spoil;
    bool load_refuses;  // the game would read out of range or loop for ever
};

// Swaps every lottery entry of category cat for the kind given, starting at byte offset at. With
// cat 2 and kind 6, each magic stone becomes a grass and the lottery keeps its length. The new
// kind must lie outside cat, or nothing is removed.
void replace_kinds(std::vector<uint8_t>& b, size_t at, int cat, int with) {
    for (int i = 0; i < lottery_len; ++i)
        if (dungeon_item_category(b[at + i]) == cat) b[at + i] = static_cast<uint8_t>(with);
}

constexpr bool refused = true, loads = false;

// Each case starts from a dungeon that passes both checks. A spawn slot is at 16 * row + column,
// so b[16 * 20 + 7] is the eighth slot of floor 21. Spawn bytes are species and lottery bytes are
// item kinds: 120 is a den owner in the one and an unrelated item in the other.
const broken_case broken_cases[] = {
    // What the game cannot read safely: refused when the file is loaded.
    {"species out of the table", 0, [](std::vector<uint8_t>& b) { b[3] = 200; }, refused},
    {"the table's none in a spawn row", 4, [](std::vector<uint8_t>& b) { b[16 * 20 + 7] = 182; }, refused},
    {"second floor with nothing to summon", 3,
     [](std::vector<uint8_t>& b) {
         // Bytes 16 to 31 are the second floor. All slots become empty except one den owner, which
         // does not count as summonable, so the row is refused although it is not blank. Blanking
         // row 5 of dungeon 1, further down, still loads.
         std::memset(&b[16], 255, 16);
         b[16 + 4] = 120;  // a den owner only
     },
     refused},
    {"kind past the table in the item lottery", 2,
     [](std::vector<uint8_t>& b) { b[item_lottery_offset + 1023] = 230; }, refused},
    {"kind past the table in the shop lottery", 2,
     [](std::vector<uint8_t>& b) { b[shop_lottery_offset + 17] = 215; }, refused},
    {"shop lottery without magic stones", 5,
     [](std::vector<uint8_t>& b) { replace_kinds(b, shop_lottery_offset, 2, 6); }, refused},
    {"shop lottery without staffs", 5, [](std::vector<uint8_t>& b) { replace_kinds(b, shop_lottery_offset, 0, 6); },
     refused},
    {"shop lottery without scrolls", 5,
     [](std::vector<uint8_t>& b) { replace_kinds(b, shop_lottery_offset, 4, 6); }, refused},
    // Our own content rules: the build refuses them, the game loads them.
    {"shopkeeper in a spawn row", 3, [](std::vector<uint8_t>& b) { b[16 * 4 + 2] = 174; }, loads},
    {"shop sister in a spawn row", 3, [](std::vector<uint8_t>& b) { b[16 * 4 + 2] = 175; }, loads},
    {"story monster in a spawn row", 6, [](std::vector<uint8_t>& b) { b[16 * 9] = 150; }, loads},
    {"den owner in a spawn row", 7, [](std::vector<uint8_t>& b) { b[16 * 9] = 120; }, loads},
    {"the doll in a spawn row", 7, [](std::vector<uint8_t>& b) { b[0] = 0; }, loads},
    {"an empty floor row", 1, [](std::vector<uint8_t>& b) { std::memset(&b[16 * 5], 255, 16); }, loads},
    {"empty row after the last floor", 0, [](std::vector<uint8_t>& b) { std::memset(&b[16 * 15], 255, 16); }, loads},
    {"empty table row in the item lottery", 2, [](std::vector<uint8_t>& b) { b[item_lottery_offset + 10] = 27; },
     loads},
    {"stairs in the item lottery", 2, [](std::vector<uint8_t>& b) { b[item_lottery_offset + 10] = 212; }, loads},
    {"coin in the shop lottery", 4, [](std::vector<uint8_t>& b) { b[shop_lottery_offset + 500] = 176; }, loads},
    {"altar in the shop lottery", 4, [](std::vector<uint8_t>& b) { b[shop_lottery_offset] = 213; }, loads},
    {"coin dungeon with a grass on the floor", 8, [](std::vector<uint8_t>& b) { b[item_lottery_offset + 7] = 6; },
     loads},
    {"hunger dungeon with plenty of bread", 9,
     [](std::vector<uint8_t>& b) { std::memset(&b[item_lottery_offset], 166, 100); }, loads},
    {"workshop without Basram's ring", 12,
     [](std::vector<uint8_t>& b) { replace_kinds(b, item_lottery_offset, 1, 120); }, loads},
    {"lost dungeon missing a species", 13,
     [](std::vector<uint8_t>& b) {
         // Stops after the 99 spawn rows, 1,584 bytes, because a 73 in the lotteries behind them
         // is an item kind and not this species.
         for (size_t i = 0; i < 99 * 16; ++i)
             if (b[i] == 73) b[i] = 1;
     },
     loads},
};

// The scrambled file of a plain image, as gen_pack writes it.
std::vector<uint8_t> scrambled(const std::vector<uint8_t>& plain) {
    std::vector<uint8_t> b = plain;
    // The inverse of plain_image, wrapping at 256. If the table held 10 at this position, a plain
    // 3 would be stored as 249, and 249 + 10 = 259 wraps back to 3. Byte 0 is skipped here too.
    for (size_t i = 1; i < b.size(); ++i) b[i] = static_cast<uint8_t>(b[i] - unscramble_table[i % 256]);
    return b;
}

}  // namespace

TEST(DungeonData, BrokenImagesAreRefusedByTheRuleTheyBreak) {
    for (const broken_case& c : broken_cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b = plain_image(c.dungeon);
        char why[256] = "";
        // Shows that the image is good before it is spoiled, so the refusal below can only come
        // from the spoiled bytes.
        ASSERT_TRUE(dungeon_content_check(c.dungeon, b.data(), b.size(), why, sizeof why)) << why;
        c.spoil(b);
        EXPECT_FALSE(dungeon_content_check(c.dungeon, b.data(), b.size(), why, sizeof why));
        EXPECT_STRNE(why, "");
        // Clears the content check's message, so that text printed by the next expectation belongs
        // to the load check.
        std::strcpy(why, "");
        // The load check must refuse exactly the cases marked refused and accept the others,
        // though the content check has just turned all of them down.
        EXPECT_EQ(!dungeon_data_check(c.dungeon, b.data(), b.size(), why, sizeof why), c.load_refuses) << why;

        // Through the file as the game reads it.
        yptest::GameDir dir({"stdata"});
        const std::string file = dir.file(dungeon_def_table[c.dungeon].data_file);
        write_bytes(file, scrambled(b));
        EXPECT_EQ(!dungeon_data_load(c.dungeon, file.c_str(), why, sizeof why), c.load_refuses) << why;
        // A rule-breaking image that loads must reach the tables byte for byte, with nothing
        // repaired or dropped on the way.
        if (!c.load_refuses) {
            EXPECT_EQ(0, std::memcmp(spawn_table, b.data(), sizeof spawn_table));
            EXPECT_EQ(0, std::memcmp(item_lottery, b.data() + item_lottery_offset, lottery_len));
            EXPECT_EQ(0, std::memcmp(shop_lottery, b.data() + shop_lottery_offset, lottery_len));
        }
    }
    std::vector<uint8_t> b = plain_image(0);
    // One byte short is enough for refusal, and 14 is the first number past the last dungeon, 13.
    // A null buffer of size 0 asks for the verdict without a message.
    EXPECT_FALSE(dungeon_data_check(0, b.data(), b.size() - 1, nullptr, 0));
    EXPECT_FALSE(dungeon_data_check(14, b.data(), b.size(), nullptr, 0));
}

// The load check's table bounds are the tables' own.
TEST(DungeonData, SummonableSpeciesAreTheMonsterTableLessItsDenOwners) {
    // Covers every value a spawn byte can hold. The && matters: monster_def_table is indexed only
    // once s is known to be in the table.
    for (int s = 0; s < 256; ++s) {
        const bool in_table = monster_kind_valid(s);
        EXPECT_EQ(spawn_species_summonable(s), in_table && monster_def_table[s].rank != rank_unique) << s;
    }
    const std::vector<uint8_t> plain = plain_image(1);
    for (int k = 0; k < 256; ++k) {
        std::vector<uint8_t> b = plain;
        // Fills the whole item lottery with one kind and leaves the rest of a good image alone, so
        // the verdict turns on that kind. Valid means inside the table, not useful: kind 27 is an
        // empty table row and still loads in the cases above.
        for (int i = 0; i < lottery_len; ++i) b[item_lottery_offset + i] = static_cast<uint8_t>(k);
        EXPECT_EQ(dungeon_data_check(1, b.data(), b.size(), nullptr, 0), item_kind_valid(k)) << k;
    }
}

// The build tool keeps the same rules: a broken source never becomes a file.
TEST(DungeonData, PackerRejectsBrokenSourcesAndRebuildsTheShippedImage) {
    const char* bin = std::getenv("YP_BINARY_DIR");
    const char* src = std::getenv("YP_SOURCE_DIR");
    ASSERT_TRUE(bin && src);
    yptest::GameDir dir;
    std::string tool = std::string(bin) + "/gen_dungeonpack";
    std::string cmd = tool + " " + src + "/content/dungeons/story2.txt rebuilt.bin";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // The tool's output is compared with the plain image, so it writes unscrambled bytes; story2
    // is dungeon 1.
    EXPECT_EQ(read_bytes("rebuilt.bin"), plain_image(1));

    // Each text breaks one rule and is otherwise complete: spawn ranges covering floors 1 to 99
    // once each, and a shop with staff, ring, stone, grass and scroll. The range 1-98 leaves out
    // floor 99, and the extra 5-5 gives floor 5 a second time.
    const struct {
        const char* name;
        const char* text;
    } sources[] = {
        {"shopkeeper", "dungeon 0\nspawn 1-99 : 1 174\nitems : grass*1\nshop : staff*1 ring*1 stone*1 grass*1 scroll*1\n"},
        {"coins for sale", "dungeon 0\nspawn 1-99 : 1\nitems : grass*1\nshop : staff*1 ring*1 stone*1 grass*1 scroll*1 coin*1\n"},
        {"no rings for sale", "dungeon 0\nspawn 1-99 : 1\nitems : grass*1\nshop : staff*1 stone*1 grass*1 scroll*1\n"},
        {"floor missing", "dungeon 0\nspawn 1-98 : 1\nitems : grass*1\nshop : staff*1 ring*1 stone*1 grass*1 scroll*1\n"},
        {"floor twice", "dungeon 0\nspawn 1-99 : 1\nspawn 5-5 : 2\nitems : grass*1\nshop : staff*1 ring*1 stone*1 grass*1 scroll*1\n"},
        {"coin dungeon with grass", "dungeon 8\nspawn 1-99 : 1\nitems : grass*1\nshop : staff*1 ring*1 stone*1 grass*1 scroll*1\n"},
    };
    for (const auto& s : sources) {
        FILE* f = std::fopen("broken.txt", "w");
        std::fputs(s.text, f);
        std::fclose(f);
        // Removes any earlier output, so what is read back below can only come from this run.
        std::remove("broken.bin");
        std::string c = tool + " broken.txt broken.bin 2>/dev/null";
        EXPECT_NE(std::system(c.c_str()), 0) << s.name;
        EXPECT_TRUE(read_bytes("broken.bin").empty()) << s.name;
    }
}

// A data file the game cannot trust ends the game with the data-file error;
// the file is read to its end, up to 64 KB, and its first 3,632 bytes count.
TEST(DungeonData, ShortOrMissingFileEndsWithStatusOneALongOneLoads) {
    // In this style each death test starts the test binary again and runs this test anew up to the
    // EXPECT_EXIT, so the file setup before it must be repeatable.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        long delta;  // bytes added (negative: cut); 0 means no file
        const char* why;  // null: the file loads
    } cases[] = {{"short", -1, "too short"},  {"missing", 0, "cannot be opened"}, {"empty", -3632, "too short"},
                 {"long", 1, nullptr},        {"past 64 KB", 70000, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        yptest::GameDir dir({"stdata"});
        std::string file = dir.file(dungeon_def_table[2].data_file);
        if (c.delta == 0) {
            std::remove(file.c_str());
        } else {
            std::vector<uint8_t> b = read_bytes(file);
            // The negative delta wraps when converted to size_t and the sum still comes out right:
            // 3632 - 1 = 3631, and 3632 - 3632 = 0 for the empty file.
            if (c.delta < 0) b.resize(b.size() + c.delta);
            else b.resize(b.size() + c.delta, 0xA5);
            write_bytes(file, b);
        }
        // dungeon_data_read takes no argument and picks its file by this number, which must match
        // the file changed above.
        current_run.dungeon_no = 2;
        if (c.why) {
            // Runs in a child process, which must exit with status 1 and print text matching c.why
            // on stderr.
            EXPECT_EXIT(dungeon_data_read(), ::testing::ExitedWithCode(1), c.why);
        } else {
            // Wipes what an earlier load left, so the comparison passes only if this read filled
            // the table.
            std::memset(spawn_table, 0, sizeof spawn_table);
            dungeon_data_read();
            std::vector<uint8_t> plain = plain_image(2);
            EXPECT_EQ(0, std::memcmp(spawn_table, plain.data(), sizeof spawn_table));
            EXPECT_EQ(0, std::memcmp(shop_lottery, plain.data() + shop_lottery_offset, lottery_len));
        }
    }
    // A file that unscrambles to an image the game cannot read is refused the same way.
    yptest::GameDir dir({"stdata"});
    std::string file = dir.file(dungeon_def_table[2].data_file);
    std::vector<uint8_t> b = read_bytes(file);
    const size_t at = item_lottery_offset + 5;
    // Patches the scrambled file directly: unscrambling adds the table value back and gives 230, a
    // kind past the item table. The length is unchanged, so the refusal comes from the contents
    // and not the size.
    b[at] = static_cast<uint8_t>(230 - unscramble_table[at % 256]);
    write_bytes(file, b);
    EXPECT_EXIT(dungeon_data_read(), ::testing::ExitedWithCode(1), "item table");
}
