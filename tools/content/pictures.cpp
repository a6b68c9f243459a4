// Every picture other than the character sprites: map tiles, items, traps,
// icons, figures, windows and cursors, effects, particles, event tiles and
// the front-end screens.
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "builder.h"
#include "effects_art.h"

namespace {

// Draws pictures from code alone. paint_picture looks the row's file name up in a table that
// painters() fills once, gives the painter found there a blank canvas of the row's size, and fits
// the result to that size if the painter changed it. Sheets mostly go through cell_each, so the
// helpers work in the coordinates of one cell and choose their subject by cell number. Variation
// comes from hash01 with fixed seeds, so a picture comes out the same each time. The painters
// change nothing shared, which lets several run at once on different canvases.
const rgba ink = col(14, 12, 20);
const rgba white = col(250, 250, 250);
const rgba gold = col(240, 200, 90);

using painter = std::function<void(const picture_row&, canvas&)>;

// ---- shared pieces ----------------------------------------------------

void cell_each(const picture_row& r, canvas& c, const std::function<void(int, canvas&)>& f) {
    // Cells are numbered along the rows: with 4 across, cell 6 goes to column 2 of row 1. Each is
    // drawn on a fresh canvas, so nothing carries over from the cell before, and grid places past
    // r.cells stay blank.
    for (int k = 0; k < r.cells; ++k) {
        canvas cell(r.cell_w, r.cell_h);
        f(k, cell);
        c.blit(cell, (k % r.across) * r.cell_w, (k / r.across) * r.cell_h);
    }
}

// Window sheets: cell 0 the frame (inside left transparent), cell 1 the background.
void window_frame(canvas& c, int x, int y, int w, int h) {
    // Three nested shapes, at insets 0, 2 and 3, leave thin rims of pale, brown and gold around
    // the edge. The cut below then removes the middle, which these shapes fill completely.
    c.round_rect(x, y, w, h, 8, col(200, 190, 150));
    c.round_rect(x + 2, y + 2, w - 4, h - 4, 6, col(90, 70, 40));
    c.round_rect(x + 3, y + 3, w - 6, h - 6, 5, gold);
    // cut the inside back to transparent
    for (int j = y + 6; j < y + h - 6; ++j)
        for (int i = x + 6; i < x + w - 6; ++i) c.at(i, j) = rgba{};
    // The line and the corner studs have to come after the cut: a stud is centred 7 pixels in with
    // a radius of 5, so it reaches past the cut's start at 6 and would lose its inner part.
    c.rect_outline(x + 5, y + 5, w - 10, h - 10, col(60, 50, 30));
    for (int k = 0; k < 4; ++k) {
        // k % 2 picks the right side and k / 2 the bottom, so k = 2 is the lower left corner.
        int cx = k % 2 ? x + w - 7 : x + 7, cy = k / 2 ? y + h - 7 : y + 7;
        c.ellipse(cx, cy, 5, 5, col(90, 70, 40));
        c.ellipse(cx, cy, 3.5, 3.5, col(120, 200, 255));
        c.ellipse(cx - 1, cy - 1, 1.2, 1.2, white);
    }
}

void window_back(canvas& c, int x, int y, int w, int h) {
    // The white rounded shape serves as a mask: wherever it left some alpha, the gradient's colour
    // replaces it, and the corners outside it stay empty. It is built on its own canvas so that
    // pixels already on c are not mistaken for the mask.
    canvas b(w, h);
    b.round_rect(2, 2, w - 4, h - 4, 7, col(255, 255, 255));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (b.at(i, j).a) {
                // Runs from 0 at the top towards 1 at the bottom; in a window 96 high, row 48
                // gives 0.5, the middle of the two blues.
                double t = double(j) / h;
                b.at(i, j) = mix(col(30, 40, 110), col(10, 14, 50), t);
            }
    b.noise(0, 0, w, h, 77, 0.04);
    c.blit(b, x, y);
}

// Writes straight to the sheet instead of using cell_each: the frame at the top and the background
// one cell height below it. The sheet must therefore be one cell wide and at least two cells high.
void window_sheet(const picture_row& r, canvas& c) {
    window_frame(c, 0, 0, r.cell_w, r.cell_h);
    window_back(c, 0, r.cell_h, r.cell_w, r.cell_h);
}

// Cursor sheets. A cursor is drawn over the text it marks, and the windows
// put it on exactly the text's cells: a 32-pixel row of 32-pixel glyphs.
// Their ink never reaches a cell's top row, nor the two outer columns of its
// bottom row, and only a few symbols touch its outer columns; so a cursor is
// a bracket on the cell's very edge: the whole top row, both outer columns,
// and the two outer pixels of the bottom row at each end. Everything inside
// stays see-through; the colour says still or lively.
void edge_frame(canvas& c, int y, int w, int h, rgba top, rgba bottom) {
    // Starts at column 1 and ends at w - 2, while the sides begin at row 1, so the two top corner
    // pixels are left untouched.
    for (int i = 1; i < w - 1; ++i) {
        // The highlight is strongest where t is 0.18, with a factor of 1.35, and has almost gone a
        // third of the width farther on. For a cell 32 wide it peaks between columns 5 and 6.
        double t = double(i) / (w - 1);
        double glint = 1.0 + 0.35 * std::exp(-std::pow((t - 0.18) * 9.0, 2));  // a highlight near the left
        c.at(i, y) = shade(top, glint);
    }
    for (int j = 1; j < h; ++j) {
        // Dividing by h - 1 makes the last row exactly the bottom colour. With h = 1 the loop does
        // not run, so there is no division by zero.
        rgba side = mix(top, bottom, double(j) / (h - 1));
        c.at(0, y + j) = side;
        c.at(w - 1, y + j) = side;
    }
    // The sides have already painted columns 0 and w - 1 of this row; these two pixels widen each
    // foot to two.
    c.at(1, y + h - 1) = bottom;
    c.at(w - 2, y + h - 1) = bottom;
}

void cursor_sheet(const picture_row& r, canvas& c) {
    const int w = r.cell_w, h = r.cell_h;
    // The same frame twice, the second one a cell height lower, so that only the colour changes
    // between the two states.
    edge_frame(c, 0, w, h, col(190, 200, 230), col(110, 120, 160));  // still
    edge_frame(c, h, w, h, col(255, 236, 130), col(255, 150, 40));   // lively
}

// The settings marks: cell 0 shows the value that is set, cell 1 is the
// cursor. The mark overlines its option and hangs a little down at both
// ends, so the cursor's frame over it still tells the two apart.
void settings_mark_sheet(const picture_row& r, canvas& c) {
    const int w = r.cell_w, h = r.cell_h;
    const rgba mark = col(120, 210, 255), deep = col(60, 130, 230);
    // The weight is 0 in the middle and close to 1 at both ends, so the line is light at its
    // centre and deepens outwards.
    for (int i = 1; i < w - 1; ++i) c.at(i, 0) = mix(mark, deep, std::fabs(double(i) / (w - 1) - 0.5) * 2);
    // The hanging ends stop at half height, where edge_frame's sides run the full height. In a
    // 32-pixel cell they cover rows 1 to 15.
    for (int j = 1; j < h / 2; ++j) {
        c.at(0, j) = mix(mark, deep, double(j) / (h / 2));
        c.at(w - 1, j) = c.at(0, j);
    }
    edge_frame(c, h, w, h, col(255, 236, 130), col(255, 150, 40));
}

// ts wraps round after six themes, but terrain is used as it is and has to be 0 to 5, in the order
// of the columns below.
rgba theme_colour(int ts, int terrain) {
    // wall, face, water, edge, floor, corridor
    static const int pal[6][6][3] = {
        {{96, 70, 50}, {140, 104, 70}, {50, 100, 190}, {70, 130, 200}, {196, 170, 120}, {160, 132, 96}},  // earth cave
        {{40, 96, 50}, {70, 130, 60}, {40, 140, 150}, {70, 170, 170}, {120, 180, 90}, {170, 150, 100}},  // spirit forest
        {{80, 84, 100}, {130, 134, 150}, {40, 80, 170}, {60, 110, 190}, {170, 170, 180}, {130, 130, 140}},  // stone hall
        {{70, 40, 100}, {120, 70, 160}, {60, 30, 110}, {90, 60, 150}, {90, 80, 120}, {70, 60, 90}},  // lost depths
        {{150, 190, 220}, {190, 225, 245}, {40, 110, 200}, {110, 170, 230}, {225, 235, 245}, {140, 160, 185}},  // ice cave
        {{100, 30, 30}, {150, 50, 40}, {230, 90, 20}, {250, 150, 40}, {110, 70, 70}, {80, 50, 50}},  // demon ruins
    };
    const int* p = pal[ts % 6][terrain];
    return col(p[0], p[1], p[2]);
}

// Coordinates are written for a 64 x 64 canvas. The terrain numbers are the palette's columns, and
// seed fixes the details, so the lit and the unlit tile look alike only if they are given the same
// seed.
void paint_tile(canvas& c, int ts, int terrain, bool lit, uint32_t seed) {
    rgba base = theme_colour(ts, terrain);
    c.fill(base);
    switch (terrain) {
        case 0:  // wall seen from above: dark rock mass with chunks and cracks
            // Fills again with a darker tone, so that the chunks drawn next stand out from the
            // gaps between them.
            c.fill(shade(base, 0.55));
            for (int k = 0; k < 7; ++k) {
                // The last argument of hash01 asks for another value for the same chunk: centre x,
                // centre y and the two radii, which come out as 8 to 14 across and 6 to 10 down.
                double x = hash01(seed, k) * 64, y = hash01(seed, k, 1) * 64;
                c.ball(x, y, 8 + 6 * hash01(seed, k, 2), 6 + 4 * hash01(seed, k, 3), shade(base, 0.9));
            }
            c.noise(0, 0, 64, 64, seed, 0.12);
            // The cracks use arguments 9 to 12, apart from the chunks' 0 to 3, so their ends do
            // not line up with the chunk centres.
            for (int k = 0; k < 3; ++k)
                c.line(hash01(seed, k, 9) * 64, hash01(seed, k, 10) * 64, hash01(seed, k, 11) * 64, hash01(seed, k, 12) * 64, 1.2, shade(base, 0.35));
            break;
        case 1:  // wall face: courses of blocks, lit top edge
            for (int row = 0; row < 4; ++row) {
                // The four courses start at 8, 22, 36 and 50 and are 14 high, which fills the tile
                // down to 64. Odd ones are shifted by half a block.
                int y = 8 + row * 14, off = row % 2 ? 16 : 0;
                // A shifted course starts at x = -16, outside the tile, so that a half block shows
                // at the left edge and another at the right.
                for (int x = -off; x < 64; x += 32) {
                    c.round_rect(x + 1, y + 1, 30, 12, 2, shade(base, 0.95 + 0.1 * hash01(seed, x + 40, row)));
                }
                c.rect(0, y, 64, 1, shade(base, 0.6));
            }
            c.rect(0, 0, 64, 8, shade(base, 0.75));
            c.rect(0, 6, 64, 2, shade(base, 1.3));
            c.noise(0, 0, 64, 64, seed, 0.08);
            if (ts == 1) for (int k = 0; k < 4; ++k) c.ellipse(8 + k * 16, 4, 9, 6, col(50, 120, 50));
            break;
        case 2:
        case 3: {  // water and water edge
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    // w lies between 0 and 1, so the brightness swings from 0.85 to 1.15. The
                    // phase changes with every band of 8 rows, which breaks the waves up instead
                    // of letting them run straight across the tile.
                    double w = std::sin((x + y * 0.5) * 0.35 + hash01(seed, y / 8) * 3) * 0.5 + 0.5;
                    c.at(x, y) = shade(base, 0.85 + 0.3 * w);
                }
            for (int k = 0; k < 5; ++k) {
                // Ripples are centred 4 to 60 pixels in and reach 5 pixels to either side.
                double x = hash01(seed, k) * 56 + 4, y = hash01(seed, k, 5) * 56 + 4;
                c.line(x - 5, y, x + 5, y, 1.5, shade(base, 1.5));
            }
            if (terrain == 3) {
                // shore: the floor's colour in a wavy band with foam along it
                rgba shore = theme_colour(ts, 4);
                for (int x = 0; x < 64; ++x) {
                    // The band's depth wanders between 11 and 17 rows. Floor colour fills the rows
                    // above h, the next three are foam, and the water drawn earlier stays visible
                    // below. The band lies along the top of the tile.
                    int h = 14 + int(3 * std::sin(x * 0.3 + seed));
                    for (int y = 0; y < h; ++y) c.at(x, y) = shade(shore, 0.95);
                    for (int y = h; y < h + 3; ++y) c.at(x, y) = col(235, 245, 255);
                }
            }
            break;
        }
        case 4: {  // room floor: paving stones
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    // Each stone has its own brightness, 0.92 to 1.06 of the base; the strip along
                    // its top is lighter still and makes it look raised.
                    rgba t = shade(base, 0.92 + 0.14 * hash01(seed, i, j));
                    c.rect(i * 32 + 1, j * 32 + 1, 30, 30, t);
                    c.rect(i * 32 + 1, j * 32 + 1, 30, 2, shade(t, 1.15));
                }
            // The grooves belong at 0, 32 and 64, but 64 is already outside the tile, so the last
            // one is moved in to 63.
            for (int k = 0; k <= 64; k += 32) c.rect(k == 64 ? 63 : k, 0, 1, 64, shade(base, 0.7)), c.rect(0, k == 64 ? 63 : k, 64, 1, shade(base, 0.7));
            c.noise(0, 0, 64, 64, seed, 0.06);
            // Root and tip use the same two hash values, so a blade keeps its shape, 2 to the
            // right and 5 up, wherever it lands.
            if (ts == 1) for (int k = 0; k < 6; ++k) c.line(hash01(seed, k) * 60, hash01(seed, k, 1) * 60, hash01(seed, k) * 60 + 2, hash01(seed, k, 1) * 60 - 5, 1.5, col(70, 140, 60));
            break;
        }
        default: {  // corridor: packed ground with pebbles
            c.noise(0, 0, 64, 64, seed, 0.12);
            for (int k = 0; k < 10; ++k) {
                double x = hash01(seed, k, 7) * 60 + 2, y = hash01(seed, k, 8) * 60 + 2;
                // A dark oval with a smaller light one half a pixel up and to the left reads as a
                // pebble lit from that side.
                c.ellipse(x, y, 2.5, 1.8, shade(base, 0.75));
                c.ellipse(x - 0.5, y - 0.5, 1.2, 0.8, shade(base, 1.2));
            }
            c.rect(0, 0, 2, 64, shade(base, 0.85)), c.rect(62, 0, 2, 64, shade(base, 0.85));
        }
    }
    // Comes last and covers the whole canvas, so the unlit tile is the finished picture darkened
    // and drawn a quarter of the way towards dark blue, with the same details as the lit one.
    if (!lit) {
        for (rgba& p : c.px) p = mix(shade(p, 0.5), col(20, 24, 50), 0.25);
    }
}

// ---- item icons -------------------------------------------------------

// An arrow in flight along keypad direction d (7 8 9 on top, 5 is a point).
void paint_flying_arrow(canvas& c, int d) {
    // The column of the key gives dx and its row gives dy, with y growing downwards. For d = 9
    // that is 8 % 3 - 1 = 1 and 1 - 8 / 3 = -1, up and to the right; d = 1 gives -1 and 1, down
    // and to the left.
    double dx = (d - 1) % 3 - 1, dy = 1 - (d - 1) / 3;
    double len = std::hypot(dx, dy);
    // Key 5 has no direction. It has to leave here, because the division by len below would be by
    // zero.
    if (len == 0) {
        c.ball(32, 32, 5, 5, col(230, 230, 240));
        c.outline(ink);
        return;
    }
    // Scaled to length 1, so that diagonal arrows are as long as straight ones.
    dx /= len, dy /= len;
    double px = -dy, py = dx;  // across the shaft
    double tx = 32 + dx * 24, ty = 32 + dy * 24, bx = 32 - dx * 22, by = 32 - dy * 22;
    // The shaft stops 6 pixels short of the tip; the head is 12 long and covers its end, so no
    // square end sticks out in front.
    c.line(bx, by, tx - dx * 6, ty - dy * 6, 3, col(170, 120, 60));
    c.polygon({tx, ty, tx - dx * 12 + px * 7, ty - dy * 12 + py * 7, tx - dx * 12 - px * 7, ty - dy * 12 - py * 7},
              col(225, 230, 240));
    for (int f = 0; f < 2; ++f) {
        // Two pairs of feathers start 4 and 10 pixels up from the tail, and each one slants back
        // and away from the shaft.
        double fx = bx + dx * (4 + f * 6), fy = by + dy * (4 + f * 6);
        c.line(fx, fy, fx - dx * 6 + px * 7, fy - dy * 6 + py * 7, 2, col(230, 70, 60));
        c.line(fx, fy, fx - dx * 6 - px * 7, fy - dy * 6 - py * 7, 2, col(230, 70, 60));
    }
    c.outline(ink);
}

// Page arrows of the list windows: a large pair stepping through eight
// phases and a small pair through four, pointing back (left) and on (right).
// The large marks stand over the letter they mark (the current element of
// the skill list, the current job group): drawn in a 32 x 32 cell whose
// middle 16 x 16 is the letter, one points down at it from above, the other
// up from below, swaying towards it; the letters beside it stay clear.
void paint_letter_mark(canvas& c, bool below, double phase) {
    // sway moves between 0 and 2. The upper mark's point is then at 6 to 8 and the lower one's at
    // 24 to 26, so both fills stay out of rows 8 to 23, where the letter stands. A larger sway
    // brings both points nearer to it.
    double sway = 1 + std::sin(phase * 2 * M_PI);
    rgba fill = mix(col(255, 240, 140), col(255, 180, 60), 0.5 + 0.5 * std::sin(phase * 2 * M_PI));
    if (below) c.polygon({16, 26 - sway, 10, 32 - sway, 22, 32 - sway}, fill);
    else c.polygon({16, 6 + sway, 10, sway, 22, sway}, fill);
    c.outline(ink);
}

void paint_page_arrow(canvas& c, bool right, double size, double phase) {
    // s mirrors the arrow: added sway and the point both go the way it faces. With size 6 and
    // phase 0.25 the right arrow is centred at 19, its point at 25 and its back at 15.4.
    double s = right ? 1 : -1;
    double shift = 3.0 * std::sin(phase * 2 * M_PI);
    double cx = 16 + s * shift, cy = 16;
    rgba fill = mix(col(255, 240, 140), col(255, 180, 60), 0.5 + 0.5 * std::sin(phase * 2 * M_PI));
    c.polygon({cx + s * size, cy, cx - s * size * 0.6, cy - size, cx - s * size * 0.6, cy + size}, fill);
    c.outline(ink);
}

// Draws one item category for a 64 x 64 cell without an outline, so that the caller can add the
// outline or put the icon on something else. A number without its own case gets the sealed box.
void paint_category_icon(canvas& c, int cat) {
    double cx = 32, cy = 34;
    switch (cat) {
        case 0:  // staff
            c.line(18, 54, 44, 16, 5, col(150, 100, 50));
            c.ball(46, 14, 7, 7, col(120, 200, 255));
            c.glow(46, 14, 12, col(140, 200, 255, 200));
            break;
        case 1:  // ring
            c.ellipse_outline(cx, cy + 6, 15, 13, 5, col(240, 200, 80));
            c.ball(cx, cy - 9, 7, 6, col(230, 60, 90));
            break;
        case 2:  // magic stone
            c.polygon({cx, 10, cx + 16, 30, cx + 8, 54, cx - 8, 54, cx - 16, 30}, col(140, 80, 220));
            c.polygon({cx, 14, cx + 8, 30, cx, 50, cx - 8, 30}, col(200, 160, 255));
            c.glow(cx, 30, 18, col(180, 120, 255, 160));
            break;
        case 3:  // grass
            // Five blades fan out from one clump: the roots are 3 pixels apart, the tips 9. Outer
            // blades are shorter and darker; for k = 2 the blade runs from (38, 54) to (50, 30)
            // with a green of 140.
            for (int k = -2; k <= 2; ++k) c.line(cx + k * 3, 54, cx + k * 9, 18 + std::abs(k) * 6, 4, col(60, 170 - std::abs(k) * 15, 60));
            c.ellipse(cx, 54, 12, 4, col(110, 80, 50));
            break;
        case 4:  // scroll
            c.round_rect(14, 18, 36, 30, 3, col(240, 225, 180));
            c.ball(14, 33, 5, 16, col(180, 140, 90));
            c.ball(50, 33, 5, 16, col(180, 140, 90));
            for (int k = 0; k < 4; ++k) c.line(22, 24 + k * 6, 42, 24 + k * 6, 1.2, col(120, 100, 70));
            c.ellipse(32, 44, 4, 3, col(200, 40, 40));
            break;
        case 5:  // arrows
            for (int k = 0; k < 3; ++k) {
                // Shifts the same arrow by -7, 0 and 7 pixels, so the bundle stays centred in the
                // cell.
                double o = k * 7 - 7;
                c.line(14 + o, 52, 46 + o, 16, 2.5, col(170, 130, 80));
                c.polygon({46 + o, 16, 40 + o, 18, 44 + o, 22}, col(200, 210, 220));
                c.polygon({14 + o, 52, 12 + o, 44, 19 + o, 50}, col(240, 240, 240));
            }
            break;
        case 6:  // meat
            c.ball(cx - 2, cy, 17, 13, col(190, 80, 60));
            c.ellipse(cx - 4, cy - 3, 9, 6, col(230, 130, 110));
            c.line(cx + 12, cy + 8, cx + 24, cy + 18, 5, col(240, 235, 220));
            c.ellipse(cx + 25, cy + 19, 4, 4, col(240, 235, 220));
            break;
        case 7:  // mana: a glowing flask
            c.ball(cx, cy + 8, 14, 14, col(80, 140, 255));
            c.rect(int(cx - 4), 14, 8, 12, col(200, 220, 240));
            c.rect(int(cx - 5), 11, 10, 4, col(160, 110, 70));
            c.glow(cx, cy + 8, 18, col(120, 180, 255, 150));
            break;
        case 8:  // bread
            c.ball(cx, cy + 4, 20, 12, col(220, 160, 80));
            for (int k = -1; k <= 1; ++k) c.line(cx + k * 9 - 3, cy - 2, cx + k * 9 + 3, cy + 6, 2, col(160, 100, 40));
            break;
        case 9:  // coins
            for (int k = 0; k < 3; ++k) {
                // The coins climb from (24, 44) over (32, 37) to (40, 30), the lowest first, so
                // that each later one lies on top of the one before. The dark oval 2 pixels lower
                // shows as the coin's rim.
                double x = cx - 8 + k * 8, y = cy + 10 - k * 7;
                c.ellipse(x, y + 2, 13, 7, col(170, 120, 30));
                c.ellipse(x, y, 13, 7, col(250, 210, 70));
                c.ellipse(x, y, 8, 4, col(255, 235, 140));
            }
            break;
        case 10:  // orb
            c.ball(cx, cy, 17, 17, col(80, 220, 200));
            c.glow(cx, cy, 24, col(120, 255, 230, 140));
            c.ellipse(cx - 6, cy - 6, 4, 3, white);
            break;
        default:  // special: a sealed box
            c.round_rect(16, 22, 32, 28, 3, col(150, 100, 60));
            c.rect(16, 32, 32, 3, gold);
            c.rect(30, 22, 4, 28, gold);
            break;
    }
}

void paint_stairs(canvas& c, bool alt) {
    c.rect(6, 6, 52, 52, col(40, 32, 30));
    for (int k = 0; k < 5; ++k) {
        // Each step is 9 lower, 4 narrower and darker than the one before, so the flight seems to
        // sink away from the viewer. The last one starts at (18, 46), is 28 wide, and has fallen
        // from a red of 190 to 90 in the plain version.
        int y = 10 + k * 9;
        rgba s = alt ? col(150 - k * 18, 150 - k * 18, 200 - k * 20) : col(190 - k * 25, 170 - k * 22, 130 - k * 18);
        c.rect(10 + k * 2, y, 44 - k * 4, 8, s);
        c.rect(10 + k * 2, y, 44 - k * 4, 2, shade(s, 1.25));
    }
    c.rect_outline(5, 5, 54, 54, col(220, 200, 150), 2);
    c.polygon({26, 50, 38, 50, 32, 58}, col(255, 240, 120));
}

void paint_magic_circle(canvas& c) {
    c.glow(32, 32, 30, col(120, 160, 255, 180));
    c.ellipse_outline(32, 32, 26, 26, 2.5, col(180, 220, 255));
    c.ellipse_outline(32, 32, 18, 18, 1.5, col(180, 220, 255));
    for (int k = 0; k < 6; ++k) {
        // Joins each of six points on the inner ring with the second one after it, 120 degrees on.
        // The six lines make two triangles laid over each other, a six-pointed star.
        double a1 = k * M_PI / 3, a2 = a1 + 2 * M_PI / 3;
        c.line(32 + 18 * std::cos(a1), 32 + 18 * std::sin(a1), 32 + 18 * std::cos(a2), 32 + 18 * std::sin(a2), 1.5, col(220, 240, 255));
    }
    text(c, 24, 24, "転", 16, col(255, 255, 200));
}

void paint_ice_block(canvas& c, int size) {
    // The shape is designed for 64 pixels and scaled as a whole, line widths included, so a size
    // of 64 draws the numbers as written.
    double s = size / 64.0;
    c.polygon({8 * s, 14 * s, 30 * s, 4 * s, 56 * s, 12 * s, 60 * s, 44 * s, 36 * s, 60 * s, 6 * s, 50 * s}, col(150, 210, 250, 230));
    c.polygon({14 * s, 18 * s, 30 * s, 10 * s, 48 * s, 16 * s, 32 * s, 26 * s}, col(230, 250, 255, 240));
    c.line(30 * s, 26 * s, 36 * s, 56 * s, 1.5 * s, col(240, 255, 255));
    c.line(12 * s, 44 * s, 56 * s, 40 * s, 1 * s, col(200, 240, 255));
}

void paint_trap(canvas& c, int t) {
    // a floor plate with the trap's sign
    c.round_rect(8, 12, 48, 44, 6, col(70, 60, 60));
    c.round_rect(10, 14, 44, 40, 5, col(110, 100, 96));
    c.noise(10, 14, 44, 40, uint32_t(t), 0.1);
    // sign and hue are both picked by t, which therefore has to be 0 to 9. A new trap needs an
    // entry in each of them.
    static const char* sign[10] = {"爆", "毒", "麻", "眠", "混", "ワ", "封", "腐", "穴", "外"};
    static const int hue[10] = {15, 110, 55, 230, 320, 270, 200, 80, 0, 180};
    rgba m = hsv(hue[t], 0.75, 0.95);
    // Trap 8 gets two dark ovals, a pit, and trap 5 a pair of rings; the others share a tinted
    // disc with a bright rim. The sign is written over all three kinds afterwards.
    if (t == 8) {
        c.ellipse(32, 36, 18, 14, col(20, 16, 16));
        c.ellipse(32, 34, 16, 11, col(5, 4, 4));
    } else if (t == 5) {
        c.ellipse_outline(32, 34, 16, 14, 2, m);
        c.ellipse_outline(32, 34, 9, 8, 2, m);
    } else {
        c.ellipse(32, 34, 17, 15, shade(m, 0.45));
        c.ellipse_outline(32, 34, 17, 15, 2, m);
    }
    text_outlined(c, 32, 26, sign[t], 18, shade(m, 1.4), ink, true);
}

// ---- small icons --------------------------------------------------------

void paint_status_icon(canvas& c, int k) {
    struct ic {
        const char* ch;
        int hue;
        double sat;
    };
    static const ic icons[32] = {
        {"魅", 330, .6}, {"毒", 110, .8}, {"麻", 55, .8},  {"眠", 230, .6}, {"混", 290, .6}, {"狂", 0, .8},
        {"・", 0, 0},    {"能", 180, .3}, {"ス", 200, .3}, {"物", 35, .6},  {"魔", 250, .7}, {"力", 10, .7},
        {"溜", 40, .8},  {"魔", 250, .2}, {"力", 10, .2},  {"魔", 270, .5}, {"物", 30, .5}, {"光", 60, .4},
        {"Ｍ", 200, .7}, {"連", 140, .6}, {"無", 50, .9},  {"3", 0, .9},    {"2", 20, .9},  {"1", 40, .9},
        {"速", 170, .8}, {"反", 300, .7}, {"", 0, 0},      {"", 0, 0},      {"", 0, 0},     {"", 0, 0},
        {"王", 45, .9},  {"死", 270, .3},
    };
    // k picks a row of the table directly, so it must be 0 to 31, and moving an entry changes
    // which cell shows it.
    const ic& i = icons[k];
    if (k >= 26 && k <= 29) {
        // The item-name marks sit over the lower half of the list's first
        // cell, where a cursor's left side and bottom corners run: they keep
        // their left column and bottom row clear.
        static const char* const sign[4] = {"Ｅ", "呪", "予", "臭"};
        // Both small tables start at cell 26, hence the k - 26 below; k = 28 takes entry 2.
        static const int hue[4] = {45, 285, 200, 100};
        c.round_rect(1, 0, 15, 15, 4, ink);
        c.round_rect(2, 1, 13, 13, 3, hsv(hue[k - 26], 0.75, 0.8));
        text_outlined(c, 9, 1, sign[k - 26], 11, white, ink, true);
        // Wipes column 0 and row 15 once everything else is drawn. Done earlier, the outline of
        // the sign could put ink back into them.
        for (int j = 0; j < 16; ++j) c.at(0, j) = rgba{}, c.at(j, 15) = rgba{};
        return;
    }
    // Weakly coloured icons, those under 0.35 saturation, also get a lower brightness of 0.5. At
    // 0.8 they would be a pale grey on which the white sign is hard to read.
    rgba b = hsv(i.hue, i.sat, i.sat < 0.35 ? 0.5 : 0.8);
    c.round_rect(0, 0, 16, 16, 4, ink);
    c.round_rect(1, 1, 14, 14, 3, b);
    // Cells 10 and 13 share one sign, as do 11 and 14, so the triangle is what tells the raised
    // one from the lowered. It is drawn before the sign, which stays readable on top.
    if (k == 13 || k == 14) c.polygon({4, 10, 12, 10, 8, 14}, white);  // down marks
    if (k == 10 || k == 11) c.polygon({4, 5, 12, 5, 8, 1}, white);     // up marks
    text_outlined(c, 8, 2, i.ch, 11, white, ink, true);
}

// ---- effect sheets -------------------------------------------------------

// A burst of fire or magic: frame t in [0, 1], drawn centred in a cell.
void paint_burst(canvas& c, double t, rgba inner, rgba outer, uint32_t seed, int rays) {
    double cx = c.w / 2.0, cy = c.h / 2.0, R = c.w / 2.0 - 2;
    // The square root makes the burst open quickly and then slow down: a quarter of the way
    // through it is already at half its growth. fade drops evenly from 1 to 0.2.
    double grow = std::sqrt(t), fade = 1.0 - 0.8 * t;
    // The outer glow grows from 0.3 to the full radius, the inner one from 0.2 to 0.6. The inner
    // fades with the square, down to 0.04 at the end, so the bright heart dies first and leaves
    // the outer colour.
    c.glow(cx, cy, R * (0.3 + 0.7 * grow), col(outer.r, outer.g, outer.b, int(255 * fade)), 1.5);
    c.glow(cx, cy, R * (0.2 + 0.4 * grow), col(inner.r, inner.g, inner.b, int(255 * fade * fade)), 1.2);
    for (int k = 0; k < rays; ++k) {
        // Angle and length depend on seed and k but not on t, so a ray keeps its direction from
        // frame to frame and just grows. Without that the rays would jump about as the sheet
        // plays.
        double a = hash01(seed, k) * 2 * M_PI, len = R * (0.3 + 0.7 * grow) * (0.6 + 0.4 * hash01(seed, k, 1));
        double r0 = len * 0.5;
        // A ray is a row of small overlapping glows 2 pixels apart, over its outer half; the
        // middle is already lit by the two glows above.
        for (double s = r0; s < len; s += 2)
            c.glow(cx + s * std::cos(a), cy + s * std::sin(a), 3 + 4 * fade, col(inner.r, inner.g, inner.b, int(200 * fade)));
    }
}

void paint_ring(canvas& c, double t, rgba colour, int sides) {
    double cx = c.w / 2.0, cy = c.h / 2.0, R = (c.w / 2.0 - 4);
    // Rises from 0.2 at the start to 1 at half time and falls back to 0.2, so the effect swells
    // and fades evenly.
    double a = 0.2 + 0.8 * (1.0 - std::fabs(t * 2 - 1));
    // The factor of 1.5 is cut off at full strength, which holds the rings fully opaque from about
    // t = 0.29 to 0.71 instead of at a single moment.
    rgba cc = col(colour.r, colour.g, colour.b, int(255 * std::min(1.0, a * 1.5)));
    // The height is half the width, so the rings look like circles lying on the ground. They grow
    // from half size to full size.
    c.ellipse_outline(cx, cy, R * (0.5 + 0.5 * t), R * (0.5 + 0.5 * t) * 0.5, 3, cc);
    c.ellipse_outline(cx, cy, R * 0.8 * (0.5 + 0.5 * t), R * 0.4 * (0.5 + 0.5 * t), 2, cc);
    for (int k = 0; k < sides; ++k) {
        // The sparks are spaced evenly round the ring, turn by 2 radians over the whole effect,
        // and rise by 0.6 of the radius through the last term of y.
        double an = k * 2 * M_PI / sides + t * 2;
        double x = cx + R * 0.7 * std::cos(an), y = cy + R * 0.35 * std::sin(an) - t * R * 0.6;
        c.glow(x, y, 6, cc);
    }
    c.glow(cx, cy - t * R * 0.3, R * 0.4, col(colour.r, colour.g, colour.b, int(120 * a)));
}

// Pixels that would show as dark smudges are cut to the key; effect sheets are
// drawn without blending, so only their bright parts should show.
void threshold(canvas& c, int level) {
    // Brightness is the strongest channel weighted by alpha. At level 10 a grey of 200 with alpha
    // 12 counts as 9 and is cleared; with alpha 13 it counts as 10 and stays. A pixel that stays
    // keeps its stored colour and becomes fully opaque, so a faint glow comes out with a hard
    // edge.
    for (rgba& p : c.px)
        if (std::max({p.r, p.g, p.b}) * p.a / 255 < level) p = rgba{};
        else p.a = 255;
}

// ---- front-end pictures ----------------------------------------------------

void starry_sky(canvas& c, rgba top, rgba bottom, uint32_t seed) {
    c.vgradient(0, 0, c.w, c.h, top, bottom);
    for (int k = 0; k < 160; ++k) {
        // Stars are kept to the upper 70 percent of the picture.
        double x = hash01(seed, k) * c.w, y = hash01(seed, k, 1) * c.h * 0.7;
        // One value drives both size and strength, so the larger stars are also the brighter ones.
        double b = hash01(seed, k, 2);
        c.glow(x, y, 1.5 + 2 * b, col(255, 255, 230, int(120 + 120 * b)));
    }
}

void silhouette(canvas& c, rgba colour, uint32_t seed, int base) {
    for (int x = 0; x < c.w; ++x) {
        // Two sine waves of different length make the ridge, and a value that changes every 6
        // columns adds a rough top. The height stays between base - 48 and base + 56, so for base
        // 130 it is 82 to 186 pixels.
        double h = base + 30 * std::sin(x * 0.01 + seed) + 18 * std::sin(x * 0.043 + seed * 2) + 8 * hash01(seed, x / 6);
        // Filled from the ridge to the bottom edge by blending, so a colour with some transparency
        // lets the sky show through.
        for (int y = int(c.h - h); y < c.h; ++y) c.blend(x, y, colour);
    }
}

void header_text(canvas& c, const std::string& s, int x, rgba fg, int size = 30) {
    int w = text_width(s, size, true);
    // text_outlined takes the middle of the text, so half the width is added to make it begin at
    // x; the line below then spans exactly the same width.
    text_outlined(c, x + w / 2, (c.h - size) / 2 + 2, s, size, fg, col(30, 20, 10), true);
    c.line(x, c.h - 5, x + w, c.h - 5, 2, shade(fg, 0.7));
}

void title_logo(canvas& c) {
    // The rim and the filled letters are built on separate canvases and joined at the end, because
    // the recolouring below must touch the letters and not the rim.
    canvas t(640, 200);
    int w = text_width("ゆらぺこ", 96, true);
    int x = 320 - w / 2;
    // The word is stamped in dark brown at 16 angles and at distances 4 down to 1. Together the
    // copies form a solid rim of about 4 pixels, without holes between the letter and its edge.
    for (int d = 4; d >= 1; --d)
        for (int a = 0; a < 16; ++a) text(t, x + int(d * std::cos(a * M_PI / 8)), 40 + int(d * std::sin(a * M_PI / 8)), "ゆらぺこ", 96, col(60, 20, 10), true);
    canvas fill(640, 200);
    text(fill, x, 40, "ゆらぺこ", 96, white, true);
    // Recolours the white letters row by row and keeps their alpha, so the soft edges survive.
    // From y = 40, where the text starts, (255, 250, 120) turns steadily redder; at y = 100 it is
    // (255, 130, 60).
    for (int y = 0; y < 200; ++y)
        for (int i = 0; i < 640; ++i)
            if (fill.at(i, y).a) fill.at(i, y) = col(255, 250 - (y - 40) * 2, 120 - (y - 40), fill.at(i, y).a);
    t.blit(fill, 0, 0);
    text_outlined(t, 320, 150, "〜 不思議な迷宮をゆらゆら進め 〜", 20, col(230, 230, 255), col(20, 20, 60));
    c.blit(t, 0, 0);
}

// Names, descriptions and the file lists in painters() are matched by position, and the same
// number goes to paint_person_big and paint_player_sheet. Changing the order in one place means
// changing it in all of them.
const char* chara_names[6] = {"シギル", "フィオ", "エオル", "ラズ", "ウルズ", "イーサ"};
// What the selection screen says of each character: the same person as its
// sprite and its description as a companion (data/monster_def.cpp).
const char* chara_desc[6][3] = {
    {"まっすぐな剣士の少年。", "力と体力に優れ、接近戦が得意。", "迷ったら前へ進むタイプ。"},
    {"炎の魔法を使う少女。", "魔力が高く、スキルを使いこなす。", "体力は控えめなので慎重に。"},
    {"大柄な戦士の青年。", "腕力と体力に任せて斧を振るう。", "豪快だが面倒見がいい。"},
    {"いつも一緒にいる相棒。", "短剣を手に、迷宮を駆け回る。", "お宝には目がない。"},
    {"大剣を振るう女戦士。", "守りが固く、その一撃は重い。", "寡黙だが頼れる仲間。"},
    {"魔法使いの少女。", "強力な魔法で敵をなぎ払う。", "その素性は謎に包まれている。"},
};

void portrait(canvas& c, int who) {
    // The glow goes down first so that it lies behind the figure as a halo.
    c.glow(330, 250, 220, col(255, 240, 200, 70), 1.5);
    paint_person_big(c, who, 200, 40, 4);
}

void plate(canvas& c, int who) {
    canvas p(640, 200);
    p.round_rect(20, 64, 600, 130, 10, col(20, 24, 60, 255));
    p.round_rect(24, 68, 592, 122, 8, col(40, 50, 110, 255));
    // Half of the measured width is added so that names of different lengths all start at x = 40.
    text_outlined(p, 40 + text_width(chara_names[who], 40, true) / 2, 12, chara_names[who], 40, col(255, 240, 160), ink, true);
    for (int k = 0; k < 3; ++k) text(p, 44, 78 + 36 * k, chara_desc[who][k], 26, white);
    c.blit(p, 0, 0);
}

// ---- event tiles ------------------------------------------------------------

// Each sheet row is one material; its 16 cells are variants (see
// content/pictures/README.md for the list).
void paint_event_tile(canvas& c, int sheet, int row, int v) {
    // Variants and rows are both below 16, so row * 16 + v stays under 256 and no two tiles share
    // a seed, across the sheets as well.
    uint32_t seed = uint32_t(sheet * 4096 + row * 16 + v);
    // Fills the tile and roughens it with the tile's own seed; n is the strength of the noise. It
    // covers what was there, so it has to come before any detail.
    auto ground = [&](rgba b, double n) {
        c.fill(b);
        c.noise(0, 0, 32, 32, seed, n);
    };
    auto on_grass = [&]() { ground(col(90, 160, 70), 0.1); };
    if (sheet == 0) {
        switch (row) {
            // The number of blades is v % 5, none to four, so that the grass can be laid in sparse
            // and dense patches; variant 7 has two.
            case 0: ground(col(90, 160, 70), 0.12); for (int k = 0; k < v % 5; ++k) c.line(hash01(seed, k) * 30, hash01(seed, k, 1) * 30, hash01(seed, k) * 30 + 1, hash01(seed, k, 1) * 30 - 4, 1, col(60, 120, 50)); break;
            case 1: ground(col(90, 160, 70), 0.1); for (int k = 0; k < 4; ++k) c.ellipse(4 + hash01(seed, k) * 24, 4 + hash01(seed, k, 1) * 24, 2, 2, hsv(v * 22 + k * 40, 0.5, 1)); break;
            case 2: ground(col(190, 160, 110), 0.1); break;
            case 3: ground(col(230, 210, 160), 0.06); break;
            // The first streak moves right by one pixel per variant, ending at 19 to 29 in the
            // last one, while the second stays where it is.
            case 4: ground(col(60, 110, 200), 0.05); c.line(4 + v, 10, 14 + v, 10, 1, col(160, 200, 255)); c.line(16, 22, 26, 22, 1, col(160, 200, 255)); break;
            case 5: {  // shore: water with sand on side v % 4 (0 top, 1 right, 2 bottom, 3 left)
                ground(col(60, 110, 200), 0.05);
                int s = v % 4;
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x) {
                        // d counts pixels from the sand's side, whichever that is, so one test
                        // serves the four directions. For v = 5 the side is the right: x = 25
                        // gives 6, sand, and x = 20 gives 11, foam.
                        int d = s == 0 ? y : s == 1 ? 31 - x : s == 2 ? 31 - y : x;
                        if (d < 10) c.at(x, y) = col(230, 210, 160);
                        else if (d < 12) c.at(x, y) = col(240, 250, 255);
                    }
                break;
            }
            case 6: on_grass(); c.rect(13, 20, 6, 12, col(110, 80, 50)); c.ball(16, 13, 13, 12, hsv(110 + v * 3, 0.6, 0.55)); break;
            // Odd variants are grey rocks, even ones green bushes.
            case 7: on_grass(); if (v % 2) c.ball(16, 20, 10, 7, col(130, 130, 130)); else c.ball(16, 20, 11, 8, col(60, 140, 60)); break;
            // Each course has one upright joint, at x = 0 or x = 16 by turns: k = 8 gives 8 + 8 =
            // 16 and k = 16 gives 0. Neighbouring courses are staggered by that.
            case 8: ground(col(170, 170, 170), 0.05); for (int k = 0; k < 32; k += 8) c.rect(0, k, 32, 1, col(120, 120, 120)), c.rect((k / 8 % 2) * 8 + k % 16, k, 1, 8, col(120, 120, 120)); break;
            // The joints are 16 apart and start at 0 or 8 on alternate courses, which gives the
            // offset of laid brick.
            case 9: ground(col(170, 110, 80), 0.05); for (int y = 0; y < 32; y += 8) { c.rect(0, y, 32, 1, col(110, 70, 50)); for (int x = (y / 8 % 2) * 8; x < 32; x += 16) c.rect(x, y, 1, 8, col(110, 70, 50)); } break;
            case 10: ground(col(160, 120, 70), 0.05); for (int x = 0; x < 32; x += 8) c.rect(x, 0, 1, 32, col(100, 70, 40)); break;
            case 11: case 12: {
                // The two roof rows differ just in this colour; the darker lines and the shadow at
                // the lower edge of variant 1 are shaded from it.
                rgba r = row == 11 ? col(190, 60, 50) : col(60, 90, 180);
                ground(r, 0.04);
                for (int y = 0; y < 32; y += 6) c.rect(0, y, 32, 2, shade(r, 0.7));
                if (v == 1) c.rect(0, 28, 32, 4, shade(r, 0.5));
                break;
            }
            case 13:  // doors and windows on a wall
                ground(col(170, 110, 80), 0.05);
                if (v % 2 == 0) c.round_rect(7, 6, 18, 26, 3, col(110, 70, 40)), c.ellipse(21, 20, 1.5, 1.5, gold);
                else c.rect(8, 8, 16, 14, col(140, 200, 240)), c.rect(15, 8, 2, 14, col(90, 60, 40)), c.rect(8, 14, 16, 2, col(90, 60, 40));
                break;
            // The remainder by three chooses between a fence, a signboard and a round well.
            case 14: on_grass(); if (v % 3 == 0) { c.rect(0, 14, 32, 3, col(160, 120, 70)); c.rect(4, 8, 3, 20, col(140, 100, 60)); c.rect(24, 8, 3, 20, col(140, 100, 60)); } else if (v % 3 == 1) { c.rect(14, 14, 4, 18, col(120, 90, 60)); c.rect(6, 6, 20, 10, col(200, 170, 120)); } else { c.ball(16, 18, 10, 10, col(130, 130, 140)); c.ellipse(16, 16, 6, 5, col(40, 70, 140)); } break;
            // A star appears in each third variant, at a place taken from the tile's seed; the
            // others are plain sky.
            default: c.vgradient(0, 0, 32, 32, col(10, 10, 40), col(30, 30, 80)); if (v % 3 == 0) c.glow(hash01(seed, 1) * 32, hash01(seed, 2) * 32, 3, col(255, 255, 220, 255)); break;
        }
    } else if (sheet == 1) {
        switch (row) {
            case 0: ground(col(170, 120, 70), 0.05); for (int y = 0; y < 32; y += 8) c.rect(0, y, 32, 1, col(120, 80, 40)); break;
            // Read as v == 1 ? 2 : (0 + 1): variant 1 has a border 2 pixels wide, the rest 1
            // pixel.
            case 1: ground(col(170, 40, 50), 0.03); c.rect_outline(0, 0, 32, 32, col(230, 190, 80), v == 1 ? 2 : 0 + 1); break;
            case 2: ground(col(50, 70, 160), 0.03); c.rect_outline(0, 0, 32, 32, col(230, 190, 80), 1); break;
            case 3: ground(col(150, 150, 155), 0.06); c.rect(0, 0, 32, 1, col(110, 110, 115)); c.rect(0, 0, 1, 32, col(110, 110, 115)); break;
            case 4: ground(col(200, 190, 130), 0.04); c.rect(0, 15, 32, 2, col(150, 140, 90)); break;
            case 5: ground(col(210, 200, 170), 0.04); c.rect(0, 26, 32, 6, col(150, 120, 80)); break;
            case 6: ground(col(100, 90, 80), 0.06); c.rect(0, 26, 32, 6, col(60, 50, 40)); break;
            case 7: ground(col(170, 120, 70), 0.05); c.round_rect(3, 6, 26, 16, 3, col(130, 80, 40)); c.rect(6, 22, 3, 8, col(100, 60, 30)); c.rect(23, 22, 3, 8, col(100, 60, 30)); break;
            // The books' hues step by 50 along a shelf, and v shifts the whole row by 10, so the
            // variants are the same shelf with other colours.
            case 8: ground(col(150, 100, 60), 0.04); for (int k = 0; k < 3; ++k) { c.rect(2, 4 + k * 9, 28, 2, col(100, 60, 30)); for (int b = 0; b < 6; ++b) c.rect(4 + b * 4, k * 9 - 1 + 4, 3, 5 + 0, hsv(b * 50 + v * 10, 0.6, 0.8)); } break;
            case 9: ground(col(170, 120, 70), 0.05); c.round_rect(3, 2, 26, 28, 3, col(240, 240, 240)); c.rect(3, 2, 26, 8, col(200, 60, 60)); break;
            case 10: ground(col(150, 150, 155), 0.05); if (v % 2) c.rect(10, 0, 12, 32, col(220, 215, 200)), c.rect(8, 0, 16, 4, col(190, 185, 170)); else c.round_rect(6, 4, 20, 26, 4, col(200, 40, 50)), c.rect(6, 4, 20, 4, gold); break;
            // Each step is 4 narrower and 7 lower than the last and loses 15 percent of its
            // brightness, down to 0.55 for the fourth.
            case 11: ground(col(120, 110, 100), 0.05); for (int k = 0; k < 4; ++k) c.rect(2 + k * 2, 2 + k * 7, 28 - k * 4, 6, shade(col(190, 180, 160), 1.0 - k * 0.15)); break;
            case 12: ground(col(100, 90, 80), 0.06); c.rect(14, 12, 4, 16, col(120, 90, 60)); c.glow(16, 10, 10, col(255, 180, 60, 255)); break;
            case 13: ground(col(210, 200, 170), 0.04); c.rect(6, 4, 20, 20, col(120, 180, 230)); c.rect(2, 2, 8, 26, col(150, 40, 60)); c.rect(22, 2, 8, 26, col(150, 40, 60)); break;
            case 14: ground(col(170, 120, 70), 0.05); if (v % 2) c.round_rect(6, 10, 20, 16, 2, col(160, 100, 40)), c.rect(6, 16, 20, 2, gold); else c.ball(16, 18, 10, 12, col(150, 100, 60)), c.rect(6, 12, 20, 2, col(90, 60, 30)), c.rect(6, 22, 20, 2, col(90, 60, 30)); break;
            default: c.fill(col(4, 4, 8)); break;
        }
    } else {
        switch (row) {
            case 0: ground(col(120, 100, 80), 0.12); break;
            case 1: ground(col(80, 64, 50), 0.2); c.rect(0, 26, 32, 6, col(110, 90, 70)); break;
            case 2: ground(col(230, 90, 20), 0.15); c.glow(16, 16, 10, col(255, 220, 80, 200)); break;
            case 3: ground(col(220, 235, 250), 0.04); c.line(4, 8, 12, 14, 1, white); break;
            case 4: ground(col(150, 200, 230), 0.08); c.rect(0, 26, 32, 6, col(190, 225, 245)); break;
            case 5: ground(col(60, 50, 110), 0.05); c.ellipse_outline(16, 16, 12, 12, 1.5, col(160, 140, 255)); break;
            case 6: ground(col(60, 50, 60), 0.08); c.rect(0, 0, 32, 1, col(40, 30, 40)); c.rect(0, 0, 1, 32, col(40, 30, 40)); break;
            case 7: ground(col(80, 70, 90), 0.1); for (int y = 0; y < 32; y += 8) c.rect(0, y, 32, 1, col(50, 40, 60)); c.rect(0, 26, 32, 6, col(110, 100, 120)); break;
            case 8: ground(col(40, 80, 40), 0.12); break;
            case 9: ground(col(40, 80, 40), 0.1); c.rect(13, 20, 6, 12, col(60, 40, 30)); c.ball(16, 12, 13, 12, col(30, 60, 40)); break;
            case 10: c.vgradient(0, 0, 32, 32, col(120, 170, 240), col(190, 220, 250)); if (v % 2) c.ball(16, 18, 12, 7, white); break;
            case 11: c.fill(col(10, 6, 24)); c.glow(hash01(seed, 1) * 32, hash01(seed, 2) * 32, 2.5, col(220, 200, 255, 255)); break;
            // The seed differs per cell, so the single star sits somewhere else in each variant.
            case 12: ground(col(60, 50, 80), 0.06); c.polygon({16, 2, 26, 16, 16, 30, 6, 16}, hsv(180 + v * 10, 0.6, 0.9)); break;
            case 13: ground(col(100, 95, 110), 0.05); c.rect(4, 12, 24, 18, col(170, 165, 180)); c.rect(2, 10, 28, 4, col(200, 195, 210)); c.glow(16, 8, 8, col(200, 220, 255, 200)); break;
            case 14: ground(col(120, 100, 80), 0.12); c.line(6, 22, 24, 16, 3, col(230, 225, 210)); c.ellipse(8, 12, 4, 3.5, col(230, 225, 210)); break;
            default: c.fill(col(0, 0, 0, 255)); c.at(0, 0) = col(2, 2, 2); break;
        }
    }
}

// ---- the painters by file name ---------------------------------------------

std::map<std::string, painter> painters() {
    // Maps a file name, spelled as in the picture table, to its painter. The painters outlive this
    // call, so they copy the loop values they need, and the tables they read are static; a
    // reference to a local here would dangle.
    std::map<std::string, painter> p;

    p["cg/num.tga"] = [](const picture_row& r, canvas& c) {
        static const rgba row_colour[4] = {col(250, 250, 240), col(255, 110, 100), col(110, 160, 255), col(255, 225, 80)};
        // A word set once across a pair of cells and cut in two, so its letters
        // keep their spacing across the cut.
        auto word_pair = [](const char* word, rgba fg) {
            // Both halves are set and cut on each call, although the caller uses just one. Column
            // 20 of the pair, for example, becomes column 4 of the second half.
            canvas pair(32, 16);
            text_outlined(pair, 16, 3, word, 11, fg, ink, true);
            canvas halves[2] = {canvas(16, 16), canvas(16, 16)};
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 32; ++x) halves[x / 16].at(x % 16, y) = pair.at(x, y);
            return std::vector<canvas>{halves[0], halves[1]};
        };
        cell_each(r, c, [&](int k, canvas& cell) {
            auto digit = [&](const std::string& s, rgba fg) { text_outlined(cell, 8, 1, s, 15, fg, ink, true); };
            // The cells in order: green digits, cream digits, the four letters of the miss mark,
            // four coloured rows of twelve, the EXP pairs in four colours, the GOLD pair, plus and
            // minus.
            if (k < 10) digit(std::to_string(k), col(120, 255, 140));
            else if (k < 20) digit(std::to_string(k - 10), col(255, 240, 200));
            else if (k < 24) digit(std::string(1, "MISS"[k - 20]), col(180, 200, 255));
            else if (k < 72) {
                // A row holds the digits 0 to 9 and then the two chain marks. Cell 47 gives 23 /
                // 12 = 1 and 23 % 12 = 11, the second mark in the red row.
                int c_ = (k - 24) / 12, n = (k - 24) % 12;
                if (n < 10) digit(std::to_string(n), row_colour[c_]);
                else paint_chain_mark(cell, n - 10, row_colour[c_]);  // the chain popup's "連鎖"
            } else if (k < 80) {
                // Two cells per colour: cell 75 gives colour 3 / 2 = 1 and, being odd, the right
                // half.
                cell = word_pair("EXP", row_colour[(k - 72) / 2])[k % 2];
            } else if (k < 82) {
                cell = word_pair("GOLD", col(250, 215, 80))[k - 80];
            } else digit(k == 82 ? "+" : "-", col(250, 250, 240));
        });
    };
    p["cg/status2.tga"] = [](const picture_row&, canvas& c) {
        // Drawn at (0, 2) under a black top edge: the panel runs the whole
        // width and is square at the top, so no map shows above or beside it.
        c.round_rect(0, 0, 640, 44, 8, col(16, 18, 40));
        // Covers the rounded top corners, whose radius of 8 is within these 12 rows; the bottom
        // corners stay round.
        c.rect(0, 0, 640, 12, col(16, 18, 40));
        c.round_rect(4, 2, 632, 40, 7, col(34, 40, 84));
        text_outlined(c, 24, 5, "HP", 14, col(140, 255, 140), ink, true);
        text_outlined(c, 24, 24, "MP", 14, col(140, 190, 255), ink, true);
        text_outlined(c, 113, 5, "/", 14, white, ink, true);
        text_outlined(c, 113, 24, "/", 14, white, ink, true);
        // The two long dark troughs are 282 x 13, one pixel larger on each side than the 280 x 11
        // bars of cg/status1.bmp. The short one fills the gap between them and is larger by the
        // same margin than the 100 x 4 bars of cg/status5.bmp.
        c.rect(189, 8, 282, 13, col(10, 10, 20));
        c.rect(189, 26, 282, 13, col(10, 10, 20));
        c.rect(189, 20, 102, 6, col(10, 10, 20));
    };
    p["cg/bigmapchip.bmp"] = [](const picture_row& r, canvas& c) {
        cell_each(r, c, [](int k, canvas& cell) {
            // The shapes are written for cells of 8 x 8 pixels, and a cell number past 16 falls
            // through to the last case.
            switch (k) {
                case 0: cell.fill(col(90, 120, 200)); break;
                case 1: cell.fill(col(40, 70, 170)); break;
                case 2: cell.ball(4, 4, 3, 3, col(80, 220, 255)); break;
                case 3: cell.rect(0, 0, 8, 8, col(255, 255, 255)), cell.rect(1, 1, 6, 6, col(230, 60, 60)), cell.rect(2, 4, 4, 1, white); break;
                case 4: cell.fill(col(120, 140, 200)), cell.rect_outline(0, 0, 8, 8, col(90, 110, 170)); break;
                case 5: cell.fill(col(50, 80, 190)); break;
                case 6: cell.ellipse_outline(4, 4, 3, 3, 1.5, col(255, 255, 120)); break;
                case 7: cell.polygon({4, 0, 8, 4, 4, 8, 0, 4}, col(255, 110, 220)); break;
                case 8: cell.ball(4, 4, 3.5, 3.5, col(230, 90, 90)); break;
                case 9: cell.ball(4, 4, 3.5, 3.5, col(255, 60, 40)); break;
                case 10: cell.ball(4, 4, 3.5, 3.5, col(60, 120, 255)); break;
                case 11: cell.ball(4, 4, 3.5, 3.5, col(255, 220, 40)); break;
                case 12: cell.ball(4, 4, 3.8, 3.8, col(255, 255, 255)), cell.ellipse(4, 4, 2, 2, col(80, 255, 120)); break;
                case 13: cell.line(0, 0, 8, 8, 1.5, col(255, 255, 180, 200)); break;
                case 14: cell.line(8, 0, 0, 8, 1.5, col(255, 255, 180, 200)); break;
                case 15: cell.rect(0, 3, 8, 2, col(255, 255, 180, 200)); break;
                case 16: cell.rect(3, 0, 2, 8, col(255, 255, 180, 200)); break;
                default: cell.rect(2, 2, 4, 4, col(255, 170, 60)); break;  // spare: a shop mark
            }
        });
    };
    p["cg/mapchip.bmp"] = [](const picture_row& r, canvas& c) {
        cell_each(r, c, [](int k, canvas& cell) {
            // Six terrains to a row and two rows to a theme, unlit first. Cell 20 is row 3,
            // terrain 2: theme 1, lit. The seed leaves out row % 2, so cell 14, its unlit twin,
            // gets the same seed 48 and shows the same stones and waves.
            int row = k / 6, terrain = k % 6;
            paint_tile(cell, row / 2, terrain, row % 2 == 1, uint32_t(row / 2 * 31 + terrain * 7 + 3));
        });
    };
    p["cg/item.bmp"] = [](const picture_row& r, canvas& c) {
        // Cells 10-18 are the flying arrows of a shot, one per keypad
        // direction (the shot picks 1797 + keypad number), so the category
        // icons sit around them: 0-5 in cells 4-9, 6-11 in cells 19-24.
        cell_each(r, c, [](int k, canvas& cell) {
            // The offsets turn cell numbers into the painters' own: cell 9 is category 5, cell 10
            // is keypad key 1, cell 18 is key 9 and cell 19 is category 6. The order of the tests
            // matters, as each one assumes the earlier ranges are gone.
            if (k == 0) paint_stairs(cell, false);
            else if (k == 1) paint_stairs(cell, true);
            else if (k == 2) paint_magic_circle(cell);
            else if (k == 3) paint_person_big(cell, 3, 8, -6, 1), cell.glow(32, 32, 30, col(255, 200, 120, 90));
            else if (k < 10) paint_category_icon(cell, k - 4);
            else if (k < 19) paint_flying_arrow(cell, k - 9);
            else if (k < 25) paint_category_icon(cell, k - 13);
            else if (k == 25) {
                // spare: the arrow icon on a coloured disc
                cell.ellipse(32, 32, 28, 28, hsv(200, 0.4, 0.5));
                canvas small(64, 64);
                paint_category_icon(small, 5);
                cell.blit(small, 0, 0);
            } else paint_ice_block(cell, 64);
            // The category icons come without an outline, so it is added here. The flying arrows
            // have drawn their own.
            if ((k >= 4 && k < 10) || (k >= 19 && k < 25)) cell.outline(ink);
        });
    };
    p["cg/status1.bmp"] = [](const picture_row&, canvas& c) {
        // Three bars of 11 rows each: the dark empty one, the green and the blue. The two filled
        // ones get a 2-pixel light strip along the top, drawn last.
        c.hgradient(0, 0, 280, 11, col(60, 20, 20), col(90, 30, 30));
        c.hgradient(0, 11, 280, 11, col(40, 200, 70), col(160, 250, 120));
        c.rect(0, 11, 280, 2, col(200, 255, 200));
        c.hgradient(0, 22, 280, 11, col(40, 90, 220), col(120, 190, 255));
        c.rect(0, 22, 280, 2, col(200, 220, 255));
    };
    p["cg/status3.bmp"] = [](const picture_row&, canvas& c) {
        c.round_rect(0, 0, 72, 120, 8, col(20, 22, 50));
        c.round_rect(2, 2, 68, 116, 6, col(50, 56, 110));
        c.round_rect(16, 2, 40, 50, 4, col(20, 22, 50));
    };
    p["cg/status4.bmp"] = [](const picture_row& r, canvas& c) { cell_each(r, c, [](int k, canvas& cell) { paint_status_icon(cell, k); }); };
    p["cg/status5.bmp"] = [](const picture_row&, canvas& c) {
        c.rect(0, 0, 100, 4, col(40, 30, 20));
        c.hgradient(0, 4, 100, 4, col(230, 120, 30), col(255, 220, 90));
        c.hgradient(0, 8, 100, 4, col(150, 60, 220), col(230, 150, 255));
    };
    p["cg/particle1.bmp"] = [](const picture_row& r, canvas& c) {
        cell_each(r, c, [](int k, canvas& cell) {
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    // 15.5 is the middle of 32 pixels. The hash moves the edge by up to 0.075 of
                    // the radius, and because k goes into it, each cell has a different ragged
                    // outline.
                    double d = std::hypot(x - 15.5, y - 15.5) / 15.0 + 0.15 * (hash01(x, y, k) - 0.5);
                    if (d < 1) cell.at(x, y) = k == 0 ? mix(white, col(200, 200, 200), d) : mix(col(220, 220, 220), col(130, 130, 130), d);
                }
        });
    };
    p["cg/ice.bmp"] = [](const picture_row&, canvas& c) { paint_ice_block(c, 64); };
    // These windows differ in size alone, and window_sheet takes that from the row, so another
    // window of this kind needs its name here and its line in the table.
    for (const char* f : {"cg/nor_mes_window.bmp", "cg/item_mes_window.bmp", "cg/menu_mes_window.bmp",
                          "cg/menu_sub_window.bmp", "cg/skill_mes_window.bmp", "cg/item1_mes_window.bmp",
                          "cg/arrow_mes_window.bmp", "cg/itemname_mes_window.bmp", "cg/chara_mes_window.bmp",
                          "cg/chara_abi_mes_window.bmp", "cg/status_mes_window.bmp", "cg/ring_mes_window.bmp",
                          "cg/system_mes_window.bmp", "cg/replay_menu_window.bmp"})
        p[f] = window_sheet;
    for (const char* f : {"cg/item_mes_cursor.bmp", "cg/action_mes_cursor.bmp", "cg/menu_mes_cursor.bmp",
                          "cg/yesno_mes_cursor.bmp", "cg/arrow_mes_cursor.bmp", "cg/ring_mes_cursor.bmp",
                          "cg/jobchange_mes_cursor.bmp", "cg/replay_menu_cursor.bmp"})
        p[f] = cursor_sheet;
    for (const char* f : {"cg/system_mes_cursor0.bmp", "cg/system_mes_cursor1.bmp", "cg/system_mes_cursor2.bmp"})
        p[f] = settings_mark_sheet;
    p["cg/action_mes_window.bmp"] = [](const picture_row&, canvas& c) {
        // cells 0-2: frame top, middle, bottom; 3-5: background top, middle, bottom
        canvas frame(128, 96), back(128, 96);
        // One whole window is drawn and then cut into three strips of 32 rows, so the strips join
        // without a seam when they are put back together.
        window_frame(frame, 0, 0, 128, 96);
        window_back(back, 0, 0, 128, 96);
        for (int k = 0; k < 3; ++k) {
            const canvas& src = frame;
            int sy = k == 0 ? 0 : k == 1 ? 32 : 64;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 128; ++x) {
                    // The frame's strips fill rows 0 to 95 and the background's rows 96 to 191.
                    // Row 5 of the middle strip comes from row 37 of each source and goes to rows
                    // 37 and 133.
                    c.at(x, k * 32 + y) = src.get(x, sy + y);
                    c.at(x, (k + 3) * 32 + y) = back.get(x, sy + y);
                }
        }
    };
    p["cg/window_object.bmp"] = [](const picture_row& r, canvas& c) {
        cell_each(r, c, [](int k, canvas& cell) {
            if (k < 2) {  // blinking "more" mark: bright and dim
                rgba m = k == 0 ? col(255, 240, 120) : col(160, 130, 60);
                cell.polygon({8, 10, 24, 10, 16, 24}, m);
                cell.polygon({8, 10, 24, 10, 16, 24}, m);
                cell.outline(ink);
            } else if (k == 2) {
                cell.ball(16, 16, 9, 9, col(240, 200, 80));
            } else {
                cell.polygon({10, 8, 24, 16, 10, 24}, col(255, 240, 120));
                cell.outline(ink);
            }
        });
    };
    p["cg/window_title_object.bmp"] = [](const picture_row& r, canvas& c) {
        // cells 0-7 and 8-15: the large marks above and below a letter,
        // eight phases; 16-19 and 20-23: the small right and left page
        // arrows, four phases
        cell_each(r, c, [](int k, canvas& cell) {
            // The large marks run through a full swing in eight steps. The small arrows also
            // divide by 8 but have four steps, so they use the outward half alone: shifts of 0,
            // 2.1, 3 and 2.1 pixels.
            if (k < 16) paint_letter_mark(cell, k >= 8, (k % 8) / 8.0);
            else paint_page_arrow(cell, k < 20, 6, ((k - 16) % 4) / 8.0);
        });
    };
    p["cg/ability.bmp"] = [](const picture_row& r, canvas& c) {
        cell_each(r, c, [](int k, canvas& cell) {
            rgba b = k == 0 ? col(90, 90, 100) : k == 1 ? col(50, 100, 200) : col(200, 150, 40);
            cell.round_rect(1, 2, 62, 28, 8, ink);
            cell.round_rect(3, 4, 58, 24, 6, b);
            cell.round_rect(5, 5, 54, 6, 3, shade(b, 1.3));
            if (k == 0) text_outlined(cell, 32, 9, "−", 14, col(200, 200, 200), ink);
        });
    };
    p["cg/look_cursor.bmp"] = [](const picture_row& r, canvas& c) {
        cell_each(r, c, [](int k, canvas& cell) {
            rgba m = k == 0 ? col(160, 160, 180) : col(255, 230, 80);
            for (int q = 0; q < 4; ++q) {
                // q % 2 picks the right side and q / 2 the bottom, and dx and dy point back
                // inwards. For q = 1 the corner is (62, 1), and its arms go 16 pixels left and 16
                // down.
                int x = q % 2 ? 62 : 1, y = q / 2 ? 62 : 1, dx = q % 2 ? -1 : 1, dy = q / 2 ? -1 : 1;
                cell.line(x, y, x + dx * 16, y, 3, m);
                cell.line(x, y, x, y + dy * 16, 3, m);
            }
        });
    };
    p["cg/enemy_level.bmp"] = [](const picture_row& r, canvas& c) {
        cell_each(r, c, [](int k, canvas& cell) {
            if (k < 10) text(cell, 1, 0, std::to_string(k), 9, white, true);
            else if (k == 10) {
                std::vector<double> pts;
                for (int i = 0; i < 10; ++i) {
                    // Ten points, 36 degrees apart, alternate between radius 4 and 1.6 and start
                    // straight up, which makes a five-pointed star.
                    double rr = i % 2 ? 1.6 : 4, a = -M_PI / 2 + i * M_PI / 5;
                    pts.push_back(4 + rr * std::cos(a)), pts.push_back(4.3 + rr * std::sin(a));
                }
                cell.polygon(pts, col(255, 220, 60));
            } else if (k == 11) cell.ball(4, 4, 2.5, 2.5, white);
            else {
                static const char* words[3] = {"UNIQ", "BOSS", "YOU!"};
                static const rgba bg[3] = {col(200, 120, 20), col(180, 20, 40), col(40, 120, 200)};
                // Three words of four letters, one letter to a cell, each on its word's
                // background: cell 17 gives 5 / 4 = 1 and 5 % 4 = 1, the O of BOSS. The cell
                // number must stay below 24.
                int w = (k - 12) / 4, i = (k - 12) % 4;
                cell.fill(bg[w]);
                text(cell, 1, -1, std::string(1, words[w][i]), 9, white, true);
            }
        });
    };
    p["cg/trap.bmp"] = [](const picture_row& r, canvas& c) { cell_each(r, c, [](int k, canvas& cell) { paint_trap(cell, k); }); };
    for (int s = 0; s < 3; ++s) {
        p["cg/event_mapchip" + std::to_string(s + 1) + ".bmp"] = [s](const picture_row& r, canvas& c) {
            // Material and variant follow from the cell number alone, 16 cells to a material, so
            // they match the sheet's rows when it is 16 cells across.
            cell_each(r, c, [s](int k, canvas& cell) { paint_event_tile(cell, s, k / 16, k % 16); });
        };
    }
    p["cg/text_mes_bar.bmp"] = [](const picture_row& r, canvas& c) {
        cell_each(r, c, [](int k, canvas& cell) {
            rgba fill = col(30, 40, 110), edge = gold;
            // Cells 0 and 1 hang down from the top edge, 2 and 3 stand up from the bottom. Even
            // cells lean to the right with the tip at 24, odd ones to the left with the tip at 8.
            bool down = k < 2;
            double tip = k % 2 ? 8 : 24;
            std::vector<double> tri = down ? std::vector<double>{6, 0, 26, 0, tip, 30} : std::vector<double>{6, 32, 26, 32, tip, 2};
            cell.polygon(tri, edge);
            // The inner triangle is narrower by 4 on each side and stops 6 short of the tip, which
            // leaves a gold border. It starts on the same cell edge as the outer one, so no gold
            // line closes the open base.
            std::vector<double> in = down ? std::vector<double>{10, 0, 22, 0, tip, 24} : std::vector<double>{10, 32, 22, 32, tip, 8};
            cell.polygon(in, fill);
        });
    };
    p["cg/title_back.bmp"] = [](const picture_row&, canvas& c) {
        starry_sky(c, col(10, 12, 40), col(60, 40, 90), 1);
        // the moon stands clear of the logo, above the menu's right side
        c.glow(540, 250, 50, col(255, 250, 220, 255), 3);
        c.ellipse(540, 250, 24, 24, col(250, 245, 220));
        // The hills rise to at most 186 pixels, up to about row 294, which is below the moon's
        // disc ending at 274.
        silhouette(c, col(20, 16, 36), 3, 130);
        // the dungeon's gate
        c.round_rect(270, 300, 100, 180, 40, col(40, 34, 60));
        c.round_rect(290, 330, 60, 150, 28, col(8, 6, 14));
        c.glow(320, 420, 60, col(255, 160, 60, 120));
    };
    p["cg/extra_back.bmp"] = [](const picture_row&, canvas& c) {
        c.vgradient(0, 0, 640, 480, col(50, 10, 20), col(10, 4, 8));
        // Nine columns, 70 pixels apart, whose tops step down by 0, 20 and 40 in turn. The block
        // on each is 4 wider on either side and begins 10 higher.
        for (int k = 0; k < 9; ++k) c.rect(30 + k * 70, 80 + (k % 3) * 20, 30, 400, col(70, 20, 30, 160)), c.rect(26 + k * 70, 70 + (k % 3) * 20, 38, 16, col(90, 30, 40, 160));
        c.glow(320, 480, 300, col(255, 80, 20, 90));
    };
    p["cg/story_back.bmp"] = [](const picture_row&, canvas& c) {
        c.vgradient(0, 0, 640, 480, col(40, 70, 140), col(230, 150, 90));
        // The far range is higher, lighter and slightly transparent, the near one lower and dark;
        // drawing them in this order puts the near one in front.
        silhouette(c, col(40, 50, 70, 220), 5, 150);
        silhouette(c, col(20, 30, 40), 9, 80);
        c.glow(140, 330, 70, col(255, 220, 150, 200));
    };
    p["cg/score_back.bmp"] = [](const picture_row&, canvas& c) {
        c.vgradient(0, 0, 640, 480, col(16, 24, 60), col(6, 8, 24));
        for (int x = 0; x < 640; x += 32) c.rect(x, 0, 1, 480, col(40, 60, 120, 120));
        for (int y = 0; y < 480; y += 32) c.rect(0, y, 640, 1, col(40, 60, 120, 120));
        c.round_rect(40, 56, 560, 380, 12, col(10, 14, 40, 200));
    };
    const char* dots[6] = {"cg/sigir_dot.bmp", "cg/fio_dot.bmp", "cg/eol_dot.bmp", "cg/sira_dot.bmp", "cg/urz_dot.bmp", "cg/isa_dot.bmp"};
    const char* sels[6] = {"cg/sigir_sel.bmp", "cg/fio_sel.bmp", "cg/eol_sel.bmp", "cg/sira_sel.bmp", "cg/urz_sel.bmp", "cg/isa_sel.bmp"};
    const char* txts[6] = {"cg/sigir_txt.bmp", "cg/fio_txt.bmp", "cg/eol_txt.bmp", "cg/sira_txt.bmp", "cg/urz_txt.bmp", "cg/isa_txt.bmp"};
    for (int w = 0; w < 6; ++w) {
        // Replaces the whole canvas, whatever size the returned sheet has; paint_picture brings it
        // back to the row's size afterwards.
        p[dots[w]] = [w](const picture_row&, canvas& c) { c = paint_player_sheet(w); };
        p[sels[w]] = [w](const picture_row&, canvas& c) { portrait(c, w); };
        p[txts[w]] = [w](const picture_row&, canvas& c) { plate(c, w); };
    }
    p["cg/particle2.bmp"] = [](const picture_row& r, canvas& c) {
        cell_each(r, c, [](int k, canvas& cell) {
            if (k < 3) {
                paint_spark(cell, k);
            } else if (k == 3 || k == 4) {
                bool up = k == 3;
                rgba m = up ? col(255, 120, 100) : col(110, 150, 255);
                // Both arrows have their head's base on row 16, and the square shaft continues on
                // the other side of it: rows 16 to 25 for up, 6 to 15 for down.
                cell.polygon(up ? std::vector<double>{16, 3, 28, 16, 4, 16} : std::vector<double>{16, 29, 28, 16, 4, 16}, m);
                cell.rect(11, up ? 16 : 6, 10, 10, m);
            } else if (k == 5) {
                cell.glow(16, 16, 14, col(255, 255, 200, 255));
            } else {
                std::vector<double> pts;
                for (int i = 0; i < 8; ++i) {
                    // Eight points alternate between a long radius and 3, which makes a
                    // four-pointed star. Cell 6 has the long points at 12; the later ones use 9,
                    // and cell 7 is also turned by 22.5 degrees.
                    double rr = i % 2 ? 3 : (k == 6 ? 12 : 9), a = i * M_PI / 4 + (k == 7 ? M_PI / 8 : 0);
                    pts.push_back(16 + rr * std::cos(a)), pts.push_back(16 + rr * std::sin(a));
                }
                cell.polygon(pts, col(255, 250, 200));
                cell.glow(16, 16, 6, col(255, 255, 255, 255));
            }
        });
    };
    p["cg/thunder.bmp"] = [](const picture_row&, canvas& c) { paint_thunder(c); };
    p["cg/light.bmp"] = [](const picture_row&, canvas& c) {
        c.glow(64, 64, 63, col(255, 255, 255, 255), 1.8);
        // Drops the glow's faint outer part, which would otherwise be written as fully opaque
        // pixels by the same pass.
        threshold(c, 6);
    };
    auto large = [](int which) {
        return [which](const picture_row& r, canvas& c) {
            cell_each(r, c, [which](int k, canvas& cell) {
                // Sixteen frames, with t = 0 in the first and 1 in the last. Each of the three
                // variants passes a fixed seed, so its rays stay in place through the frames.
                double t = k / 15.0;
                if (which == 0) paint_burst(cell, t, col(255, 240, 160), col(255, 110, 30), 11, 18);
                else if (which == 1) paint_burst(cell, t, col(255, 200, 120), col(230, 50, 20), 23, 28);
                else paint_burst(cell, t, col(220, 150, 255), col(90, 20, 160), 37, 24);
                threshold(cell, 10);
            });
        };
    };
    p["cg/leffect1.bmp"] = large(0);
    p["cg/leffect2.bmp"] = large(1);
    p["cg/leffect3.bmp"] = large(2);
    auto medium = [](int which) {
        return [which](const picture_row& r, canvas& c) {
            cell_each(r, c, [which](int k, canvas& cell) {
                double t = k / 31.0;
                if (which == 0) paint_ring(cell, t, col(140, 200, 255), 8);
                else if (which == 1) paint_ring(cell, t, col(140, 255, 160), 6);
                else {
                    paint_ring(cell, t, col(255, 230, 120), 12);
                    // The circle is visible from frame 10 to frame 27 of the 32 and has no fade of
                    // its own.
                    if (t > 0.3 && t < 0.9) {
                        canvas mc(64, 64);
                        paint_magic_circle(mc);
                        // Squeezed to 100 x 50, it lies as flat as the rings, which are also half
                        // as high as wide.
                        cell.blit_scaled(mc, 30, 55, 100, 50);
                    }
                }
                threshold(cell, 10);
            });
        };
    };
    p["cg/meffect1.bmp"] = medium(0);
    p["cg/meffect2.bmp"] = medium(1);
    p["cg/meffect3.bmp"] = medium(2);
    auto small = [](int sheet) {
        return [sheet](const picture_row& r, canvas& c) {
            cell_each(r, c, [sheet](int k, canvas& cell) {
                // Three effects of 16 frames follow one another on the sheet: cell 37 is group 2
                // at 5 / 15, a third of the way. The colour tables have three entries per sheet,
                // so the sheet may not go past 48 cells.
                int group = k / 16;
                double t = (k % 16) / 15.0;
                static const rgba inner[2][3] = {{col(255, 230, 150), col(255, 255, 230), col(255, 200, 100)},
                                                 {col(160, 230, 255), col(200, 140, 255), col(200, 255, 200)}};
                static const rgba outer[2][3] = {{col(255, 90, 20), col(255, 160, 60), col(220, 40, 10)},
                                                 {col(40, 100, 255), col(80, 10, 140), col(30, 160, 60)}};
                // The seeds come out as 50 to 55, one for each group on the two sheets, so no two
                // effects share their rays.
                paint_burst(cell, t, inner[sheet][group], outer[sheet][group], uint32_t(sheet * 3 + group + 50), 10);
                threshold(cell, 10);
            });
        };
    };
    p["cg/seffect1.bmp"] = small(0);
    p["cg/seffect2.bmp"] = small(1);
    p["cg/barrier.bmp"] = [](const picture_row& r, canvas& c) {
        cell_each(r, c, [](int k, canvas& cell) {
            if (k < 6) {
                // The square shrinks by 3 pixels on every side per cell: the first outline starts
                // at 2 and is 60 wide, the sixth starts at 17 and is 30 wide.
                int in = k * 3;
                cell.rect_outline(2 + in, 2 + in, 60 - 2 * in, 60 - 2 * in, col(230, 240, 255), 3);
                cell.rect_outline(6 + in, 6 + in, 52 - 2 * in, 52 - 2 * in, col(140, 170, 255), 1);
            } else if (k == 6) {
                cell.glow(32, 32, 30, col(200, 220, 255, 255));
                threshold(cell, 20);
            } else {
                // 2080 dust puff, 2081 star trail
                if (k == 7) cell.glow(32, 32, 30, col(255, 250, 200, 255), 1.2);
                threshold(cell, 20);
            }
        });
        // cell 6 is the dust picture (2080) and cell 7 the star-trail picture (2081)
        canvas dust(64, 64), star(64, 64);
        // Seven soft puffs, 5 pixels apart, at heights 40, 34 and 28 in turn, overlap into one
        // uneven cloud.
        for (int i = 0; i < 7; ++i) dust.glow(18 + i * 5, 40 - (i % 3) * 6, 12, col(200, 200, 200, 200));
        threshold(dust, 20);
        std::vector<double> pts;
        for (int i = 0; i < 10; ++i) {
            double rr = i % 2 ? 10 : 28, a = -M_PI / 2 + i * M_PI / 5;
            pts.push_back(32 + rr * std::cos(a)), pts.push_back(34 + rr * std::sin(a));
        }
        star.polygon(pts, col(255, 240, 150));
        star.glow(32, 34, 14, col(255, 255, 255, 255));
        // Plain assignment replaces all 64 x 64 pixels of both cells, the empty ones included. The
        // fixed offsets need the eight cells to lie in one row.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) c.at(6 * 64 + x, y) = dust.at(x, y), c.at(7 * 64 + x, y) = star.at(x, y);
    };
    p["cg/title_logo.bmp"] = [](const picture_row&, canvas& c) { title_logo(c); };
    // Static, so the painters below can read it by index after this function has returned without
    // holding a copy of it.
    static const char* menu[7] = {"つづきから", "ストーリー", "エクストラ", "リプレイ", "データベース", "設定", "終了"};
    for (int i = 0; i < 7; ++i) {
        p["cg/title_txt" + std::to_string(i) + ".bmp"] = [i](const picture_row&, canvas& c) {
            text_outlined(c, 8 + text_width(menu[i], 26, true) / 2, 3, menu[i], 26, col(255, 250, 230), col(40, 30, 80), true);
        };
    }
    struct head {
        const char* file;
        const char* text;
        int x;
        rgba colour;
    };
    static const head heads[] = {
        {"cg/extra_txt.bmp", "エクストラダンジョン", 20, col(255, 140, 120)},
        {"cg/chselect_txt.bmp", "キャラクター選択", 20, col(160, 220, 255)},
        {"cg/story_text.bmp", "ストーリー", 20, col(255, 220, 140)},
        {"cg/replay_save_text.bmp", "リプレイ保存", 20, col(160, 255, 170)},
        {"cg/replay_load_text.bmp", "リプレイ再生", 20, col(160, 255, 170)},
        {"cg/highscore_text.bmp", "ハイスコア", 20, col(255, 230, 120)},
        {"cg/database_text.bmp", "データベース", 20, col(200, 180, 255)},
    };
    // Each painter takes its own copy of the entry; the strings it points to are literals and last
    // for the whole run.
    for (const head& h : heads) {
        p[h.file] = [h](const picture_row&, canvas& c) { header_text(c, h.text, h.x, h.colour); };
    }
    struct hint {
        const char* file;
        const char* text;
    };
    static const hint hints[] = {
        {"cg/left_score_text.bmp", "← ハイスコア"},
        {"cg/left_dselect_text.bmp", "← ダンジョン選択"},
        {"cg/right_dselect_text.bmp", "ダンジョン選択 →"},
        {"cg/right_spitem_text.bmp", "特殊アイテム →"},
        {"cg/right_sselect_text.bmp", "ストーリー選択 →"},
    };
    for (const hint& h : hints) {
        p[h.file] = [h](const picture_row&, canvas& c) {
            int w = text_width(h.text, 18, true);
            // The middle is placed half the text's width left of 620, so hints of different
            // lengths all end at the same right edge.
            text_outlined(c, 620 - w / 2, 16, h.text, 18, col(200, 210, 230), ink, true);
        };
    }
    p["cg/replay_text.bmp"] = [](const picture_row&, canvas& c) {
        c.round_rect(0, 0, 112, 32, 8, col(180, 30, 40));
        c.round_rect(2, 2, 108, 28, 7, col(230, 60, 60));
        text_outlined(c, 56, 7, "REPLAY", 18, white, col(90, 10, 20), true);
    };
    p["cg/copyright.bmp"] = [](const picture_row&, canvas& c) {
        text_outlined(c, 320, 12, "(C) ゆらぺこ製作チーム    Press C", 16, col(200, 200, 220), ink);
    };
    p["cg/version.bmp"] = [](const picture_row&, canvas& c) { text_outlined(c, 64, 4, "Ver1.03", 16, col(220, 220, 240), ink, true); };
    p["cg/loading.bmp"] = [](const picture_row&, canvas& c) {
        text_outlined(c, 280, 20, "ゆらぺこ", 64, col(255, 230, 140), col(60, 30, 10), true);
        text_outlined(c, 280, 110, "Now Loading...", 24, col(200, 220, 255), ink, true);
        // The eight dots run from x = 120 to 442, which centres the row under the text at 280 to
        // within a pixel.
        for (int k = 0; k < 8; ++k) c.glow(120 + k * 46, 150, 5, col(255, 220, 120, 255));
    };
    return p;
}

}  // namespace

// Paints one row of the table into out, which is replaced by a blank canvas first. False means
// that no painter knows the file name, and out is then left blank.
bool paint_picture(const picture_row& row, const std::vector<monster_look>& looks, canvas& out) {
    // Built on the first call. C++ runs such an initialisation once even when several threads
    // arrive together, and afterwards the map is just read, so the build's jobs can share it
    // without a lock.
    static const std::map<std::string, painter> table = painters();
    out = canvas(row.width(), row.height());
    // The enemy sheet is handled apart because it needs the monster looks, which the painters'
    // signature does not carry. It also returns ahead of the size check below.
    if (row.file == "cg/enemy.bmp") {
        out = paint_enemy_sheet(looks);
        return true;
    }
    // Uses find because the table is const, and an unknown name has to be reported and not added.
    auto it = table.find(row.file);
    if (it == table.end()) return false;
    it->second(row, out);
    // A painter may have put a canvas of another size in place of the one it was given. It is
    // copied to the top left of one with the row's size, so the written file matches the grid in
    // the table.
    if (out.w != row.width() || out.h != row.height()) {
        canvas fixed(row.width(), row.height());
        fixed.blit(out, 0, 0);
        out = fixed;
    }
    return true;
}
