// State the platform's source files share. Nothing outside platform/ includes it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

namespace plat::detail {

// ---- clock (clock.cpp) ----
uint64_t now_ns();            // steady or virtual, in nanoseconds
void sleep_until_ns(uint64_t t);
bool clock_is_virtual();

// ---- screen (screen.cpp) ----
struct Screen {
    bool up = false;
    bool headless = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // Headless: the software renderer draws straight into soft_back, and the
    // layer's own raster (draw.cpp, text.cpp) writes the same memory. A flip
    // swaps the two buffers' pixels.
    SDL_Surface* soft_back = nullptr;
    SDL_Surface* soft_front = nullptr;
    uint32_t* buffers[2] = {nullptr, nullptr};
    // With a window: render-target textures.
    SDL_Texture* back = nullptr;   // what the game draws into
    SDL_Texture* front = nullptr;  // the frame presented last
    bool closed = false;
};
Screen& screen();
// Headless only: the back screen's pixels (0xAARRGGBB, pitch screen_w) for
// direct drawing, after the renderer's queued commands have run; null with
// a window.
uint32_t* soft_pixels();
// A texture holding the frame presented last; the caller destroys it.
SDL_Texture* copy_of_front();
// The renderer's target is the back screen whenever drawing code runs; code
// that switches targets switches back before it returns.
void target_back();
// Presents the front texture to the window (no-op headless).
void show_front();

// ---- drawing state (draw.cpp) ----
// Colour after the tint: c * tint / 255 per channel.
void tinted(uint32_t color, uint8_t* r, uint8_t* g, uint8_t* b);
bool clip_blocks_all();
// Headless: draws colour c (tint, blend and clip applied) over the runs of
// a w x h shape: row r's runs are runs[row_start[r] .. row_start[r+1]),
// each (x << 16) | length.
void soft_runs(const uint32_t* runs, const uint32_t* row_start, int w, int h, int x, int y, uint32_t c);
// Applies the current blend mode to a texture about to be drawn. `keyed` is
// false for opaque draws of a picture whose key colour must show.
void apply_blend_to_texture(SDL_Texture* t, bool keyed);
void reset_draw_state();
uint32_t transparent_color();  // the key colour in force, 0x00RRGGBB
// Switching render targets drops SDL's clip rectangle; this puts ours back.
void apply_clip();
void release_pictures();
// Saves the game's drawing state and sets plain drawing (no blend, no tint,
// whole screen); restore puts the saved state back.
void save_draw_state();
void restore_draw_state();

// ---- text (text.cpp) ----
std::string cp932_to_utf8(const char* s, int len);
// One Unicode code point to CP932: returns bytes written (1 or 2), 0 if none.
int codepoint_to_cp932(uint32_t cp, char out[2]);
int cp932_char_len(const unsigned char* s, int remaining);
void release_fonts();

// ---- sound (sound.cpp) ----
bool open_audio(std::string* why);
void close_audio();
void pause_audio(bool paused);

// ---- input (input.cpp) ----
void open_joypads();
void close_joypads();
void joypad_event(const SDL_Event& e);
// A key pressed and released between two pumps still reads as down until
// the next pump, so a quick tap is never lost between two frames.
void key_latch_clear();
void key_latch_event(const SDL_Event& e);

// ---- events (screen.cpp) ----
// Dispatches one window event; returns false when it was not a window event.
void handle_event(const SDL_Event& e);
// Pumps events once, waiting while the window is inactive. Returns -1 once
// closed. A filter sees every event first and returns true for those it took.
using EventFilter = bool (*)(const SDL_Event& e, void* ctx);
int pump(EventFilter filter = nullptr, void* ctx = nullptr);

}  // namespace plat::detail
