// Background music and sound effects, each honouring its setting. Music is
// streamed from "sound/<base>wav", "mp3" or "ogg", whichever loads first;
// the 27 effects are held whole in memory.
#pragma once

#include <cstdint>

constexpr int music_count = 14;
constexpr int music_none = 14;    // music_play(music_none) stops the music
constexpr int music_toggle = 15;  // music_play(music_toggle) applies a change of music_on
constexpr int se_count = 27;

// The sound effects by number, each named for what it sounds like (its file
// under wav/ in brackets where the name differs).
enum se_id : int {
    se_fire = 0,
    se_arrow_shoot = 1,
    se_arrow_hit = 2,
    se_reflect = 3,     // mag_return: a barrier turns something back
    se_refuse = 4,      // bad: a refusal, nothing done
    se_select = 5,
    se_recovery = 6,
    se_attack = 7,      // normal_atack
    se_swing = 8,       // furu: a blade swung along a line
    se_throw = 9,       // through: something thrown or shot flies off
    se_thunder = 10,
    se_drink = 11,      // also a mouth swallowing a thrown item
    se_coin = 12,
    se_equip_arrow = 13,
    se_explosion = 14,
    se_warp = 15,
    se_collide = 16,    // colly
    se_flap = 17,       // flappy
    se_get = 18,
    se_eat = 19,
    se_break = 20,
    se_division = 21,
    se_composition = 22,
    se_curse = 23,
    se_corrode = 24,    // fusyoku
    se_job_change = 25, // jobchange
    se_page = 26,       // pui: the log pages on
};

struct music_def {
    int number;            // equal to the row index
    int handle;            // the library's sound handle once loaded; -1 when every file failed
    uint8_t loaded;        // 1 once a load was tried, whether or not it worked; never reset
    char file_base[259];   // ends with a dot; the extension is appended at load
};

extern music_def music_table[music_count];
// The music last asked for, 0..14; kept while music is off so switching it on
// resumes it.
extern int current_music;

// Floor music, cycled every ten floors from a point of each dungeon's own.
extern const int floor_music[6];
struct boss_music_row {
    int dungeon;
    int music;
};
extern const boss_music_row boss_music[14];

// Loads row m once (only while music is on); a row whose files all fail stays
// silent and is never tried again.
void music_load(int m);
// 0..13 plays that music looping from its start (nothing when it is already
// current), 14 stops the music, 15 applies the music setting after a change.
void music_play(int m);
// The music of a floor: the dungeon's boss music on its last floor, else the
// floor music table's entry ((floor / 10) + dungeon) mod 6.
int floor_music_of(int dungeon, int floor, int last_floor);
void music_for_floor_of(int dungeon, int floor, int last_floor);

// "wav/<name>.wav" of each effect, in effect number order (se_id).
extern const char* const se_file[se_count];
extern int se_handle[se_count];  // -1 until loaded, and when the load failed
// Loads effect n into its handle (start-up, behind the loading screen).
void se_load(int effect);
// Plays an effect once from its start while sound effects are on.
void se_play(int effect);

// What music_play and se_play last asked of the library, so tests can see
// the sound without listening to it.
struct sound_trace {
    int music_starts;  // music played from its start
    int music_stops;   // stops of a current music
    int last_music;    // music number last started, or -1
    int se_plays;      // effects played
    int last_se;       // effect number last played, or -1
};
extern sound_trace sound_log;
// Tests: called with every effect the game asks to play, whether or not
// sound effects are on.
extern void (*se_observer)(int effect);
