// tools/particles.cpp - the particle definition files (particle/*.plist).
//
// Each effect is an XML property list with the usual particle-designer keys
// (the ones the engine's particle loader reads) and its picture embedded as
// "textureImageData": a small PNG drawn here with cairo, gzip-compressed,
// then Base64. Pictures are white on transparent so that a tint (the pop of a
// coloured bubble) shows true; the file's colours do the rest.
//
// Every effect has a finite "duration" so that its node removes itself, and
// each is over (emission plus the longest particle life) within 2 s:
//
//   file     look                                   emitter  particles  over by
//   remove   pop: white-gold dots flung out, falling  gravity  20         0.8 s
//   star     golden stars bursting out, spinning      gravity  40         1.1 s
//   win      multicoloured firework sparks, falling   gravity  128        1.9 s
//   tail     soft pink dots left behind the heart     gravity  60         1.6 s
//   next     sparkles swirling out to a button's size radius   36         1.0 s
//   wall     a few hot sparks                         gravity  16         0.5 s
//
// Emission runs at maxParticles / lifespan per second for "duration"
// seconds (the loader's rule), so a burst is a short duration with a high
// enough count. The source position is left at 0: the game places each copy.
//
// Dependencies: cairo (drawing, PNG), zlib (gzip), qvcore (Base64, the file write), C++ standard library.
//
// Index of this file:
//   [SECTION] Pictures
//   [SECTION] Designs
//   [SECTION] Writing
#include <cairo.h>  // Required for: the textures' drawing and PNG encoding
#include <zlib.h>   // Required for: deflate (gzip stream of the PNG)

#include <charconv>  // Required for: std::to_chars (numbers written without the locale)
#include <cmath>     // Required for: std::cos, std::sin
#include <string>    // Required for: std::string
#include <vector>    // Required for: std::vector

#include "art_draw.h"         // Required for: kPi
#include "assets_build.h"     // Required for: AssetsContext, assets_writeFile, assets_makeDir
#include "qvcore/encoding.h"  // Required for: qv_netBase64Encode

namespace {

using artdraw::kPi;

// [SECTION] Pictures

enum class Shape { Dot, Star, Spark };

constexpr int kTextureSide = 32;  // pixels; the particle's size scales it

cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A round dot, opaque at the centre and fading to nothing at the rim.
void drawDot(cairo_t* cr, double c) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, 0, c, c, c);
    cairo_pattern_add_color_stop_rgba(glow, 0.0, 1, 1, 1, 1.0);
    cairo_pattern_add_color_stop_rgba(glow, 0.35, 1, 1, 1, 0.85);
    cairo_pattern_add_color_stop_rgba(glow, 1.0, 1, 1, 1, 0.0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, c, c, c, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
}

// A five-pointed star with a soft halo behind it.
void drawStar(cairo_t* cr, double c) {
    cairo_pattern_t* halo = cairo_pattern_create_radial(c, c, 0, c, c, c);
    cairo_pattern_add_color_stop_rgba(halo, 0.0, 1, 1, 1, 0.5);
    cairo_pattern_add_color_stop_rgba(halo, 1.0, 1, 1, 1, 0.0);
    cairo_set_source(cr, halo);
    cairo_paint(cr);
    cairo_pattern_destroy(halo);
    const double outer = c * 0.95, inner = c * 0.42;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double a = -kPi / 2 + i * kPi / 5;
        cairo_line_to(cr, c + r * std::cos(a), c + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
}

// A bright point with four thin rays (a glint).
void drawSpark(cairo_t* cr, double c) {
    cairo_pattern_t* core = cairo_pattern_create_radial(c, c, 0, c, c, c * 0.45);
    cairo_pattern_add_color_stop_rgba(core, 0.0, 1, 1, 1, 1.0);
    cairo_pattern_add_color_stop_rgba(core, 1.0, 1, 1, 1, 0.0);
    cairo_set_source(cr, core);
    cairo_paint(cr);
    cairo_pattern_destroy(core);
    for (int axis = 0; axis < 2; ++axis) {
        cairo_pattern_t* ray =
            axis == 0 ? cairo_pattern_create_linear(0, c, 2 * c, c) : cairo_pattern_create_linear(c, 0, c, 2 * c);
        cairo_pattern_add_color_stop_rgba(ray, 0.0, 1, 1, 1, 0.0);
        cairo_pattern_add_color_stop_rgba(ray, 0.5, 1, 1, 1, 1.0);
        cairo_pattern_add_color_stop_rgba(ray, 1.0, 1, 1, 1, 0.0);
        cairo_set_source(cr, ray);
        if (axis == 0) cairo_rectangle(cr, 0, c - 1.5, 2 * c, 3);
        else cairo_rectangle(cr, c - 1.5, 0, 3, 2 * c);
        cairo_fill(cr);
        cairo_pattern_destroy(ray);
    }
}

// The PNG bytes of one particle picture; "" when cairo fails.
std::string texturePng(Shape shape) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTextureSide, kTextureSide);
    cairo_t* cr = cairo_create(surface);
    const double c = kTextureSide / 2.0;
    switch (shape) {
        case Shape::Dot: drawDot(cr, c); break;
        case Shape::Star: drawStar(cr, c); break;
        case Shape::Spark: drawSpark(cr, c); break;
    }
    cairo_destroy(cr);
    std::string png;
    const bool ok = cairo_surface_write_to_png_stream(surface, appendPng, &png) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok ? png : std::string();
}

// A gzip stream of bytes (no name, time 0, so the same bytes every run); "" on failure.
std::string gzipBytes(const std::string& in) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&zs, static_cast<uLong>(in.size())) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return rc == Z_STREAM_END ? out : std::string();
}

// [SECTION] Designs

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

// One effect, in the definition file's terms (angles in degrees, sizes in
// points, times in seconds, speeds in points per second, y up).
struct Design {
    const char* name = "";
    Shape shape = Shape::Dot;
    int maxParticles = 0;
    float duration = 0;
    int emitterType = 0;  // 0 gravity, 1 radius
    float angle = 90, angleVariance = 180;
    float lifespan = 0, lifespanVariance = 0;
    float startSize = 0, startSizeVariance = 0, finishSize = 0, finishSizeVariance = 0;
    float rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    Rgba startColor{}, startColorVariance{0, 0, 0, 0}, finishColor{}, finishColorVariance{0, 0, 0, 0};
    float sourceVarianceX = 0, sourceVarianceY = 0;
    float gravityX = 0, gravityY = 0, speed = 0, speedVariance = 0;
    float radialAcceleration = 0, radialAccelVariance = 0, tangentialAcceleration = 0, tangentialAccelVariance = 0;
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    int blendSource = 770, blendDestination = 1;  // GL_SRC_ALPHA, GL_ONE: additive glow
};

// Popped bubble: tinted to the bubble's colour in ordinary bursts; big
// bursts (three times the count) keep these white-to-gold colours.
const Design kRemove{
    .name = "remove",
    .shape = Shape::Dot,
    .maxParticles = 20,
    .duration = 0.3f,
    .lifespan = 0.35f,
    .lifespanVariance = 0.12f,
    .startSize = 22,
    .startSizeVariance = 6,
    .finishSize = 4,
    .finishSizeVariance = 2,
    .startColor = {1, 0.97f, 0.85f, 1},
    .finishColor = {1, 0.78f, 0.25f, 0},
    .sourceVarianceX = 8,
    .sourceVarianceY = 8,
    .gravityY = -380,
    .speed = 170,
    .speedVariance = 60,
    .radialAcceleration = -120,
    .blendDestination = 771,  // plain alpha: tinted pops must not wash out on a light board
};

const Design kStar{
    .name = "star",
    .shape = Shape::Star,
    .maxParticles = 40,
    .duration = 0.3f,
    .lifespan = 0.6f,
    .lifespanVariance = 0.2f,
    .startSize = 34,
    .startSizeVariance = 10,
    .finishSize = 8,
    .finishSizeVariance = 4,
    .rotationStart = 0,
    .rotationStartVariance = 180,
    .rotationEnd = 360,
    .rotationEndVariance = 180,
    .startColor = {1, 0.95f, 0.55f, 1},
    .startColorVariance = {0, 0.05f, 0.2f, 0},
    .finishColor = {1, 0.7f, 0.1f, 0},
    .gravityY = -220,
    .speed = 200,
    .speedVariance = 70,
    .radialAcceleration = -150,
};

// Fireworks: random bright colours on white sparks, so a tinted copy still reads.
const Design kWin{
    .name = "win",
    .shape = Shape::Spark,
    .maxParticles = 128,
    .duration = 1.0f,
    .lifespan = 0.7f,
    .lifespanVariance = 0.2f,
    .startSize = 26,
    .startSizeVariance = 8,
    .finishSize = 6,
    .finishSizeVariance = 3,
    .startColor = {0.75f, 0.75f, 0.75f, 1},
    .startColorVariance = {0.25f, 0.25f, 0.25f, 0},
    .finishColor = {1, 0.9f, 0.6f, 0},
    .finishColorVariance = {0, 0.1f, 0.3f, 0},
    .gravityY = -260,
    .speed = 300,
    .speedVariance = 90,
    .radialAcceleration = -180,
};

// Heart trail: the node sets the free position type, so dots stay where they
// were born; it lasts the heart's flight (0.35 s + 0.6 s in the tuning).
const Design kTail{
    .name = "tail",
    .shape = Shape::Dot,
    .maxParticles = 60,
    .duration = 0.95f,
    .lifespan = 0.45f,
    .lifespanVariance = 0.15f,
    .startSize = 30,
    .startSizeVariance = 6,
    .finishSize = 4,
    .finishSizeVariance = 2,
    .startColor = {1, 0.55f, 0.7f, 0.9f},
    .startColorVariance = {0, 0.1f, 0.1f, 0.1f},
    .finishColor = {1, 0.9f, 0.95f, 0},
    .sourceVarianceX = 4,
    .sourceVarianceY = 4,
    .speed = 12,
    .speedVariance = 8,
};

// A sparkle swirling out from the centre to about a level button's radius.
const Design kNext{
    .name = "next",
    .shape = Shape::Star,
    .maxParticles = 36,
    .duration = 0.3f,
    .emitterType = 1,
    .angle = 0,
    .angleVariance = 180,
    .lifespan = 0.55f,
    .lifespanVariance = 0.15f,
    .startSize = 22,
    .startSizeVariance = 6,
    .finishSize = 6,
    .finishSizeVariance = 2,
    .rotationStartVariance = 90,
    .rotationEnd = 180,
    .rotationEndVariance = 90,
    .startColor = {1, 1, 0.8f, 1},
    .startColorVariance = {0, 0, 0.2f, 0},
    .finishColor = {1, 0.85f, 0.4f, 0},
    .maxRadius = 8,
    .maxRadiusVariance = 4,
    .minRadius = 60,
    .minRadiusVariance = 10,
    .rotatePerSecond = 120,
    .rotatePerSecondVariance = 40,
};

const Design kWall{
    .name = "wall",
    .shape = Shape::Spark,
    .maxParticles = 16,
    .duration = 0.15f,
    .lifespan = 0.25f,
    .lifespanVariance = 0.08f,
    .startSize = 14,
    .startSizeVariance = 4,
    .finishSize = 2,
    .finishSizeVariance = 1,
    .startColor = {1, 0.95f, 0.8f, 1},
    .finishColor = {1, 0.6f, 0.2f, 0},
    .gravityY = -400,
    .speed = 160,
    .speedVariance = 50,
};

// [SECTION] Writing

std::string number(float v) {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, end);
}

class PlistWriter {
public:
    PlistWriter() {
        text_ =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n<dict>\n";
    }
    void real(const std::string& key, float v) { entry(key, "<real>" + number(v) + "</real>"); }
    void integer(const std::string& key, int v) { entry(key, "<integer>" + std::to_string(v) + "</integer>"); }
    void string(const std::string& key, const std::string& v) {
        entry(key, "<string>" + v + "</string>");
    }  // v holds no markup
    void color(const std::string& prefix, const Rgba& c) {
        real(prefix + "Red", c.r);
        real(prefix + "Green", c.g);
        real(prefix + "Blue", c.b);
        real(prefix + "Alpha", c.a);
    }
    std::string finish() const { return text_ + "</dict>\n</plist>\n"; }

private:
    void entry(const std::string& key, const std::string& value) {
        text_ += "\t<key>" + key + "</key>\n\t" + value + "\n";
    }
    std::string text_;
};

void writeEmitter(PlistWriter& w, const Design& d) {
    w.integer("emitterType", d.emitterType);
    w.real("gravityx", d.gravityX);
    w.real("gravityy", d.gravityY);
    w.real("speed", d.speed);
    w.real("speedVariance", d.speedVariance);
    w.real("radialAcceleration", d.radialAcceleration);
    w.real("radialAccelVariance", d.radialAccelVariance);
    w.real("tangentialAcceleration", d.tangentialAcceleration);
    w.real("tangentialAccelVariance", d.tangentialAccelVariance);
    w.real("maxRadius", d.maxRadius);
    w.real("maxRadiusVariance", d.maxRadiusVariance);
    w.real("minRadius", d.minRadius);
    w.real("minRadiusVariance", d.minRadiusVariance);
    w.real("rotatePerSecond", d.rotatePerSecond);
    w.real("rotatePerSecondVariance", d.rotatePerSecondVariance);
}

void writeLooks(PlistWriter& w, const Design& d) {
    w.real("startParticleSize", d.startSize);
    w.real("startParticleSizeVariance", d.startSizeVariance);
    w.real("finishParticleSize", d.finishSize);
    w.real("finishParticleSizeVariance", d.finishSizeVariance);
    w.real("rotationStart", d.rotationStart);
    w.real("rotationStartVariance", d.rotationStartVariance);
    w.real("rotationEnd", d.rotationEnd);
    w.real("rotationEndVariance", d.rotationEndVariance);
    w.color("startColor", d.startColor);
    w.color("startColorVariance", d.startColorVariance);
    w.color("finishColor", d.finishColor);
    w.color("finishColorVariance", d.finishColorVariance);
    w.integer("blendFuncSource", d.blendSource);
    w.integer("blendFuncDestination", d.blendDestination);
}

// The definition file's text; "" when the picture cannot be made.
std::string definitionText(const Design& d) {
    const std::string packed = gzipBytes(texturePng(d.shape));
    if (packed.empty()) return {};
    PlistWriter w;
    w.string("configName", d.name);
    w.integer("maxParticles", d.maxParticles);
    w.real("duration", d.duration);
    w.real("angle", d.angle);
    w.real("angleVariance", d.angleVariance);
    w.real("particleLifespan", d.lifespan);
    w.real("particleLifespanVariance", d.lifespanVariance);
    w.real("sourcePositionx", 0);
    w.real("sourcePositiony", 0);
    w.real("sourcePositionVariancex", d.sourceVarianceX);
    w.real("sourcePositionVariancey", d.sourceVarianceY);
    writeEmitter(w, d);
    writeLooks(w, d);
    w.string("textureFileName", std::string(d.name) + "_embedded.png");  // never shipped: the embedded picture is used
    w.string("textureImageData", qv_netBase64Encode(packed.data(), static_cast<int>(packed.size())));
    w.integer("yCoordFlipped", 1);
    return w.finish();
}

}  // namespace

bool assets_buildParticles(const AssetsContext& ctx, std::string& error) {
    const std::string folder = ctx.outDir + "particle/";
    if (!assets_makeDir(folder, error)) return false;
    for (const Design* d : {&kRemove, &kStar, &kWin, &kTail, &kNext, &kWall}) {
        const std::string name = std::string("particle/") + d->name + ".plist";
        const std::string text = definitionText(*d);
        if (text.empty()) {
            error = "cannot draw or compress the picture of " + name;
            return false;
        }
        if (!assets_writeFile(ctx.outDir + name, text, error)) return false;
        if (ctx.written) ctx.written->push_back(name);
    }
    return true;
}
