#include "dungeon/world/run_tables.h"

int floor_no = 0;
int last_floor = 0;
int boss_kills = 0;
uint8_t spawn_table[spawn_floor_rows][spawn_row_len];
uint8_t item_lottery[lottery_len];
uint8_t shop_lottery[lottery_len];
int job_cost[job_cost_count];
int den_floor_ranges[den_range_count][2];
// The item dialogues hand the tag numbers out; the run resets them.
int price_tag_count[3][128];
