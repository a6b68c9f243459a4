#include "dungeon/commands/companion.h"

#include "action/act.h"
#include "action/classes.h"
#include "data/monster_def.h"
#include "data/task_registry.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/placement.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/settings.h"
#include "platform/platform.h"

namespace {

// Clockwise from up-left.
constexpr int ring_dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr int ring_dy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

constexpr int jump_pixels = 64;
// The walking rows of ラズ's picture sheet, by keypad direction.
constexpr int walk_row_base = 107;

void face(chara* c, int dx, int dy) {
    for (int s = 0; s < 2; ++s) {
        c->dir[s][0] = dx;
        c->dir[s][1] = dy;
    }
    c->anim = walk_row_base + delta_to_dir({dx, dy});
    c->anim_pos = 0;
    c->anim_ms = static_cast<int>(plat::ticks_ms());
}

// Gone from the floor: nothing may keep pointing at her.
void leave_floor(chara* c) {
    list_remove_item(chara_list, c);
    for (int i = 0; i < list_count(chara_list); ++i) {
        chara* o = static_cast<chara*>(list_get(chara_list, i));
        if (o && o->target == c) o->target = nullptr;
    }
    // Struck down by the player's counter, she would stand in the kill book
    // of the action that is ending; she is nobody's kill.
    if (player_ext* pe = chara_pext(player)) {
        if (pe->kills) list_remove_item(pe->kills, c);
    }
    chara_free(c);
}

void strike_create(tas_task* t) {
    companion_record* r = tas_rec<companion_record>(t);
    r->phase = 0;
    chara* c = player ? monster_new(mon_raz_item) : nullptr;
    r->companion = c;
    if (!c) {
        tas_send(t, t->parent, msg_action_done, nullptr, 0);
        return;
    }
    // The placement draws, as every placement does; she then stands on the
    // player's own cell until she lands.
    chara_place_near(c, player->x, player->y);
    c->x = player->x;
    c->y = player->y;
    chara_list_add(c);
    const int s = player->step & 1;
    int dx = c->dir[0][0], dy = c->dir[0][1];
    companion_jump_facing(c, c->x, c->y, player->dir[s][0], player->dir[s][1], &dx, &dy);
    face(c, dx, dy);
    c->shift_dx = dx;
    c->shift_dy = dy;
    c->shift_px = 0;
}

void strike_update(tas_task* t) {
    companion_record* r = tas_rec<companion_record>(t);
    chara* c = r->companion;
    if (!c || r->phase == 1) return;
    c->shift_px += 2 * frame_step;
    if (c->shift_px < jump_pixels) return;
    if (r->phase == 0) {
        r->phase = 1;
        c->x += c->dir[0][0];
        c->y += c->dir[0][1];
        face(c, -c->dir[0][0], -c->dir[0][1]);
        c->shift_dx = c->shift_dy = c->shift_px = 0;
        // The attack may answer inside this call.
        act_start(t, c, &tas_exe_act_atnormal, &tas_exe_eff_normalat);
        return;
    }
    r->companion = nullptr;
    leave_floor(c);
    tas_send(t, t->parent, msg_action_done, nullptr, 0);
}

void strike_message(tas_msg* m) {
    if (m->type != msg_action_done) return;
    companion_record* r = tas_rec<companion_record>(m->target);
    tas_kill(m->sender);
    if (r->phase != 1 || !r->companion) return;
    r->phase = 2;
    chara* c = r->companion;
    c->shift_dx = c->dir[0][0];
    c->shift_dy = c->dir[0][1];
    c->shift_px = 0;
}

}  // namespace

bool companion_jump_facing(const chara* companion, int from_x, int from_y, int facing_dx, int facing_dy,
                           int* out_dx, int* out_dy) {
    int start = 0;
    for (int k = 0; k < 8; ++k)
        if (ring_dx[k] == facing_dx && ring_dy[k] == facing_dy) start = k;
    int walkable = -1;
    for (int i = 0; i < 8; ++i) {
        const int k = (start + i) % 8;
        const int x = from_x + ring_dx[k], y = from_y + ring_dy[k];
        if (!cell_walkable(companion, x, y)) continue;
        if (walkable < 0) walkable = k;
        if (!chara_at(x, y, companion)) {
            *out_dx = ring_dx[k];
            *out_dy = ring_dy[k];
            return true;
        }
    }
    if (walkable < 0) return false;
    // Everyone around: she lands on somebody's cell for the strike.
    *out_dx = ring_dx[walkable];
    *out_dy = ring_dy[walkable];
    return true;
}

void cmd_companion_attack(tas_task* ctl) { tas_create(ctl, &tas_exe_atack_sira, tas_state_active, nullptr, 0); }

const tas_class tas_exe_atack_sira = {kind_work,      strike_create, strike_update, nullptr, strike_message,
                                      "tas_exe_atack_sira", sizeof(companion_record)};
YP_REGISTER_CLASS(tas_exe_atack_sira);
