// Flying objects over a flight record that the test moves itself, as a
// flight action would: what each class sends a frame, where the pictures
// land (one frame behind the record, each drawn once), the trail after a
// reflection, a full layer, and a paused or killed action.
#include <gtest/gtest.h>

#include <vector>

#include "action/act.h"
#include "engine/ptr_list.h"
#include "engine/settings.h"
#include "fx/fx_scene.h"
#include "platform/platform.h"
#include "screen/effects.h"
#include "screen/flying.h"
#include "screen/particles.h"

namespace fxtest {
namespace {

// Stands for the flight action: a kind-0 task whose record holds the flight.
struct fake_action {
    flight_record flight;
};
const tas_class fake_action_class = {kind_work, nullptr, nullptr, nullptr, nullptr, "fx_test_flight_action",
                                     static_cast<int>(sizeof(fake_action))};

class Flying : public Scene {
protected:
    void SetUp() override {
        Scene::SetUp();
        action = tas_create(parent, &fake_action_class, tas_state_active, nullptr, 0);
        f = &tas_rec<fake_action>(action)->flight;
        f->cur_x = player_x + 1;
        f->cur_y = player_y;
        f->step_dx = 1;
        f->step_dy = 0;
        f->progress = 0;
        f->picture = 1790;
    }
    std::vector<particle> particles() const {
        std::vector<particle> out;
        ptr_list* l = tas_rec<particle_layer_record>(front)->particles;
        for (int i = 0; l && i < l->count; ++i) out.push_back(*static_cast<const particle*>(list_get(l, i)));
        return out;
    }
    int count_drawn_by(particle_draw d) const {
        int n = 0;
        for (const particle& p : particles()) n += p.draw == d;
        return n;
    }
    tas_task* action = nullptr;
    flight_record* f = nullptr;
};

TEST_F(Flying, FireBallsWriteTheirSizeAndSendACoreAndTwoPuffsAFrameUnit) {
    struct row {
        const tas_class* cls;
        int size;
        particle_draw draw;
    };
    for (const row& r : {row{&tas_scr_flyobject_fire1, 7, pd_fire}, row{&tas_scr_flyobject_fire2, 8, pd_fire},
                         row{&tas_scr_flyobject_fire3, 9, pd_fire}, row{&tas_scr_flyobject_darkfire, 11, pd_smoke}})
        for (int step : {1, 2, 4}) {
            frame_step = step;
            f->picture = 1790;
            tas_task* t = flyobject_start(action, r.cls, f);
            EXPECT_EQ(f->picture, r.size);
            frame();
            const std::vector<particle> ps = particles();
            ASSERT_EQ(static_cast<int>(ps.size()), 1 + 2 * step) << r.size << " at step " << step;
            for (const particle& p : ps) {
                EXPECT_EQ(p.draw, r.draw);
                EXPECT_EQ(p.p[0], r.size);
                EXPECT_EQ(p.x >> 10, 64 + 304);  // one cell right of the player, not yet moved
            }
            tas_kill(t);
            for (int i = 0; i < 80 && front_count(); ++i) frame();
            ASSERT_EQ(front_count(), 0);
        }
}

TEST_F(Flying, TheCoreOfAFireBallIsDrawnAtEveryFrameStep) {
    // Life 255: at a frame step of 4 a fall of 100 a unit would end it
    // before its first draw.
    for (int step : {1, 2, 4}) {
        frame_step = step;
        tas_task* t = flyobject_start(action, &tas_scr_flyobject_fire2, f);
        frame();  // sent
        tas_kill(t);
        frame();  // the layer's first update of it
        int cores = 0;
        for (const particle& p : particles())
            if (p.alpha == 100 && p.alpha_dec == 0) ++cores;
        EXPECT_EQ(cores, 1) << "step " << step;
        for (int i = 0; i < 80 && front_count(); ++i) frame();
    }
}

TEST_F(Flying, AThrownItemIsDrawnOnceAFrameWhereTheRecordWasAFrameBefore) {
    tas_task* t = flyobject_start(action, &tas_scr_flyobject_item, f);
    (void)t;
    int last_x = -1;
    for (int k = 0; k < 10; ++k) {
        frame();  // draws what was sent last frame, then sends this frame's
        const yptest::Shot s = shot();
        const int pictures = count_colour(s, 0, 0, 640, 480, fx_colour(1790), 2);
        if (k == 0) {
            EXPECT_EQ(pictures, 0);  // the first picture shows next frame
        } else {
            EXPECT_EQ(pictures, 64 * 64) << "frame " << k;  // one picture, no ghost
            EXPECT_TRUE(yptest::near_color(s.at(last_x, 240), fx_colour(1790), 2)) << k;
            EXPECT_FALSE(yptest::near_color(s.at(last_x - 1, 240), fx_colour(1790), 2)) << k;
        }
        last_x = 288 + 64 * (f->cur_x - player_x) + f->step_dx * f->progress;
        // The action moves the object on, 8 pixels a frame.
        f->progress += 8;
        if (f->progress >= 64) f->progress -= 64, f->cur_x += f->step_dx;
    }
}

TEST_F(Flying, AReflectedTrailBlowsTowardTheThrower) {
    auto mean_vx = [&] {
        long long sum = 0;
        int n = 0;
        for (const particle& p : particles())
            if (p.alpha_dec == 1) sum += p.vx, ++n;
        return n ? static_cast<double>(sum) / n : 0.0;
    };
    frame_step = 4;
    tas_task* t = flyobject_start(action, &tas_scr_flyobject_fire1, f);
    for (int i = 0; i < 5; ++i) frame();
    const double before = mean_vx();
    tas_kill(t);
    for (int i = 0; i < 80 && front_count(); ++i) frame();
    f->step_dx = -f->step_dx;  // the reflection
    f->reflected = 1;
    flyobject_start(action, &tas_scr_flyobject_fire1, f);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_GT(before, 500);
    EXPECT_LT(mean_vx(), -500);
}

TEST_F(Flying, AFullLayerDropsTrailsAndGlintsButNotThePictures) {
    particle filler = still(0, 0, 1000000, 0, pd_none);
    for (int i = 0; i <= particle_layer_cap; ++i) particle_send(front, filler);
    ASSERT_EQ(front_count(), particle_layer_cap + 1);
    flyobject_start(action, &tas_scr_magicarrow_item, f);
    flyobject_start(action, &tas_scr_firearrow_item, f);
    frame();
    EXPECT_EQ(front_count(), particle_layer_cap + 1 + 2);  // the two arrow pictures only
    frame();
    EXPECT_EQ(count_colour(shot(), 0, 0, 640, 480, fx_colour(1790), 2), 64 * 64);
}

TEST_F(Flying, WhatEachClassSendsAFrame) {
    struct row {
        const tas_class* cls;
        int icons64, icons, fire;  // at step 2
    };
    frame_step = 2;
    for (const row& r : {row{&tas_scr_flyobject_item, 1, 0, 0}, row{&tas_scr_firearrow_item, 1, 0, 5},
                         row{&tas_scr_magicarrow_item, 1, 10, 0}, row{&tas_scr_flyobject_spell, 0, 10, 0},
                         row{&tas_scr_flyobject_icemeteo, 0, 21, 0}}) {
        tas_task* t = flyobject_start(action, r.cls, f);
        frame();
        EXPECT_EQ(count_drawn_by(pd_icon_64), r.icons64) << r.cls->name;
        EXPECT_EQ(count_drawn_by(pd_icon), r.icons) << r.cls->name;
        EXPECT_EQ(count_drawn_by(pd_fire), r.fire) << r.cls->name;
        EXPECT_EQ(f->picture, 1790) << r.cls->name;  // only the fire balls write it
        for (const particle& p : particles()) {
            if (p.draw == pd_icon_64) {
                EXPECT_EQ(p.p[0], 1790);
                EXPECT_EQ(p.life, 3);
            }
            if (r.cls == &tas_scr_flyobject_icemeteo && p.p[0] != gfx_ice) {
                // Falling glints: from the object up to 288 pixels above it.
                EXPECT_GE(p.y >> 10, 224 - 288 - 16);
                EXPECT_LE(p.y >> 10, 224 + 16);
            }
        }
        tas_kill(t);
        for (int i = 0; i < 80 && front_count(); ++i) frame();
        ASSERT_EQ(front_count(), 0);
    }
}

TEST_F(Flying, APausedActionStopsItsFlightDrawingAndAKilledOneTakesItAlong) {
    flyobject_start(action, &tas_scr_flyobject_spell, f);
    frame();
    const int sent = front_count();
    EXPECT_GT(sent, 0);
    tas_pause(action);
    frame();
    EXPECT_EQ(front_count(), sent);  // glints live on, no new ones
    tas_resume(action);
    frame();
    EXPECT_GT(front_count(), sent);
    tas_kill(action);
    action = nullptr;
    frame();
    const int left = front_count();
    frame();
    EXPECT_LE(front_count(), left);
}

TEST_F(Flying, NothingIsSentOutsideTheDungeonScene) {
    tas_kill(front);
    front = nullptr;
    tas_task* t = flyobject_start(action, &tas_scr_flyobject_fire3, f);
    frame();
    EXPECT_EQ(f->picture, 9);
    tas_kill(t);
    // And a task made without a record draws nothing and does not fault.
    tas_create(action, &tas_scr_flyobject_item, tas_state_active, nullptr, 0);
    frame();
}

TEST_F(Flying, NoFlyingObjectDrawsFromTheRulesGenerator) {
    plat::mt_seed(99);
    for (const tas_class* c : {&tas_scr_flyobject_fire1, &tas_scr_flyobject_fire2, &tas_scr_flyobject_fire3,
                               &tas_scr_flyobject_darkfire, &tas_scr_flyobject_icemeteo, &tas_scr_flyobject_item,
                               &tas_scr_firearrow_item, &tas_scr_magicarrow_item, &tas_scr_flyobject_spell})
        flyobject_start(action, c, f);
    for (int i = 0; i < 30; ++i) frame();
    const uint32_t next = plat::mt_next();
    plat::mt_seed(99);
    EXPECT_EQ(next, plat::mt_next());
}

}  // namespace
}  // namespace fxtest
