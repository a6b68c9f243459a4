// The jobs the player can take at an altar, their page order and the growth
// each player character adds at every change.
#pragma once

#include <cstdint>

constexpr int job_count = 59;
constexpr int job_none = 59;
constexpr int job_ability_max = 10;

struct job_def {
    int id;
    const char* name;  // CP932
    uint8_t taken;     // run time: taken in this run
    int growth[5];     // max HP, max MP, strength, dexterity, magic
    int abilities[job_ability_max];  // 164 none
    int skills[7];     // fire, wind, water, earth, light, dark, void
    const char* description;
};

extern job_def (&job_def_table)[job_count];
extern const int job_group_table[8][8];
extern const int chara_growth_table[6][5];

bool job_id_valid(int id);
void job_def_reset_runtime();
