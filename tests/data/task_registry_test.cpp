// Task classes found by name, and a report of the class names the tables use
// that no class has registered yet.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "data/item_def.h"
#include "data/task_registry.h"
#include "data/trap_def.h"

namespace {

const tas_class probe_a = {kind_work, nullptr, nullptr, nullptr, nullptr, "test_probe_class_a"};
const tas_class probe_b = {kind_tint, nullptr, nullptr, nullptr, nullptr, "test_probe_class_b"};
const tas_class probe_a_again = {kind_controller, nullptr, nullptr, nullptr, nullptr, "test_probe_class_a"};
YP_REGISTER_CLASS(probe_a);
YP_REGISTER_CLASS(probe_b);

}  // namespace

TEST(TaskRegistry, FindsStaticallyRegisteredClassesByName) {
    EXPECT_EQ(tas_class_by_name("test_probe_class_a"), &probe_a);
    EXPECT_EQ(tas_class_by_name("test_probe_class_b"), &probe_b);
    EXPECT_EQ(tas_class_by_name("test_probe_class_c"), nullptr);
    EXPECT_EQ(tas_class_by_name("test_probe_class"), nullptr);  // no prefix matches
    EXPECT_EQ(tas_class_by_name(""), nullptr);
    EXPECT_EQ(tas_class_by_name(nullptr), nullptr);
}

TEST(TaskRegistry, FirstOfTwoSameNamesStays) {
    int before = tas_registered_count();
    EXPECT_FALSE(tas_register(&probe_a_again));
    EXPECT_FALSE(tas_register(nullptr));
    EXPECT_EQ(tas_registered_count(), before);
    EXPECT_EQ(tas_class_by_name("test_probe_class_a"), &probe_a);
    bool found = false;
    for (int i = 0; i < tas_registered_count(); ++i) found = found || tas_registered_at(i) == &probe_b;
    EXPECT_TRUE(found);
    EXPECT_EQ(tas_registered_at(-1), nullptr);
    EXPECT_EQ(tas_registered_at(tas_registered_count()), nullptr);
}

// A report, not a check: lists every class name that the item and trap tables
// start but that no linked code has registered yet.
TEST(TaskRegistry, ReportClassesTheTablesNameButNobodyRegistered) {
    std::set<std::string> named;
    for (const item_def& d : item_def_table) {
        for (const char* n : {d.effect_class, d.zap_action_class, d.read_effect_class, d.read_action_class}) {
            if (n) named.insert(n);
        }
    }
    for (const trap_def& t : trap_def_table) {
        named.insert(t.action_class);
        named.insert(t.effect_class);
    }
    int missing = 0;
    for (const std::string& n : named) {
        const tas_class* c = tas_class_by_name(n.c_str());
        if (c) {
            EXPECT_EQ(std::string(c->name), n);
        } else {
            std::printf("  not yet registered: %s\n", n.c_str());
            ++missing;
        }
    }
    std::printf("%d of %zu task classes named by the tables are not registered yet\n", missing, named.size());
}
