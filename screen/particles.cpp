/*
 * Keeps two layers of short-lived particles and, once a frame, moves, ages and draws each one. A
 * particle arrives as plain data in a message, is copied to the heap in the layer's list, and is
 * freed when its life runs out or the layer is destroyed. The update looks up a drawing routine by
 * index, and that routine gets the particle and its screen position. Blend, clip and tint are
 * state shared with the rest of the frame, so they are put back after use.
 */
#include "screen/particles.h"

#include <array>
#include <cstdlib>

#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "engine/fx.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/settings.h"
#include "platform/platform.h"
#include "screen/map_view.h"
#include "screen/particle_draw.h"

tas_task* particle_layer_back = nullptr;
tas_task* particle_layer_front = nullptr;

namespace {

// Straight lines between the ramp's fixed points: black up to 15, then
// dark red to red at 114, orange at 146, yellow at 170 and white from 213.
constexpr std::array<uint32_t, 256> make_fire_ramp() {
    struct point {
        int at, r, g, b;
    };
    // A colour between two points is interpolated in integers. For i = 130 the segment 114 to 146
    // applies, with t = 16 and span = 32, which gives r = 123 + 40, g = 37, b = 1. Below 15 no
    // segment matches and the entry stays black.
    constexpr point pts[] = {{15, 0, 0, 0},      {114, 123, 0, 0},      {146, 204, 75, 3},
                             {170, 255, 211, 17}, {213, 255, 255, 255}, {255, 255, 255, 255}};
    std::array<uint32_t, 256> ramp{};
    for (int i = 0; i < 256; ++i) {
        int r = 0, g = 0, b = 0;
        for (int k = 0; k + 1 < static_cast<int>(sizeof pts / sizeof pts[0]); ++k) {
            const point& a = pts[k];
            const point& z = pts[k + 1];
            if (i < a.at || i > z.at) continue;
            const int span = z.at - a.at, t = i - a.at;
            r = a.r + (z.r - a.r) * t / span;
            g = a.g + (z.g - a.g) * t / span;
            b = a.b + (z.b - a.b) * t / span;
            break;
        }
        ramp[i] = static_cast<uint32_t>((r << 16) | (g << 8) | b);
    }
    return ramp;
}

// Indexed by particle_draw, so the order here must be that of the enum. A routine left out at the
// end would leave a null entry that the range check in the update does not catch.
constexpr particle_draw_fn draw_table[pd_count] = {
    nullptr,
    particle_draw_icon,
    particle_draw_icon_64,
    particle_draw_fire,
    particle_draw_smoke,
    particle_draw_streak,
    particle_draw_cross,
    particle_draw_box,
    particle_draw_number,
    particle_draw_value,
    particle_draw_lightning,
    particle_draw_barrier_flash,
    particle_draw_barrier_in,
    particle_draw_barrier_out,
    particle_draw_anim,
    particle_draw_anim_slow,
    particle_emit_stat_arrow,
    particle_draw_bar_drain,
    particle_draw_ice,
};

// Gives null for a missing or dead task, one without a record, and one whose list is already gone;
// callers test the result before using it.
ptr_list* layer_list(const tas_task* t) {
    if (!t || t->state == tas_state_dead || !t->data) return nullptr;
    return static_cast<const particle_layer_record*>(t->data)->particles;
}

void make_layer(tas_task* t, tas_task** global) {
    tas_rec<particle_layer_record>(t)->particles = list_new_default();
    *global = t;
}

void back_create(tas_task* t) { make_layer(t, &particle_layer_back); }
void front_create(tas_task* t) { make_layer(t, &particle_layer_front); }

// The particles come from malloc in the message handler, hence std::free. A global is cleared only
// if it still points at this task, so a layer made since then stays reachable.
void layer_destroy(tas_task* t) {
    auto* r = tas_rec<particle_layer_record>(t);
    list_free_all(r->particles, std::free);
    r->particles = nullptr;
    if (particle_layer_back == t) particle_layer_back = nullptr;
    if (particle_layer_front == t) particle_layer_front = nullptr;
}

// Without a player the particle's own reference cell stands in, which makes the cell term of its
// screen position zero.
int player_cell_x(const particle& p) { return player ? player->x : p.ref_x; }
int player_cell_y(const particle& p) { return player ? player->y : p.ref_y; }

}  // namespace

constinit const std::array<uint32_t, 256> fire_ramp = make_fire_ramp();

// Shifting by 10 drops the fraction. With x at 100 pixels, reference cell 12 and the player on
// cell 10, the result is 100 + 2 * 64 = 228 plus the camera offset, so the particle stays with its
// map cell as the player walks.
int particle_screen_x(const particle& p) { return (p.x >> 10) + view_cell * (p.ref_x - player_cell_x(p)) + view_ox(); }
int particle_screen_y(const particle& p) { return (p.y >> 10) + view_cell * (p.ref_y - player_cell_y(p)) + view_oy(); }

int particle_gfx(int id) { return id >= 0 && id < graphic_count ? graphic_table[id] : -1; }

// The tint in force has to be read before the new one is set, since the destructor restores it
// from r, g and b.
particle_tint::particle_tint(int32_t rgb) {
    const fx_tint now = fx_tint_now();
    r = now.r;
    g = now.g;
    b = now.b;
    fx_bright((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}
particle_tint::~particle_tint() { fx_bright(r, g, b); }

void particle_send(tas_task* layer, const particle& p, bool always) {
    tas_send(nullptr, layer, always ? msg_particle_add_always : msg_particle_add, &p, static_cast<int>(sizeof p));
}

int particle_count(const tas_task* layer) {
    const ptr_list* l = layer_list(layer);
    return l ? list_count(l) : 0;
}

void scr_particle_message(tas_msg* m) {
    if (m->type != msg_particle_add && m->type != msg_particle_add_always) return;
    ptr_list* list = layer_list(m->target);
    const particle* in = tas_msg_as<particle>(m);
    if (!list || !in) return;
    // The test is "more than", so an ordinary particle still goes in at 2048 held and is refused
    // at 2049. The always message skips this test.
    if (m->type == msg_particle_add && list_count(list) > particle_layer_cap) return;
    auto* p = static_cast<particle*>(std::malloc(sizeof(particle)));
    if (!p) return;
    *p = *in;
    // The message holds whole pixels and the list 22.10 fixed point. Going through unsigned keeps
    // the left shift defined for negative positions: -5 becomes -5120. The floor field stays in
    // whole pixels.
    p->x = static_cast<int32_t>(static_cast<uint32_t>(p->x) << 10);
    p->y = static_cast<int32_t>(static_cast<uint32_t>(p->y) << 10);
    list_append(list, p);
}

void scr_particle_update(tas_task* t) {
    ptr_list* list = layer_list(t);
    if (!list) return;
    const int s = frame_step;
    // Drawing routines may send particles to this very layer (the lightning's
    // sparks, the stat arrows): they join the end of the list and wait for
    // the next frame, so the walk stops at the count taken here and reads
    // the list afresh at every index.
    const int n = list_count(list);
    clip_to_view(view_ox(), view_oy());
    bool expired = false;
    for (int i = 0; i < n; ++i) {
        auto* p = static_cast<particle*>(list_get(list, i));
        // Position moves by the old velocity first, and acceleration changes the velocity
        // afterwards for the next frame.
        p->x += p->vx * s;
        p->y += p->vy * s;
        // A particle that passes its floor is set exactly on it and its vertical speed is reversed
        // without loss: with floor 300, reaching 303 puts it back at 300 and vy 5120 becomes
        // -5120.
        if ((p->y >> 10) >= p->floor) {
            p->y = static_cast<int32_t>(static_cast<uint32_t>(p->floor) << 10);
            p->vy = -p->vy;
        }
        p->vx += p->ax * s;
        p->vy += p->ay * s;
        p->alpha -= p->alpha_dec * s;
        fx_blend(p->blend, p->alpha);
        p->life -= p->life_dec * s;
        // Life is tested after it has fallen, so the frame in which it reaches zero no longer
        // draws. With life 10 falling by 4, it is drawn at 6 and at 2, then expires.
        if (p->life > 0) {
            if (p->draw > pd_none && p->draw < pd_count) {
                const particle_at at{particle_screen_x(*p), particle_screen_y(*p), t};
                draw_table[p->draw](*p, at);
            }
        } else {
            expired = true;
        }
    }
    clip_reset();
    fx_blend(0, 0);
    if (!expired) return;
    // The expired ones leave in one pass that keeps the others in order
    // (and the ones sent during the walk, which have not moved yet).
    int kept = 0;
    // kept never passes i, so each pointer is read before its slot is overwritten. From a, b, c
    // with b expired and d sent during the walk, the list becomes a, c, d.
    for (int i = 0; i < list->count; ++i) {
        auto* p = static_cast<particle*>(list->items[i]);
        if (i < n && p->life <= 0) {
            std::free(p);
        } else {
            list->items[kept++] = p;
        }
    }
    list->count = kept;
}

// ---- the layer's own drawing routines ----

void particle_draw_icon(particle& p, const particle_at& at) {
    particle_tint tint(p.p[1]);
    plat::draw_picture(at.sx, at.sy, particle_gfx(p.p[0]), true);
}

void particle_draw_icon_64(particle& p, const particle_at& at) {
    particle_tint tint(p.p[1]);
    plat::draw_stretched(at.sx, at.sy, at.sx + 64, at.sy + 64, particle_gfx(p.p[0]), true);
}

void particle_draw_fire(particle& p, const particle_at& at) {
    // Life is the index into the 256 ramp entries, so it is clamped: 300 draws as 255, white, and
    // the puff darkens as its life falls.
    const int life = p.life < 0 ? 0 : (p.life > 255 ? 255 : p.life);
    particle_tint tint(static_cast<int32_t>(fire_ramp[life]));
    const int h = particle_gfx(gfx_fire_puff);
    switch (p.p[0]) {
        // Sizes 7 and 9 are 24 and 48 pixels wide, both centred on (sx + 16, sy + 16), so the size
        // code does not shift the fire.
        case 7: plat::draw_stretched(at.sx + 4, at.sy + 4, at.sx + 28, at.sy + 28, h, true); break;
        case 8: plat::draw_picture(at.sx, at.sy, h, true); break;
        case 9: plat::draw_stretched(at.sx - 8, at.sy - 8, at.sx + 40, at.sy + 40, h, true); break;
        default: break;
    }
}

void particle_draw_smoke(particle&, const particle_at& at) {
    particle_tint tint(particle_rgb(200, 200, 200));
    plat::draw_picture(at.sx, at.sy, particle_gfx(gfx_smoke_puff), true);
}

// Both layers share update, destroy and message; they differ in kind and in the global that their
// create function sets.
const tas_class tas_scr_particle_b = {kind_particles_back, back_create, scr_particle_update, layer_destroy,
                                      scr_particle_message, "tas_scr_particle_b",
                                      static_cast<int>(sizeof(particle_layer_record))};
const tas_class tas_scr_particle_f = {kind_particles_front, front_create, scr_particle_update, layer_destroy,
                                      scr_particle_message, "tas_scr_particle_f",
                                      static_cast<int>(sizeof(particle_layer_record))};
YP_REGISTER_CLASS(tas_scr_particle_b);
YP_REGISTER_CLASS(tas_scr_particle_f);
