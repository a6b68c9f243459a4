// The one place where subsystem 3 keeps what is not built yet.
//
// Task classes: every action and effect class that a table (skills, items,
// traps) or the framework names but that no issue has built yet stands here
// under its own name (every action is built; the effects remain). A
// stand-in effect answers its reply in its create callback. It draws no
// random number and nothing on screen, so the turn goes on as it
// will once the real class is in, minus what that class does. Building a
// class means deleting its line here: both are defined with external
// linkage under the class's name, so keeping both does not link.
#include "action/standins.h"

#include "action/act.h"
#include "data/task_registry.h"
#include "engine/messages.h"

namespace {

void standin_effect_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    eff_reply(t, b);
}

}  // namespace

#define YP_STANDIN(cls, create, update, size)                                                  \
    extern const tas_class cls;                                                                \
    const tas_class cls = {kind_work, create, update, nullptr, nullptr, #cls, size};           \
    YP_REGISTER_CLASS(cls)
#define YP_STANDIN_EFFECT(cls) YP_STANDIN(cls, standin_effect_create, nullptr, sizeof(eff_blob))

// ---- effects ----
YP_STANDIN_EFFECT(tas_exe_eff_eatitem);
YP_STANDIN_EFFECT(tas_exe_eff_enemy_curese_object);
YP_STANDIN_EFFECT(tas_exe_eff_enemy_curese_object2);
YP_STANDIN_EFFECT(tas_exe_eff_equipitem_blow);
YP_STANDIN_EFFECT(tas_exe_eff_equipout);
YP_STANDIN_EFFECT(tas_exe_eff_fusyoku);
YP_STANDIN_EFFECT(tas_exe_eff_itembreak);
YP_STANDIN_EFFECT(tas_exe_eff_itemcomposition);
YP_STANDIN_EFFECT(tas_exe_eff_kabehakai);
YP_STANDIN_EFFECT(tas_exe_eff_no);
YP_STANDIN_EFFECT(tas_exe_eff_pickgold);
YP_STANDIN_EFFECT(tas_exe_eff_pickitem);
YP_STANDIN_EFFECT(task_exe_eff_composition_sc_object);
YP_STANDIN_EFFECT(task_exe_eff_curse_def_object);
YP_STANDIN_EFFECT(task_exe_eff_curse_object);
YP_STANDIN_EFFECT(task_exe_eff_hakai_object);
YP_STANDIN_EFFECT(task_exe_eff_kaijyu_object);
YP_STANDIN_EFFECT(task_exe_eff_kyouka_object);
YP_STANDIN_EFFECT(task_exe_eff_mekki_object);
YP_STANDIN_EFFECT(task_exe_eff_pan_object);
YP_STANDIN_EFFECT(task_exe_eff_sikibetu_object);
YP_STANDIN_EFFECT(task_exe_eff_smell_object);
YP_STANDIN_EFFECT(task_exe_eff_zousyoku_object);

// Every stand-in class above, for the registry's report of what is missing.
const tas_class* const standin_classes[] = {
    &tas_exe_eff_eatitem,
    &tas_exe_eff_enemy_curese_object,
    &tas_exe_eff_enemy_curese_object2,
    &tas_exe_eff_equipitem_blow,
    &tas_exe_eff_equipout,
    &tas_exe_eff_fusyoku,
    &tas_exe_eff_itembreak,
    &tas_exe_eff_itemcomposition,
    &tas_exe_eff_kabehakai,
    &tas_exe_eff_no,
    &tas_exe_eff_pickgold,
    &tas_exe_eff_pickitem,
    &task_exe_eff_composition_sc_object,
    &task_exe_eff_curse_def_object,
    &task_exe_eff_curse_object,
    &task_exe_eff_hakai_object,
    &task_exe_eff_kaijyu_object,
    &task_exe_eff_kyouka_object,
    &task_exe_eff_mekki_object,
    &task_exe_eff_pan_object,
    &task_exe_eff_sikibetu_object,
    &task_exe_eff_smell_object,
    &task_exe_eff_zousyoku_object,
};
const int standin_class_count = static_cast<int>(sizeof standin_classes / sizeof standin_classes[0]);

bool tas_class_is_standin(const tas_class* cls) {
    for (const tas_class* c : standin_classes)
        if (c == cls) return true;
    return false;
}

