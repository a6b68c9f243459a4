#include "dungeon/commands/replay_menu.h"

#include <cstdint>
#include <cstdio>

#include "action/act.h"
#include "data/task_registry.h"
#include "dungeon/commands/item_picker.h"
#include "dungeon/commands/look.h"
#include "dungeon/commands/menu.h"
#include "dungeon/commands/settings_screen.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/turn/upkeep.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "frontend/replay_log.h"
#include "frontend/selectinput.h"
#include "platform/platform.h"
#include "screen/dialog_windows.h"
#include "screen/info_windows.h"
#include "screen/log_window.h"
#include "screen/menu_window.h"

namespace {

const char* const help_texts[replay_menu_entries] = {
    "手持ちのアイテムを確認します。",
    "自キャラのステータスを確認します。",
    "指定したフロアからリプレイを再生をします。",
    "システム設定をします。",
    "リプレイを終了してタイトルに戻ります。",
};

enum : int32_t { entry_items, entry_status, entry_floor, entry_settings, entry_end };

menu_record* record_of(tas_task* t) { return tas_rec<menu_record>(t); }

// ---- the menu ----

void menu_create(tas_task* t) {
    record_of(t)->cursor = 0;
    // Held: the key input reads the player's keys, and nothing is recorded.
    current_run.replay_state = 0;
    se_play(se_select);
    tas_send(t, dungeon_task, msg_menu_opened, nullptr, 0);
    menu_record* r = record_of(t);
    tas_create(t, &tas_scr_replay_menuput, tas_state_active, &r, sizeof r);
    selectinput_start(t);
}

void menu_update(tas_task* t) {
    if (current_run.help_on) log_show(replay_menu_help(record_of(t)->cursor));
}

void open_entry(tas_task* t, int cursor) {
    switch (cursor) {
    case entry_items: {
        se_play(se_select);
        tas_pause(t);
        const int32_t mode = pick_use;
        tas_create(t, &tas_ctr_itemselect, tas_state_active, &mode, sizeof mode);
        break;
    }
    case entry_status: {
        if (current_run.help_on) log_clear();
        se_play(se_select);
        tas_pause(t);
        chara* who = player;
        tas_create(t, &tas_ctr_chara_info, tas_state_active, &who, sizeof who);
        break;
    }
    case entry_floor:
        tas_pause(t);
        tas_create(t, &tas_ctr_replay_menu_floor_move, tas_state_active, nullptr, 0);
        break;
    case entry_settings:
        tas_pause(t);
        tas_create(t, &tas_ctr_systemsetting, tas_state_active, nullptr, 0);
        break;
    case entry_end:
        tas_send(t, t->parent, msg_run_end, nullptr, 0);
        break;
    default:
        break;
    }
}

void menu_message(tas_msg* m) {
    tas_task* t = m->target;
    menu_record* r = record_of(t);
    switch (m->type) {
    case msg_ui_dir:
    case msg_ui_dir_repeat:
        if (const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m))
            r->cursor = replay_menu_cursor_move(r->cursor, d->dy, m->type == msg_ui_dir_repeat);
        break;
    case msg_ui_ok:
        open_entry(t, r->cursor);
        break;
    case msg_closed_no_turn:  // the settings
    case msg_info_closed:     // the status
    case msg_item_cancel:     // the bag; an item chosen there is only looked at
        tas_kill(m->sender);
        tas_resume(t);
        break;
    case msg_ui_cancel:
        current_run.replay_state = 1;
        tas_send(t, t->parent, msg_replay_menu_closed, nullptr, 0);
        break;
    case msg_replay_floor_chosen: {
        const int32_t* n = tas_msg_as<int32_t>(m);
        const int floor = n ? *n : 0;
        tas_kill(m->sender);
        tas_resume(t);
        if (floor == 0) break;
        const int reply = replay_floor_jump(floor);
        if (reply != 0) tas_send(t, t->parent, reply, nullptr, 0);
        break;
    }
    default:
        break;
    }
}

// ---- the floor question ----

struct floor_move_record {
    char prompt[160];  // the help line points here while it shows
};

const char floor_prompt[] = "1～%dまでの移動するフロア数を半角で入力してください。";

void floor_move_create(tas_task* t) {
    floor_move_record* r = tas_rec<floor_move_record>(t);
    se_play(se_select);
    // The typing box sits on the frame of the naming window.
    tas_create(t, &tas_scr_itemnameput, tas_state_active, nullptr, 0);
    std::snprintf(r->prompt, sizeof r->prompt, floor_prompt, replay_jump_highest());
    if (current_run.help_on) log_show(r->prompt);
    // The frame and the prompt are on screen before the box takes over.
    wait_start(t, frame_step + 1, msg_deferred_start);
}

void floor_move_message(tas_msg* m) {
    if (m->type != msg_deferred_start) return;
    tas_task* t = m->target;
    tas_kill(m->sender);
    std::string text;
    const int got = plat::input_line(48, 112, 2, true, &text);
    bool refused = false;
    const int32_t floor = replay_floor_parse(got, text, replay_jump_highest(), &refused);
    if (refused) se_play(se_refuse);
    if (current_run.help_on) log_clear();
    tas_send(t, t->parent, msg_replay_floor_chosen, &floor, sizeof floor);
}

}  // namespace

const char* replay_menu_help(int cursor) {
    return cursor >= 0 && cursor < replay_menu_entries ? help_texts[cursor] : "";
}

int replay_menu_cursor_move(int cursor, int dy, bool held) {
    int c = cursor + dy;
    if (held) return c < 0 ? 0 : (c >= replay_menu_entries ? replay_menu_entries - 1 : c);
    if (c < 0) return replay_menu_entries - 1;
    if (c >= replay_menu_entries) return 0;
    return c;
}

int replay_jump_highest() {
    const int deepest = dungeon_no_valid(current_run.dungeon_no) ? dungeon_def_table[current_run.dungeon_no].last_floor : 0;
    return replay_floor < deepest ? replay_floor : deepest;
}

int replay_floor_parse(int got, const std::string& text, int highest, bool* refused) {
    *refused = false;
    if (got != 1 || text.empty()) return 0;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            *refused = true;
            return 0;
        }
        n = 10 * n + (c - '0');
        if (n > 1000000) break;  // far past any floor; the box takes two characters anyway
    }
    if (n < 1 || n > highest) {
        *refused = true;
        return 0;
    }
    return n;
}

int replay_floor_jump(int n) {
    // The log is searched whole first: a log without the floor's entry
    // (damaged, or cut short) would otherwise be read to its end, every
    // snapshot on the way restored, and leave the run in pieces.
    const int records = rec_buf ? rec_chunks * rec_chunk_records : 0;
    int entry = -1;
    for (int i = 0; i < records && entry < 0; ++i)
        if (rec_buf[i].code == rec_floor_enter && rec_buf[i].a == n) entry = i;
    if (entry < 0) return 0;

    // From the first record on, as the playback first read them (the header
    // and the seeds applied, each floor's snapshot restored), up to the entry,
    // which the floor change then reads again.
    rec_pos = 0;
    replay_record r{};
    while (rec_pos <= entry) r = replay_next();
    --rec_pos;
    const int fell = r.b;

    floor_no = n - 1;
    current_run.replay_state = 1;
    current_run.replay_fast = 0;
    floor_next(0);

    // What the turn's upkeep carries from turn to turn is no part of the
    // floor's record; as the recorded run came to the floor, the last upkeep
    // had taken a whole regeneration off and seen the satiety the snapshot
    // holds (a run begins with a satiety of 100 and nothing carried).
    upkeep_carry.regen = 0.0;
    if (const player_ext* pe = chara_pext(player)) upkeep_carry.previous_satiety = pe->satiety;

    // The recorded run went on from the floor's start with the rest of the
    // turn that brought it there, and so must the jump: the turn of a fall
    // at the monsters-on-traps stage, the turn that took the stairs with the
    // end of a turn that used none (its checks, its log and its count); the
    // first floor began the run and had no turn before it.
    if (fell != 0) return msg_gather_done;
    if (n == 1) return msg_replay_menu_closed;
    return msg_closed_no_turn;
}

const tas_class tas_ctr_replay_menu = {kind_controller, menu_create, menu_update, menu_close_destroy, menu_message,
                                       "tas_ctr_replay_menu", sizeof(menu_record)};
const tas_class tas_ctr_replay_menu_floor_move = {kind_controller, floor_move_create, nullptr, nullptr, floor_move_message,
                                                  "tas_ctr_replay_menu_floor_move", sizeof(floor_move_record)};
YP_REGISTER_CLASS(tas_ctr_replay_menu);
YP_REGISTER_CLASS(tas_ctr_replay_menu_floor_move);
