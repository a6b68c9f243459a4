/*
 * A cursor kept as an offset from the player is turned into a character or an object at each
 * update, under the limits of what the player can see. Deciding on a find pauses the look and
 * starts an information task with that pointer as its blob. The information task only reports
 * msg_info_closed; the look then kills it and resumes. The tasks share their ui_menu_record with
 * their windows by pointer, and look_record finds that record for any of the three classes.
 */
#include "dungeon/commands/look.h"

#include "data/ability_def.h"
#include "data/task_registry.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/sound.h"
#include "frontend/selectinput.h"
#include "screen/dialog_windows.h"
#include "screen/info_windows.h"
#include "screen/log_window.h"

namespace {

struct chara_info_record {
    chara* blob;  // the creation blob
    ui_menu_record menu;
};
struct object_info_record {
    floor_object* blob;  // the creation blob
    ui_menu_record menu;
};

// A null character counts as lacking the ability, so a false result also proves that the pointer
// is not null.
bool lacks(const chara* c, int ability) { return !c || c->ability[ability] == 0; }

// ---- the look ----

void look_create(tas_task* t) {
    ui_menu_record* r = tas_rec<ui_menu_record>(t);
    r->column = 0;
    r->row = 0;
    se_play(se_select);
    tas_create(t, &tas_scr_lookcursorput, tas_state_active, &r, sizeof r);
    selectinput_start(t);
}

// Moves change only the offset; the name line, the panel and the two pointers follow here.
void look_update(tas_task* t) { look_at_cursor(tas_rec<ui_menu_record>(t), t); }

void look_message(tas_msg* m) {
    tas_task* t = m->target;
    ui_menu_record* r = tas_rec<ui_menu_record>(t);
    switch (m->type) {
    case msg_ui_dir:
    case msg_ui_dir_repeat:
        if (const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m)) look_cursor_move(r, d->dx, d->dy);
        break;
    case msg_ui_ok: {
        // Looked up again because the cursor may have moved since the last update. This can write
        // the name and show the enemy panel, so both are taken away only afterwards.
        look_at_cursor(r, t);
        if (current_run.help_on) log_clear();
        tas_send(t, dungeon_task, msg_enemy_panel_hide, nullptr, 0);
        tas_pause(t);
        if (r->character) {
            chara* c = r->character;
            tas_create(t, &tas_ctr_chara_info, tas_state_active, &c, sizeof c);
        } else if (r->object) {
            floor_object* o = r->object;
            tas_create(t, &tas_ctr_object_info, tas_state_active, &o, sizeof o);
        } else {
            // Nothing was found, so no child will report back and the look has to resume itself.
            se_play(se_refuse);
            tas_resume(t);
        }
        break;
    }
    case msg_ui_cancel:
        if (current_run.help_on) log_clear();
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        break;
    case msg_info_closed:
        tas_kill(m->sender);
        tas_resume(t);
        break;
    default:
        break;
    }
}

// ---- character information ----

void chara_info_create(tas_task* t) {
    chara_info_record* rec = tas_rec<chara_info_record>(t);
    ui_menu_record* r = &rec->menu;
    r->character = rec->blob;
    r->page = 0;
    // The index of the last page, so 0 means a single page.
    r->pages = chara_info_pages(rec->blob);
    se_play(se_select);
    tas_create(t, &tas_scr_charainfoput, tas_state_active, &r, sizeof r);
    selectinput_start(t);
}

void chara_info_message(tas_msg* m) {
    tas_task* t = m->target;
    ui_menu_record* r = &tas_rec<chara_info_record>(t)->menu;
    switch (m->type) {
    case msg_ui_cancel:
        tas_send(t, t->parent, msg_info_closed, nullptr, 0);
        break;
    // Held keys are not handled, so one press turns one page. With pages at 2, going right from
    // page 2 gives 0 and going left from page 0 gives 2.
    case msg_ui_dir: {
        const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m);
        if (!d || d->dx == 0 || r->pages <= 0) break;
        se_play(se_select);
        r->page += d->dx;
        if (r->page > r->pages) r->page = 0;
        if (r->page < 0) r->page = r->pages;
        tas_send(t, tas_find_child(t, &tas_scr_charainfoput), msg_ui_refresh, nullptr, 0);
        break;
    }
    default:
        break;
    }
}

// ---- object information ----

void object_info_create(tas_task* t) {
    object_info_record* rec = tas_rec<object_info_record>(t);
    ui_menu_record* r = &rec->menu;
    r->object = rec->blob;
    se_play(se_select);
    tas_create(t, &tas_scr_objectinfoput, tas_state_active, &r, sizeof r);
    selectinput_start(t);
}

void object_info_message(tas_msg* m) {
    if (m->type == msg_ui_cancel) tas_send(m->target, m->target->parent, msg_info_closed, nullptr, 0);
}

}  // namespace

// The bright map goes first and overrides the room. With it, a player at (20, 10) gets columns 10
// to 30 and rows 5 to 15, which covers the cursor's whole reach of 4 columns and 3 rows, so the
// box then hides nothing. A room from x 3 to 8 gives 2 to 9.
seen_box look_seen_box() {
    const int px = player ? player->x : 0, py = player ? player->y : 0;
    if (!lacks(player, ab_bright_map)) return {px - 10, py - 5, px + 10, py + 5};
    const int room_no = player ? room_at(px, py) : -1;
    if (room_no >= 0 && room_no < room_count) {
        const room& rm = room_table[room_no];
        return {rm.x1 - 1, rm.y1 - 1, rm.x2 + 1, rm.y2 + 1};
    }
    return {px - 1, py - 1, px + 1, py + 1};
}

void look_at_cursor(ui_menu_record* r, tas_task* look) {
    // Both are cleared first, so that each way out leaves at most one of them set.
    r->character = nullptr;
    r->object = nullptr;
    if (!player) return;
    const seen_box box = look_seen_box();
    const int x = player->x + r->column, y = player->y + r->row;
    // The cursor can point beyond the map near its edge, so the cell is tested before it is looked
    // up.
    chara* c = cell_in_map(x, y) ? chara_at(x, y, nullptr) : nullptr;
    // An invisible character needs a player who can see such. One that fails the test is passed
    // over without a trace, and the object on its cell is named instead.
    if (c && (lacks(c, ab_invisible) || !lacks(player, ab_see_invisible)) && box.holds(x, y)) {
        r->character = c;
        log_show(chara_name(c));
        if (c->kind == chara_monster && !lacks(player, ab_inspect_monster))
            tas_send(look, dungeon_task, msg_enemy_panel_show, &c, sizeof c);
        return;
    }
    floor_object* o = cell_in_map(x, y) ? floor_object_at(x, y) : nullptr;
    // An undiscovered trap is treated as an empty cell unless the player senses traps, so that the
    // look does not give it away.
    const bool hidden_trap = o && o->kind == obj_trap && !o->known && lacks(player, ab_sense_traps);
    if (o && box.holds(x, y) && !hidden_trap) {
        r->object = o;
        log_show(window_object_name(o));
    } else {
        log_clear();
    }
    tas_send(look, dungeon_task, msg_enemy_panel_hide, nullptr, 0);
}

// Each axis stops on its own, so a diagonal move at the edge still slides along it: from column 4,
// row 0, a step of {1, 1} gives column 4, row 1.
void look_cursor_move(ui_menu_record* r, int dx, int dy) {
    auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); };
    r->column = clamp(r->column + dx, -4, 4);
    r->row = clamp(r->row + dy, -3, 3);
}

// The class decides where the record lies: the look's task data is the menu record itself, while
// the information tasks have their blob pointer in front of it. Other classes give null.
ui_menu_record* look_record(tas_task* t) {
    if (!t) return nullptr;
    if (t->cls == &tas_ctr_look) return tas_rec<ui_menu_record>(t);
    if (t->cls == &tas_ctr_chara_info) return &tas_rec<chara_info_record>(t)->menu;
    if (t->cls == &tas_ctr_object_info) return &tas_rec<object_info_record>(t)->menu;
    return nullptr;
}

const tas_class tas_ctr_look = {kind_controller, look_create, look_update, nullptr, look_message, "tas_ctr_look",
                                sizeof(ui_menu_record)};
const tas_class tas_ctr_chara_info = {kind_controller, chara_info_create, nullptr, nullptr, chara_info_message,
                                      "tas_ctr_chara_info", sizeof(chara_info_record)};
const tas_class tas_ctr_object_info = {kind_controller, object_info_create, nullptr, nullptr, object_info_message,
                                       "tas_ctr_object_info", sizeof(object_info_record)};
YP_REGISTER_CLASS(tas_ctr_look);
YP_REGISTER_CLASS(tas_ctr_chara_info);
YP_REGISTER_CLASS(tas_ctr_object_info);
