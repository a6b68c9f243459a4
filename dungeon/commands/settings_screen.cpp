#include "dungeon/commands/settings_screen.h"

#include "data/task_registry.h"
#include "dungeon/commands/yesno.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/shell.h"
#include "engine/sound.h"
#include "frontend/selectinput.h"
#include "frontend/nowdata.h"
#include "screen/dialog_windows.h"
#include "screen/log_window.h"
#include "screen/menu_window.h"

namespace {

constexpr int settings_rows = 6;
constexpr int step_row = 5;  // the frame step, the one row of three options

const char* const help_texts[settings_rows][3] = {
    {"アイテム名を入力する時に一覧から名前を選択します。", "アイテム名を入力する時にキーボードから直接入力します。", ""},
    {"ゲーム画面ををフルスクリーンにします。", "ゲーム画面をウインドウにします。", ""},
    {"効果音を『有り』にします。", "効果音を『無し』にします。", ""},
    {"サウンドを『有り』にします。", "サウンドを『無し』にします。", ""},
    {"ＦＰＳの表示を『有り』にします。", "ＦＰＳの表示を『無し』にします。", ""},
    {"画面の書き換えを毎回行います。一番滑らかに動きます。", "画面の書き換えを２回に１回行います。ややカクカクになります。",
     "画面の書き換えを４回に１回行います。かなりカクカクになります。"},
};

int columns_of(int row) { return row == step_row ? 3 : 2; }

void clear_help() {
    if (current_run.help_on) log_clear();
}

// Nothing typed or chosen while a screen of this kind is open goes into a
// recorded run.
void recording_pause() {
    if (current_run.replay_state == 2) current_run.rec_on = 0;
}
void recording_resume() {
    if (current_run.replay_state == 2) current_run.rec_on = 1;
}

// ---- the settings screen ----

ui_menu_record* record_of(tas_task* t) { return tas_rec<ui_menu_record>(t); }

void settings_create(tas_task* t) {
    if (current_run.replay_state == 1) {
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        return;
    }
    recording_pause();
    ui_menu_record* r = record_of(t);
    r->row = 0;
    r->column = 0;
    se_play(se_select);
    tas_create(t, &tas_scr_systemsetting_textput, tas_state_active, &r, sizeof r);
    selectinput_start(t);
}

void settings_update(tas_task* t) {
    const ui_menu_record* r = record_of(t);
    if (current_run.help_on) log_show(settings_help(r->row, r->column));
}

void settings_message(tas_msg* m) {
    tas_task* t = m->target;
    ui_menu_record* r = record_of(t);
    switch (m->type) {
    case msg_ui_ok:
        se_play(se_equip_arrow);
        settings_decide(r->row, r->column);
        break;
    case msg_ui_cancel:
        clear_help();
        recording_resume();
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        break;
    case msg_ui_dir:
    case msg_ui_dir_repeat:
        if (const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m))
            settings_cursor_move(&r->row, &r->column, d->dx, d->dy, m->type == msg_ui_dir_repeat);
        break;
    default:
        break;
    }
}

// ---- save-and-quit ----

const char save_question[] = "@7ゲームを保存して終了します。?よろしいですか？?　　　は　い　　　　　　　いいえ";

void saveend_create(tas_task* t) {
    se_play(se_select);
    if (current_run.replay_state == 1) {
        tas_send(t, t->parent, msg_ui_cancel, nullptr, 0);
        return;
    }
    recording_pause();
    const char* q = save_question;
    tas_create(t, &tas_ctr_yesnoselect, tas_state_active, &q, sizeof q);
}

void saveend_message(tas_msg* m) {
    tas_task* t = m->target;
    switch (m->type) {
    case msg_ui_yes:
        tas_kill(m->sender);
        if (nowdata_write()) game_quit();
        // The run could not be kept: the game goes on rather than lose it.
        // The menu is told 14 itself, as by any refusal, since its cancel
        // would clear the line from the log.
        se_play(se_refuse);
        log_add("ゲームを保存できなかった。");
        recording_resume();
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        break;
    case msg_ui_no:
        tas_kill(m->sender);
        recording_resume();
        tas_send(t, t->parent, msg_ui_cancel, nullptr, 0);
        break;
    default:
        break;
    }
}

}  // namespace

void settings_cursor_move(int* row, int* column, int dx, int dy, bool held) {
    int r = *row + dy;
    if (held) r = r < 0 ? 0 : (r >= settings_rows ? settings_rows - 1 : r);
    else r = r < 0 ? settings_rows - 1 : (r >= settings_rows ? 0 : r);
    // The column is kept within the row the cursor lands on at once, so a
    // cursor that leaves the frame-step row from its third option stands on
    // the second option of the new row, where the window draws it.
    int c = *column + dx;
    const int last = columns_of(r) - 1;
    c = c < 0 ? 0 : (c > last ? last : c);
    *row = r;
    *column = c;
}

void settings_decide(int row, int column) {
    switch (row) {
    case 0:
        item_name_select = column == 0 ? 1 : 0;
        break;
    case 1:
        // Choosing the mode in force does nothing (and reloads nothing).
        if (column == 0 && window_mode == 1) media_set_window_mode(0);
        else if (column == 1 && window_mode == 0) media_set_window_mode(1);
        break;
    case 2:
        se_on = column == 0 ? 1 : 0;
        break;
    case 3:
        if ((column == 0 && music_on == 0) || (column == 1 && music_on == 1)) {
            music_on = column == 0 ? 1 : 0;
            music_play(music_toggle);
        }
        break;
    case 4:
        fps_display = column == 0 ? 1 : 0;
        break;
    case step_row:
        frame_step = column == 2 ? 4 : (column == 1 ? 2 : 1);
        break;
    default:
        break;
    }
}

const char* settings_help(int row, int column) {
    if (row < 0 || row >= settings_rows || column < 0 || column > 2) return "";
    return help_texts[row][column];
}

const tas_class tas_ctr_systemsetting = {kind_controller, settings_create, settings_update, nullptr, settings_message,
                                         "tas_ctr_systemsetting", sizeof(ui_menu_record)};
const tas_class tas_ctr_middle_saveend = {kind_controller, saveend_create, nullptr, nullptr, saveend_message,
                                          "tas_ctr_middle_saveend"};
YP_REGISTER_CLASS(tas_ctr_systemsetting);
YP_REGISTER_CLASS(tas_ctr_middle_saveend);
