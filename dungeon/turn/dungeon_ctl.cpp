/*
 * Builds a run, tears it down, and routes messages between the turn logic and the screens.
 * Creation goes in a fixed order: the three lists, the player by new game or load, the screens,
 * the first floor, then the turn controller. After that the work is done by messages: each one is
 * matched by type, and the screen child concerned is looked up by class and paused, resumed or
 * sent the message. At the run's end the result is copied out of the live player before the parent
 * is told, because teardown then frees the player and the lists.
 */
#include "dungeon/turn/dungeon_ctl.h"

#include <cstdint>
#include <cstring>
#include <ctime>

#include "data/dungeon_def.h"
#include "data/job_def.h"
#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/floorgen/new_game.h"
#include "dungeon/world/run_tables.h"
#include "dungeon/turn/turn_ctl.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/shell.h"
#include "frontend/nowdata.h"
#include "screen/enemy_panel.h"
#include "screen/log_window.h"
#include "screen/map_view.h"
#include "screen/overlays.h"
#include "screen/particles.h"
#include "screen/sprites.h"
#include "screen/status_bar.h"

result_record run_result = {};

// dungeon_create makes every entry without a null test, so a new screen needs both a row here and
// a higher dungeon_screen_count.
const tas_class* const dungeon_screens[dungeon_screen_count] = {
    &tas_scr_flagclear,  &tas_scr_base,         &tas_scr_status,       &tas_scr_chara_obj,
    &tas_scr_particle_f, &tas_scr_particle_b,   &tas_scr_enemy_status, &tas_scr_textput,
    &tas_scr_bigmap,     &tas_scr_bigmap_point, &tas_scr_screenred,
};

// Reads the live player and floor_no, so it must run before dungeon_destroy. Without a player the
// fields taken from it become 0; score is left untouched.
void result_record_fill() {
    result_record& r = run_result;
    r.job_exp = 0;
    for (int g = 0; g < 8; ++g)
        for (int k = 0; k < 8; ++k) {
            const int j = job_group_table[g][k];
            if (j == job_none || !job_id_valid(j)) continue;
            // The price depends on the table row, not the job, and the halving drops the
            // remainder: a taken job in a row costing 5 adds 2.
            if (job_def_table[j].taken == 1) r.job_exp += job_cost[g] / 2;
        }
    const player_ext* pe = chara_pext(player);
    r.exp = pe ? pe->exp : 0;
    r.gold = pe ? pe->gold : 0;
    const bool valid = dungeon_no_valid(current_run.dungeon_no);
    const int last = valid ? dungeon_def_table[current_run.dungeon_no].last_floor : 0;
    // Being cleared means standing one past the last floor: with last_floor 15, floor 16 earns the
    // bonus and floor 15 does not.
    r.clear_bonus = valid && floor_no > last ? dungeon_def_table[current_run.dungeon_no].clear_bonus : 0;
    r.best_chain = pe ? pe->best_chain : 0;
    // Integer division again: with 15 floors the half is 7, so the flags count from floor 8 on. Up
    // to floor 7 they are all written as 0.
    const bool deep_enough = floor_no > last / 2;
    // limit_flag_count must not exceed result_flag_count, the size of r.flags.
    for (int i = 0; i < limit_flag_count; ++i) r.flags[i] = deep_enough && pe ? pe->limit_flags[i] : 0;
    r.date = static_cast<int32_t>(std::time(nullptr));
}

namespace {

// Found as every stage is found (a test's substitute first, then the
// registry); the screens have no stand-ins.
// A test's substitute for a screen stands where the screen would.
tas_task* screen_child(tas_task* dungeon, const tas_class* screen) {
    return tas_find_child(dungeon, turn_stage_class(screen));
}

// list_free_all passes untyped pointers, so these two restore the type before freeing.
void free_chara(void* c) { chara_free(static_cast<chara*>(c)); }
void free_object(void* o) { floor_object_free(static_cast<floor_object*>(o)); }

void dungeon_create(tas_task* t) {
    // Created without a blob, the task starts a new game.
    const uint8_t new_game = t->data ? *tas_rec<uint8_t>(t) : 1;
    dungeon_task = t;
    // Made before the branch, so that both ways of starting find the lists in place.
    chara_list = list_new_default();
    floor_object_list = list_new_default();
    bag_list = list_new_default();
    if (new_game) {
        player = player_new();
        new_game_setup();
    } else {
        nowdata_load();
    }
    for (const tas_class* screen : dungeon_screens) turn_stage_create(t, screen, tas_state_active, nullptr, 0);
    // Comes after the screens, since the floor change sends messages to dungeon_task, which passes
    // them to those children. A loaded run skips it and keeps what nowdata_load set up.
    if (new_game) floor_next(0);
    // Last, so that the first turn finds the floor and the screens ready.
    tas_create(t, &tas_ctr_dnormal, tas_state_active, nullptr, 0);
}

void dungeon_destroy(tas_task*) {
    dungeon_task = nullptr;
    if (player) {
        // The player may or may not be in chara_list. It is freed here only when the list does not
        // hold it; otherwise list_free_all below would free it a second time.
        bool listed = false;
        for (int i = 0; i < list_count(chara_list); ++i) listed = listed || list_get(chara_list, i) == player;
        if (!listed) chara_free(player);
    }
    list_free_all(chara_list, free_chara);
    chara_list = nullptr;
    player = nullptr;
    list_free_all(floor_object_list, free_object);
    floor_object_list = nullptr;
    list_free_all(bag_list, free_object);
    bag_list = nullptr;
}

// The blob goes on as it came.
void forward(tas_task* self, tas_task* child, const tas_msg* m) {
    // A missing child drops the message. The screen sees the dungeon task as sender, not the task
    // that first sent it.
    if (child) tas_send(self, child, m->type, m->blob, m->length);
}

void pause_screen(tas_task* self, const tas_class* screen) {
    if (tas_task* c = screen_child(self, screen)) tas_pause(c);
}
void resume_screen(tas_task* self, const tas_class* screen) {
    if (tas_task* c = screen_child(self, screen)) tas_resume(c);
}

void dungeon_message(tas_msg* m) {
    tas_task* self = m->target;
    switch (m->type) {
    // The result is filled between the kill and the send, while the player still exists.
    case msg_run_end:
        tas_kill(m->sender);
        result_record_fill();
        // The root kills this task on it: nothing of the run is touched after.
        tas_send(self, self->parent, msg_run_end, nullptr, 0);
        break;
    case msg_low_hp_flash: {
        tas_task* c = screen_child(self, &tas_scr_screenred);
        if (c) tas_resume(c);
        forward(self, c, m);
        break;
    }
    // Hiding resumes the panel as well, so a panel paused by the menu is running again when it
    // gets either message.
    case msg_enemy_panel_show:
    case msg_enemy_panel_hide: {
        tas_task* c = screen_child(self, &tas_scr_enemy_status);
        if (c) tas_resume(c);
        forward(self, c, m);
        break;
    }
    case msg_log_show:
        forward(self, screen_child(self, &tas_scr_textput), m);
        break;
    case msg_log_clear:
        forward(self, screen_child(self, &tas_scr_textput), m);
        break;
    // Must name the same screens as msg_menu_closed. Nothing remembers which were paused before,
    // so closing resumes all three regardless.
    case msg_menu_opened:
        pause_screen(self, &tas_scr_bigmap);
        pause_screen(self, &tas_scr_bigmap_point);
        pause_screen(self, &tas_scr_enemy_status);
        break;
    case msg_menu_closed:
        resume_screen(self, &tas_scr_bigmap);
        resume_screen(self, &tas_scr_bigmap_point);
        resume_screen(self, &tas_scr_enemy_status);
        break;
    // The map and its points are resumed because an open menu may have paused them; the scene
    // beneath is paused while the full map covers it.
    case msg_map_full: {
        tas_task* c = screen_child(self, &tas_scr_bigmap);
        if (c) tas_resume(c);
        forward(self, c, m);
        resume_screen(self, &tas_scr_bigmap_point);
        pause_screen(self, &tas_scr_chara_obj);
        pause_screen(self, &tas_scr_base);
        break;
    }
    // Undoes only the pauses of msg_map_full; the map itself was already resumed there.
    case msg_map_normal:
        forward(self, screen_child(self, &tas_scr_bigmap), m);
        resume_screen(self, &tas_scr_chara_obj);
        resume_screen(self, &tas_scr_base);
        break;
    case msg_exp_popup:
        forward(self, screen_child(self, &tas_scr_status), m);
        break;
    case msg_exp_popup_hide:
        forward(self, screen_child(self, &tas_scr_status), m);
        break;
    default:
        break;
    }
}

}  // namespace

const tas_class tas_ctr_dungeon = {kind_controller, dungeon_create, nullptr, dungeon_destroy, dungeon_message, "tas_ctr_dungeon"};
YP_REGISTER_CLASS(tas_ctr_dungeon);
