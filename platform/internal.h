// State the platform's source files share. Nothing outside platform/ includes it.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock_detail.h"

namespace plat::detail {

// ---- screen (screen.cpp) ----
enum class Present { none, surface, texture };
struct Screen {
    bool up = false;
    bool headless = false;
    SDL_Window* window = nullptr;
    Present present = Present::none;
    // Texture presenting only: the renderer and its one streaming texture.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // The raster: the back screen every draw goes into and the front, the
    // frame the latest flip showed; 640 x 480 pixels 0x??RRGGBB each (the top
    // byte means nothing on screen).
    uint32_t* back = nullptr;
    uint32_t* front = nullptr;
    bool closed = false;
};
Screen& screen();
// The back screen's pixels (pitch screen_w) while the layer is up, else null;
// a clear put off until now is done first.
uint32_t* raster();
// Clears the back screen to black (put off until something is drawn).
void clear_back();
// The frame's list of draws: the same as the frame shown last (over the same
// pictures and fonts)?
bool frame_unchanged();
// After a flip: the list becomes the last frame's when it was drawn.
void end_frame(bool drawn);
void forget_frames();
// The two screens were just made all black.
void screens_black(const uint32_t* a, const uint32_t* b);
// Before pictures or fonts go: what is listed is drawn with them first, and
// no later frame counts as the same as an earlier one.
void pictures_changing();
void record_text(int font, int x, int y, const char* bytes, int len, uint32_t c);
// A whole screen of pixels, copied in when the list is drawn; px must stay
// until the next flip.
void record_image(const uint32_t* px);
// Shows the front in the window again, whole (after an exposure or a resize).
void show_front();

// ---- the X window system (x11_title.cpp) ----
// Writes the title into WM_NAME as COMPOUND_TEXT (or its ASCII part); false
// when the window is not an X window.
bool set_legacy_title(SDL_Window* window, const std::string& utf8);
std::string compound_text(const std::string& utf8);  // empty when it cannot be

// ---- picture files (picture_file.cpp) ----
// A file mapped read-only for the time of one load.
class MappedFile {
public:
    explicit MappedFile(const char* path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};
struct PictureInfo {
    int w = 0, h = 0;
    bool tga = false;  // by the file's name: TGA has no mark of its own
};
// Reads and checks a BMP or TGA header: false for anything broken, of a kind
// not decoded, or claiming more pixel data than the file holds.
bool read_picture_info(const char* path, const uint8_t* data, size_t size, PictureInfo* info);
// Decodes into out (info.w x info.h pixels): the key colour with alpha 0,
// every other colour opaque; has_key tells whether any pixel was the key.
bool decode_picture(const uint8_t* data, size_t size, const PictureInfo& info, uint32_t key, uint32_t* out,
                    bool* has_key);

// ---- drawing state (draw.cpp) ----
// Colour after the tint: c * tint / 255 per channel.
void tinted(uint32_t color, uint8_t* r, uint8_t* g, uint8_t* b);
bool clip_blocks_all();
// Draws colour c (tint, blend and clip applied) over the runs of a w x h
// shape: row r's runs are runs[row_start[r] .. row_start[r+1]), each
// (x << 16) | length.
void soft_runs(const uint32_t* runs, const uint32_t* row_start, int w, int h, int x, int y, uint32_t c);
void reset_draw_state();
uint32_t transparent_color();  // the key colour in force, 0x00RRGGBB
void release_pictures();
// Loads a small picture (the window icon) with the key colour in force.
bool load_icon(const char* path, std::vector<uint32_t>* px, int* w, int* h);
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
// Draws one listed text (font handle as create_font gave it, -2 the default).
void exec_text(int font, int x, int y, const char* bytes, int len, uint32_t c);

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
// Keys and buttons down now read as up until released.
void hold_over_input();

// ---- events (screen.cpp) ----
void handle_event(const SDL_Event& e);
// Pumps events once, waiting while the window is inactive. Returns -1 once
// closed. A filter sees every event first and returns true for those it took.
using EventFilter = bool (*)(const SDL_Event& e, void* ctx);
int pump(EventFilter filter = nullptr, void* ctx = nullptr);

}  // namespace plat::detail
