/*
 * Turns a floor object into a flat byte image and back. Both directions walk the fields in the
 * same order, so a change to one needs the same change in the other. A common head comes first,
 * and its kind decides the layout of what follows. Pointers are not kept: the reader finds the
 * table row again from the stored id and allocates a fresh object once its checks have passed.
 */
#include "dungeon/records/object_codec.h"

#include "data/ability_def.h"
#include "data/anim_table.h"
#include "data/item_def.h"
#include "data/trap_def.h"
#include "dungeon/world/floor_object.h"

void floor_object_put(byte_writer& w, const floor_object* o) {
    w.put_i32(o->kind);
    w.put_zeros(4);  // payload reference
    w.put_i32(o->x);
    w.put_i32(o->y);
    w.put_i32(o->anim);
    w.put_i32(o->anim_pos);
    w.put_i32(o->anim_ms);
    w.put_i32(o->shift_dx);
    w.put_i32(o->shift_dy);
    w.put_i32(o->shift_px);
    w.put_u8(o->known);
    w.put_zeros(3);
    if (o->kind == obj_item) {
        const item_instance* it = object_item(o);
        w.put_i32(it->value);
        w.put_i32(it->base_value);
        w.put_u8(it->identified);
        w.put_zeros(3);
        w.put_zeros(4);  // def reference
        w.put_u8(it->equipped);
        w.put_u8(it->reserved_flag);
        w.put_u8(it->smelly);
        w.put_u8(0);
        w.put_i32(it->slot_count);
        for (int s : it->slots) w.put_i32(s);
        w.put_u8(it->shop_goods);
        w.put_zeros(3);
        w.put_i32(it->def ? it->def->id : 0);
    } else if (o->kind == obj_trap) {
        const trap_def* t = object_trap(o);
        w.put_zeros(4);  // row reference
        w.put_i32(t ? t->id : 0);
    } else {
        // Any kind other than item or trap takes this form, 44 + 4 = 48 bytes, but the reader
        // accepts only obj_other here.
        w.put_zeros(4);
    }
}

// On failure the reader stays where it stopped, partway through the image, so the caller cannot go
// on to a next object.
floor_object* floor_object_get(byte_reader& r) {
    int kind = r.get_i32();
    r.skip(4);
    floor_object head{};
    head.x = r.get_i32();
    head.y = r.get_i32();
    head.anim = r.get_i32();
    head.anim_pos = r.get_i32();
    head.anim_ms = r.get_i32();
    head.shift_dx = r.get_i32();
    head.shift_dy = r.get_i32();
    head.shift_px = r.get_i32();
    head.known = r.get_u8();
    r.skip(3);
    if (!r.ok()) return nullptr;
    // The sprite and the name's icon read the animation row and its frame.
    if (head.anim < 0 || head.anim >= anim_row_count || head.anim_pos < 0 || head.anim_pos >= anim_row_entries)
        return nullptr;
    floor_object* o = nullptr;
    if (kind == obj_item) {
        item_instance it{};
        it.value = r.get_i32();
        it.base_value = r.get_i32();
        it.identified = r.get_u8();
        r.skip(3);
        r.skip(4);
        it.equipped = r.get_u8();
        it.reserved_flag = r.get_u8();
        it.smelly = r.get_u8();
        r.skip(1);
        it.slot_count = r.get_i32();
        for (int& s : it.slots) s = r.get_i32();
        it.shop_goods = r.get_u8();
        r.skip(3);
        int id = r.get_i32();
        // Tested before the id indexes item_def_table; one ok() covers all the item reads above.
        if (!r.ok() || !item_kind_valid(id)) return nullptr;
        // Every reader indexes ability tables by these.
        if (it.slot_count < 0 || it.slot_count > item_slot_max) return nullptr;
        // ab_none itself passes as a slot value.
        for (int s : it.slots)
            if (s < 0 || s > ab_none) return nullptr;
        it.def = &item_def_table[id];
        o = floor_object_new(obj_item);
        *object_item(o) = it;
    } else if (kind == obj_trap) {
        r.skip(4);
        int id = r.get_i32();
        if (!r.ok() || !trap_id_valid(id)) return nullptr;
        o = trap_object_new(id);
    } else if (kind == obj_other) {
        r.skip(4);
        if (!r.ok()) return nullptr;
        o = floor_object_new(obj_other);
    } else {
        return nullptr;
    }
    // Assigning head overwrites the whole object, including the payload pointer set at allocation,
    // so that is saved first and put back with the kind.
    void* payload = o->payload;
    *o = head;
    o->kind = kind;
    o->payload = payload;
    return o;
}
