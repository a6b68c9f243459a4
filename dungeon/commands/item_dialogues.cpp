/*
 * Carries the item commands that need several steps through messages. Each create function checks
 * whether the command can go ahead and then either sends its own task the next message or starts a
 * list, window or wait under it; the message handler picks up from there until a reply goes to the
 * parent. Equipping, reading and using a stone share one record layout, while the details task
 * keeps a menu record that its text window reads through a pointer. Game state must be settled
 * before the reply is sent, because the receiver may close the menu and this task inside that
 * call.
 */
#include "dungeon/commands/item_dialogues.h"

#include <string>

#include "action/act.h"
#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/table_classes.h"
#include "data/task_registry.h"
#include "dungeon/commands/item_commands.h"
#include "dungeon/commands/item_picker.h"
#include "dungeon/items/item_names.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/item_abilities.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/sound.h"
#include "frontend/selectinput.h"
#include "screen/effects.h"
#include "screen/info_windows.h"
#include "screen/log_window.h"
#include "screen/menu_window.h"
#include "screen/window_text.h"

namespace {

const char cursed_line[] = "呪われていて装備を外す事ができない。";

// The small dialogues' record: the creation blob, then what they learn.
struct small_record {
    // Must stay the first member: the task is created with this blob and finds it again at the
    // start of its record.
    item_dialogue_blob blob;  // the object and the list it came from
    floor_object* second;     // the ring taken off, or the scroll's target
    int element;              // the stone's element (an index, never a pointer into the player)
    // Set once the scroll has left its list and cleared before it is freed or put back, so that
    // read_put_back and read_destroy never both deal with the same object.
    uint8_t holding;          // the scroll is out of every list, held here
};

small_record* small_of(tas_task* t) { return tas_rec<small_record>(t); }

// With help on, the log window shows the help text, which has to go before a result line is added.
// With help off the log holds ordinary lines and is left alone.
void help_clear() {
    if (current_run.help_on) log_clear();
}

void menu_closed(tas_task* t) { tas_send(t, dungeon_task, msg_menu_closed, nullptr, 0); }

bool has(const chara* c, int ability) { return c && c->ability[ability] != 0; }

// ---- equip ----

int worn_rings() {
    // A worn ring stays in bag_list with its equipped flag set, so walking the bag finds it.
    int n = 0;
    for (int i = 0; i < list_count(bag_list); ++i) {
        const item_instance* it = object_item(static_cast<floor_object*>(list_get(bag_list, i)));
        if (it && it->def && it->def->category == cat_ring && it->equipped) ++n;
    }
    return n;
}

// The ring places are the player's own plus those given by ab_ring_slot. With ring_slots 2 and an
// ability value of 1 there are 3 places: two worn rings let the new one go straight on, three open
// the swap list.
void equip_create(tas_task* t) {
    const player_ext* pe = chara_pext(player);
    const int places = (pe ? pe->ring_slots : 0) + (player ? player->ability[ab_ring_slot] : 0);
    if (worn_rings() < places) {
        tas_send(nullptr, t, msg_equip_now, nullptr, 0);
        return;
    }
    const int32_t mode = pick_ring_swap;
    tas_create(t, &tas_ctr_itemselect, tas_state_active, &mode, sizeof mode);
}

// Last step of both routes, with or without a swap. The equipped flag is set before
// equip_abilities_recount, which would otherwise work from the old set of rings. A curse on the
// new ring does not stop it from being worn; it only adds a second log line.
void equip_now(tas_task* t, const std::string& prefix) {
    floor_object* ring = small_of(t)->blob.object;
    if (player_ext* pe = chara_pext(player)) pe->limit_flags[limit_rings] = 0;
    menu_closed(t);
    se_play(se_equip_arrow);
    item_identify(ring);
    log_add((prefix + item_display_name(ring) + "を装備した。").c_str());
    if (item_instance* it = object_item(ring)) it->equipped = 1;
    if (item_has_ability(ring, ab_cursed)) log_add((std::string(item_display_name(ring)) + "は呪われている。").c_str());
    equip_abilities_recount();
    tas_send(t, t->parent, msg_action_done, nullptr, 0);
}

void equip_message(tas_msg* m) {
    tas_task* t = m->target;
    switch (m->type) {
    case msg_equip_now:
        equip_now(t, "");
        break;
    case msg_item_chosen: {
        floor_object* const* chosen = tas_msg_as<floor_object*>(m);
        tas_kill(m->sender);
        help_clear();
        floor_object* old = chosen ? *chosen : nullptr;
        small_of(t)->second = old;
        // A cursed ring cannot be taken off, so the swap ends here before either equipped flag has
        // changed, and no turn is used. A null choice ends the same way.
        if (!old || item_has_ability(old, ab_cursed)) {
            se_play(se_refuse);
            log_add(cursed_line);
            tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
            break;
        }
        // The prefix joins both halves of the swap in one log line: old ring A and new ring B give
        // "Aの装備を外してBを装備した。".
        const std::string prefix = std::string(item_display_name(old)) + "の装備を外して";
        // Cleared before equip_now, so that its single recount sees the old ring off and the new
        // one on.
        if (item_instance* it = object_item(old)) it->equipped = 0;
        equip_now(t, prefix);
        break;
    }
    case msg_item_cancel:
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        break;
    case msg_item_none:
        // No worn ring to offer (only when every ring place is gone): as a
        // cancel, rather than a list that waits with nothing on it.
        tas_kill(m->sender);
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        break;
    case msg_closed_no_turn:
    case msg_action_done:
        tas_kill(m->sender);
        tas_send(t, t->parent, m->type, nullptr, 0);
        break;
    default:
        break;
    }
}

// ---- read ----

int kind_of(const floor_object* o) { return object_item_kind(o); }

// Takes the cost and the scroll before a target is asked for. read_message ignores a cancel from
// the target list, so nothing here ever has to be given back.
void read_create(tas_task* t) {
    small_record* r = small_of(t);
    floor_object* scroll = r->blob.object;
    const bool free_read = has(player, ab_scroll_free);
    // Reading costs 10 MP: with 9 it is refused, with 10 it goes ahead and leaves 0.
    // ab_scroll_free waives both the check and the cost.
    if (!player || (player->mp < 10 && !free_read)) {
        se_play(se_refuse);
        log_add("ＭＰが足りない。");
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        return;
    }
    if (player_ext* pe = chara_pext(player)) pe->limit_flags[limit_scrolls] = 0;
    if (!free_read) {
        // Called while mp still has its old value; the subtraction comes after.
        fx_bar_drain(player, player, 10, 1);
        player->mp -= 10;
    }
    // Out of its list before the target list opens, so the scroll cannot be offered as its own
    // target.
    if (r->blob.list) list_remove_item(r->blob.list, scroll);
    r->holding = 1;
    const item_instance* it = object_item(scroll);
    if (it && it->def && it->def->target_mode == 1) {
        const int32_t mode = pick_spell_target;
        tas_create(t, &tas_ctr_itemselect, tas_state_active, &mode, sizeof mode);
    } else {
        tas_send(nullptr, t, msg_read_now, nullptr, 0);
    }
}

// Both routes meet here, with or without a target. The rest waits for the log: its msg_log_read_1
// starts the flash and a wait, the msg_effect_done of that wait starts the scroll's effect, and
// the effect's reply ends the command.
void read_now(tas_task* t) {
    menu_closed(t);
    item_identify(small_of(t)->blob.object);
    log_flush(t, msg_log_read_1);
}

// The scroll's last use frees it; a use left sends it back where it came
// from, or beside the player when the bag is full or its cell has been
// taken meanwhile.
void read_put_back(small_record* r) {
    floor_object* scroll = r->blob.object;
    item_instance* it = object_item(scroll);
    if (!r->holding) return;
    r->holding = 0;
    // The value counts the uses left after this one. A scroll with value 2 goes back with 1, then
    // with 0, and is freed after the third reading.
    if (!it || it->value <= 0) {
        floor_object_free(scroll);
        return;
    }
    it->value -= 1;
    const player_ext* pe = chara_pext(player);
    // A bag page holds 8 objects, so 2 pages are full at 16.
    const bool bag_full = pe && list_count(bag_list) >= pe->bag_pages * 8;
    const bool from_floor = r->blob.list == floor_object_list;
    // The scroll keeps the x and y it had on the floor, and that cell may have been filled while
    // the effect ran. A scroll that came without a list is placed near the player too.
    if (bag_full || !r->blob.list || (from_floor && floor_object_at(scroll->x, scroll->y))) {
        floor_object_place_near(scroll, player ? player->x : scroll->x, player ? player->y : scroll->y);
        return;
    }
    list_append(r->blob.list, scroll);
}

void read_message(tas_msg* m) {
    tas_task* t = m->target;
    small_record* r = small_of(t);
    switch (m->type) {
    case msg_item_none:
        tas_kill(m->sender);
        help_clear();
        log_add("魔法をかける対象がない。");
        // Sent to itself rather than to the parent, so that the scroll still passes through
        // read_put_back. The MP and one use are spent although nothing was enchanted.
        tas_send(nullptr, t, msg_action_done, nullptr, 0);
        break;
    case msg_item_chosen: {
        floor_object* const* chosen = tas_msg_as<floor_object*>(m);
        tas_kill(m->sender);
        help_clear();
        r->second = chosen ? *chosen : nullptr;
        read_now(t);
        break;
    }
    case msg_read_now:
        read_now(t);
        break;
    case msg_log_read_1:
        // The log window answered: it lives on.
        if (player) fx_meffect1(player->x, player->y);
        wait_start(t, 50, msg_effect_done);
        break;
    case msg_effect_done: {
        tas_kill(m->sender);
        const int kind = kind_of(r->blob.object);
        const item_instance* it = object_item(r->blob.object);
        // Three ways on: a scroll without an item target acts through the player, one read on the
        // companion gets a log answer, and the others start their effect on the chosen object.
        // Each is expected to come back to this task as a message handled below.
        if (!it || !it->def || it->def->target_mode != 1) {
            act_start(t, player, item_read_action_class(kind), item_read_effect_class(kind));
        } else if (kind_of(r->second) == item_companion) {
            companion_item_reply(t, r->blob.object);
        } else {
            eff_start(t, item_read_effect_class(kind), player, player, r->second, msg_action_done, 0, 0);
        }
        break;  // the reply may have closed the menu, this dialogue with it
    }
    case msg_closed_no_turn:
    case msg_action_done:
        tas_kill(m->sender);
        // Before the reply, since the parent may close this dialogue inside it, and read_destroy
        // would then free a scroll that still has uses left.
        read_put_back(r);
        tas_send(t, t->parent, m->type, nullptr, 0);
        break;
    default:
        break;  // the target list cannot be left: the scroll is read
    }
}

// A dialogue killed with its menu before the scroll went back (the run
// ending under it) must not lose the object it holds.
void read_destroy(tas_task* t) {
    small_record* r = small_of(t);
    // Once holding is clear, the scroll has been freed or handed back to the floor or a list, and
    // must not be touched here.
    if (r->holding) floor_object_free(r->blob.object);
    r->holding = 0;
}

// ---- details ----

struct details_record {
    // First in the record because the creation blob is this bare pointer.
    floor_object* ring;  // the creation blob
    ui_menu_record menu;
};

ui_menu_record* details_of(tas_task* t) { return &tas_rec<details_record>(t)->menu; }

void details_create(tas_task* t) {
    details_record* d = tas_rec<details_record>(t);
    d->menu.object = d->ring;
    d->menu.cursor = 0;
    d->menu.page = 0;
    // Filled before the text window is created, so the window finds the lines ready.
    item_recipe_lines(&d->menu);
    se_play(se_select);
    // The blob is the pointer, not a copy of the record, so the window reads the same cursor, page
    // and recipe texts that details_message changes.
    ui_menu_record* menu = &d->menu;
    tas_create(t, &tas_scr_ringtextput, tas_state_active, &menu, sizeof menu);
    selectinput_start(t);
}

void details_update(tas_task* t) {
    if (!current_run.help_on) return;
    const ui_menu_record* r = details_of(t);
    const int first = 3 * (r->page < 0 ? 0 : r->page);
    std::string text;
    for (int k = 0; k < 3; ++k) {
        if (k) text += " ?";
        const int line = first + k;
        if (line < 15) text += r->recipe_texts[line];
    }
    log_show(text.c_str());
}

void details_message(tas_msg* m) {
    tas_task* t = m->target;
    ui_menu_record* r = details_of(t);
    switch (m->type) {
    case msg_ui_ok:
        se_play(se_select);
        // pages is the last page index, not a count: with pages 2 the button goes 0, 1, 2 and back
        // to 0.
        r->page = r->page >= r->pages ? 0 : r->page + 1;
        break;
    case msg_ui_dir:
    case msg_ui_dir_repeat: {
        const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m);
        if (!d) break;
        // Another ability has its own recipes and perhaps fewer pages, so the old page number may
        // not exist there.
        if (d->dy != 0) r->page = 0;
        // Eight rows, 0 to 7. A fresh press wraps, so up from 0 lands on 7; a held key stops at
        // the end and stays on 0.
        int c = r->cursor + d->dy;
        if (m->type == msg_ui_dir)
            c = c < 0 ? 7 : (c > 7 ? 0 : c);
        else
            c = c < 0 ? 0 : (c > 7 ? 7 : c);
        r->cursor = c;
        item_recipe_lines(r);
        break;
    }
    case msg_ui_cancel:
        help_clear();
        tas_send(t, t->parent, msg_action_cancel, nullptr, 0);
        break;
    default:
        break;
    }
}

// ---- magic stone ----

const char* const element_names[element_count] = {"火", "風", "水", "土", "光", "闇", "虚無"};

void use_create(tas_task* t) {
    small_record* r = small_of(t);
    r->element = magic_stone_element(kind_of(r->blob.object));
    const player_ext* pe = chara_pext(player);
    // Without player data or a valid element the level counts as 6, so the same test refuses those
    // cases. A level of 5 passes and becomes 6.
    const int level = pe && r->element >= 0 ? pe->skill_level[r->element] : 6;
    if (level >= 6) {
        se_play(se_refuse);
        log_add((std::string(element_name(r->element)) + "のスキルレベルはこれ以上上げることができない。").c_str());
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        return;
    }
    menu_closed(t);
    if (player) fx_meffect2(player->x, player->y);
    wait_start(t, 50, msg_effect_done);
}

void use_message(tas_msg* m) {
    if (m->type != msg_effect_done) return;
    tas_task* t = m->target;
    small_record* r = small_of(t);
    tas_kill(m->sender);
    // Taken out of the list before it is freed, so the list never holds a dead pointer. The
    // element was worked out in use_create, so the lines below do not need the object any more.
    if (r->blob.list) list_remove_item(r->blob.list, r->blob.object);
    floor_object_free(r->blob.object);
    r->blob.object = nullptr;
    se_play(se_break);
    if (player_ext* pe = chara_pext(player)) pe->skill_level[r->element] += 1;
    log_add((std::string(element_name(r->element)) + "のスキルレベルが上がった。").c_str());
    tas_send(t, t->parent, msg_action_done, nullptr, 0);
}

}  // namespace

int item_recipe_lines(ui_menu_record* r) {
    // Wipes the lines of the previous cursor position, which may have had more recipes than this
    // one.
    for (auto& line : r->recipe_texts) line[0] = 0;
    const item_instance* it = object_item(r->object);
    int ability = ab_none;
    if (it && it->def) {
        if (r->cursor == 0)
            ability = it->def->own_ability;
        else if (r->cursor >= 1 && r->cursor <= 7)
            ability = it->slots[r->cursor - 1];
    }
    int lines = 0;
    auto piece = [](window_text& s, int a) {
        if (!ability_id_valid(a)) return;
        s.add(ability_def_table[a].max_stack == 1 ? "$6" : "$5").add(ability_def_table[a].tag);
    };
    // An invalid id gets no lines. Without this test it could match the invalid ingredient entries
    // that the inner loop skips.
    if (ability_id_valid(ability)) {
        for (int row = 0; row < recipe_count && lines < 15; ++row) {
            const recipe_row& rr = recipe_table[row];
            bool uses = false;
            for (int a : rr.ingredients) uses = uses || a == ability;
            if (!uses) continue;
            window_text s;
            bool first = true;
            // The plus sign goes in only after a valid ingredient has been written, so an unused
            // entry leaves no stray sign: A, unused, B gives A+B.
            for (int a : rr.ingredients) {
                if (!ability_id_valid(a)) continue;
                if (!first) s.add("+");
                piece(s, a);
                first = false;
            }
            s.add(" = ");
            piece(s, rr.result);
            s.store(r->recipe_texts[lines], sizeof r->recipe_texts[lines]);
            ++lines;
        }
    }
    // Index of the last page: 3 lines give 0, 4 lines give 1, 15 lines give 4.
    r->pages = lines > 0 ? (lines - 1) / 3 : 0;
    return lines;
}

// The result indexes both element_names and the player's skill_level: 110 gives 0, 116 gives 6,
// 117 gives -1.
int magic_stone_element(int kind) { return kind >= 110 && kind <= 116 ? kind - 110 : -1; }

// An index out of range gives an empty string and not null, because callers build a std::string
// from the result.
const char* element_name(int element) {
    return element >= 0 && element < element_count ? element_names[element] : "";
}

ui_menu_record* item_details_menu(tas_task* t) { return details_of(t); }

const tas_class tas_ctr_itemequip = {kind_controller, equip_create, nullptr, nullptr, equip_message,
                                     "tas_ctr_itemequip", sizeof(small_record)};
// The one class here with a destroy function, as it alone takes its object out of the lists while
// it waits. A stone stays in its list until the wait is over, so killing that dialogue early loses
// nothing.
const tas_class tas_ctr_itemread = {kind_controller, read_create, nullptr, read_destroy, read_message,
                                    "tas_ctr_itemread", sizeof(small_record)};
const tas_class tas_ctr_itemsyousai = {kind_controller, details_create, details_update, nullptr, details_message,
                                       "tas_ctr_itemsyousai", sizeof(details_record)};
const tas_class tas_ctr_itemuse = {kind_controller, use_create, nullptr, nullptr, use_message, "tas_ctr_itemuse",
                                   sizeof(small_record)};
YP_REGISTER_CLASS(tas_ctr_itemequip);
YP_REGISTER_CLASS(tas_ctr_itemread);
YP_REGISTER_CLASS(tas_ctr_itemsyousai);
YP_REGISTER_CLASS(tas_ctr_itemuse);
