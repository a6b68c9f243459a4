// The root task in a fresh game folder: start-up with its loading screens,
// the scene switch table, the closing scene's file check, and the loading
// that must survive missing pictures and sounds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

#include "data/dungeon_def.h"
#include "dungeon/world/run_tables.h"
#include "engine/fx.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/shell.h"
#include "frontend/nowdata.h"
#include "frontend/replay_files.h"
#include "frontend/replay_log.h"
#include "frontend/score.h"
#include "frontend/event_player.h"
#include "frontend/title.h"
#include "game_dir.h"
#include "platform/platform.h"

namespace {

using shell_test::in_game_copy;

const tas_class fake_scene = {kind_controller, nullptr, nullptr, nullptr, nullptr, "test_fake_scene"};

class Root : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.ok());
        plat::test::enable_virtual_clock(true);
        plat::test::reset_quit();
    }
    void TearDown() override {
        if (root_task) tas_kill(root_task);
        plat::test::clear_keyboard();
        plat::test::enable_virtual_clock(false);
        plat::test::release_instance_lock();
    }
    void start() {
        tas_init_lists();
        presents_before = plat::test::presents();
        root = tas_create(nullptr, &tas_ctr_root, tas_state_exempt, nullptr, 0);
        startup_presents = plat::test::presents() - presents_before;
    }
    void frame() {
        frame_pace_wait();
        tas_run_frame();
    }
    // The live scene controllers under the root (not the three screen tasks).
    std::vector<const tas_class*> scenes() const {
        std::vector<const tas_class*> out;
        for (int i = 0; i < root->children->count; ++i) {
            auto* c = static_cast<tas_task*>(root->children->items[i]);
            if (c->cls != &tas_scr_clear && c->cls != &tas_scr_flip && c->cls != &tas_scr_fps) out.push_back(c->cls);
        }
        return out;
    }
    void press(int vk) {
        uint8_t keys[256] = {};
        keys[vk] = 0x80;
        plat::test::set_keyboard(keys);
        frame();
        uint8_t none[256] = {};
        plat::test::set_keyboard(none);
        frame();
    }
    // The title's answer to a run chosen in its selects.
    void start_from_title() {
        tas_send(nullptr, tas_find_child(root, &tas_ctr_title), msg_start_game, nullptr, 0);
        frame();
    }
    void write_closing_event(const std::vector<uint8_t>& plain) {
        std::vector<uint8_t> file(plain);
        // Stored so that unscrambling gives the plain bytes back; byte 0 plain.
        for (size_t i = 1; i < file.size(); ++i) file[i] = uint8_t(plain[i] - unscramble_byte(0, int(i)));
        FILE* f = std::fopen("event/E000099.dat", "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }

    in_game_copy game;
    tas_task* root = nullptr;
    int presents_before = 0;
    int startup_presents = 0;
};

TEST_F(Root, StartUpLoadsBehindTheLoadingScreenAndStartsTheTitle) {
    start();
    // 105 pictures, 5 fonts, 14 music rows, 27 effects and 2 more loading
    // screens, then the 100 flips that measure the display.
    EXPECT_EQ(startup_presents, 153 + 100);
    EXPECT_EQ(current_run.early_wait_threshold, 12);
    EXPECT_TRUE(startup_done);
    ASSERT_EQ(root->children->count, 4);
    const tas_class* order[4] = {&tas_scr_clear, &tas_scr_flip, &tas_scr_fps, &tas_ctr_title};
    for (int i = 0; i < 4; ++i) {
        auto* c = static_cast<tas_task*>(root->children->items[i]);
        EXPECT_EQ(c->cls, order[i]) << i;
        EXPECT_EQ(c->state, tas_state_active);
    }
    for (int* f : {&interface_font, &frame_rate_font, &small_panel_font, &panel_font, &text_font, &title_font})
        EXPECT_GE(*f, 0);
    frame();
    frame();
    EXPECT_EQ(tas_frame_count(), 2);

    tas_kill(root);
    EXPECT_EQ(root_task, nullptr);
    EXPECT_FALSE(plat::is_initialised());
}

TEST_F(Root, LoadingScreenShowsThePictureAndTheProgressLine) {
    start();
    draw_loading_progress("グラフィックデータ　", 1, 105);
    std::vector<uint32_t> px;
    ASSERT_TRUE(plat::test::read_last_frame(&px));
    auto lit = [&](int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (px[size_t(y) * plat::screen_w + x] & 0xffffff) != 0;
        return n;
    };
    EXPECT_GT(lit(300, 410, 640, 426), 0) << "progress text";
    EXPECT_EQ(lit(0, 410, 40, 480), 0);
    int w = 0, h = 0;
    if (plat::picture_size(graphic_table[graphic_loading], &w, &h)) {
        EXPECT_GT(lit(40, 240, 40 + w, 240 + h), 0);
    }
}

TEST_F(Root, ReloadAfterAScreenModeSwitchRefillsTheSameIds) {
    start();
    std::vector<bool> valid(graphic_count);
    for (int i = 0; i < graphic_count; ++i) valid[i] = graphic_table[i] >= 0;
    int p0 = plat::test::presents();
    media_set_window_mode(0);
    EXPECT_EQ(window_mode, 0);
    EXPECT_EQ(plat::test::presents() - p0, 110);  // pictures and fonts only
    for (int i = 0; i < graphic_count; ++i) EXPECT_EQ(graphic_table[i] >= 0, valid[i]) << i;
    for (int* f : {&interface_font, &frame_rate_font, &small_panel_font, &panel_font, &text_font, &title_font})
        EXPECT_GE(*f, 0);
    p0 = plat::test::presents();
    media_set_window_mode(0);  // the mode in force: nothing reloads
    EXPECT_EQ(plat::test::presents() - p0, 0);
}

TEST_F(Root, MissingPicturesAndSoundsLoadAsNothingAndTheGameRuns) {
    ASSERT_EQ(std::system("rm -rf cg wav sound && mkdir cg wav sound"), 0);
    start();
    for (int i = 0; i < graphic_count; ++i) ASSERT_EQ(graphic_table[i], -1) << i;
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_THAT(scenes(), ::testing::ElementsAre(&tas_ctr_title));
}

struct switch_case {
    int type;
    const tas_class* next;
    int state;
    int blob;  // the one-byte blob of the dungeon, or -1
};

TEST_F(Root, AKeyHeldThroughTheLoadingScreensDoesNotActOnTheTitle) {
    // The decide key goes down behind the loading screens and stays down.
    uint8_t keys[256] = {};
    keys['C'] = 0x80;
    plat::test::set_keyboard(keys);
    start();
    tas_task* title = tas_find_child(root, &tas_ctr_title);
    ASSERT_NE(title, nullptr);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(tas_find_child(title, &tas_ctr_extra_select), nullptr) << "the held key chose a title item";
    // Let go and pressed anew, it decides as ever.
    uint8_t none[256] = {};
    plat::test::set_keyboard(none);
    frame();
    frame();
    press('C');
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_NE(tas_find_child(title, &tas_ctr_extra_select), nullptr);
}

// The run under way written as save-and-quit writes it, without leaving.
void save_the_run() {
    char cwd[4096], field[nowdata_cwd_len];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    nowdata_cwd_field(cwd, field);
    FILE* g = std::fopen(nowdata_guard_path, "rb");
    ASSERT_NE(g, nullptr);
    std::fseek(g, -1, SEEK_END);
    const int guard = std::fgetc(g);
    std::fclose(g);
    if (!rec_buf) replay_begin(2, nullptr);
    current_run.rec_on = 1;
    replay_put(rec_seed, 1, 0);
    replay_put(rec_resume, 0, 0);
    const std::vector<uint8_t> b = nowdata_image(static_cast<uint8_t>(guard), field);
    FILE* f = std::fopen(nowdata_path, "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(b.data(), 1, b.size(), f), b.size());
    std::fclose(f);
}

TEST_F(Root, EachSceneEndStartsTheNextScene) {
    start();
    const switch_case cases[] = {
        {msg_scene_end, &tas_ctr_title, tas_state_active, -1},
        {msg_start_game, &tas_ctr_dungeon, tas_state_exempt, 1},
        {msg_continue_game, &tas_ctr_dungeon, tas_state_exempt, 0},
        {msg_run_end, &tas_ctr_putscore_control, tas_state_active, -1},
        // the high-score insert replies at once, so the save screen follows
        {msg_score_done, &tas_ctr_replaysave_control, tas_state_active, -1},
        {msg_highscore_done, &tas_ctr_replaysave_control, tas_state_active, -1},
        {msg_replay_save_done, &tas_ctr_title, tas_state_active, -1},
    };
    for (const switch_case& c : cases) {
        SCOPED_TRACE(c.type);
        frame();
        // A continue loads the save: the run the previous case began, saved.
        if (c.type == msg_continue_game) {
            ASSERT_NO_FATAL_FAILURE(save_the_run());
        }
        for (const tas_class* s : scenes()) tas_kill(tas_find_child(root, s));
        current_run.replay_state = 2;  // a live run: every screen of the run's end shows
        tas_task* sender = tas_create(root, &fake_scene, tas_state_active, nullptr, 0);
        tas_send(sender, root, c.type, nullptr, 0);
        EXPECT_EQ(sender->state, tas_state_dead);
        ASSERT_THAT(scenes(), ::testing::ElementsAre(c.next));
        tas_task* next = tas_find_child(root, c.next);
        EXPECT_EQ(next->state, c.state);
        if (c.blob >= 0) {
            ASSERT_NE(next->data, nullptr);
            EXPECT_EQ(*tas_rec<uint8_t>(next), c.blob);
        }
        if (c.type == msg_score_done) {
            bool made = false;
            const ptr_list* made_now = tas_new_list();
            for (int i = 0; i < made_now->count; ++i)
                made |= static_cast<tas_task*>(made_now->items[i])->cls == &tas_ctr_putscoreall_gameend_control;
            EXPECT_TRUE(made);
        }
    }
}

TEST_F(Root, OtherMessagesReachTheRootWithoutEffect) {
    start();
    frame();
    tas_task* sender = tas_create(root, &fake_scene, tas_state_active, nullptr, 0);
    int children = root->children->count;
    for (int type : {0, 14, 15, 70, 71, 74, 85, 89, 90, 94, 106, 151, 200, -1}) {
        SCOPED_TRACE(type);
        tas_send(sender, root, type, nullptr, 0);
        EXPECT_EQ(sender->state, tas_state_active);
        EXPECT_EQ(root->children->count, children);
    }
}

TEST_F(Root, ClosingSceneGetsTheUnscrambledScriptAfterItsNumber) {
    const char script[] = "#,10,*,";
    std::vector<uint8_t> plain{51};
    plain.insert(plain.end(), script, script + std::strlen(script));
    write_closing_event(plain);
    start();
    frame();
    tas_kill(tas_find_child(root, &tas_ctr_title));
    closing_scene_start(root);
    tas_task* scene = tas_find_child(root, &tas_ctr_ivent_control);
    ASSERT_NE(scene, nullptr);
    // The scene read the plain script: it waits the ten frames it names.
    const event_state* s = tas_rec<event_state>(scene);
    EXPECT_EQ(s->run_state, ev_waiting);
    EXPECT_EQ(s->wait, 10);
}

// Once the title has started the run the whole round runs from the
// keyboard: a live run that clears the seventh episode goes through the
// score sheet (decide) and the save screen (cancel: nothing saved) to the
// closing scene, and then the title.
TEST_F(Root, AClearedFinalEpisodeGoesThroughTheClosingSceneBackToTheTitle) {
    write_closing_event({51, '*', ','});  // a scene that waits for a key
    start();
    frame();
    using ::testing::ElementsAre;
    // A run ends as the dungeon ends it: its sender is the finished scene.
    auto end_run = [&](int dungeon, int floor, int state) {
        tas_kill(tas_find_child(root, &tas_ctr_title));
        tas_task* run = tas_create(root, &fake_scene, tas_state_active, nullptr, 0);
        current_run.dungeon_no = dungeon;
        floor_no = floor;
        current_run.replay_state = state;
        tas_send(run, root, msg_run_end, nullptr, 0);
        frame();
    };
    end_run(6, dungeon_def_table[6].last_floor + 1, 2);
    EXPECT_THAT(scenes(), ElementsAre(&tas_ctr_putscore_control));
    press('C');
    EXPECT_THAT(scenes(), ElementsAre(&tas_ctr_replaysave_control));
    press('X');
    EXPECT_THAT(scenes(), ElementsAre(&tas_ctr_ivent_control));
    press('C');
    EXPECT_THAT(scenes(), ElementsAre(&tas_ctr_title));
    // Short of the last floor, or a played-back clear, goes straight back.
    struct other {
        int dungeon, floor, state;
    } others[] = {{6, dungeon_def_table[6].last_floor, 2}, {6, dungeon_def_table[6].last_floor + 1, 1},
                  {5, dungeon_def_table[5].last_floor + 1, 2}};
    for (const other& o : others) {
        SCOPED_TRACE(o.dungeon * 1000 + o.floor * 10 + o.state);
        end_run(o.dungeon, o.floor, o.state);
        press('C');
        press('X');
        EXPECT_THAT(scenes(), ElementsAre(&tas_ctr_title));
    }
}

using RootDeath = Root;

TEST_F(RootDeath, ABadClosingEventFileEndsTheProgramKeepingTheRecords) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string message = reinterpret_cast<const char*>(u8"イベントファイルが不正です。終了します。");
    enum kind { missing, empty, wrong_number };
    for (kind k : {missing, empty, wrong_number}) {
        SCOPED_TRACE(int(k));
        std::remove("event/E000099.dat");
        std::remove("system.dat");
        if (k == empty) {
            FILE* f = std::fopen("event/E000099.dat", "wb");
            ASSERT_NE(f, nullptr);
            std::fclose(f);
        }
        if (k == wrong_number) write_closing_event({50, 'a', 'b'});
        // Started inside the child, so the parent holds no library threads.
        EXPECT_EXIT(
            {
                start();
                closing_scene_start(root);
                std::exit(0);
            },
            ::testing::ExitedWithCode(1), ::testing::HasSubstr(message));
        EXPECT_EQ(shell_test::file_size("system.dat"), 17777);
    }
}

}  // namespace

namespace {

TEST_F(RootDeath, QuittingFromInsideTheGameWritesTheRecordsAndEndsWithZero) {
    GTEST_FLAG_SET(death_test_style, "fast");
    std::remove("system.dat");
    EXPECT_EXIT(
        {
            start();
            frame();
            game_quit();
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(shell_test::file_size("system.dat"), 17777);
}

}  // namespace
