// The skill table: the 92 skills that the player and the monsters use, each
// with its MP cost, the action that carries it out, the effect that action
// starts on what it reaches, its name, its help text ending with its range
// mark, and the line that follows a monster's name in the log when it uses it.
#pragma once

constexpr int skill_count = 92;

// Skills the rules name.
enum skill_id {
    skill_normal_attack = 0,
    skill_spin = 1,
    skill_dash_attack = 28,
    skill_offering = 74,  // costs half the user's maximum MP
    skill_mimic = 70,     // stands for the skill the player last mimicked
    skill_boss = 82,      // the bosses' turn
};

struct skill_def {
    int id;
    int mp_cost;  // the table's cost; skill_mp_cost gives what is paid
    // Task classes by name (found through the task registry); null = none.
    const char* action_class;
    const char* effect_class;
    const char* name;         // CP932
    const char* description;  // CP932, ends with its range mark in brackets on most rows
    const char* use_message;  // CP932, "" for none
};

extern const skill_def skill_def_table[skill_count];

bool skill_id_valid(int id);
// The row of a skill id, or null outside the table.
const skill_def* skill_row(int id);

// The task classes of a row are read through skill_action_class and
// skill_effect_class (data/table_classes.h), resolved at start-up.

// The range marks a help text can end with.
constexpr int skill_range_mark_count = 12;
extern const char* const skill_range_marks[skill_range_mark_count];
