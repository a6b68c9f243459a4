// The whole round by keys, from the title as a player goes: a live run
// chosen through the selects and played by the autoplayer to its death, its
// score sheet, its entry in the dungeon's top ten, its replay saved into a
// slot; then the replay chosen from the title's list and played back to the
// same end, its sheet showing the same score, and nothing of the records or
// the slot changed by it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "autoplay/brain.h"
#include "autoplay/world_hash.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/turn/dungeon_ctl.h"
#include "dungeon/turn/turn_ctl.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/shell.h"
#include "frontend/replay_files.h"
#include "frontend/replay_log.h"
#include "frontend/score.h"
#include "frontend/title.h"
#include "platform/platform.h"
#include "support/root_run.h"

namespace {

constexpr int vk_down = 0x28;

// What a run came to, seen through the same hooks the corpus uses: the world
// at every floor change and as the fallen player reaches the floor's event
// (before the game over's own identification of the bag, live only).
struct seen_run {
    std::vector<uint64_t> floors;
    uint64_t death = 0;
    int turn = -1;
};
seen_run* seen = nullptr;

void note_floor(int) {
    if (seen) seen->floors.push_back(autoplay::world_hash());
}

void note_command(int type) {
    const player_ext* pe = chara_pext(player);
    if (!seen || type != msg_cmd_floor_event || !pe || pe->dungeon_state != dstate_dead || seen->death) return;
    seen->death = autoplay::world_hash();
    seen->turn = pe->turn;
}

std::vector<uint8_t> file_bytes(const std::string& path) {
    std::vector<uint8_t> out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
        std::fclose(f);
    }
    return out;
}

class RoundTrip : public yptest::RootRun {
protected:
    void TearDown() override {
        floor_change_observer = nullptr;
        dnormal_trace = nullptr;
        seen = nullptr;
        RootRun::TearDown();
    }
    // The one scene under the root, or null.
    const tas_class* scene() const {
        for (int i = 0; i < root->children->count; ++i) {
            const tas_class* c = static_cast<tas_task*>(root->children->items[i])->cls;
            if (c == &tas_ctr_title || c == &tas_ctr_dungeon || c == &tas_ctr_putscore_control ||
                c == &tas_ctr_replaysave_control)
                return c;
        }
        return nullptr;
    }
    tas_task* title() const { return tas_find_child(root, &tas_ctr_title); }
    // A key pressed and let go, with frames for the screens to answer.
    void tap(int vk) {
        press({vk});
        frame(3);
    }
    bool run_until(const tas_class* want, int frames) {
        for (int i = 0; i < frames && scene() != want; ++i) frame();
        return scene() == want;
    }
};

TEST_F(RoundTrip, ALiveRunSavedIntoASlotPlaysBackFromTheTitleToTheSameEnd) {
    floor_change_observer = note_floor;
    dnormal_trace = note_command;
    frame(5);
    ASSERT_EQ(scene(), &tas_ctr_title);
    ASSERT_EQ(title_record(title())->cursor, title_story);

    // The fourth episode (open to this player) with シギル; the rules'
    // generator, which the new recording draws its first seed from, set as
    // the corpus sets it (a run of a few floors and a hundred turns).
    story_progress = 3;
    tap('C');
    for (int i = 0; i < 3; ++i) tap(vk_down);
    tap('C');
    plat::mt_seed(4000);
    seen_run live;
    seen = &live;
    tap('C');
    ASSERT_EQ(scene(), &tas_ctr_dungeon);
    ASSERT_EQ(current_run.replay_state, 2);
    ASSERT_EQ(current_run.dungeon_no, 3);
    ASSERT_EQ(current_run.chara_type, 0);

    autoplay::player_brain brain;
    for (int i = 0; i < 40000 && scene() == &tas_ctr_dungeon; ++i) {
        if (live.death) {
            // The game over asks whether to look into the bag: no.
            press({'X'}, 2);
            frame(2);
            continue;
        }
        uint8_t keys[256];
        brain.keys(keys);
        plat::test::set_keyboard(keys);
        frame();
    }
    release();
    // The seed only picks a short run that dies: should the autoplayer's
    // habits change so that it no longer does, another seed is needed
    // (build/autoplay 3 0 SEED 2000 says how a run ends).
    ASSERT_TRUE(run_until(&tas_ctr_putscore_control, 2000)) << "the run did not end in its frames: pick another seed";
    ASSERT_NE(live.death, 0u) << "the run ended otherwise than by death: pick another seed";
    const result_record live_result = run_result;
    const int live_floor = floor_no;
    EXPECT_EQ(live_result.score, score_compute(live_result));
    EXPECT_GT(live_result.score, 0);

    // The sheet, then the save screen; the run is entered at the top.
    frame(5);
    tap('C');
    ASSERT_EQ(scene(), &tas_ctr_replaysave_control);
    EXPECT_EQ(score_table[3][0].valid, 1);
    EXPECT_EQ(score_table[3][0].score, live_result.score);
    EXPECT_EQ(score_table[3][0].floor, live_floor);
    EXPECT_EQ(score_table[3][0].character, 0);
    EXPECT_EQ(score_table[3][1].valid, 0);
    tap(vk_down);
    tap('C');  // slot 1
    ASSERT_EQ(scene(), &tas_ctr_title);
    EXPECT_EQ(rec_buf, nullptr) << "the log is freed";
    replay_header h{};
    ASSERT_TRUE(replay_header_read("replay/yp_replay1.dat", &h));
    EXPECT_EQ(h.version, 2);
    EXPECT_EQ(h.dungeon, 3);
    EXPECT_EQ(h.character, 0);
    EXPECT_EQ(h.floor, live_floor);
    EXPECT_EQ(h.score, live_result.score);
    EXPECT_EQ(h.date, live_result.date);
    const std::vector<uint8_t> saved = file_bytes("replay/yp_replay1.dat");

    // The title's replay item, the list, the slot.
    ASSERT_EQ(title_record(title())->cursor, title_story);
    tap(vk_down);  // the extra dungeons are not open: straight to the replays
    ASSERT_EQ(title_record(title())->cursor, title_replay);
    tap('C');
    tas_task* list = tas_find_child(title(), &tas_ctr_replayload_control);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(tas_rec<replay_slot_list>(list)->valid[1], 1);
    EXPECT_EQ(tas_rec<replay_slot_list>(list)->valid[0], 0);
    tap('C');  // slot 0 is empty: refused, the list stays
    ASSERT_EQ(tas_find_child(title(), &tas_ctr_replayload_control), list);
    tap(vk_down);
    seen_run played;
    seen = &played;
    tap('C');
    ASSERT_EQ(scene(), &tas_ctr_dungeon);
    EXPECT_EQ(current_run.replay_state, 1);

    // No key is pressed while it plays; the game over asks nothing.
    ASSERT_TRUE(run_until(&tas_ctr_putscore_control, 40000)) << "the playback did not end";
    EXPECT_GT(live.floors.size(), 1u);
    EXPECT_EQ(played.floors, live.floors);
    EXPECT_EQ(played.death, live.death);
    EXPECT_EQ(played.turn, live.turn);
    EXPECT_EQ(floor_no, live_floor);
    EXPECT_EQ(run_result.exp, live_result.exp);
    EXPECT_EQ(run_result.gold, live_result.gold);
    EXPECT_EQ(run_result.best_chain, live_result.best_chain);
    EXPECT_EQ(run_result.score, live_result.score);
    EXPECT_EQ(current_run.replay_state, 3);

    // Its sheet closes onto the title: not entered, not offered for saving.
    frame(5);
    tap('C');
    ASSERT_EQ(scene(), &tas_ctr_title);
    EXPECT_EQ(score_table[3][1].valid, 0);
    EXPECT_EQ(file_bytes("replay/yp_replay1.dat"), saved);
    EXPECT_EQ(rec_buf, nullptr);
}

}  // namespace
