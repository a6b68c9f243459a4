/*
 * Draws objects in flight by sending particles to the front layer, frame after frame. Each update
 * gets the flight record through flight_of, turns it into a pixel position with where, and builds
 * its particles from at, which anchors them to the player's cell. The classes differ in which
 * pieces they combine: a fire core with trailing puffs, a picture that lasts one frame, or glints.
 * The picture field of the flight is a graphic id for items and arrows but a fire size for the
 * fire-ball classes.
 */
#include "screen/flying.h"

#include "action/act.h"
#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "screen/effects.h"
#include "screen/map_view.h"
#include "screen/particles.h"

namespace {

int r(int low, int high) { return cosmetic_rnd(low, high); }

constexpr int fire_small = 7, fire_middle = 8, fire_large = 9, fire_dark = 11;

// Where the object is, in the particles' terms: its cell from the player's
// and how far it has come across it. The layer adds the view's scroll.
struct spot {
    int x, y;
};
// An object two cells right of the player with step_dx -1 and progress 10 has x = 2 * view_cell -
// 10.
spot where(const flight_record& f) {
    return {view_cell * (f.cur_x - player->x) + f.step_dx * f.progress,
            view_cell * (f.cur_y - player->y) + f.step_dy * f.progress};
}

// The offsets a and b place the particle on the screen: 288, 208 is the corner of the player's
// cell and 304, 224 its centre.
particle at(const spot& s, int a, int b) {
    particle p{};
    p.ref_x = player->x;
    p.ref_y = player->y;
    p.x = s.x + a;
    p.y = s.y + b;
    p.floor = particle_no_floor;
    return p;
}

// Each drawing update starts here and gives up on null, so player and the front layer can be used
// without another test.
const flight_record* flight_of(tas_task* t) {
    // Nothing to draw outside the dungeon scene.
    if (!player || !particle_layer_front) return nullptr;
    return tas_rec<flyobject_record>(t)->flight;
}

particle_draw fire_draw(int size) { return size == fire_dark ? pd_smoke : pd_fire; }

// The bright middle of a fire ball. Its life falls by 100 a frame unit, so
// at a frame step of 4 it would be gone before its first draw: there it
// falls by 50, which leaves it the one draw it has at a step of 2.
void core_puff(const spot& s, int size) {
    const int step = frame_step > 0 ? frame_step : 1;
    particle p = at(s, 304, 224);
    p.alpha = 100;
    p.life = 255;
    // At a step of 3 the loss would be 300, so the rate becomes 200 / 3 = 66 and a frame takes 198
    // of the 255. The minimum step of 1 above keeps the division valid.
    p.life_dec = 100 * step < 255 ? 100 : 200 / step;
    p.blend = 2;
    p.draw = fire_draw(size);
    p.p[0] = size;
    particle_send(particle_layer_front, p);
}

// Puffs blown back along the flight: their speed follows the current step,
// so after a reflection they blow toward the thrower.
void trail_puffs(const spot& s, const flight_record& f, int size) {
    // The count grows with the frame step, so the trail is as dense per frame unit at any step.
    for (int i = 0; i < 2 * frame_step; ++i) {
        particle p = at(s, 304, 224);
        // The speed points along the step and the acceleration against it, so a puff starts
        // forward and is then held back. For step_dx 1, vx is 500 to 2500 and ax -90 to -50.
        p.vx = r(-1000, 1000) + 1500 * f.step_dx;
        p.vy = r(-2000, 0) + 1500 * f.step_dy;
        p.ax = r(-20, 20) - 70 * f.step_dx;
        p.ay = -r(0, 60) - 70 * f.step_dy;
        p.alpha = 50;
        p.alpha_dec = 1;
        p.life = r(100, 255);
        p.life_dec = 5;
        p.blend = 1;
        p.draw = fire_draw(size);
        p.p[0] = size;
        particle_send(particle_layer_front, p);
    }
}

// A picture that lasts one frame: sent again every frame where the object
// has got to.
void one_frame_picture(const spot& s, int a, int b, int graphic, particle_draw draw, bool always) {
    particle p = at(s, a, b);
    p.alpha = 255;
    // One frame takes frame_step of the life and leaves 1, enough for one draw; the next frame
    // uses it up. At a step of 2 that is 3, 1, then gone.
    p.life = frame_step + 1;
    p.life_dec = 1;
    p.blend = 1;
    p.draw = draw;
    p.p[0] = graphic;
    p.p[1] = particle_white;
    particle_send(particle_layer_front, p, always);
}

// Sets only the look and life and then sends the particle, so its place and anchor must already
// come from at.
void glint(particle& p) {
    p.alpha = 50;
    p.alpha_dec = 1;
    p.life = r(100, 255);
    p.life_dec = 10;
    p.blend = 2;
    p.draw = pd_icon;
    p.p[0] = gfx_star_first + r(0, 1);
    p.p[1] = particle_white;
    particle_send(particle_layer_front, p);
}

void glints(const spot& s, int count) {
    for (int i = 0; i < count; ++i) {
        // Each random value is drawn in a statement of its own: C++ does not fix the order in
        // which function arguments are evaluated, so calls inside the argument list could be drawn
        // in either order.
        const int jx = r(-16, 16);
        const int jy = r(-16, 16);
        particle p = at(s, 304 + jx, 224 + jy);
        glint(p);
    }
}

// ---- the classes ----

void set_fire(tas_task* t, int size) {
    // Must run before the first update, which reads this field as the size of the puffs.
    if (flight_record* f = tas_rec<flyobject_record>(t)->flight) f->picture = size;
}
void fire1_create(tas_task* t) { set_fire(t, fire_small); }
void fire2_create(tas_task* t) { set_fire(t, fire_middle); }
void fire3_create(tas_task* t) { set_fire(t, fire_large); }
void darkfire_create(tas_task* t) { set_fire(t, fire_dark); }

void fire_ball_update(tas_task* t) {
    const flight_record* f = flight_of(t);
    if (!f) return;
    const spot s = where(*f);
    core_puff(s, f->picture);
    trail_puffs(s, *f, f->picture);
}

void ice_meteor_update(tas_task* t) {
    const flight_record* f = flight_of(t);
    if (!f) return;
    const spot s = where(*f);
    // The picture's y of -64 is 288 pixels above the cell centre at 224. The glints below fill the
    // column between the two, from -80 to 240 with the jitter.
    one_frame_picture(s, 304, -64, gfx_ice, pd_icon, false);
    for (int i = 0; i < 10 * frame_step; ++i) {
        const int jx = r(-16, 16);
        const int height = r(0, 288);
        const int jy = r(-16, 16);
        particle p = at(s, 304 + jx, 224 - height + jy);
        glint(p);
    }
}

void item_update(tas_task* t) {
    const flight_record* f = flight_of(t);
    if (!f) return;
    one_frame_picture(where(*f), 288, 208, f->picture, pd_icon_64, true);
}

void fire_arrow_update(tas_task* t) {
    const flight_record* f = flight_of(t);
    if (!f) return;
    const spot s = where(*f);
    one_frame_picture(s, 288, 208, f->picture, pd_icon_64, true);
    // The picture field holds the arrow's graphic here, so the fire size is given as a constant.
    core_puff(s, fire_middle);
    trail_puffs(s, *f, fire_middle);
}

void magic_arrow_update(tas_task* t) {
    const flight_record* f = flight_of(t);
    if (!f) return;
    const spot s = where(*f);
    one_frame_picture(s, 288, 208, f->picture, pd_icon_64, true);
    glints(s, 5 * frame_step);
}

void spell_update(tas_task* t) {
    const flight_record* f = flight_of(t);
    if (!f) return;
    glints(where(*f), 5 * frame_step);
}

constexpr int rec = static_cast<int>(sizeof(flyobject_record));

}  // namespace

// The blob is the pointer f itself, hence its address and the size of a pointer: it fills the
// single field of flyobject_record. The flight must stay in place as long as the task draws it.
tas_task* flyobject_start(tas_task* action, const tas_class* cls, flight_record* f) {
    return tas_create(action, cls, tas_state_active, &f, static_cast<int>(sizeof f));
}

// The four fire classes share one update and differ only in the size their create function writes.
// The classes after them have no create function and leave the record as the action filled it.
const tas_class tas_scr_flyobject_fire1 = {kind_particles_front, fire1_create, fire_ball_update, nullptr, nullptr,
                                           "tas_scr_flyobject_fire1", rec};
const tas_class tas_scr_flyobject_fire2 = {kind_particles_front, fire2_create, fire_ball_update, nullptr, nullptr,
                                           "tas_scr_flyobject_fire2", rec};
const tas_class tas_scr_flyobject_fire3 = {kind_particles_front, fire3_create, fire_ball_update, nullptr, nullptr,
                                           "tas_scr_flyobject_fire3", rec};
const tas_class tas_scr_flyobject_darkfire = {kind_particles_front, darkfire_create, fire_ball_update, nullptr,
                                              nullptr, "tas_scr_flyobject_darkfire", rec};
const tas_class tas_scr_flyobject_icemeteo = {kind_particles_front, nullptr, ice_meteor_update, nullptr, nullptr,
                                              "tas_scr_flyobject_icemeteo", rec};
const tas_class tas_scr_flyobject_item = {kind_particles_front, nullptr, item_update, nullptr, nullptr,
                                          "tas_scr_flyobject_item", rec};
const tas_class tas_scr_firearrow_item = {kind_particles_front, nullptr, fire_arrow_update, nullptr, nullptr,
                                          "tas_scr_firearrow_item", rec};
const tas_class tas_scr_magicarrow_item = {kind_particles_front, nullptr, magic_arrow_update, nullptr, nullptr,
                                           "tas_scr_magicarrow_item", rec};
const tas_class tas_scr_flyobject_spell = {kind_particles_front, nullptr, spell_update, nullptr, nullptr,
                                           "tas_scr_flyobject_spell", rec};
YP_REGISTER_CLASS(tas_scr_flyobject_fire1);
YP_REGISTER_CLASS(tas_scr_flyobject_fire2);
YP_REGISTER_CLASS(tas_scr_flyobject_fire3);
YP_REGISTER_CLASS(tas_scr_flyobject_darkfire);
YP_REGISTER_CLASS(tas_scr_flyobject_icemeteo);
YP_REGISTER_CLASS(tas_scr_flyobject_item);
YP_REGISTER_CLASS(tas_scr_firearrow_item);
YP_REGISTER_CLASS(tas_scr_magicarrow_item);
YP_REGISTER_CLASS(tas_scr_flyobject_spell);
