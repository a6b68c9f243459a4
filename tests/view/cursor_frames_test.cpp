// Every cursor frames the text the game places under it. The windows put a
// cursor exactly on the cells of the text it marks and draw it over that
// text, so with our own pictures and font:
//  - a cursor picture is opaque only on its outermost pixels: a bracket of
//    the top row, both sides and the bottom corners, with nothing inside to
//    hide the text;
//  - no pixel of that frame lands on the ink of any text the game shows
//    under it (menu labels, verbs, item names with their icons and marks,
//    arrow and job rows, the settings options, the replay menu, the yes/no
//    answers).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/job_def.h"
#include "dungeon/world/chara.h"
#include "engine/media.h"
#include "platform/platform.h"
#include "screen/markup.h"
#include "screen/menu_window.h"
#include "support/headless.h"
#include "view/dungeon_pictures.h"

namespace viewtest {
namespace {

struct cursor_sheet {
    const char* file;
    int w, h;
    int first_id;  // cell 0 still (or the settings mark), cell 1 lively
};
constexpr cursor_sheet item_cursor{"cg/item_mes_cursor.bmp", 384, 32, 2182};
constexpr cursor_sheet action_cursor{"cg/action_mes_cursor.bmp", 96, 32, 2190};
constexpr cursor_sheet menu_cursor{"cg/menu_mes_cursor.bmp", 96, 32, 2194};
constexpr cursor_sheet yesno_cursor{"cg/yesno_mes_cursor.bmp", 288, 32, 2202};
constexpr cursor_sheet arrow_cursor{"cg/arrow_mes_cursor.bmp", 320, 32, 2210};
constexpr cursor_sheet ring_cursor{"cg/ring_mes_cursor.bmp", 544, 32, 2222};
constexpr cursor_sheet job_cursor{"cg/jobchange_mes_cursor.bmp", 416, 32, 2224};
constexpr cursor_sheet system_cursor0{"cg/system_mes_cursor0.bmp", 96, 32, 2230};
constexpr cursor_sheet system_cursor1{"cg/system_mes_cursor1.bmp", 64, 32, 2232};
constexpr cursor_sheet system_cursor2{"cg/system_mes_cursor2.bmp", 48, 32, 2234};
constexpr cursor_sheet replay_cursor{"cg/replay_menu_cursor.bmp", 160, 32, 2238};
const cursor_sheet all_sheets[] = {item_cursor, action_cursor, menu_cursor, yesno_cursor,
                                   arrow_cursor, ring_cursor, job_cursor, system_cursor0,
                                   system_cursor1, system_cursor2, replay_cursor};

// A text on the markup grid with a cursor over one of its rows.
struct marked_text {
    std::string what;
    std::string text;  // CP932 markup
    int col0, row0, end_col;
    cursor_sheet sheet;
    int cell;  // 0 or 1
    int x, y;  // where the window draws the cursor
};

class CursorFrames : public yptest::HeadlessTest {
protected:
    void SetUp() override {
        yptest::HeadlessTest::SetUp();
        saved.assign(graphic_table, graphic_table + graphic_count);
        ASSERT_TRUE(load_game_pictures());
        const char* game = std::getenv("YP_GAME_DIR");
        const std::string dir = game ? game : "game";
        plat::set_transparent_color(0, 255, 255);
        for (const cursor_sheet& s : all_sheets)
            ASSERT_EQ(plat::load_divided((dir + "/" + s.file).c_str(), 2, 1, 2, s.w, s.h, &graphic_table[s.first_id]), 0)
                << s.file;
        ASSERT_EQ(plat::load_divided((dir + "/cg/ability.bmp").c_str(), 3, 3, 1, 64, 32, &graphic_table[2244]), 0);
        plat::set_transparent_color(0, 0, 0);
    }
    void TearDown() override { std::copy(saved.begin(), saved.end(), graphic_table); }

    yptest::Shot alone_text(const marked_text& m) {
        yptest::reset_headless();
        draw_markup_text(m.col0, m.row0, m.end_col, m.text.c_str(), 0);
        return yptest::back_screen();
    }
    yptest::Shot alone_cursor(const cursor_sheet& s, int cell, int x, int y) {
        yptest::reset_headless();
        plat::draw_picture(x, y, graphic_table[s.first_id + cell], true);
        return yptest::back_screen();
    }
    // Pixels where the cursor would hide ink of the text.
    int covered(const marked_text& m) {
        const yptest::Shot ink = alone_text(m);
        const yptest::Shot cur = alone_cursor(m.sheet, m.cell, m.x, m.y);
        int n = 0;
        for (int y = m.y; y < m.y + m.sheet.h; ++y)
            for (int x = m.x; x < m.x + m.sheet.w; ++x)
                if (ink.at(x, y) != 0 && cur.at(x, y) != 0) {
                    if (std::getenv("YP_CURSOR_DEBUG")) std::printf("  at (%d, %d) rel (%d, %d)\n", x, y, x - m.x, y - m.y);
                    ++n;
                }
        return n;
    }
    std::vector<int> saved;
};

// A cursor's pixels lie on its outermost rows and columns only: the whole
// top row, both sides, and the bottom row's two outer pixels at each end
// (glyph ink reaches down into the bottom row, never up into the top one).
TEST_F(CursorFrames, EachCursorIsABracketOnItsEdge) {
    for (const cursor_sheet& s : all_sheets)
        for (int cell = 0; cell < 2; ++cell) {
            const yptest::Shot c = alone_cursor(s, cell, 0, 0);
            int inside = 0, top = 0, bottom = 0, left = 0, right = 0;
            for (int y = 0; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x) {
                    if (c.at(x, y) == 0) continue;
                    const bool side = x <= 0 || x >= s.w - 1;
                    const bool bottom_end = y == s.h - 1 && (x <= 1 || x >= s.w - 2);
                    inside += !(y == 0 || side || bottom_end);
                    top += y == 0, bottom += y == s.h - 1, left += x == 0, right += x == s.w - 1;
                }
            EXPECT_EQ(inside, 0) << s.file << " cell " << cell << " reaches into its text";
            const bool mark = std::string(s.file).find("system_mes_cursor") != std::string::npos && cell == 0;
            EXPECT_GT(top, s.w - 4) << s.file << " cell " << cell;
            EXPECT_GT(left, mark ? 4 : s.h - 2) << s.file << " cell " << cell;
            EXPECT_GT(right, mark ? 4 : s.h - 2) << s.file << " cell " << cell;
            if (!mark) { EXPECT_EQ(bottom, 4) << s.file << " cell " << cell; }
        }
}

// The item name of a kind as the lists show it: its category's icon, then
// the name; every second one wears the equipped mark.
std::string listed_name(int kind, bool equipped) {
    const item_def& d = item_def_table[kind];
    static const int icon_rows[12] = {323, 327, 326, 324, 321, 322, 328, 329, 325, 320, 330, 331};
    std::string s = "#";
    s += char(0x80 + icon_rows[d.category >= 0 && d.category < 12 ? d.category : 11] - 320);
    s += d.name;
    if (equipped) s += "$0";
    return s;
}

std::string padded(const char* s, size_t bytes) {
    std::string out = s ? s : "";
    while (out.size() < bytes) out += ' ';
    return out;
}

TEST_F(CursorFrames, NoCursorHidesTheTextUnderIt) {
    std::vector<marked_text> cases;
    // The dungeon menu, both trap labels.
    chara* saved_player = player;
    player = player_new();
    for (int mode = 0; mode < 2; ++mode) {
        chara_pext(player)->trap_search = mode;
        char text[512];
        menu_window_text(text, sizeof text);
        for (int c = 0; c < 9; ++c)
            cases.push_back({"menu entry " + std::to_string(c), text, 1, 2, 12, menu_cursor, 1,
                             48 + 128 * (c % 3), 80 + 32 * (c / 3)});
    }
    chara_free(player);
    player = saved_player;
    // The verbs, every one.
    std::string verbs;
    for (const char* v : verb_labels) verbs += std::string(v) + "?";
    for (int c = 0; c < 18; ++c) cases.push_back({"verb " + std::to_string(c), verbs, 15, 3, 18, action_cursor, 1, 496, 112 + 32 * c});
    // The bag list, every item kind in pages of eight, lively and still; the
    // one underfoot with the still cursor.
    std::vector<int> kinds;
    for (int k = 0; k < item_kind_count; ++k)
        if (item_def_table[k].name && *item_def_table[k].name) kinds.push_back(k);
    for (size_t p = 0; p < kinds.size(); p += 8) {
        std::string page;
        for (size_t i = p; i < std::min(kinds.size(), p + 8); ++i) page += listed_name(kinds[i], i % 2) + "?";
        for (size_t i = p; i < std::min(kinds.size(), p + 8); ++i)
            for (int cell = 0; cell < 2; ++cell)
                cases.push_back({"item " + std::to_string(kinds[i]), page, 1, 2, 13, item_cursor, cell, 48,
                                 80 + 32 * int(i - p)});
    }
    for (int k : kinds) cases.push_back({"item underfoot " + std::to_string(k), listed_name(k, false), 1, 3, 13, item_cursor, 0, 48, 112});
    // The arrow list: six stacks, counts lined up.
    std::string arrows;
    for (int k = 0; k < 6; ++k) {
        const int count = k == 5 ? 1234 : 7 * k;
        const std::string n = std::to_string(count);
        arrows += std::string(count ? "@6" : "@0") + padded(item_def_table[160 + k].name, 18 - n.size()) + "(" + n + ")?";
    }
    for (int c = 0; c < 6; ++c) cases.push_back({"arrow " + std::to_string(c), arrows, 1, 3, 13, arrow_cursor, 1, 48, 112 + 32 * c});
    // The job change list: eight names padded to 16 bytes with the cost.
    for (int g = 0; g < 8; ++g) {
        std::string rows;
        for (int j = 0; j < 8; ++j) {
            char cost[32];
            std::snprintf(cost, sizeof cost, "@4%10d@7?", 120000);
            rows += padded(job_def_table[job_group_table[g][j] % job_count].name, 16) + cost;
        }
        for (int c = 0; c < 8; ++c) cases.push_back({"job row " + std::to_string(c), rows, 3, 2, 16, job_cursor, 1, 112, 80 + 32 * c});
    }
    // The ring details: the title row raised by 16 pixels, the abilities below.
    std::string ring;
    for (int a : {ab_strength_up, ab_critical, ab_regen_half, ab_hit_berserk, ab_cursed, ab_sense_traps, ab_fire_god}) {
        const ability_def& d = ability_def_table[a];
        ring += std::string(d.max_stack == 1 ? "$6" : "$5") + d.tag + " " + d.text + "?";
    }
    for (int c = 1; c <= 7; ++c) cases.push_back({"ring row " + std::to_string(c), "@7" + ring, 1, 3, 18, ring_cursor, 1, 48, 80 + 32 * c});
    // The settings: marks (cell 0) and the cursor (cell 1) on every option.
    const char* settings = "名前入力　　選択 入　力?スクリーン　Full Window?効果音　　　ＯＮ ＯＦＦ?サウンド　　ＯＮ ＯＦＦ?ＦＰＳ表示　ＯＮ ＯＦＦ?ＦＰＳ　　　1/1 1/2 1/4";
    for (int r = 0; r < 5; ++r)
        for (int cell = 0; cell < 2; ++cell) {
            cases.push_back({"settings row " + std::to_string(r), settings, 4, 3, 16, system_cursor1, cell, 336, 112 + 32 * r});
            cases.push_back({"settings row " + std::to_string(r), settings, 4, 3, 16, system_cursor0, cell, 416, 112 + 32 * r});
        }
    for (int x : {336, 400, 464})
        for (int cell = 0; cell < 2; ++cell) cases.push_back({"settings frame step", settings, 4, 3, 16, system_cursor2, cell, x, 272});
    // The replay menu.
    for (int c = 0; c < 5; ++c)
        cases.push_back({"replay menu " + std::to_string(c), "アイテム　ステータスフロア移動設定　　　終了", 1, 2, 6, replay_cursor, 1, 48, 80 + 32 * c});
    // The yes/no answers on the third row of the message window.
    for (int c = 0; c < 2; ++c)
        cases.push_back({"yes/no " + std::to_string(c), "@7ゲームを保存して終了します。?よろしいですか？?　　　は　い　　　　　　　いいえ", 0, 11, 19,
                         yesno_cursor, 1, 16 + 320 * c, 432});

    for (const marked_text& m : cases)
        EXPECT_EQ(covered(m), 0) << m.what << ": " << m.sheet.file << " cell " << m.cell << " at (" << m.x << ", " << m.y
                                 << ") hides ink of the text under it";
}

}  // namespace
}  // namespace viewtest
