/*
 * Tints the whole screen for the low-health flash, the floor title and the game-over fade. Each
 * tint task steps an int counter by frame_step and derives the brightness from it. The two fades
 * also create a child that writes the title in full white and then works out the fade's tint again
 * from its parent's counter, so later drawing stays dimmed. A finished fade restores full
 * brightness and sends its parent a message, while the flash pauses itself.
 */
#include "screen/overlays.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/run_tables.h"
#include "engine/fx.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/settings.h"
#include "platform/platform.h"
#include "screen/log_window.h"

namespace {

constexpr int floor_title_x = 230;
constexpr int floor_title_y = 200;
constexpr int gameover_x = 150;
constexpr int gameover_y = 200;

// Every one of these tasks keeps one int, its counter.
int* counter_of(tas_task* t) { return tas_rec<int>(t); }

void make_counter(tas_task* t, int value) { *counter_of(t) = value; }

// ---- red flash ----

void screenred_create(tas_task* t) {
    make_counter(t, -1);
    tas_pause(t);
}

void screenred_update(tas_task* t) {
    int* c = counter_of(t);
    // Reached on the update after the counter passes zero, so full brightness is back before the
    // task pauses.
    if (*c < 0) {
        fx_bright(256, 256, 256);
        tas_pause(t);
        return;
    }
    const tint_rgb k = red_flash_tint(*c);
    fx_bright(k.r, k.g, k.b);
    *c -= frame_step;
}

void screenred_message(tas_msg* m) {
    if (m->type == msg_low_hp_flash) *counter_of(m->target) = red_flash_start;
}

// ---- floor title ----

void floor_move_create(tas_task* t) {
    make_counter(t, 0);
    fx_bright(0, 0, 0);
    // Must be created under this task, because the title reads its fade level from the parent's
    // counter.
    tas_create(t, &tas_scr_floor_move_put, tas_state_active, nullptr, 0);
}

void floor_move_update(tas_task* t) {
    int* c = counter_of(t);
    *c += 2 * frame_step;
    if (*c < 32) {
        fx_bright(0, 0, 0);
    } else if (*c < 287) {
        // Rises from 0 at counter 32 to 254 at 286; counter 132 gives 100.
        fx_bright(*c - 32, *c - 32, *c - 32);
    } else {
        fx_bright(255, 255, 255);
        // Set before the message goes out, so the parent's handler finds the state already
        // changed.
        if (player_ext* pe = chara_pext(player)) pe->dungeon_state = dstate_playing;
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
    }
}

void floor_move_message(tas_msg*) {}

// The fade's tint at a counter value, as the update set it.
int floor_fade_level(int c) { return c < 32 ? 0 : (c < 287 ? c - 32 : 255); }
// Has to keep the thresholds of gameover_update, or the tint put back after the title would differ
// from the one set before it. Counter 100 gives 155 and 300 gives 0.
int gameover_fade_level(int c) { return c <= 0 ? 255 : (c <= 256 ? 255 - c : (c <= 320 ? 0 : 255)); }

// The texts stand in full white over the fade; whatever draws after them in
// the frame gets the fade's tint back.
void draw_over_fade(tas_task* t, int x, int y, const char* text, int (*level)(int)) {
    plat::set_tint(255, 255, 255);
    plat::draw_text(x, y, text, -1, plat::rgb(255, 255, 255), title_font);
    // Relies on the parent's blob starting with its int counter; without a parent or a blob the
    // tint goes back to 255.
    const int* c = t->parent && t->parent->data ? tas_rec<int>(t->parent) : nullptr;
    const int v = c ? level(*c) : 255;
    fx_bright(v, v, v);
}

void floor_move_put_update(tas_task* t) {
    char text[64];
    floor_title_text(floor_no, text, sizeof text);
    draw_over_fade(t, floor_title_x, floor_title_y, text, floor_fade_level);
}

// ---- game over ----

void gameover_create(tas_task* t) {
    make_counter(t, 0);
    log_clear();
    tas_create(t, &tas_scr_gameover_put, tas_state_active, nullptr, 0);
}

void gameover_update(tas_task* t) {
    int* c = counter_of(t);
    *c += 2 * frame_step;
    if (*c <= 256) {
        fx_bright(255 - *c, 255 - *c, 255 - *c);
    } else if (*c <= 320) {
        fx_bright(0, 0, 0);
    } else {
        // With a frame_step of 1 this is the 161st update, after 128 that darken and 32 that stay
        // black.
        fx_bright(255, 255, 255);
        tas_send(t, t->parent, msg_run_end, nullptr, 0);
    }
}

void gameover_put_update(tas_task* t) {
    draw_over_fade(t, gameover_x, gameover_y, "ＧＡＭＥ　ＯＶＥＲ", gameover_fade_level);
}

}  // namespace

tint_rgb red_flash_tint(int c) {
    // Green and blue fall and rise again while red stays at 256: 15 gives 240, 8 gives 128, the
    // deepest red, and 0 is back at 256.
    const int gb = c >= 8 ? 16 * c : 16 * (16 - c);
    return {256, gb, gb};
}

void floor_title_text(int floor, char* out, int out_size) {
    if (!out || out_size <= 0) return;
    // Digits from the highest one written: a tens digit only from floor 10
    // on (and a hundreds digit past 99, which no dungeon reaches).
    int n = floor < 0 ? 0 : floor;
    char digits[16];
    int count = 0;
    // Runs at least once, so floor 0 still gets a digit. Digits are stored lowest first and
    // written backwards: 23 is kept as 3, 2.
    do {
        digits[count++] = static_cast<char>(n % 10);
        n /= 10;
    } while (n > 0 && count < 6);
    int pos = 0;
    // Whole characters only: a short buffer never ends in half a character.
    auto put = [&](const char* s) {
        const int len = static_cast<int>(std::strlen(s));
        // One byte is kept for the terminator. With out_size 8, the two leading characters and one
        // digit fill 6 bytes and the last character is left out.
        if (pos + len > out_size - 1) return;
        std::memcpy(out + pos, s, len);
        pos += len;
    };
    put("地下");
    for (int i = count - 1; i >= 0; --i) put(digit_fullwidth(digits[i]));
    put("階");
    out[pos] = 0;
}

const tas_class tas_scr_screenred = {kind_tint, screenred_create, screenred_update, nullptr, screenred_message,
                                     "tas_scr_screenred", sizeof(int)};
const tas_class tas_scr_floor_move = {kind_tint, floor_move_create, floor_move_update, nullptr, floor_move_message,
                                      "tas_scr_floor_move", sizeof(int)};
const tas_class tas_scr_floor_move_put = {kind_window, nullptr, floor_move_put_update, nullptr, nullptr,
                                          "tas_scr_floor_move_put"};
const tas_class tas_scr_gameover = {kind_tint, gameover_create, gameover_update, nullptr, nullptr, "tas_scr_gameover",
                                    sizeof(int)};
const tas_class tas_scr_gameover_put = {kind_window, nullptr, gameover_put_update, nullptr, nullptr, "tas_scr_gameover_put"};
YP_REGISTER_CLASS(tas_scr_screenred);
YP_REGISTER_CLASS(tas_scr_floor_move);
YP_REGISTER_CLASS(tas_scr_floor_move_put);
YP_REGISTER_CLASS(tas_scr_gameover);
YP_REGISTER_CLASS(tas_scr_gameover_put);
