// tools/art_board.cpp - drawing of the play field's pictures (see art_board.h).
//
// Index of this file:
//   [SECTION] Bubbles
//   [SECTION] Glows
//   [SECTION] Launcher and lines
//   [SECTION] Walls
//   [SECTION] Picture list and composite
#include "art_board.h"

#include <cairo.h>  // Required for: all drawing

#include <algorithm>  // Required for: std::min, std::max
#include <cmath>      // Required for: std::cos, std::sin
#include <cstdio>     // Required for: std::snprintf
#include <string>     // Required for: picture names

#include "art_draw.h"  // Required for: the palette, Drawing, outlined, shine, blitOver, findPicture

namespace {

using artdraw::blitOver;
using artdraw::down;
using artdraw::Drawing;
using artdraw::findPicture;
using artdraw::kInk;
using artdraw::kPi;
using artdraw::kWhite;
using artdraw::outlined;
using artdraw::paintWith;
using artdraw::Rgb;
using artdraw::scaled;

static_assert(ARTBOARD_CANVAS_W == artdraw::kCanvasW && ARTBOARD_CANVAS_H == artdraw::kCanvasH,
              "down() turns rows of the screens' canvas");

// Blends each channel in a straight line from a (t = 0) to b (t = 1). t is not clamped, so callers
// keep it within 0..1. A channel of 44 mixed toward 255 at 0.25 becomes 96.75.
Rgb mixed(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// [SECTION] Bubbles

enum class Symbol { Triangle, Square, Heart, Star, Diamond, Plus, Ring };

// One colour's look. The base also gives the rim and symbol shades, the colour's slice of the
// rainbow bubble and the tint of its glow, so a change here reaches all of them.
struct BubbleLook {
    Rgb base;
    Symbol symbol;
};

// Colours 0..6 as the game tints them, each with its own symbol.
const BubbleLook kBubbles[7] = {
    {artdraw::kBubbleColours[0], Symbol::Triangle}, {artdraw::kBubbleColours[1], Symbol::Square},
    {artdraw::kBubbleColours[2], Symbol::Heart},    {artdraw::kBubbleColours[3], Symbol::Star},
    {artdraw::kBubbleColours[4], Symbol::Diamond},  {artdraw::kBubbleColours[5], Symbol::Plus},
    {artdraw::kBubbleColours[6], Symbol::Ring},
};

double luma(Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// Adds a closed star around (0, 0) to the current path and leaves painting to the caller. Outer
// and inner corners take turns, kPi / points apart: 5 points make 10 corners, 36 degrees apart.
// The first corner is an outer tip at angle turn, and since y grows downward, -kPi / 2 puts that
// tip at the top.
void starPath(cairo_t* cr, double outer, double inner, int points, double turn) {
    for (int i = 0; i < points * 2; ++i) {
        const double a = turn + kPi * i / points;
        const double r = i % 2 ? inner : outer;
        if (i == 0) cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
        else cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
    }
    cairo_close_path(cr);
}

// The symbol's outline as a path around (0, 0), about 13 px in radius.
void symbolPath(cairo_t* cr, Symbol s) {
    switch (s) {
        case Symbol::Triangle:
            cairo_move_to(cr, 0, -13);
            cairo_line_to(cr, 12.5, 9);
            cairo_line_to(cr, -12.5, 9);
            cairo_close_path(cr);
            break;
        case Symbol::Square: cairo_rectangle(cr, -9.5, -9.5, 19, 19); break;
        case Symbol::Heart:
            // Starts at the bottom tip, climbs the left lobe to the notch at (0, -6), then mirrors
            // the same curves back down the right. An edit on one side needs its mirror on the
            // other.
            cairo_move_to(cr, 0, 12);
            cairo_curve_to(cr, -6, 6, -13, 1, -13, -5);
            cairo_curve_to(cr, -13, -13, -3, -13, 0, -6);
            cairo_curve_to(cr, 3, -13, 13, -13, 13, -5);
            cairo_curve_to(cr, 13, 1, 6, 6, 0, 12);
            cairo_close_path(cr);
            break;
        case Symbol::Star: starPath(cr, 14, 6, 5, -kPi / 2); break;
        case Symbol::Diamond:
            cairo_move_to(cr, 0, -14);
            cairo_line_to(cr, 10, 0);
            cairo_line_to(cr, 0, 14);
            cairo_line_to(cr, -10, 0);
            cairo_close_path(cr);
            break;
        case Symbol::Plus:
            // Twelve corners, clockwise on screen from the upper arm's left corner: this one, then
            // eleven from the list.
            cairo_move_to(cr, -4, -12);
            for (auto [x, y] :
                 {std::pair{4, -12}, {4, -4}, {12, -4}, {12, 4}, {4, 4}, {4, 12}, {-4, 12}, {-4, 4}, {-12, 4}, {-12, -4}, {-4, -4}})
                cairo_line_to(cr, x, y);
            cairo_close_path(cr);
            break;
        case Symbol::Ring:
            // cairo_arc draws a line from the current point to the arc's start. The new sub-path
            // before each circle prevents that; otherwise a line from (12, 0) to (6, 0) would show
            // up when the outline is stroked. The inner circle runs the other way round, so it is
            // a hole under the winding rule too.
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, 12, 0, 2 * kPi);
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, 0, 0, 6, 2 * kPi, 0);
            break;
    }
}

// Rim, flat body and a small highlight, on a cell-sized canvas.
void bubbleBody(cairo_t* cr, Rgb base, Rgb rim) {
    // With a 56 px cell, c is 28: the rim disc touches all four canvas edges, and the body disc of
    // radius 25 painted over it leaves a 3 px rim.
    const double c = ARTBOARD_CELL_W / 2.0;
    paintWith(cr, rim);
    cairo_arc(cr, c, c, c, 0, 2 * kPi);
    cairo_fill(cr);
    paintWith(cr, base);
    cairo_arc(cr, c, c, c - 3, 0, 2 * kPi);
    cairo_fill(cr);
}

// Sits up and left of the centre, at (16, 14) in a 56 px cell. It must be drawn after bubbleBody,
// whose opaque fills would cover it.
void bubbleHighlight(cairo_t* cr) {
    const double c = ARTBOARD_CELL_W / 2.0;
    artdraw::shine(cr, c - 12, c - 14, 6, 3.2, 0.6);
}

SheetImage drawColourBubble(const BubbleLook& look) {
    Drawing d(ARTBOARD_CELL_W, ARTBOARD_CELL_W);
    cairo_t* cr = d.cr();
    const Rgb rim = scaled(look.base, 0.55);
    bubbleBody(cr, look.base, rim);
    bubbleHighlight(cr);
    // symbolPath draws around (0, 0), so the origin moves to the bubble's centre, one pixel lower.
    // This comes after the body and highlight, which use untranslated canvas coordinates.
    cairo_translate(cr, ARTBOARD_CELL_W / 2.0, ARTBOARD_CELL_W / 2.0 + 1);
    // The scale applies to strokes as well as shapes: a 13 px radius becomes 15.6, and the 2.5
    // line width below comes out as 3 px.
    cairo_scale(cr, 1.2, 1.2);
    symbolPath(cr, look.symbol);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    if (luma(look.base) > 140) {  // bright bodies carry a dark symbol
        paintWith(cr, scaled(look.base, 0.3));
        cairo_fill(cr);
    } else {
        // The outline is stroked first, with the path kept for the white fill that then hides its
        // inner half. About 1.5 px of dark edge stays visible outside the symbol. In the other
        // order the stroke would eat into the white.
        paintWith(cr, scaled(rim, 0.7));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke_preserve(cr);
        paintWith(cr, kWhite);
        cairo_fill(cr);
    }
    return d.image();
}

SheetImage drawRainbowBubble() {
    Drawing d(ARTBOARD_CELL_W, ARTBOARD_CELL_W);
    cairo_t* cr = d.cr();
    const double c = ARTBOARD_CELL_W / 2.0;
    bubbleBody(cr, kWhite, {70, 60, 90});
    // Seven equal slices of about 51.4 degrees, clockwise from the top. Starting each path at the
    // centre turns the arc into a pie slice, and the radius c - 3 covers the white body but leaves
    // its rim uncovered.
    for (int i = 0; i < 7; ++i) {
        const double a0 = -kPi / 2 + 2 * kPi * i / 7, a1 = -kPi / 2 + 2 * kPi * (i + 1) / 7;
        cairo_move_to(cr, c, c);
        cairo_arc(cr, c, c, c - 3, a0, a1);
        cairo_close_path(cr);
        paintWith(cr, kBubbles[i].base);
        cairo_fill(cr);
    }
    cairo_translate(cr, c, c);
    cairo_arc(cr, 0, 0, 11, 0, 2 * kPi);
    paintWith(cr, {70, 60, 90});
    cairo_fill(cr);
    // The star's tips reach 10 px on a dark disc of radius 11, so the disc keeps it apart from the
    // coloured slices.
    starPath(cr, 10, 4, 4, -kPi / 2);
    paintWith(cr, kWhite);
    cairo_fill(cr);
    return d.image();
}

SheetImage drawBomb() {
    Drawing d(ARTBOARD_CELL_W, ARTBOARD_CELL_W);
    cairo_t* cr = d.cr();
    // The body sits low and left to leave room for neck, fuse and spark in the same cell. With
    // half of its 3 px outline it reaches y = 31 + 23 + 1.5 = 55.5, just inside the 56 px canvas,
    // so a larger radius would be cut off.
    const double cx = 26, cy = 31, r = 23;
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);  // body
    paintWith(cr, {44, 44, 58});
    cairo_fill_preserve(cr);
    paintWith(cr, {12, 12, 20});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Save and restore confine the rotation to the neck; the fuse below is given in plain canvas
    // coordinates.
    cairo_save(cr);  // neck, turned toward the top right
    cairo_translate(cr, cx + 15, cy - 15);
    cairo_rotate(cr, kPi / 4);
    cairo_rectangle(cr, -7, -5, 14, 10);
    paintWith(cr, {120, 120, 140});
    cairo_fill_preserve(cr);
    paintWith(cr, {12, 12, 20});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_move_to(cr, 45, 11);  // fuse
    // The curve ends at (50, 6), the spark's centre, so the two must move together. The spark's 6
    // px tips already reach the canvas edge there.
    cairo_curve_to(cr, 47, 7, 48, 6, 50, 6);
    paintWith(cr, {150, 110, 60});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_save(cr);  // spark
    cairo_translate(cr, 50, 6);
    starPath(cr, 6, 2.5, 6, 0);
    paintWith(cr, {255, 150, 20});
    cairo_fill(cr);
    cairo_arc(cr, 0, 0, 2, 0, 2 * kPi);
    paintWith(cr, {255, 250, 150});
    cairo_fill(cr);
    cairo_restore(cr);
    // Translate, rotate, then scale turns a unit circle into a tilted 7 by 3.5 ellipse. Scaling
    // before rotating would skew it. No restore is needed because this is the last shape drawn.
    cairo_translate(cr, cx - 9, cy - 9);  // shine
    cairo_rotate(cr, -kPi / 4);
    cairo_scale(cr, 7, 3.5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    paintWith(cr, kWhite, 0.55);
    cairo_fill(cr);
    return d.image();
}

SheetImage drawQuestionBubble() {
    Drawing d(ARTBOARD_CELL_W, ARTBOARD_CELL_W);
    cairo_t* cr = d.cr();
    bubbleBody(cr, {226, 226, 238}, {92, 92, 116});
    bubbleHighlight(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 6);
    // The hook runs from the left over the top to 2.3 kPi, which is 54 degrees past the right-hand
    // side, ending near (32.7, 27.5). The next line joins that end to the stem. The dot further
    // down is filled with the ink colour still set from the stroke.
    cairo_arc(cr, 28, 21, 8, kPi, 2.3 * kPi);
    cairo_line_to(cr, 28, 31);
    cairo_line_to(cr, 28, 34);
    paintWith(cr, kInk);
    cairo_stroke(cr);
    cairo_arc(cr, 28, 43, 3.8, 0, 2 * kPi);
    cairo_fill(cr);
    return d.image();
}

// [SECTION] Glows

// Flat rays and two discs, all in one tint: no "up", so it can spin.
SheetImage drawGlow(const std::vector<Rgb>& rayColours, Rgb core) {
    Drawing d(ARTBOARD_GLOW_SIDE, ARTBOARD_GLOW_SIDE);
    cairo_t* cr = d.cr();
    const double c = ARTBOARD_GLOW_SIDE / 2.0;
    cairo_translate(cr, c, c);
    // 14 divides evenly by the 7 rainbow colours and by the bomb's 2, so the colours repeat around
    // the circle without a seam where the last ray meets the first.
    const int rays = 14;
    for (int i = 0; i < rays; ++i) {
        // Half a ray's angle. Rays are about 25.7 degrees apart and each fills 45 percent of that,
        // so clear gaps remain between them.
        const double a = 2 * kPi * i / rays, half = kPi / rays * 0.45;
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, (c - 1) * std::cos(a - half), (c - 1) * std::sin(a - half));
        cairo_line_to(cr, (c - 1) * std::cos(a + half), (c - 1) * std::sin(a + half));
        cairo_close_path(cr);
        // The colours are used in turn, so rayColours must hold at least one entry: an empty list
        // would mean a modulo by zero.
        paintWith(cr, mixed(rayColours[static_cast<size_t>(i) % rayColours.size()], kWhite, 0.25), 0.55);
        cairo_fill(cr);
    }
    // The discs are translucent and stack over the rays. Between two rays the inner disc over the
    // outer one gives an alpha of 1 - 0.5 * 0.65 = 0.675, so the centre is the densest part.
    cairo_arc(cr, 0, 0, 44, 0, 2 * kPi);
    paintWith(cr, mixed(core, kWhite, 0.3), 0.35);
    cairo_fill(cr);
    cairo_arc(cr, 0, 0, 33, 0, 2 * kPi);
    paintWith(cr, mixed(core, kWhite, 0.5), 0.5);
    cairo_fill(cr);
    return d.image();
}

// [SECTION] Launcher and lines

const Rgb kMetalDark{34, 40, 64};
const Rgb kMetal{86, 102, 144};
const Rgb kMetalLight{192, 206, 228};

SheetImage drawLauncherBase() {
    Drawing d(ARTBOARD_CANVAS_W, ARTBOARD_CANVAS_H);
    cairo_t* cr = d.cr();
    const double x = ARTBOARD_LAUNCHER_X, y = down(ARTBOARD_LAUNCHER_Y);
    // Its lower edge lies 102 below the ball's centre, which at a height of 118 leaves 16 points
    // to the canvas bottom.
    cairo_rectangle(cr, x - 84, y + 88, 168, 14);  // plate
    outlined(cr, {54, 64, 96}, kMetalDark, 3);
    // With y growing downward, kPi to 2 kPi passes over the top. The arc ends at the right, the
    // lines go down and across the block, and closing the path draws the left side.
    cairo_arc(cr, x, y + 38, 56, kPi, 2 * kPi);  // dome on a block
    cairo_line_to(cr, x + 56, y + 88);
    cairo_line_to(cr, x - 56, y + 88);
    cairo_close_path(cr);
    outlined(cr, kMetal, kMetalDark, 3);
    cairo_rectangle(cr, x - 46, y + 62, 92, 6);  // a lighter band
    paintWith(cr, {120, 140, 186});
    cairo_fill(cr);
    return d.image();
}

// Open frame around the launcher ball, barrel pointing straight up; the tail
// below mirrors the barrel's reach so the trimmed centre is the pivot.
SheetImage drawLauncherTube() {
    Drawing d(ARTBOARD_CANVAS_W, ARTBOARD_CANVAS_H);
    cairo_t* cr = d.cr();
    const double x = ARTBOARD_LAUNCHER_X, y = down(ARTBOARD_LAUNCHER_Y);
    for (int side : {-1, 1}) {  // rails and muzzle
        // Mirrored about x: rails cover 20..28 and muzzle pieces 14..34 on either side. Both must
        // stay symmetric or the trimmed centre drifts sideways off the pivot.
        cairo_rectangle(cr, side > 0 ? x + 20 : x - 28, y - 69, 8, 39);
        outlined(cr, kMetalLight, kMetalDark, 2);
        cairo_rectangle(cr, side > 0 ? x + 14 : x - 34, y - 69, 20, 8);
        outlined(cr, {250, 200, 70}, kMetalDark, 2);
    }
    // The barrel reaches y - 69 plus half of its 2 px outline, so 70 up; the tail has no outline
    // and ends 70 down. Lengthening one means lengthening the other.
    cairo_move_to(cr, x - 15, y + 38);  // tail
    cairo_line_to(cr, x + 15, y + 38);
    cairo_line_to(cr, x + 9, y + 70);
    cairo_line_to(cr, x - 9, y + 70);
    cairo_close_path(cr);
    paintWith(cr, kMetalDark);
    cairo_fill(cr);
    // Drawn last so that it covers the inner ends of the rails and tail.
    cairo_arc(cr, x, y, 34, 0, 2 * kPi);  // ring
    inkedStroke(cr, kMetalLight, 8, 4, kMetalDark);
    return d.image();
}

SheetImage drawLauncherCover() {
    Drawing d(ARTBOARD_CANVAS_W, ARTBOARD_CANVAS_H);
    cairo_t* cr = d.cr();
    const double x = ARTBOARD_LAUNCHER_X, y = down(ARTBOARD_LAUNCHER_Y);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // 36 to 144 degrees is the lower part of the circle, with the same centre and radius as the
    // tube's ring. Laid over the ball, it makes the ball look held from the front.
    cairo_arc(cr, x, y, 34, 0.2 * kPi, 0.8 * kPi);
    inkedStroke(cr, {250, 200, 70}, 9, 5, kMetalDark);
    return d.image();
}

// Only y is turned by down(); x is used as it comes.
SheetImage drawDot(double xUp, double yUp, double radius) {
    Drawing d(ARTBOARD_CANVAS_W, ARTBOARD_CANVAS_H);
    cairo_arc(d.cr(), xUp, down(yUp), radius, 0, 2 * kPi);
    paintWith(d.cr(), kWhite);
    cairo_fill(d.cr());
    return d.image();
}

SheetImage drawNextSlot() {
    Drawing d(ARTBOARD_CANVAS_W, ARTBOARD_CANVAS_H);
    cairo_t* cr = d.cr();
    const double x = ARTBOARD_NEXT_X, y = down(ARTBOARD_NEXT_Y);
    // The 4 px ring below spans radii 30..34 and hides this disc's edge at 33. A ball of radius 28
    // fits inside with 2 px to spare.
    cairo_arc(cr, x, y, 33, 0, 2 * kPi);
    paintWith(cr, kMetalDark, 0.6);
    cairo_fill(cr);
    cairo_arc(cr, x, y, 32, 0, 2 * kPi);
    paintWith(cr, {150, 170, 210});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    return d.image();
}

// Colours of one line picture. drawBottomLine reads only body and mark, so its callers leave top
// and bottom empty.
struct LineLook {
    Rgb body, top, bottom, mark;
};

// The top line: an opaque bar with a light top edge, a dark bottom edge and rivets.
SheetImage drawTopLine(const LineLook& look) {
    Drawing d(ARTBOARD_CANVAS_W, ARTBOARD_CANVAS_H);
    cairo_t* cr = d.cr();
    // 640 - 330 = 310, so the bar spans 310..970: the board's 318..962 plus 8 on each side.
    const int x0 = 640 - ARTBOARD_LINE_W / 2;
    const int y0 = static_cast<int>(down(ARTBOARD_TOPLINE_Y)) - ARTBOARD_TOPLINE_H / 2;
    cairo_rectangle(cr, x0, y0, ARTBOARD_LINE_W, ARTBOARD_TOPLINE_H);
    paintWith(cr, look.body);
    cairo_fill(cr);
    cairo_rectangle(cr, x0, y0, ARTBOARD_LINE_W, 3);
    paintWith(cr, look.top);
    cairo_fill(cr);
    cairo_rectangle(cr, x0, y0 + ARTBOARD_TOPLINE_H - 3, ARTBOARD_LINE_W, 3);
    paintWith(cr, look.bottom);
    cairo_fill(cr);
    // Rivets start at x = 320 and the last is at 960, 17 in all. They gather in one path, filled
    // once below, in the rows left free between the two 3 px edges.
    for (int x = x0 + 10; x < x0 + ARTBOARD_LINE_W; x += 40) cairo_rectangle(cr, x, y0 + 4, 4, 4);
    paintWith(cr, look.mark);
    cairo_fill(cr);
    return d.image();
}

// The bottom line: dashes on an opaque strip.
SheetImage drawBottomLine(const LineLook& look) {
    Drawing d(ARTBOARD_CANVAS_W, ARTBOARD_CANVAS_H);
    cairo_t* cr = d.cr();
    const int x0 = 640 - ARTBOARD_LINE_W / 2;
    const int y0 = static_cast<int>(down(ARTBOARD_BOTTOMLINE_Y)) - ARTBOARD_BOTTOMLINE_H / 2;
    cairo_rectangle(cr, x0, y0, ARTBOARD_LINE_W, ARTBOARD_BOTTOMLINE_H);
    paintWith(cr, look.body);
    cairo_fill(cr);
    // Dashes of 20 with gaps of 12, from x = 316 and kept inside 964. The last starts at 956,
    // where std::min cuts it to 8 so that the right margin stays 6 like the left.
    for (int x = x0 + 6; x < x0 + ARTBOARD_LINE_W - 6; x += 32)
        cairo_rectangle(cr, x, y0 + 2, std::min(20, x0 + ARTBOARD_LINE_W - 6 - x), ARTBOARD_BOTTOMLINE_H - 4);
    paintWith(cr, look.mark);
    cairo_fill(cr);
    return d.image();
}

// [SECTION] Walls

struct WallLook {
    Rgb brick, brickAlt, mortar, edge, edgeLight;
};

// The left wall: bricks, and the inner edge (the board side) on the right.
SheetImage drawWall(const WallLook& look) {
    Drawing d(ARTBOARD_WALL_W, ARTBOARD_WALL_H);
    cairo_t* cr = d.cr();
    paintWith(cr, look.mortar);
    // Mortar fills the whole canvas first; the bricks are then drawn 4 px smaller than their grid,
    // which leaves it showing as joints.
    cairo_paint(cr);
    const int rowH = 36, brickW = 60, gap = 4;
    for (int row = 0; row * rowH < ARTBOARD_WALL_H; ++row) {
        const int shift = row % 2 ? brickW / 2 : 0;
        // Odd rows are shifted by 30, so column 0 would leave the first 30 px bare. Column -1
        // starts at -30 there and fills them; in even rows it falls wholly outside the canvas and
        // is clipped.
        for (int col = -1; col * brickW < ARTBOARD_WALL_W; ++col) {
            cairo_rectangle(cr, col * brickW + shift + gap / 2, row * rowH + gap / 2, brickW - gap, rowH - gap);
            paintWith(cr, (row * 7 + col * 3) % 3 == 0 ? look.brickAlt : look.brick);
            cairo_fill(cr);
        }
    }
    // Dark strip, edge and light stripe go over the bricks in that order, at x 302..306, 306..320
    // and 315..318.
    cairo_rectangle(cr, ARTBOARD_WALL_W - 18, 0, 4, ARTBOARD_WALL_H);
    paintWith(cr, scaled(look.mortar, 0.6));
    cairo_fill(cr);
    cairo_rectangle(cr, ARTBOARD_WALL_W - 14, 0, 14, ARTBOARD_WALL_H);
    paintWith(cr, look.edge);
    cairo_fill(cr);
    cairo_rectangle(cr, ARTBOARD_WALL_W - 5, 0, 3, ARTBOARD_WALL_H);
    paintWith(cr, look.edgeLight);
    cairo_fill(cr);
    // The header band along the top belongs to the background, so that the
    // time bar drawn under the header stays in view over the walls.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    // Under the CLEAR operator a fill makes the area transparent whatever colour is set. This has
    // to follow the bricks and the edge, which run the full height.
    cairo_rectangle(cr, 0, 0, ARTBOARD_WALL_W, ARTBOARD_HEADER_H);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    return d.image();
}

// [SECTION] Picture list and composite

std::string bubbleName(int v, const char* suffix) {
    // The number in the name is v + 2: bubble 0 is "p00-02.png" and the glow of bubble 9 is
    // "p00-11-01.png".
    char buf[32];
    std::snprintf(buf, sizeof buf, "p00-%02d%s", v + 2, suffix);
    return buf;
}

}  // namespace

std::vector<SheetPicture> artBoard_pictures() {
    std::vector<SheetPicture> pics;
    // The last field is true for pictures drawn at their place on the full canvas, and false for
    // those on a canvas of their own size.
    for (int v = 0; v < 7; ++v) pics.push_back({bubbleName(v, ".png"), drawColourBubble(kBubbles[v]), false});
    pics.push_back({bubbleName(7, ".png"), drawRainbowBubble(), false});
    pics.push_back({bubbleName(8, ".png"), drawBomb(), false});
    pics.push_back({bubbleName(9, ".png"), drawQuestionBubble(), false});

    std::vector<Rgb> rainbow;
    for (const BubbleLook& b : kBubbles) rainbow.push_back(b.base);
    for (int v = 0; v < 7; ++v)
        pics.push_back({bubbleName(v, "-01.png"), drawGlow({kBubbles[v].base}, kBubbles[v].base), false});
    pics.push_back({bubbleName(7, "-01.png"), drawGlow(rainbow, kWhite), false});
    pics.push_back({bubbleName(8, "-01.png"), drawGlow({{255, 150, 20}, {255, 230, 60}}, {255, 200, 60}), false});
    // Needs the colour-0 glow already in the list, as the result of findPicture is dereferenced
    // unchecked. The entry is built before push_back can move the list's storage, so the source
    // image is still valid while it is copied.
    pics.push_back({bubbleName(9, "-01.png"), *findPicture(pics, bubbleName(0, "-01.png")), false});  // never shown: a copy of the colour-0 glow

    pics.push_back({"p5-07.png", drawLauncherBase(), true});
    pics.push_back({"p5-08.png", drawLauncherTube(), true});
    pics.push_back({"p5-08-01.png", drawLauncherCover(), true});
    pics.push_back({"p5-08-00.png", drawDot(ARTBOARD_LAUNCHER_X, ARTBOARD_LAUNCHER_Y, ARTBOARD_CELL_W / 8.0), true});
    pics.push_back({"p5-06.png", drawNextSlot(), true});
    pics.push_back({"p5-13.png", drawTopLine({{236, 196, 78}, {255, 240, 170}, {160, 112, 36}, {120, 80, 24}}), true});
    pics.push_back({"p5-13-01.png", drawTopLine({{228, 48, 48}, {255, 170, 160}, {130, 16, 16}, kWhite}), true});
    pics.push_back({"p5-14.png", drawBottomLine({{64, 44, 24}, {}, {}, {255, 214, 60}}), true});
    pics.push_back({"p5-14-01.png", drawBottomLine({{96, 10, 10}, {}, {}, {255, 90, 90}}), true});

    pics.push_back({"p5-01-01.png",
                    drawWall({{58, 110, 170}, {68, 124, 186}, {32, 66, 112}, {150, 210, 245}, {236, 248, 255}}), false});
    pics.push_back({"p6-01-01.png",
                    drawWall({{150, 80, 150}, {166, 94, 166}, {96, 44, 100}, {250, 190, 110}, {255, 242, 212}}), false});
    return pics;
}

// Paints back to front, so the order of the blocks is the stacking order. Every lookup is checked,
// and a picture absent from the list is left out.
SheetImage artBoard_composite(const std::vector<SheetPicture>& pictures) {
    SheetImage out;
    out.width = ARTBOARD_CANVAS_W;
    out.height = ARTBOARD_CANVAS_H + 160;
    // The cast comes first so that the whole product is computed as size_t: 1280 * 880 * 4 =
    // 4,505,600 bytes.
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            uint8_t* p = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
            const bool screen = y < ARTBOARD_CANVAS_H;
            // Two opaque backgrounds: one for the mock screen, a darker one for the glow strip
            // below it.
            p[0] = screen ? 24 : 14, p[1] = screen ? 28 : 16, p[2] = screen ? 52 : 30, p[3] = 255;
        }
    // Multiplying before dividing keeps it exact: 56 * 23 / 4 = 322, so the left edge is 318.
    const int boardLeft = 640 - ARTBOARD_CELL_W * 23 / 4;  // 11.5 cells, centred
    if (const SheetImage* wall = findPicture(pictures, "p5-01-01.png")) {
        // The wall is 320 wide, so it starts at x = -2. The same picture serves on the right,
        // starting at 962.
        blitOver(out, *wall, boardLeft - wall->width, (ARTBOARD_CANVAS_H - wall->height) / 2);
        blitOver(out, *wall, 1280 - boardLeft, (ARTBOARD_CANVAS_H - wall->height) / 2, -1, -1, true);
    }
    // These pictures are whole canvases with the part already in place, hence the offset 0, 0.
    for (const char* name : {"p5-07.png", "p5-06.png", "p5-13.png", "p5-14.png"})
        if (const SheetImage* img = findPicture(pictures, name)) blitOver(out, *img, 0, 0);
    // A few rows of bubbles hung under the top line, every kind in turn.
    const int w = ARTBOARD_CELL_W;
    // row0 is the centre of the first row: 6 + 28 + 2 = 36 below the line's centre. Rows are 50.4
    // apart, less than a bubble's width, so shifted rows nest into each other.
    const double rowH = w * 0.9, row0 = down(ARTBOARD_TOPLINE_Y) + ARTBOARD_TOPLINE_H / 2.0 + w / 2.0 + 2;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 11; ++col)
            if (const SheetImage* b = findPicture(pictures, bubbleName((row * 3 + col * 2 + col / 3) % 10, ".png"))) {
                // Odd rows move right by half a cell. Their last bubble then ends at 934 + 28 =
                // 962, exactly the board's right edge. The col / 3 in the choice of kind matters
                // because row * 3 + col * 2 alone would give a row only even or only odd kinds.
                // Row 2, column 4 gives 6 + 8 + 1 = 15, so kind 5.
                const double cx = boardLeft + w / 2.0 + col * w + (row % 2 ? w / 2.0 : 0);
                blitOver(out, *b, static_cast<int>(cx - w / 2.0), static_cast<int>(row0 + row * rowH - w / 2.0));
            }
    // The ball goes over the base but under the tube and cover drawn below, which makes it sit
    // inside the ring.
    if (const SheetImage* b = findPicture(pictures, "p00-02.png"))
        blitOver(out, *b, ARTBOARD_LAUNCHER_X - w / 2, static_cast<int>(down(ARTBOARD_LAUNCHER_Y)) - w / 2);
    if (const SheetImage* b = findPicture(pictures, "p00-05.png"))
        blitOver(out, *b, ARTBOARD_NEXT_X - w / 2, static_cast<int>(down(ARTBOARD_NEXT_Y)) - w / 2);
    for (const char* name : {"p5-08.png", "p5-08-01.png"})
        if (const SheetImage* img = findPicture(pictures, name)) blitOver(out, *img, 0, 0);
    // Ten glows, 127 apart from x = 7; the last ends at 1276, inside the 1280 px width.
    for (int v = 0; v < 10; ++v)
        if (const SheetImage* g = findPicture(pictures, bubbleName(v, "-01.png")))
            blitOver(out, *g, 7 + v * (ARTBOARD_GLOW_SIDE + 1), ARTBOARD_CANVAS_H + (160 - g->height) / 2);
    return out;
}
