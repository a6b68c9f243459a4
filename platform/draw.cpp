// Pictures and the game's global drawing state over SDL_Renderer.
//
// A picture file becomes one texture (a "sheet") whose key-colour pixels have
// alpha 0 and keep their colour; a handle names a sheet and a rectangle on
// it. Drawing with transparency blends by that alpha; drawing without it
// copies the key colour too: with no blending the texture is simply copied,
// and for translucent or additive opaque draws an "opaque" twin of the sheet
// (key pixels with alpha 255) is made on first use.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"

namespace plat {
namespace {
struct Sheet {
    SDL_Texture* keyed = nullptr;
    SDL_Texture* opaque = nullptr;
    bool has_key = false;
    uint32_t key = 0;
    int w = 0, h = 0;
};
struct Picture {
    int sheet = -1;
    SDL_Rect src{};
};

std::vector<Sheet> sheets;
std::vector<Picture> pictures;
uint32_t key_color = 0;  // black until the game says otherwise

int blend_mode = blend_none;
int blend_param = 255;
uint8_t tint_r = 255, tint_g = 255, tint_b = 255;
SDL_Rect clip{0, 0, screen_w, screen_h};
bool clip_empty = false;

int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

SDL_Renderer* ren() { return detail::screen().renderer; }
bool can_draw() { return detail::screen().up && !clip_empty; }

// Loads a file as ARGB with the key colour's alpha cleared.
SDL_Surface* load_keyed(const char* path, bool* has_key) {
    *has_key = false;
    if (!path) return nullptr;
    SDL_Surface* raw = IMG_Load(path);
    if (!raw) return nullptr;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            uint32_t rgb = row[x] & 0xffffffu;
            if (rgb == key_color) {
                row[x] = rgb;
                *has_key = true;
            } else {
                row[x] = rgb | 0xff000000u;
            }
        }
    }
    SDL_UnlockSurface(s);
    return s;
}

SDL_Texture* texture_from(SDL_Surface* s, const SDL_Rect* part) {
    SDL_Rect r = part ? *part : SDL_Rect{0, 0, s->w, s->h};
    SDL_Texture* t = SDL_CreateTexture(ren(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, r.w, r.h);
    if (!t) return nullptr;
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + size_t(r.y) * s->pitch + size_t(r.x) * 4;
    SDL_UpdateTexture(t, nullptr, p, s->pitch);
    return t;
}

bool fits_texture(int w, int h) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(ren(), &info);
    return (info.max_texture_width == 0 || w <= info.max_texture_width) &&
           (info.max_texture_height == 0 || h <= info.max_texture_height);
}

int add_sheet(SDL_Texture* t, bool has_key, int w, int h) {
    Sheet sh;
    sh.keyed = t;
    sh.has_key = has_key;
    sh.key = key_color;
    sh.w = w;
    sh.h = h;
    sheets.push_back(sh);
    return int(sheets.size()) - 1;
}

int add_picture(int sheet, SDL_Rect src) {
    pictures.push_back(Picture{sheet, src});
    return int(pictures.size()) - 1;
}

SDL_Texture* opaque_of(Sheet& sh) {
    if (!sh.has_key) return sh.keyed;
    if (sh.opaque) return sh.opaque;
    SDL_Texture* t = SDL_CreateTexture(ren(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, sh.w, sh.h);
    if (!t) return sh.keyed;
    SDL_SetRenderTarget(ren(), t);
    SDL_SetRenderDrawColor(ren(), (sh.key >> 16) & 255, (sh.key >> 8) & 255, sh.key & 255, 255);
    SDL_RenderClear(ren());
    SDL_SetTextureBlendMode(sh.keyed, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(sh.keyed, 255, 255, 255);
    SDL_SetTextureAlphaMod(sh.keyed, 255);
    SDL_RenderCopy(ren(), sh.keyed, nullptr, nullptr);
    detail::target_back();
    sh.opaque = t;
    return t;
}

// The texture and source rectangle of a handle, with the blend state applied.
bool prepare(int handle, bool trans, SDL_Texture** tex, SDL_Rect* src) {
    if (!can_draw() || handle < 0 || handle >= int(pictures.size())) return false;
    Picture& p = pictures[handle];
    if (p.sheet < 0) return false;
    Sheet& sh = sheets[p.sheet];
    bool keyed = trans || blend_mode == blend_none;
    SDL_Texture* t = keyed ? sh.keyed : opaque_of(sh);
    if (!t) return false;
    if (blend_mode == blend_none && !trans) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_SetTextureAlphaMod(t, 255);
    } else {
        detail::apply_blend_to_texture(t, true);
    }
    SDL_SetTextureColorMod(t, tint_r, tint_g, tint_b);
    *tex = t;
    *src = p.src;
    return true;
}

void set_draw_color(Color c) {
    uint8_t r, g, b;
    detail::tinted(c, &r, &g, &b);
    SDL_BlendMode m = blend_mode == blend_add ? SDL_BLENDMODE_ADD
                      : blend_mode == blend_alpha ? SDL_BLENDMODE_BLEND
                                                  : SDL_BLENDMODE_NONE;
    SDL_SetRenderDrawBlendMode(ren(), m);
    SDL_SetRenderDrawColor(ren(), r, g, b, blend_mode == blend_none ? 255 : uint8_t(blend_param));
}
}  // namespace

namespace detail {
void tinted(uint32_t c, uint8_t* r, uint8_t* g, uint8_t* b) {
    *r = uint8_t(((c >> 16) & 255) * tint_r / 255);
    *g = uint8_t(((c >> 8) & 255) * tint_g / 255);
    *b = uint8_t((c & 255) * tint_b / 255);
}
bool clip_blocks_all() { return clip_empty; }

void apply_blend_to_texture(SDL_Texture* t, bool) {
    switch (blend_mode) {
        case blend_alpha:
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureAlphaMod(t, uint8_t(blend_param));
            break;
        case blend_add:
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_ADD);
            SDL_SetTextureAlphaMod(t, uint8_t(blend_param));
            break;
        default:
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureAlphaMod(t, 255);
            break;
    }
}

void apply_clip() {
    if (!screen().renderer) return;
    SDL_RenderSetClipRect(screen().renderer, clip_empty ? nullptr : &clip);
}

void reset_draw_state() {
    blend_mode = blend_none;
    blend_param = 255;
    tint_r = tint_g = tint_b = 255;
    clip = SDL_Rect{0, 0, screen_w, screen_h};
    clip_empty = false;
    apply_clip();
}

namespace {
struct SavedState {
    int mode, param;
    uint8_t r, g, b;
    SDL_Rect clip;
    bool empty;
} saved;
}  // namespace

void save_draw_state() {
    saved = SavedState{blend_mode, blend_param, tint_r, tint_g, tint_b, clip, clip_empty};
    reset_draw_state();
}

void restore_draw_state() {
    blend_mode = saved.mode;
    blend_param = saved.param;
    tint_r = saved.r;
    tint_g = saved.g;
    tint_b = saved.b;
    clip = saved.clip;
    clip_empty = saved.empty;
    apply_clip();
}

void release_pictures() {
    for (Sheet& s : sheets) {
        if (s.keyed) SDL_DestroyTexture(s.keyed);
        if (s.opaque) SDL_DestroyTexture(s.opaque);
    }
    sheets.clear();
    pictures.clear();
}
}  // namespace detail

void set_transparent_color(int r, int g, int b) { key_color = rgb(r, g, b); }

int load_picture(const char* path) {
    if (!detail::screen().up) return -1;
    bool has_key = false;
    SDL_Surface* s = load_keyed(path, &has_key);
    if (!s) return -1;
    int handle = -1;
    if (fits_texture(s->w, s->h)) {
        SDL_Texture* t = texture_from(s, nullptr);
        if (t) handle = add_picture(add_sheet(t, has_key, s->w, s->h), SDL_Rect{0, 0, s->w, s->h});
    }
    SDL_FreeSurface(s);
    return handle;
}

int load_divided(const char* path, int count, int cols, int rows, int w, int h, int* out) {
    if (!out || count <= 0) return -1;
    for (int i = 0; i < count; ++i) out[i] = -1;
    if (!detail::screen().up || cols <= 0 || rows <= 0 || w <= 0 || h <= 0) return -1;
    bool has_key = false;
    SDL_Surface* s = load_keyed(path, &has_key);
    if (!s) return -1;
    bool whole = fits_texture(s->w, s->h);
    int sheet = -1;
    if (whole) {
        SDL_Texture* t = texture_from(s, nullptr);
        if (!t) {
            SDL_FreeSurface(s);
            return -1;
        }
        sheet = add_sheet(t, has_key, s->w, s->h);
    }
    for (int i = 0; i < count && i < cols * rows; ++i) {
        SDL_Rect r{(i % cols) * w, (i / cols) * h, w, h};
        if (r.x + w > s->w || r.y + h > s->h) continue;  // the sheet holds fewer cells than its grid
        if (whole) {
            out[i] = add_picture(sheet, r);
        } else {
            // A sheet too tall for the renderer becomes a texture per cell.
            SDL_Texture* t = texture_from(s, &r);
            if (t) out[i] = add_picture(add_sheet(t, has_key, w, h), SDL_Rect{0, 0, w, h});
        }
    }
    SDL_FreeSurface(s);
    return 0;
}

bool picture_size(int handle, int* w, int* h) {
    if (handle < 0 || handle >= int(pictures.size())) return false;
    if (w) *w = pictures[handle].src.w;
    if (h) *h = pictures[handle].src.h;
    return true;
}

void delete_all_pictures() { detail::release_pictures(); }

void set_blend(int mode, int param) {
    blend_mode = (mode == blend_alpha || mode == blend_add) ? mode : blend_none;
    blend_param = clamp255(param);
}

void set_tint(int r, int g, int b) {
    tint_r = uint8_t(clamp255(r));
    tint_g = uint8_t(clamp255(g));
    tint_b = uint8_t(clamp255(b));
}

void set_clip(int x1, int y1, int x2, int y2) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, screen_w);
    y2 = std::min(y2, screen_h);
    // SDL takes an empty rectangle as "no clipping"; here it hides everything.
    clip_empty = x2 <= x1 || y2 <= y1;
    clip = clip_empty ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x1, y1, x2 - x1, y2 - y1};
    detail::apply_clip();
}

void reset_clip() { set_clip(0, 0, screen_w, screen_h); }

void draw_picture(int x, int y, int handle, bool trans) {
    SDL_Texture* t;
    SDL_Rect src;
    if (!prepare(handle, trans, &t, &src)) return;
    SDL_Rect dst{x, y, src.w, src.h};
    SDL_RenderCopy(ren(), t, &src, &dst);
}

void draw_stretched(int x1, int y1, int x2, int y2, int handle, bool trans) {
    if (x2 <= x1 || y2 <= y1) return;
    SDL_Texture* t;
    SDL_Rect src;
    if (!prepare(handle, trans, &t, &src)) return;
    SDL_Rect dst{x1, y1, x2 - x1, y2 - y1};
    SDL_RenderCopy(ren(), t, &src, &dst);
}

void draw_rotated(int cx, int cy, double scale, double angle, int handle, bool trans) {
    if (!(scale > 0.0) || !std::isfinite(angle)) return;
    SDL_Texture* t;
    SDL_Rect src;
    if (!prepare(handle, trans, &t, &src)) return;
    float w = float(src.w * scale), h = float(src.h * scale);
    SDL_FRect dst{float(cx) - w / 2, float(cy) - h / 2, w, h};
    // SDL turns clockwise for positive degrees, as the game's radians do.
    double deg = angle * 180.0 / M_PI;
    SDL_RenderCopyExF(ren(), t, &src, &dst, deg, nullptr, SDL_FLIP_NONE);
}

void draw_tile_map(int x, int y, const int* cells, int cols, int rows, int cell_w, int cell_h, const int* handles,
                   int handle_count, bool trans) {
    if (!cells || !handles || !can_draw()) return;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            int v = cells[r * cols + c];
            if (v < 0 || v >= handle_count) continue;
            draw_picture(x + c * cell_w, y + r * cell_h, handles[v], trans);
        }
    }
}

void draw_line(int x1, int y1, int x2, int y2, Color c) {
    if (!can_draw()) return;
    set_draw_color(c);
    SDL_RenderDrawLine(ren(), x1, y1, x2, y2);
}

void draw_box(int x1, int y1, int x2, int y2, Color c, bool filled) {
    if (!can_draw() || x2 <= x1 || y2 <= y1) return;
    set_draw_color(c);
    SDL_Rect r{x1, y1, x2 - x1, y2 - y1};
    if (filled)
        SDL_RenderFillRect(ren(), &r);
    else
        SDL_RenderDrawRect(ren(), &r);
}

}  // namespace plat
