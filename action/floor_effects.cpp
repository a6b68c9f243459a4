// Floor, summon and collection effects.
//
// Draws, in order:
// - a monster house: the house colour (rnd(0, 2), then rnd(1, 3) on a 0);
//   for the unique scroll with candidates, the owner rnd(0, n - 1) and its
//   spawning; rnd(10, 18) monster tries, each a slot rnd(0, 15) and, for a
//   filled slot, what monster_new draws and up to 101 of (y, x, placement)
//   until it stands in a room; rnd(7, 10) items, each a lottery place
//   rnd(0, 1023), what making the item draws, and up to 101 of (y, x,
//   placement) until it lies in a room. A reader in a corridor is first
//   warped (the warp's own draws) unless it cannot be moved.
// - the offering: rnd(0, 12), then what the miracle draws (the element
//   rnd(0, 5); the statuses' resistance rolls; a house as above);
// - a decoy: its species rnd(176, 181), then what monster_new draws, then
//   its placement; every other new creature what monster_new draws, then
//   its placement;
// - a thrown bomb: the bomb's making, then at its landing the miss roll
//   rnd(0, 19) (none under the sure shot, none without a target), what the
//   hit draws, and the bomb's placement; a star never misses;
// - a rain: each creature's making as it rises, then at the landing, for
//   each in the order they rose, y then x near the player and the
//   placement;
// - the summons: see monster_comefrom and monster_sc below.
#include "action/floor_effects.h"

#include <cstdio>
#include <cstring>

#include "action/classes.h"
#include "action/elemental.h"
#include "action/flights.h"
#include "action/status_effects.h"
#include "data/ability_def.h"
#include "data/dungeon_def.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "data/task_registry.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/items/item_names.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/damage.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/item_abilities.h"
#include "dungeon/world/placement.h"
#include "dungeon/world/run_tables.h"
#include "dungeon/world/status.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "screen/effects.h"
#include "screen/log_window.h"
#include "screen/map_view.h"

namespace {

constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t flash_red = 0xFF2020;
constexpr uint32_t flash_blue = 0x2020FF;
constexpr uint32_t flash_yellow = 0xFFFF20;
constexpr int no_summon_species = 182;  // a row may name it; it never comes
constexpr int unique_first = 115;
constexpr int unique_count = 32;
constexpr int house_floor_max = 50;  // deeper, the unique scroll finds no owner
constexpr int place_tries = 101;
constexpr int permanent = -1024;     // turns of a status that never runs out
constexpr int burst_sight = 139;     // fx_status_burst in the colours of seeing
constexpr int burst_power_stock = 33;
constexpr int jump_top = 16;         // the jump's last rising update
constexpr int gather_move = 17;      // the update on which the gathered arrive
constexpr int gather_end = 32;
constexpr int throw_frames = 32;

const char* const nothing_line = "しかし何も起きなかった・・・。";

int step_units() { return frame_step > 0 ? frame_step : 1; }

void facing_of(const chara* c, int* fx, int* fy) {
    const int s = c->step & 1;
    *fx = c->dir[s][0];
    *fy = c->dir[s][1];
}

chara* chara_nth(int i) { return static_cast<chara*>(list_get(chara_list, i)); }

int species_of(const chara* c) {
    const monster_def* d = chara_species(c);
    return d ? d->id : -1;
}

void line_with_name(const chara* c, const char* rest) {
    char line[512];
    std::snprintf(line, sizeof line, "%s%s", c ? chara_name(c) : "", rest);
    log_add(line);
}

// A new creature stands near the cell and joins the floor, in a white dust
// cloud; null (and nothing kept) when the whole floor has no room for it.
chara* creature_near(int species, int x, int y) {
    chara* n = monster_new(species);
    if (!n) return nullptr;
    if (chara_place_near(n, x, y) < 0) {
        chara_free(n);
        return nullptr;
    }
    chara_list_add(n);
    fx_dust_cloud(n->x, n->y, white);
    return n;
}

void clear_shift(chara* c) { c->shift_dx = c->shift_dy = c->shift_px = 0; }

// ---- monster houses ----

// A monster of the species set down somewhere in the room's rectangle:
// y, then x, then the placement, until it stands in a room (any room); it
// sleeps and has nothing planned.
chara* house_monster(const room& rm, int species, int colour) {
    chara* m = monster_new(species);
    if (!m) return nullptr;
    if (colour != 0) chara_set_colour(m, colour);
    bool placed = false;
    for (int tries = 0; tries < place_tries; ++tries) {
        const int y = rnd(rm.y1, rm.y2);
        const int x = rnd(rm.x1, rm.x2);
        if (chara_place_near(m, x, y) >= 0) placed = true;
        if (placed && room_at(m->x, m->y) >= 0) break;
    }
    if (!placed) {
        chara_free(m);
        return nullptr;
    }
    chara_list_add(m);
    m->ability[ab_sleep] = 1;
    m->action[0] = m->action[1] = plan_none;
    return m;
}

void house_item(const room& rm) {
    const int place = rnd(0, lottery_len - 1);
    floor_object* o = item_object_new(item_lottery[place]);
    if (!o) return;
    bool placed = false;
    for (int tries = 0; tries < place_tries; ++tries) {
        list_remove_item(floor_object_list, o);
        const int y = rnd(rm.y1, rm.y2);
        const int x = rnd(rm.x1, rm.x2);
        placed = floor_object_place_near(o, x, y);
        if (placed && room_at(o->x, o->y) >= 0) break;
    }
    if (!placed) {
        list_remove_item(floor_object_list, o);
        floor_object_free(o);
    }
}

// The den owners this floor may still see: the uniques whose den range of
// the dungeon holds the floor and who have not been struck down this run.
int owner_candidates(int* out) {
    int n = 0;
    for (int i = 0; i < unique_count; ++i) {
        const int species = unique_first + i;
        if (!monster_kind_valid(species)) continue;
        if (floor_no < den_floor_ranges[i][0] || floor_no > den_floor_ranges[i][1]) continue;
        if (monster_def_table[species].unique_done) continue;
        out[n++] = species;
    }
    return n;
}

}  // namespace

bool monster_house_make(bool unique_wanted) {
    if (!player) return false;
    const int r = room_at(player->x, player->y);
    if (r < 0 || room_table[r].kind == room_shop) return false;
    room& rm = room_table[r];
    rm.kind = room_house;
    int colour = 0;
    if (rnd(0, 2) == 0) colour = rnd(1, 3);
    rm.house_colour = colour;
    rm.house_kind = house_ordinary;
    rm.owner_name[0] = '\0';
    if (unique_wanted && floor_no <= house_floor_max) {
        int cand[unique_count];
        const int n = owner_candidates(cand);
        if (n > 0) {
            const int pick = rnd(0, n - 1);
            if (chara* owner = house_monster(rm, cand[pick], colour))
                std::snprintf(rm.owner_name, sizeof rm.owner_name, "%s", chara_name(owner));
        }
    }
    const int monsters = rnd(10, 18);
    const int row = floor_no - 1;
    for (int i = 0; i < monsters; ++i) {
        const int slot = rnd(0, spawn_row_len - 1);
        const int species = row >= 0 && row < spawn_floor_rows ? spawn_table[row][slot] : spawn_empty;
        if (species == spawn_empty) continue;
        house_monster(rm, species, colour);
    }
    const int items = rnd(7, 10);
    for (int i = 0; i < items; ++i) house_item(rm);
    // The next room check sees the player walk into the house.
    if (player_ext* pe = chara_pext(player)) pe->last_room = -1;
    return true;
}

void seen_reveal_all() {
    for (int y = 0; y < map_h; ++y)
        for (int x = 0; x < map_w; ++x) {
            const int t = floor_map[x][y].terrain;
            if (terrain_is_water(t))
                seen_grid[y][x] = 1;
            else if (terrain_is_dry_floor(t))
                seen_grid[y][x] = 0;
        }
}

namespace {

struct house_rec {
    eff_blob b;
    int counter;
    uint8_t unique_wanted;
    uint8_t jumping;
    uint8_t done;
};

template <bool unique>
void house_create(tas_task* t) {
    house_rec* r = tas_rec<house_rec>(t);
    r->unique_wanted = unique ? 1 : 0;
    chara* d = r->b.target;
    if (room_at(d->x, d->y) >= 0) {
        tas_pause(t);
        tas_send(nullptr, t, msg_effect_done, nullptr, 0);
        return;
    }
    // In a corridor the reader is first thrown into some room.
    r->counter = 0;
    r->jumping = 1;
    d->shift_dx = 0;
    d->shift_dy = -1;
    d->shift_px = 0;
    se_play(se_warp);
}

void house_update(tas_task* t) {
    house_rec* r = tas_rec<house_rec>(t);
    if (!r->jumping) return;
    chara* d = r->b.target;
    const bool immune = d->ability[ab_knockback_immune] != 0;
    if (r->counter <= jump_top) {
        if (immune)
            d->shift_px += 2 * (8 - r->counter);
        else
            d->shift_px += r->counter + 16;
        r->counter += 1;
        return;
    }
    r->jumping = 0;
    if (immune)
        se_play(se_collide);
    else
        chara_place_random(d);
    d->shift_px = 0;
    tas_pause(t);
    tas_send(nullptr, t, msg_effect_done, nullptr, 0);
}

void house_message(tas_msg* m) {
    tas_task* t = m->target;
    house_rec* r = tas_rec<house_rec>(t);
    if (m->type != msg_effect_done || r->done) return;
    r->done = 1;
    if (!monster_house_make(r->unique_wanted != 0)) log_add(nothing_line);
    eff_reply(t, &r->b);
}

// ---- the offering ----

struct kyomu_rec {
    eff_blob b;
    uint8_t waiting_house;
    uint8_t done;
};

template <typename F>
void for_others(F f) {
    for (int i = 0; chara_list && i < list_count(chara_list); ++i) {
        chara* c = chara_nth(i);
        if (!c || c == player || c->dead) continue;
        f(c);
    }
}

template <typename F>
void for_bag(int category, F f) {
    for (int i = 0; bag_list && i < list_count(bag_list); ++i) {
        floor_object* o = static_cast<floor_object*>(list_get(bag_list, i));
        if (object_category(o) == category) f(o);
    }
}

constexpr const char* element_names[6] = {"火", "風", "水", "土", "光", "闇"};

void miracle_skill_level() {
    const int e = rnd(0, 5);
    player_ext* pe = chara_pext(player);
    if (!pe || pe->skill_level[e] >= element_skill_levels) {
        log_add(nothing_line);
        return;
    }
    pe->skill_level[e] += 1;
    char line[256];
    std::snprintf(line, sizeof line, "%s属性のスキルレベルが上がった。", element_names[e]);
    log_add(line);
}

void give_everything(const eff_blob* b) {
    chara* d = b->target;
    status_apply(b->attacker, d, ab_power_rise, 50);
    status_apply(b->attacker, d, ab_magic_rise, 50);
    status_apply(b->attacker, d, ab_phys_barrier, 50);
    status_apply(b->attacker, d, ab_magic_barrier, 50);
    barrier_status_apply(b->attacker, d, ab_light_wall, 5);
    barrier_status_apply(b->attacker, d, ab_power_stock, 8);
    chara_damage(b->attacker, d, -999, false);
    if (player_ext* pe = chara_pext(player)) pe->satiety = 100;
    log_add("ＨＰ・満腹度が最大まで回復した。");
}

void uncurse_rings(const eff_blob* b) {
    bool any = false;
    for_bag(cat_ring, [&](floor_object* o) {
        if (!item_has_ability(o, ab_cursed)) return;
        any = true;
        fx_fountain(b->target->x, b->target->y);
        se_play(se_warp);
        item_uncurse(o);
    });
    if (!any) log_add(nothing_line);
}

void see_everything(const eff_blob* b) {
    static constexpr int sights[6] = {ab_see_invisible, ab_inspect_monster, ab_sense_traps,
                                      ab_sense_items,   ab_sense_monsters,  ab_bright_map};
    for (int id : sights) status_apply(b->attacker, b->target, id, permanent);
    seen_reveal_all();
}

void kyomu_miracle(tas_task* t, kyomu_rec* r, int miracle) {
    const eff_blob* b = &r->b;
    switch (miracle) {
    case miracle_staffs:
        for_bag(cat_staff, [](floor_object* o) {
            object_item(o)->value += 1;
            item_clamp_value(o);
        });
        log_add("所持している全ての杖の使用回数が１増えた。");
        break;
    case miracle_rings:
        for_bag(cat_ring, [](floor_object* o) {
            object_item(o)->value += 1;
            item_clamp_value(o);
        });
        equip_abilities_recount();
        log_add("所持している全ての指輪の防御力が１増えた。");
        break;
    case miracle_stats:
        if (chara* p = player) {
            p->strength += 1;
            p->dexterity += 1;
            p->magic += 1;
            p->max_hp += 1;
            p->hp += 1;
            p->max_mp += 1;
            p->mp += 1;
            chara_clamp(p);
            line_with_name(p, "の全てのステータスが１上がった。");
        }
        break;
    case miracle_skill: miracle_skill_level(); break;
    case miracle_hp_one:
        for_others([](chara* c) { c->hp = 1; });
        log_add("フロア中のモンスターのＨＰが１になった。");
        break;
    case miracle_full: give_everything(b); break;
    case miracle_chain:
        for_others([](chara* c) { c->ability[ab_chain_any] = 1; });
        log_add("フロア中のモンスターを連鎖状態にした。");
        break;
    case miracle_uncurse: uncurse_rings(b); break;
    case miracle_sight: see_everything(b); break;
    case miracle_house:
    case miracle_unique_house: {
        r->waiting_house = 1;
        int fx = 0, fy = 0;
        if (b->attacker) facing_of(b->attacker, &fx, &fy);
        eff_start(t, miracle == miracle_house ? &tas_exe_eff_monsterhouse_sc : &tas_exe_eff_uniqcome_sc,
                  b->attacker, b->target, nullptr, msg_action_done, fx, fy);
        return;
    }
    case miracle_rise:
        for_others([&](chara* c) {
            fx_stat_stream(c->x, c->y, stat_strength_up);
            fx_stat_stream(c->x, c->y, stat_magic_up);
            fx_power_burst(c->x, c->y, burst_power_stock);
            status_apply(b->attacker, c, ab_power_rise, 20);
            status_apply(b->attacker, c, ab_magic_rise, 20);
            barrier_status_apply(b->attacker, c, ab_power_stock, 3);
        });
        log_add("フロア中のモンスターがライズ状態になった。");
        break;
    case miracle_barriers:
        for_others([&](chara* c) {
            fx_barrier_flash(c->x, c->y, flash_red);
            fx_barrier_flash(c->x, c->y, flash_blue);
            fx_barrier_flash(c->x, c->y, flash_yellow);
            status_apply(b->attacker, c, ab_phys_barrier, 20);
            status_apply(b->attacker, c, ab_magic_barrier, 20);
            barrier_status_apply(b->attacker, c, ab_light_wall, 3);
        });
        log_add("フロア中のモンスターにバリアが張られた。");
        break;
    default: break;
    }
    r->done = 1;
    eff_reply(t, b);
}

void kyomu_create(tas_task* t) { tas_send(nullptr, t, msg_effect_done, nullptr, 0); }

void kyomu_message(tas_msg* m) {
    tas_task* t = m->target;
    kyomu_rec* r = tas_rec<kyomu_rec>(t);
    if (r->done) return;
    if (m->type == msg_effect_done && !r->waiting_house) {
        const int miracle = rnd(0, 12);
        kyomu_miracle(t, r, miracle);
    } else if (m->type == msg_action_done && r->waiting_house) {
        tas_kill(m->sender);
        r->done = 1;
        eff_reply(t, &r->b);
    }
}

// ---- sight ----

void wanamie_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* d = b->target;
    fx_status_burst(d->x, d->y, burst_sight);
    status_apply(b->attacker, d, ab_sense_traps, permanent);
    line_with_name(d, "は罠が見えるようになった。");
    eff_common_ending(t, b);
}

void tousi_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* d = b->target;
    fx_status_burst(d->x, d->y, burst_sight);
    status_apply(b->attacker, d, ab_sense_items, permanent);
    status_apply(b->attacker, d, ab_sense_monsters, permanent);
    status_apply(b->attacker, d, ab_bright_map, permanent);
    seen_reveal_all();
    eff_common_ending(t, b);
}

// ---- decoys and dolls ----

// In front of the attacker: a decoy of one of the player characters, or a
// doll.
void front_creature(tas_task* t, bool decoy) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    se_play(se_division);
    if (chara* a = b->attacker) {
        const int species = decoy ? rnd(mon_player_first, mon_player_last) : static_cast<int>(mon_doll);
        int fx, fy;
        facing_of(a, &fx, &fy);
        creature_near(species, a->x + fx, a->y + fy);
    }
    eff_common_ending(t, b);
}
void bunsin_create(tas_task* t) { front_creature(t, true); }
void doll_sk_create(tas_task* t) { front_creature(t, false); }

// A doll on every free floor cell round the reader but the one it faces.
void doll_sc_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    se_play(se_division);
    if (const chara* a = b->attacker) {
        int fx, fy;
        facing_of(a, &fx, &fy);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                if ((dx == 0 && dy == 0) || (dx == fx && dy == fy)) continue;
                const int x = a->x + dx, y = a->y + dy;
                if (chara_at(x, y, nullptr) || !terrain_is_dry_floor(terrain_at(x, y))) continue;
                creature_near(mon_doll, b->target->x + dx, b->target->y + dy);
            }
    }
    eff_common_ending(t, b);
}

// The staff turns an ordinary monster into a doll and gives the player one;
// uniques and story monsters stand as they are.
void doll_st_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* d = b->target;
    se_play(se_division);
    chara* shown = d;
    if (d->kind == chara_player) {
        if (chara* doll = creature_near(mon_doll, d->x, d->y)) shown = doll;
    } else if (const monster_def* def = chara_species(d); def && def->rank != rank_unique && def->rank != rank_story) {
        const int x = d->x, y = d->y;
        chara_die(d);
        if (chara* doll = creature_near(mon_doll, x, y)) shown = doll;
    }
    eff_show_enemy_panel(t, b->attacker, shown);
    eff_reply(t, b);
}

// ---- gathering ----

struct gather_rec {
    eff_blob b;
    ptr_list* list;
    int counter;
    uint8_t done;
};

void gather_destroy(tas_task* t) {
    gather_rec* r = tas_rec<gather_rec>(t);
    list_free(r->list);
    r->list = nullptr;
}

void itemcollect_create(tas_task* t) {
    gather_rec* r = tas_rec<gather_rec>(t);
    se_play(se_warp);
    r->list = list_new_default();
    for (int i = 0; floor_object_list && i < list_count(floor_object_list); ++i) {
        floor_object* o = static_cast<floor_object*>(list_get(floor_object_list, i));
        if (!o || o->kind != obj_item || object_category(o) == cat_special) continue;
        o->shift_dx = 0;
        o->shift_dy = -1;
        o->shift_px = 0;
        list_append(r->list, o);
    }
    r->counter = 0;
}

floor_object* object_nth(ptr_list* l, int i) { return static_cast<floor_object*>(list_get(l, i)); }

void itemcollect_update(tas_task* t) {
    gather_rec* r = tas_rec<gather_rec>(t);
    if (r->done) return;
    const int n = list_count(r->list);
    const int c = r->counter;
    if (c >= gather_end) {
        for (int i = 0; i < n; ++i) {
            floor_object* o = object_nth(r->list, i);
            o->shift_dx = o->shift_dy = o->shift_px = 0;
        }
        list_free(r->list);
        r->list = nullptr;
        r->done = 1;
        eff_reply(t, &r->b);
        return;
    }
    if (c == gather_move && player) {
        for (int i = 0; i < n; ++i) floor_object_place_near(object_nth(r->list, i), player->x, player->y);
    }
    for (int i = 0; i < n; ++i) {
        floor_object* o = object_nth(r->list, i);
        if (c < gather_move)
            o->shift_px += c + 16;
        else
            o->shift_px -= 48 - c;
    }
    r->counter += 1;
}

bool gathered_monster(const chara* c) {
    if (!c || c == player || c->dead) return false;
    const int s = species_of(c);
    return s != mon_shopkeeper && s != mon_shop_sister;
}

void monstercollect_create(tas_task* t) {
    gather_rec* r = tas_rec<gather_rec>(t);
    se_play(se_warp);
    r->list = list_new_default();
    for (int i = 0; chara_list && i < list_count(chara_list); ++i) {
        chara* c = chara_nth(i);
        if (!gathered_monster(c)) continue;
        c->shift_dx = 0;
        c->shift_dy = -1;
        c->shift_px = 0;
        chara_wake(c);
        list_append(r->list, c);
    }
    r->counter = 0;
}

void monstercollect_update(tas_task* t) {
    gather_rec* r = tas_rec<gather_rec>(t);
    if (r->done) return;
    const int n = list_count(r->list);
    const int c = r->counter;
    auto nth = [&](int i) { return static_cast<chara*>(list_get(r->list, i)); };
    if (c >= gather_end) {
        for (int i = 0; i < n; ++i) clear_shift(nth(i));
        list_free(r->list);
        r->list = nullptr;
        r->done = 1;
        eff_reply(t, &r->b);
        return;
    }
    if (c == gather_move && player) {
        for (int i = 0; i < n; ++i) {
            chara* m = nth(i);
            if (m->ability[ab_knockback_immune] == 0) chara_place_near(m, player->x, player->y);
        }
    }
    for (int i = 0; i < n; ++i) {
        chara* m = nth(i);
        if (m->ability[ab_knockback_immune] != 0) {
            // It only hops where it stands.
            if (c <= jump_top) m->shift_px += 2 * (8 - c);
        } else if (c < gather_move) {
            m->shift_px += c + 16;
        } else {
            m->shift_px -= 48 - c;
        }
    }
    r->counter += 1;
}

// ---- the thrown bomb and the thrown star ----

struct throw_rec {
    eff_blob b;
    chara* aimed;      // whom it flies at, or null
    chara* bomb;       // the bomb in the air
    int counter;
    int start_x, start_y;
    int aim_x, aim_y;
    uint8_t landed;
    uint8_t done;
};

// A monster throws at its own target when that one is within its reach;
// otherwise false, and the effect answers at once.
bool monster_aim(throw_rec* r) {
    chara* th = r->b.attacker;
    if (!th->target || !thrower_in_range(th, th->target)) return false;
    r->aimed = th->target;
    return true;
}

// The point of the arc that carries a throw from its start to its aim.
int arc_dx(const throw_rec* r) { return 2 * (r->aim_x - r->start_x) * r->counter; }
int arc_dy(const throw_rec* r) {
    return 2 * (r->aim_y - r->start_y) * r->counter + ((r->counter - 16) * (r->counter - 16)) / 4 - 64;
}

void throw_finish(tas_task* t, throw_rec* r) {
    if (r->done) return;
    r->done = 1;
    eff_reply(t, &r->b);
}

void bomb_throw_one_create(tas_task* t) {
    throw_rec* r = tas_rec<throw_rec>(t);
    chara* th = r->b.attacker;
    if (!th) {
        throw_finish(t, r);
        return;
    }
    if (th->kind == chara_player) {
        int fx, fy;
        facing_of(th, &fx, &fy);
        r->aim_x = th->x + 2 * fx;
        r->aim_y = th->y + 2 * fy;
    } else if (!monster_aim(r)) {
        throw_finish(t, r);
        return;
    }
    if (r->aimed) {
        r->aim_x = r->aimed->x;
        r->aim_y = r->aimed->y;
    }
    r->start_x = th->x;
    r->start_y = th->y;
    chara* bomb = monster_new(mon_bomb);
    if (bomb) {
        bomb->x = th->x;
        bomb->y = th->y;
        bomb->shift_dx = bomb->shift_dy = 0;
        bomb->shift_px = 1;
        chara_list_add(bomb);
        // The player's bomb is lit as it leaves the hand.
        if (th->kind == chara_player) bomb->ability[ab_time_bomb] += 1;
    }
    r->bomb = bomb;
    r->counter = 0;
    se_play(se_throw);
}

void bomb_throw_one_update(tas_task* t) {
    throw_rec* r = tas_rec<throw_rec>(t);
    if (r->landed || r->done) return;
    if (r->counter < throw_frames) {
        if (r->bomb) {
            r->bomb->shift_dx = arc_dx(r);
            r->bomb->shift_dy = arc_dy(r);
        }
        r->counter += step_units();
        return;
    }
    r->landed = 1;
    tas_pause(t);
    chara* target = r->aimed;
    if (!target) {
        tas_send(nullptr, t, msg_effect_done, nullptr, 0);
        return;
    }
    const chara* th = r->b.attacker;
    bool missed = false;
    if (th->ability[ab_sure_shot] == 0) {
        const int roll = rnd(0, 19);
        missed = roll <= target->ability[ab_evasion] + 1;
    }
    if (missed) {
        fx_damage_number(target->x, target->y, damage_miss);
        tas_send(nullptr, t, msg_effect_done, nullptr, 0);
    } else {
        eff_start(t, &tas_exe_eff_normal_arrow, r->b.attacker, target, nullptr, msg_effect_done, r->b.p1, r->b.p2);
    }
}

// The bomb comes down where it was aimed, hit or miss.
void bomb_throw_one_message(tas_msg* m) {
    tas_task* t = m->target;
    throw_rec* r = tas_rec<throw_rec>(t);
    if (m->type != msg_effect_done || r->done) return;
    tas_kill(m->sender);
    if (chara* bomb = r->bomb) {
        clear_shift(bomb);
        chara_place_near(bomb, r->aim_x, r->aim_y);
    }
    throw_finish(t, r);
}

void star_throw_create(tas_task* t) {
    throw_rec* r = tas_rec<throw_rec>(t);
    chara* th = r->b.attacker;
    if (!th) {
        throw_finish(t, r);
        return;
    }
    if (th->kind == chara_player) {
        int fx, fy;
        facing_of(th, &fx, &fy);
        r->aimed = throw_pick_target(th, fx, fy, th->ability[ab_range_up] * 8 + 8);
        r->aim_x = th->x + 2 * fx;
        r->aim_y = th->y + 2 * fy;
    } else if (!monster_aim(r)) {
        throw_finish(t, r);
        return;
    }
    r->start_x = th->x;
    r->start_y = th->y;
    if (r->aimed) {
        r->aim_x = r->aimed->x;
        r->aim_y = r->aimed->y;
    }
    r->counter = 0;
    se_play(se_throw);
}

void star_throw_update(tas_task* t) {
    throw_rec* r = tas_rec<throw_rec>(t);
    if (r->landed || r->done) return;
    if (r->counter < throw_frames) {
        if (player) {
            const int x = view_player_x + (r->start_x - player->x) * view_cell + arc_dx(r);
            const int y = view_player_y + (r->start_y - player->y) * view_cell + arc_dy(r);
            fx_star_trail(x, y);
        }
        r->counter += step_units();
        return;
    }
    chara* target = r->aimed;
    chara* th = r->b.attacker;
    if (target && target != th && target->ability[ab_reflect] != 0) {
        // Sent back to its thrower, who wakes to it.
        fx_barrier_flash(target->x, target->y, white);
        se_play(se_reflect);
        r->counter = 0;
        r->start_x = target->x;
        r->start_y = target->y;
        r->aim_x = th->x;
        r->aim_y = th->y;
        r->aimed = th;
        chara_wake(th);
        return;
    }
    r->landed = 1;
    tas_pause(t);
    if (target)
        eff_start(t, &tas_exe_eff_starlight, th, target, nullptr, msg_effect_done, r->b.p1, r->b.p2);
    else
        tas_send(nullptr, t, msg_effect_done, nullptr, 0);
}

void star_throw_message(tas_msg* m) {
    tas_task* t = m->target;
    throw_rec* r = tas_rec<throw_rec>(t);
    if (m->type != msg_effect_done || r->done) return;
    tas_kill(m->sender);
    throw_finish(t, r);
}

// ---- the rains ----

struct rain_shape {
    int species;
    int rise_below;  // one rises every 10 updates while the counter is below
    int rise_end;    // the last rising update is the one before
    int landing;
    int reply_at;
};
constexpr rain_shape bomb_rain = {mon_bomb, 100, 116, 117, 132};
constexpr rain_shape egg_rain = {mon_seal_stone, 30, 46, 47, 62};

struct rain_rec {
    eff_blob b;
    ptr_list* list;
    int counter;
    uint8_t done;
};

void rain_create(tas_task* t) {
    rain_rec* r = tas_rec<rain_rec>(t);
    r->list = list_new_default();
    r->counter = 0;
}

void rain_destroy(tas_task* t) {
    rain_rec* r = tas_rec<rain_rec>(t);
    list_free(r->list);
    r->list = nullptr;
}

template <const rain_shape& shape>
void rain_update(tas_task* t) {
    rain_rec* r = tas_rec<rain_rec>(t);
    if (r->done) return;
    const int c = r->counter;
    auto nth = [&](int i) { return static_cast<chara*>(list_get(r->list, i)); };
    if (c >= shape.reply_at) {
        for (int i = 0; i < list_count(r->list); ++i) clear_shift(nth(i));
        list_free(r->list);
        r->list = nullptr;
        r->done = 1;
        eff_reply(t, &r->b);
        return;
    }
    if (c < shape.rise_below && c % 10 == 0) {
        const chara* from = r->b.target;
        if (chara* n = monster_new(shape.species)) {
            n->x = from->x;
            n->y = from->y;
            n->shift_dx = 0;
            n->shift_dy = -1;
            n->shift_px = 0;
            chara_list_add(n);
            list_append(r->list, n);
            se_play(se_throw);
        }
    }
    const int n = list_count(r->list);
    if (c < shape.rise_end) {
        for (int i = 0; i < n; ++i) nth(i)->shift_px += 16;
    } else if (c == shape.landing) {
        const int px = player ? player->x : r->b.target->x;
        const int py = player ? player->y : r->b.target->y;
        for (int i = 0; i < n; ++i) {
            chara* m = nth(i);
            const int y = rnd(py - 3, py + 3);
            const int x = rnd(px - 3, px + 3);
            chara_place_near(m, x, y);
            // Counted from the first: the first comes down from highest.
            m->shift_px = 256 - 26 * i;
        }
    } else if (c > shape.landing) {
        for (int i = 0; i < n; ++i) {
            chara* m = nth(i);
            m->shift_px = m->shift_px > 16 ? m->shift_px - 16 : 0;
        }
    }
    r->counter += 1;
}

// ---- summons ----

// Three of one species from the rows of the floors so far, one in each
// colour, round the target. Each try draws a floor f (rnd(1, floor - 1):
// 1 on the first floor, the draw still made) and a slot of the row of floor
// f + 1, until the species may come; a table that never gives one ends the
// summon after its tries with nobody.
void comefrom_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* d = b->target;
    se_play(se_division);
    int species = spawn_empty;
    for (int tries = 0; tries < comefrom_tries; ++tries) {
        const int f = rnd(1, floor_no - 1);
        const int slot = rnd(0, spawn_row_len - 1);
        const int s = f >= 0 && f < spawn_floor_rows ? spawn_table[f][slot] : spawn_empty;
        if (s == spawn_empty || s == no_summon_species || !monster_kind_valid(s)) continue;
        if (monster_def_table[s].rank == rank_unique) continue;
        species = s;
        break;
    }
    if (species != spawn_empty) {
        for (int colour = colour_red; colour <= colour_yellow; ++colour) {
            chara* n = monster_new(species);
            if (!n) break;
            chara_set_colour(n, colour);
            if (chara_place_near(n, d->x, d->y) < 0) {
                chara_free(n);
                continue;
            }
            chara_list_add(n);
            n->action[0] = n->action[1] = plan_none;
            fx_dust_cloud(n->x, n->y, white);
        }
    }
    eff_reply(t, b);
}

// Four draws of the floor's row; an empty slot draws once more from the
// row of the floor before (on the first floor there is none: nobody comes
// of that draw).
void monster_sc_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* d = b->target;
    se_play(se_division);
    const int row = floor_no - 1;
    auto slot_of = [](int r, int slot) { return r >= 0 && r < spawn_floor_rows ? spawn_table[r][slot] : spawn_empty; };
    for (int i = 0; i < 4; ++i) {
        int species = slot_of(row, rnd(0, spawn_row_len - 1));
        if (species == spawn_empty && row >= 1) species = slot_of(row - 1, rnd(0, spawn_row_len - 1));
        if (species == spawn_empty) continue;
        chara* n = monster_new(species);
        if (!n) continue;
        if (chara_place_near(n, d->x, d->y) < 0) {
            chara_free(n);
            continue;
        }
        chara_list_add(n);
        n->action[0] = n->action[1] = plan_none;
        n->ability[ab_sleep] = 0;
        fx_dust_cloud(n->x, n->y, white);
    }
    eff_common_ending(t, b);
}

}  // namespace

bool thrower_in_range(const chara* thrower, const chara* target) {
    if (!thrower || thrower->kind == chara_player || !target) return false;
    if (target->ability[ab_invisible] != 0) return false;
    int reach = 0;
    switch (species_of(thrower)) {
    case 8: reach = 3; break;    // ボマー
    case 9: reach = 6; break;    // エクセレントボマー
    case 10: reach = 10; break;  // グレートボマー
    case 33: reach = 3; break;   // カーバンクル
    case 34: reach = 8; break;   // ライトカーバンクル
    case 35: reach = 15; break;  // スターカーバンクル
    default: return false;
    }
    const int dx = target->x - thrower->x, dy = target->y - thrower->y;
    return dx >= -reach && dx <= reach && dy >= -reach && dy <= reach;
}

#define YP_FLOOR_EFFECT(cls, create, update, destroy, message, rec)                             \
    extern const tas_class cls;                                                                 \
    const tas_class cls = {kind_work, create, update, destroy, message, #cls, sizeof(rec)};     \
    YP_REGISTER_CLASS(cls)

YP_FLOOR_EFFECT(tas_exe_eff_monsterhouse_sc, house_create<false>, house_update, nullptr, house_message, house_rec);
YP_FLOOR_EFFECT(tas_exe_eff_uniqcome_sc, house_create<true>, house_update, nullptr, house_message, house_rec);
YP_FLOOR_EFFECT(tas_exe_eff_kyomupower, kyomu_create, nullptr, nullptr, kyomu_message, kyomu_rec);
YP_FLOOR_EFFECT(tas_exe_eff_wanamie, wanamie_create, nullptr, nullptr, nullptr, eff_blob);
YP_FLOOR_EFFECT(tas_exe_eff_tousi, tousi_create, nullptr, nullptr, nullptr, eff_blob);
YP_FLOOR_EFFECT(tas_exe_eff_bunsin, bunsin_create, nullptr, nullptr, nullptr, eff_blob);
YP_FLOOR_EFFECT(tas_exe_eff_doll_sk, doll_sk_create, nullptr, nullptr, nullptr, eff_blob);
YP_FLOOR_EFFECT(tas_exe_eff_doll_sc, doll_sc_create, nullptr, nullptr, nullptr, eff_blob);
YP_FLOOR_EFFECT(tas_exe_eff_doll_st, doll_st_create, nullptr, nullptr, nullptr, eff_blob);
YP_FLOOR_EFFECT(tas_exe_eff_itemcollect, itemcollect_create, itemcollect_update, gather_destroy, nullptr, gather_rec);
YP_FLOOR_EFFECT(tas_exe_eff_monstercollect, monstercollect_create, monstercollect_update, gather_destroy, nullptr,
                gather_rec);
YP_FLOOR_EFFECT(tas_exe_eff_bomb_one_throw, bomb_throw_one_create, bomb_throw_one_update, nullptr,
                bomb_throw_one_message, throw_rec);
YP_FLOOR_EFFECT(tas_exe_eff_star_throw, star_throw_create, star_throw_update, nullptr, star_throw_message, throw_rec);
YP_FLOOR_EFFECT(tas_exe_eff_bomb_throw, rain_create, rain_update<bomb_rain>, rain_destroy, nullptr, rain_rec);
YP_FLOOR_EFFECT(tas_exe_eff_egg_throw, rain_create, rain_update<egg_rain>, rain_destroy, nullptr, rain_rec);
YP_FLOOR_EFFECT(tas_exe_eff_monster_comefrom, comefrom_create, nullptr, nullptr, nullptr, eff_blob);
YP_FLOOR_EFFECT(tas_exe_eff_monster_sc, monster_sc_create, nullptr, nullptr, nullptr, eff_blob);
