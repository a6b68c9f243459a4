// The spawners, each family on the headless screen over the stand-in
// pictures: numbers and popups cell by cell, bar drains pixel by pixel,
// bolts in all eight directions, barrier squares, sheet animations frame by
// frame, stat arrows by count, and what drawing effects off leaves out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/ability_def.h"
#include "dungeon/world/chara.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "fx/fx_scene.h"
#include "platform/platform.h"
#include "screen/effects.h"
#include "screen/map_view.h"
#include "screen/particles.h"

namespace fxtest {
namespace {

class Spawners : public Scene {
protected:
    std::vector<const particle*> all(tas_task* layer) const {
        std::vector<const particle*> out;
        ptr_list* l = tas_rec<particle_layer_record>(layer)->particles;
        for (int i = 0; l && i < l->count; ++i) out.push_back(static_cast<const particle*>(list_get(l, i)));
        return out;
    }
    // The id of the stand-in picture whose colour lies at a pixel, or -1.
    int picture_at(const yptest::Shot& s, int x, int y, int from, int to) const {
        for (int id = from; id <= to; ++id)
            if (yptest::near_color(s.at(x, y), fx_colour(id), 2)) return id;
        return -1;
    }
};

TEST_F(Spawners, DamageNumbersCentredOnTheCellInTheirFigures) {
    struct row {
        int value;
        std::vector<std::pair<int, int>> cells;  // {x offset from the cell, graphic id}
    };
    const int dmg = gfx_damage_digit_first, heal = gfx_heal_digit_first;
    const std::vector<row> rows = {
        {-1, {{0, gfx_miss_first}, {16, gfx_miss_first + 1}, {32, gfx_miss_first + 2}, {48, gfx_miss_first + 3}}},
        {7, {{24, dmg + 7}}},
        {0, {{24, dmg}}},
        {123, {{8, dmg + 1}, {24, dmg + 2}, {40, dmg + 3}}},
        {-15, {{16, heal + 1}, {32, heal + 5}}},
        {1234, {{8, dmg + 2}, {24, dmg + 3}, {40, dmg + 4}}},  // each place modulo 10
    };
    for (const row& r : rows) {
        fx_damage_number(player_x + 1, player_y, r.value);
        frame();
        const yptest::Shot s = shot();
        // First drawn one update up: y 256 less 900/1024.
        const int x = cell_x(player_x + 1), y = cell_y(player_y) + 48 - 1;
        for (const auto& [dx, id] : r.cells)
            EXPECT_EQ(picture_at(s, x + dx + 8, y + 8, 1834, 1917), id) << r.value << " at +" << dx;
        EXPECT_EQ(lit(s, 0, 0, 640, 480), 256 * static_cast<int>(r.cells.size())) << r.value;
        for (int f = 0; f < 60; ++f) frame();
        ASSERT_EQ(front_count(), 0);
    }
}

TEST_F(Spawners, DamageNumberRisesForFortyNineFramesAtStepOne) {
    fx_damage_number(player_x, player_y, 5);
    int drawn = 0, top = 1000, bottom = 0;
    for (int f = 0; f < 60; ++f) {
        frame();
        const yptest::Shot s = shot();
        for (int y = 150; y < 300; ++y)
            if (yptest::near_color(s.at(312 + 8, y), fx_colour(gfx_damage_digit_first + 5), 2)) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                ++drawn;
                break;
            }
    }
    EXPECT_EQ(drawn, 49);
    EXPECT_EQ(bottom, 255);
    EXPECT_EQ(top, 256 - 49 * 900 / 1024 - 1);  // a little under a pixel a frame unit
}

TEST_F(Spawners, ChainPopupsShowTwoDigitsAndTheMarkInTheRowOfTheirColour) {
    struct row {
        int value, kind, row;
        std::vector<std::pair<int, int>> cells;  // {x offset, cell of the row}
    };
    const std::vector<row> rows = {
        {3, 1, gfx_popup_row_red, {{8, 3}, {24, 10}, {40, 11}}},
        {47, 2, gfx_popup_row_blue, {{0, 4}, {16, 7}, {32, 10}, {48, 11}}},
        {123, 3, gfx_popup_row_yellow, {{0, 2}, {16, 3}, {32, 10}, {48, 11}}},  // the last two digits
        {-5, 0, gfx_popup_row_white, {{8, 5}, {24, 10}, {40, 11}}},             // its magnitude
        {8, 9, gfx_popup_row_white, {{8, 8}, {24, 10}, {40, 11}}},
    };
    for (const row& r : rows) {
        fx_value_popup(player_x, player_y - 1, r.value, r.kind);
        frame();
        const yptest::Shot s = shot();
        const int x = cell_x(player_x), y = cell_y(player_y - 1) + 12 - 1;
        for (const auto& [dx, cell] : r.cells)
            EXPECT_EQ(picture_at(s, x + dx + 8, y + 8, 1834, 1917), r.row + cell) << r.value << " at +" << dx;
        EXPECT_EQ(lit(s, 0, 0, 640, 480), 256 * static_cast<int>(r.cells.size())) << r.value;
        for (int f = 0; f < 90; ++f) frame();
        ASSERT_EQ(front_count(), 0);
    }
}

TEST_F(Spawners, BarDrainsShowThePartAboutToBeLost) {
    chara* m = add_monster(1, player_x + 1, player_y);
    struct row {
        const char* name;
        const chara* attacker;
        chara* target;
        bool inspect;
        int value, maximum, amount, bar;
        int x1, x2, y;  // the band drawn; x1 == x2 for none
    };
    const std::vector<row> rows = {
        {"player HP 30 loses 50", nullptr, player, false, 30, 100, 50, 0, 190, 220, 9},
        {"player MP 60 loses 20", player, player, false, 60, 100, 20, 1, 230, 250, 27},
        {"player HP 400 loses 200: the end is capped", nullptr, player, false, 400, 500, 200, 0, 390, 470, 9},
        {"player HP 400 loses 50: the start is capped too", nullptr, player, false, 400, 500, 50, 0, 470, 470, 9},
        {"a heal drains nothing", nullptr, player, false, 30, 100, -20, 0, 220, 220, 9},
        {"monster hit by the inspecting player", player, m, true, 50, 100, 20, 0, 28, 38, 114},
        {"monster MP", player, m, true, 40, 80, 40, 1, 13, 38, 139},
        {"monster, the player does not inspect", player, m, false, 50, 100, 20, 0, 0, 0, 114},
        {"monster hit by someone else", nullptr, m, true, 50, 100, 20, 0, 0, 0, 114},
        {"monster without MP", player, m, true, 0, 0, 5, 1, 0, 0, 139},
    };
    for (const row& r : rows) {
        player->ability[ab_inspect_monster] = r.inspect ? 1 : 0;
        if (r.bar == 0) r.target->hp = r.value, r.target->max_hp = r.maximum;
        else r.target->mp = r.value, r.target->max_mp = r.maximum;
        fx_bar_drain(r.attacker, r.target, r.amount, r.bar);
        frame();
        const yptest::Shot s = shot();
        EXPECT_EQ(lit(s, 0, 0, 640, 480), (r.x2 - r.x1) * 11) << r.name;
        if (r.x2 > r.x1) {
            EXPECT_EQ(lit(s, r.x1, r.y, r.x2, r.y + 11), (r.x2 - r.x1) * 11) << r.name;
        }
        for (int f = 0; f < 80; ++f) frame();
        ASSERT_EQ(front_count(), 0) << r.name;
    }
}

TEST_F(Spawners, BarDrainFadesOverSeventyFourFramesAndNotWithEffectsOff) {
    player->hp = 30;
    fx_bar_drain(player, player, 50, 0);
    int drawn = 0;
    for (int f = 0; f < 80; ++f) {
        frame();
        if (lit(shot(), 190, 9, 220, 20) > 0) ++drawn;
    }
    EXPECT_EQ(drawn, 74);
    effects_on = 0;
    fx_bar_drain(player, player, 50, 0);
    EXPECT_EQ(front_count(), 0);
}

TEST_F(Spawners, BoltsInAllEightDirectionsRunFromTheCellToTheTargetCentre) {
    // Every direction, the bolt three cells long: lit half way, dark a cell
    // beyond the target's centre and behind the start.
    const uint32_t bolt = fx_colour(gfx_thunder);
    const uint32_t seen = plat::rgb(((bolt >> 16) & 0xFF) * 247 / 255, ((bolt >> 8) & 0xFF) * 247 / 255,
                                    (bolt & 0xFF) * 247 / 255);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            fx_lightning(player_x, player_y, dx, dy, player_x + 3 * dx, player_y + 3 * dy);
            frame();
            const yptest::Shot s = shot();
            const int cx = 320, cy = 240;
            auto near_bolt = [&](double cells) {
                const int x = cx + static_cast<int>(64 * cells * dx), y = cy + static_cast<int>(64 * cells * dy);
                return count_colour(s, x - 2, y - 2, x + 3, y + 3, seen, 4);
            };
            EXPECT_GT(near_bolt(1.5), 15) << dx << "," << dy;
            EXPECT_GT(near_bolt(2.8), 15) << dx << "," << dy;
            EXPECT_EQ(near_bolt(3.5), 0) << dx << "," << dy;
            EXPECT_EQ(near_bolt(-1.0), 0) << dx << "," << dy;
            keep("bolt_" + std::to_string(dx + 1) + std::to_string(dy + 1));
            // Its sparks are sent inside its box only.
            const particle* b = nullptr;
            for (const particle* p : all(front))
                if (p->draw == pd_lightning) b = p;
            ASSERT_NE(b, nullptr);
            for (const particle* p : all(front))
                if (p->draw == pd_box) {
                    EXPECT_GE(p->x >> 10, b->p[1]);
                    EXPECT_LT(p->x >> 10, b->p[3]);
                    EXPECT_GE(p->y >> 10, b->p[2]);
                    EXPECT_LT(p->y >> 10, b->p[4]);
                }
            for (int f = 0; f < 200 && front_count(); ++f) frame();
            ASSERT_EQ(front_count(), 0);
        }
    // No direction, no bolt.
    fx_lightning(player_x, player_y, 0, 0, player_x, player_y);
    EXPECT_EQ(front_count(), 0);
}

TEST_F(Spawners, BarrierSquaresGrowAndShrinkAndNeverTurnInsideOut) {
    const int x = cell_x(player_x), y = cell_y(player_y);
    // Opaque, to see the squares whole while they fade out.
    effects_on = 0;
    // Going up: from 44 to 136 pixels as life falls from 47 to 1.
    fx_barrier_in(player_x, player_y, particle_white);
    frame();
    EXPECT_EQ(lit(shot(), x + 10, y + 10, x + 54, y + 11), 44);
    EXPECT_EQ(lit(shot(), x + 10, y + 9, x + 54, y + 10), 0);
    EXPECT_EQ(lit(shot(), x, y, x + 10, y + 64), 0);
    for (int f = 1; f < 47; ++f) frame();
    EXPECT_EQ(lit(shot(), x - 36, y - 37, x + 100, y - 36), 0);
    EXPECT_EQ(lit(shot(), x - 36, y - 36, x + 100, y - 35), 136);
    frame();
    EXPECT_EQ(front_count(), 0);

    // Going away: two squares shrinking; a square of no size or less is
    // left out, not drawn mirrored.
    fx_barrier_out(player_x, player_y);
    std::vector<int> widths;
    for (int f = 0; f < 47; ++f) {
        frame();
        const yptest::Shot s = shot();
        int w = 0;
        for (int i = -40; i < 110; ++i)
            if (lit(s, x + i, y + 32, x + i + 1, y + 33)) ++w;
        widths.push_back(w);
    }
    EXPECT_EQ(widths.front(), 104);  // life 47: the outer square 84 + 2 x 10
    EXPECT_EQ(widths[47 - 10], 10);  // life 10: only the inner square, 10 pixels
    EXPECT_EQ(widths.back(), 0);     // life 1: both gone
    for (size_t i = 1; i < widths.size(); ++i) EXPECT_LE(widths[i], widths[i - 1]) << i;

    // The flash: the double square grows out (by s = 49 - life and 2s),
    // with the flash frame s / 4 inside it while s / 4 < 6.
    fx_barrier_flash(player_x, player_y, particle_rgb(255, 255, 32));
    for (int f = 0; f < 10; ++f) frame();  // life 38: s 11
    EXPECT_TRUE(yptest::pixel_near(shot(), x + 32, y + 32, fx_colour(gfx_barrier_first + 2)));
    EXPECT_TRUE(yptest::pixel_near(shot(), x - 22, y + 32, fx_colour(gfx_barrier_first)));
    EXPECT_EQ(lit(shot(), x - 23, y + 32, x - 22, y + 33), 0);
    for (int f = 0; f < 18; ++f) frame();  // life 20: s 29, no more frames
    EXPECT_TRUE(yptest::pixel_near(shot(), x + 32, y + 32, fx_colour(gfx_barrier_first)));
    EXPECT_TRUE(yptest::pixel_near(shot(), x - 58, y + 32, fx_colour(gfx_barrier_first)));
}

TEST_F(Spawners, SheetAnimationsShowTheirCellsInOrder) {
    struct row {
        const char* name;
        std::function<void()> start;
        int first, cells, per_cell, half;  // half: half the cell size
    };
    const std::vector<row> rows = {
        {"large", [] { fx_leffect1(player_x, player_y); }, gfx_leffect_first[0], 16, 2, 128},
        {"medium d 2", [] { fx_meffect2(player_x, player_y); }, gfx_meffect_first[1], 32, 2, 80},
        {"medium d 4", [] { fx_meffect3(player_x, player_y); }, gfx_meffect_first[2], 32, 4, 80},
        {"small d", [] { fx_seffect_d(player_x, player_y); }, gfx_seffect_first[3], 16, 2, 36},
    };
    for (const row& r : rows) {
        r.start();
        std::vector<int> seen;
        for (int f = 0; f < r.cells * r.per_cell + 2; ++f) {
            frame();
            const yptest::Shot s = shot();
            // Centred on the cell: the corners of the picture and its middle.
            const int id = picture_at(s, 320, 240, r.first, r.first + r.cells - 1);
            if (id >= 0) {
                EXPECT_EQ(picture_at(s, 320 - r.half, 240 - r.half, r.first, r.first + r.cells - 1), id);
                EXPECT_EQ(lit(s, 320 - r.half - 1, 240, 320 - r.half, 241), 0);
                seen.push_back(id - r.first);
            }
        }
        // Each cell for its frame units, the last one frame short (a
        // particle is not drawn in the frame it expires).
        ASSERT_EQ(static_cast<int>(seen.size()), r.cells * r.per_cell - 1) << r.name;
        for (int i = 0; i < static_cast<int>(seen.size()); ++i) EXPECT_EQ(seen[i], i / r.per_cell) << r.name << " " << i;
        ASSERT_EQ(front_count(), 0);
    }
}

// Arrows a stat stream sends over its life: a new arrow is the one whose
// life is still its alpha at its start and that has not moved.
int stream_arrows(Spawners& t, int kind, std::function<std::vector<const particle*>()> all, int frames,
                  std::vector<particle>* arrows) {
    (void)t;
    int total = 0;
    fx_stat_stream(player_x, player_y, kind);
    std::vector<const particle*> before;
    for (int f = 0; f < frames; ++f) {
        before = all();
        tas_run_frame();
        for (const particle* p : all()) {
            bool old = false;
            for (const particle* q : before) old = old || q == p;
            if (!old && p->draw == pd_icon) {
                ++total;
                if (arrows) arrows->push_back(*p);
            }
        }
    }
    return total;
}

TEST_F(Spawners, StatStreamsSendArrowsWhileTheirLifeDividesByFiveLessTheStep) {
    struct row {
        int kind, step, arrows;
        bool falls;
    };
    for (const row& r : {row{15, 1, 8, false}, row{14, 1, 4, false}, row{17, 1, 8, true}, row{23, 1, 4, true},
                         row{15, 2, 5, false}, row{14, 2, 3, false}, row{15, 4, 8, false}, row{14, 4, 4, false},
                         row{5, 1, 0, false}, row{28, 1, 0, false}}) {
        frame_step = r.step;
        std::vector<particle> arrows;
        const int n = stream_arrows(*this, r.kind, [this] { return all(front); }, 40, &arrows);
        EXPECT_EQ(n, r.arrows) << "kind " << r.kind << " step " << r.step;
        for (const particle& a : arrows) {
            EXPECT_EQ(a.p[0], r.falls ? gfx_arrow_down : gfx_arrow_up);
            EXPECT_EQ(a.p[1], r.falls ? particle_rgb(0, 0, 255) : particle_rgb(255, 0, 0));
            EXPECT_EQ(a.vy > 0, r.falls);
        }
        for (int f = 0; f < 60; ++f) frame();
        ASSERT_EQ(front_count(), 0);
    }
}

TEST_F(Spawners, SparksFlyTheWayTheyAreThrown) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            fx_sparks(player_x, player_y, dx, dy);
            long long sx = 0, sy = 0;
            const auto ps = all(front);
            ASSERT_GE(ps.size(), 7u);
            ASSERT_LE(ps.size(), 12u);
            for (const particle* p : ps) {
                sx += p->vx, sy += p->vy;
                EXPECT_EQ(p->ax, p->vx / -50);
                EXPECT_EQ(p->p[1], particle_rgb(128, 32, 32));
                EXPECT_GE(p->p[0], gfx_spark_first);
                EXPECT_LE(p->p[0], gfx_spark_first + 2);
            }
            const long long n = static_cast<long long>(ps.size());
            // The mean throw lies within the random spread of 2,000 of the direction.
            EXPECT_NEAR(static_cast<double>(sx) / n, 2000.0 * dx, 1500) << dx << "," << dy;
            EXPECT_NEAR(static_cast<double>(sy) / n, 2000.0 * dy, 1500) << dx << "," << dy;
            for (int f = 0; f < 60; ++f) frame();
            ASSERT_EQ(front_count(), 0);
        }
}

TEST_F(Spawners, RandomLayersArePickedForEachChip) {
    // The chips of debris and of a fire burst land on both layers at once.
    fx_debris(player_x, player_y);
    EXPECT_GT(back_count(), 0);
    EXPECT_GT(front_count(), 1);  // chips and the light
    for (const particle* p : all(back)) {
        EXPECT_EQ(p->draw, pd_streak);
        EXPECT_EQ(p->floor, p->y >> 10);  // they bounce where they started
    }
}

// Every spawner once, for the counts with drawing effects on and off.
struct spawn_case {
    const char* name;
    std::function<void()> call;
    bool needs_effects;
};
std::vector<spawn_case> every_spawner() {
    const int x = player_x + 1, y = player_y;
    return {
        {"dust", [=] { fx_dust(x, y); }, false},
        {"recovery sparkle", [=] { fx_recovery_sparkle(x, y, 2); }, false},
        {"fountain", [=] { fx_fountain(x, y); }, false},
        {"status burst", [=] { fx_status_burst(x, y, ab_poison); }, false},
        {"power burst", [=] { fx_power_burst(x, y, 30); }, false},
        {"fire burst", [=] { fx_fire_burst(x, y, 9, 0); }, false},
        {"smoke burst", [=] { fx_fire_burst(x, y, 8, 1); }, false},
        {"damage number", [=] { fx_damage_number(x, y, 12); }, false},
        {"value popup", [=] { fx_value_popup(x, y, 3, 1); }, false},
        {"sparks", [=] { fx_sparks(x, y, 1, 0); }, false},
        {"blue sparks", [=] { fx_sparks_blue(x, y, 0, 1); }, false},
        {"lightning", [=] { fx_lightning(x, y, 1, 0, x + 2, y); }, false},
        {"debris", [=] { fx_debris(x, y); }, false},
        {"afterimage", [] { fx_afterimage(player); }, true},
        {"trail sparks", [=] { fx_trail_sparks(x, y, 20, 1, 0); }, false},
        {"dust cloud", [=] { fx_dust_cloud(x, y, particle_white); }, false},
        {"barrier flash", [=] { fx_barrier_flash(x, y, particle_white); }, false},
        {"barrier in", [=] { fx_barrier_in(x, y, particle_white); }, false},
        {"barrier out", [=] { fx_barrier_out(x, y); }, false},
        {"large", [=] { fx_leffect2(x, y); }, false},
        {"medium", [=] { fx_meffect1(x, y); }, false},
        {"small", [=] { fx_seffect_a(x, y); }, false},
        {"stat stream", [=] { fx_stat_stream(x, y, 15); }, false},
        {"bar drain", [] { fx_bar_drain(nullptr, player, 10, 0); }, true},
        {"colour burst", [=] { fx_colour_burst(x, y); }, false},
        {"ice shards", [=] { fx_ice_shards(x, y); }, false},
        {"ice prison", [=] { fx_ice_prison(x, y); }, true},
        {"blade sparks", [=] { fx_blade_sparks(x, y, 1, 1, particle_rgb(255, 64, 0)); }, true},
        {"star trail", [] { fx_star_trail(300, 200); }, false},
        {"starlight", [=] { fx_starlight(x, y); }, false},
        {"picture one frame", [] { fx_picture_one_frame(300, 200, 1790); }, false},
    };
}

TEST_F(Spawners, WithDrawingEffectsOffFourSpawnersAddNothingAndTheOthersTheSame) {
    player->hp = 50;
    for (const spawn_case& c : every_spawner()) {
        effects_on = 1;
        cosmetic_seed(77);
        c.call();
        const int on = front_count() + back_count();
        for (int f = 0; f < 300 && front_count() + back_count(); ++f) frame();
        effects_on = 0;
        cosmetic_seed(77);
        c.call();
        const int off = front_count() + back_count();
        for (int f = 0; f < 300 && front_count() + back_count(); ++f) frame();
        EXPECT_GT(on, 0) << c.name;
        EXPECT_EQ(off, c.needs_effects ? 0 : on) << c.name;
    }
}

TEST_F(Spawners, NoSpawnerOrLayerDrawsFromTheRulesGenerator) {
    plat::mt_seed(4242);
    for (const spawn_case& c : every_spawner()) c.call();
    for (int f = 0; f < 120; ++f) frame();
    const uint32_t next = plat::mt_next();
    plat::mt_seed(4242);
    EXPECT_EQ(next, plat::mt_next());
}

TEST_F(Spawners, OutsideTheDungeonSceneNothingIsSpawned) {
    tas_kill(front);
    tas_kill(back);
    front = back = nullptr;
    for (const spawn_case& c : every_spawner()) c.call();  // must not crash
    frame();
    EXPECT_EQ(particle_layer_front, nullptr);
}

TEST_F(Spawners, AParticleSpawnedDuringASlideSitsOnItsCell) {
    // The player is being pushed one cell right: the view is half way.
    current_run.view_dx = -1;
    current_run.view_px = 32;
    fx_damage_number(player_x + 2, player_y, 7);
    frame();
    // The cell two to the right is drawn at its place plus the scroll.
    const int x = cell_x(player_x + 2) - 32 + 24 + 8, y = cell_y(player_y) + 47 + 8;
    EXPECT_TRUE(yptest::near_color(shot().at(x, y), fx_colour(gfx_damage_digit_first + 7), 2));
}

}  // namespace
}  // namespace fxtest
