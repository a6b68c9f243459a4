// The score of a finished run, its place in the dungeon's top ten, the
// flag-clear counters, the two lines that list a run, and the three screens
// of the run's end and the dungeon select's high-score view.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "data/dungeon_def.h"
#include "dungeon/turn/dungeon_ctl.h"
#include "dungeon/world/run_tables.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "frontend/replay_log.h"
#include "frontend/score.h"
#include "frontend/selectinput.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {

// Message types the screen under test sends to its parent, in order. Tests compare the whole
// vector, so a doubled or stray message fails just as a missing one does.
std::vector<int> parent_got;
void fake_parent_message(tas_msg* m) { parent_got.push_back(m->type); }
// Only the message handler is set, and it only records. The parent never kills a child that
// reports itself done, so a test can go on sending to that child and has to kill it itself.
const tas_class fake_parent = {kind_controller, nullptr, nullptr, nullptr, fake_parent_message, "test_fake_parent"};

// Dates in the lines are local time: the tests read them in UTC.
struct utc_zone {
    // The object below is a static, so this runs before main and before any test. tzset makes the
    // C library take up the new zone; 1700000000 then reads as 2023/11/14 22:13:20 on every
    // machine.
    utc_zone() {
        setenv("TZ", "UTC", 1);
        tzset();
    }
} utc;

// The record starts zeroed, so sum goes into exp alone and the other three parts of the base add
// nothing.
result_record result(int sum, int chain, std::initializer_list<int> flags) {
    result_record r{};
    r.exp = sum;
    r.best_chain = chain;
    for (int f : flags) r.flags[f] = 1;
    return r;
}

score_entry entry(int score, int dungeon = 0) {
    score_entry e{};
    e.valid = 1;
    e.dungeon = dungeon;
    e.floor = 3;
    e.score = score;
    return e;
}

// The tables and counters are globals that outlast a test and each turn of a case loop; a leftover
// row would move the place a new run gets.
void clear_tables() {
    for (auto& t : score_table)
        for (score_entry& e : t) e = score_entry{};
    for (auto& c : dungeon_flag_clears)
        for (int32_t& v : c) v = 0;
}

// ---- the score ----

struct score_case {
    int32_t job_exp, exp, gold, bonus, chain;
    std::vector<int> flags;
    int32_t want;
};

TEST(Score, TheFormulaTruncatesTheDoubleProductAsTheRecordsKeepIt) {
    // The multiplier is one sum, not a product: 1, plus 0.02 per chain, plus a share for each
    // flag. A chain of 8 with flag 0 gives 1 + 0.16 + 0.2 = 1.36, and 1000 becomes 1359 because
    // the double falls just short of 1360. Multiplying 1.16 by 1.2 would give about 1392 instead.
    const int32_t big = INT32_MAX;
    const score_case cases[] = {
        {0, 1000, 0, 0, 0, {}, 1000},
        {0, 100, 0, 0, 8, {}, 115},          // x1.16 in doubles falls just short of 116
        {0, 700, 0, 0, 0, {0, 1}, 979},      // x1.4 likewise
        {0, 1000, 0, 0, 8, {0}, 1359},
        {0, 12345, 0, 0, 50, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 76538},
        {200, 300, 400, 100, 0, {}, 1000},   // the four parts add up
        {0, 999, 0, 0, 3, {8}, 1858},
        {big, 1, 0, 0, 0, {}, INT32_MIN},    // the sum wraps as 32-bit integers do
        {0, 2000000000, 0, 0, 100, {}, INT32_MAX},  // a product past the range stops at its end
    };
    for (const score_case& c : cases) {
        result_record r{};
        r.job_exp = c.job_exp;
        r.exp = c.exp;
        r.gold = c.gold;
        r.clear_bonus = c.bonus;
        r.best_chain = c.chain;
        for (int f : c.flags) r.flags[f] = 1;
        EXPECT_EQ(score_compute(r), c.want) << c.exp << " chain " << c.chain;
    }
    // Only a flag that is exactly 1 counts, and only the first nine.
    result_record odd = result(1000, 0, {});
    odd.flags[0] = 2;
    odd.flags[9] = 1;
    odd.flags[19] = 1;
    EXPECT_EQ(score_compute(odd), 1000);
}

TEST(Score, TheSheetsMultipliersAndDigits) {
    char text[64];
    // The text has one whole digit and two decimals. A chain of 449 gives 1 + 8.98 = 9.98, the
    // largest that fits; 450 gives 10.00, of which the last whole digit and the decimals stay, so
    // 0.00.
    struct chain_case {
        int chain;
        const char* want;
    } chains[] = {{0, "×１．００"}, {12, "×１．２４"}, {50, "×２．００"}, {449, "×９．９８"}, {450, "×０．００"}};
    for (const chain_case& c : chains) {
        score_chain_multiplier_text(c.chain, text, sizeof text);
        EXPECT_STREQ(text, c.want) << c.chain;
    }
    struct flag_case {
        std::vector<int> set;
        const char* want;
    } flags[] = {{{}, "×１．００"}, {{0, 1, 2, 3, 4, 5, 6, 7, 8}, "×５．２０"}, {{0, 1}, "×１．４０"}, {{8}, "×１．８０"}};
    for (const flag_case& c : flags) {
        int32_t f[limited_flag_count] = {};
        for (int i : c.set) f[i] = 1;
        score_flag_multiplier_text(f, text, sizeof text);
        EXPECT_STREQ(text, c.want);
    }
    // The second argument is the number of full-width places. A short number is filled with
    // leading zeros and a long one keeps its low end, so 123456789 in eight places loses its 1.
    score_digits(1234, 8, text, sizeof text);
    EXPECT_STREQ(text, "００００１２３４");
    score_digits(123456789, 8, text, sizeof text);
    EXPECT_STREQ(text, "２３４５６７８９");  // the places the sheet has
    score_digits(2147483647, 10, text, sizeof text);
    EXPECT_STREQ(text, "２１４７４８３６４７");
    score_digits(-42, 10, text, sizeof text);
    EXPECT_STREQ(text, "－０００００００４２");  // the sign takes a place
}

// ---- the top ten ----

constexpr int empty_row = INT32_MIN;

// Rows past the end of before or after count as empty, so a case lists only the rows that matter.
// want_row is the row returned, or -1 when the run finds no place.
struct insert_case {
    const char* what;
    std::vector<int> before;  // scores of rows 0.. (or an empty row)
    int score;
    int want_row;
    std::vector<int> after;
};

// A run goes into the first row that is unused or holds a lower score; the rows from there move
// down one and the tenth drops off. For 500 into 900, 800, 500, 500, 300 the equal rows are passed
// and 300, in row 4, is the first lower one.
TEST(TopTen, ARunTakesItsPlaceBehindEveryEqualOrBetterScore) {
    // These need all ten rows filled: with nine, a further 500 would simply take the free tenth
    // row and not be turned away.
    const std::vector<int> ten500(10, 500);
    std::vector<int> ten500_then_501 = {501};
    ten500_then_501.insert(ten500_then_501.end(), 9, 500);
    const insert_case cases[] = {
        {"empty table", {}, 100, 0, {100}},
        {"ties stay ahead", {900, 800, 500, 500, 300}, 500, 4, {900, 800, 500, 500, 500, 300}},
        {"full of equals: out", ten500, 500, -1, ten500},
        {"full, one better: first, the tenth drops", ten500, 501, 0, ten500_then_501},
        {"nine better and an empty row", {9, 9, 9, 9, 9, 9, 9, 9, 9}, 1, 9, {9, 9, 9, 9, 9, 9, 9, 9, 9, 1}},
        {"nine better and a lower tenth", {9, 9, 9, 9, 9, 9, 9, 9, 9, 0}, 1, 9, {9, 9, 9, 9, 9, 9, 9, 9, 9, 1}},
        {"an empty row in the middle is taken", {900, empty_row, 500}, 100, 1, {900, 100, empty_row, 500}},
        {"negative scores order too", {0, -5}, -1, 1, {0, -1, -5}},
    };
    for (const insert_case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_tables();
        for (size_t i = 0; i < c.before.size(); ++i)
            if (c.before[i] != empty_row) score_table[4][i] = entry(c.before[i], 4);
        score_entry e = entry(c.score, 4);
        // The rows already there have character 0, so this mark shows that the row at want_row is
        // the new run and not an older one with the same score.
        e.character = 2;
        EXPECT_EQ(score_table_insert(4, e), c.want_row);
        for (int i = 0; i < score_rows; ++i) {
            const bool want_valid = i < static_cast<int>(c.after.size()) && c.after[i] != empty_row;
            EXPECT_EQ(score_table[4][i].valid, want_valid ? 1 : 0) << i;
            if (want_valid) {
                EXPECT_EQ(score_table[4][i].score, c.after[i]) << i;
            }
        }
        if (c.want_row >= 0) {
            EXPECT_EQ(score_table[4][c.want_row].character, 2);
        }
        // The top row of each other table is enough to look at: they were cleared, so a run put
        // into one of them by mistake would land in row 0.
        for (int d = 0; d < dungeon_count; ++d) {
            if (d != 4) {
                EXPECT_EQ(score_table[d][0].valid, 0) << "another dungeon's table changed";
            }
        }
    }
    EXPECT_EQ(score_table_insert(14, entry(1)), -1);
    EXPECT_EQ(score_table_insert(-1, entry(1)), -1);
}

// ---- the two lines ----

std::string repeat(const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(ScoreLines, BothLinesByteForByte) {
    int32_t flags[limited_flag_count] = {};
    flags[0] = 1;
    flags[3] = 1;
    flags[8] = 1;
    flags[9] = 1;  // past the nine: never shown
    char l1[score_line_size], l2[score_line_size];

    // The name column is 22 bytes wide, with two bytes to a full-width character: three characters
    // and 16 spaces here, five and 12 for dungeon 9 below, none and 22 where there is no name.
    score_line_format(3, 0, 7, 1, 12345, 1700000000, flags, l1, l2);
    EXPECT_EQ(std::string(l1), std::string("３．第１話") + std::string(16, ' ') + "０７階    フィオ    ０００００１２３４５");
    const std::string date_gap = std::string(19, ' ') + "　　";
    // Each of the nine flags has its own cell, a sign when set and a full-width space when not:
    // flag 0, two blanks, flag 3, four blanks, flag 8. A flag's sign thus keeps its column from
    // line to line.
    EXPECT_EQ(std::string(l2), "    2023/11/14 22:13:20" + date_gap + "草" + repeat("　", 2) + "矢" + repeat("　", 4) + "ス");

    // Past the last floor: cleared. The number shows its last digit.
    const int last = dungeon_def_table[9].last_floor;
    // Dungeon 9 ends at floor 40, so floor 41 prints the cleared word in place of a floor. A null
    // flags pointer is allowed and gives nine blanks.
    score_line_format(10, 9, last + 1, 3, 0, 0, nullptr, l1, l2);
    EXPECT_EQ(std::string(l1), std::string("０．モートの祠") + std::string(12, ' ') + "クリア    ラズ    ００００００００００");
    EXPECT_EQ(std::string(l2), "    1970/01/01 00:00:00" + date_gap + repeat("　", 9));
    score_line_format(1, 9, last, 0, 5, 0, nullptr, l1, l2);
    EXPECT_NE(std::strstr(l1, "４０階"), nullptr) << "the last floor itself is not a clear";

    // What no table holds shows no name, never reads past a table, and a
    // name longer than the padding gets none.
    score_line_format(0, 99, 5, 9, -7, INT32_MIN, flags, l1, l2);
    // The eight spaces after the floor are the two gaps of four around a character name that is
    // not there. The score of -7 spends one of its ten places on the sign and fills the other nine
    // with digits.
    EXPECT_EQ(std::string(l1), std::string("０．") + std::string(22, ' ') + "０５階        －００００００００７");
    // The date is INT32_MIN here and its text is left open; the test only holds that the line and
    // its terminator fit the buffer.
    EXPECT_LT(std::strlen(l2), static_cast<size_t>(score_line_size));
}

// ---- the screens ----

class ScoreScreens : public yptest::HeadlessTest {
protected:
    // The task lists must exist before tas_create can put the parent into them. The run, its
    // result and the tables are globals, reset here so that no test depends on what an earlier one
    // left.
    void SetUp() override {
        HeadlessTest::SetUp();
        tas_init_lists();
        parent_got.clear();
        clear_tables();
        for (int& g : graphic_table) g = -1;
        current_run = run_state{};
        run_result = result_record{};
        parent = tas_create(nullptr, &fake_parent, tas_state_exempt, nullptr, 0);
    }
    void TearDown() override {
        tas_free_lists();
        replay_free();
        current_run = run_state{};
        floor_no = 0;
    }
    static void send(tas_task* to, int type, int dx = 0, int dy = 0) {
        msg_dir_blob d{dx, dy};
        tas_send(nullptr, to, type, &d, sizeof d);
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) tas_run_frame();
    }
    tas_task* parent = nullptr;
};

struct sheet_case {
    int state;         // replay_state as the sheet opens
    bool shown;        // the sheet waits for a key
    int while_shown;   // replay_state while it shows
    int after;         // replay_state once it closed
};

// Opening the sheet does its work at once: when tas_create returns, the score is in run_result and
// replay_state has changed, or, for state 0, the done message has already reached the parent. A
// playback's 1 becomes 3 while the sheet shows and goes back to 1 as it closes; a live run's 2
// stays.
TEST_F(ScoreScreens, TheSheetScoresTheRunAndWaitsForDecideOrCancelByReplayState) {
    const sheet_case cases[] = {
        {0, false, 0, 0},  // a playback left through the replay menu: no sheet
        {1, true, 3, 1},   // a playback's end
        {2, true, 2, 2},   // a live run's end
    };
    for (const sheet_case& c : cases) {
        for (int closing : {msg_ui_ok, msg_ui_cancel}) {
            SCOPED_TRACE(c.state * 100 + closing);
            parent_got.clear();
            current_run.replay_state = c.state;
            // Built anew for each sheet, as the sheet writes its score into this record and the
            // case without a sheet checks that the score is still 0.
            run_result = result(1000, 12, {0});
            tas_task* sheet = tas_create(parent, &tas_ctr_putscore_control, tas_state_active, nullptr, 0);
            EXPECT_EQ(current_run.replay_state, c.while_shown);
            if (!c.shown) {
                EXPECT_EQ(parent_got, std::vector<int>{msg_score_done});
                EXPECT_EQ(tas_find_child(sheet, &tas_scr_putscore), nullptr);
                EXPECT_EQ(run_result.score, 0) << "no sheet, no score";
                tas_kill(sheet);
                // With nothing shown there is nothing to close, so the second closing message is
                // skipped for this state.
                break;
            }
            // The multiplier is 1 + 12 x 0.02 + 0.2 for flag 0, which is 1.44, on a base of 1000.
            EXPECT_EQ(run_result.score, 1440);
            ASSERT_NE(tas_find_child(sheet, &tas_scr_putscore), nullptr);
            ASSERT_NE(tas_find_child(sheet, &tas_ctr_selectinput), nullptr);
            // Directions and other messages leave it up.
            send(sheet, msg_ui_dir, 0, 1);
            send(sheet, msg_ui_dir_repeat, 1, 0);
            send(sheet, msg_screen_closed);
            EXPECT_TRUE(parent_got.empty());
            send(sheet, closing);
            EXPECT_EQ(parent_got, std::vector<int>{msg_score_done});
            EXPECT_EQ(current_run.replay_state, c.after);
            tas_kill(sheet);
        }
    }
}

struct gameend_case {
    const char* what;
    int state;
    int floor;  // relative to the last floor: +1 cleared
    bool enters;
    bool counts;
};

// The task enters the run, counts its flags and reports msg_highscore_done, all within tas_create.
// The cases keep two conditions apart: replay_state 2 decides the entry, while the counters also
// need a floor past the last one.
TEST_F(ScoreScreens, OnlyALiveRunEntersItsTopTenAndOnlyAClearCountsItsFlags) {
    const int dn = 2;
    const int last = dungeon_def_table[dn].last_floor;
    const gameend_case cases[] = {
        {"live death", 2, 0, true, false},
        {"live clear", 2, 1, true, true},
        {"playback clear", 1, 1, false, false},
        {"playback ended from its menu", 0, 1, false, false},
    };
    for (const gameend_case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_tables();
        parent_got.clear();
        current_run.replay_state = c.state;
        current_run.dungeon_no = dn;
        current_run.chara_type = 1;
        floor_no = last + c.floor;
        run_result = result_record{};
        run_result.score = 4321;
        run_result.date = 1234567;
        run_result.flags[0] = 1;
        run_result.flags[5] = 1;
        run_result.flags[12] = 3;  // the counters go by every flag that is not 0
        // Flag 5 is set in the run, so in the live clear this counter is due one more and would
        // overflow. Flag 12 shows the usual step: its value is 3, yet its counter goes up by 1.
        dungeon_flag_clears[dn][5] = INT32_MAX;
        tas_task* t = tas_create(parent, &tas_ctr_putscoreall_gameend_control, tas_state_active, nullptr, 0);
        EXPECT_EQ(parent_got, std::vector<int>{msg_highscore_done});
        EXPECT_EQ(tas_find_child(t, &tas_ctr_selectinput), nullptr) << "nothing is shown";
        const score_entry& e = score_table[dn][0];
        ASSERT_EQ(e.valid, c.enters ? 1 : 0);
        if (c.enters) {
            EXPECT_EQ(e.dungeon, dn);
            EXPECT_EQ(e.floor, floor_no);
            EXPECT_EQ(e.character, 1);
            EXPECT_EQ(e.score, 4321);
            EXPECT_EQ(e.date, 1234567);
            EXPECT_EQ(e.flags[0], 1);
            EXPECT_EQ(e.flags[5], 1);
            EXPECT_EQ(e.flags[12], 3);
        }
        EXPECT_EQ(dungeon_flag_clears[dn][0], c.counts ? 1 : 0);
        EXPECT_EQ(dungeon_flag_clears[dn][1], 0);
        EXPECT_EQ(dungeon_flag_clears[dn][12], c.counts ? 1 : 0);
        EXPECT_EQ(dungeon_flag_clears[dn][5], INT32_MAX) << "a counter at its end stays there";
        tas_kill(t);
    }
}

// A records file with damaged and out-of-range entries: what the tables
// cannot show is dropped as unused, and a run's entry takes its place and is
// written back; a short file gives empty tables, which the run then heads.
TEST_F(ScoreScreens, ARunEntersTheTopTenOfADamagedRecordsFileAndIsWrittenBack) {
    yptest::GameDir dir;
    clear_tables();
    // A full table of 1000, 900 and so on down to 100; damaging rows 2, 4 and 6 takes out 800, 600
    // and 400.
    for (int i = 0; i < score_rows; ++i) score_table[3][i] = entry(1000 - 100 * i, 3);
    std::vector<uint8_t> image = system_dat_encode(0);
    // Row 2 names dungeon 77, row 4 a character 9, row 6 has a valid byte of 5.
    auto at = [](int d, int row) { return 21 + 1128 * d + 8 + 104 * row; };
    // For row 2 of dungeon 3 the entry starts at 21 + 3 x 1128 + 8 + 2 x 104 = 3621, with its
    // dungeon number 4 bytes on. The character is 12 bytes into an entry and the valid field is at
    // its start.
    image[at(3, 2) + 4] = 77;
    image[at(3, 4) + 12] = 9;
    image[at(3, 6)] = 5;
    FILE* f = std::fopen("system.dat", "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
    // The tables still hold the good rows the image was made from, so they are cleared; otherwise
    // a load that changed nothing could pass for one that worked.
    clear_tables();
    ASSERT_TRUE(system_dat_load_file("system.dat"));
    EXPECT_EQ(score_table[3][2].valid, 0);
    EXPECT_EQ(score_table[3][4].valid, 0);
    EXPECT_EQ(score_table[3][6].valid, 0);

    // A score of 750 belongs between 900 and 700, so row 2 is its place by order as well as the
    // first unused row.
    current_run.replay_state = 2;
    current_run.dungeon_no = 3;
    floor_no = 5;
    run_result.score = 750;
    tas_kill(tas_create(parent, &tas_ctr_putscoreall_gameend_control, tas_state_active, nullptr, 0));
    EXPECT_EQ(score_table[3][2].valid, 1) << "the first unusable row is the run's";
    EXPECT_EQ(score_table[3][2].score, 750);
    ASSERT_TRUE(system_dat_write_file("system.dat"));
    clear_tables();
    ASSERT_TRUE(system_dat_load_file("system.dat"));
    EXPECT_EQ(score_table[3][2].score, 750);
    // The rows below moved down one each, the unusable one with them.
    EXPECT_EQ(score_table[3][3].valid, 0);
    EXPECT_EQ(score_table[3][4].score, 700);

    // Cut short: every table starts empty and the run is the best of it.
    image.resize(9000);
    f = std::fopen("system.dat", "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
    // Dungeon 3's block ends at byte 21 + 4 x 1128 = 4533, well inside the 9000 left, and its
    // table still held rows from the load before. That it comes out empty shows that a short file
    // gives up even its complete blocks, and that the failed load does the clearing.
    EXPECT_FALSE(system_dat_load_file("system.dat"));
    for (const score_entry& e : score_table[3]) EXPECT_EQ(e.valid, 0);
    tas_kill(tas_create(parent, &tas_ctr_putscoreall_gameend_control, tas_state_active, nullptr, 0));
    EXPECT_EQ(score_table[3][0].score, 750);
    EXPECT_EQ(score_table[3][1].valid, 0);
}

// The dungeon number goes in as creation data, by pointer and size. Of the directions sent here
// only a fresh press to the right closes the page. The fake parent leaves the page alive, so the
// same one can then be sent a cancel.
TEST_F(ScoreScreens, TheTopTenClosesOnCancelOrRightAndRefusesNoDungeon) {
    int dn = 8;
    tas_task* t = tas_create(parent, &tas_ctr_putscoreall_title_control, tas_state_active, &dn, sizeof dn);
    tas_task* page = tas_find_child(t, &tas_scr_putscoreall);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(tas_rec<score_page>(page)->dungeon, 8);
    ASSERT_NE(tas_find_child(t, &tas_ctr_selectinput), nullptr);
    send(t, msg_ui_ok);
    send(t, msg_ui_dir, -1, 0);
    send(t, msg_ui_dir, 0, 1);
    send(t, msg_ui_dir_repeat, 1, 0);  // held right: not a new press
    EXPECT_TRUE(parent_got.empty());
    send(t, msg_ui_dir, 1, 0);
    EXPECT_EQ(parent_got, std::vector<int>{msg_screen_closed});
    parent_got.clear();
    send(t, msg_ui_cancel);
    EXPECT_EQ(parent_got, std::vector<int>{msg_screen_closed});
    tas_kill(t);
    // A dungeon outside the tables makes no page, but the close is still reported from inside
    // tas_create, so a parent waiting for that message is not left waiting.
    for (int bad : {-1, 14, 1000}) {
        parent_got.clear();
        tas_task* b = tas_create(parent, &tas_ctr_putscoreall_title_control, tas_state_active, &bad, sizeof bad);
        EXPECT_EQ(parent_got, std::vector<int>{msg_screen_closed}) << bad;
        EXPECT_EQ(tas_find_child(b, &tas_scr_putscoreall), nullptr);
        tas_kill(b);
    }
}

// Nine rows fit the screen: a tenth entry stays in the table, unseen; an
// empty row shows its number alone.
TEST_F(ScoreScreens, TheTopTenShowsItsFirstNineRows) {
    interface_font = plat::create_font("ＭＳ ゴシック", 16, 6);
    text_font = plat::create_font("ＭＳ ゴシック", 32, 1);
    // Row 4 is left unused and row 9 is filled, so one table covers both a blank row on the screen
    // and an entry beyond it.
    for (int i = 0; i < score_rows; ++i)
        if (i != 4) score_table[1][i] = entry(900 - i, 1);
    int dn = 1;
    tas_task* t = tas_create(parent, &tas_ctr_putscoreall_title_control, tas_state_active, &dn, sizeof dn);
    tas_task* page = tas_find_child(t, &tas_scr_putscoreall);
    ASSERT_NE(page, nullptr);
    const score_page* p = tas_rec<score_page>(page);
    EXPECT_EQ(p->valid[9], 1);
    EXPECT_EQ(p->valid[4], 0);
    // The bytes 82 50 are the full-width 1 in Shift-JIS.
    EXPECT_EQ(p->line1[0][0], '\x82') << "row 1 is numbered";
    EXPECT_EQ(p->line1[0][1], '\x50');
    frame(2);
    yptest::Shot s = yptest::back_screen();
    EXPECT_GT(yptest::lit_pixels(s, 200, 70, 440, 102), 0) << "the dungeon's name";
    for (int i = 0; i < score_rows_shown; ++i) {
        SCOPED_TRACE(i);
        // Rows are 37 pixels apart and hold two lines of 16. Row 8 runs from 423 to 455, and a
        // tenth would start at 460, which is where the last check begins to look.
        const int y = 127 + 37 * i;
        EXPECT_GT(yptest::lit_pixels(s, 40, y, 72, y + 16), 0) << "its number";
        if (i == 4) {
            EXPECT_EQ(yptest::lit_pixels(s, 80, y, 640, y + 32), 0) << "an empty row shows its number alone";
        } else {
            EXPECT_GT(yptest::lit_pixels(s, 80, y, 640, y + 16), 0);
            EXPECT_GT(yptest::lit_pixels(s, 40, y + 16, 640, y + 32), 0) << "the date line";
        }
    }
    EXPECT_EQ(yptest::lit_pixels(s, 0, 127 + 37 * 9, 640, 480), 0) << "the tenth row is not drawn";
    tas_kill(t);
}

}  // namespace
