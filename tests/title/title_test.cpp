// The title menu and the two selects: cursor rules by story progress, the
// database and the save; the way from the title through both selects to a
// new game; and what the three drawing tasks put on screen over frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/dungeon_def.h"
#include "data/task_registry.h"
#include "engine/fx.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "frontend/replay_log.h"
#include "frontend/selectinput.h"
#include "frontend/score.h"
#include "frontend/title.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {

// The root stand-in: remembers the scene messages the title sends it.
std::vector<int> root_got;
// Keeps just the type, in order of arrival, and never kills the sender, so a test can still look
// at the title after it has asked for a new scene.
void fake_root_message(tas_msg* m) { root_got.push_back(m->type); }
const tas_class fake_root = {kind_controller, nullptr, nullptr, nullptr, fake_root_message, "test_fake_root"};

// Tells whether the file can be opened for reading. Relative names are looked up in the fixture's
// temporary folder, which is the working directory while a test runs.
bool file_exists(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

class Title : public yptest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        tas_init_lists();
        root_got.clear();
        story_progress = 0;
        database_open = 0;
        effects_on = 1;
        frame_step = 1;
        for (int& t : dungeon_tries) t = 0;
        // A value of -1 means no picture. Picture numbers from another test must not survive here,
        // because that test may have deleted the pictures behind them.
        for (int& g : graphic_table) g = -1;
        root = tas_create(nullptr, &fake_root, tas_state_exempt, nullptr, 0);
    }
    void TearDown() override {
        tas_free_lists();
        replay_free();
        current_run.replay_state = 0;
        for (int& g : graphic_table) g = -1;
    }
    // Also remembers the task for rec(), so a test that kills the title and opens it again reads
    // the new record.
    tas_task* open_title() {
        title = tas_create(root, &tas_ctr_title, tas_state_active, nullptr, 0);
        return title;
    }
    // Hands the message over with no sender, as if from outside the tree. The two numbers are sent
    // along even for types that have no direction.
    static void send(tas_task* to, int type, int dx = 0, int dy = 0) {
        int d[2] = {dx, dy};
        tas_send(nullptr, to, type, d, sizeof d);
    }
    title_data* rec() { return title_record(title); }
    // Passes a null parent through as null, so a chain of lookups fails at the test's own check.
    tas_task* child(tas_task* t, const tas_class* c) { return t ? tas_find_child(t, c) : nullptr; }

    yptest::GameDir dir{};
    tas_task* root = nullptr;
    tas_task* title = nullptr;
};

// ---- cursor rules ----

struct title_move_case {
    int from, dy;
    bool repeat, save;
    int progress;
    uint8_t database;
    int to;
};

// Each row is one step from an item under given openings. Take the closed database: from 5 a step
// up lands on 4, which is closed, so the cursor goes on to 3. At an end a new press wraps to the
// far end, while a held key stays where it is. The lowest item is 0 with a save and 1 without.
TEST(TitleCursor, SkipsWhatIsNotOpenAndWrapsOnlyOnNewPresses) {
    const title_move_case cases[] = {
        // No save: item 0 is out of reach, held up stops at 1, pressed up wraps to 6.
        {1, -1, true, false, 7, 1, 1},
        {1, -1, false, false, 7, 1, 6},
        {6, 1, false, false, 7, 1, 1},
        {6, 1, true, false, 7, 1, 6},
        // With a save item 0 is the lowest.
        {1, -1, false, true, 7, 1, 0},
        {0, -1, false, true, 7, 1, 6},
        {6, 1, false, true, 7, 1, 0},
        // Episodes not all open: the extra item is skipped both ways.
        {1, 1, false, false, 6, 1, 3},
        {3, -1, false, false, 6, 1, 1},
        {3, -1, true, false, 6, 1, 1},
        // Database closed: item 4 is skipped both ways.
        {3, 1, false, false, 7, 0, 5},
        {5, -1, true, false, 7, 0, 3},
        // Everything open: plain steps.
        {1, 1, false, false, 7, 1, 2},
        {3, 1, false, false, 7, 1, 4},
        // No vertical part: nothing moves.
        {3, 0, false, false, 7, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " dy " << c.dy << " repeat " << c.repeat << " save "
                                        << c.save << " progress " << c.progress << " db " << int(c.database));
        story_progress = c.progress;
        database_open = c.database;
        EXPECT_EQ(title_cursor_move(c.from, c.dy, c.repeat, c.save), c.to);
    }
    story_progress = 0;
    database_open = 0;
}

// In story mode the rows are the progress plus one, at most seven: progress 0 gives 1 row, 3 gives
// 4 and 14 gives 7. In extra mode there are seven at any progress. With a single row both
// directions lead back to row 0.
TEST(DungeonCursor, StoryRowsFollowProgressExtraRowsAreAllOpen) {
    struct row_case {
        int progress, mode, from, dy;
        bool repeat;
        int to;
    };
    const row_case cases[] = {
        {0, 0, 0, 1, false, 0},  {0, 0, 0, -1, false, 0}, {0, 0, 0, 1, true, 0},
        {3, 0, 3, 1, false, 0},  {3, 0, 3, 1, true, 3},   {3, 0, 0, -1, false, 3},
        {3, 0, 0, -1, true, 0},  {14, 0, 6, 1, true, 6},  {14, 0, 6, 1, false, 0},
        {0, 1, 0, -1, false, 6}, {0, 1, 5, 1, false, 6},  {0, 1, 6, 1, true, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "progress " << c.progress << " mode " << c.mode << " from " << c.from);
        story_progress = c.progress;
        EXPECT_EQ(dungeon_cursor_move(c.from, c.dy, c.repeat, c.mode), c.to);
    }
    story_progress = 0;
    EXPECT_EQ(dungeon_select_rows(0), 1);
    story_progress = 3;
    EXPECT_EQ(dungeon_select_rows(0), 4);
    story_progress = 14;
    EXPECT_EQ(dungeon_select_rows(0), 7);
    EXPECT_EQ(dungeon_select_rows(1), 7);
    story_progress = 0;
}

TEST(LimitedClearSigns, SignsForClearedFlagsSpacesForTheRest) {
    for (auto& f : dungeon_flag_clears[2]) f = 0;
    dungeon_flag_clears[2][0] = 1;
    // A count above one must show the same single sign as a count of one.
    dungeon_flag_clears[2][8] = 3;
    dungeon_flag_clears[2][9] = 1;  // past the nine signs: not shown
    char line[64];
    limited_clear_signs(2, line, sizeof line);
    // Flags 0 and 8 give the first and the last sign. The seven between them are not cleared and
    // take two spaces each, as wide as a full-width sign, which makes 14.
    const std::string want = std::string("草") + std::string(14, ' ') + "ス";
    EXPECT_EQ(std::string(line), want);
    for (auto& f : dungeon_flag_clears[2]) f = 0;
    // The buffer still holds the line from before, so the empty result shows that an unknown
    // dungeon number overwrites it.
    limited_clear_signs(99, line, sizeof line);
    EXPECT_STREQ(line, "");
}

// ---- the screens' messages ----

TEST_F(Title, WithoutAReadableSaveTheCursorStartsOnTheStory) {
    // The folder is empty at this point, so there is no save at all; the second half repeats the
    // checks with a file that is there but useless.
    open_title();
    EXPECT_EQ(rec()->cursor, title_story);
    EXPECT_EQ(rec()->save_exists, 0);
    EXPECT_EQ(current_run.replay_state, 0);
    ASSERT_NE(rec()->select_input, nullptr);
    EXPECT_EQ(rec()->select_input->state, tas_state_exempt);
    EXPECT_NE(child(title, &tas_scr_title_put), nullptr);
    tas_kill(title);

    // A save too short to summarise hides the continue item as well.
    FILE* f = std::fopen("nowdata.dat", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("xx", f);
    std::fclose(f);
    open_title();
    EXPECT_EQ(rec()->cursor, title_story);
    EXPECT_EQ(rec()->save_exists, 0);
}

// Cancel on the title neither closes it nor asks the root for anything; it takes the cursor to the
// quit item and leaves the choice to a decide.
TEST_F(Title, CancelOnlyMovesTheCursorToQuit) {
    open_title();
    send(title, msg_ui_cancel);
    EXPECT_EQ(rec()->cursor, title_quit);
    EXPECT_TRUE(root_got.empty());
    EXPECT_EQ(title->state, tas_state_active);
}

// Walks the whole chain from title to new game by messages alone. No frame runs in between, so
// each state checked is one that the message handler itself has set.
TEST_F(Title, StoryChoiceGoesThroughBothSelectsToANewGame) {
    story_progress = 3;
    // An empty save cannot be summarised, so the cursor still starts on the story, yet the file is
    // there for the new game to delete.
    FILE* f = std::fopen("nowdata.dat", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    open_title();
    send(title, msg_ui_ok);
    tas_task* dsel = child(title, &tas_ctr_extra_select);
    ASSERT_NE(dsel, nullptr);
    EXPECT_EQ(title->state, tas_state_paused);
    EXPECT_EQ(child(title, &tas_scr_title_put)->state, tas_state_paused);
    EXPECT_EQ(rec()->mode, 0);

    // Progress 3 opens rows 0 to 3, so two steps down reach row 2 without a wrap.
    send(dsel, msg_ui_dir, 0, 1);
    send(dsel, msg_ui_dir, 0, 1);
    EXPECT_EQ(rec()->dungeon_cursor, 2);
    send(dsel, msg_ui_ok);
    tas_task* csel = child(dsel, &tas_ctr_chara_select);
    ASSERT_NE(csel, nullptr);
    EXPECT_EQ(dsel->state, tas_state_paused);

    // Cancelling the character select comes back without a try counted.
    send(csel, msg_ui_cancel);
    EXPECT_EQ(csel->state, tas_state_dead);
    EXPECT_EQ(dsel->state, tas_state_active);
    EXPECT_EQ(dungeon_tries[2], 0);

    send(dsel, msg_ui_ok);
    // The first character select is dead, so the new one has to be looked up again.
    csel = child(dsel, &tas_ctr_chara_select);
    ASSERT_NE(csel, nullptr);
    EXPECT_EQ(rec()->chara_cursor, 0);
    send(csel, msg_ui_dir, 1, 0);
    send(csel, msg_ui_dir, 1, 0);
    EXPECT_EQ(rec()->chara_cursor, 2);
    send(csel, msg_ui_ok);

    EXPECT_EQ(current_run.dungeon_no, 2);
    EXPECT_EQ(current_run.chara_type, 2);
    // The try is counted when the character is decided, once, although the dungeon was chosen
    // twice.
    EXPECT_EQ(dungeon_tries[2], 1);
    EXPECT_EQ(dsel->state, tas_state_dead);
    EXPECT_EQ(current_run.rules_version, 2);
    EXPECT_EQ(current_run.replay_state, 2);  // a new recording has begun
    EXPECT_FALSE(file_exists("nowdata.dat"));
    EXPECT_EQ(root_got, std::vector<int>{msg_start_game});
}

// Covers the far end of both extra lists in one run, each reached by a single step back from 0.
TEST_F(Title, ExtraChoiceCountsFromTheEighthDungeonWithAllSixCharacters) {
    story_progress = 7;
    open_title();
    send(title, msg_ui_dir, 0, 1);
    EXPECT_EQ(rec()->cursor, title_extra);
    send(title, msg_ui_ok);
    tas_task* dsel = child(title, &tas_ctr_extra_select);
    ASSERT_NE(dsel, nullptr);
    EXPECT_EQ(rec()->mode, 1);
    send(dsel, msg_ui_dir, 0, -1);  // wraps to the last of the seven rows
    EXPECT_EQ(rec()->dungeon_cursor, 6);
    send(dsel, msg_ui_ok);
    tas_task* csel = child(dsel, &tas_ctr_chara_select);
    ASSERT_NE(csel, nullptr);
    send(csel, msg_ui_dir, -1, 0);  // wraps to the last of the six characters
    EXPECT_EQ(rec()->chara_cursor, 5);
    send(csel, msg_ui_ok);
    // Extra rows follow the seven story dungeons, so row 6 is dungeon 7 + 6 = 13.
    EXPECT_EQ(current_run.dungeon_no, 13);
    EXPECT_EQ(current_run.chara_type, 5);
    EXPECT_EQ(dungeon_tries[13], 1);
    EXPECT_EQ(root_got, std::vector<int>{msg_start_game});
}

TEST_F(Title, CharacterSelectWrapsOnPressesOnlyAndStartsTheCrossFade) {
    open_title();
    send(title, msg_ui_ok);
    tas_task* dsel = child(title, &tas_ctr_extra_select);
    send(dsel, msg_ui_ok);
    tas_task* csel = child(dsel, &tas_ctr_chara_select);
    ASSERT_NE(csel, nullptr);
    EXPECT_EQ(rec()->fade, 255);
    EXPECT_EQ(rec()->prev_chara, title_no_chara);
    // The fade is set to 0 by hand so that the next check can tell a restarted fade from the one
    // that began when the screen opened.
    rec()->fade = 0;
    send(csel, msg_ui_dir, -1, 0);  // story mode: three characters
    EXPECT_EQ(rec()->chara_cursor, 2);
    EXPECT_EQ(rec()->prev_chara, 0);
    EXPECT_EQ(rec()->fade, 255);
    // From character 2, the last of three, the step right wraps to 0.
    send(csel, msg_ui_dir, 1, 0);
    EXPECT_EQ(rec()->chara_cursor, 0);
    send(csel, msg_ui_dir_repeat, 1, 0);  // held: ignored
    EXPECT_EQ(rec()->chara_cursor, 0);
    // Zeroed again, so a fade started by the vertical key would show.
    rec()->fade = 0;
    send(csel, msg_ui_dir, 0, 1);  // no horizontal part: no change, no fade
    EXPECT_EQ(rec()->chara_cursor, 0);
    EXPECT_EQ(rec()->fade, 0);
}

// The same key does different things when newly pressed and when held, so the held message goes
// first and must leave the dungeon select running with no new child.
TEST_F(Title, LeftNewlyPressedOpensTheRowsTopTenLeftHeldDoesNot) {
    const tas_class* top_ten = &tas_ctr_putscoreall_title_control;
    story_progress = 7;
    open_title();
    send(title, msg_ui_dir, 0, 1);
    send(title, msg_ui_ok);  // the extra dungeons
    tas_task* dsel = child(title, &tas_ctr_extra_select);
    ASSERT_NE(dsel, nullptr);
    send(dsel, msg_ui_dir, 0, 1);
    send(dsel, msg_ui_dir_repeat, -1, 0);
    EXPECT_EQ(child(dsel, top_ten), nullptr);
    EXPECT_EQ(dsel->state, tas_state_active);
    send(dsel, msg_ui_dir, -1, 0);
    tas_task* t10 = child(dsel, top_ten);
    ASSERT_NE(t10, nullptr);
    EXPECT_EQ(dsel->state, tas_state_paused);
    ASSERT_NE(t10->data, nullptr);
    // The top ten is given the dungeon number and not the row: 7 + 1 = 8.
    EXPECT_EQ(*tas_rec<int>(t10), 8);  // row 1 of the extra dungeons
    // The top ten is named as the sender, since it is the task that has to be gone once the
    // dungeon select handles the closing.
    tas_send(t10, dsel, msg_screen_closed, nullptr, 0);
    EXPECT_EQ(t10->state, tas_state_dead);
    EXPECT_EQ(dsel->state, tas_state_active);
    // Looking at the scores must not count as a try.
    EXPECT_EQ(dungeon_tries[8], 0);
}

// The title and its drawing task were paused together when the dungeon select opened, so both have
// to be running again after the cancel.
TEST_F(Title, DungeonSelectCancelResumesTheTitle) {
    open_title();
    send(title, msg_ui_ok);
    tas_task* dsel = child(title, &tas_ctr_extra_select);
    ASSERT_NE(dsel, nullptr);
    send(dsel, msg_ui_cancel);
    EXPECT_EQ(dsel->state, tas_state_dead);
    EXPECT_EQ(title->state, tas_state_active);
    EXPECT_EQ(child(title, &tas_scr_title_put)->state, tas_state_active);
    EXPECT_TRUE(root_got.empty());
}

// The title passes the request on without touching the replay state. A new recording here would
// set it to 2, as a story start does.
TEST_F(Title, ChosenReplayAsksTheRootForTheDungeonWithoutANewRecording) {
    open_title();
    send(title, msg_replay_chosen);
    EXPECT_EQ(root_got, std::vector<int>{msg_start_game});
    EXPECT_EQ(current_run.replay_state, 0);  // the replay list set playback up itself
}

TEST_F(Title, ContinueStartsARecordingAndAsksForTheSavedRun) {
    open_title();
    // The empty file made below would not count as a readable save, so the cursor is put on the
    // item directly.
    rec()->cursor = title_continue;  // as with a readable save
    FILE* f = std::fopen("nowdata.dat", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    send(title, msg_ui_ok);
    EXPECT_EQ(root_got, std::vector<int>{msg_continue_game});
    EXPECT_EQ(current_run.replay_state, 2);
    EXPECT_TRUE(file_exists("nowdata.dat"));  // loading deletes it, not the title
}

// ---- drawing ----

// Solid pictures in place of the menu's, each its own colour, so a probe can
// tell which item was drawn where and how bright.
class TitleDrawing : public Title {
protected:
    // With black as the transparent colour and a black screen, a probe that reads 0 means nothing
    // was drawn there.
    void SetUp() override {
        Title::SetUp();
        plat::set_transparent_color(0, 0, 0);
    }
    // The pictures are deleted first; the base class then puts -1 over the numbers that have just
    // become stale.
    void TearDown() override {
        plat::delete_all_pictures();
        Title::TearDown();
    }
    // Stands a solid picture in for a named game file by putting its number in that file's slot of
    // the graphic table. The running count gives each picture a file name of its own. A failed
    // check leaves this helper only, not the test that called it.
    void picture(const char* file, int w, int h, uint32_t colour) {
        std::string path = dir.file(std::string("pic_") + std::to_string(count++) + ".bmp");
        ASSERT_TRUE(yptest::write_solid_bmp(path, w, h, colour));
        const int id = picture_id(file);
        ASSERT_GE(id, 0) << file;
        graphic_table[id] = plat::load_picture(path.c_str());
        ASSERT_GE(graphic_table[id], 0);
    }
    // Only green depends on the item, from 20 for item 0 to 200 for item 6. The steps of 30 stay
    // far enough apart after dimming for a tolerance of 4.
    static uint32_t item_colour(int item) { return plat::rgb(250, 20 + 30 * item, 40); }
    // Scales each channel by 140/255 and drops the fraction: red 250 becomes 137.
    static uint32_t dimmed(uint32_t c) {
        auto ch = [&](int s) { return int((c >> s) & 255) * 140 / 255; };
        return plat::rgb(ch(16), ch(8), ch(0));
    }
    // Clears first, so a shot taken afterwards holds this frame's drawing alone.
    void frame() {
        plat::clear_screen();
        tas_run_frame();
    }
    int count = 0;
};

// Probes the menu row by row. Rows are places on the screen and items are choices, so with the
// database closed item 5 stands in row 4 and item 6 in row 5, and row 6 stays empty.
TEST_F(TitleDrawing, ClosedDatabaseMovesSettingsAndQuitUpAndOnlyTheCursorItemIsBright) {
    for (int i = 0; i < 7; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "cg/title_txt%d.bmp", i);
        picture(file, 240, 32, item_colour(i));
    }
    open_title();
    rec()->cursor = title_settings;
    frame();
    frame();
    yptest::Shot s = yptest::back_screen();
    // Rows are 35 pixels apart from y 205, and the 16 more reach the middle of a 32 pixel picture:
    // row 4 is probed at y 361.
    auto at_row = [&](int row) { return s.at(100, 205 + 35 * row + 16); };
    EXPECT_EQ(at_row(0), 0u) << "no save: no continue item";
    EXPECT_TRUE(yptest::near_color(at_row(1), dimmed(item_colour(1)), 4));
    EXPECT_TRUE(yptest::near_color(at_row(2), dimmed(item_colour(2)), 4)) << "the extra item is always drawn";
    EXPECT_TRUE(yptest::near_color(at_row(3), dimmed(item_colour(3)), 4));
    EXPECT_TRUE(yptest::near_color(at_row(4), item_colour(5), 4)) << "settings one row up, under the cursor";
    EXPECT_TRUE(yptest::near_color(at_row(5), dimmed(item_colour(6)), 4)) << "quit one row up";
    EXPECT_EQ(at_row(6), 0u);

    // Opening the database while the title is up must move the rows in the next frame, without
    // opening the title again.
    database_open = 1;
    frame();
    s = yptest::back_screen();
    EXPECT_TRUE(yptest::near_color(at_row(4), dimmed(item_colour(4)), 4));
    EXPECT_TRUE(yptest::near_color(at_row(5), item_colour(5), 4));
    EXPECT_TRUE(yptest::near_color(at_row(6), dimmed(item_colour(6)), 4));
}

// Progress 2 opens rows 0 to 2, so rows 3 and 4 are probed as well to show that nothing is drawn
// below the last open one.
TEST_F(TitleDrawing, DungeonSelectShowsOneRowPerOpenEpisode) {
    text_font = plat::create_font("ＭＳ ゴシック", 32, 1);
    story_progress = 2;
    open_title();
    send(title, msg_ui_ok);
    frame();
    frame();
    yptest::Shot s = yptest::back_screen();
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        // Each strip is 32 pixels high on a spacing of 35, so text of a neighbouring row is not
        // counted.
        const int lit = yptest::lit_pixels(s, 50, 90 + 35 * row, 300, 90 + 35 * row + 32);
        if (row <= 2) {
            EXPECT_GT(lit, 0);
        } else {
            EXPECT_EQ(lit, 0);
        }
    }
    // The cursor's row is white, the others grey.
    auto brightest = [&](int row) {
        // Looks at the blue channel alone, which is enough for white and grey text. Taking the
        // maximum passes over the softer edges of the letters.
        uint32_t best = 0;
        for (int y = 90 + 35 * row; y < 90 + 35 * row + 32; ++y)
            for (int x = 50; x < 300; ++x) best = std::max(best, s.at(x, y) & 0xff);
        return best;
    };
    EXPECT_EQ(brightest(0), 255u);
    EXPECT_EQ(brightest(1), 140u);
}

// Follows the first portrait from off screen to rest, then a change between two portraits. Red and
// green are kept pure so that each portrait can be found by its own channel even where they
// overlap.
TEST_F(TitleDrawing, PortraitsSlideAndFadeOverFramesAfterAChange) {
    picture("cg/sigir_sel.bmp", 500, 480, plat::rgb(200, 0, 0));
    picture("cg/fio_sel.bmp", 500, 480, plat::rgb(0, 200, 0));
    open_title();
    send(title, msg_ui_ok);
    tas_task* dsel = child(title, &tas_ctr_extra_select);
    send(dsel, msg_ui_ok);
    tas_task* csel = child(dsel, &tas_ctr_chara_select);
    ASSERT_NE(csel, nullptr);
    // The new tasks are admitted and drawn in the next frame.
    for (int n = 0; n <= 16; ++n) {
        SCOPED_TRACE(n);
        // The value this frame is drawn with; the drawing then takes 16 off for the next one. It
        // runs 255, 239 and so on to 15, and stops at 0 from frame 16.
        const int fade = std::max(0, 255 - 16 * n);
        frame();
        EXPECT_EQ(rec()->fade, std::max(0, fade - 16));
        yptest::Shot s = yptest::back_screen();
        // The left edge falls by two pixels for each unit of fade: 650 at 255, which is off the
        // screen, 618 at 239, and 140 at rest.
        const int left = 2 * fade + 140;
        if (left + 2 < 640 && fade < 250) {
            EXPECT_GT(s.at(left + 2, 60) >> 16, 0u) << "portrait starts at " << left;
            if (left > 2) {
                EXPECT_EQ(s.at(left - 2, 60), 0u);
            }
        }
    }
    // At rest the portrait stands at x 140, at full brightness.
    yptest::Shot rest = yptest::back_screen();
    EXPECT_TRUE(yptest::pixel_near(rest, 141, 60, plat::rgb(200, 0, 0)));
    EXPECT_EQ(rest.at(138, 60), 0u);

    // A change: the old portrait moves off to the right while the new one
    // comes in from the right, each with its own brightness.
    send(csel, msg_ui_dir, 1, 0);
    frame();  // fade 255 -> drawn at 255
    yptest::Shot s = yptest::back_screen();
    EXPECT_TRUE(yptest::pixel_near(s, 141, 60, plat::rgb(200, 0, 0)));
    // Five more frames after the one at 255 bring the drawn fade to 255 - 5 * 16 = 175.
    for (int i = 0; i < 5; ++i) frame();  // drawn at fade 175
    s = yptest::back_screen();
    // The old portrait's edge starts from 140 at fade 255 and has reached 2 * 150 = 300 here.
    const int old_left = 2 * (325 - 175);
    EXPECT_EQ(s.at(old_left - 2, 60), 0u);
    EXPECT_GT(s.at(old_left + 2, 60) >> 16, 0u);
    // Below the full 200, so the old portrait is fading and not just sliding.
    EXPECT_LT(s.at(old_left + 2, 60) >> 16, 200u);
    // The new portrait comes in by the same rule as the first one, so its edge is at 490. It lies
    // over the old portrait there, which is why green is checked and not red.
    const int new_left = 2 * 175 + 140;
    EXPECT_GT((s.at(new_left + 2, 60) >> 8) & 255, 0u);
}

TEST_F(TitleDrawing, BackgroundScrollWrapsInsideOneTile) {
    open_title();
    send(title, msg_ui_ok);
    send(child(title, &tas_ctr_extra_select), msg_ui_ok);
    frame();
    // Starting at 0 and walking towards negative values makes the very first step cross the edge:
    // 0 - 4 has to become 60.
    rec()->scroll_x = rec()->scroll_y = 0;
    rec()->walk_dir = 2;  // (-1, -1)
    // Long enough to outlast the 80 units used here, so the walk does not change direction during
    // the test.
    rec()->walk_time = 1000;
    frame_step = 4;
    for (int i = 0; i < 20; ++i) {
        frame();
        EXPECT_GE(rec()->scroll_x, 0);
        EXPECT_LT(rec()->scroll_x, 64);
    }
    // 20 frames of 4 units move 80 back; adding two tiles first keeps the value positive, so (128
    // - 80) % 64 gives 48.
    EXPECT_EQ(rec()->scroll_x, (64 * 2 - 80) % 64);
    EXPECT_EQ(rec()->scroll_y, (64 * 2 - 80) % 64);
    EXPECT_EQ(rec()->walk_time, 1000 - 80);
    frame_step = 1;
}

}  // namespace
