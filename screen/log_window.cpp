#include "screen/log_window.h"

#include "dungeon/commands/input.h"

#include <cstring>
#include <new>

#include "data/anim_table.h"
#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "engine/fx.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/settings.h"
#include "engine/shell.h"
#include "engine/sound.h"
#include "platform/platform.h"
#include "screen/markup.h"

tas_task* log_window_task = nullptr;

namespace {

// The window's place on the markup grid: rows 11 to 13 (y 368, 400, 432)
// from full column 0 to end column 19.
constexpr int log_col0 = 0;
constexpr int log_row0 = 11;
constexpr int log_end_col = 19;
constexpr int log_stop_row = 14;       // the fourth row begins a new page
constexpr int log_scroll_stop_row = 17;  // rows drawn while scrolling
constexpr int log_show_time = 500;
constexpr int log_row_pixels = 32;

constexpr int window_x = 0;
constexpr int window_y = 352;
constexpr int graphic_window_frame = 2178;
constexpr int graphic_window_back = 2179;
constexpr int more_x = 304;
constexpr int more_y = 448;

int handle_of(int graphic_id) {
    return graphic_id >= 0 && graphic_id < graphic_count ? graphic_table[graphic_id] : -1;
}

int current_turn() {
    const player_ext* pe = chara_pext(player);
    return pe ? pe->turn : 0;
}

void draw_window() {
    fx_blend(1, 120);
    plat::draw_picture(window_x, window_y, handle_of(graphic_window_back), true);
    fx_blend(0, 0);
    plat::draw_picture(window_x, window_y, handle_of(graphic_window_frame), true);
}

void draw_three_rows(const log_window* w) {
    draw_markup_text(log_col0, log_row0, log_end_col, log_stop_row, w->shown.c_str(), 0);
}

void send_text_to_self(tas_task* self, int type, const char* text) {
    tas_send(self, self, type, &text, sizeof text);
}

// Shows what is pending and either replies (at most three rows left) or
// starts a page wait.
void check(tas_task* self, log_window* w) {
    if (!w->pending.empty()) send_text_to_self(self, msg_log_show, w->pending.c_str());
    const char* fourth =
        markup_measure(log_col0, log_row0, log_end_col, log_stop_row, w->pending.c_str(), nullptr, nullptr);
    if (!fourth) {
        tas_send(self, w->reply_target, w->reply_type, nullptr, 0);
        return;
    }
    log_key_wait_start(self);
    w->page_wait = 1;
    int rows = 0;
    markup_measure(log_col0, log_row0, log_end_col, log_stop_row, fourth, &rows, nullptr);
    w->rows_left = rows < 3 ? rows : 3;
}

// Drops the first row of the pending log, keeping the colour in force where
// the second row begins.
void drop_first_row(log_window* w) {
    char colour = '7';
    const char* second =
        markup_measure(log_col0, log_row0, log_end_col, log_row0 + 1, w->pending.c_str(), nullptr, &colour);
    if (!second) {
        w->pending.clear();
        return;
    }
    const size_t at = static_cast<size_t>(second - w->pending.c_str());
    std::string rest;
    rest.reserve(w->pending.size() - at + 2);
    rest += '@';
    rest += colour;
    rest.append(w->pending, at, std::string::npos);
    w->pending.swap(rest);
}

// The record holds texts: it is constructed in the block the engine gives
// the task, and destroyed before the engine frees that block.
void window_create(tas_task* t) {
    auto* w = new (tas_rec<log_window>(t)) log_window{};
    w->more_row = anim_blink_mark;
    log_window_task = t;
}

void window_destroy(tas_task* t) {
    if (log_window_task == t) log_window_task = nullptr;
    tas_rec<log_window>(t)->~log_window();
}

void window_update(tas_task* t) {
    log_window* w = log_window_record(t);
    if (w->scrolling) {
        draw_window();
        w->scroll_offset -= 4 * frame_step;
        plat::set_clip(16, 368, 624, 464);
        draw_markup_text(log_col0, log_row0, log_end_col, log_scroll_stop_row, w->shown.c_str(),
                         w->scroll_offset - log_row_pixels);
        plat::reset_clip();
        if (w->scroll_offset <= 0) {
            w->rows_left -= 1;
            w->scroll_offset = log_row_pixels;
            drop_first_row(w);
            if (w->rows_left > 0) {
                send_text_to_self(t, msg_log_show, w->pending.c_str());
            } else {
                w->scrolling = 0;
                tas_send(t, t, msg_log_recheck, nullptr, 0);
            }
        }
        return;
    }
    if (w->page_wait) {
        draw_window();
        draw_three_rows(w);
        const int graphic = anim_frame(w->more_row, &w->more_frame, &w->more_time);
        plat::draw_picture(more_x, more_y, handle_of(graphic), true);
        return;
    }
    if (w->show_timer > 0) {
        w->show_timer -= frame_step;
        draw_window();
        draw_three_rows(w);
    }
}

const char* blob_text(const tas_msg* m) {
    const char* const* text = tas_msg_as<const char*>(m);
    return text ? *text : nullptr;
}

void window_message(tas_msg* m) {
    tas_task* self = m->target;
    log_window* w = log_window_record(self);
    switch (m->type) {
    case msg_log_show: {
        const char* text = blob_text(m);
        w->show_timer = log_show_time;
        // The pending log is shown from its own buffer: copy through a
        // temporary so a text that is the shown one itself stays intact.
        std::string copy = text ? text : "";
        w->shown.swap(copy);
        break;
    }
    case msg_log_clear:
        w->pending.clear();
        w->show_timer = 0;
        break;
    case msg_log_add: {
        if (player_ext* pe = chara_pext(player)) pe->logged_this_turn = 1;
        const char* line = blob_text(m);
        const int turn = current_turn();
        if (w->pending_turn == turn) {
            if (line) w->pending += line;
        } else {
            w->pending_turn = turn;
            w->pending = line ? line : "";
        }
        w->pending += '?';
        break;
    }
    case msg_log_flush: {
        if (w->pending_turn != current_turn()) w->pending.clear();
        w->reply_target = m->sender;
        const int* type = tas_msg_as<int>(m);
        w->reply_type = type ? *type : 0;
        check(self, w);
        break;
    }
    case msg_log_recheck:
        check(self, w);
        break;
    case msg_key_attack:
    case msg_key_dash:
        tas_kill(m->sender);
        se_play(se_page);
        w->page_wait = 0;
        w->scrolling = 1;
        w->scroll_offset = log_row_pixels;
        break;
    default:
        break;
    }
}

}  // namespace

const tas_class tas_scr_textput = {kind_window, window_create, window_update, window_destroy, window_message,
                                   "tas_scr_textput", sizeof(log_window)};
YP_REGISTER_CLASS(tas_scr_textput);


log_window* log_window_record(tas_task* task) { return task ? tas_rec<log_window>(task) : nullptr; }

tas_task* log_key_wait_start(tas_task* window) {
    // The dungeon's own key input, so that the page keys are recorded into a
    // replay and read back from it like every other key of a run.
    return tas_create(window, &tas_exe_keyinput, tas_state_active, nullptr, 0);
}

void log_show(const char* text) {
    if (!log_window_task) return;
    tas_send(nullptr, log_window_task, msg_log_show, &text, sizeof text);
}

void log_clear() {
    if (!log_window_task) return;
    tas_send(nullptr, log_window_task, msg_log_clear, nullptr, 0);
}

void log_add(const char* line) {
    if (!log_window_task) return;
    tas_send(nullptr, log_window_task, msg_log_add, &line, sizeof line);
}

void log_flush(tas_task* task, int reply_type) {
    if (!log_window_task) return;
    tas_send(task, log_window_task, msg_log_flush, &reply_type, sizeof reply_type);
}
