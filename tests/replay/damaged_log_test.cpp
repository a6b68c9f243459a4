/*
 * Records a short run, spoils chosen words of its log in memory or in a file, and checks how
 * restoring and playback respond. The snapshot tests change floor to get a snapshot into rec_buf,
 * patch it at fixed byte offsets, set rec_pos and call the restore directly or through floor_next.
 * A direct restore must refuse with a reason and leave the player and lists as they were, while
 * playback must end the process with status 1. A second table holds odd values that must come back
 * unchanged. The tests share the global log, read position and run state, so the log is copied
 * back before each table case.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "data/item_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/records/chara_codec.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "frontend/replay_log.h"
#include "replay/run_world.h"

using namespace replaytest;

namespace {

// Serialises the player and its extension into one byte string, so that a single comparison before
// and after a restore shows a change in any encoded field.
std::vector<uint8_t> player_image() {
    byte_writer w;
    chara_encode(*player, w);
    player_ext_encode(*chara_pext(player), w);
    return w.bytes;
}

// Offsets inside the snapshot image, as record index and field.
void set_image_word(int snap_at, size_t offset, int32_t v) {
    // The record at snap_at holds the size; the data follows, eight bytes a record, four in a and
    // four in b. Offset 4420 is 552 * 8 + 4, so it lands in b of record snap_at + 553.
    replay_record& r = rec_buf[snap_at + 1 + static_cast<int>(offset / 8)];
    (offset % 8 == 0 ? r.a : r.b) = v;
}

void set_image_byte(int snap_at, size_t offset, uint8_t v) {
    replay_record& r = rec_buf[snap_at + 1 + static_cast<int>(offset / 8)];
    int32_t& word = offset % 8 < 4 ? r.a : r.b;
    // Bytes lie lowest first within a word. Offset 4818 leaves 2 when divided by 8, so it is in a,
    // at shift 16.
    const int shift = 8 * static_cast<int>(offset % 4);
    uint32_t u = static_cast<uint32_t>(word);
    u = (u & ~(0xFFu << shift)) | (static_cast<uint32_t>(v) << shift);
    word = static_cast<int32_t>(u);
}

struct damage_case {
    const char* name;
    // Changes only rec_buf, so the live world can serve as the reference for "nothing changed".
    std::function<void(int snap_at)> spoil;
    const char* why;  // what the refusal says
};

// Image offsets: the player's chara at 8, its player_ext at 968, the bag
// count at 4416, the bag from 4420 (three items here), the tables behind it.
constexpr size_t pext_slot(int n) { return 968 + 4 * static_cast<size_t>(n); }
// 4420 + 396 = 4816. This holds only with exactly three items in the bag; another count moves the
// tables and makes the cases that use this offset hit other data.
constexpr size_t tables_at = 4420 + 132 * 3;

// The reasons are matched both as plain substrings and inside a regular expression, so they must
// stay free of special characters.
const damage_case damage_cases[] = {
    {"snapshot size 8 too big", [](int at) { rec_buf[at].a += 8; }, "another record"},
    {"snapshot size 8 too small", [](int at) { rec_buf[at].a -= 8; }, "bag count"},
    {"snapshot size not a multiple of 8", [](int at) { rec_buf[at].a += 3; }, "size"},
    {"snapshot size negative", [](int at) { rec_buf[at].a = -34512; }, "size"},
    {"bag kind 999", [](int at) { set_image_word(at, 4420 + 128, 999); }, "bag item"},
    {"bag entry is a trap", [](int at) { set_image_word(at, 4420, 1); }, "not an item"},
    {"bag ability id 999", [](int at) { set_image_word(at, 4420 + 68, 999); }, "bag item"},
    {"bag item's animation row past the table", [](int at) { set_image_word(at, 4420 + 16, 401); }, "bag item"},
    {"bag count beyond the formula", [](int at) { set_image_word(at, 4416, 5); }, "bag count"},
    {"bag count negative", [](int at) { set_image_word(at, 4416, -1); }, "bag count"},
    {"character type 9", [](int at) { set_image_word(at, pext_slot(0), 9); }, "player character"},
    {"skill level past the six skills", [](int at) { set_image_word(at, pext_slot(820), 7); }, "skill level"},
    {"no bag pages", [](int at) { set_image_word(at, pext_slot(814), 0); }, "bag pages"},
    {"last room past the rooms", [](int at) { set_image_word(at, pext_slot(838), 12); }, "last room"},
    {"an item name without its end",
     [](int at) {
         // Overwrites 64 bytes, 4818 to 4881, so that no terminating zero is left among them.
         for (size_t o = tables_at + 2; o < tables_at + 2 + 64; ++o) set_image_byte(at, o, 'A');
     },
     "name"},
    {"a 160 inside the snapshot data", [](int at) { rec_buf[at + 1 + 100].code = rec_snapshot; }, "another record"},
    {"an input code inside the snapshot data", [](int at) { rec_buf[at + 1 + 5].code = 130; }, "another record"},
    {"a seed inside the snapshot data", [](int at) { rec_buf[at + 1 + 7].code = rec_seed; }, "another record"},
    {"log cut inside the snapshot",
     [](int at) {
         // Keeps the first 2000 data records, 16000 bytes, and zeroes the log from there to its
         // end.
         for (int i = at + 1 + 2000; i < rec_chunks * rec_chunk_records; ++i) rec_buf[i] = replay_record{0, 0, 0};
     },
     "another record"},
};

// What the rules could come to, or what cannot hurt, is restored as it stands.
struct taken_case {
    const char* name;
    std::function<void(int snap_at)> spoil;
    // Reads the live state after the restore, to show that the odd value was neither corrected nor
    // clamped.
    std::function<bool()> restored;
};
const taken_case taken_cases[] = {
    {"negative gold", [](int at) { set_image_word(at, pext_slot(801), -5); },
     [] { return chara_pext(player)->gold == -5; }},
    {"seventeen bag pages", [](int at) { set_image_word(at, pext_slot(814), 17); },
     [] { return chara_pext(player)->bag_pages == 17; }},
    {"a flag byte of 2", [](int at) { set_image_word(at, pext_slot(832), 2); },
     [] { return chara_pext(player)->free_turn == 2; }},
    {"a limited-play flag of 5", [](int at) { set_image_word(at, pext_slot(848), 5); },
     [] { return chara_pext(player)->limit_flags[2] == 5; }},
    {"kind-known byte 7", [](int at) { set_image_word(at, tables_at, 7); },
     [] { return item_def_table[0].kind_known == 7; }},
};

class DamagedLog : public ::testing::Test {
protected:
    // In this style the child process runs the test again from its start up to the EXPECT_EXIT, so
    // the steps before it must give the same log each time.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

}  // namespace

TEST_F(DamagedLog, SpoiledSnapshotsAreRefusedAndChangeNothing) {
    World w(7, 0);
    w.start_recorded_run();
    // Three items in the bag for the bag cases.
    if (floor_object* o = item_object_new(40)) list_append(bag_list, o);
    floor_next(0);
    // Copies the whole buffer, unused tail included, because some cases write far beyond the
    // snapshot's first records.
    const std::vector<replay_record> sound(rec_buf, rec_buf + rec_chunks * rec_chunk_records);
    const int at = find_record(rec_snapshot, 1);
    ASSERT_GE(at, 0);
    for (const damage_case& c : damage_cases) {
        std::copy(sound.begin(), sound.end(), rec_buf);
        c.spoil(at);
        std::vector<uint8_t> before = player_image();
        int bag_before = list_count(bag_list);
        int chars_before = list_count(chara_list);
        // The restore reads from rec_pos, which must stand on the first data record, just past the
        // one whose size is passed in.
        rec_pos = at + 1;
        // Starts as null so that a refusal without a reason is caught below.
        const char* why = nullptr;
        EXPECT_FALSE(replay_restore_snapshot(rec_buf[at].a, &why)) << c.name;
        ASSERT_NE(why, nullptr) << c.name;
        EXPECT_NE(std::string(why).find(c.why), std::string::npos) << c.name << ": " << why;
        // A refusal must come before anything is applied: a half-restored player would show up
        // here or in the two counts.
        EXPECT_EQ(player_image(), before) << c.name;
        EXPECT_EQ(list_count(bag_list), bag_before) << c.name;
        EXPECT_EQ(list_count(chara_list), chars_before) << c.name;
    }
    // The sound log restores, and so do the values the rules could come to.
    std::copy(sound.begin(), sound.end(), rec_buf);
    // Runs after all the refusals in the same world, so it also shows that they left it able to
    // restore.
    rec_pos = at + 1;
    EXPECT_TRUE(replay_restore_snapshot(rec_buf[at].a));
    for (const taken_case& c : taken_cases) {
        std::copy(sound.begin(), sound.end(), rec_buf);
        c.spoil(at);
        rec_pos = at + 1;
        // Not null here, because the text is streamed into the failure message even if no reason
        // was set.
        const char* why = "";
        EXPECT_TRUE(replay_restore_snapshot(rec_buf[at].a, &why)) << c.name << ": " << why;
        EXPECT_TRUE(c.restored()) << c.name;
    }
}

// A bag fuller than its pages can hold is still a bag: restored whole.
TEST_F(DamagedLog, ABagBeyondItsPagesIsRestoredWhole) {
    World w(7, 0);
    w.start_recorded_run();
    while (list_count(bag_list) < 9)
        if (floor_object* o = item_object_new(40)) list_append(bag_list, o);
    // Changes floor only after the bag is filled, so that the snapshot holds all nine items.
    floor_next(0);
    const int at = find_record(rec_snapshot, 1);
    ASSERT_GE(at, 0);
    // The player's extension lies before the bag in the image, so this offset is the same with
    // nine items as with three.
    set_image_word(at, pext_slot(814), 1);  // one page: room for eight
    rec_pos = at + 1;
    const char* why = "";
    ASSERT_TRUE(replay_restore_snapshot(rec_buf[at].a, &why)) << why;
    EXPECT_EQ(list_count(bag_list), 9);
    EXPECT_EQ(chara_pext(player)->bag_pages, 1);
}

TEST_F(DamagedLog, PlaybackOfASpoiledLogEndsWithStatusOne) {
    World w(7, 0);
    w.start_recorded_run();
    if (floor_object* o = item_object_new(40)) list_append(bag_list, o);
    floor_next(0);
    const std::vector<replay_record> sound(rec_buf, rec_buf + rec_chunks * rec_chunk_records);
    const int at = find_record(rec_snapshot, 1);
    const int enter = find_record(rec_floor_enter, 1);
    // From here floor_next reads the floor change from the log; the call above recorded it.
    current_run.replay_state = 1;
    for (const damage_case& c : damage_cases) {
        std::copy(sound.begin(), sound.end(), rec_buf);
        c.spoil(at);
        // Playback starts at the record that opens the floor group, not at the snapshot, so the
        // spoiled data is reached through the normal path.
        rec_pos = enter;
        floor_no = 1;
        EXPECT_EXIT(floor_next(0), ::testing::ExitedWithCode(1), std::string("damaged: .*") + c.why) << c.name;
    }
}

TEST_F(DamagedLog, HeaderOutOfRangeEndsWithStatusOne) {
    const struct {
        int index;
        int value;
    } cases[] = {{8, 77}, {8, -1}, {10, 6}, {10, -3}};
    for (const auto& c : cases) {
        // A new world and recording for each case, since the previous case left its bad value in
        // rec_buf.
        World w(3, 1);
        w.start_recorded_run();
        rec_buf[c.index].a = c.value;
        rec_pos = 0;
        EXPECT_EXIT(replay_next(), ::testing::ExitedWithCode(1), "damaged") << c.index << " " << c.value;
    }
}

TEST_F(DamagedLog, FloorGroupOutOfOrderEndsWithStatusOne) {
    World w(7, 0);
    w.start_recorded_run();
    floor_next(0);
    int second = find_record(rec_floor_enter, 1);
    current_run.replay_state = 1;
    // The floor change must meet 155, 156 (after the seed), 160 in turn.
    rec_buf[second + 2] = replay_record{130, 0, 1};
    rec_pos = second;
    // The exit happens in a child process, so this one carries on and can try the second case with
    // the same world.
    EXPECT_EXIT(floor_next(0), ::testing::ExitedWithCode(1), "damaged");
    rec_pos = rec_chunks * rec_chunk_records;  // the log has ended
    EXPECT_EXIT(floor_next(0), ::testing::ExitedWithCode(1), "damaged");
}

// ---- replay files ----

namespace {

// Writes each record as three 32-bit words, code, a and b, lowest byte first: 12 bytes a record,
// packed as one zlib stream. A nonzero cut drops that many bytes from the packed end and must not
// exceed the packed size.
std::string write_replay_file(const std::string& path, const std::vector<replay_record>& recs, size_t cut = 0) {
    std::vector<uint8_t> plain;
    for (const replay_record& r : recs)
        for (int32_t v : {r.code, r.a, r.b})
            for (int i = 0; i < 4; ++i) plain.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    // n goes into compress as the room available and comes out as the length used, hence the
    // resize afterwards.
    uLongf n = compressBound(plain.size());
    std::vector<uint8_t> packed(n);
    compress(packed.data(), &n, plain.data(), plain.size());
    packed.resize(n);
    if (cut) packed.resize(packed.size() - cut);
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(packed.data(), 1, packed.size(), f);
    std::fclose(f);
    return path;
}

}  // namespace

TEST_F(DamagedLog, ReplayFileLoadsWholeAndAppliesItsHeader) {
    std::vector<replay_record> recs;
    {
        World w(4, 2);
        w.start_recorded_run();
        recs.assign(rec_buf, rec_buf + rec_chunks * rec_chunk_records);
    }
    // Built with other values than the recorded 4 and 2, so the dungeon and character checked
    // below can only come from the file's header.
    World w(0, 0);
    std::string path = write_replay_file("whole.dat", recs);
    // Set to 1 beforehand, so that the zeros expected below prove replay_begin clears them.
    current_run.replay_menu_req = 1;
    current_run.replay_fast = 1;
    replay_begin(1, path.c_str());
    EXPECT_EQ(current_run.replay_state, 1);
    EXPECT_EQ(current_run.rec_on, 0);
    EXPECT_EQ(current_run.replay_menu_req, 0);
    EXPECT_EQ(current_run.replay_fast, 0);
    EXPECT_EQ(rec_chunks * rec_chunk_records, static_cast<int>(recs.size()));  // zero tail included
    EXPECT_EQ(rec_pos, replay_header_records);
    EXPECT_EQ(current_run.dungeon_no, 4);
    EXPECT_EQ(current_run.chara_type, 2);
    EXPECT_EQ(rec_buf[replay_header_records].code, rec_floor_enter);
}

TEST_F(DamagedLog, UnreadableReplayFilesEndWithStatusOne) {
    std::vector<replay_record> recs;
    {
        World w(4, 2);
        w.start_recorded_run();
        // Takes only the records written so far, without the zero tail.
        recs.assign(rec_buf, rec_buf + rec_pos);
    }
    World w(0, 0);
    // Losing 20 bytes removes the stream's 4-byte checksum and some of the packed data before it.
    write_replay_file("cut.dat", recs, 20);
    FILE* f = std::fopen("junk.dat", "wb");
    std::fputs("not a zlib stream at all", f);
    std::fclose(f);
    // No file is written under the last name, which covers a failed open. The empty pattern
    // matches any output, so only the exit status counts.
    for (const char* path : {"cut.dat", "junk.dat", "missing.dat"})
        EXPECT_EXIT(replay_begin(1, path), ::testing::ExitedWithCode(1), "") << path;
}
