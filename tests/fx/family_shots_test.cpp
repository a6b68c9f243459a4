// Each family of effects with the game's own pictures over a floor with the
// player, a monster and the status bar, the way a fight shows them. Each
// test checks that the effect shows where it should (against the same scene
// without it) and keeps its pictures in $YP_FX_SHOTS when that is set, to be
// looked at by eye.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/ability_def.h"
#include "dungeon/world/chara.h"
#include "engine/media.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "fx/fx_scene.h"
#include "screen/effects.h"
#include "screen/particles.h"

namespace fxtest {
namespace {

class Families : public Scene {
protected:
    void SetUp() override {
        Scene::SetUp();
        ASSERT_TRUE(game_pictures()) << "the built game folder (YP_GAME_DIR) has no pictures";
        with_world_screens();
        player->max_hp = 150;
        player->hp = 120;
        player->max_mp = 80;
        player->mp = 60;
        monster = add_monster(1, player_x + 1, player_y);
        monster->max_hp = 40;
        monster->hp = 30;
        frame();
        frame();
        plain = shot();
    }
    // Pixels of a rectangle that differ from the scene without effects.
    int changed(const yptest::Shot& s, int x1, int y1, int x2, int y2) const {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += !yptest::near_color(s.at(x, y), plain.at(x, y), 6);
        return n;
    }
    void run(int frames) {
        for (int f = 0; f < frames; ++f) frame();
    }
    chara* monster = nullptr;
    yptest::Shot plain;
};

const int mx = player_x + 1, my = player_y;  // the monster's cell
inline int monster_left() { return cell_x(mx); }

TEST_F(Families, SparksAndNumbers) {
    fx_sparks(mx, my, 1, 0);
    fx_sparks_blue(mx, my, 1, 0);
    fx_damage_number(mx, my, 27);
    fx_damage_number(player_x, player_y, -12);
    run(4);
    const yptest::Shot s = shot();
    keep("sparks_and_numbers");
    EXPECT_GT(changed(s, monster_left() + 32, 240, monster_left() + 100, 300), 40);  // sparks thrown right
    EXPECT_GT(changed(s, monster_left() + 16, 250, monster_left() + 48, 268), 60);   // the two digits
    EXPECT_GT(changed(s, 296, 250, 336, 268), 60);                                   // the heal
    fx_damage_number(mx, my - 1, -1);
    run(3);
    keep("miss");
    EXPECT_GT(changed(shot(), monster_left(), 186, monster_left() + 64, 204), 120);
}

TEST_F(Families, Popups) {
    fx_value_popup(mx, my, 2, 1);
    fx_value_popup(player_x - 1, player_y, 3, 2);
    fx_value_popup(player_x, player_y + 1, 12, 3);
    run(6);
    keep("popups");
    const yptest::Shot s = shot();
    EXPECT_GT(changed(s, monster_left() + 8, 212, monster_left() + 56, 228), 60);
    EXPECT_GT(changed(s, cell_x(player_x - 1) + 8, 212, cell_x(player_x - 1) + 56, 228), 60);
    EXPECT_GT(changed(s, 288, 276, 352, 292), 60);
}

TEST_F(Families, BoltsInAllEightDirections) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            cosmetic_seed(5);
            fx_lightning(player_x, player_y, dx, dy, player_x + 3 * dx, player_y + 3 * dy);
            run(3);
            const yptest::Shot s = shot();
            keep("bolt_" + std::string(1, "l-r"[dx + 1]) + std::string(1, "u-d"[dy + 1]));
            const int x = 320 + 96 * dx, y = 240 + 96 * dy;  // a cell and a half along
            EXPECT_GT(changed(s, x - 20, y - 20, x + 20, y + 20), 40) << dx << "," << dy;
            const int bx = 320 - 96 * dx, by = 240 - 96 * dy;  // as far behind
            EXPECT_EQ(changed(s, bx - 10, by - 10, bx + 10, by + 10), 0) << dx << "," << dy;
            for (int f = 0; f < 200 && front_count(); ++f) frame();  // the last sparks too
        }
}

TEST_F(Families, FlashesAndBarriers) {
    fx_barrier_flash(mx, my, particle_rgb(255, 255, 32));
    fx_barrier_in(player_x - 1, player_y, particle_rgb(120, 200, 255));
    fx_barrier_out(player_x, player_y + 2);
    fx_status_burst(player_x, player_y - 2, ab_poison);
    fx_recovery_sparkle(player_x + 2, player_y - 2, 2);
    run(12);
    keep("flashes_and_barriers");
    const yptest::Shot s = shot();
    EXPECT_GT(changed(s, monster_left() - 20, 188, monster_left() + 84, 292), 300);
    EXPECT_GT(changed(s, cell_x(player_x - 1) - 20, 188, cell_x(player_x - 1) + 84, 292), 300);
    EXPECT_GT(changed(s, 270, 320, 370, 420), 200);
}

TEST_F(Families, SheetAnimations) {
    struct row {
        const char* name;
        std::function<void()> start;
        int frames, half;
    };
    const std::vector<row> rows = {
        {"leffect1", [] { fx_leffect1(mx, my); }, 8, 128},   {"leffect2", [] { fx_leffect2(mx, my); }, 8, 128},
        {"leffect3", [] { fx_leffect3(mx, my); }, 8, 128},   {"meffect1", [] { fx_meffect1(mx, my); }, 20, 80},
        {"meffect2", [] { fx_meffect2(mx, my); }, 20, 80},   {"meffect3", [] { fx_meffect3(mx, my); }, 40, 80},
        {"seffect_a", [] { fx_seffect_a(mx, my); }, 8, 36},  {"seffect_b", [] { fx_seffect_b(mx, my); }, 8, 36},
        {"seffect_c", [] { fx_seffect_c(mx, my); }, 8, 36},  {"seffect_d", [] { fx_seffect_d(mx, my); }, 8, 36},
    };
    const int cx = monster_left() + 32, cy = 240;
    for (const row& r : rows) {
        r.start();
        run(r.frames);
        keep(std::string("sheet_") + r.name);
        const yptest::Shot s = shot();
        EXPECT_GT(changed(s, cx - r.half, cy - r.half, cx + r.half, cy + r.half), 200) << r.name;
        // Nothing outside its cell of the sheet.
        EXPECT_EQ(changed(s, cx + r.half + 2, cy - 10, cx + r.half + 30, cy + 10), 0) << r.name;
        run(140);
        ASSERT_EQ(front_count(), 0) << r.name;
    }
}

TEST_F(Families, BarDrains) {
    player->ability[ab_inspect_monster] = 1;
    fx_bar_drain(nullptr, player, 40, 0);
    fx_bar_drain(player, player, 25, 1);
    player->hp -= 40;
    player->mp -= 25;
    run(10);
    keep("bar_drains");
    const yptest::Shot s = shot();
    EXPECT_GT(changed(s, 190 + 80, 9, 190 + 120, 20), 200);  // HP 120 to 80
    EXPECT_GT(changed(s, 190 + 35, 27, 190 + 60, 38), 120);  // MP 60 to 35
    EXPECT_EQ(changed(s, 190 + 125, 9, 190 + 150, 20), 0);
}

TEST_F(Families, BurstsOverTheCell) {
    fx_fire_burst(mx, my, 9, 0);
    fx_fire_burst(player_x - 1, player_y, 8, 1);
    fx_dust(player_x, player_y + 2);
    fx_power_burst(player_x - 2, player_y - 2, 28);
    fx_power_burst(player_x + 2, player_y - 2, 31);
    fx_ice_shards(player_x - 2, player_y + 2);
    fx_starlight(player_x + 2, player_y + 2);
    fx_dust_cloud(player_x, player_y - 2, particle_rgb(255, 200, 120));
    run(12);
    keep("bursts");
    fx_debris(mx, my);
    fx_ice_prison(player_x - 2, player_y);
    fx_fountain(player_x + 2, player_y);
    fx_stat_stream(player_x, player_y, 15);
    fx_afterimage(monster);
    fx_blade_sparks(player_x, player_y - 1, 1, 0, particle_rgb(255, 96, 32));
    run(10);
    keep("bursts_2");
    EXPECT_GT(changed(shot(), 0, 64, 640, 480), 2000);
}

TEST_F(Families, TheIcePrisonShowsTheSameIceAsTheIceMeteor) {
    // The prison draws the last cell of the item sheet; it must be the ice
    // of cg/ice.bmp, which the falling ice meteor draws.
    plat::clear_screen();
    plat::draw_picture(0, 100, graphic_table[gfx_ice_block], true);
    plat::draw_picture(100, 100, graphic_table[gfx_ice], true);
    const yptest::Shot s = yptest::back_screen();
    int differ = 0;
    for (int y = 100; y < 164; ++y)
        for (int x = 0; x < 64; ++x) differ += s.at(x, y) != s.at(x + 100, y);
    EXPECT_EQ(differ, 0);
    EXPECT_GT(lit(s, 0, 100, 64, 164), 64 * 64 / 3);  // a block of ice, not an empty cell
}

}  // namespace
}  // namespace fxtest
