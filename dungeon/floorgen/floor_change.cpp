/*
 * Takes the run from one floor to the next. The old floor is emptied and the floor number raised,
 * then the generator is reseeded, through the replay log when there is one, and the floor is built
 * from a recipe gathered from the run's tables. That order matters: the build draws random
 * numbers, so it must follow the seeding for a playback to get the same floor. Arrival values,
 * seen cells and music come last, once the player has a place.
 */
#include "dungeon/floorgen/floor_change.h"


#include <cstring>

#include "data/ability_def.h"
#include "data/dungeon_def.h"
#include "dungeon/floorgen/object_population.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/bag.h"
#include "dungeon/world/chara.h"
#include "dungeon/floorgen/floor_gen.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "dungeon/world/run_tables.h"
#include "dungeon/world/status.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/floorgen/spawn.h"
#include "engine/fx.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/task.h"
#include "frontend/replay_log.h"
#include "platform/platform.h"

tas_task* dungeon_task = nullptr;
void (*floor_change_observer)(int fell) = nullptr;

void music_for_floor() { music_for_floor_of(current_run.dungeon_no, floor_no, last_floor); }

int arrival_mp_gain(int max_mp, int mp_regen_level) {
    // Each division truncates by itself, and the cap grows with the level. With max_mp 300 and
    // level 1 the gain is 150 + 100 = 250, over the cap of 180, so 180 is returned.
    int gain = max_mp / 2;
    if (mp_regen_level != 0) gain += max_mp / 3;
    int cap = 60 * mp_regen_level + 120;
    return gain < cap ? gain : cap;
}

void mark_seen() {
    if (!player) return;
    int x1, y1, x2, y2;
    int r = room_at(player->x, player->y);
    if (r >= 0) {
        // A room spanning x 10..20 gives 9..21, which takes in the corridor cells at its doors.
        x1 = room_table[r].x1 - 1;
        y1 = room_table[r].y1 - 1;
        x2 = room_table[r].x2 + 1;
        y2 = room_table[r].y2 + 1;
    } else {
        x1 = player->x - 1;
        y1 = player->y - 1;
        x2 = player->x + 1;
        y2 = player->y + 1;
    }
    // The loops below index the grids directly, so the rectangle is cut to the map first.
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 > map_w - 1) x2 = map_w - 1;
    if (y2 > map_h - 1) y2 = map_h - 1;
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y) {
            int t = floor_map[x][y].terrain;
            // Note the index order: seen_grid is [y][x], floor_map is [x][y]. Walls match neither
            // test and keep the -1 that the grid reset gave them.
            if (terrain_is_dry_floor(t)) seen_grid[y][x] = 0;
            else if (terrain_is_water(t)) seen_grid[y][x] = 1;
        }
    int n = list_count(floor_object_list);
    for (int i = 0; i < n; ++i) {
        floor_object* o = static_cast<floor_object*>(list_get(floor_object_list, i));
        // Traps stay unknown even when they lie inside the rectangle.
        if (!o || o->kind == obj_trap) continue;
        if (o->x >= x1 && o->x <= x2 && o->y >= y1 && o->y <= y2) o->known = 1;
    }
}

void story_floor_setup(int row) {
    if (!dungeon_no_valid(current_run.dungeon_no)) return;
    dungeon_def& d = dungeon_def_table[current_run.dungeon_no];
    // Cleared before the lookup, so a row without a set-up does not keep the target of an earlier
    // floor.
    d.story_kill_target = 0;
    player_ext* pe = chara_pext(player);
    const story_setup* s = story_setup_of(row, pe ? pe->chara_type : current_run.chara_type);
    if (!s) return;
    for (int i = 0; i < s->monster_rows; ++i) {
        const story_monster& m = s->monsters[i];
        for (int k = 0; k < m.count; ++k) {
            chara* c = monster_new(m.kind);
            if (!c) continue;
            // A negative x in the table asks for a random place instead of a given cell.
            if (m.x < 0) chara_place_random(c);
            else chara_place_near(c, m.x, m.y);
            c->action[0] = plan_none;
            c->action[1] = plan_none;
            chara_list_add(c);
        }
    }
    if (player) {
        // The player is placed after the monsters, so the cell asked for may already be taken;
        // hence near it, not on it.
        chara_place_near(player, s->player_x, s->player_y);
        for (int st = 0; st < 2; ++st) {
            // Both direction entries face up here, while a generated floor starts the player
            // facing down.
            player->dir[st][0] = 0;
            player->dir[st][1] = -1;
        }
    }
    d.story_kill_target = s->kill_target;
}

namespace {

// Playback: the floor's group must be there, in order; anything else means
// the log and the run have parted ways.
void floor_group_playback() {
    replay_record enter = replay_next();
    if (enter.code != rec_floor_enter) replay_damaged("no floor entry where a floor begins");
    replay_record resume = replay_next();  // applies the floor's seed
    if (resume.code != rec_resume) replay_damaged("no seed where a floor begins");
    replay_record snap = replay_next();  // restores the snapshot
    if (snap.code != rec_snapshot) replay_damaged("no snapshot where a floor begins");
}

void floor_group_record(int fell) {
    replay_put(rec_floor_enter, floor_no, fell);
    // The seed is drawn from the running generator, logged, and then used to restart it, so the
    // log alone is enough to repeat the draws that follow.
    int seed = rnd(0, 32767);
    replay_put(rec_seed, seed, 0);
    plat::mt_seed(static_cast<uint32_t>(seed));
    replay_put(rec_resume, 0, 0);
    if (current_run.rec_on == 1) replay_put_snapshot();
}

}  // namespace

floor_recipe floor_recipe_of_run(int floor) {
    floor_recipe r{};
    r.dungeon = current_run.dungeon_no;
    r.floor = floor;
    r.last_floor = last_floor;
    const player_ext* pe = chara_pext(player);
    r.job_floor = pe ? pe->job_floor : 0;
    // Floors count from 1 and rows from 0, so floor 1 reads row 0. A floor outside the table uses
    // the nearest row.
    int row = floor - 1;
    if (row < 0) row = 0;
    if (row >= spawn_floor_rows) row = spawn_floor_rows - 1;
    // The recipe points into the run's tables and copies none of them, so it must not outlive
    // them.
    r.spawn_row = spawn_table[row];
    r.item_lottery = item_lottery;
    r.shop_lottery = shop_lottery;
    r.den_ranges = den_floor_ranges;
    return r;
}

spawn_context spawn_context_of(const floor_recipe& r) {
    spawn_context sc{};
    sc.dungeon = r.dungeon;
    sc.floor = r.floor;
    sc.last_floor = r.last_floor;
    sc.spawn_row = r.spawn_row;
    sc.den_ranges = r.den_ranges;
    // The one value looked up outside the recipe; an invalid dungeon number gives 0.
    sc.den_percent = dungeon_no_valid(r.dungeon) ? dungeon_def_table[r.dungeon].den_percent : 0;
    return sc;
}

void floor_build(const floor_recipe& r) {
    const int row = fixed_floor_find(r.dungeon, r.floor);
    if (row >= 0) {
        floor_load_premade(row);
        // A fixed floor ends here: its monsters come from the story table, and no lottery, object
        // or population step runs.
        story_floor_setup(row);
        return;
    }
    const dungeon_def* d = dungeon_no_valid(r.dungeon) ? &dungeon_def_table[r.dungeon] : nullptr;
    // Must precede the generation, because the shop is set up while the layout is being made.
    shop_setup_use_lottery(r.shop_lottery);
    floor_generate_random(r.dungeon, r.floor);
    if (player) {
        // Comes after the layout, which supplies the cells, and before the objects and monsters.
        // Moving it would change the order of the draws and so the floor a given seed produces.
        chara_place_random(player);
        for (auto& dir : player->dir) {
            dir[0] = 0;
            dir[1] = 1;
        }
    }
    floor_population pop{};
    pop.dungeon = r.dungeon;
    pop.floor = r.floor;
    pop.job_floor = r.job_floor;
    pop.traps_min = d ? d->traps_min : 0;
    pop.traps_max = d ? d->traps_max : 0;
    pop.item_lottery = r.item_lottery;
    floor_place_objects(pop);
    populate_floor(spawn_context_of(r));
}

void floor_next(int fell) {
    if (floor_change_observer) floor_change_observer(fell);
    // 1. The intro fades in from black; statuses end with the floor.
    fx_bright(0, 0, 0);
    player_clear_statuses();
    // Room numbers belong to one floor, so the old one is dropped.
    if (player_ext* pe = chara_pext(player)) pe->last_room = -1;

    // 2. Everyone but the player and everything on the floor goes.
    while (list_count(chara_list) > 0) {
        chara* c = static_cast<chara*>(list_pop_last(chara_list));
        // The player comes off the list with the others but must not be freed; it is put back
        // below as the sole entry, which floor_build relies on.
        if (c && c != player) chara_free(c);
    }
    if (player) chara_list_add(player);
    while (list_count(floor_object_list) > 0)
        floor_object_free(static_cast<floor_object*>(list_pop_last(floor_object_list)));

    // 3. Unpaid goods become the player's; the shop is gone.
    shop_sweep_bag();
    shop_setup_clear();

    // 4, 5. The new floor's number, then its seed and snapshot.
    ++floor_no;
    if (current_run.replay_state == 1) {
        floor_group_playback();
    } else if (current_run.replay_state == 2) {
        floor_group_record(fell);
    } else {
        // Neither recording nor playing (tools, tests): a fresh seed all the same.
        int seed = rnd(0, 32767);
        plat::mt_seed(static_cast<uint32_t>(seed));
    }

    // 6. A fixed last floor or a generated one.
    floor_build(floor_recipe_of_run(floor_no));

    // 7. Arrival.
    player_ext* pe = chara_pext(player);
    player->anim_pos = 0;
    player->anim_ms = 0;
    // Remembers the turn of arrival, so turns spent on this floor can be counted from it.
    if (pe) pe->floor_start_turn = pe->turn;

    // 8.
    mark_seen();

    // 9. MP on arrival.
    player->mp += arrival_mp_gain(player->max_mp, player->ability[ab_mp_regen]);
    // The gain ignores the MP already held: 80 of 100 plus 50 makes 130, so it has to be clamped.
    chara_clamp(player);

    // 10 to 12.
    music_for_floor();
    database_mark_items();
    if (pe) pe->dungeon_state = dstate_floor_start;
    tas_send(nullptr, dungeon_task, msg_exp_popup_hide, nullptr, 0);
    tas_send(nullptr, dungeon_task, msg_enemy_panel_hide, nullptr, 0);
}
