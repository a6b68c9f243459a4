// A small dungeon scene for the particle tests: a room of 7 x 7 cells with
// a corridor leading east, the player in the middle of the room, the two
// particle layers, and flat stand-in pictures in every graphic id the
// particles draw, each in a colour of its own (fx_colour), so a pixel probe
// tells which picture lies where. Or, with game_pictures(), the game's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/task.h"
#include "screen/particles.h"
#include "support/headless.h"

struct chara;

namespace fxtest {

// Room 0: cells x 30..36, y 19..25; a corridor runs from (37, 22) to (46, 22).
constexpr int room_x1 = 30, room_y1 = 19, room_x2 = 36, room_y2 = 25;
constexpr int corridor_y = 22, corridor_x1 = 37, corridor_x2 = 46;
constexpr int player_x = 33, player_y = 22;

// The stand-in colour of a graphic id (never black, distinct per id).
uint32_t fx_colour(int id);

// The top-left corner of a cell on screen with the view at rest.
inline int cell_x(int x) { return 288 + 64 * (x - player_x); }
inline int cell_y(int y) { return 208 + 64 * (y - player_y); }

class Scene : public yptest::HeadlessTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame of the task engine after clearing the screen (the clearing
    // task runs first, at kind 2).
    void frame();
    yptest::Shot shot() const { return yptest::back_screen(); }
    // Saves the back screen as <name>.png into $YP_FX_SHOTS when it is set.
    void keep(const std::string& name) const;
    // Loads the game's own effect, sprite, map and status pictures instead
    // of the stand-ins (false when the built game folder is missing).
    bool game_pictures();
    // A map, sprite and status-bar task under the layers, for shots.
    void with_world_screens();
    chara* add_monster(int species, int x, int y);

    int back_count() const { return particle_count(particle_layer_back); }
    int front_count() const { return particle_count(particle_layer_front); }

    tas_task* parent = nullptr;
    tas_task* clearer = nullptr;
    tas_task* back = nullptr;
    tas_task* front = nullptr;
};

// A plain particle at a screen position (whole pixels, the player's cell as
// its anchor): no motion, no floor, alpha 255, blend none.
particle still(int x, int y, int life, int life_dec, particle_draw draw, int p0 = 0, int p1 = 0);

// Pixels of a rectangle that are not black.
inline int lit(const yptest::Shot& s, int x1, int y1, int x2, int y2) { return yptest::lit_pixels(s, x1, y1, x2, y2); }
// Pixels of a rectangle within tol of a colour.
int count_colour(const yptest::Shot& s, int x1, int y1, int x2, int y2, uint32_t colour, int tol = 3);

}  // namespace fxtest
