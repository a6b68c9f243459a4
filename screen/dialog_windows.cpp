/*
 * Draws the yes/no cursor, the settings window, the replay menu, the arrow window and the look
 * cursor, each as a task class whose update callback paints one frame. The callbacks read cursor
 * and text from the record attached to their task and change nothing in it, except that the arrow
 * window's create callback writes its text there once. Settings come from global variables, which
 * settings_window_marks turns into positions and graphic ids apart from the drawing. The tables at
 * the end tie the callbacks to their classes and register them.
 */
#include "screen/dialog_windows.h"

#include <cstdio>
#include <string>

#include "data/item_def.h"
#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "engine/settings.h"
#include "platform/platform.h"
#include "screen/log_window.h"
#include "screen/markup.h"
#include "screen/menu_window.h"
#include "screen/window_text.h"

// Six rows divided by '?', in the row order settings_window_marks uses; the options must stay
// under the x positions computed there.
const char settings_window_text[] =
    "名前入力　　選択 入　力?スクリーン　Full Window?効果音　　　ＯＮ ＯＦＦ?サウンド　　ＯＮ ＯＦＦ?ＦＰＳ表示　ＯＮ ＯＦＦ?ＦＰＳ　　　1/1 1/2 1/4";
// Five options end to end, each but the last padded with full-width spaces to five characters.
const char replay_menu_window_text[] = "アイテム　ステータスフロア移動設定　　　終了";

namespace {

// Graphic ids of the sheets (cell 0 frame or still cursor, cell 1 background
// or lively cursor).
constexpr int yesno_cursor_id = 2202;
constexpr int arrow_window_id = 2208;
constexpr int arrow_cursor_id = 2210;
constexpr int look_cursor_id = 2226;
constexpr int system_window_id = 2228;
constexpr int system_cursor_wide_id = 2230;   // 96 wide, at x 416: the second option
constexpr int system_cursor_narrow_id = 2232; // 64 wide, at x 336: the first option
constexpr int system_cursor_step_id = 2234;   // 48 wide: the frame step's three options
constexpr int replay_window_id = 2236;
constexpr int replay_cursor_id = 2238;

// Null when the task or its data is absent, and the callbacks then draw nothing. T must be the
// record type the task was given; nothing here can check it.
template <class T>
T* record_of(tas_task* t) {
    return t && t->data ? *tas_rec<T*>(t) : nullptr;
}

// Has no window of its own: the question goes through log_show. Cursor 1 puts the picture at x
// 336, other values at 16.
void yesno_update(tas_task* t) {
    const ui_menu_record* r = record_of<ui_menu_record>(t);
    if (!r) return;
    log_show(r->text);
    const int c = r->cursor == 1 ? 1 : 0;
    plat::draw_picture(16 + 320 * c, 432, window_handle(yesno_cursor_id + 1), true);
}

// The marks show the settings in force; the cursor is drawn last so that it lies over them.
void settings_update(tas_task* t) {
    const ui_menu_record* r = record_of<ui_menu_record>(t);
    if (!r) return;
    draw_window_cells(128, 96, system_window_id, system_window_id + 1);
    draw_markup_text(4, 3, 16, settings_window_text, 0);
    const settings_marks m = settings_window_marks(r->row, r->column);
    for (int row = 0; row < 6; ++row)
        plat::draw_picture(m.mark_x[row], 112 + 32 * row, window_handle(m.mark_graphic[row]), true);
    plat::draw_picture(m.cursor_x, m.cursor_y, window_handle(m.cursor_graphic), true);
}

void replay_menu_update(tas_task* t) {
    const menu_record* r = record_of<menu_record>(t);
    if (!r) return;
    draw_window_cells(32, 64, replay_window_id, replay_window_id + 1);
    draw_markup_text(1, 2, 6, replay_menu_window_text, 0);
    // Clamped to the five options, so y stays between 80 and 208.
    const int c = r->cursor < 0 ? 0 : (r->cursor > 4 ? 4 : r->cursor);
    plat::draw_picture(48, 80 + 32 * c, window_handle(replay_cursor_id + 1), true);
}

// The text is built once, at creation, so the counts shown are those of that moment.
void arrow_create(tas_task* t) {
    if (ui_menu_record* r = record_of<ui_menu_record>(t)) arrow_window_text(r->text, sizeof r->text);
}

void arrow_update(tas_task* t) {
    const ui_menu_record* r = record_of<ui_menu_record>(t);
    if (!r) return;
    draw_window_cells(32, 96, arrow_window_id, arrow_window_id + 1);
    draw_markup_text(1, 3, 13, r->text, 0);
    const int c = r->cursor < 0 ? 0 : (r->cursor > 5 ? 5 : r->cursor);
    plat::draw_picture(48, 112 + 32 * c, window_handle(arrow_cursor_id + 1), true);
}

// Row and column are steps of 64 pixels from (288, 208): row 1, column -1 lands at (224, 272).
void look_update(tas_task* t) {
    const ui_menu_record* r = record_of<ui_menu_record>(t);
    if (!r) return;
    plat::draw_picture(288 + 64 * r->column, 208 + 64 * r->row, window_handle(look_cursor_id + 1), true);
}

}  // namespace

void arrow_window_text(char* out, int size) {
    const player_ext* pe = chara_pext(player);
    window_text s;
    for (int k = 0; k < arrow_kind_count; ++k) {
        const item_instance* it = pe ? object_item(pe->arrow_stack[k]) : nullptr;
        // No player data, an empty stack and a value of zero or less all show as 0.
        const int count = it && it->value > 0 ? it->value : 0;
        char digits[16];
        const int d = std::snprintf(digits, sizeof digits, "%d", count);
        s.add(count > 0 ? "@6" : "@0");
        // Taken after the colour mark, so the padding counts the name's bytes alone.
        const size_t from = s.size();
        const item_def& def = item_def_table[item_arrow_first + k];
        s.add(def.name);
        // The counts line up at the right: a longer count takes its bytes
        // from the padding.
        s.pad_to(from, d < 18 ? static_cast<size_t>(18 - d) : 0);
        // With the padding above, 7 gives 17 + 3 bytes and 12 gives 16 + 4, both 20.
        s.addf("(%s)?", digits);
    }
    window_text_store(out, static_cast<size_t>(size), s.str().c_str());
}

settings_marks settings_window_marks(int row, int column) {
    settings_marks m{};
    // True where the row's first option is in force, in the row order of the window text.
    const bool first[5] = {item_name_select == 1, window_mode == 0, se_on == 1, music_on == 1, fps_display == 1};
    for (int r = 0; r < 5; ++r) {
        m.mark_x[r] = first[r] ? 336 : 416;
        m.mark_graphic[r] = first[r] ? system_cursor_narrow_id : system_cursor_wide_id;
    }
    // Frame steps other than 2 and 4 mark the first option.
    m.mark_x[5] = frame_step == 4 ? 464 : (frame_step == 2 ? 400 : 336);
    m.mark_graphic[5] = system_cursor_step_id;
    if (row < 0) row = 0;
    if (row > 5) row = 5;
    if (row == 5) {
        const int c = column < 0 ? 0 : (column > 2 ? 2 : column);
        // The same three places as the mark above: column 2 gives 464, where frame step 4 is
        // marked.
        m.cursor_x = 336 + 64 * c;
        m.cursor_y = 272;
        m.cursor_graphic = system_cursor_step_id + 1;
    } else {
        const bool second = column >= 1;
        m.cursor_x = second ? 416 : 336;
        m.cursor_y = 112 + 32 * row;
        // The id after a still cursor's is its lively version, which sets the cursor apart from
        // the mark on the same option.
        m.cursor_graphic = (second ? system_cursor_wide_id : system_cursor_narrow_id) + 1;
    }
    return m;
}

// The second and third fields are the create and update callbacks; of these classes only the arrow
// window needs a create.
const tas_class tas_scr_yesnoput = {kind_window, nullptr, yesno_update, nullptr, nullptr, "tas_scr_yesnoput"};
const tas_class tas_scr_systemsetting_textput = {kind_window, nullptr, settings_update, nullptr, nullptr,
                                                 "tas_scr_systemsetting_textput"};
const tas_class tas_scr_replay_menuput = {kind_window, nullptr, replay_menu_update, nullptr, nullptr,
                                          "tas_scr_replay_menuput"};
const tas_class tas_scr_arrowtextput = {kind_window, arrow_create, arrow_update, nullptr, nullptr, "tas_scr_arrowtextput"};
const tas_class tas_scr_lookcursorput = {kind_overview, nullptr, look_update, nullptr, nullptr, "tas_scr_lookcursorput"};
YP_REGISTER_CLASS(tas_scr_yesnoput);
YP_REGISTER_CLASS(tas_scr_systemsetting_textput);
YP_REGISTER_CLASS(tas_scr_replay_menuput);
YP_REGISTER_CLASS(tas_scr_arrowtextput);
YP_REGISTER_CLASS(tas_scr_lookcursorput);
