// Pictures and the game's global drawing state, drawn by the layer's own
// raster into the 640 x 480 back screen in memory, windowed or headless
// alike, so that the window shows exactly the pixels the tests read.
//
// A picture file becomes one "sheet" of 0xAARRGGBB pixels whose key-colour
// pixels have alpha 0 and keep their colour; a handle names a sheet and a
// rectangle on it. Drawing with transparency skips the alpha-0 pixels;
// drawing without it copies the key colour too.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/internal.h"
#include "platform/platform.h"

namespace plat {
namespace {
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Sheet {
    uint32_t* px = nullptr;  // w x h, row by row
    int w = 0, h = 0;
    size_t bytes = 0;
    bool has_key = false;  // some pixel is the key colour
    const uint32_t* row(int y) const { return px + size_t(y) * size_t(w); }
};
struct Picture {
    int sheet = -1;
    Rect src;
    // The runs of non-key pixels of each row, made on the first transparent
    // draw; row r's runs are runs[row_start[r] .. row_start[r+1]), each
    // (x << 16) | length, x from the cell's left edge.
    std::vector<uint32_t> runs;
    std::vector<uint32_t> row_start;
};

std::vector<Sheet> sheets;
std::vector<Picture> pictures;
size_t picture_bytes = 0;
uint32_t key_color = 0;  // black until the game says otherwise

int blend_mode = blend_none;
int blend_param = 255;
uint8_t tint_r = 255, tint_g = 255, tint_b = 255;
Rect clip{0, 0, screen_w, screen_h};
bool clip_empty = false;

int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// A clear is put off until something is drawn, and dropped when that first
// draw covers the whole screen with opaque pixels anyway (a full-screen
// background, the floor's tile map): one write of the frame instead of two.
bool clear_pending = false;

// Each screen's ink: the rectangle outside which it is known to be black,
// so that a clear blacks out only what was drawn since the last one (a
// loading screen's picture and line, not the whole screen).
struct Ink {
    const uint32_t* screen = nullptr;
    int x0 = 0, y0 = 0, x1 = screen_w, y1 = screen_h;
};
Ink inks[2];

Ink& ink_of(const uint32_t* screen) {
    for (Ink& k : inks)
        if (k.screen == screen) return k;
    // A screen not seen yet may hold anything.
    Ink& k = inks[0].screen ? inks[1] : inks[0];
    k = Ink{screen};
    return k;
}

void note_ink(int x0, int y0, int x1, int y1) {
    Ink& k = ink_of(detail::screen().back);
    if (k.x1 <= k.x0) {
        k.x0 = x0, k.y0 = y0, k.x1 = x1, k.y1 = y1;
        return;
    }
    k.x0 = std::min(k.x0, x0);
    k.y0 = std::min(k.y0, y0);
    k.x1 = std::max(k.x1, x1);
    k.y1 = std::max(k.y1, y1);
}

uint32_t* target() {
    uint32_t* px = detail::screen().up ? detail::screen().back : nullptr;
    if (px && clear_pending) {
        Ink& k = ink_of(px);
        for (int y = k.y0; y < k.y1; ++y) std::fill(px + size_t(y) * screen_w + k.x0, px + size_t(y) * screen_w + k.x1, 0xff000000u);
        k.x0 = k.y0 = k.x1 = k.y1 = 0;
    }
    clear_pending = false;
    return px;
}

// Whether a draw of w x h at (x, y) with opaque pixels would cover every
// pixel of the screen in the drawing state in force.
bool covers_screen(long long x, long long y, long long w, long long h) {
    return clear_pending && blend_mode == blend_none && !clip_empty && clip.x == 0 && clip.y == 0 &&
           clip.w == screen_w && clip.h == screen_h && x <= 0 && y <= 0 && x + w >= screen_w && y + h >= screen_h;
}

// ---- the raster ----
// Key pixels (alpha 0) are skipped with transparency, the tint is a factor,
// alpha a mix by the parameter, additive a saturated sum.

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
            dr = std::min(255u, dr + (sr * p + 127) / 255);
            dg = std::min(255u, dg + (sg * p + 127) / 255);
            db = std::min(255u, db + (sb * p + 127) / 255);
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
    p.row_start.assign(1, 0);
    for (int r = 0; r < p.src.h; ++r) {
        const uint32_t* s = sh.row(p.src.y + r) + p.src.x;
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
    const Rect& src = pic.src;
    int x0, y0, x1, y1;
    if (!clipped(x, y, src.w, src.h, &x0, &y0, &x1, &y1)) return;
    note_ink(x0, y0, x1, y1);
    const bool plain = blend_mode == blend_none && white_tint();
    if (trans && plain) {
        // Copies the runs of non-key pixels: most of a sprite frame's cost.
        if (pic.row_start.empty()) make_runs(pic, sh);
        const int lo = x0 - x, hi = x1 - x;
        for (int yy = y0; yy < y1; ++yy) {
            int r = yy - y;
            const uint32_t* s = sh.row(src.y + r) + src.x;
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
        const uint32_t* s = sh.row(src.y + yy - y) + src.x + (x0 - x);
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


void soft_fill(uint32_t* screen, int x, int y, int w, int h, Color c) {
    int x0, y0, x1, y1;
    if (!clipped(x, y, w, h, &x0, &y0, &x1, &y1)) return;
    note_ink(x0, y0, x1, y1);
    uint8_t r, g, b;
    detail::tinted(c, &r, &g, &b);
    if (blend_mode == blend_none) {
        const uint32_t solid = 0xff000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
        for (int yy = y0; yy < y1; ++yy) std::fill_n(screen + size_t(yy) * screen_w + x0, x1 - x0, solid);
        return;
    }
    for (int yy = y0; yy < y1; ++yy) {
        uint32_t* d = screen + size_t(yy) * screen_w;
        for (int xx = x0; xx < x1; ++xx) d[xx] = mix(d[xx], r, g, b);
    }
}

void plot(uint32_t* screen, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (x < clip.x || y < clip.y || x >= clip.x + clip.w || y >= clip.y + clip.h) return;
    note_ink(x, y, x + 1, y + 1);
    uint32_t& d = screen[size_t(y) * screen_w + x];
    d = mix(d, r, g, b);
}

// Cuts a segment to the box [lo, hi] on both axes (Liang-Barsky); false when
// nothing of it is inside.
bool cut_segment(double* x1, double* y1, double* x2, double* y2, double lo, double hi_x, double hi_y) {
    double t0 = 0, t1 = 1;
    const double dx = *x2 - *x1, dy = *y2 - *y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {*x1 - lo, hi_x - *x1, *y1 - lo, hi_y - *y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const double ox = *x1, oy = *y1;
    *x1 = ox + t0 * dx;
    *y1 = oy + t0 * dy;
    *x2 = ox + t1 * dx;
    *y2 = oy + t1 * dy;
    return true;
}

// Nearest-neighbour copy of a picture into the rectangle (x1, y1)-(x2, y2):
// screen pixel (x, y) of it shows picture pixel (x * w / W, y * h / H),
// whatever part the clip leaves, and the row then goes through the same
// copies and blends as an unscaled one.
void soft_stretch(uint32_t* screen, const Picture& pic, const Sheet& sh, int x1, int y1, int x2, int y2, bool trans) {
    const long long dw = (long long)x2 - x1, dh = (long long)y2 - y1;
    if (dw <= 0 || dh <= 0) return;
    const int cx0 = std::max(clip.x, x1), cy0 = std::max(clip.y, y1);
    const int cx1 = std::min(clip.x + clip.w, x2), cy1 = std::min(clip.y + clip.h, y2);
    if (cx0 >= cx1 || cy0 >= cy1) return;
    note_ink(cx0, cy0, cx1, cy1);
    const Rect& src = pic.src;
    uint32_t cols[screen_w];
    uint32_t row[screen_w];
    const int n = cx1 - cx0;
    for (int i = 0; i < n; ++i) cols[i] = uint32_t((long long)(cx0 + i - x1) * src.w / dw);
    for (int yy = cy0; yy < cy1; ++yy) {
        const int sy = int((long long)(yy - y1) * src.h / dh);
        const uint32_t* s = sh.row(src.y + sy) + src.x;
        for (int i = 0; i < n; ++i) row[i] = s[cols[i]];
        uint32_t* d = screen + size_t(yy) * screen_w + cx0;
        if (blend_mode == blend_none && white_tint()) {
            if (trans) {
                for (int i = 0; i < n; ++i)
                    if (row[i] >> 24) d[i] = row[i];
            } else {
                copy_row_opaque(d, row, n);
            }
        } else {
            blend_row(d, row, n, trans);
        }
    }
}

// A picture scaled and turned about (cx, cy): every screen pixel whose centre
// maps back inside the picture takes the picture pixel there.
void soft_rotate(uint32_t* screen, const Picture& pic, const Sheet& sh, int cx, int cy, double scale, double angle,
                 bool trans) {
    const Rect& src = pic.src;
    const double c = std::cos(angle), s = std::sin(angle);
    const double hw = src.w * scale / 2, hh = src.h * scale / 2;
    const double ex = std::fabs(c) * hw + std::fabs(s) * hh, ey = std::fabs(s) * hw + std::fabs(c) * hh;
    if (!(ex < 1e6 && ey < 1e6)) return;
    const int bx0 = std::max(clip.x, int(std::floor(cx - ex)) - 1), bx1 = std::min(clip.x + clip.w, int(std::ceil(cx + ex)) + 1);
    const int by0 = std::max(clip.y, int(std::floor(cy - ey)) - 1), by1 = std::min(clip.y + clip.h, int(std::ceil(cy + ey)) + 1);
    if (bx0 >= bx1 || by0 >= by1) return;
    note_ink(bx0, by0, bx1, by1);
    // Picture coordinates of a screen point: turned back and unscaled,
    // measured from the picture's top left corner.
    const double du_dx = c / scale, dv_dx = -s / scale, du_dy = s / scale, dv_dy = c / scale;
    uint32_t row[screen_w];
    for (int yy = by0; yy < by1; ++yy) {
        const double py = yy + 0.5 - cy, px = bx0 + 0.5 - cx;
        const double u0 = px * du_dx + py * du_dy + src.w / 2.0, v0 = px * dv_dx + py * dv_dy + src.h / 2.0;
        int first = -1, n = 0;
        for (int i = 0, xx = bx0; xx < bx1; ++i, ++xx) {
            const double u = u0 + i * du_dx, v = v0 + i * dv_dx;
            const bool in = u >= 0 && v >= 0 && u < src.w && v < src.h;
            if (in) {
                if (first < 0) first = xx;
                row[n++] = sh.row(src.y + int(v))[src.x + int(u)];
            }
            if ((!in || xx + 1 == bx1) && n > 0) {
                uint32_t* d = screen + size_t(yy) * screen_w + first;
                if (blend_mode == blend_none && white_tint()) {
                    for (int k = 0; k < n; ++k)
                        if (!trans || (row[k] >> 24)) d[k] = row[k] | 0xff000000u;
                } else {
                    blend_row(d, row, n, trans);
                }
                first = -1;
                n = 0;
            }
        }
    }
}

const Picture* picture_of(int handle, const Sheet** sh) {
    if (handle < 0 || handle >= int(pictures.size())) return nullptr;
    const Picture& p = pictures[handle];
    if (p.sheet < 0 || !sheets[p.sheet].px) return nullptr;
    *sh = &sheets[p.sheet];
    return &p;
}

void free_sheet(Sheet& s) {
    std::free(s.px);
    picture_bytes -= s.bytes;
    s = Sheet{};
}

// Reads a picture file into a new sheet, refusing before anything is
// allocated a file whose header is broken, claims more than the file holds,
// or claims a size the caller rules out.
int load_sheet(const char* path, int want_w, int want_h, bool exact) {
    if (!detail::screen().up || !path) return -1;
    detail::MappedFile file(path);
    detail::PictureInfo info;
    if (!detail::read_picture_info(path, file.data(), file.size(), &info)) return -1;
    if (exact ? (info.w != want_w || info.h != want_h) : (info.w > want_w || info.h > want_h)) {
        std::fprintf(stderr, "yurapeko: %s is %d x %d, not %s %d x %d; not loaded\n", path, info.w, info.h,
                     exact ? "the" : "at most", want_w, want_h);
        return -1;
    }
    Sheet sh;
    sh.w = info.w;
    sh.h = info.h;
    sh.bytes = size_t(info.w) * size_t(info.h) * 4;
    sh.px = static_cast<uint32_t*>(std::malloc(sh.bytes));
    if (!sh.px) return -1;
    picture_bytes += sh.bytes;
    if (!detail::decode_picture(file.data(), file.size(), info, key_color, sh.px, &sh.has_key)) {
        free_sheet(sh);
        return -1;
    }
    sheets.push_back(sh);
    return int(sheets.size()) - 1;
}

int add_picture(int sheet, Rect src) {
    Picture p;
    p.sheet = sheet;
    p.src = src;
    pictures.push_back(std::move(p));
    return int(pictures.size()) - 1;
}

// ---- the frame's list of draws ----
// Draws are recorded as they come and rasterised when the frame is needed
// (at the flip, or when a test reads the back screen). A frame whose list
// is the same as the last one's, over the same pictures and fonts, shows the
// same pixels: the flip then draws and sends nothing, so a screen where
// nothing changes costs almost nothing.
enum : int32_t { op_state = 1, op_clear, op_picture, op_stretch, op_rotate, op_tiles, op_line, op_box, op_text, op_image };

struct LiveState {
    int32_t mode = blend_none, param = 255, r = 255, g = 255, b = 255;
    int32_t cx = 0, cy = 0, cw = screen_w, ch = screen_h, empty = 0;
    bool operator==(const LiveState&) const = default;
};
LiveState live;          // what the game set
LiveState recorded;      // what the list holds in force
bool recorded_valid = false;

std::vector<int32_t> ops, last_ops;
size_t executed = 0;  // ops[0 .. executed) are in the back screen already
uint64_t generation = 0, last_generation = 0;
bool last_valid = false;

void put_op(int32_t kind, std::initializer_list<int32_t> args) {
    ops.push_back(kind);
    ops.push_back(int32_t(args.size()));
    ops.insert(ops.end(), args);
}

bool recording() { return detail::screen().up && detail::screen().back; }

// Every draw carries the state in force: a state entry first whenever it
// changed (and at the start of every frame, so that a frame's list stands
// on its own).
bool begin_op() {
    if (!recording() || live.empty) return false;
    if (!recorded_valid || !(live == recorded)) {
        put_op(op_state, {live.mode, live.param, live.r, live.g, live.b, live.cx, live.cy, live.cw, live.ch, live.empty});
        recorded = live;
        recorded_valid = true;
    }
    return true;
}

int32_t lo_word(uint64_t v) { return int32_t(uint32_t(v)); }
int32_t hi_word(uint64_t v) { return int32_t(uint32_t(v >> 32)); }
uint64_t join(int32_t lo, int32_t hi) { return uint64_t(uint32_t(lo)) | uint64_t(uint32_t(hi)) << 32; }
double as_double(int32_t lo, int32_t hi) {
    uint64_t u = join(lo, hi);
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}
uint64_t bits_of(double d) {
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

// ---- drawing one entry into the back screen ----

void exec_state(const int32_t* a) {
    // Alpha at 255 gives the source exactly: drawn as an unblended copy.
    blend_mode = a[0] == blend_alpha && a[1] == 255 ? blend_none : a[0];
    blend_param = a[1];
    tint_r = uint8_t(a[2]);
    tint_g = uint8_t(a[3]);
    tint_b = uint8_t(a[4]);
    clip = Rect{a[5], a[6], a[7], a[8]};
    clip_empty = a[9] != 0;
}

void exec_picture(int x, int y, int handle, bool trans) {
    if (clip_empty || handle < 0 || handle >= int(pictures.size())) return;
    Picture& p = pictures[handle];
    if (p.sheet < 0 || !sheets[p.sheet].px) return;
    const Sheet& sh = sheets[p.sheet];
    if ((!trans || !sh.has_key) && covers_screen(x, y, p.src.w, p.src.h)) clear_pending = false;
    soft_blit(target(), p, sh, x, y, trans);
}

void exec_tiles(const int32_t* a) {
    const int x = a[0], y = a[1], cols = a[2], rows = a[3], cell_w = a[4], cell_h = a[5], count = a[6];
    const bool trans = a[7] != 0;
    const int32_t* cells = a + 8;
    const int32_t* handles = cells + size_t(cols) * rows;
    if (clip_empty) return;
    if (covers_screen(x, y, (long long)cols * cell_w, (long long)rows * cell_h)) {
        // Every cell filled with an opaque picture of the cell's size.
        bool full = true;
        for (int i = 0; full && i < cols * rows; ++i) {
            const int v = cells[i];
            const Sheet* sh;
            const Picture* p = v >= 0 && v < count ? picture_of(handles[v], &sh) : nullptr;
            full = p && p->src.w == cell_w && p->src.h == cell_h && (!trans || !sh->has_key);
        }
        if (full) clear_pending = false;
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int v = cells[r * cols + c];
            if (v >= 0 && v < count) exec_picture(x + c * cell_w, y + r * cell_h, handles[v], trans);
        }
}

void exec_line(int x1, int y1, int x2, int y2, Color c) {
    if (clip_empty) return;
    uint32_t* screen = target();
    uint8_t r, g, b;
    detail::tinted(c, &r, &g, &b);
    // A line reaching far off the screen is cut to a little beyond it first;
    // the part on screen keeps the steps of the whole line closely enough.
    if (std::abs(x1) > 4096 || std::abs(y1) > 4096 || std::abs(x2) > 4096 || std::abs(y2) > 4096) {
        double ax = x1, ay = y1, bx = x2, by = y2;
        if (!cut_segment(&ax, &ay, &bx, &by, -2, screen_w + 1, screen_h + 1)) return;
        x1 = int(std::lround(ax));
        y1 = int(std::lround(ay));
        x2 = int(std::lround(bx));
        y2 = int(std::lround(by));
    }
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(screen, x1, y1, r, g, b);
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void exec_box(int x1, int y1, int x2, int y2, Color c, bool filled) {
    if (clip_empty) return;
    uint32_t* screen = target();
    const int w = x2 - x1, h = y2 - y1;
    if (filled || w <= 2 || h <= 2) {
        soft_fill(screen, x1, y1, w, h, c);
        return;
    }
    // Each edge pixel once, so a translucent outline has even corners.
    soft_fill(screen, x1, y1, w, 1, c);
    soft_fill(screen, x1, y2 - 1, w, 1, c);
    soft_fill(screen, x1, y1 + 1, 1, h - 2, c);
    soft_fill(screen, x2 - 1, y1 + 1, 1, h - 2, c);
}

// Draws the entries not drawn yet into the back screen.
void run_ops() {
    size_t i = executed;
    while (i + 2 <= ops.size()) {
        const int32_t kind = ops[i], len = ops[i + 1];
        const int32_t* a = ops.data() + i + 2;
        const Sheet* sh;
        const Picture* p;
        switch (kind) {
            case op_state: exec_state(a); break;
            case op_clear: clear_pending = true; break;
            case op_picture: exec_picture(a[0], a[1], a[2], a[3] != 0); break;
            case op_stretch:
                if (!clip_empty && (p = picture_of(a[4], &sh))) soft_stretch(target(), *p, *sh, a[0], a[1], a[2], a[3], a[5] != 0);
                break;
            case op_rotate:
                if (!clip_empty && (p = picture_of(a[2], &sh)))
                    soft_rotate(target(), *p, *sh, a[0], a[1], as_double(a[4], a[5]), as_double(a[6], a[7]), a[3] != 0);
                break;
            case op_tiles: exec_tiles(a); break;
            case op_line: exec_line(a[0], a[1], a[2], a[3], Color(a[4])); break;
            case op_box: exec_box(a[0], a[1], a[2], a[3], Color(a[4]), a[5] != 0); break;
            case op_text:
                if (!clip_empty)
                    detail::exec_text(a[0], a[1], a[2], reinterpret_cast<const char*>(a + 5), a[4], Color(a[3]));
                break;
            case op_image:
                if (const auto* px = reinterpret_cast<const uint32_t*>(uintptr_t(join(a[0], a[1])))) {
                    clear_pending = false;
                    std::copy(px, px + size_t(screen_w) * screen_h, target());
                    note_ink(0, 0, screen_w, screen_h);
                }
                break;
            default: break;
        }
        i += 2 + size_t(len);
    }
    executed = ops.size();
}
}  // namespace

namespace detail {
uint32_t* raster() {
    if (!screen().up || !screen().back) return nullptr;
    run_ops();
    return target();
}

void clear_back() {
    if (recording()) put_op(op_clear, {});
}

bool frame_unchanged() {
    return last_valid && last_generation == generation && ops == last_ops;
}

void end_frame(bool drawn) {
    if (drawn) {
        last_ops.swap(ops);
        last_valid = true;
        last_generation = generation;
    }
    ops.clear();
    executed = 0;
    recorded_valid = false;
}

void screens_black(const uint32_t* a, const uint32_t* b) {
    inks[0] = Ink{a, 0, 0, 0, 0};
    inks[1] = Ink{b, 0, 0, 0, 0};
}

void forget_frames() {
    ops.clear();
    last_ops.clear();
    executed = 0;
    last_valid = false;
    recorded_valid = false;
    clear_pending = false;
}

void pictures_changing() {
    if (screen().up) run_ops();
    ++generation;
}

void record_text(int font, int x, int y, const char* bytes, int len, uint32_t c) {
    if (len <= 0 || !begin_op()) return;
    ops.push_back(op_text);
    const size_t words = (size_t(len) + 3) / 4;
    ops.push_back(int32_t(5 + words));
    ops.insert(ops.end(), {font, x, y, int32_t(c), len});
    const size_t at = ops.size();
    ops.resize(at + words, 0);
    std::memcpy(ops.data() + at, bytes, size_t(len));
}

void record_image(const uint32_t* px) {
    if (!px || !begin_op()) return;
    const uint64_t v = uint64_t(uintptr_t(px));
    put_op(op_image, {lo_word(v), hi_word(v)});
}

void tinted(uint32_t c, uint8_t* r, uint8_t* g, uint8_t* b) {
    *r = uint8_t(((c >> 16) & 255) * tint_r / 255);
    *g = uint8_t(((c >> 8) & 255) * tint_g / 255);
    *b = uint8_t((c & 255) * tint_b / 255);
}
bool clip_blocks_all() { return clip_empty; }
uint32_t transparent_color() { return key_color; }

void soft_runs(const uint32_t* runs, const uint32_t* row_start, int w, int h, int x, int y, uint32_t c) {
    int x0, y0, x1, y1;
    if (clip_empty || !clipped(x, y, w, h, &x0, &y0, &x1, &y1)) return;
    uint32_t* screen = target();
    if (!screen) return;
    note_ink(x0, y0, x1, y1);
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

void reset_draw_state() { live = LiveState{}; }

namespace {
LiveState saved;
}  // namespace

void save_draw_state() {
    saved = live;
    reset_draw_state();
}

void restore_draw_state() { live = saved; }

void release_pictures() {
    pictures_changing();
    for (Sheet& s : sheets) free_sheet(s);
    sheets.clear();
    pictures.clear();
}

bool load_icon(const char* path, std::vector<uint32_t>* px, int* w, int* h) {
    int sheet = load_sheet(path, 256, 256, false);
    if (sheet < 0) return false;
    Sheet& s = sheets[sheet];
    px->assign(s.px, s.px + size_t(s.w) * s.h);
    *w = s.w;
    *h = s.h;
    free_sheet(s);
    sheets.pop_back();
    return true;
}
}  // namespace detail

void set_transparent_color(int r, int g, int b) { key_color = rgb(r, g, b); }

int load_picture(const char* path, int max_w, int max_h) {
    const int sheet = load_sheet(path, max_w, max_h, false);
    if (sheet < 0) return -1;
    return add_picture(sheet, Rect{0, 0, sheets[sheet].w, sheets[sheet].h});
}

int load_divided(const char* path, int count, int cols, int rows, int w, int h, int* out, bool whole_grid) {
    if (!out || count <= 0) return -1;
    for (int i = 0; i < count; ++i) out[i] = -1;
    if (cols <= 0 || rows <= 0 || w <= 0 || h <= 0) return -1;
    const long long grid_w = (long long)cols * w, grid_h = (long long)rows * h;
    int sheet;
    if (whole_grid) {
        if (grid_w > INT32_MAX || grid_h > INT32_MAX) return -1;
        sheet = load_sheet(path, int(grid_w), int(grid_h), true);
    } else {
        sheet = load_sheet(path, max_picture_side, max_picture_side, false);
    }
    if (sheet < 0) return -1;
    const Sheet& s = sheets[sheet];
    const long long cells = (long long)cols * rows;
    for (int i = 0; i < count && i < cells; ++i) {
        long long cx = (long long)(i % cols) * w, cy = (long long)(i / cols) * h;
        if (cx + w > s.w || cy + h > s.h) continue;  // the sheet holds fewer cells than its grid
        out[i] = add_picture(sheet, Rect{int(cx), int(cy), w, h});
    }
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
    live.mode = (mode == blend_alpha || mode == blend_add) ? mode : blend_none;
    live.param = clamp255(param);
}

void set_tint(int r, int g, int b) {
    live.r = clamp255(r);
    live.g = clamp255(g);
    live.b = clamp255(b);
}

void get_tint(int* r, int* g, int* b) {
    if (r) *r = live.r;
    if (g) *g = live.g;
    if (b) *b = live.b;
}

void set_clip(int x1, int y1, int x2, int y2) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, screen_w);
    y2 = std::min(y2, screen_h);
    const bool empty = x2 <= x1 || y2 <= y1;
    live.empty = empty;
    live.cx = empty ? 0 : x1;
    live.cy = empty ? 0 : y1;
    live.cw = empty ? 0 : x2 - x1;
    live.ch = empty ? 0 : y2 - y1;
}

void reset_clip() { set_clip(0, 0, screen_w, screen_h); }

void draw_picture(int x, int y, int handle, bool trans) {
    if (handle < 0 || handle >= int(pictures.size()) || !begin_op()) return;
    put_op(op_picture, {x, y, handle, trans});
}

void draw_stretched(int x1, int y1, int x2, int y2, int handle, bool trans) {
    if (x2 <= x1 || y2 <= y1 || handle < 0 || handle >= int(pictures.size()) || !begin_op()) return;
    put_op(op_stretch, {x1, y1, x2, y2, handle, trans});
}

void draw_rotated(int cx, int cy, double scale, double angle, int handle, bool trans) {
    if (!(scale > 0.0) || !std::isfinite(angle) || !std::isfinite(scale)) return;
    if (handle < 0 || handle >= int(pictures.size()) || !begin_op()) return;
    const uint64_t s = bits_of(scale), a = bits_of(angle);
    put_op(op_rotate, {cx, cy, handle, trans, lo_word(s), hi_word(s), lo_word(a), hi_word(a)});
}

void draw_tile_map(int x, int y, const int* cells, int cols, int rows, int cell_w, int cell_h, const int* handles,
                   int handle_count, bool trans) {
    if (!cells || !handles || cols <= 0 || rows <= 0 || handle_count < 0 || !begin_op()) return;
    const size_t n = size_t(cols) * size_t(rows);
    ops.push_back(op_tiles);
    ops.push_back(int32_t(8 + n + size_t(handle_count)));
    ops.insert(ops.end(), {x, y, cols, rows, cell_w, cell_h, handle_count, trans});
    ops.insert(ops.end(), cells, cells + n);
    ops.insert(ops.end(), handles, handles + handle_count);
}

void draw_line(int x1, int y1, int x2, int y2, Color c) {
    if (begin_op()) put_op(op_line, {x1, y1, x2, y2, int32_t(c)});
}

void draw_box(int x1, int y1, int x2, int y2, Color c, bool filled) {
    if (x2 <= x1 || y2 <= y1 || !begin_op()) return;
    put_op(op_box, {x1, y1, x2, y2, int32_t(c), filled});
}

namespace test {
size_t picture_memory() { return picture_bytes; }
}  // namespace test

}  // namespace plat
