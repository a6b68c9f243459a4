// Layout of the markup text: where each segment, icon and badge lands on the
// half-column grid, in which colour, where rows break and where a text is
// cut. A recording sink stands in for the screen, so fonts play no part.
#include "screen/markup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/anim_table.h"
#include "engine/media.h"
#include "support/headless.h"

namespace {

// Feeds markup strings to the renderer through a recording sink and compares the calls it makes,
// one string per call, with expected traces. The same case table then holds the row counter to the
// rows actually drawn, and truncation is checked by drawing its result. MarkupTest installs the
// sink before each test and takes it out afterwards, so MarkupScreenTest, which sets none, reaches
// the real screen and reads pixels back. The last tests check the animation table that icon
// graphics come from and the stepping of its frames.
int colour_digit(plat::Color c) {
    for (int d = 0; d < 8; ++d)
        if (markup_colour(d) == c) return d;
    // A colour outside the eight digits shows up in the trace as "@-1", which no expected string
    // contains, so the case fails.
    return -1;
}

// The sink takes plain function pointers, so the callbacks are static and get their recorder back
// through ctx. Text, icons and badges share one list, which makes the order of the calls part of
// each comparison.
struct recorder {
    std::vector<std::string> out;

    // The length is passed separately, and the string is built from exactly len bytes without
    // looking for a terminator.
    static void text(void* ctx, int x, int y, const char* bytes, int len, plat::Color c) {
        static_cast<recorder*>(ctx)->out.push_back("T " + std::to_string(x) + "," + std::to_string(y) + " @" +
                                                   std::to_string(colour_digit(c)) + " " + std::string(bytes, len));
    }
    static void icon(void* ctx, int x1, int y1, int x2, int y2, int id) {
        static_cast<recorder*>(ctx)->out.push_back("I " + std::to_string(x1) + "," + std::to_string(y1) + "-" +
                                                   std::to_string(x2) + "," + std::to_string(y2) + " g" +
                                                   std::to_string(id));
    }
    static void badge(void* ctx, int x, int y, int id) {
        static_cast<recorder*>(ctx)->out.push_back("B " + std::to_string(x) + "," + std::to_string(y) + " g" +
                                                   std::to_string(id));
    }
};

class MarkupTest : public ::testing::Test {
protected:
    recorder rec;
    // The sink keeps the address of rec as its context, so both live in the fixture and last as
    // long as the test.
    markup_sink sink{&rec, recorder::text, recorder::icon, recorder::badge};
    void SetUp() override { markup_set_sink(&sink); }
    // The sink is global to the renderer and would otherwise point into a destroyed fixture. Null
    // also sends later drawing back to the screen.
    void TearDown() override { markup_set_sink(nullptr); }
};

// One ASCII digit fills one half column, so digits(37) advances a row by exactly 37 half columns.
std::string digits(int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += static_cast<char>('0' + k % 10);
    return s;
}

std::string repeat(const std::string& s, int n) {
    std::string r;
    for (int k = 0; k < n; ++k) r += s;
    return r;
}

struct draw_case {
    const char* name;
    std::string text;
    // The rows and columns are grid units of 32 pixels, while y0 is a pixel offset added to every
    // y. Both end_col and stop_row are exclusive.
    int col0, row0, end_col, stop_row, y0;
    // The expected return value of draw_markup_text: true only where the stop row cut the text,
    // not where the text simply ran out.
    bool stopped;
    std::vector<std::string> trace;
};

// The log's frame unless a case says otherwise: (0, 11, 19), stop 14, y0 0,
// rows at y 368, 400, 432.
std::vector<draw_case> draw_cases() {
    // Nineteen columns are 38 half columns, so 37 digits leave a single one free: room for a
    // digit, but not for a two-byte character or an icon.
    const std::string d37 = digits(37), d38 = digits(38);
    // A segment starts at x = 16 + 32 * col0 + 16 * half columns passed, and y = 16 + 32 * row +
    // y0. After "ああ", four half columns, x is 16 + 64 = 80; in the window case, row 2 with y0 -4
    // gives 16 + 64 - 4 = 76. A trace lists a row's icons and badges before its text, and a colour
    // change starts a new segment.
    return {
        {"colour carries across a break", "ああ@1いい?うう", 0, 11, 19, 14, 0, false,
         {"T 16,368 @7 ああ", "T 80,368 @1 いい", "T 16,400 @1 うう"}},
        {"two-byte character on the last half column moves", d37 + "あ", 0, 11, 19, 14, 0, false,
         {"T 16,368 @7 " + d37, "T 16,400 @7 あ"}},
        {"digit on the last half column stays", d37 + "9あ", 0, 11, 19, 14, 0, false,
         {"T 16,368 @7 " + d37 + "9", "T 16,400 @7 あ"}},
        {"= on the last half column moves", d37 + "=", 0, 11, 19, 14, 0, false,
         {"T 16,368 @7 " + d37, "T 16,400 @7 ="}},
        {"brackets and signs may end a row", d37 + "]" + "(", 0, 11, 19, 14, 0, false,
         {"T 16,368 @7 " + d37 + "]", "T 16,400 @7 ("}},
        {"ASCII letters pair up as two-byte characters", digits(36) + "AB1", 0, 11, 19, 14, 0, false,
         {"T 16,368 @7 " + digits(36) + "AB", "T 16,400 @7 1"}},
        {"break at the start of a row and at the end does nothing", "?あ??い?", 0, 11, 19, 14, 0, false,
         {"T 16,368 @7 あ", "T 16,400 @7 い"}},
        {"full row followed by a break makes no empty row", repeat("あ", 19) + "?い", 0, 11, 19, 14, 0, false,
         {"T 16,368 @7 " + repeat("あ", 19), "T 16,400 @7 い"}},
        {"item icon comes before the characters ahead of it", "あ#\x83い", 0, 11, 19, 14, 0, false,
         {"I 48,368-80,400 g1792", "T 16,368 @7 あ", "T 80,368 @7 い"}},
        {"coin and companion icons", "#\x80#\xC8", 0, 11, 19, 14, 0, false,
         {"I 16,368-48,400 g1810", "I 48,368-80,400 g1791"}},
        {"icon row outside the table draws nothing but takes its columns", "#\xFFあ", 0, 11, 19, 14, 0, false,
         {"T 48,368 @7 あ"}},
        {"icon never starts on the last half column", d37 + "#\x81", 0, 11, 19, 14, 0, false,
         {"T 16,368 @7 " + d37, "I 16,400-48,432 g1796"}},
        {"corner icons and badges, drawn before the text over them", "ああ$0$1$3$4$6い", 0, 11, 19, 14, 0, false,
         {"B 48,384 g26", "B 64,384 g27", "B 64,384 g29", "B 80,369 g2244", "B 80,369 g2246",
          "T 16,368 @7 ああい"}},
        {"unknown colour and badge arguments are skipped", "あ@9い$9う@a", 0, 11, 19, 14, 0, false,
         {"T 16,368 @7 あいう"}},
        {"every colour", "@00@11@22@33@44@55@66@77", 0, 11, 19, 14, 0, false,
         {"T 16,368 @0 0", "T 32,368 @1 1", "T 48,368 @2 2", "T 64,368 @3 3", "T 80,368 @4 4", "T 96,368 @5 5",
          "T 112,368 @6 6", "T 128,368 @7 7"}},
        {"stops at the stop row", "あ?い?う?え?お", 0, 11, 19, 14, 0, true,
         {"T 16,368 @7 あ", "T 16,400 @7 い", "T 16,432 @7 う"}},
        {"stop row below the first row is never reached", "あ?い?う?え", 0, 11, 19, 5, 0, false,
         {"T 16,368 @7 あ", "T 16,400 @7 い", "T 16,432 @7 う", "T 16,464 @7 え"}},
        {"stop row equal to the first row draws nothing", "あ?い", 0, 11, 19, 11, 0, true, {}},
        {"window frame and pixel origin", "あい?う", 1, 2, 13, 9, -4, false,
         {"T 48,76 @7 あい", "T 48,108 @7 う"}},
        {"end column at the start column draws nothing", "あい", 5, 0, 5, 3, 0, false, {}},
        {"end column before the start column draws nothing", "あい", 5, 0, 2, 3, 0, false, {}},
        {"lead byte cut off by the terminator", "あ\x82", 0, 11, 19, 14, 0, false, {"T 16,368 @7 あ"}},
        {"markup cut off by the terminator", "あ#", 0, 11, 19, 14, 0, false, {"T 16,368 @7 あ"}},
        {"empty text", "", 0, 11, 19, 14, 0, false, {}},
        {"a wide row of half-width bytes draws on its grid", digits(300), 0, 0, 200, 3, 0, false,
         {"T 16,16 @7 " + digits(256), "T 4112,16 @7 " + digits(300).substr(256)}},
    };
}

TEST_F(MarkupTest, DrawsSegmentsOnTheGrid) {
    for (const auto& c : draw_cases()) {
        SCOPED_TRACE(c.name);
        // All cases run on one fixture, so the calls of the previous case must go first.
        rec.out.clear();
        EXPECT_EQ(draw_markup_text(c.col0, c.row0, c.end_col, c.stop_row, c.text.c_str(), c.y0), c.stopped);
        EXPECT_EQ(rec.out, c.trace);
    }
}

// The rows the walkers count must be the rows the renderer draws: the turn
// waits for keys by this count.
TEST_F(MarkupTest, MeasureCountsTheRowsTheRendererDraws) {
    for (const auto& c : draw_cases()) {
        // These frames draw nothing whatever the text, so there is no drawn row to compare a count
        // with.
        if (c.end_col <= c.col0 || c.stop_row == c.row0) continue;
        SCOPED_TRACE(c.name);
        rec.out.clear();
        // A stop row of -1 lies above every row and is never reached, so even the cases that
        // normally stop are drawn whole.
        draw_markup_text(c.col0, c.row0, c.end_col, -1, c.text.c_str(), c.y0);
        // Starting at the first row makes a text that draws nothing count as one row, which is
        // also what markup_measure reports for it.
        int last_row = c.row0;
        for (const auto& s : rec.out) {
            const size_t comma = s.find(',');
            // The y follows the first comma in all three kinds of line, and stoi stops at the
            // space or dash after it.
            const int y = std::stoi(s.substr(comma + 1));
            // Text and icons stand 16 below the row's top, badges 17 or 32.
            last_row = std::max(last_row, (y - c.y0 - 16) / 32);
        }
        // In the log's frame a last y of 400 gives (400 - 16) / 32 = 12, and 12 - 11 + 1 = 2 rows.
        int rows = -1;
        EXPECT_EQ(markup_measure(c.col0, c.row0, c.end_col, -1, c.text.c_str(), &rows, nullptr), nullptr);
        EXPECT_EQ(rows, last_row - c.row0 + 1);
    }
}

struct measure_case {
    const char* name;
    std::string text;
    int stop_row;
    int at;  // byte offset of the returned position, -1 for none
    int rows;
    // The colour in force as a digit character, not a number; '7' is what a text starts with.
    char colour;
};

TEST(MarkupMeasure, FindsWhereTheStopRowBegins) {
    const std::string five = "あ?い?う?え?お";
    // With first row 11, stop row 14 is the fourth row: in "five" each character takes two bytes
    // and each break one, so it begins at byte 9. The row found is included in the count, hence 4.
    // When the text ends first, the position is null and the count covers the whole text.
    const std::vector<measure_case> cases = {
        {"fourth row of five", five, 14, static_cast<int>(five.find("え")), 4, '7'},
        {"text ends first", five, 17, -1, 5, '7'},
        {"trailing break adds no row", "あ?い?う?", 14, -1, 3, '7'},
        {"second row after a wrap", digits(38) + "あ", 12, 38, 2, '7'},
        {"colour in force where the row begins", "@1あ?@3い?@9う", 13, 10, 3, '3'},
        {"colour markup opening the next row is not yet passed", repeat("あ", 19) + "@2い", 12, 38, 2, '7'},
        {"stop row equal to the first row", five, 11, 0, 1, '7'},
        {"lead byte cut off", "あ?\x82", 13, -1, 2, '7'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int rows = -1;
        char colour = 0;
        const char* at = markup_measure(0, 11, 19, c.stop_row, c.text.c_str(), &rows, &colour);
        // Offsets are compared rather than pointers, with -1 standing for null, so a failure
        // prints a readable byte position.
        EXPECT_EQ(at ? static_cast<int>(at - c.text.c_str()) : -1, c.at);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(colour, c.colour);
    }
}

TEST_F(MarkupTest, TruncatedTextDrawsAsExactlyItsRows) {
    char text[64];
    std::strcpy(text, "あ?い?う?え?お");
    // Rows 11, 12 and 13 stay. The cut falls where row 14 would begin, so the break before it is
    // kept, and it adds no row when drawn.
    markup_truncate_rows(0, 11, 19, 14, text);
    EXPECT_STREQ(text, "あ?い?う?");
    EXPECT_FALSE(draw_markup_text(0, 11, 19, 20, text, 0));
    EXPECT_EQ(rec.out.size(), 3u);

    // A long name cut to the first row of a 13-column window line.
    std::string name = repeat("あ", 20);
    std::strcpy(text, name.c_str());
    // Columns 1 to 14 hold 13 two-byte characters, so 26 of the 40 bytes remain.
    markup_truncate_rows(1, 0, 14, 1, text);
    EXPECT_EQ(std::string(text), repeat("あ", 13));

    std::strcpy(text, "あ?い");
    markup_truncate_rows(0, 11, 19, 14, text);
    EXPECT_STREQ(text, "あ?い");
}

// Without a test sink the renderer draws on the screen: icons stretched from
// their 64-pixel cells into the grid square, badges at their own size, each
// looked up in the graphic table.
class MarkupScreenTest : public yptest::HeadlessTest {};

TEST_F(MarkupScreenTest, DrawsIconsAndBadgesFromTheGraphicTable) {
    yptest::GameDir dir;
    const uint32_t icon = plat::rgb(250, 20, 20), badge = plat::rgb(20, 20, 250);
    ASSERT_TRUE(yptest::write_solid_bmp(dir.file("icon.bmp"), 64, 64, icon));
    ASSERT_TRUE(yptest::write_solid_bmp(dir.file("badge.bmp"), 64, 32, badge));
    // The markup "#\x83" draws the first graphic of table row 323, so the test picture has to go
    // into that slot; "$5" draws graphic 2245.
    const int staff = anim_first_graphic(323);
    graphic_table[staff] = plat::load_picture(dir.file("icon.bmp").c_str());
    graphic_table[2245] = plat::load_picture(dir.file("badge.bmp").c_str());
    ASSERT_GE(graphic_table[staff], 0);

    draw_markup_text(0, 11, 19, 14, "#\x83$5", 0);
    const yptest::Shot s = yptest::back_screen();
    // The icon square covers x 16 to 47 and y 368 to 399, so the first two probes lie just inside
    // its corners and the next two just outside.
    EXPECT_TRUE(yptest::pixel_near(s, 17, 369, icon));
    EXPECT_TRUE(yptest::pixel_near(s, 47, 399, icon));
    EXPECT_FALSE(yptest::pixel_near(s, 49, 399, icon));
    EXPECT_FALSE(yptest::pixel_near(s, 17, 401, icon));
    // "$5" after the icon: e = 2, so x = 48, y = 352 + 17.
    EXPECT_TRUE(yptest::pixel_near(s, 48, 369, badge));
    // A 64 by 32 badge at (48, 369) has its last pixel at (48 + 63, 369 + 31) = (111, 400).
    EXPECT_TRUE(yptest::pixel_near(s, 111, 400, badge));
    EXPECT_FALSE(yptest::pixel_near(s, 112, 400, badge));
    // The table outlives this test, so both slots are set back to no picture.
    graphic_table[staff] = graphic_table[2245] = -1;
}

TEST(AnimTable, RowsEndWithinTheirEntriesAndIconRowsAreReal) {
    for (int r = 0; r < anim_row_count; ++r) {
        SCOPED_TRACE(r);
        const int n = anim_frame_count(r);
        EXPECT_LE(n, 10);
        // The frame count is also the index of the end marker.
        EXPECT_EQ(anim_row[r][n].graphic, anim_end);
    }
    for (int r = 320; r <= 348; ++r) EXPECT_GE(anim_frame_count(r), 1) << r;
    EXPECT_EQ(anim_frame_count(anim_companion_item), 1);
    EXPECT_EQ(anim_frame_count(anim_blink_mark), 2);
    EXPECT_EQ(anim_row[anim_blink_mark][0].graphic, 2198);
    EXPECT_EQ(anim_row[anim_blink_mark][1].ms, 300);
    EXPECT_EQ(anim_frame_count(anim_arrow_large_a), 8);
    EXPECT_EQ(anim_frame_count(anim_arrow_small_b), 6);
    EXPECT_EQ(anim_first_graphic(401), -1);
    EXPECT_EQ(anim_first_graphic(-1), -1);
}

TEST(AnimTable, StepsOneFrameAtATime) {
    // The caller owns the frame index and the time of the last step; anim_frame_at updates both,
    // so each call below depends on the ones before it.
    int32_t frame = 0, time = 1000;
    // Not yet due: 300 ms must have passed.
    EXPECT_EQ(anim_frame_at(anim_blink_mark, &frame, &time, 1300, false), 2198);
    // 301 ms have passed, more than the frame's 300, so the frame moves on and time becomes 1301.
    EXPECT_EQ(anim_frame_at(anim_blink_mark, &frame, &time, 1301, false), 2199);
    EXPECT_EQ(time, 1301);
    // A long pause still moves on by one frame only, wrapping at the end.
    EXPECT_EQ(anim_frame_at(anim_blink_mark, &frame, &time, 900000, false), 2198);
    EXPECT_EQ(frame, 0);
    // Eight times faster while fast moves run: 300 / 8 = 37.
    EXPECT_EQ(anim_frame_at(anim_blink_mark, &frame, &time, 900038, true), 2199);
    // Across the wrap of the 32-bit clock.
    frame = 0;
    // This is 256 ms before the wrap. At 0x10 the elapsed time is 272 ms, still too short; at
    // 0x100 it is 512, so the frame steps.
    time = static_cast<int32_t>(0xFFFFFF00u);
    EXPECT_EQ(anim_frame_at(anim_blink_mark, &frame, &time, 0x10u, false), 2198);
    EXPECT_EQ(anim_frame_at(anim_blink_mark, &frame, &time, 0x100u, false), 2199);
    // A frame index out of the row starts over; a row without frames gives -1.
    frame = 7;
    EXPECT_EQ(anim_frame_at(anim_blink_mark, &frame, &time, 0x100u, false), 2198);
    EXPECT_EQ(anim_frame_at(400, &frame, &time, 0, false), -1);  // a free row
}

}  // namespace
