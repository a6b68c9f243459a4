// Abilities on the player's rings.
#pragma once

struct floor_object;

// Spends a worn ring's ability (revival on death, the cheap job change):
// the first worn ring in bag order that has it loses it from its slot, or,
// when it is the ring's own ability, becomes the plain ring (slots, plus
// and slot count kept); the equipment is counted again.
void item_remove_equipped_ability(int ability);
// Combines a ring's abilities by the recipes, packs and trims its slots.
void item_apply_recipes(floor_object* ring);
