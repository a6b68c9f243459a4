/*
 * Builds the marked-up name of an object and carries out the item changes that are reported in the
 * log. item_display_name writes piece by piece through name_writer into one shared buffer, and the
 * other routines copy its result into a std::string before the buffer is needed again. The ability
 * and curse routines change a ring's slots, then run item_apply_recipes and
 * equip_abilities_recount so that the totals follow. Whether a log line is made before or after
 * the change decides which numbers and badges it shows.
 */
#include "dungeon/items/item_names.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/trap_def.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/item_abilities.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "screen/log_window.h"

namespace {

char item_name_buf[item_name_buf_size];

// Appends to item_name_buf, cutting at its end.
struct name_writer {
    // Length written so far; between calls it stays at or below the last byte, which is kept for
    // the ending zero.
    size_t at = 0;
    name_writer() { item_name_buf[0] = 0; }
    void add(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        if (at >= sizeof item_name_buf - 1) return;
        va_list ap;
        va_start(ap, fmt);
        const int n = std::vsnprintf(item_name_buf + at, sizeof item_name_buf - at, fmt, ap);
        va_end(ap);
        // vsnprintf returns the length the text wanted, not what fitted: at 250 of 256, a 20-byte
        // piece gives 270, which the next line pulls back to 255.
        if (n > 0) at += static_cast<size_t>(n);
        if (at > sizeof item_name_buf - 1) at = sizeof item_name_buf - 1;
    }
    // A run-time name field of the table: read no further than the field.
    void field(const char* text, size_t size) {
        add("%.*s", static_cast<int>(strnlen(text, size - 1)), text);
    }
};

bool is_ring(const item_instance* it) { return it && it->def && it->def->category == cat_ring; }

void log_line(const std::string& s) { log_add(s.c_str()); }

}  // namespace

const char* item_display_name(const floor_object* o) {
    // The writer's constructor empties the buffer, so a null object returns an empty string and
    // not the last name.
    name_writer w;
    if (!o) return item_name_buf;
    if (const trap_def* t = object_trap(o)) {
        w.add("%s", t->name ? t->name : "");
        return item_name_buf;
    }
    const item_instance* it = object_item(o);
    if (!it || !it->def) return item_name_buf;
    const item_def& d = *it->def;
    // The icon of the picture row (0x80.. for the item rows). A row outside
    // them would make a byte that the markup reads as a colour or a break:
    // such an object goes without an icon.
    const int icon = 0x80 + (o->anim - 320);
    if (icon >= 0x80 && icon <= 0xFF) w.add("#%c", static_cast<char>(icon));
    if (it->equipped) w.add("$0");
    if (d.category == cat_ring && item_has_ability(o, ab_cursed) && it->identified) w.add("$1");
    if (it->reserved_flag) w.add("$2");
    if (it->smelly) w.add("$3");
    const char* name = d.name ? d.name : "";
    if (d.kind_known) {
        if (d.category == cat_staff || d.category == cat_ring) {
            if (it->identified) w.add("@6%s(%d)", name, it->value);
            else w.add("@3%s", name);
        } else {
            w.add("@6%s", name);
        }
    } else if (d.kind_named) {
        w.add("@2");
        w.field(d.given_name, sizeof d.given_name);
    } else {
        w.add("@1");
        w.field(d.unid_name, sizeof d.unid_name);
    }
    // An unidentified staff shows only the change since its base value: base 6 and value 4 give
    // (-2), and the 6 itself stays hidden.
    if (d.category == cat_staff && !it->identified) {
        if (it->value > it->base_value) w.add("(+%d)", it->value - it->base_value);
        else if (it->value < it->base_value) w.add("(-%d)", it->base_value - it->value);
    }
    if (d.category == cat_arrow || d.category == cat_coin) w.add("(%d)", it->value);
    else if ((d.category == cat_scroll || d.category == cat_mana || d.category == cat_bread) && it->value > 0)
        w.add("(%d)", it->value);
    if (it->shop_goods) w.add(" @4%dＧ", item_price(o));
    w.add("@7");
    return item_name_buf;
}

void item_identify(floor_object* o) {
    item_instance* it = object_item(o);
    if (!it || !it->def || !item_kind_valid(it->def->id)) return;
    // The flag goes on the kind's table row and not on this one item, so the whole kind is known
    // from then on.
    item_def& d = item_def_table[it->def->id];
    if (!d.kind_known) {
        // The name is one shared buffer: the old one is kept before the new
        // one is asked for.
        const std::string before = item_display_name(o);
        // Both flags are set before the second name is asked for, so it shows the real name and,
        // for a staff or ring, its number.
        d.kind_known = 1;
        it->identified = 1;
        log_line(before + "は" + item_display_name(o) + "だった。");
    }
    it->identified = 1;
    item_seen[d.id] = 1;
}

void item_add_ability_msg(floor_object* o, int ability) {
    if (!is_ring(object_item(o))) {
        log_add("しかし何も起こらなかった。");
        return;
    }
    item_add_ability(o, ability);
    item_apply_recipes(o);
    equip_abilities_recount();
    const ability_def& a = ability_row(ability);
    log_line(std::string(item_display_name(o)) + "に" + (a.max_stack == 1 ? "$6" : "$5") + (a.tag ? a.tag : "") +
             "の能力を付けた。");
}

void item_uncurse(floor_object* o) {
    item_instance* it = object_item(o);
    if (!is_ring(it)) {
        log_add("しかし何も起こらなかった。");
        return;
    }
    bool lifted = false;
    const int open = item_open_slots(o);
    for (int s = 0; s < open; ++s)
        if (it->slots[s] == ab_cursed) {
            it->slots[s] = ab_none;
            lifted = true;
        }
    // The name is built after the slots are cleared, so the badge of the lifted curse is not in
    // the line.
    if (lifted) log_line(std::string(item_display_name(o)) + "の呪いを解き放った。");
    else log_add("しかし何も起こらなかった。");
    item_apply_recipes(o);
    equip_abilities_recount();
}

void item_curse(floor_object* o) {
    item_instance* it = object_item(o);
    if (!is_ring(it)) {
        log_add("しかし何も起こらなかった。");
        return;
    }
    const int open = item_open_slots(o);
    // The guard is looked for before immunity: a ring with both spends one guard and stays
    // uncursed.
    if (item_has_ability(o, ab_curse_guard)) {
        log_line(std::string(chara_name(player)) + "は呪いを無効化した。");
        for (int s = 0; s < open; ++s)
            if (it->slots[s] == ab_curse_guard) {
                it->slots[s] = ab_none;
                break;
            }
    } else if (item_has_ability(o, ab_curse_immune)) {
        log_line(std::string(chara_name(player)) + "は呪いを無効化した。");
    } else {
        // Logged before the slots change, so the name is the ring's from before the curse.
        log_line(std::string(item_display_name(o)) + "は呪われてしまった。");
        // A ring without open slots has no slot to lose and draws nothing;
        // its curse has nowhere to stay either.
        if (open > 0 && it->slots[open - 1] != ab_none) {
            // Only the last open slot is tested: if it is filled, one of the open slots is emptied
            // at random to make room, rnd(0, 2) for three of them.
            const int lost = rnd(0, open - 1);
            it->slots[lost] = ab_none;
        }
        item_add_ability(o, ab_cursed);
    }
    item_apply_recipes(o);
    equip_abilities_recount();
}

void item_plus_msg(floor_object* o) {
    item_instance* it = object_item(o);
    const int cat = it && it->def ? it->def->category : -1;
    if (cat == cat_ring) {
        // The line is logged before the value rises, so a ring whose number is known shows the old
        // one.
        log_line(std::string(item_display_name(o)) + "の防御力が＋２された。");
        it->value += 2;
        item_clamp_value(o);
        equip_abilities_recount();
    } else if (cat == cat_staff) {
        log_line(std::string(item_display_name(o)) + "の使用回数が＋５された。");
        it->value += 5;
        item_clamp_value(o);
    } else {
        log_add("しかし何も起こらなかった。");
    }
}
