// The effects that act on items: thefts of gold and items, a monster
// swallowing an item, an item blown out of the target's hands, the trap
// that pulls the rings off, the curse eye, the wall-breaking spell's hit on
// stone, the two skills that open the item picker, and the scroll effects
// on a bag item the player has chosen (identify, enhance, duplicate,
// destroy, turn into bread, curse, smell, uncurse, compose into a worn ring,
// curse guard, plating). The scroll effects reply without the enemy panel.
#pragma once

#include "action/act.h"

struct floor_object;

// The random pick of a thief or a mouth from the player's bag: up to five
// draws of rnd(0, n - 1) per item held, until one falls on an item that is
// neither a worn ring nor a special object. That item is taken only when
// it came up before the very last try; an empty bag draws nothing. Null
// when nothing is taken. The item stays in the bag.
floor_object* bag_random_pick();

// The stealing rule of the thefts and of a player's swallowing: from the
// player, the random pick goes to the monster thief; from a monster, its
// last carried item or else its own drop goes to the thief (a stolen arrow
// joins the player's stack of its kind), unless the player's bag is full.
void eff_steal_item(const eff_blob* b);
