// The item table (215 kinds in twelve categories), the bag order and the two
// lists of random abilities for rings and orbs.
#pragma once

#include <cstdint>

constexpr int item_kind_count = 215;
constexpr int item_none = 215;
constexpr int item_name_len = 64;  // unid_name, given_name: bytes with terminator
constexpr int verb_count = 18;

enum item_category {
    cat_staff = 0,
    cat_ring = 1,
    cat_magic_stone = 2,
    cat_grass = 3,
    cat_scroll = 4,
    cat_arrow = 5,
    cat_meat = 6,
    cat_mana = 7,
    cat_bread = 8,
    cat_coin = 9,
    cat_orb = 10,
    cat_special = 11,
};
constexpr int item_category_count = 12;

// Verb indices of verb_ok (labels and handlers live with the item commands).
enum item_verb {
    verb_pick_up = 0,   // 拾う
    verb_drink = 1,     // 飲む
    verb_eat = 2,       // 食べる
    verb_shoot = 3,     // 撃つ
    verb_equip = 4,     // 装備
    verb_use = 5,       // 使う
    verb_remove = 6,    // 外す
    verb_zap = 7,       // 振る
    verb_read = 8,      // 読む
    verb_put = 9,       // 置く
    verb_throw = 10,    // 投げる
    verb_name = 11,     // 名前
    verb_details = 12,  // 詳細
    verb_step_on = 13,  // 踏む
    verb_disarm = 14,   // 罠解除
    verb_move_on = 15,  // 移動
    verb_job = 16,      // 転職
    verb_companion = 17,
};

// Item kinds the rules name.
enum item_kind_id {
    item_arrow_first = 160,  // 160..165: the six arrow kinds
    item_arrow_last = 165,
    item_big_bread = 168,
    item_big_mana = 173,
    item_coin = 176,
    item_stairs_unused = 211,
    item_stairs = 212,
    item_job_altar = 213,
    item_companion = 214,
    item_pretty_ring = 146,  // 綺麗な指輪: a ring without a built-in ability
    item_random_ring = 149,  // バスラムの指輪: one random ability at creation
};

struct item_def {
    int id;
    int category;
    int price;
    int own_ability;   // 164 none
    int slot_count;    // rings 2..7, else 0
    int base_defence;  // 0 in every row
    uint8_t kind_known;  // run time
    uint8_t kind_named;  // run time
    int target_mode;     // scrolls 0 at once / 1 asks for a bag item; 3 otherwise
    uint8_t listed;      // shown in the collection database
    char unid_name[item_name_len];   // run time: shuffled within the category
    const char* name;                // true name (CP932)
    char given_name[item_name_len];  // run time: the player's name for the kind
    const char* description;         // help text (CP932)
    uint8_t verb_ok[verb_count];
    // Task classes by name (found through the task registry); null = none.
    const char* effect_class;
    const char* zap_action_class;
    const char* read_effect_class;
    const char* read_action_class;
};

// Indexed by item kind. Only the run-time columns may be written.
extern item_def (&item_def_table)[item_kind_count];

bool item_kind_valid(int kind);
// The category a kind belongs to by the table's row ranges (row numbers only,
// independent of the table contents); cat_special for the empty rows.
int item_category_of_row(int kind);
// The unidentified name a kind has before any shuffle (CP932, "" for none).
const char* item_unid_name_original(int kind);
// A new game's state of the run-time columns: nothing known or named, no given
// names, unidentified names as compiled (the set-up shuffles them afterwards).
void item_def_reset_runtime();

// The order in which the bag is sorted by category.
constexpr int bag_category_order_len = 10;
extern const int bag_category_order[bag_category_order_len];

// Random ability lists. Index by a drawn number; the order is part of replays.
constexpr int ring_pool_len = 128;      // rules version 2
constexpr int ring_pool_old_len = 129;  // rules versions 0 and 1
constexpr int orb_pool_len = 56;
constexpr int orb_pool_old_len = 108;
extern const int (&ring_ability_pool)[ring_pool_len];
extern const int (&ring_ability_pool_old)[ring_pool_old_len];
extern const int (&orb_ability_pool)[orb_pool_len];
extern const int (&orb_ability_pool_old)[orb_pool_old_len];
