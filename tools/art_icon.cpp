// tools/art_icon.cpp - the desktop emblem (see art_icon.h). One drawing, in
// units of a 256-pixel square, serves every PNG size and the SVG: the
// outlines scale with the picture, so the small sizes keep the same look.
#include "art_icon.h"

#include <cairo-svg.h>  // Required for: cairo_svg_surface_create_for_stream

#include <cmath>  // Required for: std::cos, std::sin

#include "art_draw.h"  // Required for: artdraw::Drawing, panel, circle, outlined, shine, starPath

namespace {

using artdraw::Rgb;

constexpr double kUnits = 256;   // the drawing's square, in its own units
constexpr double kBubbleR = 34;  // a bubble's radius
constexpr double kCentreX = 128, kCentreY = 132;

// Centre, then the ring of six from the top right, clockwise: as on the board,
// each neighbour sits one cell step away at a multiple of 60 degrees.
constexpr int kColours[7] = {2, 3, 6, 4, 1, 5, 0};

void bubble(cairo_t* cr, double cx, double cy, Rgb base) {
    artdraw::circle(cr, cx, cy, kBubbleR);
    artdraw::outlined(cr, base, artdraw::scaled(base, 0.55), 6);
    artdraw::shine(cr, cx - 13, cy - 15, 11, 6, 0.65);
}

// The emblem in kUnits x kUnits units: the panel, the cluster, and a gold
// spark where a bubble pops.
void drawEmblem(cairo_t* cr) {
    artdraw::panel(cr, kUnits / 2, kUnits / 2, kUnits - 16, kUnits - 16);
    const double step = 2 * kBubbleR - 2;  // the rims overlap a little, as packed bubbles do on the board
    for (int i = 0; i < 7; ++i) {
        const double a = artdraw::kPi / 3 * (i - 2);  // i = 1: up and to the right
        const double x = i == 0 ? kCentreX : kCentreX + step * std::cos(a);
        const double y = i == 0 ? kCentreY : kCentreY + step * std::sin(a);
        bubble(cr, x, y, artdraw::kBubbleColours[kColours[i]]);
    }
    artdraw::starPath(cr, 214, 42, 26, 11);
    artdraw::outlined(cr, artdraw::kGold, artdraw::kInk, 5);
}

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// cairo numbers the drawing's group with a count of every surface the process
// made before it; one fixed name keeps the file the same on every build.
void nameGroup(std::string& svg) {
    const std::string mark = "<g id=\"surface";
    const size_t at = svg.find(mark);
    if (at == std::string::npos) return;
    const size_t end = svg.find('"', at + mark.size());
    if (end != std::string::npos) svg.replace(at, end - at, "<g id=\"emblem");
}

}  // namespace

SheetImage artIcon_picture(int side) {
    artdraw::Drawing d(side, side);
    cairo_scale(d.cr(), side / kUnits, side / kUnits);
    drawEmblem(d.cr());
    return d.image();
}

bool artIcon_svg(std::string& svg, std::string& error) {
    svg.clear();
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(appendTo, &svg, kUnits, kUnits);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    drawEmblem(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);  // writes the document's end
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status == CAIRO_STATUS_SUCCESS) {
        nameGroup(svg);
        return true;
    }
    error = std::string("the SVG icon: ") + cairo_status_to_string(status);
    return false;
}

bool art_buildIcons(const AssetsContext& ctx, std::string& error) {
    const std::string dir = ctx.outDir + "../icons/";
    if (!assets_makeDir(dir, error)) return false;
    for (const int side : ARTICON_SIDES)
        if (!sheet_savePng(artIcon_picture(side), dir + "hexpop-" + std::to_string(side) + ".png", error)) return false;
    if (!sheet_savePng(artIcon_picture(ARTICON_WINDOW_SIDE), ctx.outDir + ARTICON_WINDOW_FILE, error)) return false;
    if (ctx.written) ctx.written->push_back(ARTICON_WINDOW_FILE);
    std::string svg;
    return artIcon_svg(svg, error) && assets_writeFile(dir + "hexpop.svg", svg, error);
}
