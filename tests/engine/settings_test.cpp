/*
 * Exercises the stored settings and records, the key map and the start-up data check by writing
 * real files and reading the results back from global variables. Most tests fill the globals with
 * known values, save or damage a file, load it again and compare. The expected byte positions are
 * worked out here, apart from the encoder, so a shifted field shows up even if reading and writing
 * agree with each other. The globals outlive each test, so the fixture resets them and moves into
 * a private folder before the body runs. Loading also needs a valid stdata/stdata.dat there, as
 * the check ends the process otherwise.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/stdata_image.h"
#include "engine/bytes.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, so callers that index into the result check
// its size first or have just seen a successful write.
std::vector<uint8_t> read_bytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Old content is cut off first, so a shorter image leaves no tail from an earlier case. The stream
// closes on return, which puts the bytes in place before the code under test opens the file.
void write_bytes(const char* path, const std::vector<uint8_t>& b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Each test runs in a fresh temporary folder, removed afterwards.
class InTempDir : public ::testing::Test {
  protected:
    // The code under test uses relative paths such as system.dat, so changing the current folder
    // is what keeps it away from real files. The virtual clock moves only when a test advances it,
    // which allows exact play-time comparisons. The key map and startup_done are put back by hand
    // because earlier tests change them.
    void SetUp() override {
        dir_ = yptest::make_temp_dir("yp_settings_");
        ASSERT_FALSE(dir_.empty());
        old_ = fs::current_path();
        fs::current_path(dir_);
        // The data file the start-up check wants.
        fs::create_directory("stdata");
        write_bytes("stdata/stdata.dat", std::vector<uint8_t>(stdata_image, stdata_image + 3632));
        plat::test::enable_virtual_clock(true);
        settings_defaults();
        settings_start_values();
        keymap_file = keymap_default;
        startup_done = false;
    }
    // The old folder is restored before the removal; otherwise the process would be left standing
    // in a deleted folder and the next SetUp could not read its current path.
    void TearDown() override {
        fs::current_path(old_);
        yptest::remove_temp_dir(dir_);
    }
    fs::path dir_, old_;
};

// Each byte is widened to unsigned before shifting, since a top byte of 0x80 or more shifted by 24
// would not fit a signed int.
int32_t i32_at(const std::vector<uint8_t>& b, size_t off) {
    return static_cast<int32_t>(uint32_t(b[off]) | uint32_t(b[off + 1]) << 8 | uint32_t(b[off + 2]) << 16 |
                                uint32_t(b[off + 3]) << 24);
}

void set_i32_at(std::vector<uint8_t>& b, size_t off, int32_t v) {
    for (int i = 0; i < 4; ++i) b[off + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// The settings take 21 bytes. Each dungeon then takes 1128: two 4-byte counters, ten score rows of
// 104 and twenty 4-byte flag counters, or 8 + 1040 + 80. Fourteen dungeons end at 21 + 14 * 1128 =
// 15813, where the kill counters begin. 182 of those lead to 16541, 215 item entries to 17401, and
// 94 event entries to the file size, 17777. A change to any count moves everything after it.
constexpr size_t dungeon_off(int d) { return 21 + 1128 * static_cast<size_t>(d); }
constexpr size_t score_off(int d, int row) { return dungeon_off(d) + 8 + 104 * static_cast<size_t>(row); }
constexpr size_t flag_clear_off(int d, int f) { return dungeon_off(d) + 8 + 1040 + 4 * static_cast<size_t>(f); }
constexpr size_t kill_off(int k) { return 15813 + 4 * static_cast<size_t>(k); }
constexpr size_t item_off(int k) { return 16541 + 4 * static_cast<size_t>(k); }
constexpr size_t event_off(int k) { return 17401 + 4 * static_cast<size_t>(k); }

// A block with a distinct value in every kind of field.
void fill_block() {
    // Nearly all settings here differ from their defaults, so a reset or a skipped field is
    // noticed. Sound effects and music get opposite values to show a swap of the two neighbours.
    vblank_waits_on = 0;
    reserved_byte = 0xa5;
    database_open = 1;
    frame_step = 4;
    window_mode = 0;
    effects_on = 0;
    play_time = 0x01020304;
    fps_display = 1;
    se_on = 0;
    music_on = 1;
    item_name_select = 1;
    story_progress = 7;
    for (int d = 0; d < dungeon_count; ++d) {
        dungeon_tries[d] = 100 + d;
        dungeon_clears[d] = 50 + d;
        for (int f = 0; f < limited_flag_count; ++f) dungeon_flag_clears[d][f] = d * 20 + f;
        for (int r = 0; r < score_rows; ++r) {
            score_entry& e = score_table[d][r];
            // Seven rows are in use and three are not, so both states of the valid byte are
            // stored.
            e.valid = r < 7 ? 1 : 0;
            e.dungeon = d;
            e.floor = 10 + r;
            e.character = r % 6;
            // Dungeon and row both enter the score: dungeon 3, row 2 gives 100000 - 2000 - 3 =
            // 97997, so a row read from the wrong table is noticed.
            e.score = 100000 - r * 1000 - d;
            e.date = 1700000000 + r;
            for (int f = 0; f < limited_flag_count; ++f) e.flags[f] = (f + r) % 2;
        }
    }
    for (int k = 0; k < records_monster_kinds; ++k) kill_count[k] = k * 3;
    for (int k = 0; k < records_item_kinds; ++k) item_seen[k] = k % 2;
    for (int k = 0; k < event_count; ++k) event_seen[k] = (k + 1) % 2;
}

// Everything system.dat stores, for comparing two blocks.
std::vector<uint8_t> block_image() { return system_dat_encode(play_time); }

TEST(ByteCodec, LittleEndianAndNeverPastTheEnd) {
    byte_writer w;
    w.put_u8(0xab);
    // -2 is 0xfffffffe, so its low byte 0xfe comes first.
    w.put_i32(-2);
    w.put_u16(0x1234);
    w.put_zeros(2);
    const std::vector<uint8_t> want = {0xab, 0xfe, 0xff, 0xff, 0xff, 0x34, 0x12, 0, 0};
    EXPECT_EQ(w.bytes, want);

    // Seven of the nine bytes are read, which leaves just the two zeros.
    byte_reader r(w.bytes);
    EXPECT_EQ(r.get_u8(), 0xab);
    EXPECT_EQ(r.get_i32(), -2);
    EXPECT_EQ(r.get_u16(), 0x1234);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 2u);
    uint8_t out[4] = {9, 9, 9, 9};
    // A read that does not fit copies nothing and marks the reader as failed for good. Later reads
    // return 0 even though two bytes are still there, so a caller can decode a whole record and
    // check ok() once at the end.
    EXPECT_FALSE(r.get_bytes(out, 4));  // two bytes left: nothing copied
    EXPECT_EQ(out[0], 9);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.get_i32(), 0);  // stays short
    EXPECT_EQ(r.get_u8(), 0);

    byte_reader big(w.bytes.data(), w.bytes.size());
    big.skip(SIZE_MAX);  // a huge length is refused, not wrapped
    EXPECT_FALSE(big.ok());
}

TEST_F(InTempDir, FirstStartGivesDefaultsAndWritesTheFullFile) {
    // The folder has no system.dat yet. Filling the globals first proves that the load itself sets
    // the defaults, rather than finding them already there.
    fill_block();
    system_dat_read();
    EXPECT_EQ(window_mode, 1);
    EXPECT_EQ(effects_on, 1);
    EXPECT_EQ(se_on, 1);
    EXPECT_EQ(music_on, 1);
    EXPECT_EQ(vblank_waits_on, 1);
    EXPECT_EQ(frame_step, 1);
    EXPECT_EQ(fps_display, 0);
    EXPECT_EQ(item_name_select, 0);
    EXPECT_EQ(story_progress, 0);
    EXPECT_EQ(database_open, 0);
    EXPECT_EQ(play_time, 0);
    // The last index of several arrays is checked, such as dungeon 13, flag 19 and kind 181,
    // because a reset loop that stops early would miss exactly those.
    EXPECT_EQ(dungeon_tries[13], 0);
    EXPECT_EQ(dungeon_flag_clears[4][19], 0);
    EXPECT_EQ(kill_count[181], 0);
    EXPECT_EQ(item_seen[1], 0);
    EXPECT_EQ(event_seen[0], 0);
    for (auto& table : score_table)
        for (auto& e : table) EXPECT_EQ(e.valid, 0);
    // The start values.
    EXPECT_EQ(current_run.help_on, 1);
    EXPECT_EQ(current_run.rules_version, 2);
    EXPECT_EQ(current_run.replay_state, 0);
    EXPECT_EQ(current_run.rec_on, 0);
    // The clock has not moved since the load, so the two times are equal.
    EXPECT_EQ(current_run.start_time, plat::ticks_ms());
    EXPECT_EQ(keymap_file.key[key_attack], 'C');

    ASSERT_TRUE(system_dat_write());
    EXPECT_EQ(fs::file_size("system.dat"), 17777u);
    // The save goes through a temporary file that is renamed over the target, so none may remain
    // after a success.
    EXPECT_FALSE(fs::exists("system.dat.tmp"));
}

TEST_F(InTempDir, RoundTripLaysEveryFieldAtItsOffset) {
    fill_block();
    // The saved play time is the stored total plus the time since the run began, hence the 1234
    // added to the expected value below.
    plat::test::advance_clock(1234);
    ASSERT_TRUE(system_dat_write());
    std::vector<uint8_t> b = read_bytes("system.dat");
    ASSERT_EQ(b.size(), 17777u);

    EXPECT_EQ(b[0], 0);     // vertical-blank waits
    EXPECT_EQ(b[1], 0xa5);  // reserved
    EXPECT_EQ(b[2], 1);     // database
    EXPECT_EQ(i32_at(b, 3), 4);
    EXPECT_EQ(b[7], 0);  // window mode
    EXPECT_EQ(b[8], 0);  // effects
    EXPECT_EQ(i32_at(b, 9), 0x01020304 + 1234);
    EXPECT_EQ(b[9], 0xd6);  // 0x010207d6, low byte first
    EXPECT_EQ(b[12], 0x01);
    EXPECT_EQ(b[13], 1);  // frame-rate display
    EXPECT_EQ(b[14], 0);  // sound effects before music
    EXPECT_EQ(b[15], 1);  // music
    EXPECT_EQ(b[16], 1);  // item-name entry
    EXPECT_EQ(i32_at(b, 17), 7);
    EXPECT_EQ(i32_at(b, dungeon_off(0)), 100);
    EXPECT_EQ(i32_at(b, dungeon_off(0) + 4), 50);
    EXPECT_EQ(i32_at(b, dungeon_off(13)), 113);
    // A score entry: valid, three zero bytes, then its ints.
    size_t s = score_off(3, 2);
    // Row 2 of dungeon 3 starts at 21 + 3 * 1128 + 8 + 2 * 104 = 3621. Its floor is 10 + 2, and
    // its flags follow (f + 2) % 2, so flag 0 is 0 and flag 1 is 1.
    EXPECT_EQ(b[s], 1);
    EXPECT_EQ(b[s + 1] | b[s + 2] | b[s + 3], 0);
    EXPECT_EQ(i32_at(b, s + 4), 3);
    EXPECT_EQ(i32_at(b, s + 8), 12);
    EXPECT_EQ(i32_at(b, s + 12), 2);
    EXPECT_EQ(i32_at(b, s + 16), 100000 - 2000 - 3);
    EXPECT_EQ(i32_at(b, s + 20), 1700000002);
    EXPECT_EQ(i32_at(b, s + 24), 0);
    EXPECT_EQ(i32_at(b, s + 28), 1);
    // Row 9 lies past the seven rows in use.
    EXPECT_EQ(b[score_off(3, 9)], 0);
    EXPECT_EQ(i32_at(b, flag_clear_off(0, 0)), 0);
    EXPECT_EQ(i32_at(b, flag_clear_off(13, 19)), 13 * 20 + 19);
    // The last flag counter must end exactly where the kill counters begin.
    EXPECT_EQ(flag_clear_off(13, 19) + 4, 15813u);
    EXPECT_EQ(i32_at(b, kill_off(1)), 3);
    EXPECT_EQ(i32_at(b, kill_off(181)), 543);
    EXPECT_EQ(i32_at(b, item_off(214)), 0);
    EXPECT_EQ(i32_at(b, item_off(213)), 1);
    EXPECT_EQ(i32_at(b, event_off(0)), 1);
    EXPECT_EQ(i32_at(b, event_off(93)), 0);

    // Read back into a cleared block: everything comes back, the play time
    // now including the 1,234 ms of this run.
    std::vector<uint8_t> before = block_image();
    settings_defaults();
    // A reset during loading clears only the valid bytes of these tables, so whole entries are
    // emptied here. Old scores left in memory could otherwise pass for ones read back.
    for (auto& t : score_table)
        for (auto& e : t) e = score_entry{};
    system_dat_read();
    EXPECT_EQ(play_time, 0x01020304 + 1234);
    // block_image() encodes play_time as it stands, without the clock. The first image was taken
    // with the original total, so that value is put back before comparing.
    play_time = 0x01020304;
    EXPECT_EQ(block_image(), before);
}

TEST_F(InTempDir, PlayTimeGrowsByTheRunAndSaturates) {
    play_time = 5000;
    // Starting the run now makes the 750 ms below the only time added: 5000 + 750 = 5750.
    current_run.start_time = plat::ticks_ms();
    plat::test::advance_clock(750);
    EXPECT_EQ(play_time_now(), 5750);
    // Only 10 ms fit below the limit and 750 have passed, so the sum stops at INT32_MAX instead of
    // turning negative, which a later load would replace by 0.
    play_time = INT32_MAX - 10;
    EXPECT_EQ(play_time_now(), INT32_MAX);
    ASSERT_TRUE(system_dat_write());
    EXPECT_EQ(i32_at(read_bytes("system.dat"), 9), INT32_MAX);
    // The tick count wrapping between start and now still counts forward.
    play_time = 0;
    current_run.start_time = plat::ticks_ms() - 100u;
    EXPECT_EQ(play_time_now(), 100);
}

TEST_F(InTempDir, ShortMissingOrUnreadableFilesResetEverything) {
    fill_block();
    ASSERT_TRUE(system_dat_write());
    std::vector<uint8_t> good = read_bytes("system.dat");

    // Loading is all or nothing as to length: 17776 bytes are refused like an empty file, even
    // though every field but the last is complete. The cut at kill_off(90) + 2 = 16175 falls in
    // the middle of a counter, and the one at 21 comes after settings that are whole but are still
    // dropped.
    struct Case {
        const char* what;
        size_t keep;  // bytes of the good file kept; SIZE_MAX: no file; 0 too
        bool folder;
    } cases[] = {
        {"missing", SIZE_MAX, false},
        {"empty", 0, false},
        {"one byte short", 17776, false},
        {"cut inside the monster counters", kill_off(90) + 2, false},
        {"cut after the settings", 21, false},
        {"a folder", SIZE_MAX, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have left a file or a folder under this name; remove_all handles
        // both, and a missing path too.
        fs::remove_all("system.dat");
        if (c.folder)
            fs::create_directory("system.dat");
        else if (c.keep != SIZE_MAX)
            write_bytes("system.dat", std::vector<uint8_t>(good.begin(), good.begin() + c.keep));
        // Non-default values go back in for each case, or the reset made by the previous one would
        // satisfy the checks.
        fill_block();
        system_dat_read();
        EXPECT_EQ(frame_step, 1);
        EXPECT_EQ(window_mode, 1);
        EXPECT_EQ(story_progress, 0);
        EXPECT_EQ(reserved_byte, 0);
        EXPECT_EQ(dungeon_tries[0], 0);
        EXPECT_EQ(dungeon_flag_clears[13][19], 0);
        EXPECT_EQ(kill_count[10], 0);
        EXPECT_EQ(event_seen[0], 0);
        // Only the valid bytes of the top tens are cleared.
        EXPECT_EQ(score_table[2][0].valid, 0);
        // The score from fill_block, 99998, is still in memory, so a row's other fields mean
        // something only while valid is 1.
        EXPECT_EQ(score_table[2][0].score, 100000 - 2);
    }
}

TEST_F(InTempDir, LongerFileIsReadAsFarAsTheFormatGoes) {
    fill_block();
    std::vector<uint8_t> b = system_dat_encode(play_time);
    // The 500 extra bytes are not zero, so they would show if any were taken for data.
    b.insert(b.end(), 500, 0xee);
    write_bytes("system.dat", b);
    std::vector<uint8_t> before = block_image();
    settings_defaults();
    system_dat_read();
    EXPECT_EQ(block_image(), before);
}

TEST_F(InTempDir, OutOfRangeFieldsFallBackAloneAndTheRestIsKept) {
    fill_block();
    std::vector<uint8_t> good = system_dat_encode(play_time);
    struct Case {
        const char* what;
        size_t off;
        int width;  // 1 or 4
        int32_t value;
        // A lambda without captures converts to this plain function pointer. It reads the global
        // when called, after the load, not when the table is built.
        int32_t (*field)();
        int32_t expected;
    } cases[] = {
        {"frame step 3", 3, 4, 3, [] { return int32_t(frame_step); }, 1},
        {"frame step 0", 3, 4, 0, [] { return int32_t(frame_step); }, 1},
        {"frame step 2 kept", 3, 4, 2, [] { return int32_t(frame_step); }, 2},
        {"vblank waits 2", 0, 1, 2, [] { return int32_t(vblank_waits_on); }, 1},
        {"database 7", 2, 1, 7, [] { return int32_t(database_open); }, 0},
        {"window mode 255", 7, 1, 255, [] { return int32_t(window_mode); }, 1},
        {"effects 9", 8, 1, 9, [] { return int32_t(effects_on); }, 1},
        {"play time negative", 9, 4, -5, [] { return play_time; }, 0},
        {"fps 3", 13, 1, 3, [] { return int32_t(fps_display); }, 0},
        {"sound effects 2", 14, 1, 2, [] { return int32_t(se_on); }, 1},
        {"music 2", 15, 1, 2, [] { return int32_t(music_on); }, 1},
        {"item names 2", 16, 1, 2, [] { return int32_t(item_name_select); }, 0},
        {"story progress 15", 17, 4, 15, [] { return story_progress; }, 0},
        {"story progress -1", 17, 4, -1, [] { return story_progress; }, 0},
        {"story progress 14 kept", 17, 4, 14, [] { return story_progress; }, 14},
        {"reserved byte kept", 1, 1, 0x77, [] { return int32_t(reserved_byte); }, 0x77},
        {"tries negative", dungeon_off(5), 4, -1, [] { return dungeon_tries[5]; }, 0},
        {"clears negative", dungeon_off(5) + 4, 4, INT_MIN, [] { return dungeon_clears[5]; }, 0},
        {"flag clears negative", flag_clear_off(6, 3), 4, -9, [] { return dungeon_flag_clears[6][3]; }, 0},
        {"kill count negative", kill_off(17), 4, -1, [] { return kill_count[17]; }, 0},
        {"item seen 2", item_off(9), 4, 2, [] { return item_seen[9]; }, 0},
        {"event seen -1", event_off(93), 4, -1, [] { return event_seen[93]; }, 0},
        {"score valid 2", score_off(1, 0), 1, 2, [] { return int32_t(score_table[1][0].valid); }, 0},
        {"score dungeon 14", score_off(1, 0) + 4, 4, 14, [] { return int32_t(score_table[1][0].valid); }, 0},
        {"score dungeon -1", score_off(1, 0) + 4, 4, -1, [] { return int32_t(score_table[1][0].valid); }, 0},
        {"score character 6", score_off(1, 0) + 12, 4, 6, [] { return int32_t(score_table[1][0].valid); }, 0},
        {"score floor -2", score_off(1, 0) + 8, 4, -2, [] { return int32_t(score_table[1][0].valid); }, 0},
        {"score flag 5", score_off(1, 0) + 24, 4, 5, [] { return score_table[1][0].flags[0]; }, 0},
        {"score of a good entry kept", score_off(1, 0) + 16, 4, 42, [] { return score_table[1][0].score; }, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages one field of a fresh copy, so faults never add up. A bad setting or
        // counter falls back to its own default, such as 1 for the frame step and 0 for a count.
        // In a score row, a bad dungeon, floor or character makes the whole row invalid, while a
        // bad flag is cleared alone.
        std::vector<uint8_t> b = good;
        if (c.width == 1)
            b[c.off] = static_cast<uint8_t>(c.value);
        else
            set_i32_at(b, c.off, c.value);
        write_bytes("system.dat", b);
        settings_defaults();
        system_dat_read();
        EXPECT_EQ(c.field(), c.expected);
        // The rest of the file was kept.
        EXPECT_EQ(dungeon_tries[13], 113);
        EXPECT_EQ(kill_count[181], 543);
        EXPECT_EQ(score_table[4][3].valid, 1);
        // rfind with position 0 matches only at the start, so this asks whether the name begins
        // with "story". Those cases change the value themselves and have already been checked
        // above.
        if (std::string(c.what).rfind("story", 0) != 0) {
            EXPECT_EQ(story_progress, 7);
        }
    }
}

TEST_F(InTempDir, GarbageFilesNeverCrashAndGiveOnlyValuesInRange) {
    // A fixed seed repeats the same bytes on every run with the same library, so a failure can be
    // reproduced.
    std::srand(99);
    for (int round = 0; round < 20; ++round) {
        // The full length matters: a shorter file would be reset as a whole and its random fields
        // would not reach the range checks.
        std::vector<uint8_t> b(17777);
        for (uint8_t& x : b) x = static_cast<uint8_t>(std::rand());
        write_bytes("system.dat", b);
        system_dat_read();
        EXPECT_TRUE(frame_step == 1 || frame_step == 2 || frame_step == 4);
        for (uint8_t f : {vblank_waits_on, database_open, window_mode, effects_on, fps_display, se_on, music_on,
                          item_name_select})
            EXPECT_LE(f, 1);
        EXPECT_GE(play_time, 0);
        EXPECT_GE(story_progress, 0);
        EXPECT_LE(story_progress, 14);
        for (int d = 0; d < dungeon_count; ++d) {
            EXPECT_GE(dungeon_tries[d], 0);
            for (const score_entry& e : score_table[d])
                if (e.valid) {
                    // The cast turns a negative number into a huge one, so a single comparison
                    // checks both ends: -1 becomes 4294967295. Rows that are not valid are
                    // skipped, as their fields carry no promise.
                    EXPECT_LT(static_cast<unsigned>(e.dungeon), 14u);
                    EXPECT_LT(static_cast<unsigned>(e.character), 6u);
                }
        }
        for (int32_t k : kill_count) EXPECT_GE(k, 0);
    }
}

TEST_F(InTempDir, AFailedWriteKeepsTheOldFileAndSaysSo) {
    fill_block();
    ASSERT_TRUE(system_dat_write());
    std::vector<uint8_t> old = read_bytes("system.dat");

    // The temporary file cannot be made: the old records stay as they were.
    fs::create_directory("system.dat.tmp");
    // Memory now differs from the file, so an unwanted write would change the bytes compared
    // below.
    story_progress = 3;
    // googletest allows one stderr capture at a time, so each is fetched before the next begins.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(system_dat_write());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("system.dat"), std::string::npos) << err;
    EXPECT_EQ(read_bytes("system.dat"), old);
    fs::remove("system.dat.tmp");

    // The target is a folder: the rename fails and the temporary file goes.
    fs::remove("system.dat");
    fs::create_directory("system.dat");
    // The entry inside lets the test see that a failed save leaves the folder and its contents
    // alone. An empty folder could be deleted by a plain remove.
    fs::create_directory("system.dat/keep");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(system_dat_write());
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_TRUE(fs::is_directory("system.dat/keep"));
    EXPECT_FALSE(fs::exists("system.dat.tmp"));
}

TEST_F(InTempDir, AReadOnlyFileIsKeptAsItIsAndSaysSo) {
    fill_block();
    ASSERT_TRUE(system_dat_write());
    const std::vector<uint8_t> old = read_bytes("system.dat");
    // Made read-only by its owner: neither rewritten nor replaced by the
    // rename (which the folder's permission alone would allow), also for a
    // run as root.
    fs::permissions("system.dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // With a changed value, the comparison with the old bytes fails if the file is rewritten in
    // spite of its mode.
    story_progress = 5;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(system_dat_write());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("read-only"), std::string::npos) << err;
    EXPECT_EQ(read_bytes("system.dat"), old);
    // The mode is compared too, since a file swapped in by a rename would bring its own
    // permissions.
    EXPECT_EQ(fs::status("system.dat").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(fs::exists("system.dat.tmp"));

    // Writable again: written as ever.
    fs::permissions("system.dat", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(system_dat_write());
    EXPECT_NE(read_bytes("system.dat"), old);
}

TEST_F(InTempDir, KeyMapKeepsDefaultsForMissingOrEmptySlots) {
    // Builds a key map file: seven 4-byte masks, then seven key bytes, 35 in all. The default 0xff
    // matches no slot, so no key is zeroed, and resize then cuts the image or pads it. The masks
    // start at 0x10000 and the keys are digits, neither of which occur in the built-in map, so
    // each value shows where it came from.
    auto image = [](int n_bytes, uint8_t zero_key_slot = 0xff) {
        byte_writer w;
        for (int i = 0; i < 7; ++i) w.put_i32(0x10000 << i);
        for (int i = 0; i < 7; ++i) w.put_u8(i == zero_key_slot ? 0 : static_cast<uint8_t>('0' + i));
        w.bytes.resize(static_cast<size_t>(n_bytes), 0x55);
        return w.bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool present;
        // Values count only when whole. Ten bytes hold two masks and half of a third, so slots 0
        // and 1 come from the file; 30 bytes hold all seven masks and two keys.
        int masks_from_file;  // slots 0..n-1 take the file's mask
        int keys_from_file;   // slots 0..n-1 take the file's key
        int zero_key_slot;
    } cases[] = {
        {"missing", {}, false, 0, 0, -1},
        {"empty", {}, true, 0, 0, -1},
        {"whole", image(35), true, 7, 7, -1},
        {"longer", image(40), true, 7, 7, -1},
        {"masks only", image(28), true, 7, 0, -1},
        {"two keys", image(30), true, 7, 2, -1},
        {"cut inside the third mask", image(10), true, 2, 0, -1},
        {"a key of 0", image(35, 3), true, 7, 7, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("keymap.dat");
        if (c.present) write_bytes("keymap.dat", c.bytes);
        // The record starts empty, so the defaults expected below must be put there by the loader.
        keymap_file = key_map_record{};
        keymap_load_file("keymap.dat");
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(keymap_file.pad_mask[i], i < c.masks_from_file ? 0x10000 << i : keymap_default.pad_mask[i]);
            // A stored key of 0 means no key: slot 3 keeps the built-in 'S' but still takes its
            // mask from the file.
            bool from_file = i < c.keys_from_file && i != c.zero_key_slot;
            EXPECT_EQ(keymap_file.key[i], from_file ? '0' + i : keymap_default.key[i]) << "slot " << i;
        }
    }
    // The built-in map.
    const int masks[7] = {0x80, 0x40, 0x10, 0x200, 0x100, 0x20, 0x1000};
    // The eighth element is the string's terminator; the loop compares seven.
    const char keys[8] = "CXZSRAW";
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(keymap_default.pad_mask[i], masks[i]);
        EXPECT_EQ(keymap_default.key[i], keys[i]);
    }
}

TEST_F(InTempDir, DataFileMustBeginWithTheImage) {
    std::vector<uint8_t> image(3632);
    // The varying pattern makes a comparison at a shifted position fail, which equal bytes would
    // not.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + 3);
    // SetUp has made this folder already; create_directory then does nothing and raises no error.
    fs::create_directory("stdata");
    struct Case {
        const char* what;
        int change;  // -1 none
        long size;   // bytes written; -1 no file, -2 a folder
        bool passes;
    } cases[] = {
        {"equal", -1, 3632, true},
        {"extra bytes after", -1, 5000, true},
        {"one byte short", -1, 3631, false},
        {"empty", -1, 0, false},
        {"first byte differs", 0, 3632, false},
        {"last byte differs", 3631, 3632, false},
        {"missing", -1, -1, false},
        {"a folder", -1, -2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("stdata/stdata.dat");
        if (c.size == -2) {
            fs::create_directory("stdata/stdata.dat");
        } else if (c.size >= 0) {
            std::vector<uint8_t> b = image;
            // Shrinks the image or extends it with filler. Only the first 3632 bytes are compared,
            // so 5000 bytes pass and 3631 do not.
            b.resize(static_cast<size_t>(c.size), 0x42);
            // Flipping one bit at index 0 or 3631 shows that the comparison covers both ends of
            // the image.
            if (c.change >= 0) b[static_cast<size_t>(c.change)] ^= 1;
            write_bytes("stdata/stdata.dat", b);
        }
        EXPECT_EQ(stdata_matches("stdata/stdata.dat", image.data(), image.size()), c.passes);
    }
}

using InTempDirDeathTest = InTempDir;

// stderr carries the message as UTF-8.
const char* utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST_F(InTempDirDeathTest, DataFileMismatchEndsWithTheMessageAndStatus1) {
    // The fast style forks at the tested statement, so the child keeps the current folder and the
    // globals set up so far. Its exit does not end the test, and the files it writes are visible
    // here.
    GTEST_FLAG_SET(death_test_style, "fast");
    std::vector<uint8_t> image(3632, 0x11);
    fs::create_directory("stdata");
    write_bytes("stdata/stdata.dat", std::vector<uint8_t>(3632, 0x12));
    EXPECT_EXIT(stdata_check_file("stdata/stdata.dat", image.data(), image.size()), testing::ExitedWithCode(1),
                utf8(u8"データファイルが不正です。終了します。"));
    // Before start-up is done nothing is written.
    EXPECT_FALSE(fs::exists("system.dat"));
    // A matching file lets start-up go on.
    write_bytes("stdata/stdata.dat", image);
    // This call runs in the test process itself, so a wrong mismatch would end the whole program.
    stdata_check_file("stdata/stdata.dat", image.data(), image.size());
}

TEST_F(InTempDirDeathTest, StartUpChecksTheDataFileFirst) {
    GTEST_FLAG_SET(death_test_style, "fast");
    // One byte short of the image, so loading must stop before any settings are read.
    std::vector<uint8_t> cut(stdata_image, stdata_image + 3631);
    write_bytes("stdata/stdata.dat", cut);
    EXPECT_EXIT(system_dat_read(), testing::ExitedWithCode(1), utf8(u8"データファイルが不正です。終了します。"));
    fs::remove("stdata/stdata.dat");
    // The expected text is a pattern searched for anywhere in stderr, so the first sentence is
    // enough.
    EXPECT_EXIT(system_dat_read(), testing::ExitedWithCode(1), utf8(u8"データファイルが不正です。"));
    // The shipped image with bytes after it passes.
    cut.assign(stdata_image, stdata_image + 3632);
    cut.resize(4000, 0);
    write_bytes("stdata/stdata.dat", cut);
    system_dat_read();
    // There is no system.dat here, so passing the check leads on to the defaults.
    EXPECT_EQ(frame_step, 1);
}

TEST_F(InTempDirDeathTest, FatalExitAfterStartUpKeepsTheRecords) {
    GTEST_FLAG_SET(death_test_style, "fast");
    // With this set, a fatal exit saves the records first; the mismatch test above runs with it
    // false and finds no file.
    startup_done = true;
    // Set before the fork, so the child inherits the 77 and writes it out. The parent then reads
    // it from the shared folder.
    kill_count[5] = 77;
    EXPECT_EXIT(fatal_exit("イベントファイルが不正です。終了します。"), testing::ExitedWithCode(1),
                utf8(u8"イベントファイルが不正です。"));
    std::vector<uint8_t> b = read_bytes("system.dat");
    ASSERT_EQ(b.size(), 17777u);
    EXPECT_EQ(i32_at(b, kill_off(5)), 77);
}

}  // namespace
