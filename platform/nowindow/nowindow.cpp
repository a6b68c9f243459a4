// The layer without a window, for the tools (floorcat, autoplay): the same
// interface as the window layer over SDL2, with nothing shown and nothing
// heard, so a tool links no SDL, no X11, no sound stack, and starts in a few
// milliseconds. The game and the test programs link the window layer.
//
// What the rules can see of the layer behaves as in the window layer: the
// clock (shared), the rules' generator (shared), text widths on the fixed
// advances (shared), the drawing state (blend, tint, clip) as set, the
// flip's 60 Hz refreshes on the clock, keys and the joypad as the test hooks
// set them (nothing held otherwise), a quit asked for by a signal or a test.
// What only the eyes and ears see does nothing: draws, pictures (every load
// gives -1), sounds and music (silent), the text-entry box (gives up at
// once: 2 when it may be cancelled, else 0 as a closed window).
#include <fcntl.h>
#include <iconv.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock_detail.h"
#include "platform/platform.h"
#include "platform/text_measure.h"

namespace plat {
namespace {

constexpr uint64_t refresh_ns = 16666667;

bool up = false;
volatile std::sig_atomic_t quit_signal = 0;
bool quit_asked = false;
bool closed = false;
int lock_fd = -1;
uint64_t last_refresh = 0;
int flips = 0;
int vblanks = 0;

int tint_r = 255, tint_g = 255, tint_b = 255;
std::vector<int> font_sizes;
int default_font_size = 32;

bool keyboard_override = false;
uint8_t override_keys[256];
bool joypad_override = false;
int override_pad = 0;
bool held_over_key[256];
int held_over_pad = 0;

void on_quit_signal(int) { quit_signal = 1; }

// As the window layer waits for its 60 Hz clock: a late frame does not
// wait, and after a long stall the clock starts over.
void wait_refresh() {
    const uint64_t now = detail::now_ns();
    if (last_refresh == 0 || now < last_refresh) last_refresh = now;
    const uint64_t next = last_refresh + refresh_ns;
    if (now < next) {
        detail::sleep_until_ns(next);
        last_refresh = next;
    } else if (now - next < 4 * refresh_ns) {
        last_refresh = next;
    } else {
        last_refresh = now;
    }
}

void raw_keyboard(uint8_t out[256]) {
    if (keyboard_override)
        std::memcpy(out, override_keys, 256);
    else
        std::memset(out, 0, 256);
}

int raw_joypad() { return joypad_override ? override_pad : 0; }

}  // namespace

// ---- lifecycle ----

bool init(const Config&) {
    if (up) return true;
    std::signal(SIGINT, on_quit_signal);
    std::signal(SIGTERM, on_quit_signal);
    std::signal(SIGHUP, on_quit_signal);
    up = true;
    closed = false;
    return true;
}
InitFailure init_failure() { return init_ok; }
bool is_headless() { return true; }
void end() {
    font_sizes.clear();
    up = false;
}
bool is_initialised() { return up; }
void set_fullscreen(bool) {}
int process_messages() {
    if (quit_signal || quit_asked) closed = true;
    return closed ? -1 : 0;
}
void forget_held_input() {
    uint8_t keys[256];
    raw_keyboard(keys);
    for (int vk = 0; vk < 256; ++vk) held_over_key[vk] = (keys[vk] & 0x80) != 0;
    held_over_pad = raw_joypad();
}
bool single_instance_lock(const char* path) {
    if (lock_fd >= 0) return true;
    const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return true;  // nowhere to lock: run all the same
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    lock_fd = fd;
    return true;
}
namespace {
// The game's texts are CP932 and a terminal reads UTF-8; a byte CP932 does
// not know shows as '?' rather than reaching the terminal raw.
std::string terminal_text(const char* cp932) {
    std::string out;
    if (!cp932) return out;
    size_t in_left = std::strlen(cp932);
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == iconv_t(-1)) {
        for (size_t i = 0; i < in_left; ++i) out += static_cast<unsigned char>(cp932[i]) < 0x80 ? cp932[i] : '?';
        return out;
    }
    char* in = const_cast<char*>(cp932);
    char buf[256];
    while (in_left > 0) {
        char* o = buf;
        size_t o_left = sizeof buf;
        const size_t rc = iconv(cd, &in, &in_left, &o, &o_left);
        out.append(buf, size_t(o - buf));
        if (rc == size_t(-1) && errno != E2BIG) {
            out += '?';
            ++in;
            --in_left;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}
}  // namespace

void message_box(const char* caption_cp932, const char* text_cp932) {
    std::fprintf(stderr, "%s: %s\n", terminal_text(caption_cp932).c_str(), terminal_text(text_cp932).c_str());
}

// ---- screen ----

void clear_screen() {}
void flip() {
    wait_refresh();
    ++flips;
}
void wait_vblank(int n) {
    for (int i = 0; i < n; ++i) {
        wait_refresh();
        ++vblanks;
    }
}
void draw_to_back_screen() {}

// ---- pictures ----

void set_transparent_color(int, int, int) {}
int load_picture(const char*, int, int) { return -1; }
int load_divided(const char*, int count, int, int, int, int, int* out, bool) {
    for (int i = 0; out && i < count; ++i) out[i] = -1;
    return -1;
}
bool picture_size(int, int*, int*) { return false; }
void delete_all_pictures() {}

// ---- drawing ----

void set_blend(int, int) {}
void set_tint(int r, int g, int b) {
    auto c = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
    tint_r = c(r);
    tint_g = c(g);
    tint_b = c(b);
}
void get_tint(int* r, int* g, int* b) {
    if (r) *r = tint_r;
    if (g) *g = tint_g;
    if (b) *b = tint_b;
}
void set_clip(int, int, int, int) {}
void reset_clip() {}
void draw_picture(int, int, int, bool) {}
void draw_stretched(int, int, int, int, int, bool) {}
void draw_rotated(int, int, double, double, int, bool) {}
void draw_tile_map(int, int, const int*, int, int, int, int, const int*, int, bool) {}
void draw_line(int, int, int, int, Color) {}
void draw_box(int, int, int, int, Color, bool) {}

// ---- text ----

int create_font(const char*, int size, int) {
    if (size < 1) return -1;
    font_sizes.push_back(size);
    return static_cast<int>(font_sizes.size()) - 1;
}
void delete_all_fonts() { font_sizes.clear(); }
void set_default_font(const char*, int size, int) { default_font_size = size < 1 ? 32 : size; }
void draw_text(int, int, const char*, int, Color, int) {}
int text_width(const char* text_cp932, int len, int font) {
    if (!text_cp932 || font < 0 || font >= static_cast<int>(font_sizes.size())) return 0;
    const int n = len < 0 ? static_cast<int>(std::strlen(text_cp932)) : len;
    return detail::fixed_text_width(font_sizes[font], reinterpret_cast<const unsigned char*>(text_cp932), n);
}
int input_line(int, int, int, bool cancel_ok, std::string* out) {
    if (out) out->clear();
    return cancel_ok ? 2 : 0;
}

// ---- sound ----

int load_sound(const char*) { return -1; }
int load_music(const char*) { return -1; }
void play_sound(int, int) {}
void stop_sound(int) {}
bool sound_playing(int) { return false; }
void delete_all_sounds() {}
bool audio_open() { return false; }

// ---- input ----

void keyboard_state(uint8_t out[256]) {
    raw_keyboard(out);
    for (int vk = 0; vk < 256; ++vk) {
        if (!held_over_key[vk]) continue;
        if (out[vk] & 0x80)
            out[vk] = 0;
        else
            held_over_key[vk] = false;
    }
}
int vk_from_scancode(int, int) { return 0; }
int joypad_state() {
    const int bits = raw_joypad();
    held_over_pad &= bits;
    return bits & ~held_over_pad;
}

// ---- test hooks ----

namespace test {
void set_keyboard(const uint8_t state[256]) {
    keyboard_override = true;
    std::memcpy(override_keys, state, 256);
}
void clear_keyboard() { keyboard_override = false; }
void set_joypad(int bits) {
    joypad_override = true;
    override_pad = bits;
}
void clear_joypad() { joypad_override = false; }
void clear_held_over() {
    std::memset(held_over_key, 0, sizeof held_over_key);
    held_over_pad = 0;
}
void request_quit() { quit_asked = true; }
void reset_quit() {
    quit_asked = false;
    quit_signal = 0;
    closed = false;
}
bool read_screen(std::vector<uint32_t>*) { return false; }
bool read_last_frame(std::vector<uint32_t>*) { return false; }
bool read_window(std::vector<uint32_t>*, int*, int*) { return false; }
const char* present_path() { return "none"; }
int window_updates() { return 0; }
size_t picture_memory() { return 0; }
bool save_screen_png(const char*) { return false; }
bool save_last_frame_png(const char*) { return false; }
int presents() { return flips; }
int vblank_waits() { return vblanks; }
void feed_text(const char*) {}
void feed_key(int) {}
void clear_feed() {}
void release_instance_lock() {
    if (lock_fd >= 0) close(lock_fd);
    lock_fd = -1;
}
}  // namespace test

}  // namespace plat
