/*
 * A list task shows the jobs of one group, and a question task laid over it asks for confirmation.
 * Both tasks hand their window a pointer to their own ui_menu_record, so a move changes the record
 * and then asks the window to redraw. Choosing a job pauses the list and starts the question,
 * whose answer comes back as msg_ui_yes or msg_ui_no. A yes with enough experience starts an
 * effect and a wait, and only the end of that wait changes the player. The taken flag in
 * job_def_table then keeps the job out of later lists.
 */
#include "dungeon/commands/job_change.h"

#include <cstdio>

#include "action/act.h"
#include "data/ability_def.h"
#include "data/job_def.h"
#include "data/task_registry.h"
#include "dungeon/commands/yesno.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/item_abilities.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/sound.h"
#include "frontend/selectinput.h"
#include "screen/effects.h"
#include "screen/info_windows.h"
#include "screen/log_window.h"
#include "screen/menu_window.h"

const char job_short_exp_line[] = "経験値が足りないため転職できない。";

namespace {

constexpr int job_groups = 8;
constexpr int skill_level_max = 6;
// 知恵の宮殿: its player never gains maximum HP; a change's HP growth goes to MP.
constexpr int dungeon_no_hp_growth = 11;

}  // namespace

// The cursor counts only jobs that can still be chosen, not places in the table. With places 3,
// empty, 5 (taken), 7, cursor 0 gives job 3 and cursor 1 gives job 7, while cursor 2 runs out and
// gives job_none.
int job_selected(const ui_menu_record* r) {
    if (!r || r->page < 0 || r->page >= job_groups) return job_none;
    int left = r->cursor;
    for (int k = 0; k < 8; ++k) {
        const int j = job_group_table[r->page][k];
        // The id has to pass both tests before it may index job_def_table.
        if (j == job_none || !job_id_valid(j) || job_def_table[j].taken) continue;
        if (left == 0) return j;
        --left;
    }
    return job_none;
}

// A page without a cost entry costs 0. Halving drops the remainder, so 301 becomes 150.
int job_change_cost(int page) {
    if (page < 0 || page >= job_cost_count) return 0;
    const int cost = job_cost[page];
    return player && player->ability[ab_job_half_cost] != 0 ? cost / 2 : cost;
}

// The experience is not compared with the cost here; the caller must have done that, as
// jobchange_message does on a yes.
void job_change_apply(int job, int cost) {
    player_ext* pe = chara_pext(player);
    if (!pe || !job_id_valid(job)) return;
    job_def& d = job_def_table[job];
    d.taken = 1;
    pe->exp -= cost;
    if (player->ability[ab_job_half_cost] != 0) item_remove_equipped_ability(ab_job_half_cost);

    // A character type outside 0..5 grows by row 0 of the table.
    const int type = pe->chara_type >= 0 && pe->chara_type < 6 ? pe->chara_type : 0;
    const int* g = chara_growth_table[type];
    const int* j = d.growth;
    // Negative growth lowers the current values too, as the change always
    // did: HP may stand at 0 until the next hit or regeneration.
    if (current_run.dungeon_no == dungeon_no_hp_growth) {
        // With growth of 3 HP and 2 MP from the character and 4 and 1 from the job, MP rises by 10
        // here; elsewhere HP would rise by 7 and MP by 3.
        const int mp = g[0] + g[1] + j[0] + j[1];
        player->max_mp += mp;
        player->mp += mp;
    } else {
        player->max_hp += g[0] + j[0];
        player->hp += g[0] + j[0];
        player->max_mp += g[1] + j[1];
        player->mp += g[1] + j[1];
    }
    player->strength += g[2] + j[2];
    player->dexterity += g[3] + j[3];
    player->magic += g[4] + j[4];
    for (int e = 0; e < element_count; ++e) {
        // Only the upper end is bounded: level 5 with 3 more stops at 6.
        int level = pe->skill_level[e] + d.skills[e];
        if (level > skill_level_max) level = skill_level_max;
        pe->skill_level[e] = level;
    }
    for (int a : d.abilities) {
        // Counted up rather than set, so an ability already there from another source is added to.
        if (ability_id_valid(a)) pe->base_ability[a] += 1;
    }
    // Recompute and clamp come last, when the growth and the abilities are all in.
    chara_recompute(player);
    chara_clamp(player);
}

namespace {

// The altar stays the first field, since the creation blob fills the record from its start.
struct jobchange_record {
    floor_object* altar;  // the creation blob
    ui_menu_record menu;
    uint8_t short_exp;    // the last yes found too little experience: said until the next key
};

jobchange_record* jc_of(tas_task* t) { return tas_rec<jobchange_record>(t); }

void refresh(tas_task* t) {
    if (tas_task* w = tas_find_child(t, &tas_scr_jobchagetextput)) tas_send(t, w, msg_ui_refresh, nullptr, 0);
}

void jobchange_create(tas_task* t) {
    jobchange_record* r = jc_of(t);
    r->menu.object = r->altar;
    r->menu.page = 0;
    // This is the last page's index, 7, and not the number of pages.
    r->menu.pages = job_groups - 1;
    r->menu.cursor = 0;
    se_play(se_select);
    ui_menu_record* menu = &r->menu;
    tas_create(t, &tas_scr_jobchagetextput, tas_state_active, &menu, sizeof menu);
    selectinput_start(t);
}

void jobchange_update(tas_task* t) {
    if (!current_run.help_on) return;
    jobchange_record* r = jc_of(t);
    if (r->short_exp) {
        log_show(job_short_exp_line);
        return;
    }
    const int job = job_selected(&r->menu);
    log_show(job_id_valid(job) && job_def_table[job].description ? job_def_table[job].description : "");
}

// A fresh press wraps and a held key stops at the ends: from row 7 down, a press goes to 0 and a
// repeat stays at 7. Only a fresh press turns the page. The cursor may rest on a row without a
// job, which the decide key then refuses.
void jobchange_move(tas_task* t, const tas_msg* m) {
    const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m);
    if (!d) return;
    ui_menu_record* r = &jc_of(t)->menu;
    int c = r->cursor + d->dy;
    if (m->type == msg_ui_dir) {
        if (d->dx != 0) {
            se_play(se_select);
            // Adding job_groups keeps the result positive: from page 0 to the left, -1 + 8 gives
            // page 7.
            r->page = ((r->page + d->dx) % job_groups + job_groups) % job_groups;
        }
        c = c < 0 ? 7 : (c > 7 ? 0 : c);
    } else {
        c = c < 0 ? 0 : (c > 7 ? 7 : c);
    }
    r->cursor = c;
    refresh(t);
}

void jobchange_change(tas_task* t) {
    jobchange_record* r = jc_of(t);
    se_play(se_job_change);
    // Cost and job are read before anything changes, because job_change_apply marks the job taken,
    // which shifts the list, and may spend the half-cost ability.
    const int cost = job_change_cost(r->menu.page);
    const int job = job_selected(&r->menu);
    if (r->altar) {
        // The altar leaves the floor's list before it is freed, and both pointers to it are
        // cleared because the window shares the menu record.
        list_remove_item(floor_object_list, r->altar);
        floor_object_free(r->altar);
        r->altar = nullptr;
        r->menu.object = nullptr;
    }
    if (player_ext* pe = chara_pext(player)) pe->job_floor = floor_no;
    job_change_apply(job, cost);
    tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
}

void jobchange_message(tas_msg* m) {
    tas_task* t = m->target;
    jobchange_record* r = jc_of(t);
    switch (m->type) {
    case msg_ui_dir:
    case msg_ui_dir_repeat:
        r->short_exp = 0;
        jobchange_move(t, m);
        break;
    case msg_ui_ok: {
        r->short_exp = 0;
        const int job = job_selected(&r->menu);
        if (job == job_none) {
            se_play(se_refuse);
            break;
        }
        // The list stays paused until a no, or a yes without enough experience, resumes it.
        tas_pause(t);
        tas_create(t, &tas_ctr_jobdata_put, tas_state_active, &job, sizeof job);
        break;
    }
    case msg_ui_cancel:
        if (current_run.help_on) log_clear();
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        break;
    case msg_ui_yes: {
        // The question's own task asked; killing the sender takes its window
        // and its yes/no with it.
        tas_kill(m->sender);
        const player_ext* pe = chara_pext(player);
        // This is the only check of the experience, so a job that is too dear can still be chosen
        // and asked about. Having exactly the cost is enough.
        if (!pe || pe->exp < job_change_cost(r->menu.page)) {
            se_play(se_refuse);
            r->short_exp = 1;
            tas_resume(t);
            break;
        }
        if (current_run.help_on) log_clear();
        fx_meffect3(player->x, player->y);
        // The list is not resumed on this path; the change follows when the wait reports
        // msg_effect_done.
        wait_start(t, 100, msg_effect_done);
        break;
    }
    case msg_ui_no:
        tas_kill(m->sender);
        tas_resume(t);
        break;
    case msg_effect_done:
        tas_kill(m->sender);
        jobchange_change(t);
        break;
    default:
        break;
    }
}

// ---- the question ----

void jobdata_create(tas_task* t) {
    ui_menu_record* r = tas_rec<ui_menu_record>(t);  // mode: the job, from the blob
    se_play(se_select);
    // An id outside the table falls back to job 0, so that there is a name to read.
    const int job = job_id_valid(r->mode) ? r->mode : 0;
    char question[512];
    std::snprintf(question, sizeof question,
                  "@4%s@7に転職します。?よろしいですか？?　　　は　い　　　　　　　いいえ", job_def_table[job].name);
    const char* q = question;
    tas_create(t, &tas_ctr_yesnoselect, tas_state_active, &q, sizeof q);
    tas_create(t, &tas_scr_jobdatatextput, tas_state_active, &r, sizeof r);
}

void jobdata_message(tas_msg* m) {
    if (m->type != msg_ui_yes && m->type != msg_ui_no) return;
    tas_task* t = m->target;
    tas_kill(m->sender);
    // The answer goes on with this task as its sender, which is how the list knows which task to
    // kill.
    tas_send(t, t->parent, m->type, nullptr, 0);
}

}  // namespace

ui_menu_record* job_change_menu(tas_task* t) { return &jc_of(t)->menu; }

const tas_class tas_ctr_jobchange = {kind_controller, jobchange_create, jobchange_update, nullptr, jobchange_message,
                                     "tas_ctr_jobchange", sizeof(jobchange_record)};
const tas_class tas_ctr_jobdata_put = {kind_controller, jobdata_create, nullptr, nullptr, jobdata_message,
                                       "tas_ctr_jobdata_put", sizeof(ui_menu_record)};
YP_REGISTER_CLASS(tas_ctr_jobchange);
YP_REGISTER_CLASS(tas_ctr_jobdata_put);
