// fonts.cpp - the bitmap fonts fonts/e-32.fnt, e-64.fnt and e-128.fnt.
//
// Each font is DejaVu Sans Bold drawn by cairo in white, one page per font,
// written as an AngelCode BMFont text file plus its page PNG
// ("fonts/e-32_0.png": the "_0" keeps page names apart from picture names).
// The glyphs are white so that a label's tint comes out true; the page is
// RGBA with straight alpha and white colour under every pixel, including the
// transparent ones, so that filtering at the glyph edges never darkens them.
//
// Metrics: the em size is chosen so that the font's ascent plus descent is
// the drawn height H (32, 64, 128), which is also the line height; "base" is
// the ascent rounded. Every glyph is drawn at an integer pen position, and its
// box is its ink extents widened to whole pixels plus one pixel of
// antialiasing margin on each side. Pages are shelf packed with 2 px padding
// at the narrowest power-of-two width whose shelves are no taller than it,
// and are as tall as the shelves reach (a screen decodes no empty rows).
//
// Glyph set: printable ASCII 32..126, no-break space and the currency signs
// € £ ¥ ₹ ₩ ₽. A sign the font lacks is skipped with a note on stderr.
//
// Determinism: no clocks, fixed font options, fixed packing order (height,
// then code point) and a fixed zlib level, so the bytes are the same on every
// run with the same font file.
//
// Dependencies: cairo (with its FreeType backend, to check which face
// fontconfig picked), zlib (PNG), C++ standard library.
//
// Index of this file:
//   [SECTION] The face
//   [SECTION] Measuring
//   [SECTION] Packing
//   [SECTION] Drawing and encoding
//   [SECTION] The .fnt text
#include "assets_build.h"  // Required for: AssetsContext, assets_writeFile, assets_makeDir
#include "sheet_packer.h"  // Required for: sheet_encodePng (the page PNGs)

#include <cairo-ft.h>  // Required for: cairo_ft_scaled_font_lock_face (checking the face)
#include <cairo.h>     // Required for: drawing the glyphs

#include <algorithm>  // Required for: std::sort, std::max
#include <cmath>      // Required for: std::floor, std::ceil, std::lround
#include <cstdint>    // Required for: uint8_t, uint32_t
#include <cstdio>     // Required for: std::fprintf (notes on skipped glyphs)
#include <string>
#include <vector>

namespace {

constexpr const char* kFamily = "DejaVu Sans";
constexpr const char* kStyle = "Bold";
constexpr int kPadding = 2;  // pixels between glyphs and from the page edges
constexpr int kMargin = 1;   // pixels of antialiasing kept around the ink extents

struct FontJob {
    int height;   // drawn height = line height, pixels
    int maxSide;  // largest page side allowed, pixels
};
constexpr FontJob kJobs[] = {{32, 1024}, {64, 1024}, {128, 2048}};

// One glyph: its box relative to the pen (baseline origin, y down) and,
// once packed, its place on the page.
struct Glyph {
    uint32_t codepoint = 0;
    unsigned long index = 0;  // glyph index in the font
    int left = 0, top = 0;    // box corner relative to the pen, pixels
    int width = 0, height = 0;
    int advance = 0;
    int x = 0, y = 0;  // box corner on the page
};

struct Page {
    int width = 0, height = 0;
};

std::vector<uint32_t> glyphSet() {
    std::vector<uint32_t> set;
    for (uint32_t c = 32; c <= 126; ++c) set.push_back(c);
    for (uint32_t c : {0x00A0u, 0x20ACu, 0x00A3u, 0x00A5u, 0x20B9u, 0x20A9u, 0x20BDu}) set.push_back(c);
    return set;
}

std::string utf8Of(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// [SECTION] The face

// A scaled DejaVu Sans Bold with fixed options, or null (and why) when
// fontconfig hands back another face.
cairo_scaled_font_t* createScaledFont(double emSize, bool hintMetrics, std::string& error) {
    cairo_font_face_t* face = cairo_toy_font_face_create(kFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_matrix_t fontMatrix, ctm;
    cairo_matrix_init_scale(&fontMatrix, emSize, emSize);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, hintMetrics ? CAIRO_HINT_METRICS_ON : CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* font = cairo_scaled_font_create(face, &fontMatrix, &ctm, options);
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(face);

    std::string got = "no FreeType face";
    if (cairo_scaled_font_status(font) == CAIRO_STATUS_SUCCESS && cairo_scaled_font_get_type(font) == CAIRO_FONT_TYPE_FT) {
        if (FT_Face ft = cairo_ft_scaled_font_lock_face(font)) {
            got = std::string(ft->family_name ? ft->family_name : "?") + " " + (ft->style_name ? ft->style_name : "?");
            cairo_ft_scaled_font_unlock_face(font);
        }
    }
    if (got == std::string(kFamily) + " " + kStyle) return font;
    cairo_scaled_font_destroy(font);
    error = std::string("fonts: ") + kFamily + " " + kStyle + " is not installed (fontconfig gave " + got + ")";
    return nullptr;
}

// The em size whose ascent + descent is `height` pixels, and the ascent there.
bool emSizeFor(int height, double& emSize, double& ascent, std::string& error) {
    cairo_scaled_font_t* unit = createScaledFont(1000.0, false, error);
    if (!unit) return false;
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(unit, &fe);
    cairo_scaled_font_destroy(unit);
    const double total = fe.ascent + fe.descent;
    if (!(total > 0)) {
        error = "fonts: the face reports no ascent or descent";
        return false;
    }
    emSize = 1000.0 * height / total;
    ascent = fe.ascent * height / total;
    return true;
}

// [SECTION] Measuring

// The glyphs of the set that the font has, with their boxes and advances.
std::vector<Glyph> measureGlyphs(cairo_scaled_font_t* font, int fontHeight) {
    std::vector<Glyph> out;
    for (uint32_t cp : glyphSet()) {
        const std::string text = utf8Of(cp);
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        const cairo_status_t st = cairo_scaled_font_text_to_glyphs(
            font, 0, 0, text.data(), static_cast<int>(text.size()), &glyphs, &count, nullptr, nullptr, nullptr);
        const bool found = st == CAIRO_STATUS_SUCCESS && count == 1 && glyphs[0].index != 0;
        Glyph g;
        g.codepoint = cp;
        if (found) g.index = glyphs[0].index;
        cairo_glyph_free(glyphs);
        if (!found) {
            std::fprintf(stderr, "assets: fonts: %s %s lacks U+%04X, left out of e-%d.fnt\n", kFamily, kStyle,
                         static_cast<unsigned>(cp), fontHeight);
            continue;
        }
        cairo_glyph_t one{g.index, 0, 0};
        cairo_text_extents_t te;
        cairo_scaled_font_glyph_extents(font, &one, 1, &te);
        g.advance = static_cast<int>(std::lround(te.x_advance));
        if (te.width > 0 && te.height > 0) {
            g.left = static_cast<int>(std::floor(te.x_bearing)) - kMargin;
            g.top = static_cast<int>(std::floor(te.y_bearing)) - kMargin;
            g.width = static_cast<int>(std::ceil(te.x_bearing + te.width)) + kMargin - g.left;
            g.height = static_cast<int>(std::ceil(te.y_bearing + te.height)) + kMargin - g.top;
        }
        out.push_back(g);
    }
    return out;
}

// [SECTION] Packing

// Shelf packing into rows `width` wide; returns the height used (padding included).
int packShelves(std::vector<Glyph>& glyphs, int width) {
    std::vector<Glyph*> order;
    for (Glyph& g : glyphs) {
        if (g.width > 0) order.push_back(&g);
    }
    std::sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) {
        return a->height != b->height ? a->height > b->height : a->codepoint < b->codepoint;
    });
    int x = kPadding, y = kPadding, rowHeight = 0;
    for (Glyph* g : order) {
        if (x + g->width + kPadding > width && x > kPadding) {
            y += rowHeight + kPadding;
            x = kPadding;
            rowHeight = 0;
        }
        if (g->width + 2 * kPadding > width) return -1;
        g->x = x;
        g->y = y;
        x += g->width + kPadding;
        rowHeight = std::max(rowHeight, g->height);
    }
    return y + rowHeight + kPadding;
}

// The narrowest power-of-two width whose shelves are no taller than it is
// wide; the page is as tall as they reach.
bool choosePage(std::vector<Glyph>& glyphs, int maxSide, Page& page) {
    for (int w = 64; w <= maxSide; w *= 2) {
        const int used = packShelves(glyphs, w);
        if (used < 0 || used > w) continue;
        page = {w, used};
        return true;
    }
    return false;
}

// [SECTION] Drawing and encoding

// The page's alpha, one byte per pixel, rows from the top.
std::vector<uint8_t> renderPage(cairo_scaled_font_t* font, const std::vector<Glyph>& glyphs, const Page& page) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, page.width, page.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_scaled_font(cr, font);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    for (const Glyph& g : glyphs) {
        if (g.width == 0) continue;
        cairo_save(cr);
        cairo_rectangle(cr, g.x, g.y, g.width, g.height);
        cairo_clip(cr);
        cairo_glyph_t one{g.index, static_cast<double>(g.x - g.left), static_cast<double>(g.y - g.top)};
        cairo_show_glyphs(cr, &one, 1);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint8_t> alpha(static_cast<size_t>(page.width) * page.height);
    for (int y = 0; y < page.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < page.width; ++x)
            alpha[static_cast<size_t>(y) * page.width + x] = static_cast<uint8_t>(row[x] >> 24);
    }
    cairo_surface_destroy(surface);
    return alpha;
}

// An 8-bit RGBA PNG of white pixels with this alpha (white under the clear
// pixels too, so filtered edges show no dark fringe).
std::string encodeWhitePng(const std::vector<uint8_t>& alpha, const Page& page) {
    SheetImage image;
    image.width = page.width;
    image.height = page.height;
    image.rgba.assign(alpha.size() * 4, 0xFF);
    for (size_t i = 0; i < alpha.size(); ++i) image.rgba[i * 4 + 3] = alpha[i];
    const std::vector<uint8_t> png = sheet_encodePng(image);
    return std::string(png.begin(), png.end());
}

// [SECTION] The .fnt text

std::string fntText(const std::vector<Glyph>& glyphs, const Page& page, int height, int base, const std::string& pageName) {
    std::string t;
    t += "info face=\"" + std::string(kFamily) + "\" size=-" + std::to_string(height) +
         " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=" + std::to_string(kPadding) +
         "," + std::to_string(kPadding) + "\n";
    t += "common lineHeight=" + std::to_string(height) + " base=" + std::to_string(base) +
         " scaleW=" + std::to_string(page.width) + " scaleH=" + std::to_string(page.height) + " pages=1 packed=0\n";
    t += "page id=0 file=\"" + pageName + "\"\n";
    t += "chars count=" + std::to_string(glyphs.size()) + "\n";
    for (const Glyph& g : glyphs) {
        const bool ink = g.width > 0;
        t += "char id=" + std::to_string(g.codepoint) + " x=" + std::to_string(g.x) + " y=" + std::to_string(g.y) +
             " width=" + std::to_string(g.width) + " height=" + std::to_string(g.height) +
             " xoffset=" + std::to_string(ink ? g.left : 0) + " yoffset=" + std::to_string(ink ? base + g.top : 0) +
             " xadvance=" + std::to_string(g.advance) + " page=0 chnl=15\n";
    }
    return t;
}

bool writeFile(const std::string& path, const std::string& bytes, std::string& error) {
    if (assets_writeFile(path, bytes, error)) return true;
    error = "fonts: " + error;
    return false;
}

// Builds one font: fonts/e-H.fnt and fonts/e-H_0.png.
bool buildFont(const AssetsContext& ctx, const FontJob& job, std::string& error) {
    double emSize = 0, ascent = 0;
    if (!emSizeFor(job.height, emSize, ascent, error)) return false;
    cairo_scaled_font_t* font = createScaledFont(emSize, true, error);
    if (!font) return false;
    std::vector<Glyph> glyphs = measureGlyphs(font, job.height);
    Page page;
    if (!choosePage(glyphs, job.maxSide, page)) {
        cairo_scaled_font_destroy(font);
        error = "fonts: the glyphs of e-" + std::to_string(job.height) + " do not fit a " + std::to_string(job.maxSide) + " px page";
        return false;
    }
    const std::vector<uint8_t> alpha = renderPage(font, glyphs, page);
    cairo_scaled_font_destroy(font);

    const std::string stem = "e-" + std::to_string(job.height);
    const std::string png = encodeWhitePng(alpha, page);
    if (png.empty()) {
        error = "fonts: cannot compress the page of " + stem;
        return false;
    }
    const int base = static_cast<int>(std::lround(ascent));
    const std::string fnt = fntText(glyphs, page, job.height, base, stem + "_0.png");
    if (!writeFile(ctx.outDir + "fonts/" + stem + "_0.png", png, error) ||
        !writeFile(ctx.outDir + "fonts/" + stem + ".fnt", fnt, error)) {
        return false;
    }
    if (ctx.written) {
        ctx.written->push_back("fonts/" + stem + ".fnt");
        ctx.written->push_back("fonts/" + stem + "_0.png");
    }
    return true;
}

}  // namespace

bool assets_buildFonts(const AssetsContext& ctx, std::string& error) {
    if (!assets_makeDir(ctx.outDir + "fonts", error)) {
        error = "fonts: " + error;
        return false;
    }
    for (const FontJob& job : kJobs) {
        if (!buildFont(ctx, job, error)) return false;
    }
    return true;
}
