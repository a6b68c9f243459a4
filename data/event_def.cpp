/*
 * Holds the titles of all event scenes and fills them in once, while the program's static objects
 * are initialised. Rows 0 to 51 take a written title, and the 42 rows after them get theirs
 * composed from a place and a character, so the row number alone decides the text. Static
 * initialisers in other source files must not read the table, as it may still be blank then.
 */
#include "data/event_def.h"

#include <cstdio>

namespace {

// Rows 0..51: the seven episodes' scenes and the closing scene.
const char* const story_titles[] = {
    "第１話　その１",         "第１話　その２　シギル", "第１話　その２　フィオ", "第１話　その２　エオル",
    "第１話　その３　シギル", "第１話　その３　フィオ", "第１話　その３　エオル", "第２話　その１",
    "第２話　その２",         "第２話　その３",         "第３話　その１",         "第３話　その２",
    "第３話　その３",         "第３話　その４　シギル", "第３話　その４　フィオ", "第３話　その４　エオル",
    "第３話　その５　シギル", "第３話　その５　フィオ", "第３話　その５　エオル", "第４話　その１",
    "第４話　その２",         "第４話　その３",         "第４話　その４　シギル", "第４話　その４　フィオ",
    "第４話　その４　エオル", "第４話　その５　シギル", "第４話　その５　フィオ", "第４話　その５　エオル",
    "第５話　その１",         "第５話　その２",         "第５話　その３　シギル", "第５話　その３　フィオ",
    "第５話　その３　エオル", "第５話　その４",         "第６話　その１　シギル", "第６話　その１　フィオ",
    "第６話　その１　エオル", "第６話　その２",         "第６話　その３",         "第６話　その４　シギル",
    "第６話　その４　フィオ", "第６話　その４　エオル", "第６話　その５　シギル", "第６話　その５　フィオ",
    "第６話　その５　エオル", "第７話　その１",         "第７話　その２",         "第７話　その３　シギル",
    "第７話　その３　フィオ", "第７話　その３　エオル", "第７話　その４",         "エンディング",
};
constexpr int story_rows = sizeof story_titles / sizeof story_titles[0];
// Ties the written list to the closing scene's number: a title added or dropped would shift every
// later row.
static_assert(story_rows == event_closing + 1);

// Rows 52..93: six scenes of each extra dungeon, one per character.
const char* const extra_places[] = {"試練の館",     "精霊王への道", "モートの祠",      "悪魔の遺跡",
                                    "知恵の宮殿",   "バスラムの工房", "ロストダンジョン"};
const char* const extra_charas[] = {"シギル", "フィオ", "エオル", "ラズ", "ウルズ", "イーサ"};
static_assert(story_rows + 7 * 6 == event_count);

event_def rows[event_count];

bool build() {
    for (int e = 0; e < event_count; ++e) {
        rows[e].id = e;
        rows[e].listed = 1;
        // Past the written titles, each place takes six rows in a run. Row 60 gives 60 - 52 = 8,
        // so place 8 / 6 = 1 and character 8 % 6 = 2.
        if (e < story_rows)
            std::snprintf(rows[e].title, sizeof rows[e].title, "%s", story_titles[e]);
        else
            std::snprintf(rows[e].title, sizeof rows[e].title, "%s　%s", extra_places[(e - story_rows) / 6],
                          extra_charas[(e - story_rows) % 6]);
    }
    return true;
}
[[maybe_unused]] const bool built = build();

}  // namespace

const event_def (&event_def_table)[event_count] = rows;

bool event_no_valid(int event) { return event >= 0 && event < event_count; }
