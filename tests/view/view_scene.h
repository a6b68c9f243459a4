// A small dungeon scene for the view tests: a hand-built floor (one room of
// 4 x 3 cells with a pond cell and a corridor leading east), the player and
// the lists, and colour-coded stand-in pictures in the graphic ids the
// screen tasks draw, so a pixel probe tells which picture lies where.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "dungeon/world/chara.h"
#include "engine/task.h"
#include "support/headless.h"

namespace viewtest {

// Room 0: cells x 31..34, y 21..23; (32, 22) is water; a corridor runs from
// (35, 22) to (45, 22).
constexpr int room_x1 = 31, room_y1 = 21, room_x2 = 34, room_y2 = 23;
constexpr int pond_x = 32, pond_y = 22;
constexpr int corridor_y = 22, corridor_x1 = 35, corridor_x2 = 45;

// Colours of the stand-in pictures.
uint32_t chip_colour(int layer, int terrain);
uint32_t bigmap_colour(int id);  // ids 32..48
uint32_t status_icon_colour(int icon);
uint32_t player_cell_colour(int cell);   // player sheet 0, cells 0..47
uint32_t monster_cell_colour(int cell);  // cg/enemy.bmp cells used by the tests
uint32_t item_cell_colour(int cell);     // cg/item.bmp
uint32_t trap_cell_colour(int cell);
uint32_t digit_colour(int colour_row, int n);
uint32_t num_cell_colour(int cell);      // cg/num.tga cells 72..83
uint32_t rank_cell_colour(int cell);     // cg/enemy_level.bmp
constexpr uint32_t bar_back_colour = 0x404040, bar_hp_colour = 0x20C020, bar_mp_colour = 0x2040E0;
constexpr uint32_t satiety_back_colour = 0x603010, satiety_colour = 0xE0A020, satiety_search_colour = 0xE020A0;
constexpr uint32_t status_back_colour = 0x101030;
constexpr uint32_t panel_colour = 0xC0C0C0;
constexpr uint32_t white_colour = 0xFFFFFF;

// Loads the stand-in pictures once per program and points the graphic
// table at them (again at every call, as other tests may change it).
void install_pictures();

// The scene: the floor, the lists with the player (character 0 at the
// room's (33, 22), facing down), dungeon 0, floor 1, frame step 1, effects
// on. Screen tasks are made under a parent of their own; frame() runs one
// frame after clearing the screen.
class Scene : public yptest::HeadlessTest {
protected:
    void SetUp() override;
    void TearDown() override;

    chara* add_monster(int species, int x, int y, int colour = 0);
    // A floor object: an item of that kind, or a trap (kind < 0: trap -kind-1).
    struct floor_object* add_item(int item_kind, int x, int y, bool known = true);
    struct floor_object* add_trap(int trap, int x, int y, bool known);
    tas_task* make(const tas_class* cls, int state = tas_state_active);
    void frame();  // clears, runs one frame of the task engine
    yptest::Shot shot() const { return yptest::back_screen(); }
    void set_clock(uint32_t ms);

    tas_task* parent = nullptr;
    tas_task* clearer = nullptr;
    uint32_t clock_ms = 100000;
};

// The screen position of a cell with the view at rest: top-left corner.
inline int cell_x(int x, int px) { return 288 + 64 * (x - px); }
inline int cell_y(int y, int py) { return 208 + 64 * (y - py); }

}  // namespace viewtest
