// The looks of actions and effects: every spawner that the rules call when
// something happens on the map. Each is a plain function that builds
// particles (screen/particles.h) and sends them to a layer; the layer moves,
// fades and draws them. Nothing here changes the world, and every random
// value is `cosmetic_rnd`, so a replay plays the same whatever is shown.
//
// Conventions for callers:
// - Cells are map cells; the particles are anchored to the player's cell at
//   spawn time and follow the map as the player walks and the view scrolls.
// - Colours are 0xRRGGBB (particle_rgb). White is 0xFFFFFF.
// - Unless said otherwise a spawner does nothing while either layer is
//   missing (outside the dungeon scene), so it is always safe to call.
// - fx_afterimage, fx_bar_drain, fx_ice_prison and fx_blade_sparks add
//   nothing while the drawing-effects setting is off; the others still add
//   their particles, drawn then without blending or tints.
// - The spawners of one cell have the form void(int x, int y), which is what
//   the big-fire area task keeps as its drawing function.
#pragma once

#include <cstdint>

struct chara;

// ---- bursts over a cell ----

// Grey dust rising from the cell, and a dust picture.
void fx_dust(int x, int y);
// Rising white crosses (10 for kinds 0 and 3, 20 for 1 and 4, 30 for 2,
// none for others) and a bluish light: a recovery of HP or MP.
void fx_recovery_sparkle(int x, int y, int kind);
// A fountain of 40 to 60 crosses thrown up and falling back.
void fx_fountain(int x, int y);
// Stars and a light in the colours of a status (ability id: 93, 94, 116,
// 120..125, 136, 137, 139, 141; any other id is black and shows nothing).
void fx_status_burst(int x, int y, int status);
// 100 streaks of a stat change, kinds 28..33: 28, 29, 32, 33 rise, 30 and
// 31 fall; red for 28/30, blue 29/31, green 32, yellow 33.
void fx_power_burst(int x, int y, int kind);
// 30 fire puffs (size 7 small, 8 middle, 9 large; smoke 1 for grey smoke)
// and red streaks that bounce on the cell's floor.
void fx_fire_burst(int x, int y, int size, int smoke);
// Grey chips bouncing on the floor and a violet light (a wall or an item
// breaking). Spawns even while a layer is missing (sends to none).
void fx_debris(int x, int y);
// 50 to 100 coloured motes rising: a cloud over the cell.
void fx_dust_cloud(int x, int y, uint32_t colour);
// 50 to 60 white motes rising and slowing.
void fx_colour_burst(int x, int y);
// 20 to 30 ice shards flying in from a ring of 128 pixels.
void fx_ice_shards(int x, int y);
// A 192-pixel ice block over the cell, fading (effects on only).
void fx_ice_prison(int x, int y);
// 20 to 30 stars scattering from the cell.
void fx_starlight(int x, int y);

// ---- numbers ----

// The floating number of a hit at the cell: value >= 0 damage, < 0 a heal
// (shown as its magnitude in the heal figures), -1 the miss word.
void fx_damage_number(int x, int y, int value);
// The chain popup of a kill: the last two digits of |value| and the popup
// mark, in the figure row of kind 1 red, 2 blue, 3 yellow, others white.
void fx_value_popup(int x, int y, int value, int kind);
// The fading part of an HP (bar 0) or MP (bar 1) bar about to be lost:
// called before the value falls, with the amount it falls by. The player's
// own bar on the status bar; a monster's on the enemy panel only when the
// attacker is the player and the player has ab_inspect_monster. attacker
// may be none. Effects on only.
void fx_bar_drain(const chara* attacker, const chara* target, int amount, int bar);

// ---- directed ----

// 7 to 12 sparks thrown in the direction (dx, dy) from the cell.
void fx_sparks_coloured(int x, int y, int dx, int dy, uint32_t colour);
void fx_sparks(int x, int y, int dx, int dy);       // red
void fx_sparks_blue(int x, int y, int dx, int dy);  // blue
// A lightning bolt from the cell (from_x, from_y) in the direction (dx, dy)
// to the centre of the cell (to_x, to_y), with sparks along it.
void fx_lightning(int from_x, int from_y, int dx, int dy, int to_x, int to_y);
// Sparks left behind a character pushed in (dx, dy), d pixels into its
// slide from the cell (call every frame of the slide).
void fx_trail_sparks(int x, int y, int d, int dx, int dy);
// The blade of a flame-sword bombardment: three lines from the cell's
// centre in the direction (dx, dy) across the screen (effects on only).
void fx_blade_sparks(int x, int y, int dx, int dy, uint32_t colour);
// A fading copy of a character's sprite on its cell (effects on only).
void fx_afterimage(const chara* c);

// ---- barriers ----

void fx_barrier_flash(int x, int y, uint32_t colour);  // a square growing out, then the flash
void fx_barrier_in(int x, int y, uint32_t colour);     // a square growing as a barrier goes up
void fx_barrier_out(int x, int y);                    // two white squares shrinking as it goes

// ---- effect-sheet animations ----

// 16 cells of 256 x 256 from `first`, two frame units each, centred on the cell.
void fx_large_anim(int x, int y, int first);
void fx_leffect1(int x, int y);  // cg/leffect1.bmp: the explosion
void fx_leffect2(int x, int y);  // cg/leffect2.bmp: the big fire
void fx_leffect3(int x, int y);  // cg/leffect3.bmp
// 32 cells of 160 x 160 from `first`, d frame units each.
void fx_medium_anim(int x, int y, int first, int d);
void fx_meffect1(int x, int y);
void fx_meffect2(int x, int y);
void fx_meffect3(int x, int y);
// 16 cells of 72 x 72 from `first`, two frame units each.
void fx_small_anim(int x, int y, int first);
void fx_seffect_a(int x, int y);
void fx_seffect_b(int x, int y);
void fx_seffect_c(int x, int y);
void fx_seffect_d(int x, int y);

// ---- stat arrows ----

// Rising red (kinds 14, 15, 18..22) or falling blue (16, 17, 23..27) arrows
// over the cell for a while (twice as long for 15 and 17); other kinds
// show nothing.
void fx_stat_stream(int x, int y, int kind);

// ---- pictures at a position ----
// These take a position in the particles' own terms: screen pixels as if
// the view stood still, relative to the player's cell at (288, 208). The
// layer adds the scroll of the view itself, so callers do not subtract it.
// Both spawn even while a layer is missing.

// The star-trail head (stretched to 64 x 64) for one frame and 5 sparkles
// per frame unit around it: call every frame of the flight.
void fx_star_trail(int x, int y);
// A picture stretched to 64 x 64 for exactly one frame: call every frame
// with the moving object's position.
void fx_picture_one_frame(int x, int y, int graphic);

// Graphic ids the spawners draw.
constexpr int gfx_spark_first = 1920;  // three sparks, cg/particle2.bmp
constexpr int gfx_arrow_up = 1923;
constexpr int gfx_arrow_down = 1924;
constexpr int gfx_star_first = 1926;  // two stars
constexpr int gfx_thunder = 1928;
constexpr int gfx_light = 1929;
constexpr int gfx_barrier_first = 2074;  // six flash frames, cell 0 the square
constexpr int gfx_dust = 2080;
constexpr int gfx_star_trail = 2081;
// The ice block of the ice prison: the last cell of cg/item.bmp, painted as
// the same ice as cg/ice.bmp (1815, the falling ice of the ice meteor).
constexpr int gfx_ice_block = 1814;
constexpr int gfx_ice = 1815;
constexpr int gfx_hp_drain = 1827;  // cg/status1.bmp
constexpr int gfx_mp_drain = 1828;
constexpr int gfx_heal_digit_first = 1834;    // cg/num.tga: digits of negative values
constexpr int gfx_damage_digit_first = 1844;  // digits of values >= 0
constexpr int gfx_miss_first = 1854;          // the four cells of the miss word
constexpr int gfx_popup_row_white = 1858;     // figure rows: digits 0..9, then the mark's two cells
constexpr int gfx_popup_row_red = 1870;
constexpr int gfx_popup_row_blue = 1882;
constexpr int gfx_popup_row_yellow = 1894;
constexpr int gfx_leffect_first[3] = {1930, 1946, 1962};
constexpr int gfx_meffect_first[3] = {1978, 2010, 2042};
constexpr int gfx_seffect_first[4] = {2082, 2098, 2114, 2146};
