/*
 * Draws the dungeon's menu, verb list, single-object and bag windows and composes their texts.
 * Each task reads its controller's record again every frame, so a moved cursor shows at once.
 * Stored text is different: the verb list is composed at create, so its count and actions must be
 * set by then, and the bag page is rebuilt only at create and on a refresh message, which a change
 * of page or mode therefore needs. Cursors are placed by arithmetic that counts on one 32-pixel
 * row for each label or name, so the text builders must keep to that layout.
 */
#include "screen/menu_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/anim_table.h"
#include "data/dungeon_def.h"
#include "data/item_def.h"
#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "dungeon/items/item_names.h"
#include "engine/fx.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "platform/platform.h"
#include "screen/markup.h"
#include "screen/window_text.h"

// At most three characters each: the verb window's text area is three full columns wide, and a
// longer label would wrap and push the ones below it off the cursor's rows.
const char* const verb_labels[18] = {"拾う", "飲む", "食べる", "撃つ", "装備", "使う", "外す", "振る", "読む",
                                     "置く", "投げる", "名前", "詳細", "踏む", "罠解除", "移動", "転職", "捨てる"};

namespace {

// Picture ids of the window sheets (cell 0 frame, cell 1 background; for a
// cursor sheet cell 0 still, cell 1 lively).
constexpr int menu_window_id = 2192;
constexpr int menu_cursor_id = 2194;
constexpr int menu_sub_window_id = 2196;
constexpr int item_cursor_id = 2182;
constexpr int action_window_id = 2184;  // 0..2 frames top, middle, bottom; 3..5 backgrounds
constexpr int action_cursor_id = 2190;
constexpr int item1_window_id = 2206;
constexpr int item_window_id = 2180;

int handle_of(int id) { return id >= 0 && id < graphic_count ? graphic_table[id] : -1; }

// Null when the task, its blob or the pointer stored in the blob is missing, so one test in the
// callers covers all three.
template <class T>
T* record_of(tas_task* t) {
    return t && t->data ? *tas_rec<T*>(t) : nullptr;
}

void menu_update(tas_task* t) {
    const menu_record* r = record_of<menu_record>(t);
    if (!r) return;
    char text[256];
    draw_window_cells(32, 64, menu_window_id, menu_window_id + 1);
    menu_window_text(text, sizeof text);
    draw_markup_text(1, 2, 12, text, 0);
    // Grid cells are 128 by 32 pixels: cursor 4 lands at (176, 112), on the middle label.
    plat::draw_picture(48 + 128 * (r->cursor % 3), 80 + 32 * (r->cursor / 3), handle_of(menu_cursor_id + 1), true);
    draw_window_cells(32, 224, menu_sub_window_id, menu_sub_window_id + 1);
    menu_info_text(text, sizeof text);
    draw_markup_text(1, 7, 13, text, 0);
}

void action_update(tas_task* t) {
    const ui_menu_record* r = record_of<ui_menu_record>(t);
    if (!r) return;
    const int n = r->count;
    // Runs to n inclusive because the text starts half a cell below the frame's top. Three verbs
    // take four cells, at y = 96, 128, 160 and 192, with pieces 0, 1, 1 and 2.
    for (int k = 0; k <= n; ++k) {
        const int piece = k == 0 ? 0 : (k == n ? 2 : 1);
        draw_window_cells(480, 96 + 32 * k, action_window_id + piece, action_window_id + 3 + piece);
    }
    draw_markup_text(15, 3, 18, r->text, 0);
    plat::draw_picture(496, 112 + 32 * r->cursor, handle_of(action_cursor_id + 1), true);
}

void action_create(tas_task* t) {
    ui_menu_record* r = record_of<ui_menu_record>(t);
    if (r) action_window_text(r, r->text, sizeof r->text);
}

void item1_update(tas_task* t) {
    const ui_menu_record* r = record_of<ui_menu_record>(t);
    if (!r) return;
    draw_window_cells(32, 96, item1_window_id, item1_window_id + 1);
    draw_markup_text(1, 3, 13, item_display_name(r->object), 0);
    plat::draw_picture(48, 112, handle_of(item_cursor_id), true);
}

void item_create(tas_task* t) {
    ui_menu_record* r = record_of<ui_menu_record>(t);
    if (!r) return;
    r->anim_frame = r->anim_time = 0;
    item_window_select(r);
}

void item_update(tas_task* t) {
    ui_menu_record* r = record_of<ui_menu_record>(t);
    if (!r) return;
    const plat::Color white = plat::rgb(255, 255, 255);
    plat::draw_text(100, 48, r->title, -1, white, interface_font);
    draw_window_cells(32, 64, item_window_id, item_window_id + 1);
    draw_markup_text(1, 2, 13, r->text, 0);
    // The title's width changes with its digits, and the right arrow is placed 7 pixels after its
    // end.
    const int title_w = plat::text_width(r->title, -1, interface_font);
    if (r->active) {
        plat::draw_picture(48, 80 + 32 * r->cursor, handle_of(item_cursor_id + 1), true);
        plat::draw_picture(56, 40, handle_of(anim_frame(anim_arrow_small_b, &r->anim_frame, &r->anim_time)), true);
        // The second arrow works on copies, so the record's counters advance once a frame and the
        // two arrows stay in step.
        int32_t frame = r->anim_frame, time = r->anim_time;
        plat::draw_picture(title_w + 107, 40, handle_of(anim_frame(anim_arrow_small_a, &frame, &time)), true);
    } else {
        plat::draw_picture(48, 80 + 32 * r->cursor, handle_of(item_cursor_id), true);
        plat::draw_picture(56, 40, handle_of(anim_first_graphic(anim_arrow_small_b)), true);
        plat::draw_picture(title_w + 107, 40, handle_of(anim_first_graphic(anim_arrow_small_a)), true);
    }
}

void item_message(tas_msg* m) {
    if (m->type != msg_ui_refresh) return;
    if (ui_menu_record* r = record_of<ui_menu_record>(m->target)) item_window_select(r);
}

}  // namespace

void item_window_select(ui_menu_record* r) {
    const player_ext* pe = chara_pext(player);
    const int pages = pe && pe->bag_pages > 0 ? pe->bag_pages : 1;
    // Counts matching items, not bag positions: page 1 in mode 1 passes over the first eight magic
    // stones.
    int skip = 8 * r->page;
    int row = 0;
    // Cleared first, so the slots after the last match are null and a short page keeps no pointers
    // from the one before.
    for (floor_object*& p : r->page_items) p = nullptr;
    for (int i = 0; bag_list && i < list_count(bag_list) && row < 8; ++i) {
        floor_object* o = static_cast<floor_object*>(list_get(bag_list, i));
        const item_instance* it = object_item(o);
        bool match = true;
        if (r->mode == 1) match = object_category(o) == cat_magic_stone;
        else if (r->mode == 3) match = object_category(o) == cat_ring && it && it->equipped;
        if (!match) continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        r->page_items[row++] = o;
    }
    std::string text;
    for (const floor_object* o : r->page_items) {
        if (!o) continue;
        // A long name (a count of many digits, a price) is cut at the end
        // of its row rather than pushing the rows below it down.
        char name[item_name_buf_size];
        std::snprintf(name, sizeof name, "%s", item_display_name(o));
        // Uses the same columns 1 to 13 as the drawing in item_update, 24 half columns, so the cut
        // falls where the drawn row would wrap. A name filling all 24 still gets a single break
        // from its "?".
        markup_truncate_rows(1, 0, 13, 1, name);
        text += name;
        text += "?";
    }
    window_text_store(r->text, sizeof r->text, text.c_str());
    std::snprintf(r->title, sizeof r->title, "Page(%d/%d)", r->page + 1, pages);
}

void draw_window_cells(int x, int y, int frame_id, int back_id) {
    fx_blend(1, 120);
    plat::draw_picture(x, y, handle_of(back_id), true);
    // The blend stays in force until changed; without this the frame and later drawing would be
    // translucent too.
    fx_blend(0, 0);
    plat::draw_picture(x, y, handle_of(frame_id), true);
}

void menu_window_text(char* out, int size) {
    const player_ext* pe = chara_pext(player);
    const bool search = pe && pe->trap_search == 1;
    // The text holds no break markup: eleven characters fill the 22 half columns between columns 1
    // and 12 and wrap, which makes the three rows. Both trap labels are three characters long, so
    // either one keeps the grid in place.
    std::snprintf(out, size, "%s%s", search ? "罠探索" : "罠通常",
                  "　足　元　セーブ　矢　　道　具　マップ見　る　スキル　設　定");
}

void menu_info_text(char* out, int size) {
    std::string s;
    // A number outside the table or a row without a name leaves this part blank. The padding to 17
    // bytes, two wide digits and the floor sign make 23 of the row's 24 half columns, so the floor
    // stands at the same place for shorter names.
    if (current_run.dungeon_no >= 0 && current_run.dungeon_no < dungeon_row_count && dungeon_def_table[current_run.dungeon_no].name)
        s = dungeon_def_table[current_run.dungeon_no].name;
    while (s.size() < 17) s += ' ';
    // Only the last two digits are shown: floor 7 reads 07 and floor 105 reads 05.
    const int f = floor_no < 0 ? 0 : floor_no;
    s += digit_fullwidth(f / 10 % 10);
    s += digit_fullwidth(f % 10);
    s += "階?";
    // Counted in 64 bits; past 999 hours the clock stops at 999:59:59, so
    // the line keeps its width.
    int64_t seconds = play_time_total_ms() / 1000;
    if (seconds < 0) seconds = 0;
    if (seconds > 999 * 3600 + 3599) seconds = 999 * 3600 + 3599;
    char time[96];
    std::snprintf(time, sizeof time, "プレイ時間　%3d：%02d：%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    s += time;
    window_text_store(out, static_cast<size_t>(size), s.c_str());
}

void action_window_text(const ui_menu_record* r, char* out, int size) {
    std::string s;
    // The record has 18 action slots, so a larger count is cut off there.
    for (int i = 0; i < r->count && i < 18; ++i) {
        const int v = r->actions[i];
        if (v >= 0 && v < 18) s += verb_labels[v];
        s += "?";
    }
    window_text_store(out, static_cast<size_t>(size), s.c_str());
}

const tas_class tas_scr_menuput = {kind_window, nullptr, menu_update, nullptr, nullptr, "tas_scr_menuput"};
const tas_class tas_scr_actiontextput = {kind_window, action_create, action_update, nullptr, nullptr, "tas_scr_actiontextput"};
const tas_class tas_scr_item1textput = {kind_window, nullptr, item1_update, nullptr, nullptr, "tas_scr_item1textput"};
const tas_class tas_scr_itemtextput = {kind_window, item_create, item_update, nullptr, item_message, "tas_scr_itemtextput"};
YP_REGISTER_CLASS(tas_scr_menuput);
YP_REGISTER_CLASS(tas_scr_actiontextput);
YP_REGISTER_CLASS(tas_scr_item1textput);
YP_REGISTER_CLASS(tas_scr_itemtextput);
