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
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/internal.h"
#include "platform/platform.h"

namespace plat {
namespace {
struct Sheet {
    SDL_Surface* surf = nullptr;  // headless: the pixels the raster reads
    SDL_Texture* keyed = nullptr;  // headless: made on first stretched or turned draw
    SDL_Texture* opaque = nullptr;
    bool has_key = false;
    uint32_t key = 0;
    int w = 0, h = 0;
};
struct Picture {
    int sheet = -1;
    SDL_Rect src{};
    // Headless: the runs of non-key pixels of each row, made on the first
    // transparent draw; row r's runs are runs[row_start[r] .. row_start[r+1]),
    // each (x << 16) | length, x from the cell's left edge.
    std::vector<uint32_t> runs;
    std::vector<uint32_t> row_start;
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

int add_sheet(SDL_Texture* t, SDL_Surface* surf, bool has_key, int w, int h) {
    Sheet sh;
    sh.keyed = t;
    sh.surf = surf;
    sh.has_key = has_key;
    sh.key = key_color;
    sh.w = w;
    sh.h = h;
    sheets.push_back(sh);
    return int(sheets.size()) - 1;
}

int add_picture(int sheet, SDL_Rect src) {
    Picture p;
    p.sheet = sheet;
    p.src = src;
    pictures.push_back(std::move(p));
    return int(pictures.size()) - 1;
}

SDL_Texture* keyed_of(Sheet& sh) {
    if (!sh.keyed && sh.surf) sh.keyed = texture_from(sh.surf, nullptr);
    return sh.keyed;
}

SDL_Texture* opaque_of(Sheet& sh) {
    if (!keyed_of(sh)) return nullptr;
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
    SDL_Texture* t = keyed ? keyed_of(sh) : opaque_of(sh);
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


// ---- headless raster ----
// The software renderer pays several nanoseconds a pixel for every blit; the
// plain copies that make up most of a frame are done here instead, with the
// same rules: key pixels (alpha 0) skipped with transparency, tint as a
// factor, alpha as a mix by the parameter, additive as a saturated sum.

bool white_tint() { return tint_r == 255 && tint_g == 255 && tint_b == 255; }

inline uint32_t mix(uint32_t d, uint32_t sr, uint32_t sg, uint32_t sb) {
    uint32_t dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255;
    switch (blend_mode) {
        case blend_alpha: {
            uint32_t p = uint32_t(blend_param), q = 255 - p;
            dr = (sr * p + dr * q + 127) / 255;
            dg = (sg * p + dg * q + 127) / 255;
            db = (sb * p + db * q + 127) / 255;
            break;
        }
        case blend_add: {
            uint32_t p = uint32_t(blend_param);
            dr = SDL_min(255u, dr + (sr * p + 127) / 255);
            dg = SDL_min(255u, dg + (sg * p + 127) / 255);
            db = SDL_min(255u, db + (sb * p + 127) / 255);
            break;
        }
        default:
            dr = sr;
            dg = sg;
            db = sb;
            break;
    }
    return 0xff000000u | (dr << 16) | (dg << 8) | db;
}

// The part of a w x h rectangle at (x, y) inside the clip; false if none.
bool clipped(int x, int y, int w, int h, int* x0, int* y0, int* x1, int* y1) {
    *x0 = std::max(x, clip.x);
    *y0 = std::max(y, clip.y);
    *x1 = std::min(x + w, clip.x + clip.w);
    *y1 = std::min(y + h, clip.y + clip.h);
    return *x0 < *x1 && *y0 < *y1;
}

void make_runs(Picture& p, const Sheet& sh) {
    const uint8_t* base = static_cast<const uint8_t*>(sh.surf->pixels);
    p.row_start.assign(1, 0);
    for (int r = 0; r < p.src.h; ++r) {
        const uint32_t* s = reinterpret_cast<const uint32_t*>(base + size_t(p.src.y + r) * sh.surf->pitch) + p.src.x;
        for (int i = 0; i < p.src.w;) {
            if (!(s[i] >> 24)) {
                ++i;
                continue;
            }
            int start = i;
            while (i < p.src.w && (s[i] >> 24)) ++i;
            p.runs.push_back((uint32_t(start) << 16) | uint32_t(i - start));
        }
        p.row_start.push_back(uint32_t(p.runs.size()));
    }
}

// The blended and tinted copies, one loop per combination, so that the
// per-pixel work holds no branch on the drawing state and vectorises.
template <int mode, bool tinted, bool trans>
void blend_row_as(uint32_t* d, const uint32_t* s, int n) {
    const uint32_t tr = uint32_t(tint_r), tg = uint32_t(tint_g), tb = uint32_t(tint_b);
    const uint32_t p = uint32_t(blend_param), q = 255 - p;
    for (int i = 0; i < n; ++i) {
        const uint32_t px = s[i];
        uint32_t r = (px >> 16) & 255, g = (px >> 8) & 255, b = px & 255;
        if (tinted) {
            r = r * tr / 255;
            g = g * tg / 255;
            b = b * tb / 255;
        }
        const uint32_t dd = d[i];
        uint32_t dr = (dd >> 16) & 255, dg = (dd >> 8) & 255, db = dd & 255;
        if (mode == blend_alpha) {
            dr = (r * p + dr * q + 127) / 255;
            dg = (g * p + dg * q + 127) / 255;
            db = (b * p + db * q + 127) / 255;
        } else if (mode == blend_add) {
            dr = std::min(255u, dr + (r * p + 127) / 255);
            dg = std::min(255u, dg + (g * p + 127) / 255);
            db = std::min(255u, db + (b * p + 127) / 255);
        } else {
            dr = r;
            dg = g;
            db = b;
        }
        const uint32_t out = 0xff000000u | (dr << 16) | (dg << 8) | db;
        d[i] = (trans && !(px >> 24)) ? dd : out;
    }
}

#if defined(__SSE2__)
// x / 255 for 0 <= x <= 255 * 255 + 127 in 16-bit lanes, exact: with
// y = x + 1, (y + (y >> 8)) >> 8.
inline __m128i div255_plus1(__m128i y) { return _mm_srli_epi16(_mm_add_epi16(y, _mm_srli_epi16(y, 8)), 8); }

// Two pixels (as 16-bit lanes) of the blended copy; the alpha lanes are
// computed too and overwritten by the caller.
template <int mode, bool tinted>
inline __m128i blend_half(__m128i sp, __m128i dp, __m128i tint, __m128i p, __m128i q) {
    const __m128i one = _mm_set1_epi16(1), r127 = _mm_set1_epi16(128);
    if (tinted) sp = div255_plus1(_mm_add_epi16(_mm_mullo_epi16(sp, tint), one));
    if (mode == blend_alpha)
        return div255_plus1(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(sp, p), _mm_mullo_epi16(dp, q)), r127));
    if (mode == blend_add) return div255_plus1(_mm_add_epi16(_mm_mullo_epi16(sp, p), r127));
    return sp;
}

// Four pixels at a time with the same arithmetic as the plain loop.
template <int mode, bool tinted, bool trans>
int blend_row_wide(uint32_t* d, const uint32_t* s, int n) {
    const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(int(0xff000000u));
    const __m128i tint = _mm_setr_epi16(tint_b, tint_g, tint_r, 255, tint_b, tint_g, tint_r, 255);
    const __m128i p = _mm_set1_epi16(short(blend_param)), q = _mm_set1_epi16(short(255 - blend_param));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lo = blend_half<mode, tinted>(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), tint, p, q);
        const __m128i hi = blend_half<mode, tinted>(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), tint, p, q);
        __m128i out = _mm_packus_epi16(lo, hi);
        if (mode == blend_add) out = _mm_adds_epu8(out, dv);  // the saturated sum
        out = _mm_or_si128(out, alpha);
        if (trans) {
            const __m128i key = _mm_cmpeq_epi32(_mm_and_si128(sv, alpha), zero);
            out = _mm_or_si128(_mm_and_si128(key, dv), _mm_andnot_si128(key, out));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
    }
    return i;
}
#endif

template <int mode, bool tinted, bool trans>
void blend_row_fast(uint32_t* d, const uint32_t* s, int n) {
#if defined(__SSE2__)
    const int done = blend_row_wide<mode, tinted, trans>(d, s, n);
    d += done;
    s += done;
    n -= done;
#endif
    blend_row_as<mode, tinted, trans>(d, s, n);
}

// Opaque copy: the key colour's pixels get full alpha like the rest.
void copy_row_opaque(uint32_t* d, const uint32_t* s, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), alpha));
#endif
    for (; i < n; ++i) d[i] = s[i] | 0xff000000u;
}

template <int mode>
void blend_row_mode(uint32_t* d, const uint32_t* s, int n, bool tinted, bool trans) {
    if (tinted)
        trans ? blend_row_fast<mode, true, true>(d, s, n) : blend_row_fast<mode, true, false>(d, s, n);
    else
        trans ? blend_row_fast<mode, false, true>(d, s, n) : blend_row_fast<mode, false, false>(d, s, n);
}

void blend_row(uint32_t* d, const uint32_t* s, int n, bool trans) {
    const bool tinted = !white_tint();
    switch (blend_mode) {
        case blend_alpha: blend_row_mode<blend_alpha>(d, s, n, tinted, trans); break;
        case blend_add: blend_row_mode<blend_add>(d, s, n, tinted, trans); break;
        default: blend_row_mode<blend_none>(d, s, n, tinted, trans); break;
    }
}

void soft_blit(uint32_t* screen, Picture& pic, const Sheet& sh, int x, int y, bool trans) {
    const SDL_Rect& src = pic.src;
    int x0, y0, x1, y1;
    if (!clipped(x, y, src.w, src.h, &x0, &y0, &x1, &y1)) return;
    const bool plain = blend_mode == blend_none && white_tint();
    const uint8_t* base = static_cast<const uint8_t*>(sh.surf->pixels);
    if (trans && plain) {
        // Copies the runs of non-key pixels: most of a sprite frame's cost.
        if (pic.row_start.empty()) make_runs(pic, sh);
        const int lo = x0 - x, hi = x1 - x;
        for (int yy = y0; yy < y1; ++yy) {
            int r = yy - y;
            const uint32_t* s = reinterpret_cast<const uint32_t*>(base + size_t(src.y + r) * sh.surf->pitch) + src.x;
            uint32_t* d = screen + size_t(yy) * screen_w + x;
            for (uint32_t k = pic.row_start[r]; k < pic.row_start[r + 1]; ++k) {
                int a = int(pic.runs[k] >> 16), b = a + int(pic.runs[k] & 0xffff);
                a = std::max(a, lo);
                b = std::min(b, hi);
                if (a < b) std::memcpy(d + a, s + a, size_t(b - a) * 4);
            }
        }
        return;
    }
    for (int yy = y0; yy < y1; ++yy) {
        const uint32_t* s =
            reinterpret_cast<const uint32_t*>(base + size_t(src.y + yy - y) * sh.surf->pitch) + src.x + (x0 - x);
        uint32_t* d = screen + size_t(yy) * screen_w + x0;
        int n = x1 - x0;
        if (plain && !trans) {
            copy_row_opaque(d, s, n);
        } else if (plain) {
            for (int i = 0; i < n; ++i)
                if (s[i] >> 24) d[i] = s[i];
        } else {
            blend_row(d, s, n, trans);
        }
    }
}

// A stretched copy: each screen pixel takes the nearest picture pixel, and
// the row then goes through the same copies and blends as an unscaled one
// (the software renderer's scaled blits with a tint and a blend cost tens of
// microseconds for a small particle).
void soft_blit_scaled(uint32_t* screen, Picture& pic, const Sheet& sh, int x, int y, int w, int h, bool trans) {
    const SDL_Rect& src = pic.src;
    int x0, y0, x1, y1;
    if (!clipped(x, y, w, h, &x0, &y0, &x1, &y1)) return;
    const bool plain = blend_mode == blend_none && white_tint();
    const uint8_t* base = static_cast<const uint8_t*>(sh.surf->pixels);
    const int n = x1 - x0;
    // Column k of the copy reads picture column k * src.w / w, the same for
    // every row: worked out once, stepped without a division a pixel.
    int cols[screen_w];
    {
        const int64_t k = x0 - x;
        int col = int(k * src.w / w), rest = int(k * src.w % w);
        for (int i = 0; i < n; ++i) {
            cols[i] = col;
            rest += src.w;
            while (rest >= w) rest -= w, ++col;
        }
    }
    uint32_t row[screen_w];
    for (int yy = y0; yy < y1; ++yy) {
        const int sy = src.y + int(int64_t(yy - y) * src.h / h);
        const uint32_t* s = reinterpret_cast<const uint32_t*>(base + size_t(sy) * sh.surf->pitch) + src.x;
        for (int i = 0; i < n; ++i) row[i] = s[cols[i]];
        uint32_t* d = screen + size_t(yy) * screen_w + x0;
        if (plain && !trans) {
            copy_row_opaque(d, row, n);
        } else if (plain) {
            for (int i = 0; i < n; ++i)
                if (row[i] >> 24) d[i] = row[i];
        } else {
            blend_row(d, row, n, trans);
        }
    }
}

void soft_fill(uint32_t* screen, int x, int y, int w, int h, Color c) {
    int x0, y0, x1, y1;
    if (!clipped(x, y, w, h, &x0, &y0, &x1, &y1)) return;
    uint8_t r, g, b;
    detail::tinted(c, &r, &g, &b);
    for (int yy = y0; yy < y1; ++yy) {
        uint32_t* d = screen + size_t(yy) * screen_w;
        for (int xx = x0; xx < x1; ++xx) d[xx] = mix(d[xx], r, g, b);
    }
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
uint32_t transparent_color() { return key_color; }

void soft_runs(const uint32_t* runs, const uint32_t* row_start, int w, int h, int x, int y, uint32_t c) {
    uint32_t* screen = soft_pixels();
    int x0, y0, x1, y1;
    if (!screen || clip_empty || !clipped(x, y, w, h, &x0, &y0, &x1, &y1)) return;
    uint8_t r, g, b;
    tinted(c, &r, &g, &b);
    const uint32_t solid = 0xff000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    const int lo = x0 - x, hi = x1 - x;
    for (int yy = y0; yy < y1; ++yy) {
        uint32_t* d = screen + size_t(yy) * screen_w + x;
        for (uint32_t k = row_start[yy - y]; k < row_start[yy - y + 1]; ++k) {
            int a = std::max(int(runs[k] >> 16), lo), e = std::min(int(runs[k] >> 16) + int(runs[k] & 0xffff), hi);
            if (blend_mode == blend_none)
                for (int i = a; i < e; ++i) d[i] = solid;
            else
                for (int i = a; i < e; ++i) d[i] = mix(d[i], r, g, b);
        }
    }
}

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
        if (s.surf) SDL_FreeSurface(s.surf);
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
    if (detail::screen().headless)  // the raster keeps the pixels; textures come when needed
        return add_picture(add_sheet(nullptr, s, has_key, s->w, s->h), SDL_Rect{0, 0, s->w, s->h});
    int handle = -1;
    if (fits_texture(s->w, s->h)) {
        SDL_Texture* t = texture_from(s, nullptr);
        if (t) handle = add_picture(add_sheet(t, nullptr, has_key, s->w, s->h), SDL_Rect{0, 0, s->w, s->h});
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
    const bool headless = detail::screen().headless;
    bool whole = headless || fits_texture(s->w, s->h);
    int sheet = -1;
    if (headless) {
        sheet = add_sheet(nullptr, s, has_key, s->w, s->h);
    } else if (whole) {
        SDL_Texture* t = texture_from(s, nullptr);
        if (!t) {
            SDL_FreeSurface(s);
            return -1;
        }
        sheet = add_sheet(t, nullptr, has_key, s->w, s->h);
    }
    const long long cells = (long long)cols * rows;
    for (int i = 0; i < count && i < cells; ++i) {
        long long cx = (long long)(i % cols) * w, cy = (long long)(i / cols) * h;
        if (cx + w > s->w || cy + h > s->h) continue;  // the sheet holds fewer cells than its grid
        SDL_Rect r{int(cx), int(cy), w, h};
        if (whole) {
            out[i] = add_picture(sheet, r);
        } else {
            // A sheet too tall for the renderer becomes a texture per cell.
            SDL_Texture* t = texture_from(s, &r);
            if (t) out[i] = add_picture(add_sheet(t, nullptr, has_key, w, h), SDL_Rect{0, 0, w, h});
        }
    }
    if (!headless) SDL_FreeSurface(s);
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

void get_tint(int* r, int* g, int* b) {
    if (r) *r = tint_r;
    if (g) *g = tint_g;
    if (b) *b = tint_b;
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
    if (!can_draw() || handle < 0 || handle >= int(pictures.size())) return;
    if (uint32_t* screen = detail::soft_pixels()) {
        Picture& p = pictures[handle];
        if (p.sheet >= 0 && sheets[p.sheet].surf) soft_blit(screen, p, sheets[p.sheet], x, y, trans);
        return;
    }
    SDL_Texture* t;
    SDL_Rect src;
    if (!prepare(handle, trans, &t, &src)) return;
    SDL_Rect dst{x, y, src.w, src.h};
    SDL_RenderCopy(ren(), t, &src, &dst);
}

void draw_stretched(int x1, int y1, int x2, int y2, int handle, bool trans) {
    if (x2 <= x1 || y2 <= y1) return;
    if (uint32_t* screen = detail::soft_pixels()) {
        if (!can_draw() || handle < 0 || handle >= int(pictures.size())) return;
        Picture& p = pictures[handle];
        if (p.sheet >= 0 && sheets[p.sheet].surf && p.src.w > 0 && p.src.h > 0)
            soft_blit_scaled(screen, p, sheets[p.sheet], x1, y1, x2 - x1, y2 - y1, trans);
        return;
    }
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
    if (filled) {
        if (uint32_t* screen = detail::soft_pixels()) {
            soft_fill(screen, x1, y1, x2 - x1, y2 - y1, c);
            return;
        }
    }
    set_draw_color(c);
    SDL_Rect r{x1, y1, x2 - x1, y2 - y1};
    if (filled)
        SDL_RenderFillRect(ren(), &r);
    else
        SDL_RenderDrawRect(ren(), &r);
}

}  // namespace plat
