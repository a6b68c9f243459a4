// STAND-IN, to be replaced by the monster planning and targeting rules: the
// moves' tasks call these, and until the real ones are built every monster
// simply waits. Weak, so the real definitions replace them at link time
// without touching this file; delete this file when they land. No random
// number is drawn here.
#include "data/ability_def.h"
#include "dungeon/chara.h"
#include "engine/ptr_list.h"

__attribute__((weak)) bool chara_is_player_side(const chara* c) {
    return c && (c == player || c->ability[ab_doll_body] != 0 || c->ability[ab_charm] != 0);
}

__attribute__((weak)) void monster_pick_target(chara* c) {
    if (c) c->target = nullptr;
}

__attribute__((weak)) void monster_think(chara* c) {
    if (c) c->action[c->step & 1] = plan_wait;
}

__attribute__((weak)) void monsters_plan_turn() {
    const int n = list_count(chara_list);
    for (int i = 0; i < n; ++i) {
        chara* c = static_cast<chara*>(list_get(chara_list, i));
        if (!c || c == player || c->dead) continue;
        c->action[0] = plan_none;
        c->action[1] = plan_wait;
    }
}
