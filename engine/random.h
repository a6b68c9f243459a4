// The game's two random sources: `rnd` for the rules (replays reproduce it)
// and `cosmetic_rnd` for looks only. Drawing code never calls `rnd`.
#pragma once

struct chara;

int rnd(int low, int high);
int cosmetic_rnd(int low, int high);
void cosmetic_seed(unsigned seed);
bool chance_pct(int a, int b, double x);
bool chance(int percent);
bool monster_special_chance(const chara* c);
