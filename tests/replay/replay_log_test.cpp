/*
 * Tests the record log by itself, with no lists, player or floor: how it grows, what the header
 * holds, how reading applies records, how the result is written in, and what happens when it can't
 * grow. The tests read rec_buf, rec_pos and rec_chunks directly, so they depend on the exact index
 * of each header record. Writing goes through replay_put, and reading starts by setting rec_pos
 * back to 0. Seeds are checked by comparing the game's next draw with one from mt19937_ref.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/dungeon_def.h"
#include "data/item_def.h"
#include "data/job_def.h"
#include "data/monster_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/records/chara_codec.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "frontend/replay_log.h"
#include "platform/platform.h"
#include "replay/mt_ref.h"
#include "replay/run_world.h"

using namespace replaytest;

namespace {


// The log and the run state outlive a test, so they are cleared on both sides of it. TearDown also
// runs after a failed ASSERT, which keeps one failure from spreading to the next test.
class ReplayLog : public ::testing::Test {
protected:
    void SetUp() override {
        replay_free();
        current_run.replay_state = 0;
    }
    void TearDown() override {
        replay_free();
        current_run.replay_state = 0;
    }
};

}  // namespace

TEST_F(ReplayLog, AppendGrowsByWholeChunksAndHonoursTheRecordFlag) {
    current_run.rec_on = 0;
    // With recording off, a put doesn't even allocate the array.
    replay_put(118, 1, 0);
    EXPECT_EQ(rec_pos, 0);
    EXPECT_EQ(rec_buf, nullptr);

    current_run.rec_on = 1;
    replay_put(118, 1, 0);
    EXPECT_EQ(rec_chunks, 1);
    // Together with the put before it, this fills the chunk exactly. Growth has to wait for the
    // next put, which finds no room.
    for (int i = 1; i < rec_chunk_records; ++i) replay_put(119, i, -i);
    EXPECT_EQ(rec_pos, rec_chunk_records);
    EXPECT_EQ(rec_chunks, 1);
    replay_put(120, 7, 8);
    EXPECT_EQ(rec_chunks, 2);
    EXPECT_EQ(rec_buf[rec_chunk_records].a, 7);
    // The last record of the first chunk must survive the growth.
    EXPECT_EQ(rec_buf[rec_chunk_records - 1].b, -(rec_chunk_records - 1));
    // The rest of the new chunk is zero records.
    EXPECT_EQ(rec_buf[2 * rec_chunk_records - 1].code, 0);

    current_run.rec_on = 0;
    replay_put(121, 0, 0);
    EXPECT_EQ(rec_pos, rec_chunk_records + 1);

    replay_free();
    EXPECT_EQ(rec_buf, nullptr);
    EXPECT_EQ(rec_pos, 0);
    EXPECT_EQ(rec_chunks, 0);
    EXPECT_EQ(current_run.rec_on, 0);
}

TEST_F(ReplayLog, NewRecordingWritesTheHeaderAndSeedsTheGenerator) {
    current_run.dungeon_no = 9;
    current_run.chara_type = 4;
    play_time = 123456;
    // A known generator state makes the seed that replay_begin draws predictable: it is the first
    // draw from 77, scaled to 0..32767.
    plat::mt_seed(77);
    mt19937_ref before(77);
    int expect_seed = before.draw(0, 32767);

    replay_begin(2, nullptr);
    EXPECT_EQ(current_run.replay_state, 2);
    EXPECT_EQ(current_run.rec_on, 1);
    ASSERT_EQ(rec_pos, replay_header_records);
    // Eight records carry sixteen magic values, two in each.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(rec_buf[i].code, rec_header);
        EXPECT_EQ(rec_buf[i].a, replay_magic[2 * i]);
        EXPECT_EQ(rec_buf[i].b, replay_magic[2 * i + 1]);
    }
    // Records 8 to 12. The floor and the last two stay 0 until the run's result is written over
    // them.
    const replay_record expect[] = {
        {rec_dungeon, 9, 0}, {rec_final_floor, 0, 0}, {rec_character, 4, 0}, {rec_header, 0, 0}, {rec_header, 0, 0},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rec_buf[8 + i].code, expect[i].code) << i;
        EXPECT_EQ(rec_buf[8 + i].a, expect[i].a) << i;
    }
    for (int i = 13; i <= 32; ++i) EXPECT_EQ(rec_buf[i].code, rec_header);
    EXPECT_EQ(rec_buf[33].code, rec_header);
    EXPECT_EQ(rec_buf[33].a, 123456);
    EXPECT_EQ(rec_buf[34].code, rec_seed);
    EXPECT_EQ(rec_buf[34].a, expect_seed);
    EXPECT_EQ(rec_buf[35].code, rec_resume);

    // The first seed took effect at once.
    mt19937_ref after(static_cast<uint32_t>(expect_seed));
    // This only matches if replay_begin draws nothing more after seeding.
    EXPECT_EQ(rnd(0, 1000000), after.draw(0, 1000000));
    // The fixture doesn't reset play_time, so the test does.
    play_time = 0;
}

TEST_F(ReplayLog, ReadingAppliesHeaderRecordsAndSeedsOnTheWay) {
    current_run.rec_on = 1;
    replay_put(rec_header, 'Y', 'P');
    replay_put(rec_dungeon, 12, 0);
    replay_put(rec_final_floor, 33, 0);
    replay_put(rec_character, 3, 0);
    replay_put(rec_seed, 4321, 0);
    replay_put(rec_resume, 0, 0);
    replay_put(130, -1, 1);
    replay_put(rec_seed, 99, 0);
    replay_put(rec_name_none, 0, 0);
    // Rewinds to read what was just written. The dungeon and character are zeroed so that the
    // values checked below can only come from the records.
    rec_pos = 0;
    current_run.dungeon_no = 0;
    current_run.chara_type = 0;

    // One call goes through the header and seed records, applies each, and returns the first
    // record of another kind, here the resume record.
    replay_record r = replay_next();
    EXPECT_EQ(r.code, rec_resume);
    EXPECT_EQ(current_run.dungeon_no, 12);
    EXPECT_EQ(current_run.chara_type, 3);
    EXPECT_EQ(replay_floor, 33);
    mt19937_ref g(4321);
    int want = g.draw(0, 99);
    r = replay_next();
    EXPECT_EQ(r.code, 130);
    EXPECT_EQ(r.a, -1);
    EXPECT_EQ(r.b, 1);
    // The first draw from seed 4321 is still to come, so reading record 130 used up no random
    // number.
    EXPECT_EQ(rnd(0, 99), want);
    // A seed met between two other records reseeds before the next one returns.
    r = replay_next();
    EXPECT_EQ(r.code, rec_name_none);
    mt19937_ref g2(99);
    EXPECT_EQ(rnd(0, 99), g2.draw(0, 99));
    // Past the records: zero records, however often asked.
    rec_pos = rec_chunks * rec_chunk_records - 1;
    EXPECT_EQ(replay_next().code, 0);
    EXPECT_EQ(replay_next().code, 0);
    EXPECT_EQ(replay_next().a, 0);
}

TEST_F(ReplayLog, ResultHeaderRewritesOnlyRecordsEightToThirtyTwo) {
    current_run.dungeon_no = 2;
    current_run.chara_type = 1;
    replay_begin(2, nullptr);
    replay_put(140, 0, 1);
    // The play time, first seed and resume record lie just behind the rewritten part. A playback
    // needs the seed, so they must not change.
    replay_record tail[3] = {rec_buf[33], rec_buf[34], rec_buf[35]};
    current_run.dungeon_no = 2;
    floor_no = 21;
    int32_t flags[limited_flag_count] = {1, 0, 1};
    replay_write_result_header(98765, 1700000000, flags);
    // The position is left behind the rewritten part rather than at the end of the run, and
    // recording is on, so a further put would land on record 33.
    EXPECT_EQ(rec_pos, 33);
    EXPECT_EQ(current_run.rec_on, 1);
    EXPECT_EQ(rec_buf[8].a, 2);
    EXPECT_EQ(rec_buf[9].code, rec_final_floor);
    EXPECT_EQ(rec_buf[9].a, 21);
    EXPECT_EQ(rec_buf[10].a, 1);
    // The first two arguments go to records 11 and 12, and the flags follow one per record from
    // 13.
    EXPECT_EQ(rec_buf[11].a, 98765);
    EXPECT_EQ(rec_buf[12].a, 1700000000);
    EXPECT_EQ(rec_buf[13].a, 1);
    EXPECT_EQ(rec_buf[14].a, 0);
    EXPECT_EQ(rec_buf[15].a, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rec_buf[33 + i].code, tail[i].code);
        EXPECT_EQ(rec_buf[33 + i].a, tail[i].a);
    }
    EXPECT_EQ(rec_buf[36].code, 140);  // the run's records stay
    // floor_no is another global that the fixture leaves alone.
    floor_no = 0;
}

TEST(ReplaySnapshotSize, FollowsTheLayoutForEveryBagCount) {
    // The sizes are written out as plain numbers so that a mistake in the formula below can't
    // hide. Three items give 34511 + 396 = 34907, rounded up to 34912.
    const struct {
        int bag;
        size_t size;
    } cases[] = {{0, 34512}, {1, 34648}, {2, 34776}, {3, 34912}, {7, 35440}};
    for (const auto& c : cases) {
        EXPECT_EQ(replay_snapshot_size(c.bag), c.size) << c.bag;
        EXPECT_EQ(replay_snapshot_size(c.bag), (34511 + 132 * static_cast<size_t>(c.bag) + 7) / 8 * 8);
    }
}

// When the array cannot grow any more, recording stops for the rest of the
// run and what was recorded stays; a new log records again.
TEST_F(ReplayLog, AFailedGrowthStopsRecordingInsteadOfCrashing) {
    current_run.rec_on = 1;
    replay_put(118, 1, 2);
    const int real_chunks = rec_chunks;
    // Pretend the array has reached the largest size a log may take.
    rec_chunks = (1 << 30) / (rec_chunk_records * static_cast<int>(sizeof(replay_record)));
    rec_pos = rec_chunks * rec_chunk_records;
    replay_put(119, 0, 0);
    EXPECT_TRUE(rec_grow_failed);
    EXPECT_EQ(current_run.rec_on, 0);
    // rec_grow_failed is kept apart from rec_on for this case: turning recording on again must not
    // let a record through, or the log would have a gap.
    current_run.rec_on = 1;  // a screen closing switches recording back on
    replay_put(120, 0, 0);
    EXPECT_EQ(rec_pos, rec_chunks * rec_chunk_records);
    // The true size goes back before the log is used again.
    rec_chunks = real_chunks;
    rec_pos = 1;
    EXPECT_EQ(rec_buf[0].code, 118);
    // Freeing the log clears the failure, so the next put allocates anew and lands at index 0.
    replay_free();
    EXPECT_FALSE(rec_grow_failed);
    current_run.rec_on = 1;
    replay_put(121, 0, 0);
    EXPECT_EQ(rec_pos, 1);
}
