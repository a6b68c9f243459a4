// Window, the raster's two screens, the frame's present and pacing, the
// message pump, and the process-level services (fatal message, single
// running copy).
//
// Every frame is drawn into memory by the layer's own raster; a flip swaps
// the back and front screens and copies what changed into the window once:
// - without a GPU, into the window surface, with SDL's framebuffer
//   acceleration off, so that no OpenGL (and no software rasteriser behind
//   it) is touched at all;
// - with one, as one streaming-texture upload and one scaled copy.
// Either way the window shows the same pixels a headless run leaves in
// memory, scaled by whole multiples when the window is big enough (else a
// smooth fit) and letterboxed on black.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/internal.h"
#include "platform/platform.h"

namespace plat {
namespace {
detail::Screen scr;
InitFailure last_failure = init_ok;
volatile sig_atomic_t signalled = 0;
bool quit_requested = false;
bool inactive = false;

// Refresh clock. One refresh lasts 1/60 s; the grid of refresh times starts
// at the first flip and, while vsync is trusted, is re-anchored to each
// real present.
constexpr uint64_t refresh_ns = 16666667;
uint64_t last_refresh = 0;
bool vsync_on = false;       // the renderer was made with vsync at a 60 Hz display
bool vsync_trusted = false;  // and presents really block for about a refresh
int vsync_probe_count = 0;
uint64_t vsync_probe_start = 0;
int present_count = 0;
int vblank_count = 0;
int update_count = 0;
int instance_fd = -1;

// What the window holds: which surface it was drawn on and at what size, so
// that a new surface or size is painted whole, borders included.
SDL_Surface* shown_surface = nullptr;
int shown_w = 0, shown_h = 0;
bool window_fresh = true;  // the window holds nothing of ours yet

void on_signal(int) { signalled = 1; }

void install_signal_handlers() {
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    // A closed terminal (SIGHUP) ends the game as a kill does: the records
    // are written on the way out.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool env_is_headless_driver() {
    const char* d = SDL_getenv("SDL_VIDEODRIVER");
    return d && (SDL_strcasecmp(d, "dummy") == 0 || SDL_strcasecmp(d, "offscreen") == 0);
}

// Waits for the next refresh of the 60 Hz clock. A frame that ran late does
// not wait, and the next refreshes come sooner until the clock has caught up,
// so that slow presents or a busy machine cost smoothness, not speed; after a
// long stall (a load, a paused window) the clock starts over from now.
void wait_refresh_clock() {
    uint64_t now = detail::now_ns();
    if (last_refresh == 0 || now < last_refresh) last_refresh = now;
    uint64_t next = last_refresh + refresh_ns;
    if (now < next) {
        detail::sleep_until_ns(next);
        last_refresh = next;
    } else if (now - next < 4 * refresh_ns) {
        last_refresh = next;
    } else {
        last_refresh = now;
    }
}

// Vsync is trusted until the first 30 presents show that it does not block
// (virtual displays, compositors that drop the wait).
void after_vsync_present() {
    uint64_t now = detail::now_ns();
    if (vsync_probe_count == 0) vsync_probe_start = now;
    if (++vsync_probe_count == 31) {
        uint64_t mean = (now - vsync_probe_start) / 30;
        if (mean < refresh_ns * 85 / 100 || mean > refresh_ns * 125 / 100) vsync_trusted = false;
    }
    last_refresh = now;
}

// ---- the window's picture ----

// Where the 640 x 480 screen goes in a window of ww x wh: k whole multiples
// (k >= 1), or a smooth fit (k = 0) when the window is smaller than it.
struct Layout {
    int k;
    SDL_Rect dst;
};
Layout layout_for(int ww, int wh) {
    Layout l;
    l.k = std::min(ww / screen_w, wh / screen_h);
    if (l.k >= 1) {
        l.dst = {(ww - screen_w * l.k) / 2, (wh - screen_h * l.k) / 2, screen_w * l.k, screen_h * l.k};
    } else {
        double f = std::min(double(ww) / screen_w, double(wh) / screen_h);
        int w = std::max(1, int(screen_w * f)), h = std::max(1, int(screen_h * f));
        l.dst = {(ww - w) / 2, (wh - h) / 2, w, h};
    }
    return l;
}

bool xrgb_layout(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 4 && f->Rmask == 0xff0000u && f->Gmask == 0xff00u && f->Bmask == 0xffu;
}

// Rows [y0, y1) of the front into the window surface; all of it (borders
// too) when `whole`.
bool present_surface(int y0, int y1, bool whole) {
    SDL_Surface* ws = SDL_GetWindowSurface(scr.window);
    if (!ws) return false;
    if (ws != shown_surface || ws->w != shown_w || ws->h != shown_h) {
        whole = true;
        shown_surface = ws;
        shown_w = ws->w;
        shown_h = ws->h;
    }
    if (whole) {
        y0 = 0;
        y1 = screen_h;
        SDL_FillRect(ws, nullptr, SDL_MapRGB(ws->format, 0, 0, 0));
    }
    if (y0 >= y1) return false;
    const Layout l = layout_for(ws->w, ws->h);
    SDL_Rect changed;
    if (l.k >= 1 && xrgb_layout(ws->format)) {
        // The common case, done by hand: each pixel k x k times.
        if (SDL_MUSTLOCK(ws)) SDL_LockSurface(ws);
        const int k = l.k;
        for (int y = y0; y < y1; ++y) {
            const uint32_t* s = scr.front + size_t(y) * screen_w;
            uint32_t* d0 = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(ws->pixels) +
                                                       size_t(l.dst.y + y * k) * ws->pitch) +
                           l.dst.x;
            if (k == 1) {
                std::memcpy(d0, s, size_t(screen_w) * 4);
                continue;
            }
            for (int x = 0; x < screen_w; ++x) std::fill_n(d0 + x * k, k, s[x]);
            for (int r = 1; r < k; ++r)
                std::memcpy(reinterpret_cast<uint8_t*>(d0) + size_t(r) * ws->pitch, d0, size_t(screen_w) * k * 4);
        }
        if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
        changed = {l.dst.x, l.dst.y + y0 * k, l.dst.w, (y1 - y0) * k};
    } else {
        // Other pixel formats and windows smaller than the screen: SDL's own
        // blits convert and scale.
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(
            scr.front, screen_w, screen_h, 32, screen_w * 4,
            xrgb_layout(ws->format) ? ws->format->format : Uint32(SDL_PIXELFORMAT_RGB888));
        if (!src) return false;
        SDL_Rect dst = l.dst;
        if (l.k == 0 && src->format->format == ws->format->format)
            SDL_SoftStretchLinear(src, nullptr, ws, &dst);
        else if (l.k == 0)
            SDL_BlitScaled(src, nullptr, ws, &dst);
        else {
            SDL_Rect part{0, y0, screen_w, y1 - y0};
            SDL_Rect to{l.dst.x, l.dst.y + y0 * l.k, l.dst.w, (y1 - y0) * l.k};
            SDL_BlitScaled(src, &part, ws, &to);
        }
        SDL_FreeSurface(src);
        changed = l.k == 0 ? l.dst : SDL_Rect{l.dst.x, l.dst.y + y0 * l.k, l.dst.w, (y1 - y0) * l.k};
    }
    if (whole)
        SDL_UpdateWindowSurface(scr.window);
    else
        SDL_UpdateWindowSurfaceRects(scr.window, &changed, 1);
    return true;
}

bool present_texture(int y0, int y1, bool whole) {
    if (!scr.texture) {
        scr.texture = SDL_CreateTexture(scr.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                        screen_w, screen_h);
        if (!scr.texture) return false;
        SDL_SetTextureBlendMode(scr.texture, SDL_BLENDMODE_NONE);
        whole = true;
    }
    int ww = 0, wh = 0;
    SDL_GetRendererOutputSize(scr.renderer, &ww, &wh);
    if (ww != shown_w || wh != shown_h) {
        whole = true;
        shown_w = ww;
        shown_h = wh;
    }
    if (whole) {
        y0 = 0;
        y1 = screen_h;
    }
    if (y0 >= y1) return false;
    SDL_Rect rows{0, y0, screen_w, y1 - y0};
    SDL_UpdateTexture(scr.texture, &rows, scr.front + size_t(y0) * screen_w, screen_w * 4);
    const Layout l = layout_for(ww, wh);
    SDL_SetTextureScaleMode(scr.texture, l.k >= 1 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetRenderDrawColor(scr.renderer, 0, 0, 0, 255);
    SDL_RenderClear(scr.renderer);
    SDL_RenderCopy(scr.renderer, scr.texture, nullptr, &l.dst);
    SDL_RenderPresent(scr.renderer);
    return true;
}

// The size the window's picture was last made for differs from the
// window's now (a resize or a full-screen switch not shown yet).
bool window_resized() {
    if (scr.headless || !scr.window || window_fresh) return false;
    int w = 0, h = 0;
    if (scr.present == detail::Present::texture)
        SDL_GetRendererOutputSize(scr.renderer, &w, &h);
    else
        SDL_GetWindowSizeInPixels(scr.window, &w, &h);
    return w != shown_w || h != shown_h;
}

// Copies rows [y0, y1) of the front into the window; true when it did.
bool present_rows(int y0, int y1, bool whole) {
    if (scr.headless || !scr.window) return false;
    whole = whole || window_fresh;
    bool done = scr.present == detail::Present::surface ? present_surface(y0, y1, whole)
                                                        : present_texture(y0, y1, whole);
    if (done) {
        ++update_count;
        window_fresh = false;
    }
    return done;
}

// The rows in which two screens differ: [*y0, *y1), empty when alike.
void changed_rows(const uint32_t* a, const uint32_t* b, int* y0, int* y1) {
    const size_t row = size_t(screen_w) * 4;
    int top = 0, bottom = screen_h;
    while (top < bottom && std::memcmp(a + size_t(top) * screen_w, b + size_t(top) * screen_w, row) == 0) ++top;
    while (bottom > top && std::memcmp(a + size_t(bottom - 1) * screen_w, b + size_t(bottom - 1) * screen_w, row) == 0)
        --bottom;
    *y0 = top;
    *y1 = bottom;
}

void refresh_wait(bool presented) {
    if (vsync_trusted && presented)
        after_vsync_present();
    else
        wait_refresh_clock();
}

// ---- choosing how to present ----

// A GPU the kernel drives shows up as a render node; without one (virtual
// machines, Xvfb, containers) the only OpenGL is a software rasteriser,
// which costs far more than copying the finished frame.
bool has_render_node() {
    DIR* d = opendir("/dev/dri");
    if (!d) return false;
    bool found = false;
    while (dirent* e = readdir(d))
        if (std::strncmp(e->d_name, "renderD", 7) == 0) found = true;
    closedir(d);
    return found;
}

bool renderer_is_software(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using get_string_fn = const unsigned char* (*)(unsigned);
    auto get_string = reinterpret_cast<get_string_fn>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string ? get_string(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return false;
    const char* n = reinterpret_cast<const char*>(name);
    for (const char* soft : {"llvmpipe", "softpipe", "Software", "SWR", "swrast"})
        if (std::strstr(n, soft)) return true;
    return false;
}

bool make_texture_path(bool any_renderer) {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(scr.window);
    vsync_on = SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate >= 59 &&
               mode.refresh_rate <= 61;
    Uint32 flags = (any_renderer ? 0 : SDL_RENDERER_ACCELERATED) | (vsync_on ? SDL_RENDERER_PRESENTVSYNC : 0);
    scr.renderer = SDL_CreateRenderer(scr.window, -1, flags);
    if (!scr.renderer) return false;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(scr.renderer, &info);
    vsync_on = vsync_on && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    vsync_trusted = vsync_on;
    scr.present = detail::Present::texture;
    return true;
}

void drop_renderer() {
    if (scr.texture) SDL_DestroyTexture(scr.texture);
    if (scr.renderer) SDL_DestroyRenderer(scr.renderer);
    scr.texture = nullptr;
    scr.renderer = nullptr;
    vsync_on = vsync_trusted = false;
    scr.present = detail::Present::none;
}

SDL_Window* make_window(const std::string& caption, bool fullscreen) {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen_w,
                                     screen_h, flags);
    if (w) detail::set_legacy_title(w, caption);
    return w;
}

// YP_PRESENT=surface or =texture chooses; otherwise the texture only with a
// GPU, and the surface wherever the window system offers one.
bool choose_present(const std::string& caption, bool fullscreen) {
    const char* force = SDL_getenv("YP_PRESENT");
    const bool want_texture = force ? SDL_strcasecmp(force, "texture") == 0 : has_render_node();
    if (want_texture && make_texture_path(force != nullptr)) {
        if (force || !renderer_is_software(scr.renderer)) return true;
        // A software OpenGL after all: start again on a window that never
        // met OpenGL.
        drop_renderer();
        SDL_DestroyWindow(scr.window);
        scr.window = make_window(caption, fullscreen);
        if (!scr.window) return false;
    }
    if (SDL_GetWindowSurface(scr.window)) {
        scr.present = detail::Present::surface;
        return true;
    }
    // No surface from this window system (Wayland without one): any renderer.
    return make_texture_path(true);
}

void close_all() {
    detail::forget_frames();
    detail::release_fonts();
    detail::release_pictures();
    detail::close_audio();
    detail::close_joypads();
    drop_renderer();
    std::free(scr.back);
    std::free(scr.front);
    if (scr.window) SDL_DestroyWindow(scr.window);
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    bool closed = scr.closed;
    scr = detail::Screen{};
    scr.closed = closed;
    last_refresh = 0;
    vsync_probe_count = 0;
    inactive = false;
    shown_surface = nullptr;
    shown_w = shown_h = 0;
    window_fresh = true;
}

// Says why init() failed; with_sdl adds SDL's own word on the call that
// failed.
bool fail(InitFailure why, const char* what, bool with_sdl = true) {
    const char* sdl = SDL_GetError();
    if (with_sdl && sdl && *sdl)
        std::fprintf(stderr, "yurapeko: %s (%s)\n", what, sdl);
    else
        std::fprintf(stderr, "yurapeko: %s\n", what);
    close_all();
    last_failure = why;
    return false;
}

void set_icon(const char* path) {
    if (!path || !scr.window) return;
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    // An icon takes the transparent colour in force, as the game's pictures do.
    if (!detail::load_icon(path, &px, &w, &h)) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(scr.window, icon);
    SDL_FreeSurface(icon);
}

void fill_black(uint32_t* px) { std::fill_n(px, size_t(screen_w) * screen_h, 0xff000000u); }
}  // namespace

namespace detail {
Screen& screen() { return scr; }


void show_front() {
    if (!scr.up) return;
    present_rows(0, screen_h, true);
}

void handle_event(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            scr.closed = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    inactive = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    inactive = false;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    show_front();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    scr.closed = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The streaming texture lost its pixels: made and filled anew.
            if (scr.texture) SDL_DestroyTexture(scr.texture);
            scr.texture = nullptr;
            break;
        case SDL_KEYDOWN:
            key_latch_event(e);
            break;
        default:
            joypad_event(e);
            break;
    }
}

int pump(EventFilter filter, void* ctx) {
    if (!scr.up) return (scr.closed || quit_requested || signalled) ? -1 : 0;
    SDL_Event e;
    key_latch_clear();
    while (SDL_PollEvent(&e)) {
        if (!filter || !filter(e, ctx)) handle_event(e);
    }
    if (!scr.headless && inactive && !scr.closed) {
        // The whole game pauses while its window is in the background.
        pause_audio(true);
        while (inactive && !scr.closed && !signalled && !quit_requested) {
            if (SDL_WaitEventTimeout(&e, 100)) handle_event(e);
        }
        pause_audio(false);
        last_refresh = 0;
    }
    if (signalled || quit_requested) scr.closed = true;
    return scr.closed ? -1 : 0;
}
}  // namespace detail

bool init(const Config& cfg) {
    if (scr.up) end();
    last_failure = init_ok;
    scr.closed = false;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window surface is the frame itself, not a texture in disguise.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(0) != 0) return fail(init_other, "cannot start SDL");
    const bool asked_headless = env_is_headless_driver();
    const char* no_display =
        "no display: cannot open a window (is DISPLAY or WAYLAND_DISPLAY set?); "
        "SDL_VIDEODRIVER=dummy runs without one";
    // Nothing to show a window on and no driver asked for: said at once,
    // before SDL's probing of every window system adds words of its own.
    if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
        return fail(init_no_display, no_display, false);
    SDL_ClearError();
    // An X server now and then hangs up on a connection it has just taken
    // (seen on busy virtual servers); a second try a moment later gets in.
    bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    for (int tries = 0; !video && tries < 4 && !asked_headless && SDL_getenv("DISPLAY"); ++tries) {
        SDL_Delay(50);
        video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (!video)
        return fail(init_no_display, asked_headless ? "cannot start the headless screen"
                                                    : "no display: cannot open a window (is DISPLAY or "
                                                      "WAYLAND_DISPLAY set?)");
    const char* driver = SDL_GetCurrentVideoDriver();
    scr.headless = driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0);
    if (scr.headless && !asked_headless) {
        // SDL falls back to a driver without a screen when it finds no
        // display; playing on invisibly helps nobody.
        return fail(init_no_display, no_display, false);
    }
    SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);  // no joypad is fine

    scr.back = static_cast<uint32_t*>(std::malloc(size_t(screen_w) * screen_h * 4));
    scr.front = static_cast<uint32_t*>(std::malloc(size_t(screen_w) * screen_h * 4));
    if (!scr.back || !scr.front) return fail(init_other, "no memory for the screen");
    fill_black(scr.back);
    fill_black(scr.front);
    detail::screens_black(scr.back, scr.front);

    if (!scr.headless) {
        std::string caption = detail::cp932_to_utf8(cfg.caption ? cfg.caption : "", -1);
        scr.window = make_window(caption, cfg.fullscreen);
        if (!scr.window) return fail(init_no_display, "no display: cannot open the window");
        if (!choose_present(caption, cfg.fullscreen)) return fail(init_no_display, "no way to show the window");
        // Made again: an OpenGL renderer may have rebuilt the window.
        detail::set_legacy_title(scr.window, caption);
        set_icon(cfg.icon_path);
        SDL_ShowWindow(scr.window);
        SDL_ShowCursor(SDL_DISABLE);
    }

    if (TTF_Init() != 0) return fail(init_other, "cannot start the font engine");

    std::string why;
    if (!detail::open_audio(&why))
        std::fprintf(stderr, "yurapeko: no sound device (%s); playing in silence\n", why.c_str());
    // SDL starts with text input on; it stays off (no input method eating
    // keys) except while a text entry box is open.
    SDL_StopTextInput();
    detail::open_joypads();
    detail::reset_draw_state();
    install_signal_handlers();
    // Closes everything at exit() too (the game leaves with exit(1) from deep
    // inside its callbacks), before the layer's own tables are destroyed.
    static bool at_exit = false;
    if (!at_exit) at_exit = std::atexit(end) == 0;
    scr.up = true;
    last_refresh = 0;
    detail::show_front();
    return true;
}

InitFailure init_failure() { return last_failure; }
bool is_initialised() { return scr.up; }
bool is_headless() { return scr.up ? scr.headless : env_is_headless_driver(); }

void end() {
    if (!scr.up && !scr.back && !scr.window) return;
    close_all();
}

void set_fullscreen(bool on) {
    if (!scr.up || !scr.window) return;
    SDL_SetWindowFullscreen(scr.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!on) SDL_SetWindowSize(scr.window, screen_w, screen_h);
    detail::show_front();
}

int process_messages() { return detail::pump(); }

void forget_held_input() {
    if (!scr.up) return;
    // What was pressed while nothing read the keys is dropped; the window's
    // own events (a close, an exposure) still count.
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
            case SDL_TEXTINPUT:
            case SDL_TEXTEDITING:
            case SDL_JOYBUTTONDOWN:
            case SDL_JOYBUTTONUP:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                break;
            default:
                detail::handle_event(e);
                break;
        }
    }
    detail::key_latch_clear();
    detail::hold_over_input();
}

bool single_instance_lock(const char* path) {
    if (instance_fd >= 0) return true;
    int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Without a writable lock file we cannot tell; run rather than refuse.
        std::fprintf(stderr, "yurapeko: cannot open the lock file %s: %s\n", path, std::strerror(errno));
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    instance_fd = fd;  // held until the process ends, however it ends
    return true;
}

void message_box(const char* caption_cp932, const char* text_cp932) {
    std::string cap = detail::cp932_to_utf8(caption_cp932 ? caption_cp932 : "", -1);
    std::string text = detail::cp932_to_utf8(text_cp932 ? text_cp932 : "", -1);
    std::fprintf(stderr, "%s: %s\n", cap.c_str(), text.c_str());
    std::fflush(stderr);
    bool display = scr.up ? !scr.headless
                          : !env_is_headless_driver() && (SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY"));
    if (display) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, cap.c_str(), text.c_str(), scr.window);
}

void clear_screen() { detail::clear_back(); }

void draw_to_back_screen() {}

void flip() {
    if (!scr.up) return;
    // The back and front swap: the frame just drawn becomes the front, and
    // the old front is the next back screen, to be cleared by the game.
    ++present_count;
    if (window_resized()) detail::show_front();
    if (detail::frame_unchanged()) {
        // The same draws as the frame on show: nothing to draw or send.
        detail::end_frame(false);
        refresh_wait(false);
        return;
    }
    detail::raster();  // draws what the frame listed
    int y0 = 0, y1 = 0;
    if (!scr.headless) changed_rows(scr.back, scr.front, &y0, &y1);
    std::swap(scr.back, scr.front);
    detail::end_frame(true);
    const bool presented = present_rows(y0, y1, false);
    refresh_wait(presented);
}

void wait_vblank(int n) {
    if (!scr.up) return;
    for (int i = 0; i < n; ++i) {
        ++vblank_count;
        // With a vsync the display's own wait is the refresh; elsewhere the
        // clock's.
        if (vsync_trusted) present_rows(0, screen_h, true);
        refresh_wait(vsync_trusted);
    }
}

namespace test {
void request_quit() { quit_requested = true; }
void reset_quit() {
    quit_requested = false;
    signalled = 0;
    scr.closed = false;
}
int presents() { return present_count; }
int vblank_waits() { return vblank_count; }
int window_updates() { return update_count; }

const char* present_path() {
    switch (scr.present) {
        case detail::Present::surface: return "surface";
        case detail::Present::texture: return "texture";
        default: return "none";
    }
}

namespace {
bool read_raster(const uint32_t* p, std::vector<uint32_t>* pixels) {
    if (!scr.up || !pixels || !p) return false;
    pixels->assign(p, p + size_t(screen_w) * screen_h);
    for (uint32_t& v : *pixels) v &= 0xffffffu;
    return true;
}

bool save_png(const std::vector<uint32_t>& px, int w, int h, const char* path) {
    std::vector<uint32_t> opaque(px);
    for (uint32_t& p : opaque) p |= 0xff000000u;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(opaque.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    int rc = IMG_SavePNG(s, path);
    SDL_FreeSurface(s);
    return rc == 0;
}
}  // namespace

bool read_screen(std::vector<uint32_t>* pixels) { return read_raster(detail::raster(), pixels); }
bool read_last_frame(std::vector<uint32_t>* pixels) { return read_raster(scr.front, pixels); }

bool read_window(std::vector<uint32_t>* pixels, int* w, int* h) {
    if (!scr.up || scr.headless || !scr.window || !pixels) return false;
    if (scr.present == detail::Present::surface) {
        SDL_Surface* ws = SDL_GetWindowSurface(scr.window);
        if (!ws) return false;
        SDL_Surface* c = SDL_ConvertSurfaceFormat(ws, SDL_PIXELFORMAT_RGB888, 0);
        if (!c) return false;
        pixels->resize(size_t(c->w) * c->h);
        for (int y = 0; y < c->h; ++y)
            std::memcpy(pixels->data() + size_t(y) * c->w, static_cast<uint8_t*>(c->pixels) + size_t(y) * c->pitch,
                        size_t(c->w) * 4);
        *w = c->w;
        *h = c->h;
        SDL_FreeSurface(c);
    } else {
        // The renderer's buffer is undefined after a present: the copy is
        // made again and read back before it would be shown.
        int ww = 0, wh = 0;
        SDL_GetRendererOutputSize(scr.renderer, &ww, &wh);
        if (!scr.texture || ww <= 0 || wh <= 0) return false;
        const Layout l = layout_for(ww, wh);
        SDL_SetTextureScaleMode(scr.texture, l.k >= 1 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_SetRenderDrawColor(scr.renderer, 0, 0, 0, 255);
        SDL_RenderClear(scr.renderer);
        SDL_RenderCopy(scr.renderer, scr.texture, nullptr, &l.dst);
        pixels->resize(size_t(ww) * wh);
        if (SDL_RenderReadPixels(scr.renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels->data(), ww * 4) != 0)
            return false;
        *w = ww;
        *h = wh;
    }
    for (uint32_t& v : *pixels) v &= 0xffffffu;
    return true;
}

bool save_screen_png(const char* path) {
    std::vector<uint32_t> px;
    return read_screen(&px) && save_png(px, screen_w, screen_h, path);
}
bool save_last_frame_png(const char* path) {
    std::vector<uint32_t> px;
    return read_last_frame(&px) && save_png(px, screen_w, screen_h, path);
}

void release_instance_lock() {
    if (instance_fd >= 0) close(instance_fd);
    instance_fd = -1;
}
}  // namespace test

}  // namespace plat
