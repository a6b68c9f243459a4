/*
 * Turns a straight run of wall into corridor in two passes: the first finds where the run ends,
 * the second walks the same cells and carves them.
 */
#include "action/wall_line.h"

#include "dungeon/floorgen/floor_gen.h"
#include "dungeon/world/floor_map.h"
#include "screen/effects.h"

int eff_break_wall_line(int x, int y, int dx, int dy) {
    // Only the four straight directions carve.
    if ((dx != 0) == (dy != 0)) return 0;
    int end_x = x, end_y = y;
    for (int i = 0; i < 10; ++i) {
        const int nx = end_x + dx, ny = end_y + dy;
        if (!cell_in_interior(nx, ny) || !terrain_is_wall(terrain_at(nx, ny))) break;
        end_x = nx;
        end_y = ny;
    }
    int carved = 0;
    // If the first cell ahead cannot be carved, start equals end and 0 comes back.
    while (x != end_x || y != end_y) {
        x += dx;
        y += dy;
        floor_set_cell(x, y, ter_corridor);
        fx_dust_cloud(x, y, 0xFFFFFF);
        ++carved;
    }
    return carved;
}
