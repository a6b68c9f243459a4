#include "dungeon/monsters/turn_order.h"

#include "data/ability_def.h"
#include "data/monster_def.h"
#include "dungeon/monsters/monster_behaviour.h"
#include "dungeon/monsters/monster_plan.h"
#include "dungeon/world/chara.h"
#include "engine/ptr_list.h"

namespace {

// Targeting mode of the behaviour row that governs a character now (-1
// none); the turn order puts supporters and hunters of their own kind last.
int current_target_mode(const chara* c) {
    const int row = chara_behaviour_row_index(c);
    return row >= 0 && row < behaviour_table_rows ? behaviour_table[row].target_mode : -1;
}

}  // namespace

void chara_list_add(chara* c) {
    if (!c || !chara_list) return;
    if (c->kind == chara_player) {
        list_insert_at(chara_list, c, 0);
        return;
    }
    const monster_def* def = chara_species(c);
    int mode = current_target_mode(c);
    if (c->ability[ab_berserk] || (def && def->behaviour == beh_berserk) || (mode >= 6 && mode <= 10)) {
        list_append(chara_list, c);
        return;
    }
    int i = 0;
    for (; i < list_count(chara_list); ++i) {
        const chara* o = static_cast<const chara*>(list_get(chara_list, i));
        bool leading = o->kind == chara_player || chara_behaviour_row_index(o) == beh_jumper ||
                       o->ability[ab_doll_body] != 0;
        if (!leading) break;
    }
    list_insert_at(chara_list, c, i);
}
