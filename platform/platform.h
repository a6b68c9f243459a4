// The game's window onto the machine: window, screen, pictures, drawing, text,
// sound, input, clock and the rules' random generator. Everything above this
// header is portable game code; everything below it is SDL2 and the C library.
//
// All text crossing this interface is CP932 (Shift-JIS) bytes; the layer
// converts to UTF-8 only where it meets the font engine or the window system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// ---- lifecycle ---------------------------------------------------------------

struct Config {
    const char* caption = "";  // CP932
    bool fullscreen = false;
    const char* icon_path = nullptr;  // picture file for the window icon, or none
};

// Opens the 640x480 window (or the headless surface), the renderer and audio.
// Returns false and says why on stderr when the library cannot start.
bool init(const Config& cfg);
// Releases every picture, font and sound and closes the window.
void end();
bool is_initialised();
// Switches between window and full screen at run time.
void set_fullscreen(bool on);
// Once per frame: dispatches window events. Returns -1 once the window has
// been closed (or SIGINT/SIGTERM arrived), 0 otherwise. Waits while the
// window is inactive or minimised, except in a headless run.
int process_messages();
// A second running copy ends itself: takes an exclusive lock on a file in the
// working directory. Returns false when another copy holds it.
bool single_instance_lock(const char* path);
// Fatal message box (SDL where a display exists) and always the text on stderr.
void message_box(const char* caption_cp932, const char* text_cp932);

// ---- screen ------------------------------------------------------------------

constexpr int screen_w = 640;
constexpr int screen_h = 480;

void clear_screen();  // back screen to black
void flip();          // present, waiting for the vertical blank (game's 60 Hz clock)
void wait_vblank(int n);

// ---- pictures ----------------------------------------------------------------

void set_transparent_color(int r, int g, int b);  // for later loads
int load_picture(const char* path);               // handle or -1
// Cuts a picture into cells of w x h, row by row, writing up to `count`
// handles into out (cells the sheet lacks get -1). Returns 0, or -1 when the
// file could not be loaded (then every out entry is -1).
int load_divided(const char* path, int count, int cols, int rows, int w, int h, int* out);
bool picture_size(int handle, int* w, int* h);
void delete_all_pictures();

// ---- drawing (global state, as the game expects) -----------------------------

using Color = uint32_t;  // 0x00RRGGBB
inline Color rgb(int r, int g, int b) {
    return (Color(r & 255) << 16) | (Color(g & 255) << 8) | Color(b & 255);
}

enum BlendMode { blend_none = 0, blend_alpha = 1, blend_add = 2 };
void set_blend(int mode, int param);         // param clamped to 0..255
void set_tint(int r, int g, int b);          // applies to every later draw; clamped 0..255
void set_clip(int x1, int y1, int x2, int y2);  // [x1,x2) x [y1,y2); empty clips all
void reset_clip();

void draw_picture(int x, int y, int handle, bool trans);
void draw_stretched(int x1, int y1, int x2, int y2, int handle, bool trans);
// Rotated (radians, positive clockwise on screen) and scaled about the centre.
void draw_rotated(int cx, int cy, double scale, double angle, int handle, bool trans);
// Draws cols x rows cells at (x, y), each cell_w x cell_h, the cell value
// indexing `handles` (values < 0 or >= handle_count draw nothing).
void draw_tile_map(int x, int y, const int* cells, int cols, int rows, int cell_w, int cell_h,
                   const int* handles, int handle_count, bool trans);
void draw_line(int x1, int y1, int x2, int y2, Color c);
void draw_box(int x1, int y1, int x2, int y2, Color c, bool filled);  // [x1,x2) x [y1,y2)

// ---- text --------------------------------------------------------------------

// Fonts by face (CP932 name; "ＭＳ ゴシック" resolves to an installed Japanese
// gothic face), pixel size and thickness. Returns a handle or -1.
int create_font(const char* face_cp932, int size, int thickness);
void delete_all_fonts();
// Draws CP932 text on fixed advances: a one-byte character size/2 wide, a
// two-byte character size wide.
void draw_text(int x, int y, const char* text_cp932, int len, Color c, int font);
int text_width(const char* text_cp932, int len, int font);
// Modal one-line text entry at (x, y). Returns 1 confirmed, 2 cancelled,
// 0 window closed. `out` receives at most max_bytes CP932 bytes, never a
// split character.
int input_line(int x, int y, int max_bytes, bool cancel_ok, std::string* out);

// ---- sound -------------------------------------------------------------------

int load_sound(const char* path);  // effect, fully loaded; handle or -1
int load_music(const char* path);  // streamed from the file; handle or -1
enum PlayMode { play_back = 0, play_loop = 1 };
void play_sound(int handle, int mode);  // from the start; -1 is silence
void stop_sound(int handle);
bool sound_playing(int handle);
void delete_all_sounds();

// ---- input -------------------------------------------------------------------

// Keyboard state as 256 bytes indexed by Windows virtual-key codes; bit 7 set
// while the key is down.
void keyboard_state(uint8_t out[256]);
// First joypad: 1 down, 2 left, 4 right, 8 up, 16 << n for button n.
int joypad_state();

// ---- clock -------------------------------------------------------------------

uint32_t ticks_ms();  // steady milliseconds, wrapping as unsigned 32-bit
void sleep_ms(int ms);

// ---- the rules' random generator (MT19937, 1998 seeding) ---------------------

void mt_seed(uint32_t seed);
uint32_t mt_next();               // next 32-bit output
int mt_draw(int max);             // 0..max inclusive: high 32 bits of out * (max+1)

// ---- headless test hook --------------------------------------------------------
// Off unless a test switches it on; nothing outside tests reaches it.
namespace test {
void enable_virtual_clock(bool on);  // frames advance a virtual clock, no sleeping
void advance_clock(uint32_t ms);
void set_keyboard(const uint8_t state[256]);  // overrides real input until cleared
void clear_keyboard();
void set_joypad(int bits);
void request_quit();  // makes the next process_messages() return -1
// Reads the back screen (after the latest draws) as 0x00RRGGBB pixels.
bool read_screen(std::vector<uint32_t>* pixels);
bool save_screen_png(const char* path);
int presents();      // count of flips so far
int vblank_waits();  // count of vertical-blank waits so far
}  // namespace test

}  // namespace plat
