/*
 * Plays background music and sound effects through the platform layer and notes in sound_log what
 * was asked of it. music_play decides what to stop and start, with current_music as its memory of
 * what should be heard. Music files are opened on first use by music_load, while an effect needs
 * se_load before se_play. The settings are read at each call, so a change of music_on reaches a
 * piece already chosen only through music_play(music_toggle).
 */
#include "engine/sound.h"

#include <cstdio>
#include <cstring>

#include "engine/settings.h"
#include "platform/platform.h"

music_def music_table[music_count] = {
    {0, -1, 0, "sound/g01."},
    {1, -1, 0, "sound/s01."},
    {2, -1, 0, "sound/k01."},
    {3, -1, 0, "sound/s02."},
    {4, -1, 0, "sound/z01chii."},
    {5, -1, 0, "sound/g02kiminosorahe."},
    {6, -1, 0, "sound/032."},
    {7, -1, 0, "sound/lie."},
    {8, -1, 0, "sound/nofuture."},
    {9, -1, 0, "sound/town_u."},
    {10, -1, 0, "sound/boogie3."},
    {11, -1, 0, "sound/fight."},
    {12, -1, 0, "sound/sbook."},
    {13, -1, 0, "sound/8899999999."},
};

int current_music = music_none;

const int floor_music[6] = {6, 13, 1, 3, 8, 2};

const boss_music_row boss_music[14] = {
    {0, 10}, {1, 10}, {2, 11}, {3, 10}, {4, 11}, {5, 11}, {6, 11},
    {7, 10}, {8, 11}, {9, 10}, {10, 10}, {11, 10}, {12, 11}, {13, 11},
};

const char* const se_file[se_count] = {
    "wav/fire.wav",        "wav/arrow_shoot.wav", "wav/arrow_hit.wav", "wav/mag_return.wav",
    "wav/bad.wav",         "wav/select.wav",      "wav/recovery.wav",  "wav/normal_atack.wav",
    "wav/furu.wav",        "wav/through.wav",     "wav/thunder.wav",   "wav/drink.wav",
    "wav/coin.wav",        "wav/equip_arrow.wav", "wav/explosion.wav", "wav/warp.wav",
    "wav/colly.wav",       "wav/flappy.wav",      "wav/get.wav",       "wav/eat.wav",
    "wav/break.wav",       "wav/division.wav",    "wav/composition.wav", "wav/curse.wav",
    "wav/fusyoku.wav",     "wav/jobchange.wav",   "wav/pui.wav",
};

// The -1 is written out for each effect because an entry left out would start as 0.
int se_handle[se_count] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                           -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

sound_trace sound_log = {0, 0, -1, 0, -1};

namespace {

// Loading comes first because a piece chosen while music was off has not been loaded yet; for a
// row already tried music_load returns at once. The start is counted even when no file loaded and
// the handle is -1.
void start(int m) {
    music_load(m);
    plat::play_sound(music_table[m].handle, plat::play_loop);
    ++sound_log.music_starts;
    sound_log.last_music = m;
}

void stop(int m) {
    plat::stop_sound(music_table[m].handle);
    ++sound_log.music_stops;
}

}  // namespace

void music_load(int m) {
    if (m < 0 || m >= music_count) return;
    music_def& row = music_table[m];
    // With music off the row is left unmarked, so a later start can still load it.
    if (row.loaded || music_on != 1) return;
    static const char* const ext[3] = {"wav", "mp3", "ogg"};
    for (const char* e : ext) {
        char path[272];
        std::snprintf(path, sizeof path, "%s%s", row.file_base, e);
        row.handle = plat::load_music(path);
        if (row.handle != -1) break;
    }
    row.loaded = 1;
}

void music_play(int m) {
    if (m < 0 || m > music_toggle) return;
    if (m == music_toggle) {
        if (current_music == music_none) return;
        // The caller has changed music_on beforehand, so its new value tells whether to silence
        // the current piece or to start it again.
        if (music_on != 1)
            stop(current_music);
        else
            start(current_music);
        return;
    }
    // Asking for the current piece leaves it playing, so music carries on between floors that
    // share it.
    if (m == current_music) return;
    if (current_music != music_none) stop(current_music);
    // music_none also passes through here: music_load rejects 14 as out of range, no start
    // follows, and 14 becomes current.
    music_load(m);
    if (m != music_none && music_on == 1) start(m);
    current_music = m;
}

int floor_music_of(int dungeon, int floor, int last_floor) {
    if (floor == last_floor) {
        for (const boss_music_row& row : boss_music)
            if (row.dungeon == dungeon) return row.music;
    }
    // Floor 25 of dungeon 3 gives (2 + 3) % 6 = 5, which is music 2. A last floor whose dungeon
    // has no boss row ends up here as well.
    int i = (floor / 10 + dungeon) % 6;
    // The remainder takes the sign of a negative sum, so -1 is moved to index 5.
    if (i < 0) i += 6;
    return floor_music[i];
}

void music_for_floor_of(int dungeon, int floor, int last_floor) {
    music_play(floor_music_of(dungeon, floor, last_floor));
}

void se_load(int effect) {
    if (effect < 0 || effect >= se_count) return;
    se_handle[effect] = plat::load_sound(se_file[effect]);
}

void (*se_observer)(int effect) = nullptr;

void se_play(int effect) {
    if (effect >= 0 && effect < se_count && se_observer) se_observer(effect);
    if (effect < 0 || effect >= se_count || se_on != 1) return;
    plat::play_sound(se_handle[effect], plat::play_back);
    ++sound_log.se_plays;
    sound_log.last_se = effect;
}
