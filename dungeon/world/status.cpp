#include "dungeon/world/status.h"

#include <cstdio>

#include "data/ability_def.h"
#include "dungeon/world/chara.h"
#include "engine/sound.h"
#include "platform/platform.h"
#include "screen/effects.h"
#include "screen/log_window.h"

namespace {

void log_name_line(const chara* c, const char* tail) {
    char line[512];
    std::snprintf(line, sizeof line, "%s%s", chara_name(c), tail);
    log_add(line);
}

}  // namespace

void light_wall_hit(chara* c) {
    if (!c) return;
    int left;
    if (player_ext* pe = chara_pext(c)) {
        if (pe->barrier_status[ab_light_wall] > 0) pe->barrier_status[ab_light_wall] -= 1;
        left = pe->barrier_status[ab_light_wall];
    } else {
        if (c->ability[ab_light_wall] > 0) c->ability[ab_light_wall] -= 1;
        left = c->ability[ab_light_wall];
    }
    fx_barrier_flash(c->x, c->y, plat::rgb(255, 255, 32));
    if (left <= 0) {
        se_play(se_break);
        log_name_line(c, "の光の壁は砕け散った。");
    } else {
        se_play(se_reflect);
    }
    chara_recompute(c);
}

void mp_barrier_break(chara* c) {
    if (!c) return;
    se_play(se_break);
    if (player_ext* pe = chara_pext(c)) pe->barrier_status[ab_mp_barrier] = 0;
    c->ability[ab_mp_barrier] = 0;
    fx_barrier_flash(c->x, c->y, plat::rgb(32, 255, 32));
    log_name_line(c, "のＭＰバリアは砕け散った。");
}
