// Window, renderer, the frame's present and pacing, the message pump, and the
// process-level services (fatal message, single running copy).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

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
int instance_fd = -1;

void on_signal(int) { signalled = 1; }

void install_signal_handlers() {
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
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

void refresh_wait(bool present_again) {
    if (vsync_trusted && !scr.headless) {
        if (present_again) detail::show_front();
        after_vsync_present();
    } else {
        wait_refresh_clock();
    }
}

void close_all() {
    detail::release_fonts();
    detail::release_pictures();
    detail::close_audio();
    detail::close_joypads();
    if (scr.back) SDL_DestroyTexture(scr.back);
    if (scr.front) SDL_DestroyTexture(scr.front);
    if (scr.renderer) SDL_DestroyRenderer(scr.renderer);
    if (scr.soft_back) SDL_FreeSurface(scr.soft_back);
    if (scr.soft_front) SDL_FreeSurface(scr.soft_front);
    SDL_free(scr.buffers[0]);
    SDL_free(scr.buffers[1]);
    if (scr.window) SDL_DestroyWindow(scr.window);
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    bool closed = scr.closed;
    scr = detail::Screen{};
    scr.closed = closed;
    last_refresh = 0;
    vsync_on = vsync_trusted = false;
    vsync_probe_count = 0;
    inactive = false;
}

bool fail(InitFailure why, const char* what) {
    std::fprintf(stderr, "yurapeko: %s: %s\n", what, SDL_GetError());
    close_all();
    last_failure = why;
    return false;
}

void set_icon(const char* path) {
    if (!path || !scr.window) return;
    SDL_Surface* icon = IMG_Load(path);
    if (!icon) return;
    // An icon without an alpha channel takes the transparent colour in force,
    // as the game's pictures do.
    if (!icon->format->Amask) {
        Color key = detail::transparent_color();
        SDL_SetColorKey(icon, SDL_TRUE, SDL_MapRGB(icon->format, (key >> 16) & 255, (key >> 8) & 255, key & 255));
    }
    SDL_SetWindowIcon(scr.window, icon);
    SDL_FreeSurface(icon);
}
}  // namespace

namespace detail {
Screen& screen() { return scr; }

void target_back() {
    SDL_SetRenderTarget(scr.renderer, scr.headless ? nullptr : scr.back);
    apply_clip();
}

uint32_t* soft_pixels() {
    if (!scr.headless || !scr.soft_back) return nullptr;
    SDL_RenderFlush(scr.renderer);
    return static_cast<uint32_t*>(scr.soft_back->pixels);
}

SDL_Texture* copy_of_front() {
    if (scr.headless) return SDL_CreateTextureFromSurface(scr.renderer, scr.soft_front);
    SDL_Texture* t =
        SDL_CreateTexture(scr.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, screen_w, screen_h);
    if (!t) return nullptr;
    SDL_SetRenderTarget(scr.renderer, t);
    SDL_SetTextureBlendMode(scr.front, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(scr.front, 255, 255, 255);
    SDL_SetTextureAlphaMod(scr.front, 255);
    SDL_RenderCopy(scr.renderer, scr.front, nullptr, nullptr);
    target_back();
    return t;
}

void show_front() {
    if (scr.headless || !scr.window) return;
    SDL_SetRenderTarget(scr.renderer, nullptr);
    SDL_SetRenderDrawColor(scr.renderer, 0, 0, 0, 255);
    SDL_RenderClear(scr.renderer);
    int ww = 0, wh = 0;
    SDL_GetRendererOutputSize(scr.renderer, &ww, &wh);
    // Whole multiples of the 640 x 480 screen stay sharp; a window smaller
    // than the screen gets a smooth fit instead.
    int k = SDL_min(ww / screen_w, wh / screen_h);
    SDL_Rect dst;
    if (k >= 1) {
        SDL_SetTextureScaleMode(scr.front, SDL_ScaleModeNearest);
        dst = {(ww - screen_w * k) / 2, (wh - screen_h * k) / 2, screen_w * k, screen_h * k};
    } else {
        SDL_SetTextureScaleMode(scr.front, SDL_ScaleModeLinear);
        double f = SDL_min(double(ww) / screen_w, double(wh) / screen_h);
        int w = int(screen_w * f), h = int(screen_h * f);
        dst = {(ww - w) / 2, (wh - h) / 2, w, h};
    }
    SDL_SetTextureBlendMode(scr.front, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(scr.front, 255, 255, 255);
    SDL_SetTextureAlphaMod(scr.front, 255);
    SDL_RenderCopy(scr.renderer, scr.front, nullptr, &dst);
    SDL_RenderPresent(scr.renderer);
    target_back();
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
            // The back and front textures lost their pixels; the game draws
            // every frame anew, so only the current frame is lost.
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
    if (SDL_Init(0) != 0) return fail(init_other, "cannot start SDL");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(init_no_display, "no display");
    const char* driver = SDL_GetCurrentVideoDriver();
    scr.headless = driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0);
    SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);  // no joypad is fine

    if (scr.headless) {
        for (uint32_t*& b : scr.buffers) {
            b = static_cast<uint32_t*>(SDL_calloc(size_t(screen_w) * screen_h, 4));
            if (!b) return fail(init_other, "no memory for the screen");
        }
        // Surfaces over our own buffers (SDL never frees them), so that a
        // flip can swap the pixels under the renderer.
        scr.soft_back = SDL_CreateRGBSurfaceWithFormatFrom(scr.buffers[0], screen_w, screen_h, 32, screen_w * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
        scr.soft_front = SDL_CreateRGBSurfaceWithFormatFrom(scr.buffers[1], screen_w, screen_h, 32, screen_w * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        if (!scr.soft_back || !scr.soft_front) return fail(init_other, "no memory for the screen");
        scr.renderer = SDL_CreateSoftwareRenderer(scr.soft_back);
        if (!scr.renderer) return fail(init_other, "no software renderer");
    } else {
        std::string caption = detail::cp932_to_utf8(cfg.caption ? cfg.caption : "", -1);
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (cfg.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        scr.window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen_w,
                                      screen_h, flags);
        if (!scr.window) return fail(init_no_display, "cannot open the window");
        SDL_DisplayMode mode{};
        int display = SDL_GetWindowDisplayIndex(scr.window);
        vsync_on = SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate >= 59 &&
                   mode.refresh_rate <= 61;
        Uint32 rflags = SDL_RENDERER_TARGETTEXTURE | (vsync_on ? SDL_RENDERER_PRESENTVSYNC : 0);
        scr.renderer = SDL_CreateRenderer(scr.window, -1, SDL_RENDERER_ACCELERATED | rflags);
        if (!scr.renderer) scr.renderer = SDL_CreateRenderer(scr.window, -1, SDL_RENDERER_SOFTWARE | rflags);
        if (!scr.renderer) return fail(init_no_display, "no renderer for the window");
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(scr.renderer, &info);
        vsync_on = vsync_on && (info.flags & SDL_RENDERER_PRESENTVSYNC);
        vsync_trusted = vsync_on;
        set_icon(cfg.icon_path);
        SDL_ShowCursor(SDL_DISABLE);
    }
    if (!scr.headless) {
        scr.back =
            SDL_CreateTexture(scr.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, screen_w, screen_h);
        scr.front =
            SDL_CreateTexture(scr.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, screen_w, screen_h);
        if (!scr.back || !scr.front) return fail(init_other, "no screen textures");
        SDL_SetRenderTarget(scr.renderer, scr.front);
        SDL_SetRenderDrawColor(scr.renderer, 0, 0, 0, 255);
        SDL_RenderClear(scr.renderer);
        detail::target_back();
        SDL_RenderClear(scr.renderer);
    }

    if (TTF_Init() != 0) return fail(init_other, "cannot start the font engine");
    IMG_Init(IMG_INIT_PNG);

    std::string why;
    if (!detail::open_audio(&why)) {
        if (!scr.headless && !cfg.allow_silent) {
            SDL_SetError("%s", why.c_str());
            return fail(init_no_audio, "no audio device");
        }
    }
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
    return true;
}

InitFailure init_failure() { return last_failure; }
bool is_initialised() { return scr.up; }
bool is_headless() { return scr.up ? scr.headless : env_is_headless_driver(); }

void end() {
    if (!scr.up && !scr.renderer) return;
    close_all();
}

void set_fullscreen(bool on) {
    if (!scr.up || !scr.window) return;
    SDL_SetWindowFullscreen(scr.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!on) SDL_SetWindowSize(scr.window, screen_w, screen_h);
    detail::show_front();
}

int process_messages() { return detail::pump(); }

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

void clear_screen() {
    if (!scr.up) return;
    if (uint32_t* px = detail::soft_pixels()) {
        std::memset(px, 0, size_t(screen_w) * screen_h * 4);
        return;
    }
    SDL_SetRenderDrawColor(scr.renderer, 0, 0, 0, 255);
    SDL_RenderClear(scr.renderer);
}

void draw_to_back_screen() {
    if (scr.up) detail::target_back();
}

void flip() {
    if (!scr.up) return;
    // The back and front swap: the frame just drawn becomes the front, and
    // the old front is the next back screen, to be cleared by the game.
    ++present_count;
    if (scr.headless) {
        SDL_RenderFlush(scr.renderer);
        std::swap(scr.soft_back->pixels, scr.soft_front->pixels);
        wait_refresh_clock();
        return;
    }
    std::swap(scr.front, scr.back);
    detail::show_front();
    refresh_wait(false);
}

void wait_vblank(int n) {
    if (!scr.up) return;
    for (int i = 0; i < n; ++i) {
        ++vblank_count;
        refresh_wait(true);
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

namespace {
bool read_texture(bool back, std::vector<uint32_t>* pixels) {
    if (!scr.up || !pixels) return false;
    if (scr.headless) {
        SDL_RenderFlush(scr.renderer);
        const uint32_t* p = static_cast<const uint32_t*>((back ? scr.soft_back : scr.soft_front)->pixels);
        pixels->assign(p, p + size_t(screen_w) * screen_h);
        for (uint32_t& v : *pixels) v &= 0xffffffu;
        return true;
    }
    SDL_Texture* t = back ? scr.back : scr.front;
    pixels->assign(size_t(screen_w) * screen_h, 0);
    SDL_SetRenderTarget(scr.renderer, t);
    int rc = SDL_RenderReadPixels(scr.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(), screen_w * 4);
    detail::target_back();
    if (rc != 0) return false;
    for (uint32_t& p : *pixels) p &= 0xffffffu;
    return true;
}

bool save_png(bool back, const char* path) {
    std::vector<uint32_t> px;
    if (!read_texture(back, &px)) return false;
    for (uint32_t& p : px) p |= 0xff000000u;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), screen_w, screen_h, 32, screen_w * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    int rc = IMG_SavePNG(s, path);
    SDL_FreeSurface(s);
    return rc == 0;
}
}  // namespace

bool read_screen(std::vector<uint32_t>* pixels) { return read_texture(true, pixels); }
bool read_last_frame(std::vector<uint32_t>* pixels) { return read_texture(false, pixels); }
bool save_screen_png(const char* path) { return save_png(true, path); }
bool save_last_frame_png(const char* path) { return save_png(false, path); }

void release_instance_lock() {
    if (instance_fd >= 0) close(instance_fd);
    instance_fd = -1;
}
}  // namespace test

}  // namespace plat
