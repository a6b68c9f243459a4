// The floor's geometry: the 80 x 58 cell map, the twelve rooms and the
// explored map, and the small questions every rule asks of them (which
// terrain, which room, which ring of cells around a point). Who stands where
// is world/placement.h.
#pragma once

#include <cstdint>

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
// Index of the first room in use whose rectangle holds the cell; -1 none.
int room_at(int x, int y);

// Keypad directions 1..9 (5 none) and cell steps.
struct cell_step {
    int dx, dy;
};
inline cell_step dir_to_delta(int d) { return {((d - 1) % 3) - 1, 1 - (d - 1) / 3}; }
inline int delta_to_dir(cell_step s) { return s.dx - 3 * s.dy + 5; }
// Facing in eighths of a turn clockwise from the right.
int dir_to_facing(int d);

// The placement search shared by characters and objects: the square rings
// of radius 0, 1, 2, ... around (x, y), each in column-by-column order; the
// first ring holding a cell that fits gives the candidates, and one of them
// is drawn with rnd(0, count - 1). Returns the chosen candidate's index with
// its cell in *out, or -1 (nothing drawn) once a ring covers the whole map
// without a fitting cell. At most the first ring_pick_max fitting cells of
// a ring are candidates (a ring inside the map's walkable interior never
// holds that many).
constexpr int ring_pick_max = 240;
int ring_pick(int x, int y, bool (*fits)(int x, int y, const void* ctx), const void* ctx, cell_step* out);

// The announcement text for entering a monster house (CP932), into out.
void house_announcement(const room& r, char* out, int out_size);

// Counts every placement or generation loop that ran into its safety bound.
// A valid floor never does; the floor tests check it stays 0.
extern int floor_bound_hits;
