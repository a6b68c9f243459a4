#include "dungeon/commands/job_change.h"

#include "data/ability_def.h"
#include "data/job_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/item_abilities.h"
#include "dungeon/world/run_tables.h"
#include "engine/run_state.h"
#include "screen/menu_window.h"

const char job_short_exp_line[] = "経験値が足りないため転職できない。";

namespace {

constexpr int job_groups = 8;
constexpr int skill_level_max = 6;
// 知恵の宮殿: its player never gains maximum HP; a change's HP growth goes to MP.
constexpr int dungeon_no_hp_growth = 11;

}  // namespace

int job_selected(const ui_menu_record* r) {
    if (!r || r->page < 0 || r->page >= job_groups) return job_none;
    int left = r->cursor;
    for (int k = 0; k < 8; ++k) {
        const int j = job_group_table[r->page][k];
        if (j == job_none || !job_id_valid(j) || job_def_table[j].taken) continue;
        if (left == 0) return j;
        --left;
    }
    return job_none;
}

int job_change_cost(int page) {
    if (page < 0 || page >= job_cost_count) return 0;
    const int cost = job_cost[page];
    return player && player->ability[ab_job_half_cost] != 0 ? cost / 2 : cost;
}

void job_change_apply(int job, int cost) {
    player_ext* pe = chara_pext(player);
    if (!pe || !job_id_valid(job)) return;
    job_def& d = job_def_table[job];
    d.taken = 1;
    pe->exp -= cost;
    if (player->ability[ab_job_half_cost] != 0) item_remove_equipped_ability(ab_job_half_cost);

    const int type = pe->chara_type >= 0 && pe->chara_type < 6 ? pe->chara_type : 0;
    const int* g = chara_growth_table[type];
    const int* j = d.growth;
    // Negative growth lowers the current values too, as the change always
    // did: HP may stand at 0 until the next hit or regeneration.
    if (current_run.dungeon_no == dungeon_no_hp_growth) {
        const int mp = g[0] + g[1] + j[0] + j[1];
        player->max_mp += mp;
        player->mp += mp;
    } else {
        player->max_hp += g[0] + j[0];
        player->hp += g[0] + j[0];
        player->max_mp += g[1] + j[1];
        player->mp += g[1] + j[1];
    }
    player->strength += g[2] + j[2];
    player->dexterity += g[3] + j[3];
    player->magic += g[4] + j[4];
    for (int e = 0; e < element_count; ++e) {
        int level = pe->skill_level[e] + d.skills[e];
        if (level > skill_level_max) level = skill_level_max;
        pe->skill_level[e] = level;
    }
    for (int a : d.abilities) {
        if (ability_id_valid(a)) pe->base_ability[a] += 1;
    }
    chara_recompute(player);
    chara_clamp(player);
}
