// tools/art_draw.h - the drawing kit every group of the builder's art shares:
// a drawing surface, the turn from layout numbers (y up) to cairo's rows
// (y down), outlined shapes, the coin, gem and heart icons, captions, the
// list a group's pictures are drawn into, and the blit the review composites
// are stacked with. Colours come from art_palette.h.
//
// Coordinates are canvas pixels with y DOWN (cairo's way) unless a name says
// otherwise; the layout constants of the art headers are y UP and go through
// down(). Internal to the asset builder.
//
// Sections:
//   [SECTION] Surface and coordinates
//   [SECTION] Shapes
//   [SECTION] Pieces of the panels and dialogs
//   [SECTION] Icons
//   [SECTION] Captions
//   [SECTION] Picture lists
//   [SECTION] Composites
//
//   artdraw::PictureList list;
//   list.layout("p4-00.png", [](cairo_t* cr) { artdraw::heartIcon(cr, 300, artdraw::down(650), 26); });
#pragma once

#include <cairo.h>  // Required for: cairo_t and the drawing calls

#include <functional>  // Required for: std::function (picture bodies)
#include <string>      // Required for: picture names
#include <vector>      // Required for: std::vector

#include "art_palette.h"   // Required for: Rgb and the colours
#include "sheet_packer.h"  // Required for: SheetImage, SheetPicture, sheet_imageFromCairo

namespace artdraw {

inline constexpr double kPi = 3.14159265358979323846;

// [SECTION] [SECTION] Surface and coordinates
inline constexpr int kCanvasW = 1280, kCanvasH = 720;  // the design canvas of a screen's layout pictures

inline double down(double yUp, double canvasH = kCanvasH) {
    return canvasH - yUp;
}  // a layout y (up from the bottom) as a cairo row
inline void paintWith(cairo_t* cr, Rgb c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r / 255, c.g / 255, c.b / 255, alpha);
}
inline Rgb scaled(Rgb c, double k) { return {c.r * k, c.g * k, c.b * k}; }  // darker below 1

// A cairo ARGB32 surface, transparent, with round joins, the given line cap
// and DejaVu Sans Bold selected.
class Drawing {
public:
    Drawing(int w, int h, cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr_(cairo_create(surface_)) {
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr_, cap);
        cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    }
    ~Drawing() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    SheetImage image() const { return sheet_imageFromCairo(surface_); }  // the straight-alpha copy

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// [SECTION] [SECTION] Shapes (paths; outlined() and the pieces paint)
void roundRect(cairo_t* cr, double cx, double cy, double w, double h, double r);  // a rounded rectangle centred on (cx, cy); r is cut to half the shorter side
void circle(cairo_t* cr, double cx, double cy, double r);                      // a new sub-path: the circle
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner);  // a five-pointed star, one point straight up
void heartPath(cairo_t* cr, double cx, double cy, double s);  // a heart about 2s wide and 1.9s high, centred on (cx, cy)
void outlined(cairo_t* cr, Rgb fill, Rgb line = kInk, double width = 4);  // fills the current path, then strokes it (the path is used up)
void inkedStroke(cairo_t* cr, Rgb colour, double outer, double inner, Rgb edge = kInk);  // strokes the current path in the edge colour `outer` wide, then in colour `inner` wide: a line with a dark edge (the path is used up)

// [SECTION] [SECTION] Pieces of the panels and dialogs, centred on (cx, cy)
// How a piece sets its caption: the font size per pixel of the piece's
// height, and the width kept free of text at the sides together.
struct PieceText {
    double sizePerHeight;
    double sideRoom;
};

void panel(cairo_t* cr, double cx, double cy, double w, double h);  // a framed panel: dark outline, body, lighter inner rim
void slot(cairo_t* cr, double cx, double cy, double w, double h);  // a dark holder for a printed number
void ribbon(cairo_t* cr, double cx, double cy, double w, double h, Rgb body, const char* text, PieceText look);  // a banner with folded ends; text (unless null) in its middle
void button(cairo_t* cr, double cx, double cy, double w, double h, Rgb body, const char* text,
            PieceText look);  // a rounded button with a darker bottom lip; text (unless null) on it

// [SECTION] [SECTION] Icons, centred on (cx, cy)
void shine(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha);  // a white oval tilted up-left (radii rx, ry): the highlight of a round thing
void heartIcon(cairo_t* cr, double cx, double cy, double s);  // the red heart with a shine, about 2s wide
void coinIcon(cairo_t* cr, double cx, double cy, double r);   // a gold coin with a star, radius r
void gemIcon(cairo_t* cr, double cx, double cy, double r);    // a cut cyan gem about 2r wide
void soundOffSlash(cairo_t* cr, double cx, double cy, double half, double outer,
                   double inner);  // the red ink-edged slash over a sound button, top left to bottom right, `half` each way; widths as inkedStroke

// [SECTION] [SECTION] Captions
enum class Align { Centre, Left };

// How a caption is set; the defaults are the screens' captions.
struct TextLook {
    double maxW = 1e9;            // pixels: a wider text shrinks to fit
    Align align = Align::Centre;  // (x, y) is the ink centre, or the middle of the ink's left end
    double outline = -1;          // outline width in pixels; below 0: max(2.5, size * outlinePerSize); 0: none
    double outlinePerSize = 0.13;
    bool snap = true;  // the pen starts on a whole pixel
};

void caption(cairo_t* cr, const char* text, double x, double y, double size, Rgb fill,
             const TextLook& look);  // bold text with a dark outline, in the face the Drawing selected
inline void caption(cairo_t* cr, const char* text, double x, double y, double size, Rgb fill, double maxW = 1e9,
                    Align align = Align::Centre) {
    caption(cr, text, x, y, size, fill, TextLook{.maxW = maxW, .align = align});
}

// [SECTION] [SECTION] Picture lists
// A group's pictures in the order they are packed.
struct PictureList {
    std::vector<SheetPicture> pics;

    void layout(const std::string& frame, const std::function<void(cairo_t*)>& body, int w = kCanvasW,
                int h = kCanvasH);  // drawn at its place on the canvas; trimmed when packed
    void plain(const std::string& frame, int w, int h, const std::function<void(cairo_t*)>& body);  // packed whole
    void background(const std::string& frame, int w, int h, const std::function<void(cairo_t*)>& body);  // packed whole on a page of its own
    void marker(const std::string& frame, double x, double y);  // a 4x4 layout mark centred on (x, y): only its position is read
};

const SheetImage* findPicture(const std::vector<SheetPicture>& pics, const std::string& name);  // nullptr when no picture has the name

// [SECTION] [SECTION] Composites
// Straight-alpha "over" of src onto dst with its top-left at (x, y), stretched
// to w x h (nearest sample; -1: the source's size), optionally mirrored left
// to right and faded; what falls outside dst is cut. dst's alpha becomes the
// larger of the two.
void blitOver(SheetImage& dst, const SheetImage& src, int x, int y, int w = -1, int h = -1, bool mirror = false, double fade = 1.0);

std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& then);  // the frames of a composite: a list several share, then its own

}  // namespace artdraw
