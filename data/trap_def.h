// The ten traps and their placement weights.
#pragma once

constexpr int trap_count = 10;
constexpr int trap_weight_total = 790;

struct trap_def {
    int id;
    int anim;     // animation row of its picture
    int weight;   // placement weight
    const char* name;         // CP932
    const char* description;  // CP932
    const char* action_class; // task class names, found through the registry
    const char* effect_class;
};

extern const trap_def trap_def_table[trap_count];

bool trap_id_valid(int id);
// The trap a placement draw c in 1..trap_weight_total picks: the first row whose
// running sum of weights reaches c. Out-of-range draws are clamped into range.
int trap_pick_by_weight(int c);
