// The floor's geometry: the 80 x 58 cell map, the twelve rooms and the
// explored map, and the small questions every rule asks of them (may a
// character stand here, who stands here, which room is this, where can a
// character be put), plus the player's room change at the end of a turn.
#pragma once

#include <cstdint>

struct chara;

constexpr int map_w = 80;
constexpr int map_h = 58;
// Only this interior is ever walkable; the rest is wall and drawing margin.
constexpr int play_x1 = 10;
constexpr int play_y1 = 10;
constexpr int play_x2 = 70;
constexpr int play_y2 = 48;

enum terrain_id {
    ter_wall = 0,
    ter_wall_face = 1,   // the lowest wall cell above floor or water
    ter_water = 2,
    ter_water_edge = 3,  // the topmost water cell below something dry
    ter_floor = 4,       // room floor
    ter_corridor = 5,
};

struct map_cell {
    int terrain;
    int x, y;  // the cell's own coordinates, stored with its terrain
};

// Indexed [x][y].
extern map_cell floor_map[map_w][map_h];

constexpr int room_count = 12;

enum room_kind_id {
    room_normal = 0,    // also a monster house once the player has entered it
    room_shop = 1,
    room_house = 2,     // monster house not yet entered
    room_junction = 3,  // layout only: one corridor cell where corridors meet
    room_unused = 4,
    room_cut_across = 6,  // layout only: cut by a horizontal water channel
    room_cut_along = 7,   // layout only: cut by a vertical water channel
    room_pond = 8,        // layout only: holds a pond
};

enum house_kind_id {
    house_power = 0,
    house_magic = 1,
    house_undead = 2,
    house_ranged = 3,
    house_thief = 4,
    house_bad_status = 5,
    house_ordinary = 6,
};

constexpr int owner_name_len = 256;

struct room {
    int kind;
    int x1, y1, x2, y2;  // floor rectangle, inclusive
    int house_kind;
    int house_colour;    // 0 none, 1 red, 2 blue, 3 yellow
    char owner_name[owner_name_len];  // the den owner's display name, or ""
};

extern room room_table[room_count];

// Indexed [y][x]: -1 unseen, 0 seen floor (room floor or corridor), 1 seen water.
extern int seen_grid[map_h][map_w];

inline bool cell_in_map(int x, int y) { return x >= 0 && x < map_w && y >= 0 && y < map_h; }
inline bool cell_in_interior(int x, int y) {
    return x >= play_x1 && x <= play_x2 && y >= play_y1 && y <= play_y2;
}
inline bool terrain_is_wall(int t) { return t == ter_wall || t == ter_wall_face; }
inline bool terrain_is_water(int t) { return t == ter_water || t == ter_water_edge; }
inline bool terrain_is_dry_floor(int t) { return t == ter_floor || t == ter_corridor; }
// Terrain of a cell; outside the map everything is wall.
inline int terrain_at(int x, int y) { return cell_in_map(x, y) ? floor_map[x][y].terrain : ter_wall; }

// May the character attack or swing into the cell: inside the interior and not
// wall, or anywhere inside with wall walking or attacking into walls.
bool cell_approachable(const chara* c, int x, int y);
// May the character stand on the cell: room floor and corridor always, water
// with water or wall walking, wall only with wall walking; interior only.
bool cell_walkable(const chara* c, int x, int y);
// The first living character in turn order standing on the cell, other than
// except; null for none.
chara* chara_at(int x, int y, const chara* except);
// Index of the first room in use whose rectangle holds the cell; -1 none.
int room_at(int x, int y);
// Moves the character to a random one of the nearest free walkable cells
// around (x, y); returns the index of the chosen candidate, -1 when the whole
// map holds no free cell for it (it then stays where it was).
int chara_place_near(chara* c, int x, int y);
// Puts the character on a random free walkable cell of a random room.
void chara_place_random(chara* c);
// The player's room change: monster-house announcement, waking sleepers, the
// shop's check. End of every turn and every dash step.
void room_entry_check();

// Keypad directions 1..9 (5 none) and cell steps.
struct cell_step {
    int dx, dy;
};
inline cell_step dir_to_delta(int d) { return {((d - 1) % 3) - 1, 1 - (d - 1) / 3}; }
inline int delta_to_dir(cell_step s) { return s.dx - 3 * s.dy + 5; }
// Facing in eighths of a turn clockwise from the right.
int dir_to_facing(int d);

// The announcement text for entering a monster house (CP932), into out.
void house_announcement(const room& r, char* out, int out_size);

// Counts every placement or generation loop that ran into its safety bound.
// A valid floor never does; the floor tests check it stays 0.
extern int floor_bound_hits;
