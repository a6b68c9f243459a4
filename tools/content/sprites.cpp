// Character and monster sprites: cg/enemy.bmp (monster looks) and the six
// player sheets cg/*_dot.bmp. Cells are 64 x 96; the lower 64 x 64 square is
// the map cell the creature stands on, its feet near y = 88.
#include <cmath>
#include <cstdio>
#include <sstream>

#include "builder.h"

namespace {

const rgba ink = col(20, 16, 28);
const rgba white = col(245, 245, 245);

rgba variant_colour(int colour) {
    switch (colour) {
        case 1: return col(222, 62, 52);
        case 2: return col(58, 104, 232);
        case 3: return col(236, 198, 40);
        default: return col(170, 170, 170);
    }
}

void eyes(canvas& c, double x, double y, double sep, double r, rgba iris = ink) {
    c.ellipse(x - sep, y, r, r * 1.2, white);
    c.ellipse(x + sep, y, r, r * 1.2, white);
    c.ellipse(x - sep + r * 0.2, y + r * 0.2, r * 0.55, r * 0.7, iris);
    c.ellipse(x + sep + r * 0.2, y + r * 0.2, r * 0.55, r * 0.7, iris);
}

void shadow_spot(canvas& c, double x, double w) { c.ellipse(x, 89, w, 3.5, col(0, 0, 0, 90)); }

// A small standing person: used by the humanoid looks and the player sheets.
struct person {
    rgba skin = col(250, 214, 180), hair = col(90, 60, 40), cloth = col(80, 120, 200), trim = col(230, 220, 150);
    rgba legs = col(70, 60, 60);
    int hair_style = 0;  // 0 short, 1 long, 2 pointed hat, 3 hood, 4 helmet, 5 ponytail
    bool cape = false, skirt = false;
    int weapon = 0;  // 0 none, 1 sword, 2 staff, 3 bow, 4 axe, 5 dagger
};

// view: 0 front, 1 back, 2 side (facing right). step: -1, 0, 1 leg phase.
// lunge: weapon reach 0..3 in the facing.
void draw_person(canvas& c, const person& p, int view, int step, double bob, int lunge = -1) {
    double cx = 32, top = 40 + bob;
    shadow_spot(c, cx, 14);
    if (p.cape) c.polygon({cx - 12, top + 16, cx + 12, top + 16, cx + 15, top + 44, cx - 15, top + 44}, shade(p.cloth, 0.55));
    // legs
    double l1 = step * 3.0, l2 = -step * 3.0;
    if (view == 2) {
        c.line(cx - 2 + l1, top + 34, cx - 2 + l1 * 1.6, top + 47, 6, p.legs);
        c.line(cx + 2 + l2, top + 34, cx + 2 + l2 * 1.6, top + 47, 6, shade(p.legs, 0.8));
    } else {
        c.rect(int(cx - 8), int(top + 33 + (step > 0 ? -1 : 0)), 6, 14, p.legs);
        c.rect(int(cx + 2), int(top + 33 + (step < 0 ? -1 : 0)), 6, 14, p.legs);
    }
    c.rect(int(cx - 9), int(top + 45), 8, 4, shade(p.legs, 0.5));
    c.rect(int(cx + 1), int(top + 45), 8, 4, shade(p.legs, 0.5));
    // body
    if (p.skirt)
        c.polygon({cx - 9, top + 16, cx + 9, top + 16, cx + 14, top + 38, cx - 14, top + 38}, p.cloth);
    else
        c.round_rect(int(cx - 10), int(top + 15), 20, 22, 4, p.cloth);
    c.rect(int(cx - 10), int(top + 28), 20, 3, p.trim);
    // arms
    double a = step * 2.0;
    if (view == 2) {
        c.line(cx, top + 19, cx + 4 - a, top + 31, 5, shade(p.cloth, 0.8));
    } else {
        c.line(cx - 11, top + 18, cx - 13 - a, top + 31, 5, shade(p.cloth, 0.85));
        c.line(cx + 11, top + 18, cx + 13 + a, top + 31, 5, shade(p.cloth, 0.85));
        c.ellipse(cx - 13 - a, top + 32, 2.5, 2.5, p.skin);
        c.ellipse(cx + 13 + a, top + 32, 2.5, 2.5, p.skin);
    }
    // head
    double hx = cx, hy = top + 6;
    if (p.hair_style == 1 || p.hair_style == 5) {
        if (view != 2) c.round_rect(int(hx - 11), int(hy - 4), 22, view == 1 ? 24 : 20, 6, p.hair);
        else c.round_rect(int(hx - 11), int(hy - 4), 14, 22, 6, p.hair);
    }
    c.ellipse(hx, hy, 10, 10, p.skin);
    switch (p.hair_style) {
        case 2:  // pointed hat
            c.polygon({hx - 14, hy - 3, hx + 14, hy - 3, hx + 3, hy - 24}, p.hair);
            c.rect(int(hx - 14), int(hy - 5), 28, 3, shade(p.hair, 0.7));
            break;
        case 3:  // hood
            c.ellipse(hx, hy - 2, 12, 11, p.hair);
            if (view != 1) c.ellipse(hx, hy + 2, 8, 8, p.skin);
            break;
        case 4:  // helmet
            c.ellipse(hx, hy - 3, 11, 8, col(170, 175, 190));
            c.rect(int(hx - 11), int(hy - 3), 22, 3, col(120, 125, 140));
            c.line(hx, hy - 11, hx, hy - 17, 3, p.trim);
            break;
        default:
            c.ellipse(hx, hy - 5, 10.5, 6.5, p.hair);
            if (view == 1) c.ellipse(hx, hy, 10, 9, p.hair);
            if (p.hair_style == 5 && view != 0) c.ellipse(view == 2 ? hx - 10 : hx, hy + 6, 4, 8, p.hair);
    }
    if (view == 0) {
        c.ellipse(hx - 4, hy + 1, 1.6, 2.2, ink);
        c.ellipse(hx + 4, hy + 1, 1.6, 2.2, ink);
        c.line(hx - 2, hy + 6, hx + 2, hy + 6, 1, col(170, 90, 90));
    } else if (view == 2) {
        c.ellipse(hx + 5, hy + 1, 1.6, 2.2, ink);
    }
    // weapon
    if (p.weapon) {
        double wx = view == 2 ? cx + 6 : cx + 14, wy = top + 30;
        double reach = lunge < 0 ? 0 : 6.0 * lunge;
        rgba metal = col(210, 220, 235);
        switch (p.weapon) {
            case 1: c.line(wx + reach, wy, wx + 12 + reach * 1.5, wy - 16, 3, metal); c.line(wx - 3 + reach, wy - 2, wx + 3 + reach, wy + 2, 3, p.trim); break;
            case 2: c.line(wx + reach, wy + 8, wx + 4 + reach, wy - 22, 3, col(140, 100, 60)); c.ellipse(wx + 4 + reach, wy - 24, 4, 4, p.trim); break;
            case 3: c.ellipse_outline(wx + 4 + reach, wy - 6, 5, 13, 2, col(150, 110, 60)); break;
            case 4: c.line(wx + reach, wy + 4, wx + 6 + reach, wy - 18, 3, col(140, 100, 60)); c.ellipse(wx + 9 + reach, wy - 16, 6, 5, metal); break;
            case 5: c.line(wx + reach, wy, wx + 7 + reach * 1.5, wy - 8, 3, metal); break;
        }
    }
}

// Monster painters. main = the look's colour, f = frame 0..2.
void paint_monster(canvas& c, const std::string& shape, rgba m, int f, uint32_t seed) {
    double bob = f == 1 ? -2 : f == 2 ? 1 : 0;
    double sw = f == 1 ? 1.0 : f == 2 ? -1.0 : 0.0;  // sway
    rgba dark = shade(m, 0.6), light = shade(m, 1.35);
    double cx = 32, cy = 66 + bob;
    if (shape == "slime" || shape == "bigslime" || shape == "gel") {
        double big = shape == "bigslime" ? 1.25 : 1.0;
        shadow_spot(c, cx, 18 * big);
        double squash = f == 1 ? 1.08 : f == 2 ? 0.92 : 1.0;
        if (shape == "gel") {
            c.ellipse(cx, 78, 22 * squash, 11, col(m.r, m.g, m.b, 200));
            c.ball(cx, 74 + bob, 16, 12 / squash, col(m.r, m.g, m.b, 220));
            eyes(c, cx, 72 + bob, 5, 2.5);
        } else {
            c.ball(cx, 88 - 14 * big / squash, 19 * big * squash, 15 * big / squash, m);
            c.polygon({cx - 6, 88 - 27 * big, cx + 6, 88 - 27 * big, cx, 88 - 36 * big + bob}, m);
            eyes(c, cx, 88 - 15 * big, 6, 3);
            if (shape == "bigslime") {
                c.polygon({cx - 12, 46, cx - 8, 36, cx - 3, 44, cx, 34, cx + 3, 44, cx + 8, 36, cx + 12, 46}, col(250, 210, 60));
            }
        }
    } else if (shape == "shadow" || shape == "ghost" || shape == "stalker") {
        rgba body = shape == "shadow" ? shade(m, 0.45) : shape == "stalker" ? col(40, 30, 60) : mix(m, white, 0.55);
        body.a = shape == "ghost" ? 215 : 255;
        std::vector<double> pts = {cx - 16, 84 + bob, cx - 18, 58 + bob, cx - 10, 40 + bob, cx + 10, 40 + bob, cx + 18, 58 + bob, cx + 16, 84 + bob};
        for (int k = 0; k < 4; ++k) {
            pts.push_back(cx + 12 - k * 8 - 4), pts.push_back(78 + bob + ((k + f) % 2) * 6);
        }
        c.ellipse(cx, 54 + bob, 18, 16, body);
        c.polygon(pts, body);
        rgba eye = shape == "shadow" ? m : shape == "stalker" ? col(250, 60, 60) : ink;
        c.ellipse(cx - 7, 54 + bob, 3.5, 5, eye);
        c.ellipse(cx + 7, 54 + bob, 3.5, 5, eye);
        if (shape != "ghost") c.ellipse(cx, 66 + bob, 5, 2, eye);
    } else if (shape == "bomber" || shape == "bomb") {
        shadow_spot(c, cx, 16);
        rgba body = shape == "bomb" ? col(50, 50, 60) : m;
        c.ball(cx, 70 + bob, 17, 17, body);
        c.line(cx + 8, 55 + bob, cx + 14, 46 + bob, 3, col(160, 140, 110));
        c.glow(cx + 15, 44 + bob, 7 + f, col(255, 200, 60, 255));
        if (shape == "bomber") {
            eyes(c, cx, 68 + bob, 6, 3);
            c.line(cx - 6, 78 + bob, cx + 6, 78 + bob, 2, ink);
        } else {
            c.rect(int(cx - 6), int(66 + bob), 12, 6, col(230, 60, 40));
        }
    } else if (shape == "mage" || shape == "darkmage" || shape == "witch") {
        person p;
        p.cloth = shape == "darkmage" ? col(30, 26, 40) : m;
        p.hair = shape == "witch" ? col(60, 30, 80) : shade(p.cloth, 0.7);
        p.hair_style = shape == "mage" ? 2 : 3;
        p.skirt = true;
        p.weapon = 2;
        p.trim = shape == "darkmage" ? m : col(240, 220, 120);
        p.skin = shape == "darkmage" ? col(150, 140, 170) : p.skin;
        draw_person(c, p, 0, 0, bob);
        if (shape == "darkmage") c.glow(46, 38 + bob, 10, col(m.r, m.g, m.b, 255));
    } else if (shape == "imp" || shape == "demon") {
        double s = shape == "demon" ? 1.3 : 1.0;
        shadow_spot(c, cx, 14 * s);
        // wings
        c.polygon({cx - 6, 60 + bob, cx - 28 * s, 46 + bob - 4 * sw, cx - 22 * s, 70 + bob}, dark);
        c.polygon({cx + 6, 60 + bob, cx + 28 * s, 46 + bob - 4 * sw, cx + 22 * s, 70 + bob}, dark);
        c.ball(cx, 70 + bob, 12 * s, 16 * s, m);
        c.ball(cx, 50 + bob - 6 * (s - 1) * 10 / 3, 10 * s, 10 * s, m);
        double hy = 50 + bob - 2 * (s - 1) * 10;
        c.polygon({cx - 8 * s, hy - 6 * s, cx - 12 * s, hy - 20 * s, cx - 3 * s, hy - 9 * s}, col(240, 230, 200));
        c.polygon({cx + 8 * s, hy - 6 * s, cx + 12 * s, hy - 20 * s, cx + 3 * s, hy - 9 * s}, col(240, 230, 200));
        c.ellipse(cx - 4 * s, hy, 2.2, 2.8, col(255, 240, 80));
        c.ellipse(cx + 4 * s, hy, 2.2, 2.8, col(255, 240, 80));
        c.line(cx + 10, 82 + bob, cx + 20, 88 + bob - 3 * sw, 2, dark);
    } else if (shape == "mouth") {
        shadow_spot(c, cx, 18);
        c.ball(cx, 68 + bob, 20, 18, m);
        double open = 3 + f * 2;
        c.ellipse(cx, 70 + bob, 14, open + 3, col(90, 10, 20));
        for (int k = -2; k <= 2; ++k) c.polygon({cx + k * 5 - 2, 70 + bob - open - 2, cx + k * 5 + 2, 70 + bob - open - 2, cx + k * 5, 70 + bob - open + 3}, white);
        c.ellipse(cx - 8, 55 + bob, 3, 3, ink);
        c.ellipse(cx + 8, 55 + bob, 3, 3, ink);
    } else if (shape == "berserker" || shape == "hunter" || shape == "archer" || shape == "thief" ||
               shape == "goblin" || shape == "apostle" || shape == "lady" || shape == "shopkeeper" ||
               shape == "princess" || shape == "spiritking") {
        person p;
        p.cloth = m;
        p.trim = shade(m, 1.5);
        if (shape == "berserker") p.hair = col(150, 60, 30), p.weapon = 4, p.hair_style = 4, p.cloth = shade(m, 0.8);
        if (shape == "hunter") p.hair = col(70, 50, 30), p.weapon = 1, p.hair_style = 3, p.hair = shade(m, 0.7);
        if (shape == "archer") p.hair = col(200, 170, 90), p.weapon = 3, p.hair_style = 5;
        if (shape == "thief") p.hair = col(40, 40, 40), p.weapon = 5, p.hair_style = 3, p.hair = shade(m, 0.5);
        if (shape == "goblin") p.skin = col(120, 170, 90), p.hair = col(60, 40, 30), p.weapon = 4, p.cloth = shade(m, 0.7);
        if (shape == "apostle") p.hair = col(30, 20, 30), p.hair_style = 3, p.cloth = shade(m, 0.6), p.cape = true, p.weapon = 2;
        if (shape == "lady") p.hair = mix(m, col(250, 230, 180), 0.5), p.hair_style = 1, p.skirt = true;
        if (shape == "shopkeeper") p.hair = col(120, 70, 40), p.hair_style = 5, p.skirt = true, p.trim = white;
        if (shape == "princess") p.hair = col(40, 20, 50), p.hair_style = 1, p.skirt = true, p.cloth = shade(m, 0.5), p.trim = m, p.cape = true;
        if (shape == "spiritking") p.hair = col(250, 250, 220), p.hair_style = 1, p.cape = true, p.weapon = 2, p.skin = col(220, 235, 255);
        draw_person(c, p, 0, f == 0 ? 0 : f == 1 ? 1 : -1, bob * 0.5);
        if (shape == "goblin") {
            c.polygon({20, 44 + bob * 0.5, 12, 40, 22, 48}, p.skin);
            c.polygon({44, 44 + bob * 0.5, 52, 40, 42, 48}, p.skin);
        }
        if (shape == "princess" || shape == "spiritking")
            c.polygon({24, 36, 27, 28, 30, 34, 32, 26, 34, 34, 37, 28, 40, 36}, col(250, 210, 60));
        if (shape == "shopkeeper") c.rect(24, 62, 16, 12, white);  // apron
    } else if (shape == "star") {
        shadow_spot(c, cx, 10);
        std::vector<double> pts;
        double rot = f * 0.2;
        for (int k = 0; k < 10; ++k) {
            double r = k % 2 ? 8 : 20, a = -M_PI / 2 + k * M_PI / 5 + rot;
            pts.push_back(cx + r * std::cos(a)), pts.push_back(62 + bob + r * std::sin(a));
        }
        c.glow(cx, 62 + bob, 26, col(m.r, m.g, m.b, 140));
        c.polygon(pts, m);
        eyes(c, cx, 62 + bob, 4, 2.2);
    } else if (shape == "carbuncle" || shape == "dog" || shape == "beast" || shape == "monkey" || shape == "horse") {
        bool big = shape == "beast";
        double s = big ? 1.2 : 1.0;
        shadow_spot(c, cx, 20 * s);
        rgba body = shape == "monkey" ? col(150, 100, 60) : m;
        double by = 70 + bob;
        // legs
        for (int k = 0; k < 4; ++k) {
            double lx = cx - 14 * s + k * 9 * s, ph = ((k + f) % 2) ? 2 : -2;
            c.line(lx, by, lx + ph * (f ? 1 : 0), 88, 5 * s, shade(body, 0.8));
        }
        c.ball(cx, by, 20 * s, 11 * s, body);
        if (shape == "horse") {
            c.polygon({cx + 12, by - 6, cx + 20, by - 28, cx + 28, by - 26, cx + 22, by - 2}, body);
            c.ball(cx + 25, by - 26, 7, 6, body);
            c.polygon({cx - 6, by - 8, cx - 24, by - 22 - 4 * sw, cx - 2, by - 12}, white);  // wing
            c.line(cx + 26, by - 32, cx + 30, by - 44, 2.5, col(250, 230, 120));            // horn
            c.ellipse(cx + 27, by - 27, 1.5, 1.5, ink);
            c.line(cx - 20, by - 4, cx - 28, by + 6, 4, shade(body, 0.6));
        } else {
            double hx = cx + 16 * s, hy = by - 12 * s;
            c.ball(hx, hy, 11 * s, 10 * s, body);
            c.polygon({hx - 8 * s, hy - 6 * s, hx - 4 * s, hy - 18 * s, hx, hy - 7 * s}, body);
            c.polygon({hx + 2 * s, hy - 7 * s, hx + 7 * s, hy - 18 * s, hx + 9 * s, hy - 5 * s}, body);
            c.ellipse(hx + 3, hy - 1, 2, 2.5, ink);
            c.ellipse(hx + 10 * s, hy + 3, 2, 1.5, ink);
            c.line(cx - 18 * s, by - 2, cx - 26 * s, by - 12 * s + 3 * sw, 4, body);
            if (shape == "carbuncle" || shape == "beast") c.glow(hx - 2, hy - 10 * s, 6, col(120, 255, 200, 255));
            if (shape == "carbuncle") c.ellipse(hx - 2, hy - 10, 3, 3, col(120, 255, 200));
            if (shape == "monkey") c.ellipse(hx + 2, hy + 1, 6, 5, col(230, 190, 150)), c.ellipse(hx + 3, hy - 1, 1.5, 2, ink);
            if (shape == "monkey") c.rect(int(cx - 8), int(by - 6), 16, 8, m);  // coloured vest
        }
    } else if (shape == "sword") {
        shadow_spot(c, cx, 8);
        double t = sw * 3;
        c.glow(cx, 60 + bob, 22, col(m.r, m.g, m.b, 90));
        c.polygon({cx - 4 + t, 30 + bob, cx + 4 + t, 30 + bob, cx + 4, 72 + bob, cx - 4, 72 + bob}, col(215, 225, 240));
        c.polygon({cx + t, 22 + bob, cx - 4 + t, 30 + bob, cx + 4 + t, 30 + bob}, col(215, 225, 240));
        c.line(cx + t * 0.5, 32 + bob, cx, 70 + bob, 1.5, col(150, 160, 180));
        c.rect(int(cx - 12), int(72 + bob), 24, 5, m);
        c.rect(int(cx - 3), int(77 + bob), 6, 9, shade(m, 0.6));
        c.ellipse(cx, 74 + bob, 3, 3, col(250, 240, 120));
    } else if (shape == "armor") {
        shadow_spot(c, cx, 16);
        rgba steel = mix(col(160, 165, 180), m, 0.45);
        c.rect(int(cx - 9), 74, 7, 14, shade(steel, 0.7));
        c.rect(int(cx + 2), 74, 7, 14, shade(steel, 0.7));
        c.round_rect(int(cx - 14), int(50 + bob), 28, 26, 5, steel);
        c.ball(cx - 16, 54 + bob, 6, 6, steel);
        c.ball(cx + 16, 54 + bob, 6, 6, steel);
        c.ball(cx, 40 + bob, 10, 10, steel);
        c.rect(int(cx - 7), int(39 + bob), 14, 3, ink);
        c.glow(cx, 40 + bob, 6, col(255, 80, 60, 200));
        c.line(cx + 20, 80 + bob, cx + 22, 34 + bob, 3, col(200, 205, 215));
        c.rect(int(cx - 6), int(58 + bob), 12, 10, m);
    } else if (shape == "golem" || shape == "giant" || shape == "sealstone") {
        double s = shape == "giant" ? 1.2 : 1.0;
        rgba stone = shape == "sealstone" ? col(90, 80, 120) : mix(col(140, 130, 120), m, 0.5);
        shadow_spot(c, cx, 20 * s);
        if (shape == "sealstone") {
            c.polygon({cx - 14, 88, cx - 16, 56 + bob, cx, 40 + bob, cx + 16, 56 + bob, cx + 14, 88}, stone);
            c.noise(10, 36, 44, 54, seed, 0.15);
            c.glow(cx, 64 + bob, 14, col(200, 120, 255, 255));
            text(c, int(cx - 8), int(56 + bob), "封", 16, col(255, 230, 255));
        } else {
            c.rect(int(cx - 14 * s), int(70), int(10 * s), 18, shade(stone, 0.8));
            c.rect(int(cx + 4 * s), int(70), int(10 * s), 18, shade(stone, 0.8));
            c.round_rect(int(cx - 18 * s), int(44 + bob), int(36 * s), 30, 4, stone);
            c.rect(int(cx - 26 * s), int(48 + bob - 2 * sw), int(9 * s), 26, shade(stone, 0.9));
            c.rect(int(cx + 18 * s), int(48 + bob + 2 * sw), int(9 * s), 26, shade(stone, 0.9));
            c.round_rect(int(cx - 9 * s), int(30 + bob), int(18 * s), 16, 3, stone);
            c.noise(0, 28, 64, 62, seed, 0.12);
            if (shape == "giant") c.ellipse(cx, 37 + bob, 4, 4, col(255, 240, 90)), c.ellipse(cx, 37 + bob, 1.8, 1.8, ink);
            else c.ellipse(cx - 4, 37 + bob, 2, 2, col(255, 240, 120)), c.ellipse(cx + 4, 37 + bob, 2, 2, col(255, 240, 120));
            c.ellipse(cx, 58 + bob, 5, 5, light);
        }
    } else if (shape == "snake" || shape == "crawler") {
        shadow_spot(c, cx, 20);
        rgba body = shape == "crawler" ? col(110, 90, 70) : m;
        for (int k = 0; k < 7; ++k) {
            double x = 14 + k * 6, y = 80 + std::sin(k * 1.1 + f * 0.9) * 4;
            c.ball(x, y, 6, 6, k % 2 ? body : shade(body, 0.85));
        }
        if (shape == "snake") {
            c.line(20, 78, 26, 58 + bob, 8, body);
            c.ball(28, 54 + bob, 9, 7, body);
            c.ellipse(30, 52 + bob, 1.8, 2.4, col(250, 230, 60));
            c.line(36, 57 + bob, 42, 59 + bob, 1.5, col(220, 40, 40));
        } else {
            c.ball(52, 76, 9, 9, body);
            eyes(c, 52, 73, 3.5, 2);
            for (int k = 0; k < 6; ++k) c.line(16 + k * 6, 84, 14 + k * 6, 90, 2, shade(body, 0.6));
        }
    } else if (shape == "tree") {
        shadow_spot(c, cx, 18);
        rgba bark = col(110, 80, 50);
        c.rect(int(cx - 6), int(52 + bob), 12, 32, bark);
        c.line(cx - 6, 84, cx - 12 - sw * 2, 90, 4, bark);
        c.line(cx + 6, 84, cx + 12 + sw * 2, 90, 4, bark);
        rgba leaf = mix(col(60, 150, 60), m, 0.45);
        c.ball(cx - 10, 46 + bob, 13, 11, leaf);
        c.ball(cx + 10, 44 + bob, 13, 11, leaf);
        c.ball(cx, 34 + bob, 14, 12, shade(leaf, 1.1));
        c.ellipse(cx - 3, 62 + bob, 2, 3, ink), c.ellipse(cx + 3, 62 + bob, 2, 3, ink);
        c.ellipse(cx, 70 + bob, 3, 2, ink);
    } else if (shape == "scorpion" || shape == "ant") {
        shadow_spot(c, cx, 20);
        bool ant = shape == "ant";
        for (int k = 0; k < 3; ++k) {
            double lx = cx - 10 + k * 10, ph = ((k + f) % 2) ? 3 : -3;
            c.line(lx, 76, lx - 8 + ph, 88, 2.5, dark);
            c.line(lx, 76, lx + 8 - ph, 88, 2.5, dark);
        }
        if (ant) {
            c.ball(cx - 12, 74 + bob, 9, 8, m);
            c.ball(cx, 72 + bob, 6, 6, m);
            c.ball(cx + 12, 66 + bob, 8, 8, m);
            c.line(cx + 14, 59 + bob, cx + 10, 48 + bob, 1.5, dark);
            c.line(cx + 18, 60 + bob, cx + 22, 49 + bob, 1.5, dark);
            c.ellipse(cx + 15, 65 + bob, 1.8, 2, white);
        } else {
            c.ball(cx, 76 + bob, 14, 8, m);
            c.ball(cx + 15, 74 + bob, 6, 5, m);
            std::vector<double> tail = {cx - 12, 74 + bob, cx - 20, 60 + bob, cx - 14, 46 + bob, cx - 2, 44 + bob};
            for (size_t k = 0; k + 3 < tail.size(); k += 2) c.line(tail[k], tail[k + 1], tail[k + 2], tail[k + 3], 5, m);
            c.polygon({cx - 2, 40 + bob, cx + 4, 46 + bob, cx - 4, 48 + bob}, col(240, 240, 220));
            c.ellipse(cx + 24, 70 + bob, 5, 4, dark), c.ellipse(cx - 2 + 26, 80 + bob, 5, 4, dark);
            c.ellipse(cx + 17, 72 + bob, 1.5, 1.5, white);
        }
    } else if (shape == "flame") {
        double fl = f * 1.5;
        c.glow(cx, 66, 28, col(m.r, m.g, m.b, 180));
        c.polygon({cx - 16, 86, cx - 18, 66, cx - 8, 52 - fl, cx - 4, 62, cx + 2, 40 + fl, cx + 8, 58, cx + 14, 48 - fl, cx + 18, 70, cx + 14, 86}, m);
        c.polygon({cx - 9, 86, cx - 10, 72, cx - 2, 60, cx + 4, 70, cx + 8, 64, cx + 10, 86}, mix(m, col(255, 250, 200), 0.6));
        eyes(c, cx, 74, 5, 2.5);
    } else if (shape == "dragon" || shape == "bigdragon" || shape == "dino") {
        double s = shape == "bigdragon" ? 1.15 : 1.0;
        shadow_spot(c, cx, 22 * s);
        if (shape != "dino") {
            c.polygon({cx - 4, 56 + bob, cx - 30 * s, 34 + bob - 5 * sw, cx - 24 * s, 64 + bob}, dark);
            c.polygon({cx + 2, 56 + bob, cx + 26 * s, 30 + bob - 5 * sw, cx + 24 * s, 60 + bob}, dark);
        }
        c.line(cx - 16, 82, cx - 28, 86 - 3 * sw, 6, m);
        c.ball(cx - 2, 72 + bob, 17 * s, 14 * s, m);
        c.ellipse(cx - 2, 76 + bob, 10 * s, 8 * s, light);
        c.rect(int(cx - 12), 82, 7, 7, dark), c.rect(int(cx + 4), 82, 7, 7, dark);
        c.line(cx + 8, 64 + bob, cx + 14, 46 + bob, 9 * s, m);
        double hx = cx + 16, hy = 42 + bob;
        c.ball(hx, hy, 10 * s, 8 * s, m);
        c.ball(hx + 8, hy + 3, 6, 4, m);
        c.ellipse(hx + 1, hy - 2, 2, 2.5, col(255, 230, 60));
        if (shape != "dino") {
            c.polygon({hx - 6, hy - 6, hx - 10, hy - 16, hx - 2, hy - 8}, col(240, 230, 200));
            c.polygon({hx + 2, hy - 7, hx + 2, hy - 18, hx + 6, hy - 7}, col(240, 230, 200));
        } else {
            for (int k = 0; k < 3; ++k) c.polygon({hx + 4 + k * 3.0, hy + 6, hx + 5.5 + k * 3.0, hy + 9, hx + 7 + k * 3.0, hy + 6}, white);
        }
        if (shape == "bigdragon") c.glow(hx + 14, hy + 4, 8 + f * 2, col(255, 160, 60, 255));
    } else if (shape == "eye") {
        for (int k = 0; k < 5; ++k) {
            double a = -M_PI * 0.9 + k * M_PI * 0.2 + sw * 0.08;
            double ex = cx + 20 * std::cos(a), ey = 60 + bob + 20 * std::sin(a);
            c.line(cx, 60 + bob, ex, ey, 2, dark);
            c.ball(ex, ey, 4, 4, m);
            c.ellipse(ex, ey, 1.6, 1.6, ink);
        }
        c.ball(cx, 64 + bob, 17, 17, m);
        c.ellipse(cx, 63 + bob, 10, 9, white);
        c.ellipse(cx + sw * 2, 63 + bob, 5, 6, col(200, 30, 30));
        c.ellipse(cx + sw * 2, 63 + bob, 2, 3, ink);
        c.ellipse(cx, 76 + bob, 7, 2.5, col(80, 0, 20));
    } else if (shape == "fairy") {
        c.glow(cx, 58 + bob, 22, col(m.r, m.g, m.b, 120));
        c.ellipse(cx - 12, 52 + bob - sw * 2, 10, 6, col(230, 245, 255, 180));
        c.ellipse(cx + 12, 52 + bob - sw * 2, 10, 6, col(230, 245, 255, 180));
        c.ellipse(cx, 64 + bob, 6, 10, m);
        c.ellipse(cx, 50 + bob, 7, 7, col(250, 220, 190));
        c.ellipse(cx, 46 + bob, 7.5, 4, mix(m, col(250, 240, 160), 0.5));
        c.ellipse(cx - 2.5, 51 + bob, 1.2, 1.5, ink), c.ellipse(cx + 2.5, 51 + bob, 1.2, 1.5, ink);
        shadow_spot(c, cx, 6);
    } else if (shape == "screamer") {
        shadow_spot(c, cx, 14);
        c.ellipse(cx, 60 + bob, 18, 24, col(m.r, m.g, m.b, 200));
        c.ellipse(cx, 62 + bob, 13, 18, mix(m, col(240, 240, 240), 0.5));
        c.ellipse(cx - 6, 54 + bob, 3, 5, ink), c.ellipse(cx + 6, 54 + bob, 3, 5, ink);
        c.ellipse(cx, 70 + bob, 4, 6 + f, ink);
        for (int k = 0; k < 3; ++k) c.ellipse_outline(cx + 22, 60, 3 + k * 3.0, 6 + k * 3.0, 1, col(m.r, m.g, m.b, 160 - k * 40));
    } else if (shape == "shark" || shape == "kraken" || shape == "squid") {
        // water ring under the swimmers
        c.ellipse(cx, 84, 26, 6, col(120, 180, 255, 120));
        if (shape == "shark") {
            c.ball(cx - 2, 74 + bob, 24, 9, m);
            c.ellipse(cx - 2, 78 + bob, 18, 4, light);
            c.polygon({cx - 4, 66 + bob, cx + 4, 50 + bob, cx + 8, 66 + bob}, m);
            c.polygon({cx - 24, 74 + bob, cx - 32, 64 + bob - sw * 3, cx - 32, 84 + bob}, m);
            c.ellipse(cx + 14, 72 + bob, 1.8, 1.8, ink);
            for (int k = 0; k < 4; ++k) c.polygon({cx + 10 + k * 3.0, 77 + bob, cx + 11.5 + k * 3.0, 80 + bob, cx + 13 + k * 3.0, 77 + bob}, white);
        } else {
            double s = shape == "kraken" ? 1.3 : 1.0;
            for (int k = 0; k < 6; ++k) {
                double tx = cx - 15 * s + k * 6 * s;
                c.line(tx, 66 + bob, tx + std::sin(k + f) * 4, 88, 4 * s, dark);
            }
            c.polygon({cx, 28 + bob - 6 * (s - 1) * 10, cx - 14 * s, 58 + bob, cx + 14 * s, 58 + bob}, m);
            c.ball(cx, 62 + bob, 15 * s, 12 * s, m);
            eyes(c, cx, 62 + bob, 6 * s, 3);
        }
    } else if (shape == "turtle") {
        shadow_spot(c, cx, 20);
        c.ball(cx + 18, 72 + bob, 7, 6, col(150, 190, 110));
        c.ellipse(cx + 20, 70 + bob, 1.6, 1.6, ink);
        for (int k = 0; k < 2; ++k) c.ellipse(cx - 10 + k * 20, 84, 5, 4, col(150, 190, 110));
        c.ball(cx - 2, 72 + bob, 20, 13, m);
        for (int k = 0; k < 5; ++k) {
            double sx = cx - 14 + k * 7;
            c.polygon({sx - 3, 64 + bob, sx, 52 + bob - (k % 2) * 3, sx + 3, 64 + bob}, col(240, 235, 210));
        }
    } else if (shape == "roper") {
        shadow_spot(c, cx, 16);
        c.ball(cx, 68 + bob, 16, 20, col(120, 110, 100));
        c.noise(14, 46, 36, 44, seed, 0.15);
        c.ellipse(cx, 60 + bob, 6, 6, m);
        c.ellipse(cx, 60 + bob, 2.5, 3.5, ink);
        for (int k = 0; k < 4; ++k) {
            double a = k < 2 ? -1 : 1, y = 66 + k % 2 * 8 + bob;
            c.line(cx + a * 14, y, cx + a * (24 + sw * 2), y - 14 + k * 3, 3, m);
        }
    } else if (shape == "doll") {
        shadow_spot(c, cx, 10);
        rgba cloth = hsv(40, 0.5, 0.85);
        c.rect(26, 72, 5, 14, col(200, 170, 140)), c.rect(33, 72, 5, 14, col(200, 170, 140));
        c.round_rect(22, int(56 + bob), 20, 20, 4, cloth);
        c.ball(cx, 48 + bob, 10, 10, col(235, 205, 175));
        c.line(cx - 4, 46 + bob, cx - 1, 49 + bob, 1.5, ink), c.line(cx - 1, 46 + bob, cx - 4, 49 + bob, 1.5, ink);
        c.line(cx + 1, 46 + bob, cx + 4, 49 + bob, 1.5, ink), c.line(cx + 4, 46 + bob, cx + 1, 49 + bob, 1.5, ink);
        for (int k = 0; k < 3; ++k) c.line(24 + k * 8, 60 + bob, 24 + k * 8, 74 + bob, 1, col(150, 110, 80));
    } else if (shape == "robot") {
        shadow_spot(c, cx, 16);
        rgba metal = mix(col(170, 175, 185), m, 0.35);
        c.rect(24, 74, 6, 14, shade(metal, 0.7)), c.rect(34, 74, 6, 14, shade(metal, 0.7));
        c.round_rect(18, int(50 + bob), 28, 26, 3, metal);
        c.rect(20, int(36 + bob), 24, 14, metal);
        c.rect(23, int(40 + bob), 18, 5, ink);
        c.rect(25 + f * 4, int(41 + bob), 6, 3, col(255, 60, 40));
        c.line(46, 54 + bob, 58, 40 + bob - sw * 4, 3, col(220, 225, 235));
        c.polygon({56, 34 + bob, 62, 40 + bob, 52, 46 + bob}, col(230, 235, 245));
        c.rect(24, int(58 + bob), 16, 6, m);
    } else if (shape == "core" || shape == "part") {
        bool core = shape == "core";
        c.glow(cx, 62 + bob, 30, col(m.r, m.g, m.b, 160));
        if (core) {
            c.ball(cx, 62 + bob, 20, 20, m);
            c.ellipse(cx, 62 + bob, 8, 8, white);
            c.ellipse(cx + sw * 2, 62 + bob, 4, 4, ink);
        } else {
            c.polygon({cx, 40 + bob, cx + 18, 62 + bob, cx, 84 + bob, cx - 18, 62 + bob}, m);
            c.polygon({cx, 48 + bob, cx + 10, 62 + bob, cx, 76 + bob, cx - 10, 62 + bob}, light);
        }
    } else if (shape == "companion") {
        person p;
        p.hair = col(240, 150, 60), p.cloth = col(200, 110, 50), p.hair_style = 5;
        draw_person(c, p, 0, f == 1 ? 1 : f == 2 ? -1 : 0, 0);
    } else {
        c.ball(cx, cy, 18, 18, m);
        text(c, 24, int(cy - 8), "?", 16, white);
    }
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char ch : s) {
        if (ch == sep) out.push_back(cur), cur.clear();
        else cur += ch;
    }
    out.push_back(cur);
    return out;
}

void paint_label(canvas& c, const std::string& label) {
    text_fit(c, 32, 3, 62, label, 11, col(255, 255, 235), col(12, 10, 20));
}

}  // namespace

bool read_monster_looks(const std::string& path, std::vector<monster_look>& out, std::string& err) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        err = "cannot read " + path;
        return false;
    }
    std::string all;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
    std::fclose(f);
    int line_no = 0;
    for (const std::string& line : split(all, '\n')) {
        ++line_no;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> p = split(line, '\t');
        if (p.size() != 6) {
            err = path + ":" + std::to_string(line_no) + ": expected 6 tab-separated fields";
            return false;
        }
        monster_look l;
        l.block = std::atoi(p[0].c_str());
        l.rows = std::atoi(p[1].c_str());
        l.shape = p[2];
        l.labels = split(p[3], '|');
        l.hue = p[4] == "-" ? -1 : std::atoi(p[4].c_str());
        l.species = p[5];
        if ((l.rows != 1 && l.rows != 3) || l.block < 0 || l.block + l.rows > 187) {
            err = path + ":" + std::to_string(line_no) + ": bad block or row count";
            return false;
        }
        out.push_back(l);
    }
    return true;
}

int monster_block_row(int block) { return block < 104 ? 216 + block : 349 + (block - 104); }

canvas paint_enemy_sheet(const std::vector<monster_look>& looks) {
    canvas sheet(640, 96 * 57);
    for (const monster_look& l : looks) {
        for (int v = 0; v < l.rows; ++v) {
            int block = l.block + v;
            rgba m = l.rows == 3 ? variant_colour(v + 1) : hsv(l.hue < 0 ? 0 : l.hue, 0.55, 0.85);
            std::string label = l.labels[std::min<size_t>(v, l.labels.size() - 1)];
            for (int fr = 0; fr < 3; ++fr) {
                canvas cell(64, 96);
                paint_monster(cell, l.shape, m, fr, uint32_t(block * 7 + fr));
                cell.outline(col(14, 12, 20));
                paint_label(cell, label);
                if (l.rows == 3) {
                    // the colour told twice: body colour and a corner gem
                    cell.ellipse(57, 22, 4, 4, col(14, 12, 20));
                    cell.ellipse(57, 22, 3, 3, m);
                }
                int k = 3 * block + fr;
                sheet.blit(cell, (k % 10) * 64, (k / 10) * 96);
            }
        }
    }
    return sheet;
}

// Player sheets: walking cells 3j + f for the eight directions j (keypad
// 1, 2, 3, 4, 6, 7, 8, 9), f = 0 standing, 1 and 2 the two steps; attack
// cells 24 + 3j + k, k = 0, 1, 2 the lunge from short to long.
canvas paint_player_sheet(int who) {
    person p;
    switch (who) {
        case 0:  // シギル: red-haired swordsman
            p.hair = col(200, 60, 40), p.cloth = col(50, 90, 180), p.trim = col(240, 210, 90), p.weapon = 1;
            break;
        case 1:  // フィオ: blonde girl with a staff
            p.hair = col(250, 210, 90), p.cloth = col(220, 90, 140), p.trim = white, p.weapon = 2, p.hair_style = 1, p.skirt = true;
            break;
        case 2:  // エオル: green hooded archer
            p.hair = col(60, 130, 70), p.cloth = col(90, 150, 80), p.trim = col(200, 170, 100), p.weapon = 3, p.hair_style = 3;
            break;
        case 3:  // ラズ: orange ponytail with a dagger
            p.hair = col(240, 150, 60), p.cloth = col(110, 70, 50), p.trim = col(240, 200, 120), p.weapon = 5, p.hair_style = 5;
            break;
        case 4:  // ウルズ: armoured knight with an axe
            p.hair = col(90, 90, 100), p.cloth = col(120, 120, 140), p.trim = col(200, 60, 60), p.weapon = 4, p.hair_style = 4, p.cape = true;
            break;
        default:  // イーサ: dark mage
            p.hair = col(150, 120, 220), p.cloth = col(60, 40, 110), p.trim = col(220, 200, 255), p.weapon = 2, p.hair_style = 1, p.skirt = true, p.cape = true;
            break;
    }
    static const int dirs[8] = {1, 2, 3, 4, 6, 7, 8, 9};
    canvas sheet(6 * 64, 8 * 96);
    for (int j = 0; j < 8; ++j) {
        int d = dirs[j];
        int dx = (d - 1) % 3 - 1, dy = 1 - (d - 1) / 3;
        int view = dy > 0 || (dy == 0 && dx == 0) ? 0 : dy < 0 ? 1 : 2;
        if (dy != 0 && dx != 0) view = dy > 0 ? 0 : 1;
        bool mirror = dx < 0 && view == 2;
        for (int k = 0; k < 6; ++k) {
            canvas cell(64, 96);
            bool attack = k >= 3;
            int f = k % 3;
            if (attack) {
                // motion lines in the facing, under the figure
                double ox = 32 + dx * 14, oy = 62 + dy * 12;
                for (int s = -1; s <= 1; ++s)
                    cell.line(ox - dx * 6 - s * dy * 4, oy - dy * 6 + s * dx * 4, ox + dx * (4 + 3 * f) - s * dy * 4,
                              oy + dy * (4 + 3 * f) + s * dx * 4, 1.5, col(255, 255, 220, 200));
            }
            canvas fig(64, 96);
            int step = attack ? 0 : f == 0 ? 0 : f == 1 ? 1 : -1;
            draw_person(fig, p, view, step, attack ? 0 : (f ? -1 : 0), attack ? f + 1 : -1);
            if (dx != 0 && view != 2) {
                // diagonal: lean the picture a little toward the side
                canvas lean(64, 96);
                for (int y = 0; y < 96; ++y)
                    for (int x = 0; x < 64; ++x) {
                        int sx = x - dx * (96 - y) / 48;
                        if (sx >= 0 && sx < 64) lean.at(x, y) = fig.at(sx, y);
                    }
                fig = lean;
            }
            if (mirror) fig.flip_h();
            cell.blit(fig, 0, 0);
            cell.outline(col(14, 12, 20));
            int cellno = attack ? 24 + 3 * j + f : 3 * j + f;
            sheet.blit(cell, (cellno % 6) * 64, (cellno / 6) * 96);
        }
    }
    return sheet;
}

// Shared with the selection screen portraits.
void paint_person_big(canvas& c, int who, int x, int y, int scale) {
    canvas s = paint_player_sheet(who);
    canvas cell(64, 96);
    for (int j = 0; j < 96; ++j)
        for (int i = 0; i < 64; ++i) cell.at(i, j) = s.at(192 + i, j);  // facing down, standing
    c.blit_scaled(cell, x, y, 64 * scale, 96 * scale);
}
