/*
 * Draws the floor objects and then the characters once a frame, placed relative to the player's
 * cell. The update rebuilds a list of characters ordered by row and draws it from front to back of
 * the list, so those further down the screen cover those above. Picking a picture also advances
 * its animation, so each should be picked once a frame. Planned moves and jumps are turned into
 * pixel offsets from current_run.view_px, which must agree with the scrolling of the map.
 */
#include "screen/sprites.h"

#include <cstdlib>

#include "data/anim_table.h"
#include "data/monster_def.h"
#include "data/task_registry.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/media.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "platform/platform.h"
#include "screen/map_view.h"

namespace {

constexpr int sprite_base_y = 176;  // the picture's top lies 32 pixels above its cell
// Also the height used for a character that has no species record.
constexpr int player_icon_height = 28;
constexpr int rank_sheet = 2271;
constexpr int icon_rank_deep_unique = 30;

int handle_of(int graphic_id) {
    return graphic_id >= 0 && graphic_id < graphic_count ? graphic_table[graphic_id] : -1;
}

// Toggled each time the player is considered, so an invisible player shows
// on every second frame.
bool invisible_blink = false;

}  // namespace

// Each character goes in before the first one whose row is not smaller. With rows a = 5, b = 3, c
// = 5 the list grows a, then b a, then b c a. Setting the count to zero is enough to empty it, as
// the pointers are borrowed.
void sprite_depth_order(ptr_list* out) {
    out->count = 0;
    for (int i = 0; i < list_count(chara_list); ++i) {
        auto* c = static_cast<chara*>(list_get(chara_list, i));
        if (!c) continue;
        int at = 0;
        while (at < list_count(out) && static_cast<const chara*>(list_get(out, at))->y < c->y) ++at;
        list_insert_at(out, c, at);
    }
}

int player_facing_dir(const chara* p) {
    const int dx = p->dir[0][0], dy = p->dir[0][1];
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return 2;
    return delta_to_dir({dx, dy});
}

int player_sprite_graphic(chara* p) {
    const player_ext* pe = chara_pext(p);
    const int t = pe && pe->chara_type >= 0 && pe->chara_type < player_type_count ? pe->chara_type : 0;
    const int d = player_facing_dir(p);
    // Each player type has 36 animation rows: 9 for walking, one per direction, then 27 for the
    // attack, three per direction. Type 1 facing 2 walks in row 37 and attacks in rows 48 to 50.
    const int walk_row = 36 * t + d - 1;
    // Sleep is tested before the attack pose, so it wins when both hold. Neither case touches
    // anim_pos or anim_ms, so walking resumes where it stopped.
    if (p->ability[ab_sleep] != 0) return anim_first_graphic(walk_row);
    if (p->attack_pose) {
        // The attack picture follows the lunge distance: up to 8 pixels the first, 9 to 24 the
        // second, beyond that the third.
        const int k = p->shift_px <= 8 ? 0 : (p->shift_px <= 24 ? 1 : 2);
        return anim_first_graphic(36 * t + 9 + 3 * (d - 1) + k);
    }
    return anim_frame(walk_row, &p->anim_pos, &p->anim_ms);
}

bool monster_drawn_still(const chara* m) {
    if (m->ability[ab_sleep] != 0) return true;
    const monster_ext* me = chara_mext(m);
    const int kind = me && me->def ? me->def->id : -1;
    // Sleepers have already returned; of the rest, only the two keepers can stand still, and they
    // start to animate once hostile.
    if (kind != mon_shopkeeper && kind != mon_shop_sister) return false;
    const int keeper = kind == mon_shopkeeper ? 0 : 1;
    const bool hostile = shop_keeper_hostile(keeper);
    return !hostile;
}

// The monster's x and y are taken as the cell where its planned steps end, and the offsets lead
// back from there. At view_px 64 a single step is drawn a whole cell behind, at 0 on the cell
// itself.
sprite_place monster_sprite_place(const chara* m, int px, int py, int ox, int oy) {
    sprite_place s{};
    s.cell_dx = m->x - px;
    s.cell_dy = m->y - py;
    s.clip_cell = m->sinking != 0;
    int jump = -1;
    // The first of the two planned actions that is a jump decides; a jump takes precedence over
    // moves and returns before the shift is added.
    for (int j = 0; j < 2 && jump < 0; ++j)
        if (m->action[j] == plan_jump) jump = j;
    if (jump >= 0) {
        s.clip_cell = true;
        // The jump has two halves, each clipped to its own cell. Here the picture stands in the
        // cell two steps along dir and lies 192 - 3 * view_px lower: 0 at view_px 64, and 96 at
        // 32, where its top reaches the cell's bottom edge.
        if (current_run.view_px >= 32) {
            const int cx = m->x + 2 * m->dir[jump][0], cy = m->y + 2 * m->dir[jump][1];
            s.cell_dx = cx - px;
            s.cell_dy = cy - py;
            s.x = view_player_x + 64 * s.cell_dx + ox;
            s.y = sprite_base_y + 64 * s.cell_dy + oy + 192 - 3 * current_run.view_px;
        } else {
            s.x = view_player_x + 64 * s.cell_dx + ox;
            // In the second half the picture comes up in the monster's own cell: 93 pixels low at
            // view_px 31, in place at 0.
            s.y = sprite_base_y + 64 * s.cell_dy + oy + 3 * current_run.view_px;
        }
        return s;
    }
    int x = view_player_x + 64 * s.cell_dx, y = sprite_base_y + 64 * s.cell_dy;
    const bool move0 = m->action[0] == plan_move, move1 = m->action[1] == plan_move;
    // Two steps share the 64 pixels of scrolling, so each runs at double speed, 32 units apiece.
    // With steps (1, 0) then (0, 1) at view_px 48 the offset is (-32, -64): half of the first step
    // and all of the second remain. At 32 the first step is used up.
    if (move0 && move1) {
        if (current_run.view_px >= 32) {
            x += -64 * m->move[1][0] - 2 * (current_run.view_px - 32) * m->move[0][0];
            y += -64 * m->move[1][1] - 2 * (current_run.view_px - 32) * m->move[0][1];
        } else {
            x += -2 * current_run.view_px * m->move[1][0];
            y += -2 * current_run.view_px * m->move[1][1];
        }
    } else if (move0 || move1) {
        const int j = move0 ? 0 : 1;
        x += -current_run.view_px * m->move[j][0];
        y += -current_run.view_px * m->move[j][1];
    }
    // The shift is added on top of any walking offset, with the camera offset last.
    s.x = x + m->shift_dx * m->shift_px + ox;
    s.y = y + m->shift_dy * m->shift_px + oy;
    return s;
}

int chara_status_icons(const chara* c, int* out, int max) {
    int n = 0;
    // Icons beyond max are dropped silently. At most 25 can be added, so the caller's array of 32
    // holds them all.
    auto add = [&](int icon) {
        if (n < max) out[n++] = icon;
    };
    const int* a = c->ability;
    const monster_def* def = c->kind == chara_monster ? chara_species(c) : nullptr;
    // -1 matches no ability, so the player and a monster without a species get all their icons. An
    // ability that a species is born with shows no icon where it is compared below.
    const int innate0 = def ? def->innate[0] : -1;
    const int innate1 = def ? def->innate[1] : -1;
    if (a[ab_poison]) add(1);
    if (a[ab_sleep]) add(3);
    if (a[ab_charm] && innate0 != ab_charm) add(0);
    if (a[ab_paralysis]) add(2);
    if (a[ab_confusion]) add(4);
    if (a[ab_berserk]) add(5);
    if (a[ab_ability_sealed] && !a[ab_ability_seal_immune]) add(7);
    if (a[ab_skill_sealed] && !a[ab_skill_seal_immune]) add(8);
    if (a[ab_power_rise]) add(11);
    if (a[ab_magic_rise]) add(10);
    if (a[ab_power_down]) add(14);
    if (a[ab_magic_down_status]) add(13);
    if (a[ab_phys_barrier]) add(16);
    if (a[ab_magic_barrier]) add(15);
    if (a[ab_light_wall]) add(17);
    if (a[ab_mp_barrier]) add(18);
    if (a[ab_power_stock]) add(12);
    if (a[ab_chain_any]) add(19);
    if (a[ab_invincible]) add(20);
    if (a[ab_magic_counter]) add(25);
    // Both countdowns may show at once. The icon runs 23, 22, 21 for 1, 2, 3 left; longer
    // countdowns show nothing.
    for (int countdown : {a[ab_time_bomb], a[ab_egg]})
        if (countdown >= 1 && countdown <= 3) add(24 - countdown);
    if (a[ab_double_speed] && innate0 != ab_double_speed) add(24);
    if (a[ab_undead] && innate1 != ab_undead) add(31);
    if (const monster_ext* me = chara_mext(c))
        if (list_count(me->items) > 0) add(9);
    return n;
}

namespace {

void draw_status_icons(const chara* c, int sx, int sy) {
    int icons[32];
    const int n = chara_status_icons(c, icons, 32);
    const monster_def* def = chara_species(c);
    const int h = c->kind == chara_player ? player_icon_height : (def ? def->icon_height : player_icon_height);
    // The row is centred on the 64-pixel cell: three icons start at sx + 8, sx + 24 and sx + 40,
    // and so span sx + 8 to sx + 56.
    for (int i = 0; i < n; ++i)
        plat::draw_picture(sx + 32 - 8 * n + 16 * i, sy + h - 8, handle_of(icons[i]), true);
}

void draw_rank_row(int first_cell, int count, int x, int y) {
    for (int i = 0; i < count; ++i) plat::draw_picture(x + 8 * i, y, handle_of(rank_sheet + first_cell + i), true);
}

void draw_rank_sign(const chara* m, int sx, int sy) {
    const monster_def* def = chara_species(m);
    if (!def) return;
    // The first match wins, so a monster in the player id range gets its own sign even when its
    // rank is above zero.
    if (def->rank == rank_unique) {
        if (floor_no > 50)
            plat::draw_picture(sx + 10, sy + 80, handle_of(icon_rank_deep_unique), true);
        else
            draw_rank_row(12, 4, sx + 10, sy + 88);
    } else if (def->rank == rank_story) {
        draw_rank_row(16, 4, sx + 10, sy + 88);
    } else if (def->id >= mon_player_first && def->id <= mon_player_last) {
        draw_rank_row(20, 4, sx + 10, sy + 88);
    } else if (def->rank > 0) {
        // An ordinary rank is shown by repetition: rank 3 puts the same mark at sx + 10, sx + 18
        // and sx + 26.
        for (int i = 0; i < def->rank; ++i)
            plat::draw_picture(sx + 10 + 8 * i, sy + 86, handle_of(rank_sheet + 10), true);
    }
}

// Reads player without a test; the update returns early when there is none.
void draw_objects(int px, int py, int ox, int oy) {
    const bool sense_traps = player->ability[ab_sense_traps] != 0;
    for (int i = 0; i < list_count(floor_object_list); ++i) {
        auto* o = static_cast<floor_object*>(list_get(floor_object_list, i));
        if (!o) continue;
        // The frame is taken before the hidden-trap test, so an unseen trap keeps animating and is
        // in step with the others when it appears.
        const int g = anim_frame(o->anim, &o->anim_pos, &o->anim_ms);
        if (o->kind == obj_trap && !o->known && !sense_traps) continue;
        const int x = view_player_x + 64 * (o->x - px) + o->shift_dx * o->shift_px + ox;
        const int y = view_player_y + 64 * (o->y - py) + o->shift_dy * o->shift_px + oy;
        plat::draw_picture(x, y, handle_of(g), true);
    }
}

void draw_player(chara* p, int ox, int oy) {
    const int g = player_sprite_graphic(p);
    // The player is placed and clipped without ox and oy, so the camera offset moves the map
    // around a player who stays put.
    if (p->sinking) clip_to_cell(0, 0, 0, 0);
    const int x = view_player_x + p->shift_dx * p->shift_px;
    const int y = sprite_base_y + p->shift_dy * p->shift_px;
    invisible_blink = !invisible_blink;
    if (p->ability[ab_invisible] == 0 || invisible_blink) plat::draw_picture(x, y, handle_of(g), true);
    // The cell clip of a sinking player must end here, or it would cut the status icons too.
    clip_to_view(ox, oy);
    draw_status_icons(p, x, y);
}

void draw_monster(chara* m, int px, int py, int ox, int oy) {
    // An unseen monster returns before its picture is picked, so its animation stands still, and
    // its icons and rank sign are hidden with it.
    if (m->ability[ab_invisible] != 0 && player->ability[ab_see_invisible] == 0) return;
    const int g = monster_drawn_still(m) ? anim_first_graphic(m->anim) : anim_frame(m->anim, &m->anim_pos, &m->anim_ms);
    const sprite_place s = monster_sprite_place(m, px, py, ox, oy);
    if (s.clip_cell) clip_to_cell(s.cell_dx, s.cell_dy, ox, oy);
    plat::draw_picture(s.x, s.y, handle_of(g), true);
    // Back to the view clip, so that the icons and rank sign of a jumping or sinking monster are
    // drawn whole.
    clip_to_view(ox, oy);
    draw_status_icons(m, s.x, s.y);
    draw_rank_sign(m, s.x, s.y);
}

void chara_obj_create(tas_task* t) { tas_rec<sprite_record>(t)->depth = list_new_default(); }

void chara_obj_destroy(tas_task* t) {
    sprite_record* r = tas_rec<sprite_record>(t);
    // Frees the list alone; the characters in it belong to others.
    list_free(r->depth);
    r->depth = nullptr;
}

void chara_obj_update(tas_task* t) {
    sprite_record* r = tas_rec<sprite_record>(t);
    if (!player) return;
    const int ox = view_ox(), oy = view_oy();
    const int px = player->x, py = player->y;
    sprite_depth_order(r->depth);
    clip_to_view(ox, oy);
    // Objects come first, so characters stand on top of them.
    draw_objects(px, py, ox, oy);
    for (int i = 0; i < list_count(r->depth); ++i) {
        auto* c = static_cast<chara*>(list_get(r->depth, i));
        if (c->dead) continue;
        if (c->kind == chara_player)
            draw_player(c, ox, oy);
        else
            draw_monster(c, px, py, ox, oy);
    }
    // Ends the view clip, which would otherwise cut whatever is drawn later in the frame.
    clip_reset();
}

}  // namespace

const tas_class tas_scr_chara_obj = {kind_sprites, chara_obj_create, chara_obj_update, chara_obj_destroy, nullptr,
                                     "tas_scr_chara_obj", sizeof(sprite_record)};
YP_REGISTER_CLASS(tas_scr_chara_obj);
