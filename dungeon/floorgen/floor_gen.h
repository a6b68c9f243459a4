// Floor layouts: the fourteen premade last floors and the seven generators of
// ordinary floors. Every decision draws from `rnd` in a fixed order, so one
// floor seed always gives one floor, live and in replays.
#pragma once

#include "dungeon/world/floor_map.h"

// Every cell wall, nothing seen, every room unused.
void floor_grid_reset();
// Stores the terrain and keeps the wall-face and water-edge variants of the
// column consistent (rows 0 and 57 are left as they are).
void floor_set_cell(int x, int y, int terrain);
void room_set_kind(int room, int kind);

// Premade map n (0..13) as one room over the whole interior.
void floor_load_premade(int n);
// One of the seven layouts, drawn by weight. dungeon and floor are the run's
// dungeon_no and floor_no (early story floors have no monster houses in the
// simple layouts, dungeon 10 has more, dungeon 8 always tries for a shop).
void floor_generate_random(int dungeon, int floor);

// ---- layout steps (the generators' building blocks) ---------------------------

enum layout_id {
    layout_id_one_room = 0,
    layout_id_two_rooms,
    layout_id_four_rooms,
    layout_id_tall_left,
    layout_id_tall_right,
    layout_id_grid_3x3,
    layout_id_grid_4x3,
};
// The layout the last floor_generate_random ran.
extern int floor_last_layout;

void layout_one_room(int dungeon, int floor);
void layout_two_rooms(int dungeon, int floor);
void layout_four_rooms(int dungeon, int floor);
void layout_tall(int dungeon, int floor, bool left);
void layout_grid(int dungeon, int columns);

// Working record of one room slot while a grid is laid out.
struct room_link {
    int up, down, left, right;  // nearest used room in that grid direction, not yet linked; -1
    int state;                  // 2 unused, 1 not yet reached, 0 reached
    int up_link, down_link, left_link, right_link;  // room joined through that side, -1
    int door_top_x, door_bottom_x;  // column where a top / bottom link leaves the room
    int door_left_y, door_right_y;  // row where a left / right link leaves the room
    int channel_pos;                // column (cut along) or row (cut across) of the channel
    int half_reached[2];            // left or upper half, right or lower half: 0 reached
};

enum side_id { side_vertical = 1, side_horizontal = 2 };  // one above the other / side by side

// Carves room r in the grid cell of w x h cells from (x, y) by its kind.
void room_carve(int x, int y, int w, int h, int r);
// Joins rooms a and b (both in use) with the terrain; door outputs may be null.
void rooms_connect(int a, int* door_a, int b, int* door_b, int side, int terrain);
// A Z-shaped path between two facing edges; spans and edges are rows for
// side by side (edges columns), columns for one above the other.
void corridor_dig(int a_lo, int a_hi, int a_edge, int* a_door, int b_lo, int b_hi, int b_edge,
                  int* b_door, int side, int terrain);
// True unless the parallel line on either side holds two corridor cells in a row.
bool corridor_clear_of_neighbours(int line, int from, int to, bool horizontal);
void rooms_build_neighbours(room_link links[room_count], int columns);
void rooms_connect_spanning(room_link links[room_count]);
void rooms_connect_extra(int n, int terrain, room_link links[room_count]);
void floor_add_water_channels(int n, room_link links[room_count]);
bool rooms_check_connected(room_link links[room_count]);
bool rooms_check_connected_plain(room_link links[room_count]);  // the same, one rnd at a time
void floor_add_ponds(int n, room_link links[room_count]);
bool floor_dig_door(int x, int y);
void floor_pick_shop_room(int dungeon, room_link links[room_count]);
void floor_rooms_finish();
