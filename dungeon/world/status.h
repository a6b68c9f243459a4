// Statuses: timed abilities put on a character, and the barriers that count
// charges instead of turns. The player keeps them apart from its own and
// its rings' abilities (timed_status, barrier_status) and chara_recompute
// adds them in; a monster keeps them in its ability values, where a new
// one overwrites whatever stood there, innate or not.
//
// These are the only ways a status is put on a character. Log lines name
// the target; most are written only when the player is the source or the
// target.
#pragma once

struct chara;

// Puts a timed status on the target for `turns` turns (source may be null).
// Poison, sleep, paralysis, confusion, charm and berserk can be resisted:
// always by a monster with the resisting ability, by the player on a roll
// (one rnd(0, 99) for every such status aimed at the player, compared with
// 40 x the resisting level). Seals and downs are refused outright by their
// immunities. A status already on the player stays as it is (its turns are
// not renewed); on a monster it is replaced.
void status_apply(chara* source, chara* target, int status, int turns);
// The four barriers (light wall 132, MP barrier 133, power stock 135, magic
// counter 159): `charges` uses instead of turns.
void barrier_status_apply(chara* source, chara* target, int status, int charges);
// Takes every bad and good status off: the player loses those of the cure
// list from both timed and barrier parts; a monster goes back to its
// species' innate abilities, each at level 1.
void status_cure(chara* source, chara* target);
// At every floor change: the player's timed and barrier statuses all go.
void player_clear_statuses();
// After a critical hit: one charge of a power stock is spent.
void power_stock_use(chara* c);
// An effect met the character's light wall: one charge goes, with its flash
// and sound; the last one shatters it.
void light_wall_hit(chara* c);
// The MP barrier breaks (MP ran out under it, or a blast broke it).
void mp_barrier_break(chara* c);

// The statuses a cure takes off the player, in its order (one id twice).
constexpr int status_cure_count = 26;
extern const int status_cure_list[status_cure_count];
