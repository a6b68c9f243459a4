// The score sheet of a finished run, the dungeons' top-ten tables and the
// two-line form in which a run is listed (the top ten and the replay slots).
//
// At the run's end the root shows the score sheet (tas_ctr_putscore_control,
// which completes the result record with the score), then silently enters a
// live run into its dungeon's top ten (tas_ctr_putscoreall_gameend_control),
// then opens the replay save screen. The dungeon select shows a dungeon's
// table with tas_ctr_putscoreall_title_control. The tables and the
// flag-clear counters live in the settings block (engine/settings.h) and
// reach the disk with "system.dat".
#pragma once

#include <cstdint>

#include "dungeon/turn/dungeon_ctl.h"
#include "engine/settings.h"
#include "engine/task.h"

// The nine limited-play flags that count (草 肉 パ 矢 マ 巻 杖 指 ス) and what
// each adds to the score's multiplier, in tenths.
constexpr int score_counted_flags = 9;
extern const int score_flag_weights[score_counted_flags];

// The run's score: (job exp + exp + gold + clear bonus) times 1.0 + 0.02 per
// link of the best chain + 0.1 times the weight of each counted flag that is
// 1, in doubles in that order, truncated toward zero. The sum wraps as 32-bit
// integers do; a product beyond the 32-bit range stops at its end.
int32_t score_compute(const result_record& r);

// n full-width digits of value, leading zeros kept: the digit at place 10^k
// is (value mod 10^(k+1)) div 10^k. A negative value leads with "－" and
// shows the digits of its magnitude in the places left.
void score_digits(int64_t value, int n, char* out, int out_size);
// The sheet's two multipliers: "×" and g / 100 "．" two digits, where
// g = 100 + 2 x best chain ("×１．２４"); "×" and l / 10 "．" l mod 10 "０",
// where l = 10 + the weights of the counted flags set ("×２．６０").
void score_chain_multiplier_text(int32_t best_chain, char* out, int out_size);
void score_flag_multiplier_text(const int32_t* flags, char* out, int out_size);

// Enters e into the dungeon's table: after every valid entry whose score is
// at least e's (so equal scores stay ahead), the rows below moving down and
// the tenth dropping out. Returns the row it took, or -1 when it did not
// enter (ten entries at least as good) or the dungeon is not one.
int score_table_insert(int dungeon, const score_entry& e);
// A cleared run raises the dungeon's flag-clear counter of every result flag
// that is not 0 (a counter at the 32-bit end stays there).
void score_flag_clears_count(int dungeon, const int32_t* flags);

// The two 256-byte lines that list a run, shared by the top ten and the
// replay slots. Line 1: the digit of number mod 10, "．", the dungeon's name,
// half-width spaces up to byte 26, "クリア" or the floor as two digits and
// "階", four spaces, the character's name, four spaces, the score as ten
// digits. Line 2: the date in local time as "    YYYY/MM/DD hh:mm:ss",
// nineteen half-width and two full-width spaces, then per counted flag its
// sign when the flag is 1, else "　". A dungeon or character outside the
// tables shows no name (and a floor, never "クリア").
constexpr int score_line_size = 256;
void score_line_format(int number, int dungeon, int floor, int character, int32_t score, int32_t date,
                       const int32_t* flags, char* line1, char* line2);

// The record of a top ten's drawing task: made by its controller with the
// dungeon, filled by the drawing task's create.
struct score_page {
    int32_t dungeon;
    char line1[score_rows][score_line_size];
    char line2[score_rows][score_line_size];
    uint8_t valid[score_rows];
};

extern const tas_class tas_ctr_putscore_control;             // the score sheet (parent: the root)
extern const tas_class tas_scr_putscore;                     // draws it
extern const tas_class tas_ctr_putscoreall_gameend_control;  // enters a live run into its top ten
extern const tas_class tas_ctr_putscoreall_title_control;    // a dungeon's top ten (blob: int dungeon)
extern const tas_class tas_scr_putscoreall;                  // draws it (blob: score_page)

// Rows of a top ten that are drawn: nine fit the screen; the tenth entry is
// kept in the table all the same.
constexpr int score_rows_shown = 9;
