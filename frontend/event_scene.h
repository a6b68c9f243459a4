// Drawing a story scene: the scene's picture task (background map, actors,
// caption, the text window with its speaker pointer and page arrow, paging
// through texts longer than the window), the scene's own particle layer and
// the four effects its script can start. Everything here draws from
// `cosmetic_rnd` only.
#pragma once

#include <array>
#include <cstdint>

#include "engine/task.h"

struct event_state;

// kind 4. Blob: the event_state* it draws from (its parent's record).
// Messages: msg_event_text {char* text}, msg_event_text_page, and the keys of
// its own key input while a text waits to page on; replies
// msg_event_text_done to its parent once what is left of the text fits.
extern const tas_class tas_scr_ivent_put;
// kind 11: particles in screen pixels (msg_particle_add, msg_particle_add_always).
extern const tas_class tas_scr_event_particle;

// The background maps, 15 rows of 20 event tiles; tile t is graphic 170 + t.
constexpr int event_map_rows = 15;
constexpr int event_map_cols = 20;
constexpr int event_tile_first_graphic = 170;
using event_map = std::array<std::array<int16_t, event_map_cols>, event_map_rows>;
extern const std::array<event_map, 35> event_maps;

// The effects (positions in screen pixels, or tiles of 32 pixels).
void event_fx_sparks(tas_task* layer, int tx, int ty, int fx, int fy);
void event_fx_dust_cloud(tas_task* layer, int tx, int ty);
void event_fx_explosion(tas_task* layer, int x, int y);
void event_fx_dust_trail(tas_task* layer, int x, int y, int dx, int dy);

// How the scene's particles are drawn (the particle's `draw` field).
enum event_particle_draw : int32_t {
    epd_none = 0,
    epd_spark,   // fire puff of size p0 (7, 8, 9), tinted by the fire ramp by life
    epd_sprite,  // graphic p0 tinted p1
    epd_streak,  // line in colour p0 back along the velocity, p1 frame units long
    epd_flash,   // the flash cells: graphic p0 + 15 - life / 2
};

// The text window's layout: three rows of 19 full-width columns.
constexpr int event_window_cols = 19;
constexpr int event_window_rows = 3;
