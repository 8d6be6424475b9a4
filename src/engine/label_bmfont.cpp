/*
 * Shows text with a bitmap font, parsed once per full path and shared between labels through a
 * process-wide cache. Changes to the text, font, width or alignment end in relayout, which stores
 * the glyph placements and the content size; draw only walks those placements. Each placement
 * names its texture by an index into pages_, so font_ and pages_ have to change together.
 */
#include "engine/label_bmfont.h"

#include <unordered_map>  // Required for: the process-wide font cache

#include "engine/file_utils.h"     // Required for: FileUtils::fullPathForFilename
#include "engine/renderer.h"       // Required for: Renderer::drawTexture, QuadStyle
#include "engine/texture_cache.h"  // Required for: the page textures
#include "engine_log.h"

namespace hx {

namespace {

// Parsed fonts by full path. Shared pointers, so purging never pulls a font
// from under a label that still draws with it.
std::unordered_map<std::string, std::shared_ptr<const BMFont>>& fontCache() {
    static std::unordered_map<std::string, std::shared_ptr<const BMFont>> cache;
    return cache;
}

std::shared_ptr<const BMFont> cachedFont(const std::string& fntFile) {
    const std::string path = FileUtils::instance().fullPathForFilename(fntFile);
    if (path.empty()) {
        engineLog("no bitmap font '%s', the label shows nothing", fntFile.c_str());
        return nullptr;
    }
    auto& cache = fontCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<const BMFont> font = BMFont::loadFile(path);  // says why when it fails
    // Only fonts that loaded are kept, so a file that failed is tried again at the next request.
    if (font) cache.emplace(path, font);
    return font;
}

}  // namespace

LabelBMFont::LabelBMFont() { anchor_ = {0.5f, 0.5f}; }

LabelBMFont* LabelBMFont::create() {
    auto* l = new LabelBMFont();
    return autoreleased(l, l->init());
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float maxLineWidth,
                                 TextAlignment alignment, Vec2 imageOffset) {
    LabelBMFont* l = create();
    if (!l) return nullptr;
    // These fields are set directly because each setter would run a layout of its own; setFntFile
    // then does a single one.
    l->text_ = text;
    l->options_.maxLineWidth = maxLineWidth;
    l->options_.alignment = alignment;
    l->setFntFile(fntFile, imageOffset);  // lays the text out
    return l;
}

void LabelBMFont::purgeCachedFonts() { fontCache().clear(); }

bool LabelBMFont::setFntFile(const std::string& fntFile, Vec2 imageOffset) {
    fntFile_ = fntFile;
    options_.imageOffset = imageOffset;
    font_ = cachedFont(fntFile);
    pages_.clear();
    if (font_) {
        // Every page gets an entry in the font's order, even if its texture is null, so that glyph
        // page numbers stay valid indices.
        for (const std::string& page : font_->pageFiles()) pages_.emplace_back(TextureCache::instance().addImage(page));
    }
    relayout();
    return font_ != nullptr;
}

void LabelBMFont::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void LabelBMFont::setAlignment(TextAlignment a) {
    if (a == options_.alignment) return;
    options_.alignment = a;
    relayout();
}

void LabelBMFont::setWidth(float maxLineWidth) {
    if (maxLineWidth == options_.maxLineWidth) return;
    options_.maxLineWidth = maxLineWidth;
    relayout();
}

void LabelBMFont::relayout() {
    // Without a font the layout is an empty one, which clears the glyphs of the previous font
    // while text_ is kept for the next.
    layout_ = font_ ? font_->layout(text_, options_) : BMFontLayout{};
    setContentSize(layout_.contentSize);
    markChanged();
}

void LabelBMFont::draw(Renderer& r, const AffineTransform& world) {
    if (displayedOpacity_ == 0) return;
    QuadStyle style;
    style.tint = {displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_};
    for (const BMFontPlacement& g : layout_.glyphs) {
        // A glyph whose page has no texture is skipped, and the rest of the text still draws.
        if (g.page < 0 || static_cast<size_t>(g.page) >= pages_.size() || !pages_[g.page]) continue;
        r.drawTexture(pages_[g.page].get(), g.source, false, g.dest, world, style);
    }
}

}  // namespace hx
