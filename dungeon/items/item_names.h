// Items as the player reads them: the name with its icon, badges, colour,
// numbers and price, identification, and the item routines of the scrolls
// that say in the log what they did to an item (add an ability, uncurse,
// curse, enhance). The rules under them, without words, are
// dungeon/world/item_abilities.h.
#pragma once

struct floor_object;

constexpr int item_name_buf_size = 256;

// The object's name in markup: a trap's name as it stands; for an item the
// icon, the badges (worn, cursed and known to be, reserved, smelly), the
// name in the colour of what is known of it, its numbers and the price of
// unpaid goods. Returned in one shared buffer that the next call overwrites:
// a caller that needs two names copies the first.
const char* item_display_name(const floor_object* o);

// The item's own numbers become known; the first time its kind becomes
// known, the log says what it was ("<old>は<new>だった。"). Marks the kind seen
// for the collection database. Nothing for anything but an item.
void item_identify(floor_object* o);

// The scroll route of adding an ability to a ring (curse guard, plating):
// added, recipes, recount, and the line; anything but a ring: nothing.
void item_add_ability_msg(floor_object* o, int ability);
// Every curse in a ring's open slots is lifted; recipes and recount in
// every case.
void item_uncurse(floor_object* o);
// A ring is cursed, unless a curse guard (used up) or curse immunity (kept)
// stops it; a ring whose open slots are all filled loses one drawn at
// random (rnd(0, slot_count - 1)) to the curse.
void item_curse(floor_object* o);
// A ring's defence + 2, or a staff's uses + 5.
void item_plus_msg(floor_object* o);
