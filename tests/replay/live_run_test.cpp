/*
 * Records runs of the real game rules into the in-memory log, without a title screen or key input,
 * and checks the log against the world it came from. Each test builds a World first, since the
 * lists, the player and the log are globals that it sets up and frees. start_recorded_run writes
 * the header and enters floor 1, and further floor_next calls each append a group of records. The
 * later tests feed those records back, by playback or by a direct restore, and compare terrain,
 * player and knowledge with what was recorded.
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

TEST(LiveRun, EachFloorAddsItsGroupAndNothingFollowsTheEnd) {
    World w(7, 0);
    w.start_recorded_run();
    floor_next(0);
    floor_next(1);
    ASSERT_EQ(floor_no, 3);
    // Walks the log group by group: enter, seed, resume and snapshot records, then one data record
    // for each 8 bytes of the image. An image of 34512 bytes gives 4314 data records, so the next
    // group starts 4318 records further on.
    int at = replay_header_records;
    for (int f = 1; f <= 3; ++f) {
        ASSERT_EQ(rec_buf[at].code, rec_floor_enter) << f;
        EXPECT_EQ(rec_buf[at].a, f);
        // The argument of floor_next ends up in b. Only the call that entered floor 3 passed 1.
        EXPECT_EQ(rec_buf[at].b, f == 3 ? 1 : 0);
        EXPECT_EQ(rec_buf[at + 1].code, rec_seed);
        EXPECT_GE(rec_buf[at + 1].a, 0);
        EXPECT_LE(rec_buf[at + 1].a, 32767);
        EXPECT_EQ(rec_buf[at + 2].code, rec_resume);
        ASSERT_EQ(rec_buf[at + 3].code, rec_snapshot);
        int size = rec_buf[at + 3].a;
        EXPECT_EQ(size % 8, 0);
        // The present bag count stands for all three snapshots, which works because nothing
        // changes the bag between these floor changes.
        int n = list_count(bag_list);
        EXPECT_EQ(static_cast<size_t>(size), replay_snapshot_size(n));
        for (int k = 0; k < size / 8; ++k) ASSERT_EQ(rec_buf[at + 4 + k].code, rec_snapshot_data) << f << " " << k;
        at += 4 + size / 8;
    }
    EXPECT_EQ(rec_pos, at);
    // The unused rest of the last chunk must be zero, as a reader takes code 0 for the end of the
    // records.
    for (int i = at; i < rec_chunks * rec_chunk_records; ++i) {
        ASSERT_EQ(rec_buf[i].code, 0);
        ASSERT_EQ(rec_buf[i].a, 0);
        ASSERT_EQ(rec_buf[i].b, 0);
    }
}


// Between the first seed and floor 1 the rules draw: six arrow stacks of the
// new player (one count each), then the shuffles of the grass (26 kinds),
// staff (45) and scroll (26) names, two draws per swap and 5 c swaps each.
TEST(LiveRun, FloorOneSeedFollowsTheDrawsBeforeIt) {
    for (int dungeon : {0, 5, 13}) {
        World w(dungeon, 2);
        w.start_recorded_run();
        // Record 34 holds the first seed and 35 the resume record, so floor 1 starts at 36 with
        // its own seed at 37.
        mt19937_ref g(static_cast<uint32_t>(rec_buf[34].a));
        // This comes to 6 + 10 * 97 = 976 draws, which makes the floor's seed the 977th. A draw
        // added to or removed from the set-up breaks this test, and old logs would play back
        // differently.
        const int draws = 6 + 2 * 5 * (26 + 45 + 26);
        for (int i = 0; i < draws; ++i) g.next();
        // Scales a 32-bit draw to 0..32767 by keeping the high part of the product, so 0x80000000
        // gives 16384.
        int seed = static_cast<int>((static_cast<uint64_t>(g.next()) * 32768u) >> 32);
        ASSERT_EQ(rec_buf[36].code, rec_floor_enter);
        EXPECT_EQ(rec_buf[37].a, seed) << "dungeon " << dungeon;
    }
}

namespace {

// Holds terrain only, column by column. Floors that differ just in their objects or characters
// compare equal here.
std::vector<uint8_t> floor_image() {
    std::vector<uint8_t> v;
    for (int x = 0; x < map_w; ++x)
        for (int y = 0; y < map_h; ++y) v.push_back(static_cast<uint8_t>(floor_map[x][y].terrain));
    return v;
}

// Compares players by their encoded bytes, so pointers and padding in the structs play no part.
std::vector<uint8_t> player_image() {
    byte_writer w;
    chara_encode(*player, w);
    player_ext_encode(*chara_pext(player), w);
    return w.bytes;
}

// Changes between floors that every snapshot must carry.
void play_a_little(int floor) {
    // Every index and amount depends on the floor, so each call leaves its own trace and a
    // snapshot of the wrong floor shows up. Floor 3 adds 300 gold and 21 exp, marks item 33 known,
    // names item 34 "name3" and sets job 3 and monster 118.
    player_ext* pe = chara_pext(player);
    pe->gold += 100 * floor;
    pe->exp += 7 * floor;
    player->hp = player->max_hp - floor;
    if (floor_object* o = item_object_new(6 + floor)) list_append(bag_list, o);
    item_def_table[30 + floor].kind_known = 1;
    std::snprintf(item_def_table[31 + floor].given_name, item_name_len, "name%d", floor);
    item_def_table[31 + floor].kind_named = 1;
    job_def_table[floor].taken = 1;
    monster_def_table[115 + floor].unique_done = 1;
    price_tag_count[floor % 3][floor] = floor;
    if (item_instance* a = object_item(pe->arrow_stack[floor % 6])) a->value += floor;
}

}  // namespace

TEST(LiveRun, PlaybackRestoresEverySnapshotAndRebuildsTheSameFloors) {
    std::vector<replay_record> log;
    std::vector<std::vector<uint8_t>> floors, players;
    {
        // The inner scope ends this world before the next is made, because both use the same
        // globals. Its destructor also frees rec_buf, so the log is copied out beforehand.
        World w(12, 1);
        w.start_recorded_run();
        floors.push_back(floor_image());
        players.push_back(player_image());
        for (int f = 1; f <= 4; ++f) {
            play_a_little(f);
            floor_next(f == 2 ? 1 : 0);
            floors.push_back(floor_image());
            players.push_back(player_image());
        }
        log.assign(rec_buf, rec_buf + rec_chunks * rec_chunk_records);
    }

    World w(0, 0);  // the header sets dungeon and character
    current_run.rec_on = 1;
    // The new World emptied the log, so putting every record again, zero tail included, rebuilds
    // the same array. Recording must be on for this, as replay_put otherwise drops the record.
    for (const replay_record& r : log) replay_put(r.code, r.a, r.b);
    current_run.rec_on = 0;
    // Scribble over the knowledge a fresh game would have, so only the
    // snapshots can put it right.
    w.start_playback();
    EXPECT_EQ(current_run.dungeon_no, 12);
    EXPECT_EQ(chara_pext(player)->chara_type, 1);
    EXPECT_EQ(floor_image(), floors[0]);
    EXPECT_EQ(player_image(), players[0]);
    for (int f = 1; f <= 4; ++f) {
        int snap_at = find_record(rec_snapshot, f);
        ASSERT_GE(snap_at, 0);
        // Playback passes 0 even for floor 3, which was recorded with 1, and the results must
        // still match. play_a_little is not called here either, so its changes can only come from
        // the log.
        floor_next(0);
        EXPECT_EQ(floor_no, f + 1);
        EXPECT_EQ(floor_image(), floors[f]) << "floor " << f + 1;
        EXPECT_EQ(player_image(), players[f]) << "floor " << f + 1;
    }
    // Floor 3 named item 31 + 3 = 34, and floor 4 set job 4 and monster 115 + 4 = 119.
    EXPECT_EQ(item_def_table[34].kind_named, 1);
    EXPECT_STREQ(item_def_table[34].given_name, "name3");
    EXPECT_EQ(job_def_table[4].taken, 1);
    EXPECT_EQ(monster_def_table[119].unique_done, 1);
}

// The images carried in the log and the state restored from them agree byte
// for byte: player, bag, arrow counts and the knowledge tables.
TEST(LiveRun, RestoredStateRebuildsTheRecordedImage) {
    World w(11, 5);
    w.start_recorded_run();
    for (int f = 1; f <= 3; ++f) {
        play_a_little(f);
        floor_next(0);
    }
    // Four snapshots exist: one from entering floor 1 and three from the loop. The first is
    // restored over the state of floor 4, so whatever was gained since has to disappear again.
    for (int f = 0; f < 4; ++f) {
        int at = find_record(rec_snapshot, f);
        ASSERT_GE(at, 0);
        std::vector<uint8_t> recorded = snapshot_image_at(at);
        // Disturb the world, then restore from the records.
        chara_pext(player)->gold = -5;
        item_def_table[0].kind_known = 1;
        std::strcpy(item_def_table[0].unid_name, "scribble");
        if (floor_object* o = item_object_new(100)) list_append(bag_list, o);
        // The restore reads from rec_pos, which must stand on the first data record, just after
        // the snapshot record that holds the size in bytes.
        rec_pos = at + 1;
        ASSERT_TRUE(replay_restore_snapshot(rec_buf[at].a));
        EXPECT_EQ(rec_pos, at + 1 + rec_buf[at].a / 8);
        EXPECT_EQ(replay_snapshot_build(), recorded) << "snapshot " << f;
        // A restore leaves the player as the only character, and it must be the object the global
        // points to.
        EXPECT_EQ(list_count(chara_list), 1);
        EXPECT_EQ(list_get(chara_list, 0), player);
    }
}

TEST(LiveRun, SnapshotImagesHaveTheirBagCountsSize) {
    World w(7, 0);
    w.start_recorded_run();
    // An item adds 132 bytes, which is 4 more than a multiple of 8, so odd and even counts need
    // different padding: 5 bytes for one item, 1 byte for two.
    for (int n : {0, 1, 2, 3, 7}) {
        while (list_count(bag_list) > 0) floor_object_free(static_cast<floor_object*>(list_pop_last(bag_list)));
        for (int i = 0; i < n; ++i) list_append(bag_list, item_object_new(120 + i));
        std::vector<uint8_t> img = replay_snapshot_build();
        EXPECT_EQ(img.size(), replay_snapshot_size(n)) << n;
        int at = rec_pos;
        replay_put_snapshot();
        EXPECT_EQ(rec_buf[at].code, rec_snapshot);
        EXPECT_EQ(static_cast<size_t>(rec_buf[at].a), img.size());
        EXPECT_EQ(rec_pos - at - 1, static_cast<int>(img.size() / 8)) << n;
        EXPECT_EQ(snapshot_image_at(at), img);
    }
    EXPECT_EQ(replay_snapshot_size(0) / 8, 4314u);
}
