#include "effects_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct point {
    double x, y;
};

// Distance from p to the segment a-b.
double to_segment(point p, point a, point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double u = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    u = std::clamp(u, 0.0, 1.0);
    return std::hypot(p.x - (a.x + u * dx), p.y - (a.y + u * dy));
}

// A jagged line from a to b: n pieces, each corner pushed aside by up to
// `jag` pixels (deterministic).
std::vector<point> jagged(point a, point b, int n, double jag, uint32_t seed) {
    std::vector<point> pts;
    const double nx = -(b.y - a.y), ny = b.x - a.x, nl = std::hypot(nx, ny);
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n;
        const double off = (i == 0 || i == n) ? 0 : (hash01(seed, uint32_t(i)) * 2 - 1) * jag;
        pts.push_back({a.x + t * (b.x - a.x) + off * nx / nl, a.y + t * (b.y - a.y) + off * ny / nl});
    }
    return pts;
}

struct stroke {
    std::vector<point> pts;
    double core, glow, strength;  // core half-width, glow reach, brightness 0..1
};

double to_stroke(point p, const stroke& s) {
    double d = 1e9;
    for (size_t i = 0; i + 1 < s.pts.size(); ++i) d = std::min(d, to_segment(p, s.pts[i], s.pts[i + 1]));
    return d;
}

// Light on black, added up from every stroke: white at the core, violet
// farther out, nothing past the glow.
void paint_strokes(canvas& c, const std::vector<stroke>& strokes, int keep_clear_rows) {
    for (int y = keep_clear_rows; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const point p{x + 0.5, y + 0.5};
            double core = 0, glow = 0;
            for (const stroke& s : strokes) {
                const double d = to_stroke(p, s);
                if (d < s.core) core = std::max(core, s.strength);
                else if (d < s.core + 1) core = std::max(core, s.strength * (s.core + 1 - d));
                if (d < s.glow) glow = std::max(glow, s.strength * std::pow(1 - d / s.glow, 1.6));
            }
            const int r = int(std::min(255.0, 255 * core + 150 * glow));
            const int g = int(std::min(255.0, 255 * core + 90 * glow));
            const int b = int(std::min(255.0, 255 * core + 255 * glow));
            if (std::max({r, g, b}) < 10) continue;  // left as the key
            c.at(x, y) = col(r, g, b);
        }
}

}  // namespace

void paint_thunder(canvas& c) {
    const double mid = c.h / 2.0;
    std::vector<stroke> strokes;
    stroke main;
    main.pts = jagged({0, mid}, {double(c.w), mid}, 40, 11, 905);
    main.core = 1.6;
    main.glow = 13;
    main.strength = 1.0;
    strokes.push_back(main);
    // Forks from some of the corners, thinner and dimmer, thrown forward.
    for (int k = 0; k < 9; ++k) {
        const int at = 3 + int(hash01(917, uint32_t(k)) * 34);
        const point from = main.pts[size_t(at)];
        const double side = hash01(918, uint32_t(k)) < 0.5 ? -1 : 1;
        const double len = 30 + 50 * hash01(919, uint32_t(k));
        const point to{from.x + len, std::clamp(from.y + side * (8 + 14 * hash01(920, uint32_t(k))), 4.0, c.h - 4.0)};
        stroke fork;
        fork.pts = jagged(from, to, 5, 4, 930 + uint32_t(k));
        fork.core = 0.7;
        fork.glow = 6;
        fork.strength = 0.65;
        strokes.push_back(fork);
    }
    paint_strokes(c, strokes, 1);
}

void paint_spark(canvas& cell, int k) {
    // Four rays and a round glow; the largest first.
    const double cx = cell.w / 2.0, cy = cell.h / 2.0;
    const double ray = 13 - 3 * k, round = 8 - 2 * k;
    for (int y = 0; y < cell.h; ++y)
        for (int x = 0; x < cell.w; ++x) {
            const double dx = std::fabs(x + 0.5 - cx), dy = std::fabs(y + 0.5 - cy);
            const double d = std::hypot(dx, dy);
            double v = 0;
            if (d < round) v = std::max(v, std::pow(1 - d / round, 1.3));
            // The rays: thin along each axis, fading to their tips.
            if (dy < 1.2 && dx < ray) v = std::max(v, (1 - dx / ray) * (1 - dy / 1.2));
            if (dx < 1.2 && dy < ray) v = std::max(v, (1 - dy / ray) * (1 - dx / 1.2));
            if (d < 2.2) v = 1;
            const int g = int(255 * std::min(1.0, v * 1.15));
            if (g < 12) continue;
            cell.at(x, y) = col(g, g, g);
        }
}

void paint_chain_mark(canvas& cell, int half, rgba colour) {
    static const rgba edge = col(14, 12, 20);
    text_outlined(cell, 8, 1, half == 0 ? "連" : "鎖", 14, colour, edge, true);
}
