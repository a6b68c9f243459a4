// Character and object sprites: depth order, pictures and their animation
// on the millisecond clock, the slide of planned steps, status icons, rank
// signs and what stays hidden, read back from the screen.
#include "screen/sprites.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/anim_table.h"
#include "data/monster_def.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/shell.h"
#include "platform/platform.h"
#include "screen/map_view.h"
#include "view/view_scene.h"

namespace viewtest {
namespace {

using yptest::pixel_near;

class Sprites : public Scene {
protected:
    void SetUp() override {
        Scene::SetUp();
        sprites = make(&tas_scr_chara_obj);
    }
    // The middle of the player's picture (64 x 96 from (288, 176)).
    static constexpr int player_px = 288 + 32, player_py = 176 + 48;
    uint32_t at_player() { return shot().at(player_px, player_py); }
    tas_task* sprites = nullptr;
};

TEST_F(Sprites, DepthRunsByRowAndLaterCharactersFirstOnARow) {
    chara* same_row = add_monster(1, 34, 22);
    chara* above = add_monster(1, 31, 21);
    chara* below = add_monster(1, 31, 23);
    ptr_list* order = list_new_default();
    sprite_depth_order(order);
    ASSERT_EQ(list_count(order), 4);
    EXPECT_EQ(list_get(order, 0), above);
    EXPECT_EQ(list_get(order, 1), same_row);
    EXPECT_EQ(list_get(order, 2), player);
    EXPECT_EQ(list_get(order, 3), below);
    list_free(order);

    // The monster on the player's row slides half over the player: the
    // player, drawn after it, stays on top.
    same_row->shift_dx = -1;
    same_row->shift_px = 40;
    same_row->anim_pos = 0;
    same_row->anim_ms = static_cast<int32_t>(plat::ticks_ms());
    player->anim_pos = 0;
    player->anim_ms = static_cast<int32_t>(plat::ticks_ms());
    frame();
    const yptest::Shot s = shot();
    EXPECT_TRUE(pixel_near(s, 340, 240, player_cell_colour(3)));
    EXPECT_TRUE(pixel_near(s, 360, 240, monster_cell_colour(0)));  // its part beyond the player
}

TEST_F(Sprites, PlayerWalkAdvancesOneFrameAtATimeOnTheClock) {
    player->anim_pos = 0;
    player->anim_ms = static_cast<int32_t>(plat::ticks_ms());
    // Facing down: row 1 = cells 3 (200 ms), 4 (300), 3 (200), 5 (300).
    frame();
    EXPECT_TRUE(pixel_near(shot(), player_px, player_py, player_cell_colour(3)));
    plat::test::advance_clock(150);
    frame();
    EXPECT_TRUE(pixel_near(shot(), player_px, player_py, player_cell_colour(3)));
    plat::test::advance_clock(60);
    frame();
    EXPECT_TRUE(pixel_near(shot(), player_px, player_py, player_cell_colour(4)));
    // A long pause moves on by one frame only.
    plat::test::advance_clock(5000);
    frame();
    EXPECT_TRUE(pixel_near(shot(), player_px, player_py, player_cell_colour(3)));
    EXPECT_EQ(player->anim_pos, 2);
    // While fast moves run, a frame lasts an eighth: 200 / 8 = 25 ms.
    fast_move_flag = 1;
    plat::test::advance_clock(30);
    frame();
    EXPECT_TRUE(pixel_near(shot(), player_px, player_py, player_cell_colour(5)));
    plat::test::advance_clock(30);
    frame();
    EXPECT_EQ(player->anim_pos, 3);  // 300 / 8 = 37 ms not yet over
    plat::test::advance_clock(10);
    frame();
    EXPECT_EQ(player->anim_pos, 0);
    fast_move_flag = 0;
}

TEST_F(Sprites, PlayerPictureByFacingPoseAndSleep) {
    struct pose_case {
        int dx, dy;
        bool asleep, attack;
        int shift_px;
        int cell;  // of sheet 0
    };
    // Direction index j of keypad 1, 2, 3, 4, 6, 7, 8, 9 = 0..7; walking
    // cell 3j, attack cells 24 + 3j + k by the lunge.
    const pose_case cases[] = {
        {-1, 0, false, false, 0, 9},   // facing left, walking
        {1, -1, false, false, 0, 21},  // up right
        {0, 0, false, false, 0, 3},    // no facing looks down
        {-1, 0, true, false, 0, 9},    // asleep: the walk's first frame
        {0, 1, false, true, 0, 27},    // attack, short lunge
        {0, 1, false, true, 8, 27},
        {0, 1, false, true, 9, 28},
        {0, 1, false, true, 24, 28},
        {0, 1, false, true, 25, 29},
        {5, 0, false, false, 0, 3},    // a facing that is no step looks down
    };
    for (const pose_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "facing " << c.dx << "," << c.dy << " sleep " << c.asleep
                                        << " attack " << c.attack << " shift " << c.shift_px);
        player->dir[0][0] = c.dx;
        player->dir[0][1] = c.dy;
        player->ability[ab_sleep] = c.asleep ? 5 : 0;
        player->attack_pose = c.attack ? 1 : 0;
        player->shift_px = c.shift_px;
        player->anim_pos = 0;
        player->anim_ms = static_cast<int32_t>(plat::ticks_ms());
        frame();
        EXPECT_TRUE(pixel_near(shot(), player_px, player_py, player_cell_colour(c.cell)));
    }
    // Asleep, the picture stays still however long.
    player->dir[0][0] = 0;
    player->dir[0][1] = 1;
    player->attack_pose = 0;
    player->shift_px = 0;
    player->ability[ab_sleep] = 5;
    for (int i = 0; i < 4; ++i) {
        plat::test::advance_clock(400);
        frame();
        EXPECT_TRUE(pixel_near(shot(), player_px, player_py, player_cell_colour(3)));
    }
}

TEST_F(Sprites, InvisiblePlayerBlinksAndMonstersVanishWithTheirIcons) {
    player->ability[ab_invisible] = 1;
    player->ability[ab_poison] = 1;
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i) {
        frame();
        shown.push_back(shot().at(player_px, player_py) != 0);
        // The icon is drawn every frame, blinking or not.
        EXPECT_TRUE(pixel_near(shot(), 288 + 32 - 8 + 8, 176 + 28 - 8 + 8, status_icon_colour(1)));
    }
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(shown[0], shown[2]);
    EXPECT_EQ(shown[1], shown[3]);

    player->ability[ab_invisible] = 0;
    chara* m = add_monster(1, 34, 22);
    m->ability[ab_invisible] = 1;
    m->ability[ab_sleep] = 3;
    frame();
    EXPECT_EQ(yptest::lit_pixels(shot(), 352, 176, 416, 272), 0);
    player->ability[ab_see_invisible] = 1;
    frame();
    EXPECT_TRUE(pixel_near(shot(), 352 + 50, 240, monster_cell_colour(0)));
    // The sleep icon at (x + 32 - 8, y + icon height - 8).
    const int h = monster_def_table[1].icon_height;
    EXPECT_TRUE(pixel_near(shot(), 352 + 24 + 4, 176 + h - 8 + 4, status_icon_colour(3)));
    // The dead are not drawn at all.
    m->dead = 1;
    frame();
    EXPECT_EQ(yptest::lit_pixels(shot(), 352, 176, 416, 272), 0);
}

TEST_F(Sprites, MonsterAnimatesUnlessAsleepOrAPeacefulKeeper) {
    chara* m = add_monster(1, 34, 22, colour_blue);  // row 217: cells 3 (1500 ms), 5, 4, ...
    ASSERT_EQ(m->anim, 217);
    m->anim_pos = 0;
    m->anim_ms = static_cast<int32_t>(plat::ticks_ms());
    const int mx = 352 + 32, my = 240;
    frame();
    EXPECT_TRUE(pixel_near(shot(), mx, my, monster_cell_colour(3)));
    plat::test::advance_clock(1501);
    frame();
    EXPECT_TRUE(pixel_near(shot(), mx, my, monster_cell_colour(5)));
    plat::test::advance_clock(101);
    frame();
    EXPECT_TRUE(pixel_near(shot(), mx, my, monster_cell_colour(4)));
    m->ability[ab_sleep] = 2;
    plat::test::advance_clock(101);
    frame();
    EXPECT_TRUE(pixel_near(shot(), mx, my, monster_cell_colour(3)));
    EXPECT_EQ(m->anim_pos, 2);  // a still picture does not step the animation
    m->ability[ab_sleep] = 0;

    // The shopkeeper stands still while the shop is at peace.
    chara* keeper = add_monster(mon_shopkeeper, 33, 21);
    keeper->anim = 216;  // a row with pictures in this scene
    keeper->anim_pos = 1;
    keeper->anim_ms = 0;
    EXPECT_TRUE(monster_drawn_still(keeper));
    frame();
    EXPECT_TRUE(pixel_near(shot(), 288 + 32, 112 + 48, monster_cell_colour(0)));
}

TEST_F(Sprites, PlannedStepsSlideWithTheScroll) {
    chara m{};
    m.kind = chara_monster;
    m.x = 35;
    m.y = 22;
    struct slide_case {
        int action0, action1;
        int move0x, move0y, move1x, move1y;
        int dir0x, dir0y;
        int view;
        int x, y;  // expected picture corner, player at (33, 22), no camera offset
        bool clip_cell;
        int cell_dx, cell_dy;
    };
    const int bx = 288 + 128, by = 176;
    const slide_case cases[] = {
        {plan_none, plan_none, 0, 0, 0, 0, 0, 1, 40, bx, by, false, 2, 0},
        {plan_move, plan_none, 1, 0, 0, 0, 0, 1, 40, bx - 40, by, false, 2, 0},
        {plan_attack, plan_move, 0, 0, 0, 1, 0, 1, 20, bx, by - 20, false, 2, 0},
        // Two moves at double speed: through the middle cell.
        {plan_move, plan_move, 1, 0, 1, 0, 0, 1, 64, bx - 64 - 64, by, false, 2, 0},
        {plan_move, plan_move, 1, 0, 1, 0, 0, 1, 40, bx - 64 - 16, by, false, 2, 0},
        {plan_move, plan_move, 1, 0, 1, 0, 0, 1, 32, bx - 64, by, false, 2, 0},
        {plan_move, plan_move, 1, 0, 1, 0, 0, 1, 16, bx - 32, by, false, 2, 0},
        // A jump sinks into the cell two steps along its facing, then rises
        // in its own cell.
        {plan_jump, plan_none, 0, 0, 0, 0, -1, 0, 64, bx - 128, by, true, 0, 0},
        {plan_jump, plan_none, 0, 0, 0, 0, -1, 0, 40, bx - 128, by + 72, true, 0, 0},
        {plan_none, plan_jump, 0, 0, 0, 0, 0, 1, 31, bx, by + 93, true, 2, 0},
        {plan_jump, plan_none, 0, 0, 0, 0, -1, 0, 0, bx, by, true, 2, 0},
    };
    for (const slide_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "actions " << c.action0 << "," << c.action1 << " view " << c.view);
        m.action[0] = c.action0;
        m.action[1] = c.action1;
        m.move[0][0] = c.move0x;
        m.move[0][1] = c.move0y;
        m.move[1][0] = c.move1x;
        m.move[1][1] = c.move1y;
        m.dir[0][0] = m.dir[1][0] = c.dir0x;
        m.dir[0][1] = m.dir[1][1] = c.dir0y;
        current_run.view_px = c.view;
        const sprite_place p = monster_sprite_place(&m, 33, 22, 0, 0);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        EXPECT_EQ(p.clip_cell, c.clip_cell);
        EXPECT_EQ(p.cell_dx, c.cell_dx);
        EXPECT_EQ(p.cell_dy, c.cell_dy);
    }
    current_run.view_px = 0;
    // The drawing shift and the camera offset add to a plain position.
    m.action[0] = m.action[1] = plan_none;
    m.shift_dx = 0;
    m.shift_dy = -1;
    m.shift_px = 12;
    const sprite_place p = monster_sprite_place(&m, 33, 22, 5, -7);
    EXPECT_EQ(p.x, bx + 5);
    EXPECT_EQ(p.y, by - 12 - 7);
}

TEST_F(Sprites, SinkingJumpIsClippedToItsCell) {
    chara* m = add_monster(1, 34, 22);
    m->anim_pos = 0;
    m->anim_ms = static_cast<int32_t>(plat::ticks_ms());
    m->action[0] = plan_jump;
    m->dir[0][0] = 0;
    m->dir[0][1] = 0;
    current_run.view_px = 10;  // rising in its own cell: 30 pixels down, cut at 69 below the cell top
    frame();
    const yptest::Shot s = shot();
    EXPECT_TRUE(pixel_near(s, 352 + 10, 176 + 30 + 2 + 32, monster_cell_colour(0)));  // top 32 rows lie above the clip
    EXPECT_TRUE(pixel_near(s, 352 + 10, 208 + 68, monster_cell_colour(0)));
    EXPECT_EQ(s.at(352 + 10, 208 + 69), 0u);
    EXPECT_EQ(s.at(352 + 10, 207), 0u);
    current_run.view_px = 0;
}

TEST(StatusIcons, OrderCountdownsAndInnateExceptions) {
    chara c{};
    c.kind = chara_player;
    int icons[32];
    struct icon_case {
        std::vector<std::pair<int, int>> abilities;
        std::vector<int> expected;
    };
    const icon_case cases[] = {
        {{}, {}},
        {{{ab_sleep, 2}, {ab_poison, 1}}, {1, 3}},
        {{{ab_time_bomb, 3}}, {21}},
        {{{ab_time_bomb, 2}}, {22}},
        {{{ab_time_bomb, 1}}, {23}},
        {{{ab_time_bomb, 4}}, {}},
        {{{ab_egg, 1}, {ab_time_bomb, 3}, {ab_double_speed, 1}, {ab_undead, 1}}, {21, 23, 24, 31}},
        {{{ab_ability_sealed, 1}, {ab_ability_seal_immune, 1}, {ab_skill_sealed, 1}}, {8}},
        {{{ab_power_rise, 1}, {ab_magic_rise, 1}, {ab_power_down, 1}, {ab_magic_down_status, 1}}, {11, 10, 14, 13}},
        {{{ab_mp_barrier, 1}, {ab_phys_barrier, 1}, {ab_magic_barrier, 1}, {ab_light_wall, 1}}, {16, 15, 17, 18}},
        {{{ab_magic_counter, 1}, {ab_invincible, 1}, {ab_chain_any, 1}, {ab_power_stock, 1}}, {12, 19, 20, 25}},
        {{{ab_charm, 1}, {ab_berserk, 1}, {ab_confusion, 1}, {ab_paralysis, 1}}, {0, 2, 4, 5}},
    };
    for (const icon_case& k : cases) {
        for (int& a : c.ability) a = 0;
        for (auto [id, v] : k.abilities) c.ability[id] = v;
        const int n = chara_status_icons(&c, icons, 32);
        EXPECT_EQ(std::vector<int>(icons, icons + n), k.expected);
    }
    // A monster whose kind has charm first among its innate abilities does
    // not show it; carried items show a bag.
    for (int& a : c.ability) a = 0;
    monster_ext me{};
    me.def = &monster_def_table[176];
    ASSERT_EQ(me.def->innate[0], ab_charm);
    me.items = list_new_default();
    c.kind = chara_monster;
    c.ext = &me;
    c.ability[ab_charm] = 1;
    c.ability[ab_poison] = 1;
    EXPECT_EQ(chara_status_icons(&c, icons, 32), 1);
    EXPECT_EQ(icons[0], 1);
    int dummy = 0;
    list_append(me.items, &dummy);
    ASSERT_EQ(chara_status_icons(&c, icons, 32), 2);
    EXPECT_EQ(icons[1], 9);
    list_free(me.items);
}

TEST_F(Sprites, IconsAndRankSignsAboveMonsters) {
    const struct rank_case {
        int species;
        int floor;
        std::vector<std::pair<int, int>> cells;  // {rank-sheet cell or -1 - status icon, x offset}
        int y;
    } cases[] = {
        {2, 1, {{10, 10}}, 86},                                   // rank 1: one star
        {4, 1, {{10, 10}, {10, 18}, {10, 26}}, 86},               // rank 3
        {115, 50, {{12, 10}, {13, 18}, {14, 26}, {15, 34}}, 88},  // a den owner
        {115, 51, {{-1 - 30, 10}}, 80},                           // deeper: the status sign
        {150, 1, {{16, 10}, {19, 34}}, 88},                       // a story monster
        {176, 1, {{20, 10}, {23, 34}}, 88},                       // a character as a monster
    };
    for (const rank_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "species " << c.species << " floor " << c.floor);
        floor_no = c.floor;
        chara* m = add_monster(c.species, 34, 22);
        m->anim = 216;
        frame();
        const yptest::Shot s = shot();
        for (auto [cell, dx] : c.cells) {
            const uint32_t colour = cell >= 0 ? rank_cell_colour(cell) : status_icon_colour(-1 - cell);
            EXPECT_TRUE(pixel_near(s, 352 + dx + 2, 176 + c.y + 2, colour));
        }
        list_remove_item(chara_list, m);
        chara_free(m);
    }
    floor_no = 1;
    // Two icons over a monster: from x + 32 - 16, 16 apart.
    chara* m = add_monster(1, 34, 22);
    m->ability[ab_poison] = 1;
    m->ability[ab_paralysis] = 1;
    frame();
    const int h = monster_def_table[1].icon_height;
    EXPECT_TRUE(pixel_near(shot(), 352 + 16 + 4, 176 + h - 8 + 4, status_icon_colour(1)));
    EXPECT_TRUE(pixel_near(shot(), 352 + 32 + 4, 176 + h - 8 + 4, status_icon_colour(2)));
}

TEST_F(Sprites, ObjectsAtTheirCellsOnlyInTheLitArea) {
    add_item(212, 31, 21);          // stairs: item cell 1
    add_trap(0, 34, 23, false);     // unknown trap: hidden
    add_trap(1, 31, 23, true);
    floor_object* far = add_item(212, 36, 22);  // in the corridor, out of the light
    floor_object* sliding = add_item(213, 34, 21);
    sliding->shift_dx = 1;
    sliding->shift_px = 10;
    frame();
    yptest::Shot s = shot();
    EXPECT_TRUE(pixel_near(s, cell_x(31, 33) + 32, cell_y(21, 22) + 32, item_cell_colour(1)));
    EXPECT_EQ(s.at(cell_x(34, 33) + 32, cell_y(23, 22) + 32), 0u);
    EXPECT_TRUE(pixel_near(s, cell_x(31, 33) + 32, cell_y(23, 22) + 32, trap_cell_colour(1)));
    EXPECT_TRUE(pixel_near(s, cell_x(34, 33) + 10 + 60, cell_y(21, 22) + 32, item_cell_colour(2)));
    EXPECT_EQ(s.at(cell_x(34, 33) + 5, cell_y(21, 22) + 32), 0u);
    (void)far;
    EXPECT_EQ(yptest::lit_pixels(s, 480, 208, 640, 272), 0);
    player->ability[ab_sense_traps] = 1;
    player->ability[ab_bright_map] = 1;
    frame();
    s = shot();
    EXPECT_TRUE(pixel_near(s, cell_x(34, 33) + 32, cell_y(23, 22) + 32, trap_cell_colour(0)));
    EXPECT_TRUE(pixel_near(s, cell_x(36, 33) + 32, cell_y(22, 22) + 32, item_cell_colour(1)));
}

}  // namespace
}  // namespace viewtest
