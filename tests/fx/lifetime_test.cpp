// Every effect of fixed length lasts as long in real time at frame steps 1,
// 2 and 4: a frame at step s stands for s display refreshes, and a particle
// whose life falls by its decrease times s is drawn for as many refreshes,
// give or take the one frame it expires in. The effects that spread their
// particles over time (sparkles, bolt sparks, trails) send s times as many
// each frame, so their density in real time is the same too.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dungeon/world/chara.h"
#include "engine/settings.h"
#include "fx/fx_scene.h"
#include "screen/effects.h"
#include "screen/particles.h"

namespace fxtest {
namespace {

class Lifetimes : public Scene {
protected:
    // Refreshes during which the spawned particles were drawn: frames in
    // which the layers still held them after their update, times the step.
    int refreshes(const std::function<void()>& spawn, int step) {
        frame_step = step;
        spawn();
        int frames = 0;
        while (front_count() + back_count() > 0 && frames < 2000) {
            frame();
            ++frames;
        }
        // The last frame is the one they expired in: not drawn.
        return (frames - 1) * step;
    }
};

TEST_F(Lifetimes, FixedLengthEffectsLastTheSameRealTimeAtEveryFrameStep) {
    const int x = player_x + 1, y = player_y;
    player->hp = 80;
    struct row {
        const char* name;
        std::function<void()> spawn;
        int at_step_1;  // refreshes drawn at frame step 1
    };
    const std::vector<row> rows = {
        {"damage number", [=] { fx_damage_number(x, y, 25); }, 49},
        {"chain popup", [=] { fx_value_popup(x, y, 3, 1); }, 79},
        {"bar drain", [] { fx_bar_drain(nullptr, player, 20, 0); }, 74},
        {"barrier flash", [=] { fx_barrier_flash(x, y, particle_white); }, 47},
        {"barrier in", [=] { fx_barrier_in(x, y, particle_white); }, 47},
        {"barrier out", [=] { fx_barrier_out(x, y); }, 47},
        {"large sheet", [=] { fx_leffect3(x, y); }, 31},
        {"medium sheet", [=] { fx_meffect1(x, y); }, 63},
        {"slow medium sheet", [=] { fx_meffect3(x, y); }, 127},
        {"small sheet", [=] { fx_seffect_b(x, y); }, 31},
        {"ice prison", [=] { fx_ice_prison(x, y); }, 84},
        {"afterimage", [] { fx_afterimage(player); }, 84},
        {"blade", [=] { fx_blade_sparks(x, y, 0, -1, particle_white); }, 50},
        {"ice shards", [=] { fx_ice_shards(x, y); }, 49},
    };
    for (const row& r : rows) {
        const int one = refreshes(r.spawn, 1);
        EXPECT_EQ(one, r.at_step_1) << r.name;
        for (int step : {2, 4}) {
            const int t = refreshes(r.spawn, step);
            EXPECT_LE(t, one) << r.name << " at step " << step;
            EXPECT_GT(t, one - step) << r.name << " at step " << step;
        }
    }
}

TEST_F(Lifetimes, SpreadEffectsSendAsMuchPerRefreshAtEveryFrameStep) {
    // Star-trail sparkles: 5 a frame unit.
    for (int step : {1, 2, 4}) {
        frame_step = step;
        fx_star_trail(300, 200);
        EXPECT_EQ(front_count(), 1 + 5 * step) << "step " << step;
        for (int f = 0; f < 100 && front_count(); ++f) frame();
    }
}

TEST_F(Lifetimes, OneFramePicturesAreDrawnExactlyOnceAtEveryFrameStep) {
    for (int step : {1, 2, 4}) {
        frame_step = step;
        fx_picture_one_frame(300, 200, 1795);
        int drawn = 0;
        for (int f = 0; f < 4; ++f) {
            frame();
            drawn += count_colour(shot(), 0, 0, 640, 480, fx_colour(1795), 2) == 64 * 64;
        }
        EXPECT_EQ(drawn, 1) << "step " << step;
        EXPECT_EQ(front_count(), 0);
    }
}

}  // namespace
}  // namespace fxtest
