#include "dungeon/turn/upkeep.h"

#include <cstdio>

#include "data/ability_def.h"
#include "data/dungeon_def.h"
#include "data/monster_def.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/damage.h"
#include "dungeon/world/run_tables.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "screen/effects.h"
#include "screen/log_window.h"

upkeep_state upkeep_carry;

namespace {

struct expiry_line {
    int status;
    const char* text;
};
// The end of each timed status of the player, after its name. The statuses
// that come as a timed gift of skills and items (inspection, the reach and
// three-way attacks, trap sight, two moves, the sight of the invisible, the
// bright map and the element skills) say so in our own words.
constexpr expiry_line expiry_lines[] = {
    {26, "は色々見えなくなった。"},
    {54, "の三方向への攻撃は元に戻った。"},
    {55, "の攻撃の届く距離は元に戻った。"},
    {56, "のスキルの届く距離は元に戻った。"},
    {84, "は炎を反射しなくなった。"},
    {90, "は罠が見えなくなった。"},
    {93, "はスキル封印が解けた。"},
    {94, "は能力封印が解けた。"},
    {113, "は２回移動ではなくなった。"},
    {114, "は２回行動ではなくなった。"},
    {116, "はアンデッド状態ではなくなった。"},
    {120, "から毒が抜けた。"},
    {121, "は眠りから覚めた。"},
    {122, "の麻痺が治った。"},
    {123, "の混乱が治った。"},
    {124, "は狂戦士状態ではなくなった。"},
    {125, "の魅了が治った。"},
    {126, "の攻撃力が元に戻った。"},
    {127, "の魔法攻撃力が元に戻った。"},
    {128, "の攻撃力が元に戻った。"},
    {129, "の魔法攻撃力が元に戻った。"},
    {130, "の物理バリアはなくなった。"},
    {131, "の魔法バリアはなくなった。"},
    {136, "は連鎖状態ではなくなった。"},
    {137, "は無敵状態ではなくなった。"},
    {138, "は透明ではなくなった。"},
    {139, "は透明なものが見えなくなった。"},
    {158, "の周りは元の明るさに戻った。"},
    {162, "の地と光のスキルは元に戻った。"},
    {163, "の炎と闇のスキルは元に戻った。"},
};

void log_name_line(const chara* c, const char* tail) {
    char line[512];
    std::snprintf(line, sizeof line, "%s%s", chara_name(c), tail);
    log_add(line);
}

// 1. The player's timed statuses run down; the timer bomb and the egg are
// counted by the attack phase's countdown instead. Permanent statuses
// (negative values) never run out.
void timed_statuses_down(chara* pl, player_ext* pe) {
    for (int k = 0; k < ability_slots; ++k) {
        if (k == ab_time_bomb || k == ab_egg) continue;
        if (pe->timed_status[k] <= 0) continue;
        pe->timed_status[k] -= 1;
        if (pe->timed_status[k] != 0) continue;
        if (k == ab_double_speed) pe->free_turn = 0;
        const char* text = status_expiry_text(k);
        if (text[0]) log_name_line(pl, text);
    }
}

// 3. One hit point a turn, half again or one more with the abilities; the
// fraction is carried over.
void regenerate(chara* pl, player_ext* pe) {
    if (pl->ability[ab_poison] != 0 || pe->satiety == 0 || pl->dead) return;
    upkeep_carry.regen += 1.0;
    if (pl->ability[ab_regen_half] != 0) upkeep_carry.regen += 0.5;
    if (pl->ability[ab_regen_one] != 0) upkeep_carry.regen += 1.0;
    const int whole = static_cast<int>(upkeep_carry.regen);
    pl->hp += whole;
    upkeep_carry.regen -= whole;
    if (pl->hp > pl->max_hp) pl->hp = pl->max_hp;
}

// 4 to 6. Hunger, its texts on the way down, and starvation.
void get_hungry(chara* pl, player_ext* pe) {
    pe->hunger_frac += 0.12;
    if (pl->ability[ab_hunger_fast] != 0) pe->hunger_frac += 0.04;
    if (pl->ability[ab_hunger_slow] != 0) pe->hunger_frac -= 0.04;
    if (pe->trap_search) pe->hunger_frac += 0.12;
    const int whole = static_cast<int>(pe->hunger_frac);
    pe->satiety -= whole;
    pe->hunger_frac -= whole;
    if (pe->satiety < 0) {
        pe->satiety = 0;
        pe->hunger_frac = 0.0;
    }
    const int s = pe->satiety, p = upkeep_carry.previous_satiety;
    if (s == 0 && p != 0) log_add("このままでは飢え死にしてしまう！");
    else if (s == 10 && p != 10) log_add("お腹が空いて目が回ってきた。");
    else if (s == 20 && p != 20) log_add("お腹が空いてきた。");
    upkeep_carry.previous_satiety = s;
    if (pe->satiety == 0) chara_damage(pl, pl, pl->max_hp / 50, true);
}

// Nobody keeps aiming at a monster that leaves the floor.
void forget_target(const chara* gone) {
    const int n = list_count(chara_list);
    for (int i = 0; i < n; ++i) {
        chara* c = static_cast<chara*>(list_get(chara_list, i));
        if (c && c->target == gone) c->target = nullptr;
    }
}

// 7. Flags and plans reset, poison on monsters, the dead taken off.
void settle_characters() {
    int n = list_count(chara_list);
    int i = 0;
    while (i < n) {
        chara* c = static_cast<chara*>(list_get(chara_list, i));
        if (!c) {
            list_remove_at(chara_list, i);
            --n;
            continue;
        }
        c->fire_hit = c->exploded = c->woken = c->fell_asleep = 0;
        c->action[0] = c->action[1] = plan_undecided;
        if (c->kind == chara_monster && c->ability[ab_poison] != 0 && !c->dead) {
            c->hp -= c->max_hp / 25 + 1;
            if (c->hp <= 0) {
                c->hp = 0;
                chara_die(c);
                fx_afterimage(c);
            }
        }
        if (!c->dead) {
            ++i;
            continue;
        }
        if (c->kind == chara_player) {
            // The run ends at the next input: the game over takes it there.
            if (player_ext* pe = chara_pext(c)) pe->dungeon_state = dstate_dead;
            ++i;
            continue;
        }
        const monster_def* def = chara_species(c);
        if (def && def->rank == rank_story) ++boss_kills;
        list_remove_at(chara_list, i);
        --n;
        forget_target(c);
        chara_free(c);
    }
}

}  // namespace

const char* status_expiry_text(int status) {
    for (const expiry_line& e : expiry_lines)
        if (e.status == status) return e.text;
    return "";
}

void upkeep_reset() { upkeep_carry = upkeep_state{}; }

void turn_upkeep() {
    chara* pl = player;
    player_ext* pe = chara_pext(pl);
    if (pe) {
        timed_statuses_down(pl, pe);
        chara_recompute(pl);
        regenerate(pl, pe);
        get_hungry(pl, pe);
    }
    settle_characters();
    // Reached or passed: split or copied story monsters may count past it.
    if (dungeon_no_valid(current_run.dungeon_no) &&
        boss_kills >= dungeon_def_table[current_run.dungeon_no].story_kill_target)
        floor_next(0);
}
