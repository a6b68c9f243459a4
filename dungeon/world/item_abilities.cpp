#include "dungeon/world/item_abilities.h"

#include "data/ability_def.h"
#include "data/item_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "engine/ptr_list.h"

void item_remove_equipped_ability(int ability) {
    if (!bag_list || !ability_id_valid(ability)) return;
    for (int i = 0; i < list_count(bag_list); ++i) {
        floor_object* o = static_cast<floor_object*>(list_get(bag_list, i));
        item_instance* it = object_item(o);
        if (!it || !it->def || it->def->category != cat_ring || !it->equipped) continue;
        const int open = it->slot_count < 0 ? 0 : (it->slot_count > item_slot_max ? item_slot_max : it->slot_count);
        for (int s = 0; s < open; ++s) {
            if (it->slots[s] != ability) continue;
            it->slots[s] = ab_none;
            item_apply_recipes(o);
            equip_abilities_recount();
            return;
        }
        if (it->def->own_ability == ability) {
            it->def = &item_def_table[item_pretty_ring];
            equip_abilities_recount();
            return;
        }
    }
}
