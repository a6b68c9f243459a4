// The keys a player presses from the waiting turn to run a verb on an item:
// through the dungeon menu's 道具 entry (the bag) or its 足元 entry (what
// lies underfoot), one key a press.
#pragma once

#include <vector>

struct floor_object;

namespace itemtest {

constexpr int vk_left = 0x25, vk_up = 0x26, vk_right = 0x27, vk_down = 0x28;
constexpr int vk_menu = 'A', vk_decide = 'C', vk_cancel = 'X';

// 道具, the page and row of the item in the bag as the list sorts it, the
// item, the row of the verb among its verbs, the verb. Empty when the item
// is not in the bag or does not offer the verb.
std::vector<int> bag_verb_keys(const floor_object* o, int verb);
// 足元, the row of the verb among the verbs of the object underfoot, the verb.
std::vector<int> underfoot_verb_keys(const floor_object* o, int verb);

}  // namespace itemtest
