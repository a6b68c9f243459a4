// Statuses: timed abilities put on a character, and the barriers that count
// charges instead of turns.
#pragma once

struct chara;

// An effect met the character's light wall: one charge goes, with its flash
// and sound; the last one shatters it.
void light_wall_hit(chara* c);
// The MP barrier breaks (MP ran out under it, or a blast broke it).
void mp_barrier_break(chara* c);
