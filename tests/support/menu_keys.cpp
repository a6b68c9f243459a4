#include "support/menu_keys.h"

#include "dungeon/commands/feet.h"
#include "dungeon/world/bag.h"
#include "dungeon/world/floor_object.h"
#include "engine/ptr_list.h"
#include "screen/menu_window.h"

namespace itemtest {

namespace {

// Downs to the verb's row of the action list, then the decide; false when
// the object does not offer it.
bool verb_keys(const floor_object* o, bool from_bag, int verb, std::vector<int>* keys) {
    ui_menu_record r{};
    action_list_fill(&r, o, from_bag);
    for (int i = 0; i < r.count; ++i) {
        if (r.actions[i] != verb) continue;
        for (int k = 0; k < i; ++k) keys->push_back(vk_down);
        keys->push_back(vk_decide);
        return true;
    }
    return false;
}

}  // namespace

std::vector<int> bag_verb_keys(const floor_object* o, int verb) {
    bag_sort_by_kind();  // as the list will show it
    int at = -1;
    for (int i = 0; i < list_count(bag_list); ++i)
        if (list_get(bag_list, i) == o) at = i;
    if (at < 0) return {};
    // The menu opens on its middle entry, 道具.
    std::vector<int> keys = {vk_menu, vk_decide};
    for (int p = 0; p < at / 8; ++p) keys.push_back(vk_right);
    for (int d = 0; d < at % 8; ++d) keys.push_back(vk_down);
    keys.push_back(vk_decide);
    if (!verb_keys(o, true, verb, &keys)) return {};
    return keys;
}

std::vector<int> underfoot_verb_keys(const floor_object* o, int verb) {
    // 足元 stands above the middle entry.
    std::vector<int> keys = {vk_menu, vk_up, vk_decide};
    if (!verb_keys(o, false, verb, &keys)) return {};
    return keys;
}

}  // namespace itemtest
