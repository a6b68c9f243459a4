/*
 * Keeps a small status card in a record and draws it while its timer runs. A show message copies
 * name, texts, bar lengths and animation state out of a character, and later frames draw from that
 * copy alone, so a change of HP shows only after another show message. A hide message just zeroes
 * the timer, which the update tests before drawing.
 */
#include "screen/enemy_panel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/anim_table.h"
#include "data/monster_def.h"
#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "engine/fx.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/settings.h"
#include "platform/platform.h"
#include "screen/map_view.h"

namespace {

constexpr int graphic_panel = 1833;     // cg/status3.bmp
constexpr int graphic_bar_back = 1826;  // cg/status1.bmp: back, HP, MP
const plat::Color white = plat::rgb(255, 255, 255);

int handle_of(int graphic_id) {
    return graphic_id >= 0 && graphic_id < graphic_count ? graphic_table[graphic_id] : -1;
}

// The bar picture has a fixed place and the clip cuts it: a length of 20 puts the right edge at x
// 33. The clip stays set, so the caller has to reset it after the last bar.
void draw_bar(int graphic_id, int y, int length) {
    if (length <= 0) return;
    plat::set_clip(0, 0, 13 + length, plat::screen_h);
    plat::draw_picture(13, y, handle_of(graphic_id), true);
}

void panel_message(tas_msg* m) {
    enemy_panel_record* r = tas_rec<enemy_panel_record>(m->target);
    if (m->type == msg_enemy_panel_show) {
        const chara* const* c = tas_msg_as<const chara*>(m);
        if (c && *c) enemy_panel_fill(r, *c);
    } else if (m->type == msg_enemy_panel_hide) {
        r->timer = 0;
    }
}

void panel_update(tas_task* t) {
    enemy_panel_record* r = tas_rec<enemy_panel_record>(t);
    if (r->timer <= 0) return;
    // Counted down after the test, so the frame that uses up the time still draws the card.
    r->timer -= frame_step;
    fx_blend(1, 120);
    plat::draw_picture(4, 49, handle_of(graphic_panel), true);
    fx_blend(0, 0);
    // Advances the record's own animation position and time, leaving the character's untouched.
    const int g = anim_frame(r->anim_row, &r->anim_pos, &r->anim_ms);
    plat::draw_stretched(22, 51, 54, 99, handle_of(g), true);
    plat::draw_text(38 - r->name_width / 2, 102, r->name, -1, white, small_panel_font);
    plat::draw_text(13, 125, r->hp_text, -1, white, panel_font);
    plat::draw_text(13, 150, r->mp_text, -1, white, panel_font);
    plat::set_clip(0, 0, 63, plat::screen_h);
    plat::draw_picture(13, 114, handle_of(graphic_bar_back), true);
    plat::draw_picture(13, 139, handle_of(graphic_bar_back), true);
    draw_bar(graphic_bar_back + 1, 114, r->hp_bar);
    draw_bar(graphic_bar_back + 2, 139, r->mp_bar);
    clip_reset();
}

}  // namespace

// 7 of 30 gives 350 / 30 = 11 pixels. A small remainder can round to nothing: 1 of 200 gives 0.
int enemy_panel_bar(int value, int maximum) {
    if (maximum <= 0 || value <= 0) return 0;
    const long long bar = 50LL * value / maximum;
    return bar > 50 ? 50 : static_cast<int>(bar);
}

void enemy_panel_fill(enemy_panel_record* r, const chara* c) {
    r->timer = enemy_panel_time;
    r->anim_row = c->anim;
    r->anim_pos = c->anim_pos;
    r->anim_ms = c->anim_ms;
    const monster_def* def = chara_species(c);
    // The species name comes first; without one a player shows its own name and others an empty
    // string.
    const char* name = def && def->name ? def->name : (c->kind == chara_player ? chara_name(c) : "");
    std::snprintf(r->name, sizeof r->name, "%s", name);
    r->name_width = plat::text_width(r->name, -1, small_panel_font);
    std::snprintf(r->hp_text, sizeof r->hp_text, "HP:%03d/%03d", c->hp, c->max_hp);
    std::snprintf(r->mp_text, sizeof r->mp_text, "MP:%03d/%03d", c->mp, c->max_mp);
    r->hp_bar = enemy_panel_bar(c->hp, c->max_hp);
    r->mp_bar = enemy_panel_bar(c->mp, c->max_mp);
}

const tas_class tas_scr_enemy_status = {kind_enemy_panel, nullptr, panel_update, nullptr, panel_message,
                                        "tas_scr_enemy_status", sizeof(enemy_panel_record)};
YP_REGISTER_CLASS(tas_scr_enemy_status);
