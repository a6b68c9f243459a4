// The fourteen premade last floors (one per dungeon), compiled in from the
// text maps under content/maps/, and the cells each must offer: where its
// story set-up puts the player and the story monsters, and how many
// characters it has to hold. The build's map tool checks the maps against
// these before anything is compiled, so this header stays free of the game.
#pragma once

#include <cstdint>

constexpr int premade_map_count = 14;
constexpr int premade_w = 80;
constexpr int premade_h = 58;

// Terrain codes (wall, water, room floor, corridor), indexed [map][y][x].
extern const uint8_t premade_map_data[premade_map_count][premade_h][premade_w];

struct premade_cell {
    int x, y;
};

constexpr int premade_cells_max = 8;

struct premade_needs {
    int cell_count;
    premade_cell cells[premade_cells_max];  // the player's cell first, then the story monsters'
    int characters;  // characters the floor must hold (player included)
};

// Every variant of a set-up counts (dungeon 5 has three, by the player's character).
constexpr premade_needs premade_map_needs[premade_map_count] = {
    {4, {{40, 25}, {40, 22}, {38, 21}, {42, 21}}, 4},
    {2, {{39, 28}, {39, 25}}, 2},
    {2, {{39, 28}, {39, 25}}, 2},
    {3, {{39, 28}, {39, 25}, {66, 23}}, 3},
    {3, {{39, 28}, {38, 25}, {40, 25}}, 3},
    {8, {{39, 28}, {39, 22}, {34, 28}, {40, 22}, {44, 28}, {39, 24}, {39, 21}, {39, 23}}, 5},
    {2, {{37, 32}, {37, 26}}, 2},
    {4, {{37, 28}, {37, 25}, {38, 25}, {36, 25}}, 4},
    {2, {{39, 28}, {39, 22}}, 2},
    {1, {{39, 28}}, 109},
    {2, {{39, 28}, {39, 22}}, 2},
    {2, {{39, 28}, {39, 22}}, 2},
    {2, {{39, 28}, {39, 22}}, 2},
    {2, {{39, 28}, {39, 22}}, 2},
};
