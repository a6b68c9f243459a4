/*
 * Computes a run's score, shows it on a sheet, enters it into the dungeon's table and draws that
 * table. The controller tasks prepare data, start a drawing task with a selection input, and
 * report to their parent by message when they are finished. The sheet has to come before the
 * high-score step, because it stores the computed score in run_result, from which the table entry
 * is filled. Text is built in fixed buffers through one bounded append helper, and
 * score_line_format makes the two lines of a table row.
 */
#include "frontend/score.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "data/dungeon_def.h"
#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/run_tables.h"
#include "engine/fx.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "frontend/selectinput.h"
#include "frontend/title.h"
#include "platform/platform.h"

// Weights in tenths of the multiplier: a weight of 5 adds 0.5, and all nine together add 4.2. The
// order matches the first flags of a run and the signs in flag_signs.
const int score_flag_weights[score_counted_flags] = {2, 2, 3, 4, 5, 5, 6, 7, 8};

namespace {

constexpr int first_extra_dungeon = 7;  // dungeons 0..6 are the story episodes

const char* const flag_signs[score_counted_flags] = {"草", "肉", "パ", "矢", "マ", "巻", "杖", "指", "ス"};

// Appends to a fixed line, never past its end.
void append(char* out, int size, const char* fmt, ...) {
    // The end is found by strlen, so the buffer must already hold a terminated string; callers set
    // its first byte to 0 before the first append. Text that does not fit is cut and still
    // terminated.
    int n = static_cast<int>(std::strlen(out));
    if (n >= size - 1) return;
    std::va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(out + n, static_cast<size_t>(size - n), fmt, ap);
    va_end(ap);
}

const char* dungeon_name(int dungeon) { return dungeon_no_valid(dungeon) ? dungeon_def_table[dungeon].name : ""; }

// A run counts as cleared only when it got beyond the last floor: with a last_floor of 10, floor
// 11 is a clear and floor 10 is not.
bool cleared(int dungeon, int floor) {
    return dungeon_no_valid(dungeon) && floor > dungeon_def_table[dungeon].last_floor;
}

const char* chara_name_of(int character) {
    return character >= 0 && character < player_type_count ? player_type_table[character].name : "";
}

void draw_pic(const char* file, int x, int y, bool trans) {
    // A file without a picture id is skipped, as a negative id must not index graphic_table.
    int id = picture_id(file);
    if (id >= 0) plat::draw_picture(x, y, graphic_table[id], trans);
}

void draw_white(int x, int y, const char* s, int font) {
    plat::draw_text(x, y, s, -1, plat::rgb(255, 255, 255), font);
}

// ---- the score sheet ----

void putscore_create(tas_task* t) {
    fx_bright(255, 255, 255);
    switch (current_run.replay_state) {
    case 0:  // a playback left through the replay menu: no sheet
        tas_send(t, t->parent, msg_score_done, nullptr, 0);
        return;
    case 1:
        // A playback changes to state 3 while its sheet is open; putscore_message sets it back to
        // 1 before the parent is told.
        current_run.replay_state = 3;
        break;
    default:
        break;
    }
    // Must happen before the drawing task starts, which shows this field, and before
    // gameend_create copies it into the table entry.
    run_result.score = score_compute(run_result);
    tas_create(t, &tas_scr_putscore, tas_state_active, nullptr, 0);
    selectinput_start(t);
}

void putscore_message(tas_msg* m) {
    if (m->type != msg_ui_ok && m->type != msg_ui_cancel) return;
    if (current_run.replay_state == 3) current_run.replay_state = 1;
    tas_send(m->target, m->target->parent, msg_score_done, nullptr, 0);
}

void putscore_update(tas_task*) {
    const result_record& r = run_result;
    const int dn = current_run.dungeon_no;
    char text[64];
    draw_pic("cg/score_back.bmp", 0, 0, false);
    draw_white(96, 64, dungeon_name(dn), text_font);
    if (cleared(dn, floor_no)) {
        draw_white(192, 96, "クリア", text_font);
    } else {
        text[0] = 0;
        append(text, sizeof text, "%s", digit_fullwidth(floor_no / 10));
        append(text, sizeof text, "%s階", digit_fullwidth(floor_no));
        draw_white(192, 96, text, text_font);
    }
    draw_white(416, 96, chara_name_of(current_run.chara_type), text_font);
    struct row {
        const char* label;
        int32_t value;
    } rows[] = {{"転職経験値÷２", r.job_exp}, {"所持経験値", r.exp}, {"所持金", r.gold}, {"クリアボーナス", r.clear_bonus}};
    // The four rows stand at y 160, 192, 224 and 256, directly above the multiplier line at 288.
    for (int i = 0; i < 4; ++i) {
        draw_white(64, 160 + 32 * i, rows[i].label, text_font);
        score_digits(rows[i].value, 8, text, sizeof text);
        draw_white(320, 160 + 32 * i, text, text_font);
    }
    draw_white(64, 288, "最大連鎖数倍率", text_font);
    score_chain_multiplier_text(r.best_chain, text, sizeof text);
    draw_white(416, 288, text, text_font);
    draw_white(64, 320, "限定プレイ倍率", text_font);
    score_flag_multiplier_text(r.flags, text, sizeof text);
    draw_white(416, 320, text, text_font);
    draw_white(128, 384, "合　計", text_font);
    score_digits(r.score, 9, text, sizeof text);
    draw_white(288, 384, text, text_font);
}

// ---- the high-score insert of a finished run ----

void gameend_create(tas_task* t) {
    const int dn = current_run.dungeon_no;
    // Only a live run enters the tables; a playback leaves them as they are.
    if (current_run.replay_state == 2 && dungeon_no_valid(dn)) {
        score_entry e{};
        e.valid = 1;
        e.dungeon = dn;
        e.floor = floor_no;
        e.character = current_run.chara_type;
        e.score = run_result.score;
        e.date = run_result.date;
        for (int i = 0; i < limited_flag_count; ++i) e.flags[i] = run_result.flags[i];
        score_table_insert(dn, e);
        // Clears are counted even when the score was too low to enter the table.
        if (cleared(dn, floor_no)) score_flag_clears_count(dn, run_result.flags);
    }
    // Sent in every case, since the parent waits for this step after a playback too.
    tas_send(t, t->parent, msg_highscore_done, nullptr, 0);
}

// ---- a dungeon's top ten, from the dungeon select ----

void top_ten_create(tas_task* t) {
    const int dn = *tas_rec<int32_t>(t);
    // Reports the screen closed at once and returns before any child task is made.
    if (!dungeon_no_valid(dn)) {
        tas_send(t, t->parent, msg_screen_closed, nullptr, 0);
        return;
    }
    // Only the dungeon is filled in here; page_create completes the drawing task's own record.
    score_page page{};
    page.dungeon = dn;
    tas_create(t, &tas_scr_putscoreall, tas_state_active, &page, sizeof page);
    selectinput_start(t);
}

void top_ten_message(tas_msg* m) {
    bool close = m->type == msg_ui_cancel;
    if (m->type == msg_ui_dir) {
        const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m);
        close = d && d->dx == 1;  // right, newly pressed: back where it came from
    }
    if (close) tas_send(m->target, m->target->parent, msg_screen_closed, nullptr, 0);
}

// Formats the rows once when the task starts, so page_update only has to draw them. Each row is
// marked valid or not, and a row without an entry gets no text.
void page_create(tas_task* t) {
    score_page* p = tas_rec<score_page>(t);
    if (!dungeon_no_valid(p->dungeon)) return;
    for (int i = 0; i < score_rows; ++i) {
        const score_entry& e = score_table[p->dungeon][i];
        p->valid[i] = e.valid == 1;
        if (p->valid[i])
            score_line_format(i + 1, e.dungeon, e.floor, e.character, e.score, e.date, e.flags, p->line1[i],
                              p->line2[i]);
    }
}

void page_update(tas_task* t) {
    const score_page* p = tas_rec<score_page>(t);
    const bool episode = p->dungeon < first_extra_dungeon;
    draw_pic(episode ? "cg/story_back.bmp" : "cg/extra_back.bmp", 0, 0, false);
    draw_pic(episode ? "cg/right_sselect_text.bmp" : "cg/right_dselect_text.bmp", 0, 20, true);
    // Additive blending is meant for the heading alone and is switched off right after it, or the
    // text below would be drawn with it too.
    fx_blend(plat::blend_add, 255);
    draw_pic("cg/highscore_text.bmp", 0, 20, true);
    fx_blend(plat::blend_none, 0);
    const char* name = dungeon_name(p->dungeon);
    // Centres the name on x 320: a name 200 pixels wide starts at 220.
    draw_white(320 - plat::text_width(name, -1, text_font) / 2, 70, name, text_font);
    for (int i = 0; i < score_rows_shown; ++i) {
        const int y = 127 + 37 * i;
        if (p->valid[i]) {
            draw_white(40, y, p->line1[i], interface_font);
            draw_white(40, y + 16, p->line2[i], interface_font);
        } else {
            char text[8] = "";
            append(text, sizeof text, "%s．", digit_fullwidth(i + 1));
            draw_white(40, y, text, interface_font);
        }
    }
}

}  // namespace

// Chain and flags add into one factor instead of multiplying each other. A sum of 300 with a best
// chain of 50 and one flag of weight 5 gives 300 × (1 + 1.0 + 0.5) = 750.
int32_t score_compute(const result_record& r) {
    // The four add as 32-bit integers, wrapping as the stored values would.
    const uint32_t wrapped = static_cast<uint32_t>(r.job_exp) + static_cast<uint32_t>(r.exp) +
                             static_cast<uint32_t>(r.gold) + static_cast<uint32_t>(r.clear_bonus);
    const int32_t sum = static_cast<int32_t>(wrapped);
    double m = 1.0 + 0.02 * r.best_chain;
    for (int i = 0; i < score_counted_flags; ++i)
        if (r.flags[i] == 1) m = m + 0.1 * score_flag_weights[i];
    const double v = std::trunc(static_cast<double>(sum) * m);
    // The range is checked before the cast, since converting a double that does not fit an int32_t
    // is undefined. The negated comparison is what lets NaN take this branch.
    if (!(v >= -2147483648.0)) return INT32_MIN;  // NaN too
    if (v > 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(v);
}

// Writes exactly n full-width places with leading zeros; digits above them are dropped. A minus
// sign uses up one place, so -56 in 4 places becomes a sign followed by 056.
void score_digits(int64_t value, int n, char* out, int out_size) {
    if (out_size <= 0) return;
    out[0] = 0;
    int64_t v = value;
    if (v < 0) {
        append(out, out_size, "－");
        // The 64-bit value lets the smallest 32-bit score be negated without overflow.
        v = -v;
        --n;
    }
    int64_t place = 1;
    for (int k = 1; k < n; ++k) place *= 10;
    // Cuts out one digit per pass: for 1234 at place 100, 1234 % 1000 is 234, and 234 / 100 gives
    // 2.
    for (int k = n - 1; k >= 0; --k, place /= 10) append(out, out_size, "%s", digit_fullwidth(static_cast<int>((v % (place * 10)) / place)));
}

void score_chain_multiplier_text(int32_t best_chain, char* out, int out_size) {
    // Works in whole hundredths to avoid rounding: a chain of 37 gives 174, shown as 1.74.
    const int64_t g = 100 + 2 * static_cast<int64_t>(best_chain);
    if (out_size <= 0) return;
    out[0] = 0;
    append(out, out_size, "×%s．", digit_fullwidth(static_cast<int>(g / 100 % 10)));
    append(out, out_size, "%s", digit_fullwidth(static_cast<int>(g % 100 / 10)));
    append(out, out_size, "%s", digit_fullwidth(static_cast<int>(g % 10)));
}

void score_flag_multiplier_text(const int32_t* flags, char* out, int out_size) {
    // Counts in tenths, starting from 1.0: flags of weight 2 and 5 give 17, shown as 1.70. Null
    // flags leave it at 1.00.
    int l = 10;
    for (int i = 0; i < score_counted_flags; ++i)
        if (flags && flags[i] == 1) l += score_flag_weights[i];
    if (out_size <= 0) return;
    out[0] = 0;
    append(out, out_size, "×%s．", digit_fullwidth(l / 10));
    append(out, out_size, "%s０", digit_fullwidth(l % 10));
}

int score_table_insert(int dungeon, const score_entry& e) {
    if (!dungeon_no_valid(dungeon)) return -1;
    score_entry* t = score_table[dungeon];
    // The table is sorted from the highest score down, with its valid rows first. An equal score
    // goes below those already there: a new 700 among 900, 700, 500 lands at index 2.
    int at = 0;
    while (at < score_rows && t[at].valid == 1 && t[at].score >= e.score) ++at;
    if (at == score_rows) return -1;
    // Shifts from the bottom up so that no row is overwritten before it has been copied; the last
    // row drops out.
    for (int i = score_rows - 1; i > at; --i) t[i] = t[i - 1];
    t[at] = e;
    return at;
}

// Covers all the limited-play flags, not just the nine that affect the score, and takes any
// nonzero value as set. A counter stops at INT32_MAX instead of overflowing.
void score_flag_clears_count(int dungeon, const int32_t* flags) {
    if (!dungeon_no_valid(dungeon) || !flags) return;
    for (int i = 0; i < limited_flag_count; ++i)
        if (flags[i] != 0 && dungeon_flag_clears[dungeon][i] < INT32_MAX) dungeon_flag_clears[dungeon][i] += 1;
}

// Both output buffers must hold score_line_size bytes, the limit each append is given.
void score_line_format(int number, int dungeon, int floor, int character, int32_t score, int32_t date,
                       const int32_t* flags, char* line1, char* line2) {
    line1[0] = 0;
    // The padding after this counts bytes, not characters: it fills the line to 26 bytes, and a
    // longer name gets no padding.
    append(line1, score_line_size, "%s．%s", digit_fullwidth(number), dungeon_name(dungeon));
    while (std::strlen(line1) < 26) append(line1, score_line_size, " ");
    if (cleared(dungeon, floor)) {
        append(line1, score_line_size, "クリア");
    } else {
        append(line1, score_line_size, "%s", digit_fullwidth(floor / 10));
        append(line1, score_line_size, "%s階", digit_fullwidth(floor));
    }
    append(line1, score_line_size, "    %s    ", chara_name_of(character));
    char digits[64];
    score_digits(score, 10, digits, sizeof digits);
    append(line1, score_line_size, "%s", digits);

    // A date the calendar cannot show (a hostile file's) shows zeros.
    std::tm when{};
    const std::time_t at = static_cast<std::time_t>(date);
    // The date is shown in the machine's local time zone. localtime_r returns null for a time it
    // cannot represent, and the year and month are then written as 0 without their offsets of 1900
    // and 1.
    std::tm* ok = localtime_r(&at, &when);
    if (!ok) when = std::tm{};
    line2[0] = 0;
    append(line2, score_line_size, "    %04d/%02d/%02d %02d:%02d:%02d", ok ? when.tm_year + 1900 : 0,
           ok ? when.tm_mon + 1 : 0, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    append(line2, score_line_size, "                   　　");
    // A flag that is not set gets a full-width space, so each sign keeps its own column from row
    // to row.
    for (int i = 0; i < score_counted_flags; ++i)
        append(line2, score_line_size, "%s", flags && flags[i] == 1 ? flag_signs[i] : "　");
}

const tas_class tas_ctr_putscore_control = {kind_controller, putscore_create, nullptr, nullptr, putscore_message,
                                            "tas_ctr_putscore_control"};
const tas_class tas_scr_putscore = {kind_backdrop, nullptr, putscore_update, nullptr, nullptr, "tas_scr_putscore"};
const tas_class tas_ctr_putscoreall_gameend_control = {kind_controller, gameend_create, nullptr, nullptr, nullptr,
                                                       "tas_ctr_putscoreall_gameend_control"};
// The last value is the size of the task's record and must match the type its functions pass to
// tas_rec, here the int32_t dungeon number.
const tas_class tas_ctr_putscoreall_title_control = {kind_controller, top_ten_create, nullptr, nullptr, top_ten_message,
                                                     "tas_ctr_putscoreall_title_control", sizeof(int32_t)};
const tas_class tas_scr_putscoreall = {kind_backdrop, page_create, page_update, nullptr, nullptr, "tas_scr_putscoreall",
                                       sizeof(score_page)};
YP_REGISTER_CLASS(tas_ctr_putscore_control);
YP_REGISTER_CLASS(tas_scr_putscore);
YP_REGISTER_CLASS(tas_ctr_putscoreall_gameend_control);
YP_REGISTER_CLASS(tas_ctr_putscoreall_title_control);
YP_REGISTER_CLASS(tas_scr_putscoreall);
