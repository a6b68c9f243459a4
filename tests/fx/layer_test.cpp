// The particle layers: how a particle moves, fades, bounces, expires and is
// placed on the map, the cap of the add message, the clip to the lit area,
// drawing routines that send to their own layer, a killed layer, and the
// drawing state a layer leaves for what is drawn after it.
#include <gtest/gtest.h>

#include "data/ability_def.h"
#include "dungeon/world/chara.h"
#include "engine/fx.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "fx/fx_scene.h"
#include "platform/platform.h"
#include "screen/effects.h"
#include "screen/map_view.h"
#include "screen/particles.h"

namespace fxtest {
namespace {

class Layer : public Scene {
protected:
    particle* first(tas_task* layer) {
        ptr_list* l = tas_rec<particle_layer_record>(layer)->particles;
        return l && l->count ? static_cast<particle*>(list_get(l, 0)) : nullptr;
    }
    // A white 8 x 8 box at a screen position.
    static particle box(int x, int y, int life, int dec) { return still(x, y, life, dec, pd_box, 0xFFFFFF, 8); }
};

TEST_F(Layer, LifeCountsDownByTheFrameStepAndTheLastFrameIsNotDrawn) {
    // Life 10 falling by 1: drawn while 10 - s*k > 0.
    struct row {
        int step, drawn;
    };
    for (const row& r : {row{1, 9}, row{2, 4}, row{4, 2}}) {
        frame_step = r.step;
        particle_send(front, box(300, 300, 10, 1));
        int drawn = 0;
        for (int f = 0; f < 12; ++f) {
            frame();
            if (lit(shot(), 300, 300, 308, 308) == 64) ++drawn;
        }
        EXPECT_EQ(drawn, r.drawn) << "frame step " << r.step;
        EXPECT_EQ(front_count(), 0);
    }
}

TEST_F(Layer, TheAddMessageStopsPastTheCapAndTheAlwaysMessageDoesNot) {
    const particle p = box(300, 300, 100, 1);
    for (int i = 0; i < particle_layer_cap + 2; ++i) particle_send(front, p);
    EXPECT_EQ(front_count(), particle_layer_cap + 1);  // the 2,049th went in, the 2,050th did not
    particle_send(front, p, true);
    EXPECT_EQ(front_count(), particle_layer_cap + 2);
    EXPECT_EQ(back_count(), 0);
}

TEST_F(Layer, AParticleBouncesExactlyOnItsFloorLineThenRisesWithTheReversedSpeed) {
    particle p = box(300, 100, 100, 1);
    p.vy = 4096;  // 4 pixels a frame unit
    p.ay = 512;
    p.floor = 110;
    particle_send(front, p);
    frame();  // 104
    frame();  // 108.5
    EXPECT_EQ(first(front)->y, 108 * 1024 + 512);
    frame();  // would pass 110: put on the line, speed reversed, then accelerated
    EXPECT_EQ(first(front)->y, 110 * 1024);
    EXPECT_EQ(first(front)->vy, -5120 + 512);
    frame();
    EXPECT_EQ(first(front)->y, 110 * 1024 - 4608);
    EXPECT_EQ(first(front)->vy, -4608 + 512);
}

TEST_F(Layer, AParticleStaysOnItsPlaceOfTheMapWhileThePlayerWalksAndTheViewScrolls) {
    particle_send(front, box(300, 220, 100, 1));
    frame();
    EXPECT_EQ(lit(shot(), 300, 220, 308, 228), 64);
    // The player steps one cell right: the view starts 60 pixels back and
    // slides, the particle with the map.
    player->x += 1;
    current_run.view_dx = 1;
    for (int px : {60, 30, 0}) {
        current_run.view_px = px;
        frame();
        const int x = 300 - 64 + px;
        EXPECT_EQ(lit(shot(), x, 220, x + 8, 228), 64) << "scroll " << px;
        EXPECT_EQ(lit(shot(), x + 8, 220, x + 16, 228), 0) << "scroll " << px;
    }
}

TEST_F(Layer, ParticlesAreSeenOnlyInTheLitArea) {
    // In the corridor the lit area is the 3 x 3 cells around the player.
    player->x = 40;
    player->y = corridor_y;
    particle_send(front, box(300, 220, 100, 1));        // on the player's cell
    particle_send(front, box(300 + 128, 220, 100, 1));  // two cells right
    frame();
    EXPECT_EQ(lit(shot(), 300, 220, 308, 228), 64);
    EXPECT_EQ(lit(shot(), 428, 220, 436, 228), 0);
    player->ability[ab_bright_map] = 1;
    frame();
    EXPECT_EQ(lit(shot(), 428, 220, 436, 228), 64);
}

TEST_F(Layer, TheFireRampRunsThroughItsFixedColours) {
    struct row {
        int life;
        uint32_t colour;
    };
    for (const row& r : {row{0, 0}, row{15, 0}, row{114, 0x7B0000}, row{146, 0xCC4B03}, row{170, 0xFFD311},
                         row{213, 0xFFFFFF}, row{255, 0xFFFFFF}})
        EXPECT_EQ(fire_ramp[r.life], r.colour) << "life " << r.life;
    for (int i = 16; i < 114; ++i) {
        EXPECT_GT(fire_ramp[i] >> 16, 0u) << i;  // dark red rising
        EXPECT_EQ(fire_ramp[i] & 0xFFFF, 0u) << i;
        EXPECT_GE(fire_ramp[i + 1], fire_ramp[i]) << i;
    }
    // A puff is tinted by the ramp at its life (after the frame's fall).
    particle_send(front, still(300, 300, 147, 1, pd_fire, 8));
    frame();
    const uint32_t c = fx_colour(gfx_fire_puff);
    EXPECT_TRUE(yptest::pixel_near(shot(), 316, 316,
                                   plat::rgb(((c >> 16) & 0xFF) * 204 / 255, ((c >> 8) & 0xFF) * 75 / 255,
                                             (c & 0xFF) * 3 / 255)));
}

TEST_F(Layer, FirePuffSizesAndSmoke) {
    particle_send(front, still(100, 300, 250, 1, pd_fire, 7));  // 24 x 24 from +4
    particle_send(front, still(200, 300, 250, 1, pd_fire, 8));  // 32 x 32
    particle_send(front, still(300, 300, 250, 1, pd_fire, 9));  // 48 x 48 from -8
    particle_send(front, still(400, 300, 250, 1, pd_fire, 5));  // nothing
    particle_send(front, still(500, 300, 250, 1, pd_smoke));
    frame();
    const yptest::Shot s = shot();
    EXPECT_EQ(lit(s, 100, 290, 150, 350), 24 * 24);
    EXPECT_EQ(lit(s, 190, 290, 250, 350), 32 * 32);
    EXPECT_EQ(lit(s, 280, 280, 350, 350), 48 * 48);
    EXPECT_EQ(lit(s, 390, 290, 450, 350), 0);
    const uint32_t smoke = fx_colour(gfx_smoke_puff);
    EXPECT_TRUE(yptest::pixel_near(s, 516, 316,
                                   plat::rgb(((smoke >> 16) & 0xFF) * 200 / 255, ((smoke >> 8) & 0xFF) * 200 / 255,
                                             (smoke & 0xFF) * 200 / 255)));
}

// A kind-3 task sets a fade's tint before the map, as the floor title does;
// a kind-8 task draws after the back layer, as the sprites do.
int32_t fade_level = 128;
void fade_update(tas_task*) { fx_bright(fade_level, fade_level, fade_level); }
void sprite_update(tas_task*) { plat::draw_box(500, 300, 510, 310, plat::rgb(255, 255, 255), true); }
const tas_class fake_fade = {kind_tint, nullptr, fade_update, nullptr, nullptr, "fx_test_fade"};
const tas_class fake_sprite = {kind_sprites, nullptr, sprite_update, nullptr, nullptr, "fx_test_sprite"};

TEST_F(Layer, ATintedParticleGivesBackTheTintInForceForWhatIsDrawnAfterIt) {
    tas_create(parent, &fake_fade, tas_state_active, nullptr, 0);
    tas_create(parent, &fake_sprite, tas_state_active, nullptr, 0);
    particle_send(back, still(300, 300, 100, 1, pd_icon, gfx_spark_first, particle_rgb(255, 0, 0)));
    frame();
    const yptest::Shot s = shot();
    const uint32_t c = fx_colour(gfx_spark_first);
    EXPECT_TRUE(yptest::pixel_near(s, 316, 316, plat::rgb((c >> 16) & 0xFF, 0, 0)));  // its own tint
    EXPECT_TRUE(yptest::pixel_near(s, 505, 305, plat::rgb(128, 128, 128)));           // the fade's, after it
    int r = 0, g = 0, b = 0;
    plat::get_tint(&r, &g, &b);
    EXPECT_EQ(r, 128);
}

TEST_F(Layer, TheBlendParameterIsClampedWhenAlphaFallsBelowZero) {
    // Additive, alpha 10 falling by 20: drawn once at -10, which must not
    // wrap round to a bright 246.
    particle p = box(300, 300, 5, 1);
    p.blend = 2;
    p.alpha = 10;
    p.alpha_dec = 20;
    particle_send(front, p);
    frame();
    EXPECT_EQ(front_count(), 1);
    EXPECT_EQ(lit(shot(), 300, 300, 308, 308), 0);
}

TEST_F(Layer, AnUnknownDrawingRoutineDrawsNothingAndStillExpires) {
    particle p = box(300, 300, 2, 1);
    p.draw = pd_count + 5;
    particle_send(front, p);
    p.draw = -3;
    particle_send(front, p);
    frame();
    EXPECT_EQ(lit(shot(), 0, 0, 640, 480), 0);
    frame();
    EXPECT_EQ(front_count(), 0);
}

TEST_F(Layer, RoutinesThatSendToTheirOwnLayerLeaveTheWalkWhole) {
    // Four hundred bolts each sending sparks while the layer walks them: the
    // list grows (and moves in memory) under the walk. New particles wait
    // for the next frame, unmoved.
    constexpr int bolts = 400;
    for (int i = 0; i < bolts; ++i) {
        particle p = still(300, 240, 200, 1, pd_lightning, 0);
        p.p[1] = 0, p.p[2] = 0, p.p[3] = 640, p.p[4] = 480;
        particle_send(front, p);
    }
    frame();
    const int after = front_count();
    EXPECT_GE(after, bolts + 3 * bolts / 2);  // most sparks fall inside the box
    EXPECT_LE(after, particle_layer_cap + 1);
    ptr_list* l = tas_rec<particle_layer_record>(front)->particles;
    for (int i = bolts; i < after; ++i) {
        const auto* s = static_cast<const particle*>(list_get(l, i));
        ASSERT_EQ(s->draw, pd_box);
        EXPECT_EQ(s->life, s->alpha);  // not updated yet
    }
}

TEST_F(Layer, AKilledLayerIgnoresMessagesAndTheSpawnersFindItGone) {
    tas_task* layer = front;
    tas_kill(layer);
    EXPECT_EQ(particle_layer_front, nullptr);
    EXPECT_EQ(particle_count(layer), 0);
    particle_send(layer, box(300, 300, 10, 1), true);  // dead but not yet reaped
    fx_damage_number(player_x, player_y, 7);
    fx_afterimage(player);
    EXPECT_EQ(back_count(), 0);
    frame();
    front = nullptr;
}

TEST_F(Layer, TheLayersSetAndClearTheirGlobals) {
    EXPECT_EQ(particle_layer_back, back);
    EXPECT_EQ(particle_layer_front, front);
    particle_send(back, box(300, 300, 10, 1));
    tas_kill(back);
    EXPECT_EQ(particle_layer_back, nullptr);
    EXPECT_EQ(particle_layer_front, front);
    frame();  // reaped with its particle: nothing for the leak checker
    back = nullptr;
}

}  // namespace
}  // namespace fxtest
