// The item table is written as one line per kind; the category columns (verbs,
// target mode for non-scrolls, listing) are filled from the category by the
// builder below, at compile time.
#include "data/item_def.h"

#include <initializer_list>

#include "data/ability_def.h"

namespace {

// One hand-written line of the item table. Lines are matched to rows by id and not by position, so
// ids may be skipped: 26 to 29, for example, have no line and keep the defaults that build() sets.
struct kind_line {
    // Used directly as the row index. Of two lines with the same id the later would silently win,
    // while an id outside the table fails to compile, because the table is a constant expression.
    int id;
    // Also decides the verbs, the listing and whether target_mode is taken over. It has to agree
    // with the id ranges in item_category_of_row, which does not look at these lines.
    int category;
    int price;
    int own;
    // Above 0 for rings alone, which have from 2 to 7.
    int slots;
    // Stored exactly as written for a scroll, so a scroll line must give a real mode; -1 is not
    // translated and suits only the other categories, whose rows keep the 3 set beforehand. The
    // scroll lines pair 0 with a read_action and 1 with a null one.
    int target_mode;  // scrolls only; -1 = the default 3
    // Magic stones have one too, equal to their real name. The text is copied into the row because
    // that column can change at run time; null becomes an empty string there.
    const char* unid;  // staffs, grasses, scrolls; null = none
    const char* name;
    const char* effect;
    const char* zap;
    // Set for scrolls alone. A scroll puts TI into effect and its own class here, whereas a grass
    // or staff puts its own class into effect and leaves this null.
    const char* read_effect;
    const char* read_action;
    // The row keeps the pointer, not a copy. The ? marks are stored as part of the text; nothing
    // here splits on them.
    const char* desc;
};

// These four stand for class strings that several lines share, so a spelling changes for all of
// them at once. Every scroll, magic stone, ring and orb has TI as its effect.
constexpr const char* TI = "tas_exe_eff_throwitem";
// The zap class of every staff except 30 to 34 and 65, which name their own.
constexpr const char* SP = "tas_exe_act_spell";
constexpr const char* ME = "tas_exe_act_me";
constexpr const char* RA = "tas_exe_act_roomatack";
// Fills the own column of every staff, scroll, arrow, orb and special line and of rings 143 to
// 149. Rows without a line get ab_none from build() instead, so a change to one of the two does
// not reach the other.
constexpr int N = 164;

// clang-format off
constexpr kind_line lines[] = {
    // grasses
    {0, cat_grass, 500, ab_strength_down, 0, -1, "透明な草", "力低下の草", "tas_exe_eff_power_down", nullptr, nullptr, nullptr, "飲むと腕力が下がる。?投げて当てると?相手の腕力も下がる。"},
    {1, cat_grass, 500, ab_magic_down, 0, -1, "うす紫色の草", "魔力低下の草", "tas_exe_eff_magic_down", nullptr, nullptr, nullptr, "飲むと魔力が下がる。?投げて当てると?相手の魔力も下がる。"},
    {2, cat_grass, 500, ab_dexterity_down, 0, -1, "うす茶色の草", "器用さ低下の草", "tas_exe_eff_dex_down", nullptr, nullptr, nullptr, "飲むと器用さが下がる。?投げて当てると?相手の器用さも下がる。"},
    {3, cat_grass, 500, ab_max_hp_down, 0, -1, "橙色の草", "ＨＰ低下の草", "tas_exe_eff_hp_down", nullptr, nullptr, nullptr, "飲むと最大ＨＰが?下がってしまう。?投げると相手のも下がる。"},
    {4, cat_grass, 500, ab_max_mp_down, 0, -1, "ピンクの草", "ＭＰ低下の草", "tas_exe_eff_mp_down", nullptr, nullptr, nullptr, "飲むと最大ＭＰが?下がってしまう。?投げると相手のも下がる。"},
    {5, cat_grass, 400, ab_hit_bomb, 0, -1, "まがった草", "爆発草", "tas_exe_eff_bomb", nullptr, nullptr, nullptr, "口にすると爆発する?危険な草。?投げて使うのがよい。"},
    {6, cat_grass, 400, ab_hit_heal, 0, -1, "青い草", "薬草", "tas_exe_eff_medical_s", nullptr, nullptr, nullptr, "飲むとＨＰが回復する。"},
    {7, cat_grass, 300, ab_hit_poison, 0, -1, "紫の草", "毒草", "tas_exe_eff_poison", nullptr, nullptr, nullptr, "飲むと毒を受ける。?投げて当てた相手を?毒にする。"},
    {8, cat_grass, 300, ab_hit_paralyse, 0, -1, "黄色い草", "痺れ草", "tas_exe_eff_stan", nullptr, nullptr, nullptr, "飲むと麻痺してしまう。?投げて当てた相手を?麻痺させる。"},
    {9, cat_grass, 300, ab_hit_sleep, 0, -1, "ぷよぷよの草", "眠り草", "tas_exe_eff_sleep", nullptr, nullptr, nullptr, "飲むと眠ってしまう。?投げて当てた相手を?眠らせる。"},
    {10, cat_grass, 300, ab_hit_confuse, 0, -1, "白い草", "混乱草", "tas_exe_eff_confuse", nullptr, nullptr, nullptr, "飲むと混乱してしまう。?投げて当てた相手を?混乱させる。"},
    {11, cat_grass, 300, ab_hit_charm, 0, -1, "黒い草", "魅了草", "tas_exe_eff_charm", nullptr, nullptr, nullptr, "飲むと魅了される。?投げて当てた相手を?魅了する。"},
    {12, cat_grass, 300, ab_hit_berserk, 0, -1, "茶色い草", "狂戦士の草", "tas_exe_eff_berserk", nullptr, nullptr, nullptr, "飲むと狂戦士になり、?見境なく暴れてしまう。"},
    {13, cat_grass, 800, ab_hit_skill_seal, 0, -1, "赤茶色の草", "スキル封印の草", "tas_exe_eff_tokugifuuinn", nullptr, nullptr, nullptr, "飲むとスキルが?封印される。投げて?当てた相手のも封じる。"},
    {14, cat_grass, 800, ab_hit_ability_seal, 0, -1, "赤紫色の草", "能力封印の草", "tas_exe_eff_nouryokufuuinn", nullptr, nullptr, nullptr, "飲むと能力が?封印される。投げて?当てた相手のも封じる。"},
    {15, cat_grass, 400, ab_hit_warp, 0, -1, "灰色の草", "転送の草", "tas_exe_eff_warp", nullptr, nullptr, nullptr, "飲むとフロアの?どこかへ飛ばされる。"},
    {16, cat_grass, 400, ab_inert_1, 0, -1, "肌色の草", "状態回復の草", "tas_exe_eff_status_recovery", nullptr, nullptr, nullptr, "飲むと毒や麻痺などの?状態異常が治る。"},
    {17, cat_grass, 400, ab_hit_double_speed, 0, -1, "深緑色の草", "倍速の草", "tas_exe_eff_dualmove", nullptr, nullptr, nullptr, "飲むとしばらくの間?２回行動できる。"},
    {18, cat_grass, 800, ab_critical, 0, -1, "深紅色の草", "連鎖の草", "tas_exe_eff_chain", nullptr, nullptr, nullptr, "飲むとしばらくの間、?どの色を倒しても?連鎖が続く。"},
    {19, cat_grass, 800, ab_critical_guard, 0, -1, "深青色の草", "無敵の草", "tas_exe_eff_muteki", nullptr, nullptr, nullptr, "飲むとしばらくの間?ダメージを?受けなくなる。"},
    {20, cat_grass, 300, ab_inspect_monster, 0, -1, "漆黒の草", "目薬草", "tas_exe_eff_megusuri", nullptr, nullptr, nullptr, "飲むとモンスターの?能力が見えるようになる。"},
    {21, cat_grass, 500, ab_hit_reveal, 0, -1, "クリーム色の草", "透明草", "tas_exe_eff_toumei", nullptr, nullptr, nullptr, "飲むと透明になり、?モンスターに?見つからなくなる。"},
    {22, cat_grass, 500, ab_inert_2, 0, -1, "こげ茶色の草", "反射草", "tas_exe_eff_hansya", nullptr, nullptr, nullptr, "飲むとしばらくの間、?炎をはね返せる?ようになる。"},
    {23, cat_grass, 800, ab_doll_power, 0, -1, "紅白の草", "忘却の草", "tas_exe_eff_boukyaku", nullptr, nullptr, nullptr, "飲むと何かを?忘れてしまう草。"},
    {24, cat_grass, 800, ab_hit_down, 0, -1, "白黒の草", "虚弱の草", "tas_exe_eff_kyojyaku", nullptr, nullptr, nullptr, "飲むと体が弱くなる。?投げて当てた相手を?弱らせる。"},
    {25, cat_grass, 400, ab_fire_power, 0, -1, "群青色の草", "火炎の草", "tas_exe_eff_fire2", nullptr, nullptr, nullptr, "飲むと口から炎を吹き出す。"},
    // staffs
    {30, cat_staff, 1000, N, 0, -1, "樫の杖", "弱炎の杖", "tas_exe_eff_fire1", "tas_exe_act_fireball1", nullptr, nullptr, "振ると小さな火の玉が?飛んでいく。"},
    {31, cat_staff, 1500, N, 0, -1, "杉の杖", "炎の杖", "tas_exe_eff_fire2", "tas_exe_act_fireball2", nullptr, nullptr, "振ると火の玉が飛んでいく。"},
    {32, cat_staff, 2000, N, 0, -1, "桜の杖", "強炎の杖", "tas_exe_eff_fire3", "tas_exe_act_fireball3", nullptr, nullptr, "振ると大きな火の玉が?飛んでいく。"},
    {33, cat_staff, 2000, N, 0, -1, "梅の杖", "炸裂炎の杖", "tas_exe_eff_bigfire", "tas_exe_act_firebarn", nullptr, nullptr, "振ると炎が飛び、?当たった所で?炸裂する。"},
    {34, cat_staff, 2000, N, 0, -1, "楓の杖", "雷の杖", "tas_exe_eff_thunder", "tas_exe_act_thunder", nullptr, nullptr, "振ると一直線に雷が走る。"},
    {35, cat_staff, 1000, N, 0, -1, "柳の杖", "小回復の杖", "tas_exe_eff_recovery1", SP, nullptr, nullptr, "振ると当たった?相手のＨＰを?少し回復する。"},
    {36, cat_staff, 1500, N, 0, -1, "ガラスの杖", "回復の杖", "tas_exe_eff_recovery2", SP, nullptr, nullptr, "振ると当たった?相手のＨＰを?回復する。"},
    {37, cat_staff, 2000, N, 0, -1, "鉄の杖", "大回復の杖", "tas_exe_eff_recovery3", SP, nullptr, nullptr, "振ると当たった?相手のＨＰを?大きく回復する。"},
    {38, cat_staff, 1200, N, 0, -1, "金の杖", "吹き飛ばしの杖", "tas_exe_eff_fukitobasi", SP, nullptr, nullptr, "振ると当たった相手を?遠くへ吹き飛ばす。"},
    {39, cat_staff, 1500, N, 0, -1, "銀の杖", "毒の杖", "tas_exe_eff_poison", SP, nullptr, nullptr, "振ると当たった相手を?毒にする。"},
    {40, cat_staff, 1600, N, 0, -1, "銅の杖", "麻痺の杖", "tas_exe_eff_stan", SP, nullptr, nullptr, "振ると当たった相手を?麻痺させる。"},
    {41, cat_staff, 1400, N, 0, -1, "錫の杖", "睡眠の杖", "tas_exe_eff_sleep", SP, nullptr, nullptr, "振ると当たった相手を?眠らせる。"},
    {42, cat_staff, 1700, N, 0, -1, "鉛の杖", "混乱の杖", "tas_exe_eff_confuse", SP, nullptr, nullptr, "振ると当たった相手を?混乱させる。"},
    {43, cat_staff, 2500, N, 0, -1, "鋼の杖", "魅了の杖", "tas_exe_eff_charm", SP, nullptr, nullptr, "振ると当たった相手を?魅了して味方にする。"},
    {44, cat_staff, 1300, N, 0, -1, "ブナの杖", "狂戦士の杖", "tas_exe_eff_berserk", SP, nullptr, nullptr, "振ると当たった相手を?狂戦士にする。"},
    {45, cat_staff, 1800, N, 0, -1, "黄土色の杖", "スキル封印の杖", "tas_exe_eff_tokugifuuinn", SP, nullptr, nullptr, "振ると当たった?相手のスキルを?封印する。"},
    {46, cat_staff, 1200, N, 0, -1, "黄緑色の杖", "能力封印の杖", "tas_exe_eff_nouryokufuuinn", SP, nullptr, nullptr, "振ると当たった?相手の能力を?封印する。"},
    {47, cat_staff, 1000, N, 0, -1, "イチイの杖", "物理バリアの杖", "tas_exe_eff_powdef", SP, nullptr, nullptr, "振ると当たった?相手の周りに?物理バリアを張る。"},
    {48, cat_staff, 1000, N, 0, -1, "檜の杖", "魔法バリアの杖", "tas_exe_eff_magdef", SP, nullptr, nullptr, "振ると当たった?相手の周りに?魔法バリアを張る。"},
    {49, cat_staff, 1000, N, 0, -1, "竹の杖", "光の壁の杖", "tas_exe_eff_lightbarrier", SP, nullptr, nullptr, "振ると当たった?相手の周りに?光の壁を張る。"},
    {50, cat_staff, 1000, N, 0, -1, "まがった杖", "ＭＰバリアの杖", "tas_exe_eff_mpbarrier", SP, nullptr, nullptr, "振ると当たった?相手の周りに?ＭＰバリアを張る。"},
    {51, cat_staff, 2800, N, 0, -1, "まっすぐな杖", "変色の杖", "tas_exe_eff_c_color", SP, nullptr, nullptr, "振ると当たったモンスターの色を変える。"},
    {52, cat_staff, 1400, N, 0, -1, "椿の杖", "場所がえの杖", "task_exe_eff_c_place", SP, nullptr, nullptr, "振ると当たった相手と?場所を入れ替わる。"},
    {53, cat_staff, 1900, N, 0, -1, "黒金の杖", "ワープの杖", "tas_exe_eff_warp", SP, nullptr, nullptr, "振ると当たった相手を?どこかへ飛ばす。"},
    {54, cat_staff, 1100, N, 0, -1, "白銀の杖", "引き寄せの杖", "tas_exe_eff_hikiyose", SP, nullptr, nullptr, "振ると当たった?相手の目の前まで?飛んでいく。"},
    {55, cat_staff, 2500, N, 0, -1, "柊の杖", "弱化の杖", "tas_exe_eff_level_dw2", SP, nullptr, nullptr, "振ると当たった?モンスターを?一段弱いものに変える。"},
    {56, cat_staff, 2500, N, 0, -1, "松の杖", "強化の杖", "tas_exe_eff_level_up2", SP, nullptr, nullptr, "振ると当たった?モンスターを?一段強いものに変える。"},
    {57, cat_staff, 1500, N, 0, -1, "大理石の杖", "レベルダウンの杖", "tas_exe_eff_level_dw1", SP, nullptr, nullptr, "振ると当たった?相手のレベルを?下げる。"},
    {58, cat_staff, 1500, N, 0, -1, "石の杖", "レベルアップの杖", "tas_exe_eff_level_up1", SP, nullptr, nullptr, "振ると当たった?相手のレベルを?上げる。"},
    {59, cat_staff, 1000, N, 0, -1, "骨の杖", "ＨＰ交換の杖", "task_exe_eff_hp_change", SP, nullptr, nullptr, "振ると当たった相手と?ＨＰを入れ替える。"},
    {60, cat_staff, 1000, N, 0, -1, "桃の杖", "ＭＰ交換の杖", "task_exe_eff_mp_change", SP, nullptr, nullptr, "振ると当たった相手と?ＭＰを入れ替える。"},
    {61, cat_staff, 1700, N, 0, -1, "ねじれた杖", "倍速の杖", "tas_exe_eff_dualmove", SP, nullptr, nullptr, "振ると当たった相手を?２回行動にする。"},
    {62, cat_staff, 1100, N, 0, -1, "ゆがんだ杖", "腐食の杖", "tas_exe_eff_fusyoku", SP, nullptr, nullptr, "振ると当たった相手を?アンデッドにする。"},
    {63, cat_staff, 15000, N, 0, -1, "赤い杖", "高価な杖", "tas_exe_eff_no", SP, nullptr, nullptr, "振っても何も?起こらないが、?とても高く売れる。"},
    {64, cat_staff, 1600, N, 0, -1, "金色の杖", "変化の杖", "task_exe_eff_henge", SP, nullptr, nullptr, "振ると当たった?モンスターを?別のものに変える。"},
    {65, cat_staff, 1400, N, 0, -1, "銀色の杖", "壁破壊の杖", "tas_exe_eff_kabehakai", "tas_exe_act_breakwallspell", nullptr, nullptr, "振ると目の前の壁を?壊しながら?魔法が進む。"},
    {66, cat_staff, 2000, N, 0, -1, "青い杖", "ＨＰ吸収の杖", "task_exe_eff_hp_stolen", SP, nullptr, nullptr, "振ると当たった?相手のＨＰを?吸い取る。"},
    {67, cat_staff, 2100, N, 0, -1, "黄色い杖", "ＭＰ吸収の杖", "task_exe_eff_mp_stolen", SP, nullptr, nullptr, "振ると当たった?相手のＭＰを?吸い取る。"},
    {68, cat_staff, 2300, N, 0, -1, "青銅の杖", "分裂の杖", "tas_exe_eff_bunretu", SP, nullptr, nullptr, "振ると当たった?モンスターが?分裂する。"},
    {69, cat_staff, 1400, N, 0, -1, "黒い杖", "時限爆弾の杖", "tas_exe_eff_timerbombset", SP, nullptr, nullptr, "振ると当たった相手に?時限爆弾を仕掛ける。"},
    {70, cat_staff, 2800, N, 0, -1, "粘土の杖", "ドールの杖", "tas_exe_eff_doll_st", SP, nullptr, nullptr, "振ると当たった?モンスターを?ドールに変える。"},
    {71, cat_staff, 1000, N, 0, -1, "真鍮の杖", "パワーライズの杖", "tas_exe_eff_power_rize", SP, nullptr, nullptr, "振ると当たった?相手の攻撃力を?上げる。"},
    {72, cat_staff, 1200, N, 0, -1, "象牙の杖", "パワーダウンの杖", "tas_exe_eff_power_down_skill", SP, nullptr, nullptr, "振ると当たった?相手の攻撃力を?下げる。"},
    {73, cat_staff, 1000, N, 0, -1, "白金の杖", "マジックライズの杖", "tas_exe_eff_magic_rize", SP, nullptr, nullptr, "振ると当たった?相手の魔力を?上げる。"},
    {74, cat_staff, 1200, N, 0, -1, "陶器の杖", "マジックダウンの杖", "tas_exe_eff_magic_down_skill", SP, nullptr, nullptr, "振ると当たった?相手の魔力を?下げる。"},
    // scrolls
    {80, cat_scroll, 2000, N, 0, 0, "竜の絵の巻物", "火炎の巻物", TI, nullptr, "tas_exe_eff_fire1", RA, "読むと部屋中のモンスターを炎で焼く。"},
    {81, cat_scroll, 2000, N, 0, 0, "桜の絵の巻物", "階段ワープの巻物", TI, nullptr, "tas_exe_eff_kaidanwarp", ME, "読むと階段の上に?ワープする。"},
    {82, cat_scroll, 2000, N, 0, 0, "壺の絵の巻物", "モンスターの巻物", TI, nullptr, "tas_exe_eff_monster_sc", ME, "読むと周りに?モンスターが現れる。"},
    {83, cat_scroll, 1000, N, 0, 1, "川の絵の巻物", "識別の巻物", TI, nullptr, "task_exe_eff_sikibetu_object", nullptr, "読むと持ち物を?一つ識別する。"},
    {84, cat_scroll, 1000, N, 0, 0, "谷の絵の巻物", "透視の巻物", TI, nullptr, "tas_exe_eff_tousi", ME, "読むとフロアの?モンスターと?落ちている物がわかる。"},
    {85, cat_scroll, 3000, N, 0, 1, "猫の絵の巻物", "解呪の巻物", TI, nullptr, "task_exe_eff_kaijyu_object", nullptr, "読むと指輪の呪いを解く。"},
    {86, cat_scroll, 3000, N, 0, 1, "虎の絵の巻物", "呪いの巻物", TI, nullptr, "task_exe_eff_curse_object", nullptr, "読むと指輪を呪ってしまう。"},
    {87, cat_scroll, 4000, N, 0, 1, "虫の絵の巻物", "増殖の巻物", TI, nullptr, "task_exe_eff_zousyoku_object", nullptr, "読むと持ち物を一つ増やす。"},
    {88, cat_scroll, 1000, N, 0, 0, "月の絵の巻物", "罠の巻物", TI, nullptr, "task_exe_eff_trap_sc_object", ME, "読むと周りに罠が現れる。"},
    {89, cat_scroll, 1000, N, 0, 1, "花の絵の巻物", "パンの巻物", TI, nullptr, "task_exe_eff_pan_object", nullptr, "読むと持ち物を?一つパンに変える。"},
    {90, cat_scroll, 4000, N, 0, 1, "湖の絵の巻物", "破壊の巻物", TI, nullptr, "task_exe_eff_hakai_object", nullptr, "読むと持ち物を?一つ壊してしまう。"},
    {91, cat_scroll, 1000, N, 0, 1, "魚の絵の巻物", "匂い付けの巻物", TI, nullptr, "task_exe_eff_smell_object", nullptr, "読むと持ち物に?匂いが付き、?モンスターが寄ってくる。"},
    {92, cat_scroll, 2000, N, 0, 0, "牛の絵の巻物", "ドールの巻物", TI, nullptr, "tas_exe_eff_doll_sc", ME, "読むと味方の?ドールが現れる。"},
    {93, cat_scroll, 2000, N, 0, 0, "木の絵の巻物", "金縛りの巻物", TI, nullptr, "tas_exe_eff_kanasibari", RA, "読むと部屋中の?モンスターを?麻痺させる。"},
    {94, cat_scroll, 2000, N, 0, 0, "空の絵の巻物", "殺し合いの巻物", TI, nullptr, "tas_exe_eff_berserk", RA, "読むと部屋中の?モンスターを?狂戦士にする。"},
    {95, cat_scroll, 2000, N, 0, 0, "雲の絵の巻物", "大爆発の巻物", TI, nullptr, "tas_exe_eff_objectbomb", "tas_exe_act_room_object", "読むと部屋に?落ちている物が?爆発する。"},
    {96, cat_scroll, 4000, N, 0, 1, "山の絵の巻物", "強化の巻物", TI, nullptr, "task_exe_eff_kyouka_object", nullptr, "読むと指輪の防御力か?杖の使用回数を?増やす。"},
    {97, cat_scroll, 3000, N, 0, 1, "鳥の絵の巻物", "メッキの巻物", TI, nullptr, "task_exe_eff_mekki_object", nullptr, "読むと指輪が錆びなくなる。"},
    {98, cat_scroll, 3000, N, 0, 1, "犬の絵の巻物", "呪いよけの巻物", TI, nullptr, "task_exe_eff_curse_def_object", nullptr, "読むと指輪に?呪いを一度だけ?防ぐ力を付ける。"},
    {99, cat_scroll, 4000, N, 0, 1, "森の絵の巻物", "合成の巻物", TI, nullptr, "task_exe_eff_composition_sc_object", nullptr, "読むと持ち物を?二つ合成する。"},
    {100, cat_scroll, 2000, N, 0, 0, "石の絵の巻物", "物集めの巻物", TI, nullptr, "tas_exe_eff_itemcollect", ME, "読むとフロアに?落ちている物が?足元に集まる。"},
    {101, cat_scroll, 2000, N, 0, 0, "崖の絵の巻物", "敵集めの巻物", TI, nullptr, "tas_exe_eff_monstercollect", ME, "読むとフロアの?モンスターが?周りに集まる。"},
    {102, cat_scroll, 2000, N, 0, 0, "虹の絵の巻物", "自己強化の巻物", TI, nullptr, "tas_exe_eff_rize_me", ME, "読むと攻撃力と?魔力が上がる。"},
    {103, cat_scroll, 4000, N, 0, 0, "熊の絵の巻物", "気まぐれの巻物", TI, nullptr, "tas_exe_eff_kyomupower", ME, "読むと何が起こるか?わからない。"},
    {104, cat_scroll, 3000, N, 0, 0, "猪の絵の巻物", "モンハウの巻物", TI, nullptr, "tas_exe_eff_monsterhouse_sc", ME, "読むと部屋が?モンスターハウスになる。"},
    {105, cat_scroll, 3000, N, 0, 0, "猿の絵の巻物", "ユニークの巻物", TI, nullptr, "tas_exe_eff_uniqcome_sc", ME, "読むと?ユニークモンスターが?現れる。"},
    // magic stones
    {110, cat_magic_stone, 10000, ab_cost_fire, 0, -1, "火の魔石", "火の魔石", TI, nullptr, nullptr, nullptr, "使うと火のスキルの?レベルが上がる。"},
    {111, cat_magic_stone, 10000, ab_cost_wind, 0, -1, "風の魔石", "風の魔石", TI, nullptr, nullptr, nullptr, "使うと風のスキルの?レベルが上がる。"},
    {112, cat_magic_stone, 10000, ab_cost_water, 0, -1, "水の魔石", "水の魔石", TI, nullptr, nullptr, nullptr, "使うと水のスキルの?レベルが上がる。"},
    {113, cat_magic_stone, 10000, ab_cost_earth, 0, -1, "土の魔石", "土の魔石", TI, nullptr, nullptr, nullptr, "使うと土のスキルの?レベルが上がる。"},
    {114, cat_magic_stone, 20000, ab_cost_light, 0, -1, "光の魔石", "光の魔石", TI, nullptr, nullptr, nullptr, "使うと光のスキルの?レベルが上がる。"},
    {115, cat_magic_stone, 20000, ab_cost_dark, 0, -1, "闇の魔石", "闇の魔石", TI, nullptr, nullptr, nullptr, "使うと闇のスキルの?レベルが上がる。"},
    {116, cat_magic_stone, 30000, ab_cost_void, 0, -1, "虚無の魔石", "虚無の魔石", TI, nullptr, nullptr, nullptr, "使うと虚無のスキルの?レベルが上がる。"},
    // rings
    {120, cat_ring, 5000, ab_counter_small, 3, -1, nullptr, "反撃の指輪", TI, nullptr, nullptr, nullptr, "受けたダメージの?一部を相手に返す指輪。"},
    {121, cat_ring, 5000, ab_fire_explodes, 6, -1, nullptr, "爆発の指輪", TI, nullptr, nullptr, nullptr, "炎を受けると?爆発してしまう指輪。"},
    {122, cat_ring, 7000, ab_attack_three, 4, -1, nullptr, "３方向の指輪", TI, nullptr, nullptr, nullptr, "正面と斜め前を?同時に攻撃できる指輪。"},
    {123, cat_ring, 8000, ab_skill_reach2, 4, -1, nullptr, "超能力の指輪", TI, nullptr, nullptr, nullptr, "スキルが２マス先まで?届く指輪。"},
    {124, cat_ring, 10000, ab_max_mp_on_magic_hit, 4, -1, nullptr, "ＭＰプールの指輪", TI, nullptr, nullptr, nullptr, "魔法を受けると?最大ＭＰが上がる指輪。"},
    {125, cat_ring, 8000, ab_bane_ailing, 4, -1, nullptr, "不意打ちの指輪", TI, nullptr, nullptr, nullptr, "状態異常の相手に?大ダメージを与える指輪。"},
    {126, cat_ring, 12000, ab_trap_lure, 3, -1, nullptr, "罠掛けの指輪", TI, nullptr, nullptr, nullptr, "モンスターが罠に?かかりやすくなる指輪。"},
    {127, cat_ring, 7000, ab_skill_sealed, 7, -1, nullptr, "スキル封印の指輪", TI, nullptr, nullptr, nullptr, "スキルを封じるが、?能力を多く付けられる。"},
    {128, cat_ring, 5000, ab_ability_sealed, 7, -1, nullptr, "能力封印の指輪", TI, nullptr, nullptr, nullptr, "能力を封じられるが、?能力を多く付けられる。"},
    {129, cat_ring, 8000, ab_revive, 4, -1, nullptr, "復活の指輪", TI, nullptr, nullptr, nullptr, "倒れた時に一度だけ?生き返らせてくれる。"},
    {130, cat_ring, 10000, ab_job_half_cost, 4, -1, nullptr, "転職の指輪", TI, nullptr, nullptr, nullptr, "一度だけ、転職に?要る経験値が半分になる。"},
    {131, cat_ring, 6000, ab_hunger_fast, 7, -1, nullptr, "空腹の指輪", TI, nullptr, nullptr, nullptr, "お腹が減りやすいが、?能力を多く付けられる。"},
    {132, cat_ring, 9000, ab_hunger_slow, 2, -1, nullptr, "満腹の指輪", TI, nullptr, nullptr, nullptr, "お腹が減りにくくなる指輪。"},
    {133, cat_ring, 6000, ab_undead, 6, -1, nullptr, "アンデッドの指輪", TI, nullptr, nullptr, nullptr, "アンデッドになる指輪。?回復でダメージを受ける。"},
    {134, cat_ring, 7000, ab_evasion, 3, -1, nullptr, "回避の指輪", TI, nullptr, nullptr, nullptr, "相手の攻撃を?かわしやすくなる指輪。"},
    {135, cat_ring, 5000, ab_spawn_up, 5, -1, nullptr, "魔物寄せの指輪", TI, nullptr, nullptr, nullptr, "モンスターが?出現しやすくなる指輪。"},
    {136, cat_ring, 8000, ab_hurt_satiety, 4, -1, nullptr, "満腹度回復の指輪", TI, nullptr, nullptr, nullptr, "攻撃を受けると?満腹度が回復する指輪。"},
    {137, cat_ring, 6000, ab_knockback_immune, 5, -1, nullptr, "おもりの指輪", TI, nullptr, nullptr, nullptr, "吹き飛ばされず、?引き寄せられない指輪。"},
    {138, cat_ring, 9000, ab_front_guard, 3, -1, nullptr, "正面防御の指輪", TI, nullptr, nullptr, nullptr, "正面からの攻撃に強く、?後ろからには弱くなる。"},
    {139, cat_ring, 6000, ab_fire_god, 3, -1, nullptr, "火神の指輪", TI, nullptr, nullptr, nullptr, "火の神の加護を?受けられる指輪。"},
    {140, cat_ring, 6000, ab_water_god, 3, -1, nullptr, "水神の指輪", TI, nullptr, nullptr, nullptr, "水の神の加護を?受けられる指輪。"},
    {141, cat_ring, 6000, ab_wind_god, 3, -1, nullptr, "風神の指輪", TI, nullptr, nullptr, nullptr, "風の神の加護を?受けられる指輪。"},
    {142, cat_ring, 6000, ab_earth_god, 3, -1, nullptr, "土神の指輪", TI, nullptr, nullptr, nullptr, "土の神の加護を?受けられる指輪。"},
    {143, cat_ring, 14000, N, 7, -1, nullptr, "無限の指輪", TI, nullptr, nullptr, nullptr, "能力を七つも?付けられる指輪。"},
    {144, cat_ring, 10000, N, 6, -1, nullptr, "精霊の指輪", TI, nullptr, nullptr, nullptr, "能力を六つ付けられる指輪。"},
    {145, cat_ring, 8000, N, 5, -1, nullptr, "豪華な指輪", TI, nullptr, nullptr, nullptr, "能力を五つ付けられる指輪。"},
    {146, cat_ring, 7000, N, 4, -1, nullptr, "綺麗な指輪", TI, nullptr, nullptr, nullptr, "能力を四つ付けられる指輪。"},
    {147, cat_ring, 6000, N, 3, -1, nullptr, "ぼろぼろの指輪", TI, nullptr, nullptr, nullptr, "能力を三つ付けられる指輪。"},
    {148, cat_ring, 5000, N, 2, -1, nullptr, "壊れかけの指輪", TI, nullptr, nullptr, nullptr, "能力を二つしか?付けられない指輪。"},
    {149, cat_ring, 10000, N, 4, -1, nullptr, "バスラムの指輪", TI, nullptr, nullptr, nullptr, "何かの能力が?一つ付いている指輪。"},
    {150, cat_ring, 12000, ab_four_gods, 3, -1, nullptr, "四神の指輪", TI, nullptr, nullptr, nullptr, "四神すべての加護を?受けられる指輪。"},
    // arrows
    {160, cat_arrow, 100, N, 0, -1, nullptr, "木の矢", "tas_exe_eff_normal_arrow", nullptr, nullptr, nullptr, "木でできた普通の矢。"},
    {161, cat_arrow, 200, N, 0, -1, nullptr, "銀の矢", "tas_exe_eff_silver_arrow", nullptr, nullptr, nullptr, "銀でできた矢。?アンデッドによく効く。"},
    {162, cat_arrow, 300, N, 0, -1, nullptr, "状態変化の矢", "tas_exe_eff_status_arrow", nullptr, nullptr, nullptr, "当たった相手に?何かの状態異常を?起こす矢。"},
    {163, cat_arrow, 500, N, 0, -1, nullptr, "貫通の矢", "tas_exe_eff_pentration_arrow", nullptr, nullptr, nullptr, "並んだ相手を?まとめて射抜く矢。"},
    {164, cat_arrow, 400, N, 0, -1, nullptr, "鉄の矢", "tas_exe_eff_iron_arrow", nullptr, nullptr, nullptr, "鉄でできた重い矢。?大きなダメージを?与える。"},
    {165, cat_arrow, 500, N, 0, -1, nullptr, "火炎の矢", TI, nullptr, nullptr, nullptr, "当たると炎が広がる矢。"},
    // breads and mana
    {166, cat_bread, 1000, ab_drop_bread, 0, -1, nullptr, "パン", TI, nullptr, nullptr, nullptr, "食べると満腹度が?８０％回復する。"},
    {167, cat_bread, 800, ab_drop_bread, 0, -1, nullptr, "小さいパン", TI, nullptr, nullptr, nullptr, "食べると満腹度が?５０％回復する。"},
    {168, cat_bread, 1500, ab_drop_bread, 0, -1, nullptr, "大きいパン", TI, nullptr, nullptr, nullptr, "食べると満腹度が?１００％回復する。"},
    {169, cat_bread, 200, ab_drop_bread, 0, -1, nullptr, "腐ったパン", TI, nullptr, nullptr, nullptr, "腐ってしまったパン。?食べるとお腹を?こわすかもしれない。"},
    {171, cat_mana, 1000, ab_drop_mana, 0, -1, nullptr, "マナ", TI, nullptr, nullptr, nullptr, "食べるとＭＰが?１５０回復する。"},
    {172, cat_mana, 800, ab_drop_mana, 0, -1, nullptr, "小さいマナ", TI, nullptr, nullptr, nullptr, "食べるとＭＰが?１００回復する。"},
    {173, cat_mana, 1500, ab_drop_mana, 0, -1, nullptr, "大きいマナ", TI, nullptr, nullptr, nullptr, "食べるとＭＰが?すべて回復する。"},
    {174, cat_mana, 200, ab_drop_mana, 0, -1, nullptr, "腐ったマナ", TI, nullptr, nullptr, nullptr, "腐ってしまったマナ。?食べるとお腹を?こわすかもしれない。"},
    // coin
    {176, cat_coin, 0, ab_drop_coin, 0, -1, nullptr, "コイン", TI, nullptr, nullptr, nullptr, "お金。?拾うと所持金が増える。"},
    // orbs
    {177, cat_orb, 50000, N, 0, -1, nullptr, "希望の宝珠", TI, nullptr, nullptr, nullptr, "指輪に合成すると?付けられる能力の数が?七つになる。"},
    {178, cat_orb, 40000, N, 0, -1, nullptr, "魔力の宝珠", TI, nullptr, nullptr, nullptr, "杖に合成すると?使用回数が１０増える。"},
    {179, cat_orb, 50000, N, 0, -1, nullptr, "大地の宝珠", TI, nullptr, nullptr, nullptr, "指輪に合成すると?防御力が６上がる。"},
    {180, cat_orb, 30000, N, 0, -1, nullptr, "生命の宝珠", TI, nullptr, nullptr, nullptr, "パンやマナに合成?すると使用回数が?４増える。"},
    {181, cat_orb, 30000, N, 0, -1, nullptr, "知恵の宝珠", TI, nullptr, nullptr, nullptr, "巻物に合成すると?使用回数が２増える。"},
    {182, cat_orb, 30000, N, 0, -1, nullptr, "奇跡の宝珠", TI, nullptr, nullptr, nullptr, "指輪に合成すると?何かの能力が一つ付く。"},
    // meats
    {183, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "スライムの肉", "tas_exe_eff_poison", nullptr, nullptr, nullptr, "スライムの肉。?食べると毒を受ける。"},
    {184, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "シャドウの肉", "tas_exe_eff_confuse", nullptr, nullptr, nullptr, "シャドウの肉。?食べると混乱してしまう。"},
    {185, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "ボマーの肉", "tas_exe_eff_bomb", nullptr, nullptr, nullptr, "ボマーの肉。?食べると爆発する。"},
    {186, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "悪魔の肉", "tas_exe_eff_double_down_skill", nullptr, nullptr, nullptr, "悪魔の肉。食べると?攻撃力と魔力が下がる。"},
    {187, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "ひとくちの肉", "tas_exe_eff_sleep", nullptr, nullptr, nullptr, "口だらけの魔物の肉。?食べると眠くなる。"},
    {188, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "キララの肉", "task_exe_eff_kotei_mpdamage", nullptr, nullptr, nullptr, "キララの肉。食べると?ＭＰが減ってしまう。"},
    {189, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "カーバンクルの肉", "tas_exe_eff_hansya", nullptr, nullptr, nullptr, "カーバンクルの肉。?食べると炎を?はね返せるようになる。"},
    {190, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "ヘビの肉", "tas_exe_eff_poison", nullptr, nullptr, nullptr, "ヘビの肉。?食べると毒を受ける。"},
    {191, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "バーサーカーの肉", "tas_exe_eff_berserk", nullptr, nullptr, nullptr, "バーサーカの肉。?食べると狂戦士に?なってしまう。"},
    {192, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "樹の肉", "tas_exe_eff_status_down_rand", nullptr, nullptr, nullptr, "樹の魔物の実。?食べると何かの能力が?下がる。"},
    {193, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "サソリの肉", "tas_exe_eff_stan", nullptr, nullptr, nullptr, "サソリの肉。?食べると麻痺してしまう。"},
    {194, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "犬の肉", "tas_exe_eff_fixdam_50", nullptr, nullptr, nullptr, "犬の肉。食べると?５０のダメージを受ける。"},
    {195, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "炎の肉", "tas_exe_eff_fire1", nullptr, nullptr, nullptr, "炎の精の肉。?食べると体が燃え上がる。"},
    {196, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "ドラゴンの肉", "tas_exe_eff_fixdam_150", nullptr, nullptr, nullptr, "ドラゴンの肉。?食べると１５０の?ダメージを受ける。"},
    {197, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "ビホルダーの肉", "tas_exe_eff_enemy_curese_object", nullptr, nullptr, nullptr, "ビホルダーの肉。?食べると指輪が?呪われてしまう。"},
    {198, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "サルの肉", "tas_exe_eff_status_recovery", nullptr, nullptr, nullptr, "サルの肉。?食べると状態異常が治る。"},
    {199, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "馬の肉", "tas_exe_eff_meet_recovery", nullptr, nullptr, nullptr, "馬の肉。?食べるとＨＰが回復する。"},
    {200, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "妖精の肉", "tas_exe_eff_meet_arearecovery", nullptr, nullptr, nullptr, "妖精の羽。食べると?周りのみんなのＨＰが?回復する。"},
    {201, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "叫ぶものの肉", "tas_exe_eff_fixdam_100", nullptr, nullptr, nullptr, "叫ぶものの肉。?食べると１００の?ダメージを受ける。"},
    {202, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "サメの肉", "tas_exe_eff_meet_recovery", nullptr, nullptr, nullptr, "サメの肉。?食べるとＨＰが回復する。"},
    {203, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "ゲルの肉", "tas_exe_eff_status_down_rand", nullptr, nullptr, nullptr, "ゲルのかたまり。?食べると何かの能力が?下がる。"},
    {204, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "イカの肉", "tas_exe_eff_fixdam_100", nullptr, nullptr, nullptr, "イカの肉。食べると?１００のダメージを受ける。"},
    {205, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "アリの肉", "tas_exe_eff_confuse", nullptr, nullptr, nullptr, "アリの肉。?食べると混乱してしまう。"},
    {206, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "カメの肉", "tas_exe_eff_fixdam_50", nullptr, nullptr, nullptr, "カメの肉。食べると?５０のダメージを受ける。"},
    {207, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "ゴブリンの肉", "tas_exe_eff_sleep", nullptr, nullptr, nullptr, "ゴブリンの肉。?食べると眠くなる。"},
    {208, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "ティラノの肉", "task_exe_eff_kotei_mpdamage", nullptr, nullptr, nullptr, "ティラノの肉。?食べるとＭＰが?減ってしまう。"},
    {209, cat_meat, 500, ab_drop_meat, 0, -1, nullptr, "マイカロースト", "tas_exe_eff_maika_recovery", nullptr, nullptr, nullptr, "こんがり焼けた?おいしいロースト。?ＨＰとＭＰが回復する。"},
    {210, cat_meat, 5000, ab_drop_meat, 0, -1, nullptr, "スーパーロースト", "tas_exe_eff_superrost_recovery", nullptr, nullptr, nullptr, "最高級のロースト。?ＨＰとＭＰが?完全に回復する。"},
    // specials
    {211, cat_special, 0, N, 0, -1, nullptr, "階段", TI, nullptr, nullptr, nullptr, "次のフロアへ続く階段。"},
    {212, cat_special, 0, N, 0, -1, nullptr, "階段", TI, nullptr, nullptr, nullptr, "次のフロアへ続く階段。"},
    {213, cat_special, 0, N, 0, -1, nullptr, "魔方陣", TI, nullptr, nullptr, nullptr, "経験値と引き換えに?転職できる魔方陣。"},
    {214, cat_special, 0, N, 0, -1, nullptr, "ラズ", TI, nullptr, nullptr, nullptr, "いつも一緒の相棒。?呼ぶと飛び出して?戦ってくれる。"},
};
// clang-format on

constexpr void copy_text(char* dst, const char* src) {
    // The position is shared by both loops: the first copies at most item_name_len - 1 bytes, the
    // second goes on from there. A longer name is cut by bytes and not by characters, so a
    // multi-byte character at the limit can be split. A null source skips the first loop and
    // leaves an empty string.
    int i = 0;
    if (src) {
        for (; src[i] && i < item_name_len - 1; ++i) dst[i] = src[i];
    }
    // At least one byte is left at this point, so the result is terminated even when the name was
    // cut. Clearing the whole tail also removes what a longer name left behind when a row is reset
    // at run time.
    for (; i < item_name_len; ++i) dst[i] = 0;
}

// Works from the category, and from the id for specials, so both must be set before the call. All
// flags are cleared first, which makes the result independent of an earlier call: build() runs
// this twice on every row that has a line.
constexpr void set_verbs(item_def& d) {
    for (int v = 0; v < verb_count; ++v) d.verb_ok[v] = 0;
    auto on = [&d](std::initializer_list<int> vs) {
        for (int v : vs) d.verb_ok[v] = 1;
    };
    switch (d.category) {
    case cat_staff: on({verb_pick_up, verb_zap, verb_put, verb_throw, verb_name}); break;
    case cat_ring: on({verb_pick_up, verb_equip, verb_remove, verb_put, verb_throw, verb_name, verb_details}); break;
    case cat_magic_stone: on({verb_pick_up, verb_use, verb_put, verb_throw}); break;
    case cat_grass: on({verb_pick_up, verb_drink, verb_put, verb_throw, verb_name}); break;
    case cat_scroll: on({verb_pick_up, verb_read, verb_put, verb_throw, verb_name}); break;
    // Arrows are shot and not thrown, and they have no naming verb although they can be put down.
    case cat_arrow: on({verb_pick_up, verb_shoot, verb_put}); break;
    case cat_meat:
    case cat_mana:
    case cat_bread: on({verb_pick_up, verb_eat, verb_put, verb_throw}); break;
    case cat_coin:
    case cat_orb: on({verb_pick_up, verb_put, verb_throw}); break;
    // Specials share a category but not a use, so the id picks the verb. Rows without a line also
    // arrive here, match none of the ids and end up with no verb at all, not even picking up.
    default:
        if (d.id == item_stairs_unused || d.id == item_stairs) on({verb_move_on});
        else if (d.id == item_job_altar) on({verb_job});
        else if (d.id == item_companion) on({verb_companion});
        break;
    }
}

// A function cannot return an array by value; the wrapper lets build() hand back the whole table
// as one constant.
struct table_holder {
    item_def rows[item_kind_count];
};

// Works in two passes: the first gives every row a complete set of defaults, the second lays the
// written lines over them. Rows in the gaps between id ranges therefore hold defined values and
// can be read like any other. base_defence and the known and named flags have no column in the
// lines and stay 0.
constexpr table_holder build() {
    table_holder t{};
    for (int id = 0; id < item_kind_count; ++id) {
        item_def& d = t.rows[id];
        d.id = id;
        // A row without a line remains a special, which keeps it unlisted and without verbs.
        d.category = cat_special;
        d.price = 0;
        d.own_ability = ab_none;
        d.slot_count = 0;
        d.base_defence = 0;
        d.kind_known = 0;
        d.kind_named = 0;
        // Stays in force for everything but scrolls, as the second pass overwrites it for them
        // alone.
        d.target_mode = 3;
        d.listed = 0;
        copy_text(d.unid_name, nullptr);
        // Name and description of an unused row are empty strings and not null, so they can be
        // read as text. The four class pointers below are null in that case and need a test before
        // use.
        d.name = "";
        copy_text(d.given_name, nullptr);
        d.description = "";
        d.effect_class = nullptr;
        d.zap_action_class = nullptr;
        d.read_effect_class = nullptr;
        d.read_action_class = nullptr;
        set_verbs(d);
    }
    for (const kind_line& l : lines) {
        item_def& d = t.rows[l.id];
        d.category = l.category;
        d.price = l.price;
        d.own_ability = l.own;
        d.slot_count = l.slots;
        if (l.category == cat_scroll) d.target_mode = l.target_mode;
        // Specials and the coin are left out of the listing, and so is kind 97, which is otherwise
        // an ordinary scroll with a price and verbs. Kinds 96 and 98 beside it get 1. The
        // exception is tied to the number, so it must move along if that scroll is given another
        // id.
        d.listed = (l.category == cat_special || l.category == cat_coin || l.id == 97) ? 0 : 1;
        copy_text(d.unid_name, l.unid);
        d.name = l.name;
        d.description = l.desc;
        d.effect_class = l.effect;
        d.zap_action_class = l.zap;
        d.read_effect_class = l.read_effect;
        d.read_action_class = l.read_action;
        // The first pass chose the verbs while the category was still special, so they have to be
        // worked out again now that the real one is in place.
        set_verbs(d);
    }
    return t;
}

// Built by the compiler, so the rows are complete before any static initialiser runs and other
// files may use them at that stage. The object is not const, because the run-time columns are
// written later; constinit only guarantees the compile-time start and rejects a build() that
// cannot be evaluated then.
constinit table_holder table = build();

// The compiled unidentified names, kept apart from the shuffled column.
constexpr const char* unid_original(int kind) {
    // Searches the written lines from the start, since their position says nothing about the id.
    // An unknown id and a line with a null entry both give an empty string, so callers never
    // receive null. The lines are constants, which is why shuffling the table cannot affect the
    // answer.
    for (const kind_line& l : lines) {
        if (l.id == kind) return l.unid ? l.unid : "";
    }
    return "";
}

}  // namespace

// Another name for the rows and not a copy: writes made through it change the table that the
// functions here work on.
item_def (&item_def_table)[item_kind_count] = table.rows;

// Checks the range only. A kind in a gap, such as 26, passes although its row is just defaults.
bool item_kind_valid(int kind) { return kind >= 0 && kind < item_kind_count; }

// Answers from the id alone, so it accepts any number, and negative ids, ids past the table and
// the gaps all come out as special: 165 is an arrow, 166 a bread, 170 a special and 171 a mana.
// The bounds repeat the grouping of the written lines, so a kind added at the end of a group needs
// its bound raised here, or its row and this function disagree.
int item_category_of_row(int kind) {
    if (kind >= 0 && kind <= 25) return cat_grass;
    if (kind >= 30 && kind <= 74) return cat_staff;
    if (kind >= 80 && kind <= 105) return cat_scroll;
    if (kind >= 110 && kind <= 116) return cat_magic_stone;
    if (kind >= 120 && kind <= 150) return cat_ring;
    if (kind >= 160 && kind <= 165) return cat_arrow;
    if (kind >= 166 && kind <= 169) return cat_bread;
    if (kind >= 171 && kind <= 174) return cat_mana;
    // The coin stands alone between two groups; 175 just before it is an unused id and falls
    // through to special.
    if (kind == 176) return cat_coin;
    if (kind >= 177 && kind <= 182) return cat_orb;
    if (kind >= 183 && kind <= 210) return cat_meat;
    return cat_special;
}

// Gives the compiled name even while the table's own column is shuffled. The result is empty, not
// null, for rings, arrows and other kinds that have no such name.
const char* item_unid_name_original(int kind) {
    if (!item_kind_valid(kind)) return "";
    return unid_original(kind);
}

// Puts back the columns that change at run time: the known and named flags, the given name and the
// unidentified name. Everything else in a row is left alone, so any other column written during
// play would keep its value across this call.
void item_def_reset_runtime() {
    for (item_def& d : item_def_table) {
        d.kind_known = 0;
        d.kind_named = 0;
        copy_text(d.given_name, nullptr);
        // Each row gets its own name back whatever order a shuffle left, because the source is the
        // written line and not another row. The lookup goes by d.id, which therefore has to stay
        // equal to the row number.
        copy_text(d.unid_name, unid_original(d.id));
    }
}

// The position in the list is the category's rank. Arrows and coins do not appear, so code that
// looks a category up here has to cope with not finding those two.
const int bag_category_order[bag_category_order_len] = {
    cat_meat, cat_grass, cat_scroll, cat_staff, cat_bread, cat_mana, cat_ring, cat_magic_stone, cat_orb, cat_special,
};

namespace {

// A list of ids filled step by step at compile time. n is both the count so far and the next free
// place. There is no bounds check, and none is needed as long as the lists are constexpr: a write
// past Len is then a compile error. A list that stays too short compiles and is caught by the
// assertions on n further down.
template <int Len>
struct id_list {
    int v[Len];
    int n = 0;
    // Both ends are included, so range(0, 21) adds 22 ids.
    constexpr void range(int a, int b) {
        for (int i = a; i <= b; ++i) v[n++] = i;
    }
    constexpr void add(std::initializer_list<int> ids) {
        for (int i : ids) v[n++] = i;
    }
};

// Makes the ring pool in its new or old form. The ids are not in rising order throughout, as 22
// and 38 are skipped by the ranges and added at the end, so the position of an id cannot be
// computed from its number. Each id occurs once, and a repeated one would take up two places. The
// steps of the new form add up to 22 + 15 + 3 + 40 + 16 + 9 + 6 + 2 + 10 + 5 = 128.
template <int Len>
constexpr id_list<Len> ring_pool(bool old) {
    id_list<Len> l{};
    l.range(0, 21);
    l.range(23, 37);
    l.range(39, 41);
    // The sole difference between the two forms. As 43 goes into the middle, everything after it
    // moves up by one: index 40 is 44 in the new pool but 43 in the old, where 44 sits at index
    // 41. An index must therefore be used only with the pool it was meant for, and the old length
    // is 129.
    if (old) l.add({43});
    l.range(44, 83);
    l.range(85, 100);
    l.add({103, 104, 105, 107, 108, 109, 112, 116, 120});
    l.range(126, 131);
    l.add({135, 139});
    l.range(145, 154);
    l.add({156, 157, 22, 38, 161});
    return l;
}

// A smaller choice of 56 ids, each of which is in both ring pools and in the old orb pool as well.
// It holds no id below 24, while the old orb pool starts at 0.
constexpr id_list<orb_pool_len> orb_pool() {
    id_list<orb_pool_len> l{};
    l.add({24, 25, 26, 37, 40, 45, 46});
    l.range(48, 52);
    l.range(54, 66);
    l.range(80, 83);
    l.range(85, 92);
    l.add({95, 96, 97, 99, 100, 103, 104, 105, 107, 108, 112, 139, 146, 151, 152, 153, 156, 157, 161});
    return l;
}

// The old orb pool has 108 ids, all of them in the old ring pool. It includes 43, which the new
// ring pool lacks, so it is not a subset of that one. Against the old ring pool it leaves out 21
// ids, among them 5 to 9, 19, 53 and 126 to 131.
constexpr id_list<orb_pool_old_len> orb_pool_old() {
    id_list<orb_pool_old_len> l{};
    l.range(0, 4);
    l.range(10, 18);
    l.add({20, 21});
    l.range(23, 34);
    l.add({36, 37, 39, 40, 41});
    l.range(43, 52);
    l.range(54, 83);
    l.range(85, 92);
    l.add({95, 96, 97, 99, 100, 103, 104, 105, 107, 108, 112, 139});
    l.range(145, 154);
    l.add({156, 157, 22, 38, 161});
    return l;
}

// Being constexpr, these four are worked out entirely by the compiler, which is what turns an
// overfull list into an error.
constexpr auto ring_new = ring_pool<ring_pool_len>(false);
constexpr auto ring_old = ring_pool<ring_pool_old_len>(true);
constexpr auto orb_new = orb_pool();
constexpr auto orb_old = orb_pool_old();
// Each list has to fill its array exactly. With one id too few the last place would keep its
// initial 0, which would pass for ability 0, an id the new orb pool does not contain. After
// editing a pool, change its length constant by the same amount.
static_assert(ring_new.n == ring_pool_len);
static_assert(ring_old.n == ring_pool_old_len);
static_assert(orb_new.n == orb_pool_len);
static_assert(orb_old.n == orb_pool_old_len);

// The bare array without the counter, which is no longer needed once the lengths have been
// checked.
template <int Len>
struct pool_copy {
    int v[Len];
};

}  // namespace

// Copies a finished list into a pool_copy through a lambda that is called on the spot, so the loop
// can serve as an initialiser. The lambda captures nothing and src has to be a namespace-scope
// constant. The length is passed separately and must be that of src: a larger one would read past
// the list, which the constinit objects below reject at compile time.
#define YP_POOL_INIT(src, len) \
    [] { \
        pool_copy<len> p{}; \
        for (int i = 0; i < len; ++i) p.v[i] = src.v[i]; \
        return p; \
    }()

namespace {
// These objects own the ids for the whole run of the program, so the public references can point
// into them. They are ready before any static initialiser runs.
constinit const pool_copy<ring_pool_len> ring_new_c = YP_POOL_INIT(ring_new, ring_pool_len);
constinit const pool_copy<ring_pool_old_len> ring_old_c = YP_POOL_INIT(ring_old, ring_pool_old_len);
constinit const pool_copy<orb_pool_len> orb_new_c = YP_POOL_INIT(orb_new, orb_pool_len);
constinit const pool_copy<orb_pool_old_len> orb_old_c = YP_POOL_INIT(orb_old, orb_pool_old_len);
}  // namespace

// The public names refer straight to the arrays above. The length is part of each reference's
// type, so binding a pool to a name of another length does not compile, and a loop over the
// reference covers exactly the pool. Where two pools have different lengths, that also keeps old
// and new from being mixed up.
const int (&ring_ability_pool)[ring_pool_len] = ring_new_c.v;
const int (&ring_ability_pool_old)[ring_pool_old_len] = ring_old_c.v;
const int (&orb_ability_pool)[orb_pool_len] = orb_new_c.v;
const int (&orb_ability_pool_old)[orb_pool_old_len] = orb_old_c.v;
