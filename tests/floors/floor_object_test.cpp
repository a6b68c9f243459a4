// Items and traps: construction draws per category, placement, lookups, the
// bag order, the shop sweeps and the byte images.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "data/item_def.h"
#include "data/trap_def.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/records/object_codec.h"
#include "dungeon/world/bag.h"
#include "dungeon/world/placement.h"
#include "engine/run_state.h"
#include "support/draw_trace.h"
#include "dungeon/floorgen/shop_setup.h"
#include "world.h"

namespace {

using ranges = std::vector<std::pair<int, int>>;

// Keeps only the bounds, in draw order, so one equality check covers how many draws were made,
// their order and their ranges. The results stay in the trace.
ranges ranges_of(const draw_trace& t) {
    ranges v;
    for (const draw& d : t.draws) v.push_back({d.low, d.high});
    return v;
}

// The draws the ring rule makes, derived from the results it got.
ranges ring_draws(const draw_trace& t, int id, int version) {
    ranges v;
    size_t i = 0;
    // Notes the range the rule should ask for and hands back what the trace really got at that
    // position, so the branches below follow the object's own luck. When the trace has run out it
    // gives -1: the list then grows longer than the trace and the comparison fails, with no read
    // past the end.
    auto take = [&](int lo, int hi) {
        v.push_back({lo, hi});
        return t.draws.size() > i ? t.draws[i++].result : -1;
    };
    // A first result of 1 or 2 calls for the value draw, 0 skips it. For id 120 with results 0, 2,
    // 3 the list is (0,2), (0,3), (0,4).
    if (take(0, 2) != 0) take(-2, 4);
    // The bound follows the rules version: the older rules have one more outcome, 129 against 128.
    if (id == item_random_ring) take(0, version > 1 ? 127 : 128);
    take(0, 3);
    // The second (0, 4) draw happens only when the first gave 0.
    if (take(0, 4) == 0) take(0, 4);
    return v;
}

TEST(ItemObjectNew, DrawsPerCategory) {
    world w;
    struct k {
        int id;
        ranges draws;
        int anim;
        bool identified;
    };
    // An empty draw list is a check too: building that item must leave the generator untouched, or
    // everything drawn after it on a floor would shift.
    const k cases[] = {
        {30, {{3, 6}}, 323, false},    // staff
        {110, {}, 326, true},          // magic stone
        {6, {}, 324, false},           // grass
        {83, {}, 321, false},          // scroll
        {161, {{3, 6}}, 322, true},    // arrow
        {190, {}, 328, true},          // meat
        {171, {}, 329, true},          // mana
        {166, {}, 325, true},          // bread
        {176, {{0, 1000}}, 320, true}, // coin
        {177, {}, 330, true},          // orb
        {211, {}, 331, true},          {212, {}, 332, true},
        {213, {}, 333, true},          {214, {}, 392, true},
        {27, {}, 0, true},             // an empty row
    };
    for (const k& c : cases) {
        SCOPED_TRACE(c.id);
        // Seeded again for each row, so a row's results do not depend on the rows before it.
        seed_rules(7);
        draw_trace t;
        floor_object* o = item_object_new(c.id);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(ranges_of(t), c.draws);
        const item_instance* it = object_item(o);
        EXPECT_EQ(o->anim, c.anim);
        EXPECT_EQ(it->identified != 0, c.identified);
        for (int s : it->slots) EXPECT_EQ(s, ab_none);
        if (c.id == 30) {
            // The one draw sets both values, and they start out equal.
            EXPECT_EQ(it->base_value, it->value);
            EXPECT_EQ(it->value, t.draws[0].result);
        }
        if (c.id == 176) {
            // The draw is an offset: 0 gives 200 and 1000 gives 1200.
            EXPECT_EQ(it->value, t.draws[0].result + 200);
        }
        if (c.id == 190) {
            EXPECT_EQ(it->value, 50);
        }
        // The object was never put on a list, so the test frees it here.
        floor_object_free(o);
    }
    // The ids just outside the table at either end give null.
    EXPECT_EQ(item_object_new(-1), nullptr);
    EXPECT_EQ(item_object_new(item_kind_count), nullptr);
}

TEST(ItemObjectNew, RingDrawsAndSlots) {
    world w;
    for (int version : {0, 2}) {
        // The version is shared state read during construction, so it has to be set before any
        // ring is made.
        current_run.rules_version = version;
        bool rust_seen = false;
        for (int id : {120, 148, 149}) {
            for (unsigned seed = 1; seed <= 300; ++seed) {
                seed_rules(seed);
                draw_trace t;
                floor_object* o = item_object_new(id);
                const item_instance* it = object_item(o);
                // The expected list is built from this ring's own results, so what is checked is
                // the rule's shape for every seed, not fixed numbers.
                ASSERT_EQ(ranges_of(t), ring_draws(t, id, version)) << id << " seed " << seed;
                EXPECT_EQ(o->anim, 327);
                EXPECT_GE(it->value, -2);
                EXPECT_LE(it->value, 4);
                EXPECT_EQ(it->slot_count, item_def_table[id].slot_count);
                int filled = 0;
                for (int s : it->slots) filled += s != ab_none;
                // Slots may stay empty, but never more are filled than the item's row allows.
                EXPECT_LE(filled, it->slot_count);
                rust_seen = rust_seen || (id == 149 && it->slots[0] == ab_rust_immune);
                floor_object_free(o);
            }
        }
        // Only the older pool holds the rust immunity.
        if (version == 2) {
            // Version 0 asserts nothing at this point; the search below, over up to 5000 seeds,
            // shows that the ability can still turn up there.
            EXPECT_FALSE(rust_seen);
        }
    }
    current_run.rules_version = 0;
    bool found = false;
    for (unsigned seed = 1; seed <= 5000 && !found; ++seed) {
        seed_rules(seed);
        floor_object* o = item_object_new(149);
        found = object_item(o)->slots[0] == ab_rust_immune;
        floor_object_free(o);
    }
    EXPECT_TRUE(found);
    // Puts the shared version at 2 again, so the search's 0 does not leak into later code.
    current_run.rules_version = 2;
}

TEST(TrapObjectNew, RowAndPicture) {
    world w;
    for (int id = 0; id < trap_count; ++id) {
        floor_object* o = trap_object_new(id);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->kind, obj_trap);
        // Compares addresses: the object must point at the table's own row, not at a copy.
        EXPECT_EQ(object_trap(o), &trap_def_table[id]);
        EXPECT_EQ(o->anim, trap_def_table[id].anim);
        floor_object_free(o);
    }
    EXPECT_EQ(trap_object_new(trap_count), nullptr);
}

// Room 0 at 20..30 x 20..28, room 1 (a shop) at 40..44 x 20..24, a corridor between.
void two_room_floor() {
    // Bounds are inclusive, so room 0 has 11 x 9 = 99 cells and room 1 has 5 x 5 = 25. The room
    // records and the terrain are filled separately and must agree.
    floor_grid_reset();
    room_set_kind(0, room_normal);
    room_table[0].x1 = 20, room_table[0].y1 = 20, room_table[0].x2 = 30, room_table[0].y2 = 28;
    room_set_kind(1, room_shop);
    room_table[1].x1 = 40, room_table[1].y1 = 20, room_table[1].x2 = 44, room_table[1].y2 = 24;
    for (int r = 0; r < 2; ++r)
        for (int x = room_table[r].x1; x <= room_table[r].x2; ++x)
            for (int y = room_table[r].y1; y <= room_table[r].y2; ++y) floor_set_cell(x, y, ter_floor);
    for (int x = 31; x <= 39; ++x) floor_set_cell(x, 22, ter_corridor);
}

TEST(PlaceObjects, NeverStackedAndTheObjectItselfDoesNotBlock) {
    world w;
    two_room_floor();
    seed_rules(1);
    std::vector<floor_object*> placed;
    // As many coins as room 0 has cells. With the corridor and the shop there are 133 open cells,
    // so the floor itself never runs out.
    for (int i = 0; i < 99; ++i) {
        floor_object* o = item_object_new(176);
        ASSERT_TRUE(floor_object_place_near(o, 25, 24));
        placed.push_back(o);
    }
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(placed[i]->x == placed[j]->x && placed[i]->y == placed[j]->y);
    // An object that stands where it is put again keeps its cell.
    floor_object* o = placed[0];
    list_remove_item(floor_object_list, o);
    int ox = o->x, oy = o->y;
    list_append(floor_object_list, o);
    // Off the list, the object still holds its old x and y. Placing puts it on the list again,
    // which the lookup at the end confirms.
    list_remove_item(floor_object_list, o);
    floor_object_place_near(o, ox, oy);
    EXPECT_EQ(o->x, ox);
    EXPECT_EQ(o->y, oy);
    EXPECT_EQ(floor_object_at(ox, oy), o);
}

TEST(PlaceObjects, FullFloorStopsAndKeepsTheObject) {
    world w;
    floor_grid_reset();
    floor_set_cell(40, 30, ter_floor);
    floor_object* a = item_object_new(176);
    EXPECT_TRUE(floor_object_place_near(a, 79, 57));  // corner start, one free cell far away
    EXPECT_EQ(a->x, 40);
    floor_object* b = item_object_new(176);
    // A start off the map is pulled to the nearest border cell, here (0, 57), and b stays there
    // since a holds the only floor cell.
    EXPECT_FALSE(floor_object_place_near(b, -3, 200));
    EXPECT_EQ(b->x, 0);
    EXPECT_EQ(b->y, map_h - 1);
    // The failed object is listed all the same, so the list holds both.
    EXPECT_EQ(list_count(floor_object_list), 2);
    // Only the failed search counts as a bound hit; the first one, though long, found its cell.
    EXPECT_EQ(floor_bound_hits, 1);
}

TEST(PlaceObjects, ItemsNeverIntoTheShopTrapsMay) {
    world w;
    two_room_floor();
    int traps_in_shop = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        seed_rules(seed);
        floor_object* it = item_object_new(176);
        floor_object_place_random(it);
        EXPECT_NE(room_at(it->x, it->y), 1);
        floor_object* tr = trap_object_new(1);
        floor_object_place_random(tr);
        traps_in_shop += room_at(tr->x, tr->y) == 1;
        // Empties the floor for the next seed. The rooms and terrain must outlast this, as they
        // are laid only once, before the loop.
        w.clear_floor();
    }
    // An even pick over the 124 room cells would give the shop about 40 of 200 traps, so this
    // limit relies on the shop being picked more often than its size suggests.
    EXPECT_GT(traps_in_shop, 50);
}

TEST(FindNearestItem, AreaModeAndTies) {
    world w;
    two_room_floor();
    chara* c = monster_new(1);
    c->x = 25, c->y = 24;
    // Skips the placement search so that each item stands exactly where the distances need it. The
    // order of these calls is the list order, which settles ties.
    auto put = [](int id, int x, int y) {
        floor_object* o = item_object_new(id);
        o->x = x, o->y = y;
        list_append(floor_object_list, o);
        return o;
    };
    floor_object* stairs = put(212, 25, 25);
    floor_object* meat_far = put(190, 20, 20);
    floor_object* coin_a = put(176, 27, 24);
    floor_object* coin_b = put(176, 23, 24);
    put(176, 42, 22);  // in the other room
    // Both coins are two columns from (25, 24), and coin_a was listed first. The stairs are
    // nearer, at one cell.
    EXPECT_EQ(floor_find_nearest_item(c, 0), coin_a);  // stairs skipped; tie goes to the first
    // Mode 1 passes over the nearer coins and takes the meat five cells away.
    EXPECT_EQ(floor_find_nearest_item(c, 1), meat_far);
    EXPECT_EQ(floor_find_nearest_item(c, 2), nullptr);
    // Mode 2 goes by the smelly flag, not by the kind: the same coin was not found a moment ago.
    object_item(coin_b)->smelly = 1;
    EXPECT_EQ(floor_find_nearest_item(c, 2), coin_b);
    EXPECT_EQ(floor_find_nearest_item(c, 3), nullptr);
    object_item(coin_a)->shop_goods = 1;
    // Shop goods are passed over, so the tie is gone and coin_b is left.
    EXPECT_EQ(floor_find_nearest_item(c, 0), coin_b);
    // Someone standing on it hides it.
    chara* d = monster_new(1);
    d->x = 23, d->y = 24;
    // Only d joins the character list; c is left off it.
    chara_list_add(d);
    // With coin_a for sale and coin_b covered, mode 0 falls back to the meat.
    EXPECT_EQ(floor_find_nearest_item(c, 0), meat_far);
    (void)stairs;
    // In a corridor only the 3 x 3 around counts.
    c->x = 34, c->y = 22;
    EXPECT_EQ(floor_find_nearest_item(c, 0), nullptr);
    // This cell is diagonal to (34, 22) and still wall, so being within one cell is what counts
    // here, not the terrain.
    floor_object* near = put(176, 35, 23);
    EXPECT_EQ(floor_find_nearest_item(c, 0), near);
    // c was never listed, so it is freed by hand.
    chara_free(c);
}

TEST(Bag, SortByCategoryKeepsOrderWithinGroups) {
    world w;
    const int ids[] = {30, 160, 190, 6, 120, 176, 31, 191, 212, 83, 166, 171, 110, 177, 7};
    for (int id : ids) list_append(bag_list, item_object_new(id));
    // Flags id 160, the second entry. It has to come out first, ahead of each category.
    object_item(static_cast<floor_object*>(list_get(bag_list, 1)))->shop_goods = 1;
    bag_sort_by_kind();
    std::vector<int> got;
    for (int i = 0; i < list_count(bag_list); ++i)
        got.push_back(object_item_kind(static_cast<floor_object*>(list_get(bag_list, i))));
    // Groups do not follow id order: 190 and 191 come before 6. Within a group the bag order
    // stays, as with 30 and 31, which began five entries apart.
    EXPECT_EQ(got, (std::vector<int>{160, 176, 190, 191, 6, 7, 83, 30, 31, 166, 171, 120, 110, 177, 212}));
}

TEST(Bag, ShopSweepMergesArrowsAndClearsFlags) {
    world w;
    floor_object* arrows = item_object_new(162);
    object_item(arrows)->value = 5;
    object_item(arrows)->shop_goods = 1;
    // Same kind as the shop's arrows but without the flag, so the sweep must leave it in the bag.
    floor_object* own_arrows = item_object_new(162);
    floor_object* staff = item_object_new(30);
    object_item(staff)->shop_goods = 1;
    list_append(bag_list, own_arrows);
    list_append(bag_list, arrows);
    list_append(bag_list, staff);
    // The stack may already hold arrows, so the gain is measured against this. Kind 162 goes to
    // stack 2.
    int before = object_item(chara_pext(player)->arrow_stack[2])->value;
    shop_sweep_bag();
    EXPECT_EQ(object_item(chara_pext(player)->arrow_stack[2])->value, before + 5);
    ASSERT_EQ(list_count(bag_list), 2);
    EXPECT_EQ(list_get(bag_list, 0), own_arrows);
    EXPECT_EQ(object_item(staff)->shop_goods, 0);
    floor_object* on_floor = item_object_new(30);
    object_item(on_floor)->shop_goods = 1;
    // The bag sweep is for the bag; goods lying on the floor have their own call.
    list_append(floor_object_list, on_floor);
    shop_clear_floor_flags();
    EXPECT_EQ(object_item(on_floor)->shop_goods, 0);
}

TEST(ObjectImage, ItemLayoutAndRoundTrip) {
    world w;
    floor_object* o = item_object_new(149);
    // Mostly different values, some negative, so a field written at the wrong offset or without
    // its sign shows up.
    o->x = 33, o->y = 44, o->anim_pos = 2, o->anim_ms = -7, o->shift_px = 9, o->known = 1;
    item_instance* it = object_item(o);
    it->value = -3, it->base_value = 6, it->identified = 1, it->equipped = 1, it->smelly = 1;
    it->slots[0] = 12, it->slots[13] = 101, it->shop_goods = 1;
    byte_writer bw;
    floor_object_put(bw, o);
    ASSERT_EQ(bw.size(), static_cast<size_t>(item_image_size));
    // Reads four bytes, lowest first. The top byte is made unsigned before the shift, because a
    // byte of 0x80 or more, as in -7, would not fit a signed int.
    auto i32 = [&](int off) {
        return static_cast<int32_t>(bw.bytes[off] | bw.bytes[off + 1] << 8 | bw.bytes[off + 2] << 16 |
                                    static_cast<uint32_t>(bw.bytes[off + 3]) << 24);
    };
    EXPECT_EQ(i32(0), 0);
    EXPECT_EQ(i32(4), 0);
    EXPECT_EQ(i32(8), 33);
    EXPECT_EQ(i32(12), 44);
    EXPECT_EQ(i32(16), 327);
    EXPECT_EQ(i32(24), -7);
    EXPECT_EQ(i32(36), 9);
    // Flags take a single byte, unlike the four-byte numbers around them.
    EXPECT_EQ(bw.bytes[40], 1);
    EXPECT_EQ(i32(44), -3);
    EXPECT_EQ(i32(48), 6);
    EXPECT_EQ(bw.bytes[52], 1);
    EXPECT_EQ(i32(56), 0);
    EXPECT_EQ(bw.bytes[60], 1);
    EXPECT_EQ(bw.bytes[62], 1);
    EXPECT_EQ(i32(64), 4);
    EXPECT_EQ(i32(68), 12);
    // The last of 14 slots is stored even though the slot count is 4. The slots fill 68 to 123, so
    // the next flag sits at 124.
    EXPECT_EQ(i32(68 + 13 * 4), 101);
    EXPECT_EQ(bw.bytes[124], 1);
    EXPECT_EQ(i32(128), 149);
    byte_reader br(bw.bytes);
    floor_object* back = floor_object_get(br);
    ASSERT_NE(back, nullptr);
    // The reader must use up exactly one image, or whatever follows it in a longer stream would be
    // read from the wrong place.
    EXPECT_EQ(br.remaining(), 0u);
    byte_writer again;
    floor_object_put(again, back);
    // Comparing bytes covers every stored field at once, including those not checked one by one
    // above.
    EXPECT_EQ(again.bytes, bw.bytes);
    // The image holds only the id, so reading has to turn it back into a pointer to the table row.
    EXPECT_EQ(object_item(back)->def, &item_def_table[149]);
    floor_object_free(back);
    floor_object_free(o);
}

TEST(ObjectImage, TrapLayoutAndBadData) {
    world w;
    floor_object* t = trap_object_new(8);
    t->x = 12;
    byte_writer bw;
    floor_object_put(bw, t);
    ASSERT_EQ(bw.size(), static_cast<size_t>(trap_image_size));
    EXPECT_EQ(bw.bytes[0], 1);
    EXPECT_EQ(bw.bytes[48], 8);
    byte_reader br(bw.bytes);
    floor_object* back = floor_object_get(br);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(object_trap(back), &trap_def_table[8]);
    EXPECT_EQ(back->x, 12);
    floor_object_free(back);
    // Short, unknown kind, unknown rows, wild slots: nothing comes back.
    struct bad {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        bool item;
    };
    // Each case spoils one thing in an otherwise good image, so a null can be put down to that
    // alone. A slot count of 15 is one more than the 14 slots stored, and 131 bytes cut into the
    // id at 128.
    const bad cases[] = {
        {"short trap", [](std::vector<uint8_t>& b) { b.resize(51); }, false},
        {"trap id", [](std::vector<uint8_t>& b) { b[48] = 10; }, false},
        {"kind", [](std::vector<uint8_t>& b) { b[0] = 7; }, false},
        {"short item", [](std::vector<uint8_t>& b) { b.resize(131); }, true},
        {"item id", [](std::vector<uint8_t>& b) { b[128] = 0xff; b[129] = 0xff; }, true},
        {"slot", [](std::vector<uint8_t>& b) { b[68] = 165; }, true},
        {"slot count", [](std::vector<uint8_t>& b) { b[64] = 15; }, true},
    };
    floor_object* item = item_object_new(120);
    for (const bad& c : cases) {
        // Written afresh for each case, so one case's damage does not carry over into the next.
        byte_writer src;
        floor_object_put(src, c.item ? item : t);
        std::vector<uint8_t> bytes = src.bytes;
        c.spoil(bytes);
        byte_reader r(bytes);
        EXPECT_EQ(floor_object_get(r), nullptr) << c.what;
    }
    floor_object_free(item);
    floor_object_free(t);
}

}  // namespace
