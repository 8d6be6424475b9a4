// balance_plot.cpp - the balance run's PNG (see balance_plot.h).
//
// Index of this file:
//   [SECTION] Checking the input
//   [SECTION] Layout and drawing kit
//   [SECTION] Panels
//   [SECTION] Legends
//   [SECTION] balance_plot
#include "balance_plot.h"

#include <cairo.h>  // Required for: the image surface, paths, toy text, PNG writing

#include <algorithm>  // Required for: std::max
#include <cmath>      // Required for: std::isnan, std::round
#include <cstdio>     // Required for: std::snprintf (rates in messages)
#include <iterator>   // Required for: std::size
#include <numbers>    // Required for: std::numbers::pi

// [SECTION] Checking the input

namespace {

constexpr int kLevelsPerChapter = 45;  // as the world map's chapters

std::string number(double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%g", v);
    return s;
}

// Why `rates` cannot be one of a model's series over the levels of `in`, or "".
std::string ratesFault(const BalancePlotInput& in, const std::vector<double>& rates, const std::string& what) {
    if (rates.size() != in.modes.size())
        return what + " has " + std::to_string(rates.size()) + " levels, the modes " + std::to_string(in.modes.size());
    for (size_t i = 0; i < rates.size(); ++i) {
        if (!std::isnan(rates[i]) && !(rates[i] >= 0 && rates[i] <= 1))
            return what + " of level " + std::to_string(in.from + int(i)) + " is " + number(rates[i]) + ", not 0..1";
    }
    return "";
}

// Why the chapters or modes cannot be drawn over levels from..last, or "".
std::string rangeFault(const BalancePlotInput& in, int last) {
    for (size_t i = 0; i < in.modes.size(); ++i) {
        const char m = in.modes[i];
        if (m != 't' && m != 'c' && m != 'm')
            return "mode '" + std::string(1, m) + "' of level " + std::to_string(in.from + int(i)) +
                   " is none of t (time), c (count), m (moving)";
    }
    int previous = in.from - 1;
    for (int start : in.chapterStarts) {
        if (start <= previous || start > last)
            return "chapter start " + std::to_string(start) + " is out of order or outside levels " +
                   std::to_string(in.from) + "-" + std::to_string(last);
        previous = start;
    }
    return "";
}

// Why `in` does not make a plot, or "".
std::string inputFault(const BalancePlotInput& in) {
    if (in.curves.empty()) return "no player model to plot";
    if (in.modes.empty()) return "no levels to plot (the range is empty)";
    if (in.from < 1) return "the first level is " + std::to_string(in.from) + ", levels count from 1";
    for (const BalanceCurve& c : in.curves) {
        std::string fault = ratesFault(in, c.winRate, "the win rate of model '" + c.model + "'");
        if (fault.empty()) fault = ratesFault(in, c.threeStarRate, "the three-star rate of model '" + c.model + "'");
        if (!fault.empty()) return fault;
    }
    return rangeFault(in, in.from + int(in.modes.size()) - 1);
}

// [SECTION] Layout and drawing kit

constexpr int kW = 1600, kH = 900;              // pixels of the picture
constexpr double kLeft = 96, kRight = kW - 24;  // the panels' x extent
constexpr double kPanelTop[2] = {72, 476};      // win rate, three-star rate
constexpr double kPanelH = 340, kBandH = 10;    // the mode band sits right under a panel
constexpr const char* kPanelTitle[2] = {"Win rate", "Three-star rate"};
constexpr double kCurveWidth = 2.2, kChapterWidth = 2;  // line widths in pixels

struct Rgb {
    double r, g, b;
};
constexpr Rgb kInk{0.16, 0.16, 0.18}, kAxis{0.55, 0.55, 0.58}, kGridMajor{0.84, 0.84, 0.86},
    kGridMinor{0.93, 0.93, 0.94}, kChapter{0.36, 0.36, 0.50};
// Okabe-Ito's colours, told apart with most kinds of colour blindness.
constexpr Rgb kModelColour[] = {{0.00, 0.45, 0.70}, {0.84, 0.37, 0.00}, {0.00, 0.62, 0.45}, {0.80, 0.47, 0.65},
                                {0.34, 0.71, 0.91}, {0.90, 0.62, 0.00}, {0.10, 0.10, 0.10}, {0.60, 0.60, 0.60}};
constexpr Rgb kModeColour[3] = {{0.96, 0.74, 0.38}, {0.52, 0.78, 0.68}, {0.70, 0.57, 0.84}};  // t, c, m
constexpr const char* kModeName[3] = {"time", "count", "moving"};

Rgb modelColour(size_t i) { return kModelColour[i % std::size(kModelColour)]; }  // repeats after eight models
int modeIndex(char m) { return m == 't' ? 0 : m == 'c' ? 1 : 2; }
void paint(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

enum class Align { Left, Centre, Right };
struct Font {
    double size;
    Rgb colour = kInk;
    Align align = Align::Left;  // the baseline starts, centres or ends at the given x
    bool bold = false;
};

// Text on the baseline y in DejaVu Sans; returns its width.
double text(cairo_t* cr, const std::string& s, double x, double y, const Font& f) {
    const cairo_font_weight_t weight = f.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL;
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, weight);
    cairo_set_font_size(cr, f.size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    const double w = ext.x_advance;
    cairo_move_to(cr, f.align == Align::Left ? x : f.align == Align::Centre ? x - w / 2 : x - w, y);
    paint(cr, f.colour);
    cairo_show_text(cr, s.c_str());
    return w;
}

// Where the levels sit: level from + i fills the slot [edge(i), edge(i + 1)).
struct Axis {
    int from, levels;
    double edge(double i) const { return kLeft + (kRight - kLeft) * i / levels; }
    double centre(int i) const { return edge(i + 0.5); }
    double y(int panel, double rate) const { return kPanelTop[panel] + kPanelH * (1 - rate); }
    int tickStep() const {  // the smallest round step that labels at most 12 levels
        for (int step : {1, 2, 5, 10, 25, 50, 100, 250}) {
            if (levels / step <= 12) return step;
        }
        return 500;
    }
};

// [SECTION] Panels

// The panel's frame: grid every 10 % (labelled every 20 %), the rotated title,
// vertical grid and labelled ticks under the band at every tick step.
void drawFrame(cairo_t* cr, const Axis& ax, int panel) {
    const double top = kPanelTop[panel], bottom = top + kPanelH;
    cairo_set_line_width(cr, 1);
    for (int p = 0; p <= 100; p += 10) {
        const double y = std::round(ax.y(panel, p / 100.0)) + 0.5;
        paint(cr, p % 20 ? kGridMinor : kGridMajor);
        cairo_move_to(cr, kLeft, y);
        cairo_line_to(cr, kRight, y);
        cairo_stroke(cr);
        if (p % 20 == 0) text(cr, std::to_string(p) + " %", kLeft - 8, y + 4.5, {.size = 13, .align = Align::Right});
    }
    const int step = ax.tickStep();
    for (int level = (ax.from + step - 1) / step * step; level < ax.from + ax.levels; level += step) {
        const double x = std::round(ax.centre(level - ax.from)) + 0.5;
        paint(cr, kGridMinor);
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x, bottom);
        cairo_stroke(cr);
        paint(cr, kAxis);
        cairo_move_to(cr, x, bottom + kBandH);
        cairo_line_to(cr, x, bottom + kBandH + 5);
        cairo_stroke(cr);
        text(cr, std::to_string(level), x, bottom + kBandH + 20, {.size = 13, .align = Align::Centre});
    }
    paint(cr, kAxis);
    cairo_rectangle(cr, kLeft + 0.5, top + 0.5, kRight - kLeft - 1, kPanelH);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, 34, top + kPanelH / 2);
    cairo_rotate(cr, -std::numbers::pi / 2);
    text(cr, kPanelTitle[panel], 0, 0, {.size = 16, .align = Align::Centre, .bold = true});
    cairo_restore(cr);
}

// Each level's mode as a slot of colour in the band under the panel.
void drawModes(cairo_t* cr, const Axis& ax, int panel, const std::string& modes) {
    const double y = kPanelTop[panel] + kPanelH;
    for (int i = 0; i < ax.levels; ++i) {
        paint(cr, kModeColour[modeIndex(modes[i])]);
        const double x0 = std::round(ax.edge(i)), x1 = std::round(ax.edge(i + 1));
        cairo_rectangle(cr, x0, y, std::max(1.0, x1 - x0), kBandH);
        cairo_fill(cr);
    }
}

// A line at each chapter start through the panel and its band; above the top
// panel each chapter's number (the one `from` lies in too, when it began
// before), unless the previous number is in the way.
void drawChapters(cairo_t* cr, const Axis& ax, int panel, const std::vector<int>& starts) {
    const bool inside = starts.empty() || starts.front() > ax.from;      // `from` is not a chapter's first level
    int chapter = (ax.from - 1) / kLevelsPerChapter + (inside ? 2 : 1);  // the first start's number
    double freeFrom = 0;
    const auto label = [&](double x, int number) {
        if (panel != 0 || x + 5 < freeFrom) return;
        const std::string s = "Chapter " + std::to_string(number);
        freeFrom = x + 5 + text(cr, s, x + 5, kPanelTop[0] - 6, {.size = 13, .colour = kChapter, .bold = true}) + 8;
    };
    if (inside) label(kLeft, chapter - 1);
    for (int start : starts) {
        const double x = std::round(ax.edge(start - ax.from));
        paint(cr, kChapter);
        cairo_set_line_width(cr, kChapterWidth);
        cairo_move_to(cr, x, kPanelTop[panel] - (panel == 0 ? 18 : 0));
        cairo_line_to(cr, x, kPanelTop[panel] + kPanelH + kBandH);
        cairo_stroke(cr);
        label(x, chapter++);
    }
}

// One model's rates as polylines; NaN ends a line, a lone level is a dot.
void drawCurve(cairo_t* cr, const Axis& ax, int panel, const std::vector<double>& rates, Rgb c) {
    const auto known = [&](int i) { return i >= 0 && i < ax.levels && !std::isnan(rates[i]); };
    paint(cr, c);
    cairo_set_line_width(cr, kCurveWidth);
    for (int i = 0; i < ax.levels; ++i) {
        if (!known(i)) continue;
        if (known(i - 1)) {
            cairo_line_to(cr, ax.centre(i), ax.y(panel, rates[i]));
        } else {
            cairo_move_to(cr, ax.centre(i), ax.y(panel, rates[i]));
        }
    }
    cairo_stroke(cr);
    for (int i = 0; i < ax.levels; ++i) {
        if (known(i) && !known(i - 1) && !known(i + 1)) {
            cairo_arc(cr, ax.centre(i), ax.y(panel, rates[i]), kCurveWidth * 1.2, 0, 2 * std::numbers::pi);
            cairo_fill(cr);
        }
    }
}

// [SECTION] Legends

// The models' colours, right-aligned on the title's line.
void drawModelLegend(cairo_t* cr, const std::vector<BalanceCurve>& curves) {
    double x = kRight;
    for (size_t i = curves.size(); i-- > 0;) {
        x -= text(cr, curves[i].model, x, 36, {.size = 15, .align = Align::Right, .bold = true});
        paint(cr, modelColour(i));
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, x - 34, 31);
        cairo_line_to(cr, x - 8, 31);
        cairo_stroke(cr);
        x -= 34 + 24;
    }
}

// The modes' colours at the bottom right, and the level axis' name.
void drawModeLegend(cairo_t* cr) {
    const double y = kH - 18;
    text(cr, "Level", (kLeft + kRight) / 2, y, {.size = 14, .align = Align::Centre, .bold = true});
    double x = kRight;
    for (int m = 2; m >= 0; --m) {
        x -= text(cr, kModeName[m], x, y, {.size = 13, .align = Align::Right});
        paint(cr, kModeColour[m]);
        cairo_rectangle(cr, x - 22, y - 10, 16, 10);
        cairo_fill(cr);
        x -= 22 + 18;
    }
    text(cr, "mode band:", x, y, {.size = 13, .align = Align::Right});
}

// The whole picture; the curves come last so that nothing hides them.
void drawPlot(cairo_t* cr, const BalancePlotInput& in) {
    const Axis ax{in.from, int(in.modes.size())};
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const int last = in.from + ax.levels - 1;
    const std::string title = "Balance: levels " + std::to_string(in.from) + "-" + std::to_string(last);
    text(cr, title, kLeft, 36, {.size = 20, .bold = true});
    drawModelLegend(cr, in.curves);
    for (int panel = 0; panel < 2; ++panel) {
        drawFrame(cr, ax, panel);
        drawModes(cr, ax, panel, in.modes);
        drawChapters(cr, ax, panel, in.chapterStarts);
        for (size_t i = 0; i < in.curves.size(); ++i) {
            const BalanceCurve& c = in.curves[i];
            drawCurve(cr, ax, panel, panel == 0 ? c.winRate : c.threeStarRate, modelColour(i));
        }
    }
    drawModeLegend(cr);
}

}  // namespace

// [SECTION] balance_plot

bool balance_plot(const BalancePlotInput& input, const std::string& pngPath, std::string& error) {
    error = pngPath.empty() ? "no file name for the plot" : inputFault(input);
    if (!error.empty()) return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
    cairo_t* cr = cairo_create(surface);
    drawPlot(cr, input);
    const cairo_status_t drawn = cairo_status(cr);  // e.g. a model name that is not UTF-8
    const cairo_status_t written = drawn ? drawn : cairo_surface_write_to_png(surface, pngPath.c_str());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (drawn) error = std::string("cannot draw the plot: ") + cairo_status_to_string(drawn);
    else if (written) error = "cannot write the plot to " + pngPath + ": " + cairo_status_to_string(written);
    return error.empty();
}
