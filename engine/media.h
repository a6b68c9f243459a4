// Start-up media: the library set up with its window, the loading screen
// with its progress line, every picture sheet cut into the graphic table,
// the six fonts, the music and the sound effects. Everything is loaded once
// before the first frame, so no frame waits for a file (music streams).
#pragma once

#include <cstdint>

// One picture handle per graphic id. Animation rows, particles and every
// drawing task name pictures by id; a picture that failed to load, and the
// ids no sheet fills (122..169, 2306), hold -1 and draw nothing.
constexpr int graphic_count = 2336;
constexpr int graphic_end = graphic_count;  // ends an animation row
extern int graphic_table[graphic_count];

constexpr int graphic_loading = 2323;  // "cg/loading.bmp"

// The six fonts, face "ＭＳ ゴシック" (any installed Japanese gothic face).
extern int interface_font;    // 16 px, thickness 6: progress, window titles, front-end texts
extern int frame_rate_font;   // 16 px, thickness 3: the frame-rate text
extern int small_panel_font;  // 8 px, thickness 4: enemy panel
extern int panel_font;        // 10 px, thickness 4: enemy panel
extern int text_font;         // 32 px, thickness 1: markup text, score and select screens
extern int title_font;        // 40 px, thickness 5: floor title and game over

// The window's small icon, made with the rest of the pictures.
extern const char* const window_icon_path;

// The whole start-up sequence: window, loading screen, pictures, fonts,
// music, sound effects. Leaves the program with status 1 when the library
// cannot start (no display); the reason goes to stderr. Without a sound
// device the game plays in silence.
void init_media();
// Drops every picture and font the library holds and loads the loading
// picture and the interface font again.
void init_font_and_loading_screen();
// The 105 pictures and the five other fonts, each behind a progress screen.
void load_graphics();
// One loading screen: the loading picture, "label" n/total, flipped at once.
void draw_loading_progress(const char* label, int n, int total);

// After a switch between window and full screen: pictures and fonts again
// (with their progress screens) into the same graphic ids and font globals;
// music and sound effects stay.
void media_reload();
// Sets the window mode (1 window, 0 full screen), switches the screen and
// reloads the pictures and fonts. Choosing the mode in force does nothing.
void media_set_window_mode(uint8_t mode);

// Ends the library: every picture, font and sound released, window closed.
void media_end();

// The picture list, for tests and tools.
struct picture_step {
    const char* file;
    int cells;  // 0: a single picture in one id
    int across, down;
    int cell_w, cell_h;
    int first_id;
};
constexpr int picture_step_count = 105;
extern const picture_step picture_steps[picture_step_count];
