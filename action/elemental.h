// The effects that burn, strike with lightning or shine on one character,
// and the fire routine behind every fire effect. Each is an effect task that
// does all its work in its create callback and answers there.
#pragma once

struct tas_task;
struct eff_blob;

// Fire types: which damage kind a fire effect deals and which burst it
// shows. 7..11 are the fire balls, the big fires and dark fire; 12 and 13
// the centre and the ring of a fire arrow's burst.
enum fire_type : int {
    fire_small = 7,
    fire_middle = 8,
    fire_large = 9,
    fire_dark_outer = 10,
    fire_dark = 11,
    fire_arrow_centre = 12,
    fire_arrow_around = 13,
};

// The damage kind a fire type deals, -1 for anything else.
int fire_damage_kind(int fire_type);

// The whole work of a fire effect, ending with its reply: the amount, the
// fire-hit mark (and a fire body's growth), the burst when asked for, the
// damage, the enemy panel, the MP growth of ability 60, the reply.
void eff_fire_damage(tas_task* task, const eff_blob* b, int fire_type, bool burst);

// After the damage of magic: a target with ab_max_mp_on_magic_hit draws
// rnd(0, 3) and gains a point of maximum MP on a 0 (also when the hit killed
// it); without the ability nothing is drawn.
void magic_hit_mp_growth(const eff_blob* b);
