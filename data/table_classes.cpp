/*
 * Turns the class names in the item, trap and skill tables into task class pointers, one slot for
 * each row. Registrars list the columns during static initialisation; class_columns_resolve then
 * works through the list once, and the accessors at the end read the slots. The list and the
 * progress are shared by all callers, so columns added later are picked up by the next call.
 * Resolving must wait until the task classes have registered, because a name that was not found is
 * not looked up again.
 */
#include "data/table_classes.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "data/item_def.h"
#include "data/skill_def.h"
#include "data/task_registry.h"
#include "data/trap_def.h"

namespace {

// Built on first use, so registrars in other files can add columns whatever the order of static
// initialisation. It keeps pointers only: a listed column must live as long as the program.
std::vector<const class_column*>& columns() {
    static std::vector<const class_column*> list;
    return list;
}

struct resolution {
    size_t next = 0;  // columns before this one are resolved
    // Once false it stays false, so later calls still report an earlier failure.
    bool ok = true;
    std::string report;
};
resolution& state() {
    static resolution r;
    return r;
}

// Resolves first, so an accessor works even before the start-up call; once all columns are done
// this costs one comparison. Null means either a row outside the table or a row without a class.
const tas_class* slot(const class_column& c, int row) {
    class_columns_resolve();
    return row >= 0 && row < c.rows ? c.classes[row] : nullptr;
}

// ---- the data tables ----

const tas_class* item_effect[item_kind_count];
const tas_class* item_zap[item_kind_count];
const tas_class* item_read_effect[item_kind_count];
const tas_class* item_read_action[item_kind_count];
const class_column item_effect_column = {"item_def.effect_class", item_kind_count,
                                         [](int r) { return item_def_table[r].effect_class; }, item_effect};
const class_column item_zap_column = {"item_def.zap_action_class", item_kind_count,
                                      [](int r) { return item_def_table[r].zap_action_class; }, item_zap};
const class_column item_read_effect_column = {"item_def.read_effect_class", item_kind_count,
                                              [](int r) { return item_def_table[r].read_effect_class; },
                                              item_read_effect};
const class_column item_read_action_column = {"item_def.read_action_class", item_kind_count,
                                              [](int r) { return item_def_table[r].read_action_class; },
                                              item_read_action};
// The registrars stand below their columns because initialisers within a file run in order, and
// class_column_add reads the column's fields at once.
YP_CLASS_COLUMN(item_effect_column);
YP_CLASS_COLUMN(item_zap_column);
YP_CLASS_COLUMN(item_read_effect_column);
YP_CLASS_COLUMN(item_read_action_column);

const tas_class* trap_action[trap_count];
const tas_class* trap_effect[trap_count];
const class_column trap_action_column = {"trap_def.action_class", trap_count,
                                         [](int r) { return trap_def_table[r].action_class; }, trap_action};
const class_column trap_effect_column = {"trap_def.effect_class", trap_count,
                                         [](int r) { return trap_def_table[r].effect_class; }, trap_effect};
YP_CLASS_COLUMN(trap_action_column);
YP_CLASS_COLUMN(trap_effect_column);

const tas_class* skill_action[skill_count];
const tas_class* skill_effect[skill_count];
const class_column skill_action_column = {"skill_def.action_class", skill_count,
                                          [](int r) { return skill_def_table[r].action_class; }, skill_action};
const class_column skill_effect_column = {"skill_def.effect_class", skill_count,
                                          [](int r) { return skill_def_table[r].effect_class; }, skill_effect};
YP_CLASS_COLUMN(skill_action_column);
YP_CLASS_COLUMN(skill_effect_column);

}  // namespace

bool class_column_add(const class_column* c) {
    if (!c || !c->name_at || !c->classes || c->rows < 0) return false;
    columns().push_back(c);
    return true;
}

// Goes on after a failed name, so one pass reports every bad row. Lines are appended to the
// report, which lets several columns share one.
bool class_column_resolve(const class_column& c, std::string* report) {
    bool ok = true;
    for (int row = 0; row < c.rows; ++row) {
        const char* name = c.name_at(row);
        // A null and an empty name both give a null slot and are not errors; only a name that is
        // given and not found fails.
        c.classes[row] = name && *name ? tas_class_by_name(name) : nullptr;
        if (name && *name && !c.classes[row]) {
            ok = false;
            if (report) {
                char line[512];
                std::snprintf(line, sizeof line, "%s, row %d: \"%s\" is neither built nor a listed stand-in\n",
                              c.what, row, name);
                *report += line;
            }
        }
    }
    return ok;
}

bool class_columns_resolve(std::string* report) {
    resolution& r = state();
    // Counted before each column: the slots are read back through here.
    while (r.next < columns().size()) {
        const class_column* c = columns()[r.next++];
        // The call stands left of && on purpose: with r.ok first, one failed column would keep all
        // later ones from being resolved.
        r.ok = class_column_resolve(*c, &r.report) && r.ok;
    }
    // Replaces the caller's text with the full report so far, including lines from earlier calls.
    if (report) *report = r.report;
    return r.ok;
}

void class_columns_resolve_or_die() {
    std::string report;
    if (class_columns_resolve(&report)) return;
    std::fprintf(stderr, "The tables name task classes that do not exist:\n%s", report.c_str());
    std::abort();
}

// The accessors take any row number; slot checks the range and resolves when needed.
const tas_class* item_effect_class(int item) { return slot(item_effect_column, item); }
const tas_class* item_zap_action_class(int item) { return slot(item_zap_column, item); }
const tas_class* item_read_effect_class(int item) { return slot(item_read_effect_column, item); }
const tas_class* item_read_action_class(int item) { return slot(item_read_action_column, item); }
const tas_class* trap_action_class(int trap) { return slot(trap_action_column, trap); }
const tas_class* trap_effect_class(int trap) { return slot(trap_effect_column, trap); }
const tas_class* skill_action_class(int skill) { return slot(skill_action_column, skill); }
const tas_class* skill_effect_class(int skill) { return slot(skill_effect_column, skill); }
