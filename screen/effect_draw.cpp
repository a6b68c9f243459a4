// The drawing routines of the spawners' particles.
#include <cmath>
#include <cstdint>

#include "dungeon/world/chara.h"
#include "engine/fx.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "platform/platform.h"
#include "screen/effects.h"
#include "screen/map_view.h"
#include "screen/particle_draw.h"

namespace {

// Masks off the top byte, so a negative packed colour still gives a plain 24-bit value.
plat::Color colour_of(int32_t rgb) { return static_cast<plat::Color>(rgb) & 0xFFFFFF; }

void picture(int x, int y, int id) { plat::draw_picture(x, y, particle_gfx(id), true); }

// The offset from a particle's own coordinates to the screen this frame.
int shift_x(const particle& p, const particle_at& at) { return at.sx - (p.x >> 10); }
int shift_y(const particle& p, const particle_at& at) { return at.sy - (p.y >> 10); }

// Squares of the barrier picture grown by `grow` pixels on every side; a
// square shrunk to nothing or less is not drawn.
void barrier_square(const particle_at& at, int grow) {
    // At grow -31 the side is still 2 pixels; at -32 it is 0, and below that the corners would
    // cross.
    if (64 + 2 * grow <= 0) return;
    plat::draw_stretched(at.sx - grow, at.sy - grow, at.sx + 64 + grow, at.sy + 64 + grow,
                         particle_gfx(gfx_barrier_first), true);
}

// Square k grows by k * m: with m = 11 and two squares the sides are 86 and 108. The count is held
// to 0..8 whatever p[1] holds.
void barrier_squares(const particle& p, const particle_at& at, int m) {
    particle_tint tint(p.p[0]);
    const int count = p.p[1] < 0 ? 0 : (p.p[1] > 8 ? 8 : p.p[1]);
    for (int k = 1; k <= count; ++k) barrier_square(at, k * m);
}

}  // namespace

// The tail lies p[1] units of velocity behind the head. It is worked out in the particle's own
// 1/1024 pixels and then given the head's shift, so both ends scroll together.
void particle_draw_streak(particle& p, const particle_at& at) {
    // Widened before multiplying: a length of 1966080 times a velocity of 2000 would not fit in 32
    // bits.
    const int64_t ex = (static_cast<int64_t>(p.x) - static_cast<int64_t>(p.p[1]) * p.vx) >> 10;
    const int64_t ey = (static_cast<int64_t>(p.y) - static_cast<int64_t>(p.p[1]) * p.vy) >> 10;
    plat::draw_line(at.sx, at.sy, static_cast<int>(ex + shift_x(p, at)), static_cast<int>(ey + shift_y(p, at)),
                    colour_of(p.p[0]));
}

void particle_draw_cross(particle& p, const particle_at& at) {
    const int h = p.p[1];
    plat::draw_line(at.sx - h, at.sy, at.sx + h, at.sy, colour_of(p.p[0]));
    plat::draw_line(at.sx, at.sy - h, at.sx, at.sy + h, colour_of(p.p[0]));
}

void particle_draw_box(particle& p, const particle_at& at) {
    plat::draw_box(at.sx, at.sy, at.sx + p.p[1], at.sy + p.p[1], colour_of(p.p[0]), true);
}

// Zero and positive values use the damage digits, negative ones the heal digits without a sign; -1
// is reserved for the four miss pictures.
void particle_draw_number(particle& p, const particle_at& at) {
    const int value = p.p[0];
    if (value == -1) {
        for (int i = 0; i < 4; ++i) picture(at.sx + 16 * i, at.sy, gfx_miss_first + i);
        return;
    }
    const int first = value < 0 ? gfx_heal_digit_first : gfx_damage_digit_first;
    // Widened before negating, because the lowest int32_t has no positive counterpart in 32 bits.
    const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
    const int digits = magnitude <= 9 ? 1 : (magnitude <= 99 ? 2 : 3);
    // Centres the digits, 16 pixels apart, over a 64-pixel cell: three of them start at 8, 24 and
    // 40.
    const int last_x = at.sx + (digits == 1 ? 24 : (digits == 2 ? 32 : 40));
    // Each place modulo 10: a thousand or more shows its last three digits.
    int64_t rest = magnitude;
    for (int i = 0; i < digits; ++i, rest /= 10) picture(last_x - 16 * i, at.sy, first + static_cast<int>(rest % 10));
}

// Built from the right: pictures 11 and 10 of the row, the ones digit, then a tens digit from 10
// up. A 25 fills offsets 48, 32, 16 and 0. The sign and the hundreds are not shown.
void particle_draw_value(particle& p, const particle_at& at) {
    const int kind = p.p[1];
    const int row = kind == 1 ? gfx_popup_row_red
                    : kind == 2 ? gfx_popup_row_blue
                    : kind == 3 ? gfx_popup_row_yellow
                                : gfx_popup_row_white;
    const int64_t magnitude = p.p[0] < 0 ? -static_cast<int64_t>(p.p[0]) : p.p[0];
    const int x0 = at.sx + (magnitude >= 10 ? 48 : 40);
    picture(x0, at.sy, row + 11);
    picture(x0 - 16, at.sy, row + 10);
    picture(x0 - 32, at.sy, row + static_cast<int>(magnitude % 10));
    if (magnitude >= 10) picture(x0 - 48, at.sy, row + static_cast<int>(magnitude / 10 % 10));
}

void particle_draw_lightning(particle& p, const particle_at& at) {
    const int k = p.p[0] & 7;
    const double angle = k * M_PI / 4;
    const int mx = shift_x(p, at), my = shift_y(p, at);
    // The box is stored in the bolt's coordinates, so it needs the same shift as the bolt. The
    // view's clip has to come back right after the bolt, or later drawing would be cut to this
    // box.
    plat::set_clip(p.p[1] + mx, p.p[2] + my, p.p[3] + mx, p.p[4] + my);
    plat::draw_rotated(at.sx, at.sy, 1.0, angle, particle_gfx(gfx_thunder), true);
    clip_to_view(view_ox(), view_oy());
    // Sparks along the bolt, as many per frame unit whatever the frame step.
    // They are worked out in the bolt's own coordinates, where its box is,
    // and sent in the player's cell of now.
    const int cx = p.x >> 10, cy = p.y >> 10;
    const int now_x = player ? player->x : p.ref_x, now_y = player ? player->y : p.ref_y;
    // If the bolt was sent with the player in column 10 and the player is now in 12, each spark
    // moves two cells left and stays over its place on the map.
    const int to_now_x = view_cell * (p.ref_x - now_x), to_now_y = view_cell * (p.ref_y - now_y);
    const int count = cosmetic_rnd(3, 6) * frame_step;
    for (int i = 0; i < count; ++i) {
        // The same 320 pixels that fx_lightning puts between the caster and the bolt's centre, so
        // the sparks start at the caster.
        const int d = cosmetic_rnd(-320, 320);
        const int jx = cosmetic_rnd(-16, 16);
        const int jy = cosmetic_rnd(-16, 16);
        const int sx = cx + static_cast<int>(d * std::cos(angle)) + jx;
        const int sy = cy + static_cast<int>(d * std::sin(angle)) + jy;
        if (sx < p.p[1] || sx >= p.p[3] || sy < p.p[2] || sy >= p.p[4]) continue;
        particle s{};
        s.ref_x = now_x;
        s.ref_y = now_y;
        s.x = sx + to_now_x;
        s.y = sy + to_now_y;
        s.vx = cosmetic_rnd(-500, 500);
        s.vy = cosmetic_rnd(-1000, 0);
        s.ax = cosmetic_rnd(-20, 20);
        s.ay = cosmetic_rnd(0, 60);
        const int start = cosmetic_rnd(50, 100);
        s.alpha = s.life = start;
        s.alpha_dec = s.life_dec = 5;
        s.floor = particle_no_floor;
        s.blend = 2;
        s.draw = pd_box;
        const int e = cosmetic_rnd(0, 255);
        s.p[0] = cosmetic_rnd(0, 1) ? particle_rgb(e, e, e) : particle_rgb(e, 0, e);
        s.p[1] = 1;
        particle_send(at.layer, s);
    }
}

// Sent with life 48, so s climbs from 1 as life falls; the two squares spread at s and 2 * s while
// the cell's picture advances every 4 units.
void particle_draw_barrier_flash(particle& p, const particle_at& at) {
    particle_tint tint(p.p[0]);
    const int s = 49 - p.life;
    barrier_square(at, s);
    barrier_square(at, 2 * s);
    // The sign needs its own test: -3 / 4 is 0 in C++ and would pass as the first picture.
    if (s >= 0 && s / 4 < 6) {
        fx_bright(200, 200, 200);
        fx_blend(0, 0);
        picture(at.sx, at.sy, gfx_barrier_first + s / 4);
    }
}

// At life 48 the growth is -11, a square of 42 pixels; at 37 it matches the cell, and after that
// it spreads beyond it.
void particle_draw_barrier_in(particle& p, const particle_at& at) { barrier_squares(p, at, 37 - p.life); }
// The reverse: the squares start larger than the cell and close. Of two, the second is gone at
// life 21 and the first at life 5.
void particle_draw_barrier_out(particle& p, const particle_at& at) { barrier_squares(p, at, p.life - 37); }

void particle_draw_anim(particle& p, const particle_at& at) {
    // Two life units a picture: 31 and 30 give cell 0, 1 gives cell 15. Life 32 gives -1, which is
    // skipped.
    const int cell = 15 - p.life / 2;
    if (cell >= 0 && cell <= 15) picture(at.sx, at.sy, p.p[0] + cell);
}

void particle_draw_anim_slow(particle& p, const particle_at& at) {
    // Keeps the division below from a zero divisor.
    if (p.p[1] <= 0) return;
    const int cell = 31 - p.life / p.p[1];
    if (cell >= 0 && cell <= 31) picture(at.sx, at.sy, p.p[0] + cell);
}

void particle_emit_stat_arrow(particle& p, const particle_at& at) {
    // The gap between arrows is 4 life units at frame step 1 and 1 from step 4 on; it must not
    // reach 0, the divisor of the modulo below.
    const int every = 5 - frame_step < 1 ? 1 : 5 - frame_step;
    if (p.life % every == 0) stat_arrow_send(at.layer, p.x >> 10, p.y >> 10, p.p[0] == 1);
}

// Works in fixed screen coordinates and so ignores the particle's place. The picture starts at the
// strip's left edge, p[1], and the clip ends it at p[2].
void particle_draw_bar_drain(particle& p, const particle_at&) {
    plat::set_clip(p.p[1], 0, p.p[2], 448);
    plat::draw_picture(p.p[1], p.p[3], particle_gfx(p.p[0]), false);
    clip_to_view(view_ox(), view_oy());
}

void particle_draw_ice(particle& p, const particle_at& at) {
    particle_tint tint(p.p[1]);
    plat::draw_stretched(at.sx, at.sy, at.sx + 192, at.sy + 192, particle_gfx(p.p[0]), true);
}
