/*
 * Folds the game's global state into one running hash, in a fixed order that is part of the
 * result: a value added, dropped or moved changes every later hash. Pointers are never fed in,
 * since addresses differ between runs; a character is named by its place in the character list,
 * and objects and characters go in as encoded record bytes. Optional or variable parts carry a
 * marker or a count, so a missing part can't pass for a present one. The helpers work on copies
 * and leave the live records as they were.
 */
#include "autoplay/world_hash.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/item_def.h"
#include "data/job_def.h"
#include "data/monster_def.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/records/chara_codec.h"
#include "dungeon/records/object_codec.h"
#include "dungeon/turn/upkeep.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/bytes.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "platform/platform.h"

namespace autoplay {
namespace {

// FNV-1a over everything fed in, in order.
struct hasher {
    // Running state, carried from one call to the next, so the order of calls matters as much as
    // the values.
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // Splits the value low byte first by shifts, so the result doesn't depend on the machine's
    // byte order: 258 goes in as 2, 1, 0, 0.
    void i32(int32_t v) {
        uint8_t b[4];
        for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
        bytes(b, 4);
    }
    // The length goes in ahead of the bytes, so two neighbouring records can't shift a byte
    // between them and still hash alike.
    void image(const byte_writer& w) {
        i32(static_cast<int32_t>(w.size()));
        bytes(w.bytes.data(), w.size());
    }
};

// Turns a pointer into something two runs can share: the list position, -1 for nobody, -2 for a
// character no longer listed.
int chara_index(const chara* c) {
    if (!c) return -1;
    for (int i = 0; i < list_count(chara_list); ++i)
        if (list_get(chara_list, i) == c) return i;
    return -2;  // someone no longer on the floor
}

// A null object feeds -1, which no encoded record can start with, as a record starts with its
// size.
void add_object(hasher& h, const floor_object* o) {
    if (!o) {
        h.i32(-1);
        return;
    }
    // Clears the fields on a copy before encoding, so the drawing state of the live object stays
    // untouched.
    floor_object plain = *o;
    plain.anim_pos = plain.anim_ms = 0;
    plain.shift_dx = plain.shift_dy = plain.shift_px = 0;
    byte_writer w;
    floor_object_put(w, &plain);
    h.image(w);
}

// A null list and an empty one hash the same, as a count of 0.
void add_objects(hasher& h, ptr_list* list) {
    const int n = list ? list_count(list) : 0;
    h.i32(n);
    for (int i = 0; i < n; ++i) add_object(h, static_cast<const floor_object*>(list_get(list, i)));
}

// The target is fed separately as a list position. The extension then depends on what the
// character is: the player's, a monster's, or none at all.
void add_chara(hasher& h, const chara* c) {
    chara plain = *c;
    plain.anim_pos = plain.anim_ms = 0;
    plain.shift_dx = plain.shift_dy = plain.shift_px = 0;
    byte_writer w;
    chara_encode(plain, w);
    h.image(w);
    h.i32(chara_index(c->target));
    if (const player_ext* pe = chara_pext(c)) {
        byte_writer x;
        player_ext_encode(*pe, x);
        h.image(x);
        // Only the length of the kill list counts, with -1 for no list.
        h.i32(pe->kills ? list_count(pe->kills) : -1);
        for (const floor_object* a : pe->arrow_stack) add_object(h, a);
    } else if (const monster_ext* me = chara_mext(c)) {
        byte_writer x;
        monster_ext_encode(*me, x);
        h.image(x);
        add_objects(h, me->items);
    }
}

}  // namespace

// Each mark() only reads the hash, so the result is the same with the debug output on or off.
uint64_t world_hash() {
    hasher h;
    // AUTOPLAY_HASH_DEBUG set: the hash so far after each part, on stderr, so
    // two runs that part ways show which part differs first.
    static const bool debug = std::getenv("AUTOPLAY_HASH_DEBUG") != nullptr;
    auto mark = [&](const char* part) {
        if (debug) std::fprintf(stderr, "hash after %s: %s\n", part, hash_text(h.h).c_str());
    };
    h.i32(current_run.dungeon_no);
    h.i32(current_run.chara_type);
    h.i32(floor_no);
    h.i32(last_floor);
    h.i32(boss_kills);

    const int nc = chara_list ? list_count(chara_list) : 0;
    h.i32(nc);
    for (int i = 0; i < nc; ++i) add_chara(h, static_cast<const chara*>(list_get(chara_list, i)));
    // The player's place in the list, so the same characters with the player at another position
    // hash differently.
    h.i32(chara_index(player));
    mark("charas");
    add_objects(h, floor_object_list);
    mark("objects");
    add_objects(h, bag_list);
    mark("bag");

    // Before the first floor there is no floor: the map holds whatever the
    // program's last run left, which nothing reads.
    if (floor_no > 0) {
        for (int x = 0; x < map_w; ++x)
            for (int y = 0; y < map_h; ++y) h.i32(floor_map[x][y].terrain);
        h.bytes(seen_grid, sizeof seen_grid);
        for (const room& r : room_table) {
            // Rooms that aren't in use are fed too, so values left in an idle entry count.
            const int32_t v[8] = {r.kind, r.x1, r.y1, r.x2, r.y2, r.house_kind, r.house_colour, 0};
            for (int32_t x : v) h.i32(x);
            // Stops at the terminator, so leftover bytes behind a shorter name don't matter; a
            // name that fills the array is taken whole.
            h.bytes(r.owner_name, strnlen(r.owner_name, sizeof r.owner_name));
        }
    }

    mark("map");
    for (int k = 0; k < item_kind_count; ++k) {
        const item_def& d = item_def_table[k];
        h.i32(d.kind_known);
        h.i32(d.kind_named);
        // Unlike the room owner's name, the full item_name_len bytes go in, including what lies
        // behind a terminator.
        h.bytes(d.unid_name, item_name_len);
        h.bytes(d.given_name, item_name_len);
    }
    for (int j = 0; j < job_count; ++j) h.i32(job_def_table[j].taken);
    for (int m = 0; m < monster_kind_count; ++m) {
        const monster_def& d = monster_def_table[m];
        h.i32(d.unique_done);
        h.i32(d.skills_sealed);
        h.i32(d.abilities_sealed);
    }
    for (auto& g : price_tag_count)
        for (int v : g) h.i32(v);

    mark("tables");
    // The floor's shop, like its map, is the floor's.
    if (floor_no > 0) {
        const shop_state_record& s = shop_state;
        const int32_t shop[] = {s.active,         s.room,           s.robbed,         s.inside,
                                s.goods_value,    s.goods_count,    s.keeper_hostile, s.sister_hostile,
                                s.aside[0][0],    s.aside[0][1],    s.aside[1][0],    s.aside[1][1],
                                s.entrance[0][0], s.entrance[0][1], s.entrance[1][0], s.entrance[1][1]};
        for (int32_t v : shop) h.i32(v);
    }
    h.bytes(&upkeep_carry.regen, sizeof upkeep_carry.regen);
    h.i32(upkeep_carry.previous_satiety);

    mark("shop");
    // The generator's words and its position show a random draw made in only one run, even when
    // nothing else differs yet.
    uint32_t mt[plat::mt_state_words];
    int pos = 0;
    plat::mt_state(mt, &pos);
    h.bytes(mt, sizeof mt);
    h.i32(pos);
    return h.h;
}

// Sixteen digits and the terminator fill the 17 bytes; leading zeros are kept, so 255 ends in ff
// behind fourteen zeros.
std::string hash_text(uint64_t h) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace autoplay
