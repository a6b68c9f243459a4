// The status bar's figures, bars and experience popup, and the enemy panel
// shown on 97 and hidden on 98, read back from the screen.
#include "screen/status_bar.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dungeon/world/chara.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "frontend/replay_log.h"
#include "screen/enemy_panel.h"
#include "view/view_scene.h"

namespace viewtest {
namespace {

using yptest::pixel_near;

// Checks the status bar and the enemy panel at two levels. The helpers that split figures into
// digits and scale the panel's bar are called directly with edge values. The two screen tasks run
// inside a Scene: a test sets the player's or monster's fields or sends a message, runs frames,
// then compares single pixels with the colour expected there. A changed field shows only after the
// next frame, so each reading needs a frame and a fresh shot. Boundary pixels are read in pairs,
// the last one inside a bar and the first one past it, which pins lengths exactly.
TEST(StatusDigits, PlacesOfThreeAndEightDigitFigures) {
    // A place of -1 is left blank. Leading zeros are blank but inner ones stay, as in 105; zero
    // still shows its units digit, and a negative value counts as zero.
    struct three_case {
        int value;
        int places[3];
    } threes[] = {
        {0, {-1, -1, 0}}, {7, {-1, -1, 7}}, {40, {-1, 4, 0}}, {105, {1, 0, 5}}, {999, {9, 9, 9}}, {-3, {-1, -1, 0}},
    };
    for (const auto& c : threes) {
        int p[3];
        three_digit_places(c.value, p);
        EXPECT_EQ(std::memcmp(p, c.places, sizeof p), 0) << c.value;
    }
    // first is the index of the leading digit and the function's return value: 1203 leaves four
    // blanks, so its digits start at place 4.
    struct eight_case {
        int value;
        int first;
        int places[8];
    } eights[] = {
        {0, 7, {-1, -1, -1, -1, -1, -1, -1, 0}},
        {1203, 4, {-1, -1, -1, -1, 1, 2, 0, 3}},
        {10000000, 0, {1, 0, 0, 0, 0, 0, 0, 0}},
        {123456789, 0, {2, 3, 4, 5, 6, 7, 8, 9}},  // the top digit falls off
    };
    for (const auto& c : eights) {
        int p[8];
        EXPECT_EQ(eight_digit_places(c.value, p), c.first) << c.value;
        EXPECT_EQ(std::memcmp(p, c.places, sizeof p), 0) << c.value;
    }
}

class StatusBar : public Scene {
protected:
    void SetUp() override {
        Scene::SetUp();
        bar = make(&tas_scr_status);
        pe = chara_pext(player);
    }
    // The middle of a 16 x 16 figure at x.
    static bool digit_at(const yptest::Shot& s, int x, int y, int row, int n) {
        return pixel_near(s, x + 8, y + 8, digit_colour(row, n));
    }
    tas_task* bar = nullptr;
    player_ext* pe = nullptr;
};

TEST_F(StatusBar, FiguresAndBars) {
    player->hp = 105;
    player->max_hp = 150;
    player->mp = 7;
    player->max_mp = 40;
    pe->gold = 1203;
    pe->exp = 58;
    player->colour = colour_blue;
    pe->satiety = 30;
    frame();
    const yptest::Shot s = shot();
    // Each place is 16 pixels wide: HP 105 stands at x 55, 71 and 87, and its maximum at 122, 138
    // and 154. MP uses the same columns 19 pixels lower.
    EXPECT_TRUE(digit_at(s, 55, 6, 0, 1));
    EXPECT_TRUE(digit_at(s, 71, 6, 0, 0));
    EXPECT_TRUE(digit_at(s, 87, 6, 0, 5));
    EXPECT_TRUE(pixel_near(s, 55 + 8, 25 + 8, status_back_colour));  // MP 7: no hundreds
    EXPECT_TRUE(pixel_near(s, 71 + 8, 25 + 8, status_back_colour));  // nor tens
    EXPECT_TRUE(digit_at(s, 87, 25, 0, 7));
    EXPECT_TRUE(digit_at(s, 122, 6, 0, 1));
    EXPECT_TRUE(digit_at(s, 138, 6, 0, 5));
    EXPECT_TRUE(digit_at(s, 154, 6, 0, 0));
    EXPECT_TRUE(digit_at(s, 138, 25, 0, 4));
    // Gold 1203 in the last four of eight places, the sign after them.
    EXPECT_TRUE(pixel_near(s, 470 + 16 * 3 + 8, 6 + 8, status_back_colour));
    // Place 3 has to be blank and places 4 to 7 hold the digits, so the first one stands at 470 +
    // 16 * 4 = 534.
    const int gold[] = {1, 2, 0, 3};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(digit_at(s, 470 + 16 * (4 + i), 6, 0, gold[i]));
    EXPECT_TRUE(pixel_near(s, 600 + 8, 6 + 8, num_cell_colour(80)));
    EXPECT_TRUE(pixel_near(s, 616 + 8, 6 + 8, num_cell_colour(81)));
    // Experience in the chain's colour row (blue: 2) with its sign.
    EXPECT_TRUE(digit_at(s, 470 + 16 * 6, 25, 2, 5));
    EXPECT_TRUE(digit_at(s, 470 + 16 * 7, 25, 2, 8));
    EXPECT_TRUE(pixel_near(s, 600 + 8, 25 + 8, num_cell_colour(76)));
    EXPECT_TRUE(pixel_near(s, 616 + 8, 25 + 8, num_cell_colour(77)));
    // Bars: one pixel a point, the back as long as the maximum.
    EXPECT_TRUE(pixel_near(s, 190 + 104, 9 + 5, bar_hp_colour));
    EXPECT_TRUE(pixel_near(s, 190 + 105, 9 + 5, bar_back_colour));
    EXPECT_TRUE(pixel_near(s, 190 + 149, 9 + 5, bar_back_colour));
    EXPECT_TRUE(pixel_near(s, 190 + 150, 9 + 5, status_back_colour));
    // MP 7 fills 190 to 196 and the back ends at 229, since the maximum is 40.
    EXPECT_TRUE(pixel_near(s, 190 + 6, 27 + 5, bar_mp_colour));
    EXPECT_TRUE(pixel_near(s, 190 + 7, 27 + 5, bar_back_colour));
    EXPECT_TRUE(pixel_near(s, 190 + 40, 27 + 5, status_back_colour));
    // Satiety 30 of 100.
    EXPECT_TRUE(pixel_near(s, 190 + 29, 22, satiety_colour));
    EXPECT_TRUE(pixel_near(s, 190 + 30, 22, satiety_back_colour));
    EXPECT_TRUE(pixel_near(s, 190 + 99, 22, satiety_back_colour));
    // Job change: three floors after the last one, counted down.
    EXPECT_TRUE(digit_at(s, 612, 76, 0, 2));
    EXPECT_TRUE(pixel_near(s, 596, 78, item_cell_colour(2)));
}

// The panel picture stands two pixels down: the bar blacks out the two rows
// above it, so no strip of the map shows at the top of the screen.
void white_map_update(tas_task*) { plat::draw_box(0, 0, 640, 480, plat::rgb(255, 255, 255), true); }
// Stands in for the map, drawn after the clearing task and before the bar.
const tas_class white_map = {kind_backdrop, nullptr, white_map_update, nullptr, nullptr, "view_test_white_map"};

TEST_F(StatusBar, NothingOfTheMapShowsAboveThePanel) {
    // Created after the bar, yet it has to be drawn beneath it; otherwise the reading at y 3 below
    // would be white.
    tas_task* map = tas_create(nullptr, &white_map, tas_state_active, nullptr, 0);
    frame();
    frame();
    const yptest::Shot s = shot();
    // Guards the black rows checked next: a screen where the map was never drawn would be black
    // there too and pass for the wrong reason.
    EXPECT_TRUE(pixel_near(s, 320, 300, 0xFFFFFF));  // the stand-in map is drawn
    for (int x = 0; x < 640; x += 7)
        for (int y = 0; y < 2; ++y) EXPECT_TRUE(pixel_near(s, x, y, 0x000000)) << x << ", " << y;
    EXPECT_TRUE(pixel_near(s, 320, 3, status_back_colour));
    tas_kill(map);
}

TEST_F(StatusBar, EmptyValuesTrapSearchAndTheJoblessDungeon) {
    player->hp = 0;
    player->mp = 0;
    player->max_mp = 0;
    pe->satiety = 0;
    pe->trap_search = 1;
    current_run.dungeon_no = 10;
    frame();
    yptest::Shot s = shot();
    EXPECT_TRUE(digit_at(s, 87, 6, 0, 0));
    EXPECT_TRUE(pixel_near(s, 190 + 1, 9 + 5, bar_back_colour));
    // With a maximum of zero not even the back of the MP bar is drawn, so the panel shows through.
    // HP keeps its maximum and therefore its empty back.
    EXPECT_TRUE(pixel_near(s, 190 + 1, 27 + 5, status_back_colour));
    EXPECT_TRUE(pixel_near(s, 190 + 1, 22, satiety_back_colour));
    // In dungeon 10 the job figure gives way to cell 83, the same cell the popup uses as the sign
    // of a negative value.
    EXPECT_TRUE(pixel_near(s, 612 + 8, 76 + 8, num_cell_colour(83)));
    pe->satiety = 50;
    current_run.dungeon_no = 0;
    floor_no = 9;  // long past the job floor: 0
    frame();
    s = shot();
    // trap_search is still set from the first half; it changes the colour of the filled part,
    // whose last pixel at satiety 50 is 190 + 49.
    EXPECT_TRUE(pixel_near(s, 190 + 49, 22, satiety_search_colour));
    EXPECT_TRUE(digit_at(s, 612, 76, 0, 0));
}

TEST_F(StatusBar, ExperiencePopupShowsForItsTimeAndHidesOn115) {
    // The sign stands directly before the leading digit: 250 fills places 5 to 7 and puts it at 4,
    // while -37 shows its digits without the minus and puts it at 5. Zero takes the same sign cell
    // as a positive value.
    struct popup_case {
        int value;
        int sign_x;  // where the sign lands
        int sign_cell;
        int last_digit;
    } cases[] = {
        {250, 470 + 16 * 4, 82, 0},
        {-37, 470 + 16 * 5, 83, 7},
        {0, 470 + 16 * 6, 82, 0},
    };
    for (const popup_case& c : cases) {
        SCOPED_TRACE(c.value);
        int32_t v = c.value;
        // Sent while the previous popup still has time left, so this also shows that a new value
        // replaces the old one at once.
        tas_send(nullptr, bar, msg_exp_popup, &v, sizeof v);
        frame();
        const yptest::Shot s = shot();
        EXPECT_TRUE(pixel_near(s, c.sign_x + 8, 44 + 8, num_cell_colour(c.sign_cell)));
        EXPECT_TRUE(digit_at(s, 470 + 16 * 7, 44, 0, c.last_digit));
        EXPECT_TRUE(pixel_near(s, 600 + 8, 44 + 8, num_cell_colour(72)));
    }
    // It lasts 500 frame units: at frame step 2, 250 frames.
    frame_step = 2;
    int32_t v = 5;
    tas_send(nullptr, bar, msg_exp_popup, &v, sizeof v);
    // The 250th frame still shows the popup, and the next one is the first without it.
    for (int i = 0; i < 250; ++i) frame();
    EXPECT_TRUE(pixel_near(shot(), 600 + 8, 44 + 8, num_cell_colour(72)));
    frame();
    EXPECT_TRUE(pixel_near(shot(), 600 + 8, 44 + 8, status_back_colour));
    tas_send(nullptr, bar, msg_exp_popup, &v, sizeof v);
    frame();
    // Only one frame of the popup's time has passed, so its absence afterwards comes from this
    // message and not from the timer.
    tas_send(nullptr, bar, msg_exp_popup_hide, nullptr, 0);
    frame();
    EXPECT_TRUE(pixel_near(shot(), 600 + 8, 44 + 8, status_back_colour));
}

TEST_F(StatusBar, PlaybackSignPulsesOnlyDuringPlayback) {
    frame();
    EXPECT_EQ(shot().at(520 + 40, 310 + 10), 0u);
    current_run.replay_state = 1;
    frame();  // pulse 4: a faint additive picture
    const uint32_t faint = shot().at(520 + 40, 310 + 10);
    EXPECT_TRUE(yptest::near_color(faint, plat::rgb(4, 4, 4), 2));
    // The pulse grows by 4 a frame: 4 + 60 * 4 = 244. The picture is added onto black, so the grey
    // read back equals the pulse.
    for (int i = 0; i < 60; ++i) frame();  // pulse 244
    EXPECT_TRUE(yptest::near_color(shot().at(520 + 40, 310 + 10), plat::rgb(244, 244, 244), 2));
    // Fast playback raises the step from 4 to 16, which takes the pulse from 244 to 260.
    current_run.replay_fast = 1;
    frame();  // 260: past the top it fades again, 512 - 260
    EXPECT_TRUE(yptest::near_color(shot().at(520 + 40, 310 + 10), plat::rgb(252, 252, 252), 2));
    current_run.replay_state = 0;
    current_run.replay_fast = 0;
}

// ---- enemy panel ----

class EnemyPanel : public Scene {
protected:
    void SetUp() override {
        Scene::SetUp();
        panel = make(&tas_scr_enemy_status);
    }
    // Sends the pointer's own bytes as the payload, hence the address of the parameter.
    void show(const chara* c) { tas_send(nullptr, panel, msg_enemy_panel_show, &c, sizeof c); }
    const enemy_panel_record* record() const { return tas_rec<enemy_panel_record>(panel); }
    tas_task* panel = nullptr;
};

TEST_F(EnemyPanel, ShowsTheMonsterWithItsBarsUntilTimeOrHide) {
    chara* m = add_monster(2, 40, 22, colour_red);
    m->hp = 30;
    m->max_hp = 120;
    m->mp = 0;
    m->max_mp = 0;
    m->anim_pos = 1;
    show(m);
    // The record is filled while the message is handled: these values are read before any frame
    // has run.
    EXPECT_EQ(record()->timer, 500);
    EXPECT_STREQ(record()->hp_text, "HP:030/120");
    EXPECT_STREQ(record()->mp_text, "MP:000/000");
    EXPECT_STREQ(record()->name, monster_def_table[2].name);
    // 30 of 120 on a bar 50 pixels long is 12.5, cut down to 12.
    EXPECT_EQ(record()->hp_bar, 12);
    EXPECT_EQ(record()->mp_bar, 0);
    EXPECT_EQ(record()->anim_row, 216);
    frame();
    const yptest::Shot s = shot();
    // A grey of 0xC0 at 120/255 strength over a black screen: 192 * 120 / 255 = 90 in each
    // channel.
    EXPECT_TRUE(pixel_near(s, 60, 60, plat::rgb(0xC0 * 120 / 255, 0xC0 * 120 / 255, 0xC0 * 120 / 255), 4));
    EXPECT_TRUE(pixel_near(s, 38, 75, monster_cell_colour(2)));  // frame 1 of row 216, half size
    // The bar starts at x 13, so 12 pixels end at 24 and the back runs from 25 to 62.
    EXPECT_TRUE(pixel_near(s, 13 + 11, 114 + 5, bar_hp_colour));
    EXPECT_TRUE(pixel_near(s, 13 + 12, 114 + 5, bar_back_colour));
    EXPECT_TRUE(pixel_near(s, 13 + 49, 114 + 5, bar_back_colour));
    // Unlike the status bar, the panel draws the back of the MP bar even when the maximum is zero.
    // The timer check below uses this pixel to tell that the panel is still up.
    EXPECT_TRUE(pixel_near(s, 13 + 1, 139 + 5, bar_back_colour));
    EXPECT_FALSE(pixel_near(s, 13 + 50, 114 + 5, bar_back_colour));  // cut at x 63
    // 500 frame units at frame step 4: 125 frames.
    frame_step = 4;
    show(m);
    for (int i = 0; i < 125; ++i) frame();
    EXPECT_TRUE(pixel_near(shot(), 13 + 1, 139 + 5, bar_back_colour));
    frame();
    EXPECT_EQ(yptest::lit_pixels(shot(), 0, 40, 100, 170), 0);
    frame_step = 1;
    // Brings the panel back after it ran out, with a fresh 500 units, so the hide message has
    // something to remove.
    show(m);
    frame();
    EXPECT_GT(yptest::lit_pixels(shot(), 0, 40, 100, 170), 0);
    tas_send(nullptr, panel, msg_enemy_panel_hide, nullptr, 0);
    frame();
    EXPECT_EQ(yptest::lit_pixels(shot(), 0, 40, 100, 170), 0);
}

// The length is value * 50 / maximum, cut down: 119 of 120 gives 49.58 and so 49, which keeps the
// full 50 for a full value. A maximum of zero gives 0, and a value above its maximum stops at 50.
TEST(EnemyPanelBar, TruncatesAndNeverDividesByZero) {
    EXPECT_EQ(enemy_panel_bar(30, 120), 12);
    EXPECT_EQ(enemy_panel_bar(119, 120), 49);
    EXPECT_EQ(enemy_panel_bar(120, 120), 50);
    EXPECT_EQ(enemy_panel_bar(5, 0), 0);
    EXPECT_EQ(enemy_panel_bar(0, 0), 0);
    EXPECT_EQ(enemy_panel_bar(999, 10), 50);
}

}  // namespace
}  // namespace viewtest
