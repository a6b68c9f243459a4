// The dungeon's stand-ins: see standins.h for the list and how one goes.
#include "dungeon/standins.h"

#include "data/task_registry.h"

#include <cstdio>

#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "screen/log_window.h"

namespace {

void shop_pay_create(tas_task* t) {
    const char* title = t->data_size > 0 ? static_cast<const char*>(t->data) : "";
    char name[32];
    std::snprintf(name, sizeof name, "%.*s", t->data_size, title);
    char line[96];
    std::snprintf(line, sizeof line, "%s「ありがとうございました。」", name);
    log_add(line);
    tas_send(t, t->parent, msg_action_done, nullptr, 0);
}

}  // namespace

#define YP_STANDIN_CLASS(cls, kind, create)                                 \
    const tas_class cls = {kind, create, nullptr, nullptr, nullptr, #cls}; \
    YP_REGISTER_CLASS(cls)

YP_STANDIN_CLASS(tas_ctr_shop_pay, kind_controller, shop_pay_create);

// ---- functions ----

void shop_turn_check() {}
