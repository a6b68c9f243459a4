/*
 * Runs the stages around a floor's start and the run's end, chosen by the player's dungeon_state.
 * A floor start looks up its story scene, loads the file and hands the script to the event player;
 * the scene's end then leads to the floor intro, or to the run's end if the dungeon is cleared. A
 * loaded game goes straight to the intro, and a dead player goes to the bag question and then the
 * game over screen. The steps are chained by messages: each child reports, is killed, and the
 * handler starts the next. Replies to the turn controller come only from divent_message.
 */
#include "dungeon/turn/floor_start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/item_def.h"
#include "data/task_registry.h"
#include "dungeon/commands/item_picker.h"
#include "dungeon/commands/yesno.h"
#include "dungeon/world/chara.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "dungeon/turn/turn_ctl.h"
#include "engine/fx.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "frontend/event_player.h"
#include "screen/overlays.h"

// The event player reads the scene from here; the database's viewer reads
// its events into the same buffer.
char event_file_buf[event_file_buf_size];

namespace {

// One past the last event: event_codes has 94 entries, numbered 0 to 93.
constexpr int no_event = 94;
constexpr int music_game_over = 7;
constexpr int music_cleared = 9;
constexpr int first_extra_dungeon = 7;
constexpr int extra_clears_for_database = 5;

// The six-digit code of each event's file: episode, part, character (99 for
// a scene all characters share).
constexpr int event_codes[event_count] = {
    10199,  10201,  10202,  10203,  10301,  10302,  10303,  20199,  20299,  20399,  30199,  30299,
    30399,  30401,  30402,  30403,  30501,  30502,  30503,  40199,  40299,  40399,  40401,  40402,
    40403,  40501,  40502,  40503,  50199,  50299,  50301,  50302,  50303,  50499,  60101,  60102,
    60103,  60299,  60399,  60401,  60402,  60403,  60501,  60502,  60503,  70199,  70299,  70301,
    70302,  70303,  70499,  99,     110101, 110102, 110103, 110104, 110105, 110106, 120101, 120102,
    120103, 120104, 120105, 120106, 130101, 130102, 130103, 130104, 130105, 130106, 140101, 140102,
    140103, 140104, 140105, 140106, 150101, 150102, 150103, 150104, 150105, 150106, 160101, 160102,
    160103, 160104, 160105, 160106, 170101, 170102, 170103, 170104, 170105, 170106,
};

// The events are indexed by player character, 0 to 5. A scene shared by several characters repeats
// its number, and 94 marks a character without one.
struct trigger_row {
    int dungeon;
    int floor;  // the last floor + 1 is the clear; 0 never plays
    int events[6];
};

// Dungeon 0, floor 15, character 1 gives event 2, whose code is 10202. Keep each dungeon and floor
// pair to one row, since only the first match is read.
constexpr trigger_row triggers[] = {
    {0, 1, {0, 0, 0, 94, 94, 94}},       {0, 15, {1, 2, 3, 94, 94, 94}},
    {0, 16, {4, 5, 6, 94, 94, 94}},      {1, 1, {7, 7, 7, 94, 94, 94}},
    {1, 18, {8, 8, 8, 94, 94, 94}},      {1, 19, {9, 9, 9, 94, 94, 94}},
    {2, 1, {10, 10, 10, 94, 94, 94}},    {2, 7, {11, 11, 11, 94, 94, 94}},
    {2, 14, {12, 12, 12, 94, 94, 94}},   {2, 20, {13, 14, 15, 94, 94, 94}},
    {2, 21, {16, 17, 18, 94, 94, 94}},   {3, 1, {19, 19, 19, 94, 94, 94}},
    {3, 8, {20, 20, 20, 94, 94, 94}},    {3, 16, {21, 21, 21, 94, 94, 94}},
    {3, 23, {22, 23, 24, 94, 94, 94}},   {3, 24, {25, 26, 27, 94, 94, 94}},
    {4, 1, {28, 28, 28, 94, 94, 94}},    {4, 13, {29, 29, 29, 94, 94, 94}},
    {4, 25, {30, 31, 32, 94, 94, 94}},   {4, 26, {33, 33, 33, 94, 94, 94}},
    {5, 1, {34, 35, 36, 94, 94, 94}},    {5, 9, {37, 37, 37, 94, 94, 94}},
    {5, 18, {38, 38, 38, 94, 94, 94}},   {5, 28, {39, 40, 41, 94, 94, 94}},
    {5, 29, {42, 43, 44, 94, 94, 94}},   {6, 1, {45, 45, 45, 94, 94, 94}},
    {6, 15, {46, 46, 46, 94, 94, 94}},   {6, 30, {47, 48, 49, 94, 94, 94}},
    {6, 31, {50, 50, 50, 94, 94, 94}},   {7, 0, {52, 53, 54, 55, 56, 57}},
    {8, 0, {58, 59, 60, 61, 62, 63}},    {9, 0, {64, 65, 66, 67, 68, 69}},
    {10, 0, {70, 71, 72, 73, 74, 75}},   {11, 0, {76, 77, 78, 79, 80, 81}},
    {12, 0, {82, 83, 84, 85, 86, 87}},   {13, 0, {88, 89, 90, 91, 92, 93}},
};

constexpr char bag_question[] = "所持アイテムを見ますか？? ?　　　は　い　　　　　　　いいえ";

struct divent_record {
    // msg_action_done after a floor start, msg_closed_no_turn after a load; read when the intro
    // closes.
    int reply;  // to the turn controller once the floor intro is over
};

}  // namespace

int floor_event_for(int dungeon, int floor, int character) {
    for (const trigger_row& r : triggers) {
        if (r.dungeon != dungeon || r.floor != floor) continue;
        // The first row that matches decides, also when it names no event.
        if (character < 0 || character >= 6) return -1;
        // Dungeon 2, floor 20: character 2 gets event 15, while character 3 finds 94 and gets -1.
        const int e = r.events[character];
        return e >= 0 && e < no_event ? e : -1;
    }
    return -1;
}

// The result points into one static buffer that the next call overwrites, so use it before asking
// for another path.
const char* event_file_path(int event) {
    static char path[32];
    if (event < 0 || event >= event_count) return nullptr;
    // Zero padding keeps the code at six digits: event 4 gives event/E010301.dat, and code 99
    // becomes E000099.
    std::snprintf(path, sizeof path, "event/E%06d.dat", event_codes[event]);
    return path;
}

bool event_file_load(int event) {
    const char* path = event_file_path(event);
    if (!path) return false;
    size_t n = 0;
    if (FILE* f = std::fopen(path, "rb")) {
        // Reading stops two bytes short of the buffer, so the terminator written at index n always
        // fits.
        n = std::fread(event_file_buf, 1, event_file_buf_size - 2, f);
        std::fclose(f);
    }
    event_file_buf[n] = 0;
    // Starts at 1 because byte 0, the event's number, is stored plain. The unscrambling depends on
    // each byte's position, so the index passed must be the offset in the file.
    for (size_t i = 1; i < n; ++i)
        event_file_buf[i] = static_cast<char>(
            unscramble_byte(static_cast<uint8_t>(event_file_buf[i]), static_cast<int>(i)));
    // An empty or missing file has no number of its own: its terminating zero
    // must not pass for event 0.
    return n >= 1 && static_cast<signed char>(event_file_buf[0]) == event;
}

namespace {

// ---- tas_ctr_divent ----

void divent_create(tas_task* t) {
    auto* r = tas_rec<divent_record>(t);
    const player_ext* pe = chara_pext(player);
    // Without player data the task behaves as at a floor start.
    const int state = pe ? pe->dungeon_state : dstate_floor_start;
    // Its scene messages go to itself with no sender: the handler kills the
    // sender of 69 and 70, which is the event player or nobody.
    if (state == dstate_floor_start) {
        r->reply = msg_action_done;
        const int e = floor_event_for(current_run.dungeon_no, floor_no, current_run.chara_type);
        if (e < 0 || current_run.replay_state == 1) {
            // Sent even when there is no scene, because the msg_scene_end handler is also where a
            // cleared dungeon is noticed.
            tas_send(nullptr, t, msg_scene_end, nullptr, 0);
            return;
        }
        // A scene whose file is not there at all is skipped (the game folder
        // may come without its story); a file that is there must be sound.
        const char* path = event_file_path(e);
        if (FILE* f = std::fopen(path, "rb")) {
            std::fclose(f);
        } else {
            tas_send(nullptr, t, msg_scene_end, nullptr, 0);
            return;
        }
        // Marked only once the file is known to open, so a scene skipped for a missing file does
        // not count as seen.
        event_seen[e] = 1;
        if (!event_file_load(e)) fatal_exit("イベントファイルが不正です。終了します。");
        fx_bright(255, 255, 255);
        // floor_intro_start undoes both this pause and the brightness before the intro.
        tas_pause(dungeon_task);
        const char* script = event_file_buf + 1;
        // The blob holds only the pointer. The script stays in event_file_buf, one byte past the
        // event's number, so nothing may load another event there while the scene plays.
        turn_stage_create(t, &tas_ctr_ivent_control, tas_state_active, &script, sizeof script);
    } else if (state == dstate_dead) {
        music_play(music_game_over);
        // Cleared before the bag question is made, so that dialog never runs with rec_on set.
        current_run.rec_on = 0;
        tas_create(t, &tas_ctr_gameover_itemcheck, tas_state_active, nullptr, 0);
    } else {
        // Loaded from the mid-game save: the intro alone, no scene again.
        r->reply = msg_closed_no_turn;
        // Skips msg_scene_end, and with it the check for a cleared dungeon.
        tas_send(nullptr, t, msg_floor_intro, nullptr, 0);
    }
}

void record_clear() {
    if (!dungeon_no_valid(current_run.dungeon_no)) return;
    // Counted before the loop below, so the present clear is included in the tally.
    dungeon_clears[current_run.dungeon_no] += 1;
    // Progress only rises: clearing dungeon 3 at progress 3 makes it 4, while clearing dungeon 1
    // again changes nothing.
    if (current_run.dungeon_no >= story_progress) story_progress = current_run.dungeon_no + 1;
    int extra_cleared = 0;
    // Counts different dungeons, not clears: three clears of dungeon 7 add one. The database opens
    // once five dungeons from number 7 up have been cleared.
    for (int d = first_extra_dungeon; d < dungeon_count; ++d)
        if (dungeon_clears[d] > 0) ++extra_cleared;
    if (extra_cleared >= extra_clears_for_database) database_open = 1;
}

// Shared by the scene's end and the load path. The sender is killed here, so the task must not
// name itself as sender when it posts these messages.
void floor_intro_start(tas_task* t, tas_task* sender) {
    fx_bright(0, 0, 0);
    tas_resume(dungeon_task);
    tas_kill(sender);
    turn_stage_create(t, &tas_scr_floor_move, tas_state_active, nullptr, 0);
}

void divent_message(tas_msg* m) {
    tas_task* self = m->target;
    auto* r = tas_rec<divent_record>(self);
    switch (m->type) {
    // The intro has closed. After a load the same message type both arrives here and goes on to
    // the parent, since the stored reply is msg_closed_no_turn.
    case msg_closed_no_turn:
        tas_kill(m->sender);
        tas_send(self, self->parent, r->reply, nullptr, 0);
        break;
    case msg_scene_end:
        // floor_no stands one past the last floor after a clear: with 15 floors, the scene of
        // floor 16 plays first and its end arrives here.
        if (floor_no > last_floor) {
            music_play(music_cleared);
            // Only a live, recorded run counts; a playback still ends here.
            if (current_run.replay_state == 2) record_clear();
            tas_send(self, self->parent, msg_run_end, nullptr, 0);
            break;
        }
        floor_intro_start(self, m->sender);
        break;
    case msg_floor_intro:
        floor_intro_start(self, m->sender);
        break;
    case msg_run_end:
        tas_kill(m->sender);
        tas_send(self, self->parent, msg_run_end, nullptr, 0);
        break;
    // Comes from the bag question's task, whether the player looked, declined or was never asked.
    case msg_gameover_bag_done:
        tas_kill(m->sender);
        turn_stage_create(self, &tas_scr_gameover, tas_state_active, nullptr, 0);
        break;
    default:
        break;
    }
}

// ---- tas_ctr_gameover_itemcheck ----

void itemcheck_create(tas_task* t) {
    // Only replay_state 2 gets the question. The parent's handler kills this task on the message,
    // so nothing may touch t after the send.
    if (current_run.replay_state != 2) {
        tas_send(t, t->parent, msg_gameover_bag_done, nullptr, 0);
        return;
    }
    for (int i = 0; i < list_count(bag_list); ++i) {
        floor_object* o = static_cast<floor_object*>(list_get(bag_list, i));
        item_instance* it = object_item(o);
        if (!it) continue;
        // Identifies the single item, then its whole kind in the shared table, so the picker
        // opened on yes shows a bag already identified. This happens before the player answers.
        it->identified = 1;
        const int kind = object_item_kind(o);
        // Guards the table index: an object whose kind is out of range is still identified itself.
        if (item_kind_valid(kind)) item_def_table[kind].kind_known = 1;
    }
    const char* question = bag_question;
    // The blob is a pointer to the text, which is a file-level constant and so outlives this call.
    turn_stage_create(t, &tas_ctr_yesnoselect, tas_state_active, &question, sizeof question);
}

void itemcheck_message(tas_msg* m) {
    tas_task* self = m->target;
    switch (m->type) {
    case msg_ui_yes: {
        tas_kill(m->sender);
        const int32_t mode = 0;
        turn_stage_create(self, &tas_ctr_itemselect, tas_state_active, &mode, sizeof mode);
        break;
    }
    // No comes from the question and cancel from the item picker; both leave by the same exit to
    // the game over screen.
    case msg_ui_no:
    case msg_item_cancel:
        tas_kill(m->sender);
        tas_send(self, self->parent, msg_gameover_bag_done, nullptr, 0);
        break;
    default:
        break;
    }
}

}  // namespace

const tas_class tas_ctr_divent = {kind_controller, divent_create, nullptr, nullptr, divent_message, "tas_ctr_divent",
                                  sizeof(divent_record)};
const tas_class tas_ctr_gameover_itemcheck = {kind_controller, itemcheck_create, nullptr, nullptr, itemcheck_message,
                                              "tas_ctr_gameover_itemcheck"};
YP_REGISTER_CLASS(tas_ctr_divent);
YP_REGISTER_CLASS(tas_ctr_gameover_itemcheck);
