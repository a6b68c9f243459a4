// The particles' drawing routines, for the layers' table (screen/particles.cpp)
// and the files that define them. Not for callers: they send particles.
#pragma once

#include "screen/particles.h"

// Where and by whom a particle is drawn this frame.
struct particle_at {
    int sx, sy;         // its screen position (particle_screen_x/y)
    tas_task* layer;    // the layer drawing it, for routines that send more
};

using particle_draw_fn = void (*)(particle& p, const particle_at& at);

// Picture handle of a graphic id, -1 (draws nothing) outside the table.
int particle_gfx(int id);

// Draws with a tint of its own and then puts back the tint in force, so the
// fades and the red flash hold for everything drawn later in the frame.
struct particle_tint {
    explicit particle_tint(int32_t rgb);
    ~particle_tint();
    particle_tint(const particle_tint&) = delete;
    particle_tint& operator=(const particle_tint&) = delete;
    int r, g, b;  // the tint that was in force
};

// The layer's own four (screen/particles.cpp).
void particle_draw_icon(particle& p, const particle_at& at);
void particle_draw_icon_64(particle& p, const particle_at& at);
void particle_draw_fire(particle& p, const particle_at& at);
void particle_draw_smoke(particle& p, const particle_at& at);

// The spawners' (screen/effect_draw.cpp).
void particle_draw_streak(particle& p, const particle_at& at);
void particle_draw_cross(particle& p, const particle_at& at);
void particle_draw_box(particle& p, const particle_at& at);
void particle_draw_number(particle& p, const particle_at& at);
void particle_draw_value(particle& p, const particle_at& at);
void particle_draw_lightning(particle& p, const particle_at& at);
void particle_draw_barrier_flash(particle& p, const particle_at& at);
void particle_draw_barrier_in(particle& p, const particle_at& at);
void particle_draw_barrier_out(particle& p, const particle_at& at);
void particle_draw_anim(particle& p, const particle_at& at);
void particle_draw_anim_slow(particle& p, const particle_at& at);
void particle_emit_stat_arrow(particle& p, const particle_at& at);
void particle_draw_bar_drain(particle& p, const particle_at& at);
void particle_draw_ice(particle& p, const particle_at& at);

// Helpers the drawing routines share with the spawners (screen/effects.cpp).
// The angle index of a bolt's direction: the eight directions clockwise on
// screen from (1, 0), 45 degrees apart.
int lightning_angle_index(int dx, int dy);
// One arrow of a stat stream over a cell, to a layer.
void stat_arrow_send(tas_task* layer, int x, int y, bool falls);
