/*
 * Builds a fresh world around each item test and takes it down afterwards. SetUp adds to the base
 * fixture's world a reset item table, an empty bag and a sound observer; TearDown frees what the
 * test gave to keep and resets the table again. The observer is a plain function, so it reaches
 * the running fixture through the file-wide pointer. Whether a kind is known lives in the shared
 * table, so it holds for every object of that kind.
 */
#include "items/item_world.h"

#include <algorithm>
#include <cstdio>

#include "data/item_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "engine/ptr_list.h"
#include "engine/settings.h"
#include "engine/sound.h"

namespace itemtest {

namespace {
ItemWorld* current = nullptr;
void heard(int effect) {
    if (current) current->sounds_push(effect);
}
}  // namespace

std::vector<low_high> pairs(const draw_trace& t) {
    std::vector<low_high> out;
    for (const draw& d : t.draws) out.push_back({d.low, d.high});
    return out;
}

std::string hex(const std::string& s) {
    std::string out;
    char b[4];
    // Unsigned, so that 0x82 prints as 82 and not sign-extended; b holds two digits, a space and
    // the terminator.
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    return out;
}

void ItemWorld::SetUp() {
    ActionWorld::SetUp();
    current = this;
    se_observer = heard;
    item_def_reset_runtime();
    standard_floor();
    pe = chara_pext(player);
    for (int& v : pe->base_ability) v = 0;
    chara_recompute(player);
    // The new player's big bread and big mana: every case fills the bag itself.
    while (list_count(bag_list) > 0) floor_object_free(static_cast<floor_object*>(list_pop_last(bag_list)));
    equip_abilities_recount();
    m = monsters[0];
    far = monsters[1];
    for (int& s : item_seen) s = 0;
}

void ItemWorld::TearDown() {
    for (floor_object* o : made) floor_object_free(o);
    made.clear();
    se_observer = nullptr;
    current = nullptr;
    ActionWorld::TearDown();
    item_def_reset_runtime();
}

void ItemWorld::restart() {
    TearDown();
    monsters.clear();
    log_lines.clear();
    replies.clear();
    dungeon_seen.clear();
    sounds.clear();
    SetUp();
}

floor_object* ItemWorld::item(int kind, bool kind_known) {
    know(kind, kind_known);
    return item_object_new(kind);
}

floor_object* ItemWorld::keep(floor_object* o) {
    made.push_back(o);
    return o;
}

// For an object that TearDown must no longer free; one that is not held changes nothing.
void ItemWorld::forget(floor_object* o) { made.erase(std::remove(made.begin(), made.end(), o), made.end()); }

void ItemWorld::know(int kind, bool known) { item_def_table[kind].kind_known = known ? 1 : 0; }

}  // namespace itemtest
