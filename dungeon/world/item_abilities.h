// The numbers and abilities of items: the ability slots of rings and what
// fills them, the recipes that combine abilities, the value limits, and the
// fusion of one item into another (the fusion scroll, a monster that
// swallows items, the orbs). Nothing here writes to the log; the routines
// that say what they did to an item are dungeon/items/item_names.h.
#pragma once

struct chara;
struct floor_object;

// ---- slots ----

// Writes the ability into the first empty slot of all fourteen; nothing when
// they are all filled. No recipes, no recount.
void item_add_ability(floor_object* o, int ability);
// The kind's own ability is it, or one of the open slots holds it. Never
// true for an id that names no ability.
bool item_has_ability(const floor_object* o, int ability);
// The open slots, 0 .. slot_count - 1, within the fourteen.
int item_open_slots(const floor_object* o);

// Spends a worn ring's ability (revival on death, the cheap job change):
// the first worn ring in bag order that has it loses it from its slot, or,
// when it is the ring's own ability, becomes the plain ring (slots, plus
// and slot count kept); the equipment is counted again.
void item_remove_equipped_ability(int ability);

// Keeps the value within its category's limits: a ring -99..99; a staff,
// scroll, mana or bread 0..99; others as they are.
void item_clamp_value(floor_object* o);

// ---- recipes ----

constexpr int recipe_count = 51;
constexpr int recipe_places = 5;
struct recipe_row {
    int ingredients[recipe_places];  // ability ids, 164 an empty place, ingredients first
    int result;
};
extern const recipe_row recipe_table[recipe_count];

// The rows whose ingredients all match distinct places among the fourteen
// slots (not only the open ones) and the kind's own ability, in row order.
// Returns how many, their row numbers into rows (up to recipe_count).
int item_recipe_candidates(const floor_object* ring, int rows[recipe_count]);

// Combines a ring's abilities by the recipes, one draw for each recipe
// taken (rnd(0, n - 1) over the n candidates, also when n is 1), until no
// recipe matches; then packs the filled slots to the front and empties
// every slot from slot_count on.
void item_apply_recipes(floor_object* ring);

// ---- fusion ----

constexpr int stone_kind_first = 110;  // 火 風 水 土 光 闇 虚無, 110..116
constexpr int stone_kind_count = 7;
extern const int stone_fusion_table[stone_kind_count][stone_kind_count];

// Fuses other into target; true when it was absorbed (the caller then frees
// other), false when the pair does not fuse (both stay as they are). The
// recount of the player's equipment is the caller's.
bool item_merge(floor_object* target, floor_object* other);

// The miracle orb's gift: one ability drawn from the orb pool of the rules
// version (rnd(0, 55) now, rnd(0, 107) under the older rules).
void orb_add_random_ability(floor_object* ring);

// A monster takes the object into its carried items (a caught throw, a theft,
// a swallow): sound, its caught count up, it wakes; the object fuses into
// its last carried item when it can, else joins the end of its list. True
// when the object was absorbed and freed: the caller must not use it again.
bool monster_bag_put(chara* monster, floor_object* object);
