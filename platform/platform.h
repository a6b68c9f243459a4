// The game's window onto the machine: window, screen, pictures, drawing, text,
// sound, input, clock and the rules' random generator. Everything above this
// header is portable game code; everything below it is SDL2 and the C library.
//
// All text crossing this interface is CP932 (Shift-JIS) bytes; the layer
// converts to UTF-8 only where it meets the font engine or the window system.
//
// Using the layer:
// - Call init() once; everything else but the clock, the random generator,
//   message_box() and single_instance_lock() needs it. end() may be called
//   any time, also twice or before init().
// - One pixel path: every draw goes into a 640 x 480 back screen in memory,
//   drawn by the layer itself; a flip makes it the front and shows it. With a
//   window the front is copied once into the window, scaled by whole
//   multiples when the window is big enough and letterboxed: through the
//   window surface (no OpenGL touched at all) when the machine has no GPU,
//   or as one streaming texture and one copy when it has one. Headless (SDL's
//   dummy or offscreen driver, asked for by SDL_VIDEODRIVER) nothing is shown.
//   Either way the pixels are the same, and tests read them. A frame that
//   shows what the last one showed costs the window nothing.
// - Without a display (and no headless driver asked for) init() fails with
//   init_no_display; without a sound device the layer plays in silence and
//   says so once on stderr.
// - Drawing state (blend, tint, clip) is global and stays until changed, as
//   the game expects. An empty or inverted clip rectangle hides every draw.
// - Pictures: BMP and TGA only (TGA by its ".tga" name). set_transparent_color()
//   before a load decides which colour of that file is the key. Drawn with
//   trans = false the key colour shows. A file whose header claims a size the
//   caller rules out, or more pixels than the file holds, is refused before
//   anything is allocated.
// - Frames: flip() presents the back screen and waits for the next refresh
//   of a 60 Hz clock (the display's vertical blank when it runs at 60 Hz and
//   vsync is honoured, else the layer's own clock on ticks_ms, virtual in
//   tests), so the game runs at real speed on any display. A late frame does
//   not wait and the following ones catch up (up to four refreshes; after a
//   longer stall the clock starts over). The back screen is not kept across
//   a flip (it then holds an older frame): clear it every frame.
// - While the window is in the background or minimised, process_messages()
//   waits there (music and effects paused) until it comes back or closes.
// - Text: fixed advances (size/2 for a one-byte character, size for two),
//   so layouts never depend on the installed face; glyphs are rasterised once
//   into a per-font cache. create_font() fails only for a size below 1:
//   without any Japanese face a font still measures but draws nothing (and
//   the layer names the font package on stderr once).
// - Sound and music share one handle space; -1 everywhere means silence.
// - Tests: tests/support/headless.h starts the layer headless on the virtual
//   clock and has probes over test::read_screen()/read_last_frame().
#pragma once

#include <cstddef>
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

// Why the latest init() failed.
enum InitFailure { init_ok = 0, init_no_display = 1, init_other = 3 };

// Opens the 640x480 window (or, when SDL_VIDEODRIVER asks for SDL's dummy or
// offscreen driver, a headless screen) and audio (or silence). Returns false
// and says why on stderr when there is no display or the library cannot
// start; then nothing stays open and init_failure() tells which.
bool init(const Config& cfg);
InitFailure init_failure();
bool is_headless();  // valid after init()
// Releases every picture, font and sound and closes the window.
void end();
bool is_initialised();
// Switches between window and full screen at run time.
void set_fullscreen(bool on);
// Once per frame: dispatches window events. Returns -1 once the window has
// been closed (or SIGINT, SIGTERM or SIGHUP arrived), 0 otherwise. Waits
// while the window is inactive or minimised, except in a headless run.
int process_messages();
// After a long wait (loading): input that arrived meanwhile is dropped, and
// keys and buttons held now read as up until they are let go, so that the
// next screen starts from a clean key state.
void forget_held_input();
// A second running copy ends itself: takes an exclusive lock on a file in the
// working directory. Returns false when another copy holds it.
bool single_instance_lock(const char* path);
// Fatal message box (SDL where a display exists) and always the text on stderr.
void message_box(const char* caption_cp932, const char* text_cp932);

// ---- screen ------------------------------------------------------------------

constexpr int screen_w = 640;
constexpr int screen_h = 480;

void clear_screen();  // back screen to black (the whole screen, whatever the clip)
void flip();          // present, waiting for the vertical blank (game's 60 Hz clock)
void wait_vblank(int n);  // waits n refreshes of the same clock without drawing
void draw_to_back_screen();  // the drawing target; the back screen is the only one

// ---- pictures ----------------------------------------------------------------

constexpr int max_picture_side = 8192;  // no picture is wider or taller

void set_transparent_color(int r, int g, int b);  // for later loads
// Handle or -1; a picture wider than max_w or taller than max_h is refused.
int load_picture(const char* path, int max_w = max_picture_side, int max_h = max_picture_side);
// Cuts a picture into cells of w x h, row by row, writing `count` handles
// into out (cells beyond cols x rows or outside the sheet get -1). With
// whole_grid the file must be exactly cols x w by rows x h pixels. Returns
// 0, or -1 when the file could not be loaded (then every out entry is -1).
int load_divided(const char* path, int count, int cols, int rows, int w, int h, int* out, bool whole_grid = false);
bool picture_size(int handle, int* w, int* h);
void delete_all_pictures();

// ---- drawing (global state, as the game expects) -----------------------------

using Color = uint32_t;  // 0x00RRGGBB
// Channels are clamped to 0..255 (the game passes 256 for "full" in places).
inline Color rgb(int r, int g, int b) {
    auto c = [](int v) { return Color(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

enum BlendMode { blend_none = 0, blend_alpha = 1, blend_add = 2 };
void set_blend(int mode, int param);         // param clamped to 0..255
void set_tint(int r, int g, int b);          // applies to every later draw; clamped 0..255
// The tint in force (as set_tint left it, after clamping).
void get_tint(int* r, int* g, int* b);
void set_clip(int x1, int y1, int x2, int y2);  // [x1,x2) x [y1,y2); empty clips all
void reset_clip();

void draw_picture(int x, int y, int handle, bool trans);
void draw_stretched(int x1, int y1, int x2, int y2, int handle, bool trans);
// Rotated (radians, positive clockwise on screen) and scaled about the centre.
void draw_rotated(int cx, int cy, double scale, double angle, int handle, bool trans);
// Draws cols x rows cells at (x, y), each cell_w x cell_h, the cell value
// indexing `handles` (values < 0 or >= handle_count draw nothing); cells are
// read row by row, cols values a row.
void draw_tile_map(int x, int y, const int* cells, int cols, int rows, int cell_w, int cell_h,
                   const int* handles, int handle_count, bool trans);
void draw_line(int x1, int y1, int x2, int y2, Color c);  // both end points drawn
void draw_box(int x1, int y1, int x2, int y2, Color c, bool filled);  // [x1,x2) x [y1,y2)

// ---- text --------------------------------------------------------------------

// Fonts by face (CP932 name; "ＭＳ ゴシック" resolves to an installed Japanese
// gothic face), pixel size and thickness (7 and above draw bold). Glyphs are
// drawn without smoothing, as the game's "normal" font type. Returns a handle,
// or -1 for a size below 1.
int create_font(const char* face_cp932, int size, int thickness);
void delete_all_fonts();  // the default font survives (it is made again lazily)
// The font of input_line (the game sets its text face, size 32, thickness 1).
void set_default_font(const char* face_cp932, int size, int thickness);
// Draws CP932 text on fixed advances: a one-byte character (ASCII and the
// half-width katakana 0xA1-0xDF) size/2 wide, a two-byte character size wide.
// The top of the text is at y. len < 0 means up to the terminating zero.
// Colour, tint and blend mode apply.
// An unknown font handle draws nothing and measures 0.
void draw_text(int x, int y, const char* text_cp932, int len, Color c, int font);
int text_width(const char* text_cp932, int len, int font);
// Modal one-line text entry at (x, y) in the default font. Returns 1
// confirmed, 2 cancelled (Escape, when cancel_ok), 0 window closed. `out`
// receives at most max_bytes CP932 bytes, never a split character. Text input
// is on only while the box is open. ASCII letters and signs typed without an
// input method become full-width, except digits and ( ) [ ] + - and the yen
// sign (0x5C), which stay one byte; characters CP932 lacks are refused. The
// box redraws the last presented frame under itself and presents frames of
// its own. Headless, it reads test::feed_text / test::feed_key, and gives up
// (returns 0) after 600 frames without input.
int input_line(int x, int y, int max_bytes, bool cancel_ok, std::string* out);

// ---- sound -------------------------------------------------------------------

// Effects and music share one handle space. An effect has a channel of its
// own, so playing it again restarts it; only one music plays at a time and
// starting another stops it. Without audio every load gives -1.
int load_sound(const char* path);  // WAV/Ogg/MP3 effect, fully loaded; handle or -1
int load_music(const char* path);  // streamed from the file; handle or -1
enum PlayMode { play_back = 0, play_loop = 1 };
void play_sound(int handle, int mode);  // from the start; -1 is silence
void stop_sound(int handle);
bool sound_playing(int handle);
void delete_all_sounds();
bool audio_open();  // false when running silent

// ---- input -------------------------------------------------------------------

// Keyboard state as 256 bytes indexed by Windows virtual-key codes; bit 7 set
// while the key is down. Letters are 'A'..'Z' (by the layout's label), digits
// '0'..'9', arrows 0x25-0x28, keypad digits 0x60-0x69 (whatever Num Lock
// says), Return 0x0D (also keypad Enter), Escape 0x1B, Space 0x20, Shift 0x10,
// Control 0x11, Alt 0x12 (and their left/right codes 0xA0-0xA5), Tab 0x09,
// Back 0x08, F1.. 0x70.., and the US OEM keys 0xBA-0xC0, 0xDB-0xDE.
void keyboard_state(uint8_t out[256]);
// The virtual-key code of an SDL scancode (keycode: the layout's key for it,
// used for letters), or 0 when it has none.
int vk_from_scancode(int scancode, int keycode);
// First joypad: 1 down, 2 left, 4 right, 8 up, 16 << n for button n (n < 28),
// the directions from the first hat, the left stick (beyond half way) and a
// game controller's d-pad.
int joypad_state();

// ---- clock -------------------------------------------------------------------

uint32_t ticks_ms();  // steady milliseconds, wrapping as unsigned 32-bit
void sleep_ms(int ms);

// ---- the rules' random generator (MT19937, 1998 seeding) ---------------------

void mt_seed(uint32_t seed);
uint32_t mt_next();               // next 32-bit output
int mt_draw(int max);             // 0..max inclusive: high 32 bits of out * (max+1)
// The generator's whole state (624 words and the position of the next), for
// tools and tests that compare two runs; reading it draws nothing.
constexpr int mt_state_words = 624;
void mt_state(uint32_t words[mt_state_words], int* position);

// ---- headless test hook --------------------------------------------------------
// Off unless a test switches it on; nothing outside tests reaches it.
namespace test {
void enable_virtual_clock(bool on);  // frames advance a virtual clock, no sleeping
void advance_clock(uint32_t ms);
void set_keyboard(const uint8_t state[256]);  // overrides real input until cleared
void clear_keyboard();
void set_joypad(int bits);   // overrides the real joypad until clear_joypad()
void clear_joypad();
// Forgets the keys forget_held_input() holds over (for tests that start anew).
void clear_held_over();
void set_clock_ms(uint32_t ms);  // virtual clock only: jump forward to this tick value
void request_quit();  // makes the next process_messages() return -1
// Clears a quit request and the closed state, so one process can run
// several headless sessions.
void reset_quit();
// Reads the back screen (what was drawn since the last clear, before the
// flip) as 640 x 480 0x00RRGGBB pixels, row by row.
bool read_screen(std::vector<uint32_t>* pixels);
// The frame shown by the latest flip (black before the first flip).
bool read_last_frame(std::vector<uint32_t>* pixels);
// With a window: what the window shows, read back from the window surface
// or from the renderer, w x h pixels 0x00RRGGBB (the picture scaled and
// letterboxed as the player sees it). False headless.
bool read_window(std::vector<uint32_t>* pixels, int* w, int* h);
// How the frames reach the window: "surface", "texture" or "none" (headless).
const char* present_path();
// How many times a flip copied pixels into the window (an unchanged frame
// does not).
int window_updates();
// Bytes of pixel memory every loaded picture holds together.
size_t picture_memory();
bool save_screen_png(const char* path);      // the back screen
bool save_last_frame_png(const char* path);  // the latest flipped frame
int presents();      // count of flips so far
int vblank_waits();  // count of vertical-blank waits (wait_vblank) so far
// Input for input_line: text as UTF-8 (as the window system sends it), keys
// as virtual-key codes (0x0D confirm, 0x1B cancel, 0x08 back space). Each
// call is one event; input_line takes one event per frame.
void feed_text(const char* utf8);
void feed_key(int vk);
void clear_feed();
// Drops the lock of single_instance_lock(), as the end of the program would.
void release_instance_lock();
}  // namespace test

}  // namespace plat
