// Whole runs in the headless task tree: any dungeon with any character,
// floors down the stairs with a fresh recorded seed each, the run's end on
// death and on a clear with what it records, the floor's story scene, the
// dungeon's screen relay and the result record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "data/dungeon_def.h"
#include "data/item_def.h"
#include "data/job_def.h"
#include "dungeon/commands/item_picker.h"
#include "dungeon/commands/yesno.h"
#include "dungeon/world/chara.h"
#include "frontend/event_player.h"
#include "screen/enemy_panel.h"
#include "screen/log_window.h"
#include "screen/map_view.h"
#include "screen/overlays.h"
#include "screen/sprites.h"
#include "screen/status_bar.h"
#include "dungeon/turn/dungeon_ctl.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/turn/floor_start.h"
#include "dungeon/commands/input.h"
#include "dungeon/world/run_tables.h"
#include "dungeon/turn/turn_ctl.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "frontend/replay_log.h"
#include "support/turn_world.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using turntest::TurnWorld;
using turntest::root_seen;

// Counts in the half-open range from `from` up to rec_pos, so a caller that saved rec_pos earlier
// gets just the records written since then.
int count_records(int code, int from = 0) {
    int n = 0;
    for (int i = from; i < rec_pos; ++i) n += rec_buf[i].code == code;
    return n;
}

// Null once the run has ended; the death test relies on that to see the dungeon gone.
tas_task* dungeon_of(tas_task* root) { return tas_find_child(root, &tas_ctr_dungeon); }

class Run : public TurnWorld {
protected:
    // Ends the waiting turn as a command that used no turn would, after
    // something the test did to the world (the stairs, a death).
    void close_turn() {
        // Null unless a turn is waiting for input, so run_until_input() has to come first. The
        // ASSERT leaves this helper but not the calling test.
        tas_task* in = dninput();
        ASSERT_NE(in, nullptr);
        // The reply goes out in the waiting input task's name. The turn's end is worked through
        // inside this call: the tests check the music and the end of a clear straight afterwards,
        // with no frame in between.
        tas_send(in, dnormal(), msg_closed_no_turn, nullptr, 0);
    }
};

TEST_F(Run, AnyDungeonStartsWithAnyCharacter) {
    for (int d = 0; d < dungeon_row_count; ++d) {
        // The story dungeons, which come first in the table, are tried with characters 0 to 2, the
        // others with 0 to 5.
        const int characters = d < story_dungeon_count ? 3 : 6;
        for (int c = 0; c < characters; ++c) {
            SCOPED_TRACE(testing::Message() << "dungeon " << d << " character " << c);
            start_run(d, c);
            ASSERT_TRUE(run_until_input());
            EXPECT_EQ(floor_no, 1);
            EXPECT_EQ(dungeon_task, dungeon_of(root));
            EXPECT_EQ(list_get(chara_list, 0), player);
            EXPECT_EQ(chara_pext(player)->chara_type, c);
            EXPECT_EQ(chara_pext(player)->dungeon_state, dstate_playing);
            // Counted from index 0, so a record left over from the previous pair would make this
            // 2.
            EXPECT_EQ(count_records(rec_floor_enter), 1);
            end_run();
            // After end_run() these globals are null, so anything a test wants from the player has
            // to be read before it.
            EXPECT_EQ(dungeon_task, nullptr);
            EXPECT_EQ(chara_list, nullptr);
            EXPECT_EQ(player, nullptr);
            replay_free();
        }
    }
}

TEST_F(Run, TheScreensAreMadeInTheirOrder) {
    start_run(7, 0);
    std::vector<const tas_class*> made;
    tas_task* d = dungeon_of(root);
    for (int i = 0; i < d->children->count; ++i)
        made.push_back(static_cast<tas_task*>(d->children->items[i])->cls);
    std::vector<const tas_class*> expected;
    for (const tas_class* screen : dungeon_screens) expected.push_back(screen);
    // The turn controller has to be the last child, made after the whole list of screens.
    expected.push_back(&tas_ctr_dnormal);
    EXPECT_THAT(made, ElementsAreArray(expected));
}

TEST_F(Run, FloorsFollowDownTheStairsEachWithAFreshRecordedSeed) {
    start_run(8, 1);
    ASSERT_TRUE(run_until_input());
    std::vector<int> seeds;
    for (int floor = 2; floor <= 4; ++floor) {
        SCOPED_TRACE(floor);
        // The index the floor change will write its first record at; the checks below read from
        // there.
        const int from = rec_pos;
        // This marks the player's state and no more. The new floor is made when the waiting turn
        // is closed, which is why close_turn() has to follow.
        floor_next(0);  // the stairs
        EXPECT_EQ(chara_pext(player)->dungeon_state, dstate_floor_start);
        close_turn();
        ASSERT_TRUE(run_until_input());
        EXPECT_EQ(floor_no, floor);
        // Guards the four reads below: index from + 3 holds a fresh record only if rec_pos has
        // moved past it.
        ASSERT_GT(rec_pos, from + 3);
        EXPECT_EQ(rec_buf[from].code, rec_floor_enter);
        EXPECT_EQ(rec_buf[from].a, floor);
        EXPECT_EQ(rec_buf[from].b, 0);
        EXPECT_EQ(rec_buf[from + 1].code, rec_seed);
        EXPECT_EQ(rec_buf[from + 2].code, rec_resume);
        EXPECT_EQ(rec_buf[from + 3].code, rec_snapshot);
        seeds.push_back(rec_buf[from + 1].a);
    }
    EXPECT_EQ(seeds.size(), 3u);
    // Fails only when all three seeds agree. Two equal by chance are tolerated: 5, 5, 9 passes and
    // 5, 5, 5 does not.
    EXPECT_FALSE(seeds[0] == seeds[1] && seeds[1] == seeds[2]);
}

TEST_F(Run, AStepWalksThePlayerAndIsRecorded) {
    start_run(7, 2);
    ASSERT_TRUE(run_until_input());
    const int from = rec_pos;
    const int x = player->x, y = player->y;
    // Some direction is open from any cell a player is put on.
    int steps = 0;
    // The virtual keys for left, up, right and down.
    for (int vk : {0x25, 0x26, 0x27, 0x28}) {
        hold({vk});
        frame();
        release();
        ASSERT_TRUE(run_until_input());
        // Compared with the starting cell, not the previous one. A key that leads back to the
        // start adds nothing, but the step that left it was already counted, so one open direction
        // is enough.
        steps += player->x != x || player->y != y;
    }
    EXPECT_GT(steps, 0);
    // One record for each of the four keys, whether or not the way was open: the log holds the
    // key, not the step.
    EXPECT_EQ(count_records(msg_key_move, from), 4);
}

// The bag question answered: yes opens the list, which is then cancelled.
std::vector<int> bag_question_seen;
void answer_yes(tas_task* t) {
    bag_question_seen.push_back(msg_ui_yes);
    tas_send(t, t->parent, msg_ui_yes, nullptr, 0);
}
void cancel_list(tas_task* t) {
    bag_question_seen.push_back(msg_item_cancel);
    tas_send(t, t->parent, msg_item_cancel, nullptr, 0);
}
// The second slot is the create hook, so both fakes reply to their parent while they are being
// made and the game over needs no frame to get past them.
const tas_class fake_yes = {kind_controller, answer_yes, nullptr, nullptr, nullptr, "fake_yes"};
const tas_class fake_list = {kind_controller, cancel_list, nullptr, nullptr, nullptr, "fake_list"};

TEST_F(Run, DeathEndsTheRunThroughTheGameOver) {
    turn_stage_substitute(&tas_ctr_yesnoselect, &fake_yes);
    turn_stage_substitute(&tas_ctr_itemselect, &fake_list);
    for (bool live : {true, false}) {
        bag_question_seen.clear();
        SCOPED_TRACE(live);
        start_run(9, 0, live);
        // With recording off the game over acts as in playback: it asks nothing and leaves the
        // item unidentified.
        if (!live) current_run.rec_on = 0;
        ASSERT_TRUE(run_until_input());
        // An unknown item in the bag: the game over shows it identified.
        floor_object* o = item_object_new(0);
        ASSERT_NE(o, nullptr);
        // Both the item's own flag and the flag of its kind are cleared, so it counts as unknown
        // on either ground. The second is in a shared table, not in this run.
        object_item(o)->identified = 0;
        item_def_table[object_item_kind(o)].kind_known = 0;
        list_append(bag_list, o);
        player_ext* pe = chara_pext(player);
        pe->exp = 1234;
        pe->gold = 56;
        // Death is set by hand and takes effect when the turn is closed below.
        pe->dungeon_state = dstate_dead;
        const int tries_before = root_seen.run_ends;
        const int clears_before = dungeon_clears[9];
        close_turn();
        EXPECT_EQ(current_run.rec_on, 0);
        EXPECT_EQ(current_music, 7);
        EXPECT_EQ(object_item(o)->identified, live ? 1 : 0);
        if (live)
            EXPECT_THAT(bag_question_seen, ElementsAre(msg_ui_yes, msg_item_cancel));
        else
            EXPECT_TRUE(bag_question_seen.empty()) << "no question in playback";
        // Unlike a clear, the game over takes frames before the run ends. The limit of 600 turns a
        // game over that never finishes into a failed check instead of a hang.
        for (int i = 0; i < 600 && root_seen.run_ends == tries_before; ++i) frame();
        EXPECT_EQ(root_seen.run_ends, tries_before + 1);
        EXPECT_EQ(dungeon_of(root), nullptr);
        // Read from run_result, since the player no longer exists at this point.
        EXPECT_EQ(run_result.exp, 1234);
        EXPECT_EQ(run_result.gold, 56);
        EXPECT_EQ(run_result.clear_bonus, 0);
        EXPECT_EQ(dungeon_clears[9], clears_before);
        replay_free();
        current_run.replay_state = 0;
    }
}

TEST_F(Run, AClearCountsItsRecordsOnlyInALiveRecordedRun) {
    for (bool live : {true, false}) {
        SCOPED_TRACE(live);
        // Needed in each pass, and before the clears are set: the live pass leaves dungeon 7
        // cleared and story_progress at 8, while the playback pass expects both at 0.
        settings_defaults();
        // With dungeon 7 the live pass has five extra dungeons cleared and database_open becomes
        // 1; in playback the count stays at four and it stays 0.
        for (int d : {8, 9, 10, 11}) dungeon_clears[d] = 1;  // four extra dungeons cleared before
        start_run(7, 3);
        ASSERT_TRUE(run_until_input());
        // Jumps to the last floor without walking there, so that the next stairs lead out of the
        // dungeon and count as a clear.
        floor_no = last_floor;  // the last floor's story monsters are gone
        floor_next(0);
        // Set before the turn is closed, because that is when the clear is recorded.
        if (!live) current_run.replay_state = 1;  // the same run in playback
        const int ends = root_seen.run_ends;
        close_turn();
        EXPECT_EQ(root_seen.run_ends, ends + 1);
        EXPECT_EQ(current_music, 9);
        EXPECT_EQ(dungeon_clears[7], live ? 1 : 0);
        EXPECT_EQ(story_progress, live ? 8 : 0);
        EXPECT_EQ(database_open, live ? 1 : 0);
        // The result gets its bonus in both passes; what playback must not touch are the lasting
        // records checked above.
        EXPECT_EQ(run_result.clear_bonus, dungeon_def_table[7].clear_bonus);
        replay_free();
        current_run.replay_state = 0;
    }
}

TEST_F(Run, AStoryFloorPlaysItsSceneWithTheGameFrozenAndOnlyLive) {
    make_dir({"stdata", "event"});
    std::system(("mkdir -p " + dir->file("event")).c_str());
    const std::string script = "#WAIT 1\n#END\n";
    turntest::write_event_file(dir->file("event/E010199.dat"), 0, script);
    // Static because the member functions of a local class cannot use the automatic variables of
    // the function around them.
    static std::string seen_script;
    static bool dnormal_paused = false;
    struct scene {
        static void create(tas_task* t) {
            // The task's record holds a pointer to the script; the text is copied so that it can
            // be compared after the scene has gone.
            seen_script = *tas_rec<const char*>(t);
        }
        static void update(tas_task* t) {
            tas_task* n = tas_find_child(dungeon_task, &tas_ctr_dnormal);
            // Sampled while the scene is still up, since the message below ends it and the turn
            // controller is set going again.
            dnormal_paused = n && n->state == tas_state_paused;
            tas_send(t, t->parent, msg_scene_end, nullptr, 0);
        }
    };
    static const tas_class fake_scene = {kind_controller, scene::create, scene::update, nullptr, nullptr, "fake_scene"};
    turn_stage_substitute(&tas_ctr_ivent_control, &fake_scene);
    seen_script.clear();
    start_run(0, 1);
    EXPECT_EQ(event_seen[0], 1);
    EXPECT_EQ(seen_script, script);
    ASSERT_TRUE(run_until_input());
    EXPECT_TRUE(dnormal_paused);
    EXPECT_EQ(dnormal()->state, tas_state_active);

    // The same floor in playback shows no scene.
    end_run();
    seen_script.clear();
    // Cleared so that a scene missing in playback cannot be put down to its having been seen
    // already.
    event_seen[0] = 0;
    start_playback(0, 1);
    ASSERT_TRUE(run_until_input());
    EXPECT_TRUE(seen_script.empty());
    EXPECT_EQ(event_seen[0], 0);
}

TEST_F(Run, ADamagedSceneFileEndsTheProgram) {
    // The threadsafe style runs the test anew in a child process, so the exit ends that child and
    // not the test program. The empty pattern below accepts whatever is printed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    make_dir({"stdata"});
    std::system(("mkdir -p " + dir->file("event")).c_str());
    turntest::write_event_file(dir->file("event/E010199.dat"), 7, "#END\n");
    EXPECT_EXIT(start_run(0, 0), testing::ExitedWithCode(1), "");
}

TEST_F(Run, AfterALoadOnlyTheIntroRunsAndNoMonsterActs) {
    turntest::substitute_turn_stages();
    start_run(7, 0);
    ASSERT_TRUE(run_until_input());
    // Drops the messages of the ordinary floor start, during which monsters do act.
    trace.clear();
    chara_pext(player)->dungeon_state = dstate_loaded;
    close_turn();
    ASSERT_TRUE(run_until_input());
    // The closed cycle and the turn's last tail; then the loaded game's floor
    // event, whose intro answers without a turn, and the same tail again: no
    // monster acts in between.
    const std::vector<int> tail = {msg_closed_no_turn, msg_bombcheck_done_3, msg_splitcheck_done_3,
                                   msg_levelupcheck_done_3, msg_log_read_3};
    std::vector<int> expected = tail;
    // Eleven messages in all: five of the tail, this one, and the five again. The second tail also
    // opens with msg_closed_no_turn, as the intro uses no turn.
    expected.push_back(msg_cmd_floor_event);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_THAT(trace, ElementsAreArray(expected));
}

// ---- the screen relay ----

// Each fake carries its screen's name.
std::vector<std::pair<std::string, int>> screen_got;
void screen_message(tas_msg* m) { screen_got.emplace_back(m->target->cls->name, m->type); }

TEST_F(Run, TheRelayFindsEachScreenByClassAndShowsOrHidesIt) {
    // Static, so that the addresses given to turn_stage_substitute() outlive the test body.
    static tas_class fakes[dungeon_screen_count];
    for (int i = 0; i < dungeon_screen_count; ++i) {
        fakes[i] = {5, nullptr, nullptr, nullptr, screen_message, ""};
        // The name is an array inside the class, so it is copied in separately, cut to fit if need
        // be.
        std::snprintf(fakes[i].name, sizeof fakes[i].name, "%s", dungeon_screens[i]->name);
        turn_stage_substitute(dungeon_screens[i], &fakes[i]);
    }
    start_run(7, 0);
    tas_task* d = dungeon_of(root);
    // Looks up the class standing in for the real one, because the children were made from the
    // fakes.
    auto screen = [&](const tas_class* real) { return tas_find_child(d, turn_stage_class(real)); };
    auto state = [&](const tas_class* real) { return screen(real)->state; };
    for (const tas_class* real : dungeon_screens) ASSERT_NE(screen(real), nullptr) << real->name;

    // Paused first, so that the active state below can come only from the flash message.
    tas_pause(screen(&tas_scr_screenred));
    screen_got.clear();
    tas_send(nullptr, d, msg_low_hp_flash, nullptr, 0);
    EXPECT_EQ(state(&tas_scr_screenred), tas_state_active);

    tas_send(nullptr, d, msg_menu_opened, nullptr, 0);
    for (const tas_class* n : {&tas_scr_bigmap, &tas_scr_bigmap_point, &tas_scr_enemy_status})
        EXPECT_EQ(state(n), tas_state_paused) << n->name;
    const chara* who = player;
    // The menu has just paused this panel, so showing it must resume it even while the menu is
    // open. The data sent is the pointer itself, hence the address of `who`.
    tas_send(nullptr, d, msg_enemy_panel_show, &who, sizeof who);
    EXPECT_EQ(state(&tas_scr_enemy_status), tas_state_active);
    tas_send(nullptr, d, msg_menu_closed, nullptr, 0);
    for (const tas_class* n : {&tas_scr_bigmap, &tas_scr_bigmap_point}) EXPECT_EQ(state(n), tas_state_active) << n->name;

    tas_send(nullptr, d, msg_map_full, nullptr, 0);
    EXPECT_EQ(state(&tas_scr_chara_obj), tas_state_paused);
    EXPECT_EQ(state(&tas_scr_base), tas_state_paused);
    // Paused by hand to tell apart the screens msg_map_normal resumes from the one it merely
    // passes the message to.
    tas_pause(screen(&tas_scr_bigmap));
    tas_send(nullptr, d, msg_map_normal, nullptr, 0);
    EXPECT_EQ(state(&tas_scr_chara_obj), tas_state_active);
    EXPECT_EQ(state(&tas_scr_base), tas_state_active);
    EXPECT_EQ(state(&tas_scr_bigmap), tas_state_paused) << "113 does not resume the map";
    const int exp = 77;
    tas_send(nullptr, d, msg_exp_popup, &exp, sizeof exp);
    tas_send(nullptr, d, msg_log_clear, nullptr, 0);
    using got = std::pair<std::string, int>;
    // Six entries for eight messages: opening and closing the menu change the screens' states but
    // are not passed on to any of them.
    EXPECT_THAT(screen_got, ElementsAre(got("tas_scr_screenred", 94), got("tas_scr_enemy_status", 97),
                                        got("tas_scr_bigmap", 112), got("tas_scr_bigmap", 113),
                                        got("tas_scr_status", 114), got("tas_scr_textput", 100)));
}

TEST_F(Run, ARelayWithoutItsScreenDoesNothing) {
    start_run(7, 0);
    tas_task* d = dungeon_of(root);
    for (const tas_class* screen : dungeon_screens) tas_kill(tas_find_child(d, screen));
    ASSERT_EQ(d->children->count, 1);  // the turn controller alone
    const chara* who = player;
    for (int type : {94, 97, 98, 99, 100, 110, 111, 112, 113, 114, 115, 3, 200}) {
        // A character pointer goes with every type, so a message that carries one has valid data
        // here.
        tas_send(nullptr, d, type, &who, sizeof who);
        EXPECT_EQ(d->children->count, 1) << type;
        EXPECT_EQ(d->state, tas_state_exempt);
    }
}

// ---- the result record ----

TEST_F(Run, TheResultCountsTheClearAndTheLimitedPlayFlagsOnlyDeepEnough) {
    start_run(10, 0);  // last floor 25
    ASSERT_TRUE(run_until_input());
    player_ext* pe = chara_pext(player);
    for (int i = 0; i < limit_flag_count; ++i) pe->limit_flags[i] = 1;
    pe->best_chain = 9;
    job_def_table[job_group_table[0][0]].taken = 1;
    job_def_table[job_group_table[2][1]].taken = 1;
    // Each job gives half its cost, rounded down on its own: costs of 5 and 5 would give 2 + 2 =
    // 4, not 5. The group number, 0 or 2, picks the cost.
    const int job_exp = job_cost[0] / 2 + job_cost[2] / 2;
    struct result_case {
        int floor;
        bool flags;
        bool bonus;
    };
    // With 25 floors, 12 is just under half and 13 just over, where the flags begin to count.
    // Floor 25 is still not a clear; 26, one past the last, is.
    for (const result_case& c : {result_case{12, false, false}, result_case{13, true, false},
                                 result_case{25, true, false}, result_case{26, true, true}}) {
        SCOPED_TRACE(c.floor);
        floor_no = c.floor;
        run_result = {};
        // A marker that would be lost if the fill cleared the whole array.
        run_result.flags[15] = 5;  // the unused slots are left alone
        result_record_fill();
        for (int i = 0; i < limit_flag_count; ++i) EXPECT_EQ(run_result.flags[i], c.flags ? 1 : 0) << i;
        EXPECT_EQ(run_result.flags[15], 5);
        EXPECT_EQ(run_result.clear_bonus, c.bonus ? dungeon_def_table[10].clear_bonus : 0);
        EXPECT_EQ(run_result.best_chain, 9);
        EXPECT_EQ(run_result.job_exp, job_exp);
        EXPECT_GT(run_result.date, 0);
    }
    // The jobs were marked as taken in a shared table, which would otherwise carry over into later
    // tests.
    job_def_reset_runtime();
}

TEST_F(Run, APlaybackOfARecordedRunWalksTheSameWay) {
    start_run(11, 4);
    ASSERT_TRUE(run_until_input());
    const int keys[] = {0x28, 0x27, 0x26, 0x25, 0x28, 0x28, 0x27};
    for (int vk : keys) {
        hold({vk});
        frame();
        release();
        ASSERT_TRUE(run_until_input());
    }
    floor_next(0);  // down the stairs, and one more step there
    close_turn();
    ASSERT_TRUE(run_until_input());
    hold({0x26});
    frame();
    release();
    ASSERT_TRUE(run_until_input());
    const int x = player->x, y = player->y, t = turn(), f = floor_no;
    // The log's length at the end of the live run, and so the point the playback has to reach.
    const int recorded = rec_pos;
    end_run();

    start_playback(11, 4);
    // The playback reads one record whenever the game waits for a key; the
    // stairs are not a key here, so they are taken where the live run did.
    for (int i = 0; i < 2000 && rec_pos < recorded; ++i) {
        // Waiting for input with a floor record next means the live run took the stairs here.
        // Checking dninput() first also makes sure close_turn() has a turn to close.
        if (dninput() && rec_buf[rec_pos].code == rec_floor_enter) {
            floor_next(0);
            close_turn();
        }
        frame();
    }
    ASSERT_TRUE(run_until_input());
    EXPECT_EQ(floor_no, f);
    EXPECT_EQ(player->x, x);
    EXPECT_EQ(player->y, y);
    EXPECT_EQ(turn(), t);
}

}  // namespace
