/*
 * Walks the bag and floor lists of floor objects and changes them in place, reaching each item
 * through object_item. Arrows the player holds live outside the bag, in the arrow stacks of
 * player_ext, so marking and sweeping handle them separately. A null list is treated as empty.
 */
#include "dungeon/world/bag.h"

#include "data/item_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "engine/ptr_list.h"
#include "engine/settings.h"

void database_mark_items() {
    for (int i = 0; bag_list && i < bag_list->count; ++i) {
        const item_instance* it = object_item(static_cast<floor_object*>(bag_list->items[i]));
        if (it && it->def && it->def->kind_known) item_seen[it->def->id] = 1;
    }
    player_ext* pe = chara_pext(player);
    if (!pe) return;
    for (int k = 0; k < arrow_kind_count; ++k) {
        const item_instance* it = object_item(pe->arrow_stack[k]);
        // player_new makes a stack object for each arrow kind, so only a non-zero count shows that
        // the player holds some.
        if (it && it->value != 0) item_seen[item_arrow_first + k] = 1;
    }
}

// Each pass moves one category to the end in its existing order, so [B1, A1, B2] with order A, B
// becomes [A1, B1, B2]. After a removal the next object slides into i, so i stays put.
void bag_sort_by_kind() {
    if (!bag_list) return;
    for (int oi = 0; oi < bag_category_order_len; ++oi) {
        int cat = bag_category_order[oi];
        int n = bag_list->count;
        int i = 0;
        for (int seen = 0; seen < n; ++seen) {
            floor_object* o = static_cast<floor_object*>(bag_list->items[i]);
            if (object_category(o) == cat) {
                list_remove_at(bag_list, i);
                list_append(bag_list, o);
            } else {
                ++i;
            }
        }
    }
}

void shop_sweep_bag() {
    if (!bag_list) return;
    player_ext* pe = chara_pext(player);
    // Runs backwards because merging an arrow removes entry i, which would shift entries still to
    // be visited.
    for (int i = bag_list->count - 1; i >= 0; --i) {
        floor_object* o = static_cast<floor_object*>(bag_list->items[i]);
        item_instance* it = object_item(o);
        if (!it) continue;
        int kind = object_item_kind(o);
        if (it->shop_goods && it->def && it->def->category == cat_arrow && pe && kind >= item_arrow_first &&
            kind <= item_arrow_last && pe->arrow_stack[kind - item_arrow_first]) {
            item_instance* stack = object_item(pe->arrow_stack[kind - item_arrow_first]);
            if (stack) {
                stack->value += it->value;
                list_remove_at(bag_list, i);
                floor_object_free(o);
                continue;
            }
        }
        it->shop_goods = 0;
    }
}

void shop_clear_floor_flags() {
    for (int i = 0; floor_object_list && i < floor_object_list->count; ++i) {
        item_instance* it = object_item(static_cast<floor_object*>(floor_object_list->items[i]));
        if (it) it->shop_goods = 0;
    }
}
