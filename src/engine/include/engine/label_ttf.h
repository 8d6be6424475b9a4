// engine/label_ttf.h - a text node drawn with a TrueType/OpenType font.
//
// The label renders its UTF-8 text with SDL2_ttf (blended, anti-aliased, in
// white) into one texture and draws it tinted with the node's displayed
// colour and opacity. '\n' breaks lines; with dimensions.width > 0 lines also
// wrap at that width. The texture is rendered again only when the text, the
// font file, the size, the dimensions or the horizontal alignment change.
//
// Units: points; one texture pixel is one point; fontSize is the font's
// point size (rounded to whole points, at least 1). Content size: the
// rendered text's size, or `dimensions` where a side of it is > 0 (then the
// text is placed in that box by the alignments and clipped to it). Anchor
// (0.5, 0.5).
//
// Fonts: fontFile through FileUtils::fullPathForFilename; an empty name, a
// missing or unreadable file falls back to kDefaultFontFile (DejaVu Sans,
// Debian's fonts-dejavu-core), with a message for a name that was given.
// A text with characters the font has no glyphs for (Chinese) is drawn with
// the first installed CJK font that has them (Noto Sans CJK, WenQuanYi, ...;
// Debian's fonts-wqy-microhei), else with boxes as the font gives them.
// Without even that font the label draws nothing (one message). Opened fonts
// stay open for the process. SDL_ttf is initialised on first use.
//
//   auto* tip = hx::LabelTTF::create("Tap to shoot", "", 28, {400, 0}, hx::TextAlignment::Center);
//   tip->setColor({255, 220, 0});
//
// Dependencies: node, text_node, bmfont (TextAlignment), texture, renderer,
// file_utils, SDL2_ttf. Main thread only.
#pragma once

#include <string>

#include "engine/bmfont.h"
#include "engine/node.h"
#include "engine/ref.h"
#include "engine/text_node.h"
#include "engine/texture.h"

namespace hx {

enum class TextVAlignment { Top, Center, Bottom };

class LabelTTF : public Node, public TextNode {
public:
    static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // [SECTION] Creating
    static LabelTTF* create(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions = {},
                            TextAlignment hAlign = TextAlignment::Left,
                            TextVAlignment vAlign = TextVAlignment::Top);  // autoreleased; never null (no font: draws nothing)

    // [SECTION] Text and font (each re-renders only when the value changes)
    virtual void setString(const std::string& text);                 // UTF-8
    const std::string& getString() const override { return text_; }  // as set
    void setFontFile(const std::string& fontFile);                   // "" or missing: the default font
    const std::string& getFontFile() const { return fontFile_; }     // as passed
    void setFontSize(float size);                                    // points
    float getFontSize() const { return fontSize_; }
    void setDimensions(Size dimensions);  // box in points; a side of 0 follows the text
    Size getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextAlignment a);  // of the lines, and of the text in the box
    TextAlignment getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlignment a);  // of the text in a box with a height (no re-render)
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    Texture2D* getTexture() const { return texture_.get(); }  // the rendered text; null for "" or without a font

    void draw(Renderer& r, const AffineTransform& world) override;

protected:
    LabelTTF();
    void render();          // texture_ and the content size from the settings
    Rect textRect() const;  // where the texture sits in the content box (label space)

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 24;
    Size dimensions_;
    TextAlignment hAlign_ = TextAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    RefPtr<Texture2D> texture_;
    bool ready_ = false;  // create() finished: setters render from then on
};

}  // namespace hx
