// Character and monster sprites: cg/enemy.bmp (monster looks) and the six
// player sheets cg/*_dot.bmp. Cells are 64 x 96; the lower 64 x 64 square is
// the map cell the creature stands on, its feet near y = 88.
#include <cmath>
#include <cstdio>
#include <sstream>

#include "builder.h"

namespace {

// Paints creatures from simple shapes into 64 x 96 cells and packs the cells into sheets. The
// enemy path parses a table of looks, then draws three frames for each row of a look. Its painter
// first offers the shape name to the special looks, and humanoid shapes there and elsewhere fill
// in a person and pass it to the shared figure drawing. Player sheets use that same figure with
// views, steps and lunges. No state is kept between calls, but the order of drawing matters
// throughout, since later shapes cover earlier ones.
const rgba ink = col(20, 16, 28);
const rgba white = col(245, 245, 245);

// The enemy sheet passes v + 1 for a three-row look, so rows 0, 1 and 2 come out red, blue and
// yellow. Grey is what any other number gets.
rgba variant_colour(int colour) {
    switch (colour) {
        case 1: return col(222, 62, 52);
        case 2: return col(58, 104, 232);
        case 3: return col(236, 198, 40);
        default: return col(170, 170, 170);
    }
}

// sep is half the distance between the eyes. Both irises are shifted the same way, right and down
// by a fifth of r, so the pair looks in one direction instead of squinting. With r = 3 the whites
// are 3 by 3.6 and the irises 1.65 by 2.1, moved by 0.6.
void eyes(canvas& c, double x, double y, double sep, double r, rgba iris = ink) {
    c.ellipse(x - sep, y, r, r * 1.2, white);
    c.ellipse(x + sep, y, r, r * 1.2, white);
    c.ellipse(x - sep + r * 0.2, y + r * 0.2, r * 0.55, r * 0.7, iris);
    c.ellipse(x + sep + r * 0.2, y + r * 0.2, r * 0.55, r * 0.7, iris);
}

// The height is fixed at 89 and takes no bob, so the shadow stays on the ground while the body
// above it rises and falls. Callers scale w with the size of the creature.
void shadow_spot(canvas& c, double x, double w) { c.ellipse(x, 89, w, 3.5, col(0, 0, 0, 90)); }

// A small standing person: used by the humanoid looks and the player sheets.
struct person {
    // Whatever a caller leaves unset keeps these values. The companion look, for example, sets
    // hair, cloth and hair style, and so wears this trim as its belt.
    rgba skin = col(250, 214, 180), hair = col(90, 60, 40), cloth = col(80, 120, 200), trim = col(230, 220, 150);
    rgba legs = col(70, 60, 60);
    // The style also decides what the colours mean: 2 and 3 paint the hat or hood in the hair
    // colour, 8 paints its hat in the trim colour over long hair, and 4 and 7 use fixed metal.
    // Styles 0, 1 and 5 share the default branch of the head drawing.
    int hair_style = 0;  // 0 short, 1 long, 2 pointed hat, 3 hood, 4 helmet, 5 ponytail, 6 headband, 7 horned helmet, 8 wide witch hat
    bool cape = false, skirt = false, bare_arms = false;
    // Widths of torso, legs, arms and shadow are multiplied by this about the centre line, but the
    // head keeps its radius of 10. A value of 1.25 therefore gives a torso 25 wide under a normal
    // head and reads as a brute.
    double bulk = 1.0;  // how broad the body and arms are
    // 0 none, 1 sword, 2 staff, 3 bow, 4 axe, 5 dagger, 6 great sword, 7 club, 8 longbow, 9 flame staff
    int weapon = 0;
};

// wx, wy is the hand and reach slides the weapon to the right, whichever way the creature faces.
// Left-facing art comes from mirroring the finished figure, so no case here needs a direction.
// Weapon 0 matches no case and draws nothing.
void draw_weapon(canvas& c, const person& p, double wx, double wy, double reach) {
    const rgba metal = col(214, 222, 236), wood = col(140, 100, 60), dark_wood = col(100, 70, 40);
    switch (p.weapon) {
        case 1:  // sword: blade up and out, a cross guard
            // The tip moves 1.5 times as far as the grip, so a lunge also stretches the blade. At
            // rest it spans 12 across; with reach 6 it runs from wx + 6 to wx + 21, which is 15.
            c.line(wx + reach, wy, wx + 12 + reach * 1.5, wy - 16, 3, metal);
            c.line(wx - 3 + reach, wy - 2, wx + 3 + reach, wy + 2, 3, p.trim);
            break;
        case 2:  // staff with an orb
            c.line(wx + reach, wy + 8, wx + 4 + reach, wy - 22, 3, wood);
            c.ellipse(wx + 4 + reach, wy - 24, 4, 4, p.trim);
            break;
        case 9:  // staff with a flame at its head
            c.line(wx + reach, wy + 8, wx + 4 + reach, wy - 20, 3, dark_wood);
            // The glow goes down first, so the flame and its bright heart stay sharp on top of it.
            c.glow(wx + 4 + reach, wy - 25, 7, col(255, 150, 40, 255));
            c.polygon({wx + reach, wy - 22, wx + 4 + reach, wy - 33, wx + 8 + reach, wy - 22}, col(255, 180, 60));
            c.ellipse(wx + 4 + reach, wy - 23, 2, 2.5, col(255, 245, 190));
            break;
        case 3:  // short bow, string towards the body
            c.ellipse_outline(wx + 4 + reach, wy - 6, 5, 13, 2, wood);
            c.line(wx + 1 + reach, wy - 18, wx + 1 + reach, wy + 6, 1, col(235, 235, 220));
            break;
        case 8:  // longbow, taller than its bearer's arm span
            c.ellipse_outline(wx + 5 + reach, wy - 10, 6, 21, 2.2, wood);
            c.line(wx + 1 + reach, wy - 30, wx + 1 + reach, wy + 10, 1, col(235, 235, 220));
            break;
        case 4:  // axe: a heavy head on a haft
            // The haft thickens with the bearer, to 4.2 for a bulk of 1.2, while the head of the
            // axe keeps its size.
            c.line(wx + reach, wy + 6, wx + 6 + reach, wy - 20, 3.5 * p.bulk, wood);
            c.polygon({wx + 4 + reach, wy - 22, wx + 15 + reach, wy - 26, wx + 17 + reach, wy - 12, wx + 6 + reach, wy - 14}, metal);
            c.line(wx + 15 + reach, wy - 26, wx + 17 + reach, wy - 12, 1.5, col(250, 250, 255));
            break;
        case 5:  // dagger
            c.line(wx + reach, wy, wx + 7 + reach * 1.5, wy - 8, 3, metal);
            break;
        case 6:  // great sword: a broad blade as long as its bearer is tall
            // The 1.6 here must match the one in the next line, which is a thin highlight along
            // the same blade. With different factors the highlight would slide off the steel
            // during a lunge.
            c.line(wx + 2 + reach, wy + 2, wx + 10 + reach * 1.6, wy - 34, 5, metal);
            c.line(wx + 3 + reach, wy, wx + 10 + reach * 1.6, wy - 33, 1.2, col(250, 252, 255));
            c.line(wx - 4 + reach, wy - 1, wx + 8 + reach, wy + 2, 3, p.trim);
            c.line(wx + reach, wy + 1, wx - 1 + reach, wy + 8, 3, dark_wood);
            break;
        case 7:  // knobbly club
            c.line(wx + reach, wy + 4, wx + 5 + reach, wy - 12, 3, wood);
            c.ball(wx + 6 + reach, wy - 15, 5, 6, col(150, 110, 70));
            break;
    }
}

// view: 0 front, 1 back, 2 side (facing right). step: -1, 0, 1 leg phase.
// lunge: weapon reach 0..3 in the facing.
void draw_person(canvas& c, const person& p, int view, int step, double bob, int lunge = -1) {
    // Everything but the shadow hangs from top, so one bob moves the figure as a whole. At bob 0
    // the head is centred at y = 46 and the shoes end at 89. Several looks paint extras over the
    // finished figure using these positions as plain numbers, so moving the head or torso here
    // means moving those too.
    const double cx = 32, top = 40 + bob, k = p.bulk;
    shadow_spot(c, cx, 14 * k);
    if (p.cape) c.polygon({cx - 12 * k, top + 16, cx + 12 * k, top + 16, cx + 15 * k, top + 44, cx - 15 * k, top + 44}, shade(p.cloth, 0.55));
    // This test is the exact opposite of the one guarding the hand-held weapon at the end, so the
    // great sword appears once: on the back or in the hand. It is drawn before the legs and torso
    // so that they hide the middle of the blade.
    if (p.weapon == 6 && view != 2 && lunge < 0) {
        // the great sword is carried on the back when seen from the front:
        // its blade shows below one hip, its hilt above the other shoulder
        c.line(cx + 13, top + 44, cx - 12, top + 2, 5, col(200, 208, 222));
        c.line(cx - 17, top + 5, cx - 8, top + 1, 3, p.trim);
        c.line(cx - 12, top + 2, cx - 15, top - 3, 3, col(100, 70, 40));
    }
    // legs
    double l1 = step * 3.0, l2 = -step * 3.0;
    // The two legs swing in opposite directions, with the foot going 1.6 times as far as the hip.
    // For step 1 the first foot lands at x = 34.8 and the second at 29.2; step -1 sends them the
    // other way.
    if (view == 2) {
        c.line(cx - 2 + l1, top + 34, cx - 2 + l1 * 1.6, top + 47, 6 * k, p.legs);
        // A darker tone keeps the second leg distinct where the two overlap, as they do when
        // standing.
        c.line(cx + 2 + l2, top + 34, cx + 2 + l2 * 1.6, top + 47, 6 * k, shade(p.legs, 0.8));
    } else {
        // Seen from the front or back a stride has no sideways movement to show, so the stepping
        // leg is raised by one pixel: this one for step 1, the other for step -1.
        c.rect(int(cx - 8 * k), int(top + 33 + (step > 0 ? -1 : 0)), int(6 * k), 14, p.legs);
        c.rect(int(cx + 2 * k), int(top + 33 + (step < 0 ? -1 : 0)), int(6 * k), 14, p.legs);
    }
    // The shoes ignore the step. They cover y from top + 45 to top + 49 and so hide the ends of
    // the side view legs, which stop at top + 47.
    c.rect(int(cx - 9 * k), int(top + 45), int(8 * k), 4, shade(p.legs, 0.5));
    c.rect(int(cx + 1 * k), int(top + 45), int(8 * k), 4, shade(p.legs, 0.5));
    // body
    if (p.skirt)
        c.polygon({cx - 9 * k, top + 16, cx + 9 * k, top + 16, cx + 14 * k, top + 38, cx - 14 * k, top + 38}, p.cloth);
    else
        c.round_rect(int(cx - 10 * k), int(top + 15), int(20 * k), 22, 4, p.cloth);
    // Drawn after the skirt or torso, so the belt shows on both kinds of clothing.
    c.rect(int(cx - 10 * k), int(top + 28), int(20 * k), 3, p.trim);
    // arms
    const rgba sleeve = p.bare_arms ? p.skin : shade(p.cloth, 0.85);
    // In the side view the arm swings against the first leg: at step 1 that foot goes forward
    // while the hand drops back from cx + 4 to cx + 2. In the other views both hands move outward
    // for step 1 and inward for step -1.
    double a = step * 2.0;
    if (view == 2) {
        c.line(cx, top + 19, cx + 4 - a, top + 31, 5 * k, sleeve);
    } else {
        c.line(cx - 11 * k, top + 18, cx - 13 * k - a, top + 31, 5 * k, sleeve);
        c.line(cx + 11 * k, top + 18, cx + 13 * k + a, top + 31, 5 * k, sleeve);
        c.ellipse(cx - 13 * k - a, top + 32, 2.5 * k, 2.5 * k, p.skin);
        c.ellipse(cx + 13 * k + a, top + 32, 2.5 * k, 2.5 * k, p.skin);
    }
    // head
    double hx = cx, hy = top + 6;
    // Long hair goes down before the face so that it frames the head from behind. The switch
    // further down then adds the hair or hat that lies over the skull.
    if (p.hair_style == 1 || p.hair_style == 5 || p.hair_style == 8) {
        // Seen from behind the fall of hair is four pixels longer. The side view uses a strip 14
        // wide, from hx - 11 to hx + 3, which leaves the face on the right uncovered.
        if (view != 2) c.round_rect(int(hx - 11), int(hy - 4), 22, view == 1 ? 24 : 20, 6, p.hair);
        else c.round_rect(int(hx - 11), int(hy - 4), 14, 22, 6, p.hair);
    }
    c.ellipse(hx, hy, 10, 10, p.skin);
    // Monsters are drawn with view 0. The back and side views come from the player sheets, which
    // use styles 0, 1, 5 and 6, so a player given another style reaches a combination that no
    // current caller draws.
    switch (p.hair_style) {
        case 2:  // pointed hat
            c.polygon({hx - 14, hy - 3, hx + 14, hy - 3, hx + 3, hy - 24}, p.hair);
            c.rect(int(hx - 14), int(hy - 5), 28, 3, shade(p.hair, 0.7));
            break;
        case 8:  // wide-brimmed witch's hat, its tip bent back
            c.ellipse(hx, hy - 5, 17, 4, shade(p.trim, 0.9));
            c.polygon({hx - 9, hy - 6, hx + 9, hy - 6, hx + 6, hy - 20, hx - 4, hy - 27}, p.trim);
            c.polygon({hx - 4, hy - 27, hx + 2, hy - 22, hx - 10, hy - 24}, p.trim);
            c.rect(int(hx - 9), int(hy - 9), 18, 3, p.cloth);
            break;
        case 3:  // hood
            c.ellipse(hx, hy - 2, 12, 11, p.hair);
            // The hood has just covered nearly the whole face, so a smaller oval of skin is
            // painted back as its opening. From behind it stays closed.
            if (view != 1) c.ellipse(hx, hy + 2, 8, 8, p.skin);
            break;
        case 4:  // helmet
            c.ellipse(hx, hy - 3, 11, 8, col(170, 175, 190));
            c.rect(int(hx - 11), int(hy - 3), 22, 3, col(120, 125, 140));
            c.line(hx, hy - 11, hx, hy - 17, 3, p.trim);
            break;
        case 7:  // horned helmet
            c.ellipse(hx, hy - 3, 11, 8, col(150, 150, 160));
            c.rect(int(hx - 11), int(hy - 3), 22, 3, col(100, 100, 110));
            c.polygon({hx - 10, hy - 6, hx - 19, hy - 18, hx - 15, hy - 5}, col(240, 232, 205));
            c.polygon({hx + 10, hy - 6, hx + 19, hy - 18, hx + 15, hy - 5}, col(240, 232, 205));
            break;
        case 6:  // short hair with a headband
            c.ellipse(hx, hy - 5, 10.5, 6.5, p.hair);
            if (view == 1) c.ellipse(hx, hy, 10, 9, p.hair);
            c.rect(int(hx - 10), int(hy - 5), 20, 3, p.trim);
            // The loose ends of the band hang at the back of the head, so they are left out of the
            // front view.
            if (view != 0) c.line(hx - 8, hy - 4, hx - 14, hy + 2, 2, p.trim);
            break;
        default:
            c.ellipse(hx, hy - 5, 10.5, 6.5, p.hair);
            // From behind, hair covers the whole skull. This works because the back view gets no
            // eyes or mouth afterwards.
            if (view == 1) c.ellipse(hx, hy, 10, 9, p.hair);
            // The tail hangs centred when seen from behind and sits 10 to the left in the side
            // view, since that view faces right. From the front the head would hide it.
            if (p.hair_style == 5 && view != 0) c.ellipse(view == 2 ? hx - 10 : hx, hy + 6, 4, 8, p.hair);
    }
    // The features come after hair and hat so that a low fringe cannot cover them. The side view
    // has a single eye, set toward the right.
    if (view == 0) {
        c.ellipse(hx - 4, hy + 1, 1.6, 2.2, ink);
        c.ellipse(hx + 4, hy + 1, 1.6, 2.2, ink);
        c.line(hx - 2, hy + 6, hx + 2, hy + 6, 1, col(170, 90, 90));
    } else if (view == 2) {
        c.ellipse(hx + 5, hy + 1, 1.6, 2.2, ink);
    }
    if (p.weapon) {
        // In the front and back views the hand lies just outside the arm, and it moves out with
        // bulk: x = 46 for a bulk of 1 and 49.5 for 1.25.
        double wx = view == 2 ? cx + 6 : cx + 14 * k, wy = top + 30;
        // A negative lunge means not attacking. Lunge 0 has the same reach of 0 but puts the great
        // sword in the hand, so the two values are not interchangeable. Lunges 1, 2 and 3 reach 6,
        // 12 and 18 pixels.
        double reach = lunge < 0 ? 0 : 6.0 * lunge;
        if (p.weapon != 6 || view == 2 || lunge >= 0) draw_weapon(c, p, wx, wy, reach);
    }
}

// Looks drawn on their own rather than from the shared figures. Returns
// false for a shape it does not paint. m = the look's colour, f = frame,
// bob and sw the frame's rise and sway.
bool paint_special_look(canvas& c, const std::string& shape, rgba m, int f, double bob, double sw) {
    const double cx = 32;
    const rgba dark = shade(m, 0.6), light = shade(m, 1.35);
    // Frames 0, 1 and 2 become standing, one step and the opposite step, which is the form the
    // figure drawing expects.
    const int step = f == 0 ? 0 : f == 1 ? 1 : -1;
    // No drawing happens before the first of these tests, so a name that matches none leaves the
    // canvas untouched for the caller's own chain.
    if (shape == "goblin") {
        // a short, hunched green creature in a ragged tunic of its colour,
        // long pointed ears, a big nose, a club and a sack of things to throw
        const rgba skin = col(120, 168, 78), skin_dark = col(78, 118, 50);
        // The head centre ends up at y = 50, four lower than that of the shared figure, which
        // makes the goblin short. Half the bob is used because the feet hang from top as well and
        // would otherwise visibly leave the ground.
        const double top = 48 + bob * 0.5;
        shadow_spot(c, cx, 14);
        c.ball(cx - 13, top + 20, 7, 8, col(170, 140, 95));                     // sack on its back
        c.line(cx - 9, top + 14, cx - 16, top + 13, 2, col(120, 90, 55));
        c.rect(int(cx - 8 + step), int(top + 27), 6, 11, skin_dark);           // legs
        c.rect(int(cx + 2 - step), int(top + 27), 6, 11, skin_dark);
        c.ellipse(cx - 5 + step, top + 38, 5, 2.5, skin_dark);                 // big bare feet
        c.ellipse(cx + 6 - step, top + 38, 5, 2.5, skin_dark);
        // The hem points alternate between top + 27 and about top + 30, which makes the torn edge.
        // The tunic is drawn over the legs so that they come out from under it.
        c.polygon({cx - 11, top + 12, cx + 11, top + 12, cx + 13, top + 30, cx + 5, top + 27, cx, top + 31,
                   cx - 5, top + 27, cx - 13, top + 30}, m);                   // ragged tunic
        c.rect(int(cx - 11), int(top + 20), 22, 2, shade(m, 0.55));             // rope belt
        c.line(cx - 11, top + 14, cx - 15, top + 27, 5, skin);                 // arms, long
        // Arm, club, knob and fist add the same sway, so they move as one piece. The fist is
        // painted last of the four and closes over the grip.
        c.line(cx + 11, top + 14, cx + 16 + sw, top + 25, 5, skin);
        c.line(cx + 16 + sw, top + 27, cx + 22 + sw, top + 8, 3, col(130, 92, 52));  // club
        c.ball(cx + 23 + sw, top + 5, 5, 6, col(150, 108, 66));
        c.ellipse(cx + 16 + sw, top + 26, 3, 3, skin);
        const double hy = top + 2;
        // Both ears are drawn before the head, which then hides their inner ends.
        c.polygon({cx - 9, hy - 1, cx - 23, hy - 7, cx - 10, hy + 5}, skin);   // ears
        c.polygon({cx + 9, hy - 1, cx + 23, hy - 7, cx + 10, hy + 5}, skin);
        c.ball(cx, hy, 10, 9, skin);
        c.polygon({cx - 8, hy - 6, cx + 8, hy - 6, cx + 4, hy - 9, cx - 5, hy - 10}, col(60, 40, 30));  // tuft
        c.ellipse(cx - 4, hy - 1, 2.2, 2, col(255, 230, 80));                  // yellow eyes
        c.ellipse(cx + 4, hy - 1, 2.2, 2, col(255, 230, 80));
        c.ellipse(cx - 4, hy - 1, 1, 1.2, ink), c.ellipse(cx + 4, hy - 1, 1, 1.2, ink);
        c.ellipse(cx, hy + 3, 2.5, 2.5, skin_dark);                            // nose
        c.line(cx - 4, hy + 6, cx + 4, hy + 6, 1.2, col(60, 30, 30));
        c.polygon({cx - 3, hy + 6, cx - 2, hy + 8, cx - 1, hy + 6}, white);    // a tusk
        return true;
    }
    if (shape == "monkey") {
        // an upright monkey: fur of its colour, a pale face and belly, round
        // ears, a long curled tail, and a bulging sack of what it stole
        const rgba fur = mix(m, col(130, 84, 48), 0.35), fur_dark = shade(fur, 0.7);
        const rgba face = col(240, 206, 170);
        const double top = 46 + bob;
        shadow_spot(c, cx, 15);
        // Twelve dots trace the tail while the angle turns from -0.6 to 2.8 radians, the sideways
        // radius grows from 5 to 10 and the height climbs by 18. It starts near x = 48 and curls
        // back to about 35, where the body, drawn later, covers the tip.
        for (int k = 0; k < 12; ++k) {                                         // tail
            double t = k / 11.0, a = -0.6 + t * 3.4;
            c.ellipse(cx + 12 + std::cos(a) * (5 + 5 * t), top + 30 - t * 18 + std::sin(a) * 5, 2.2, 2.2, fur_dark);
        }
        c.line(cx - 6 - step, top + 30, cx - 8 - step * 2, top + 41, 5, fur_dark);  // bent legs
        c.line(cx + 6 + step, top + 30, cx + 8 + step * 2, top + 41, 5, fur_dark);
        c.ellipse(cx - 9 - step * 2, top + 42, 4, 2, face), c.ellipse(cx + 9 + step * 2, top + 42, 4, 2, face);
        c.ball(cx, top + 22, 11, 13, fur);                                     // body
        c.ellipse(cx, top + 25, 6, 8, face);                                   // belly
        // The sack, its neck and the arm holding it share the term -sw. Changing one alone would
        // pull the hand off the sack.
        c.ball(cx - 16 - sw, top + 16, 7, 6, col(190, 160, 110));             // the stolen sack
        c.line(cx - 16 - sw, top + 10, cx - 13 - sw, top + 8, 2, col(140, 110, 70));
        c.line(cx - 9, top + 14, cx - 14 - sw, top + 16, 4, fur);             // arms
        c.line(cx + 9, top + 14, cx + 14, top + 26 + sw, 4, fur);
        c.ellipse(cx + 14, top + 27 + sw, 2.5, 2.5, face);
        const double hy = top + 4;
        c.ellipse(cx - 11, hy, 5, 5, fur), c.ellipse(cx - 11, hy, 2.8, 2.8, face);   // ears
        c.ellipse(cx + 11, hy, 5, 5, fur), c.ellipse(cx + 11, hy, 2.8, 2.8, face);
        c.ball(cx, hy - 1, 10, 9, fur);
        c.ellipse(cx, hy + 2, 7, 6, face);                                     // face
        c.ellipse(cx - 3, hy - 3, 2.5, 2.2, face), c.ellipse(cx + 3, hy - 3, 2.5, 2.2, face);
        c.ellipse(cx - 3, hy, 1.4, 1.8, ink), c.ellipse(cx + 3, hy, 1.4, 1.8, ink);
        c.ellipse(cx, hy + 4, 2.5, 1.2, col(150, 90, 70));                     // muzzle
        c.line(cx - 3, hy + 6, cx + 3, hy + 6, 1, col(110, 50, 40));
        return true;
    }
    if (shape == "hunter") {
        // a hooded hunter in a cloak of its colour, a quiver on the back and
        // a short bow in hand
        person p;
        // With the hood style the hair colour is the colour of the hood, so it is taken from the
        // cloak in a darker shade.
        p.cloth = m, p.trim = col(120, 90, 50), p.hair = shade(m, 0.65), p.hair_style = 3, p.cape = true;
        p.legs = col(90, 70, 50), p.weapon = 3;
        // Quiver and arrows are drawn before the person. The cloak and body then cover the lower
        // part and leave the top showing over the shoulder.
        c.rect(20, int(52 + bob * 0.5), 6, 16, col(110, 80, 45));               // quiver
        for (int k = 0; k < 3; ++k) c.line(21 + k * 2, 52 + bob * 0.5, 19 + k * 2, 46 + bob * 0.5, 1.2, col(230, 230, 220));
        draw_person(c, p, 0, step, bob * 0.5);
        // Painted onto the finished hood, so the coordinates assume a head centred at (32, 46) and
        // the same half bob that was passed to the figure.
        c.polygon({32, 36 + bob * 0.5, 28, 40 + bob * 0.5, 36, 40 + bob * 0.5}, shade(m, 0.5));  // hood's peak
        return true;
    }
    if (shape == "archer") {
        // a soldier of the bow: a steel cap, a tunic of its colour over mail,
        // and a longbow as tall as itself
        person p;
        p.cloth = m, p.trim = col(200, 200, 210), p.hair = col(150, 110, 60), p.hair_style = 4;
        p.legs = col(110, 110, 120), p.weapon = 8;
        // Half the bob shifts the figure by -1 to 0.5 pixels. The mail hem painted next adds the
        // same amount, so that it stays in place on the tunic.
        draw_person(c, p, 0, step, bob * 0.5);
        c.rect(24, int(56 + bob * 0.5), 16, 3, col(190, 190, 200));             // mail hem
        return true;
    }
    if (shape == "berserker") {
        // a broad, bare-armed brute in a horned helmet and a fur kilt of its
        // colour, a great axe raised
        person p;
        p.cloth = shade(m, 0.85), p.trim = col(120, 90, 60), p.hair = col(150, 60, 30), p.hair_style = 7;
        // The bulk widens the shadow to 17.5 and the axe haft to about 4.4 along with the body.
        p.bulk = 1.25, p.bare_arms = true, p.skin = col(226, 170, 130), p.legs = col(90, 60, 45), p.weapon = 4;
        draw_person(c, p, 0, step, bob * 0.5);
        c.line(22, 56 + bob * 0.5, 40, 66 + bob * 0.5, 3, col(90, 60, 40));     // strap across the chest
        return true;
    }
    if (shape == "thief") {
        // a bandit: a bandana of its colour, a mask over the eyes, a dagger
        person p;
        p.cloth = shade(m, 0.75), p.trim = col(60, 50, 40), p.hair = col(40, 36, 36), p.legs = col(50, 46, 50), p.weapon = 5;
        draw_person(c, p, 0, step, bob * 0.5);
        // This repeats the head centre of the shared figure, top + 6 with top = 40 plus half the
        // bob, because the bandana and mask are laid over a head that is already drawn.
        const double hy = 46 + bob * 0.5;
        c.ellipse(cx, hy - 5, 11, 6, m);                                       // bandana
        c.polygon({cx - 9, hy - 5, cx - 17, hy - 1 + sw, cx - 15, hy + 3 + sw}, m);
        // The mask spans hy - 1 to hy + 3 and so blots out the eyes drawn with the figure. That is
        // why the next line paints new ones in white.
        c.rect(int(cx - 9), int(hy - 1), 18, 4, col(30, 28, 34));              // mask
        c.ellipse(cx - 4, hy + 1, 1.5, 1.2, white), c.ellipse(cx + 4, hy + 1, 1.5, 1.2, white);
        return true;
    }
    if (shape == "mouth") {
        // a round maw of a creature with a second mouth gaping on its crown
        shadow_spot(c, cx, 18);
        c.ball(cx, 68 + bob, 20, 18, m);
        // The belly mouth opens by 3, 5 and 7 over the frames while the crown mouth closes by 6,
        // 4.5 and 3, so the two bite in turn.
        const double open = 3 + f * 2;
        c.ellipse(cx, 74 + bob, 13, open + 2, col(90, 10, 20));
        for (int k = -2; k <= 2; ++k)
            c.polygon({cx + k * 5 - 2, 74 + bob - open - 1, cx + k * 5 + 2, 74 + bob - open - 1, cx + k * 5, 74 + bob - open + 3}, white);
        c.ellipse(cx - 7, 61 + bob, 3, 3.5, white), c.ellipse(cx + 7, 61 + bob, 3, 3.5, white);
        c.ellipse(cx - 6, 62 + bob, 1.5, 2, ink), c.ellipse(cx + 8, 62 + bob, 1.5, 2, ink);
        const double o2 = 3 + (2 - f) * 1.5;                                  // the crown mouth, lips and fangs
        c.ellipse(cx + 1, 51 + bob, 12, o2 + 3, dark);
        c.ellipse(cx + 1, 51 + bob, 10, o2 + 1, col(110, 14, 26));
        c.ellipse(cx + 1, 52 + bob + o2 * 0.3, 5, 1.6, col(220, 90, 110));     // its tongue
        // Each pass adds one fang from the upper lip pointing down and one from the lower lip
        // pointing up. Both are placed from o2, so they follow the lips as the mouth closes.
        for (int k = -1; k <= 1; ++k) {
            c.polygon({cx + 1 + k * 6 - 2, 51 + bob - o2 - 1, cx + 1 + k * 6 + 2, 51 + bob - o2 - 1, cx + 1 + k * 6, 51 + bob - o2 + 3}, white);
            c.polygon({cx + 1 + k * 6 - 2, 51 + bob + o2 + 1, cx + 1 + k * 6 + 2, 51 + bob + o2 + 1, cx + 1 + k * 6, 51 + bob + o2 - 3}, white);
        }
        return true;
    }
    if (shape == "carbuncle") {
        // a small long-eared beast with a great bushy tail and a shining jewel
        // on its brow
        shadow_spot(c, cx, 16);
        const double by = 74 + bob;
        c.ball(cx - 15, by - 12 - sw, 10, 13, light);                           // tail
        c.ball(cx - 15, by - 14 - sw, 6, 8, mix(light, white, 0.4));
        // The legs start on the moving body but end at the fixed y = 88, so the paws stay on the
        // ground while the body bobs.
        for (int k = 0; k < 2; ++k) c.line(cx - 6 + k * 12, by + 4, cx - 6 + k * 12 + step * 2, 88, 4, dark);
        c.ball(cx, by, 14, 10, m);
        c.ellipse(cx + 2, by + 3, 7, 5, mix(m, white, 0.5));
        const double hx = cx + 10, hy = by - 14;
        c.polygon({hx - 6, hy - 4, hx - 9, hy - 22, hx - 2, hy - 7}, m);        // long ears
        c.polygon({hx + 2, hy - 6, hx + 5, hy - 24, hx + 7, hy - 5}, m);
        c.polygon({hx - 6, hy - 6, hx - 8, hy - 18, hx - 3, hy - 8}, mix(m, col(255, 200, 210), 0.6));
        c.ball(hx, hy, 9, 8, m);
        c.ellipse(hx + 2, hy + 1, 2, 2.5, ink), c.ellipse(hx + 2.5, hy + 0.2, 0.8, 0.8, white);
        c.ellipse(hx + 8, hy + 3, 1.5, 1.2, ink);
        // The halo grows from 6 to 8 over the frames and makes the jewel pulse. It comes before
        // the stone so that the facets stay crisp.
        c.glow(hx - 1, hy - 8, 6 + f, col(140, 255, 220, 255));                // the jewel
        c.polygon({hx - 1, hy - 12, hx + 2, hy - 8, hx - 1, hy - 4, hx - 4, hy - 8}, col(150, 255, 230));
        c.ellipse(hx - 1.5, hy - 9.5, 0.9, 0.9, white);
        return true;
    }
    if (shape == "crawler") {
        // a digging machine on tracks, its drill turning at the front
        shadow_spot(c, cx, 24);
        const rgba hull = col(180, 150, 60), steel = col(170, 175, 190);
        c.round_rect(6, 72, 44, 14, 6, col(50, 48, 52));                        // tracks
        // The treads move by 3 on frame 1 and return on frame 2. They take no bob, so the hull
        // shakes above tracks that stay on the ground.
        for (int k = 0; k < 6; ++k) c.rect(8 + k * 7 + (f % 2) * 3, 74, 3, 10, col(90, 88, 92));
        c.round_rect(10, int(54 + bob), 36, 20, 4, hull);                       // body
        c.rect(14, int(58 + bob), 12, 7, col(120, 200, 230));                  // window
        c.rect(10, int(66 + bob), 36, 3, col(60, 50, 30));
        for (int k = 0; k < 4; ++k) c.line(34 + k * 3, 56 + bob, 37 + k * 3, 54 + bob, 1.5, col(30, 30, 30));  // hazard stripes
        const double dx = 46, dy = 64 + bob;
        c.polygon({dx, dy - 9, dx, dy + 9, dx + 17, dy}, steel);               // the drill
        for (int k = 0; k < 3; ++k) {
            // The grooves are 5 apart and advance by 1.6 a frame, giving shifts of 0, 1.6 and 3.2.
            // The next advance would be 4.8, almost one full spacing, so going back to frame 0
            // looks like continued turning.
            double x = dx + 2 + k * 5 + (f % 3) * 1.6;
            // Each groove is 2.6 shorter at both ends than the one before it, with half heights of
            // 8, 5.4 and 2.8, to follow the taper of the cone.
            c.line(x, dy - 8 + k * 2.6, x + 3, dy + 8 - k * 2.6, 1.4, col(110, 115, 130));
        }
        c.line(24, 54 + bob, 26, 46 + bob, 2, col(80, 80, 80));                // exhaust
        // The puff rises one pixel a frame and is partly transparent.
        c.ellipse(26 + sw, 43 + bob - f, 3, 2.5, col(200, 200, 200, 170));
        return true;
    }
    return false;
}

// Monster painters. main = the look's colour, f = frame 0..2.
void paint_monster(canvas& c, const std::string& shape, rgba m, int f, uint32_t seed) {
    // y grows downward, so -2 lifts the creature and 1 lowers it. Parts that must stay on the
    // ground, such as legs, roots and shadows, leave this term out or fix their lower end.
    double bob = f == 1 ? -2 : f == 2 ? 1 : 0;
    double sw = f == 1 ? 1.0 : f == 2 ? -1.0 : 0.0;  // sway
    rgba dark = shade(m, 0.6), light = shade(m, 1.35);
    // cy serves the question mark at the end of the chain; the other branches work out their own
    // heights from bob.
    double cx = 32, cy = 66 + bob;
    // Special looks are tried first, so a name handled there never reaches the chain below.
    if (paint_special_look(c, shape, m, f, bob, sw)) return;
    if (shape == "slime" || shape == "bigslime" || shape == "gel") {
        double big = shape == "bigslime" ? 1.25 : 1.0;
        shadow_spot(c, cx, 18 * big);
        double squash = f == 1 ? 1.08 : f == 2 ? 0.92 : 1.0;
        if (shape == "gel") {
            // The puddle keeps its height and changes in width alone, while the lump above it
            // bobs. Both are translucent.
            c.ellipse(cx, 78, 22 * squash, 11, col(m.r, m.g, m.b, 200));
            c.ball(cx, 74 + bob, 16, 12 / squash, col(m.r, m.g, m.b, 220));
            eyes(c, cx, 72 + bob, 5, 2.5);
        } else {
            // Width grows by squash as height shrinks by it, which keeps the volume looking
            // constant. Centre and radius use the same factor, so the base stays near y = 89: on
            // frame 1 the small slime is 20.5 wide and 13.9 high about 75, ending at 88.9.
            c.ball(cx, 88 - 14 * big / squash, 19 * big * squash, 15 * big / squash, m);
            c.polygon({cx - 6, 88 - 27 * big, cx + 6, 88 - 27 * big, cx, 88 - 36 * big + bob}, m);
            eyes(c, cx, 88 - 15 * big, 6, 3);
            if (shape == "bigslime") {
                c.polygon({cx - 12, 46, cx - 8, 36, cx - 3, 44, cx, 34, cx + 3, 44, cx + 8, 36, cx + 12, 46}, col(250, 210, 60));
            }
        }
    } else if (shape == "ghost") {
        // a pale wraith: a rounded head and shoulders tapering to one wisp of
        // a tail, hands held out with drooping wrists, the white triangle of
        // the dead on its brow
        const rgba body = mix(m, white, 0.5), edge = mix(m, white, 0.25);
        const double hy = 50 + bob;
        // Sixteen shrinking ovals form the tail, from radius 13.5 down to 1.5. The sideways offset
        // grows with t squared, so the shoulders stay still and the sway shows mostly near the
        // tip, which ends at cx + 8, 11 or 14. No shadow is drawn beneath it.
        for (int k = 0; k < 16; ++k) {
            const double t = k / 15.0;
            const double r = 12 * (1 - t) + 1.5;
            c.ellipse(cx + (11 + 3 * sw) * t * t, hy + 8 + 24 * t, r, r * 0.8, body);
        }
        c.ellipse(cx + 14 + 3 * sw, hy + 30, 3, 2, body);  // the wisp's curl
        c.ball(cx, hy, 13, 13, body);
        // The sway has opposite signs on the two sides, so one hand rises as the other sinks. The
        // hands drawn next repeat the same terms to stay attached.
        c.line(cx - 9, hy + 8, cx - 17, hy + 10 - sw, 4, body);                 // arms held out
        c.line(cx + 9, hy + 8, cx + 17, hy + 10 + sw, 4, body);
        c.line(cx - 17, hy + 10 - sw, cx - 19, hy + 16 - sw, 3, edge);          // drooping hands
        c.line(cx + 17, hy + 10 + sw, cx + 19, hy + 16 + sw, 3, edge);
        c.polygon({cx - 5, hy - 9, cx + 5, hy - 9, cx, hy - 2}, white);         // the triangle headband
        c.line(cx - 6, hy + 1, cx - 2, hy + 2, 1.3, ink);                       // downcast eyes
        c.line(cx + 2, hy + 2, cx + 6, hy + 1, 1.3, ink);
        c.ellipse(cx, hy + 7, 2, 1.5, shade(m, 0.5));
    } else if (shape == "shadow" || shape == "stalker") {
        // A shadow keeps a darkened form of its colour and shows the full colour in its eyes. A
        // stalker uses fixed colours for both, so the look's colour does not appear in it.
        rgba body = shape == "shadow" ? shade(m, 0.45) : col(40, 30, 60);
        std::vector<double> pts = {cx - 16, 84 + bob, cx - 18, 58 + bob, cx - 10, 40 + bob, cx + 10, 40 + bob, cx + 18, 58 + bob, cx + 16, 84 + bob};
        // Four hem points run from right to left, x = cx + 8, cx, cx - 8 and cx - 16, continuing
        // the outline from its last corner so that it never crosses itself. Their heights
        // alternate between 78 and 84 plus bob and swap on frame 1, which makes the hem flutter.
        for (int k = 0; k < 4; ++k) {
            pts.push_back(cx + 12 - k * 8 - 4), pts.push_back(78 + bob + ((k + f) % 2) * 6);
        }
        c.ellipse(cx, 54 + bob, 18, 16, body);
        c.polygon(pts, body);
        rgba eye = shape == "shadow" ? m : col(250, 60, 60);
        c.ellipse(cx - 7, 54 + bob, 3.5, 5, eye);
        c.ellipse(cx + 7, 54 + bob, 3.5, 5, eye);
        c.ellipse(cx, 66 + bob, 5, 2, eye);
    } else if (shape == "bomber" || shape == "bomb") {
        shadow_spot(c, cx, 16);
        // The bomb has a fixed dark body and ignores the look's colour; the bomber is painted in
        // it.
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
        // The robe must be chosen before the hair, because the hood or hat of the mage and dark
        // mage is a shade of it. A dark mage wears black and carries the look's colour in belt,
        // staff orb and glow instead.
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
        // This gives the same height as the head ball drawn just above, though the formula is
        // written differently: 50 for the imp, and 44 for the demon with s = 1.3. Horns and eyes
        // hang from it, so the two formulas must change together.
        double hy = 50 + bob - 2 * (s - 1) * 10;
        c.polygon({cx - 8 * s, hy - 6 * s, cx - 12 * s, hy - 20 * s, cx - 3 * s, hy - 9 * s}, col(240, 230, 200));
        c.polygon({cx + 8 * s, hy - 6 * s, cx + 12 * s, hy - 20 * s, cx + 3 * s, hy - 9 * s}, col(240, 230, 200));
        c.ellipse(cx - 4 * s, hy, 2.2, 2.8, col(255, 240, 80));
        c.ellipse(cx + 4 * s, hy, 2.2, 2.8, col(255, 240, 80));
        c.line(cx + 10, 82 + bob, cx + 20, 88 + bob - 3 * sw, 2, dark);
    } else if (shape == "apostle" || shape == "lady" || shape == "shopkeeper" || shape == "princess" ||
               shape == "spiritking" || shape == "sorceress") {
        person p;
        p.cloth = m;
        // Cloth and trim get general values first, and the lines below replace them where a shape
        // needs its own. Those lines have to stay after this one.
        p.trim = shade(m, 1.5);
        if (shape == "sorceress") p.hair = col(70, 40, 90), p.hair_style = 8, p.skirt = true, p.weapon = 2, p.cloth = shade(m, 0.55), p.trim = shade(m, 0.8);
        if (shape == "apostle") p.hair = col(30, 20, 30), p.hair_style = 3, p.cloth = shade(m, 0.6), p.cape = true, p.weapon = 2;
        if (shape == "lady") p.hair = mix(m, col(250, 230, 180), 0.5), p.hair_style = 1, p.skirt = true;
        if (shape == "shopkeeper") p.hair = col(120, 70, 40), p.hair_style = 5, p.skirt = true, p.trim = white;
        if (shape == "princess") p.hair = col(40, 20, 50), p.hair_style = 1, p.skirt = true, p.cloth = shade(m, 0.5), p.trim = m, p.cape = true;
        if (shape == "spiritking") p.hair = col(250, 250, 220), p.hair_style = 1, p.cape = true, p.weapon = 2, p.skin = col(220, 235, 255);
        // Half the bob keeps the movement between -1 and 0.5 pixels, small enough for the crown
        // and apron, painted afterwards at fixed heights, to stay on the figure.
        draw_person(c, p, 0, f == 0 ? 0 : f == 1 ? 1 : -1, bob * 0.5);
        if (shape == "princess" || shape == "spiritking")
            c.polygon({24, 36, 27, 28, 30, 34, 32, 26, 34, 34, 37, 28, 40, 36}, col(250, 210, 60));
        if (shape == "shopkeeper") c.rect(24, 62, 16, 12, white);  // apron
    } else if (shape == "star") {
        shadow_spot(c, cx, 10);
        std::vector<double> pts;
        double rot = f * 0.2;
        for (int k = 0; k < 10; ++k) {
            // Ten points 36 degrees apart alternate between radius 20 and 8, which gives five
            // arms. The start at minus a quarter turn puts the first arm straight up, and each
            // frame turns the star by 0.2 radians, about 11 degrees.
            double r = k % 2 ? 8 : 20, a = -M_PI / 2 + k * M_PI / 5 + rot;
            pts.push_back(cx + r * std::cos(a)), pts.push_back(62 + bob + r * std::sin(a));
        }
        c.glow(cx, 62 + bob, 26, col(m.r, m.g, m.b, 140));
        c.polygon(pts, m);
        eyes(c, cx, 62 + bob, 4, 2.2);
    } else if (shape == "dog" || shape == "beast" || shape == "horse") {
        const bool big = shape == "beast";
        const double s = big ? 1.2 : 1.0;
        shadow_spot(c, cx, 20 * s);
        const rgba body = m, under = mix(m, white, 0.35);
        const double by = 70 + bob;
        // tail behind, then the legs, far pair darker
        if (shape == "horse") {
            c.line(cx - 19, by - 4, cx - 27, by + 8 + sw, 5, shade(body, 0.55));
        } else {
            c.line(cx - 18 * s, by - 3, cx - 25 * s, by - 14 * s + 3 * sw, 4 * s, body);
            if (big) c.ellipse(cx - 25 * s, by - 15 * s + 3 * sw, 3.5, 3.5, under);
        }
        for (int k = 0; k < 4; ++k) {
            // For the dog the legs start at x = 18, 27, 36 and 45. Neighbours swing 2 pixels in
            // opposite directions and swap between frames 1 and 2; on frame 0 the offset is
            // multiplied by zero and the animal stands straight.
            double lx = cx - 14 * s + k * 9 * s, ph = ((k + f) % 2) ? 2 : -2;
            // The lower end stays at 87 whatever the bob. Odd legs are darker and read as the far
            // pair.
            c.line(lx, by, lx + ph * (f ? 1 : 0), 87, (shape == "horse" ? 4 : 5) * s, shade(body, k % 2 ? 0.7 : 0.85));
            if (shape == "horse") c.rect(int(lx - 2 + ph * (f ? 1 : 0)), 85, 5, 3, col(60, 50, 45));  // hooves
        }
        c.ball(cx, by, 20 * s, 11 * s, body);
        c.ellipse(cx + 2, by + 5 * s, 12 * s, 4 * s, under);
        if (shape == "horse") {
            // a long neck with a mane, a long head, a wing and a horn
            c.polygon({cx + 10, by - 7, cx + 17, by - 30, cx + 26, by - 29, cx + 22, by - 3}, body);
            for (int k = 0; k < 5; ++k) c.ellipse(cx + 14 + k * 1.3 - sw * 0.5, by - 10 - k * 4.5, 3, 3.5, mix(m, white, 0.6));
            c.ball(cx + 24, by - 29, 7, 5.5, body);
            c.ball(cx + 31, by - 26, 4.5, 3.5, body);                           // muzzle
            c.ellipse(cx + 34, by - 26, 1, 1, ink);
            c.ellipse(cx + 25, by - 31, 1.6, 1.8, ink);
            c.polygon({cx + 20, by - 33, cx + 21, by - 39, cx + 24, by - 34}, body);  // ear
            c.line(cx + 26, by - 34, cx + 31, by - 46, 2.5, col(250, 230, 120));      // horn
            // The points of the feathered edge move by 5, 3 and 4 times the sway, so the wing
            // flexes as it beats while its root on the back stays put.
            c.polygon({cx - 4, by - 8, cx - 26, by - 28 - 5 * sw, cx - 18, by - 20 - 3 * sw, cx - 30, by - 18 - 4 * sw,
                       cx - 20, by - 12, cx - 1, by - 12}, col(250, 250, 255));                          // wing
            c.line(cx - 4, by - 9, cx - 24, by - 26 - 5 * sw, 1, col(200, 210, 230));
        } else {
            // a head with a long muzzle; the dog wears a spiked collar, the
            // great beasts have tall ears and a gleaming mark on the brow
            const double hx = cx + 15 * s, hy = by - 12 * s;
            // The collar comes before the head, which then overlaps it, so that the band looks
            // wrapped around the neck.
            if (!big) {
                c.rect(int(hx - 9), int(hy + 4), 8, 5, col(60, 50, 50));          // collar
                for (int k = 0; k < 3; ++k) c.polygon({hx - 8 + k * 3, hy + 9, hx - 7 + k * 3, hy + 12, hx - 6 + k * 3, hy + 9}, col(220, 220, 230));
            }
            c.ball(hx, hy, 9 * s, 8.5 * s, body);
            c.ball(hx + 8 * s, hy + 3 * s, 6.5 * s, 4.5 * s, body);             // muzzle
            c.ellipse(hx + 7 * s, hy + 5 * s, 5 * s, 2 * s, under);
            c.ellipse(hx + 14 * s, hy + 1.5 * s, 2.2, 1.8, ink);                // nose
            if (f == 1) c.ellipse(hx + 9 * s, hy + 8 * s, 2, 2.5, col(230, 90, 110));   // tongue
            // The height is scaled by s once more below, so the beast's ears stand 21.6 above the
            // head centre and the dog's 14.
            const double ear = big ? 18 : 14;
            c.polygon({hx - 7 * s, hy - 4 * s, hx - 7 * s, hy - ear * s, hx - 1 * s, hy - 7 * s}, shade(body, 0.85));
            c.polygon({hx - 1 * s, hy - 6 * s, hx + 3 * s, hy - ear * s, hx + 6 * s, hy - 5 * s}, body);
            c.ellipse(hx + 3 * s, hy - 2 * s, 2, 2.4, white);
            c.ellipse(hx + 3.5 * s, hy - 1.6 * s, 1.2, 1.6, ink);
            if (big) c.glow(hx - 1, hy - 8 * s, 6, col(120, 255, 200, 255));
        }
    } else if (shape == "sword") {
        shadow_spot(c, cx, 8);
        // The tip moves by the full offset, 0, 3 or -3, and the foot of the blade not at all, so
        // the sword tilts about its guard. The groove starts at half the offset.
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
        // The legs do not bob and start at 74. The torso ends at 76 + bob, which on the highest
        // frame is exactly 74, so a stronger lift would open a gap between them.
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
            // The speckle comes before the glow and the sign, which therefore stay clean. The seed
            // differs for each block and frame, so the grain does too.
            c.noise(10, 36, 44, 54, seed, 0.15);
            c.glow(cx, 64 + bob, 14, col(200, 120, 255, 255));
            c.ellipse_outline(cx, 64 + bob, 7, 7, 1.5, col(255, 230, 255));
            c.polygon({cx, 57 + bob, cx + 6, 68 + bob, cx - 6, 68 + bob}, col(255, 230, 255, 0));
            c.line(cx, 57 + bob, cx + 6, 68 + bob, 1.2, col(255, 230, 255));
            c.line(cx + 6, 68 + bob, cx - 6, 68 + bob, 1.2, col(255, 230, 255));
            c.line(cx - 6, 68 + bob, cx, 57 + bob, 1.2, col(255, 230, 255));
        } else {
            c.rect(int(cx - 14 * s), int(70), int(10 * s), 18, shade(stone, 0.8));
            c.rect(int(cx + 4 * s), int(70), int(10 * s), 18, shade(stone, 0.8));
            c.round_rect(int(cx - 18 * s), int(44 + bob), int(36 * s), 30, 4, stone);
            // The arms move in opposite directions, one 2 pixels up while the other goes 2 down,
            // which gives a heavy swinging walk without moving the feet.
            c.rect(int(cx - 26 * s), int(48 + bob - 2 * sw), int(9 * s), 26, shade(stone, 0.9));
            c.rect(int(cx + 18 * s), int(48 + bob + 2 * sw), int(9 * s), 26, shade(stone, 0.9));
            c.round_rect(int(cx - 9 * s), int(30 + bob), int(18 * s), 16, 3, stone);
            c.noise(0, 28, 64, 62, seed, 0.12);
            // The giant has one eye with a pupil, the golem two plain ones. They follow the noise
            // so that it does not speckle them.
            if (shape == "giant") c.ellipse(cx, 37 + bob, 4, 4, col(255, 240, 90)), c.ellipse(cx, 37 + bob, 1.8, 1.8, ink);
            else c.ellipse(cx - 4, 37 + bob, 2, 2, col(255, 240, 120)), c.ellipse(cx + 4, 37 + bob, 2, 2, col(255, 240, 120));
            c.ellipse(cx, 58 + bob, 5, 5, light);
        }
    } else if (shape == "snake") {
        shadow_spot(c, cx, 20);
        rgba body = m;
        for (int k = 0; k < 7; ++k) {
            // The coils form a sine wave whose phase moves by 0.9 radians a frame, so the bends
            // travel along the body. The coils stay between y = 76 and 84 and take no bob; the
            // head and the top of the neck do.
            double x = 14 + k * 6, y = 80 + std::sin(k * 1.1 + f * 0.9) * 4;
            c.ball(x, y, 6, 6, k % 2 ? body : shade(body, 0.85));
        }
        c.line(20, 78, 26, 58 + bob, 8, body);
        c.ball(28, 54 + bob, 9, 7, body);
        c.ellipse(30, 52 + bob, 1.8, 2.4, col(250, 230, 60));
        c.line(36, 57 + bob, 42, 59 + bob, 1.5, col(220, 40, 40));
    } else if (shape == "tree") {
        shadow_spot(c, cx, 18);
        rgba bark = col(110, 80, 50);
        c.rect(int(cx - 6), int(52 + bob), 12, 32, bark);
        // The roots begin at a fixed height and spread by 2 pixels with the sway, so they grip the
        // ground while trunk and crown move.
        c.line(cx - 6, 84, cx - 12 - sw * 2, 90, 4, bark);
        c.line(cx + 6, 84, cx + 12 + sw * 2, 90, 4, bark);
        // its crown turns the colour of its kind, with fruit of the same
        rgba leaf = mix(col(60, 150, 60), m, 0.72);
        c.ball(cx - 10, 46 + bob, 13, 11, leaf);
        c.ball(cx + 10, 44 + bob, 13, 11, leaf);
        c.ball(cx, 34 + bob, 14, 12, shade(leaf, 1.1));
        for (int k = 0; k < 4; ++k) c.ball(cx - 12 + k * 8, 40 + bob + (k % 2) * 6, 2.5, 2.5, shade(m, 1.3));
        c.ellipse(cx - 3, 62 + bob, 2, 3, ink), c.ellipse(cx + 3, 62 + bob, 2, 3, ink);
        c.ellipse(cx, 70 + bob, 3, 2, ink);
    } else if (shape == "scorpion" || shape == "ant") {
        shadow_spot(c, cx, 20);
        bool ant = shape == "ant";
        for (int k = 0; k < 3; ++k) {
            // Each pass draws a pair of feet. With ph = 3 they stand 5 out from the hip and with
            // -3 they stand 11 out; neighbouring pairs do the opposite and swap on the next frame.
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
            // The list holds x and y in turn, so stepping by two joins each point to the next:
            // eight values make three segments. Testing k + 3 against the size avoids subtracting
            // from an unsigned number.
            for (size_t k = 0; k + 3 < tail.size(); k += 2) c.line(tail[k], tail[k + 1], tail[k + 2], tail[k + 3], 5, m);
            c.polygon({cx - 2, 40 + bob, cx + 4, 46 + bob, cx - 4, 48 + bob}, col(240, 240, 220));
            c.ellipse(cx + 24, 70 + bob, 5, 4, dark), c.ellipse(cx - 2 + 26, 80 + bob, 5, 4, dark);
            c.ellipse(cx + 17, 72 + bob, 1.5, 1.5, white);
        }
    } else if (shape == "flame") {
        double fl = f * 1.5;
        c.glow(cx, 66, 28, col(m.r, m.g, m.b, 180));
        // The outer tongues rise by fl while the middle one sinks by it, so the flicker changes
        // the outline and not the overall height. On frame 2 the tips are at 49, 43 and 45.
        c.polygon({cx - 16, 86, cx - 18, 66, cx - 8, 52 - fl, cx - 4, 62, cx + 2, 40 + fl, cx + 8, 58, cx + 14, 48 - fl, cx + 18, 70, cx + 14, 86}, m);
        c.polygon({cx - 9, 86, cx - 10, 72, cx - 2, 60, cx + 4, 70, cx + 8, 64, cx + 10, 86}, mix(m, col(255, 250, 200), 0.6));
        eyes(c, cx, 74, 5, 2.5);
    } else if (shape == "dragon" || shape == "bigdragon" || shape == "dino") {
        double s = shape == "bigdragon" ? 1.15 : 1.0;
        shadow_spot(c, cx, 22 * s);
        // Wings are painted first so that the body covers their roots. The dinosaur skips them
        // here and later gets teeth in place of horns.
        if (shape != "dino") {
            c.polygon({cx - 4, 56 + bob, cx - 30 * s, 34 + bob - 5 * sw, cx - 24 * s, 64 + bob}, dark);
            c.polygon({cx + 2, 56 + bob, cx + 26 * s, 30 + bob - 5 * sw, cx + 24 * s, 60 + bob}, dark);
        }
        c.line(cx - 16, 82, cx - 28, 86 - 3 * sw, 6, m);
        c.ball(cx - 2, 72 + bob, 17 * s, 14 * s, m);
        c.ellipse(cx - 2, 76 + bob, 10 * s, 8 * s, light);
        c.rect(int(cx - 12), 82, 7, 7, dark), c.rect(int(cx + 4), 82, 7, 7, dark);
        c.line(cx + 8, 64 + bob, cx + 14, 46 + bob, 9 * s, m);
        // Horns, teeth, eye and breath are all placed from this point, and the neck ends close to
        // it, so moving the head means moving the end of the neck as well.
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
        // The fire at the mouth grows from 8 to 10 to 12 over the frames.
        if (shape == "bigdragon") c.glow(hx + 14, hy + 4, 8 + f * 2, col(255, 160, 60, 255));
    } else if (shape == "eye") {
        for (int k = 0; k < 5; ++k) {
            // Five stalks fan over the top, from 18 degrees above the left horizon to 18 above the
            // right, 36 degrees apart; negative angles point up here. They are drawn before the
            // ball, which hides where they meet.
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
        // The shadow can come last because the body ends at y = 74 + bob, well above it.
        shadow_spot(c, cx, 6);
    } else if (shape == "screamer") {
        shadow_spot(c, cx, 14);
        c.ellipse(cx, 60 + bob, 18, 24, col(m.r, m.g, m.b, 200));
        c.ellipse(cx, 62 + bob, 13, 18, mix(m, col(240, 240, 240), 0.5));
        c.ellipse(cx - 6, 54 + bob, 3, 5, ink), c.ellipse(cx + 6, 54 + bob, 3, 5, ink);
        c.ellipse(cx, 70 + bob, 4, 6 + f, ink);
        // The rings stand for the scream: each is 3 larger than the one before and fainter, with
        // opacities of 160, 120 and 80.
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
                // The frame is added to the tentacle number inside the sine, so on each new frame
                // a tentacle takes the bend its right-hand neighbour had before. The tips stay at
                // y = 88.
                c.line(tx, 66 + bob, tx + std::sin(k + f) * 4, 88, 4 * s, dark);
            }
            // For the kraken, s = 1.3 raises the point of the mantle by 18, from y = 28 to 10. For
            // the squid the term is zero.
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
        // Spikes stand 7 apart, and the odd ones reach 3 higher, to 49 instead of 52. They follow
        // the shell so that they rise in front of it.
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
            // Arms 0 and 1 are on the left, 2 and 3 on the right, with roots at 66 and 74 on each
            // side. The term 3k lowers each later tip a little: arm 0 rises from 66 to 52, arm 3
            // from 74 to 69.
            double a = k < 2 ? -1 : 1, y = 66 + k % 2 * 8 + bob;
            c.line(cx + a * 14, y, cx + a * (24 + sw * 2), y - 14 + k * 3, 3, m);
        }
    } else if (shape == "doll") {
        shadow_spot(c, cx, 10);
        // The doll is painted wholly in fixed colours, so the look's colour changes nothing in the
        // figure itself.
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
        // The red light sweeps across the visor at x = 25, 29 and 33. Being 6 wide it ends at 39
        // at most, inside the visor's right edge at 41.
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
        // This look also ignores the colour passed in. It walks without any bob, so just the limbs
        // move.
        p.hair = col(240, 150, 60), p.cloth = col(200, 110, 50), p.hair_style = 5;
        draw_person(c, p, 0, f == 1 ? 1 : f == 2 ? -1 : 0, 0);
    } else {
        // An unknown shape name is not an error, and the table reader does not check names either.
        // A misspelt shape shows up on the sheet as a ball with a question mark.
        c.ball(cx, cy, 18, 18, m);
        text(c, 24, int(cy - 8), "?", 16, white);
    }
}

// Empty pieces are kept: two separators in a row give an empty field and an empty string gives one
// empty piece. The field count check relies on this, since a blank column still counts.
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


}  // namespace

// Rows are appended to out, which is not cleared first. On failure err is set and the rows read
// before the bad line stay in out, so a caller should ignore out when the result is false.
bool read_monster_looks(const std::string& path, std::vector<monster_look>& out, std::string& err) {
    // Binary mode leaves line endings as they are and the text is cut at line feeds alone. A
    // carriage return would therefore stay on the end of the species field.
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
        // Counted before blank and comment lines are skipped, so the number in an error message
        // matches the line in an editor. The empty piece after a final line feed is skipped as
        // well.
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
        l.names = split(p[3], '|');
        // A dash becomes -1, meaning no hue. Three-row looks ignore the hue, and a one-row look
        // with -1 is painted with hue 0.
        l.hue = p[4] == "-" ? -1 : std::atoi(p[4].c_str());
        l.species = p[5];
        // The upper limit keeps drawing inside the sheet. The last block allowed is 186, whose
        // third frame is cell 3 * 186 + 2 = 560, and ten columns by 57 rows hold 570 cells.
        // Raising the limit may mean enlarging the sheet.
        if ((l.rows != 1 && l.rows != 3) || l.block < 0 || l.block + l.rows > 187) {
            err = path + ":" + std::to_string(line_no) + ": bad block or row count";
            return false;
        }
        out.push_back(l);
    }
    return true;
}

// Blocks map to rows in two runs: 0 to 103 give 216 to 319, and 104 onward starts again at 349,
// skipping 320 to 348.
int monster_block_row(int block) { return block < 104 ? 216 + block : 349 + (block - 104); }

canvas paint_enemy_sheet(const std::vector<monster_look>& looks) {
    // Ten cells across and 57 down. The width must agree with the 10 used to place cells below. If
    // two looks claim the same block, the later one is drawn over the earlier.
    canvas sheet(640, 96 * 57);
    for (const monster_look& l : looks) {
        for (int v = 0; v < l.rows; ++v) {
            int block = l.block + v;
            rgba m = l.rows == 3 ? variant_colour(v + 1) : hsv(l.hue < 0 ? 0 : l.hue, 0.55, 0.85);
            for (int fr = 0; fr < 3; ++fr) {
                canvas cell(64, 96);
                if (l.rows == 3) {
                    // the colour told twice: in the body and in a ring on the
                    // ground around the feet, under the creature
                    cell.ellipse_outline(32, 87, 18, 4.5, 2.2, shade(m, 0.55));
                    // A thinner stroke over the darker, wider one leaves a dark rim on both sides
                    // of the coloured ring.
                    cell.ellipse_outline(32, 87, 18, 4.5, 1.2, m);
                }
                // The creature has its own canvas so that the outline is not applied to the ring
                // as well.
                canvas figure(64, 96);
                paint_monster(figure, l.shape, m, fr, uint32_t(block * 7 + fr));
                figure.outline(col(14, 12, 20));
                cell.blit(figure, 0, 0);
                // Cells run left to right and then down, three to a block. Block 12, frame 1 is
                // cell 37, so column 7, row 3, placed at x = 448, y = 288.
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
    // Values of who outside 0 to 4 fall to the last look, so an unexpected number still yields a
    // full sheet.
    person p;
    switch (who) {
        case 0:  // シギル: the boy with the sword
            p.hair = col(200, 60, 40), p.cloth = col(50, 90, 180), p.trim = col(240, 210, 90), p.weapon = 1;
            break;
        case 1:  // フィオ: the girl of fire magic, her staff burning at its head
            p.hair = col(250, 210, 90), p.cloth = col(220, 90, 140), p.trim = white, p.weapon = 9, p.hair_style = 1, p.skirt = true;
            break;
        case 2:  // エオル: the big warrior, bare-armed in leather, with an axe
            p.hair = col(110, 70, 40), p.cloth = col(140, 96, 56), p.trim = col(60, 140, 90), p.weapon = 4, p.hair_style = 6;
            p.bulk = 1.2, p.bare_arms = true, p.legs = col(80, 60, 45);
            break;
        case 3:  // ラズ: the companion, orange ponytail and a dagger
            p.hair = col(240, 150, 60), p.cloth = col(110, 70, 50), p.trim = col(240, 200, 120), p.weapon = 5, p.hair_style = 5;
            break;
        case 4:  // ウルズ: the woman warrior with the great sword
            p.hair = col(52, 48, 78), p.cloth = col(160, 58, 56), p.trim = col(214, 218, 232), p.weapon = 6, p.hair_style = 1, p.cape = true;
            p.bulk = 1.08;
            break;
        default:  // イーサ: the girl of magic, in a dark robe
            p.hair = col(150, 120, 220), p.cloth = col(60, 40, 110), p.trim = col(220, 200, 255), p.weapon = 2, p.hair_style = 1, p.skirt = true, p.cape = true;
            break;
    }
    // The keypad's middle key 5 is left out, so dx and dy below are never both zero. The order of
    // this list fixes the order of cells on the sheet.
    static const int dirs[8] = {1, 2, 3, 4, 6, 7, 8, 9};
    canvas sheet(6 * 64, 8 * 96);
    for (int j = 0; j < 8; ++j) {
        int d = dirs[j];
        // The keypad digit is turned into a direction with y pointing down: 1 gives (-1, 1), 6
        // gives (1, 0) and 8 gives (0, -1).
        int dx = (d - 1) % 3 - 1, dy = 1 - (d - 1) / 3;
        int view = dy > 0 || (dy == 0 && dx == 0) ? 0 : dy < 0 ? 1 : 2;
        if (dy != 0 && dx != 0) view = dy > 0 ? 0 : 1;
        // The side view is drawn facing right, so direction 4 is the one case that needs flipping.
        bool mirror = dx < 0 && view == 2;
        for (int k = 0; k < 6; ++k) {
            canvas cell(64, 96);
            bool attack = k >= 3;
            int f = k % 3;
            if (attack) {
                // motion lines in the facing, under the figure
                double ox = 32 + dx * 14, oy = 62 + dy * 12;
                // Three parallel strokes, 4 pixels apart across the direction of attack, start 6
                // behind the origin and end 4, 7 or 10 ahead of it as the lunge grows. Facing
                // right they run from x = 40 to 50, 53 or 56 at y = 58, 62 and 66.
                for (int s = -1; s <= 1; ++s)
                    cell.line(ox - dx * 6 - s * dy * 4, oy - dy * 6 + s * dx * 4, ox + dx * (4 + 3 * f) - s * dy * 4,
                              oy + dy * (4 + 3 * f) + s * dx * 4, 1.5, col(255, 255, 220, 200));
            }
            canvas fig(64, 96);
            int step = attack ? 0 : f == 0 ? 0 : f == 1 ? 1 : -1;
            // Both walking steps lift the figure by one pixel and attacks keep it level. The lunge
            // runs from 1 to 3 in attacks and is -1 otherwise, which keeps the great sword on the
            // back while walking.
            draw_person(fig, p, view, step, attack ? 0 : (f ? -1 : 0), attack ? f + 1 : -1);
            if (dx != 0 && view != 2) {
                // diagonal: lean the picture a little toward the side
                canvas lean(64, 96);
                for (int y = 0; y < 96; ++y)
                    for (int x = 0; x < 64; ++x) {
                        // Integer division makes the lean coarse: the top row moves by 2 pixels,
                        // rows 1 to 48 by 1, and the rest stay put. It rounds toward zero for both
                        // signs of dx, so left and right lean equally.
                        int sx = x - dx * (96 - y) / 48;
                        // The range check keeps the read inside the row, and pixels without a
                        // source stay as the new canvas had them. A second canvas is needed
                        // because shifting in place would read pixels already overwritten.
                        if (sx >= 0 && sx < 64) lean.at(x, y) = fig.at(sx, y);
                    }
                fig = lean;
            }
            // Just the figure is flipped, weapon included. The motion lines are already on the
            // cell and were drawn with the true direction, so flipping the cell would turn them
            // the wrong way.
            if (mirror) fig.flip_h();
            cell.blit(fig, 0, 0);
            // The outline is applied after the figure is placed, so in attack cells it takes in
            // the motion lines too.
            cell.outline(col(14, 12, 20));
            int cellno = attack ? 24 + 3 * j + f : 3 * j + f;
            // Six cells to a row put walking in rows 0 to 3 and attacks in rows 4 to 7. Facing
            // right (j = 4) with the longest lunge is cell 24 + 12 + 2 = 38, at x = 128, y = 576.
            sheet.blit(cell, (cellno % 6) * 64, (cellno / 6) * 96);
        }
    }
    return sheet;
}

// Shared with the selection screen portraits.
void paint_person_big(canvas& c, int who, int x, int y, int scale) {
    // The whole sheet is painted to obtain one cell, so a caller that needs the picture often
    // should keep the result.
    canvas s = paint_player_sheet(who);
    canvas cell(64, 96);
    // The offset 192 is column 3 of the top row, which is cell 3: direction index 1, keypad 2,
    // frame 0. Changing the direction order or the number of columns would make this pick another
    // pose.
    for (int j = 0; j < 96; ++j)
        for (int i = 0; i < 64; ++i) cell.at(i, j) = s.at(192 + i, j);  // facing down, standing
    c.blit_scaled(cell, x, y, 64 * scale, 96 * scale);
}
