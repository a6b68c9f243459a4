/*
 * A cursor indexes a fixed table of nine entries, and deciding starts that entry's task as a child
 * while the menu stays paused. The child ends the menu through its reply: msg_closed_no_turn and
 * msg_action_done are passed up unchanged, and msg_ui_cancel closes it as the player's own cancel
 * would. Trap mode and the full map are small children of this kind and use that last way. Nothing
 * here resumes the menu after a child.
 */
#include "dungeon/commands/menu.h"

#include <cstdlib>
#include <cstring>

#include "data/task_registry.h"
#include "dungeon/commands/feet.h"
#include "dungeon/commands/look.h"
#include "dungeon/commands/item_picker.h"
#include "dungeon/commands/pickers.h"
#include "dungeon/commands/settings_screen.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/chara.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "frontend/selectinput.h"
#include "screen/log_window.h"
#include "screen/menu_window.h"

namespace {

const char help_search_on[] = "現在の状態：罠探索モード?@0腹減り速度は速くなるが、?罠にはかからない。";
const char help_search_off[] = "現在の状態：通常モード?@0腹減り速度は通常だが、?罠を踏むと罠にかかる場合がある。";

// The order is the grid's, three to a row: index 5 is row 1, column 2. The table is not const
// because the help of entry 0 is rewritten as the trap mode changes.
menu_entry entries[menu_entry_count] = {
    {&tas_ctr_trapmode, help_search_off},
    {&tas_ctr_under, "足元にあるアイテム・罠を使用する。"},
    {&tas_ctr_middle_saveend, "現在の状態を記録して終了する。"},
    {&tas_ctr_arrowselect, "所持している矢を撃つ。"},
    {&tas_ctr_itemselectexe, "所持している道具を使用する。"},
    {&tas_ctr_mapput, "マップのみを表示する。"},
    {&tas_ctr_look, "カーソルの位置をよく見る。"},
    {&tas_ctr_skillselect, "スキルを使用する。"},
    {&tas_ctr_systemsetting, "システム設定を変更する。"},
};

void refresh_trap_help() {
    const player_ext* pe = chara_pext(player);
    entries[0].help = pe && pe->trap_search == 1 ? help_search_on : help_search_off;
}

menu_record* record_of(tas_task* t) { return tas_rec<menu_record>(t); }

void menu_create(tas_task* t) {
    // The cursor starts in the middle of the grid, on the item entry.
    record_of(t)->cursor = 4;
    se_play(se_select);
    // menu_close_destroy sends the matching msg_menu_closed from the destroy hook, whichever reply
    // ended the menu.
    tas_send(t, dungeon_task, msg_menu_opened, nullptr, 0);
    menu_record* r = record_of(t);
    tas_create(t, &tas_scr_menuput, tas_state_active, &r, sizeof r);
    selectinput_start(t);
}

void menu_update(tas_task* t) {
    refresh_trap_help();
    if (current_run.help_on) log_show(entries[record_of(t)->cursor].help);
}

void menu_message(tas_msg* m) {
    tas_task* t = m->target;
    menu_record* r = record_of(t);
    switch (m->type) {
    case msg_ui_ok: {
        if (current_run.help_on) log_clear();
        tas_pause(t);
        // The entries get no blob, so a screen listed in the table must be able to start without
        // one.
        tas_create(t, entries[r->cursor].screen, tas_state_active, nullptr, 0);
        break;
    }
    case msg_ui_cancel:
        if (current_run.help_on) log_clear();
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        break;
    case msg_closed_no_turn:
    case msg_action_done:
        tas_send(t, t->parent, m->type, nullptr, 0);
        break;
    case msg_ui_dir:
    case msg_ui_dir_repeat: {
        if (const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m)) r->cursor = menu_cursor_move(r->cursor, d->dx, d->dy);
        break;
    }
    default:
        break;
    }
}

// The whole task happens in its create: the flag flips, and the cancel sent to the menu closes it
// without using a turn. Any value other than 1 becomes 1.
void trapmode_create(tas_task* t) {
    if (player_ext* pe = chara_pext(player)) pe->trap_search = pe->trap_search == 1 ? 0 : 1;
    se_play(se_equip_arrow);
    tas_send(t, t->parent, msg_ui_cancel, nullptr, 0);
}

void mapput_create(tas_task* t) {
    tas_send(t, dungeon_task, msg_map_full, nullptr, 0);
    selectinput_start(t);
}

void mapput_update(tas_task*) {}

// Decide and cancel both leave the map. The normal map is restored before the menu is told to
// close.
void mapput_message(tas_msg* m) {
    if (m->type != msg_ui_ok && m->type != msg_ui_cancel) return;
    tas_task* t = m->target;
    tas_send(t, dungeon_task, msg_map_normal, nullptr, 0);
    tas_send(t, t->parent, msg_ui_cancel, nullptr, 0);
}

}  // namespace

const menu_entry& menu_entry_at(int cursor) {
    refresh_trap_help();
    // A cursor outside the table gives the middle entry.
    return entries[cursor >= 0 && cursor < menu_entry_count ? cursor : 4];
}

int menu_cursor_move(int cursor, int dx, int dy) {
    const int across = cursor + dx;
    // Division rounds toward zero, so -1 / 3 would pass for row 0; the sign test stops that. From
    // 4, a step right gives 5, but from 5 it would give 6 in the next row and is dropped.
    if (across >= 0 && across / 3 == cursor / 3) cursor = across;
    // Works on the cursor after the sideways step, so {1, 1} from 4 goes by 5 to 8.
    const int down = cursor + 3 * dy;
    if (down >= 0 && down <= 8) cursor = down;
    return cursor;
}

void menu_close_destroy(tas_task* t) { tas_send(t, dungeon_task, msg_menu_closed, nullptr, 0); }

const tas_class tas_ctr_menu = {kind_controller, menu_create, menu_update, menu_close_destroy, menu_message, "tas_ctr_menu",
                                sizeof(menu_record)};
const tas_class tas_ctr_trapmode = {kind_controller, trapmode_create, nullptr, nullptr, nullptr, "tas_ctr_trapmode"};
const tas_class tas_ctr_mapput = {kind_controller, mapput_create, mapput_update, nullptr, mapput_message, "tas_ctr_mapput"};
YP_REGISTER_CLASS(tas_ctr_menu);
YP_REGISTER_CLASS(tas_ctr_trapmode);
YP_REGISTER_CLASS(tas_ctr_mapput);
