/*
 * Builds the job table at compile time from a hand-written list and places two fixed number grids
 * beside it. build() walks the list by position, copies each line into a job_def row and turns an
 * ability list ended by -1 into one padded to full length. A line's id equals its place in the
 * list, which lets a job id serve directly as an index into the result. The finished rows are
 * reached through the reference job_def_table and stay writable because the taken flag changes
 * during a run; job_def_reset_runtime() clears that flag and touches nothing else.
 */
#include "data/job_def.h"

#include "data/ability_def.h"

namespace {
// The value that fills unused ability slots in the finished rows. It differs from E, which ends a
// list only in the source lines and is not copied into the table.
constexpr int N = ab_none;
}

// The ability lists are padded with ab_none by pad() below.
namespace {

// The form in which a job is written down. It has no taken column, because that is run-time state
// which build() supplies.
struct job_line {
    int id;
    const char* name;
    // In the order max HP, max MP, strength, dexterity, magic. An entry may be negative: job 21
    // has -1 for max MP.
    int growth[5];
    // A list of ten abilities needs no end mark, since the copy loop stops at job_ability_max. In
    // a shorter list the slots after the -1 are zero from aggregate initialisation, and 0 does not
    // mean none.
    int abilities[job_ability_max];  // filled up to the first -1
    // Order as in job_def: fire, wind, water, earth, light, dark, void. Job 11 has 2 in the first
    // place, so its bonus is for fire.
    int skills[7];
    const char* desc;
};

// Only the ability list is tested for this mark. A -1 in the growth column is an ordinary number
// and is copied as it stands.
constexpr int E = -1;

// clang-format off
constexpr job_line lines[job_count] = {
    {0, "見習い戦士", {10, 4, 9, 7, 5}, {E}, {0, 0, 0, 0, 0, 0, 0}, "戦士の見習い。ＨＰと腕力が伸びる。"},
    {1, "見習い魔法使い", {4, 10, 5, 7, 9}, {E}, {0, 0, 0, 0, 0, 0, 0}, "魔法使いの見習い。ＭＰと魔力が伸びる。"},
    {2, "見習い盗賊", {7, 7, 6, 9, 6}, {E}, {0, 0, 0, 0, 0, 0, 0}, "盗賊の見習い。器用さが伸びる。"},
    {3, "ファイター", {10, 2, 9, 6, 3}, {E}, {0, 0, 0, 1, 0, 0, 0}, "力で戦う戦士。土のスキルが上がる。"},
    {4, "マジシャン", {2, 10, 3, 6, 9}, {E}, {1, 0, 0, 0, 0, 0, 0}, "魔法を使う者。火のスキルが上がる。"},
    {5, "シーフ", {6, 6, 7, 8, 6}, {E}, {0, 1, 0, 0, 0, 0, 0}, "身軽な盗賊。風のスキルが上がる。"},
    {6, "モンク", {10, 10, 4, 3, 5}, {E}, {0, 0, 1, 0, 0, 0, 0}, "修行を積んだ僧。水のスキルが上がる。"},
    {7, "クレリック", {7, 9, 5, 4, 9}, {ab_hit_heal, E}, {0, 0, 0, 0, 0, 0, 0}, "癒しの力を持つ僧侶。?攻撃でＨＰが回復する。"},
    {8, "魔物博士", {7, 8, 7, 6, 8}, {ab_inspect_monster, E}, {0, 0, 0, 0, 0, 0, 0}, "魔物に詳しい学者。?モンスターの能力がわかる。"},
    {9, "ドールマスター", {12, 6, 5, 9, 5}, {ab_doll_power, ab_hit_poison, E}, {0, 0, 0, 0, 0, 0, 0}, "人形使い。ドールが強くなる。"},
    {10, "武道家", {14, 1, 7, 3, 3}, {ab_max_hp_on_hard_hit, E}, {0, 0, 0, 0, 0, 0, 0}, "拳で戦う者。?大きなダメージを受けると?最大ＨＰが上がる。"},
    {11, "火術師", {6, 13, 5, 6, 11}, {ab_cost_fire, E}, {2, 0, 0, 0, 0, 0, 0}, "火の術の使い手。?火のスキルが大きく上がる。"},
    {12, "水術師", {9, 10, 6, 7, 9}, {ab_cost_water, E}, {0, 0, 2, 0, 0, 0, 0}, "水の術の使い手。?水のスキルが大きく上がる。"},
    {13, "風術師", {11, 10, 5, 5, 10}, {ab_cost_wind, E}, {0, 2, 0, 0, 0, 0, 0}, "風の術の使い手。?風のスキルが大きく上がる。"},
    {14, "土術師", {13, 6, 7, 6, 9}, {ab_cost_earth, E}, {0, 0, 0, 2, 0, 0, 0}, "土の術の使い手。?土のスキルが大きく上がる。"},
    {15, "アーマーナイト", {16, 3, 10, 6, 6}, {ab_critical_guard, E}, {0, 0, 0, 0, 0, 0, 0}, "重い鎧の騎士。会心の一撃を受けにくい。"},
    {16, "ソードマン", {12, 5, 14, 6, 4}, {ab_critical, E}, {0, 0, 0, 0, 0, 0, 0}, "剣の使い手。会心の一撃が出やすい。"},
    {17, "フェンサー", {11, 9, 8, 12, 2}, {ab_evasion, E}, {0, 0, 0, 0, 0, 0, 0}, "細剣の使い手。攻撃をかわしやすい。"},
    {18, "プリースト", {9, 10, 6, 7, 10}, {ab_hit_heal, ab_hurt_hp, E}, {0, 0, 0, 0, 0, 0, 0}, "神に仕える者。攻撃しても受けてもＨＰが回復する。"},
    {19, "毒使い", {12, 2, 8, 5, 8}, {ab_hit_poison, ab_ret_poison, ab_resist_poison, E}, {0, 0, 0, 0, 0, 0, 0}, "毒を操る者。毒に強くなる。"},
    {20, "針師", {2, 12, 6, 6, 9}, {ab_hit_paralyse, ab_ret_paralyse, ab_resist_paralyse, E}, {0, 0, 0, 0, 0, 0, 0}, "針を使う者。麻痺に強くなる。"},
    {21, "ナイト", {14, -1, 9, 6, 4}, {ab_resist_poison, ab_resist_sleep, ab_resist_charm, E}, {0, 0, 0, 0, 0, 0, 0}, "誇り高い騎士。?毒、眠り、魅了に強くなる。"},
    {22, "ソーサラー", {-1, 14, 4, 6, 9}, {ab_resist_paralyse, ab_resist_confuse, ab_resist_berserk, E}, {0, 0, 0, 0, 0, 0, 0}, "魔術師。?麻痺、混乱、狂戦士化に強くなる。"},
    {23, "アサシン", {6, 5, 8, 16, 4}, {ab_bane_ailing, E}, {0, 0, 0, 0, 0, 0, 0}, "暗殺者。?状態異常の相手に?大きなダメージを与える。"},
    {24, "ハンター", {10, 3, 8, 13, 3}, {ab_range_up, ab_drop_arrow, E}, {0, 1, 0, 0, 0, 0, 0}, "狩人。矢が遠くまで飛び、?倒した相手が矢を落とす。"},
    {25, "ウィザード", {3, 12, 3, 7, 12}, {ab_scroll_free, ab_ret_skill_seal, ab_fire_power, E}, {0, 0, 1, 0, 0, 0, 0}, "魔法使い。?巻物を読んでも時々なくならない。"},
    {26, "商人", {10, 8, 8, 11, 5}, {ab_shop_discount, ab_drop_coin, E}, {1, 0, 0, 0, 0, 0, 0}, "商売上手。お店で安く買い物ができる。"},
    {27, "海賊", {11, 1, 12, 7, 7}, {ab_water_walk, E}, {0, 0, 1, 0, 0, 0, 0}, "海の荒くれ者。水の上を歩ける。"},
    {28, "バーサーカー", {17, -1, 16, 7, 3}, {ab_hit_berserk, ab_ret_berserk, ab_resist_berserk, E}, {1, 0, 0, 0, 0, 0, 0}, "狂戦士。腕力が大きく伸びる。"},
    {29, "催眠術師", {12, 7, 7, 14, 5}, {ab_hit_sleep, ab_ret_sleep, ab_resist_sleep, E}, {0, 1, 0, 0, 0, 0, 0}, "催眠術の使い手。眠りに強くなる。"},
    {30, "調理師", {11, 7, 7, 13, 6}, {ab_drop_meat, ab_rot_immune, E}, {0, 0, 0, 1, 0, 0, 0}, "料理人。倒した相手が肉を落とし、?食べ物が腐らない。"},
    {31, "スナイパー", {3, 4, 9, 12, 5}, {ab_sure_shot, E}, {0, 0, 0, 1, 0, 0, 0}, "狙撃手。矢や投げた物が必ず命中する。"},
    {32, "ゴーストバスター", {10, 1, 8, 11, 9}, {ab_attack_in_wall, ab_bane_undead, E}, {0, 0, 0, 0, 0, 0, 0}, "霊退治の専門家。アンデッドに強い。"},
    {33, "光術師", {2, 16, 3, 4, 17}, {ab_cost_light, E}, {0, 0, 0, 0, 2, 0, 0}, "光の術の使い手。?光のスキルが大きく上がる。"},
    {34, "闇術師", {5, 15, 6, 7, 12}, {ab_cost_dark, E}, {0, 0, 0, 0, 0, 2, 0}, "闇の術の使い手。?闇のスキルが大きく上がる。"},
    {35, "白魔導師", {5, 18, 5, 8, 18}, {ab_ability_seal_immune, E}, {0, 1, 1, 0, 1, 0, 0}, "白魔法を極めた者。?能力封印を受けつけない。"},
    {36, "黒魔導師", {4, 24, 4, 5, 23}, {ab_fire_power, E}, {1, 0, 0, 1, 0, 1, 0}, "黒魔法を極めた者。?ＭＰと魔力が大きく伸びる。"},
    {37, "ホーリーナイト", {18, 0, 18, 6, 2}, {ab_resist_paralyse, ab_resist_confuse, ab_resist_poison, ab_resist_charm, E}, {0, 0, 0, 0, 0, 0, 0}, "聖なる騎士。多くの状態異常に強くなる。"},
    {38, "シャーマン", {0, 18, 2, 6, 18}, {ab_resist_poison, ab_resist_paralyse, ab_resist_sleep, ab_resist_berserk, E}, {0, 0, 0, 0, 0, 0, 0}, "精霊と語る者。?多くの状態異常に強くなる。"},
    {39, "踊り子", {8, 13, 5, 18, 8}, {ab_hit_charm, ab_ret_charm, ab_resist_charm, E}, {0, 0, 0, 0, 0, 0, 0}, "魅惑の踊り手。器用さが大きく伸びる。"},
    {40, "レッドキラー", {7, 7, 13, 9, 9}, {ab_bane_red, E}, {0, 0, 0, 0, 0, 0, 0}, "赤いモンスターの天敵。"},
    {41, "ブルーキラー", {15, 7, 9, 9, 9}, {ab_ward_blue, E}, {0, 0, 0, 0, 0, 0, 0}, "青いモンスターの天敵。"},
    {42, "イエローキラー", {13, 13, 13, 13, 13}, {ab_loot_yellow, E}, {0, 0, 0, 0, 0, 0, 0}, "黄色いモンスターの天敵。"},
    {43, "アークウィザード", {1, 21, 6, 9, 19}, {ab_staff_free, ab_ret_warp, ab_max_mp_on_magic_hit, E}, {2, 0, 0, 0, 0, 0, 0}, "大魔法使い。?杖を振っても時々回数が減らない。"},
    {44, "アークビショップ", {3, 18, 8, 8, 14}, {ab_mp_regen, ab_resist_sleep, ab_hurt_hp, E}, {0, 0, 2, 0, 0, 0, 0}, "高位の僧侶。ＭＰの回復が速くなる。"},
    {45, "ヴァルキリー", {15, 13, 12, 12, 3}, {ab_attack_three, ab_critical, E}, {0, 2, 0, 0, 0, 0, 0}, "戦乙女。３方向を同時に攻撃できる。"},
    {46, "パラディン", {26, 1, 12, 5, 5}, {ab_regen_half, ab_critical_guard, E}, {0, 0, 0, 2, 0, 0, 0}, "聖騎士。ＨＰの回復が速くなる。"},
    {47, "スキルマスター", {10, 10, 10, 10, 10}, {E}, {2, 2, 2, 2, 2, 2, 2}, "すべてのスキルを極めた者。"},
    {48, "虚無術師", {11, 13, 5, 5, 16}, {ab_cost_void, E}, {0, 0, 0, 0, 0, 0, 2}, "虚無の術の使い手。虚無のスキルが大きく上がる。"},
    {49, "白騎士", {18, 13, 9, 12, 9}, {ab_hurt_hp, E}, {0, 0, 0, 0, 2, 0, 0}, "光の騎士。光のスキルが大きく上がる。"},
    {50, "黒騎士", {13, 16, 10, 10, 14}, {ab_hit_poison, ab_hit_warp, E}, {0, 0, 0, 0, 0, 2, 0}, "闇の騎士。闇のスキルが大きく上がる。"},
    {51, "ロード", {24, 12, 19, 12, 12}, {ab_skill_seal_immune, ab_ret_down, E}, {0, 2, 0, 2, 1, 0, 0}, "君主。すべての能力が大きく伸びる。"},
    {52, "勇者", {7, 20, 11, 15, 9}, {ab_critical, ab_critical_guard, ab_evasion, ab_hurt_mp, E}, {0, 0, 0, 0, 0, 0, 0}, "選ばれし者。攻めにも守りにも優れる。"},
    {53, "賢者", {12, 22, 4, 6, 19}, {ab_resist_poison, ab_resist_paralyse, ab_resist_sleep, ab_resist_confuse, ab_resist_charm, ab_resist_berserk, E}, {0, 0, 0, 0, 0, 0, 0}, "知恵を極めた者。?あらゆる状態異常に強くなる。"},
    {54, "忍者", {17, 13, 8, 20, 6}, {ab_hit_poison, ab_hit_paralyse, ab_hit_berserk, ab_hit_confuse, ab_hit_warp, E}, {0, 0, 0, 0, 0, 0, 0}, "影の戦士。攻撃に多くの追加効果が付く。"},
    {55, "ヴァンパイア", {6, 6, 15, 6, 15}, {ab_undead_heal, ab_hit_heal, E}, {0, 0, 0, 0, 0, 1, 0}, "夜の貴族。攻撃でＨＰを吸い取る。"},
    {56, "ジェネラル", {26, 2, 12, 7, 7}, {ab_guard_phys, ab_guard_missile, E}, {0, 0, 0, 0, 0, 0, 0}, "将軍。普通の攻撃や矢に強くなる。"},
    {57, "罠師", {13, 17, 10, 10, 15}, {ab_trap_lure, ab_ret_skill_seal, ab_ret_ability_seal, E}, {0, 0, 0, 0, 0, 0, 0}, "罠の達人。?モンスターが罠にかかりやすくなる。"},
    {58, "ルーンマスター", {12, 24, 12, 12, 19}, {ab_fire_power, ab_fire_power, ab_ret_reveal, E}, {2, 0, 2, 0, 0, 1, 0}, "ルーン文字を極めた者。?火のスキルのダメージが上がる。"},
};
// clang-format on

struct table_holder {
    job_def rows[job_count];
};

// Runs during compilation, so the pointers to names and descriptions and all numbers are in place
// before any code can ask for a job.
constexpr table_holder build() {
    table_holder t{};
    for (int i = 0; i < job_count; ++i) {
        const job_line& l = lines[i];
        job_def& j = t.rows[i];
        j.id = l.id;
        j.name = l.name;
        j.taken = 0;
        for (int k = 0; k < 5; ++k) j.growth[k] = l.growth[k];
        // Once set, this stays set for the rest of the row. Testing each slot alone would not do,
        // because the zeros behind the end mark would be copied as ability 0.
        bool ended = false;
        for (int k = 0; k < job_ability_max; ++k) {
            if (l.abilities[k] == E) ended = true;
            // Job 7 is written as ab_hit_heal, E: slot 0 keeps the ability and slots 1 to 9 become
            // ab_none. Repeated abilities are kept, so job 58 carries ab_fire_power twice.
            j.abilities[k] = ended ? N : l.abilities[k];
        }
        for (int k = 0; k < 7; ++k) j.skills[k] = l.skills[k];
        j.description = l.desc;
    }
    return t;
}

// constinit demands constant initialisation but leaves the object writable, which the taken flag
// needs. A constexpr table could not be changed at run time.
constinit table_holder table = build();

}  // namespace

// Binding to the array itself keeps its length in the type, so range loops over job_def_table
// work.
job_def (&job_def_table)[job_count] = table.rows;

// Every job from 0 to 58 stands here exactly once, and the five 59s in the first row are job_none
// for empty places. The order cannot be computed from the id: 31 stands among 19 to 26 while 23
// stands in the row of 27 to 34, and 47 and 55 are exchanged in the same way.
const int job_group_table[8][8] = {
    {0, 1, 2, 59, 59, 59, 59, 59},
    {3, 4, 5, 6, 7, 8, 9, 10},
    {19, 20, 21, 22, 31, 24, 25, 26},
    {11, 12, 13, 14, 15, 16, 17, 18},
    {27, 28, 29, 30, 23, 32, 33, 34},
    {35, 36, 37, 38, 39, 40, 41, 42},
    {43, 44, 45, 46, 55, 48, 49, 50},
    {51, 58, 52, 53, 54, 47, 56, 57},
};

// One row per player character, with five numbers like the growth of a job. Both tables hold
// negative numbers, so a sum of the two can fall below zero: -1 and -4 make -5.
const int chara_growth_table[6][5] = {
    {1, -2, 0, 2, -1},
    {-4, 4, -2, -1, 3},
    {4, -4, 3, -1, -3},
    {-4, 0, -3, -1, 1},
    {6, -4, 5, -2, -5},
    {-6, 7, -5, -1, 4},
};

// Rejects job_none as well, since that equals job_count. Test an entry of job_group_table with
// this before using it as an index.
bool job_id_valid(int id) { return id >= 0 && id < job_count; }

// Can be called at any time and repeatedly; names, growth, abilities and skills keep their
// compiled values.
void job_def_reset_runtime() {
    for (job_def& j : job_def_table) j.taken = 0;
}
