// tools/art_draw.h - the small cairo helpers every group of screen art draws
// with: a drawing surface, colours, rounded rectangles, outlined fills, circles
// and stars. Internal to the asset builder.
#pragma once

#include <cairo.h>  // Required for: cairo_t and the drawing calls

#include <cmath>    // Required for: std::cos, std::sin

#include "sheet_packer.h"  // Required for: SheetImage, sheet_imageFromCairo

namespace artdraw {

inline constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;  // 0..255
};

inline void paintWith(cairo_t* cr, Rgb c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r / 255, c.g / 255, c.b / 255, alpha); }

// A cairo ARGB32 surface with round joins and DejaVu Sans Bold selected.
class Drawing {
public:
    Drawing(int w, int h) : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr_(cairo_create(surface_)) {
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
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
    SheetImage image() const { return sheet_imageFromCairo(surface_); }

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

inline void roundRect(cairo_t* cr, double cx, double cy, double w, double h, double r) {
    const double x = cx - w / 2, y = cy - h / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

inline void outlined(cairo_t* cr, Rgb fill, Rgb line, double width) {
    paintWith(cr, fill);
    cairo_fill_preserve(cr);
    paintWith(cr, line);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

inline void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
}

inline void starPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
    for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + kPi * i / 5, r = i % 2 ? inner : outer;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

}  // namespace artdraw
