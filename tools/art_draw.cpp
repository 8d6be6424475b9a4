// tools/art_draw.cpp - the shared drawing kit (see art_draw.h).
#include "art_draw.h"

#include <algorithm>  // Required for: std::min, std::max
#include <cmath>      // Required for: std::cos, std::sin, std::round
#include <cstdint>    // Required for: uint8_t

namespace artdraw {

// [SECTION] [SECTION] Shapes
void roundRect(cairo_t* cr, double cx, double cy, double w, double h, double r) {
    const double x = cx - w / 2, y = cy - h / 2;
    // A radius over half the shorter side would make neighbouring arcs overlap, so it is capped: a
    // 100 x 20 box asked for 34 gets 10 and becomes a pill.
    r = std::min(r, std::min(w, h) / 2);
    // cairo_arc joins itself to the current point with a line. The new sub-path prevents a stray
    // line from earlier drawing, while the next three arcs use that joining to get their straight
    // edges.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
    // Ten points 36 degrees apart alternate between outer and inner radius. With y down, -kPi / 2
    // points up, so the first tip stands on top.
    for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + kPi * i / 5, r = i % 2 ? inner : outer;
        const double px = cx + r * std::cos(a), py = cy + r * std::sin(a);
        if (i == 0) cairo_move_to(cr, px, py);
        else cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
}

void heartPath(cairo_t* cr, double cx, double cy, double s) {
    // Starts at the bottom tip, climbs the left side to the dip at cy - 0.5 * s, then mirrors back
    // down; the shape is 2 * s wide.
    cairo_move_to(cr, cx, cy + 0.95 * s);
    cairo_curve_to(cr, cx - 0.5 * s, cy + 0.5 * s, cx - s, cy + 0.1 * s, cx - s, cy - 0.4 * s);
    cairo_curve_to(cr, cx - s, cy - 1.05 * s, cx - 0.2 * s, cy - 1.05 * s, cx, cy - 0.5 * s);
    cairo_curve_to(cr, cx + 0.2 * s, cy - 1.05 * s, cx + s, cy - 1.05 * s, cx + s, cy - 0.4 * s);
    cairo_curve_to(cr, cx + s, cy + 0.1 * s, cx + 0.5 * s, cy + 0.5 * s, cx, cy + 0.95 * s);
    cairo_close_path(cr);
}

void outlined(cairo_t* cr, Rgb fill, Rgb line, double width) {
    paintWith(cr, fill);
    // The path must survive the fill for the stroke to follow it. The line straddles the edge, so
    // the ink reaches width / 2 beyond the shape.
    cairo_fill_preserve(cr);
    paintWith(cr, line);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void inkedStroke(cairo_t* cr, Rgb colour, double outer, double inner, Rgb edge) {
    // The wide edge goes down first and the narrower colour covers its middle, leaving a rim of
    // (outer - inner) / 2 per side: 16 and 9 give 3.5. Line caps are the caller's to set.
    paintWith(cr, edge);
    cairo_set_line_width(cr, outer);
    cairo_stroke_preserve(cr);
    paintWith(cr, colour);
    cairo_set_line_width(cr, inner);
    cairo_stroke(cr);
}

// [SECTION] [SECTION] Pieces of the panels and dialogs
void panel(cairo_t* cr, double cx, double cy, double w, double h) {
    roundRect(cr, cx, cy, w, h, 34);
    outlined(cr, kPanel, kInk, 6);
    roundRect(cr, cx, cy, w - 24, h - 24, 24);
    paintWith(cr, kPanelLight);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void slot(cairo_t* cr, double cx, double cy, double w, double h) {
    roundRect(cr, cx, cy, w, h, std::min(h / 2, 16.0));
    outlined(cr, kSlot, kInk, 3);
}

void ribbon(cairo_t* cr, double cx, double cy, double w, double h, Rgb body, const char* text, PieceText look) {
    const Rgb tail = scaled(body, 0.7);
    for (int side : {-1, 1}) {
        const double ex = cx + side * w / 2;
        // The tails come before the body, which hides their inner ends. At w = 420 the body ends
        // 190 from the centre and the tails run from 170 to 230, notched at 210.
        cairo_move_to(cr, ex - side * 40, cy - h / 2 + 14);
        cairo_line_to(cr, ex + side * 20, cy - h / 2 + 14);
        cairo_line_to(cr, ex, cy + 8);
        cairo_line_to(cr, ex + side * 20, cy + h / 2);
        cairo_line_to(cr, ex - side * 40, cy + h / 2);
        cairo_close_path(cr);
        outlined(cr, tail, kInk, 4);
    }
    roundRect(cr, cx, cy - 6, w - 40, h - 12, 14);
    outlined(cr, body, kInk, 5);
    if (text) caption(cr, text, cx, cy - 6, h * look.sizePerHeight, kWhite, w - look.sideRoom);
}

void button(cairo_t* cr, double cx, double cy, double w, double h, Rgb body, const char* text, PieceText look) {
    roundRect(cr, cx, cy, w, h, h * 0.35);
    outlined(cr, scaled(body, 0.6), kInk, 5);
    // The bright face leaves 4 pixels of the dark base showing at the top and 12 at the bottom,
    // which reads as a raised key; the caption is centred on this face, not on the base.
    roundRect(cr, cx, cy - 4, w - 10, h - 16, h * 0.3);
    paintWith(cr, body);
    cairo_fill(cr);
    roundRect(cr, cx, cy - h * 0.25, w - 34, h * 0.16, h * 0.08);
    paintWith(cr, kWhite, 0.35);
    cairo_fill(cr);
    if (text) caption(cr, text, cx, cy - 4, h * look.sizePerHeight, kWhite, w - look.sideRoom);
}

// [SECTION] [SECTION] Icons
void shine(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -kPi / 4);
    cairo_scale(cr, rx, ry);
    circle(cr, 0, 0, 1);
    // The path keeps its ellipse because cairo transforms points as they are added. Restoring only
    // resets the matrix for later drawing. Neither radius may be zero, since cairo rejects a scale
    // that cannot be inverted.
    cairo_restore(cr);
    paintWith(cr, kWhite, alpha);
    cairo_fill(cr);
}

void heartIcon(cairo_t* cr, double cx, double cy, double s) {
    heartPath(cr, cx, cy, s);
    outlined(cr, kRed, kInk, std::max(2.5, s * 0.12));
    shine(cr, cx - 0.5 * s, cy - 0.45 * s, 0.22 * s, 0.13 * s, 0.7);
}

void coinIcon(cairo_t* cr, double cx, double cy, double r) {
    circle(cr, cx, cy, r);
    outlined(cr, kGold, kInk, 3);
    circle(cr, cx, cy, r * 0.62);
    paintWith(cr, kGoldDark);
    cairo_set_line_width(cr, std::max(2.0, r * 0.14));
    cairo_stroke(cr);
    starPath(cr, cx, cy, r * 0.4, r * 0.18);
    paintWith(cr, kGoldDark);
    cairo_fill(cr);
}

void gemIcon(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx - r, cy - 0.35 * r);
    cairo_line_to(cr, cx - 0.5 * r, cy - 0.85 * r);
    cairo_line_to(cr, cx + 0.5 * r, cy - 0.85 * r);
    cairo_line_to(cr, cx + r, cy - 0.35 * r);
    cairo_line_to(cr, cx, cy + r);
    cairo_close_path(cr);
    outlined(cr, kCyan, kInk, 3);
    // outlined() has consumed the outline path, so the facet lines begin a fresh one and share a
    // single stroke.
    cairo_move_to(cr, cx - r, cy - 0.35 * r);
    cairo_line_to(cr, cx + r, cy - 0.35 * r);
    cairo_move_to(cr, cx - 0.35 * r, cy - 0.35 * r);
    cairo_line_to(cr, cx, cy + r);
    cairo_line_to(cr, cx + 0.35 * r, cy - 0.35 * r);
    paintWith(cr, {20, 130, 190});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void soundOffSlash(cairo_t* cr, double cx, double cy, double half, double outer, double inner) {
    // Round caps add outer / 2 past each end, so half 30 with outer 16 reaches 38 from the centre
    // in all four directions.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx - half, cy - half);
    cairo_line_to(cr, cx + half, cy + half);
    inkedStroke(cr, kRed, outer, inner);
}

// [SECTION] [SECTION] Captions
void caption(cairo_t* cr, const char* text, double x, double y, double size, Rgb fill, const TextLook& look) {
    cairo_text_extents_t e;
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, text, &e);
    // Text that is too wide shrinks in proportion: 300 wide against a maxW of 270 turns size 34
    // into 30.6. It is then measured again because the placement below needs the new bearings.
    // maxW must be above zero.
    if (e.width > look.maxW) {
        size *= look.maxW / e.width;
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text, &e);
    }
    const double left = look.align == Align::Centre ? x - e.width / 2 : x;
    // y is the middle of the ink, not the baseline, so captions with different letters may sit on
    // different baselines. With height 24 and y_bearing -24, y = 100 puts the baseline at 112.
    if (look.snap) cairo_move_to(cr, std::round(left - e.x_bearing), std::round(y - e.y_bearing - e.height / 2));
    else cairo_move_to(cr, left - e.x_bearing, y - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, text);
    // Zero or more is taken as the exact width, and zero means no outline; a negative value
    // derives it from the size after shrinking.
    const double outline = look.outline >= 0 ? look.outline : std::max(2.5, size * look.outlinePerSize);
    if (outline > 0) {
        paintWith(cr, kInk);
        cairo_set_line_width(cr, outline);
        // Stroking before filling lets the fill cover the inner half of the outline, so thin
        // letters keep their full weight.
        cairo_stroke_preserve(cr);
    }
    paintWith(cr, fill);
    cairo_fill(cr);
}

// [SECTION] [SECTION] Picture lists
void PictureList::layout(const std::string& frame, const std::function<void(cairo_t*)>& body, int w, int h) {
    Drawing d(w, h);
    body(d.cr());
    pics.push_back({frame, d.image(), true});
}

void PictureList::plain(const std::string& frame, int w, int h, const std::function<void(cairo_t*)>& body) {
    Drawing d(w, h);
    body(d.cr());
    pics.push_back({frame, d.image(), false});
}

void PictureList::background(const std::string& frame, int w, int h, const std::function<void(cairo_t*)>& body) {
    plain(frame, w, h, body);
    pics.back().ownPage = true;
}

void PictureList::marker(const std::string& frame, double x, double y) {
    // Capturing by reference is sound because layout() runs the body before it returns. The square
    // is centred so that its ink box has its middle at (x, y).
    layout(frame, [&](cairo_t* cr) {
        cairo_rectangle(cr, x - 2, y - 2, 4, 4);
        paintWith(cr, kWhite);
        cairo_fill(cr);
    });
}

// The result points into pics and is valid only while that vector stays unchanged. The first of
// equal names wins, and callers must handle null.
const SheetImage* findPicture(const std::vector<SheetPicture>& pics, const std::string& name) {
    for (const SheetPicture& p : pics)
        if (p.name == name) return &p.image;
    return nullptr;
}

// [SECTION] [SECTION] Composites
void blitOver(SheetImage& dst, const SheetImage& src, int x, int y, int w, int h, bool mirror, double fade) {
    if (w < 0) w = src.width;
    if (h < 0) h = src.height;
    for (int oy = std::max(0, y); oy < std::min(dst.height, y + h); ++oy)
        for (int ox = std::max(0, x); ox < std::min(dst.width, x + w); ++ox) {
            // Nearest-pixel scaling, measured from the unclipped x: with x = -5 and no scaling,
            // the first visible column samples source column 5.
            int sx = static_cast<int>((ox - x) * static_cast<long>(src.width) / w);
            const int sy = static_cast<int>((oy - y) * static_cast<long>(src.height) / h);
            if (mirror) sx = src.width - 1 - sx;
            const uint8_t* s = &src.rgba[(static_cast<size_t>(sy) * src.width + sx) * 4];
            uint8_t* o = &dst.rgba[(static_cast<size_t>(oy) * dst.width + ox) * 4];
            const int a = static_cast<int>(s[3] * fade);
            // Source colours are blended as straight, not premultiplied, alpha, and 127 rounds the
            // division: 200 at alpha 128 over 18 gives 109. A fade above 1 could push a past 255.
            for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>((s[k] * a + o[k] * (255 - a) + 127) / 255);
            o[3] = static_cast<uint8_t>(std::max<int>(o[3], a));
        }
}

// Taking first by value leaves the caller's list intact, so one base list can serve several
// composites. Order matters, as later names are drawn on top.
std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

}  // namespace artdraw
