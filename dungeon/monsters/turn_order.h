// The turn order: where a character joins the list of everyone on the floor.
// The player goes first; berserkers, the berserk and those whose behaviour
// hunts or supports their own kind go last; everyone else goes in after the
// leading run of the player, jumping sharks and doll bodies.
#pragma once

struct chara;

void chara_list_add(chara* c);
