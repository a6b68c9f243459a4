// The dungeon's stand-ins: see standins.h for the list and how one goes.
#include "dungeon/standins.h"

#include "data/task_registry.h"

#include "action/act.h"
#include "data/item_def.h"

#include <cstdio>

#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/item_abilities.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/sound.h"
#include "screen/log_window.h"

namespace {

template <int reply>
void reply_at_create(tas_task* t) {
    tas_send(t, t->parent, reply, nullptr, 0);
}

void shop_pay_create(tas_task* t) {
    const char* title = t->data_size > 0 ? static_cast<const char*>(t->data) : "";
    char name[32];
    std::snprintf(name, sizeof name, "%.*s", t->data_size, title);
    char line[96];
    std::snprintf(line, sizeof line, "%s「ありがとうございました。」", name);
    log_add(line);
    tas_send(t, t->parent, msg_action_done, nullptr, 0);
}

// The bag list: an empty bag offers nothing, as the real list says at
// once; otherwise the list is left at once.
void itemselect_create(tas_task* t) {
    tas_send(t, t->parent, list_count(bag_list) == 0 ? msg_item_none : msg_item_cancel, nullptr, 0);
}

// A screen of the dungeon menu that is not in the game yet.
void refuse_create(tas_task* t) {
    se_play(se_refuse);
    tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
}

}  // namespace

#define YP_STANDIN_CLASS(cls, kind, create)                                 \
    const tas_class cls = {kind, create, nullptr, nullptr, nullptr, #cls}; \
    YP_REGISTER_CLASS(cls)

YP_STANDIN_CLASS(tas_ctr_replay_menu, kind_controller, reply_at_create<msg_replay_menu_closed>);
YP_STANDIN_CLASS(tas_ctr_itemselect, kind_controller, itemselect_create);
YP_STANDIN_CLASS(tas_ctr_shop_pay, kind_controller, shop_pay_create);
YP_STANDIN_CLASS(tas_ctr_middle_saveend, kind_controller, refuse_create);
YP_STANDIN_CLASS(tas_ctr_arrowselect, kind_controller, refuse_create);
YP_STANDIN_CLASS(tas_ctr_itemselectexe, kind_controller, refuse_create);
YP_STANDIN_CLASS(tas_ctr_skillselect, kind_controller, refuse_create);
YP_STANDIN_CLASS(tas_ctr_systemsetting, kind_controller, refuse_create);

// ---- functions ----

// Until the recipes are in, a ring's slots are only packed and trimmed, as
// after a change that no recipe takes up.
void item_apply_recipes(floor_object* ring) {
    item_instance* it = object_item(ring);
    if (!it) return;
    int to = 0;
    for (int s = 0; s < item_slot_max; ++s) {
        if (it->slots[s] != ab_none) it->slots[to++] = it->slots[s];
    }
    for (int s = to; s < item_slot_max; ++s) it->slots[s] = ab_none;
    for (int s = it->slot_count < 0 ? 0 : it->slot_count; s < item_slot_max; ++s) it->slots[s] = ab_none;
}

void shop_turn_check() {}

void item_identify(floor_object* o) {
    item_instance* it = object_item(o);
    if (!it) return;
    it->identified = 1;
    if (it->def) item_def_table[it->def->id].kind_known = 1;
}

bool monster_bag_put(chara* monster, floor_object* object) {
    monster_ext* me = chara_mext(monster);
    if (!me || !object) return false;
    se_play(se_drink);
    me->caught += 1;
    chara_wake(monster);
    if (!me->items) me->items = list_new_default();
    list_append(me->items, object);
    return false;
}
