#include "data/task_registry.h"

#include <cstring>
#include <vector>

namespace {

// Function-local so that registrars running from other files' static
// initialisers find it built, whatever the order of initialisation.
std::vector<const tas_class*>& registry() {
    static std::vector<const tas_class*> classes;
    return classes;
}

}  // namespace

bool tas_register(const tas_class* cls) {
    if (!cls || cls->name[0] == 0) return false;
    if (tas_class_by_name(cls->name)) return false;
    registry().push_back(cls);
    return true;
}

const tas_class* tas_class_by_name(const char* name) {
    if (!name || !*name) return nullptr;
    for (const tas_class* c : registry()) {
        if (std::strncmp(c->name, name, sizeof c->name) == 0) return c;
    }
    return nullptr;
}

int tas_registered_count() { return static_cast<int>(registry().size()); }

const tas_class* tas_registered_at(int i) {
    if (i < 0 || i >= tas_registered_count()) return nullptr;
    return registry()[static_cast<size_t>(i)];
}
