// The bag's own rules over the objects it holds: the database marks of what
// the player carries, the bag's order by kind, and the shop's two sweeps
// when goods change hands or the shop closes.
#pragma once

// Marks every known kind in the bag, and every arrow kind the player holds,
// as seen in the collection database.
void database_mark_items();
void bag_sort_by_kind();
// The shop's goods in the bag become the player's: shop arrows join the
// arrow stacks, every other item loses its goods flag.
void shop_sweep_bag();
// No item lying on the floor is the shop's any more.
void shop_clear_floor_flags();
