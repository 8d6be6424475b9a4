// tools/art_panels.cpp - drawing of the heart bar, hearts dialog, level-start
// panel and result screen (see art_panels.h).
//
// All drawing works in canvas pixels with y DOWN (cairo's way); the layout
// numbers are written y UP and turned with down(). A layout picture's
// position is the centre of its ink box, so every button and holder is drawn
// symmetric about the point the game reads from it, and pictures that must
// share a position (title variants, booster looks, star pictures) are drawn
// with the same outer shape.
//
// Index of this file:
//   [SECTION] Shapes
//   [SECTION] Common pieces
//   [SECTION] Heart bar
//   [SECTION] Hearts dialog
//   [SECTION] Level-start panel
//   [SECTION] Result screen
//   [SECTION] Composites
#include "art_panels.h"

#include "art_draw.h"  // Required for: the palette, Drawing, PictureList, shapes, icons, captions, blitOver

#include <cairo.h>  // Required for: all drawing

#include <algorithm>   // Required for: std::max
#include <cmath>       // Required for: std::cos, std::sin
#include <cstdio>      // Required for: std::snprintf
#include <functional>  // Required for: std::function (picture bodies)
#include <tuple>       // Required for: std::tuple (icon parts)

namespace {

using namespace artdraw;  // the shared drawing helpers

constexpr int kW = kCanvasW, kH = kCanvasH;
constexpr PieceText kRibbonText{0.46, 90}, kButtonText{0.46, 30};

// [SECTION] Shapes

void plusBadge(cairo_t* cr, double cx, double cy, double r) {
    circle(cr, cx, cy, r);
    outlined(cr, kGreen, kInk, 3);
    cairo_rectangle(cr, cx - r * 0.55, cy - r * 0.17, r * 1.1, r * 0.34);
    cairo_rectangle(cr, cx - r * 0.17, cy - r * 0.55, r * 0.34, r * 1.1);
    paintWith(cr, kWhite);
    cairo_fill(cr);
}

void lockIcon(cairo_t* cr, double cx, double cy, double s) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_arc(cr, cx, cy - 0.2 * s, 0.5 * s, kPi, 2 * kPi);
    cairo_line_to(cr, cx + 0.5 * s, cy + 0.1 * s);
    cairo_move_to(cr, cx - 0.5 * s, cy + 0.1 * s);
    cairo_line_to(cr, cx - 0.5 * s, cy - 0.2 * s);
    inkedStroke(cr, {200, 200, 215}, 0.34 * s, 0.18 * s);
    roundRect(cr, cx, cy + 0.45 * s, 1.4 * s, 1.0 * s, 0.15 * s);
    outlined(cr, kGold, kInk, 3);
    circle(cr, cx, cy + 0.4 * s, 0.14 * s);
    paintWith(cr, kInk);
    cairo_fill(cr);
}

void tickIcon(cairo_t* cr, double cx, double cy, double s) {
    circle(cr, cx, cy, s);
    outlined(cr, kGreen, kInk, 3);
    cairo_move_to(cr, cx - 0.5 * s, cy);
    cairo_line_to(cr, cx - 0.12 * s, cy + 0.4 * s);
    cairo_line_to(cr, cx + 0.5 * s, cy - 0.4 * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    paintWith(cr, kWhite);
    cairo_set_line_width(cr, 0.26 * s);
    cairo_stroke(cr);
}

// [SECTION] Common pieces

void closeButton(cairo_t* cr, double cx, double cy) {
    circle(cr, cx, cy, 30);
    outlined(cr, kRed, kInk, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int s : {-1, 1}) {
        cairo_move_to(cr, cx - 11, cy - 11 * s);
        cairo_line_to(cr, cx + 11, cy + 11 * s);
    }
    paintWith(cr, kWhite);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
}

void bigStar(cairo_t* cr, double cx, double cy, double r, bool full) {
    starPath(cr, cx, cy, r, r * 0.5);
    if (full) {
        outlined(cr, kGold, kInk, 5);
        starPath(cr, cx, cy + r * 0.04, r * 0.62, r * 0.31);
        paintWith(cr, {255, 236, 130});
        cairo_fill(cr);
    } else {
        outlined(cr, kSlot, kInk, 5);
    }
}

std::string fmt(const char* format, int a) {
    char buf[40];
    std::snprintf(buf, sizeof buf, format, a);
    return buf;
}

// [SECTION] Heart bar

constexpr double kBarY = kH - ARTPANELS_BAR_Y;  // y down
constexpr double kBarH = 54;

// A currency pill: icon at the left end, the count centred 10 right of the
// middle (its font's offset), a "+" at the right end.
void currencyPill(cairo_t* cr, double cx, bool gems) {
    roundRect(cr, cx, kBarY, 200, kBarH, kBarH / 2);
    outlined(cr, kSlot, kInk, 4);
    roundRect(cr, cx, kBarY, 190, kBarH - 10, (kBarH - 10) / 2);
    paintWith(cr, gems ? kCyan : kGold);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    if (gems) gemIcon(cr, cx - 74, kBarY, 22);
    else coinIcon(cr, cx - 74, kBarY, 22);
    plusBadge(cr, cx + 78, kBarY, 17);
}

void addHeartBar(PictureList& b) {
    b.layout("p2-16.png", [](cairo_t* cr) { currencyPill(cr, 360, false); });
    b.layout("p2-17.png", [](cairo_t* cr) { currencyPill(cr, 580, true); });
    // Hearts: the heart (and its count) in the middle, the refill clock to its right.
    b.layout("p2-18.png", [](cairo_t* cr) {
        const double x = ARTPANELS_HEART_X;
        roundRect(cr, x, kBarY, 290, kBarH, kBarH / 2);
        outlined(cr, kSlot, kInk, 4);
        roundRect(cr, x, kBarY, 280, kBarH - 10, (kBarH - 10) / 2);
        paintWith(cr, {255, 120, 140});
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        plusBadge(cr, x - 118, kBarY, 17);
        heartIcon(cr, x, kBarY, 26);
    });
    b.marker("p2-18-p.png", ARTPANELS_HEART_X, down(ARTPANELS_BAR_Y));
    b.layout("p2-19.png", [](cairo_t* cr) {  // back: a left arrow
        circle(cr, 205, kBarY, 32);
        outlined(cr, kBlue, kInk, 5);
        cairo_move_to(cr, 188, kBarY);
        cairo_line_to(cr, 204, kBarY - 15);
        cairo_line_to(cr, 204, kBarY - 6);
        cairo_line_to(cr, 221, kBarY - 6);
        cairo_line_to(cr, 221, kBarY + 6);
        cairo_line_to(cr, 204, kBarY + 6);
        cairo_line_to(cr, 204, kBarY + 15);
        cairo_close_path(cr);
        outlined(cr, kWhite, kInk, 2.5);
    });
    b.layout("p2-20.png", [](cairo_t* cr) {  // sound: a speaker with waves
        const double x = 1075, y = kBarY;
        circle(cr, x, y, 32);
        outlined(cr, kOrange, kInk, 5);
        cairo_move_to(cr, x - 17, y - 7);
        cairo_line_to(cr, x - 9, y - 7);
        cairo_line_to(cr, x + 1, y - 16);
        cairo_line_to(cr, x + 1, y + 16);
        cairo_line_to(cr, x - 9, y + 7);
        cairo_line_to(cr, x - 17, y + 7);
        cairo_close_path(cr);
        outlined(cr, kWhite, kInk, 2.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (double r : {9.0, 16.0}) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, x + 2, y, r, -kPi / 3.2, kPi / 3.2);
        }
        paintWith(cr, kWhite);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    });
    b.layout("p2-21.png", [](cairo_t* cr) {  // sound off: a red slash, same centre as p2-20
        soundOffSlash(cr, 1075, kBarY, 22, 13, 7);
    });
}

// [SECTION] Hearts dialog

constexpr double kLifeY = kH - 340;  // p11-01 centre, y down

void addHeartsDialog(PictureList& b) {
    const double x = ARTPANELS_PANEL_X;
    b.layout("p11-01.png", [=](cairo_t* cr) { panel(cr, x, kLifeY, 560, 440); });
    b.layout("p11-02.png", [=](cairo_t* cr) { closeButton(cr, x + 258, kLifeY - 198); });
    b.layout("p11-03.png", [=](cairo_t* cr) { ribbon(cr, x, kLifeY - 220, 380, 84, kPink, "Hearts", kRibbonText); });
    b.layout("p11-05.png",
             [=](cairo_t* cr) { ribbon(cr, x, kLifeY - 220, 380, 84, kRed, "Out of hearts!", kRibbonText); });
    b.layout("p11-03-01.png", [=](cairo_t* cr) {  // twinkles beside the title
        for (int s : {-1, 1}) {
            starPath(cr, x + s * 232, kLifeY - 250, 18, 8);
            outlined(cr, kGold, kInk, 3);
            starPath(cr, x + s * 252, kLifeY - 210, 10, 4.5);
            outlined(cr, {255, 240, 160}, kInk, 2);
        }
    });
    b.layout("p11-05-01.png", [=](cairo_t* cr) {  // small broken hearts beside the title
        for (int s : {-1, 1}) {
            heartIcon(cr, x + s * 236, kLifeY - 240, 15);
            cairo_move_to(cr, x + s * 236 - 2, kLifeY - 252);
            cairo_line_to(cr, x + s * 236 + 4, kLifeY - 243);
            cairo_line_to(cr, x + s * 236 - 3, kLifeY - 236);
            cairo_line_to(cr, x + s * 236 + 1, kLifeY - 227);
            paintWith(cr, kInk);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
    });
    const double rowCount = kLifeY - 90, rowTimer = kLifeY + 20, rowPrice = kLifeY + 100;
    b.layout("p11-03-05.png", [=](cairo_t* cr) { heartIcon(cr, x - 110, rowCount, 56); });
    b.layout("p11-03-02.png", [=](cairo_t* cr) { slot(cr, x + 80, rowCount, 170, 90); });
    b.marker("p11-03-02-p.png", x + 80, rowCount);
    b.layout("p11-03-03.png", [=](cairo_t* cr) {
        slot(cr, x, rowTimer, 440, 62);
        caption(cr, "Next heart in", x - 200, rowTimer, 28, kWhite, 200, Align::Left);
    });
    b.marker("p11-03-03-p.png", x + 40, rowTimer);
    b.layout("p11-03-04.png", [=](cairo_t* cr) {
        slot(cr, x, rowPrice, 440, 62);
        caption(cr, "Refill for", x - 200, rowPrice, 28, kWhite, 200, Align::Left);
        gemIcon(cr, x + 180, rowPrice, 20);
    });
    b.marker("p11-03-04-p.png", x + 90, rowPrice);
    b.layout("p11-04.png", [=](cairo_t* cr) { button(cr, x, kLifeY + 210, 250, 70, kGreen, "Refill", kButtonText); });
}

// [SECTION] Level-start panel

constexpr double kLv3Y = kH - ARTPANELS_LV3_Y;        // p4-01 centre, y down
constexpr double kBoostY = kH - ARTPANELS_BOOSTER_Y;  // booster looks' centre, y down
constexpr double kBoostW = 120, kBoostH = 150;        // every look's outer box (the touch area)

// The three stars of the panel, the first `filled` of them full. All four
// pictures have the same outer box.
void lv3Stars(cairo_t* cr, int filled) {
    const double y = kLv3Y - 190;
    for (int i = 0; i < 3; ++i) {
        const double dx = (i - 1) * 86, dy = i == 1 ? -12 : 4, r = i == 1 ? 44 : 36;
        bigStar(cr, ARTPANELS_PANEL_X + dx, y + dy, r, i < filled);
    }
}

enum class Look { Locked, Available, Selected };

void boosterIcon(cairo_t* cr, int kind, double cx, double cy) {
    switch (kind) {
        case 0:  // add balls: three bubbles and a plus
            for (auto [dx, dy, c] : {std::tuple{-13.0, 6.0, kRed}, {13.0, 6.0, kBlue}, {0.0, -14.0, kGold}}) {
                circle(cr, cx + dx, cy + dy, 13);
                outlined(cr, c, kInk, 3);
            }
            plusBadge(cr, cx + 26, cy - 14, 10);
            break;
        case 1:  // guide line: a dotted zig-zag ending in an arrow
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_move_to(cr, cx - 22, cy + 20);
            cairo_line_to(cr, cx + 8, cy - 2);
            cairo_line_to(cr, cx - 10, cy - 18);
            inkedStroke(cr, kWhite, 9, 4);
            cairo_move_to(cr, cx - 18, cy - 26);
            cairo_line_to(cr, cx - 2, cy - 24);
            cairo_line_to(cr, cx - 10, cy - 10);
            cairo_close_path(cr);
            outlined(cr, kGold, kInk, 2.5);
            circle(cr, cx + 20, cy - 20, 9);
            outlined(cr, kGreen, kInk, 3);
            break;
        case 2: {  // rainbow ball
            const Rgb seg[6] = {kRed, kOrange, kGold, kGreen, kBlue, {164, 60, 220}};
            for (int i = 0; i < 6; ++i) {
                cairo_move_to(cr, cx, cy);
                cairo_arc(cr, cx, cy, 24, -kPi / 2 + kPi * i / 3, -kPi / 2 + kPi * (i + 1) / 3);
                cairo_close_path(cr);
                paintWith(cr, seg[i]);
                cairo_fill(cr);
            }
            circle(cr, cx, cy, 24);
            paintWith(cr, kInk);
            cairo_set_line_width(cr, 3.5);
            cairo_stroke(cr);
            circle(cr, cx, cy, 8);
            outlined(cr, kWhite, kInk, 2.5);
            break;
        }
        default:  // double score
            circle(cr, cx, cy, 25);
            outlined(cr, kPink, kInk, 3.5);
            caption(cr, "x2", cx, cy, 26, kWhite, 40);
            break;
    }
}

// One booster look: name at the top, icon, room at the centre for the amount
// pill (a picture of its own, shown only with a "+N" on it), the price row at
// the bottom (coin icon, then the price centred on the marker). Locked:
// greyed, with a lock on the icon.
void boosterLook(cairo_t* cr, int kind, Look look) {
    static const char* const kNames[4] = {"+Balls", "Guide", "Rainbow", "Double"};
    const double cx = ARTPANELS_BOOSTER_X0 + kind * ARTPANELS_BOOSTER_STEP, cy = kBoostY;
    const Rgb body = look == Look::Locked     ? Rgb{92, 88, 116}
                     : look == Look::Selected ? Rgb{70, 150, 80}
                                              : Rgb{60, 110, 200};
    roundRect(cr, cx, cy, kBoostW, kBoostH, 20);
    outlined(cr, body, kInk, 5);
    roundRect(cr, cx, cy, kBoostW - 14, kBoostH - 14, 14);
    paintWith(cr, look == Look::Selected ? kGold : Rgb{body.r * 1.4, body.g * 1.3, std::min(255.0, body.b * 1.2)});
    cairo_set_line_width(cr, look == Look::Selected ? 4 : 2.5);
    cairo_stroke(cr);
    boosterIcon(cr, kind, cx, cy - 38);
    if (look == Look::Locked) {
        roundRect(cr, cx, cy - 38, 64, 60, 12);
        paintWith(cr, {60, 56, 80}, 0.72);
        cairo_fill(cr);
        lockIcon(cr, cx, cy - 42, 22);
    } else if (look == Look::Selected) {
        tickIcon(cr, cx + 42, cy - 58, 14);
    }
    caption(cr, kNames[kind], cx, cy + 28, 17, look == Look::Locked ? Rgb{200, 200, 215} : kWhite, kBoostW - 20);
    if (look != Look::Locked) {
        slot(cr, cx + 6, cy + 54, 96, 30);
        coinIcon(cr, cx - 36, cy + 54, 13);
    }
}

void addLevelStart(PictureList& b) {
    const double x = ARTPANELS_PANEL_X;
    b.layout("p4-01.png", [=](cairo_t* cr) {
        panel(cr, x, kLv3Y, 600, 540);
        roundRect(cr, x, kLv3Y - 28, 300, 132, 22);  // the level plate: caption, then the number at the panel centre
        outlined(cr, kSlot, kInk, 4);
        caption(cr, "LEVEL", x, kLv3Y - 66, 32, kGold);
    });
    for (int s = 0; s <= 3; ++s) b.layout(fmt("p4-01-%02d.png", s + 1), [=](cairo_t* cr) { lv3Stars(cr, s); });
    b.layout("p4-02.png", [=](cairo_t* cr) { closeButton(cr, x + 284, kLv3Y - 254); });
    b.layout("p4-03.png", [=](cairo_t* cr) { button(cr, x, kLv3Y + 262, 270, 80, kGreen, "Play", kButtonText); });
    for (int k = 0; k < 4; ++k)
        for (int l = 0; l < 3; ++l)
            b.layout(fmt("p4-%02d.png", 3 * k + 4 + l), [=](cairo_t* cr) { boosterLook(cr, k, static_cast<Look>(l)); });
    b.layout("p4-16.png", [](cairo_t* cr) { slot(cr, ARTPANELS_BOOSTER_X0, kBoostY, 66, 34); });  // kind 0's amount pill
    b.marker("p4-05-p.png", ARTPANELS_BOOSTER_X0 + 16, down(ARTPANELS_BOOSTER_Y - 54));  // centre of the price pill right of the coin
    b.layout("p4-17.png", [=](cairo_t* cr) {  // lock hint and generic unlock banner
        roundRect(cr, x, kBoostY, 560, 92, 24);
        outlined(cr, {255, 244, 210}, kInk, 5);
        lockIcon(cr, x - 236, kBoostY - 6, 22);
        caption(cr, "Boosters unlock", x + 22, kBoostY - 17, 28, kOrange, 440);
        caption(cr, "as you clear more levels!", x + 22, kBoostY + 19, 24, kBlue, 440);
    });
    static const char* const kBanner[4] = {"Add balls", "Guide line", "Rainbow balls", "Double score"};
    for (int k = 0; k < 4; ++k)
        b.layout(fmt("p4-%02d.png", k + 18), [=](cairo_t* cr) {
            const double y = kH / 2.0;
            roundRect(cr, x, y, 760, 210, 40);
            outlined(cr, kPanel, kInk, 6);
            roundRect(cr, x, y, 736, 186, 30);
            paintWith(cr, kGold);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            circle(cr, x - 270, y, 66);
            outlined(cr, kSlot, kInk, 4);
            cairo_save(cr);
            cairo_translate(cr, x - 270, y);
            cairo_scale(cr, 1.8, 1.8);
            boosterIcon(cr, k, 0, 0);
            cairo_restore(cr);
            caption(cr, "New booster!", x + 70, y - 58, 32, kGold, 500);
            caption(cr, kBanner[k], x + 70, y, 44, kWhite, 500);
            caption(cr, "Free this time!", x + 70, y + 58, 30, kGreen, 500);
        });
    b.layout("p4-00.png", [](cairo_t* cr) { heartIcon(cr, ARTPANELS_HEART_X, kBarY, 26); });
}

// [SECTION] Result screen

constexpr double kResY = kH - 340;  // p9-01 centre, y down
constexpr double kResTitleY = kResY - 280, kResLevelY = kResY - 208;
constexpr double kResStarsY = kResY - 124;
constexpr double kRow1 = kResY - 22, kRow2 = kResY + 33, kRow3 = kResY + 88;  // the inner panel's rows
constexpr double kResButtonY = kResY + 200;

double resStarX(int i) { return ARTPANELS_PANEL_X + (i - 1) * 120; }
double resStarY(int i) { return kResStarsY + (i == 1 ? -12 : 6); }
double resStarR(int i) { return i == 1 ? 48 : 40; }

void innerPanel(cairo_t* cr, const char* row1, const char* row2, bool heartRow) {
    const double x = ARTPANELS_PANEL_X;
    roundRect(cr, x, kRow2, 540, 190, 22);
    outlined(cr, kSlot, kInk, 4);
    for (double y : {kRow1 + 30, kRow2 + 30}) {
        cairo_rectangle(cr, x - 250, y - 1, 500, 2);
        paintWith(cr, kPanelLight, 0.8);
        cairo_fill(cr);
    }
    caption(cr, row1, x - 245, kRow1, 30, kWhite, 200, Align::Left);
    caption(cr, row2, x - 245, kRow2, 30, kWhite, 200, Align::Left);
    caption(cr, "Coins", x - 245, kRow3, 30, kWhite, 200, Align::Left);
    if (heartRow) heartIcon(cr, x + 10, kRow2 + 1, 17);
    coinIcon(cr, x + 10, kRow3, 18);
}

void addResult(PictureList& b) {
    const double x = ARTPANELS_PANEL_X;
    b.layout("p9-01.png", [=](cairo_t* cr) {
        panel(cr, x, kResY, 640, 560);
        caption(cr, "LEVEL", x - 125, kResLevelY, 30, kGold, 120, Align::Left);  // the number follows at the level marker
    });
    b.layout("p9-02-01.png",
             [=](cairo_t* cr) { ribbon(cr, x, kResTitleY, 500, 90, kOrange, "Level complete!", kRibbonText); });
    b.layout("p9-10-01.png", [=](cairo_t* cr) { ribbon(cr, x, kResTitleY, 500, 90, kGrey, "Level failed", kRibbonText); });
    b.layout("p9-02.png", [](cairo_t* cr) { innerPanel(cr, "Score", "Best", false); });
    b.layout("p9-10.png", [](cairo_t* cr) { innerPanel(cr, "Score", "Hearts", true); });
    b.layout("p9-05.png", [](cairo_t* cr) {
        for (int i = 0; i < 3; ++i) bigStar(cr, resStarX(i), resStarY(i), resStarR(i), false);
    });
    for (int i = 0; i < 3; ++i)
        b.layout(fmt("p9-%02d.png", 6 + i),
                 [=](cairo_t* cr) { bigStar(cr, resStarX(i), resStarY(i), resStarR(i), true); });
    b.layout("p9-09.png", [=](cairo_t* cr) { button(cr, x - 205, kResButtonY, 180, 76, kBlue, "Levels", kButtonText); });
    b.layout("p9-03.png", [=](cairo_t* cr) { button(cr, x - 10, kResButtonY, 180, 76, kOrange, "Replay", kButtonText); });
    b.layout("p9-04.png", [=](cairo_t* cr) { button(cr, x + 190, kResButtonY, 190, 76, kGreen, "Next", kButtonText); });
    b.layout("p9-11.png", [=](cairo_t* cr) { button(cr, x + 95, kResButtonY, 380, 76, kGreen, "Retry", kButtonText); });
    const double levelX = x + 50;
    b.marker("p9-02-p.png", levelX, kResLevelY);
    b.marker("p9-10-p.png", levelX, kResLevelY);
    b.marker("p9-02-p1.png", x + 120, kRow1);
    b.marker("p9-02-p2.png", x + 120, kRow2);
    b.marker("p9-02-p3.png", x + 40, kRow3);
    b.marker("p9-10-p1.png", x + 120, kRow1);
    b.marker("p9-10-p3.png", x + 40, kRow2);
    b.marker("p9-10-p2.png", x + 40, kRow3);
}

// [SECTION] Composites

// A dark screen with the gate edges marked, optionally dimmed as under a dialog.
SheetImage backdrop(int height, bool dimmed) {
    SheetImage out;
    out.width = kW;
    out.height = height;
    out.rgba.resize(static_cast<size_t>(kW) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &out.rgba[(static_cast<size_t>(y) * kW + x) * 4];
            const bool gate = x == 160 || x == 1119, outside = x < 160 || x >= 1120;
            const int base = dimmed ? 18 : 36;
            p[0] = static_cast<uint8_t>(gate ? 200 : outside ? base / 2 : base);
            p[1] = static_cast<uint8_t>(gate ? 200 : outside ? base / 2 + 4 : base + 12);
            p[2] = static_cast<uint8_t>(gate ? 80 : outside ? base : base * 2);
            p[3] = 255;
        }
    return out;
}

bool writeComposite(const std::vector<SheetPicture>& pics, const std::vector<std::string>& names, bool dimmed,
                    const std::string& path, std::string& error) {
    SheetImage out = backdrop(kH, dimmed);
    for (const std::string& n : names) {
        const SheetImage* img = findPicture(pics, n);
        if (!img) {
            error = "composite " + path + ": no picture " + n;
            return false;
        }
        blitOver(out, *img, 0, 0);
    }
    return sheet_savePng(out, path, error);
}

// The unlock banners stacked, each trimmed, centred on the screen's x.
bool writeBanners(const std::vector<SheetPicture>& pics, const std::string& path, std::string& error) {
    const int band = 236;
    SheetImage out = backdrop(band * 5, true);
    int row = 0;
    for (const char* n : {"p4-18.png", "p4-19.png", "p4-20.png", "p4-21.png", "p4-17.png"}) {
        const SheetImage* img = findPicture(pics, n);
        int x = 0, y = 0, w = 0, h = 0;
        if (!img || !sheet_trimBox(*img, x, y, w, h)) {
            error = "composite " + path + ": no picture " + n;
            return false;
        }
        blitOver(out, sheet_crop(*img, x, y, w, h), (kW - w) / 2, row * band + (band - h) / 2);
        ++row;
    }
    return sheet_savePng(out, path, error);
}

bool writeComposites(const std::vector<SheetPicture>& pics, const std::string& dir, std::string& error) {
    const std::vector<std::string> bar = {"p2-16.png", "p2-17.png", "p2-18.png"};
    const std::vector<std::string> life = {"p11-01.png",    "p11-02.png",    "p11-03-02.png", "p11-03-03.png",
                                           "p11-03-04.png", "p11-03-05.png", "p11-04.png"};
    const std::vector<std::string> result = {"p9-01.png", "p9-05.png", "p9-09.png"};
    std::vector<std::string> lv3 = joined(
        bar, {"p4-01.png", "p4-01-03.png", "p4-02.png", "p4-03.png", "p4-04.png", "p4-08.png", "p4-12.png", "p4-14.png"});
    return writeComposite(pics, joined(bar, {"p2-19.png", "p2-20.png", "p2-21.png"}), false, dir + "heartbar.png", error) &&
           writeComposite(pics, joined(life, {"p11-03.png", "p11-03-01.png"}), true, dir + "hearts.png", error) &&
           writeComposite(pics, joined(life, {"p11-05.png", "p11-05-01.png"}), true, dir + "hearts_lack.png", error) &&
           writeComposite(pics, lv3, false, dir + "levelstart.png", error) && writeBanners(pics, dir + "unlock.png", error) &&
           writeComposite(pics, joined(result, {"p9-02.png", "p9-02-01.png", "p9-06.png", "p9-07.png", "p9-03.png", "p9-04.png"}),
                          true, dir + "result_win.png", error) &&
           writeComposite(pics, joined(result, {"p9-10.png", "p9-10-01.png", "p9-11.png"}), true, dir + "result_fail.png", error);
}

}  // namespace

std::vector<SheetPicture> artPanels_pictures() {
    PictureList b;
    addHeartBar(b);
    addHeartsDialog(b);
    addLevelStart(b);
    addResult(b);
    return std::move(b.pics);
}

bool art_buildPanels(const AssetsContext& ctx, std::string& error) {
    const std::vector<SheetPicture> pictures = artPanels_pictures();
    std::string composites;
    if (!assets_makeDir(ctx.outDir, error) || !assets_compositesDir(ctx, composites, error)) return false;
    if (!sheet_packAndWrite(pictures, ctx.outDir, "panels", ctx.written, error)) return false;
    return writeComposites(pictures, composites, error);
}
