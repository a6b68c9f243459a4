// Task classes found by name, and the class names the tables give resolved
// through them.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "data/item_def.h"
#include "data/skill_def.h"
#include "data/table_classes.h"
#include "data/task_registry.h"
#include "data/trap_def.h"

namespace {

const tas_class probe_a = {kind_work, nullptr, nullptr, nullptr, nullptr, "test_probe_class_a"};
const tas_class probe_b = {kind_tint, nullptr, nullptr, nullptr, nullptr, "test_probe_class_b"};
// Has the name of probe_a but another kind and another address, and is deliberately not registered
// below. A test offers it by hand to see it refused.
const tas_class probe_a_again = {kind_controller, nullptr, nullptr, nullptr, nullptr, "test_probe_class_a"};
// Registers at namespace scope, so both probes are known before a test body runs and no test has
// to add them.
YP_REGISTER_CLASS(probe_a);
YP_REGISTER_CLASS(probe_b);

}  // namespace

TEST(TaskRegistry, FindsStaticallyRegisteredClassesByName) {
    // Compares addresses: the registry hands back the registered object itself, so a class must
    // live as long as the registry is used.
    EXPECT_EQ(tas_class_by_name("test_probe_class_a"), &probe_a);
    EXPECT_EQ(tas_class_by_name("test_probe_class_b"), &probe_b);
    EXPECT_EQ(tas_class_by_name("test_probe_class_c"), nullptr);
    EXPECT_EQ(tas_class_by_name("test_probe_class"), nullptr);  // no prefix matches
    EXPECT_EQ(tas_class_by_name(""), nullptr);
    EXPECT_EQ(tas_class_by_name(nullptr), nullptr);
}

TEST(TaskRegistry, FirstOfTwoSameNamesStays) {
    int before = tas_registered_count();
    // A refused class, whether a repeated name or null, gives false and leaves the count and the
    // first entry as they were.
    EXPECT_FALSE(tas_register(&probe_a_again));
    EXPECT_FALSE(tas_register(nullptr));
    EXPECT_EQ(tas_registered_count(), before);
    EXPECT_EQ(tas_class_by_name("test_probe_class_a"), &probe_a);
    bool found = false;
    // Searches all positions because the place of probe_b depends on what else registered before
    // it.
    for (int i = 0; i < tas_registered_count(); ++i) found = found || tas_registered_at(i) == &probe_b;
    EXPECT_TRUE(found);
    EXPECT_EQ(tas_registered_at(-1), nullptr);
    EXPECT_EQ(tas_registered_at(tas_registered_count()), nullptr);
}

// Every class name a table gives finds a class: a real one or a listed
// stand-in. A table row naming anything else fails here, as it would stop
// the game at start-up.
TEST(TableClasses, EveryNameTheTablesGiveFindsItsClass) {
    std::string report;
    // Collects failures as text; the report must stay empty when all columns resolve.
    EXPECT_TRUE(class_columns_resolve(&report)) << report;
    EXPECT_EQ(report, "");
    for (int id = 0; id < item_kind_count; ++id) {
        const item_def& d = item_def_table[id];
        const std::pair<const char*, const tas_class*> named[] = {
            {d.effect_class, item_effect_class(id)},
            {d.zap_action_class, item_zap_action_class(id)},
            {d.read_effect_class, item_read_effect_class(id)},
            {d.read_action_class, item_read_action_class(id)},
        };
        for (const auto& [name, cls] : named) {
            // No name must give no class. The check also keeps a null out of the string comparison
            // below.
            if (!name) {
                EXPECT_EQ(cls, nullptr) << id;
                continue;
            }
            ASSERT_NE(cls, nullptr) << id << " " << name;
            EXPECT_STREQ(cls->name, name);
        }
    }
    for (int id = 0; id < trap_count; ++id) {
        ASSERT_NE(trap_action_class(id), nullptr) << id;
        EXPECT_STREQ(trap_action_class(id)->name, trap_def_table[id].action_class);
    }
    for (int id = 0; id < skill_count; ++id) {
        // A skill may have no action class; such rows are passed over.
        if (const char* n = skill_def_table[id].action_class) {
            ASSERT_NE(skill_action_class(id), nullptr) << id;
            EXPECT_STREQ(skill_action_class(id)->name, n);
        }
    }
    EXPECT_EQ(item_effect_class(-1), nullptr);
    EXPECT_EQ(item_effect_class(item_kind_count), nullptr);
}

namespace {

// One row for each outcome: a name that is registered, no name, and a name nobody registered.
const char* const bogus_names[3] = {"test_probe_class_a", nullptr, "tas_exe_eff_nobody_built_this"};
const tas_class* bogus_slots[3];
const class_column bogus_column = {"test_table.effect", 3, [](int r) { return bogus_names[r]; }, bogus_slots};

}  // namespace

TEST(TableClasses, ANameThatFindsNothingIsReportedWithItsTableAndRow) {
    std::string report;
    EXPECT_FALSE(class_column_resolve(bogus_column, &report));
    // One bad row does not stop the others: row 0 still gets its class, and the result is false
    // because of row 2 alone.
    EXPECT_EQ(bogus_slots[0], &probe_a);
    EXPECT_EQ(bogus_slots[1], nullptr);
    EXPECT_EQ(bogus_slots[2], nullptr);
    EXPECT_NE(report.find("test_table.effect, row 2"), std::string::npos) << report;
    EXPECT_NE(report.find("tas_exe_eff_nobody_built_this"), std::string::npos) << report;
    // The report names failing rows only, so a row that resolved must not appear.
    EXPECT_EQ(report.find("row 0"), std::string::npos) << report;
}

TEST(TableClassesDeathTest, ANameThatFindsNothingStopsTheStartUp) {
    // The statement runs in a child process. The bogus column therefore stays out of this
    // process's list, where it would make the check of the real tables fail. The last argument is
    // a pattern matched against the child's error output.
    EXPECT_DEATH(
        {
            class_column_add(&bogus_column);
            class_columns_resolve_or_die();
        },
        "test_table.effect, row 2: \"tas_exe_eff_nobody_built_this\" is neither built nor a listed stand-in");
}
