/*
 * Carries out the player's turn: steps, rests, automatic turns, the dash and the start of a skill.
 * The step tasks settle the player's part at creation, let the monsters plan and set the view
 * scroll in current_run; step_anim_update then runs the scroll down to 0 and replies to the
 * parent. The dash takes one step, pauses, and leads that turn through its stages before the next
 * step. Replies can run inside tas_send, so a task pauses itself before it starts a child that may
 * answer at once.
 */
#include "dungeon/turn/player_move.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "action/act.h"
#include "data/ability_def.h"
#include "data/monster_def.h"
#include "data/skill_def.h"
#include "data/table_classes.h"
#include "data/task_registry.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/monsters/monster_plan.h"
#include "dungeon/turn/shop.h"
#include "dungeon/turn/attack_phase.h"
#include "dungeon/turn/object_gather.h"
#include "dungeon/turn/room_entry.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/damage.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/turn/turn_ctl.h"
#include "dungeon/world/placement.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/shell.h"
#include "frontend/replay_log.h"
#include "screen/effects.h"
#include "screen/log_window.h"

namespace {

const char* const keeper_titles[2] = {"店主", "店主妹"};

bool is_diagonal(int dx, int dy) { return dx != 0 && dy != 0; }

bool near_player(const chara* c) {
    return c->x >= player->x - 1 && c->x <= player->x + 1 && c->y >= player->y - 1 && c->y <= player->y + 1;
}

int species_of(const chara* c) {
    const monster_def* d = chara_species(c);
    return d ? d->id : -1;
}

// The shop's keepers while they are not hostile.
bool keeper_peaceful(const chara* c) {
    const int s = species_of(c);
    return (s == mon_shopkeeper && !shop_keeper_hostile(0)) || (s == mon_shop_sister && !shop_keeper_hostile(1));
}

void set_facing(chara* c, int dx, int dy) {
    c->dir[0][0] = dx;
    c->dir[0][1] = dy;
}

void set_view(int dx, int dy) {
    current_run.view_dx = dx;
    current_run.view_dy = dy;
}

// Unlike view_slide_start this ignores fast playback, so the slide after an automatic attack runs
// its frames even then.
void slide_start_always() { current_run.view_px = 64 - 4 * frame_step; }

// ---- step tasks ----

void step_anim_update(tas_task* t) {
    // With frame_step 2 a slide starts at 56, loses 8 a call and reaches 0 on the seventh. The
    // clamp keeps an overshoot from leaving the picture shifted the other way.
    current_run.view_px -= 4 * frame_step;
    if (current_run.view_px > 0) return;
    current_run.view_px = 0;
    tas_send(t, t->parent, msg_step_done, nullptr, 0);
}

void blob_dir(tas_task* t, int d[2]) {
    d[0] = d[1] = 0;
    if (t->data) {
        d[0] = tas_rec<step_blob>(t)->dir[0];
        d[1] = tas_rec<step_blob>(t)->dir[1];
    }
}

void move_create(tas_task* t) {
    int d[2];
    blob_dir(t, d);
    if (!player || !player_step(d[0], d[1])) {
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        return;
    }
    monsters_plan_turn();
    set_view(player->dir[0][0], player->dir[0][1]);
    view_slide_start();
}

// Serves both the turn slept through and the monsters' move after an action: the player stays put,
// so the view gets no direction, yet the slide still runs to show the monsters' steps.
void skip_turn_create(tas_task*) {
    monsters_plan_turn();
    set_view(0, 0);
    view_slide_start();
}

void auto_create(tas_task* t) {
    if (!player) return;
    monster_think(player);
    const int a = player->action[player->step & 1];
    if (a == plan_attack) {
        // The pause must come first: a skill that fails replies inside the call, and auto_message
        // would then resume the task before it was paused, leaving it paused for good.
        tas_pause(t);
        chara_use_skill(t, player, 0);
        return;
    }
    monsters_plan_turn();
    if (a == plan_move && player->ability[ab_paralysis] == 0) {
        set_facing(player, player->move[0][0], player->move[0][1]);
        set_view(player->move[0][0], player->move[0][1]);
    } else {
        set_view(0, 0);
    }
    view_slide_start();
}

// The second half of an automatic attack. The monsters plan only now, after the attack's outcome
// and experience, and the resumed task ends with msg_step_done like an ordinary step.
void auto_message(tas_msg* m) {
    if (m->type != msg_action_done) return;
    tas_task* t = m->target;
    tas_kill(m->sender);
    gain_experience();
    monsters_plan_turn();
    set_view(0, 0);
    slide_start_always();
    tas_resume(t);
}

// Can the character pay for the skill of a planned attack (1) or special (2)?
bool can_pay(const chara* c, int action) {
    const monster_def* d = chara_species(c);
    // Skill 0, the plain attack, is exempt from the seal below, and immunity lifts the seal from
    // the others. MP equal to the cost is enough.
    const int skill = d ? (action == plan_attack ? d->attack_skill : d->special_skill) : 0;
    if (c->mp < skill_mp_cost(skill, c)) return false;
    if (c->ability[ab_skill_sealed] != 0 && c->ability[ab_skill_seal_immune] == 0 && skill != 0) return false;
    return true;
}

bool acts(const chara* c, int action) {
    if (action == plan_attack || action == plan_special) return can_pay(c, action);
    return action != plan_none && action != plan_wait;
}

// rest_flags[1] asks a held rest to stop; rest_flags[0] remembers that acting monsters were
// already in view. When one appears during a held rest, both become 1 and this turn still passes
// with its slide; the next held rest is refused. A fresh press clears flag 1 while flag 0 stays 1,
// so holding works again until a neighbour or a wound raises flag 1. A quiet turn clears flag 0,
// and the next sighting counts as new.
void rest_create(tas_task* t) {
    player_ext* pe = chara_pext(player);
    if (!pe) return;
    const uint8_t held = t->data ? *tas_rec<uint8_t>(t) : 0;
    if (pe->rest_flags[1] && held == 1) {
        // Refused until rest is pressed anew.
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        return;
    }
    // Cleared before the look round, because rest_watch_acting may set it again for this turn.
    pe->rest_flags[1] = 0;
    monsters_plan_turn();
    if (!rest_watch_acting()) {
        // A quiet rest passes without animation.
        pe->rest_flags[0] = 0;
        fast_move_flag = 1;
        tas_send(t, t->parent, msg_step_done, nullptr, 0);
    } else {
        // The first sight of an acting monster ends a held rest.
        if (pe->rest_flags[0] == 0) pe->rest_flags[1] = 1;
        pe->rest_flags[0] = 1;
        set_view(0, 0);
        view_slide_start();
    }
    if (pe->hurt_this_turn) pe->rest_flags[1] = 1;
}

// ---- the dash: every step is a whole turn, relayed here ----

void dash_update(tas_task* t) {
    player_ext* pe = chara_pext(player);
    if (!pe || !t->data) return;
    // Cleared before the step, so that the test at the end of the turn sees just what this turn
    // logs.
    pe->logged_this_turn = 0;
    int* dir = tas_rec<step_blob>(t)->dir;
    if (!player_step_corridor(dir)) {
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        return;
    }
    fast_move_flag = 1;
    monsters_plan_turn();
    tas_pause(t);
    const uint8_t dash_mode = 1;
    turn_stage_create(t, &tas_ctr_object_gather, tas_state_active, &dash_mode, 1);
}

// Each reply starts the next stage: gathering, enemy traps, timer bombs, then three rounds of
// explosions, splits, level-ups and log. The enemies attack between the first two rounds, and the
// turn ends between the last two. There is no stage for the monsters' move, as dash_update already
// let them plan.
void dash_message(tas_msg* m) {
    tas_task* self = m->target;
    const int type = m->type;
    // Every reply but the log window's comes from a stage that is done.
    if (type != msg_log_read_1 && type != msg_log_read_2 && type != msg_log_read_3) tas_kill(m->sender);
    switch (type) {
    case msg_gather_done:
        turn_stage_create(self, &tas_ctr_enemy_trap, tas_state_active, nullptr, 0);
        break;
    case msg_enemy_trap_done:
        turn_stage_create(self, &tas_ctr_timer_bomb, tas_state_active, nullptr, 0);
        break;
    case msg_timer_bomb_done:
        bombcheck_start(self, msg_bombcheck_done_1);
        break;
    case msg_bombcheck_done_1:
        divisioncheck_start(self, msg_splitcheck_done_1);
        break;
    case msg_splitcheck_done_1:
        levelupcheck_start(self, msg_levelupcheck_done_1);
        break;
    case msg_levelupcheck_done_1:
        log_flush(self, msg_log_read_1);
        break;
    case msg_log_read_1:
        turn_stage_create(self, &tas_ctr_dnenemyatack, tas_state_exempt, nullptr, 0);
        break;
    case msg_enemy_attacks_done:
        bombcheck_start(self, msg_bombcheck_done_2);
        break;
    case msg_bombcheck_done_2:
        divisioncheck_start(self, msg_splitcheck_done_2);
        break;
    case msg_splitcheck_done_2:
        levelupcheck_start(self, msg_levelupcheck_done_2);
        break;
    case msg_levelupcheck_done_2:
        log_flush(self, msg_log_read_2);
        break;
    case msg_log_read_2:
        room_entry_check();
        turn_end();
        bombcheck_start(self, msg_bombcheck_done_3);
        break;
    case msg_bombcheck_done_3:
        divisioncheck_start(self, msg_splitcheck_done_3);
        break;
    case msg_splitcheck_done_3:
        levelupcheck_start(self, msg_levelupcheck_done_3);
        break;
    case msg_levelupcheck_done_3:
        log_flush(self, msg_log_read_3);
        break;
    case msg_log_read_3: {
        tas_resume(self);
        player_ext* pe = chara_pext(player);
        if (pe) pe->turn += 1;
        // The dash ends at the first turn that wrote to the log.
        if (pe && pe->logged_this_turn == 0 && dash_may_continue()) break;  // next frame steps on
        tas_send(self, self->parent, msg_closed_no_turn, nullptr, 0);
        break;
    }
    default:
        break;
    }
}

// A hidden trap does not count here, so the dash runs on past it without giving it away.
bool object_stops_beside(const floor_object* o) { return o->kind != obj_trap || o->known; }

// Objects on the cell: beside = the test for the own and orthogonal cells,
// else the test for the cell ahead (unknown traps count too while the player
// senses traps).
bool objects_stop(int x, int y, bool ahead_test) {
    const int n = list_count(floor_object_list);
    for (int i = 0; i < n; ++i) {
        const floor_object* o = static_cast<const floor_object*>(list_get(floor_object_list, i));
        if (!o || o->x != x || o->y != y) continue;
        if (object_stops_beside(o)) return true;
        if (ahead_test && player->ability[ab_sense_traps] != 0) return true;
    }
    return false;
}

}  // namespace

const tas_class tas_exe_move = {kind_work, move_create, step_anim_update, nullptr, nullptr, "tas_exe_move"};
const tas_class tas_exe_rest = {kind_work, rest_create, step_anim_update, nullptr, nullptr, "tas_exe_rest"};
const tas_class tas_exe_sleep = {kind_work, skip_turn_create, step_anim_update, nullptr, nullptr, "tas_exe_sleep"};
// Same functions as tas_exe_sleep under another name: this one is the monsters' part of the turn
// after the player's action, started by the turn controller.
const tas_class tas_exe_enemy_move = {kind_work, skip_turn_create, step_anim_update, nullptr, nullptr, "tas_exe_enemy_move"};
const tas_class tas_exe_auto = {kind_work, auto_create, step_anim_update, nullptr, auto_message, "tas_exe_auto"};
const tas_class tas_exe_dash = {kind_work, nullptr, dash_update, nullptr, dash_message, "tas_exe_dash"};
YP_REGISTER_CLASS(tas_exe_move);
YP_REGISTER_CLASS(tas_exe_rest);
YP_REGISTER_CLASS(tas_exe_sleep);
YP_REGISTER_CLASS(tas_exe_enemy_move);
YP_REGISTER_CLASS(tas_exe_auto);
YP_REGISTER_CLASS(tas_exe_dash);

void view_slide_start() {
    current_run.view_px = 64 - 4 * frame_step;
    if (current_run.replay_state == 1 && current_run.replay_fast) current_run.view_px = 0;
}

bool rest_watch_acting() {
    player_ext* pe = chara_pext(player);
    if (!pe) return false;
    const int n = list_count(chara_list);
    for (int i = 0; i < n; ++i) {
        const chara* c = static_cast<const chara*>(list_get(chara_list, i));
        if (!c || chara_is_player_side(c)) continue;
        if (c->ability[ab_sleep] != 0 || c->ability[ab_paralysis] != 0) continue;
        if (c->ability[ab_invisible] != 0 && player->ability[ab_see_invisible] == 0) continue;
        if (keeper_peaceful(c)) continue;
        if (!acts(c, c->action[0]) && !acts(c, c->action[1])) continue;
        if (near_player(c)) pe->rest_flags[1] = 1;
        if (in_player_area(c->x, c->y)) return true;
    }
    return false;
}

bool in_player_area(int x, int y) {
    if (!player) return false;
    const int r = room_at(player->x, player->y);
    if (r < 0) return x >= player->x - 1 && x <= player->x + 1 && y >= player->y - 1 && y <= player->y + 1;
    const room& rm = room_table[r];
    // The extra cell takes in the walls and doorways: a room from x 5 to 9 covers x 4 to 10.
    return x >= rm.x1 - 1 && x <= rm.x2 + 1 && y >= rm.y1 - 1 && y <= rm.y2 + 1;
}

bool player_step(int dx, int dy) {
    if (!player) return false;
    // Facing is set before any test, so a refused step still turns the player, even under
    // paralysis.
    set_facing(player, dx, dy);
    const int ox = player->x, oy = player->y;
    // The corner test below wants all three cells open: from (5, 5) by (1, 1) these are (6, 6),
    // (5, 6) and (6, 5). A straight step just repeats its target and the own cell, so one test
    // serves both.
    const int nx = ox + dx, ny = oy + dy;
    if (player->ability[ab_paralysis] != 0) return false;
    // No step cuts a corner.
    if (!cell_walkable(player, nx, ny) || !cell_walkable(player, ox, ny) || !cell_walkable(player, nx, oy))
        return false;
    chara* other = chara_at(nx, ny, player);
    if (other && other->ability[ab_charm] == 0) return false;
    player->action[0] = plan_move;
    player->x = nx;
    player->y = ny;
    player->move[0][0] = dx;
    player->move[0][1] = dy;
    if (!other) return true;

    // A charmed ally swaps places; its slide shows in the second half.
    other->x = ox;
    other->y = oy;
    // The ally waits in the first half and moves in the second by the reverse of the player's
    // step: for a step (1, 0) its move[1] is (-1, 0).
    other->action[0] = plan_wait;
    other->action[1] = plan_move;
    other->dir[1][0] = other->move[1][0] = -dx;
    other->dir[1][1] = other->move[1][1] = -dy;
    other->last_act_step = 0;
    if (!other->target) monster_pick_target(other);
    if (!other->target) {
        other->last_move_step = 1;
        return true;
    }
    other->last_move_step = 0;
    other->dir[0][0] = other->move[0][0] = dx;
    other->dir[0][1] = other->move[0][1] = dy;
    other->target = player;
    other->goal_x = player->x;
    other->goal_y = player->y;
    return true;
}

// For a way east (1, 0) the sides are (0, 1) and (0, -1). If the way ahead is shut and just the
// first side is open, the facing and dir become (0, 1); with both or neither open they stay.
// Swapping dx and dy gives the sides of a straight way only, so a diagonal one is left alone. The
// result tells whether the step was made, not whether the way turned.
bool player_step_corridor(int dir[2]) {
    const bool r = player_step(dir[0], dir[1]);
    if (!player) return r;
    const int x = player->x, y = player->y;
    const int fx = player->dir[0][0], fy = player->dir[0][1];
    if (room_at(x, y) >= 0 || is_diagonal(fx, fy) || cell_walkable(player, x + fx, y + fy)) return r;
    const bool first = cell_walkable(player, x + fy, y + fx);
    const bool second = cell_walkable(player, x - fy, y - fx);
    int nx = 0, ny = 0;
    if (first && !second) {
        nx = fy;
        ny = fx;
    } else if (second && !first) {
        nx = -fy;
        ny = -fx;
    } else {
        return r;
    }
    set_facing(player, nx, ny);
    dir[0] = nx;
    dir[1] = ny;
    return r;
}

// move is the step just taken and dir the way to go next; after a bend they differ, say moved (1,
// 0) and now facing (0, 1). What lies behind goes by the first and what lies ahead by the second,
// so the open cell round the bend counts as the way on and not as a branch.
bool dash_may_continue() {
    if (!player) return false;
    const int x = player->x, y = player->y;
    const int mx = player->move[0][0], my = player->move[0][1];
    const int fx = player->dir[0][0], fy = player->dir[0][1];
    const int r0 = room_at(x, y);
    if (r0 >= 0 && room_at(x - mx, y - my) < 0) return false;  // just entered a room
    if (player->ability[ab_confusion] != 0) return false;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            // Skip the cells behind.
            if (dx == -mx && dy == -my) continue;
            // A step (1, 0) drops the whole column dx = -1; a step (1, 1) drops (-1, -1), (-1, 0)
            // and (0, -1). So neither the ground just passed nor an ally left there ends the dash.
            if (mx == 0 && my != 0 && dy == -my) continue;
            if (my == 0 && mx != 0 && dx == -mx) continue;
            if (mx != 0 && my != 0 && ((dx == -mx && dy == 0) || (dx == 0 && dy == -my))) continue;
            const int cx = x + dx, cy = y + dy;
            // Diagonal neighbours count here, since this comes before the orthogonal filter below.
            // A character the player cannot see does not end the dash, so the stop never betrays
            // it.
            if (const chara* c = chara_at(cx, cy, player)) {
                if (c->ability[ab_invisible] == 0 || player->ability[ab_see_invisible] != 0) return false;
            }
            const bool ahead = dx == fx && dy == fy;
            if (ahead && objects_stop(cx, cy, true)) return false;
            if (dx != 0 && dy != 0) continue;
            if (objects_stop(cx, cy, false)) return false;
            const int r = room_at(cx, cy);
            // Beside the way, an open cell is enough to stop in a corridor; in a room, where floor
            // lies all round, just an open cell outside the room counts.
            if (ahead) {
                if (r0 < 0 && r >= 0) return false;                               // a room ahead
                if (r0 >= 0 && r < 0 && cell_walkable(player, cx, cy)) return false;  // an exit ahead
            } else if (dx != 0 || dy != 0) {
                // An exit, a branch or an opening beside.
                if (cell_walkable(player, cx, cy) && (r0 < 0 || r < 0)) return false;
            }
        }
    }
    return true;
}

void player_attack_or_talk(tas_task* task) {
    if (!player) return;
    chara* c = chara_at(player->x + player->dir[0][0], player->y + player->dir[0][1], player);
    // Facing a peaceful keeper of an open shop is talking to settle up.
    if (c && shop_state.active && !shop_state.robbed && keeper_peaceful(c)) {
        const char* title = keeper_titles[species_of(c) == mon_shop_sister ? 1 : 0];
        turn_stage_create(task, &tas_ctr_shop_pay, tas_state_active, title, static_cast<int>(std::strlen(title)) + 1);
        return;
    }
    player->action[0] = plan_attack;
    chara_use_skill(task, player, 0);
}

void chara_use_skill(tas_task* task, chara* c, int skill) {
    if (!c) {
        tas_send(nullptr, task, msg_action_done, nullptr, 0);
        return;
    }
    const bool in_sight = in_player_area(c->x, c->y);
    const int cost = skill_mp_cost(skill, c);
    const bool sealed = c->ability[ab_skill_sealed] != 0 && c->ability[ab_skill_seal_immune] == 0 && skill != 0;
    // The mimic skill with nothing mimicked yet has nothing to do.
    const player_ext* pe = chara_pext(player);
    // The mimicked skill is read from the player's record, whoever c is; without that record the
    // mimic skill fails. This is what makes pe usable where row is swapped below.
    const bool nothing_mimicked =
        skill == skill_mimic && (!pe || pe->mimic_skill == 0 || !chara_is_mimicable_skill(pe->mimic_skill));
    if (c->mp < cost || sealed || nothing_mimicked || !skill_id_valid(skill)) {
        // The failed action becomes a wait in the current half of the turn, and the reply below is
        // still sent so that the waiting task goes on.
        c->action[c->step & 1] = plan_wait;
        if (in_sight && !c->fail_msg_shown) {
            c->fail_msg_shown = 1;
            char line[512];
            std::snprintf(line, sizeof line, "%sは何かをしようとしたができなかった。", chara_name(c));
            log_add(line);
        }
        tas_send(nullptr, task, msg_action_done, nullptr, 0);
        return;
    }
    fx_bar_drain(c, c, cost, 1);
    c->mp -= cost;
    const skill_def* row = skill_row(skill);
    if (c->kind == chara_monster && row->use_message[0] && in_sight) {
        char line[512];
        std::snprintf(line, sizeof line, "%s%s", chara_name(c), row->use_message);
        log_add(line);
    }
    // Swapped after the payment and the message, so both belong to the mimic skill itself and just
    // the action and effect come from the mimicked one.
    if (skill == skill_mimic) row = skill_row(pe->mimic_skill);
    act_start(task, c, skill_action_class(row->id), skill_effect_class(row->id));
}
