#include "engine/label_ttf.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>      // Required for: std::max, std::min
#include <cmath>          // Required for: std::lround, std::round
#include <cstring>        // Required for: std::memcpy
#include <set>            // Required for: names already reported
#include <filesystem>     // Required for: which fallback fonts are installed
#include <unordered_map>  // Required for: the open fonts
#include <vector>         // Required for: the pixels handed to the texture

#include "engine/file_utils.h"  // Required for: FileUtils::fullPathForFilename
#include "engine/renderer.h"    // Required for: Renderer::drawTexture, QuadStyle
#include "qvcore/text.h"        // Required for: qv_utf8Decode (glyph coverage)
#include "engine_log.h"

namespace hx {

namespace {

// Each message once per process: labels re-render often, the cause does not change.
bool firstTime(const std::string& what) {
    static std::set<std::string> said;
    return said.insert(what).second;
}

// SDL_ttf and the open fonts, by "path\nsize" (a null entry remembers a file
// that failed). Closed at process exit, after which no label draws.
class Fonts {
public:
    static Fonts& instance() {
        static Fonts fonts;
        return fonts;
    }
    ~Fonts() {
        for (auto& [key, f] : open_)
            if (f) TTF_CloseFont(f);
        if (started_) TTF_Quit();
    }
    TTF_Font* open(const std::string& path, int size) {
        if (!ready()) return nullptr;
        const std::string key = path + '\n' + std::to_string(size);
        if (auto it = open_.find(key); it != open_.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(path.c_str(), size);
        if (!f && firstTime("open " + path)) {
            engineLog("cannot open font '%s': %s", path.c_str(), TTF_GetError());
        }
        open_.emplace(key, f);
        return f;
    }

private:
    bool ready() {
        if (!tried_) {  // SDL_ttf counts its starts: ours keeps it up until our fonts are closed
            tried_ = true;
            started_ = TTF_Init() == 0;
            if (!started_) {
                engineLog("SDL_ttf does not start (%s), system-font labels draw nothing", TTF_GetError());
            }
        }
        return started_;
    }
    std::unordered_map<std::string, TTF_Font*> open_;
    bool tried_ = false, started_ = false;
};

// The label's font at `size`: its file, else the default one; null when neither opens.
TTF_Font* fontFor(const std::string& fontFile, int size) {
    std::string path = fontFile.empty() ? std::string() : FileUtils::instance().fullPathForFilename(fontFile);
    if (!fontFile.empty() && path.empty() && firstTime("find " + fontFile)) {
        engineLog("no font file '%s', using %s", fontFile.c_str(), LabelTTF::kDefaultFontFile);
    }
    TTF_Font* f = path.empty() ? nullptr : Fonts::instance().open(path, size);
    if (!f) f = Fonts::instance().open(LabelTTF::kDefaultFontFile, size);
    if (!f && firstTime("no default font")) {
        engineLog(
            "the default font %s is missing (fonts-dejavu-core), system-font labels "
            "draw nothing",
            LabelTTF::kDefaultFontFile);
    }
    return f;
}

// Fonts tried in this order for a text the label's font has no glyphs for
// (Chinese messages: the default font is Latin, Greek and Cyrillic only).
constexpr const char* kFallbackFontFiles[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/arphic/uming.ttc",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
};

// Whether the font has a glyph for every non-ASCII character of the UTF-8 text
// (line ends and ASCII are taken as given; a broken sequence counts as covered).
bool covers(TTF_Font* font, const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const size_t used = qv_utf8Decode(utf8, i, cp);
        if (used > 1 && !TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp))) return false;
        i += used == 0 ? 1 : used;
    }
    return true;
}

// The label's font, or the first fallback font that has the text's glyphs.
TTF_Font* fontForText(const std::string& fontFile, int size, const std::string& text) {
    TTF_Font* f = fontFor(fontFile, size);
    if (!f || covers(f, text)) return f;
    for (const char* path : kFallbackFontFiles) {
        std::error_code ignored;
        if (!std::filesystem::exists(path, ignored)) continue;  // not installed: no message
        TTF_Font* g = Fonts::instance().open(path, size);
        if (g && covers(g, text)) return g;
    }
    return f;
}

int ttfAlign(TextAlignment a) {
    switch (a) {
        case TextAlignment::Center: return TTF_WRAPPED_ALIGN_CENTER;
        case TextAlignment::Right: return TTF_WRAPPED_ALIGN_RIGHT;
        case TextAlignment::Left: break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

// White blended text as a texture (rows top first); null when SDL_ttf fails.
Texture2D* renderText(TTF_Font* font, const std::string& text, int wrapWidth, TextAlignment align) {
    TTF_SetFontWrappedAlign(font, ttfAlign(align));
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(std::max(0, wrapWidth)));
    if (!s) {
        engineLog("cannot render the text '%.40s': %s", text.c_str(), TTF_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    std::vector<uint8_t> px(row * static_cast<size_t>(rgba->h));
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    for (size_t y = 0; y < static_cast<size_t>(rgba->h); ++y) {
        std::memcpy(px.data() + row * y, src + y * static_cast<size_t>(rgba->pitch), row);  // rows may be padded
    }
    SDL_UnlockSurface(rgba);
    Texture2D* t = Texture2D::createWithRGBA(px.data(), rgba->w, rgba->h);
    SDL_FreeSurface(rgba);
    return t;
}

}  // namespace

LabelTTF::LabelTTF() { anchor_ = {0.5f, 0.5f}; }

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
                           TextAlignment hAlign, TextVAlignment vAlign) {
    auto* l = new LabelTTF();
    if (!l->init()) return autoreleased(l, false);
    l->text_ = text;
    l->fontFile_ = fontFile;
    l->fontSize_ = fontSize;
    l->dimensions_ = dimensions;
    l->hAlign_ = hAlign;
    l->vAlign_ = vAlign;
    l->ready_ = true;
    l->render();
    return autoreleased(l, true);
}

void LabelTTF::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    render();
}

void LabelTTF::setFontFile(const std::string& fontFile) {
    if (fontFile == fontFile_) return;
    fontFile_ = fontFile;
    render();
}

void LabelTTF::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    render();
}

void LabelTTF::setDimensions(Size dimensions) {
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    render();
}

void LabelTTF::setHorizontalAlignment(TextAlignment a) {
    if (a == hAlign_) return;
    hAlign_ = a;
    render();
}

void LabelTTF::setVerticalAlignment(TextVAlignment a) {
    vAlign_ = a;
    markChanged();
}

void LabelTTF::render() {
    if (!ready_) return;
    texture_ = nullptr;
    if (!text_.empty()) {
        const int points = static_cast<int>(std::max(1L, std::lround(std::min(fontSize_, 4096.0f))));
        if (TTF_Font* f = fontForText(fontFile_, points, text_)) {
            texture_ = renderText(f, text_, static_cast<int>(dimensions_.width), hAlign_);
        }
    }
    const Size tex = texture_ ? texture_->getContentSize() : Size{};
    setContentSize({dimensions_.width > 0 ? dimensions_.width : tex.width, dimensions_.height > 0 ? dimensions_.height : tex.height});
    markChanged();
}

Rect LabelTTF::textRect() const {
    const Size tex = texture_ ? texture_->getContentSize() : Size{};
    const float dx = contentSize_.width - tex.width, dy = contentSize_.height - tex.height;
    const float x = hAlign_ == TextAlignment::Center ? dx * 0.5f : hAlign_ == TextAlignment::Right ? dx : 0.0f;
    const float y = vAlign_ == TextVAlignment::Center ? dy * 0.5f : vAlign_ == TextVAlignment::Top ? dy : 0.0f;
    return {std::round(x), std::round(y), tex.width, tex.height};  // whole points keep the glyphs crisp
}

void LabelTTF::draw(Renderer& r, const AffineTransform& world) {
    if (!texture_ || displayedOpacity_ == 0) return;
    // The part of the text inside the content box; texture pixels are points.
    const Rect t = textRect();
    const float x0 = std::max(t.minX(), 0.0f), x1 = std::min(t.maxX(), contentSize_.width);
    const float y0 = std::max(t.minY(), 0.0f), y1 = std::min(t.maxY(), contentSize_.height);
    if (x1 <= x0 || y1 <= y0) return;
    const Rect src{x0 - t.minX(), t.maxY() - y1, x1 - x0, y1 - y0};  // top-left origin in the texture
    QuadStyle style;
    style.tint = {displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_};
    r.drawTexture(texture_.get(), src, false, {x0, y0, x1 - x0, y1 - y0}, world, style);
}

}  // namespace hx
