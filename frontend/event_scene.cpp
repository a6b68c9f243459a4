/*
 * Draws a story scene each frame from the event_state it shares with its parent, and pages texts
 * longer than the window. A text arrives as a message, is copied into the state and measured: if
 * it fits, the parent is told it is done, otherwise a key input task is created, and its key
 * message starts a scroll. The window drawing moves that scroll on row by row, cutting the text
 * from the front, and then has the remainder measured again. Separately, the effect functions fill
 * in particles and send them to a layer, whose update moves, draws and frees them.
 */
#include "frontend/event_scene.h"

#include <cstdlib>
#include <cstring>

#include "data/anim_table.h"
#include "data/task_registry.h"
#include "dungeon/commands/input.h"
#include "engine/fx.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "frontend/event_player.h"
#include "platform/platform.h"
#include "screen/markup.h"
#include "screen/particles.h"

namespace {

constexpr int se_page = 26;
constexpr int gfx_window_frame = 2178;  // cg/nor_mes_window.bmp cell 0; cell 1 its background
constexpr int gfx_window_back = 2179;
constexpr int gfx_pointer = 2240;       // cg/text_mes_bar.bmp cells 0..3
constexpr int gfx_spark = 1918;         // cg/particle1.bmp cell 0
constexpr int gfx_dust = 1920;          // cg/particle2.bmp cells 0..2
constexpr int gfx_flash_base = 2098;    // cg/seffect1.bmp cells 15..31 by life
constexpr int measure_row = 11;         // any row will do: the layout only counts

// An id outside the table gives -1, and the callers draw nothing for a negative handle, so a bad
// number leaves a gap in the picture.
int gfx(int id) { return id >= 0 && id < graphic_count ? graphic_table[id] : -1; }

void draw_gfx(int x, int y, int id, bool trans) {
    const int h = gfx(id);
    if (h >= 0) plat::draw_picture(x, y, h, trans);
}

// The task's record holds just a pointer, so this reads through it to the parent's state; nothing
// here owns or frees that state.
event_state* put_state(tas_task* t) { return *tas_rec<event_state*>(t); }

// Copies at most size - 1 bytes and ends the copy.
void copy_bounded(char* dst, int size, const char* src) {
    const size_t n = strnlen(src, static_cast<size_t>(size - 1));
    std::memmove(dst, src, n);
    dst[n] = 0;
}

// ---- tas_scr_ivent_put ----

// Where the fourth row of the text would begin (null: it fits in the window).
const char* fourth_row(const char* text) {
    return markup_measure(0, measure_row, event_window_cols, measure_row + event_window_rows, text, nullptr, nullptr);
}

// Runs for a new text and again after each finished scroll, so a long text passes through here
// once per windowful until no fourth row is left.
void text_page(tas_task* t, event_state* s) {
    // An empty text leaves the last page in place, so the window keeps showing what it had.
    if (s->text[0]) copy_bounded(s->page, event_page_capacity, s->text);
    const char* rest = fourth_row(s->text);
    if (!rest) {
        tas_send(t, t->parent, msg_event_text_done, nullptr, 0);
        return;
    }
    // The key input becomes this task's child; put_message pages just for a sender whose parent is
    // this task.
    tas_create(t, &tas_exe_keyinput, tas_state_active, nullptr, 0);
    int rows = 0;
    markup_measure(0, measure_row, event_window_cols, -1, rest, &rows, nullptr);
    // One key press scrolls at most one windowful. A text of 8 rows has 5 past the window, so 3
    // scroll now; the next measure finds 2 left and scrolls those.
    s->rows_left = rows < event_window_rows ? rows : event_window_rows;
    s->page_arrow = 1;
}

// The first row scrolls away: what follows starts the text, in the colour in
// force where it began.
void cut_first_row(event_state* s) {
    char colour = '7';
    const char* second = markup_measure(0, measure_row, event_window_cols, measure_row + 1, s->text, nullptr, &colour);
    if (!second) {
        s->text[0] = 0;
        return;
    }
    // The remainder is built in a second buffer because it lies inside s->text itself. The two
    // bytes put in front restore the colour that the cut row may have set; when the text is nearly
    // full, the end is cut to make room for them.
    char rest[event_text_capacity];
    rest[0] = '@';
    rest[1] = colour;
    copy_bounded(rest + 2, event_text_capacity - 2, second);
    std::memcpy(s->text, rest, event_text_capacity);
    s->text[event_text_capacity - 1] = 0;
}

// Draws the background blended, then the frame and text at full strength. While scrolling it also
// moves the text, so the scroll's speed hangs on this being called once per frame.
void draw_text_window(tas_task* t, event_state* s) {
    const int row = s->window_row;
    const int y = 32 * row;
    fx_blend(1, 120);
    draw_gfx(0, y, gfx_window_back, true);
    fx_blend(0, 0);
    draw_gfx(0, y, gfx_window_frame, true);
    if (!s->scrolling) {
        // The pointer hangs from the window's lower edge when pointer_side is set and sits on its
        // upper edge otherwise, with a mirrored cell for the right half of the screen. With x =
        // 400 and pointer_side 0 it is cell 3, drawn at x 432, y - 31.
        const int x = s->pointer_x;
        const bool left = x <= 320;
        const int cell = (s->pointer_side ? 0 : 2) + (left ? 0 : 1);
        const int py = s->pointer_side ? y + 127 : y - 31;
        draw_gfx(left ? x : x + 32, py, gfx_pointer + cell, true);
        draw_markup_text(0, row, event_window_cols, row + event_window_rows, s->page, 0);
        return;
    }
    // The offset falls from 32 to 0, so the text is drawn from 0 to 32 pixels higher: 8 frames a
    // row at a frame step of 1. The extra row drawn below comes into view from under the clip.
    s->scroll_offset -= 4 * frame_step;
    plat::set_clip(16, y + 16, 624, y + 112);
    draw_markup_text(0, row, event_window_cols, row + event_window_rows + 1, s->page, s->scroll_offset - 32);
    plat::reset_clip();
    // A fast scroll does not wait for the offset and finishes one row per call.
    if (s->scroll_offset >= 1 && !s->fast_scroll) return;
    s->rows_left -= 1;
    s->scroll_offset = 32;
    cut_first_row(s);
    if (s->rows_left > 0) {
        // The page must be cut in the same step that puts the offset back to 32: the new first row
        // then stands where the old second row had just arrived, and nothing jumps.
        copy_bounded(s->page, event_page_capacity, s->text);
    } else {
        s->scrolling = 0;
        // The remainder is measured through a message to itself, which ends the text or waits for
        // the next key.
        tas_send(t, t, msg_event_text_page, nullptr, 0);
    }
}

void put_update(tas_task* t) {
    event_state* s = put_state(t);
    // Set once before anything is drawn, so a fade darkens map, actors, caption and window
    // together.
    const int lit = 255 - s->fade;
    fx_bright(lit, lit, lit);
    if (s->map >= 0 && s->map < event_map_count) {
        for (int f = 0; f < event_map_rows; ++f)
            for (int i = 0; i < event_map_cols; ++i)
                draw_gfx(32 * i, 32 * f, event_tile_first_graphic + event_maps[s->map][f][i], false);
    }
    // Actors are drawn in array order, so a higher number covers a lower one. The row is checked
    // before it is used to look up the animation, and a hidden actor's animation is not advanced
    // here.
    for (event_actor& a : s->actors) {
        if (!a.visible || a.row < 0 || a.row >= anim_row_count) continue;
        const int id = a.animated ? anim_frame(a.row, &a.frame, &a.time) : anim_first_graphic(a.row);
        draw_gfx(event_actor_x(s, a), event_actor_y(s, a), id, true);
    }
    if (s->caption_shown)
        draw_markup_text(s->caption_x, s->caption_y, s->caption_x + event_window_cols, s->caption_y + 3, s->caption,
                         0);
    if (s->window_shown) draw_text_window(t, s);
    if (s->page_arrow) {
        const int id = anim_frame(anim_blink_mark, &s->arrow_frame, &s->arrow_time);
        draw_gfx(304, 32 * (s->window_row + 3), id, true);
    }
}

// The two text messages are finished inside the switch; key messages leave it and reach the paging
// code below, and anything else is ignored.
void put_message(tas_msg* m) {
    tas_task* t = m->target;
    event_state* s = put_state(t);
    switch (m->type) {
    case msg_event_text: {
        char* const* text = tas_msg_as<char*>(m);
        s->window_shown = 1;
        copy_bounded(s->text, event_text_capacity, text && *text ? *text : "");
        text_page(t, s);
        return;
    }
    case msg_event_text_page:
        text_page(t, s);
        return;
    case msg_key_attack:
    case msg_key_dash:
        // Noted before the check below, so the first new press of the scene already turns the
        // page. The held and repeated dash do not set it.
        s->key_seen = 1;
        se_play(se_page);
        break;
    case msg_key_dash_hold:
    case msg_key_dash_repeat:
        break;
    default:
        return;
    }
    // Only the text's own key input pages, and only once a key was pressed
    // in this scene, so a dash held from the dungeon does not race through.
    if (!s->key_seen || !m->sender || m->sender->parent != t) return;
    // With the key input gone, one press starts one scroll; text_page creates another if the text
    // still does not fit.
    tas_kill(m->sender);
    s->scrolling = 1;
    s->page_arrow = 0;
    s->scroll_offset = 32;
    s->fast_scroll = m->type == msg_key_dash_hold || m->type == msg_key_dash_repeat;
}

// ---- tas_scr_event_particle ----

ptr_list* event_layer_list(tas_task* t) {
    if (!t || t->state == tas_state_dead) return nullptr;
    return tas_rec<particle_layer_record>(t)->particles;
}

void layer_create(tas_task* t) { tas_rec<particle_layer_record>(t)->particles = list_new_default(); }

void layer_destroy(tas_task* t) {
    auto* r = tas_rec<particle_layer_record>(t);
    list_free_all(r->particles, std::free);
    r->particles = nullptr;
}

// Life picks the colour, clamped because it indexes the ramp. The sizes 7, 8 and 9 share the
// centre x + 16, y + 16: 7 is 24 pixels wide and 9 is 48. Other sizes draw nothing.
void draw_spark(const particle& p, int x, int y) {
    const int life = p.life < 0 ? 0 : p.life > 255 ? 255 : p.life;
    const uint32_t c = fire_ramp[static_cast<size_t>(life)];
    fx_bright((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
    const int h = gfx(gfx_spark);
    if (h >= 0) {
        if (p.p[0] == 7)
            plat::draw_stretched(x + 4, y + 4, x + 28, y + 28, h, true);
        else if (p.p[0] == 9)
            plat::draw_stretched(x - 8, y - 8, x + 40, y + 40, h, true);
        else if (p.p[0] == 8)
            plat::draw_picture(x, y, h, true);
    }
    fx_bright(255, 255, 255);
}

void draw_sprite(const particle& p, int x, int y) {
    fx_bright((p.p[1] >> 16) & 0xFF, (p.p[1] >> 8) & 0xFF, p.p[1] & 0xFF);
    draw_gfx(x, y, p.p[0], true);
    fx_bright(255, 255, 255);
}

void draw_streak(const particle& p, int x, int y) {
    // Positions and velocities carry ten fraction bits, and the product is taken in 64 bits so it
    // cannot overflow. With p.x = 10240, vx = 2048 and p1 = 3 the line runs from x 10 back to 4.
    const int64_t ex = (int64_t(p.x) - int64_t(p.p[1]) * p.vx) >> 10;
    const int64_t ey = (int64_t(p.y) - int64_t(p.p[1]) * p.vy) >> 10;
    const int c = p.p[0];
    plat::draw_line(x, y, static_cast<int>(ex), static_cast<int>(ey),
                    plat::rgb((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
}

// The layer takes life off before drawing, so with a frame step of 1 a flash begun at 32 is first
// drawn at 31, as p0 + 0, and last at 1, as p0 + 15.
void draw_flash(const particle& p, int x, int y) { draw_gfx(x, y, p.p[0] + 15 - p.life / 2, true); }

void layer_update(tas_task* t) {
    ptr_list* list = event_layer_list(t);
    if (!list) return;
    const int step = frame_step;
    const int n = list_count(list);
    bool expired = false;
    for (int i = 0; i < n; ++i) {
        auto* p = static_cast<particle*>(list_get(list, i));
        p->x += p->vx * step;
        p->y += p->vy * step;
        // A particle reaching its floor is put back on it and keeps its whole speed upwards. The
        // shift is done unsigned because the floor may be negative.
        if ((p->y >> 10) >= p->floor) {
            p->y = static_cast<int32_t>(static_cast<uint32_t>(p->floor) << 10);
            p->vy = -p->vy;
        }
        p->vx += p->ax * step;
        p->vy += p->ay * step;
        p->alpha -= p->alpha_dec * step;
        fx_blend(p->blend, p->alpha);
        p->life -= p->life_dec * step;
        if (p->life <= 0) {
            // Dead particles are just noted here and freed after the loop, so the indices stay
            // valid while it runs.
            expired = true;
            continue;
        }
        const int x = p->x >> 10, y = p->y >> 10;
        switch (p->draw) {
        case epd_spark:
            draw_spark(*p, x, y);
            break;
        case epd_sprite:
            draw_sprite(*p, x, y);
            break;
        case epd_streak:
            draw_streak(*p, x, y);
            break;
        case epd_flash:
            draw_flash(*p, x, y);
            break;
        default:
            break;
        }
    }
    fx_blend(0, 0);
    if (!expired) return;
    // Closes the gaps in place and keeps the drawing order. Entries from n on were not moved this
    // time and stay whatever their life.
    int kept = 0;
    for (int i = 0; i < list->count; ++i) {
        auto* p = static_cast<particle*>(list->items[i]);
        if (i < n && p->life <= 0)
            std::free(p);
        else
            list->items[kept++] = p;
    }
    list->count = kept;
}

// Fields an effect does not set stay zero, and without a floor of its own a particle gets the
// default one.
particle blank(int x, int y) {
    particle p{};
    p.x = x;
    p.y = y;
    p.floor = particle_no_floor;
    return p;
}

}  // namespace

// ---- the effects ----

void event_fx_sparks(tas_task* layer, int tx, int ty, int fx, int fy) {
    const int n = cosmetic_rnd(7, 12);
    for (int i = 0; i < n; ++i) {
        particle p = blank(32 * tx + 16, 32 * ty + 16);
        p.vx = 2000 * fx + cosmetic_rnd(-2000, 2000);
        p.vy = 2000 * fy + cosmetic_rnd(-2000, 2000);
        // The drag is a fiftieth of the starting speed: 3000 slows by 60 a step and would stand
        // still after 50, while the longest life, 255 at 5 a step, lasts 51.
        p.ax = p.vx / -50;
        p.ay = p.vy / -50;
        p.life = p.alpha = cosmetic_rnd(100, 255);
        p.life_dec = p.alpha_dec = 5;
        p.blend = 2;
        p.draw = epd_sprite;
        p.p[0] = gfx_dust + cosmetic_rnd(0, 2);
        p.p[1] = 0x802020;
        particle_send(layer, p);
    }
}

void event_fx_dust_cloud(tas_task* layer, int tx, int ty) {
    const int n = cosmetic_rnd(50, 100);
    for (int i = 0; i < n; ++i) {
        const int x = 32 * tx + 16 + cosmetic_rnd(-32, 32);
        const int y = 32 * ty + 16 + cosmetic_rnd(-32, 32);
        particle p = blank(x, y);
        p.vx = cosmetic_rnd(-500, 500);
        // The bounds were written high first; the runtime's modulo of such a
        // span gives -1000 .. -2, which is what the dust has always done.
        p.vy = -1000 + cosmetic_rnd(0, 998);
        p.ax = cosmetic_rnd(-30, 30);
        p.ay = cosmetic_rnd(-20, -10);
        // Life and alpha start equal and fall together, so a puff fades out just as it dies.
        p.life = p.alpha = cosmetic_rnd(20, 50);
        p.life_dec = p.alpha_dec = 1;
        p.blend = 2;
        p.draw = epd_sprite;
        p.p[0] = gfx_dust + cosmetic_rnd(0, 2);
        p.p[1] = 0xFFFFFF;
        particle_send(layer, p);
    }
}

void event_fx_explosion(tas_task* layer, int x, int y) {
    particle flash = blank(x, y);
    flash.life = flash.alpha = 32;
    flash.life_dec = flash.alpha_dec = 1;
    flash.blend = 0;
    flash.draw = epd_flash;
    flash.p[0] = gfx_flash_base;
    particle_send(layer, flash);
    for (int i = 0; i < 30; ++i) {
        const int ex = x + 8 + cosmetic_rnd(-25, 25);
        const int ey = y + 8 + cosmetic_rnd(-25, 25);
        particle p = blank(ex, ey);
        p.vx = cosmetic_rnd(-1000, 1000);
        p.vy = cosmetic_rnd(-2000, 0);
        p.ax = cosmetic_rnd(-20, 20);
        p.ay = -cosmetic_rnd(0, 60);
        p.life = cosmetic_rnd(100, 255);
        p.life_dec = 5;
        // Alpha falls from 50 by 1 while life falls by 5, so the longest-lived sparks have faded
        // out when they die, and shorter-lived ones vanish while still faintly visible.
        p.alpha = 50;
        p.alpha_dec = 1;
        p.blend = 1;
        p.draw = epd_spark;
        p.p[0] = 8;
        particle_send(layer, p);
    }
    const int streaks = cosmetic_rnd(10, 15);
    for (int i = 0; i < streaks; ++i) {
        const int sx = x + 8 + cosmetic_rnd(-25, 25);
        const int sy = y + 8 + cosmetic_rnd(-25, 25);
        particle p = blank(sx, sy);
        p.vx = cosmetic_rnd(-3000, 3000);
        p.vy = cosmetic_rnd(-7000, -1000);
        p.ay = 300;
        p.life = p.alpha = cosmetic_rnd(100, 255);
        p.life_dec = p.alpha_dec = 5;
        p.blend = 1;
        // The floor is the streak's own starting height. It shoots up, is pulled back by 300 a
        // step (a speed of -3000 is spent after 10) and bounces where it began.
        p.floor = sy;
        p.draw = epd_streak;
        p.p[0] = particle_rgb(cosmetic_rnd(100, 255), 0, 0);
        p.p[1] = 3;
        particle_send(layer, p);
    }
}

void event_fx_dust_trail(tas_task* layer, int x, int y, int dx, int dy) {
    // The count grows with the frame step, so the trail is equally dense at any frame rate when
    // called once per frame.
    const int n = 2 * frame_step;
    for (int i = 0; i < n; ++i) {
        particle p = blank(x, y);
        p.vx = 1500 * dx + cosmetic_rnd(-1000, 1000);
        p.vy = 1500 * dy + cosmetic_rnd(-2000, 0);
        p.ax = cosmetic_rnd(-20, 20) - 70 * dx;
        p.ay = -70 * dy - cosmetic_rnd(0, 60);
        p.life = cosmetic_rnd(100, 255);
        p.life_dec = 5;
        p.alpha = 50;
        p.alpha_dec = 1;
        p.blend = 1;
        p.draw = epd_spark;
        p.p[0] = 8;
        particle_send(layer, p);
    }
}

const tas_class tas_scr_ivent_put = {kind_backdrop, nullptr, put_update, nullptr, put_message, "tas_scr_ivent_put",
                                     sizeof(event_state*)};
const tas_class tas_scr_event_particle = {kind_particles_front, layer_create, layer_update, layer_destroy,
                                          scr_particle_message, "tas_scr_event_particle",
                                          sizeof(particle_layer_record)};
YP_REGISTER_CLASS(tas_scr_ivent_put);
YP_REGISTER_CLASS(tas_scr_event_particle);
