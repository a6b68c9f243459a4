/*
 * A name is given to an item's kind, so it is stored in the kind's item_def and not on the single
 * object. The command opens either a list of ready names or a typing box, and both may end in a
 * price tag built from the item's price and a running number. While a replay is being recorded,
 * each ending of a dialogue writes either the name or a record for none. In playback no dialogue
 * opens: the command reads those records back and applies them.
 */
#include "dungeon/commands/naming.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "action/act.h"
#include "data/task_registry.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/items/item_names.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "frontend/replay_log.h"
#include "frontend/selectinput.h"
#include "platform/platform.h"
#include "screen/info_windows.h"
#include "screen/log_window.h"
#include "screen/menu_window.h"

const char name_set_line[] = "名前を設定しました。";
const char name_bad_char_line[] = "入力文字に異常コードが含まれています。名前は設定されません。";
const char name_shop_only_line[] = "値段設定は店の中以外では出来ません。名前は設定されません。";
const char name_typed_cancel_line[] = "入力がキャンセルされました。名前は設定されません。";
const char name_list_cancel_line[] = "キャンセルされました。名前は設定されません。";

namespace {

// The lead bytes of a double-byte character as names know them.
bool name_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xef); }

// Any double-byte lead of the game's text (the markup reads 0xf0..0xfc as
// leads too), for cutting at whole characters.
bool text_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc); }

// In Shift_JIS this byte shows as the yen sign; typed alone, it asks for a price tag.
constexpr unsigned char yen = 0x5c;

}  // namespace

// Tags are counted by class group and by price in steps of 100, so 300 and 350 share one counter.
// Each call uses up a number, starting from 1 if the counter was 0. Prices from 12800 have no
// counter and get 1 each time.
int price_tag_next(int category, int price) {
    const int group = category == cat_grass ? 1 : category == cat_scroll ? 2 : 0;
    const int i = price / 100;
    // A negative price cannot come from the price rules; it is treated as one
    // past the table rather than read outside it.
    if (i >= 128 || price < 0) return 1;
    price_tag_count[group][i] += 1;
    return price_tag_count[group][i];
}

std::string price_tag_text(int price, int number) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%dＧ－%d", price, number);
    return buf;
}

// Judges the text up to the first byte that decides. Double-byte characters are stepped over
// whole, so a second byte that happens to equal the yen byte is not taken for one. Empty text
// passes, which is why typed_message sorts it out beforehand.
typed_name_verdict typed_name_check(const char* text, bool pricing_allowed) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text ? text : "");
    const size_t len = std::strlen(reinterpret_cast<const char*>(s));
    for (size_t i = 0; i < len;) {
        const unsigned char c = s[i];
        if (name_lead(c)) {
            if (i + 1 >= len) break;  // half a character: the check ends at the terminator
            i += 2;
            continue;
        }
        if ((c >= '0' && c <= '9') || c == '(' || c == ')' || c == '[' || c == ']' || c == '+' || c == '-') {
            ++i;
            continue;
        }
        // The yen sign must be the whole text: one that follows a digit gets the shop-only verdict
        // even where pricing is allowed.
        if (c == yen) return (len == 1 && pricing_allowed) ? typed_name_priced : typed_name_shop_only;
        return typed_name_bad_char;
    }
    return typed_name_ok;
}

// Cuts at the last whole character that fits. With a limit of 20 and 19 bytes used, a double-byte
// character would need 21 and is left out entirely. The field is cleared before the copy, so name
// must not point into it.
void name_fit(char (&field)[item_name_len], const char* name) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(name ? name : "");
    size_t n = 0;
    while (s[n] && n < size_t(name_max_bytes)) {
        const size_t w = text_lead(s[n]) ? 2 : 1;
        // A lead byte with nothing after it is dropped as well.
        if (w == 2 && (s[n + 1] == 0 || n + 2 > size_t(name_max_bytes))) break;
        n += w;
    }
    std::memset(field, 0, sizeof field);
    std::memcpy(field, s, n);
}

void item_kind_give_name(item_def* def, const char* name) {
    if (!def) return;
    // Every name the game offers or lets the player type fits the replay's
    // twenty bytes; a longer one would part live and played-back runs.
    assert(std::strlen(name ? name : "") <= size_t(name_max_bytes));
    def->kind_named = 1;
    name_fit(def->given_name, name);
}

// The number of records is fixed whatever the name's length, with zeros filling the rest, because
// name_records_read expects that many.
void name_records_put(const char* name) {
    if (current_run.replay_state != 2) return;
    unsigned char bytes[name_replay_bytes] = {};
    const size_t n = name ? std::strlen(name) : 0;
    std::memcpy(bytes, name, n < sizeof bytes ? n : sizeof bytes);
    for (int i = 0; i < name_replay_bytes; i += 2) replay_put(rec_name_chars, bytes[i], bytes[i + 1]);
}

// One record stands for no name. The reader meets it first, stops there and returns false, so
// exactly this one is used up.
void name_record_none() {
    if (current_run.replay_state != 2) return;
    replay_put(rec_name_none, 0, 0);
}

// A record of another kind ends the reading at once, with out empty; that record has been
// consumed. The name goes through name_fit, so it is cut by the same rule as in the live run.
bool name_records_read(char (&out)[name_replay_bytes + 1]) {
    char bytes[name_replay_bytes + 1] = {};
    for (int i = 0; i < name_replay_bytes / 2; ++i) {
        const replay_record r = replay_next();
        if (r.code != rec_name_chars) {
            out[0] = 0;
            return false;
        }
        bytes[2 * i] = static_cast<char>(r.a & 0xff);
        bytes[2 * i + 1] = static_cast<char>(r.b & 0xff);
    }
    char fitted[item_name_len];
    name_fit(fitted, bytes);
    std::memcpy(out, fitted, sizeof out - 1);
    out[name_replay_bytes] = 0;
    return true;
}

// ---- the dialogues ----

namespace {

// Null for an object without a valid item kind; item_kind_give_name then does nothing.
item_def* kind_def(const floor_object* o) {
    const int kind = object_item_kind(o);
    return item_kind_valid(kind) ? &item_def_table[kind] : nullptr;
}

// The name for a price tag: the item's price and its class's next number.
std::string price_tag_for(const floor_object* o) {
    const int price = item_price(o);
    // This takes a number for good, so a tag is built only when it is about to be given.
    const int number = price_tag_next(object_category(o), price);
    return price_tag_text(price, number);
}

void give(const floor_object* o, const char* name) {
    item_kind_give_name(kind_def(o), name);
    // The records carry the name as the kind now holds it.
    const item_def* d = kind_def(o);
    name_records_put(d ? d->given_name : name);
}

struct name_list_record {
    floor_object* item;  // the creation blob
    ui_menu_record menu;
    uint8_t rec_on_before;  // recording is off while the list is open
};

name_list_record* list_of(tas_task* t) { return tas_rec<name_list_record>(t); }

void list_refresh(tas_task* t) {
    if (tas_task* w = tas_find_child(t, &tas_scr_itemnametextput)) tas_send(t, w, msg_ui_refresh, nullptr, 0);
}

// Called before the choice is written, so that give and name_record_none run with recording set
// back to what it was. Input is stopped first.
void list_close(tas_task* t) {
    tas_kill(tas_find_child(t, &tas_ctr_selectinput));
    current_run.rec_on = list_of(t)->rec_on_before;
}

void list_create(tas_task* t) {
    name_list_record* r = list_of(t);
    r->menu.object = r->item;
    r->menu.page = 0;
    r->menu.cursor = 0;
    r->rec_on_before = current_run.rec_on;
    current_run.rec_on = 0;
    ui_menu_record* menu = &r->menu;
    tas_create(t, &tas_scr_itemnametextput, tas_state_active, &menu, sizeof menu);
    selectinput_start(t);
}

void list_message(tas_msg* m) {
    tas_task* t = m->target;
    name_list_record* r = list_of(t);
    ui_menu_record* menu = &r->menu;
    switch (m->type) {
    case msg_ui_ok: {
        const int row = menu->cursor >= 0 && menu->cursor < 8 ? menu->cursor : 0;
        // An empty row cannot be chosen; the list stays open and recording stays off.
        if (!menu->names[row][0]) {
            se_play(se_refuse);
            break;
        }
        list_close(t);
        // The tag row is built afresh instead of copied from the list, because only price_tag_for
        // moves the counter on.
        if (menu->pricing && menu->page == 0 && row == 0)
            give(r->item, price_tag_for(r->item).c_str());
        else
            give(r->item, menu->names[row]);
        log_add(name_set_line);
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        // Returns past the refresh at the end, which is for a list that stays open.
        return;
    }
    case msg_ui_cancel:
        list_close(t);
        name_record_none();
        log_add(name_list_cancel_line);
        tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
        return;
    case msg_ui_dir:
    case msg_ui_dir_repeat: {
        const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m);
        if (!d) break;
        int c = menu->cursor + d->dy;
        if (m->type == msg_ui_dir) {
            if (d->dx != 0) {
                se_play(se_select);
                // Here pages is a count, raised to at least 1 so that the remainder never divides
                // by zero.
                const int pages = menu->pages > 0 ? menu->pages : 1;
                menu->page = ((menu->page + d->dx) % pages + pages) % pages;
            }
            c = c < 0 ? 7 : (c > 7 ? 0 : c);
        } else {
            c = c < 0 ? 0 : (c > 7 ? 7 : c);
        }
        menu->cursor = c;
        break;
    }
    default:
        return;
    }
    list_refresh(t);
}

// ---- typed ----

struct typed_record {
    floor_object* item;  // the creation blob
    ui_menu_record menu;  // what the frame window is drawn from
};

const char typed_prompt[] = "%sに付ける名前を全角で入力してください。?@0※注　半角は数字、括弧しか使えません。";

void typed_create(tas_task* t) {
    typed_record* r = tas_rec<typed_record>(t);
    r->menu.object = r->item;
    ui_menu_record* menu = &r->menu;
    tas_create(t, &tas_scr_itemnameput, tas_state_active, &menu, sizeof menu);
    if (current_run.help_on) {
        char prompt[512];
        std::snprintf(prompt, sizeof prompt, typed_prompt, item_display_name(r->item));
        log_show(prompt);
    }
    // The prompt and the frame are on screen before the box takes over.
    wait_start(t, frame_step + 1, msg_deferred_start);
}

void typed_message(tas_msg* m) {
    if (m->type != msg_deferred_start) return;
    tas_task* t = m->target;
    typed_record* r = tas_rec<typed_record>(t);
    tas_kill(m->sender);
    std::string text;
    const int got = plat::input_line(48, 112, typed_name_max_bytes, true, &text);
    // Cancelling is assumed until the typed text proves otherwise, so a failed or empty input
    // needs no branch of its own.
    const char* line = name_typed_cancel_line;
    if (got == 1 && !text.empty()) {
        switch (typed_name_check(text.c_str(), item_name_list_pricing())) {
        case typed_name_ok:
            give(r->item, text.c_str());
            line = name_set_line;
            break;
        case typed_name_priced:
            give(r->item, price_tag_for(r->item).c_str());
            line = name_set_line;
            break;
        case typed_name_bad_char:
            line = name_bad_char_line;
            break;
        case typed_name_shop_only:
            line = name_shop_only_line;
            break;
        }
    }
    // Comparing the addresses is enough, since line points at one of the named message arrays.
    // Whatever did not set a name is recorded as none.
    if (line != name_set_line) name_record_none();
    // The prompt is cleared before the result line is added, so that the clearing cannot take the
    // result with it.
    if (current_run.help_on) log_clear();
    log_add(line);
    tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
}

}  // namespace

// Playback must read the records even though nothing is shown, or the next read would start in the
// middle of a name. When they hold no name, the kind keeps the one it has.
void cmd_name(tas_task* ctl, floor_object* o, ptr_list*) {
    if (current_run.replay_state == 1) {
        char name[name_replay_bytes + 1];
        if (name_records_read(name)) item_kind_give_name(kind_def(o), name);
        tas_send(nullptr, ctl, msg_closed_no_turn, nullptr, 0);
        return;
    }
    tas_create(ctl, item_name_select ? &tas_ctr_selectitemname : &tas_ctr_itemname, tas_state_active, &o, sizeof o);
}

// Valid only for a tas_ctr_selectitemname task, as the class is not checked.
ui_menu_record* item_name_menu(tas_task* t) { return &list_of(t)->menu; }

const tas_class tas_ctr_selectitemname = {kind_controller, list_create, nullptr, nullptr, list_message,
                                          "tas_ctr_selectitemname", sizeof(name_list_record)};
const tas_class tas_ctr_itemname = {kind_controller, typed_create, nullptr, nullptr, typed_message,
                                    "tas_ctr_itemname", sizeof(typed_record)};
YP_REGISTER_CLASS(tas_ctr_selectitemname);
YP_REGISTER_CLASS(tas_ctr_itemname);
