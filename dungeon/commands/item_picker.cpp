/*
 * Lets the player choose an object from the bag, and runs the menu entry that leads from that
 * choice to a verb and its command. The picker reports its result to whichever task created it,
 * with the mode in the creation blob deciding the help line. The entry task opens a picker in
 * pick_use mode, holds it while a verb menu is up, and either resumes it or passes the outcome to
 * its own parent. Picker and text window share one menu record, so a change of page or cursor is
 * followed by a refresh message.
 */
#include "dungeon/commands/item_picker.h"

#include "data/item_def.h"
#include "data/task_registry.h"
#include "dungeon/commands/feet.h"
#include "dungeon/world/bag.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/sound.h"
#include "frontend/selectinput.h"
#include "screen/log_window.h"
#include "screen/menu_window.h"

namespace {

ui_menu_record* record_of(tas_task* t) { return tas_rec<ui_menu_record>(t); }

// At least 1, so that stepping left from page 0 wraps to pages - 1 without ever giving -1.
int bag_pages() {
    const player_ext* pe = chara_pext(player);
    return pe && pe->bag_pages > 0 ? pe->bag_pages : 1;
}

void refresh(tas_task* t) {
    // The receiver of a choice or cancel may kill this picker inside the send, as the equip
    // dialogue does on a choice; picker_message still comes here afterwards.
    if (t->state == tas_state_dead) return;
    if (tas_task* w = tas_find_child(t, &tas_scr_itemtextput)) tas_send(t, w, msg_ui_refresh, nullptr, 0);
}

// ---- the item picker ----

void picker_create(tas_task* t) {
    ui_menu_record* r = record_of(t);  // the mode came in with the blob
    // Sorted before anything is shown, because page and cursor are positions in bag_list.
    bag_sort_by_kind();
    r->page = 0;
    r->cursor = 0;
    r->active = 1;
    tas_create(t, &tas_scr_itemtextput, tas_state_active, &r, sizeof r);
    selectinput_start(t);
    // Tested only after the window exists, since the picker does not fill page_items itself. It
    // comes last because the receiver may kill this task in the call.
    if (!r->page_items[0]) tas_send(t, t->parent, msg_item_none, nullptr, 0);
}

void picker_update(tas_task* t) {
    if (!current_run.help_on) return;
    const ui_menu_record* r = record_of(t);
    switch (r->mode) {
        case pick_use: {
            // Eight objects a page: page 1 with cursor 3 is object 11. Past the end of the bag the
            // help line is emptied, so no text of another item stays behind.
            const int at = 8 * r->page + r->cursor;
            const floor_object* o = at < list_count(bag_list) ? static_cast<floor_object*>(list_get(bag_list, at)) : nullptr;
            log_show(o ? item_help_text(o).c_str() : "");
            break;
        }
        case pick_stone: log_show("合成先の魔石を選択してください。"); break;
        case pick_spell_target: log_show("魔法をかける対象を選択してください。"); break;
        case pick_ring_swap: log_show("付け替える指輪を選択してください。"); break;
        case pick_throw: log_show("投げるアイテムを選択してください。"); break;
        default: break;
    }
}

void picker_message(tas_msg* m) {
    tas_task* t = m->target;
    ui_menu_record* r = record_of(t);
    switch (m->type) {
        case msg_ui_ok: {
            // Pressing OK on an empty row sends nothing and the list stays open.
            floor_object* o = r->cursor >= 0 && r->cursor < 8 ? r->page_items[r->cursor] : nullptr;
            if (o) tas_send(t, t->parent, msg_item_chosen, &o, sizeof o);
            break;
        }
        case msg_ui_cancel:
            if (current_run.help_on) log_clear();
            tas_send(t, t->parent, msg_item_cancel, nullptr, 0);
            break;
        case msg_ui_dir: {
            const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m);
            if (!d) break;
            // Pages wrap both ways: of 3 pages, left from 0 goes to 2 and right from 2 goes to 0.
            // The cursor row is kept.
            if (d->dx != 0) {
                se_play(se_select);
                const int pages = bag_pages();
                r->page += d->dx;
                if (r->page < 0) r->page = pages - 1;
                else if (r->page >= pages) r->page = 0;
            }
            const int c = r->cursor + d->dy;
            r->cursor = c < 0 ? 7 : (c > 7 ? 0 : c);
            break;
        }
        // A held key moves the cursor only and stops at rows 0 and 7, where a fresh press wraps;
        // it never turns the page.
        case msg_ui_dir_repeat: {
            const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m);
            if (!d) break;
            const int c = r->cursor + d->dy;
            r->cursor = c < 0 ? 0 : (c > 7 ? 7 : c);
            break;
        }
        // Only the input child is paused. The picker keeps its page and cursor, so the list comes
        // back where it was left.
        case msg_item_list_hold:
            r->active = 0;
            if (tas_task* in = tas_find_child(t, &tas_ctr_selectinput)) tas_pause(in);
            break;
        case msg_item_list_resume:
            r->active = 1;
            if (tas_task* in = tas_find_child(t, &tas_ctr_selectinput)) tas_resume(in);
            break;
        default:
            // Skips the refresh, as an unknown message has changed nothing in the record.
            return;
    }
    refresh(t);
}

// ---- the 道具 entry ----

tas_task* picker_of(tas_task* t) { return tas_find_child(t, &tas_ctr_itemselect); }

void exe_create(tas_task* t) {
    se_play(se_select);
    const int32_t mode = pick_use;
    tas_create(t, &tas_ctr_itemselect, tas_state_active, &mode, sizeof mode);
}

void exe_message(tas_msg* m) {
    tas_task* t = m->target;
    switch (m->type) {
        case msg_closed_no_turn:
        case msg_item_cancel:
            tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
            break;
        case msg_action_done:
            tas_send(t, t->parent, msg_action_done, nullptr, 0);
            break;
        case msg_item_chosen: {
            floor_object* const* o = tas_msg_as<floor_object*>(m);
            if (!o || !*o) break;
            // Held before the verb menu opens, so that one key press does not drive both lists.
            tas_send(t, m->sender, msg_item_list_hold, nullptr, 0);
            const action_select_blob b{*o, 1};
            tas_create(t, &tas_ctr_actionselect, tas_state_active, &b, sizeof b);
            break;
        }
        case msg_action_cancel:
            tas_kill(m->sender);
            if (tas_task* p = picker_of(t)) {
                // Wakes the picker task itself; the message after it restarts the input child that
                // the hold paused and redraws the list.
                tas_resume(p);
                tas_send(t, p, msg_item_list_resume, nullptr, 0);
            }
            break;
        case msg_action_chosen:
            // An item without a verb: back to the list.
            if (!action_chosen_run(t, m->sender, picker_of(t), bag_list))
                if (tas_task* p = picker_of(t)) tas_send(t, p, msg_item_list_resume, nullptr, 0);
            break;
        default:
            break;
    }
}

}  // namespace

const tas_class tas_ctr_itemselect = {kind_controller, picker_create, picker_update, nullptr, picker_message,
                                      "tas_ctr_itemselect", sizeof(ui_menu_record)};
const tas_class tas_ctr_itemselectexe = {kind_controller, exe_create, nullptr, nullptr, exe_message,
                                         "tas_ctr_itemselectexe"};
YP_REGISTER_CLASS(tas_ctr_itemselect);
YP_REGISTER_CLASS(tas_ctr_itemselectexe);
