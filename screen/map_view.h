// The dungeon seen from above: 64 x 64 cells around the player, whose cell
// always sits at (288, 208); the lit-area clip that limits what is seen to
// the player's room (or the cells next to the player in a corridor); and the
// overview map of the explored cells, 8 x 8 pixels a cell over the whole
// screen, with its symbols.
//
// The three screen tasks only read the world (floor map, rooms, explored
// map, characters, floor objects); the dungeon controller creates them and
// pauses and resumes them.
#pragma once

#include "engine/task.h"

// The scroll while the view slides is view_dx, view_dy and view_px of the
// run's state (engine/run_state.h); the view only reads it.

constexpr int view_player_x = 288;  // the player's cell, top-left corner
constexpr int view_player_y = 208;
constexpr int view_cell = 64;
constexpr int view_cols = 13;  // columns player x - 6 .. + 6
constexpr int view_rows = 11;  // rows player y - 5 .. + 5

// The camera offset: (view_dx * view_px, view_dy * view_px).
int view_ox();
int view_oy();

// Graphic id of terrain 0 of a chip-table row (2 x tileset + layer).
int map_chip_first(int tileset, int layer);
// The current dungeon's tileset (0 for a dungeon outside the table).
int map_tileset();

// The 13 x 11 window around a centre cell in one layer (0 unlit, 1 lit).
void draw_map_layer(int centre_x, int centre_y, int ox, int oy, int layer);
// The window from (first column, first row): the offsets are first brought
// within one cell, moving the first column or row. Cells outside the map
// draw nothing.
void draw_map_chips(int first_col, int first_row, int ox, int oy, int layer);

// Clip to the whole screen.
void clip_reset();
// Clip to the lit area; worked out once a frame (the offsets of the first
// call of a frame count, later calls reuse the rectangle).
void clip_to_view(int ox, int oy);
// Clip to the sprite area of the cell (dx, dy) from the player's: one cell
// wide and 69 pixels tall from the cell's top, kept on the screen.
void clip_to_cell(int dx, int dy, int ox, int oy);

struct view_rect {
    int x1, y1, x2, y2;
};
// The lit area as clip_to_view would work it out now (no caching, no clip).
view_rect lit_area(int ox, int oy);

// Overview map mode: 0 normal (translucent overlay), 1 full (the big map).
struct bigmap_record {
    unsigned char mode;
};

extern const tas_class tas_scr_base;          // kind 4: the floor in two layers
extern const tas_class tas_scr_bigmap;        // kind 5: the overview (112 full, 113 normal)
extern const tas_class tas_scr_bigmap_point;  // kind 9: objects and characters on the overview

// Overview chips (graphic ids).
constexpr int bigmap_normal_first = 32;
constexpr int bigmap_full_first = 36;
constexpr int bigmap_item = 34;
constexpr int bigmap_stairs = 35;
constexpr int bigmap_circle = 38;
constexpr int bigmap_trap = 39;
constexpr int bigmap_monster = 40;  // + colour
constexpr int bigmap_player = 44;
constexpr int bigmap_ray_first = 45;  // 45 '\', 46 '/', 47 '-', 48 '|'
