/*
 * Draws shapes, images and text in software onto an RGBA canvas and writes the result as a 24-bit
 * BMP or TGA. Nearly all shapes decide pixel by pixel what they cover and hand it to blend or
 * blend_cov, which do the clipping and the alpha compositing; glow adds light instead, and noise
 * and outline change pixels directly. Text is rendered by SDL_ttf and blended in the same way,
 * from a font cache shared under one mutex. text_init has to succeed before text is drawn, and
 * text_quit comes after the last of it. The writers give up alpha: a pixel ends up either opaque
 * or in the key colour.
 */
#include "art.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

// t = 0 gives x and t = 1 gives y, alpha included: 100 and 200 at 0.25 give 125.
rgba mix(rgba x, rgba y, double t) {
    auto m = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return col(m(x.r, y.r), m(x.g, y.g), m(x.b, y.b), m(x.a, y.a));
}

// Up to 1 the factor scales towards black; above 1 the excess is the share of the way to white,
// full at 2. A channel of 100 becomes 50 at 0.5 and 138 at 1.25. Alpha is kept.
rgba shade(rgba c, double f) {
    if (f <= 1.0) return col(int(c.r * f), int(c.g * f), int(c.b * f), c.a);
    double t = std::min(1.0, f - 1.0);
    return col(int(c.r + (255 - c.r) * t), int(c.g + (255 - c.g) * t), int(c.b + (255 - c.b) * t), c.a);
}

rgba hsv(double h, double s, double v, int a) {
    // The double fmod brings any hue, negative ones too, into 0 to 360 before it is cut into six
    // sectors: -30 becomes 330, which is 5.5, so sector 5.
    h = std::fmod(std::fmod(h, 360.0) + 360.0, 360.0) / 60.0;
    int i = int(h);
    double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r, g, b;
    switch (i) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q; break;
    }
    return col(int(r * 255), int(g * 255), int(b * 255), a);
}

// Shifts and odd multipliers can each be undone, so different inputs never give the same output. 0
// stays 0.
uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Nesting the hashes makes the order of the arguments matter, and dividing by 2 to the 32nd keeps
// the result at or above 0 and below 1. The same arguments give the same number on every run, so
// pictures can be repeated.
double hash01(uint32_t a, uint32_t b, uint32_t c) {
    return hash32(a * 73856093U ^ hash32(b * 19349663U ^ hash32(c + 0x9e3779b9U))) / 4294967296.0;
}

void canvas::blend(int x, int y, rgba c) { blend_cov(x, y, c, 1.0); }

// Source-over compositing with colours that aren't premultiplied, hence the division by the
// resulting alpha. An opaque 200 at coverage 0.5 over an opaque 100 gives 150; over an empty pixel
// it stays 200, with alpha 128.
void canvas::blend_cov(int x, int y, rgba c, double coverage) {
    // The clip rectangle excludes its right and bottom edges. The test has to come before at() is
    // used.
    if (x < cx1 || y < cy1 || x >= cx2 || y >= cy2) return;
    double sa = c.a / 255.0 * coverage;
    if (sa <= 0) return;
    rgba& d = at(x, y);
    double da = d.a / 255.0;
    double oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    auto ch = [&](int s, int dd) { return int(std::lround((s * sa + dd * da * (1 - sa)) / oa)); };
    d = col(ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), int(std::lround(oa * 255)));
}

// Adds light: the colour is scaled by its own alpha and summed onto the pixel, while alpha takes
// the larger of the two rather than a sum.
void canvas::add(int x, int y, rgba c) {
    if (x < cx1 || y < cy1 || x >= cx2 || y >= cy2) return;
    rgba& d = at(x, y);
    double k = c.a / 255.0;
    d = col(d.r + int(c.r * k), d.g + int(c.g * k), d.b + int(c.b * k), std::max(int(d.a), int(c.a)));
}

// Replaces every pixel, alpha included, and pays no heed to the clip rectangle.
void canvas::fill(rgba c) { std::fill(px.begin(), px.end(), c); }

void canvas::rect(int x, int y, int rw, int rh, rgba c) {
    for (int j = y; j < y + rh; ++j)
        for (int i = x; i < x + rw; ++i) blend(i, j, c);
}

void canvas::rect_outline(int x, int y, int rw, int rh, rgba c, int t) {
    rect(x, y, rw, t, c);
    rect(x, y + rh - t, rw, t, c);
    // The sides start below the top bar and end above the bottom one, so a translucent colour
    // isn't blended twice in the corners.
    rect(x, y + t, t, rh - 2 * t, c);
    rect(x + rw - t, y + t, t, rh - 2 * t, c);
}

void canvas::vgradient(int x, int y, int rw, int rh, rgba top, rgba bottom) {
    for (int j = 0; j < rh; ++j) {
        // Dividing by rh - 1 gives the last row exactly the bottom colour; a single row gets the
        // top colour instead of a division by zero.
        rgba c = mix(top, bottom, rh > 1 ? double(j) / (rh - 1) : 0.0);
        for (int i = 0; i < rw; ++i) blend(x + i, y + j, c);
    }
}

void canvas::hgradient(int x, int y, int rw, int rh, rgba left, rgba right) {
    for (int i = 0; i < rw; ++i) {
        rgba c = mix(left, right, rw > 1 ? double(i) / (rw - 1) : 0.0);
        for (int j = 0; j < rh; ++j) blend(x + i, y + j, c);
    }
}

// dx and dy count how far a pixel reaches into a corner zone and are 0 outside it, so only corners
// are cut. With r = 4, pixel 1, 1 gives 9 + 9 = 18, over 16, and is left out; pixel 1, 2 gives 13
// and is painted. The radius should be at most half of each side.
void canvas::round_rect(int x, int y, int rw, int rh, int r, rgba c) {
    for (int j = 0; j < rh; ++j)
        for (int i = 0; i < rw; ++i) {
            int dx = i < r ? r - i : i >= rw - r ? i - (rw - r - 1) : 0;
            int dy = j < r ? r - j : j >= rh - r ? j - (rh - r - 1) : 0;
            if (dx * dx + dy * dy <= r * r) blend(x + i, y + j, c);
        }
}

void canvas::ellipse(double cx, double cy, double rx, double ry, rgba c) {
    if (rx <= 0 || ry <= 0) return;
    int x1 = int(std::floor(cx - rx)), x2 = int(std::ceil(cx + rx));
    int y1 = int(std::floor(cy - ry)), y2 = int(std::ceil(cy + ry));
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            // 2x2 supersampling for soft but cheap edges
            int in = 0;
            // Samples lie at 0.25 and 0.75 in both directions; the low bit of s picks the column,
            // the high bit the row. Three hits out of four give a coverage of 0.75.
            for (int s = 0; s < 4; ++s) {
                double px_ = x + 0.25 + 0.5 * (s & 1) - cx, py_ = y + 0.25 + 0.5 * (s >> 1) - cy;
                if ((px_ * px_) / (rx * rx) + (py_ * py_) / (ry * ry) <= 1.0) ++in;
            }
            if (in) blend_cov(x, y, c, in / 4.0);
        }
}

// Both radii must be above 0, as they are divided by. The distance from the curve is scaled by the
// smaller radius, so the stroke is t thick only across that axis: with radii 20 and 10 and t = 2
// it is about 2 thick at top and bottom and 4 at the two ends.
void canvas::ellipse_outline(double cx, double cy, double rx, double ry, double t, rgba c) {
    int x1 = int(std::floor(cx - rx - t)), x2 = int(std::ceil(cx + rx + t));
    int y1 = int(std::floor(cy - ry - t)), y2 = int(std::ceil(cy + ry + t));
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            double d = std::sqrt((dx * dx) / (rx * rx) + (dy * dy) / (ry * ry));
            double dist = std::fabs(d - 1.0) * std::min(rx, ry);
            if (dist < t / 2) blend(x, y, c);
        }
}

void canvas::ball(double cx, double cy, double rx, double ry, rgba c) {
    if (rx <= 0 || ry <= 0) return;
    int x1 = int(std::floor(cx - rx)), x2 = int(std::ceil(cx + rx));
    int y1 = int(std::floor(cy - ry)), y2 = int(std::ceil(cy + ry));
    // The light sits up and to the left of the centre. Brightness starts at 1.25 there, which
    // shade turns into a step towards white, and falls to 0.59 at a distance of 1.2 radii, where
    // it stops falling.
    double lx = cx - rx * 0.35, ly = cy - ry * 0.4;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            double px_ = x + 0.5 - cx, py_ = y + 0.5 - cy;
            double d = (px_ * px_) / (rx * rx) + (py_ * py_) / (ry * ry);
            if (d > 1.0) continue;
            double ddx = (x + 0.5 - lx) / rx, ddy = (y + 0.5 - ly) / ry;
            double l = std::sqrt(ddx * ddx + ddy * ddy);
            double f = 1.25 - 0.55 * std::min(1.2, l);
            if (d > 0.82) f *= 0.8;  // rim
            // The outermost ring is laid on at 0.6 to soften the edge against the background.
            blend_cov(x, y, shade(c, f), d > 0.93 ? 0.6 : 1.0);
        }
}

void canvas::line(double x1, double y1, double x2, double y2, double t, rgba c) {
    double len = std::hypot(x2 - x1, y2 - y1);
    int bx1 = int(std::floor(std::min(x1, x2) - t)), bx2 = int(std::ceil(std::max(x1, x2) + t));
    int by1 = int(std::floor(std::min(y1, y2) - t)), by2 = int(std::ceil(std::max(y1, y2) + t));
    for (int y = by1; y <= by2; ++y)
        for (int x = bx1; x <= bx2; ++x) {
            double px_ = x + 0.5, py_ = y + 0.5;
            // u is the point of the segment nearest to the pixel, as a share of its length.
            // Clamping it gives round ends, and a segment of no length becomes a dot.
            double u = len > 0 ? ((px_ - x1) * (x2 - x1) + (py_ - y1) * (y2 - y1)) / (len * len) : 0;
            u = std::clamp(u, 0.0, 1.0);
            double qx = x1 + u * (x2 - x1), qy = y1 + u * (y2 - y1);
            double d = std::hypot(px_ - qx, py_ - qy);
            // Solid up to half the thickness, then a faint fringe 0.7 wide: t = 2 is solid to 1.0
            // and faint to 1.7.
            if (d <= t / 2) blend(x, y, c);
            else if (d <= t / 2 + 0.7) blend_cov(x, y, c, 0.4);
        }
}

// xy holds x and y in turn, and the last point joins the first. Each row is filled between pairs
// of crossings, so overlapping parts of one outline leave a hole.
void canvas::polygon(const std::vector<double>& xy, rgba c) {
    size_t n = xy.size() / 2;
    if (n < 3) return;
    double miny = 1e9, maxy = -1e9;
    for (size_t i = 0; i < n; ++i) miny = std::min(miny, xy[2 * i + 1]), maxy = std::max(maxy, xy[2 * i + 1]);
    for (int y = int(std::floor(miny)); y <= int(std::ceil(maxy)); ++y) {
        double sy = y + 0.5;
        std::vector<double> xs;
        for (size_t i = 0; i < n; ++i) {
            double ax = xy[2 * i], ay = xy[2 * i + 1];
            double bx = xy[2 * ((i + 1) % n)], by = xy[2 * ((i + 1) % n) + 1];
            // An edge counts its upper end but not its lower one, so a corner right on the scan
            // line isn't counted twice and crossings stay paired. Level edges never pass, which
            // keeps by - ay from being zero.
            if ((ay <= sy && by > sy) || (by <= sy && ay > sy)) xs.push_back(ax + (sy - ay) / (by - ay) * (bx - ax));
        }
        std::sort(xs.begin(), xs.end());
        // The right end is left out, so two polygons sharing an edge don't paint the same pixel
        // twice: crossings at 2.4 and 6.6 fill 2 to 6.
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
            for (int x = int(std::lround(xs[k])); x < int(std::lround(xs[k + 1])); ++x) blend(x, y, c);
    }
}

void canvas::glow(double cx, double cy, double r, rgba c, double power) {
    for (int y = int(cy - r); y <= int(cy + r); ++y)
        for (int x = int(cx - r); x <= int(cx + r); ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
            if (d >= 1) continue;
            // Full at the centre and 0 at the radius; a higher power draws the light in. Halfway
            // out, power 2 leaves a quarter.
            double k = std::pow(1 - d, power);
            add(x, y, col(c.r, c.g, c.b, int(c.a * k)));
        }
}

// Blends rather than copies, so empty source pixels leave the target as it is and the target's
// clip rectangle holds.
void canvas::blit(const canvas& src, int dx, int dy) {
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            rgba s = src.px[size_t(y) * src.w + x];
            if (s.a) blend(dx + x, dy + y, s);
        }
}

void canvas::blit_scaled(const canvas& src, int dx, int dy, int dw, int dh) {
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            // Takes the nearest source pixel by integer division: 2 pixels stretched to 4 read 0,
            // 0, 1, 1.
            rgba s = src.get(x * src.w / dw, y * src.h / dh);
            if (s.a) blend(dx + x, dy + y, s);
        }
}

void canvas::noise(int x, int y, int rw, int rh, uint32_t seed, double amount) {
    for (int j = y; j < y + rh; ++j)
        for (int i = x; i < x + rw; ++i) {
            // Pixels are changed in place here without blend, so the clip test has to be made
            // again.
            if (i < cx1 || j < cy1 || i >= cx2 || j >= cy2) continue;
            rgba& p = at(i, j);
            if (!p.a) continue;
            // The grain hangs on canvas position and seed, not on the rectangle, so neighbouring
            // areas with one seed join without a seam. A hash of 0.75 with amount 0.2 gives 1.1, a
            // tenth of the way to white.
            double n = (hash01(uint32_t(i), uint32_t(j), seed) - 0.5) * 2 * amount;
            p = shade(p, 1.0 + n);
        }
}

void canvas::outline(rgba c) {
    // Edges are looked for in a copy; otherwise each outline pixel just set would count as picture
    // and the outline would spread.
    std::vector<rgba> copy = px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (copy[size_t(y) * w + x].a >= 128) continue;
            bool edge = false;
            for (int k = 0; k < 4 && !edge; ++k) {
                // k = 0 to 3 looks right, left, down and up. Diagonal neighbours don't count, so
                // the outline is one pixel wide with open corners.
                int nx = x + (k == 0) - (k == 1), ny = y + (k == 2) - (k == 3);
                if (nx >= 0 && ny >= 0 && nx < w && ny < h && copy[size_t(ny) * w + nx].a >= 128) edge = true;
            }
            if (edge) set(x, y, c);
        }
}

void canvas::flip_h() {
    for (int y = 0; y < h; ++y) std::reverse(px.begin() + size_t(y) * w, px.begin() + size_t(y + 1) * w);
}

// ---- text -------------------------------------------------------------

namespace {
// Guards the font cache and the SDL_ttf calls made while drawing. text_init and text_quit don't
// take it, so they belong before and after any threads that draw.
std::mutex font_mutex;
std::string font_path;
std::map<int, TTF_Font*> fonts;

// The caller must hold font_mutex. Size and weight share one key: 12 is 24 plain and 25 bold. A
// font that fails to open is cached as null and not tried again, so callers check for null.
TTF_Font* font_for(int size, bool bold) {
    int k = size * 2 + (bold ? 1 : 0);
    auto it = fonts.find(k);
    if (it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(font_path.c_str(), size);
    if (f && bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    fonts[k] = f;
    return f;
}
}  // namespace

bool text_init() {
    // Asks fontconfig for the font's file; when the command gives nothing, the fixed path below is
    // used.
    FILE* p = popen("fc-match -f '%{file}' 'IPAGothic' 2>/dev/null", "r");
    if (p) {
        char buf[1024] = {0};
        size_t n = fread(buf, 1, sizeof buf - 1, p);
        pclose(p);
        font_path.assign(buf, n);
    }
    if (font_path.empty()) font_path = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    if (TTF_Init() != 0) return false;
    // A trial opening, so a missing font is reported here once and not as text silently left out
    // later.
    TTF_Font* f = TTF_OpenFont(font_path.c_str(), 12);
    if (!f) {
        std::fprintf(stderr, "content: cannot open font %s: %s\n", font_path.c_str(), TTF_GetError());
        return false;
    }
    TTF_CloseFont(f);
    return true;
}

void text_quit() {
    // Fonts have to be closed before TTF_Quit; null entries stand for sizes that failed to open.
    for (auto& kv : fonts)
        if (kv.second) TTF_CloseFont(kv.second);
    fonts.clear();
    TTF_Quit();
}

int text_width(const std::string& s, int size, bool bold) {
    std::lock_guard<std::mutex> lock(font_mutex);
    TTF_Font* f = font_for(size, bold);
    int w = 0, h = 0;
    if (f && !s.empty()) TTF_SizeUTF8(f, s.c_str(), &w, &h);
    return w;
}

// Returns the width drawn, or 0 when nothing could be drawn. The glyphs are rendered in white and
// only their alpha is used, with the wanted colour put in while blending. The lock covers the font
// work alone, as the surface belongs to this call.
int text(canvas& cv, int x, int y, const std::string& s, int size, rgba c, bool bold) {
    if (s.empty()) return 0;
    SDL_Surface* surf;
    {
        std::lock_guard<std::mutex> lock(font_mutex);
        TTF_Font* f = font_for(size, bold);
        if (!f) return 0;
        surf = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
    }
    if (!surf) return 0;
    // The fixed pixel format puts alpha in the top byte of each 32-bit pixel, which the loop
    // relies on.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surf);
    if (!conv) return 0;
    // The font's line box has empty space above the glyphs; pull the text up
    // so that y is close to the top of the capitals.
    int lift = size / 8;
    for (int j = 0; j < conv->h; ++j) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + j * conv->pitch);
        for (int i = 0; i < conv->w; ++i) {
            int a = int(row[i] >> 24);
            if (a) cv.blend(x + i, y + j - lift, col(c.r, c.g, c.b, a * c.a / 255));
        }
    }
    int w = conv->w;
    SDL_FreeSurface(conv);
    return w;
}

// cx is the middle of the text, not its left edge. Eight copies shifted by one pixel form the
// edge, and the text itself has to come last to lie on top of them.
void text_outlined(canvas& cv, int cx, int y, const std::string& s, int size, rgba fg, rgba edge, bool bold) {
    int w = text_width(s, size, bold);
    int x = cx - w / 2;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) text(cv, x + dx, y + dy, s, size, edge, bold);
    text(cv, x, y, s, size, fg, bold);
}

// Makes the text smaller one size at a time until it fits, but never below 7, where it may still
// be wider than max_w. Each size tried stays in the font cache.
void text_fit(canvas& cv, int cx, int y, int max_w, const std::string& s, int size, rgba fg, rgba edge) {
    while (size > 7 && text_width(s, size) > max_w) --size;
    text_outlined(cv, cx, y, s, size, fg, edge);
}

// ---- writers ----------------------------------------------------------

namespace {
// Alpha below 128 becomes the key colour. A solid pixel that happens to match the key has its red
// moved by one, so it isn't taken for a transparent one.
rgba keyed(rgba p, rgba key) {
    if (p.a < 128) return key;
    rgba o = col(p.r, p.g, p.b);
    if (o.r == key.r && o.g == key.g && o.b == key.b) o.r = uint8_t(o.r ? o.r - 1 : 1);
    return o;
}

void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) { put16(b, v & 0xffff), put16(b, v >> 16); }

bool save(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the test, so the file is closed even after a short write, and buffered
    // data that fails to reach the disk counts as a failure.
    return std::fclose(f) == 0 && ok;
}
}  // namespace

bool write_bmp(const std::string& path, const canvas& cv, rgba key) {
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16.
    int stride = (cv.w * 3 + 3) & ~3;
    std::vector<uint8_t> b;
    b.reserve(54 + size_t(stride) * cv.h);
    b.push_back('B'), b.push_back('M');
    put32(b, 54 + uint32_t(stride) * cv.h);
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, uint32_t(cv.w));
    put32(b, uint32_t(cv.h));
    put16(b, 1);
    put16(b, 24);
    put32(b, 0);
    put32(b, uint32_t(stride) * cv.h);
    put32(b, 2835), put32(b, 2835), put32(b, 0), put32(b, 0);
    // The positive height in the header means the bottom row comes first.
    for (int y = cv.h - 1; y >= 0; --y) {
        for (int x = 0; x < cv.w; ++x) {
            rgba p = keyed(cv.px[size_t(y) * cv.w + x], key);
            b.push_back(p.b), b.push_back(p.g), b.push_back(p.r);
        }
        for (int k = cv.w * 3; k < stride; ++k) b.push_back(0);
    }
    return save(path, b);
}

bool write_tga(const std::string& path, const canvas& cv, rgba key) {
    std::vector<uint8_t> b;
    uint8_t head[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        uint8_t(cv.w), uint8_t(cv.w >> 8), uint8_t(cv.h), uint8_t(cv.h >> 8), 24, 0x20};
    b.insert(b.end(), head, head + 18);  // uncompressed true colour, top-left origin
    // Rows run from the top, as the header's last byte says, and unlike BMP rows they have no
    // padding.
    for (int y = 0; y < cv.h; ++y)
        for (int x = 0; x < cv.w; ++x) {
            rgba p = keyed(cv.px[size_t(y) * cv.w + x], key);
            b.push_back(p.b), b.push_back(p.g), b.push_back(p.r);
        }
    return save(path, b);
}
