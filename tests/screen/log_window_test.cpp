// The message log window: what a flush shows, which keys it waits for, when
// it replies and what stays on screen, checked both through the window's
// record and through screenshots of the headless screen.
#include "screen/log_window.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/anim_table.h"
#include "dungeon/world/chara.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/task.h"
#include "screen/markup.h"
#include "support/headless.h"

namespace {

// Colours of the test pictures: the window's back cell, its frame (a band
// along the top, the rest transparent cyan) and the two cells of the "more"
// mark.
const uint32_t back_colour = plat::rgb(0, 0, 200);
const uint32_t frame_colour = plat::rgb(200, 120, 0);
const uint32_t more_colour = plat::rgb(0, 220, 0);
const uint32_t cyan = plat::rgb(0, 255, 255);

// The line colours: line n (from 1) is drawn in markup colour 1 + (n - 1) % 7,
// so any three rows in a row differ and the screenshot tells which lines
// stand on which row.
int line_colour_digit(int n) { return 1 + (n - 1) % 7; }

std::string line_text(int n) {
    // "@c" and n full-width digits-like characters, one row (at most 19).
    std::string s = "@" + std::to_string(line_colour_digit(n));
    s += "行";
    s += std::to_string(n);
    return s;
}

struct reply_log {
    std::vector<int> types;
    std::vector<tas_task*> senders;
};
reply_log replies;

void waiter_message(tas_msg* m) {
    replies.types.push_back(m->type);
    replies.senders.push_back(m->sender);
}
const tas_class test_waiter = {kind_controller, nullptr, nullptr, nullptr, waiter_message, "test_waiter"};

// The layer stays up between tests; ending it once after the last one
// releases the pictures and fonts the tests loaded, and the font lookup's
// configuration goes with it, so the leak checker sees nothing left.
struct end_layer : ::testing::Environment {
    void TearDown() override {
        plat::end();
        FcFini();
    }
};
const auto* const end_layer_env = ::testing::AddGlobalTestEnvironment(new end_layer);

constexpr int reply_type = 104;
constexpr int row_y[3] = {368, 400, 432};

class LogWindowTest : public yptest::HeadlessTest {
protected:
    chara pc{};
    player_ext pe{};
    tas_task* window = nullptr;
    tas_task* waiter = nullptr;
    uint8_t attack_key = 0;

    void SetUp() override {
        yptest::HeadlessTest::SetUp();
        dir = std::make_unique<yptest::GameDir>();
        // The window sheet: frame cell (top 8 rows coloured, the rest
        // transparent) above the back cell, as the game's sheet is cut.
        std::vector<uint32_t> sheet(640 * 256, back_colour);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 640; ++x) sheet[y * 640 + x] = y < 8 ? frame_colour : cyan;
        ASSERT_TRUE(yptest::write_bmp(dir->file("window.bmp"), 640, 256, sheet));
        ASSERT_TRUE(yptest::write_solid_bmp(dir->file("mark.bmp"), 64, 32, more_colour));
        plat::set_transparent_color(0, 255, 255);
        ASSERT_EQ(plat::load_divided(dir->file("window.bmp").c_str(), 2, 1, 2, 640, 128, &graphic_table[2178]), 0);
        plat::set_transparent_color(0, 0, 0);
        ASSERT_EQ(plat::load_divided(dir->file("mark.bmp").c_str(), 2, 2, 1, 32, 32, &graphic_table[2198]), 0);
        static const int font = plat::create_font("ＭＳ ゴシック", 32, 1);
        text_font = font;

        frame_step = 1;
        effects_on = 1;
        se_on = 1;
        attack_key = keymap_file.key[key_attack];

        pc.kind = chara_player;
        pc.ext = &pe;
        pe.turn = 1;
        player = &pc;

        tas_init_lists();
        replies = {};
        window = tas_create(nullptr, &tas_scr_textput, tas_state_active, nullptr, 0);
        waiter = tas_create(nullptr, &test_waiter, tas_state_exempt, nullptr, 0);
        frame();  // both join the active list
    }

    void TearDown() override {
        tas_kill(window);
        tas_kill(waiter);
        tas_free_lists();
        player = nullptr;
        graphic_table[2178] = graphic_table[2179] = graphic_table[2198] = graphic_table[2199] = -1;
        dir.reset();
    }

    log_window* rec() { return log_window_record(window); }

    void frame() {
        plat::clear_screen();
        tas_run_frame();
    }

    void set_key(uint8_t key, bool down) {
        uint8_t keys[256] = {};
        if (down) keys[key] = 0x80;
        plat::test::set_keyboard(keys);
    }

    // One frame with the key down, then up again for the next.
    void tap(uint8_t key) {
        set_key(key, true);
        frame();
        set_key(key, false);
    }

    int frames_until_settled(int limit = 400) {
        int n = 0;
        while (rec()->scrolling && n < limit) {
            frame();
            ++n;
        }
        return n;
    }

    // Which line colour each of the three rows shows, from the pixels: the
    // digit whose colour has the most exact pixels in the row's band, -1
    // for an empty row.
    std::vector<int> row_colours(const yptest::Shot& s) {
        uint32_t colours[8];
        for (int d = 0; d < 8; ++d) colours[d] = markup_colour(d);
        std::vector<int> out;
        for (int r = 0; r < 3; ++r) {
            int count[8] = {};
            for (int y = row_y[r]; y < row_y[r] + 32; ++y) {
                const uint32_t* line = &s.px[size_t(y) * plat::screen_w];
                for (int x = 16; x < 624; ++x)
                    for (int d = 0; d < 8; ++d)
                        if (line[x] == colours[d]) ++count[d];
            }
            int best = 0;
            for (int d = 1; d < 8; ++d)
                if (count[d] > count[best]) best = d;
            out.push_back(count[best] >= 10 ? best : -1);
        }
        return out;
    }

    std::vector<int> expected_colours(int first_line, int last_line) {
        std::vector<int> out;
        for (int n = first_line; n < first_line + 3; ++n) out.push_back(n <= last_line ? line_colour_digit(n) : -1);
        return out;
    }

    bool more_mark_shown(const yptest::Shot& s) { return yptest::near_color(s.at(320, 464), more_colour); }

    std::unique_ptr<yptest::GameDir> dir;
};

struct paging_case {
    int lines;
    int step;         // frame step
    int keys;         // page waits until the reply
    int final_first;  // first line on screen once replied
};

// Lines of one row each: the first page shows lines 1 to 3; every key
// scrolls in up to three more rows until at most three remain.
TEST_F(LogWindowTest, PagesThreeRowsPerKeyAndRepliesWithTheLastRowsShown) {
    const paging_case cases[] = {{1, 1, 0, 1}, {3, 1, 0, 1}, {4, 1, 1, 2}, {7, 1, 2, 5}, {7, 4, 2, 5}, {600, 4, 199, 598}};
    for (const auto& c : cases) {
        SCOPED_TRACE("lines " + std::to_string(c.lines) + ", frame step " + std::to_string(c.step));
        frame_step = c.step;
        replies = {};
        pe.turn += 1;
        for (int n = 1; n <= c.lines; ++n) log_add(line_text(n).c_str());
        log_flush(waiter, reply_type);

        int first = 1;
        int keys = 0;
        while (replies.types.empty() && keys <= c.keys) {
            ASSERT_EQ(rec()->page_wait, 1);
            frame();
            yptest::Shot page = yptest::back_screen();
            ASSERT_EQ(row_colours(page), expected_colours(first, c.lines)) << "page from line " << first;
            ASSERT_TRUE(more_mark_shown(page));
            // The wait holds until a key comes.
            frame();
            ASSERT_TRUE(replies.types.empty());

            const int se_before = sound_log.se_plays;
            const int rows = std::min(3, c.lines - (first + 2));
            tap(attack_key);
            ++keys;
            ASSERT_EQ(sound_log.se_plays, se_before + 1);
            ASSERT_EQ(sound_log.last_se, se_page);
            // 4 pixels per frame unit: eight frames per row at frame step
            // 1, two at step 4, the key's frame included.
            ASSERT_EQ(frames_until_settled() + 1, 8 / c.step * rows);
            first += rows;
        }
        ASSERT_EQ(keys, c.keys);
        ASSERT_EQ(replies.types, std::vector<int>{reply_type});
        ASSERT_EQ(replies.senders, std::vector<tas_task*>{window});
        EXPECT_EQ(first, c.final_first);

        // The last rows stay on screen, without the mark, and the window
        // holds no key input any more.
        frame();
        yptest::Shot last = yptest::back_screen();
        EXPECT_EQ(row_colours(last), expected_colours(c.final_first, c.lines));
        EXPECT_FALSE(more_mark_shown(last));
        EXPECT_EQ(window->children->count, 0);
        EXPECT_TRUE(yptest::near_color(last.at(5, 354), frame_colour));
    }
}

// One line of five rows: after the key two rows scroll in, and a colour
// set on the first row still colours the rows left after it scrolled away.
TEST_F(LogWindowTest, LongLineKeepsItsColourAcrossTheScroll) {
    std::string line = "@2";
    for (int k = 0; k < 19 * 5 - 2; ++k) line += "あ";
    log_add(line.c_str());
    log_flush(waiter, reply_type);
    frame();
    EXPECT_EQ(row_colours(yptest::back_screen()), (std::vector<int>{2, 2, 2}));
    tap(attack_key);
    EXPECT_EQ(frames_until_settled() + 1, 16);
    ASSERT_EQ(replies.types.size(), 1u);
    // Rows 3 to 5 stay: the last holds 17 characters.
    frame();
    yptest::Shot s = yptest::back_screen();
    EXPECT_EQ(row_colours(s), (std::vector<int>{2, 2, 2}));
    auto green_pixels = [&](int x1, int x2) {
        int n = 0;
        for (int y = 432; y < 464; ++y)
            for (int x = x1; x < x2; ++x)
                if (s.at(x, y) == markup_colour(2)) ++n;
        return n;
    };
    EXPECT_GT(green_pixels(16, 16 + 17 * 32), 0);
    EXPECT_EQ(green_pixels(16 + 17 * 32 + 2, 624), 0);
    EXPECT_EQ(rec()->pending.substr(0, 2), "@2");
}

TEST_F(LogWindowTest, MidScrollDrawsInsideTheTextAreaOnly) {
    for (int n = 1; n <= 4; ++n) log_add(line_text(n).c_str());
    log_flush(waiter, reply_type);
    frame();
    tap(attack_key);  // offset 28
    frame();          // offset 24
    frame();          // offset 20
    yptest::Shot s = yptest::back_screen();
    // Line 1 has moved 12 pixels up, line 4 is sliding in at the bottom,
    // and nothing is drawn above the text area.
    int line4 = 0;
    for (int y = 368; y < 464; ++y)
        for (int x = 16; x < 624; ++x)
            if (s.at(x, y) == markup_colour(line_colour_digit(4))) ++line4;
    EXPECT_GT(line4, 0);
    for (int x = 16; x < 624; ++x)
        for (int y = 352; y < 368; ++y) ASSERT_FALSE(s.at(x, y) == markup_colour(line_colour_digit(1)));
}

TEST_F(LogWindowTest, AHeldKeyPagesOnceAndTheDashKeyPagesToo) {
    for (int n = 1; n <= 10; ++n) log_add(line_text(n).c_str());
    log_flush(waiter, reply_type);
    frame();
    set_key(attack_key, true);
    frame();
    frames_until_settled();
    // Still held at the second page: no new press.
    for (int k = 0; k < 20; ++k) frame();
    EXPECT_EQ(rec()->page_wait, 1);
    EXPECT_EQ(rec()->scrolling, 0);
    set_key(attack_key, false);
    frame();
    tap(keymap_file.key[key_dash]);
    EXPECT_EQ(rec()->scrolling, 1);
    frames_until_settled();
    tap(attack_key);
    frames_until_settled();
    EXPECT_EQ(replies.types.size(), 1u);

    // A key already down when the page wait starts counts only after a release.
    replies = {};
    pe.turn += 1;
    for (int n = 1; n <= 4; ++n) log_add(line_text(n).c_str());
    set_key(attack_key, true);
    log_flush(waiter, reply_type);
    for (int k = 0; k < 5; ++k) frame();
    EXPECT_EQ(rec()->page_wait, 1);
    set_key(attack_key, false);
    frame();
    tap(attack_key);
    frames_until_settled();
    EXPECT_EQ(replies.types.size(), 1u);
}

TEST_F(LogWindowTest, TurnsShowsAndClears) {
    // Nothing logged this turn: the reply comes at once and nothing shows.
    log_flush(waiter, reply_type);
    EXPECT_EQ(replies.types.size(), 1u);
    frame();
    EXPECT_EQ(yptest::lit_pixels(yptest::back_screen(), 0, 352, 640, 480), 0);

    // Lines of an earlier turn that were never flushed are dropped.
    pe.logged_this_turn = 0;
    log_add(line_text(1).c_str());
    EXPECT_EQ(pe.logged_this_turn, 1);
    pe.turn += 1;
    log_flush(waiter, reply_type);
    EXPECT_TRUE(rec()->pending.empty());
    log_add(line_text(2).c_str());
    pe.turn += 1;
    log_add(line_text(3).c_str());
    EXPECT_EQ(rec()->pending, line_text(3) + "?");

    // Two lines: shown at once, the reply at once, visible 500 frame units.
    replies = {};
    log_add(line_text(4).c_str());
    log_flush(waiter, reply_type);
    EXPECT_EQ(replies.types.size(), 1u);
    frame_step = 4;
    for (int k = 0; k < 124; ++k) frame();
    EXPECT_EQ(row_colours(yptest::back_screen()), (std::vector<int>{line_colour_digit(3), line_colour_digit(4), -1}));
    frame();  // 500 used up: this frame still draws
    frame();
    EXPECT_EQ(yptest::lit_pixels(yptest::back_screen(), 0, 352, 640, 480), 0);

    // A second flush in the same turn shows what is left with the new lines.
    frame_step = 1;
    replies = {};
    log_add(line_text(5).c_str());
    log_add(line_text(6).c_str());
    log_flush(waiter, reply_type);
    EXPECT_EQ(rec()->page_wait, 1);  // lines 3..6: four rows
    tap(attack_key);
    frames_until_settled();
    ASSERT_EQ(replies.types.size(), 1u);
    frame();
    EXPECT_EQ(row_colours(yptest::back_screen()), expected_colours(4, 6));

    // log_show shows any text at once; log_clear empties the log and hides it.
    log_show("@4表示");
    frame();
    EXPECT_EQ(row_colours(yptest::back_screen()), (std::vector<int>{4, -1, -1}));
    log_clear();
    EXPECT_TRUE(rec()->pending.empty());
    frame();
    EXPECT_EQ(yptest::lit_pixels(yptest::back_screen(), 0, 352, 640, 480), 0);
}

// With effects off the back cell is drawn opaque.
TEST_F(LogWindowTest, BackgroundIsTranslucentOnlyWithEffectsOn) {
    log_show("1");
    frame();
    const uint32_t blended = yptest::back_screen().at(600, 470);
    EXPECT_TRUE(yptest::near_color(blended, plat::rgb(0, 0, 200 * 120 / 255), 4)) << std::hex << blended;
    effects_on = 0;
    frame();
    EXPECT_TRUE(yptest::near_color(yptest::back_screen().at(600, 470), back_colour));
    effects_on = 1;
}

// One turn far beyond the sizes a fixed buffer would hold: every row is
// still shown, and the end of the last line is the last thing on screen.
TEST_F(LogWindowTest, LongTurnKeepsEveryByte) {
    std::string all;
    for (int n = 0; n < 400; ++n) {
        // Two rows each: 25 full-width characters and the number.
        std::string line = "@" + std::to_string(n % 8);
        for (int k = 0; k < 25; ++k) line += "長";
        line += std::to_string(n);
        log_add(line.c_str());
        all += line + "?";
    }
    std::string tail = "最後";
    log_add(tail.c_str());
    all += tail + "?";
    ASSERT_EQ(rec()->pending, all);
    frame_step = 4;
    log_flush(waiter, reply_type);
    int keys = 0;
    while (replies.types.empty() && keys < 1000) {
        frame();
        tap(attack_key);
        frames_until_settled();
        ++keys;
    }
    ASSERT_EQ(replies.types.size(), 1u);
    const std::string& shown = rec()->shown;
    EXPECT_EQ(shown.substr(shown.size() - tail.size() - 1), tail + "?");
}

TEST(LogWindowAbsent, FunctionsDoNothingWithoutTheWindow) {
    ASSERT_EQ(log_window_task, nullptr);
    log_add("x");
    log_show("x");
    log_clear();
    log_flush(nullptr, 1);
    SUCCEED();
}

}  // namespace
