// Every description and help text we ship, laid out by the game's own markup
// walker at the width of each window that shows it, breaks its lines as
// Japanese text is broken:
//  - no row starts with a closing mark (。、」）！？ small kana, the long-vowel
//    mark and the like) and none ends with an opening one;
//  - a row the walker breaks by itself (not at a "?" the text asks for)
//    breaks between words: after punctuation or a space, before an opening
//    mark, or where a run of hiragana gives way to a kanji, katakana or
//    full-width letter; never inside a run of kanji, katakana or kana;
//  - the text fits the rows its window has.
// The dungeon descriptions are three plain lines drawn side by side with the
// selection list; they are checked the same way, line against line.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/ability_def.h"
#include "data/dungeon_def.h"
#include "data/item_def.h"
#include "data/job_def.h"
#include "data/monster_def.h"
#include "data/skill_def.h"
#include "data/trap_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/commands/menu.h"
#include "screen/markup.h"

namespace {

// Where a window lays its markup out: start column, first row, right-limit
// column, and how many rows it shows (0: as many as the text takes).
struct window_frame {
    const char* name;
    int col0, row0, end_col, rows;
};

// The help line is the message window's three rows.
constexpr window_frame help_line{"help line", 0, 11, 19, 3};
// Object and character information: chara_mes_window.bmp at (96, 64),
// 288 pixels high, text at (3, 2, 16): rows 2 to 9.
constexpr window_frame info_window{"information window", 3, 2, 16, 8};
// The collection database: monsters at (3, 11, 16) and items at (2, 10, 17),
// both drawn up to row 14.
constexpr window_frame database_monster{"database (monster)", 3, 11, 16, 3};
constexpr window_frame database_item{"database (item)", 2, 10, 17, 4};
// The ability page of the character information and the ring details list
// one ability a row at (1, 2, 18) and (1, 3, 18), as many entries as rows:
// an entry that wrapped would push the last ones out of the window.
constexpr window_frame ability_list{"ability list", 1, 2, 18, 1};
// A ring's help line: its description, then its abilities from the third row.
constexpr window_frame ring_help{"help line (ring)", 0, 11, 19, 2};

// ---- characters ---------------------------------------------------------------

std::u32string to_utf32(const std::string& cp932) {
    std::u32string out;
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == iconv_t(-1)) return out;
    std::vector<char> buf(cp932.size() * 4 + 8);
    char* in = const_cast<char*>(cp932.data());
    size_t in_left = cp932.size();
    char* o = buf.data();
    size_t o_left = buf.size();
    while (in_left > 0) {
        if (iconv(cd, &in, &in_left, &o, &o_left) == size_t(-1)) {
            // an undecodable byte stands as a replacement mark
            ++in, --in_left;
            const char32_t bad = U'\uFFFD';
            std::memcpy(o, &bad, 4);
            o += 4, o_left -= 4;
        }
    }
    iconv_close(cd);
    for (char* p = buf.data(); p < o; p += 4) {
        char32_t c;
        std::memcpy(&c, p, 4);
        out.push_back(c);
    }
    return out;
}

std::string to_utf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool one_of(char32_t c, const char32_t* set) {
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

// May not start a row: closing brackets and punctuation, the middle dot,
// small kana, the long-vowel and repeat marks.
bool no_row_start(char32_t c) {
    return one_of(c, U"。、，．」』）］｝〕〉》】’”・：；！？ー～…‥々ゝゞヽヾぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ)],.!?:;");
}
// May not end a row.
bool no_row_end(char32_t c) { return one_of(c, U"「『（［｛〔〈《【‘“([※"); }

bool closing(char32_t c) { return one_of(c, U"。、，．」』）］｝〕〉》】！？・：；…‥"); }
bool opening(char32_t c) { return one_of(c, U"「『（［｛〔〈《【"); }
bool space(char32_t c) { return c == U' ' || c == U'\u3000'; }
bool hiragana(char32_t c) { return c >= 0x3041 && c <= 0x309F; }
bool katakana(char32_t c) { return (c >= 0x30A1 && c <= 0x30FF) || c == U'ー'; }
bool kanji(char32_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || c == U'々' || c == U'〆'; }
bool fullwidth_alnum(char32_t c) { return (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A); }

// Whether a row may end after a and the next begin with b, when the walker
// chose the break. Japanese has no spaces, so the word boundaries we trust
// are punctuation, spaces, brackets and the step from a run of hiragana (the
// endings and particles of a phrase) to the kanji or katakana that begin the
// next one. Two kinds of hiragana belong to the kanji after them: an
// honorific お or ご, and the one-kana ending inside a compound verb (通り抜ける,
// 引き連れる), told from a particle (火の玉, 炎を吐く) by the particle list.
bool word_boundary(char32_t before_a, char32_t a, char32_t b) {
    if (no_row_start(b) || no_row_end(a)) return false;
    if (space(a) || space(b) || closing(a) || opening(b)) return true;
    if (!hiragana(a) || !(kanji(b) || katakana(b) || fullwidth_alnum(b))) return false;
    if ((a == U'お' || a == U'ご') && kanji(b)) return false;
    if (kanji(before_a) && kanji(b) && !one_of(a, U"のをにがはでともへやか")) return false;
    return true;
}

// A break the text asks for ("?") is the writer's choice of a word boundary;
// it may still not cut a katakana or full-width letter run, nor a kana run
// except after a particle or a verb or adjective ending.
bool asked_break_fine(char32_t a, char32_t b) {
    if ((katakana(a) && katakana(b)) || (fullwidth_alnum(a) && fullwidth_alnum(b))) return false;
    return !(hiragana(a) && hiragana(b) && !one_of(a, U"のをにがはでともへやかたてるくいうなずば"));
}

// ---- laying out -----------------------------------------------------------------

struct laid_row {
    std::u32string chars;  // what the row shows, markup taken out
    bool asked = false;    // the row before it ended at a "?" of the text
};

// The visible characters of a stretch of markup text (icons as a square).
std::u32string visible(const char* from, const char* to) {
    std::string plain;
    std::u32string out;
    for (const char* p = from; p < to && *p;) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '?') {
            ++p;
        } else if (c == '@' || c == '$') {
            p += p + 1 < to && p[1] ? 2 : 1;
        } else if (c == '#') {
            out += to_utf32(plain), plain.clear();
            out += U'■';
            p += p + 1 < to && p[1] ? 2 : 1;
        } else if (std::strchr("0123456789 ()+-=[]", c)) {
            plain += *p++;  // the renderer's half-width characters
        } else {
            // every other byte begins a pair, ASCII letters too
            if (p + 1 < to && p[1]) plain.append(p, 2);
            p += 2;
        }
    }
    return out + to_utf32(plain);
}

// The rows of the text as the game's walker lays them out in the frame.
std::vector<laid_row> lay_out(const window_frame& f, const std::string& text) {
    const char* s = text.c_str();
    int rows = 0;
    markup_measure(f.col0, f.row0, f.end_col, -1000, s, &rows, nullptr);
    std::vector<const char*> starts{s};
    for (int k = 1; k < rows; ++k) {
        const char* at = markup_measure(f.col0, f.row0, f.end_col, f.row0 + k, s, nullptr, nullptr);
        starts.push_back(at ? at : s + text.size());
    }
    starts.push_back(s + text.size());
    std::vector<laid_row> out;
    for (int k = 0; k < rows; ++k) {
        laid_row r;
        r.chars = visible(starts[k], starts[k + 1]);
        r.asked = k > 0 && (starts[k][0] == '?' || (starts[k] > s && starts[k][-1] == '?'));
        out.push_back(r);
    }
    // A text ending in "?" leaves no empty row behind it.
    while (!out.empty() && out.back().chars.empty() && out.size() > 1) out.pop_back();
    return out;
}

std::string show(const std::vector<laid_row>& rows) {
    std::string s;
    for (const laid_row& r : rows) s += (r.asked ? "\n  ?" : "\n   ") + to_utf8(r.chars);
    return s;
}

// The faults of one layout, empty when it reads well; window_rows 0 leaves
// the row count alone.
// The first `heading` rows are a heading of their own (a name above its
// description): the step from them to the text is not read as one sentence.
std::vector<std::string> faults_of(const std::vector<laid_row>& rows, int window_rows, int heading = 0) {
    std::vector<std::string> out;
    if (window_rows > 0 && int(rows.size()) > window_rows)
        out.push_back("takes " + std::to_string(rows.size()) + " rows of " + std::to_string(window_rows));
    for (size_t k = 1; k < rows.size(); ++k) {
        const std::u32string& prev = rows[k - 1].chars;
        const std::u32string& cur = rows[k].chars;
        if (cur.empty() || prev.empty()) continue;
        if (no_row_start(cur.front()))
            out.push_back("row " + std::to_string(k + 1) + " starts with " + to_utf8(cur.substr(0, 1)));
        if (no_row_end(prev.back()))
            out.push_back("row " + std::to_string(k) + " ends with " + to_utf8(prev.substr(prev.size() - 1)));
        if (int(k) == heading) continue;
        const char32_t before = prev.size() > 1 ? prev[prev.size() - 2] : U' ';
        const bool fine = rows[k].asked ? asked_break_fine(prev.back(), cur.front())
                                        : word_boundary(before, prev.back(), cur.front());
        if (!fine)
            out.push_back(std::string(rows[k].asked ? "the text's own break" : "the walker") + " splits a word between rows " +
                          std::to_string(k) + " and " + std::to_string(k + 1) + ": " +
                          to_utf8(prev.substr(prev.size() - 1)) + "|" + to_utf8(cur.substr(0, 1)));
    }
    return out;
}

struct shipped_text {
    std::string what;  // for the report
    std::string text;  // CP932 markup, as the window composes it
    window_frame frame;
    std::string heading = {};  // a name the window puts on the rows above the text
};

// Checks every text and reports each fault with the layout that shows it.
void expect_well_laid(const std::vector<shipped_text>& texts) {
    ASSERT_FALSE(texts.empty());
    for (const shipped_text& t : texts) {
        const std::string whole = t.heading.empty() ? t.text : t.heading + "?" + t.text;
        const std::vector<laid_row> rows = lay_out(t.frame, whole);
        const int heading = t.heading.empty() ? 0 : int(lay_out(t.frame, t.heading).size());
        for (const std::string& f : faults_of(rows, t.frame.rows, heading))
            ADD_FAILURE() << t.what << " in the " << t.frame.name << ": " << f << show(rows);
    }
}

// ---- the checker itself -----------------------------------------------------------

TEST(TextLayout, TheCheckerFindsEachKindOfFault) {
    // Each text is laid in a frame of five full columns (ten half columns).
    constexpr window_frame narrow{"narrow", 0, 0, 5, 2};
    struct case_row {
        const char* text;
        bool well;
    } cases[] = {
        {"あいうえお。", false},       // "。" starts the second row
        {"あいうえ「か」", false},     // "「" ends the first row
        {"ぼうけんしゃ", false},       // a kana run cut
        {"魔法使い見習", false},       // a kanji run cut: 見|習
        {"そらをとぶ竜", true},        // hiragana to kanji
        {"ゆうひだ。竜が", true},      // after punctuation
        {"あいうえお?。", false},      // a break the text asks for still may not put "。" first
        {"あい?うえお", true},         // a break the text asks for, short rows
        {"ダーク?ストー", false},      // ... but not inside a katakana word
        {"あいうえおかきくけこさ", false},  // three rows in a window of two
        {"おかねを落とす", false},     // a kanji and its ending cut: 落|とす
    };
    for (const case_row& c : cases) {
        const std::vector<laid_row> rows = lay_out(narrow, c.text);
        EXPECT_EQ(faults_of(rows, narrow.rows).empty(), c.well) << show(rows);
    }
    struct pair_row {
        const char32_t* three;  // the last two characters of a row, the first of the next
        bool boundary;
    } pairs[] = {
        {U"なお金", false},  // お before a kanji belongs to it
        {U"金を金", true},
        {U"通り抜", false},  // inside a compound verb
        {U"飛び越", false},
        {U"火の玉", true},   // a particle between two kanji
        {U"矢を撃", true},
        {U"すてし", false},  // within a kana run
        {U"。　金", true},
        {U"ルを撃", true},
        {U"ＨＰを", false},  // before a particle
    };
    for (const pair_row& p : pairs)
        EXPECT_EQ(word_boundary(p.three[0], p.three[1], p.three[2]), p.boundary) << to_utf8(p.three);
    // Breaks the text asks for: between phrases, never inside a katakana word.
    EXPECT_TRUE(asked_break_fine(U'ド', U'腹'));
    EXPECT_TRUE(asked_break_fine(U'を', U'か'));
    EXPECT_FALSE(asked_break_fine(U'ー', U'カ'));
    EXPECT_FALSE(asked_break_fine(U'し', U'ま'));
}

// ---- what we ship --------------------------------------------------------------------

TEST(TextLayout, MonsterDescriptions) {
    std::vector<shipped_text> texts;
    for (int k = 0; k < monster_kind_count; ++k) {
        const monster_def& m = monster_def_table[k];
        if (!m.description || !*m.description) {
            ADD_FAILURE() << "monster " << k << " has no description";
            continue;
        }
        const std::string what = "monster " + std::to_string(k);
        texts.push_back({what, m.description, database_monster});
        texts.push_back({what, m.description, info_window, m.name});
    }
    expect_well_laid(texts);
}

TEST(TextLayout, ItemAndTrapHelp) {
    std::vector<shipped_text> texts;
    for (int k = 0; k < item_kind_count; ++k) {
        const item_def& d = item_def_table[k];
        if (!d.description || !*d.description) continue;
        const std::string what = "item " + std::to_string(k);
        texts.push_back({what, d.description, d.category == cat_ring ? ring_help : help_line});
        texts.push_back({what, d.description, info_window, d.name});
        if (d.listed) texts.push_back({what, d.description, database_item});
    }
    for (int k = 0; k < trap_count; ++k) {
        const trap_def& t = trap_def_table[k];
        const std::string what = "trap " + std::to_string(k);
        texts.push_back({what, t.description, help_line});
        texts.push_back({what, t.description, info_window, t.name});
    }
    texts.push_back({"an unknown item", "識別されていない。", info_window, "透明な草"});
    texts.push_back({"an unknown item", "識別されていない。", help_line});
    expect_well_laid(texts);
}

TEST(TextLayout, AbilityTexts) {
    std::vector<shipped_text> texts;
    for (int k = 0; k < ab_none; ++k) {
        const ability_def& a = ability_def_table[k];
        const std::string badge = a.max_stack == 1 ? "$6" : "$5";
        texts.push_back({"ability " + std::to_string(k), badge + a.tag + " " + a.text + "?", ability_list});
    }
    expect_well_laid(texts);
}

TEST(TextLayout, JobAndMenuHelp) {
    std::vector<shipped_text> texts;
    for (int k = 0; k < job_count; ++k)
        texts.push_back({"job " + std::to_string(k), job_def_table[k].description ? job_def_table[k].description : "",
                         help_line});
    // The menu's help texts, entry 0 in both trap modes.
    chara* saved = player;
    player = player_new();
    for (int mode = 0; mode < 2; ++mode) {
        chara_pext(player)->trap_search = mode;
        for (int k = 0; k < menu_entry_count; ++k)
            texts.push_back({"menu entry " + std::to_string(k) + (mode ? " (trap search)" : ""), menu_entry_at(k).help,
                             help_line});
    }
    chara_free(player);
    player = saved;
    expect_well_laid(texts);
}

// The skill picker's help line shows the skill's text; for ものまね its own
// text, a break, and the text of the skill it would copy.
TEST(TextLayout, SkillHelp) {
    std::vector<shipped_text> texts;
    for (int k = 0; k < skill_count; ++k) {
        const skill_def& s = skill_def_table[k];
        texts.push_back({"skill " + std::to_string(k), s.description ? s.description : "", help_line});
    }
    const char* mimic = skill_def_table[skill_mimic].description;
    for (int k : mimicable_skills)
        texts.push_back({"the mimic of skill " + std::to_string(k),
                         std::string(mimic) + "?" + skill_def_table[k].description, help_line});
    expect_well_laid(texts);
}

// The three lines of a dungeon's description stand at x = 48 in the 32-pixel
// text font, so a line holds 18 full-width characters; the lines are read as
// one text, so the step from one to the next is a row break of the walker's
// kind and must fall between words.
TEST(TextLayout, DungeonDescriptions) {
    constexpr int line_bytes = (640 - 48) / 16;
    for (int d = 0; d < dungeon_row_count; ++d) {
        std::vector<laid_row> rows;
        for (const char* line : dungeon_def_table[d].description) {
            if (!line || !*line) continue;
            EXPECT_LE(int(std::strlen(line)), line_bytes) << "dungeon " << d << " line runs off the screen";
            rows.push_back({visible(line, line + std::strlen(line)), false});
        }
        for (const std::string& f : faults_of(rows, 3)) ADD_FAILURE() << "dungeon " << d << ": " << f << show(rows);
    }
}

}  // namespace
