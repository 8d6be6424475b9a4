// tools/art_dialogs.cpp - drawing of the shop, lack, pause, confirmation and
// help pictures (see art_dialogs.h).
//
// All drawing works in canvas pixels with y DOWN (cairo's way); the layout
// numbers are written y UP and turned with down(). A layout picture's
// position is the centre of its ink box, so every piece is drawn symmetric
// about the point the game reads from it, and pieces that swap in one place
// (shop titles, lack messages, confirmation titles, confirm buttons) are
// drawn on the same outer shape so that their boxes match exactly.
//
// The shop frame lives inside a clipping page view that is the frame's width
// minus two shadow bands: everything that must stay visible (body, close
// button) lies inside the body's width, and only the flat shadow is cut.
//
// Index of this file:
//   [SECTION] Shapes
//   [SECTION] Text
//   [SECTION] Common pieces
//   [SECTION] Shop
//   [SECTION] Lack and confirmation
//   [SECTION] Pause
//   [SECTION] Help
//   [SECTION] Composites
#include "art_dialogs.h"

#include "art_draw.h"  // Required for: the palette, Drawing, PictureList, shapes, icons, captions, blitOver

#include <cairo.h>  // Required for: all drawing

#include <algorithm>   // Required for: std::max, std::min
#include <cmath>       // Required for: std::cos, std::sin, std::round
#include <functional>  // Required for: std::function (picture bodies)

namespace {

using namespace artdraw;  // the shared drawing helpers

constexpr int kW = kCanvasW, kH = kCanvasH;
constexpr PieceText kRibbonText{0.46, 150}, kButtonText{0.42, 36};  // the dialogs' captions leave the ribbon's folds clear

// [SECTION] Shapes

// A flat bubble with a dark rim and a small highlight, as on the board.
void bubble(cairo_t* cr, double cx, double cy, double r, Rgb base) {
    circle(cr, cx, cy, r);
    paintWith(cr, scaled(base, 0.55));
    cairo_fill(cr);
    circle(cr, cx, cy, r - 3);
    paintWith(cr, base);
    cairo_fill(cr);
    shine(cr, cx - r * 0.42, cy - r * 0.5, r * 0.22, r * 0.12, 0.6);
}

// A loudspeaker with two sound waves, about 2s wide, centred on (cx, cy).
void speakerIcon(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - 0.95 * s, cy - 0.3 * s);
    cairo_line_to(cr, cx - 0.55 * s, cy - 0.3 * s);
    cairo_line_to(cr, cx - 0.1 * s, cy - 0.7 * s);
    cairo_line_to(cr, cx - 0.1 * s, cy + 0.7 * s);
    cairo_line_to(cr, cx - 0.55 * s, cy + 0.3 * s);
    cairo_line_to(cr, cx - 0.95 * s, cy + 0.3 * s);
    cairo_close_path(cr);
    outlined(cr, kWhite, kInk, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double r : {0.45, 0.8}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx - 0.05 * s, cy, r * s, -kPi / 4, kPi / 4);
        inkedStroke(cr, kWhite, 0.22 * s, 0.12 * s);
    }
}

// A curved "take back" arrow, centred on (cx, cy), radius s.
void undoIcon(cairo_t* cr, double cx, double cy, double s) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy + 0.1 * s, 0.6 * s, -kPi, 0.5 * kPi);
    inkedStroke(cr, kOrange, 0.42 * s, 0.24 * s);
    cairo_move_to(cr, cx - 1.0 * s, cy + 0.05 * s);
    cairo_line_to(cr, cx - 0.6 * s, cy - 0.5 * s);
    cairo_line_to(cr, cx - 0.2 * s, cy + 0.05 * s);
    cairo_close_path(cr);
    outlined(cr, kOrange, kInk, 3);
}

// [SECTION] Text

// Plain dark text on a light card, its baseline's left end at (x, baseline).
void ink(cairo_t* cr, const char* text, double x, double baseline, double size, Rgb colour = kInk) {
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, baseline);
    paintWith(cr, colour);
    cairo_show_text(cr, text);
}

// [SECTION] Common pieces

void closeButton(cairo_t* cr, double cx, double cy, double r = 30) {
    circle(cr, cx, cy, r);
    outlined(cr, kRed, kInk, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double k = r * 0.37;
    for (int s : {-1, 1}) {
        cairo_move_to(cr, cx - k, cy - k * s);
        cairo_line_to(cr, cx + k, cy + k * s);
    }
    paintWith(cr, kWhite);
    cairo_set_line_width(cr, r * 0.23);
    cairo_stroke(cr);
}

// [SECTION] Shop

constexpr double kShopX = ARTDIALOGS_SHOP_X, kShopY = kH - ARTDIALOGS_SHOP_Y;  // y down
constexpr double kShopH = 540;
constexpr double kShopTop = kShopY - kShopH / 2;
constexpr double kPackW = 240, kPackH = 106;
constexpr double kShopCloseX = kShopX + ARTDIALOGS_SHOP_BODY_W / 2.0 - 40;

double rowY(int i) { return down(ARTDIALOGS_ROW0_Y - i * ARTDIALOGS_ROW_STEP); }

// The frame: a flat shadow band each side (cut off by the page view), the
// body, and a dark slot on each row where the amount is printed.
void shopFrame(cairo_t* cr) {
    roundRect(cr, kShopX, kShopY + 6, ARTDIALOGS_SHOP_BODY_W + 2.0 * ARTDIALOGS_SHOP_SHADOW - 2, kShopH, 40);
    paintWith(cr, {0, 0, 0}, 0.35);
    cairo_fill(cr);
    panel(cr, kShopX, kShopY, ARTDIALOGS_SHOP_BODY_W - 6, kShopH);
    for (int i = 0; i < 4; ++i) {
        slot(cr, ARTDIALOGS_AMOUNT_X, rowY(i), 250, 78);
        // A small arrow from the amount to its button.
        const double ax = (ARTDIALOGS_AMOUNT_X + 125 + ARTDIALOGS_PACK_X - kPackW / 2) / 2, ay = rowY(i);
        cairo_move_to(cr, ax - 14, ay - 14);
        cairo_line_to(cr, ax + 10, ay);
        cairo_line_to(cr, ax - 14, ay + 14);
        cairo_close_path(cr);
        outlined(cr, kPanelLight, kInk, 3);
    }
}

// A shop title: a ribbon astride the frame's top edge with the currency's
// icon on both sides. Both titles have the same outer shape.
void shopTitle(cairo_t* cr, bool gems) {
    const double cy = kShopTop, w = 420, h = 74;
    ribbon(cr, kShopX, cy, w, h, gems ? kBlue : kOrange, gems ? "Gems" : "Coins", kRibbonText);
    for (int side : {-1, 1}) {
        const double ix = kShopX + side * (w / 2 - 82), iy = cy - 6;
        if (gems) gemIcon(cr, ix, iy, 19);
        else coinIcon(cr, ix, iy, 19);
    }
}

// A pack button: "BUY" on the green top, a dark strip below for the price
// printed ARTDIALOGS_PRICE_DY under the centre. No currency symbol: the same
// four buttons serve both pages. Bigger packs wear more sparkles.
void packButton(cairo_t* cr, int i) {
    const double cx = ARTDIALOGS_PACK_X, cy = rowY(i);
    roundRect(cr, cx, cy, kPackW, kPackH, 26);
    outlined(cr, kSlot, kInk, 5);
    const double stripTop = cy + 8;  // green above, the price strip below
    cairo_save(cr);
    cairo_rectangle(cr, cx - kPackW, cy - kPackH, 2 * kPackW, stripTop - (cy - kPackH));
    cairo_clip(cr);
    roundRect(cr, cx, cy, kPackW - 6, kPackH - 6, 23);
    paintWith(cr, scaled(kGreen, 0.7));
    cairo_fill(cr);
    roundRect(cr, cx, cy - 2, kPackW - 14, kPackH - 14, 20);
    paintWith(cr, kGreen);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_move_to(cr, cx - kPackW / 2 + 3, stripTop);
    cairo_line_to(cr, cx + kPackW / 2 - 3, stripTop);
    paintWith(cr, kInk);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    caption(cr, "BUY", cx, cy - 24, 28, kWhite);
    for (int k = 0; k <= i; ++k) {  // left, right, left, right of the caption
        const double px = cx + (k % 2 ? 1 : -1) * (86 - (k / 2) * 24);
        starPath(cr, px, cy - 25, 11, 5);
        outlined(cr, kGold, kInk, 2);
    }
}

void addShop(PictureList& b) {
    b.layout("p10-01.png", shopFrame);
    b.layout("p10-02.png", [](cairo_t* cr) { closeButton(cr, kShopCloseX, kShopTop); });
    b.layout("p10-03.png", [](cairo_t* cr) { shopTitle(cr, false); });
    b.layout("p10-08.png", [](cairo_t* cr) { shopTitle(cr, true); });
    for (int i = 0; i < 4; ++i)
        b.layout("p10-0" + std::to_string(4 + i) + ".png", [i](cairo_t* cr) { packButton(cr, i); });
    b.marker("p10-03-p.png", ARTDIALOGS_AMOUNT_X, rowY(0));
}

// [SECTION] Lack and confirmation

// One panel serves both dialogs; every piece below is drawn against it.
constexpr double kLackX = 640, kLackY = kH - 360, kLackW = 620, kLackH = 380;
constexpr double kNoteY = kLackY - 55, kNoteW = 540, kNoteH = 150;  // message / question plaque
constexpr double kLackButtonY = kLackY + 105;
constexpr double kYesX = kLackX - 115, kNoX = kLackX + 115;

// The message plaque: an icon at the left, one or two lines of text.
void notePlaque(cairo_t* cr, const std::function<void(cairo_t*, double, double)>& icon, const char* line1, const char* line2) {
    slot(cr, kLackX, kNoteY, kNoteW, kNoteH);
    const double ix = kLackX - kNoteW / 2 + 70;
    icon(cr, ix, kNoteY);
    const double tx = kLackX + 50, maxW = kNoteW - 170;
    if (line2) {
        caption(cr, line1, tx, kNoteY - 24, 34, kWhite, maxW);
        caption(cr, line2, tx, kNoteY + 24, 34, kGold, maxW);
    } else {
        caption(cr, line1, tx, kNoteY, 38, kWhite, maxW);
    }
}

void gemsIcon(cairo_t* cr, double x, double y) { gemIcon(cr, x, y, 36); }
void coinsIcon(cairo_t* cr, double x, double y) { coinIcon(cr, x, y, 36); }
void heartBig(cairo_t* cr, double x, double y) { heartIcon(cr, x, y, 34); }

std::string heartText(const char* before) {
    return std::string(before) + std::to_string(ARTDIALOGS_HEART_COST) + (ARTDIALOGS_HEART_COST == 1 ? " heart" : " hearts");
}

void addLack(PictureList& b) {
    b.layout("p12-01.png", [](cairo_t* cr) { panel(cr, kLackX, kLackY, kLackW, kLackH); });
    b.layout("p12-02.png", [](cairo_t* cr) { closeButton(cr, kLackX + kLackW / 2 - 12, kLackY - kLackH / 2 + 12); });
    b.layout("p12-03.png", [](cairo_t* cr) { notePlaque(cr, gemsIcon, "Not enough", "gems!"); });
    b.layout("p12-05.png", [](cairo_t* cr) { notePlaque(cr, coinsIcon, "Not enough", "coins!"); });
    b.layout("p12-04.png", [](cairo_t* cr) {
        button(cr, kLackX, kLackButtonY, 300, 84, kBlue, nullptr, kButtonText);
        gemIcon(cr, kLackX - 100, kLackButtonY - 4, 20);
        caption(cr, "Get gems", kLackX + 22, kLackButtonY - 4, 34, kWhite, 190);
    });
    b.layout("p12-06.png", [](cairo_t* cr) {
        button(cr, kLackX, kLackButtonY, 300, 84, kBlue, nullptr, kButtonText);
        coinIcon(cr, kLackX - 100, kLackButtonY - 4, 20);
        caption(cr, "Get coins", kLackX + 22, kLackButtonY - 4, 34, kWhite, 190);
    });
}

void addConfirm(PictureList& b) {
    const std::string skip = heartText("for "), lose = heartText("You lose ");
    b.layout("p13-09.png", [&](cairo_t* cr) { notePlaque(cr, heartBig, "Skip to this level", (skip + "?").c_str()); });
    b.layout("p13-14.png", [&](cairo_t* cr) { notePlaque(cr, heartBig, "Quit the level?", lose.c_str()); });
    b.layout("p13-16.png", [&](cairo_t* cr) { notePlaque(cr, heartBig, "Restart the level?", lose.c_str()); });
    b.layout("p13-10.png", [](cairo_t* cr) { button(cr, kYesX, kLackButtonY, 200, 84, kGreen, "Yes", kButtonText); });
    b.layout("p13-15.png", [](cairo_t* cr) { button(cr, kYesX, kLackButtonY, 200, 84, kRed, "Quit", kButtonText); });
    b.layout("p13-11.png", [](cairo_t* cr) { button(cr, kNoX, kLackButtonY, 200, 84, kOrange, "No", kButtonText); });
}

// [SECTION] Pause

constexpr double kPauseX = 640, kPauseY = kH - 350, kPauseW = 540, kPauseH = 470;
constexpr double kPauseTop = kPauseY - kPauseH / 2;
constexpr double kSoundY = kH - 220, kSoundR = 44;

void addPause(PictureList& b) {
    b.layout("p13-01.png", [](cairo_t* cr) { panel(cr, kPauseX, kPauseY, kPauseW, kPauseH); });
    b.layout("p13-02.png", [](cairo_t* cr) { ribbon(cr, kPauseX, kPauseTop, 400, 74, kPink, "Paused", kRibbonText); });
    b.layout("p13-03.png", [](cairo_t* cr) { button(cr, kPauseX - 120, down(350), 210, 80, kRed, "Quit", kButtonText); });
    b.layout("p13-04.png",
             [](cairo_t* cr) { button(cr, kPauseX + 120, down(350), 210, 80, kOrange, "Restart", kButtonText); });
    b.layout("p13-05.png", [](cairo_t* cr) {
        circle(cr, kPauseX, kSoundY, kSoundR);
        outlined(cr, kBlue, kInk, 5);
        circle(cr, kPauseX, kSoundY + 4, kSoundR - 9);
        paintWith(cr, scaled(kBlue, 0.8));
        cairo_fill(cr);
        speakerIcon(cr, kPauseX + 4, kSoundY, 26);
    });
    // The sound-off mark: a slash symmetric about the sound button's centre.
    b.layout("p13-06.png", [](cairo_t* cr) { soundOffSlash(cr, kPauseX, kSoundY, 30, 16, 9); });
    b.layout("p13-07.png", [](cairo_t* cr) {
        button(cr, kPauseX, down(470), 340, 90, kGreen, nullptr, kButtonText);
        cairo_move_to(cr, kPauseX - 110, down(470) - 20);
        cairo_line_to(cr, kPauseX - 78, down(470) - 4);
        cairo_line_to(cr, kPauseX - 110, down(470) + 12);
        cairo_close_path(cr);
        outlined(cr, kWhite, kInk, 3);
        caption(cr, "Resume", kPauseX + 20, down(470) - 4, 38, kWhite, 220);
    });
    b.layout("p13-08.png", [](cairo_t* cr) { closeButton(cr, kPauseX + kPauseW / 2 - 12, kPauseTop + 12); });
}

// [SECTION] Help

constexpr int kHelpAH = 640, kHelpBH = 640;

// The help background: flat bands of colour with rows of faint bubbles.
void helpBackground(cairo_t* cr) {
    paintWith(cr, {44, 36, 96});
    cairo_paint(cr);
    for (int band = 0; band < 6; ++band) {
        cairo_rectangle(cr, 0, band * 120, kW, 60);
        paintWith(cr, {52, 44, 110});
        cairo_fill(cr);
    }
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 17; ++col) {
            const double x = col * 80 + (row % 2) * 40, y = row * 90 + 20;
            circle(cr, x, y, 18 + (row * 7 + col * 3) % 3 * 4);
            paintWith(cr, kBubbleColours[(row * 3 + col) % 7], 0.14);
            cairo_fill(cr);
        }
}

// A help page: a cream card with a ribbon title; sections below it.
void helpCard(cairo_t* cr, int h, const char* title) {
    const double w = ARTDIALOGS_HELP_PAGE_W;
    roundRect(cr, w / 2, h / 2.0 + 20, w - 8, h - 48, 30);
    outlined(cr, kCream, kInk, 6);
    ribbon(cr, w / 2, 42, 460, 78, kPink, title, kRibbonText);
}

// One numbered hint: a picture box at the left, two lines of text.
void helpHint(cairo_t* cr, double y, int number, const char* line1, const char* line2,
              const std::function<void(cairo_t*, double, double)>& art) {
    roundRect(cr, 150, y, 190, 112, 20);
    outlined(cr, {214, 226, 255}, kInk, 4);
    art(cr, 150, y);
    circle(cr, 52, y - 46, 20);
    outlined(cr, kOrange, kInk, 3);
    caption(cr, std::to_string(number).c_str(), 52, y - 46, 22, kWhite);
    ink(cr, line1, 270, y - 8, 30);
    ink(cr, line2, 270, y + 32, 26, {86, 76, 130});
}

void aimArt(cairo_t* cr, double x, double y) {
    for (int k = 0; k < 5; ++k) {
        circle(cr, x - 30 + k * 13, y + 26 - k * 14, 3.5);
        paintWith(cr, kInk);
        cairo_fill(cr);
    }
    bubble(cr, x - 40, y + 32, 15, kBubbleColours[2]);
    bubble(cr, x + 44, y - 28, 17, kBubbleColours[4]);
    bubble(cr, x + 10, y - 30, 17, kBubbleColours[6]);
}

void matchArt(cairo_t* cr, double x, double y) {
    bubble(cr, x - 38, y + 12, 20, kBubbleColours[3]);
    bubble(cr, x + 2, y + 12, 20, kBubbleColours[3]);
    bubble(cr, x - 18, y - 22, 20, kBubbleColours[3]);
    bubble(cr, x + 48, y - 20, 20, kBubbleColours[1]);
    starPath(cr, x + 44, y + 28, 14, 6);
    outlined(cr, kGold, kInk, 2);
}

void dropArt(cairo_t* cr, double x, double y) {
    bubble(cr, x - 40, y - 32, 18, kBubbleColours[0]);
    bubble(cr, x - 4, y - 32, 18, kBubbleColours[5]);
    bubble(cr, x + 26, y + 8, 18, kBubbleColours[2]);
    bubble(cr, x + 58, y + 30, 14, kBubbleColours[4]);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k < 2; ++k) {
        cairo_move_to(cr, x + 22 + k * 32, y - 20 + k * 22);
        cairo_line_to(cr, x + 22 + k * 32, y - 6 + k * 22);
    }
    paintWith(cr, kInk);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void wallArt(cairo_t* cr, double x, double y) {
    cairo_rectangle(cr, x + 62, y - 46, 14, 92);
    outlined(cr, kPanelLight, kInk, 3);
    cairo_move_to(cr, x - 50, y + 40);
    cairo_line_to(cr, x + 58, y - 4);
    cairo_line_to(cr, x - 10, y - 44);
    const double dash[] = {6, 8};
    cairo_set_dash(cr, dash, 2, 0);
    paintWith(cr, kInk);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    bubble(cr, x - 52, y + 40, 15, kBubbleColours[6]);
}

void undoArt(cairo_t* cr, double x, double y) {
    circle(cr, x, y, 44);
    outlined(cr, kWhite, kInk, 4);
    undoIcon(cr, x, y, 30);
}

void rainbowArt(cairo_t* cr, double x, double y) {
    const double r = 40;
    for (int k = 0; k < 6; ++k) {
        cairo_move_to(cr, x, y);
        cairo_arc(cr, x, y, r, k * kPi / 3, (k + 1) * kPi / 3);
        cairo_close_path(cr);
        paintWith(cr, kBubbleColours[k + 1]);
        cairo_fill(cr);
    }
    circle(cr, x, y, r);
    paintWith(cr, kInk);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    circle(cr, x - 14, y - 16, 8);
    paintWith(cr, kWhite, 0.7);
    cairo_fill(cr);
}

void guideArt(cairo_t* cr, double x, double y) {
    const double pts[][2] = {{-56, 32}, {-20, 8}, {20, -18}, {56, -42}};
    for (int k = 0; k < 10; ++k) {
        const double t = k / 9.0;
        const double px = pts[0][0] + (pts[3][0] - pts[0][0]) * t;
        const double py = pts[0][1] + (pts[3][1] - pts[0][1]) * t;
        circle(cr, x + px, y + py, 4);
        paintWith(cr, kBubbleColours[4]);
        cairo_fill_preserve(cr);
        paintWith(cr, kInk);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    bubble(cr, x - 56, y + 32, 15, kBubbleColours[5]);
}

void heartsArt(cairo_t* cr, double x, double y) {
    heartIcon(cr, x - 30, y + 4, 26);
    heartIcon(cr, x + 34, y - 6, 30);
}

void helpPageA(cairo_t* cr) {
    helpCard(cr, kHelpAH, "How to play");
    helpHint(cr, 160, 1, "Aim and tap to shoot.", "Touch where the bubble should fly.", aimArt);
    helpHint(cr, 290, 2, "Match 3 or more of one colour.", "Bubbles of one colour pop together.", matchArt);
    helpHint(cr, 420, 3, "Cut bubbles loose.", "Bubbles left hanging fall for a bonus.", dropArt);
    helpHint(cr, 550, 4, "Bounce off the walls.", "Reach bubbles hidden behind others.", wallArt);
}

void helpPageB(cairo_t* cr) {
    helpCard(cr, kHelpBH, "Boosters");
    helpHint(cr, 160, 5, "Undo", "Take your last shot back.", undoArt);
    helpHint(cr, 290, 6, "Rainbow ball", "Matches bubbles of any colour.", rainbowArt);
    helpHint(cr, 420, 7, "Guide line", "Shows the whole path of your shot.", guideArt);
    helpHint(cr, 550, 8, "Stars and hearts", "Win stars; a lost level takes a heart.", heartsArt);
}

void addHelp(PictureList& b) {
    b.background("p14-01.png", kW, kH, helpBackground);
    b.plain("p14-02.png", ARTDIALOGS_HELP_PAGE_W, kHelpAH, helpPageA);
    b.plain("p14-03.png", ARTDIALOGS_HELP_PAGE_W, kHelpBH, helpPageB);
    // Placed by code near the content's bottom right; drawn there on the canvas too.
    b.layout("p14-05.png", [](cairo_t* cr) { closeButton(cr, 1040, down(80), 38); });
}

// [SECTION] Composites

// A dark, dimmed screen with the gate edges marked.
SheetImage backdrop(int height) {
    SheetImage out;
    out.width = kW;
    out.height = height;
    out.rgba.resize(static_cast<size_t>(kW) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &out.rgba[(static_cast<size_t>(y) * kW + x) * 4];
            const bool gate = x == 160 || x == 1119, outside = x < 160 || x >= 1120;
            p[0] = static_cast<uint8_t>(gate ? 200 : outside ? 9 : 18);
            p[1] = static_cast<uint8_t>(gate ? 200 : outside ? 13 : 30);
            p[2] = static_cast<uint8_t>(gate ? 80 : outside ? 18 : 36);
            p[3] = 255;
        }
    return out;
}

// What the game prints over a screen, drawn for people only: the shop's
// prices and amounts at their anchors, and the page dots.
void shopLabels(SheetImage& out, bool gems) {
    Drawing d(kW, kH);
    cairo_t* cr = d.cr();
    const char* prices[] = {"$0.99", "$4.99", "$9.99", "$19.99"};
    const char* amounts[2][4] = {{"500", "2750", "6000", "13000"}, {"20", "110", "240", "500"}};
    for (int i = 0; i < 4; ++i) {
        caption(cr, prices[i], ARTDIALOGS_PACK_X, rowY(i) - ARTDIALOGS_PRICE_DY, 27, kWhite);
        caption(cr, amounts[gems][i], ARTDIALOGS_AMOUNT_X, rowY(i), 34, {255, 230, 90});
    }
    for (int page = 0; page < 2; ++page) {
        cairo_rectangle(cr, 640 - 16 + page * 32 - 6, down(90) - 6, 12, 12);
        paintWith(cr, page == (gems ? 1 : 0) ? kWhite : Rgb{128, 128, 128});
        cairo_fill(cr);
    }
    blitOver(out, d.image(), 0, 0);
}

bool writeComposite(const std::vector<SheetPicture>& pics, const std::vector<std::string>& names,
                    const std::string& path, std::string& error, int shopPage = -1) {
    SheetImage out = backdrop(kH);
    for (const std::string& n : names) {
        const SheetImage* img = findPicture(pics, n);
        if (!img) {
            error = "composite " + path + ": no picture " + n;
            return false;
        }
        blitOver(out, *img, 0, 0);
    }
    if (shopPage >= 0) shopLabels(out, shopPage == 1);
    return sheet_savePng(out, path, error);
}

// The help screen's whole scroll content as the code stacks it: the close
// button, page B and page A from the bottom, 50 points apart, over the
// background (repeated down the content).
bool writeHelp(const std::vector<SheetPicture>& pics, const std::string& path, std::string& error) {
    const SheetImage *bg = findPicture(pics, "p14-01.png"), *a = findPicture(pics, "p14-02.png"),
                     *bp = findPicture(pics, "p14-03.png"), *m = findPicture(pics, "p14-05.png");
    int mx = 0, my = 0, mw = 0, mh = 0;
    if (!bg || !a || !bp || !m || !sheet_trimBox(*m, mx, my, mw, mh)) {
        error = "composite " + path + ": help pictures missing";
        return false;
    }
    const int hM = mh / 2, hB = bp->height / 2, hA = a->height / 2;
    const int height = 2 * (hM + hB + hA + 100);
    SheetImage out = backdrop(height);
    for (int y = 0; y < height; y += kH) blitOver(out, *bg, 0, y);
    const int buttonY = hM + 50, bY = buttonY + hM + 50 + hB, aY = bY + hB + 50 + hA;  // centres, y up
    const int buttonX = kW / 2 + static_cast<int>(kW / 2.0 - 1.5 * mw);
    blitOver(out, *a, (kW - a->width) / 2, height - aY - hA);
    blitOver(out, *bp, (kW - bp->width) / 2, height - bY - hB);
    blitOver(out, sheet_crop(*m, mx, my, mw, mh), buttonX - mw / 2, height - buttonY - hM);
    return sheet_savePng(out, path, error);
}

bool writeComposites(const std::vector<SheetPicture>& pics, const std::string& dir, std::string& error) {
    const std::vector<std::string> packs = {"p10-04.png", "p10-05.png", "p10-06.png", "p10-07.png"};
    const std::vector<std::string> shop = joined({"p10-01.png", "p10-02.png"}, packs);
    const std::vector<std::string> lack = {"p12-01.png", "p12-02.png"};
    const std::vector<std::string> pause = {"p13-01.png", "p13-02.png", "p13-03.png", "p13-04.png",
                                            "p13-05.png", "p13-07.png", "p13-08.png"};
    return writeComposite(pics, joined(shop, {"p10-03.png"}), dir + "shop_coins.png", error, 0) &&
           writeComposite(pics, joined(shop, {"p10-08.png"}), dir + "shop_gems.png", error, 1) &&
           writeComposite(pics, joined(lack, {"p12-05.png", "p12-06.png"}), dir + "lack_coins.png", error) &&
           writeComposite(pics, joined(lack, {"p12-03.png", "p12-04.png"}), dir + "lack_gems.png", error) &&
           writeComposite(pics, pause, dir + "pause.png", error) &&
           writeComposite(pics, joined(pause, {"p13-06.png"}), dir + "pause_muted.png", error) &&
           writeComposite(pics, joined(lack, {"p13-09.png", "p13-10.png", "p13-11.png"}), dir + "confirm_skip.png", error) &&
           writeComposite(pics, joined(lack, {"p13-14.png", "p13-15.png"}), dir + "confirm_quit.png", error) &&
           writeComposite(pics, joined(lack, {"p13-16.png", "p13-10.png", "p13-11.png"}), dir + "confirm_restart.png", error) &&
           writeHelp(pics, dir + "help.png", error);
}

bool isHelp(const SheetPicture& p) { return p.name.rfind("p14-", 0) == 0; }

}  // namespace

std::vector<SheetPicture> artDialogs_pictures() {
    PictureList b;
    addShop(b);
    addLack(b);
    addConfirm(b);
    addPause(b);
    addHelp(b);
    return std::move(b.pics);
}

bool art_buildDialogs(const AssetsContext& ctx, std::string& error) {
    const std::vector<SheetPicture> pictures = artDialogs_pictures();
    std::vector<SheetPicture> dialogs, help;
    for (const SheetPicture& p : pictures) (isHelp(p) ? help : dialogs).push_back(p);
    std::string composites;
    if (!assets_makeDir(ctx.outDir, error) || !assets_compositesDir(ctx, composites, error)) return false;
    if (!sheet_packAndWrite(dialogs, ctx.outDir, "dialogs", ctx.written, error) ||
        !sheet_packAndWrite(help, ctx.outDir, "help", ctx.written, error))
        return false;
    return writeComposites(pictures, composites, error);
}
