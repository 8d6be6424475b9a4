// tools/art_menus.cpp - drawing of the main menu, the world map and the level
// pages (see art_menus.h).
//
// All drawing works in canvas pixels with y DOWN (cairo's way); layout
// numbers are written y UP and turned with down() (screen) or mapDown() (map
// canvas). A layout picture's position is the centre of its ink box, so every
// button is drawn symmetric about the point the game reads from it, and the
// pictures that share one spot (the five chapter banners, the sound button
// and its mark) share their outer shape.
//
// Padlocks hang: the game sets their anchor near the top (0.5, 0.9) and adds
// a lift of 24 points, so a lock shows 24 - 0.4 x its height (y up) from the
// spot its ink box was drawn at. The map locks are drawn that much higher
// than where they should show; the level lock is placed by the game.
//
// Randomness (map decorations, composites' cloud puffs) comes from a small
// fixed-seed generator, so every build draws the same pixels.
//
// Index of this file:
//   [SECTION] Canvases and the generator
//   [SECTION] Shapes
//   [SECTION] Shared pieces
//   [SECTION] Main menu
//   [SECTION] World map
//   [SECTION] Level pages
//   [SECTION] Composites
#include "art_menus.h"

#include "art_draw.h"  // Required for: the palette, Drawing, PictureList, shapes, captions

#include <cairo.h>  // Required for: all drawing

#include <algorithm>   // Required for: std::max, std::min
#include <cmath>       // Required for: std::cos, std::sin, std::hypot
#include <cstdint>     // Required for: uint32_t
#include <cstdio>      // Required for: std::snprintf
#include <functional>  // Required for: std::function (picture bodies)

#include "art_panels.h"  // Required for: artPanels_pictures (heart bar in the composites)

// [SECTION] Canvases and the generator

namespace {

using namespace artdraw;  // the shared drawing helpers

constexpr int kW = kCanvasW, kH = kCanvasH;
constexpr int kMW = ARTMENUS_MAP_W, kMH = ARTMENUS_MAP_H;
constexpr double kMenuOutline = 0.14;  // the menus' captions carry a heavier outline (per point of size)

double mapDown(double yUp) { return down(yUp, kMH); }

// Fixed-seed linear congruential generator: same numbers on every build.
struct Lcg {
    uint32_t state;
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    double uniform(double lo, double hi) { return lo + (hi - lo) * (next() % 65536) / 65535.0; }
};

// [SECTION] Shapes

// A flat cloud of overlapping discs, about 1.9w wide and 1.2w high.
void cloudPath(cairo_t* cr, double cx, double cy, double w) {
    circle(cr, cx - 0.55 * w, cy + 0.12 * w, 0.38 * w);
    circle(cr, cx - 0.1 * w, cy - 0.18 * w, 0.48 * w);
    circle(cr, cx + 0.45 * w, cy - 0.02 * w, 0.42 * w);
    roundRect(cr, cx - 0.05 * w, cy + 0.2 * w, 1.6 * w, 0.5 * w, 0.25 * w);
}

void cloud(cairo_t* cr, double cx, double cy, double w, double alpha = 1.0) {
    cairo_push_group(cr);
    cloudPath(cr, cx, cy, w);
    paintWith(cr, kInk);
    cairo_set_line_width(cr, std::max(4.0, w * 0.08));
    cairo_stroke(cr);
    cloudPath(cr, cx, cy, w);
    paintWith(cr, {214, 228, 246});
    cairo_fill(cr);
    cloudPath(cr, cx, cy - 0.1 * w, w * 0.92);
    paintWith(cr, kWhite);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

// A bubble like the board's: coloured disc, dark rim, white shine.
void bubble(cairo_t* cr, double cx, double cy, double r, Rgb fill) {
    circle(cr, cx, cy, r);
    outlined(cr, fill, kInk, std::max(3.0, r * 0.12));
    shine(cr, cx - 0.38 * r, cy - 0.42 * r, 0.32 * r, 0.18 * r, 0.75);
}

std::string fmt(const char* format, int a) {
    char buf[40];
    std::snprintf(buf, sizeof buf, format, a);
    return buf;
}

// [SECTION] Shared pieces

// A padlock about ARTMENUS_LOCK_W x ARTMENUS_LOCK_H with its ink box centred on (cx, cy).
void padlock(cairo_t* cr, double cx, double cy) {
    const double top = cy - 42, bodyY = cy + 14;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_move_to(cr, cx - 21, bodyY - 20);
    cairo_line_to(cr, cx - 21, top + 21);
    cairo_arc(cr, cx, top + 21, 21, kPi, 2 * kPi);
    cairo_line_to(cr, cx + 21, bodyY - 20);
    inkedStroke(cr, {205, 208, 222}, 15, 7);
    roundRect(cr, cx, bodyY, 64, 54, 10);
    outlined(cr, kGold, kInk, 6);
    roundRect(cr, cx, bodyY - 15, 48, 8, 4);
    paintWith(cr, {255, 232, 140});
    cairo_fill(cr);
    circle(cr, cx, bodyY - 2, 7);
    cairo_move_to(cr, cx - 4, bodyY);
    cairo_line_to(cr, cx + 4, bodyY);
    cairo_line_to(cr, cx + 3, bodyY + 14);
    cairo_line_to(cr, cx - 3, bodyY + 14);
    cairo_close_path(cr);
    paintWith(cr, kInk);
    cairo_fill(cr);
}

// The offset (y down) from where a lock's ink box is drawn to where it shows.
constexpr double kLockShowDown = -(24 - 0.4 * ARTMENUS_LOCK_H);

const Rgb kChapterLand[ARTMENUS_CHAPTERS] = {{124, 204, 92}, {240, 212, 138}, {64, 156, 116}, {206, 232, 246}, {226, 160, 226}};
const Rgb kChapterDark[ARTMENUS_CHAPTERS] = {{78, 156, 60}, {206, 168, 92}, {36, 112, 84}, {150, 190, 222}, {176, 102, 186}};
const Rgb kChapterRibbon[ARTMENUS_CHAPTERS] = {{92, 180, 64}, {240, 150, 40}, {40, 150, 120}, {70, 150, 230}, {200, 80, 190}};
const char* const kChapterName[ARTMENUS_CHAPTERS] = {"MEADOW", "BEACH", "FOREST", "ICE", "CANDY"};

// [SECTION] Main menu

void drawMenuBackground(cairo_t* cr) {
    const Rgb bands[] = {{92, 176, 236}, {112, 190, 240}, {134, 204, 244}, {158, 216, 246}, {182, 228, 248}};
    for (int i = 0; i < 5; ++i) {
        cairo_rectangle(cr, 0, i * 110, kW, i == 4 ? kH : 110);
        paintWith(cr, bands[i]);
        cairo_fill(cr);
    }
    // Far hills, two rows.
    for (int row = 0; row < 2; ++row) {
        cairo_move_to(cr, 0, kH);
        for (int x = 0; x <= kW; x += 8)
            cairo_line_to(cr, x, (row ? 560 : 520) - (row ? 36 : 52) * std::sin(x / (row ? 150.0 : 210.0) + row * 1.7));
        cairo_line_to(cr, kW, kH);
        cairo_close_path(cr);
        paintWith(cr, row ? Rgb{110, 196, 110} : Rgb{150, 214, 150});
        cairo_fill(cr);
    }
    // Floating pale bubbles.
    Lcg rng{7};
    for (int i = 0; i < 22; ++i) {
        const double x = rng.uniform(20, kW - 20), y = rng.uniform(30, 470), r = rng.uniform(12, 34);
        circle(cr, x, y, r);
        paintWith(cr, kWhite, 0.22);
        cairo_fill_preserve(cr);
        paintWith(cr, kWhite, 0.5);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

void drawGround(cairo_t* cr) {
    cairo_move_to(cr, 0, kH);
    cairo_line_to(cr, 0, 628);
    for (int x = 0; x < kW; x += 64) cairo_arc(cr, x + 32, 632, 34, kPi, 2 * kPi);
    cairo_line_to(cr, kW, kH);
    cairo_close_path(cr);
    outlined(cr, kGreen, kInk, 6);
    cairo_rectangle(cr, 0, 664, kW, 56);
    paintWith(cr, {150, 98, 56});
    cairo_fill(cr);
    cairo_move_to(cr, 0, 664);
    cairo_line_to(cr, kW, 664);
    paintWith(cr, kInk);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    for (int x = 40; x < kW; x += 96) {
        circle(cr, x, 690 + (x / 96 % 2) * 10, 6);
        paintWith(cr, {120, 76, 42});
        cairo_fill(cr);
    }
}

constexpr double kTitleY = 190;  // y down: the title's centre line

void drawTitle(cairo_t* cr) {
    const char* letters = "HEXPOP";
    const Rgb colours[] = {{255, 70, 70}, {255, 170, 30}, {255, 224, 40},
                           {90, 210, 80}, {60, 190, 240}, {190, 90, 230}};
    cairo_set_font_size(cr, 124);
    double widths[6], total = 0;
    for (int i = 0; i < 6; ++i) {
        const char s[2] = {letters[i], 0};
        cairo_text_extents_t e;
        cairo_text_extents(cr, s, &e);
        widths[i] = e.x_advance;
        total += e.x_advance;
    }
    double x = 640 - total / 2;
    for (int pass = 0; pass < 3; ++pass) {
        double lx = x;
        for (int i = 0; i < 6; ++i) {
            const char s[2] = {letters[i], 0};
            const double tilt = (i % 2 ? 1 : -1) * 0.05;
            cairo_save(cr);
            cairo_translate(cr, lx + widths[i] / 2, kTitleY + 44 + (pass == 0 ? 10 : 0));
            cairo_rotate(cr, tilt);
            cairo_move_to(cr, -widths[i] / 2, 0);
            cairo_text_path(cr, s);
            cairo_restore(cr);
            if (pass == 0) {  // drop shadow
                paintWith(cr, kInk);
                cairo_set_line_width(cr, 22);
                cairo_stroke_preserve(cr);
                cairo_fill(cr);
            } else if (pass == 1) {
                inkedStroke(cr, kWhite, 20, 8);
            } else {
                paintWith(cr, colours[i]);
                cairo_fill(cr);
            }
            lx += widths[i];
        }
    }
}

void sparkle(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx, cy - r);
    cairo_curve_to(cr, cx + 0.12 * r, cy - 0.12 * r, cx + 0.12 * r, cy - 0.12 * r, cx + r, cy);
    cairo_curve_to(cr, cx + 0.12 * r, cy + 0.12 * r, cx + 0.12 * r, cy + 0.12 * r, cx, cy + r);
    cairo_curve_to(cr, cx - 0.12 * r, cy + 0.12 * r, cx - 0.12 * r, cy + 0.12 * r, cx - r, cy);
    cairo_curve_to(cr, cx - 0.12 * r, cy - 0.12 * r, cx - 0.12 * r, cy - 0.12 * r, cx, cy - r);
    cairo_close_path(cr);
    paintWith(cr, kWhite);
    cairo_fill(cr);
}

// The glow stands over the title: a halo ring outside the letters and glints.
void drawTitleGlow(cairo_t* cr) {
    const double alphas[] = {0.16, 0.26, 0.38};
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 640, kTitleY + 6);
        cairo_scale(cr, 1.0, 0.34);
        circle(cr, 0, 0, 372 - i * 10);
        cairo_restore(cr);
        paintWith(cr, {255, 250, 200}, alphas[i]);
        cairo_set_line_width(cr, 10);
        cairo_stroke(cr);
    }
    const double glints[][3] = {{412, 120, 20}, {560, 262, 14}, {724, 110, 16}, {878, 258, 20}, {640, 86, 12}};
    for (const auto& g : glints) sparkle(cr, g[0], g[1], g[2]);
}

// A round button of radius r with an icon drawn by `icon` at its centre.
void roundButton(cairo_t* cr, double cx, double cy, double r, Rgb fill, const std::function<void()>& icon) {
    circle(cr, cx, cy, r);
    outlined(cr, fill, kInk, 6);
    cairo_arc(cr, cx, cy, r - 9, kPi * 1.1, kPi * 1.6);
    paintWith(cr, kWhite, 0.55);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    icon();
}

// A pill button with a caption.
void pillButton(cairo_t* cr, double cx, double cy, double w, double h, Rgb fill, Rgb rim, const char* text, double size) {
    roundRect(cr, cx, cy + 6, w, h, h / 2.6);
    paintWith(cr, kInk);
    cairo_fill(cr);
    roundRect(cr, cx, cy, w, h, h / 2.6);
    outlined(cr, rim, kInk, 6);
    roundRect(cr, cx, cy - 5, w - 18, h - 26, (h - 26) / 2.6);
    paintWith(cr, fill);
    cairo_fill(cr);
    caption(cr, text, cx, cy - 3, size, kWhite, {.maxW = w - 40, .outlinePerSize = kMenuOutline});
}

constexpr double kSmallY = 628, kSmallR = 40;  // y down: the bottom row of round buttons
constexpr double kSoundX = 920;

void addMainMenu(PictureList& b) {
    b.background("p1-01.png", kW, kH, drawMenuBackground);
    b.layout("p1-01-01.png", drawGround);
    b.layout("p1-02.png", drawTitle);
    b.layout("p1-02-01.png", [](cairo_t* cr) {  // red heart bubble at the title's left end
        bubble(cr, 316, 136, 38, kRed);
        heartPath(cr, 316, 140, 16);
        paintWith(cr, kWhite);
        cairo_fill(cr);
    });
    b.layout("p1-02-03.png", [](cairo_t* cr) {  // yellow star bubble at the right end
        bubble(cr, 966, 238, 38, {255, 220, 0});
        starPath(cr, 966, 240, 20, 9);
        paintWith(cr, kInk);
        cairo_fill(cr);
    });
    b.layout("p1-02-02.png", drawTitleGlow);
    b.layout("p1-02-04.png", [](cairo_t* cr) { cloud(cr, 1010, 86, 70); });  // swings 80 either way
    b.layout("p1-03.png", [](cairo_t* cr) {
        pillButton(cr, 640, 420, 270, 124, {120, 220, 80}, {60, 160, 44}, "PLAY", 62);
    });
    b.layout("p1-04.png", [](cairo_t* cr) {
        pillButton(cr, 372, 420, 196, 100, {90, 180, 250}, {40, 120, 210}, "MAP", 40);
    });
    b.layout("p1-05.png", [](cairo_t* cr) {
        pillButton(cr, 908, 420, 196, 100, {255, 176, 70}, {226, 116, 20}, "SHOP", 40);
    });
    b.layout("p1-06.png", [](cairo_t* cr) {  // more games: four tiles
        roundButton(cr, 250, kSmallY, kSmallR, kPurple, [cr] {
            const Rgb tiles[] = {kRed, kGold, kGreen, kCyan};
            for (int i = 0; i < 4; ++i) {
                roundRect(cr, 250 + (i % 2 ? 10 : -10), kSmallY + (i / 2 ? 10 : -10), 17, 17, 4);
                outlined(cr, tiles[i], kInk, 2.5);
            }
        });
    });
    b.layout("p1-07.png", [](cairo_t* cr) {  // share: three linked dots
        roundButton(cr, 354, kSmallY, kSmallR, kBlue, [cr] {
            const double pts[3][2] = {{354 + 13, kSmallY - 15}, {354 - 14, kSmallY}, {354 + 13, kSmallY + 15}};
            cairo_move_to(cr, pts[0][0], pts[0][1]);
            cairo_line_to(cr, pts[1][0], pts[1][1]);
            cairo_line_to(cr, pts[2][0], pts[2][1]);
            paintWith(cr, kWhite);
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            for (const auto& p : pts) {
                circle(cr, p[0], p[1], 8);
                outlined(cr, kWhite, kInk, 2.5);
            }
        });
    });
    b.layout("p1-08.png", [](cairo_t* cr) {  // sound: a speaker with waves
        roundButton(cr, kSoundX, kSmallY, kSmallR, kOrange, [cr] {
            const double x = kSoundX, y = kSmallY;
            cairo_move_to(cr, x - 20, y - 8);
            cairo_line_to(cr, x - 10, y - 8);
            cairo_line_to(cr, x + 2, y - 19);
            cairo_line_to(cr, x + 2, y + 19);
            cairo_line_to(cr, x - 10, y + 8);
            cairo_line_to(cr, x - 20, y + 8);
            cairo_close_path(cr);
            outlined(cr, kWhite, kInk, 2.5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            for (double r : {10.0, 19.0}) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, x + 3, y, r, -kPi / 3.2, kPi / 3.2);
            }
            paintWith(cr, kWhite);
            cairo_set_line_width(cr, 4.5);
            cairo_stroke(cr);
        });
    });
    b.layout("p1-09.png", [](cairo_t* cr) {  // sound off: a red slash, centred on the sound button
        soundOffSlash(cr, kSoundX, kSmallY, 27, 15, 8);
    });
    b.layout("p1-10.png", [](cairo_t* cr) {  // help: a question mark
        roundButton(cr, 1030, kSmallY, kSmallR, kGreen,
                    [cr] { caption(cr, "?", 1030, kSmallY, 46, kWhite, {.outlinePerSize = kMenuOutline}); });
    });
}

// [SECTION] World map

const ArtMenusSun kSuns[ARTMENUS_CHAPTERS] = {{330, 260}, {680, 560}, {310, 850}, {690, 1120}, {430, 1330}};
const double kBorders[ARTMENUS_CHAPTERS - 1] = {410, 705, 985, 1225};  // y up: lower edge of chapters 1..4

double border(int c, double x) { return kBorders[c - 1] + 18 * std::sin(x / 95.0 + c * 1.3); }  // c = 1..4, y up

// The lower edge of chapter c's land as a path from x 0 to x kMW (y down), or the canvas bottom for c = 0.
void borderLine(cairo_t* cr, int c, bool reverse) {
    for (int i = 0; i <= 50; ++i) {
        const double x = reverse ? kMW - i * kMW / 50.0 : i * kMW / 50.0;
        const double y = c == 0 ? kMH + 10 : c == ARTMENUS_CHAPTERS ? -10 : mapDown(border(c, x));
        cairo_line_to(cr, x, y);
    }
}

void landPath(cairo_t* cr, int c) {  // chapter c's band between its borders
    cairo_new_path(cr);
    borderLine(cr, c, false);
    borderLine(cr, c + 1, true);
    cairo_close_path(cr);
}

struct PathPoint {
    double x, y;  // map canvas, y down
    int leg;      // 0: from the bottom edge to sun 0; k: from sun k-1 to sun k
};

// The road: a Catmull-Rom curve from the bottom edge through the five suns.
std::vector<PathPoint> roadPoints() {
    std::vector<std::pair<double, double>> keys = {{520, kMH + 40}};
    for (const ArtMenusSun& s : kSuns) keys.push_back({s.x, mapDown(s.y)});
    keys.push_back({560, -60});
    std::vector<PathPoint> out;
    for (size_t k = 0; k + 2 < keys.size(); ++k) {
        const auto p0 = keys[k == 0 ? 0 : k - 1], p1 = keys[k], p2 = keys[k + 1], p3 = keys[k + 2];
        for (int i = 0; i < 40; ++i) {
            const double t = i / 40.0, t2 = t * t, t3 = t2 * t;
            const double x = 0.5 * (2 * p1.first + (-p0.first + p2.first) * t +
                                    (2 * p0.first - 5 * p1.first + 4 * p2.first - p3.first) * t2 +
                                    (-p0.first + 3 * p1.first - 3 * p2.first + p3.first) * t3);
            const double y = 0.5 * (2 * p1.second + (-p0.second + p2.second) * t +
                                    (2 * p0.second - 5 * p1.second + 4 * p2.second - p3.second) * t2 +
                                    (-p0.second + 3 * p1.second - 3 * p2.second + p3.second) * t3);
            out.push_back({x, y, static_cast<int>(k)});
        }
    }
    out.push_back({keys[keys.size() - 2].first, keys[keys.size() - 2].second, ARTMENUS_CHAPTERS - 1});
    return out;
}

void roadStroke(cairo_t* cr, const std::vector<PathPoint>& road) {
    cairo_new_path(cr);
    for (const PathPoint& p : road) cairo_line_to(cr, p.x, p.y);
}

bool clearOfRoad(const std::vector<PathPoint>& road, double x, double y, double room) {
    for (const PathPoint& p : road)
        if (std::hypot(p.x - x, p.y - y) < room) return false;
    for (const ArtMenusSun& s : kSuns)
        if (std::hypot(s.x - x, mapDown(s.y) - y) < room + 80) return false;
    return true;
}

// One decoration of chapter c's land, standing on (x, y) (y down), size s.
void decoration(cairo_t* cr, int c, double x, double y, double s, int kind) {
    if (kind == 2) {  // rock
        cairo_save(cr);
        cairo_translate(cr, x, y - 0.3 * s);
        cairo_scale(cr, 1.0, 0.65);
        circle(cr, 0, 0, 0.5 * s);
        cairo_restore(cr);
        outlined(cr, {150, 148, 168}, kInk, 3.5);
        return;
    }
    if (c == 0 || c == 2) {  // round tree / pine
        cairo_rectangle(cr, x - 0.08 * s, y - 0.4 * s, 0.16 * s, 0.4 * s);
        outlined(cr, {130, 84, 48}, kInk, 3);
        if (c == 0) {
            circle(cr, x, y - 0.72 * s, 0.42 * s);
            outlined(cr, kind ? Rgb{60, 160, 70} : Rgb{86, 178, 60}, kInk, 3.5);
        } else {
            for (int i = 0; i < 2; ++i) {
                cairo_move_to(cr, x - 0.45 * s, y - (0.35 + 0.35 * i) * s);
                cairo_line_to(cr, x, y - (1.0 + 0.35 * i) * s);
                cairo_line_to(cr, x + 0.45 * s, y - (0.35 + 0.35 * i) * s);
                cairo_close_path(cr);
                outlined(cr, {26, 110, 70}, kInk, 3.5);
            }
        }
    } else if (c == 1) {  // shell / starfish
        if (kind) {
            starPath(cr, x, y - 0.3 * s, 0.32 * s, 0.14 * s);
            outlined(cr, {250, 140, 110}, kInk, 3);
        } else {
            cairo_arc(cr, x, y, 0.34 * s, kPi, 2 * kPi);
            cairo_close_path(cr);
            outlined(cr, {252, 236, 214}, kInk, 3);
        }
    } else if (c == 3) {  // snowy pine
        cairo_move_to(cr, x - 0.4 * s, y);
        cairo_line_to(cr, x, y - 1.1 * s);
        cairo_line_to(cr, x + 0.4 * s, y);
        cairo_close_path(cr);
        outlined(cr, kind ? Rgb{90, 160, 150} : Rgb{246, 252, 255}, kInk, 3.5);
    } else {  // lollipop
        cairo_rectangle(cr, x - 0.05 * s, y - 0.6 * s, 0.1 * s, 0.6 * s);
        outlined(cr, kWhite, kInk, 2.5);
        circle(cr, x, y - 0.85 * s, 0.3 * s);
        outlined(cr, kind ? Rgb{255, 110, 170} : Rgb{255, 210, 60}, kInk, 3.5);
    }
}

void drawLand(cairo_t* cr, const std::vector<PathPoint>& road) {
    for (int c = 0; c < ARTMENUS_CHAPTERS; ++c) {
        landPath(cr, c);
        paintWith(cr, kChapterLand[c]);
        cairo_fill(cr);
        Lcg rng{static_cast<uint32_t>(101 + c * 7919)};
        const double lo = c == 0 ? 0 : kBorders[c - 1], hi = c == ARTMENUS_CHAPTERS - 1 ? kMH : kBorders[c];
        for (int i = 0; i < 5; ++i) {  // lighter patches
            // One draw after the other: the order of a call's arguments is the compiler's choice.
            const double y = mapDown(rng.uniform(lo + 40, hi - 40)), x = rng.uniform(60, kMW - 60);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, 1.0, 0.45);
            circle(cr, 0, 0, rng.uniform(60, 110));
            cairo_restore(cr);
            paintWith(cr, kChapterDark[c], 0.35);
            cairo_fill(cr);
        }
        std::vector<std::pair<double, double>> placed;
        for (int tries = 0; tries < 200 && placed.size() < 14; ++tries) {
            const double x = rng.uniform(30, kMW - 30), y = mapDown(rng.uniform(lo + 30, hi - 95));
            const int kind = static_cast<int>(rng.next() % 3);
            const double size = rng.uniform(44, 70);
            bool crowded = !clearOfRoad(road, x, y - 25, 60);
            for (const auto& [px, py] : placed) crowded = crowded || std::hypot(px - x, py - y) < 80;
            if (crowded) continue;
            decoration(cr, c, x, y, size, kind);
            placed.push_back({x, y});
        }
    }
    for (int c = 1; c < ARTMENUS_CHAPTERS; ++c) {  // shore lines between the lands
        cairo_new_path(cr);
        borderLine(cr, c, false);
        paintWith(cr, kInk);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
}

// The road, gold up to the sun of chapter `open`, grey beyond.
void drawRoad(cairo_t* cr, const std::vector<PathPoint>& road, int open) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    roadStroke(cr, road);
    paintWith(cr, kInk);
    cairo_set_line_width(cr, 40);
    cairo_stroke(cr);
    roadStroke(cr, road);
    paintWith(cr, {246, 232, 196});
    cairo_set_line_width(cr, 28);
    cairo_stroke(cr);
    double run = 0;
    for (size_t i = 1; i < road.size(); ++i) {
        run += std::hypot(road[i].x - road[i - 1].x, road[i].y - road[i - 1].y);
        if (run < 34) continue;
        run = 0;
        circle(cr, road[i].x, road[i].y, 6.5);
        outlined(cr, road[i].leg <= open ? kGold : kGrey, kInk, 2.5);
    }
}

// Chapters past `open` lie under a flat dusk veil.
void drawVeil(cairo_t* cr, int open) {
    for (int c = open + 1; c < ARTMENUS_CHAPTERS; ++c) {
        landPath(cr, c);
        paintWith(cr, {54, 62, 100}, 0.42);
        cairo_fill(cr);
    }
}

SheetImage mapArt(int open) {
    Drawing d(kMW, kMH);
    cairo_t* cr = d.cr();
    const std::vector<PathPoint> road = roadPoints();
    drawLand(cr, road);
    drawRoad(cr, road, open);
    drawVeil(cr, open);
    return d.image();
}

void drawSun(cairo_t* cr, double cx, double cy, int chapter) {
    for (int i = 0; i < 12; ++i) {
        const double a = kPi * i / 6 + kPi / 12;
        cairo_move_to(cr, cx + 44 * std::cos(a - 0.2), cy + 44 * std::sin(a - 0.2));
        cairo_line_to(cr, cx + 64 * std::cos(a), cy + 64 * std::sin(a));
        cairo_line_to(cr, cx + 44 * std::cos(a + 0.2), cy + 44 * std::sin(a + 0.2));
        cairo_close_path(cr);
    }
    outlined(cr, kOrange, kInk, 4.5);
    circle(cr, cx, cy, 48);
    outlined(cr, {255, 206, 40}, kInk, 6);
    circle(cr, cx, cy, 36);
    paintWith(cr, {255, 232, 110});
    cairo_fill(cr);
    caption(cr, fmt("%d", chapter + 1).c_str(), cx, cy + 1, 46, kWhite, {.outlinePerSize = kMenuOutline});
}

void addWorldMap(PictureList& b) {
    b.background("p2-01.png", kW, kH, [](cairo_t* cr) {
        const Rgb bands[] = {{44, 70, 140},  {52, 84, 156},  {62, 100, 170},
                             {74, 118, 184}, {88, 136, 196}, {104, 154, 206}};
        for (int i = 0; i < 6; ++i) {
            cairo_rectangle(cr, 0, i * 120, kW, 120);
            paintWith(cr, bands[i]);
            cairo_fill(cr);
        }
        for (int row = 0; row < 12; ++row)  // faint hexagon lattice
            for (int col = 0; col < 24; ++col) {
                const double x = col * 60 + (row % 2) * 30, y = row * 66;
                for (int k = 0; k < 6; ++k) {
                    const double a = kPi / 6 + k * kPi / 3;
                    if (k == 0) cairo_move_to(cr, x + 26 * std::cos(a), y + 26 * std::sin(a));
                    else cairo_line_to(cr, x + 26 * std::cos(a), y + 26 * std::sin(a));
                }
                cairo_close_path(cr);
            }
        paintWith(cr, kWhite, 0.07);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });
    b.plain("p2-01-01.png", kW, kH, [](cairo_t* cr) {  // clouds along the bottom and in the upper corners
        for (int i = 0; i < 8; ++i) cloud(cr, 60 + i * 166, 700 - (i % 2) * 18, 70, 0.9);
        cloud(cr, 70, 160, 60, 0.6);
        cloud(cr, 1210, 210, 60, 0.6);
    });
    for (int t = 0; t < ARTMENUS_CHAPTERS; ++t) b.pics.push_back({fmt("p2-%02d.png", t + 2), mapArt(t), false, true});
    for (int c = 0; c < ARTMENUS_CHAPTERS; ++c)
        b.layout(
            fmt("p2-%02d.png", c + 7), [c](cairo_t* cr) { drawSun(cr, kSuns[c].x, mapDown(kSuns[c].y), c); }, kMW, kMH);
    for (int c = 1; c < ARTMENUS_CHAPTERS; ++c)
        b.layout(
            fmt("p2-%02d-01.png", c + 7),
            [c](cairo_t* cr) { padlock(cr, kSuns[c].x, mapDown(kSuns[c].y) - kLockShowDown); }, kMW, kMH);
    b.layout(
        "p2-08-02.png", [](cairo_t* cr) { cloud(cr, kSuns[1].x, mapDown(kSuns[1].y), 52); }, kMW, kMH);
}

// [SECTION] Level pages

double levelX(int col) { return ARTMENUS_LEVEL_X0 + col * ARTMENUS_LEVEL_STEP; }

void drawBanner(cairo_t* cr, int chapter) {
    const double cx = 640, cy = down(ARTMENUS_BANNER_Y), w = 500, h = 92;
    for (int side = -1; side <= 1; side += 2) {  // folded tails behind the ribbon
        const double x0 = cx + side * (w / 2 - 30), x1 = cx + side * (w / 2 + 46);
        cairo_move_to(cr, x0, cy - h / 2 + 22);
        cairo_line_to(cr, x1, cy - h / 2 + 22);
        cairo_line_to(cr, x1 - side * 24, cy + 12);
        cairo_line_to(cr, x1, cy + h / 2 + 14);
        cairo_line_to(cr, x0, cy + h / 2 + 14);
        cairo_close_path(cr);
        outlined(cr, kChapterDark[chapter], kInk, 6);
    }
    roundRect(cr, cx, cy, w, h, 18);
    outlined(cr, kChapterRibbon[chapter], kInk, 7);
    roundRect(cr, cx, cy - 24, w - 30, 10, 5);
    paintWith(cr, kWhite, 0.35);
    cairo_fill(cr);
    const std::string text = fmt("CHAPTER %d  ", chapter + 1) + kChapterName[chapter];
    caption(cr, text.c_str(), cx, cy + 2, 38, kWhite, {.maxW = w - 60, .outlinePerSize = kMenuOutline});
}

void drawLevelButton(cairo_t* cr, double cx, double cy) {
    const double w = ARTMENUS_LEVEL_W - 8, h = ARTMENUS_LEVEL_H - 8;
    roundRect(cr, cx, cy + 5, w, h - 10, 30);  // dark foot
    paintWith(cr, kInk);
    cairo_fill(cr);
    roundRect(cr, cx, cy - 1, w, h - 10, 30);
    outlined(cr, {40, 120, 210}, kInk, 6);
    roundRect(cr, cx, cy - 6, w - 18, h - 30, 22);
    paintWith(cr, kBlue);
    cairo_fill(cr);
    circle(cr, cx, cy - 14, 44);  // the number's plate: the number is printed 8 above the centre
    paintWith(cr, kSlot, 0.55);
    cairo_fill(cr);
    roundRect(cr, cx, cy - 60, w - 44, 9, 4.5);
    paintWith(cr, kWhite, 0.4);
    cairo_fill(cr);
}

// Star badge on the button-sized canvas: three slots under the number, `stars` of them gold.
void drawBadge(cairo_t* cr, int stars) {
    const double cx = ARTMENUS_LEVEL_W / 2.0, cy = ARTMENUS_LEVEL_H / 2.0 + 48;
    const double dx[3] = {-40, 0, 40}, dy[3] = {4, -4, 4}, r[3] = {19, 23, 19};
    for (int i = 0; i < 3; ++i) {
        starPath(cr, cx + dx[i], cy + dy[i], r[i], r[i] * 0.48);
        if (i < stars) outlined(cr, kGold, kInk, 4);
        else outlined(cr, {70, 64, 110}, kInk, 4);
        if (i < stars) {
            starPath(cr, cx + dx[i], cy + dy[i] - 2, r[i] * 0.45, r[i] * 0.22);
            paintWith(cr, {255, 244, 170});
            cairo_fill(cr);
        }
    }
}

// Heart halves on the whole heart's canvas, split by a zigzag crack.
constexpr int kHeartW = 64, kHeartH = 60;
void drawHeartHalf(cairo_t* cr, bool left) {
    const double cx = kHeartW / 2.0, cy = kHeartH / 2.0 - 1.5, s = 26;
    cairo_save(cr);
    cairo_move_to(cr, cx, -2);  // clip to one side of the crack
    const double crack[][2] = {
        {cx, cy - 0.5 * s}, {cx - 6, cy - 0.1 * s}, {cx + 5, cy + 0.25 * s}, {cx - 4, cy + 0.6 * s}, {cx, cy + 1.2 * s}};
    for (const auto& p : crack) cairo_line_to(cr, p[0], p[1]);
    cairo_line_to(cr, cx, kHeartH + 2);
    cairo_line_to(cr, left ? -2 : kHeartW + 2, kHeartH + 2);
    cairo_line_to(cr, left ? -2 : kHeartW + 2, -2);
    cairo_close_path(cr);
    cairo_clip(cr);
    heartPath(cr, cx, cy, s);
    outlined(cr, kRed, kInk, 3.5);
    cairo_new_path(cr);
    for (const auto& p : crack) cairo_line_to(cr, p[0], p[1]);
    paintWith(cr, kInk);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void addLevelPages(PictureList& b) {
    for (int c = 0; c < ARTMENUS_CHAPTERS; ++c)
        b.layout(fmt("p3-%02d.png", c + 1), [c](cairo_t* cr) { drawBanner(cr, c); });
    for (int col = 0; col < 5; ++col)
        b.layout(fmt("p3-%02d.png", col + 6),
                 [col](cairo_t* cr) { drawLevelButton(cr, levelX(col), down(ARTMENUS_LEVEL_Y)); });
    // Drawn on column 2's button; the game hangs it on each locked button, where it shows kLockShowDown lower.
    b.layout("p3-11.png", [](cairo_t* cr) { padlock(cr, levelX(2), down(ARTMENUS_LEVEL_Y)); });
    for (int stars = 0; stars <= 3; ++stars)
        b.plain(fmt("p3-%02d.png", stars + 12), ARTMENUS_LEVEL_W, ARTMENUS_LEVEL_H,
                [stars](cairo_t* cr) { drawBadge(cr, stars); });
    b.plain("p4-00-01.png", kHeartW, kHeartH, [](cairo_t* cr) { drawHeartHalf(cr, true); });
    b.plain("p4-00-02.png", kHeartW, kHeartH, [](cairo_t* cr) { drawHeartHalf(cr, false); });
}

// [SECTION] Composites

// Paints a straight-alpha picture at (x, y) (top-left, pixels).
void paintImage(cairo_t* cr, const SheetImage& img, double x, double y, double alpha = 1.0) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    for (int j = 0; j < img.height; ++j)
        for (int i = 0; i < img.width; ++i) {
            const uint8_t* p = &img.rgba[(static_cast<size_t>(j) * img.width + i) * 4];
            const uint32_t a = p[3];
            const uint32_t px =
                a << 24 | ((p[0] * a + 127) / 255) << 16 | ((p[1] * a + 127) / 255) << 8 | ((p[2] * a + 127) / 255);
            *reinterpret_cast<uint32_t*>(data + static_cast<size_t>(j) * stride + i * 4) = px;
        }
    cairo_surface_mark_dirty(s);
    cairo_set_source_surface(cr, s, x, y);
    cairo_paint_with_alpha(cr, alpha);
    cairo_surface_destroy(s);
}

// Paints the named pictures in order; a missing name is an error.
bool paintAll(cairo_t* cr, const std::vector<SheetPicture>& pics, const std::vector<std::string>& names,
              std::string& error, double dx = 0, double dy = 0) {
    for (const std::string& n : names) {
        const SheetImage* img = findPicture(pics, n);
        if (!img) {
            error = "composite: no picture " + n;
            return false;
        }
        paintImage(cr, *img, dx, dy);
    }
    return true;
}

// The heart bar of the map and the level pages, when its group is built too.
void paintHeartBar(cairo_t* cr, const std::vector<SheetPicture>& bar) {
    for (const char* n : {"p2-16.png", "p2-17.png", "p2-18.png", "p2-19.png"})
        if (const SheetImage* img = findPicture(bar, n)) paintImage(cr, *img, 0, 0);
}

void gateMarks(cairo_t* cr) {
    for (double x : {160.5, 1119.5}) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, kH);
    }
    paintWith(cr, {255, 255, 120}, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

bool save(const Drawing& d, const std::string& path, std::string& error) {
    return sheet_savePng(d.image(), path, error);
}

bool mainMenuComposite(const std::vector<SheetPicture>& pics, const std::string& dir, std::string& error) {
    Drawing d(kW, kH);
    if (!paintAll(d.cr(), pics,
                  {"p1-01.png", "p1-01-01.png", "p1-02.png", "p1-02-01.png", "p1-02-03.png", "p1-02-02.png", "p1-02-04.png",
                   "p1-03.png", "p1-04.png", "p1-05.png", "p1-06.png", "p1-07.png", "p1-08.png", "p1-09.png", "p1-10.png"},
                  error))
        return false;
    roundRect(d.cr(), 640, down(687), 150, 40, 12);  // the program's privacy button
    paintWith(d.cr(), kWhite, 0.5);
    cairo_fill(d.cr());
    gateMarks(d.cr());
    return save(d, dir + "mainmenu.png", error);
}

// The map content with chapters 0 and 1 reachable, 2..4 locked under puffs.
bool mapContent(const std::vector<SheetPicture>& pics, Drawing& d, std::string& error) {
    cairo_t* cr = d.cr();
    if (!paintAll(cr, pics, {"p2-03.png", "p2-07.png", "p2-08.png"}, error)) return false;
    const SheetImage* puff = findPicture(pics, "p2-08-02.png");
    if (!puff) {
        error = "composite: no puff";
        return false;
    }
    int px = 0, py = 0, pw = 0, ph = 0;
    sheet_trimBox(*puff, px, py, pw, ph);
    const SheetImage puffImg = sheet_crop(*puff, px, py, pw, ph);
    Lcg rng{2024};
    for (int c = 2; c < ARTMENUS_CHAPTERS; ++c) {
        if (!paintAll(cr, pics, {fmt("p2-%02d.png", c + 7)}, error)) return false;
        for (int i = 0; i < 8; ++i) {
            const double x = kSuns[c].x + rng.uniform(-95, 55), y = kSuns[c].y + rng.uniform(-105, 45);
            paintImage(cr, puffImg, x - pw / 2.0, mapDown(y) - ph / 2.0);
        }
        if (!paintAll(cr, pics, {fmt("p2-%02d-01.png", c + 7)}, error, 0, kLockShowDown)) return false;
    }
    return true;
}

bool mapComposites(const std::vector<SheetPicture>& pics, const std::vector<SheetPicture>& bar, const std::string& dir,
                   std::string& error) {
    Drawing content(kMW, kMH);
    if (!mapContent(pics, content, error) || !save(content, dir + "map.png", error)) return false;
    // 16:9 at the opening scroll: content y 0..720, standing 280 from the left edge.
    Drawing screen(kW, kH);
    if (!paintAll(screen.cr(), pics, {"p2-01.png", "p2-01-01.png"}, error)) return false;
    cairo_set_source_surface(screen.cr(), content.surface(), kW - kMW, kH - kMH);
    cairo_paint(screen.cr());
    paintHeartBar(screen.cr(), bar);
    gateMarks(screen.cr());
    if (!save(screen, dir + "map_screen.png", error)) return false;
    // The five map arts side by side at half size.
    Drawing all(kMW / 2 * ARTMENUS_CHAPTERS + 8 * (ARTMENUS_CHAPTERS - 1), kMH / 2);
    for (int t = 0; t < ARTMENUS_CHAPTERS; ++t) {
        cairo_save(all.cr());
        cairo_translate(all.cr(), t * (kMW / 2 + 8), 0);
        cairo_scale(all.cr(), 0.5, 0.5);
        if (!paintAll(all.cr(), pics, {fmt("p2-%02d.png", t + 2)}, error)) return false;
        cairo_restore(all.cr());
    }
    return save(all, dir + "map_variants.png", error);
}

// Page 1 of chapter 1: levels 1..3 open with 3, 1 and 0 stars, 4 and 5 locked.
bool levelsComposite(const std::vector<SheetPicture>& pics, const std::vector<SheetPicture>& bar,
                     const std::string& dir, std::string& error) {
    Drawing d(kW, kH);
    cairo_t* cr = d.cr();
    if (!paintAll(cr, pics, {"p2-01.png", "p2-01-01.png", "p3-01.png"}, error)) return false;
    paintHeartBar(cr, bar);
    const int stars[5] = {3, 1, 0, -1, -1};
    for (int col = 0; col < 5; ++col) {
        if (!paintAll(cr, pics, {fmt("p3-%02d.png", col + 6)}, error)) return false;
        const double x = levelX(col), y = down(ARTMENUS_LEVEL_Y);
        if (stars[col] < 0) {
            if (!paintAll(cr, pics, {"p3-11.png"}, error, (col - 2) * ARTMENUS_LEVEL_STEP, kLockShowDown)) return false;
            continue;
        }
        if (!paintAll(cr, pics, {fmt("p3-%02d.png", stars[col] + 12)}, error, x - ARTMENUS_LEVEL_W / 2.0, y - ARTMENUS_LEVEL_H / 2.0))
            return false;
        caption(cr, fmt("%d", col + 1).c_str(), x, y - 8, 48, kWhite, {.outlinePerSize = kMenuOutline});  // the game's number: 48 px, 8 above the centre
    }
    caption(cr, "1/9", 640, down(0.08 * kH), 32, kWhite, {.outlinePerSize = kMenuOutline});  // the game's page label
    gateMarks(cr);
    return save(d, dir + "levels.png", error);
}

}  // namespace

ArtMenusSun artMenus_sun(int chapter) { return kSuns[std::clamp(chapter, 0, ARTMENUS_CHAPTERS - 1)]; }

std::vector<SheetPicture> artMenus_pictures() {
    PictureList b;
    addMainMenu(b);
    addWorldMap(b);
    addLevelPages(b);
    return std::move(b.pics);
}

// Three sheets, so that the first screen decodes only its own pictures: the
// main menu's, the map arts (a page each, one of them on screen at a time)
// and the rest of the map and the level pages.
bool art_buildMenus(const AssetsContext& ctx, std::string& error) {
    const std::vector<SheetPicture> all = artMenus_pictures();
    std::vector<SheetPicture> mainMenu, maps, world;
    for (const SheetPicture& p : all) {
        const bool mapArtFrame = !p.layout && p.image.width == kMW && p.image.height == kMH;
        (p.name.rfind("p1-", 0) == 0 ? mainMenu : mapArtFrame ? maps : world).push_back(p);
    }
    std::string composites;
    if (!assets_compositesDir(ctx, composites, error)) return false;
    if (!sheet_packAndWrite(maps, ctx.outDir, "map", ctx.written, error) ||
        !sheet_packAndWrite(mainMenu, ctx.outDir, "menus", ctx.written, error) ||
        !sheet_packAndWrite(world, ctx.outDir, "world", ctx.written, error))
        return false;
    const std::vector<SheetPicture> bar = artPanels_pictures();
    return mainMenuComposite(all, composites, error) && mapComposites(all, bar, composites, error) &&
           levelsComposite(all, bar, composites, error);
}
