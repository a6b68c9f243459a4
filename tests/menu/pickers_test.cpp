// The dungeon menu's スキル, 矢, 設定 and セーブ in a live run by keys: a
// skill started from its element, refused when sealed or too dear; an arrow
// shot from a stack, refused from an empty one; the cursors kept between
// uses; the settings changed on decide and recording held while open;
// save-and-quit asked and answered.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/skill_def.h"
#include "dungeon/commands/menu.h"
#include "dungeon/commands/pickers.h"
#include "dungeon/commands/settings_screen.h"
#include "dungeon/commands/yesno.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "screen/info_windows.h"
#include "screen/log_window.h"
#include "screen/menu_window.h"
#include "support/draw_trace.h"
#include "support/turn_world.h"

namespace {

using turntest::TurnWorld;

// The menu's entries for skills, arrows, settings and saving are opened by keys, and the tests
// check both the effect and whether a turn was spent, which shows in the trace as msg_action_done
// or msg_closed_no_turn. The fixture starts a run before each of its tests. An entry is reached
// through the menu's grid, its screen is then found as a child of the menu, and the cursor is read
// from that screen's record while it is open and from the player's extension once it has closed.
// The rules for cursor steps and settings are also tested by direct calls without a run.
constexpr int vk_up = 0x26, vk_down = 0x28, vk_left = 0x25, vk_right = 0x27;

bool has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

class Pickers : public TurnWorld {
protected:
    // The base class must be set up before a run can start. If the run never asks for input, the
    // assertion fails here and the test body is skipped, so no test works with pe still null.
    void SetUp() override {
        TurnWorld::SetUp();
        start_run(7, 0);
        ASSERT_TRUE(run_until_input());
        pe = chara_pext(player);
    }
    // The key is down for one frame only, so each call counts as a new press and not as a held
    // key. That matters for the lists, where only new presses wrap.
    void press(int vk) {
        hold({vk});
        frame();
        release();
        frame(2);
    }
    tas_task* menu() const {
        tas_task* n = dnormal();
        return n ? tas_find_child(n, &tas_ctr_menu) : nullptr;
    }
    // Null both when the menu is closed and when it is open without this screen, so one check
    // covers either case.
    tas_task* screen(const tas_class* c) const { return menu() ? tas_find_child(menu(), c) : nullptr; }
    // The menu opened, its cursor walked from the middle entry to `entry`
    // and the entry chosen.
    void open_entry(int entry) {
        press('A');
        ASSERT_NE(menu(), nullptr);
        // Distance from the middle entry, at most one step on each axis. Entry 7 gives 7 / 3 - 1 =
        // 1 and 7 % 3 - 1 = 0, one press down. Entry 2 gives -1 and 1, one up and one right.
        const int dy = entry / 3 - 1, dx = entry % 3 - 1;
        if (dy) press(dy < 0 ? vk_up : vk_down);
        if (dx) press(dx < 0 ? vk_left : vk_right);
        ASSERT_EQ(tas_rec<menu_record>(menu())->cursor, entry);
        press('C');
    }
    std::string log_text() const {
        const log_window* w = log_window_record(log_window_task);
        return w ? w->shown + w->pending : std::string();
    }
    player_ext* pe = nullptr;
};

constexpr int entry_save = 2, entry_arrows = 3, entry_skills = 7, entry_settings = 8;

TEST_F(Pickers, ASkillIsStartedFromItsElementAndUsesTheTurn) {
    // Level 2 makes the first two rows of the element usable, so the second row chosen below can
    // be cast.
    pe->skill_level[elem_fire] = 2;
    pe->skill_cursor_element = elem_fire;
    pe->skill_cursor_row = 0;
    player->mp = player->max_mp = 200;
    player->ability[ab_skill_sealed] = 0;
    open_entry(entry_skills);
    tas_task* sk = screen(&tas_ctr_skillselect);
    ASSERT_NE(sk, nullptr);
    ASSERT_NE(tas_find_child(sk, &tas_scr_skilltextput), nullptr);
    press(vk_down);  // ファイヤーボール２
    EXPECT_EQ(tas_rec<ui_menu_record>(sk)->cursor, 1);
    const int mp0 = player->mp;
    trace.clear();
    press('C');
    // A longer wait than usual, since the skill's action has to play out before input is asked for
    // again.
    ASSERT_TRUE(run_until_input(1200));
    EXPECT_EQ(menu(), nullptr);
    EXPECT_TRUE(has(trace, msg_action_done)) << "the skill's turn reached the turn controller";
    // The cost is computed by the game's own function for row 1 of the element, so the test checks
    // that the right skill was paid for once and does not fix a number.
    EXPECT_EQ(player->mp, mp0 - skill_mp_cost(element_skill_table[elem_fire][1], player));
    EXPECT_EQ(pe->limit_flags[limit_skills], 0);
    EXPECT_EQ(pe->skill_cursor_row, 1) << "the picker gave its row back";
}

TEST_F(Pickers, ASkillRefusedUsesNoTurn) {
    pe->skill_level[elem_fire] = 1;
    pe->skill_cursor_element = elem_fire;
    pe->skill_cursor_row = 0;
    // Sealing is checked before the picker opens, unless the player is immune to it, while too
    // little MP is noticed only when a skill is decided on. So the first case never has a picker
    // and needs no key.
    struct c {
        const char* what;
        int sealed, immune, mp;
        bool opens;
        int key;           // pressed on the open picker
        const char* line;  // the log line of the refusal, or null
    } cases[] = {
        {"sealed", 1, 0, 200, false, 0, "スキルは封印されている。"},
        {"sealed but immune: it opens", 1, 1, 200, true, 'X', nullptr},
        {"too little MP", 0, 0, 1, true, 'C', "ＭＰが足りない。"},
    };
    for (const c& k : cases) {
        SCOPED_TRACE(k.what);
        player->ability[ab_skill_sealed] = k.sealed;
        player->ability[ab_skill_seal_immune] = k.immune;
        player->mp = k.mp;
        // Raised beforehand, since using a skill clears it. A refusal that counted as a use would
        // then show as 0.
        pe->limit_flags[limit_skills] = 1;
        trace.clear();
        const int plays = sound_log.se_plays;
        open_entry(entry_skills);
        if (!k.opens) {
            EXPECT_EQ(sound_log.last_se, se_refuse);
            EXPECT_EQ(sound_log.se_plays, plays + 2) << "the menu's select, then the refusal";
        } else {
            ASSERT_NE(screen(&tas_ctr_skillselect), nullptr);
            press(k.key);
        }
        ASSERT_TRUE(run_until_input());
        EXPECT_EQ(menu(), nullptr);
        EXPECT_TRUE(has(trace, msg_closed_no_turn));
        EXPECT_FALSE(has(trace, msg_action_done));
        // The immune case is simply cancelled and has no refusal to report, so nothing is claimed
        // about the log there.
        if (k.line) {
            EXPECT_NE(log_text().find(k.line), std::string::npos);
        }
        EXPECT_EQ(pe->limit_flags[limit_skills], 1) << "a refused skill was not used";
        EXPECT_EQ(player->mp, k.mp);
        if (k.key == 'C') { EXPECT_EQ(sound_log.last_se, se_refuse); }
    }
}

TEST_F(Pickers, TheSkillCursorReopensWhereItWasLeft) {
    pe->skill_cursor_element = elem_void;
    // Row 5 is the last of six, which the wrap to row 0 below depends on.
    pe->skill_cursor_row = 5;
    open_entry(entry_skills);
    tas_task* sk = screen(&tas_ctr_skillselect);
    ASSERT_NE(sk, nullptr);
    const ui_menu_record* r = tas_rec<ui_menu_record>(sk);
    EXPECT_EQ(r->page, elem_void);
    EXPECT_EQ(r->cursor, 5);
    press(vk_right);  // the element wraps from void to fire
    EXPECT_EQ(r->page, elem_fire);
    press(vk_down);  // a new press wraps from the last row to the first
    EXPECT_EQ(r->cursor, 0);
    // From fire the first step left wraps back to void and the second goes on to the element
    // before it.
    press(vk_left);
    press(vk_left);
    EXPECT_EQ(r->page, elem_void - 1);
    press('X');
    ASSERT_TRUE(run_until_input());
    // The picker was left by cancel, and still its element and row are written back, so the next
    // opening starts there.
    EXPECT_EQ(pe->skill_cursor_element, elem_void - 1);
    EXPECT_EQ(pe->skill_cursor_row, 0);
    open_entry(entry_skills);
    sk = screen(&tas_ctr_skillselect);
    ASSERT_NE(sk, nullptr);
    EXPECT_EQ(tas_rec<ui_menu_record>(sk)->page, elem_void - 1);
    // A record that says what no element holds opens on the nearest one.
    press('X');
    ASSERT_TRUE(run_until_input());
    // Both values lie outside their ranges on purpose. The element 99 must come down to the last
    // one, elem_void, and the row -4 must come up to 0.
    pe->skill_cursor_element = 99;
    pe->skill_cursor_row = -4;
    open_entry(entry_skills);
    sk = screen(&tas_ctr_skillselect);
    ASSERT_NE(sk, nullptr);
    EXPECT_EQ(tas_rec<ui_menu_record>(sk)->page, elem_void);
    EXPECT_EQ(tas_rec<ui_menu_record>(sk)->cursor, 0);
}

TEST_F(Pickers, TheSkillHelpLine) {
    // The help function needs only the page and the cursor from the record, so one filled by hand
    // does and no picker has to be open.
    ui_menu_record r{};
    char help[1024];
    pe->skill_level[elem_void] = 2;
    pe->skill_level[elem_fire] = 1;
    pe->mimic_skill = 0;
    r.page = elem_fire;
    r.cursor = 0;
    skill_picker_help(&r, help, sizeof help);
    EXPECT_STREQ(help, skill_row(element_skill_table[elem_fire][0])->description);
    r.cursor = 1;  // past the one usable fire skill
    skill_picker_help(&r, help, sizeof help);
    EXPECT_STREQ(help, "");
    r.page = elem_void;
    r.cursor = 1;  // ものまね, nothing mimicked yet
    ASSERT_EQ(element_skill_table[elem_void][1], skill_mimic);
    skill_picker_help(&r, help, sizeof help);
    EXPECT_STREQ(help, skill_row(skill_mimic)->description);
    pe->mimic_skill = 2;
    skill_picker_help(&r, help, sizeof help);
    // Once a skill has been mimicked, its description follows that of ものまね after a line break,
    // written as a question mark in these texts.
    EXPECT_EQ(std::string(help), std::string(skill_row(skill_mimic)->description) + "?" + skill_row(2)->description);
}

TEST(PickerRows, NewPressesWrapHeldKeysStop) {
    // With six rows, a new press down from row 5 goes to 0, while a held key stays at 5. The last
    // case has no rows at all and must still give 0.
    struct c {
        int from, dy, n;
        bool held;
        int to;
    } cases[] = {
        {5, 1, 6, false, 0}, {0, -1, 6, false, 5}, {2, 1, 6, false, 3},
        {5, 1, 6, true, 5},  {0, -1, 6, true, 0},  {3, -1, 6, true, 2},
        {0, 1, 0, false, 0},
    };
    for (const c& k : cases)
        EXPECT_EQ(picker_row_move(k.from, k.dy, k.n, k.held), k.to) << k.from << " by " << k.dy << (k.held ? " held" : "");
}

TEST_F(Pickers, AnArrowIsShotFromItsStack) {
    item_instance* stack = object_item(pe->arrow_stack[2]);
    ASSERT_NE(stack, nullptr);
    stack->value = 5;
    pe->arrow_cursor = 0;
    // The cursor starts on this stack, so emptying it makes the first decide a refusal.
    object_item(pe->arrow_stack[0])->value = 0;
    open_entry(entry_arrows);
    tas_task* ar = screen(&tas_ctr_arrowselect);
    ASSERT_NE(ar, nullptr);
    // The empty first stack refuses and the list stays.
    press('C');
    EXPECT_EQ(sound_log.last_se, se_refuse);
    // The same task must still be there: a refusal keeps the list open and does not close and
    // reopen it.
    ASSERT_EQ(screen(&tas_ctr_arrowselect), ar);
    press(vk_down);
    press(vk_down);
    EXPECT_EQ(tas_rec<ui_menu_record>(ar)->cursor, 2);
    trace.clear();
    {
        // Draws are recorded only while this object lives. The key is held by hand for a single
        // frame, since press would run two more frames inside the watched stretch.
        draw_trace draws;
        hold({'C'});
        frame();
        // A new arrow draws its count like any arrow before it is set to one.
        ASSERT_FALSE(draws.draws.empty());
        EXPECT_EQ(draws.draws[0].low, 3);
        EXPECT_EQ(draws.draws[0].high, 6);
    }
    release();
    // One arrow has left the stack of 5 within the frame of the decide, before the turn has played
    // out.
    EXPECT_EQ(stack->value, 4);
    EXPECT_EQ(pe->limit_flags[limit_arrows], 0);
    ASSERT_TRUE(run_until_input(1200));
    EXPECT_EQ(menu(), nullptr);
    EXPECT_TRUE(has(trace, msg_action_done));
    EXPECT_EQ(pe->arrow_cursor, 2) << "the picker gave its cursor back";
}

TEST_F(Pickers, TheSettingsChangeOnDecideAndRecordNothingWhileOpen) {
    se_on = 1;
    fps_display = 0;
    frame_step = 1;
    ASSERT_EQ(current_run.replay_state, 2);
    open_entry(entry_settings);
    tas_task* st = screen(&tas_ctr_systemsetting);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(current_run.rec_on, 0) << "nothing is recorded while the settings are open";
    // Points into the open screen's own record, so it is read only until the cancel below closes
    // that screen.
    const ui_menu_record* r = tas_rec<ui_menu_record>(st);
    press(vk_down);
    press(vk_down);
    press(vk_right);
    EXPECT_EQ(r->row, 2);
    EXPECT_EQ(r->column, 1);
    press('C');
    EXPECT_EQ(se_on, 0);
    press(vk_up);
    press(vk_up);
    // Three steps up from row 2 pass rows 1 and 0 and reach row 5. The column stays at 1 on the
    // way, so one step right gives 2, the third option, which sets the step to 4.
    press(vk_up);  // wraps to the frame step
    press(vk_right);
    EXPECT_EQ(r->row, 5);
    EXPECT_EQ(r->column, 2);
    press('C');
    EXPECT_EQ(frame_step, 4);
    frame_step = 1;  // the rest of the test at the usual pace
    press('X');
    // Checked straight after the cancel: recording must resume with the closing of the screen,
    // before the run goes on.
    EXPECT_EQ(current_run.rec_on, 1);
    ASSERT_TRUE(run_until_input());
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(se_on, 0) << "a cancel keeps what was changed";
    se_on = 1;
}

TEST(SettingsScreen, CursorMoves) {
    // Row 0 stops at column 1, while row 5 goes on to column 2. In the last case both axes move at
    // once, from 2 to 1 and from row 5 to row 4.
    struct c {
        int row, column, dx, dy;
        bool held;
        int to_row, to_column;
    } cases[] = {
        {5, 0, 0, 1, false, 0, 0}, {0, 0, 0, -1, false, 5, 0}, {5, 0, 0, 1, true, 5, 0}, {0, 1, 0, -1, true, 0, 1},
        {0, 1, 1, 0, false, 0, 1}, {5, 1, 1, 0, false, 5, 2}, {5, 2, 1, 0, false, 5, 2}, {0, 0, -1, 0, false, 0, 0},
        // Leaving the frame-step row from its third option lands on the
        // second option of the row above, where the window draws the cursor.
        {5, 2, 0, -1, false, 4, 1}, {5, 2, 0, 1, false, 0, 1}, {5, 2, -1, -1, false, 4, 1},
    };
    for (const c& k : cases) {
        // The function changes its arguments in place, so it is given copies and the case keeps
        // its start for the failure text.
        int row = k.row, column = k.column;
        settings_cursor_move(&row, &column, k.dx, k.dy, k.held);
        EXPECT_EQ(row, k.to_row) << k.row << "," << k.column << " by " << k.dx << "," << k.dy;
        EXPECT_EQ(column, k.to_column) << k.row << "," << k.column << " by " << k.dx << "," << k.dy;
    }
}

TEST(SettingsScreen, DecideSetsTheRowsSetting) {
    struct c {
        int row, column;
        uint8_t* flag;
        int expect;
    } cases[] = {
        {0, 0, &item_name_select, 1}, {0, 1, &item_name_select, 0}, {2, 0, &se_on, 1},
        {2, 1, &se_on, 0},            {4, 0, &fps_display, 1},      {4, 1, &fps_display, 0},
    };
    for (const c& k : cases) {
        *k.flag = static_cast<uint8_t>(1 - k.expect);
        // The flag was set to the opposite of the expected value just before, so a decide that did
        // nothing would fail. Column 0 switches a setting on and column 1 switches it off.
        settings_decide(k.row, k.column);
        EXPECT_EQ(*k.flag, k.expect) << k.row << "," << k.column;
    }
    for (int column : {0, 1, 2}) {
        settings_decide(5, column);
        const int steps[] = {1, 2, 4};
        EXPECT_EQ(frame_step, steps[column]);
    }
    frame_step = 1;
    // Music: the state in force changes nothing; the other one flips it.
    music_on = 1;
    settings_decide(3, 0);
    EXPECT_EQ(music_on, 1);
    settings_decide(3, 1);
    EXPECT_EQ(music_on, 0);
    settings_decide(3, 0);
    EXPECT_EQ(music_on, 1);
    // The screen mode in force is left as it is.
    const uint8_t mode = window_mode;
    // The column is chosen to match the mode in force, 1 for mode 1 and 0 otherwise, so the call
    // asks for what is already set.
    settings_decide(1, mode == 1 ? 1 : 0);
    EXPECT_EQ(window_mode, mode);
    EXPECT_STREQ(settings_help(5, 2), "画面の書き換えを４回に１回行います。かなりカクカクになります。");
    // Row 0 has no third option, and asking for its help must give an empty text.
    EXPECT_STREQ(settings_help(0, 2), "");
    EXPECT_STREQ(settings_help(1, 0), "ゲーム画面ををフルスクリーンにします。");
}

TEST_F(Pickers, SaveAndQuitAsksAndNoGoesOn) {
    ASSERT_EQ(current_run.replay_state, 2);
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        trace.clear();
        open_entry(entry_save);
        tas_task* sv = screen(&tas_ctr_middle_saveend);
        ASSERT_NE(sv, nullptr);
        ASSERT_NE(tas_find_child(sv, &tas_ctr_yesnoselect), nullptr);
        EXPECT_EQ(current_run.rec_on, 0);
        // The question opens with yes under the cursor: decide alone answers yes, and one step
        // right is needed for no.
        if (!yes) press(vk_right);
        // A save that cannot be put in its place (a folder stands there).
        if (yes) {
            // The folder is made only once the question is open, directly before the answer that
            // needs the name. It is removed again before the checks that follow.
            ASSERT_EQ(mkdir("nowdata.dat", 0755), 0);
        }
        press('C');
        ASSERT_TRUE(run_until_input());
        EXPECT_EQ(menu(), nullptr);
        EXPECT_EQ(current_run.rec_on, 1) << "recording is on again";
        EXPECT_TRUE(has(trace, msg_closed_no_turn));
        // A save that cannot be written: yes refuses and the run goes on.
        if (yes) {
            rmdir("nowdata.dat");
            EXPECT_EQ(sound_log.last_se, se_refuse);
            EXPECT_NE(log_text().find("ゲームを保存できなかった。"), std::string::npos) << log_text();
        }
    }
}

}  // namespace
