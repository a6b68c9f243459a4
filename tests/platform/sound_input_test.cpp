// Sound handles and channels, the key-code mapping and the input overrides.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "support/headless.h"

namespace {

// A mono 16-bit WAV of a quiet square wave.
bool write_wav(const std::string& path, int ms) {
    int n = 22050 * ms / 1000;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + 2 * n);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(2 * n);
    for (int i = 0; i < n; ++i) u16(uint16_t((i / 50) % 2 ? 2000 : -2000));
    return std::fclose(f) == 0;
}

class SoundTest : public yptest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        if (!plat::audio_open()) GTEST_SKIP() << "no audio, not even the dummy driver";
        plat::delete_all_sounds();
        ASSERT_TRUE(write_wav(dir.file("long.wav"), 3000));
        ASSERT_TRUE(write_wav(dir.file("short.wav"), 100));
        ASSERT_TRUE(write_wav(dir.file("mid.wav"), 300));
    }
    void TearDown() override { plat::delete_all_sounds(); }
    yptest::GameDir dir;
};

TEST_F(SoundTest, EffectsPlayStopAndRestart) {
    int a = plat::load_sound(dir.file("long.wav").c_str());
    int b = plat::load_sound(dir.file("long.wav").c_str());
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_FALSE(plat::sound_playing(a));
    plat::play_sound(a, plat::play_back);
    plat::play_sound(b, plat::play_back);
    EXPECT_TRUE(plat::sound_playing(a));
    EXPECT_TRUE(plat::sound_playing(b));  // each effect has its own channel
    plat::play_sound(a, plat::play_back);  // again: restarts, never a second copy
    EXPECT_TRUE(plat::sound_playing(a));
    plat::stop_sound(a);
    EXPECT_FALSE(plat::sound_playing(a));
    EXPECT_TRUE(plat::sound_playing(b));
    plat::stop_sound(b);

    // Played again before its end, an effect starts over: at 400 ms it still
    // sounds, though it lasts 300 ms.
    int r = plat::load_sound(dir.file("mid.wav").c_str());
    ASSERT_GE(r, 0);
    plat::play_sound(r, plat::play_back);
    SDL_Delay(200);
    plat::play_sound(r, plat::play_back);
    SDL_Delay(200);
    EXPECT_TRUE(plat::sound_playing(r));
    plat::stop_sound(r);

    int s = plat::load_sound(dir.file("short.wav").c_str());
    plat::play_sound(s, plat::play_loop);
    SDL_Delay(300);  // three times its length: a loop is still playing
    EXPECT_TRUE(plat::sound_playing(s));
    plat::stop_sound(s);
    plat::play_sound(s, plat::play_back);
    SDL_Delay(400);
    EXPECT_FALSE(plat::sound_playing(s));
}

TEST_F(SoundTest, MusicSharesTheHandleSpaceAndPlaysOneAtATime) {
    int e = plat::load_sound(dir.file("short.wav").c_str());
    int m1 = plat::load_music(dir.file("long.wav").c_str());
    int m2 = plat::load_music(dir.file("long.wav").c_str());
    ASSERT_GE(m1, 0);
    ASSERT_GE(m2, 0);
    EXPECT_NE(m1, e);
    EXPECT_NE(m1, m2);
    plat::play_sound(m1, plat::play_loop);
    EXPECT_TRUE(plat::sound_playing(m1));
    plat::play_sound(m2, plat::play_loop);
    EXPECT_FALSE(plat::sound_playing(m1));
    EXPECT_TRUE(plat::sound_playing(m2));
    plat::stop_sound(m1);  // not the one playing: no effect
    EXPECT_TRUE(plat::sound_playing(m2));
    plat::stop_sound(m2);
    EXPECT_FALSE(plat::sound_playing(m2));
    plat::play_sound(m2, plat::play_back);
    plat::delete_all_sounds();
    EXPECT_FALSE(plat::sound_playing(m2));
    plat::play_sound(m2, plat::play_back);  // stale handle: silence
}

TEST_F(SoundTest, MissingOrBrokenFilesAreSilence) {
    FILE* f = std::fopen(dir.file("broken.wav").c_str(), "wb");
    std::fputs("RIFF\x10\0\0\0WAVEjunk", f);
    std::fclose(f);
    const char* bad[] = {"nothing.wav", "broken.wav", "nothing.ogg", "nothing.mp3"};
    for (const char* name : bad) {
        EXPECT_EQ(plat::load_sound(dir.file(name).c_str()), -1) << name;
        EXPECT_EQ(plat::load_music(dir.file(name).c_str()), -1) << name;
    }
    EXPECT_EQ(plat::load_sound(nullptr), -1);
    plat::play_sound(-1, plat::play_loop);
    plat::stop_sound(-1);
    plat::play_sound(99999, plat::play_back);
    EXPECT_FALSE(plat::sound_playing(-1));
}

TEST(KeyCodes, ScancodesMapToWindowsVirtualKeys) {
    struct Case {
        SDL_Scancode sc;
        SDL_Keycode kc;
        int vk;
    } cases[] = {
        {SDL_SCANCODE_A, 'a', 'A'},
        {SDL_SCANCODE_Z, 'z', 'Z'},
        {SDL_SCANCODE_Q, 'a', 'A'},  // AZERTY: the key labelled A
        {SDL_SCANCODE_C, SDLK_UNKNOWN, 'C'},
        {SDL_SCANCODE_0, '0', '0'},
        {SDL_SCANCODE_9, '9', '9'},
        {SDL_SCANCODE_LEFT, 0, 0x25},
        {SDL_SCANCODE_UP, 0, 0x26},
        {SDL_SCANCODE_RIGHT, 0, 0x27},
        {SDL_SCANCODE_DOWN, 0, 0x28},
        {SDL_SCANCODE_KP_0, 0, 0x60},
        {SDL_SCANCODE_KP_1, 0, 0x61},
        {SDL_SCANCODE_KP_5, 0, 0x65},
        {SDL_SCANCODE_KP_9, 0, 0x69},
        {SDL_SCANCODE_RETURN, 0, 0x0d},
        {SDL_SCANCODE_KP_ENTER, 0, 0x0d},
        {SDL_SCANCODE_ESCAPE, 0, 0x1b},
        {SDL_SCANCODE_SPACE, 0, 0x20},
        {SDL_SCANCODE_TAB, 0, 0x09},
        {SDL_SCANCODE_BACKSPACE, 0, 0x08},
        {SDL_SCANCODE_F1, 0, 0x70},
        {SDL_SCANCODE_F12, 0, 0x7b},
        {SDL_SCANCODE_LSHIFT, 0, 0xa0},
        {SDL_SCANCODE_RCTRL, 0, 0xa3},
        {SDL_SCANCODE_SEMICOLON, 0, 0xba},
        {SDL_SCANCODE_SLASH, 0, 0xbf},
        {SDL_SCANCODE_UNKNOWN, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::vk_from_scancode(c.sc, c.kc), c.vk) << SDL_GetScancodeName(c.sc);
    EXPECT_EQ(plat::vk_from_scancode(-1, 0), 0);
    EXPECT_EQ(plat::vk_from_scancode(100000, 0), 0);
}

class InputTest : public yptest::HeadlessTest {};

TEST_F(InputTest, OverridesStandInForTheDevicesUntilCleared) {
    uint8_t keys[256] = {};
    plat::keyboard_state(keys);
    int down = 0;
    for (uint8_t k : keys) down += (k & 0x80) != 0;
    EXPECT_EQ(down, 0);

    uint8_t set[256] = {};
    set['C'] = 0x80;
    set[0x28] = 0x80;
    plat::test::set_keyboard(set);
    plat::keyboard_state(keys);
    EXPECT_EQ(std::memcmp(keys, set, 256), 0);
    plat::test::clear_keyboard();
    plat::keyboard_state(keys);
    EXPECT_EQ(keys['C'], 0);

    EXPECT_EQ(plat::joypad_state(), 0);  // no joypad in a headless run
    plat::test::set_joypad(1 | (16 << 3));
    EXPECT_EQ(plat::joypad_state(), 1 | 0x80);
    plat::test::clear_joypad();
    EXPECT_EQ(plat::joypad_state(), 0);
}

TEST_F(InputTest, AQuickTapBetweenTwoPumpsReadsAsDownForOneFrame) {
    // A press and release that both land between two frames must still be
    // seen by the next frame, and only by that one.
    auto key_event = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = SDL_SCANCODE_C;
        e.key.keysym.sym = SDLK_c;
        SDL_PushEvent(&e);
    };
    key_event(SDL_KEYDOWN);
    key_event(SDL_KEYUP);
    ASSERT_EQ(plat::process_messages(), 0);
    uint8_t keys[256] = {};
    plat::keyboard_state(keys);
    EXPECT_EQ(keys['C'], 0x80);
    ASSERT_EQ(plat::process_messages(), 0);
    plat::keyboard_state(keys);
    EXPECT_EQ(keys['C'], 0);
}

TEST_F(InputTest, InputFromALongWaitIsForgotten) {
    // A tap queued while nothing read the keys (the loading screens), and
    // keys and buttons still held at the end of the wait: none of them acts
    // on what comes next, until a held one is let go and pressed again.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_X;
    e.key.keysym.sym = SDLK_x;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    uint8_t held[256] = {};
    held['C'] = 0x80;
    plat::test::set_keyboard(held);
    plat::test::set_joypad(16 << 3);
    plat::forget_held_input();
    ASSERT_EQ(plat::process_messages(), 0);
    uint8_t keys[256] = {};
    plat::keyboard_state(keys);
    EXPECT_EQ(keys['X'], 0);
    EXPECT_EQ(keys['C'], 0);
    EXPECT_EQ(plat::joypad_state(), 0);
    // Still held: still nothing. Let go, then down again: down.
    plat::keyboard_state(keys);
    EXPECT_EQ(keys['C'], 0);
    uint8_t none[256] = {};
    plat::test::set_keyboard(none);
    plat::test::set_joypad(0);
    plat::keyboard_state(keys);
    EXPECT_EQ(plat::joypad_state(), 0);
    plat::test::set_keyboard(held);
    plat::test::set_joypad(16 << 3);
    plat::keyboard_state(keys);
    EXPECT_EQ(keys['C'], 0x80);
    EXPECT_EQ(plat::joypad_state(), 16 << 3);
}

}  // namespace
