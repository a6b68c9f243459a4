// Keyboard as the Windows key-state array, and the first joypad as bits.
#include <SDL.h>

#include <cstring>

#include "platform/internal.h"
#include "platform/platform.h"

namespace plat {
namespace {
// Turns SDL's polled keyboard and joystick state into 256 key bytes (0x80 for down) and an integer
// of joypad bits. Each public read takes a raw reading, either the live devices or a test
// override, and then masks what was already down when hold_over_input last ran. Events only set
// key latches and open or close the joystick; key and button values are polled at read time. The
// reads also update the held-over state, so calling one is not free of side effects.
bool keyboard_override = false;
uint8_t override_keys[256];
bool joypad_override = false;
int override_pad = 0;

SDL_Joystick* stick = nullptr;
SDL_GameController* pad = nullptr;

struct KeyPair {
    SDL_Scancode sc;
    uint8_t vk;
};
// Keys whose code does not follow from a range below. OEM keys by their US
// positions, as a US or Japanese keyboard reports them to Windows.
const KeyPair key_pairs[] = {
    {SDL_SCANCODE_BACKSPACE, 0x08},    {SDL_SCANCODE_TAB, 0x09},          {SDL_SCANCODE_CLEAR, 0x0c},
    {SDL_SCANCODE_RETURN, 0x0d},       {SDL_SCANCODE_KP_ENTER, 0x0d},     {SDL_SCANCODE_PAUSE, 0x13},
    {SDL_SCANCODE_CAPSLOCK, 0x14},     {SDL_SCANCODE_ESCAPE, 0x1b},       {SDL_SCANCODE_SPACE, 0x20},
    {SDL_SCANCODE_PAGEUP, 0x21},       {SDL_SCANCODE_PAGEDOWN, 0x22},     {SDL_SCANCODE_END, 0x23},
    {SDL_SCANCODE_HOME, 0x24},         {SDL_SCANCODE_LEFT, 0x25},         {SDL_SCANCODE_UP, 0x26},
    {SDL_SCANCODE_RIGHT, 0x27},        {SDL_SCANCODE_DOWN, 0x28},         {SDL_SCANCODE_PRINTSCREEN, 0x2c},
    {SDL_SCANCODE_INSERT, 0x2d},       {SDL_SCANCODE_DELETE, 0x2e},       {SDL_SCANCODE_LGUI, 0x5b},
    {SDL_SCANCODE_RGUI, 0x5c},         {SDL_SCANCODE_APPLICATION, 0x5d},  {SDL_SCANCODE_KP_MULTIPLY, 0x6a},
    {SDL_SCANCODE_KP_PLUS, 0x6b},      {SDL_SCANCODE_KP_MINUS, 0x6d},     {SDL_SCANCODE_KP_PERIOD, 0x6e},
    {SDL_SCANCODE_KP_DIVIDE, 0x6f},    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90}, {SDL_SCANCODE_SCROLLLOCK, 0x91},
    {SDL_SCANCODE_LSHIFT, 0xa0},       {SDL_SCANCODE_RSHIFT, 0xa1},       {SDL_SCANCODE_LCTRL, 0xa2},
    {SDL_SCANCODE_RCTRL, 0xa3},        {SDL_SCANCODE_LALT, 0xa4},         {SDL_SCANCODE_RALT, 0xa5},
    {SDL_SCANCODE_SEMICOLON, 0xba},    {SDL_SCANCODE_EQUALS, 0xbb},       {SDL_SCANCODE_COMMA, 0xbc},
    {SDL_SCANCODE_MINUS, 0xbd},        {SDL_SCANCODE_PERIOD, 0xbe},       {SDL_SCANCODE_SLASH, 0xbf},
    {SDL_SCANCODE_GRAVE, 0xc0},        {SDL_SCANCODE_LEFTBRACKET, 0xdb},  {SDL_SCANCODE_BACKSLASH, 0xdc},
    {SDL_SCANCODE_RIGHTBRACKET, 0xdd}, {SDL_SCANCODE_APOSTROPHE, 0xde},   {SDL_SCANCODE_NONUSBACKSLASH, 0xe2},
    {SDL_SCANCODE_INTERNATIONAL1, 0xe2}, {SDL_SCANCODE_INTERNATIONAL3, 0xdc},
};

// Virtual key by scancode; 0 marks a key with no code.
uint8_t scancode_vk[SDL_NUM_SCANCODES];
bool table_made = false;

void make_table() {
    std::memset(scancode_vk, 0, sizeof scancode_vk);
    for (int i = 0; i < 26; ++i) scancode_vk[SDL_SCANCODE_A + i] = uint8_t('A' + i);
    for (int i = 0; i < 9; ++i) scancode_vk[SDL_SCANCODE_1 + i] = uint8_t('1' + i);
    // SDL's scancodes put 0 after 9 while the character codes put it before 1, so zero cannot join
    // the loop. The keypad's zero is set apart likewise.
    scancode_vk[SDL_SCANCODE_0] = '0';
    for (int i = 0; i < 9; ++i) scancode_vk[SDL_SCANCODE_KP_1 + i] = uint8_t(0x61 + i);
    scancode_vk[SDL_SCANCODE_KP_0] = 0x60;
    for (int i = 0; i < 12; ++i) scancode_vk[SDL_SCANCODE_F1 + i] = uint8_t(0x70 + i);
    // F13 to F24 are a separate run of scancodes, though their codes carry straight on: 0x70 + 12
    // = 0x7c.
    for (int i = 0; i < 12; ++i) scancode_vk[SDL_SCANCODE_F13 + i] = uint8_t(0x7c + i);
    for (const KeyPair& p : key_pairs) scancode_vk[p.sc] = p.vk;
    table_made = true;
}

// Keeps a joystick already open; otherwise takes the first device, in index order, that opens.
void open_first() {
    if (stick) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i)) pad = SDL_GameControllerOpen(i);
        // A controller owns its joystick, so here stick is only borrowed from pad. A device that
        // is no controller, or fails to open as one, is tried as a plain joystick.
        stick = pad ? SDL_GameControllerGetJoystick(pad) : SDL_JoystickOpen(i);
        if (stick) return;
    }
}

void close_stick() {
    // Closing the controller closes its joystick too; closing stick as well would release it
    // twice.
    if (pad)
        SDL_GameControllerClose(pad);
    else if (stick)
        SDL_JoystickClose(stick);
    pad = nullptr;
    stick = nullptr;
}
}  // namespace

namespace detail {
void open_joypads() { open_first(); }
void close_joypads() { close_stick(); }

void joypad_event(const SDL_Event& e) {
    if (e.type == SDL_JOYDEVICEADDED) {
        open_first();
    } else if (e.type == SDL_JOYDEVICEREMOVED && stick && e.jdevice.which == SDL_JoystickInstanceID(stick)) {
        // The close must come first: open_first returns at once while stick is set.
        close_stick();
        open_first();
    }
}
}  // namespace detail

// Returns 0 for a key without a code. On a French layout the key at SDL's Q position has keycode
// 'a', so it gives 97 - 97 + 65 = 'A', not 'Q'.
int vk_from_scancode(int scancode, int keycode) {
    if (!table_made) make_table();
    if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    // Letters follow the layout's labels, as Windows' virtual keys do.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z && keycode >= 'a' && keycode <= 'z')
        return keycode - 'a' + 'A';
    return scancode_vk[scancode];
}

namespace {
bool latched[SDL_NUM_SCANCODES];

// Keys and buttons that were down when the input was last forgotten: they
// read as up until they have been let go once.
bool held_over_key[256];
int held_over_pad = 0;

void raw_keyboard(uint8_t out[256]);
int raw_joypad();

// A release is noticed only when a read finds the key up; until then the key stays masked.
void mask_held_over(uint8_t out[256]) {
    for (int vk = 0; vk < 256; ++vk) {
        if (!held_over_key[vk]) continue;
        if (out[vk] & 0x80)
            out[vk] = 0;
        else
            held_over_key[vk] = false;
    }
}
}  // namespace

namespace detail {
void key_latch_clear() { std::memset(latched, 0, sizeof latched); }
// Does not check the event's type, so it must be given keyboard events only, and a release would
// latch as well.
void key_latch_event(const SDL_Event& e) {
    int sc = e.key.keysym.scancode;
    if (sc > 0 && sc < SDL_NUM_SCANCODES) latched[sc] = true;
}
void hold_over_input() {
    uint8_t keys[256];
    // The raw reading matters: through keyboard_state a key still masked would read as up and lose
    // its mask.
    raw_keyboard(keys);
    for (int vk = 0; vk < 256; ++vk) held_over_key[vk] = (keys[vk] & 0x80) != 0;
    held_over_pad = raw_joypad();
}
}  // namespace detail

void keyboard_state(uint8_t out[256]) {
    raw_keyboard(out);
    mask_held_over(out);
}

int joypad_state() {
    int bits = raw_joypad();
    // With 16 held over, a read of 16 returns 0, a read of 0 clears the mask, and the next 16
    // returns 16.
    held_over_pad &= bits;  // a button let go counts again from its next press
    return bits & ~held_over_pad;
}

namespace {
void raw_keyboard(uint8_t out[256]) {
    // Tested before the screen, so an override works with no window up.
    if (keyboard_override) {
        std::memcpy(out, override_keys, 256);
        return;
    }
    std::memset(out, 0, 256);
    if (!detail::screen().up) return;
    int n = 0;
    const Uint8* keys = SDL_GetKeyboardState(&n);
    for (int sc = 1; sc < n && sc < SDL_NUM_SCANCODES; ++sc) {
        if (!keys[sc] && !latched[sc]) continue;
        int vk = vk_from_scancode(sc, SDL_GetKeyFromScancode(SDL_Scancode(sc)));
        // Several scancodes can share a code, as both Enter keys do, so a key that is up never
        // writes 0 over another's 0x80.
        if (vk) out[vk] = 0x80;
    }
    // The generic Shift, Control and Alt codes follow either side.
    if (out[0xa0] | out[0xa1]) out[0x10] = 0x80;
    if (out[0xa2] | out[0xa3]) out[0x11] = 0x80;
    if (out[0xa4] | out[0xa5]) out[0x12] = 0x80;
}

int raw_joypad() {
    if (joypad_override) return override_pad;
    if (!detail::screen().up || !stick) return 0;
    int bits = 0;
    // Half of an axis's travel (-32768 to 32767); exactly 16384 still counts as centred.
    constexpr int half = 16384;
    // Hat, first two axes and D-pad are merged: 1 down, 2 left, 4 right, 8 up. SDL's vertical axis
    // grows downwards.
    if (SDL_JoystickNumHats(stick) > 0) {
        Uint8 h = SDL_JoystickGetHat(stick, 0);
        if (h & SDL_HAT_DOWN) bits |= 1;
        if (h & SDL_HAT_LEFT) bits |= 2;
        if (h & SDL_HAT_RIGHT) bits |= 4;
        if (h & SDL_HAT_UP) bits |= 8;
    }
    if (SDL_JoystickNumAxes(stick) >= 2) {
        int ax = SDL_JoystickGetAxis(stick, 0), ay = SDL_JoystickGetAxis(stick, 1);
        if (ay > half) bits |= 1;
        if (ax < -half) bits |= 2;
        if (ax > half) bits |= 4;
        if (ay < -half) bits |= 8;
    }
    if (pad) {
        if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) bits |= 1;
        if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) bits |= 2;
        if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) bits |= 4;
        if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP)) bits |= 8;
    }
    // Four direction bits leave 28 of 32 for buttons, numbered as the joystick reports them even
    // for a controller: button 0 is 16, button 3 is 128.
    int nb = SDL_min(SDL_JoystickNumButtons(stick), 28);
    for (int b = 0; b < nb; ++b)
        if (SDL_JoystickGetButton(stick, b)) bits |= 16 << b;
    return bits;
}
}  // namespace

namespace test {
void set_keyboard(const uint8_t state[256]) {
    std::memcpy(override_keys, state, 256);
    keyboard_override = true;
}
void clear_keyboard() { keyboard_override = false; }
void set_joypad(int bits) {
    override_pad = bits;
    joypad_override = true;
}
void clear_joypad() { joypad_override = false; }
// Drops the masks without waiting for a release, so whatever is still down reads as down at the
// next call.
void clear_held_over() {
    std::memset(held_over_key, 0, sizeof held_over_key);
    held_over_pad = 0;
}
}  // namespace test

}  // namespace plat
