// The front end's stand-ins: see standins.h for the list and how one goes.
// The scenes let every scene switch run before the real screens exist.
#include "frontend/standins.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/task_registry.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/floorgen/new_game.h"
#include "dungeon/world/chara.h"
#include "engine/fx.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/shell.h"
#include "engine/sound.h"
#include "platform/platform.h"

namespace {

// Windows virtual-key codes of the keys the stand-ins answer.
constexpr int vk_return = 0x0D;
constexpr int vk_c = 'C';
constexpr int vk_z = 'Z';

// Slot 0 of the key map is attack / decide, slot 1 dash / cancel.
bool is_decide(int vk) { return vk == vk_return || vk == vk_z || vk == keymap_file.key[0] || vk == vk_c; }

// ---- key wait: a working task that reports each new key press ----
// Sends its parent msg_ui_ok with the virtual-key code, one press a frame at
// most (the parent may be gone after the first). A key already down when the
// task starts counts only after it was let go.
struct key_wait_record {
    uint8_t prev[256];
};

void key_wait_create(tas_task* t) {
    plat::keyboard_state(tas_rec<key_wait_record>(t)->prev);
}

void key_wait_update(tas_task* t) {
    auto* r = tas_rec<key_wait_record>(t);
    uint8_t now[256];
    plat::keyboard_state(now);
    int pressed = -1;
    for (int vk = 1; vk < 256 && pressed < 0; ++vk)
        if ((now[vk] & 0x80) && !(r->prev[vk] & 0x80)) pressed = vk;
    std::memcpy(r->prev, now, sizeof now);
    if (pressed >= 0) tas_send(t, t->parent, msg_ui_ok, &pressed, sizeof pressed);
}

const tas_class standin_key_wait = {kind_work, key_wait_create, key_wait_update, nullptr, nullptr, "standin_key_wait",
                                    sizeof(key_wait_record)};

// ---- a plain screen: a heading and a few lines ----
struct screen_text {
    char lines[6][96];
};

void screen_put_update(tas_task* t) {
    const screen_text* s = tas_rec<screen_text>(t);
    const plat::Color white = plat::rgb(255, 255, 255);
    plat::draw_text(40, 120, s->lines[0], static_cast<int>(std::strlen(s->lines[0])), white, text_font);
    for (int i = 1; i < 6; ++i)
        plat::draw_text(40, 180 + 28 * i, s->lines[i], static_cast<int>(std::strlen(s->lines[i])), white,
                        interface_font);
}

const tas_class standin_screen_put = {kind_backdrop, nullptr, screen_put_update, nullptr, nullptr, "standin_screen_put"};

void show(tas_task* scene, const char* heading, const char* l1, const char* l2 = "", const char* l3 = "",
          const char* l4 = "") {
    screen_text s{};
    const char* src[6] = {heading, l1, l2, l3, l4, "（仮の画面：本物の画面ができるまでの代わり）"};
    for (int i = 0; i < 6; ++i) std::snprintf(s.lines[i], sizeof s.lines[i], "%s", src[i]);
    tas_create(scene, &standin_screen_put, tas_state_active, &s, sizeof s);
    tas_create(scene, &standin_key_wait, tas_state_active, nullptr, 0);
}

int pressed_key(const tas_msg* m) {
    const int* vk = m->type == msg_ui_ok ? tas_msg_as<int>(m) : nullptr;
    return vk ? *vk : -1;
}

// ---- event player: goes when the event scene player lands ----
void ivent_create(tas_task* t) { show(t, "イベント", "決定：イベントを終える"); }

void ivent_message(tas_msg* m) {
    int vk = pressed_key(m);
    if (vk < 0 || !is_decide(vk)) return;
    tas_send(m->target, m->target->parent, msg_scene_end, nullptr, 0);
}

}  // namespace

const tas_class tas_ctr_ivent_control = {kind_controller, ivent_create, nullptr, nullptr, ivent_message, "tas_ctr_ivent_control"};

YP_REGISTER_CLASS(tas_ctr_ivent_control);


