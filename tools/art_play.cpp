// tools/art_play.cpp - drawing of the play screen's own pictures (see art_play.h).
//
// Index of this file:
//   [SECTION] Palette and shapes
//   [SECTION] Backgrounds, overlay and blocker
//   [SECTION] Header and time bar
//   [SECTION] Bar buttons and boosters
//   [SECTION] Tutorial
//   [SECTION] Continue offer and prop dialog
//   [SECTION] Picture lists
//   [SECTION] Composites
#include "art_play.h"

#include <cairo.h>  // Required for: all drawing

#include <algorithm>         // Required for: std::min, std::max, std::clamp
#include <cmath>             // Required for: std::cos, std::sin, std::lround
#include <cstdio>            // Required for: std::snprintf
#include <initializer_list>  // Required for: picture name lists

#include "art_board.h"  // Required for: board geometry, artBoard_pictures (composites)
#include "art_draw.h"   // Required for: the palette, Drawing, the shared shapes and caption, blitOver

// [SECTION] Palette and shapes

namespace {

using artdraw::blitOver;
using artdraw::down;
using artdraw::kInk;
using artdraw::kNavy;
using artdraw::kPi;
using artdraw::kPlayCyan;
using artdraw::kPlayGreen;
using artdraw::kPlayPanel;
using artdraw::kPlayRed;
using artdraw::kWell;
using artdraw::kWhite;
using artdraw::outlined;
using artdraw::paintWith;
using artdraw::Rgb;

constexpr int kW = artdraw::kCanvasW, kH = artdraw::kCanvasH;

// The play screen's surfaces: the whole canvas unless told, round line caps.
struct Drawing : artdraw::Drawing {
    explicit Drawing(int w = kW, int h = kH) : artdraw::Drawing(w, h, CAIRO_LINE_CAP_ROUND) {}
};

// Every place below is given y up from the canvas bottom; these take (x, yUp)
// and draw through the shared shapes ("Up" keeps them apart from those).
void roundRectUp(cairo_t* cr, double x, double yUp, double w, double h, double r) {
    artdraw::roundRect(cr, x, down(yUp), w, h, r);
}
void disc(cairo_t* cr, double x, double yUp, double r) { artdraw::circle(cr, x, down(yUp), r); }
void starPathUp(cairo_t* cr, double x, double yUp, double outer, double inner) {
    artdraw::starPath(cr, x, down(yUp), outer, inner);
}
// A bold caption centred on (x, yUp), with a dark outline so it reads on any fill (none when outline is 0).
void captionUp(cairo_t* cr, const char* text, double x, double yUp, double size, Rgb fill = kWhite, double outline = 4) {
    artdraw::caption(cr, text, x, down(yUp), size, fill, {.outline = outline, .snap = false});
}

// A thick-rimmed rounded box with a lighter top band (the game's button look).
void chunkyBox(cairo_t* cr, double x, double yUp, double w, double h, Rgb body, double r = 14) {
    roundRectUp(cr, x, yUp - 3, w, h - 6, r);  // drop shadow under the lip
    paintWith(cr, kInk);
    cairo_fill(cr);
    roundRectUp(cr, x, yUp + 2, w - 4, h - 8, r);
    outlined(cr, body);
    roundRectUp(cr, x, yUp + h / 2 - 14, w - 20, 8, 4);
    paintWith(cr, kWhite, 0.35);
    cairo_fill(cr);
}

// The play screen's gem, brighter and with a white table (the screens' one is artdraw::gemIcon).
void gemIconUp(cairo_t* cr, double x, double yUp, double s) {
    const double y = down(yUp);
    cairo_move_to(cr, x - s, y - s * 0.35);
    cairo_line_to(cr, x - s * 0.55, y - s * 0.8);
    cairo_line_to(cr, x + s * 0.55, y - s * 0.8);
    cairo_line_to(cr, x + s, y - s * 0.35);
    cairo_line_to(cr, x, y + s * 0.85);
    cairo_close_path(cr);
    outlined(cr, {110, 220, 255}, kInk, 3);
    cairo_move_to(cr, x - s * 0.55, y - s * 0.8);
    cairo_line_to(cr, x - s * 0.2, y - s * 0.35);
    cairo_line_to(cr, x + s * 0.2, y - s * 0.35);
    cairo_line_to(cr, x + s * 0.55, y - s * 0.8);
    cairo_close_path(cr);
    paintWith(cr, kWhite, 0.6);
    cairo_fill(cr);
}

void clockIcon(cairo_t* cr, double x, double yUp, double r) {
    disc(cr, x, yUp, r);
    outlined(cr, kWhite, kInk, 4);
    paintWith(cr, kInk);
    cairo_set_line_width(cr, 3.5);
    cairo_move_to(cr, x, down(yUp));
    cairo_line_to(cr, x, down(yUp) - r * 0.65);
    cairo_move_to(cr, x, down(yUp));
    cairo_line_to(cr, x + r * 0.5, down(yUp));
    cairo_stroke(cr);
}

void plusBadge(cairo_t* cr, double x, double yUp, double r) {
    disc(cr, x, yUp, r);
    outlined(cr, kPlayGreen, kInk, 3);
    paintWith(cr, kWhite);
    cairo_rectangle(cr, x - r * 0.55, down(yUp) - r * 0.17, r * 1.1, r * 0.34);
    cairo_rectangle(cr, x - r * 0.17, down(yUp) - r * 0.55, r * 0.34, r * 1.1);
    cairo_fill(cr);
}

// A small flat ball, for icons.
void ballIcon(cairo_t* cr, double x, double yUp, double r, Rgb c) {
    disc(cr, x, yUp, r);
    outlined(cr, c, kInk, 3);
    disc(cr, x - r * 0.35, yUp + r * 0.35, r * 0.28);
    paintWith(cr, kWhite, 0.7);
    cairo_fill(cr);
}

// A position marker: a symmetric 4x4 dot centred on the label's anchor.
SheetImage marker(int x, int yUp) {
    Drawing d;
    cairo_rectangle(d.cr(), x - 2, down(yUp) - 2, 4, 4);
    paintWith(d.cr(), kWhite);
    cairo_fill(d.cr());
    return d.image();
}

// [SECTION] Backgrounds, overlay and blocker

// Backgrounds (plain, full screen)

struct BackLook {
    Rgb top, bottom, shape;
    bool rings;  // time theme: rings; ball theme: discs
};

// 4x4 ordered dither down to 4 bits per channel, so RGBA4444 shows no bands.
void dither4(SheetImage& img) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
            for (int k = 0; k < 3; ++k) {
                const double level = p[k] / 17.0 + (bayer[y % 4][x % 4] + 0.5) / 16.0 - 0.5;
                p[k] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(level)), 0, 15) * 17);
            }
            p[3] = 255;
        }
}

void paintHeaderBand(cairo_t* cr);  // the play header's band, below

SheetImage drawBackground(const BackLook& look) {
    Drawing d;
    cairo_t* cr = d.cr();
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kH);
    cairo_pattern_add_color_stop_rgb(sky, 0, look.top.r / 255, look.top.g / 255, look.top.b / 255);
    cairo_pattern_add_color_stop_rgb(sky, 1, look.bottom.r / 255, look.bottom.g / 255, look.bottom.b / 255);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // Big soft shapes in a fixed scatter (no randomness): a honeycomb of bubbles.
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 12; ++col) {
            const double x = col * 120 + (row % 2 ? 60 : 0), y = row * 96 + 30;
            const double r = 22 + ((row * 5 + col * 3) % 4) * 9;
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, r, 0, 2 * kPi);
            paintWith(cr, look.shape, 0.10);
            if (look.rings) {
                cairo_set_line_width(cr, 8);
                cairo_stroke(cr);
            } else {
                cairo_fill(cr);
            }
        }
    paintHeaderBand(cr);
    SheetImage img = d.image();
    dither4(img);
    return img;
}

// Moving-mode overlay and blocker

// The red warning: a soft frame in alpha steps; the game stretches it over the
// whole screen with its top edge 15 points above the top line.
SheetImage drawRedOverlay() {
    Drawing d;
    cairo_t* cr = d.cr();
    const double w = 320, h = 180, x0 = 640 - w / 2, y0 = down(ARTBOARD_TOPLINE_Y + 15);
    const double alphas[] = {0.62, 0.44, 0.30, 0.18, 0.08};
    for (int i = 0; i < 5; ++i) {
        const double in = i * 6.0;
        cairo_rectangle(cr, x0 + in, y0 + in, w - 2 * in, h - 2 * in);
        cairo_rectangle(cr, x0 + in + 6, y0 + in + 6, w - 2 * in - 12, h - 2 * in - 12);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        paintWith(cr, {255, 30, 30}, alphas[i]);
        cairo_fill(cr);
    }
    return d.image();
}

SheetImage drawBlocker() {
    Drawing d;
    cairo_rectangle(d.cr(), 0, 0, 1, 1);
    paintWith(d.cr(), kInk, 2 / 255.0);
    cairo_fill(d.cr());
    return d.image();
}

// [SECTION] Header and time bar

constexpr double kHeaderMid = kH - ARTPLAY_HEADER_H / 2.0;  // 680, y up
constexpr double kNumberY = 672;                            // number windows' centre, y up
constexpr double kScoreX = 486, kLevelX = 640, kBestX = 794;
constexpr double kProgX0 = 186, kProgX1 = 376, kProgY = 676;  // the fill bar p5-16

// Markers stand at their design point while the holders follow the header: a
// label 6/7 of the way out splits the 16:9 drift evenly between 4:3 and 16:9.
int markerX(double holderX) { return static_cast<int>(std::lround(640 + (holderX - 640) * 6 / 7)); }

// The header band: painted into the play backgrounds, under everything, so
// that the walls, the time bar and the header's pieces all show over it.
void paintHeaderBand(cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, kW, ARTPLAY_HEADER_H);
    paintWith(cr, kNavy);
    cairo_fill(cr);
    for (int x = 20; x < kW; x += 40) {  // a row of faint bubbles along the top
        disc(cr, x, kH - 10 - (x / 40 % 2) * 6, 7);
        paintWith(cr, kWhite, 0.08);
        cairo_fill(cr);
    }
}

// The header picture itself is the band's lower trim; an almost clear top row
// keeps its frame the band's full height, which places the top line under it.
SheetImage drawHeader() {
    Drawing d;
    cairo_t* cr = d.cr();
    cairo_rectangle(cr, 0, 0, kW, 1);
    paintWith(cr, kInk, 2 / 255.0);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, ARTPLAY_HEADER_H - 10, kW, 6);
    paintWith(cr, {64, 82, 146});
    cairo_fill(cr);
    cairo_rectangle(cr, 0, ARTPLAY_HEADER_H - 4, kW, 4);
    paintWith(cr, kInk);
    cairo_fill(cr);
    return d.image();
}

SheetImage drawHolder(double x, double w, const char* text, Rgb tint) {
    Drawing d;
    cairo_t* cr = d.cr();
    roundRectUp(cr, x, kHeaderMid, w, 68, 14);
    outlined(cr, {30, 38, 80});
    roundRectUp(cr, x, kNumberY, w - 12, 40, 10);
    paintWith(cr, kWell);
    cairo_fill(cr);
    captionUp(cr, text, x, 704, 15, tint, 3);
    return d.image();
}

SheetImage drawProgressTrough() {
    Drawing d;
    roundRectUp(d.cr(), (kProgX0 + kProgX1) / 2, kProgY, kProgX1 - kProgX0 + 20, 32, 16);
    outlined(d.cr(), kWell);
    return d.image();
}

SheetImage drawProgressBar() {
    Drawing d;
    cairo_t* cr = d.cr();
    cairo_rectangle(cr, kProgX0, down(kProgY) - 8, kProgX1 - kProgX0, 16);
    paintWith(cr, kPlayGreen);
    cairo_fill(cr);
    cairo_rectangle(cr, kProgX0, down(kProgY) - 6, kProgX1 - kProgX0, 4);
    paintWith(cr, {200, 250, 160});
    cairo_fill(cr);
    return d.image();
}

// Three star marks at 33 %, 66 % and 100 % of the bar; their box spans the
// bar's own horizontal extent plus one star radius at the right end.
SheetImage drawStarMarks() {
    Drawing d;
    cairo_t* cr = d.cr();
    for (double f : {0.33, 0.66, 1.0}) {
        starPathUp(cr, kProgX0 + f * (kProgX1 - kProgX0), kProgY, 13, 6);
        outlined(cr, {255, 236, 120}, kInk, 3);
    }
    return d.image();
}

// Time bar

constexpr double kTimeX0 = 894, kTimeX1 = 1104, kTimeY = 676;

void timeFrameShape(cairo_t* cr, Rgb body, Rgb line, double alpha) {
    roundRectUp(cr, (kTimeX0 + 18 + kTimeX1) / 2, kTimeY, kTimeX1 - kTimeX0 - 18, 28, 14);
    paintWith(cr, body, alpha);
    cairo_fill_preserve(cr);
    paintWith(cr, line);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    disc(cr, kTimeX0 + 18, kTimeY, 16);
}

SheetImage drawTimeFrame(bool red) {
    Drawing d;
    cairo_t* cr = d.cr();
    if (red) {
        timeFrameShape(cr, {255, 40, 40}, {255, 60, 60}, 0.5);
        outlined(cr, {255, 90, 90}, {255, 60, 60}, 4);
    } else {
        timeFrameShape(cr, kWell, kInk, 1);
        cairo_new_path(cr);
        clockIcon(cr, kTimeX0 + 18, kTimeY, 16);
    }
    return d.image();
}

SheetImage drawTimeFill() {
    Drawing d;
    cairo_t* cr = d.cr();
    cairo_rectangle(cr, kTimeX0 + 40, down(kTimeY) - 7, kTimeX1 - kTimeX0 - 50, 14);
    paintWith(cr, kPlayCyan);
    cairo_fill(cr);
    cairo_rectangle(cr, kTimeX0 + 40, down(kTimeY) - 5, kTimeX1 - kTimeX0 - 50, 4);
    paintWith(cr, {210, 245, 255});
    cairo_fill(cr);
    return d.image();
}

// [SECTION] Bar buttons and boosters

constexpr double kSwapX = 430, kSwapY = 76;
constexpr double kMoreX = 240, kMoreY = 490, kShareX = 240, kShareY = 570, kPauseX = 1040, kPauseY = 570;

void roundButton(cairo_t* cr, double x, double yUp, Rgb body) {
    const double r = ARTPLAY_BAR_BUTTON / 2.0;
    disc(cr, x, yUp - 3, r - 1);
    paintWith(cr, kInk);
    cairo_fill(cr);
    disc(cr, x, yUp + 1, r - 3);
    outlined(cr, body);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, down(yUp + 1), r - 10, 1.15 * kPi, 1.6 * kPi);
    paintWith(cr, kWhite, 0.45);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

SheetImage drawSwapButton() {
    Drawing d;
    cairo_t* cr = d.cr();
    roundButton(cr, kSwapX, kSwapY, {250, 170, 60});
    for (int side : {-1, 1}) {  // two arrows chasing each other round the centre
        const double a0 = side > 0 ? 1.1 * kPi : 0.1 * kPi;
        cairo_new_sub_path(cr);
        cairo_arc(cr, kSwapX, down(kSwapY), 15, a0, a0 + 0.75 * kPi);
        inkedStroke(cr, kWhite, 9, 5);
        const double a1 = a0 + 0.75 * kPi, tx = kSwapX + 15 * std::cos(a1), ty = down(kSwapY) + 15 * std::sin(a1);
        const double nx = -std::sin(a1), ny = std::cos(a1);  // direction of travel
        cairo_move_to(cr, tx + nx * 9, ty + ny * 9);
        cairo_line_to(cr, tx - ny * 8, ty + nx * 8);
        cairo_line_to(cr, tx + ny * 8, ty - nx * 8);
        cairo_close_path(cr);
        outlined(cr, kWhite, kInk, 2.5);
    }
    return d.image();
}

SheetImage drawMoreButton() {
    Drawing d;
    cairo_t* cr = d.cr();
    roundButton(cr, kMoreX, kMoreY, {150, 110, 230});
    for (int i = 0; i < 4; ++i) {
        roundRectUp(cr, kMoreX + (i % 2 ? 9 : -9), kMoreY + (i / 2 ? -9 : 9), 14, 14, 3);
        outlined(cr, kWhite, kInk, 2.5);
    }
    return d.image();
}

SheetImage drawShareButton() {
    Drawing d;
    cairo_t* cr = d.cr();
    roundButton(cr, kShareX, kShareY, {70, 180, 230});
    const double pts[3][2] = {{kShareX + 11, kShareY + 12}, {kShareX - 12, kShareY}, {kShareX + 11, kShareY - 12}};
    cairo_move_to(cr, pts[0][0], down(pts[0][1]));
    cairo_line_to(cr, pts[1][0], down(pts[1][1]));
    cairo_line_to(cr, pts[2][0], down(pts[2][1]));
    inkedStroke(cr, kWhite, 9, 4);
    for (const auto& p : pts) {
        disc(cr, p[0], p[1], 6.5);
        outlined(cr, kWhite, kInk, 2.5);
    }
    return d.image();
}

SheetImage drawPauseButton() {
    Drawing d;
    cairo_t* cr = d.cr();
    roundButton(cr, kPauseX, kPauseY, {240, 110, 90});
    for (int side : {-1, 1}) {
        roundRectUp(cr, kPauseX + side * 8, kPauseY + 1, 10, 26, 3);
        outlined(cr, kWhite, kInk, 2.5);
    }
    return d.image();
}

constexpr double slotX(int slot) { return ARTPLAY_SLOT1_X + slot * ARTPLAY_SLOT_STEP; }

void boosterBox(cairo_t* cr, int slot) {
    const double s = ARTPLAY_BAR_BUTTON;
    roundRectUp(cr, slotX(slot), ARTPLAY_SLOT_Y - 3, s - 2, s - 6, 14);
    paintWith(cr, kInk);
    cairo_fill(cr);
    roundRectUp(cr, slotX(slot), ARTPLAY_SLOT_Y + 1, s - 4, s - 6, 14);
    outlined(cr, {250, 214, 96});
}

// Guide line: a dotted path that bounces off a wall.
SheetImage drawGuideBooster() {
    Drawing d;
    cairo_t* cr = d.cr();
    boosterBox(cr, 0);
    const double x = slotX(0), y = down(ARTPLAY_SLOT_Y);
    cairo_rectangle(cr, x + 14, y - 20, 5, 40);
    outlined(cr, kPlayPanel, kInk, 2);
    const double path[4][2] = {{x - 14, y + 16}, {x + 4, y - 1}, {x + 10, y - 7}, {x - 6, y - 20}};
    for (int i = 0; i < 4; ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, path[i][0], path[i][1], i == 0 ? 7 : 4, 0, 2 * kPi);
        outlined(cr, i == 0 ? Rgb{255, 0, 0} : kWhite, kInk, 2);
    }
    return d.image();
}

SheetImage drawRainbowBooster() {
    Drawing d;
    cairo_t* cr = d.cr();
    boosterBox(cr, 1);
    const double x = slotX(1), y = down(ARTPLAY_SLOT_Y);
    const Rgb bands[] = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {164, 3, 201}};
    for (int i = 0; i < 5; ++i) {
        cairo_move_to(cr, x, y);
        cairo_arc(cr, x, y, 19, -kPi / 2 + 2 * kPi * i / 5, -kPi / 2 + 2 * kPi * (i + 1) / 5);
        cairo_close_path(cr);
        paintWith(cr, bands[i]);
        cairo_fill(cr);
    }
    cairo_arc(cr, x, y, 19, 0, 2 * kPi);
    paintWith(cr, kInk);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    starPathUp(cr, x, ARTPLAY_SLOT_Y, 8, 3.5);
    outlined(cr, kWhite, kInk, 1.5);
    return d.image();
}

// The undo sign, a hooked arrow turning back to the left, around the cairo
// point (x, y) (y down) at `scale` (1: the booster bar's size). The bar and
// the prop dialog share it.
void undoArrow(cairo_t* cr, double x, double y, double scale) {
    const double r = 14 * scale;
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, x, y, r, 0.5 * kPi, -0.75 * kPi);
        paintWith(cr, pass ? kWhite : kInk);
        cairo_set_line_width(cr, (pass ? 5 : 9) * scale);
        cairo_stroke(cr);
    }
    const double tx = x + r * std::cos(-0.75 * kPi), ty = y + r * std::sin(-0.75 * kPi);
    cairo_move_to(cr, tx - 12 * scale, ty + 2 * scale);
    cairo_line_to(cr, tx + 4 * scale, ty - 10 * scale);
    cairo_line_to(cr, tx + 4 * scale, ty + 10 * scale);
    cairo_close_path(cr);
    outlined(cr, kWhite, kInk, 2.5 * scale);
}

SheetImage drawUndoBooster() {
    Drawing d;
    cairo_t* cr = d.cr();
    boosterBox(cr, 2);
    undoArrow(cr, slotX(2), down(ARTPLAY_SLOT_Y) + 3, 1);
    return d.image();
}

// "Must be bought": a green plus in the top-right corner of a button-sized canvas.
SheetImage drawBuyBadge() {
    Drawing d(ARTPLAY_BAR_BUTTON, ARTPLAY_BAR_BUTTON);
    cairo_t* cr = d.cr();
    const double r = 12, c = ARTPLAY_BAR_BUTTON - r - 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, c, r + 2, r, 0, 2 * kPi);
    outlined(cr, kPlayGreen, kInk, 3);
    paintWith(cr, kWhite);
    cairo_rectangle(cr, c - 6.5, r + 2 - 2, 13, 4);
    cairo_rectangle(cr, c - 2, r + 2 - 6.5, 4, 13);
    cairo_fill(cr);
    return d.image();
}

// [SECTION] Tutorial

constexpr double kHintX = slotX(2) - 20, kHintY = 142;  // undo hint: just above the undo button
constexpr double kTargetX = 640, kTargetY = 300;        // placed by code; drawn under the board's middle

SheetImage drawUndoHint() {
    Drawing d;
    cairo_t* cr = d.cr();
    const double tipX = slotX(2), tipY = ARTPLAY_SLOT_Y + ARTPLAY_BAR_BUTTON / 2.0 + 2;
    roundRectUp(cr, kHintX, kHintY + 6, 168, 40, 12);
    cairo_move_to(cr, tipX - 10, down(kHintY - 14));
    cairo_line_to(cr, tipX, down(tipY));
    cairo_line_to(cr, tipX + 10, down(kHintY - 14));
    cairo_close_path(cr);
    outlined(cr, {255, 248, 220});
    roundRectUp(cr, kHintX, kHintY + 6, 164, 36, 10);
    paintWith(cr, {255, 248, 220});
    cairo_fill(cr);
    captionUp(cr, "TAP TO UNDO!", kHintX, kHintY + 6, 18, kInk, 0);
    return d.image();
}

// The first lesson's line, on the left wall with its tip towards the board;
// the lesson places it against the wall at the height of the target's row.
constexpr double kShootHintX = 152, kShootHintY = 194, kShootHintW = 272;

SheetImage drawShootHint() {
    Drawing d;
    cairo_t* cr = d.cr();
    const double tipX = kShootHintX + kShootHintW / 2 + 18;
    roundRectUp(cr, kShootHintX, kShootHintY, kShootHintW + 4, 40, 12);
    cairo_move_to(cr, tipX - 20, down(kShootHintY + 10));
    cairo_line_to(cr, tipX, down(kShootHintY));
    cairo_line_to(cr, tipX - 20, down(kShootHintY - 10));
    cairo_close_path(cr);
    outlined(cr, {255, 248, 220});
    roundRectUp(cr, kShootHintX, kShootHintY, kShootHintW, 36, 10);
    paintWith(cr, {255, 248, 220});
    cairo_fill(cr);
    captionUp(cr, "TAP THE TARGET TO SHOOT", kShootHintX, kShootHintY, 16, kInk, 0);
    return d.image();
}

// A pointing hand, fingertip at the lower left of its box. Drawn along a local
// axis (fingertip up), then turned so the finger points down-left.
SheetImage drawHand() {
    Drawing d;
    cairo_t* cr = d.cr();
    const double tipX = kTargetX + 26, tipY = kTargetY + 26;  // drawn touching the moving target
    cairo_translate(cr, tipX + 35, down(tipY + 35));
    cairo_rotate(cr, -0.75 * kPi);
    artdraw::roundRect(cr, 0, -26, 24, 50, 12);  // finger
    outlined(cr, {255, 214, 180}, kInk, 4);
    artdraw::roundRect(cr, 0, 16, 54, 46, 18);  // palm and folded fingers
    outlined(cr, {255, 214, 180}, kInk, 4);
    for (int k = -1; k <= 1; ++k) {
        cairo_move_to(cr, k * 14, 0);
        cairo_line_to(cr, k * 14, 12);
    }
    paintWith(cr, kInk);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    artdraw::roundRect(cr, 0, 44, 44, 14, 4);  // cuff
    outlined(cr, kPlayCyan, kInk, 4);
    return d.image();
}

SheetImage drawTarget() {
    Drawing d;
    cairo_t* cr = d.cr();
    disc(cr, kTargetX, kTargetY, 40);
    outlined(cr, {255, 90, 90}, kInk, 4);
    disc(cr, kTargetX, kTargetY, 26);
    outlined(cr, kWhite, kInk, 3);
    disc(cr, kTargetX, kTargetY, 12);
    outlined(cr, {255, 90, 90}, kInk, 3);
    return d.image();
}

// [SECTION] Continue offer and prop dialog

constexpr double kOfferX = 640, kOfferY = 390, kOfferW = 540, kOfferH = 340;
constexpr double kAcceptX = 760, kAcceptY = 270, kDeclineX = 524, kDeclineY = 270;
constexpr double kAddIconX = 540, kAddIconY = 410;

void panelBody(cairo_t* cr, double x, double yUp, double w, double h, const char* title) {
    roundRectUp(cr, x, yUp - 6, w, h, 28);
    paintWith(cr, kInk);
    cairo_fill(cr);
    roundRectUp(cr, x, yUp, w, h, 28);
    outlined(cr, kPlayPanel, kInk, 6);
    roundRectUp(cr, x, yUp - 24, w - 40, h - 110, 18);
    paintWith(cr, {48, 64, 122});
    cairo_fill(cr);
    roundRectUp(cr, x, yUp + h / 2 - 6, w * 0.7, 56, 18);  // title ribbon over the top edge
    outlined(cr, {240, 96, 110}, kInk, 5);
    captionUp(cr, title, x, yUp + h / 2 - 6, 30);
}

SheetImage drawOfferPanel(const char* title, const char* line) {
    Drawing d;
    panelBody(d.cr(), kOfferX, kOfferY, kOfferW, kOfferH, title);
    captionUp(d.cr(), line, kOfferX, kOfferY + 88, 20, {255, 240, 190}, 0);
    return d.image();
}

SheetImage drawAcceptButton() {
    Drawing d;
    cairo_t* cr = d.cr();
    chunkyBox(cr, kAcceptX, kAcceptY, 230, 84, kPlayGreen, 18);
    captionUp(cr, "CONTINUE", kAcceptX, kAcceptY + 17, 22);
    gemIconUp(cr, kAcceptX - 34, kAcceptY - 14, 13);
    return d.image();
}

SheetImage drawDeclineButton() {
    Drawing d;
    chunkyBox(d.cr(), kDeclineX, kDeclineY, 190, 68, {170, 170, 190}, 16);
    captionUp(d.cr(), "NO THANKS", kDeclineX, kDeclineY + 1, 22);
    return d.image();
}

// Both add pictures share one round backdrop and badge, so they fill the same box.
void addBackdrop(cairo_t* cr) {
    disc(cr, kAddIconX, kAddIconY, 50);
    outlined(cr, {36, 48, 96}, kInk, 4);
}

SheetImage drawExtraBalls() {
    Drawing d;
    cairo_t* cr = d.cr();
    addBackdrop(cr);
    ballIcon(cr, kAddIconX - 22, kAddIconY - 14, 20, {255, 60, 60});
    ballIcon(cr, kAddIconX + 22, kAddIconY - 14, 20, {255, 230, 40});
    ballIcon(cr, kAddIconX, kAddIconY + 22, 20, {40, 220, 240});
    plusBadge(cr, kAddIconX + 40, kAddIconY + 28, 15);
    return d.image();
}

SheetImage drawExtraTime() {
    Drawing d;
    addBackdrop(d.cr());
    clockIcon(d.cr(), kAddIconX, kAddIconY, 38);
    plusBadge(d.cr(), kAddIconX + 40, kAddIconY + 28, 15);
    return d.image();
}

// Prop dialog

constexpr double kPropX = 640, kPropY = 390, kPropW = 520, kPropH = 380;
constexpr double kShopX = 640, kShopY = 322, kBuyX = 640, kBuyY = 238;
constexpr double kCloseX = kPropX + kPropW / 2 - 22, kCloseY = kPropY + kPropH / 2 - 22;

SheetImage drawPropPanel(int kind, const char* title, const char* line1, const char* line2) {
    Drawing d;
    cairo_t* cr = d.cr();
    panelBody(cr, kPropX, kPropY, kPropW, kPropH, title);
    const double ix = kPropX - 170, iy = kPropY + 56;
    disc(cr, ix, iy, 46);
    outlined(cr, {250, 214, 96}, kInk, 4);
    if (kind == 0) {
        undoArrow(cr, ix, down(iy), 1.8);
    } else if (kind == 1) {
        for (int i = 0; i < 5; ++i)
            ballIcon(cr, ix + 24 * std::cos(kPi * (0.5 + 0.4 * i)), iy + 24 * std::sin(kPi * (0.5 + 0.4 * i)), 11,
                     {255.0 - 50 * i, 60.0 + 45 * i, 40.0 + 50 * i});
        starPathUp(cr, ix, iy, 12, 5);
        outlined(cr, kWhite, kInk, 2);
    } else {
        for (int i = 0; i < 5; ++i) {
            disc(cr, ix - 22 + 11 * i, iy - 20 + 10 * (i < 3 ? i : 4 - i) * 2, 5);
            outlined(cr, kWhite, kInk, 2);
        }
    }
    captionUp(cr, line1, kPropX + 60, iy + 16, 21, kWhite, 0);
    captionUp(cr, line2, kPropX + 60, iy - 16, 21, kWhite, 0);
    return d.image();
}

// The gem count is printed at the pill's centre: the caption sits in a tab on its right.
SheetImage drawShopButton() {
    Drawing d;
    cairo_t* cr = d.cr();
    roundRectUp(cr, kShopX, kShopY, 260, 58, 29);
    outlined(cr, kWell);
    gemIconUp(cr, kShopX - 100, kShopY, 16);
    roundRectUp(cr, kShopX + 88, kShopY, 76, 46, 20);
    outlined(cr, kPlayGreen, kInk, 3);
    captionUp(cr, "GET", kShopX + 88, kShopY + 9, 15, kWhite, 3);
    captionUp(cr, "GEMS", kShopX + 88, kShopY - 9, 15, kWhite, 3);
    return d.image();
}

SheetImage drawBuyButton() {
    Drawing d;
    cairo_t* cr = d.cr();
    chunkyBox(cr, kBuyX, kBuyY, 240, 76, kPlayGreen, 18);
    captionUp(cr, "BUY", kBuyX - 62, kBuyY + 1, 28);
    gemIconUp(cr, kBuyX + 6, kBuyY + 1, 14);
    return d.image();
}

SheetImage drawCloseButton() {
    Drawing d;
    cairo_t* cr = d.cr();
    disc(cr, kCloseX, kCloseY - 3, 28);
    paintWith(cr, kInk);
    cairo_fill(cr);
    disc(cr, kCloseX, kCloseY, 26);
    outlined(cr, kPlayRed);
    for (double width : {10.0, 5.0}) {
        cairo_move_to(cr, kCloseX - 10, down(kCloseY + 10));
        cairo_line_to(cr, kCloseX + 10, down(kCloseY - 10));
        cairo_move_to(cr, kCloseX + 10, down(kCloseY + 10));
        cairo_line_to(cr, kCloseX - 10, down(kCloseY - 10));
        paintWith(cr, width > 6 ? kInk : kWhite);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    }
    return d.image();
}

// [SECTION] Picture lists

std::vector<SheetPicture> playSheetPictures() {
    std::vector<SheetPicture> p;
    p.push_back({"p6-00-01.png", drawBlocker(), false});
    p.push_back({"p6-00.png", drawRedOverlay(), true});
    p.push_back({"p5-02.png", drawHeader(), true});
    p.push_back({"p5-03.png", drawHolder(kScoreX, 180, "SCORE", {255, 230, 90}), true});
    p.push_back({"p5-05.png", drawHolder(kLevelX, 116, "LEVEL", kWhite), true});
    p.push_back({"p5-04.png", drawHolder(kBestX, 180, "BEST", kPlayCyan), true});
    p.push_back({"p5-15.png", drawProgressTrough(), true});
    p.push_back({"p5-16.png", drawProgressBar(), true});
    p.push_back({"p5-17.png", drawStarMarks(), true});
    p.push_back({"p5-03-p.png", marker(markerX(kScoreX), static_cast<int>(kNumberY)), true});
    p.push_back({"p5-05-p.png", marker(markerX(kLevelX), static_cast<int>(kNumberY)), true});
    p.push_back({"p5-04-p.png", marker(markerX(kBestX), static_cast<int>(kNumberY)), true});
    p.push_back({"p5-09.png", drawSwapButton(), true});
    p.push_back({"p5-10.png", drawMoreButton(), true});
    p.push_back({"p5-11.png", drawShareButton(), true});
    p.push_back({"p5-12.png", drawPauseButton(), true});
    p.push_back({"p7-06.png", drawGuideBooster(), true});
    p.push_back({"p7-04.png", drawRainbowBooster(), true});
    p.push_back({"p7-01.png", drawUndoBooster(), true});
    p.push_back({"p7-03.png", drawBuyBadge(), false});
    p.push_back({"p6-02.png", drawTimeFrame(false), true});
    p.push_back({"p6-02-01.png", drawTimeFrame(true), true});
    p.push_back({"p6-03.png", drawTimeFill(), true});
    p.push_back({"p7-02-01.png", drawHand(), true});
    p.push_back({"p7-02-02.png", drawTarget(), true});
    p.push_back({"p7-02.png", drawUndoHint(), true});
    p.push_back({"p7-02-03.png", drawShootHint(), true});
    return p;
}

std::vector<SheetPicture> dialogSheetPictures() {
    std::vector<SheetPicture> p;
    p.push_back({"p8-01.png", drawOfferPanel("OUT OF BALLS!", "Keep playing with extra balls?"), true});
    p.push_back({"p8-05.png", drawOfferPanel("OUT OF TIME!", "Keep playing with extra time?"), true});
    p.push_back({"p8-02.png", drawAcceptButton(), true});
    p.push_back({"p8-02-p.png", marker(static_cast<int>(kAcceptX + 8), static_cast<int>(kAcceptY - 14)), true});
    p.push_back({"p8-04.png", drawDeclineButton(), true});
    p.push_back({"p8-03.png", drawExtraBalls(), true});
    p.push_back({"p8-06.png", drawExtraTime(), true});
    p.push_back({"p7-11.png", drawPropPanel(0, "UNDO", "Takes back your last shot", "and gives the ball back."), true});
    p.push_back({"p7-12.png", drawPropPanel(1, "RAINBOW BALL", "Takes the colour of the", "bubbles it lands beside."), true});
    p.push_back({"p7-13.png", drawPropPanel(2, "GUIDE LINE", "The aiming line follows", "every wall bounce."), true});
    p.push_back({"p7-08.png", drawShopButton(), true});
    p.push_back({"p7-09.png", drawCloseButton(), true});
    p.push_back({"p7-10.png", drawBuyButton(), true});
    p.push_back({"p7-11-p.png", marker(static_cast<int>(kBuyX + 56), static_cast<int>(kBuyY + 1)), true});
    return p;
}

std::vector<SheetPicture> loosePictures() {
    return {{"p5-01.png", drawBackground({{18, 30, 70}, {44, 80, 140}, {150, 200, 255}, false}), false},
            {"p6-01.png", drawBackground({{40, 18, 62}, {96, 46, 112}, {255, 190, 240}, true}), false}};
}

// [SECTION] Composites

void dim(SheetImage& img, int opacity) {
    for (size_t i = 0; i < img.rgba.size(); i += 4)
        for (int k = 0; k < 3; ++k) img.rgba[i + k] = static_cast<uint8_t>(img.rgba[i + k] * (255 - opacity) / 255);
}

struct Library {
    std::vector<SheetPicture> all;
    const SheetImage& operator[](const std::string& name) const {
        for (const SheetPicture& p : all)
            if (p.name == name) return p.image;
        static const SheetImage none;
        return none;
    }
    // Layout canvases go at (0, 0); a missing name draws nothing.
    void layer(SheetImage& out, std::initializer_list<const char*> names) const {
        for (const char* n : names)
            if (!(*this)[n].rgba.empty()) blitOver(out, (*this)[n], 0, 0);
    }
};

// The red overlay as the game shows it: stretched over the screen, its top edge 15 above the top line.
void redOverlay(SheetImage& out, const Library& lib) {
    const SheetImage& red = lib["p6-00.png"];
    int x, y, w, h;
    if (!sheet_trimBox(red, x, y, w, h)) return;
    blitOver(out, sheet_crop(red, x, y, w, h), 0, static_cast<int>(down(ARTBOARD_TOPLINE_Y + 15)), kW, kH);
}

SheetImage playScreen(const Library& lib, bool timeTheme) {
    SheetImage out = lib[timeTheme ? "p6-01.png" : "p5-01.png"];
    const SheetImage& wall = lib[timeTheme ? "p6-01-01.png" : "p5-01-01.png"];
    const int boardLeft = 640 - ARTBOARD_CELL_W * 23 / 4;
    blitOver(out, wall, boardLeft - wall.width, (kH - wall.height) / 2);
    blitOver(out, wall, kW - boardLeft, (kH - wall.height) / 2, -1, -1, true);
    const int cw = ARTBOARD_CELL_W;
    for (int row = 0; row < 5; ++row)  // a few rows hung under the top line
        for (int col = 0; col < 11; ++col) {
            char name[16];
            std::snprintf(name, sizeof name, "p00-%02d.png", 2 + (row * 3 + col * 2 + col / 3) % 7);
            const double cx = boardLeft + cw / 2.0 + col * cw + (row % 2 ? cw / 2.0 : 0);
            blitOver(out, lib[name], static_cast<int>(cx - cw / 2.0), static_cast<int>(down(628) + cw * 0.1 + row * cw * 0.9));
        }
    lib.layer(out, {"p5-13.png", "p5-14.png", "p5-07.png", "p5-06.png"});
    blitOver(out, lib["p00-04.png"], ARTBOARD_LAUNCHER_X - cw / 2, static_cast<int>(down(ARTBOARD_LAUNCHER_Y)) - cw / 2);
    blitOver(out, lib["p00-06.png"], ARTBOARD_NEXT_X - cw / 2, static_cast<int>(down(ARTBOARD_NEXT_Y)) - cw / 2);
    lib.layer(out, {"p5-08.png", "p5-08-01.png", "p5-02.png", "p5-03.png", "p5-04.png", "p5-05.png", "p5-15.png", "p5-16.png",
                    "p5-17.png", "p5-09.png", "p5-10.png", "p5-11.png", "p5-12.png", "p7-06.png", "p7-04.png", "p7-01.png"});
    const SheetImage& badge = lib["p7-03.png"];  // the guide line must be bought: badge centred on its button
    blitOver(out, badge, static_cast<int>(slotX(0)) - badge.width / 2, static_cast<int>(down(ARTPLAY_SLOT_Y)) - badge.height / 2);
    if (timeTheme) {
        lib.layer(out, {"p6-02.png", "p6-03.png"});  // the red flash p6-02-01 alternates with this look
        redOverlay(out, lib);
    }
    return out;
}

SheetImage tutorialScreen(const Library& lib) {
    SheetImage out = playScreen(lib, false);
    dim(out, 100);
    lib.layer(out, {"p6-00-01.png", "p7-01.png", "p7-02.png", "p7-02-01.png", "p7-02-02.png", "p7-02-03.png"});
    return out;
}

SheetImage dialogScreen(const Library& lib, std::initializer_list<const char*> names) {
    SheetImage out = playScreen(lib, false);
    dim(out, 150);
    lib.layer(out, names);
    return out;
}

bool writeComposites(const AssetsContext& ctx, const Library& lib, std::string& error) {
    std::string dir;
    if (!assets_compositesDir(ctx, dir, error)) return false;
    return sheet_savePng(playScreen(lib, false), dir + "play.png", error) &&
           sheet_savePng(playScreen(lib, true), dir + "play_time.png", error) &&
           sheet_savePng(tutorialScreen(lib), dir + "play_tutorial.png", error) &&
           sheet_savePng(dialogScreen(lib, {"p8-01.png", "p8-02.png", "p8-04.png", "p8-03.png"}), dir + "continue.png", error) &&
           sheet_savePng(dialogScreen(lib, {"p8-05.png", "p8-02.png", "p8-04.png", "p8-06.png"}), dir + "continue_time.png", error) &&
           sheet_savePng(dialogScreen(lib, {"p7-11.png", "p7-08.png", "p7-09.png", "p7-10.png"}), dir + "prop.png", error);
}

void append(std::vector<SheetPicture>& to, const std::vector<SheetPicture>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

std::vector<SheetPicture> artPlay_pictures() {
    std::vector<SheetPicture> all = loosePictures();
    append(all, playSheetPictures());
    append(all, dialogSheetPictures());
    return all;
}

bool art_buildPlay(const AssetsContext& ctx, std::string& error) {
    if (!assets_makeDir(ctx.outDir, error)) return false;
    Library lib;
    lib.all = loosePictures();
    for (const SheetPicture& p : lib.all) {
        if (!sheet_savePng(p.image, ctx.outDir + p.name, error)) return false;
        if (ctx.written) ctx.written->push_back(p.name);
    }
    const std::vector<SheetPicture> play = playSheetPictures(), dialogs = dialogSheetPictures();
    if (!sheet_packAndWrite(play, ctx.outDir, "play", ctx.written, error) ||
        !sheet_packAndWrite(dialogs, ctx.outDir, "play_dialogs", ctx.written, error))
        return false;
    append(lib.all, play);
    append(lib.all, dialogs);
    append(lib.all, artBoard_pictures());
    return writeComposites(ctx, lib, error);
}
