// Everything that lies on a floor, sits in the bag, is carried by a monster or
// forms an arrow stack: floor objects, with the item data an item carries.
// Construction by category, placement on cells and lookups. The bag's own
// rules are world/bag.h, a new floor's objects floorgen/object_population.h,
// the byte images records/object_codec.h.
#pragma once

#include <cstdint>

struct item_def;
struct trap_def;
struct ptr_list;

enum floor_object_kind { obj_item = 0, obj_trap = 1, obj_other = 2 };

constexpr int item_slot_max = 14;

struct item_instance {
    int value;       // by category: uses, defence plus, count, extra uses, ...
    int base_value;  // a staff's uses at creation
    uint8_t identified;
    const item_def* def;
    uint8_t equipped;
    uint8_t reserved_flag;  // always 0
    uint8_t smelly;
    int slot_count;
    int slots[item_slot_max];  // ability ids, 164 empty
    uint8_t shop_goods;
};

struct floor_object {
    int kind;
    // obj_item: item_instance*; obj_trap: const trap_def** (a cell of its own);
    // obj_other: one zero byte.
    void* payload;
    int x, y;
    int anim;
    int anim_pos, anim_ms;
    int shift_dx, shift_dy, shift_px;
    uint8_t known;
};

// Objects lying on the floor, and the player's bag in bag order.
extern ptr_list* floor_object_list;
extern ptr_list* bag_list;

inline item_instance* object_item(const floor_object* o) {
    return o && o->kind == obj_item ? static_cast<item_instance*>(o->payload) : nullptr;
}
// The trap row of a trap object, null otherwise.
const trap_def* object_trap(const floor_object* o);
// The item kind of an item object, -1 otherwise.
int object_item_kind(const floor_object* o);
int object_category(const floor_object* o);  // -1 when not an item

floor_object* floor_object_new(int kind);
// An item of that kind made by its category's rules (draws rnd). Null for an
// id outside the table.
floor_object* item_object_new(int item_id);
floor_object* trap_object_new(int trap_id);
void floor_object_free(floor_object* o);

// Random free floor cell of a random room (items never into the shop); appends.
void floor_object_place_random(floor_object* o);
// The free floor cell nearest to (x, y), random among the nearest; appends.
// False when the map has no free floor cell at all: the object is then put on
// the given cell (clamped into the map) so that nothing is lost.
bool floor_object_place_near(floor_object* o, int x, int y);
floor_object* floor_object_at(int x, int y);
