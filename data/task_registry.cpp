/*
 * Keeps the registered task classes twice, in a map for lookup by name and in a list for walking
 * them in registration order.
 */
#include "data/task_registry.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct registry_store {
    std::vector<const tas_class*> order;
    std::unordered_map<std::string, const tas_class*> by_name;
};

// Function-local so that registrars running from other files' static
// initialisers find it built, whatever the order of initialisation.
registry_store& registry() {
    static registry_store store;
    return store;
}

// The name is a fixed-size array, so the length is capped at its size in case no terminator fits.
std::string class_name(const tas_class* cls) { return std::string(cls->name, strnlen(cls->name, sizeof cls->name)); }

}  // namespace

bool tas_register(const tas_class* cls) {
    if (!cls || cls->name[0] == 0) return false;
    registry_store& r = registry();
    // emplace leaves an existing entry alone; adding to the list only on success keeps both
    // containers holding the same classes.
    bool added = r.by_name.emplace(class_name(cls), cls).second;
    if (added) r.order.push_back(cls);
    return added;
}

const tas_class* tas_class_by_name(const char* name) {
    if (!name || !*name) return nullptr;
    const registry_store& r = registry();
    auto it = r.by_name.find(name);
    return it == r.by_name.end() ? nullptr : it->second;
}

int tas_registered_count() { return static_cast<int>(registry().order.size()); }

const tas_class* tas_registered_at(int i) {
    if (i < 0 || i >= tas_registered_count()) return nullptr;
    return registry().order[static_cast<size_t>(i)];
}
