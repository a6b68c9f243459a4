// Particles: the short-lived looks of the dungeon (sparks, dust, fire,
// damage numbers, effect animations, barrier flashes). Each is a small
// record that moves, fades and expires by itself and is drawn by one of a
// table of drawing routines named by index, so a particle is plain data
// that travels whole in a message.
//
// Two screen tasks hold them: the back layer (kind 7, over the map and
// under the sprites) and the front layer (kind 11, over the sprites, the
// status bar and the enemy panel). The dungeon controller makes both; the
// spawners (screen/effects.h) and the flying objects reach them through the
// two globals below. Nothing here draws from `rnd`: all randomness of the
// looks is `cosmetic_rnd`.
#pragma once

#include <array>
#include <cstdint>

#include "engine/task.h"

struct ptr_list;

// How a particle is drawn: an index into the layer's table of drawing
// routines. An index outside the table draws nothing.
enum particle_draw : int32_t {
    pd_none = 0,
    pd_icon,              // tint p1, picture p0 at the position (keyed)
    pd_icon_64,           // the same stretched into 64 x 64
    pd_fire,              // fire puff of size code p0 (7, 8, 9), tinted by the fire ramp
    pd_smoke,             // grey smoke puff
    pd_streak,            // line in colour p0 back along the velocity, p1 frame units long
    pd_cross,             // two lines in colour p0, half-size p1
    pd_box,               // filled p1 x p1 box in colour p0
    pd_number,            // damage number p0 (-1: the miss word)
    pd_value,             // chain popup: value p0 in the figure row of kind p1
    pd_lightning,         // bolt at angle p0 x 45 degrees clipped to the box p1..p4
    pd_barrier_flash,     // growing double square in tint p0, then the flash frames
    pd_barrier_in,        // p1 squares in tint p0 growing as life falls
    pd_barrier_out,       // p1 squares in tint p0 shrinking as life falls
    pd_anim,              // the 16 cells of an effect sheet from p0, two frame units each
    pd_anim_slow,         // the 32 cells of a sheet from p0, p1 frame units each
    pd_emit_stat_arrow,   // draws nothing: sends rising (p0 0) or falling (p0 1) arrows
    pd_bar_drain,         // bar picture p0 clipped to x p1..p2 at y p3 (screen pixels)
    pd_ice,               // tint p1, picture p0 stretched to 192 x 192
    pd_count
};

// 21 fields of 32 bits, in this order; the blob of the two add messages.
struct particle {
    int32_t ref_x, ref_y;  // the map cell it is anchored to (the player's cell when sent)
    // Position in 22.10 fixed point (whole pixels in the message): screen
    // pixels as if the player stood on the reference cell and the view
    // were still.
    int32_t x, y;
    int32_t vx, vy;  // 22.10 pixels per frame unit
    int32_t ax, ay;  // 22.10 pixels per frame unit per frame unit
    int32_t alpha, alpha_dec;  // blend parameter and its fall per frame unit
    int32_t life, life_dec;    // exists while life > 0
    int32_t floor;  // y in whole pixels where it bounces; particle_no_floor for none
    int32_t blend;  // 0 none, 1 alpha, 2 additive
    int32_t p[6];   // the drawing routine's parameters
    int32_t draw;   // particle_draw
};
static_assert(sizeof(particle) == 84, "a particle is 21 ints of plain data");

constexpr int32_t particle_no_floor = 100000;
// msg_particle_add is refused while a layer holds more than this many.
constexpr int particle_layer_cap = 2048;

// A layer's record: its particles, oldest first (owned). None once the
// layer has been destroyed, so a message to a killed layer does nothing.
struct particle_layer_record {
    ptr_list* particles;
};

extern const tas_class tas_scr_particle_b;  // kind 7
extern const tas_class tas_scr_particle_f;  // kind 11

// The two layers while they exist, else none.
extern tas_task* particle_layer_back;
extern tas_task* particle_layer_front;

// Shared by both layers (and by any other task with a particle_layer_record).
void scr_particle_update(tas_task* t);
void scr_particle_message(tas_msg* m);

// Sends one particle (x and y in whole pixels) with msg_particle_add, or
// msg_particle_add_always for one that must not be lost. A missing layer
// ignores it.
void particle_send(tas_task* layer, const particle& p, bool always = false);
// How many particles a layer holds (0 for none or a destroyed layer).
int particle_count(const tas_task* layer);

// Where a particle is drawn this frame: its position plus 64 pixels per
// cell between its reference cell and the player's, plus the camera offset.
int particle_screen_x(const particle& p);
int particle_screen_y(const particle& p);

// The fire ramp: 0xRRGGBB by life 0..255, black through red, orange and
// yellow to white.
extern const std::array<uint32_t, 256> fire_ramp;

// Packs a colour as the particles keep it.
constexpr int32_t particle_rgb(int r, int g, int b) { return (r << 16) | (g << 8) | b; }
constexpr int32_t particle_white = 0xFFFFFF;

// Graphic ids the particles draw.
constexpr int gfx_fire_puff = 1918;  // cg/particle1.bmp
constexpr int gfx_smoke_puff = 1919;
