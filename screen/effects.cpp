/*
 * Spawns the dungeon's cosmetic particles. A spawner turns a map cell into pixel points relative
 * to the player's cell, fills a particle with its motion, fade and drawing routine, and sends it
 * to the front or back layer; from then on the routine reads its parameters from p[]. Positions
 * are filled in whole units, while the drawing routines read them back shifted right by 10. A few
 * spawners take particle coordinates instead of a cell, and the stat stream sends an emitter that
 * calls back here for its arrows.
 */
#include "screen/effects.h"

#include <cmath>

#include "data/ability_def.h"
#include "data/anim_table.h"
#include "dungeon/world/chara.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "screen/map_view.h"
#include "screen/particle_draw.h"
#include "screen/particles.h"
#include "screen/sprites.h"

namespace {

int r(int low, int high) { return cosmetic_rnd(low, high); }

// Guard of the cell spawners: with no player there is no reference cell, and with a layer missing
// there is nowhere to send.
bool layers_up() { return particle_layer_back && particle_layer_front && player; }

int32_t grey(int g) { return particle_rgb(g, g, g); }

// The points of a cell, in the particles' terms (relative to the player's
// cell at (288, 208), the view at rest). The layer adds the view's scroll
// when it draws, so a particle stays over its cell while the view moves;
// taking the scroll off here as well would leave a particle spawned during
// a slide (a knock-back of the player, a dash) off its cell by that scroll.
struct cell_points {
    // The offsets assume a 64-pixel cell. The inner point is where a 32-pixel picture has to start
    // to sit in the middle.
    int x, y;  // top-left
    int cx() const { return x + 32; }  // centre
    int cy() const { return y + 32; }
    int ix() const { return x + 16; }  // inner point
    int iy() const { return y + 16; }
};
// A cell one to the right of the player lands one view_cell right of the player's place. Without a
// player the cell itself is the reference, which gives the player's place.
cell_points at_cell(int x, int y) {
    const int px = player ? player->x : x, py = player ? player->y : y;
    return {view_player_x + view_cell * (x - px), view_player_y + view_cell * (y - py)};
}

// Records the player's cell that at_cell measured from, so both must run while the player stands
// on the same cell. Everything else starts at zero except the floor, where zero would be a real
// height.
particle make(int x, int y) {
    particle p{};
    p.ref_x = player ? player->x : 0;
    p.ref_y = player ? player->y : 0;
    p.x = x;
    p.y = y;
    p.floor = particle_no_floor;
    return p;
}

// Opacity and lifetime run down separately. With alpha_dec 0 a particle stays at full strength
// until its life ends; a life of 255 falling by 5 lasts 51 steps.
void fade(particle& p, int alpha, int alpha_dec, int life, int life_dec) {
    p.alpha = alpha;
    p.alpha_dec = alpha_dec;
    p.life = life;
    p.life_dec = life_dec;
}

// alpha = life = the same start, both falling by dec.
void fade_same(particle& p, int start, int dec) { fade(p, start, dec, start, dec); }

// What p0 and p1 mean depends on the routine: picture and tint for pd_icon, colour and length for
// pd_streak. Both are overwritten even when left out, so a caller with more parameters sets them
// after this call.
void look(particle& p, int blend, particle_draw draw, int p0 = 0, int p1 = 0) {
    p.blend = blend;
    p.draw = draw;
    p.p[0] = p0;
    p.p[1] = p1;
}

// a = -v / 50: slows the particle to a stop.
void brake(particle& p) {
    // Call it after the velocity is set. 2000 gives -40, which uses the speed up in 50 steps; the
    // division truncates, so speeds under 50 get no brake.
    p.ax = p.vx / -50;
    p.ay = p.vy / -50;
}

constexpr int blend_none = 0, blend_alpha = 1, blend_add = 2;

void send_front(const particle& p, bool always = false) { particle_send(particle_layer_front, p, always); }

// The light over a cell (recoveries, statuses, debris): rising and fading.
void light(const cell_points& c, int32_t tint) {
    // Starts half a cell up and left of the cell's corner and lasts 30 steps.
    particle p = make(c.x - 32, c.y - 32);
    p.vy = -500;
    p.ay = -30;
    fade_same(p, 150, 5);
    look(p, blend_add, pd_icon, gfx_light, tint);
    send_front(p);
}

// Rising crosses and stars share their throw.
void throw_up(particle& p) {
    // Sets velocity and acceleration together, replacing earlier values. Up is negative y, and ay
    // is never positive, so these particles keep climbing where chips fall back.
    p.vx = r(-1000, 1000);
    p.vy = r(-2000, 0);
    p.ax = r(-20, 20);
    p.ay = -r(0, 60);
}

// "A random layer" is drawn for each particle: chips fly in front of and
// behind the character on the cell.
tas_task* random_layer() { return r(0, 1) ? particle_layer_front : particle_layer_back; }

// Chips thrown up that fall back and bounce on the line they started from.
void chips(const cell_points& c, int count, bool red) {
    // Each chip draws its own layer, start and speed. With ay at 300 a chip thrown at -3000 turns
    // after 10 steps and one at -7000 after about 23.
    for (int i = 0; i < count; ++i) {
        tas_task* layer = random_layer();
        const int x = c.cx() + r(-25, 25);
        const int y = c.cy() + r(-25, 25);
        particle p = make(x, y);
        p.vx = r(-3000, 3000);
        p.vy = r(-7000, -1000);
        p.ay = 300;
        // The floor is this chip's own start height, so chips from one cell bounce on different
        // lines.
        p.floor = y;
        fade_same(p, r(100, 255), 5);
        const uint32_t colour = red ? particle_rgb(r(100, 255), 0, 0) : grey(r(100, 255));
        look(p, red ? blend_alpha : blend_add, pd_streak, colour, 3);
        particle_send(layer, p);
    }
}

// The spark colour tints the stars of fx_status_burst, the light colour the glow over the cell.
struct status_tint {
    int status;
    int32_t spark, light;
};
// Searched by status, so the order of rows is free as long as each status appears once. A status
// without a row gets 0 for both colours.
constexpr status_tint status_tints[] = {
    {ab_skill_sealed, particle_rgb(255, 255, 255), particle_rgb(128, 128, 128)},
    {ab_ability_sealed, particle_rgb(32, 32, 32), particle_rgb(128, 128, 128)},
    {ab_undead, particle_rgb(32, 32, 32), particle_rgb(32, 32, 32)},
    {ab_poison, particle_rgb(32, 255, 32), particle_rgb(128, 255, 128)},
    {ab_sleep, particle_rgb(32, 32, 255), particle_rgb(128, 128, 255)},
    {ab_paralysis, particle_rgb(255, 255, 32), particle_rgb(255, 255, 128)},
    {ab_confusion, particle_rgb(255, 32, 32), particle_rgb(255, 128, 128)},
    {ab_berserk, particle_rgb(128, 128, 128), particle_rgb(128, 128, 128)},
    {ab_charm, particle_rgb(255, 128, 128), particle_rgb(255, 160, 160)},
    {ab_chain_any, particle_rgb(255, 255, 255), 0},
    {ab_invincible, particle_rgb(128, 128, 128), 0},
    {ab_see_invisible, particle_rgb(0, 128, 128), 0},
    {ab_time_bomb, particle_rgb(32, 32, 32), particle_rgb(32, 32, 32)},
};

}  // namespace

// Fifty thin streaks rise around the cell, then a single dust picture drifts up over them. ay
// points the same way as vy, so the streaks speed up and lengthen.
void fx_dust(int x, int y) {
    if (!layers_up()) return;
    const cell_points c = at_cell(x, y);
    for (int i = 0; i < 50; ++i) {
        const int px = c.cx() + r(-48, 48);
        const int py = c.cy() + r(-48, 48);
        particle p = make(px, py);
        p.vy = r(-300, -100);
        p.ay = r(-30, -10);
        fade_same(p, r(100, 255), 5);
        const int g = r(50, 100);
        // The length multiplies the velocity: 100 times 20 is about 2 pixels, 300 times 30 about
        // 9.
        const int length = r(20, 30);
        look(p, blend_add, pd_streak, grey(g), length);
        send_front(p);
    }
    particle p = make(c.x, c.y);
    p.vy = -200;
    p.ay = -10;
    fade_same(p, 250, 5);
    look(p, blend_add, pd_icon, gfx_dust, particle_white);
    send_front(p);
}

// Crosses rise from the cell's centre and a bluish light follows.
void fx_recovery_sparkle(int x, int y, int kind) {
    if (!layers_up()) return;
    const cell_points c = at_cell(x, y);
    // Kinds 0 and 3 give 10 crosses, 1 and 4 give 20, and 2 gives 30. Another kind gives none but
    // still shows the light.
    const int count = (kind == 0 || kind == 3) ? 10 : (kind == 1 || kind == 4) ? 20 : kind == 2 ? 30 : 0;
    for (int i = 0; i < count; ++i) {
        const int px = c.cx() + r(-25, 25);
        const int py = c.cy() + r(-25, 25);
        particle p = make(px, py);
        throw_up(p);
        fade_same(p, r(100, 255), 5);
        look(p, blend_add, pd_cross, grey(r(150, 255)), 7);
        send_front(p);
    }
    light(c, particle_rgb(128, 128, 255));
}

// Crosses shoot up and fall back. Because the loop's bound is redrawn each time, the count stays
// within 40 to 60 but leans to the low end.
void fx_fountain(int x, int y) {
    if (!layers_up()) return;
    const cell_points c = at_cell(x, y);
    // The bound is drawn again before every cross.
    for (int n = 0; n < r(40, 60); ++n) {
        const int px = c.cx() + r(-25, 25);
        const int py = c.cy() + r(-25, 25);
        particle p = make(px, py);
        p.vx = r(-1000, 1000);
        p.vy = r(-4000, -3000);
        p.ax = r(-20, 20);
        // Gravity for the fountain: -4000 is used up after 20 steps and -3000 after 15, and then
        // the cross drops.
        p.ay = 200;
        fade_same(p, r(100, 255), 5);
        look(p, blend_add, pd_cross, grey(r(150, 255)), 4);
        send_front(p);
    }
}

// Looks up the status's two colours, throws 20 stars in the first and lights the cell in the
// second.
void fx_status_burst(int x, int y, int status) {
    if (!layers_up()) return;
    int32_t spark = 0, light_tint = 0;
    // Runs through the whole table, so a later row would win over an earlier one for the same
    // status.
    for (const status_tint& t : status_tints)
        if (t.status == status) spark = t.spark, light_tint = t.light;
    const cell_points c = at_cell(x, y);
    for (int i = 0; i < 20; ++i) {
        const int px = c.ix() + r(-25, 25);
        const int py = c.iy() + r(-25, 25);
        particle p = make(px, py);
        throw_up(p);
        fade_same(p, r(100, 255), 5);
        look(p, blend_add, pd_icon, gfx_star_first + 1, spark);
        send_front(p);
    }
    light(c, light_tint);
}

// A hundred streaks that rise or fall by kind; the acceleration has the sign of the speed, so they
// gather pace either way.
void fx_power_burst(int x, int y, int kind) {
    if (!layers_up()) return;
    const cell_points c = at_cell(x, y);
    const bool falls = kind == 30 || kind == 31;
    for (int i = 0; i < 100; ++i) {
        const int px = c.cx() + r(-32, 32);
        // Rising streaks start in the lower half of the cell and falling ones in the upper half,
        // so both cross it.
        const int py = c.cy() + r(0, 32) - (falls ? 32 : 0);
        particle p = make(px, py);
        if (falls) {
            p.vy = r(200, 500);
            p.ay = r(60, 90);
        } else {
            p.vy = r(-500, -200);
            p.ay = -r(60, 90);
        }
        fade_same(p, r(100, 255), 5);
        // Stays black for a kind outside 28 to 33, which also rises.
        uint32_t colour = 0;
        if (kind == 28 || kind == 30) {
            colour = particle_rgb(r(200, 250), 100, 100);
        } else if (kind == 29 || kind == 31) {
            colour = particle_rgb(100, 100, r(200, 250));
        } else if (kind == 32) {
            colour = particle_rgb(100, r(200, 250), 100);
        } else if (kind == 33) {
            // Drawn in its own statement because C++ leaves the order of two draws inside one
            // argument list open.
            const int red = r(200, 250);
            colour = particle_rgb(red, r(200, 250), 100);
        }
        look(p, blend_add, pd_streak, colour, 4 + r(0, 2));
        send_front(p);
    }
}

// Thirty flames or, with smoke equal to 1, smoke puffs climb from the cell, and red chips are
// thrown out after them. The size goes to the drawing routine as p[0].
void fx_fire_burst(int x, int y, int size, int smoke) {
    if (!layers_up()) return;
    const cell_points c = at_cell(x, y);
    for (int i = 0; i < 30; ++i) {
        const int px = c.ix() + r(-25, 25);
        const int py = c.iy() + r(-25, 25);
        particle p = make(px, py);
        throw_up(p);
        // Faint from the start: alpha falls by 1 while life falls by 5, so a puff of life 100 ends
        // after 20 steps with alpha still near 30.
        fade(p, 50, 1, r(100, 255), 5);
        look(p, blend_alpha, smoke == 1 ? pd_smoke : pd_fire, size);
        send_front(p);
    }
    chips(c, r(10, 15), true);
}

// The number stays at full alpha for 50 life units and then disappears at once. The value goes
// through unchanged, so particle_draw_number's meaning of -1 and of the sign applies to callers.
void fx_damage_number(int x, int y, int value) {
    if (!layers_up()) return;
    const cell_points c = at_cell(x, y);
    particle p = make(c.x, c.y + 48);
    p.vy = -900;
    p.floor = c.y + 48;
    fade(p, 255, 0, 50, 1);
    look(p, blend_none, pd_number, value);
    send_front(p);
}

// Like the damage number but slower and longer, at 80 life units; kind 1, 2 or 3 picks the red,
// blue or yellow row and any other kind the white one.
void fx_value_popup(int x, int y, int value, int kind) {
    if (!layers_up()) return;
    const cell_points c = at_cell(x, y);
    particle p = make(c.x, c.y + 12);
    p.vy = -100;
    fade(p, 255, 0, 80, 1);
    look(p, blend_none, pd_value, value, kind);
    send_front(p);
}

// Throws 7 to 12 sparks from the cell's inner point, leaning towards (dx, dy).
void fx_sparks_coloured(int x, int y, int dx, int dy, uint32_t colour) {
    if (!layers_up()) return;
    const cell_points c = at_cell(x, y);
    const int count = r(7, 12);
    for (int i = 0; i < count; ++i) {
        const int picture = gfx_spark_first + r(0, 2);
        particle p = make(c.ix(), c.iy());
        // With dx = 1 the speed lies between 0 and 4000, so no spark flies back against the
        // direction; with dx = 0 it spreads evenly to both sides.
        p.vx = 2000 * dx + r(-2000, 2000);
        p.vy = 2000 * dy + r(-2000, 2000);
        brake(p);
        fade_same(p, r(100, 255), 5);
        look(p, blend_add, pd_icon, picture, colour);
        send_front(p);
    }
}

void fx_sparks(int x, int y, int dx, int dy) { fx_sparks_coloured(x, y, dx, dy, particle_rgb(128, 32, 32)); }
void fx_sparks_blue(int x, int y, int dx, int dy) { fx_sparks_coloured(x, y, dx, dy, particle_rgb(32, 32, 128)); }

// Turns a direction into eighths of a turn, clockwise on screen because y grows downwards: right
// is 0, down 2, left 4, up 6. Standing still also gives 0, the same as right, so a caller has to
// rule it out first.
int lightning_angle_index(int dx, int dy) {
    static const int index[3][3] = {{5, 4, 3}, {6, 0, 2}, {7, 0, 1}};  // [dx + 1][dy + 1]
    dx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    dy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    return index[dx + 1][dy + 1];
}

// Sends one bolt particle; particle_draw_lightning rotates the picture by the stored index, clips
// it to the stored box and adds sparks every frame.
void fx_lightning(int from_x, int from_y, int dx, int dy, int to_x, int to_y) {
    if (!layers_up()) return;
    // Only the signs count, so (3, -3) becomes (1, -1) and the box tests below see -1, 0 or 1.
    dx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    dy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    if (dx == 0 && dy == 0) return;  // a bolt needs a direction
    const int k = lightning_angle_index(dx, dy);
    const double a = k * M_PI / 4;
    const cell_points from = at_cell(from_x, from_y);
    const cell_points to = at_cell(to_x, to_y);
    // The particle marks the bolt's middle, 320 pixels ahead of the caster; on a diagonal that is
    // 226 pixels along each axis.
    particle p = make(from.cx() + static_cast<int>(320 * std::cos(a)), from.cy() + static_cast<int>(320 * std::sin(a)));
    fade_same(p, 255, 8);
    // Must come before the box is stored, since look resets p[1] to 0.
    look(p, blend_add, pd_lightning, k);
    // The box the bolt is seen in: from the near edge of the from cell to
    // the centre of the to cell (the whole width of the cells across the
    // bolt). Kept as two corners in order, so bolts to the left or up show.
    const int x1 = from.x + (dx < 0 ? view_cell : 0);
    const int y1 = from.y + (dy < 0 ? view_cell : 0);
    // For a bolt to the right from (288, 208) to a cell three further on, the box runs from x 288
    // to 512 and from y 208 to 272, the full height of the row.
    const int x2 = to.cx() + (dx == 0 ? 32 : 0);
    const int y2 = to.cy() + (dy == 0 ? 32 : 0);
    // The clip and the spark test in the drawing routine both need the smaller corner first. A
    // bolt to the left from x 288 to two cells away gives 352 and 192, stored as 192 and 352.
    p.p[1] = x1 < x2 ? x1 : x2;
    p.p[2] = y1 < y2 ? y1 : y2;
    p.p[3] = x1 < x2 ? x2 : x1;
    p.p[4] = y1 < y2 ? y2 : y1;
    send_front(p);
}

void fx_debris(int x, int y) {
    if (!player) return;
    const cell_points c = at_cell(x, y);
    chips(c, r(15, 25), false);
    light(c, particle_rgb(255, 128, 255));
}

// Leaves a fading copy of the character's picture on its present cell, so for a trail it has to be
// called before the character moves on.
void fx_afterimage(const chara* ch) {
    if (!layers_up() || effects_on != 1 || !ch) return;
    int picture = -1;
    if (const player_ext* pe = chara_pext(ch)) {
        // An unknown character type falls back to 0 and keeps the index below inside the player
        // animations.
        const int t = pe->chara_type >= 0 && pe->chara_type < player_type_count ? pe->chara_type : 0;
        // Each player type has 36 animations and facings count from 1: type 2 facing 3 gives 74.
        picture = anim_first_graphic(36 * t + player_facing_dir(ch) - 1);
    } else {
        picture = anim_first_graphic(ch->anim);
    }
    const cell_points c = at_cell(ch->x, ch->y);
    particle p = make(c.x, c.y - 32);
    fade_same(p, 255, 3);
    look(p, blend_alpha, pd_icon, picture, particle_white);
    // The back layer keeps the copy behind the character.
    particle_send(particle_layer_back, p);
}

// Here x and y are a cell, and d is how many pixels along (dx, dy) the moving thing has got. A
// call may add no spark at all, so a trail builds up over many calls.
void fx_trail_sparks(int x, int y, int d, int dx, int dy) {
    if (!layers_up()) return;
    const cell_points c = at_cell(x, y);
    const int count = r(0, 2);
    for (int i = 0; i < count; ++i) {
        const int picture = gfx_spark_first + r(0, 2);
        const int px = c.ix() + d * dx + r(-16, 16);
        const int py = c.iy() + d * dy + r(-16, 16);
        particle p = make(px, py);
        // The opposite lean to fx_sparks_coloured: with dx = 1 the speed lies between -4000 and 0,
        // so sparks stay behind.
        p.vx = r(-2000, 2000) - 2000 * dx;
        p.vy = r(-2000, 2000) - 2000 * dy;
        brake(p);
        fade_same(p, r(20, 50), 3);
        look(p, blend_add, pd_icon, picture, particle_white);
        send_front(p);
    }
}

// Between 50 and 100 coloured sparks drift up from the cell. They are not braked, and ay keeps
// pushing them upwards for the 20 to 50 steps they last.
void fx_dust_cloud(int x, int y, uint32_t colour) {
    if (!layers_up()) return;
    const cell_points c = at_cell(x, y);
    const int count = r(50, 100);
    for (int i = 0; i < count; ++i) {
        const int picture = gfx_spark_first + r(0, 2);
        const int px = c.ix() + r(-32, 32);
        const int py = c.iy() + r(-32, 32);
        particle p = make(px, py);
        p.vx = r(-500, 500);
        p.vy = r(-2000, -1000);
        p.ax = r(-30, 30);
        p.ay = r(-20, -10);
        fade_same(p, r(20, 50), 1);
        look(p, blend_add, pd_icon, picture, colour);
        send_front(p);
    }
}

void fx_barrier_flash(int x, int y, uint32_t colour) {
    if (!layers_up()) return;
    const cell_points c = at_cell(x, y);
    particle p = make(c.x, c.y);
    // The drawing routine counts from this start with 49 - life; another start would skip or delay
    // the growth.
    fade_same(p, 48, 1);
    look(p, blend_add, pd_barrier_flash, colour);
    send_front(p);
}

// One square in the given colour. The start of 48 is tied to the 37 in particle_draw_barrier_in:
// the square reaches the cell's size after 11 units.
void fx_barrier_in(int x, int y, uint32_t colour) {
    if (!layers_up()) return;
    const cell_points c = at_cell(x, y);
    particle p = make(c.x, c.y);
    fade_same(p, 48, 1);
    look(p, blend_alpha, pd_barrier_in, colour, 1);
    send_front(p);
}

// Two white squares close in on the cell, with the same 48 and 37 as the opening.
void fx_barrier_out(int x, int y) {
    if (!layers_up()) return;
    const cell_points c = at_cell(x, y);
    particle p = make(c.x, c.y);
    fade_same(p, 48, 1);
    look(p, blend_alpha, pd_barrier_out, particle_white, 2);
    send_front(p);
}

// The corner is 128 pixels from the centre, which centres a 256-pixel picture on the cell.
void fx_large_anim(int x, int y, int first) {
    if (!layers_up()) return;
    const cell_points c = at_cell(x, y);
    particle p = make(c.cx() - 128, c.cy() - 128);
    // 32 units match the 16 pictures of pd_anim at two units each; a longer life would only add a
    // blank start.
    fade_same(p, 32, 1);
    look(p, blend_none, pd_anim, first);
    send_front(p);
}
void fx_leffect1(int x, int y) { fx_large_anim(x, y, gfx_leffect_first[0]); }
void fx_leffect2(int x, int y) { fx_large_anim(x, y, gfx_leffect_first[1]); }
void fx_leffect3(int x, int y) { fx_large_anim(x, y, gfx_leffect_first[2]); }

// Centres a 160-pixel picture. d is the number of life units each of the 32 pictures is shown, so
// d = 4 runs for 128 units.
void fx_medium_anim(int x, int y, int first, int d) {
    if (!layers_up()) return;
    const cell_points c = at_cell(x, y);
    particle p = make(c.cx() - 80, c.cy() - 80);
    fade_same(p, 32 * d, 1);
    look(p, blend_none, pd_anim_slow, first, d);
    send_front(p);
}
void fx_meffect1(int x, int y) { fx_medium_anim(x, y, gfx_meffect_first[0], 2); }
void fx_meffect2(int x, int y) { fx_medium_anim(x, y, gfx_meffect_first[1], 2); }
void fx_meffect3(int x, int y) { fx_medium_anim(x, y, gfx_meffect_first[2], 4); }

// The same timing as fx_large_anim with a 72-pixel picture.
void fx_small_anim(int x, int y, int first) {
    if (!layers_up()) return;
    const cell_points c = at_cell(x, y);
    particle p = make(c.cx() - 36, c.cy() - 36);
    fade_same(p, 32, 1);
    look(p, blend_none, pd_anim, first);
    send_front(p);
}
void fx_seffect_a(int x, int y) { fx_small_anim(x, y, gfx_seffect_first[0]); }
void fx_seffect_b(int x, int y) { fx_small_anim(x, y, gfx_seffect_first[1]); }
void fx_seffect_c(int x, int y) { fx_small_anim(x, y, gfx_seffect_first[2]); }
void fx_seffect_d(int x, int y) { fx_small_anim(x, y, gfx_seffect_first[3]); }

// Sends an emitter that draws nothing itself; while it lives, particle_emit_stat_arrow calls
// stat_arrow_send for its cell.
void fx_stat_stream(int x, int y, int kind) {
    if (!layers_up()) return;
    const bool known = kind >= 14 && kind <= 27;
    // Kinds 15 and 17 run about twice as long as the others and so send about twice the arrows. A
    // kind outside 14 to 27 gets no life.
    const int life = !known ? 0 : (kind == 15 || kind == 17) ? 33 : 17;
    const bool falls = kind == 16 || kind == 17 || (kind >= 23 && kind <= 27);
    // The emitter keeps the cell itself (in whole cells) in its position.
    particle p = make(x, y);
    fade(p, 0, 0, life, 1);
    look(p, blend_none, pd_emit_stat_arrow, falls ? 1 : 0);
    send_front(p);
}

// Takes a cell, not pixels, and places it from the player's cell of this moment, so arrows keep to
// their cell if the player has moved since the emitter was sent. The layer is the emitter's own.
void stat_arrow_send(tas_task* layer, int x, int y, bool falls) {
    if (!player) return;
    const cell_points c = at_cell(x, y);
    const int px = c.ix() + r(-32, 32);
    // Falling arrows start up to a cell higher, so they come down through the character's cell.
    const int py = c.iy() + (falls ? r(-64, 0) : r(-32, 32));
    particle p = make(px, py);
    if (falls) {
        p.vy = r(500, 1000);
        p.ay = 80;
    } else {
        p.vy = r(-1000, -500);
        p.ay = -80;
    }
    fade_same(p, r(200, 255), 8);
    look(p, blend_alpha, pd_icon, falls ? gfx_arrow_down : gfx_arrow_up,
         falls ? particle_rgb(0, 0, 255) : particle_rgb(255, 0, 0));
    particle_send(layer, p);
}

// Marks the strip of a bar that is being lost, from value - amount up to value. The value is read
// from the target as it stands, so the call belongs before the amount is taken off.
void fx_bar_drain(const chara* attacker, const chara* target, int amount, int bar) {
    if (!layers_up() || effects_on != 1 || !target) return;
    const bool mp = bar == 1;
    // Kept in 64 bits because it is multiplied by 50 for the monster's bar.
    const long long value = mp ? target->mp : target->hp;
    long long start = 0, end = 0;
    int y = 0;
    if (target->kind == chara_monster) {
        // The enemy panel shows a monster's bars only to a player who
        // inspects monsters, after the player's own blow.
        if (attacker != player || !player || player->ability[ab_inspect_monster] == 0) return;
        const long long maximum = mp ? target->max_mp : target->max_hp;
        if (maximum <= 0) return;  // no bar to drain
        // The monster's bar is 50 pixels from x 13. With 30 of 40 left and 10 lost, the strip runs
        // from 38 to 50.
        start = 13 + 50 * (value - amount) / maximum;
        end = 13 + 50 * value / maximum;
        // A loss larger than what is left would start left of the bar.
        if (start < 13) start = 13;
        y = mp ? 139 : 114;
    } else {
        // This bar has one pixel a point: 100 with 30 lost gives 260 to 290.
        start = 190 + (value - amount);
        end = 190 + value;
        if (start < 190) start = 190;
        // The bar picture ends at 470: a start past it would be past the end.
        if (start > 470) start = 470;
        if (end > 470) end = 470;
        y = mp ? 27 : 9;
    }
    // The position is unused, since the bar is drawn at the screen coordinates kept in p[1] to
    // p[3].
    particle p = make(0, 0);
    fade(p, 150, 2, 150, 2);
    look(p, blend_alpha, pd_bar_drain, mp ? gfx_mp_drain : gfx_hp_drain, static_cast<int>(start));
    p.p[2] = static_cast<int>(end);
    p.p[3] = y;
    send_front(p, true);
}

// Sparks in their own colours drift up and slow down. Brake takes its share from the velocity, so
// it follows the two draws.
void fx_colour_burst(int x, int y) {
    if (!layers_up()) return;
    const cell_points c = at_cell(x, y);
    const int count = r(50, 60);
    for (int i = 0; i < count; ++i) {
        const int picture = gfx_spark_first + r(0, 2);
        const int px = c.ix() + r(-16, 16);
        const int py = c.iy() + r(-16, 16);
        particle p = make(px, py);
        p.vx = r(-500, 500);
        p.vy = r(-1000, -500);
        brake(p);
        fade_same(p, r(50, 90), 3);
        look(p, blend_add, pd_icon, picture, particle_white);
        send_front(p);
    }
}

// Shards start on a ring about 128 pixels around the cell and close in on it.
void fx_ice_shards(int x, int y) {
    if (!layers_up()) return;
    const cell_points c = at_cell(x, y);
    const int count = r(20, 30);
    for (int i = 0; i < count; ++i) {
        const double theta = r(0, 359) * M_PI / 180;
        const int h = static_cast<int>(r(0, 20) + 128 * std::cos(theta));
        const int l = static_cast<int>(r(0, 20) + 128 * std::sin(theta));
        const int px = c.cx() - 24 + h + r(-16, 16);
        const int py = c.cy() - 24 + l + r(-16, 16);
        particle p = make(px, py);
        // Speed is proportional to distance, so far and near shards arrive together: at 20 * h in
        // 1/1024 pixels, the 50 steps of life cover nearly all of h. The jitter of 16 is left out,
        // which scatters the ends.
        p.vx = -20 * h;
        p.vy = -20 * l;
        p.ax = h / 32;
        p.ay = l / 32;
        fade_same(p, 250, 5);
        look(p, blend_add, pd_icon, gfx_spark_first + r(0, 2), particle_rgb(128, 128, 255));
        send_front(p);
    }
}

void fx_ice_prison(int x, int y) {
    if (!layers_up() || effects_on != 1) return;
    const cell_points c = at_cell(x, y);
    // Half of the 192 pixels particle_draw_ice stretches the block to, so it covers three cells
    // each way around the centre.
    particle p = make(c.cx() - 96, c.cy() - 96);
    fade_same(p, 255, 3);
    look(p, blend_alpha, pd_ice, gfx_ice_block, particle_white);
    send_front(p);
}

// Sends three long lines through the cell, pointing along (dx, dy).
void fx_blade_sparks(int x, int y, int dx, int dy, uint32_t colour) {
    if (!layers_up() || effects_on != 1) return;
    const cell_points c = at_cell(x, y);
    // Three lines side by side across the blade: (-dy, dx) is square to the
    // direction for the diagonals too.
    for (int k = -1; k <= 1; ++k) {
        particle p = make(c.cx() - k * dy, c.cy() + k * dx);
        // Too small to move the line visibly; the velocity is there to give the streak its
        // direction. Its tail lies opposite to it, so the line runs forwards.
        p.vx = -dx;
        p.vy = -dy;
        fade_same(p, 255, 5);
        look(p, blend_alpha, pd_streak, colour, 1966080);
        send_front(p);
    }
}

// Takes particle coordinates, not a cell, and is meant to be called every frame with the star's
// new place: the head lasts about one frame, the small stars linger behind it.
void fx_star_trail(int x, int y) {
    if (!player) return;
    const int s = frame_step;
    particle head = make(x, y);
    // One unit more than the frame's step, so the head is not used up before it has been drawn.
    fade(head, 255, 0, s + 1, 1);
    look(head, blend_add, pd_icon_64, gfx_star_trail, particle_white);
    send_front(head, true);
    // Scaled by the frame step, so the trail is equally dense at fewer frames a second.
    for (int i = 0; i < 5 * s; ++i) {
        const int px = x + 16 + r(-16, 16);
        const int py = y + 16 + r(-16, 16);
        particle p = make(px, py);
        fade(p, 50, 1, r(100, 255), 10);
        look(p, blend_add, pd_icon, gfx_star_first + r(0, 1), particle_white);
        send_front(p);
    }
}

// Stars spread evenly from the cell in every direction, slowing as they go; the brake is taken
// from both drawn speeds.
void fx_starlight(int x, int y) {
    if (!layers_up()) return;
    const cell_points c = at_cell(x, y);
    const int count = r(20, 30);
    for (int i = 0; i < count; ++i) {
        const int picture = gfx_star_first + r(0, 1);
        const int px = c.ix() + r(-16, 16);
        const int py = c.iy() + r(-16, 16);
        particle p = make(px, py);
        p.vx = r(-1000, 1000);
        p.vy = r(-1000, 1000);
        brake(p);
        fade_same(p, r(150, 190), 3);
        look(p, blend_add, pd_icon, picture, particle_white);
        send_front(p);
    }
}

// Shows a picture at particle coordinates for about one frame, so a caller that wants it to stay
// has to send it again every frame.
void fx_picture_one_frame(int x, int y, int graphic) {
    if (!player) return;
    particle p = make(x, y);
    fade(p, 255, 0, frame_step + 1, 1);
    look(p, blend_none, pd_icon_64, graphic, particle_white);
    send_front(p, true);
}
