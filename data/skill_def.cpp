/*
 * Supplies the constant rows that describe the skills, with a range check and a bounds-checked
 * lookup by id. The rows name their action and effect as text; data/table_classes.cpp looks both
 * columns up in the task registry once and keeps the classes by row number, so a skill's classes
 * come from skill_action_class and skill_effect_class and its other fields from skill_row. Nothing
 * here changes at run time, and the lookups need no call made before them. The header has to stay
 * included: its extern declarations give the two const arrays external linkage, which a const at
 * namespace scope lacks by default.
 */
#include "data/skill_def.h"

namespace {
// Action classes most rows share.
constexpr const char* me = "tas_exe_act_me";
// Rows with this action all carry the mark [前] and are told apart by their effect class, as sleep
// in row 24 and poison in row 27.
constexpr const char* front = "tas_exe_act_skill_front";
// Used by rows 9, 10 and 78. Rows 9 and 10 share their effect classes with the single fireballs of
// rows 2 and 3, so a change to tas_exe_eff_fire1 or tas_exe_eff_fire2 touches both kinds of skill.
constexpr const char* room = "tas_exe_act_roomatack";
// Used by rows 83 to 86. Rows 84 and 85 start the same effects as the self-cast rows 43 and 34,
// only through this action instead of the self one.
constexpr const char* allies = "tas_exe_act_nomychara_roomatack";
// Used by rows 45 to 47. Row 46 shares tas_exe_eff_dualmove with rows 43 and 84: one effect, three
// ways to deliver it.
constexpr const char* spell = "tas_exe_act_spell";
// Used by rows 18 and 79 only. The arrow rows 49 to 55 each name an action of their own and leave
// the effect null.
constexpr const char* missile = "tas_exe_act_magicarrow";
// Used by rows 7 and 41, whose effect column names a class with act in its name. That resolves
// like any other, since the lookup compares whole names and does not look at the kind of class.
constexpr const char* meteor = "tas_exe_act_meteo";
// Unlike the names above, this one stands in the effect column: rows 0, 1 and 28 differ in action
// and share this effect, so a change to it reaches all three.
constexpr const char* blow = "tas_exe_eff_normalat";
}  // namespace

// Each mark includes its brackets, which keeps the marks distinct when searched for: [前] does not
// occur inside [前２], nor [周囲] inside [自周囲]. The digit in [前２] is full-width, and a help text must
// spell its mark exactly as here. Some rows, such as 61, 65 and 82, end without a mark, so a
// search through this list can come up empty.
const char* const skill_range_marks[skill_range_mark_count] = {
    "[前]", "[周囲]", "[飛]", "[自周囲]", "[部屋]", "[飛周囲]",
    "[直線]", "[自]", "[自前]", "[全]", "[前２]", "[自在飛]",
};

// A row's position is its id: skill_row and the class columns index by position and never compare
// the id field, so moving or removing a row shifts the meaning of skill numbers kept elsewhere. A
// new row goes at the end, together with a larger skill_count; if the count grows alone, the
// compiler fills the gap with zeroed rows whose texts are null. A null class name means none, as
// for both classes of row 70. Any other class name must match its registered spelling to the
// letter, including the task_ prefix in rows 12, 39, 40 and 42.
const skill_def skill_def_table[skill_count] = {
    {0, 0, "tas_exe_act_atnormal", blow, "通常攻撃", "通常の攻撃。[前]", ""},
    {1, 20, "tas_exe_act_abareru", blow, "回転斬り", "周囲に通常攻撃によるダメージを与える。[周囲]", ""},
    {2, 20, "tas_exe_act_fireball1", "tas_exe_eff_fire1", "ファイヤーボール１", "前方に小さな火の玉を放つ。[飛]", ""},
    {3, 30, "tas_exe_act_fireball2", "tas_exe_eff_fire2", "ファイヤーボール２", "前方に火の玉を放つ。[飛]", ""},
    {4, 40, "tas_exe_act_fireball3", "tas_exe_eff_fire3", "ファイヤーボール３", "前方に大きな火の玉を放つ。[飛]", ""},
    {5, 45, me, "tas_exe_eff_bomb", "爆発", "自分のいる場所で爆発を起こし、?周りを巻き込む。[自周囲]", ""},
    {6, 48, front, "tas_exe_eff_confuse", "混乱", "目の前の相手を混乱させる。[前]", ""},
    {7, 62, meteor, "tas_exe_act_meteo_one", "メテオ", "部屋中に燃える隕石を降らせる。[部屋]", ""},
    {8, 55, "tas_exe_act_firebarn", nullptr, "ファイヤーバーン", "炎を飛ばし、?当たった所の周りを焼き払う。[飛周囲]", ""},
    {9, 80, room, "tas_exe_eff_fire1", "ファイヤーブラスト", "部屋にいる敵をすべて炎で包む。[部屋]", ""},
    {10, 90, room, "tas_exe_eff_fire2", "ファイヤーブラスト２", "部屋の敵をすべて激しい炎で包む。[部屋]", ""},
    {11, 30, front, "tas_exe_eff_pickgold", "ピックゴールド", "目の前の相手からお金をかすめ取る。[前]", ""},
    {12, 10, front, "task_exe_eff_c_place", "変わり身", "目の前の相手と居場所を入れ替える。[前]", ""},
    {13, 15, front, "tas_exe_eff_fukitobasi", "吹き飛ばし", "目の前の相手を遠くへ吹き飛ばす。[前]", ""},
    {14, 30, me, "tas_exe_eff_senpuku", "潜行", "前方の壁の中へ潜って進む。[前]", ""},
    {15, 40, me, "tas_exe_eff_breakwall", "壁破壊", "目の前の壁を打ち砕く。[前]", ""},
    {16, 36, front, "tas_exe_eff_stan", "麻痺", "目の前の相手をしびれさせ、?動けなくする。[前]", ""},
    {17, 60, "tas_exe_act_thunder", "tas_exe_eff_thunder", "サンダーボルト", "壁まで一直線に雷を走らせる。[直線]", ""},
    {18, 30, missile, "tas_exe_eff_iron_arrow", "マジックアロー", "魔力で作った矢を放つ。[飛]", ""},
    {19, 35, me, "tas_exe_eff_recovery1", "ヒーリング１", "ＨＰを少し回復する。[自]", ""},
    {20, 45, me, "tas_exe_eff_recovery2", "ヒーリング２", "ＨＰを回復する。[自]", ""},
    {21, 60, me, "tas_exe_eff_recovery3", "ヒーリング３", "ＨＰを大きく回復する。[自]", ""},
    {22, 40, me, "tas_exe_eff_powdef", "物理バリア", "しばらくの間、?物理攻撃のダメージを半分にする。[自]", ""},
    {23, 40, me, "tas_exe_eff_magdef", "魔法バリア", "しばらくの間、?魔法のダメージを半分にする。[自]", ""},
    {24, 24, front, "tas_exe_eff_sleep", "眠り", "目の前の相手を眠らせる。[前]", ""},
    {25, 30, me, "tas_exe_eff_power_rize", "パワーライズ", "しばらくの間、通常攻撃の威力を上げる。[自]", ""},
    {26, 30, me, "tas_exe_eff_magic_rize", "マジックライズ", "しばらくの間、魔法の威力を上げる。[自]", ""},
    {27, 22, front, "tas_exe_eff_poison", "毒", "目の前の相手を毒に冒す。[前]", ""},
    {28, 30, "tas_exe_act_dash", blow, "ダッシュ斬り", "まっすぐ走って攻撃をする。[自前]", ""},
    {29, 40, front, "tas_exe_eff_tukitobasi", "突き飛ばし", "目の前の相手を突き飛ばし、?ぶつけてダメージを与える。[前]", ""},
    {30, 7, me, "tas_exe_eff_mpbarrier", "ＭＰバリア", "受けるダメージをＭＰで肩代わりする?バリアを張る。[自]", ""},
    {31, 55, me, "tas_exe_eff_warp", "ワープ", "フロアのどこかへ一瞬で移動する。[自]", ""},
    {32, 68, me, "tas_exe_eff_doll_sk", "ドール作成", "目の前に身代わりの人形を作る。[前]", ""},
    {33, 25, me, "tas_exe_eff_power_stock", "力ため", "力をためて、５回だけ?通常攻撃をクリティカルにする。[自]", ""},
    {34, 40, me, "tas_exe_eff_lightbarrier", "光の壁", "「全ての」効果を３回だけ完全に?無効化するバリアを張る。[自]", ""},
    {35, 38, front, "tas_exe_eff_bougyomusi", "必殺攻撃", "通常の２倍のダメージを与える。[前]", ""},
    {36, 30, front, "tas_exe_eff_power_down_skill", "パワーダウン", "目の前の相手の攻撃の威力を下げる。[前]", ""},
    {37, 30, front, "tas_exe_eff_magic_down_skill", "マジックダウン", "目の前の相手の魔法の威力を下げる。[前]", ""},
    {38, 35, "tas_exe_act_darkfire", "tas_exe_eff_darkfire", "ダークファイヤ", "魔法防御力を無視してダメージを与える?炎を発する。[飛]", ""},
    {39, 45, front, "task_exe_eff_hp_stolen", "ＨＰ吸収", "目の前の相手のＨＰを吸い取る。[前]", ""},
    {40, 20, front, "task_exe_eff_mp_stolen", "ＭＰ吸収", "目の前の相手のＭＰを吸い取る。[前]", ""},
    {41, 70, meteor, "tas_exe_act_darkmeteo_one", "ダークメテオ", "部屋じゅうに闇の隕石を降らせる。[部屋]", ""},
    {42, 10, front, "task_exe_eff_mpdamage", "ＭＰダメージ", "目の前の相手のＭＰにダメージを与える。[前]", "はＭＰに攻撃した。"},
    {43, 40, me, "tas_exe_eff_dualmove", "加速", "しばらくの間、倍の速さで動く。[自]", ""},
    {44, 10, front, "tas_exe_eff_fusyoku", "腐食", "腐った液を浴びせ、?食べ物を腐らせる。[前]", "は腐った液を吐いた。"},
    {45, 30, spell, "tas_exe_eff_all_rize", "オールライズ", "魔法の弾を飛ばし、?当たった者の力と魔力を高める。[飛]", "はライズの魔法を使った。"},
    {46, 30, spell, "tas_exe_eff_dualmove", "倍速化", "魔法の弾を飛ばし、?当たった者を倍の速さにする。[飛]", "は倍速の魔法を使った。"},
    {47, 30, spell, "tas_exe_eff_all_barrier", "オールバリア", "魔法の弾を飛ばし、当たった者にバリアを張る。[飛]", "はバリアの魔法を使った。"},
    {48, 50, front, "tas_exe_eff_eatitem", "アイテム食べる", "目の前の相手の持ち物を食べる。[前]", ""},
    {49, 50, "tas_exe_act_randamarrow_enemy", nullptr, "ランダムに矢を撃つ", "どれか一種類の矢を撃つ。[飛]", ""},
    {50, 20, "tas_exe_act_normalarrow_enemy", nullptr, "通常の矢を撃つ", "木の矢を撃つ。[飛]", ""},
    {51, 30, "tas_exe_act_silverarrow_enemy", nullptr, "銀の矢を撃つ", "銀の矢を撃つ。[飛]", ""},
    {52, 30, "tas_exe_act_statusarrow_enemy", nullptr, "状態変化の矢を撃つ", "当たると状態を変える矢を撃つ。[飛]", ""},
    {53, 40, "tas_exe_act_pentarrow_enemy", nullptr, "貫通の矢を撃つ", "何人でも突き抜けて飛ぶ矢を撃つ。[飛]", ""},
    {54, 40, "tas_exe_act_ironarrow_enemy", nullptr, "鉄の矢を撃つ", "鉄の矢を撃つ。[飛]", ""},
    {55, 50, "tas_exe_act_firearrow_enemy", nullptr, "火炎の矢を撃つ", "当たると燃え広がる矢を撃つ。[飛]", ""},
    {56, 40, front, "tas_exe_eff_equipitem_blow", "アイテム飛ばし", "目の前の相手が身に着けた?指輪を弾き飛ばす。[前]", "はアイテムを狙って攻撃した。"},
    {57, 20, "tas_exe_act_downgrass_enemy", nullptr, "低下の草を投げる", "力や魔力を下げる草を投げつける。[飛]", ""},
    {58, 60, front, "tas_exe_eff_enemy_curese_object", "呪いの眼", "妖しい眼の光で、身に着けた指輪を呪う。[前]", "の目が妖しく光った。"},
    {59, 60, front, "tas_exe_eff_enemy_curese_object2", "呪いの眼", "９０％の確率で対象を呪い殺す。[前]", "の目が妖しく光った。"},
    {60, 50, "tas_exe_act_pick_throw_enemy", nullptr, "所持アイテムを盗む", "目の前の相手の持ち物を盗み、?投げ捨てる。[前]", ""},
    {61, 10, "tas_exe_act_gather_throw_enemy", nullptr, "アイテムを拾って投げる", "落ちているアイテムを拾って投げつける。", ""},
    {62, 10, "tas_exe_act_gather_throw_all_enemy", nullptr, "アイテムを拾って投げる・自在", "落ちているアイテムを拾って、狙った方へ投げつける。", ""},
    {63, 30, me, "tas_exe_eff_arearecovery", "癒しの風", "自分と周りのＨＰを回復する。[自周囲]", ""},
    {64, 30, front, "tas_exe_eff_recovery1", "癒しの息吹", "目の前の者のＨＰを回復する。[前]", ""},
    {65, 10, me, "tas_exe_eff_callfriend", "仲間を呼ぶ", "近くに仲間を呼び寄せる。", "は仲間を呼んだ。"},
    {66, 45, front, "tas_exe_eff_charm", "魅了", "目の前の相手を魅了して味方にする。[前]", ""},
    {67, 0, me, "tas_exe_eff_gatheritem", "アイテムを拾う", "足元のアイテムを拾う。", ""},
    {68, 0, me, "tas_exe_eff_dropeatitem", "落ちているアイテムを食べる", "足元に落ちているアイテムを食べる。", ""},
    {69, 0, "tas_exe_act_skill_noriuturi", "tas_exe_eff_noriuturi", "モンスターに乗り移る", "目の前のモンスターに乗り移って操る。", ""},
    {70, 0, nullptr, nullptr, "ものまね", "直前に受けたスキルをものまね。", ""},
    {71, 99, me, "tas_exe_eff_wanamie", "罠見え", "フロアの罠がすべて見える。[自]", ""},
    {72, 50, me, "tas_exe_eff_itembreak", "アイテム破壊", "持ち物のアイテムを一つ壊す。[自]", ""},
    {73, 99, me, "tas_exe_eff_itemcomposition", "アイテム合成", "持ち物のアイテムを合成する。[自]", ""},
    {74, 99, me, "tas_exe_eff_kyomupower", "虚無への供物", "最大ＭＰの半分を捧げることにより?様々な奇跡を起こす。[全]", ""},
    {75, 10, me, "tas_exe_eff_magiccounter", "マジックカウンター", "受けた魔法を相手に跳ね返す構えをとる。[自]", ""},
    {76, 65, me, "tas_exe_eff_meisou", "瞑想", "心を静めて集中し、ＭＰを回復する。[自]", ""},
    {77, 65, me, "tas_exe_eff_concentrate", "コンセントレート", "精神を集中し、しばらくの間、?魔法の威力を高める。[自]", ""},
    {78, 80, room, "tas_exe_eff_panic", "カオスパニック", "部屋にいる敵にさまざまな異常を起こす。[部屋]", ""},
    {79, 6, missile, "tas_exe_eff_puti_arrow", "プチアロー", "小さな魔力の矢を放つ。[飛]", ""},
    {80, 70, me, "tas_exe_eff_atack_burst", "アタックバースト", "攻撃力上昇・全土光スキル使用可能?状態になり、$6３方 $6居合の?能力が付く。[自]", ""},
    {81, 70, me, "tas_exe_eff_magic_burst", "マジックバースト", "魔力上昇・全火闇スキル使用可能?状態になる。[自]", ""},
    {82, 30, me, "tas_exe_eff_boss", "ボス攻撃用", "ボスの攻撃。", ""},
    {83, 99, allies, "tas_exe_eff_toumei", "全体透明化", "部屋にいる仲間をみな透明にする。[部屋]", "は全体透明化の魔法を使った。"},
    {84, 99, allies, "tas_exe_eff_dualmove", "全体倍速化", "部屋の仲間をみな倍の速さにする。[部屋]", "は全体倍速化の魔法を使った。"},
    {85, 99, allies, "tas_exe_eff_lightbarrier", "全体光の壁", "部屋の仲間みなに光の壁を張る。[部屋]", "は全体光の壁の魔法を使った。"},
    {86, 99, allies, "tas_exe_eff_level_up1", "全体レベルアップ", "部屋の仲間をみな一段階強くする。[部屋]", "は全体レベルアップの魔法を使った。"},
    {87, 50, me, "tas_exe_eff_egg_throw", "封魔石投げ", "封魔石を投げつける。", ""},
    {88, 30, me, "tas_exe_eff_bomb_one_throw", "爆弾投げ", "二つ先のマスへ爆弾を投げる。[前２]", ""},
    {89, 25, me, "tas_exe_eff_star_throw", "スターライト", "星の光を最も近い敵へ飛ばす。[自在飛]", ""},
    {90, 10, "tas_exe_act_gather_throw_all_enemy", nullptr, "自在投げ", "所持しているアイテムを?最も近いモンスターに向かって?投げつける。[自在飛]", ""},
    {91, 120, me, "tas_exe_eff_bunsin", "ドッペルゲンガー", "目の前に自分の分身を作り出す。[前]", ""},
};

// Ids run from 0 to skill_count - 1, so 91 passes while -1 and 92 do not. Id 0 is a real skill,
// the normal attack, and not a mark for none.
bool skill_id_valid(int id) { return id >= 0 && id < skill_count; }

// The pointer leads into the constant table, so it stays good for the whole run and must not be
// freed. Callers have to test for null when the id may lie outside the table: 92 gives null, 91
// the last row.
const skill_def* skill_row(int id) { return skill_id_valid(id) ? &skill_def_table[id] : nullptr; }

