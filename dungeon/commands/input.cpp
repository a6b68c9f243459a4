/*
 * Reads what is held on keyboard and joypad, or the next replay record, as one input code and
 * turns that code into a command for the turn. A key-input task sends codes to its parent: the
 * dungeon controller, which answers its own parent with a command, or the map shortcut, which just
 * listens for the map key. key_memory carries the last code, direction and timers from frame to
 * frame and is shared by the key-input tasks. Confusion is rolled after a code is recorded, so
 * playback goes through the same roll.
 */
#include "dungeon/commands/input.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/placement.h"
#include "engine/messages.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "frontend/replay_log.h"
#include "platform/platform.h"

key_input_memory key_memory = {key_code_none, 0, 0, 0, 0};

// With the last code set to none, the next code held counts as a fresh press and starts its hold
// timer at 0.
void key_memory_reset() { key_memory = {key_code_none, 0, 0, 0, 0}; }

namespace {

// Windows virtual-key codes of the arrows and the keypad digits.
constexpr int vk_left = 0x25;
constexpr int vk_up = 0x26;
constexpr int vk_right = 0x27;
constexpr int vk_down = 0x28;
constexpr int vk_numpad0 = 0x60;

constexpr int pad_down = 1;
constexpr int pad_left = 2;
constexpr int pad_right = 4;
constexpr int pad_up = 8;

constexpr int hold_repeat_units = 30;
constexpr int diag_turn_keep_units = 16;

bool function_held(int bits, int slot) { return (bits & keymap_file.pad_mask[slot]) != 0; }

int blob_int(const tas_msg* m, int i) {
    const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m);
    return !d ? 0 : i == 0 ? d->dx : d->dy;
}

}  // namespace

int key_bits_read() {
    uint8_t keys[256];
    plat::keyboard_state(keys);
    int bits = plat::joypad_state();
    // The upper four bits decide whether a key is held and the low four are ignored. The index
    // mask keeps a configured key code inside the 256-byte array.
    auto held = [&](int vk) { return (keys[vk & 0xFF] & 0xF0) != 0; };
    auto pad = [&](int n) { return held(vk_numpad0 + n); };
    if (held(vk_down) || pad(1) || pad(2) || pad(3)) bits |= pad_down;
    if (held(vk_up) || pad(7) || pad(8) || pad(9)) bits |= pad_up;
    if (held(vk_left) || pad(4) || pad(7) || pad(1)) bits |= pad_left;
    if (held(vk_right) || pad(6) || pad(9) || pad(3)) bits |= pad_right;
    // A function's key and its button are one and the same.
    for (int f = 0; f < key_slot_count; ++f)
        if (held(keymap_file.key[f])) bits |= keymap_file.pad_mask[f];
    return bits;
}

// Functions are tested in a fixed order, so with several held the first match wins: attack, then
// dash, turn, menu, rest and map. The value returned is the base code when it is fresh, plus 1
// while it is held and plus 2 once it repeats. key_memory is then overwritten for the next frame,
// so a second call in the same frame would see a held key.
int key_code_from_bits(int bits, int* out_dx, int* out_dy) {
    key_input_memory& m = key_memory;
    int code = key_code_none;
    int dx = 0;
    int dy = 0;
    if (bits != 0) {
        const bool down = bits & pad_down, up = bits & pad_up;
        const bool left = bits & pad_left, right = bits & pad_right;
        dy = down && !up ? 1 : (up && !down ? -1 : 0);
        dx = left && !right ? -1 : (right && !left ? 1 : 0);
        // Compared with the frame before. Holding dash and then pressing right gives
        // msg_key_dash_dir for one frame and msg_key_dash from the next, and since dninput_message
        // has no case for msg_key_dash, one press sends one dash command.
        const bool same_dir = dx == m.last_dx && dy == m.last_dy;
        const bool dash = function_held(bits, key_dash);
        const bool diag = function_held(bits, key_diagonal);
        const bool turn = function_held(bits, key_turn);
        if (function_held(bits, key_attack)) {
            code = msg_key_attack;
        } else if (dash && diag) {
            code = same_dir ? key_code_none : msg_key_dash_diag;
        } else if (dash) {
            code = same_dir ? msg_key_dash : msg_key_dash_dir;
        } else if (turn && diag) {
            code = msg_key_turn_diag;
        } else if (turn) {
            code = msg_key_turn;
            // A diagonal facing survives letting go of one of its two keys
            // for a moment.
            if (m.last_code == msg_key_turn && m.last_dx != 0 && m.last_dy != 0 &&
                m.diag_turn_timer < diag_turn_keep_units) {
                // The kept diagonal is stored back as last_dx and last_dy, so it goes on frame
                // after frame until the timer reaches 16; then the direction really held is taken
                // and the timer starts again.
                dx = m.last_dx;
                dy = m.last_dy;
                m.diag_turn_timer += frame_step;
            } else {
                m.diag_turn_timer = 0;
            }
        } else if (function_held(bits, key_menu)) {
            code = msg_key_menu;
        } else if (function_held(bits, key_rest)) {
            code = msg_key_rest;
        } else if (function_held(bits, key_map)) {
            code = msg_key_map;
        } else if (diag) {
            code = msg_key_diag;
        } else if (dx != 0 || dy != 0) {
            // Opposite keys together cancel out: no direction is held.
            code = msg_key_move;
        }
    }
    m.hold_timer += frame_step;
    int sent = key_code_none;
    if (code != key_code_none) {
        bool continues = code == m.last_code;
        // For these codes a new direction counts as a fresh press: going from right to up while
        // walking sends the base code again and restarts the timer.
        if (continues && (code == msg_key_dash_dir || code == msg_key_move || code == msg_key_dash_diag))
            continues = dx == m.last_dx && dy == m.last_dy;
        if (continues) {
            // A fresh press sets the timer to 0; the same code then goes out as code + 1 while the
            // timer is under 30 and as code + 2 from 30 on.
            sent = code + (m.hold_timer < hold_repeat_units ? 1 : 2);
        } else {
            sent = code;
            m.hold_timer = 0;
        }
    }
    m.last_code = code;
    m.last_dx = dx;
    m.last_dy = dy;
    *out_dx = dx;
    *out_dy = dy;
    return sent;
}

void confused_direction(int dir[2]) {
    if (!player || player->ability[ab_confusion] == 0) return;
    int dx, dy;
    do {
        dx = rnd(-1, 1);
        dy = rnd(-1, 1);
    } while (dx == 0 && dy == 0);
    dir[0] = dx;
    dir[1] = dy;
    player->dir[0][0] = dx;
    player->dir[0][1] = dy;
}

void next_monster_direction(int out[2]) {
    static const int ring[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    out[0] = out[1] = 0;
    if (!player) return;
    const int st = player->step == 1 ? 1 : 0;
    const int fx = player->dir[st][0];
    const int fy = player->dir[st][1];
    out[0] = fx;
    out[1] = fy;
    // A facing that is no direction starts before the first one.
    int at = 7;
    for (int i = 0; i < 8; ++i)
        if (ring[i][0] == fx && ring[i][1] == fy) at = i;
    // The search starts one step past the facing and ends on it. Facing right is index 3, so
    // down-right is tried first and right last; once the player has turned, another press moves on
    // to the next neighbour.
    for (int n = 0; n < 8; ++n) {
        at = (at + 1) % 8;
        chara* c = chara_at(player->x + ring[at][0], player->y + ring[at][1], player);
        if (c && (c->ability[ab_invisible] == 0 || player->ability[ab_see_invisible] != 0)) {
            out[0] = ring[at][0];
            out[1] = ring[at][1];
            return;
        }
    }
}

namespace {

// ---- tas_exe_keyinput ----

void keyinput_update(tas_task* t) {
    // While input is held off neither the keys nor the log are read, so key_memory does not age
    // and no replay record is used up.
    if (current_run.input_hold > 0) {
        current_run.input_hold -= frame_step;
        return;
    }
    const int bits = key_bits_read();
    // In playback the keys steer the playback itself: menu raises a request and dash speeds it up.
    // The code and direction sent on come from the record.
    if (current_run.replay_state == 1) {
        if (function_held(bits, key_menu)) current_run.replay_menu_req = 1;
        replay_record r = replay_next();
        // The records skipped while fast carry codes dninput_message has no case for, so dropping
        // them loses no command.
        if (function_held(bits, key_dash)) {
            current_run.replay_fast = 1;
            // Fast playback runs event scenes and the log on without waiting.
            while (r.code == msg_key_dash_hold || r.code == msg_key_dash_repeat) r = replay_next();
        } else {
            current_run.replay_fast = 0;
        }
        // Only input codes go on: the zero record past the end of the log
        // (or any other record met out of place) would read as a message of
        // its own to the receiver.
        if (r.code < msg_key_attack || r.code > msg_key_map_repeat) return;
        const int dir[2] = {r.a, r.b};
        tas_send(t, t->parent, r.code, dir, sizeof dir);
        return;
    }
    int dx, dy;
    const int code = key_code_from_bits(bits, &dx, &dy);
    if (code == key_code_none) return;
    // Recorded before it is sent, with the direction as held: the parent may replace it by a
    // confused one, and playback must start from the same input.
    if (current_run.replay_state == 2) replay_put(code, dx, dy);
    const int dir[2] = {dx, dy};
    tas_send(t, t->parent, code, dir, sizeof dir);
}

// ---- tas_ctr_dninput ----

void send_command(tas_task* self, int cmd, const int dir[2]) {
    if (dir)
        tas_send(self, self->parent, cmd, dir, 2 * sizeof(int));
    else
        tas_send(self, self->parent, cmd, nullptr, 0);
}

// When the player has no say in the turn the command goes out at once and no key input is created.
// The order decides between states: a sleeper who is also charmed sends the sleep command.
void dninput_create(tas_task* t) {
    player_ext* pe = chara_pext(player);
    if (!pe || pe->dungeon_state != dstate_playing) {
        send_command(t, msg_cmd_floor_event, nullptr);
    } else if (player->ability[ab_sleep] != 0) {
        send_command(t, msg_cmd_sleep, nullptr);
    } else if (player->ability[ab_charm] != 0 || player->ability[ab_berserk] != 0) {
        send_command(t, msg_cmd_auto, nullptr);
    } else {
        tas_create(t, &tas_exe_keyinput, tas_state_active, nullptr, 0);
    }
}

void dninput_message(tas_msg* m) {
    tas_task* self = m->target;
    int dir[2] = {blob_int(m, 0), blob_int(m, 1)};
    // Both flags describe the direction received and are set before confusion or a nearby monster
    // replaces dir, so a confused player still has to hold a direction to dash.
    const bool zero = dir[0] == 0 && dir[1] == 0;
    const bool diagonal = dir[0] != 0 && dir[1] != 0;
    // Every send below may end this controller: nothing follows one.
    switch (m->type) {
    case msg_key_attack:
        confused_direction(dir);
        send_command(self, msg_cmd_attack, dir);
        break;
    case msg_key_dash_dir:
        if (zero) break;
        confused_direction(dir);
        send_command(self, msg_cmd_dash, dir);
        break;
    // The first press turns to the next visible neighbour, or keeps the facing; holding on turns
    // by the direction keys instead.
    case msg_key_turn:
        next_monster_direction(dir);
        if (dir[0] == 0 && dir[1] == 0) break;
        send_command(self, msg_cmd_face, dir);
        break;
    case msg_key_turn_hold:
    case msg_key_turn_repeat:
        if (zero) break;
        send_command(self, msg_cmd_face, dir);
        break;
    case msg_key_menu:
        send_command(self, msg_cmd_menu, nullptr);
        break;
    case msg_key_rest:
        send_command(self, msg_cmd_rest, dir);
        break;
    case msg_key_rest_hold:
    case msg_key_rest_repeat:
        send_command(self, msg_cmd_rest_hold, dir);
        break;
    case msg_key_diag:
    case msg_key_diag_hold:
    case msg_key_diag_repeat:
        if (!diagonal) break;
        confused_direction(dir);
        send_command(self, msg_cmd_move, dir);
        break;
    case msg_key_move:
    case msg_key_move_hold:
    case msg_key_move_repeat:
        confused_direction(dir);
        send_command(self, msg_cmd_move, dir);
        break;
    case msg_key_dash_diag:
        if (!diagonal) break;
        confused_direction(dir);
        send_command(self, msg_cmd_dash, dir);
        break;
    case msg_key_turn_diag:
        next_monster_direction(dir);
        if (dir[0] == 0 || dir[1] == 0) break;
        send_command(self, msg_cmd_face, dir);
        break;
    case msg_key_turn_diag_hold:
    case msg_key_turn_diag_repeat:
        if (!diagonal) break;
        send_command(self, msg_cmd_face, dir);
        break;
    case msg_key_map:
    case msg_key_map_hold:
    case msg_key_map_repeat:
        send_command(self, msg_cmd_map, dir);
        break;
    default:
        break;
    }
}

// ---- tas_ctr_mapput_shortcut ----
// Shown while the map key is held. Its own key input reports only what it
// reads to the shortcut, which listens for the map key alone: no other key
// turns into a command (and none draws a number) while the map is up, so a
// live run and its playback stay in step. Both take back the turn that the
// 14 it answers with adds.

struct shortcut_record {
    uint8_t reported;     // the map key was reported since the last frame
    uint8_t stopped_rec;  // this shortcut switched recording off
};

void lower_turn() {
    if (player_ext* pe = chara_pext(player)) pe->turn -= 1;
}

void shortcut_create(tas_task* t) {
    auto* r = tas_rec<shortcut_record>(t);
    // Starts as reported, since the key input created below has had no chance to send yet;
    // otherwise the first update would close the map.
    r->reported = 1;
    if (current_run.replay_state == 1) {
        lower_turn();
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        return;
    }
    // Codes read while the map is up must not enter the log. stopped_rec remembers that recording
    // was switched off here, so the close switches it back on just in that case.
    if (current_run.replay_state == 2) {
        current_run.rec_on = 0;
        r->stopped_rec = 1;
    }
    tas_send(t, dungeon_task, msg_map_full, nullptr, 0);
    // A child of the shortcut, so its codes reach shortcut_message and not the dungeon controller.
    tas_create(t, &tas_exe_keyinput, tas_state_active, nullptr, 0);
}

void shortcut_update(tas_task* t) {
    auto* r = tas_rec<shortcut_record>(t);
    if (r->reported) {
        r->reported = 0;
        return;
    }
    lower_turn();
    if (r->stopped_rec) current_run.rec_on = 1;
    tas_send(t, dungeon_task, msg_map_normal, nullptr, 0);
    tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
}

void shortcut_message(tas_msg* m) {
    auto* r = tas_rec<shortcut_record>(m->target);
    switch (m->type) {
    case msg_cmd_map:
    case msg_key_map:
    case msg_key_map_hold:
    case msg_key_map_repeat:
        r->reported = 1;
        break;
    default:
        break;
    }
}

}  // namespace

// No record size: what the task remembers sits in key_memory and so outlasts it.
const tas_class tas_exe_keyinput = {kind_work, nullptr, keyinput_update, nullptr, nullptr, "tas_exe_keyinput"};
const tas_class tas_ctr_dninput = {kind_controller, dninput_create, nullptr, nullptr, dninput_message, "tas_ctr_dninput"};
const tas_class tas_ctr_mapput_shortcut = {kind_controller, shortcut_create, shortcut_update, nullptr, shortcut_message,
                                           "tas_ctr_mapput_shortcut", sizeof(shortcut_record)};
YP_REGISTER_CLASS(tas_exe_keyinput);
YP_REGISTER_CLASS(tas_ctr_dninput);
YP_REGISTER_CLASS(tas_ctr_mapput_shortcut);
