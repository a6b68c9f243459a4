/*
 * Puts statuses and barriers on characters, takes them off, and spends barrier charges, with the
 * log lines that go with each. Small constant tables keyed by status id supply the resisting
 * abilities and the texts; their lookups return null for an id with no row. Each change splits on
 * chara_pext: a non-null result means the player, whose values live in timed_status and
 * barrier_status, while a monster's go straight into ability. chara_recompute then brings the
 * derived values up to date; mp_barrier_break alone writes ability itself instead.
 */
#include "dungeon/world/status.h"

#include <cstdio>

#include "data/ability_def.h"
#include "data/monster_def.h"
#include "dungeon/world/chara.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "platform/platform.h"
#include "screen/effects.h"
#include "screen/log_window.h"

// status_cure zeroes each id in both player arrays, so timed statuses and barriers can share this
// one list and the repeated 137 does no harm. Ids 132 and 159 are not in it: a player's light wall
// and magic counter outlast a cure.
const int status_cure_list[status_cure_count] = {
    120, 121, 122, 123, 93, 94, 124, 125, 126, 127, 128, 129, 130,
    131, 114, 113, 133, 135, 136, 137, 26, 138, 141, 84, 116, 137,
};

namespace {

// A null or empty tail writes nothing, which is how "" in the text tables silences a line.
// snprintf cuts an overlong line to fit the buffer.
void log_name_line(const chara* c, const char* tail) {
    if (!tail || !tail[0]) return;
    char line[512];
    std::snprintf(line, sizeof line, "%s%s", chara_name(c), tail);
    log_add(line);
}

// What stops a status before it is put on: a resisting ability (the player
// rolls against it) or an immunity (nobody rolls).
struct status_guard {
    int status;
    int ability;
    // Decides how the ability is read: true refuses at any nonzero level without a roll, false
    // lets the player roll against the level.
    bool immunity;
    const char* nullified;  // after the target's name
};
// At most one row per status, since guard_of stops at the first match. One ability may guard
// several statuses, as ab_down_immune does for both downs.
constexpr status_guard guards[] = {
    {ab_poison, ab_resist_poison, false, "は毒を無効化した。"},
    {ab_sleep, ab_resist_sleep, false, "は眠りを無効化した。"},
    {ab_paralysis, ab_resist_paralyse, false, "は麻痺を無効化した。"},
    {ab_confusion, ab_resist_confuse, false, "は混乱を無効化した。"},
    {ab_charm, ab_resist_charm, false, "は魅了を無効化した。"},
    {ab_berserk, ab_resist_berserk, false, "は狂戦士化を無効化した。"},
    {ab_skill_sealed, ab_skill_seal_immune, true, "はスキル封印を無効化した。"},
    {ab_ability_sealed, ab_ability_seal_immune, true, "は能力封印を無効化した。"},
    {ab_power_down, ab_down_immune, true, "はパワーダウンを無効化した。"},
    {ab_magic_down_status, ab_down_immune, true, "はマジックダウンを無効化した。"},
};

// Null means nothing can stop the status, and then no roll is made either.
const status_guard* guard_of(int status) {
    for (const status_guard& g : guards)
        if (g.status == status) return &g;
    return nullptr;
}

// The three lines of a timed status: put on the player, already on the
// player, given to a monster by the player ("" none).
struct status_texts {
    int status;
    const char* applied;
    const char* already;
    const char* given;
};
// An id without a row here can still be put on by status_apply; it just goes on without a log
// line.
constexpr status_texts texts[] = {
    {26, "は色々見えるようになった。", "はすでに色々見えているので効果がなかった。", ""},
    {84, "は炎を反射するようになった。", "はすでに炎を反射できるので効果がなかった。", "を炎を反射するようにした。"},
    {93, "のスキルは封印された。", "はすでにスキル封印されているため効果がなかった。", "のスキルを封印した。"},
    {94, "の能力は封印された。", "はすでに能力封印されているため効果がなかった。", "の能力を封印した。"},
    {114, "は２回行動になった。", "はすでに２回行動なので効果がなかった。", "を２回行動にした。"},
    {116, "はアンデッド状態になった。", "はすでにアンデッド状態なので効果がなかった。", "をアンデッド状態にした。"},
    {120, "は毒を受けた。", "はすでに毒を受けているため効果がなかった。", "に毒を与えた。"},
    {121, "は眠った。", "はすでに眠っているため効果がなかった。", "を眠らせた。"},
    {122, "は麻痺した。", "はすでに麻痺しているため効果がなかった。", "を麻痺させた。"},
    {123, "は混乱した。", "はすでに混乱しているため効果がなかった。", "を混乱させた。"},
    {124, "は狂戦士化した。", "はすでに狂戦士化しているため効果がなかった。", "を狂戦士化させた。"},
    {125, "は魅了された。", "はすでに魅了されているため効果がなかった。", "を魅了した。"},
    {126, "は攻撃力が上がった。", "はすでに攻撃力が上がっているため効果がなかった。", "の攻撃力を上げた。"},
    {127, "は魔力が上がった。", "はすでに魔力が上がっているため効果がなかった。", "の魔力を上げた。"},
    {128, "は攻撃力が下がった。", "はすでに攻撃力が下がっているため効果がなかった。", "の攻撃力を下げた。"},
    {129, "は魔力が下がった。", "はすでに魔力が下がっているため効果がなかった。", "の魔力を下げた。"},
    {130, "の周りに物理バリアが張られた。", "はすでに物理バリアを張っているため効果がなかった。",
     "の周りに物理バリアを張った。"},
    {131, "の周りに魔法バリアが張られた。", "はすでに魔法バリアを張っているため効果がなかった。",
     "の周りに魔法バリアを張った。"},
    {132, "", "", "の周りに光の壁を張った。"},
    {133, "", "", "の周りにＭＰバリアを張った。"},
    {136, "は連鎖状態になった。", "はすでに連鎖状態なので効果がなかった。", "を連鎖状態にした。"},
    {137, "は無敵状態になった。", "はすでに無敵状態なので効果がなかった。", "を無敵状態にした。"},
    {138, "は透明になった。", "はすでに透明なので効果がなかった。", "を透明にした。"},
    {141, "に時限爆弾がセットされた。", "はすでに時限爆弾がセットされているので効果がなかった。", "に時限爆弾をセットした。"},
};

const status_texts* texts_of(int status) {
    for (const status_texts& t : texts)
        if (t.status == status) return &t;
    return nullptr;
}

// The lines of the four barriers: already on the player, put on the player,
// given to a monster by the player.
struct barrier_texts {
    int status;
    const char* already;
    const char* applied;
    const char* given;
};
// These rows also define which ids barrier_status_apply accepts; any other id is ignored there.
constexpr barrier_texts barrier_lines[] = {
    {ab_light_wall, "はすでに光の壁を張っているため効果がなかった。", "の周りに光の壁が張られた。",
     "の周りに光の壁を張った。"},
    {ab_mp_barrier, "はすでにＭＰバリアを張っているため効果がなかった。", "の周りにＭＰバリアが張られた。",
     "の周りにＭＰバリアを張った。"},
    {ab_power_stock, "はすでに力をためているため効果がなかった。", "は力をためた。", "は力をためた。"},
    {ab_magic_counter, "はすでにマジックカウンター状態のため効果がなかった。", "はマジックカウンター状態になった。",
     "はマジックカウンター状態になった。"},
};

const barrier_texts* barrier_texts_of(int status) {
    for (const barrier_texts& b : barrier_lines)
        if (b.status == status) return &b;
    return nullptr;
}

// Accepts null, because a status may come without a source.
bool is_player(const chara* c) { return c && c->kind == chara_player; }

// Resistance and immunity; true when the status is not put on. Every
// resistible status aimed at the player costs one roll, whatever its level
// of resistance (at level 0 the roll can only fail).
bool status_nullified(const chara* source, const chara* target, int status) {
    const status_guard* g = guard_of(status);
    if (!g) return false;
    // For the player this is the recomputed total, not only what a status added.
    const int level = target->ability[g->ability];
    bool nullified;
    if (g->immunity) {
        nullified = level != 0;
    } else if (target->kind == chara_monster) {
        nullified = level != 0;
    } else {
        // The roll is made before the level is looked at, so the count of random numbers used does
        // not depend on the player's resistance. At level 1 rolls 0..39 resist, at level 2 rolls
        // 0..79, and from level 3 (120) every roll does.
        const int roll = rnd(0, 99);
        nullified = roll < 40 * level;
    }
    // A status passing between two monsters is refused silently.
    if (nullified && (is_player(source) || is_player(target))) log_name_line(target, g->nullified);
    return nullified;
}

}  // namespace

// The guard is asked before the check for a status already there, so a resistible status aimed at
// the player uses up its roll even when it would change nothing.
void status_apply(chara* source, chara* target, int status, int turns) {
    if (!target || !ability_id_valid(status)) return;
    if (status_nullified(source, target, status)) return;
    const status_texts* t = texts_of(status);
    if (player_ext* pe = chara_pext(target)) {
        // Only the player's own timed part counts here; the same ability held from another source
        // does not block the status.
        if (pe->timed_status[status] != 0) {
            if (t) log_name_line(target, t->already);
            return;
        }
        pe->timed_status[status] = turns;
        // A new status makes the player drop its goal cell and its target; -1 lies outside the
        // map.
        target->goal_x = target->goal_y = -1;
        target->target = nullptr;
        chara_recompute(target);
        // Reached only when double speed is newly put on, since a repeat has returned above.
        if (status == ab_double_speed) pe->free_turn = 1;
        if (t) log_name_line(target, t->applied);
        return;
    }
    if (is_player(source) && t) log_name_line(target, t->given);
    // The new count replaces the old one whether longer or shorter: 3 turns over a remaining 10
    // leaves 3.
    target->ability[status] = turns;
    if (status == ab_sleep) target->fell_asleep = 1;
    chara_recompute(target);
}

// Works like status_apply but asks no guard and makes no roll, so a barrier is never resisted. The
// table lookup also keeps the id within the arrays.
void barrier_status_apply(chara* source, chara* target, int status, int charges) {
    const barrier_texts* b = barrier_texts_of(status);
    if (!target || !b) return;
    if (player_ext* pe = chara_pext(target)) {
        // Charges are not topped up: a wall with 1 left stays at 1 when 3 more are offered.
        if (pe->barrier_status[status] != 0) {
            log_name_line(target, b->already);
            return;
        }
        pe->barrier_status[status] = charges;
        target->target = nullptr;
        target->goal_x = target->goal_y = -1;
        chara_recompute(target);
        log_name_line(target, b->applied);
        return;
    }
    if (is_player(source)) log_name_line(target, b->given);
    target->ability[status] = charges;
    chara_recompute(target);
}

// The two kinds of target are restored differently: the player's own and ring abilities are kept
// apart and need no rebuilding, while a monster's values must be wiped and set again from its
// species.
void status_cure(chara* source, chara* target) {
    if (!target) return;
    const char* text;
    if (player_ext* pe = chara_pext(target)) {
        for (int id : status_cure_list) {
            pe->timed_status[id] = 0;
            pe->barrier_status[id] = 0;
        }
        text = "の状態異常は回復された。";
    } else {
        // Everything must go to zero before the innate abilities return, as a status may have
        // overwritten one of them. An innate ability that stood at 5 turns comes back as 1;
        // without a species record all stay 0.
        for (int k = 0; k < ab_none; ++k) target->ability[k] = 0;
        if (const monster_def* def = chara_species(target)) {
            for (int id : def->innate)
                if (ability_id_valid(id)) target->ability[id] = 1;
        }
        text = "の状態異常を回復した。";
    }
    if (is_player(source) || is_player(target)) log_name_line(target, text);
    chara_recompute(target);
}

// Covers every id below ab_none, including those the cure list leaves out, and writes no log line.
void player_clear_statuses() {
    player_ext* pe = chara_pext(player);
    if (!pe) return;
    for (int k = 0; k < ab_none; ++k) {
        pe->timed_status[k] = 0;
        pe->barrier_status[k] = 0;
    }
    chara_recompute(player);
}

// The first test reads the combined ability value, but a charge is taken from the player's barrier
// part. From 2 charges the first use leaves 1 silently, and the second reaches 0 and logs the
// loss.
void power_stock_use(chara* c) {
    if (!c || c->ability[ab_power_stock] == 0) return;
    if (player_ext* pe = chara_pext(c)) {
        // A stock the player holds only from elsewhere is never used up.
        if (pe->barrier_status[ab_power_stock] != 0) {
            pe->barrier_status[ab_power_stock] -= 1;
            if (pe->barrier_status[ab_power_stock] == 0) log_name_line(c, "のためていた力はもとに戻った。");
        }
    } else {
        c->ability[ab_power_stock] -= 1;
        if (c->ability[ab_power_stock] == 0) log_name_line(c, "のためていた力はもとに戻った。");
    }
    chara_recompute(c);
}

// The count is held at zero or above, and what is left picks the outcome: with 2 charges a hit
// leaves 1 and plays the reflect sound, the next leaves 0 and shatters the wall.
void light_wall_hit(chara* c) {
    if (!c) return;
    int left;
    if (player_ext* pe = chara_pext(c)) {
        if (pe->barrier_status[ab_light_wall] > 0) pe->barrier_status[ab_light_wall] -= 1;
        left = pe->barrier_status[ab_light_wall];
    } else {
        if (c->ability[ab_light_wall] > 0) c->ability[ab_light_wall] -= 1;
        left = c->ability[ab_light_wall];
    }
    fx_barrier_flash(c->x, c->y, plat::rgb(255, 255, 32));
    if (left <= 0) {
        se_play(se_break);
        log_name_line(c, "の光の壁は砕け散った。");
    } else {
        se_play(se_reflect);
    }
    chara_recompute(c);
}

// All charges go at once. The ability value is zeroed directly, so the barrier is off immediately
// without a recompute.
void mp_barrier_break(chara* c) {
    if (!c) return;
    se_play(se_break);
    // Only the player's own barrier part: a monster's barrier breaking
    // leaves the player's alone.
    if (player_ext* pe = chara_pext(c)) pe->barrier_status[ab_mp_barrier] = 0;
    c->ability[ab_mp_barrier] = 0;
    fx_barrier_flash(c->x, c->y, plat::rgb(32, 255, 32));
    log_name_line(c, "のＭＰバリアは砕け散った。");
}
