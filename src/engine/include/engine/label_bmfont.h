// engine/label_bmfont.h - a text node drawn with a bitmap font (.fnt).
//
// The label lays its UTF-8 text out with hx::BMFont::layout() and draws one
// textured quad per visible glyph from the font's page textures, tinted with
// the node's displayed colour and opacity. Units: one font pixel is one label
// point; scale the node to show the text at another height (a 32-pixel font
// shown 40 points high: setScale(40.0f / 32)). The content size is the
// layout's box (widest line x lines x lineHeight); anchor (0.5, 0.5).
//
// Fonts are found through FileUtils::fullPathForFilename and parsed once per
// file for the whole process (purgeCachedFonts() forgets them); page
// pictures come from the TextureCache. A font that cannot be found or parsed
// gives one "hxengine: " message; the label then shows nothing, but keeps its
// text, so getString() still answers.
//
//   auto* score = hx::LabelBMFont::create("120", "fonts/e-32.fnt");
//   score->setPosition({640, 700});
//   layer->addChild(score);
//   score->setString("130");               // re-lays the glyphs out
//
// Dependencies: node, text_node, bmfont, renderer, texture_cache, file_utils.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/bmfont.h"
#include "engine/node.h"
#include "engine/ref.h"
#include "engine/text_node.h"
#include "engine/texture.h"

namespace hx {

class LabelBMFont : public Node, public TextNode {
public:
    // [SECTION] Creating
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float maxLineWidth = 0,
                               TextAlignment alignment = TextAlignment::Left,
                               Vec2 imageOffset = {});  // autoreleased; never null (a missing font shows nothing, with a message)
    static LabelBMFont* create();  // autoreleased, no font and no text: shows nothing until setFntFile()

    // [SECTION] Font
    bool setFntFile(const std::string& fntFile, Vec2 imageOffset = {});  // false (message) when it cannot load: the label then shows nothing, keeps its text
    const std::string& getFntFile() const { return fntFile_; }  // as passed, not resolved
    const BMFont* getFont() const { return font_.get(); }       // the shared parsed font, or null when none loaded
    static void purgeCachedFonts();  // forgets every parsed font; labels keep the ones they hold

    // [SECTION] Text and layout
    virtual void setString(const std::string& text);                 // UTF-8; re-lays out only when it changed
    const std::string& getString() const override { return text_; }  // as set, even when no font is loaded
    void setAlignment(TextAlignment a);                              // of the lines within the widest line
    TextAlignment getAlignment() const { return options_.alignment; }
    void setWidth(float maxLineWidth);  // wrap width in label points; 0 or less: no wrapping
    float getWidth() const { return options_.maxLineWidth; }
    const BMFontLayout& getLayout() const {
        return layout_;
    }  // the glyphs as drawn (label space, see bmfont.h); empty without a font

    void draw(Renderer& r, const AffineTransform& world) override;

protected:
    LabelBMFont();
    void relayout();  // layout_ and the content size from the text and options

    std::string text_;
    std::string fntFile_;
    std::shared_ptr<const BMFont> font_;
    std::vector<RefPtr<Texture2D>> pages_;  // index = page id; null where a page failed to load
    BMFontLayoutOptions options_;
    BMFontLayout layout_;
};

}  // namespace hx
