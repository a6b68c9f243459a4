#include "dungeon/records/chara_codec.h"

#include <cmath>
#include <cstring>

#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "engine/bytes.h"

namespace {

// Widest value an ability or status may hold in a stored image: levels and
// turns are small; anything beyond this is damage to the file.
constexpr int ability_value_limit = 1000000;

bool in_range(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The first field found out of its range, for the caller's message. A range
// is checked only where the game would read out of bounds, divide by zero,
// overflow or wait for ever with a value outside it; anything else the
// rules could come to (gold, the flag bytes, the bag's size) is taken as it
// stands. Padding is written as 0, and an image with anything else there was
// not written by the game.
struct fault {
    const char* what = nullptr;
    void need(bool ok, const char* field) {
        if (!ok && !what) what = field;
    }
    bool done(const char** why) const {
        if (why && what) *why = what;
        return what == nullptr;
    }
};

void put_slot_u8(byte_writer& w, uint8_t v) {
    w.put_u8(v);
    w.put_zeros(3);
}

void put_f64(byte_writer& w, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    w.put_u32(static_cast<uint32_t>(bits));
    w.put_u32(static_cast<uint32_t>(bits >> 32));
}

double get_f64(byte_reader& r) {
    uint64_t lo = r.get_u32();
    uint64_t hi = r.get_u32();
    uint64_t bits = lo | (hi << 32);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// A flag byte in a 32-bit slot: any value counts; the three bytes after it
// are padding, written as 0, and anything else there is not our image.
bool get_slot_u8(byte_reader& r, uint8_t& out) {
    out = r.get_u8();
    const uint8_t a = r.get_u8(), b = r.get_u8(), c = r.get_u8();
    return a == 0 && b == 0 && c == 0;
}

}  // namespace

void chara_encode(const chara& c, byte_writer& w) {
    w.put_i32(c.kind);
    w.put_i32(0);  // ext
    w.put_i32(c.colour);
    w.put_i32(c.anim);
    w.put_i32(c.anim_pos);
    w.put_i32(c.anim_ms);
    w.put_i32(c.shift_dx);
    w.put_i32(c.shift_dy);
    w.put_i32(c.shift_px);
    w.put_i32(c.x);
    w.put_i32(c.y);
    w.put_i32(c.step);
    w.put_i32(c.last_move_step);
    w.put_i32(c.last_act_step);
    for (int s = 0; s < 2; ++s) w.put_i32(c.action[s]);
    for (int s = 0; s < 2; ++s) {
        w.put_i32(c.dir[s][0]);
        w.put_i32(c.dir[s][1]);
    }
    for (int s = 0; s < 2; ++s) {
        w.put_i32(c.move[s][0]);
        w.put_i32(c.move[s][1]);
    }
    w.put_i32(0);  // target
    w.put_i32(c.goal_x);
    w.put_i32(c.goal_y);
    w.put_u8(c.attack_pose);
    w.put_u8(c.sinking);
    w.put_u8(c.dead);
    w.put_u8(c.fire_hit);
    w.put_u8(c.exploded);
    w.put_u8(c.damaged);
    w.put_u8(c.woken);
    w.put_u8(c.fell_asleep);
    w.put_u8(c.fail_msg_shown);
    w.put_zeros(3);
    for (int k = 0; k < ability_slots; ++k) w.put_i32(c.ability[k]);
    w.put_i32(c.hp);
    w.put_i32(c.mp);
    w.put_i32(c.max_hp);
    w.put_i32(c.max_mp);
    w.put_i32(c.strength);
    w.put_i32(c.dexterity);
    w.put_i32(c.magic);
    w.put_i32(c.guard_phys);
    w.put_i32(c.guard_magic);
    w.put_i32(c.guard_missile);
}

bool chara_decode(byte_reader& r, chara& out, const char** why) {
    if (!r.ok() || r.remaining() < chara_image_size) {
        r.skip(r.remaining() + 1);  // mark short
        if (why) *why = "character image cut short";
        return false;
    }
    chara c{};
    fault f;
    c.kind = r.get_i32();
    r.get_i32();  // ext: rebuilt by the loader
    c.colour = r.get_i32();
    c.anim = r.get_i32();
    c.anim_pos = r.get_i32();
    c.anim_ms = r.get_i32();
    c.shift_dx = r.get_i32();
    c.shift_dy = r.get_i32();
    c.shift_px = r.get_i32();
    c.x = r.get_i32();
    c.y = r.get_i32();
    c.step = r.get_i32();
    c.last_move_step = r.get_i32();
    c.last_act_step = r.get_i32();
    for (int s = 0; s < 2; ++s) c.action[s] = r.get_i32();
    for (int s = 0; s < 2; ++s) {
        c.dir[s][0] = r.get_i32();
        c.dir[s][1] = r.get_i32();
    }
    for (int s = 0; s < 2; ++s) {
        c.move[s][0] = r.get_i32();
        c.move[s][1] = r.get_i32();
    }
    r.get_i32();  // target: rebuilt (cleared) by the loader
    c.goal_x = r.get_i32();
    c.goal_y = r.get_i32();
    uint8_t* flags[] = {&c.attack_pose, &c.sinking, &c.dead, &c.fire_hit, &c.exploded,
                        &c.damaged, &c.woken, &c.fell_asleep, &c.fail_msg_shown};
    for (uint8_t* fl : flags) *fl = r.get_u8();
    bool padded = true;
    for (int i = 0; i < 3; ++i) padded = r.get_u8() == 0 && padded;
    f.need(padded, "character padding");
    for (int k = 0; k < ability_slots; ++k) {
        c.ability[k] = r.get_i32();
        f.need(in_range(c.ability[k], -ability_value_limit, ability_value_limit), "character ability value");
    }
    c.hp = r.get_i32();
    c.mp = r.get_i32();
    c.max_hp = r.get_i32();
    c.max_mp = r.get_i32();
    c.strength = r.get_i32();
    c.dexterity = r.get_i32();
    c.magic = r.get_i32();
    c.guard_phys = r.get_i32();
    c.guard_magic = r.get_i32();
    c.guard_missile = r.get_i32();
    if (!r.ok()) {
        if (why) *why = "character image cut short";
        return false;
    }

    // Tables indexed by these: the record's kind, the colours, the animation
    // rows and their frames, the map, the two sub-steps, the nine directions
    // and the resistance grades; the HP maximum divides the bars.
    f.need(in_range(c.kind, 0, 1), "character kind");
    f.need(in_range(c.colour, 0, 3), "character colour");
    f.need(in_range(c.anim, 0, 400) && in_range(c.anim_pos, 0, 10), "character animation");
    f.need(in_range(c.x, -1, 80) && in_range(c.y, -1, 58), "character cell");
    f.need(in_range(c.goal_x, -1, 80) && in_range(c.goal_y, -1, 58), "character goal");
    f.need(in_range(c.step, 0, 1) && in_range(c.last_move_step, 0, 1) && in_range(c.last_act_step, 0, 1),
           "character sub-step");
    f.need(in_range(c.shift_dx, -1, 1) && in_range(c.shift_dy, -1, 1) && in_range(c.shift_px, -1000, 1000),
           "character slide");
    for (int s = 0; s < 2; ++s) {
        f.need(in_range(c.action[s], 0, 8), "character planned action");
        for (int i = 0; i < 2; ++i)
            f.need(in_range(c.dir[s][i], -1, 1) && in_range(c.move[s][i], -1, 1), "character direction");
    }
    f.need(in_range(c.max_hp, 1, 999) && in_range(c.max_mp, 0, 999) && in_range(c.hp, 0, 999) &&
               in_range(c.mp, 0, 999) && in_range(c.strength, 0, 999) && in_range(c.dexterity, 0, 999) &&
               in_range(c.magic, 0, 999),
           "character HP, MP or stats");
    f.need(in_range(c.guard_phys, 0, 4) && in_range(c.guard_magic, 0, 4) && in_range(c.guard_missile, 0, 4),
           "character resistance grade");
    if (!f.done(why)) return false;
    out = c;
    return true;
}

void player_ext_encode(const player_ext& p, byte_writer& w) {
    w.put_i32(p.chara_type);
    for (int k = 0; k < ability_slots; ++k) w.put_i32(p.base_ability[k]);
    for (int k = 0; k < ability_slots; ++k) w.put_i32(p.equip_ability[k]);
    for (int k = 0; k < ability_slots; ++k) w.put_i32(p.timed_status[k]);
    for (int k = 0; k < ability_slots; ++k) w.put_i32(p.barrier_status[k]);
    w.put_i32(p.gold);
    w.put_i32(p.exp);
    w.put_i32(p.turn);
    w.put_i32(p.floor_start_turn);
    w.put_i32(0);  // 805 reserved
    w.put_i32(p.best_chain);
    w.put_i32(p.chain);
    w.put_i32(p.chain_colour);
    put_slot_u8(w, p.chain_live);
    w.put_i32(0);  // 810 kills
    w.put_i32(p.satiety);
    put_f64(w, p.hunger_frac);
    w.put_i32(p.bag_pages);
    w.put_i32(p.ring_slots);
    for (int e = 0; e < element_count; ++e) w.put_i32(p.skill_level[e]);
    w.put_i32(p.skill_cursor_element);
    w.put_i32(p.skill_cursor_row);
    w.put_i32(p.arrow_cursor);
    for (int k = 0; k < arrow_kind_count; ++k) w.put_i32(0);  // arrow stacks
    put_slot_u8(w, p.free_turn);
    w.put_i32(p.ring_defence);
    put_slot_u8(w, p.trap_search);
    w.put_i32(p.mimic_skill);
    w.put_i32(p.dungeon_state);
    w.put_i32(p.job_floor);
    w.put_i32(p.last_room);
    w.put_u8(p.rest_flags[0]);
    w.put_u8(p.rest_flags[1]);
    w.put_zeros(2);
    for (int i = 0; i < 5; ++i) w.put_i32(p.stat_bonus_cache[i]);
    w.put_u8(p.hurt_this_turn);
    w.put_u8(p.logged_this_turn);
    w.put_zeros(2);
    for (int i = 0; i < limit_flag_count; ++i) w.put_i32(p.limit_flags[i]);
    w.put_i32(0);  // 855 reserved
}

bool player_ext_decode(byte_reader& r, player_ext& out, const char** why) {
    if (!r.ok() || r.remaining() < player_ext_image_size) {
        r.skip(r.remaining() + 1);
        if (why) *why = "player image cut short";
        return false;
    }
    // Heap-sized record; build it aside so that a rejected image leaves out as it was.
    player_ext* p = new player_ext{};
    fault f;
    p->chara_type = r.get_i32();
    int* sources[] = {p->base_ability, p->equip_ability, p->timed_status, p->barrier_status};
    for (int* src : sources) {
        for (int k = 0; k < ability_slots; ++k) {
            src[k] = r.get_i32();
            f.need(in_range(src[k], -ability_value_limit, ability_value_limit), "player ability value");
        }
    }
    p->gold = r.get_i32();
    p->exp = r.get_i32();
    p->turn = r.get_i32();
    p->floor_start_turn = r.get_i32();
    r.get_i32();  // reserved
    p->best_chain = r.get_i32();
    p->chain = r.get_i32();
    p->chain_colour = r.get_i32();
    f.need(get_slot_u8(r, p->chain_live), "player padding");
    r.get_i32();  // kills: a new list on loading
    p->satiety = r.get_i32();
    p->hunger_frac = get_f64(r);
    p->bag_pages = r.get_i32();
    p->ring_slots = r.get_i32();
    for (int e = 0; e < element_count; ++e) {
        // The skill picker lists the first `level` of an element's six skills.
        p->skill_level[e] = r.get_i32();
        f.need(in_range(p->skill_level[e], 0, 6), "skill level");
    }
    p->skill_cursor_element = r.get_i32();
    p->skill_cursor_row = r.get_i32();
    p->arrow_cursor = r.get_i32();
    for (int k = 0; k < arrow_kind_count; ++k) r.get_i32();  // arrow stacks: rebuilt
    f.need(get_slot_u8(r, p->free_turn), "player padding");
    p->ring_defence = r.get_i32();
    f.need(get_slot_u8(r, p->trap_search), "player padding");
    p->mimic_skill = r.get_i32();
    p->dungeon_state = r.get_i32();
    p->job_floor = r.get_i32();
    p->last_room = r.get_i32();
    p->rest_flags[0] = r.get_u8();
    p->rest_flags[1] = r.get_u8();
    r.get_u8();
    r.get_u8();
    for (int i = 0; i < 5; ++i) {
        p->stat_bonus_cache[i] = r.get_i32();
        f.need(in_range(p->stat_bonus_cache[i], -ability_value_limit, ability_value_limit), "player stat levels");
    }
    p->hurt_this_turn = r.get_u8();
    p->logged_this_turn = r.get_u8();
    r.get_u8();
    r.get_u8();
    for (int i = 0; i < limit_flag_count; ++i) p->limit_flags[i] = r.get_i32();
    r.get_i32();  // reserved
    if (!r.ok()) {
        delete p;
        if (why) *why = "player image cut short";
        return false;
    }
    // Indexes (the character, the chain's colour, the pickers' cursors, the
    // mimic skill, the room last stood in), the hunger's arithmetic, the bag
    // page turning (which divides by the pages), and the states the input
    // controller knows how to hand on.
    f.need(in_range(p->chara_type, 0, player_type_count - 1), "player character");
    f.need(in_range(p->chain_colour, 0, 3), "chain colour");
    f.need(in_range(p->satiety, -100000, 100000) && std::isfinite(p->hunger_frac) &&
               std::fabs(p->hunger_frac) <= 1000000.0,
           "satiety");
    f.need(in_range(p->bag_pages, 1, 1 << 20), "bag pages");
    f.need(in_range(p->skill_cursor_element, 0, element_count - 1) && in_range(p->skill_cursor_row, 0, 5) &&
               in_range(p->arrow_cursor, 0, arrow_kind_count - 1),
           "picker cursor");
    f.need(in_range(p->mimic_skill, 0, 91), "mimic skill");
    f.need(in_range(p->dungeon_state, 0, 3), "dungeon state");
    f.need(in_range(p->last_room, -1, room_count - 1), "last room");
    const bool good = f.done(why);
    if (good) out = *p;
    delete p;
    return good;
}

void monster_ext_encode(const monster_ext& m, byte_writer& w) {
    w.put_i32(m.def ? m.def->id : 0);  // the species id stands in the row slot
    put_slot_u8(w, m.killed_one);
    w.put_i32(0);  // items
    w.put_i32(m.caught);
    w.put_u8(m.gold_stolen);
    w.put_u8(m.drop_used);
    w.put_zeros(2);
    w.put_i32(m.split_gen);
    w.put_i32(m.ai_phase);
    w.put_zeros(8);
}

bool monster_ext_decode(byte_reader& r, monster_ext& out) {
    if (!r.ok() || r.remaining() < monster_ext_image_size) {
        r.skip(r.remaining() + 1);
        return false;
    }
    monster_ext m{};
    int species = r.get_i32();
    const bool padded = get_slot_u8(r, m.killed_one);
    r.get_i32();  // items: a new list on loading
    m.caught = r.get_i32();
    m.gold_stolen = r.get_u8();
    m.drop_used = r.get_u8();
    r.get_u8();
    r.get_u8();
    m.split_gen = r.get_i32();
    m.ai_phase = r.get_i32();
    r.skip(8);
    const bool good = padded && r.ok() && monster_kind_valid(species) && m.caught >= 0 && m.split_gen >= 0;
    if (!good) return false;
    m.def = &monster_def_table[species];
    out = m;
    return true;
}

bool chara_decode_bytes(const uint8_t* data, size_t size, chara& out) {
    if (!data || size != chara_image_size) return false;
    byte_reader r(data, size);
    return chara_decode(r, out);
}

bool player_ext_decode_bytes(const uint8_t* data, size_t size, player_ext& out) {
    if (!data || size != player_ext_image_size) return false;
    byte_reader r(data, size);
    return player_ext_decode(r, out);
}

bool monster_ext_decode_bytes(const uint8_t* data, size_t size, monster_ext& out) {
    if (!data || size != monster_ext_image_size) return false;
    byte_reader r(data, size);
    return monster_ext_decode(r, out);
}
