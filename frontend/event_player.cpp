/*
 * Plays a story scene by reading its script text token by token and running a command for each.
 * Commands change the shared event_state, and one that takes time also leaves run_state at
 * something other than ev_running, which stops the interpreter loop. ivent_update then counts the
 * time down, or a key or a finished text arrives in ivent_message, and a msg_event_run sent to the
 * task itself resumes the script at the saved cursor. The drawing task is handed the address of
 * the same record. When the script ends, the parent is told once.
 */
#include "frontend/event_player.h"

#include <cstring>

#include "data/anim_table.h"
#include "data/task_registry.h"
#include "dungeon/commands/input.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/floor_map.h"
#include "engine/fx.h"
#include "engine/messages.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "frontend/event_scene.h"
#include "platform/platform.h"

namespace {

constexpr int se_page = 26;
constexpr int number_cap = 999999;

bool is_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Actor numbers come straight from the script, so each use as an index into actors is checked here
// first.
bool actor_ok(int a) { return a >= 0 && a < event_actor_count; }

int next_number(event_state* s) { return script_parse_number(script_next_token(s)); }

// The direction of a keypad digit; anything else does not move.
cell_step keypad_delta(int d) {
    // Digits outside 1 to 9 are stopped here and never reach dir_to_delta.
    if (d < 1 || d > 9) return {0, 0};
    return dir_to_delta(d);
}

void send_self(event_state* s, int type, const void* blob = nullptr, int len = 0) {
    tas_send(s->self, s->self, type, blob, len);
}

// ---- the commands ----

void event_cmd_sound(event_state* s) { se_play(next_number(s)); }

void event_cmd_wait(event_state* s) {
    s->wait = next_number(s);
    s->run_state = ev_waiting;
}

void event_cmd_music(event_state* s) {
    const int n = next_number(s);
    // Here event_keep asks for the floor's own music instead of a numbered piece.
    if (n == event_keep)
        music_for_floor();
    else
        music_play(n);
}

void start_move(event_state* s, int speed) {
    // One tile is 32 units, and all actors moving together share this one progress and speed.
    s->progress = 32;
    s->speed = speed;
}

// Puts the actor on its destination tile at once and leaves the slide to drawing: sx and sy point
// back to the old tile and are scaled by progress. A step with dx = 1 from tx 5 gives tx 6 and sx
// -1, so x starts at 192 - 32 = 160 and ends at 192.
void step_actor(event_state* s, int actor, int dir) {
    const cell_step d = keypad_delta(dir);
    if (!actor_ok(actor)) return;
    event_actor& a = s->actors[actor];
    a.sx = -d.dx;
    a.sy = -d.dy;
    a.tx += d.dx;
    a.ty += d.dy;
}

void event_cmd_move(event_state* s) {
    const int count = next_number(s);
    const int speed = next_number(s);
    s->run_state = ev_moving;
    start_move(s, speed);
    // A count longer than the script reads the rest of it as pairs; once the
    // text has ended every further pair is empty, so stop there.
    for (int i = 0; i < count && *s->cursor; ++i) {
        const int actor = next_number(s);
        const int dir = next_number(s);
        step_actor(s, actor, dir);
    }
}

// The handler for this message sets ev_key_wait, and that is what stops the interpreter loop after
// this command.
void event_cmd_wait_key(event_state* s) { send_self(s, msg_event_wait_key); }

void event_cmd_show(event_state* s) {
    const int actor = next_number(s);
    const int row = next_number(s);
    int v[4];
    for (int& x : v) x = next_number(s);
    const int animated = next_number(s);
    // Checked only after all seven operands are read, so a bad actor number does not leave
    // operands behind to be taken for commands.
    if (!actor_ok(actor)) return;
    event_actor& a = s->actors[actor];
    a.visible = 1;
    if (row != event_keep) {
        a.row = row >= 0 && row < anim_row_count ? row : event_no_row;
        // A random start, so actors of one row do not step in time. The
        // frame is drawn among the row's frames only: its end entry is no
        // picture.
        const int f = anim_frame_count(a.row);
        a.frame = f > 0 ? cosmetic_rnd(0, f - 1) : 0;
        const int ms = f > 0 ? anim_row[a.row][a.frame].ms : 0;
        // Added as unsigned so that a large tick count wraps instead of overflowing a signed
        // integer.
        a.time = static_cast<int32_t>(static_cast<uint32_t>(cosmetic_rnd(0, ms)) + plat::ticks_ms());
    }
    int32_t* fields[4] = {&a.tx, &a.ty, &a.ox, &a.oy};
    for (int i = 0; i < 4; ++i)
        if (v[i] != event_keep) *fields[i] = v[i];
    // A shown actor stands still on its tile; a leftover sx or sy would shift it as soon as the
    // next move sets progress to 32.
    a.sx = a.sy = 0;
    if (animated != event_keep) a.animated = animated != 0;
}

void event_cmd_hide(event_state* s) {
    const int actor = next_number(s);
    if (actor_ok(actor)) s->actors[actor].visible = 0;
}

void event_cmd_map(event_state* s) {
    const int n = next_number(s);
    s->map = n >= 0 && n < event_map_count ? n : event_no_map;
}

void event_cmd_text(event_state* s) {
    const int speaker = next_number(s);
    const char* text = script_next_token(s);
    if (!actor_ok(speaker)) {
        // Nobody speaks (99999), or an actor the scene cannot have.
        s->pointer_x = -100;
        s->window_row = 2;
    } else {
        const event_actor& a = s->actors[speaker];
        s->pointer_x = a.ox + 32 * a.tx;
        // The window goes four rows above the speaker where there is room, else four below: ty 7
        // gives row 3, ty 3 gives row 7.
        if (a.ty > 3) {
            s->pointer_side = 1;
            s->window_row = a.ty - 4;
        } else {
            s->pointer_side = 0;
            s->window_row = a.ty + 4;
        }
    }
    // The blob is the pointer, not the characters. They stay in the script buffer, where
    // script_next_token has ended them with a zero.
    send_self(s, msg_event_text, &text, sizeof text);
}

void event_cmd_special(event_state* s) {
    switch (next_number(s)) {
    case 0: {
        const int speed = next_number(s);
        const int actor = next_number(s);
        const int dir = next_number(s);
        s->run_state = ev_dust_move;
        start_move(s, speed);
        step_actor(s, actor, dir);
        // Kept after the move ends, because special 1 places its explosion on this actor.
        s->dust_actor = actor;
        break;
    }
    case 1:
        if (actor_ok(s->dust_actor)) {
            const event_actor& a = s->actors[s->dust_actor];
            event_fx_explosion(s->particles, event_actor_x(s, a), event_actor_y(s, a));
        }
        break;
    case 2: {
        const int tx = next_number(s);
        const int ty = next_number(s);
        event_fx_dust_cloud(s->particles, tx, ty);
        break;
    }
    case 3: {
        int v[4];
        for (int& x : v) x = next_number(s);
        event_fx_sparks(s->particles, v[0], v[1], v[2], v[3]);
        break;
    }
    case 4:
        s->run_state = ev_fade_out;
        break;
    case 5:
        s->run_state = ev_fade_in;
        break;
    case 6: {
        s->caption_x = next_number(s);
        s->caption_y = next_number(s);
        const char* text = script_next_token(s);
        s->caption_shown = 1;
        // The caption is copied into the record, cut to leave room for the closing zero.
        const size_t n = strnlen(text, event_caption_capacity - 1);
        std::memcpy(s->caption, text, n);
        s->caption[n] = 0;
        break;
    }
    case 7:
        s->caption_shown = 0;
        break;
    default:
        break;
    }
}

// ---- tas_ctr_ivent_control ----

void report_end(event_state* s) {
    // Both run_script and ivent_create come through here; end_reported keeps the parent from
    // getting a second msg_scene_end.
    if (s->run_state != ev_ended || s->end_reported) return;
    s->end_reported = 1;
    current_run.rec_on = 1;
    // A scene that ended dark leaves the screen to whatever comes next lit.
    fx_bright(255, 255, 255);
    tas_send(s->self, s->self->parent, msg_scene_end, nullptr, 0);
}

void run_script(event_state* s) {
    // Set before the in_run test: a nested call only flips the state back to running, and the
    // outer loop sees that when its command returns.
    s->run_state = ev_running;
    // A text done at once answers from inside the text command: the
    // interpreter already on the stack goes on from there, so a run of short
    // texts does not nest a call per text.
    if (s->in_run) return;
    s->in_run = 1;
    event_script_run(s);
    s->in_run = 0;
    report_end(s);
}

void ivent_create(tas_task* t) {
    auto* s = tas_rec<event_state>(t);
    s->self = t;
    s->map = event_no_map;
    for (event_actor& a : s->actors) a.row = event_no_row;
    s->run_state = ev_running;
    // Not a valid actor, so an explosion asked for before any dust move does nothing.
    s->dust_actor = -1;
    // Off for the length of the scene; report_end turns it on again.
    current_run.rec_on = 0;
    event_state* blob = s;
    // The three children must exist before the first msg_event_run, since commands use them
    // through put, keys and particles.
    s->put = tas_create(t, &tas_scr_ivent_put, tas_state_active, &blob, sizeof blob);
    s->keys = tas_create(t, &tas_exe_keyinput, tas_state_active, nullptr, 0);
    s->particles = tas_create(t, &tas_scr_event_particle, tas_state_active, nullptr, 0);
    if (!s->cursor) {
        // No script at all: nothing to play.
        s->run_state = ev_ended;
        report_end(s);
        return;
    }
    send_self(s, msg_event_run);
}

void ivent_update(tas_task* t) {
    auto* s = tas_rec<event_state>(t);
    switch (s->run_state) {
    case ev_waiting:
        s->wait -= frame_step;
        if (s->wait > 0) return;
        s->wait = 0;
        send_self(s, msg_event_run);
        return;
    case ev_dust_move:
        if (actor_ok(s->dust_actor)) {
            const event_actor& a = s->actors[s->dust_actor];
            // Emitted before progress is lowered, so the dust starts where the actor stood until
            // this update.
            event_fx_dust_trail(s->particles, event_actor_x(s, a), event_actor_y(s, a), a.sx, a.sy);
        }
        [[fallthrough]];
    case ev_moving:
        // The last step may overshoot: with speed 5 and frame_step 1 the seventh update reaches
        // -3, which is set to 0.
        s->progress -= s->speed * frame_step;
        if (s->progress > 0) return;
        s->progress = 0;
        // Progress is shared, so an actor that sits out the next move would jump back a tile if
        // its old sx and sy stayed.
        for (event_actor& a : s->actors) a.sx = a.sy = 0;
        send_self(s, msg_event_run);
        return;
    case ev_fade_out:
        // Fade runs from 0 (lit) to 256 (dark); with frame_step 1 a full fade takes 64 updates.
        s->fade += 4 * frame_step;
        if (s->fade < 256) return;
        s->fade = 256;
        fx_bright(-1, -1, -1);
        send_self(s, msg_event_run);
        return;
    case ev_fade_in:
        s->fade -= 4 * frame_step;
        if (s->fade > 0) return;
        s->fade = 0;
        fx_bright(255, 255, 255);
        send_self(s, msg_event_run);
        return;
    default:
        return;
    }
}

void ivent_message(tas_msg* m) {
    auto* s = tas_rec<event_state>(m->target);
    switch (m->type) {
    case msg_event_run:
        run_script(s);
        return;
    case msg_event_text:
        tas_pause(s->keys);
        // Must come before the send: a text done at once sets ev_running from inside it, and
        // setting ev_text afterwards would leave the scene stuck.
        s->run_state = ev_text;
        tas_send(s->self, s->put, msg_event_text, m->blob, m->length);
        return;
    case msg_event_text_done:
        tas_resume(s->keys);
        send_self(s, msg_event_run);
        return;
    case msg_event_wait_key:
        s->run_state = ev_key_wait;
        s->page_arrow = 1;
        return;
    case msg_key_attack:
    case msg_key_dash:
        s->key_seen = 1;
        if (s->run_state == ev_key_wait) se_play(se_page);
        break;
    case msg_key_dash_hold:
    case msg_key_dash_repeat:
        break;
    default:
        return;
    }
    // Hold and repeat messages count only after a fresh press during this scene, so a key still
    // held from before does not skip anything.
    if (!s->key_seen) return;
    if (s->run_state == ev_key_wait) {
        s->page_arrow = 0;
        send_self(s, msg_event_run);
    }
    // run_state is read again below, so a held key that has just turned a page can also shorten
    // the wait or move the script went on to. A dust move is not in the list and runs its full
    // time.
    if (m->type != msg_key_dash_hold && m->type != msg_key_dash_repeat) return;
    // Holding the dash key finishes what takes time on the next update.
    switch (s->run_state) {
    case ev_moving:
        s->progress = 0;
        break;
    case ev_waiting:
        s->wait = 0;
        break;
    case ev_fade_out:
        s->fade = 256;
        break;
    case ev_fade_in:
        s->fade = 0;
        break;
    default:
        break;
    }
}

}  // namespace

// Returns the next comma-ended token and moves the cursor past it. The comma is overwritten with a
// zero, so the buffer must be writable and can be played only once. At the end of the text the
// cursor stays on the final zero, and further calls return empty tokens.
char* script_next_token(event_state* s) {
    char* p = s->cursor;
    for (;;) {
        while (is_blank(static_cast<unsigned char>(*p))) ++p;
        if (*p != ':') break;
        while (*p && *p != '\n') ++p;
    }
    char* token = p;
    // The comment's text stays in the token. In "12 :a, b" followed by a new line and a comma, the
    // token runs to that last comma, and script_parse_number still reads 12.
    bool in_comment = false;  // from a ":" to the end of its line no "," ends the token
    for (; *p; ++p) {
        if (*p == '\n') {
            in_comment = false;
        } else if (*p == ':') {
            in_comment = true;
        } else if (*p == ',' && !in_comment) {
            *p = 0;
            s->cursor = p + 1;
            return token;
        }
    }
    s->cursor = p;
    return token;
}

// Reads leading digits only: an empty token, a word or a minus sign gives 0.
int script_parse_number(const char* token) {
    int v = 0;
    for (const char* p = token; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        // Capping after each digit keeps v * 10 + 9 under ten million, so a long run of digits
        // cannot overflow.
        if (v > number_cap) v = number_cap;
    }
    return v;
}

void event_script_run(event_state* s) {
    while (s->run_state == ev_running) {
        const char* token = script_next_token(s);
        switch (token[0]) {
        // An empty token ends the scene, whether it comes from the end of the text or from two
        // commas with nothing between them where a command is due.
        case 0:
            s->run_state = ev_ended;
            break;
        case '!':
            event_cmd_sound(s);
            break;
        case '#':
            event_cmd_wait(s);
            break;
        case '%':
            event_cmd_music(s);
            break;
        case '&':
            event_cmd_move(s);
            break;
        case '*':
            event_cmd_wait_key(s);
            break;
        case '+':
            event_cmd_show(s);
            break;
        case '-':
            event_cmd_hide(s);
            break;
        case '.':
            s->window_shown = 0;
            break;
        case '/':
            event_cmd_map(s);
            break;
        case '=':
            event_cmd_text(s);
            break;
        case '_':
            event_cmd_special(s);
            break;
        default:
            break;  // not a command: skipped
        }
    }
}

// Gives the place during a slide as well as at rest: once progress or sx is 0, only the tile and
// the offset ox remain.
int event_actor_x(const event_state* s, const event_actor& a) { return 32 * a.tx + a.ox + s->progress * a.sx; }
int event_actor_y(const event_state* s, const event_actor& a) { return 32 * a.ty + a.oy + s->progress * a.sy; }

const tas_class tas_ctr_ivent_control = {kind_controller, ivent_create, ivent_update, nullptr, ivent_message,
                                         "tas_ctr_ivent_control", sizeof(event_state)};
YP_REGISTER_CLASS(tas_ctr_ivent_control);
