/*
 * Runs two pickers of the dungeon menu as tasks, one starting a skill and one shooting an arrow.
 * On creation each takes its cursor back from the player's record, opens its text window and
 * starts the selection input, whose messages then move the cursor, decide or cancel. A decision
 * pauses the picker, tells dungeon_task that the menu has closed and starts the action with the
 * picker as the task to answer. The action's msg_action_done is passed up to the parent, while a
 * cancel replies msg_closed_no_turn.
 */
#include "dungeon/commands/pickers.h"

#include <string>

#include "action/act.h"
#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/skill_def.h"
#include "data/task_registry.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/turn/player_move.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/sound.h"
#include "frontend/selectinput.h"
#include "screen/dialog_windows.h"
#include "screen/info_windows.h"
#include "screen/log_window.h"
#include "screen/menu_window.h"
#include "screen/window_text.h"

namespace {

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

ui_menu_record* record_of(tas_task* t) { return tas_rec<ui_menu_record>(t); }

// Refreshing a window after a message that may have ended the picker (a
// skill that answers at once runs the rest of the turn, which kills the
// menu and everything under it).
void refresh(tas_task* t, const tas_class* window) {
    if (t->state == tas_state_dead) return;
    if (tas_task* w = tas_find_child(t, window)) tas_send(t, w, msg_ui_refresh, nullptr, 0);
}

void clear_help() {
    if (current_run.help_on) log_clear();
}

// ---- the skill picker ----

void skill_create(tas_task* t) {
    ui_menu_record* r = record_of(t);
    player_ext* pe = chara_pext(player);
    // A record from a save or a snapshot may hold anything.
    r->page = clamp(pe ? pe->skill_cursor_element : 0, 0, element_count - 1);
    r->cursor = clamp(pe ? pe->skill_cursor_row : 0, 0, element_skill_levels - 1);
    // The seal is ignored when the immunity ability is set as well. The refusal comes before the
    // window and the selection input are created, so neither opens.
    if (player && player->ability[ab_skill_sealed] != 0 && player->ability[ab_skill_seal_immune] == 0) {
        se_play(se_refuse);
        log_add("スキルは封印されている。");
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        return;
    }
    se_play(se_select);
    // The blob is the record's address, not a copy of it, so the window is handed the same page
    // and cursor that the messages change.
    tas_create(t, &tas_scr_skilltextput, tas_state_active, &r, sizeof r);
    selectinput_start(t);
}

void skill_update(tas_task* t) {
    if (!current_run.help_on) return;
    char help[1024];
    skill_picker_help(record_of(t), help, sizeof help);
    log_show(help);
}

// Saving on destruction rather than on a decision keeps the place after a cancel too.
void skill_destroy(tas_task* t) {
    const ui_menu_record* r = record_of(t);
    if (player_ext* pe = chara_pext(player)) {
        pe->skill_cursor_element = r->page;
        pe->skill_cursor_row = r->cursor;
    }
}

void skill_decide(tas_task* t, ui_menu_record* r) {
    // The cursor moves over all element_skill_levels rows, so it can rest on one past the usable
    // level. Such a choice is ignored and the picker stays open, while too little MP closes it.
    if (!player || r->cursor >= skill_window_level(r->page)) return;  // past the usable skills
    const int skill = element_skill_table[r->page][r->cursor];
    if (player->mp < skill_mp_cost(skill, player)) {
        se_play(se_refuse);
        log_add("ＭＰが足りない。");
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        return;
    }
    if (player_ext* pe = chara_pext(player)) pe->limit_flags[limit_skills] = 0;
    tas_pause(t);
    // The help is cleared before the skill starts, since clearing afterwards could wipe lines the
    // action has logged.
    clear_help();
    tas_send(t, dungeon_task, msg_menu_closed, nullptr, 0);
    // The action answers the picker; it may do so at once.
    chara_use_skill(t, player, skill);
}

void skill_message(tas_msg* m) {
    tas_task* t = m->target;
    ui_menu_record* r = record_of(t);
    switch (m->type) {
    case msg_ui_ok:
        skill_decide(t, r);
        break;
    case msg_ui_cancel:
        clear_help();
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        break;
    case msg_action_done:
        // Returns instead of breaking, so the window is not refreshed once the parent has been
        // told.
        tas_send(t, t->parent, msg_action_done, nullptr, 0);
        return;
    case msg_ui_dir:
    case msg_ui_dir_repeat: {
        const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m);
        if (!d) return;
        const bool held = m->type == msg_ui_dir_repeat;
        if (!held && d->dx != 0) {
            se_play(se_select);
            // The second modulo brings a negative remainder back into range: with 7 elements, page
            // 0 and dx -1 give -1, then 6. A held key does not change the page.
            r->page = ((r->page + d->dx) % element_count + element_count) % element_count;
        }
        // The row is kept when the page changes and may lie past the new element's usable rows,
        // which skill_decide and skill_picker_help both check for.
        r->cursor = picker_row_move(r->cursor, d->dy, element_skill_levels, held);
        break;
    }
    default:
        return;
    }
    refresh(t, &tas_scr_skilltextput);
}

// ---- the arrow picker ----

floor_object* stack_at(int k) {
    const player_ext* pe = chara_pext(player);
    return pe && k >= 0 && k < arrow_kind_count ? pe->arrow_stack[k] : nullptr;
}

void arrow_create(tas_task* t) {
    ui_menu_record* r = record_of(t);
    const player_ext* pe = chara_pext(player);
    r->cursor = clamp(pe ? pe->arrow_cursor : 0, 0, arrow_kind_count - 1);
    se_play(se_select);
    tas_create(t, &tas_scr_arrowtextput, tas_state_active, &r, sizeof r);
    selectinput_start(t);
}

void arrow_update(tas_task* t) {
    if (!current_run.help_on) return;
    // Arrow kinds lie in a row in the item table, in the order of the stacks: cursor 2 is
    // item_arrow_first + 2. arrow_decide creates its arrow by the same sum.
    const item_def& d = item_def_table[item_arrow_first + record_of(t)->cursor];
    log_show(d.description ? d.description : "");
}

void arrow_destroy(tas_task* t) {
    if (player_ext* pe = chara_pext(player)) pe->arrow_cursor = record_of(t)->cursor;
}

void arrow_decide(tas_msg* m, ui_menu_record* r) {
    tas_task* t = m->target;
    item_instance* stack = object_item(stack_at(r->cursor));
    // An empty stack only sounds the refusal; the picker stays open for another choice.
    if (!stack || stack->value < 1) {
        se_play(se_refuse);
        return;
    }
    // No more keys are read: the selection input goes.
    tas_kill(m->sender);
    tas_pause(t);
    tas_send(t, dungeon_task, msg_menu_closed, nullptr, 0);
    clear_help();
    player_ext* pe = chara_pext(player);
    pe->limit_flags[limit_arrows] = 0;
    // The arrow is paid for before its flight. A stack of 1 drops to 0 and stays in its slot,
    // where the check above refuses it next time.
    stack->value -= 1;
    // A new arrow draws its count like any arrow; the count is then one.
    floor_object* arrow = item_object_new(item_arrow_first + r->cursor);
    if (item_instance* a = object_item(arrow)) a->value = 1;
    if (arrow) arrow->known = 1;
    act_shoot_arrow_start(t, arrow, player);
}

void arrow_message(tas_msg* m) {
    tas_task* t = m->target;
    ui_menu_record* r = record_of(t);
    switch (m->type) {
    case msg_ui_ok:
        arrow_decide(m, r);
        break;
    case msg_ui_cancel:
        clear_help();
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        break;
    case msg_action_done:
        tas_kill(m->sender);
        tas_send(t, t->parent, msg_action_done, nullptr, 0);
        break;
    case msg_ui_dir:
    case msg_ui_dir_repeat:
        if (const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m))
            r->cursor = picker_row_move(r->cursor, d->dy, arrow_kind_count, m->type == msg_ui_dir_repeat);
        break;
    default:
        break;
    }
}

}  // namespace

// With 6 rows, moving up from row 0 gives 5 on a new press and 0 when held. A step past an end
// lands on the opposite end itself, not on the remainder: row 4 plus 3 gives 0.
int picker_row_move(int cursor, int dy, int n, bool held) {
    if (n <= 0) return 0;
    const int c = cursor + dy;
    if (held) return clamp(c, 0, n - 1);
    return c < 0 ? n - 1 : (c >= n ? 0 : c);
}

void skill_picker_help(const ui_menu_record* r, char* out, int size) {
    if (size <= 0) return;
    // Set first, so that each early return below leaves an empty string.
    out[0] = 0;
    if (!r || r->page < 0 || r->page >= element_count || r->cursor < 0 || r->cursor >= skill_window_level(r->page)) return;
    const int skill = element_skill_table[r->page][r->cursor];
    const skill_def* s = skill_row(skill);
    if (!s) return;
    window_text w;
    w.add(s->description ? s->description : "");
    const player_ext* pe = chara_pext(player);
    // The copied skill's text is added only when one is stored and has a row in the table.
    if (skill == skill_mimic && pe && pe->mimic_skill != 0) {
        if (const skill_def* copied = skill_row(pe->mimic_skill)) {
            w.add("?");
            w.add(copied->description ? copied->description : "");
        }
    }
    w.store(out, static_cast<size_t>(size));
}

const tas_class tas_ctr_skillselect = {kind_controller, skill_create, skill_update, skill_destroy, skill_message,
                                       "tas_ctr_skillselect", sizeof(ui_menu_record)};
const tas_class tas_ctr_arrowselect = {kind_controller, arrow_create, arrow_update, arrow_destroy, arrow_message,
                                       "tas_ctr_arrowselect", sizeof(ui_menu_record)};
YP_REGISTER_CLASS(tas_ctr_skillselect);
YP_REGISTER_CLASS(tas_ctr_arrowselect);
