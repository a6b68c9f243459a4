// The monster table is written as one line per species: its level (roughly
// the floor depth where it belongs), a stat profile, guards, innate
// abilities, special skill, drop and description. The numbers of a row (HP,
// MP, strength, magic, dexterity, experience) are derived from level and
// profile by the formulas below, so each family grows stronger rank by rank;
// the build turns the list into the table at compile time.
//
// Sprite rows: the ranks of a family share one group of three colour rows,
// family f (0 for the slimes .. 32 for the tyrannos) at row 216 + 3f; a den
// owner or story monster with a look painted for it uses the rows of that
// look (look_row: the row of a block of cg/enemy.bmp, three rows for a
// coloured look), the other den owners the group of their family; the player
// characters (as monsters and in the story) use their walking row facing
// down, 36t + 1. Which block holds which look: content/sprites/monster_looks.tsv.
#include "data/monster_def.h"

#include "data/ability_def.h"
#include "data/anim_rows_sprites.h"

#include <initializer_list>

namespace {

// Stat profiles: percentages of the level curves, HP, MP, strength, magic,
// dexterity.
struct profile {
    // Each number scales the level curve of the same stat, so 100 means exactly the curve. The
    // order is HP, MP, strength, magic, dexterity; magic comes before dexterity here and in
    // fixed_stats, unlike the growth columns of the jobs.
    int hp, mp, str, mag, dex;
};

// The values are positions in profiles[], so both lists must keep the same order; exchanging two
// names here without exchanging the rows would give two families each other's stats. The first 33
// values also run in the same order as the sprite groups of fam_row() and the entries of
// families[]: P_SLIME is 0 in all three and P_TYRANNO is 32. The four names after that belong to
// no ranked family.
enum prof_id {
    P_SLIME, P_SHADOW, P_BOMBER, P_MAGE, P_IMP, P_MOUTH, P_BERSERK, P_KIRARA, P_CARBUNCLE,
    P_HUNTER, P_ARCHER, P_SWORD, P_ARMOUR, P_GOLEM, P_SNAKE, P_GHOST, P_TREE, P_SCORPION,
    P_DOG, P_FLAME, P_DRAGON, P_BEHOLDER, P_MONKEY, P_HORSE, P_FAIRY, P_SCREAMER, P_SHARK,
    P_GEL, P_SQUID, P_ANT, P_TURTLE, P_GOBLIN, P_TYRANNO, P_PLAIN, P_WARRIOR, P_CASTER,
    P_FIXED,
};

// Species 1 shows how a row is used. It is level 1 with the slime profile, so its curves give 23
// HP, 32 strength, 24 magic and 34 dexterity. Scaled by 90, 80, 30 and 70 percent and rounded
// down, these become 20, 25, 7 and 23. The zero in the MP column leaves it without MP. The last
// row exists to keep the table as long as the enum; build() takes a different path for P_FIXED and
// does not read it.
constexpr profile profiles[] = {
    {90, 0, 80, 30, 70},      // slime
    {80, 0, 90, 50, 110},     // shadow
    {70, 60, 60, 80, 100},    // bomber
    {65, 150, 50, 140, 90},   // mage
    {75, 120, 70, 110, 100},  // imp
    {120, 0, 90, 30, 80},     // mouth
    {110, 0, 130, 20, 90},    // berserker
    {80, 100, 70, 100, 110},  // kirara
    {75, 110, 60, 120, 110},  // carbuncle
    {90, 60, 90, 40, 130},    // hunter
    {85, 60, 80, 50, 140},    // archer
    {85, 0, 120, 20, 110},    // sword
    {130, 0, 110, 20, 80},    // armour
    {160, 0, 120, 10, 60},    // golem
    {80, 0, 90, 30, 100},     // snake
    {70, 80, 80, 100, 100},   // ghost
    {140, 50, 100, 60, 70},   // tree
    {90, 40, 100, 40, 100},   // scorpion
    {90, 0, 110, 20, 120},    // dog
    {80, 100, 70, 120, 100},  // flame
    {150, 100, 130, 110, 100},// dragon
    {100, 120, 70, 130, 90},  // beholder
    {85, 0, 80, 20, 140},     // monkey
    {110, 60, 110, 60, 110},  // horse
    {60, 140, 40, 120, 120},  // fairy
    {90, 60, 80, 60, 90},     // screamer
    {110, 0, 120, 20, 110},   // shark
    {120, 0, 90, 30, 70},     // gel
    {100, 60, 90, 70, 90},    // squid
    {90, 0, 100, 20, 100},    // ant
    {130, 0, 90, 30, 70},     // turtle
    {90, 40, 100, 60, 100},   // goblin
    {150, 0, 150, 20, 90},    // tyranno
    {100, 0, 100, 50, 100},   // plain
    {120, 80, 130, 80, 120},  // warrior (story)
    {90, 150, 80, 140, 110},  // caster (story)
    {0, 0, 0, 0, 0},          // fixed: the row's numbers are written out
};

// Level curves at 100 %.
constexpr int curve_hp(int lv) { return 16 + 7 * lv; }
// The flattest of the curves: 23 at level 1 and 317 at level 99, where HP has gone from 23 to 709.
// A caster's profile makes up for this with a high percentage; 150 percent of 317 gives 475.
constexpr int curve_mp(int lv) { return 20 + 3 * lv; }
// Strength, magic and dexterity all gain 4 a level and differ only in their start, so at one level
// the profile decides nearly all of the difference between them. At level 50 they are 228, 220 and
// 230.
constexpr int curve_str(int lv) { return 28 + 4 * lv; }
// Starts 8 below strength and stays 8 below it at every level. Changing the slope here shifts
// magic for all species that are not P_FIXED, whatever their family.
constexpr int curve_mag(int lv) { return 20 + 4 * lv; }
// The highest start of the three, 2 above strength. At level 99 it gives 426, and even 150 percent
// of that, 639, is well short of the cap of 999.
constexpr int curve_dex(int lv) { return 30 + 4 * lv; }
// Used for HP alone, with a floor of 1, so that a low level and a small percentage cannot produce
// a monster with no HP. The cap does take effect here: species 125 is level 75 with 150 percent
// HP, which gives 811, doubled to 1622 and cut to 999.
constexpr int clamp999(int v) { return v < 1 ? 1 : (v > 999 ? 999 : v); }
// Used for MP, strength, magic and dexterity, where 0 is a legal result. With levels up to 99 and
// percentages up to 150 no current row reaches the upper limit, so it guards against later
// additions with larger numbers.
constexpr int clamp0_999(int v) { return v < 0 ? 0 : (v > 999 ? 999 : v); }

// Quadratic in the level, with no cap. Level 1 gives 2 + 8 + 4 = 14, level 12 gives 288 + 96 + 4 =
// 388 and level 28 gives 1568 + 224 + 4 = 1796. In practice it serves species 1 to 111, since the
// other rows take their experience from another branch.
constexpr int exp_family(int lv) { return 2 * lv * lv + 8 * lv + 4; }
// The large constant makes even a low den owner worth far more than a ranked monster: level 20
// gives 10000 + 10000 = 20000, against 964 by the family formula. The cap takes effect from level
// 98, where the formula reaches 250100; the highest den owner is level 95 and gets 235625.
constexpr int exp_unique(int lv) {
    int e = 10000 + 25 * lv * lv;
    return e > 250000 ? 250000 : e;
}
// Starts lower than exp_unique but climbs faster, so it overtakes it from level 27 on. Level 20
// gives 3000 + 14000 = 17000. At level 99, the highest in use, it gives 346035, still under the
// cap; level 100 would be cut from 353000 to 350000.
constexpr int exp_story(int lv) {
    int e = 3000 + 35 * lv * lv;
    return e > 350000 ? 350000 : e;
}

// Wraps the array because a function cannot return a bare one. This lets IN() be called in the
// middle of a species row.
struct innate_list {
    int v[monster_innate_max];
};
// Turns a list of any length into the fixed array of a row. Order and repeats are kept, and
// repeats have a meaning: monster_innate_level() counts them, so naming ab_hit_poison three times
// gives that species level 3 of it. An empty list is allowed and yields a row with no abilities at
// all.
constexpr innate_list IN(std::initializer_list<int> ids) {
    innate_list l{};
    int i = 0;
    for (int id : ids) {
        // Ids beyond monster_innate_max are dropped without an error. When a long list is
        // extended, check its length, because the last names would simply have no effect.
        if (i < monster_innate_max) l.v[i++] = id;
    }
    // 164 is the id for no ability. The slots start as 0 from the initialiser above, and left that
    // way they would read as ability 0 instead of as empty.
    for (; i < monster_innate_max; ++i) l.v[i] = 164;
    return l;
}

// Finished values for a row that does not follow the curves. They go into the table as written,
// with no percentage, no bonus for den owners or story monsters and no clamping, so they must
// already lie in the wanted range.
struct fixed_stats {
    int hp, mp, str, mag, dex;
};

// One species as the table is written: its level and stat profile, from
// which the build derives its numbers, and everything else of its row.
struct species_row {
    // Goes into the formulas for stats and experience and is not itself copied into the table by
    // build(). In a P_FIXED row it still counts when exp is 0: species 146 is level 20 and so gets
    // 17000 experience. The player characters have 0 here, which does no harm because both their
    // stats and their experience are written out.
    int lv;
    // A prof_id, used as an index into profiles[]. P_FIXED instead selects the numbers in fixed.
    int prof;
    // The first animation row, written with fam_row(), player_row() or look_row(). It does not
    // identify a species: the ranks of a family share it, and species 120, 121 and 172 all use
    // block 104.
    int sprite;
    int icon;
    // Guards against physical attacks, magic and missiles, from 0 to 4, where more means better
    // protected. Species 95 has 3, 0, 2, and its help text says that blows hardly work on it while
    // magic does.
    int gp, gm, gs;
    // Must be written with IN(), which pads the list. A plain brace list would leave zeros in the
    // unused slots.
    innate_list innate;
    // A skill number, 0 for a species without a special skill; those rows also have 0 as
    // special_pct.
    int special_skill;
    int special_pct;
    // Holds 0 in every current row, yet it has to be written, because the rows are filled by
    // position and leaving it out would move the drop fields up by one.
    int attack_skill;
    // R, X or the number of an item kind. The hunters and archers name arrow kinds from 160 to
    // 165, and the monkeys name 176, the coin.
    int drop_kind;
    // Goes with drop_kind: rows with X have 0 here.
    int drop_pct;
    // An item kind of its own for a family, or X where there is no meat. The ranks of a family
    // share it, and the two slime den owners use 183 like the ordinary slimes. Renumbering the
    // item table means changing these numbers as well.
    int meat;
    int behaviour;          // behaviour_id of its own
    // Cannot be derived from behaviour, so it is written out for each species. Species 14 and 16
    // both use beh_room_special, but the first becomes beh_ally_line when charmed and the second
    // beh_ally.
    int behaviour_charmed;  // behaviour_id while charmed
    const char* desc;
    // Left empty in rows that use a profile; whatever stood there would be ignored.
    fixed_stats fixed;  // used when prof is P_FIXED
    // Because 0 asks for the formula, a row cannot use this field to say that a monster is worth
    // nothing. Rows outside the formulas therefore write at least 1, and the one species with no
    // experience is handled by its id in build().
    int exp;            // 0: by formula
};

// Family sprite groups.
constexpr int fam_row(int f) { return 216 + 3 * f; }
// The six characters 0 to 5 take 36 rows each, which fills rows 0 to 215; the family groups
// therefore begin at 216. Character 5 gives 181. For species 176 to 181 the argument is the id
// less 176.
constexpr int player_row(int t) { return 36 * t + 1; }
// Goes through the block list so that a species row names a picture block and not a row number.
// The call has to be usable in a constant expression, because species_rows is constexpr and the
// whole table is computed by the compiler.
constexpr int look_row(int block) { return anim_sprite_rows::block_row(block); }

constexpr int N = 164;  // none
// Short names that keep the species rows narrow. This one leaves the choice of item open, and
// drop_pct beside it then gives the chance.
constexpr int R = drop_random;
// Used in two columns, for no drop and for no meat, so both columns must be compared with
// drop_none when they are read.
constexpr int X = drop_none;

// clang-format off
constexpr species_row species_rows[monster_kind_count] = {
    // 0 doll: HP is set at creation from its maker.
    {10, P_FIXED, look_row(102), 16, 1, 1, 1, IN({ab_doll_body, ab_resist_charm, ab_resist_berserk, ab_resist_poison, ab_resist_paralyse, ab_resist_sleep, ab_resist_confuse, ab_skill_seal_immune, ab_ability_seal_immune, ab_trap_immune, ab_no_smell}), 0, 0, 0, X, 0, X, beh_still, beh_still,
     "魔力で動く人形。?主人の代わりに?戦ってくれる。", {1, 0, 60, 40, 60}, 1},
    // slimes
    {1, P_SLIME, fam_row(0), 24, 1, 1, 1, IN({ab_split}), 0, 0, 0, R, 5, 183, beh_plain, beh_ally,
     "ぷるぷるした?ゼリー状の魔物。?叩くと分裂して増える。", {}, 0},
    {12, P_SLIME, fam_row(0), 24, 1, 1, 1, IN({ab_split}), 0, 0, 0, R, 6, 183, beh_plain, beh_ally,
     "力を蓄えたスライム。?見た目より打たれ強い。?叩くと分裂する。", {}, 0},
    {28, P_SLIME, fam_row(0), 24, 1, 1, 1, IN({ab_split, ab_regen_half}), 0, 0, 0, R, 7, 183, beh_plain, beh_ally,
     "選ばれし精鋭のスライム。?傷の治りが早く、?叩くと分裂する。", {}, 0},
    {50, P_SLIME, fam_row(0), 24, 1, 2, 1, IN({ab_split, ab_regen_half, ab_critical_guard}), 0, 0, 0, R, 8, 183, beh_plain, beh_ally,
     "スライムたちの英雄。?どんな攻撃にも耐え、?叩くと分裂する。", {}, 0},
    // shadows
    {3, P_SHADOW, fam_row(1), 16, 1, 1, 1, IN({}), 0, 0, 0, R, 5, 184, beh_erratic, beh_ally,
     "ゆらゆらと揺れる影。?気まぐれに動き回る。", {}, 0},
    {22, P_SHADOW, fam_row(1), 16, 1, 1, 1, IN({ab_hit_confuse}), 0, 0, 0, R, 6, 184, beh_erratic, beh_ally,
     "濃い闇をまとった影。?触れた相手を?混乱させることがある。", {}, 0},
    {45, P_SHADOW, fam_row(1), 16, 1, 2, 1, IN({ab_hit_confuse, ab_hit_confuse, ab_evasion}), 0, 0, 0, R, 7, 184, beh_erratic, beh_ally,
     "闇そのもののような影。?攻撃が当たりにくく、?触れた者を混乱させる。", {}, 0},
    // bombers
    {6, P_BOMBER, fam_row(2), 20, 1, 1, 1, IN({ab_blast_immune, ab_fire_explodes}), 88, 30, 0, R, 6, 185, beh_ranged, beh_ally_ranged,
     "爆弾を投げる魔物。?炎を受けると?自分も爆発する。", {}, 0},
    {26, P_BOMBER, fam_row(2), 20, 1, 1, 1, IN({ab_blast_immune, ab_fire_explodes}), 88, 35, 0, R, 7, 185, beh_ranged, beh_ally_ranged,
     "腕を磨いたボマー。?遠くからでも?正確に投げてくる。", {}, 0},
    {52, P_BOMBER, fam_row(2), 20, 1, 2, 1, IN({ab_blast_immune, ab_fire_explodes, ab_range_up}), 88, 40, 0, R, 8, 185, beh_ranged, beh_ally_ranged,
     "ボマーの頂点。?大量の爆弾を持ち歩き、?次々と投げてくる。", {}, 0},
    // mages
    {12, P_MAGE, fam_row(3), 16, 1, 2, 1, IN({}), 2, 30, 0, R, 8, X, beh_line, beh_ally_line,
     "修行中の魔法使い。火の玉を飛ばしてくる。", {}, 0},
    {29, P_MAGE, fam_row(3), 16, 1, 2, 1, IN({ab_guard_magic}), 3, 30, 0, R, 8, X, beh_line, beh_ally_line,
     "一人前の魔法使い。?大きな火の玉を?飛ばしてくる。", {}, 0},
    {38, P_MAGE, fam_row(3), 16, 1, 2, 1, IN({ab_guard_magic}), 17, 30, 0, R, 9, X, beh_line, beh_ally_line,
     "雷を操る魔法使い。一直線に雷を落としてくる。", {}, 0},
    {58, P_MAGE, fam_row(3), 16, 1, 2, 1, IN({ab_guard_magic, ab_guard_magic}), 9, 25, 0, R, 9, X, beh_room_special, beh_ally_line,
     "熟練の魔法使い。?部屋中を炎で焼き払う。", {}, 0},
    {65, P_MAGE, fam_row(3), 16, 1, 3, 1, IN({ab_guard_magic, ab_guard_magic, ab_fire_power}), 4, 30, 0, R, 10, X, beh_line, beh_ally_line,
     "火の魔法を極めかけた?魔法使い。?強烈な火の玉を放つ。", {}, 0},
    {80, P_MAGE, fam_row(3), 16, 1, 3, 1, IN({ab_guard_magic, ab_guard_magic, ab_fire_power, ab_skill_seal_immune}), 10, 30, 0, R, 10, X, beh_room_special, beh_ally,
     "大魔法使い。?部屋全体を?灼熱の炎で包み込む。", {}, 0},
    // imps
    {5, P_IMP, fam_row(4), 20, 1, 1, 1, IN({}), 45, 50, 0, R, 6, 186, beh_support_rise, beh_ally,
     "いたずら好きの小さな悪魔。仲間の力を高める。", {}, 0},
    {24, P_IMP, fam_row(4), 20, 1, 1, 1, IN({ab_see_invisible}), 47, 50, 0, R, 7, 186, beh_support_barrier, beh_ally,
     "仲間にバリアを?張る悪魔。?先に倒さないと厄介。", {}, 0},
    {46, P_IMP, fam_row(4), 16, 1, 2, 1, IN({ab_see_invisible, ab_resist_berserk}), 46, 50, 0, R, 8, 186, beh_support_speed, beh_ally,
     "上級の悪魔。?仲間を倍速にしてしまう。", {}, 0},
    // mouths
    {4, P_MOUTH, fam_row(5), 20, 1, 1, 1, IN({ab_catch_missiles}), 48, 15, 0, R, 8, 187, beh_catcher, beh_ally,
     "口が二つある魔物。?投げた物を?飲み込んでしまう。", {}, 0},
    {20, P_MOUTH, fam_row(5), 20, 1, 1, 1, IN({ab_catch_missiles}), 48, 20, 0, R, 10, 187, beh_catcher, beh_ally,
     "口が三つある魔物。?投げた物を?三つまで飲み込む。", {}, 0},
    {40, P_MOUTH, fam_row(5), 20, 1, 1, 1, IN({ab_catch_missiles, ab_guard_phys}), 48, 25, 0, R, 12, 187, beh_catcher, beh_ally,
     "口が四つある魔物。?何でも飲み込む?食いしん坊。", {}, 0},
    // berserkers
    {18, P_BERSERK, fam_row(6), 16, 1, 1, 1, IN({}), 0, 0, 0, R, 6, 191, beh_berserk, beh_ally,
     "戦いに狂った戦士。?敵も味方も?見境なく襲う。", {}, 0},
    {25, P_BERSERK, fam_row(6), 16, 1, 1, 1, IN({ab_critical}), 0, 0, 0, R, 6, 191, beh_berserk, beh_ally,
     "戦いに狂った戦士。?見境なく襲う。?会心の一撃に注意。", {}, 0},
    {32, P_BERSERK, fam_row(6), 16, 1, 1, 1, IN({ab_critical}), 1, 15, 0, R, 7, 191, beh_berserk, beh_ally,
     "狂った戦士。?周りの者すべてを?回転斬りで斬りつける。", {}, 0},
    {46, P_BERSERK, fam_row(6), 16, 1, 1, 1, IN({ab_critical, ab_hit_berserk}), 1, 15, 0, R, 7, 191, beh_berserk, beh_ally,
     "歴戦の狂戦士。?斬った相手を?狂戦士にしてしまう。", {}, 0},
    {59, P_BERSERK, fam_row(6), 16, 2, 1, 1, IN({ab_critical, ab_critical, ab_hit_berserk}), 1, 20, 0, R, 8, 191, beh_berserk, beh_ally,
     "血に飢えた狂戦士。その刃は容赦がない。", {}, 0},
    {72, P_BERSERK, fam_row(6), 16, 2, 1, 2, IN({ab_critical, ab_critical, ab_hit_berserk, ab_regen_half}), 1, 20, 0, R, 8, 191, beh_berserk, beh_ally,
     "狂気の極みの戦士。?傷を負っても?止まらない。", {}, 0},
    {90, P_BERSERK, fam_row(6), 16, 2, 2, 2, IN({ab_critical, ab_critical, ab_critical, ab_hit_berserk, ab_regen_half}), 1, 25, 0, R, 9, 191, beh_berserk, beh_ally,
     "伝説の狂戦士。?前に立つ者は?ことごとく斬られる。", {}, 0},
    // kirara
    {7, P_KIRARA, fam_row(7), 20, 1, 1, 1, IN({}), 42, 25, 0, R, 8, 188, beh_plain, beh_ally,
     "きらきら光る魔物。?ＭＰにダメージを?与えてくる。", {}, 0},
    {30, P_KIRARA, fam_row(7), 20, 1, 2, 1, IN({ab_hurt_mp}), 42, 25, 0, R, 9, 188, beh_plain, beh_ally,
     "光をまとったキララ。?たてがみのように輝き、?ＭＰを削ってくる。", {}, 0},
    {60, P_KIRARA, fam_row(7), 20, 1, 2, 1, IN({ab_hurt_mp, ab_guard_magic}), 42, 30, 0, R, 10, 188, beh_plain, beh_ally,
     "星のように輝くキララ。?ＭＰを大きく?削ってくる。", {}, 0},
    // carbuncles
    {9, P_CARBUNCLE, fam_row(8), 20, 1, 1, 1, IN({ab_reflect}), 79, 35, 0, R, 8, 189, beh_ranged, beh_ally_ranged,
     "額に宝石を持つ魔物。?魔法の矢を撃ち、?炎をはね返す。", {}, 0},
    {33, P_CARBUNCLE, fam_row(8), 20, 1, 2, 1, IN({ab_reflect}), 18, 35, 0, R, 9, 189, beh_ranged, beh_ally_ranged,
     "光の宝石を持つ?カーバンクル。?魔法の矢を撃ってくる。", {}, 0},
    {62, P_CARBUNCLE, fam_row(8), 20, 1, 2, 1, IN({ab_reflect, ab_guard_magic}), 89, 35, 0, R, 10, 189, beh_ranged, beh_ally_ranged,
     "星の宝石を持つ?カーバンクル。?星の光を自在に飛ばす。", {}, 0},
    // hunters
    {8, P_HUNTER, fam_row(9), 16, 1, 1, 1, IN({}), 50, 30, 0, 160, 25, X, beh_line, beh_ally_line,
     "弓を持った狩人。?まっすぐ矢を?撃ってくる。", {}, 0},
    {20, P_HUNTER, fam_row(9), 16, 1, 1, 1, IN({}), 51, 30, 0, 161, 25, X, beh_line, beh_ally_line,
     "銀の矢を使う狩人。?アンデッドには?特に手ごわい。", {}, 0},
    {35, P_HUNTER, fam_row(9), 16, 1, 1, 2, IN({ab_sure_shot}), 52, 30, 0, 162, 25, X, beh_line, beh_ally_line,
     "状態変化の矢を?使う狩人。?その矢は必ず命中する。", {}, 0},
    {55, P_HUNTER, fam_row(9), 16, 1, 1, 2, IN({ab_sure_shot, ab_range_up}), 54, 30, 0, 164, 25, X, beh_line, beh_ally_line,
     "鉄の矢を使う腕利きの狩人。", {}, 0},
    {75, P_HUNTER, fam_row(9), 16, 2, 1, 2, IN({ab_sure_shot, ab_range_up, ab_guard_missile}), 53, 30, 0, 163, 25, X, beh_line, beh_ally_line,
     "狩人の頂点。?貫通の矢で?並んだ者を射抜く。", {}, 0},
    // archers
    {11, P_ARCHER, fam_row(10), 16, 1, 1, 1, IN({}), 49, 30, 0, 160, 20, X, beh_line, beh_ally_line,
     "いろいろな矢を?撃ってくる弓兵。", {}, 0},
    {34, P_ARCHER, fam_row(10), 16, 1, 1, 1, IN({ab_two_moves}), 49, 30, 0, 165, 20, X, beh_line, beh_ally_line,
     "素早い弓兵。?１ターンに２回?移動する。", {}, 0},
    {64, P_ARCHER, fam_row(10), 16, 1, 1, 2, IN({ab_double_speed}), 55, 30, 0, 165, 20, X, beh_line, beh_ally_line,
     "二本の矢をつがえる?弓兵。火炎の矢を?１ターンに２回撃つ。", {}, 0},
    // swords
    {13, P_SWORD, fam_row(11), 16, 1, 1, 1, IN({ab_critical}), 28, 15, 0, R, 8, X, beh_plain, beh_ally,
     "ひとりでに動く剣。まっすぐ走って斬りかかってくる。", {}, 0},
    {36, P_SWORD, fam_row(11), 16, 1, 1, 1, IN({ab_critical, ab_critical}), 28, 15, 0, R, 8, X, beh_plain, beh_ally,
     "殺意に満ちた剣。?会心の一撃を?出しやすい。", {}, 0},
    {66, P_SWORD, fam_row(11), 16, 2, 1, 1, IN({ab_critical, ab_critical, ab_attack_reach2}), 35, 15, 0, R, 9, X, beh_plain, beh_ally,
     "悪魔の宿った剣。?防御を無視した?必殺攻撃を放つ。", {}, 0},
    // armours
    {15, P_ARMOUR, fam_row(12), 12, 2, 1, 1, IN({ab_ds_on_death}), 22, 15, 0, R, 8, X, beh_plain, beh_ally,
     "中身のない動く鎧。?倒すと中から?ダークストーカーが出る。", {}, 0},
    {40, P_ARMOUR, fam_row(12), 12, 2, 1, 2, IN({ab_ds_on_death, ab_guard_phys}), 22, 15, 0, R, 8, X, beh_plain, beh_ally,
     "戦うための鎧。倒すと中からダークストーカーが現れる。", {}, 0},
    {70, P_ARMOUR, fam_row(12), 12, 3, 1, 2, IN({ab_ds_on_death, ab_guard_phys, ab_guard_phys}), 22, 20, 0, R, 9, X, beh_plain, beh_ally,
     "悪魔に憑かれた鎧。?倒すと中から?ダークストーカーが出る。", {}, 0},
    // golems
    {17, P_GOLEM, fam_row(13), 8, 2, 1, 2, IN({ab_stone_body, ab_knockback_immune}), 29, 20, 0, R, 8, X, beh_plain, beh_ally,
     "石でできた人形。?重くて吹き飛ばせない。", {}, 0},
    {44, P_GOLEM, fam_row(13), 8, 3, 1, 2, IN({ab_stone_body, ab_knockback_immune}), 29, 20, 0, R, 9, X, beh_plain, beh_ally,
     "エメラルドでできた?ゴーレム。?とても硬い。", {}, 0},
    {74, P_GOLEM, fam_row(13), 8, 3, 2, 3, IN({ab_stone_body, ab_knockback_immune, ab_guard_phys}), 29, 20, 0, R, 10, X, beh_plain, beh_ally,
     "ダイヤモンドでできた?ゴーレム。?ほとんど攻撃が通らない。", {}, 0},
    // snakes
    {2, P_SNAKE, fam_row(14), 24, 1, 1, 1, IN({ab_hit_poison}), 27, 20, 0, R, 5, 190, beh_plain, beh_ally,
     "毒牙を持つヘビ。噛まれると毒を受けることがある。", {}, 0},
    {19, P_SNAKE, fam_row(14), 24, 1, 1, 1, IN({ab_hit_poison, ab_hit_poison}), 27, 20, 0, R, 6, 190, beh_plain, beh_ally,
     "大きなヘビ。?締め付けと毒牙が?武器。", {}, 0},
    {42, P_SNAKE, fam_row(14), 24, 1, 1, 1, IN({ab_hit_poison, ab_hit_poison, ab_hit_poison, ab_resist_poison}), 27, 25, 0, R, 7, 190, beh_plain, beh_ally,
     "猛毒のヘビ。噛まれるとほぼ確実に毒を受ける。", {}, 0},
    // ghosts
    {10, P_GHOST, fam_row(15), 16, 3, 1, 3, IN({ab_undead, ab_wall_walk}), 0, 0, 0, R, 6, X, beh_erratic_roamer, beh_ally,
     "さまよう亡霊。?壁を通り抜け、?気まぐれに漂う。", {}, 0},
    {38, P_GHOST, fam_row(15), 16, 3, 1, 3, IN({ab_undead, ab_wall_walk}), 39, 20, 0, R, 7, X, beh_erratic_roamer, beh_ally,
     "生者をうらやむ亡霊。ＨＰを吸い取ってくる。", {}, 0},
    {68, P_GHOST, fam_row(15), 16, 3, 2, 3, IN({ab_undead, ab_wall_walk, ab_see_invisible}), 39, 25, 0, R, 8, X, beh_erratic_roamer, beh_ally,
     "恐ろしい亡霊。?ＨＰを吸い取り、?壁の中から襲ってくる。", {}, 0},
    // trees
    {5, P_TREE, fam_row(16), 8, 1, 0, 1, IN({ab_regen_half}), 36, 20, 0, R, 6, 192, beh_plain, beh_ally,
     "歩き回る樹。?傷の治りが早い。", {}, 0},
    {27, P_TREE, fam_row(16), 8, 1, 0, 1, IN({ab_regen_half, ab_counter_small}), 36, 20, 0, R, 7, 192, beh_plain, beh_ally,
     "怒りに燃える樹。?攻撃した相手に?反撃する。", {}, 0},
    {54, P_TREE, fam_row(16), 8, 2, 0, 1, IN({ab_regen_half, ab_counter_large}), 57, 30, 0, R, 8, 192, beh_line, beh_ally_line,
     "殺意を持った樹。低下の草を投げつけてくる。", {}, 0},
    // scorpions
    {8, P_SCORPION, fam_row(17), 24, 1, 1, 1, IN({ab_hit_poison}), 27, 20, 0, R, 6, 193, beh_plain, beh_ally,
     "毒の尾を持つサソリ。", {}, 0},
    {31, P_SCORPION, fam_row(17), 24, 1, 1, 1, IN({ab_hit_confuse}), 6, 20, 0, R, 7, 193, beh_plain, beh_ally,
     "混乱させる尾を持つ?サソリ。", {}, 0},
    {58, P_SCORPION, fam_row(17), 24, 1, 1, 1, IN({ab_hit_charm}), 66, 20, 0, R, 8, 193, beh_plain, beh_ally,
     "魅了の尾を持つサソリ。?魅了されると?味方を襲ってしまう。", {}, 0},
    // dogs
    {3, P_DOG, fam_row(18), 20, 1, 1, 1, IN({}), 0, 0, 0, R, 5, 194, beh_plain, beh_ally,
     "戦いのために育てられた犬。", {}, 0},
    {21, P_DOG, fam_row(18), 20, 1, 1, 1, IN({ab_two_moves}), 0, 0, 0, R, 6, 194, beh_plain, beh_ally,
     "白い牙の狼。?素早く動き回る。", {}, 0},
    {43, P_DOG, fam_row(18), 20, 1, 1, 1, IN({ab_two_moves, ab_fire_body}), 2, 15, 0, R, 7, 194, beh_plain, beh_ally,
     "地獄の猟犬。炎の体を持ち、火の玉を吐く。", {}, 0},
    {77, P_DOG, fam_row(18), 12, 2, 1, 1, IN({ab_double_speed, ab_fire_body}), 3, 20, 0, R, 8, 194, beh_plain, beh_ally,
     "三つの頭を持つ冥界の番犬。１ターンに２回行動する。", {}, 0},
    // flames
    {6, P_FLAME, fam_row(19), 20, 1, 2, 1, IN({ab_fire_body}), 2, 20, 0, R, 6, 195, beh_plain, beh_ally,
     "ゆらめく炎の精。炎の攻撃は効かない。", {}, 0},
    {23, P_FLAME, fam_row(19), 20, 1, 2, 1, IN({ab_fire_body}), 3, 20, 0, R, 7, 195, beh_plain, beh_ally,
     "ざわめく炎の精。大きな火の玉を放つ。", {}, 0},
    {48, P_FLAME, fam_row(19), 20, 1, 2, 1, IN({ab_fire_body, ab_fire_power}), 8, 20, 0, R, 8, 195, beh_plain, beh_ally,
     "とどろく炎の精。?炸裂する炎を放つ。", {}, 0},
    {78, P_FLAME, fam_row(19), 20, 1, 3, 1, IN({ab_fire_body, ab_fire_power, ab_fire_power}), 4, 25, 0, R, 9, 195, beh_plain, beh_ally,
     "うごめく炎の精。?すべてを焼き尽くす?炎を放つ。", {}, 0},
    // dragons
    {30, P_DRAGON, fam_row(20), 4, 2, 2, 2, IN({ab_critical_guard}), 3, 25, 0, R, 10, 196, beh_line, beh_ally_line,
     "巨大な竜。?まっすぐに炎を吐く。", {}, 0},
    {60, P_DRAGON, fam_row(20), 4, 2, 2, 2, IN({ab_critical_guard, ab_critical_guard, ab_fire_power}), 4, 25, 0, R, 12, 196, beh_line, beh_ally_line,
     "長い時を生きた竜。?吐く炎は?すさまじい。", {}, 0},
    {92, P_DRAGON, fam_row(20), 4, 3, 2, 2, IN({ab_critical_guard, ab_critical_guard, ab_fire_power, ab_fire_power, ab_blast_immune}), 38, 30, 0, R, 15, 196, beh_line, beh_ally_line,
     "混沌の竜。暗黒の炎を吐く。", {}, 0},
    // beholders
    {16, P_BEHOLDER, fam_row(21), 16, 1, 2, 1, IN({ab_see_invisible}), 58, 20, 0, R, 8, 197, beh_plain, beh_ally,
     "大きな目玉の魔物。?にらまれると?指輪が呪われる。", {}, 0},
    {42, P_BEHOLDER, fam_row(21), 16, 1, 2, 1, IN({ab_see_invisible, ab_guard_magic}), 59, 20, 0, R, 9, 197, beh_plain, beh_ally,
     "邪悪な目玉の魔物。?呪いの眼で?にらんでくる。", {}, 0},
    {72, P_BEHOLDER, fam_row(21), 16, 1, 3, 1, IN({ab_see_invisible, ab_guard_magic, ab_guard_magic}), 37, 25, 0, R, 10, 197, beh_plain, beh_ally,
     "死を呼ぶ目玉の魔物。魔力を下げてくる。", {}, 0},
    // monkeys
    {10, P_MONKEY, fam_row(22), 20, 1, 1, 1, IN({}), 60, 40, 0, 176, 30, 198, beh_carrier_line, beh_ally,
     "手癖の悪いサル。?持ち物を盗んで?逃げていく。", {}, 0},
    {32, P_MONKEY, fam_row(22), 20, 1, 1, 1, IN({ab_two_moves}), 11, 40, 0, 176, 30, 198, beh_carrier_line, beh_ally,
     "お金を盗むサル。?盗むとすばやく逃げる。", {}, 0},
    {61, P_MONKEY, fam_row(22), 20, 1, 1, 1, IN({ab_two_moves, ab_evasion}), 60, 45, 0, 176, 30, 198, beh_carrier_line, beh_ally,
     "乱暴なサル。?持ち物を奪い取って?逃げていく。", {}, 0},
    // horses
    {14, P_HORSE, fam_row(23), 12, 1, 1, 1, IN({ab_two_moves}), 0, 0, 0, R, 8, 199, beh_plain, beh_ally,
     "翼を持つ馬。?素早く空を駆ける。", {}, 0},
    {39, P_HORSE, fam_row(23), 12, 1, 2, 1, IN({ab_two_moves, ab_regen_half}), 19, 20, 0, R, 9, 199, beh_plain, beh_ally,
     "一本角の馬。?傷を癒す力を持つ。", {}, 0},
    {69, P_HORSE, fam_row(23), 12, 2, 2, 1, IN({ab_double_speed}), 1, 20, 0, R, 10, 199, beh_plain, beh_ally,
     "三本角の馬。荒々しく周りを蹴散らす。", {}, 0},
    // fairies
    {4, P_FAIRY, fam_row(24), 28, 1, 1, 1, IN({}), 64, 60, 0, R, 8, 200, beh_healer, beh_ally_healer,
     "小さな妖精。傷ついた魔物を癒してしまう。", {}, 0},
    {29, P_FAIRY, fam_row(24), 28, 1, 2, 1, IN({ab_evasion}), 64, 60, 0, R, 9, 200, beh_healer, beh_ally_healer,
     "森の妖精。仲間の傷を癒す。", {}, 0},
    {57, P_FAIRY, fam_row(24), 28, 1, 2, 1, IN({ab_evasion, ab_mp_regen}), 63, 60, 0, R, 10, 200, beh_healer, beh_ally_healer,
     "風の精霊。癒しの風で周りの魔物を回復する。", {}, 0},
    // screamers
    {9, P_SCREAMER, fam_row(25), 16, 1, 1, 1, IN({}), 65, 15, 0, R, 6, 201, beh_plain, beh_ally,
     "大声で叫ぶ魔物。?叫び声で仲間を呼ぶ。", {}, 0},
    {35, P_SCREAMER, fam_row(25), 16, 1, 1, 1, IN({}), 65, 20, 0, R, 7, 201, beh_plain, beh_ally,
     "悲しげに泣く魔物。泣き声で仲間を呼ぶ。", {}, 0},
    {65, P_SCREAMER, fam_row(25), 16, 1, 2, 1, IN({ab_regen_half}), 65, 25, 0, R, 8, 201, beh_plain, beh_ally,
     "嘆き続ける魔物。?嘆きを聞いた仲間が?集まってくる。", {}, 0},
    // sharks
    {12, P_SHARK, fam_row(26), 16, 1, 1, 1, IN({ab_water_walk}), 0, 0, 0, R, 6, 202, beh_jumper, beh_ally,
     "水の中を泳ぐサメ。?相手を飛び越えて?襲いかかる。", {}, 0},
    {41, P_SHARK, fam_row(26), 16, 1, 1, 1, IN({ab_water_walk, ab_critical}), 0, 0, 0, R, 7, 202, beh_jumper, beh_ally,
     "サメの王。?鋭い歯で食らいつく。", {}, 0},
    {71, P_SHARK, fam_row(26), 12, 2, 1, 1, IN({ab_water_walk, ab_critical, ab_critical}), 0, 0, 0, R, 8, 202, beh_jumper, beh_ally,
     "太古の巨大ザメ。?一噛みで大きな?ダメージを与える。", {}, 0},
    // gels
    {11, P_GEL, fam_row(27), 24, 2, 0, 2, IN({}), 44, 20, 0, R, 6, 203, beh_plain, beh_ally,
     "どろどろした魔物。?触れた物を腐らせる。", {}, 0},
    {37, P_GEL, fam_row(27), 24, 3, 0, 2, IN({ab_rot_immune}), 44, 20, 0, R, 7, 203, beh_plain, beh_ally,
     "大きなゲル。打撃はほとんど効かないが魔法には弱い。", {}, 0},
    {67, P_GEL, fam_row(27), 24, 3, 0, 3, IN({ab_rot_immune, ab_regen_half}), 44, 25, 0, R, 8, 203, beh_plain, beh_ally,
     "巨大なゲル。?打撃も矢も?ほとんど効かない。", {}, 0},
    // squids
    {13, P_SQUID, fam_row(28), 20, 1, 1, 1, IN({ab_water_walk}), 24, 20, 0, R, 6, 204, beh_plain, beh_ally,
     "陸に上がったイカ。?墨を吹いて?相手を眠らせる。", {}, 0},
    {40, P_SQUID, fam_row(28), 20, 1, 1, 1, IN({ab_water_walk, ab_hit_paralyse}), 16, 20, 0, R, 7, 204, beh_plain, beh_ally,
     "しびれる触手を持つイカ。", {}, 0},
    {70, P_SQUID, fam_row(28), 20, 1, 2, 1, IN({ab_water_walk, ab_hit_paralyse, ab_guard_magic}), 37, 20, 0, R, 8, 204, beh_plain, beh_ally,
     "魔力を持ったイカ。?相手の魔力を?下げてくる。", {}, 0},
    // ants
    {7, P_ANT, fam_row(29), 24, 1, 1, 1, IN({ab_guard_phys}), 0, 0, 0, R, 6, 205, beh_plain, beh_ally,
     "硬い殻を持つアリ。?集団で襲ってくる。", {}, 0},
    {33, P_ANT, fam_row(29), 24, 1, 1, 1, IN({ab_guard_phys, ab_guard_phys}), 65, 15, 0, R, 7, 205, beh_plain, beh_ally,
     "兵隊アリを率いる?アリ。仲間を呼ぶ。", {}, 0},
    {63, P_ANT, fam_row(29), 20, 2, 1, 1, IN({ab_guard_phys, ab_guard_phys, ab_guard_phys}), 65, 20, 0, R, 8, 205, beh_plain, beh_ally,
     "アリの軍団の将軍。?次々と仲間を呼ぶ。", {}, 0},
    // turtles
    {15, P_TURTLE, fam_row(30), 24, 2, 1, 2, IN({ab_counter_small}), 22, 15, 0, R, 7, 206, beh_plain, beh_ally,
     "とげのある甲羅の?カメ。攻撃した相手に?ダメージを返す。", {}, 0},
    {45, P_TURTLE, fam_row(30), 24, 3, 1, 2, IN({ab_counter_large}), 22, 15, 0, R, 8, 206, beh_plain, beh_ally,
     "とげとげ甲羅のカメ。?受けたダメージの?多くを返す。", {}, 0},
    {76, P_TURTLE, fam_row(30), 24, 3, 1, 3, IN({ab_counter_full}), 22, 20, 0, R, 9, 206, beh_plain, beh_ally,
     "針だらけの甲羅の?カメ。受けた痛みを?そのまま返す。", {}, 0},
    // goblins
    {2, P_GOBLIN, fam_row(31), 20, 1, 1, 1, IN({}), 61, 60, 0, R, 15, 207, beh_collect_throw, beh_ally,
     "小鬼。落ちている物を拾って投げつけてくる。", {}, 0},
    {24, P_GOBLIN, fam_row(31), 20, 1, 1, 1, IN({ab_range_up}), 61, 60, 0, R, 15, 207, beh_collect_throw, beh_ally,
     "大柄な小鬼。?拾った物を?遠くまで投げる。", {}, 0},
    {53, P_GOBLIN, fam_row(31), 16, 1, 1, 1, IN({ab_range_up, ab_critical}), 62, 60, 0, R, 20, 207, beh_collect_cast, beh_ally,
     "小鬼の王。?拾った物を?どこからでも投げつける。", {}, 0},
    // tyrannos
    {25, P_TYRANNO, fam_row(32), 4, 2, 1, 1, IN({}), 68, 50, 0, R, 10, 208, beh_meat_eater, beh_ally,
     "肉が大好きな恐竜。?落ちている肉を?食べてしまう。", {}, 0},
    {56, P_TYRANNO, fam_row(32), 4, 2, 1, 1, IN({ab_critical}), 68, 50, 0, R, 12, 208, beh_meat_eater, beh_ally,
     "巨大な恐竜。?強烈な噛みつきで?襲ってくる。", {}, 0},
    {88, P_TYRANNO, fam_row(32), 4, 3, 1, 2, IN({ab_critical, ab_critical, ab_regen_half}), 68, 50, 0, R, 15, 208, beh_meat_eater, beh_ally,
     "地上最大の恐竜。?あらゆる物を?食らい尽くす。", {}, 0},
    // 112 dark stalker, 113 bomb, 114 sealed stone
    {30, P_FIXED, look_row(103), 16, 4, 4, 4, IN({ab_undead}), 69, 100, 0, X, 0, X, beh_stalker, beh_ally,
     "鎧に潜んでいた闇。?近くの魔物に?乗り移ろうとする。", {5, 0, 80, 40, 90}, 100},
    {1, P_FIXED, look_row(134), 20, 4, 4, 4, IN({}), 0, 0, 0, X, 0, X, beh_still, beh_still,
     "火のついた爆弾。?時間が来ると?爆発する。", {999, 0, 1, 1, 1}, 1},
    {1, P_FIXED, look_row(135), 20, 4, 4, 4, IN({}), 0, 0, 0, X, 0, X, beh_still, beh_still,
     "魔物を封じ込めた石。時間が来ると中の魔物が出てくる。", {999, 0, 1, 1, 1}, 1},
    // 115-142 den owners
    {20, P_SLIME, look_row(99), 8, 1, 1, 1, IN({ab_split, ab_split, ab_regen_half}), 0, 0, 0, X, 0, 183, beh_plain, beh_ally,
     "スライムたちの母。?叩くとどんどん?分裂する。", {}, 0},
    {55, P_SLIME, look_row(99), 8, 2, 2, 1, IN({ab_split, ab_split, ab_regen_half, ab_regen_one}), 0, 0, 0, X, 0, 183, beh_plain, beh_ally,
     "スライムの女王。?叩くと次々に分裂し、?すぐに傷も治る。", {}, 0},
    {30, P_BOMBER, fam_row(2), 12, 1, 1, 1, IN({ab_blast_immune, ab_fire_explodes, ab_range_up}), 88, 50, 0, X, 0, X, beh_plain, beh_ally,
     "爆弾が大好きな魔物。?爆弾をいくらでも?投げてくる。", {}, 0},
    {50, P_ARMOUR, fam_row(12), 8, 3, 1, 2, IN({ab_ds_on_death, ab_ds_on_death, ab_ds_on_death, ab_ds_on_death, ab_ds_on_death, ab_ds_on_death, ab_ds_on_death, ab_ds_on_death, ab_ds_on_death, ab_ds_on_death, ab_guard_phys}), 22, 20, 0, X, 0, X, beh_plain, beh_ally,
     "死神の鎧。?倒すと中から大量の?ダークストーカーが出る。", {}, 0},
    {45, P_MOUTH, fam_row(5), 8, 1, 1, 1, IN({ab_catch_missiles, ab_guard_phys, ab_guard_phys}), 48, 30, 0, X, 0, X, beh_plain, beh_ally,
     "口が十もある魔物。?投げた物を?十個まで飲み込む。", {}, 0},
    {60, P_SHADOW, look_row(104), 8, 1, 2, 1, IN({ab_hit_confuse, ab_hit_confuse, ab_evasion, ab_see_invisible}), 0, 0, 0, X, 0, X, beh_opener_erratic, beh_ally,
     "闇の王。?気まぐれに暴れ回り、?触れた者を混乱させる。", {}, 0},
    {70, P_IMP, look_row(104), 8, 2, 2, 1, IN({ab_see_invisible, ab_resist_berserk, ab_regen_half}), 1, 20, 0, X, 0, X, beh_opener, beh_ally,
     "上位の悪魔。強大な力でなぎ払う。", {}, 0},
    {65, P_FLAME, fam_row(19), 8, 1, 3, 1, IN({ab_fire_body, ab_fire_power, ab_fire_power, ab_blast_immune}), 10, 30, 0, X, 0, X, beh_line, beh_ally,
     "炎の王。?部屋中を炎の海に?変える。", {}, 0},
    {50, P_SQUID, look_row(107), 8, 1, 1, 1, IN({ab_water_walk, ab_hit_paralyse, ab_hit_paralyse, ab_regen_half}), 16, 25, 0, X, 0, X, beh_plain, beh_ally,
     "海の巨大な怪物。長い触手で相手をしびれさせる。", {}, 0},
    {35, P_SHARK, fam_row(26), 8, 1, 1, 1, IN({ab_water_walk, ab_critical, ab_two_moves}), 0, 0, 0, X, 0, X, beh_jumper, beh_ally,
     "大きな吸盤を持つ魚。?飛び越えて?襲いかかってくる。", {}, 0},
    {75, P_DRAGON, look_row(110), 4, 3, 2, 2, IN({ab_critical_guard, ab_critical_guard, ab_fire_power, ab_fire_power}), 4, 30, 0, X, 0, X, beh_line, beh_ally_line,
     "財宝を守る竜。?すさまじい炎を吐く。", {}, 0},
    {90, P_DRAGON, look_row(110), 4, 3, 3, 2, IN({ab_critical_guard, ab_critical_guard, ab_fire_power, ab_fire_power, ab_fire_power, ab_blast_immune}), 38, 30, 0, X, 0, X, beh_plain, beh_ally,
     "竜の女神。?暗黒の炎で?すべてを焼く。", {}, 0},
    {40, P_GOLEM, look_row(113), 4, 2, 1, 2, IN({ab_knockback_immune, ab_critical}), 29, 25, 0, X, 0, X, beh_plain, beh_ally,
     "一つ目の巨人。怪力で相手を突き飛ばす。", {}, 0},
    {80, P_GOLEM, look_row(113), 4, 3, 2, 3, IN({ab_stone_body, ab_knockback_immune, ab_guard_phys, ab_guard_phys}), 29, 25, 0, X, 0, X, beh_plain, beh_ally,
     "動く巨像。ほとんどの攻撃を受けつけない。", {}, 0},
    {55, P_HORSE, fam_row(23), 8, 1, 2, 1, IN({ab_double_speed, ab_hit_sleep}), 24, 25, 0, X, 0, X, beh_plain, beh_ally,
     "悪夢の馬。?相手を眠りに誘う。", {}, 0},
    {45, P_DOG, look_row(116), 12, 1, 1, 1, IN({ab_double_speed}), 0, 0, 0, X, 0, X, beh_plain, beh_ally,
     "冥府の番犬。目にも止まらぬ速さで襲う。", {}, 0},
    {85, P_DOG, look_row(116), 8, 2, 2, 1, IN({ab_double_speed, ab_critical, ab_critical}), 1, 20, 0, X, 0, X, beh_plain, beh_ally,
     "神をも喰らう狼。?周りのすべてを?噛み砕く。", {}, 0},
    {60, P_CARBUNCLE, look_row(116), 12, 2, 2, 2, IN({ab_reflect, ab_guard_magic, ab_guard_magic}), 0, 0, 0, X, 0, X, beh_opener, beh_ally,
     "全身が宝石の獣。?倒すと宝石のような?物を落とすという。", {}, 0},
    {50, P_ANT, fam_row(29), 12, 2, 1, 1, IN({ab_guard_phys, ab_guard_phys}), 65, 30, 0, X, 0, X, beh_room_special, beh_ally,
     "アリの女王。?次から次へと?兵隊を呼ぶ。", {}, 0},
    {70, P_SWORD, fam_row(11), 12, 2, 1, 1, IN({ab_critical, ab_critical, ab_attack_reach2, ab_sure_hit}), 35, 20, 0, X, 0, X, beh_line, beh_ally_line,
     "剣の精。?その一撃は?必ず当たる。", {}, 0},
    {55, P_HUNTER, fam_row(9), 12, 1, 1, 2, IN({ab_sure_shot}), 65, 30, 0, X, 0, X, beh_room_special, beh_ally,
     "獣を操る者。?部屋にいる獣たちを?呼び寄せる。", {}, 0},
    {85, P_MAGE, look_row(119), 12, 1, 3, 1, IN({ab_guard_magic, ab_guard_magic, ab_fire_power, ab_skill_seal_immune, ab_ability_seal_immune}), 41, 30, 0, X, 0, X, beh_room_special, beh_ally_line,
     "闇に堕ちた魔道師。部屋中に暗黒の流星を降らせる。", {}, 0},
    {40, P_KIRARA, fam_row(7), 12, 1, 2, 1, IN({ab_hurt_mp, ab_guard_magic}), 42, 35, 0, X, 0, X, beh_plain, beh_ally,
     "キララの王。まばゆく輝き、ＭＰを削ってくる。", {}, 0},
    {45, P_TREE, fam_row(16), 4, 2, 0, 1, IN({ab_regen_half, ab_regen_half, ab_counter_small}), 36, 25, 0, X, 0, X, beh_line, beh_ally_line,
     "森の長老の樹。?いくら傷つけても?すぐに治る。", {}, 0},
    {65, P_ARCHER, fam_row(10), 12, 1, 1, 3, IN({ab_sure_shot, ab_range_up, ab_double_speed}), 55, 35, 0, X, 0, X, beh_line, beh_ally_line,
     "魔弾を放つ射手。１ターンに２回、火炎の矢を撃つ。", {}, 0},
    {35, P_GEL, look_row(122), 12, 3, 0, 2, IN({ab_rot_immune, ab_hit_paralyse}), 44, 25, 0, X, 0, X, beh_plain, beh_ally,
     "触手を持つ魔物。?触れた者を?しびれさせる。", {}, 0},
    {75, P_GHOST, fam_row(15), 12, 3, 2, 3, IN({ab_undead, ab_wall_walk, ab_see_invisible, ab_undead_heal}), 39, 30, 0, X, 0, X, beh_plain, beh_ally,
     "魂を喰らう亡霊。?ＨＰを吸い取って?自分の力にする。", {}, 0},
    {95, P_SHADOW, look_row(125), 8, 2, 3, 2, IN({ab_evasion, ab_see_invisible, ab_hit_confuse, ab_ability_seal_immune}), 0, 0, 0, X, 0, X, beh_opener, beh_ally,
     "闇の王女。?すべての闇を従える。", {}, 0},
    // 143-173 story monsters
    {12, P_WARRIOR, look_row(128), 16, 1, 1, 1, IN({}), 60, 30, 0, X, 0, X, beh_carrier_line, beh_ally,
     "盗賊団の親分。?子分を引き連れて?悪さをする。", {}, 0},
    {8, P_MONKEY, look_row(128), 16, 1, 1, 1, IN({}), 11, 30, 0, X, 0, X, beh_line, beh_ally,
     "盗賊団の子分。お金をかすめ取る。", {}, 0},
    {8, P_MONKEY, look_row(128), 16, 1, 1, 1, IN({}), 60, 30, 0, X, 0, X, beh_carrier_line, beh_ally,
     "盗賊団の子分。?持ち物を?かすめ取る。", {}, 0},
    {20, P_FIXED, look_row(136), 16, 2, 1, 1, IN({ab_critical, ab_sure_hit}), 82, 30, 0, X, 0, X, beh_room_special, beh_ally,
     "首切りのために?作られた?からくり人形六号機。", {300, 60, 150, 40, 120}, 0},
    {30, P_CASTER, player_row(5), 16, 1, 2, 1, IN({ab_guard_magic, ab_resist_sleep}), 82, 100, 0, X, 0, X, beh_boss147, beh_ally,
     "魔法使いの少女。", {}, 0},
    {35, P_FIXED, look_row(137), 16, 2, 1, 1, IN({ab_critical, ab_critical, ab_sure_hit}), 82, 30, 0, X, 0, X, beh_room_special, beh_ally,
     "首切りのために?作られた?からくり人形九号機。", {450, 80, 220, 50, 160}, 0},
    {40, P_CASTER, look_row(141), 16, 1, 2, 1, IN({ab_guard_magic, ab_ability_seal_immune}), 3, 30, 0, X, 0, X, beh_plain, beh_ally,
     "謎めいた魔女。", {}, 0},
    {55, P_CASTER, player_row(5), 16, 1, 2, 1, IN({ab_guard_magic, ab_resist_sleep, ab_fire_power}), 82, 100, 0, X, 0, X, beh_boss147, beh_ally,
     "魔法使いの少女。?以前より?腕を上げている。", {}, 0},
    {45, P_WARRIOR, player_row(4), 16, 2, 1, 1, IN({ab_resist_paralyse, ab_evasion, ab_down_immune}), 1, 20, 0, X, 0, X, beh_line, beh_ally,
     "大剣を振るう女戦士。", {}, 0},
    {60, P_WARRIOR, player_row(4), 16, 2, 1, 1, IN({ab_resist_paralyse, ab_evasion, ab_down_immune, ab_critical}), 1, 25, 0, X, 0, X, beh_line, beh_ally,
     "大剣を振るう女戦士。本気を出している。", {}, 0},
    {80, P_FIXED, look_row(142), 0, 2, 2, 2, IN({ab_knockback_immune, ab_ability_seal_immune, ab_skill_seal_immune}), 82, 100, 0, X, 0, X, beh_boss153, beh_ally,
     "巨大な機械の本体。パーツを守りながら攻撃してくる。", {999, 300, 300, 300, 200}, 0},
    {70, P_FIXED, look_row(143), 8, 2, 2, 2, IN({ab_knockback_immune}), 17, 30, 0, X, 0, X, beh_line, beh_ally,
     "機械の一部。?雷を撃ってくる。", {500, 200, 200, 250, 150}, 0},
    {70, P_FIXED, look_row(144), 8, 2, 2, 2, IN({ab_knockback_immune}), 82, 30, 0, X, 0, X, beh_room_special, beh_ally,
     "機械の一部。?部屋中に炎を放つ。", {500, 200, 200, 250, 150}, 0},
    {70, P_FIXED, look_row(145), 8, 2, 2, 2, IN({ab_knockback_immune}), 0, 0, 0, X, 0, X, beh_plain, beh_ally,
     "機械の一部。?力任せに?殴りかかってくる。", {600, 0, 280, 50, 150}, 0},
    {50, P_FIXED, look_row(146), 12, 2, 1, 2, IN({ab_knockback_immune, ab_wall_walk}), 82, 20, 0, X, 0, X, beh_room_special, beh_ally,
     "地面を掘り進む機械。?壁を壊しながら?迫ってくる。", {700, 100, 250, 60, 130}, 0},
    {60, P_WARRIOR, player_row(0), 16, 1, 1, 1, IN({ab_bane_ailing, ab_inspect_monster, ab_range_up}), 28, 20, 0, X, 0, X, beh_line, beh_ally,
     "剣を使う少年。", {}, 0},
    {60, P_WARRIOR, player_row(2), 16, 2, 1, 1, IN({ab_resist_poison, ab_critical, ab_critical_guard, ab_ability_seal_immune}), 29, 20, 0, X, 0, X, beh_plain, beh_ally,
     "大柄な戦士。", {}, 0},
    {65, P_CASTER, player_row(1), 16, 1, 2, 1, IN({ab_cost_fire, ab_cost_light, ab_resist_confuse, ab_resist_berserk}), 82, 100, 0, X, 0, X, beh_boss160, beh_ally,
     "炎の魔法を使う少女。", {}, 0},
    {65, P_CASTER, player_row(3), 16, 1, 2, 1, IN({ab_cost_dark, ab_skill_seal_immune, ab_staff_free}), 38, 30, 0, X, 0, X, beh_line, beh_ally,
     "闇の魔法を使う。", {}, 0},
    {85, P_CASTER, look_row(148), 8, 2, 3, 2, IN({ab_guard_magic, ab_see_invisible, ab_ability_seal_immune, ab_skill_seal_immune}), 82, 100, 0, X, 0, X, beh_boss162, beh_ally,
     "闇の力を操る魔族。", {}, 0},
    // 163: raz as the companion item; rank 0, no experience.
    {30, P_PLAIN, player_row(3), 16, 1, 1, 1, IN({ab_charm, ab_ability_seal_immune, ab_resist_charm, ab_no_smell}), 0, 0, 0, X, 0, X, beh_boss162, beh_ally,
     "いつも一緒にいる相棒。", {}, 0},
    {65, P_FIXED, look_row(138), 16, 2, 1, 1, IN({ab_critical, ab_critical, ab_sure_hit, ab_two_moves}), 82, 30, 0, X, 0, X, beh_room_special, beh_ally,
     "首切りのために?作られた?からくり人形十二号機。", {650, 100, 320, 60, 220}, 0},
    {75, P_FIXED, look_row(139), 16, 2, 2, 1, IN({ab_critical, ab_critical, ab_sure_hit, ab_double_speed}), 35, 30, 0, X, 0, X, beh_plain, beh_ally,
     "首切りのために?作られた?からくり人形十三号機。", {780, 120, 380, 70, 260}, 0},
    {85, P_FIXED, look_row(140), 16, 3, 2, 2, IN({ab_critical, ab_critical, ab_critical, ab_sure_hit, ab_double_speed}), 82, 35, 0, X, 0, X, beh_room_special, beh_ally,
     "からくり人形の?十四号機。?最後の一体。", {900, 150, 440, 80, 300}, 0},
    {90, P_CASTER, look_row(149), 8, 2, 3, 2, IN({ab_guard_magic, ab_guard_magic, ab_see_invisible, ab_ability_seal_immune}), 82, 35, 0, X, 0, X, beh_room_special, beh_ally,
     "精霊たちを統べる王。?雷を自在に操る。", {}, 0},
    {92, P_CASTER, look_row(150), 8, 2, 3, 2, IN({ab_guard_magic, ab_see_invisible, ab_ability_seal_immune, ab_skill_seal_immune}), 82, 100, 0, X, 0, X, beh_boss168, beh_ally,
     "謎の少女。計り知れない力を秘めている。", {}, 0},
    {75, P_WARRIOR, look_row(131), 16, 2, 2, 1, IN({ab_see_invisible, ab_ability_seal_immune}), 1, 20, 0, X, 0, X, beh_plain, beh_ally,
     "モートに仕える者。", {}, 0},
    {85, P_WARRIOR, look_row(131), 16, 2, 2, 2, IN({ab_see_invisible, ab_ability_seal_immune, ab_critical}), 1, 25, 0, X, 0, X, beh_plain, beh_ally,
     "モートの使徒たちを?率いる者。", {}, 0},
    {99, P_CASTER, look_row(151), 4, 3, 3, 3, IN({ab_guard_magic, ab_guard_magic, ab_see_invisible, ab_ability_seal_immune, ab_skill_seal_immune, ab_down_immune}), 82, 100, 0, X, 0, X, beh_boss171, beh_ally,
     "すべての元凶。強大な魔力を持つ。", {}, 0},
    {95, P_IMP, look_row(104), 4, 3, 3, 2, IN({ab_see_invisible, ab_ability_seal_immune, ab_resist_berserk, ab_regen_half}), 82, 25, 0, X, 0, X, beh_room_special, beh_ally,
     "最上位の悪魔。?部屋中を混沌に?陥れる。", {}, 0},
    {99, P_MAGE, fam_row(3), 8, 2, 4, 2, IN({ab_guard_magic, ab_guard_magic, ab_guard_magic, ab_fire_power, ab_fire_power, ab_skill_seal_immune, ab_ability_seal_immune}), 82, 40, 0, X, 0, X, beh_room_special, beh_ally,
     "魔法を極めすぎた魔法使い。その炎はすべてを灰にする。", {}, 0},
    // 174 shopkeeper, 175 her sister
    {99, P_FIXED, look_row(152), 16, 3, 3, 3, IN({ab_double_speed, ab_sure_hit, ab_see_invisible, ab_ability_seal_immune, ab_skill_seal_immune}), 0, 0, 0, X, 0, X, beh_shopkeeper, beh_ally,
     "お店の主人。?品物を盗むと?恐ろしい目にあう。", {999, 0, 600, 300, 400}, 1},
    {99, P_FIXED, look_row(153), 16, 3, 3, 3, IN({ab_double_speed, ab_sure_hit, ab_see_invisible, ab_ability_seal_immune, ab_skill_seal_immune}), 0, 0, 0, X, 0, X, beh_shop_sister, beh_ally,
     "店主の妹。?お店の入り口を?見張っている。", {999, 0, 550, 300, 450}, 1},
    // 176-181 the player characters as monsters (strength, dexterity and magic
    // are copied from the player at creation)
    {0, P_FIXED, player_row(0), 16, 1, 1, 1, IN({ab_charm, ab_ability_seal_immune, ab_resist_charm, ab_no_smell, ab_bane_ailing, ab_inspect_monster, ab_range_up}), 0, 0, 0, X, 0, X, beh_ally_line, beh_ally_line,
     "剣を使う少年。?今は味方として?戦ってくれる。", {150, 140, 1, 1, 1}, 1},
    {0, P_FIXED, player_row(1), 16, 1, 1, 1, IN({ab_charm, ab_ability_seal_immune, ab_resist_charm, ab_no_smell, ab_cost_fire, ab_cost_light, ab_resist_confuse, ab_resist_berserk}), 0, 0, 0, X, 0, X, beh_ally_line, beh_ally_line,
     "炎の魔法を使う少女。?今は味方として?戦ってくれる。", {130, 170, 1, 1, 1}, 1},
    {0, P_FIXED, player_row(2), 16, 1, 1, 1, IN({ab_charm, ab_ability_seal_immune, ab_resist_charm, ab_no_smell, ab_resist_poison, ab_critical, ab_critical_guard, ab_ability_seal_immune}), 0, 0, 0, X, 0, X, beh_ally, beh_ally,
     "大柄な戦士。今は味方として戦ってくれる。", {170, 110, 1, 1, 1}, 1},
    {0, P_FIXED, player_row(3), 16, 1, 1, 1, IN({ab_charm, ab_ability_seal_immune, ab_resist_charm, ab_no_smell, ab_cost_dark, ab_skill_seal_immune, ab_staff_free}), 0, 0, 0, X, 0, X, beh_ally_line, beh_ally_line,
     "いつも一緒にいる相棒。今は味方として戦ってくれる。", {120, 140, 1, 1, 1}, 1},
    {0, P_FIXED, player_row(4), 16, 1, 1, 1, IN({ab_charm, ab_ability_seal_immune, ab_resist_charm, ab_no_smell, ab_hurt_hp, ab_resist_paralyse, ab_evasion, ab_rot_eater, ab_down_immune}), 0, 0, 0, X, 0, X, beh_ally, beh_ally,
     "大剣を振るう女戦士。?今は味方として?戦ってくれる。", {180, 100, 1, 1, 1}, 1},
    {0, P_FIXED, player_row(5), 16, 1, 1, 1, IN({ab_charm, ab_ability_seal_immune, ab_resist_charm, ab_no_smell, ab_cost_water, ab_water_walk, ab_resist_sleep, ab_scroll_free}), 64, 30, 0, X, 0, X, beh_ally_healer, beh_ally_healer,
     "魔法使いの少女。?味方として戦い、?傷を癒してくれる。", {120, 180, 1, 1, 1}, 1},
};
// clang-format on

constexpr const char* names[monster_kind_count] = {
    "ドール", "スライム", "スライムパワー", "スライムエリート", "スライムヒーロー", "シャドウ",
    "ブラックシャドウ", "ダークシャドウ", "ボマー", "エクセレントボマー", "グレートボマー",
    "メイジＬＶ１２", "メイジＬＶ２９", "メイジＬＶ３８", "メイジＬＶ５８", "メイジＬＶ６５",
    "メイジＬＶ８０", "小悪魔", "インプ", "デビル", "ふたくち", "さんくち", "よんくち",
    "バーサーカＬＶ１８", "バーサーカＬＶ２５", "バーサーカＬＶ３２", "バーサーカＬＶ４６",
    "バーサーカＬＶ５９", "バーサーカＬＶ７２", "バーサーカＬＶ９０", "キララ", "キララリオン",
    "キララノヴァ", "カーバンクル", "ライトカーバンクル", "スターカーバンクル", "ハンター",
    "シルバーハンター", "アイアンハンター", "ゴールドハンター", "プラチナハンター", "アーチャー",
    "クイックアーチャー", "ダブルアーチャー", "リビングソード", "キラーソード", "デビルソード",
    "リビングアーマー", "キラーアーマー", "デビルアーマー", "ストーンゴーレム", "エメラルドゴーレム",
    "ダイヤゴーレム", "バイパー", "パイソン", "アスプ", "ゴースト", "ファントム", "スペクター",
    "歩行樹", "怒り樹", "殺戮樹", "毒サソリ", "混乱サソリ", "魅了サソリ", "ウォードッグ",
    "ホワイトファング", "ヘルハウンド", "ケルベロス", "ゆらめく炎", "ざわめく炎", "とどろく炎",
    "うごめく炎", "ドラゴン", "エルダードラゴン", "カオスドラゴン", "ビホルダー", "イビルビホルダー",
    "デスビホルダー", "万引きサル", "泥棒サル", "強盗サル", "ペガサス", "ユニコーン", "トライコーン",
    "ピクシー", "フェアリー", "シルフ", "叫ぶもの", "悲しむもの", "嘆くもの", "シャーク",
    "シャークキング", "メガロドン", "ゲル", "スーパーゲル", "ハイパーゲル", "真イカ", "麻イカ",
    "魔イカ", "兵隊アリ", "隊長アリ", "将軍アリ", "いがいがカメ", "とげとげカメ", "はりはりカメ",
    "ゴブリン", "ホブゴブリン", "キングゴブリン", "ティラノ", "メガティラノ", "ギガティラノ",
    "ダークストーカー", "爆弾", "封魔石", "マザースライム", "グランマザースライム", "爆弾魔",
    "グリムメイル", "じゅっくち", "バアル", "グレーターデーモン", "フレイムロード", "クラーケン",
    "レモラ", "ファフニール", "ティアマト", "サイプロクス", "コロッサス", "ナイトメア", "ガルム",
    "フェンリル", "ジュエルビースト", "女王アリ", "スピリットオブソード", "ビーストテイマー",
    "漆黒の魔道師", "ロイヤルキララ", "トレント", "魔弾の射手", "ローパー", "ソウルイーター",
    "ダークプリンセス", "盗賊兄貴", "盗賊子分その１", "盗賊子分その２", "必殺首切り君６号", "イーサ",
    "必殺首切り君９号", "サマンサ", "イーサ", "ウルズ", "ウルズ", "本体", "パーツ１", "パーツ２",
    "パーツ３", "クロウラー", "シギル", "エオル", "フィオ", "ラズ", "ベレス", "ラズアイテム用",
    "必殺首切り君１２号", "必殺首切り君１３号", "必殺首切り君１４号", "精霊王", "レイア",
    "モートの使徒", "モートの使徒リーダー", "ハウレス", "アークデーモン", "メイジＬＶ２５６", "店主",
    "店主妹", "シギル", "フィオ", "エオル", "ラズ", "ウルズ", "イーサ",
};

// Families of the ranked species: first id and number of ranks.
struct family {
    // A run of neighbouring ids, where the place in the run is the rank. The species of a family
    // must therefore stand together in species_rows, from weakest to strongest.
    int first, count;
};
// The runs join without a gap from 1 to 111: {65, 4} ends at 68 and {69, 4} follows. Adding a rank
// moves every later id, so this list, the names, the case labels of catch_of() and the id ranges
// in rank_of() and db_number_of() must all be moved together. The same holds for ids stored or
// named elsewhere.
constexpr family families[] = {
    {1, 4}, {5, 3}, {8, 3}, {11, 6}, {17, 3}, {20, 3}, {23, 7}, {30, 3}, {33, 3}, {36, 5}, {41, 3},
    {44, 3}, {47, 3}, {50, 3}, {53, 3}, {56, 3}, {59, 3}, {62, 3}, {65, 4}, {69, 4}, {73, 3}, {76, 3},
    {79, 3}, {82, 3}, {85, 3}, {88, 3}, {91, 3}, {94, 3}, {97, 3}, {100, 3}, {103, 3}, {106, 3},
    {109, 3},
};

// Both ends belong to the range, so in(id, 115, 142) covers 28 ids. The family tests work
// differently: there first + count is the first id outside.
constexpr bool in(int id, int lo, int hi) { return id >= lo && id <= hi; }

// How many thrown things a species can swallow. The numbers agree with the help texts: species 20
// to 22 have two, three and four mouths, and the den owner 119 has ten. All four also carry
// ab_catch_missiles; a new catcher needs both the ability and a case here, since the default is 0.
constexpr int catch_of(int id) {
    switch (id) {
    case 20: return 2;
    case 21: return 3;
    case 22: return 4;
    case 119: return 10;
    default: return 0;
    }
}

// Gives the place within a family, counted from 0, or a marker for the two special groups. Species
// 25 lies in the run {23, 7} and gets 2. The longest run has seven members, so ranks go up to 6,
// and rank_unique and rank_story must lie outside 0 to 6 or build() would mistake a ranked monster
// for a den owner or story monster.
constexpr int rank_of(int id) {
    for (const family& f : families) {
        if (id >= f.first && id < f.first + f.count) return id - f.first;
    }
    if (in(id, 115, 142)) return rank_unique;
    // Species 163 lies inside the story range but is kept out of it, so it gets neither the higher
    // HP nor the story experience. At level 30 it has 226 HP; as a story monster it would have
    // 339.
    if (in(id, 143, 173) && id != 163) return rank_story;
    // The same value as the weakest member of a family. Rank 0 alone thus does not show that a
    // species belongs to one; the doll, the bomb and the shopkeeper have it too.
    return 0;
}

// Numbers without gaps for the species that are listed. 1 to 112 keep their id; 113 and 114, the
// bomb and the sealed stone, are left out, so the den owners move up by two and 115 becomes 113.
// Everything else gets 0, which is not a number of any listed species.
constexpr int db_number_of(int id) {
    if (in(id, 1, 112)) return id;
    if (in(id, 115, 142)) return id - 2;  // 113..140
    return 0;
}

// Gives build() something it can return by value, as an array alone cannot be returned.
struct table_holder {
    monster_def rows[monster_kind_count];
};

// Joins species_rows, names and families into finished rows, using the id as the common index. The
// rank is worked out first because HP and experience both depend on it. As the result initialises
// a constinit object, all of this is evaluated by the compiler, and an index outside one of the
// arrays would stop the build instead of reading stray memory.
constexpr table_holder build() {
    // The braces set every field to zero first, so a column that the loop does not fill has a
    // defined value.
    table_holder t{};
    for (int id = 0; id < monster_kind_count; ++id) {
        // Only the position ties a row to its id; the row holds no number to check against. If the
        // list were too short, the missing rows at the end would be all zero and would pass as
        // slimes of level 0, since P_SLIME is 0. Too many rows would not compile.
        const species_row& s = species_rows[id];
        monster_def& m = t.rows[id];
        m.id = id;
        m.anim = s.sprite;
        m.icon_height = s.icon;
        // The names run in the same order as species_rows, and a missing one at the end would be a
        // null pointer. Names are not unique: species 147, 150 and 181 share one, so a species has
        // to be looked up by its id.
        m.name = names[id];
        int rank = rank_of(id);
        // Written-out numbers bypass everything in the other branch. Species 153 is a story
        // monster with 999 HP, and its rank raises only its experience.
        if (s.prof == P_FIXED) {
            m.max_hp = s.fixed.hp;
            m.max_mp = s.fixed.mp;
            m.strength = s.fixed.str;
            m.magic = s.fixed.mag;
            m.dexterity = s.fixed.dex;
        } else {
            const profile& p = profiles[s.prof];
            // Multiplying before dividing keeps the precision; p.hp / 100 on its own would be 0
            // for each profile under 100 percent. The division rounds down, so 401 at 90 percent
            // becomes 360.
            int hp = curve_hp(s.lv) * p.hp / 100;
            // Works on the number already rounded down, so species 116 ends with 720 and not 721.
            // Only HP is raised for a den owner; its other stats are those of an ordinary monster
            // of the same level and profile.
            if (rank == rank_unique) hp *= 2;
            // One and a half times, again for HP only. The order matters, because 3 / 2 alone is 1
            // in integers. Species 144 has 61, which gives 183 / 2 = 91.
            if (rank == rank_story) hp = hp * 3 / 2;
            // Clamped last, after the bonuses. Clamping first would let a doubled value go up to
            // 1998.
            m.max_hp = clamp999(hp);
            // A profile with 0 percent means no MP at any level, whatever the curve gives. Species
            // 143, level 12 at 80 percent, gets 56 * 80 / 100 = 44.
            m.max_mp = p.mp == 0 ? 0 : clamp0_999(curve_mp(s.lv) * p.mp / 100);
            m.strength = clamp0_999(curve_str(s.lv) * p.str / 100);
            m.magic = clamp0_999(curve_mag(s.lv) * p.mag / 100);
            m.dexterity = clamp0_999(curve_dex(s.lv) * p.dex / 100);
        }
        m.catch_max = catch_of(id);
        m.guard_phys = s.gp;
        m.guard_magic = s.gm;
        m.guard_missile = s.gs;
        // Copies the padding as well, so code reading the row may either skip 164 or stop at the
        // first one.
        for (int i = 0; i < monster_innate_max; ++i) m.innate[i] = s.innate.v[i];
        m.db_number = db_number_of(id);
        // Both links start as none and stay that way for species outside the families, which have
        // no neighbour of higher or lower rank.
        m.next_kind = monster_none;
        m.prev_kind = monster_none;
        for (const family& f : families) {
            if (id >= f.first && id < f.first + f.count) {
                // The first rank has no weaker neighbour and the last no stronger one. In the run
                // {1, 4}, species 1 points on to 2 only, 2 points to 1 and 3, and 4 points back to
                // 3 only. Without these tests a slime could turn into the shadow that follows it
                // in the list.
                if (id > f.first) m.prev_kind = id - 1;
                if (id < f.first + f.count - 1) m.next_kind = id + 1;
            }
        }
        // A written value wins over everything else. The order of the following tests matters too:
        // the companion species has to be caught by its id before the formulas, because its rank
        // is 0 and it would otherwise end in the last branch and be worth 2044 at level 30.
        if (s.exp != 0) m.exp = s.exp;
        else if (id == mon_raz_item) m.exp = 0;
        else if (rank == rank_unique) m.exp = exp_unique(s.lv);
        else if (rank == rank_story) m.exp = exp_story(s.lv);
        else m.exp = exp_family(s.lv);
        m.drop_kind = s.drop_kind;
        m.drop_pct = s.drop_pct;
        m.meat_kind = s.meat;
        m.rank = rank;
        // This and the two sealed flags are the columns that change during play. They start
        // cleared here, so the compiled table is already in the state that
        // monster_def_reset_runtime() restores.
        m.unique_done = 0;
        m.skills_sealed = 0;
        m.abilities_sealed = 0;
        m.special_pct = s.special_pct;
        m.attack_skill = s.attack_skill;
        m.special_skill = s.special_skill;
        m.behaviour = s.behaviour;
        m.behaviour_charmed = s.behaviour_charmed;
        m.description = s.desc;
    }
    return t;
}

// Initialised by the compiler, so code in other source files can use the table even while global
// objects are still being set up. It is not const, because the run-time flags live in the same
// rows as the fixed numbers.
constinit table_holder table = build();

}  // namespace

// Gives other files access to the rows while the holder stays private to this one. The array
// length is part of the type.
monster_def (&monster_def_table)[monster_kind_count] = table.rows;

// Use this before indexing with a kind that may be one of the none values, such as next_kind of
// the last rank in a family.
bool monster_kind_valid(int kind) { return kind >= 0 && kind < monster_kind_count; }

// Clears the flags for all species at once. The stats, links and drops are left as compiled, so
// any other column changed during play would not be restored here.
void monster_def_reset_runtime() {
    for (monster_def& m : monster_def_table) {
        m.unique_done = 0;
        m.skills_sealed = 0;
        m.abilities_sealed = 0;
    }
}

// The level of an innate ability is the number of times it stands in the row: species 54 has
// ab_hit_poison twice and so level 2. An invalid kind gives 0, the same answer as for a species
// without the ability. The count comes from the table alone; abilities_sealed is not consulted, so
// a caller that cares about sealing has to test it separately.
int monster_innate_level(int kind, int ability) {
    if (!monster_kind_valid(kind)) return 0;
    int n = 0;
    // Looks at every slot and does not stop at the first match or at an empty one. Asking for 164
    // would therefore return the number of empty slots.
    for (int id : monster_def_table[kind].innate) {
        if (id == ability) ++n;
    }
    return n;
}
