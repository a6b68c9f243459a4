// Drawing kit of the content builder: an RGBA canvas with a few shape,
// gradient and text primitives, and writers for the BMP and TGA files the
// game loads. Everything is deterministic: noise comes from a hash of the
// pixel position and a seed, never from a clock.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

inline rgba col(int r, int g, int b, int a = 255) {
    auto c = [](int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return rgba{c(r), c(g), c(b), c(a)};
}
rgba mix(rgba x, rgba y, double t);
rgba shade(rgba c, double f);  // f < 1 darker, > 1 lighter (towards white)
rgba hsv(double h, double s, double v, int a = 255);

struct canvas {
    int w = 0, h = 0;
    std::vector<rgba> px;
    // Clip rectangle for all drawing (x1, y1 inclusive; x2, y2 exclusive).
    int cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;

    canvas() = default;
    canvas(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_), cx2(w_), cy2(h_) {}
    rgba& at(int x, int y) { return px[size_t(y) * w + x]; }
    rgba get(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return {};
        return px[size_t(y) * w + x];
    }
    void clip(int x, int y, int cw, int ch) { cx1 = x, cy1 = y, cx2 = x + cw, cy2 = y + ch; }
    void unclip() { cx1 = 0, cy1 = 0, cx2 = w, cy2 = h; }

    // Alpha-composites c over the pixel (source-over).
    void blend(int x, int y, rgba c);
    void blend_cov(int x, int y, rgba c, double coverage);
    void set(int x, int y, rgba c) {
        if (x >= cx1 && y >= cy1 && x < cx2 && y < cy2) at(x, y) = c;
    }
    void add(int x, int y, rgba c);  // additive colour, alpha = max

    void fill(rgba c);
    void rect(int x, int y, int rw, int rh, rgba c);
    void rect_outline(int x, int y, int rw, int rh, rgba c, int t = 1);
    void vgradient(int x, int y, int rw, int rh, rgba top, rgba bottom);
    void hgradient(int x, int y, int rw, int rh, rgba left, rgba right);
    void round_rect(int x, int y, int rw, int rh, int radius, rgba c);
    void ellipse(double cx, double cy, double rx, double ry, rgba c);
    void ellipse_outline(double cx, double cy, double rx, double ry, double t, rgba c);
    // Ellipse shaded from a light spot at the upper left: a cheap ball look.
    void ball(double cx, double cy, double rx, double ry, rgba c);
    void line(double x1, double y1, double x2, double y2, double t, rgba c);
    void polygon(const std::vector<double>& xy, rgba c);
    void glow(double cx, double cy, double r, rgba c, double power = 2.0);  // additive radial
    void blit(const canvas& src, int dx, int dy);  // source-over
    void blit_scaled(const canvas& src, int dx, int dy, int dw, int dh);
    // Darkens or lightens pixels by a hash of their position.
    void noise(int x, int y, int rw, int rh, uint32_t seed, double amount);
    // Adds a one-pixel dark outline around every opaque region.
    void outline(rgba c);
    void flip_h();
};

uint32_t hash32(uint32_t x);
double hash01(uint32_t a, uint32_t b, uint32_t c = 0);

// Text through SDL2_ttf with the IPA Gothic font. Sizes are pixel heights.
bool text_init();
void text_quit();
// Draws UTF-8 text with its top-left at (x, y); returns the width drawn.
int text(canvas& cv, int x, int y, const std::string& s, int size, rgba c, bool bold = false);
int text_width(const std::string& s, int size, bool bold = false);
// Centred text with an outline of the given colour.
void text_outlined(canvas& cv, int cx, int y, const std::string& s, int size, rgba fg, rgba edge,
                   bool bold = false);
// Text fitted into a width: the size shrinks until it fits (down to 7 px).
void text_fit(canvas& cv, int cx, int y, int max_w, const std::string& s, int size, rgba fg, rgba edge);

// Writers. Pixels with alpha below 128 become the colour key; opaque pixels
// that happen to equal the key are nudged by one step so they stay visible.
bool write_bmp(const std::string& path, const canvas& cv, rgba key);
bool write_tga(const std::string& path, const canvas& cv, rgba key);
