/*
 * Runs a two-choice question as a controller task. Creation stores the text, opens a menu window
 * as a child and starts the input; the message handler then moves the cursor or sends the parent
 * its answer, and the task does not end itself.
 */
#include "dungeon/commands/yesno.h"

#include "data/task_registry.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/sound.h"
#include "frontend/selectinput.h"
#include "screen/dialog_windows.h"
#include "screen/log_window.h"
#include "screen/menu_window.h"
#include "screen/window_text.h"

namespace {

struct yesno_record {
    const char* question;  // the creation blob; only valid during create
    ui_menu_record menu;
};

void yesno_create(tas_task* t) {
    yesno_record* r = tas_rec<yesno_record>(t);
    // A null question becomes an empty text.
    window_text_store(r->menu.text, sizeof r->menu.text, r->question ? r->question : "");
    r->question = nullptr;
    r->menu.cursor = 0;
    ui_menu_record* menu = &r->menu;
    // The blob holds the menu record's address, not the record, so this task and the window share
    // one cursor.
    tas_create(t, &tas_scr_yesnoput, tas_state_active, &menu, sizeof menu);
    selectinput_start(t);
}

void yesno_destroy(tas_task*) { log_clear(); }

void yesno_message(tas_msg* m) {
    tas_task* t = m->target;
    ui_menu_record* r = &tas_rec<yesno_record>(t)->menu;
    switch (m->type) {
    case msg_ui_ok:
        if (r->cursor == 0) {
            se_play(se_select);
            tas_send(t, t->parent, msg_ui_yes, nullptr, 0);
        } else {
            tas_send(t, t->parent, msg_ui_no, nullptr, 0);
        }
        break;
    // Cancel means no, even with the cursor on yes.
    case msg_ui_cancel:
        tas_send(t, t->parent, msg_ui_no, nullptr, 0);
        break;
    case msg_ui_dir:
    case msg_ui_dir_repeat:
        if (const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m)) {
            // Held to 0..1 without wrapping: from 1, a dx of 1 gives 2 and stays at 1.
            const int c = r->cursor + d->dx;
            r->cursor = c < 0 ? 0 : (c > 1 ? 1 : c);
        }
        break;
    default:
        break;
    }
}

}  // namespace

const tas_class tas_ctr_yesnoselect = {kind_controller, yesno_create, nullptr, yesno_destroy, yesno_message,
                                       "tas_ctr_yesnoselect", sizeof(yesno_record)};
YP_REGISTER_CLASS(tas_ctr_yesnoselect);
