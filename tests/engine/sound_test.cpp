/*
 * Exercises music and effect playback, the full-width digit helper, the switch for drawing effects
 * and byte unscrambling. The music code works on globals (current_music, music_table, music_on,
 * se_on), so each music fixture resets them before a test. One fixture judges playback by the
 * counts in sound_log alone. The other writes real WAV files into a temporary game folder and asks
 * the platform what is playing, and its tests are skipped without an audio device. The drawing
 * tests read pixels back from the screen.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>
#include <string>

#include "data/unscramble_table.h"
#include "engine/fx.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "support/headless.h"

namespace {

class Music : public ::testing::Test {
  protected:
    void SetUp() override {
        current_music = music_none;
        // Counts restart at 0, but the remembered numbers restart at -1, because 0 is itself a
        // valid effect number.
        sound_log = {0, 0, -1, 0, -1};
        for (music_def& row : music_table) {
            // A row remembers that it was tried, even when the load failed, so without this an
            // earlier test's failure would keep the row silent here.
            row.loaded = 0;
            row.handle = -1;
        }
        music_on = 1;
        se_on = 1;
    }
    // Leaves no music current, since playing the number that is already current does nothing.
    void TearDown() override { music_play(music_none); }
};

// An ordinary floor picks by floor / 10 + dungeon. Floors 1 and 9 of dungeon 0 give 0 (music 6),
// and floor 10 gives 1 (music 13), the same as floor 1 of dungeon 1. Dungeon 5 floor 10 gives 6
// and is back at music 6, so the list repeats after six entries. Only a floor equal to last_floor
// gets boss music, 10 or 11 by dungeon.
TEST_F(Music, FloorMusicCyclesEveryTenFloorsAndBossesGetTheirOwn) {
    struct Case {
        int dungeon, floor, last_floor, music;
    } cases[] = {
        {3, 25, 23, 2},   // 25 / 10 + 3 = 5: the sixth entry
        {2, 20, 20, 11},  // the last floor of dungeon 2
        {0, 1, 15, 6},    {0, 9, 15, 6},    {0, 10, 15, 13}, {0, 14, 15, 13},
        {0, 15, 15, 10},  {1, 1, 18, 13},   {5, 10, 28, 6},  {13, 60, 60, 11},
        {7, 30, 30, 10},  {11, 50, 50, 10}, {12, 50, 50, 11},
        {1, 19, 18, 1},  // past the last floor (cleared): floor music again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dungeon " << c.dungeon << " floor " << c.floor);
        EXPECT_EQ(floor_music_of(c.dungeon, c.floor, c.last_floor), c.music);
        // The number must become current even though no sound file can be loaded here.
        music_for_floor_of(c.dungeon, c.floor, c.last_floor);
        EXPECT_EQ(current_music, c.music);
    }
}

TEST_F(Music, OffThenOnResumesTheMusicAskedForWhileOff) {
    // While music is off, a request only records its number. The toggle later reads music_on as it
    // then stands, so the setting has to change before music_toggle is played.
    music_on = 0;
    music_play(4);
    EXPECT_EQ(current_music, 4);
    EXPECT_EQ(sound_log.music_starts, 0);
    EXPECT_EQ(music_table[4].loaded, 0);  // nothing is loaded while music is off

    music_on = 1;
    music_play(music_toggle);
    EXPECT_EQ(sound_log.music_starts, 1);
    EXPECT_EQ(sound_log.last_music, 4);
    EXPECT_EQ(music_table[4].loaded, 1);
    EXPECT_EQ(current_music, 4);

    music_on = 0;
    music_play(music_toggle);
    EXPECT_EQ(sound_log.music_stops, 1);
    EXPECT_EQ(current_music, 4);  // kept so it can be resumed

    music_on = 1;
    music_play(music_toggle);
    EXPECT_EQ(sound_log.music_starts, 2);
    EXPECT_EQ(sound_log.last_music, 4);
}

TEST_F(Music, SameMusicDoesNotRestartAndNoneStops) {
    music_play(3);
    music_play(3);
    EXPECT_EQ(sound_log.music_starts, 1);
    EXPECT_EQ(sound_log.music_stops, 0);

    music_play(8);
    EXPECT_EQ(sound_log.music_starts, 2);
    EXPECT_EQ(sound_log.music_stops, 1);  // 3 stopped before 8 starts

    // Stopping also forgets the number, which is why the toggles below have nothing to resume.
    music_play(music_none);
    EXPECT_EQ(current_music, music_none);
    EXPECT_EQ(sound_log.music_stops, 2);
    EXPECT_EQ(sound_log.music_starts, 2);

    // The toggle with no music current does nothing either way.
    music_play(music_toggle);
    music_on = 0;
    music_play(music_toggle);
    EXPECT_EQ(sound_log.music_starts, 2);
    EXPECT_EQ(sound_log.music_stops, 2);

    // Out-of-range requests are ignored.
    music_on = 1;
    // Music is on again here, so the unchanged start count comes from the range check and not from
    // the setting.
    music_play(-1);
    music_play(16);
    EXPECT_EQ(current_music, music_none);
    EXPECT_EQ(sound_log.music_starts, 2);
}

TEST_F(Music, AFailedLoadIsTriedOnceAndPlaysAsSilence) {
    // No "sound/" folder here: every extension fails.
    music_load(11);
    // loaded means "has been tried", not "succeeded"; a handle of -1 is what marks a row as
    // silent.
    EXPECT_EQ(music_table[11].loaded, 1);
    EXPECT_EQ(music_table[11].handle, -1);
    music_play(11);
    EXPECT_EQ(current_music, 11);
    music_load(14);  // "no music" has no row
    music_load(-3);
    // A load outside the table must write to no row, so each number still equals its index.
    for (int m = 0; m < music_count; ++m) EXPECT_EQ(music_table[m].number, m);
}

TEST_F(Music, SoundEffectsFollowTheirSetting) {
    se_play(7);
    EXPECT_EQ(sound_log.se_plays, 1);
    EXPECT_EQ(sound_log.last_se, 7);
    se_on = 0;
    se_play(5);
    EXPECT_EQ(sound_log.se_plays, 1);
    se_on = 1;
    // Valid effects run from 0 to 26, so 27 and -1 are the nearest numbers outside, and 26 below
    // must still play.
    se_play(27);
    se_play(-1);
    EXPECT_EQ(sound_log.se_plays, 1);
    se_play(26);
    EXPECT_EQ(sound_log.last_se, 26);
    EXPECT_STREQ(se_file[0], "wav/fire.wav");
    EXPECT_STREQ(se_file[26], "wav/pui.wav");
}

// A short silent 8-bit mono WAV file.
void write_wav(const std::string& path) {
    // At 8000 samples a second, 800 samples last a tenth of a second.
    const uint32_t n = 800;
    std::vector<uint8_t> b;
    // WAV numbers are little-endian, low byte first: 8000 is 0x1F40 and is written as 40 1F 00 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36, plus the samples.
    u32(36 + n);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    // Bytes per second, equal to the sample rate because one mono 8-bit sample is one byte.
    u32(8000);
    u16(1);
    u16(8);
    tag("data");
    u32(n);
    // 8-bit WAV samples are unsigned, so silence is the middle value 0x80 and not 0.
    b.insert(b.end(), n, 0x80);
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything loads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

class MusicFiles : public yptest::HeadlessTest {
  protected:
    void SetUp() override {
        yptest::HeadlessTest::SetUp();
        current_music = music_none;
        for (music_def& row : music_table) {
            row.loaded = 0;
            row.handle = -1;
        }
        music_on = 1;
        se_on = 1;
    }
    void TearDown() override {
        // Music stops before its sound is deleted, and the rows then drop handles that no longer
        // name a sound.
        music_play(music_none);
        plat::delete_all_sounds();
        for (music_def& row : music_table) {
            row.loaded = 0;
            row.handle = -1;
        }
    }
};

TEST_F(MusicFiles, LoadsOnceAndPlaysLooping) {
    if (!plat::audio_open()) GTEST_SKIP() << "no audio device";
    yptest::GameDir dir;  // empty: only the files written here
    std::filesystem::create_directory("sound");
    write_wav("sound/s01.wav");
    write_wav("sound/k01.wav");
    // Row and file numbers do not match: row 2 has to play below, so it cannot be the row that
    // reads this file.
    std::ofstream("sound/s02.wav") << "not music";  // loads under no extension

    music_play(1);
    // An ASSERT, because the checks after it pass this handle to the platform.
    ASSERT_NE(music_table[1].handle, -1);
    EXPECT_TRUE(plat::sound_playing(music_table[1].handle));

    music_play(2);
    EXPECT_FALSE(plat::sound_playing(music_table[1].handle));
    EXPECT_TRUE(plat::sound_playing(music_table[2].handle));

    // Off stops it, on starts it again.
    music_on = 0;
    music_play(music_toggle);
    EXPECT_FALSE(plat::sound_playing(music_table[2].handle));
    music_on = 1;
    music_play(music_toggle);
    EXPECT_TRUE(plat::sound_playing(music_table[2].handle));

    music_play(music_none);
    EXPECT_FALSE(plat::sound_playing(music_table[2].handle));

    // A row whose files all fail stays silent and is not tried again, even
    // once a good file appears.
    music_play(3);
    EXPECT_EQ(music_table[3].handle, -1);
    EXPECT_EQ(music_table[3].loaded, 1);
    write_wav("sound/s02.wav");
    // Playing 3 while it is still current would return early, so music_none makes the next call
    // reach the loaded check.
    music_play(music_none);
    music_play(3);
    EXPECT_EQ(music_table[3].handle, -1);
}

TEST_F(MusicFiles, EffectsLoadWholeAndPlayOnlyWhileOn) {
    if (!plat::audio_open()) GTEST_SKIP() << "no audio device";
    yptest::GameDir dir;
    std::filesystem::create_directory("wav");
    write_wav("wav/select.wav");
    se_load(5);
    se_load(4);  // missing: silence
    ASSERT_NE(se_handle[5], -1);
    EXPECT_EQ(se_handle[4], -1);
    se_on = 0;
    se_play(5);
    EXPECT_FALSE(plat::sound_playing(se_handle[5]));
    se_on = 1;
    // Playing an effect whose load failed must do no harm, and the next effect must still be
    // heard.
    se_play(4);
    se_play(5);
    EXPECT_TRUE(plat::sound_playing(se_handle[5]));
    // TearDown deletes the sounds but resets only the music rows, so the effect handles are
    // cleared here.
    se_handle[4] = se_handle[5] = -1;
}

// The last place of a negative number wraps upward: -3 gives 7, where the % operator would give
// -3. The size check pins the two-byte CP932 form, as the same digit takes three bytes in UTF-8.
TEST(DigitFullwidth, GivesTheCp932DigitOfTheLastPlace) {
    struct Case {
        int n;
        const char* text;
    } cases[] = {{17, "７"}, {0, "０"}, {9, "９"}, {10, "０"}, {123456789, "９"}, {-3, "７"}};
    for (const Case& c : cases) {
        std::string got = digit_fullwidth(c.n);
        EXPECT_EQ(got, std::string(c.text)) << c.n;
        EXPECT_EQ(got.size(), 2u);
    }
    // One static buffer, overwritten by the next call.
    const char* a = digit_fullwidth(1);
    const char* b = digit_fullwidth(2);
    // Compares the addresses, not the text.
    EXPECT_EQ(a, b);
}

class FxDrawing : public yptest::HeadlessTest {
  protected:
    void TearDown() override {
        effects_on = 1;
        plat::set_blend(plat::blend_none, 255);
        plat::set_tint(255, 255, 255);
    }
    // Red under a half-translucent blue box, then a white box under the
    // current tint: the two pixels tell what blend and tint were in force.
    void draw_probe(uint32_t* blended, uint32_t* tinted) {
        plat::clear_screen();
        plat::set_blend(plat::blend_none, 255);
        plat::draw_box(0, 0, 20, 20, plat::rgb(255, 0, 0), true);
        fx_blend(plat::blend_alpha, 128);
        plat::draw_box(0, 0, 20, 20, plat::rgb(0, 0, 255), true);
        // Blend and tint are put back through the same switch: with effects off nothing was
        // changed, so nothing needs undoing.
        fx_blend(plat::blend_none, 255);
        fx_bright(255, 0, 0);
        plat::draw_box(40, 0, 60, 20, plat::rgb(255, 255, 255), true);
        fx_bright(255, 255, 255);
        yptest::Shot s = yptest::back_screen();
        *blended = s.at(10, 10);
        *tinted = s.at(50, 10);
    }
};

TEST_F(FxDrawing, ActOnlyWhileDrawingEffectsAreOn) {
    uint32_t blended, tinted;
    effects_on = 0;
    draw_probe(&blended, &tinted);
    EXPECT_TRUE(yptest::near_color(blended, plat::rgb(0, 0, 255))) << std::hex << blended;  // opaque
    EXPECT_TRUE(yptest::near_color(tinted, plat::rgb(255, 255, 255))) << std::hex << tinted;

    effects_on = 1;
    draw_probe(&blended, &tinted);
    // Alpha 128 of 255 leaves 127 of the red and adds 128 of the blue; the tolerance of 4 allows
    // for rounding.
    EXPECT_TRUE(yptest::near_color(blended, plat::rgb(127, 0, 128), 4)) << std::hex << blended;
    EXPECT_TRUE(yptest::near_color(tinted, plat::rgb(255, 0, 0))) << std::hex << tinted;
}

TEST(Unscramble, IsPositionalAndWraps) {
    // A file scrambled as stored = plain - table[pos] reads back plain at
    // every position, the table repeating every 256 bytes.
    for (int pos = 0; pos < 600; ++pos) {
        for (int plain : {0, 1, 0x7f, 0x80, 0xff}) {
            // If the table holds 5 at a position, plain 0 is stored as 251, and 251 + 5 = 256 must
            // wrap back to 0. The 600 positions pass the end of the table twice.
            int stored = (plain - unscramble_table[pos % 256]) & 0xff;
            ASSERT_EQ(unscramble_byte(stored, pos), plain) << "pos " << pos;
        }
    }
    // The same byte differs with its position somewhere in the table.
    bool differs = false;
    // The loop above would also pass with a table of one repeated value; this rules that out.
    for (int pos = 1; pos < 256; ++pos) differs |= unscramble_byte(0, pos) != unscramble_byte(0, 0);
    EXPECT_TRUE(differs);
}

}  // namespace
