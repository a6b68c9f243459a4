/*
 * Holds one row of data for each trap and turns a placement draw into a trap id by walking the
 * weights in row order.
 */
#include "data/trap_def.h"

namespace {
constexpr const char* act = "tas_exe_act_trap";
}

// A row's index equals its id, and cmd_step_on_trap takes the id from the row's position, so rows
// must stay in id order.
const trap_def trap_def_table[trap_count] = {
    {0, 334, 80, "爆発の罠", "踏むと周囲を?巻き込んで爆発する。", act, "tas_exe_eff_bomb"},
    {1, 335, 100, "毒の罠", "踏むと毒を受けてしまう。", act, "tas_exe_eff_poison"},
    {2, 336, 100, "麻痺の罠", "踏むと麻痺してしまう。", act, "tas_exe_eff_stan"},
    {3, 337, 100, "睡眠の罠", "踏むと眠ってしまう。", act, "tas_exe_eff_sleep"},
    {4, 338, 100, "混乱の罠", "踏むと混乱してしまう。", act, "tas_exe_eff_confuse"},
    {5, 339, 120, "ワープの罠", "踏むとどこかへ?飛ばされてしまう。", act, "tas_exe_eff_warp"},
    {6, 340, 90, "スキル封印の罠", "踏むとスキルが?封印されてしまう。", act, "tas_exe_eff_tokugifuuinn"},
    {7, 341, 40, "腐食の罠", "踏むと食べ物が腐ったり?アンデッドに?なったりする。", act, "tas_exe_eff_fusyoku"},
    {8, 342, 30, "落とし穴の罠", "踏むと次のフロアへ?落ちてしまう。", act, "tas_exe_eff_otosiana"},
    {9, 343, 30, "装備外しの罠", "踏むと指輪が外れる。?呪われていても?外れてしまう。", act, "tas_exe_eff_equipout"},
};

bool trap_id_valid(int id) { return id >= 0 && id < trap_count; }

int trap_pick_by_weight(int c) {
    if (c < 1) c = 1;
    if (c > trap_weight_total) c = trap_weight_total;
    int sum = 0;
    for (const trap_def& t : trap_def_table) {
        // A draw of 80 stops at row 0, 81 at row 1, and 790 reaches the last row.
        sum += t.weight;
        if (sum >= c) return t.id;
    }
    return trap_count - 1;
}
