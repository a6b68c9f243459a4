// Task classes that the compiled-in tables name as text (an item's use
// effect, a trap's action, a skill's action and effect): every such column
// is listed once, and at start-up each name is looked up in the task
// registry and kept as the class it names. A name that finds no class (not
// built, and not a listed stand-in either) ends the program at start-up,
// naming the table, the row and the name; the tests run the same check.
//
// A table that names classes lists its columns in table_classes.cpp (or,
// for a table outside data/, next to the table with YP_CLASS_COLUMN) and
// gives its users an accessor that reads the resolved slot.
#pragma once

#include <string>

#include "engine/task.h"

struct class_column {
    const char* what;                 // the table and its column, for the messages
    int rows;
    const char* (*name_at)(int row);  // the class name of a row, null for none
    const tas_class** classes;        // `rows` slots, filled by the resolution
};

// Lists a column (from a static initialiser, through YP_CLASS_COLUMN).
bool class_column_add(const class_column* c);

struct class_column_registrar {
    explicit class_column_registrar(const class_column* c) { class_column_add(c); }
};
#define YP_CLASS_COLUMN_CAT2(a, b) a##b
#define YP_CLASS_COLUMN_CAT(a, b) YP_CLASS_COLUMN_CAT2(a, b)
#define YP_CLASS_COLUMN(column) \
    static const class_column_registrar YP_CLASS_COLUMN_CAT(yp_class_column_, column)(&(column))

// Resolves one column: true when every name it gives found its class; each
// name that did not adds a line to *report (when given). Its slots of those
// rows stay null.
bool class_column_resolve(const class_column& c, std::string* report);
// Resolves every listed column not resolved yet (each once), and says
// whether every name so far found its class.
bool class_columns_resolve(std::string* report = nullptr);
// Start-up: the same, and a name that found nothing ends the program with
// the report on stderr.
void class_columns_resolve_or_die();

// ---- the data tables' columns ----
const tas_class* item_effect_class(int item);       // used, eaten, drunk or hit with
const tas_class* item_zap_action_class(int item);   // a staff's zap
const tas_class* item_read_effect_class(int item);  // a scroll's effect
const tas_class* item_read_action_class(int item);  // a scroll's action
const tas_class* trap_action_class(int trap);
const tas_class* trap_effect_class(int trap);
const tas_class* skill_action_class(int skill);
const tas_class* skill_effect_class(int skill);
