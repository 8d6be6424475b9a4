// engine/bmfont.h - AngelCode BMFont (text format) files and text layout.
//
// parse() reads the lines info / common / page / chars / char / kernings /
// kerning (values may be quoted and then hold spaces; unknown lines and keys
// are ignored). Page files are resolved against the .fnt's folder; a page
// name that is absolute or climbs out of that folder ("../x") makes the font
// broken. A broken font gives null and one "hxengine: " line on stderr.
//
// layout() is pure maths for the bitmap-font label: it places every glyph of a
// UTF-8 text. Units: one font pixel is one label point (scale the node for
// other sizes). Source rects are pixels in the page texture, top-left origin
// (as in the file, plus the image offset). Destination rects are in label
// space: origin at the bottom left of the content box, y up, the box running
// from (0, 0) to contentSize. Lines are lineHeight apart, the first line's top
// at the top of the box; the box is as wide as the widest line. '\n' breaks a
// line ("\r" is ignored); with maxLineWidth > 0 lines wrap at spaces (the
// spaces at a wrap are dropped) and a word longer than a line is broken
// between letters. Kerning applies between neighbours on a line. Characters
// the font lacks take no room and are reported once per font (a lacking space
// still separates words).
//
//   auto font = hx::BMFont::loadFile("res/fonts/e-32.fnt");
//   hx::BMFontLayout l = font->layout("Score\n120", {.alignment = hx::TextAlignment::Center});
//   for (const auto& g : l.glyphs) draw(font->pageFiles()[g.page], g.source, g.dest);
//
// Dependencies: types; C++ standard library. Threads: main thread only (the
// "reported once" set is shared by every layout of one font).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/types.h"

namespace hx {

enum class TextAlignment { Left, Center, Right };

struct BMFontGlyph {
    uint32_t id = 0;     // Unicode code point
    Rect source{};       // pixels in the page texture, top-left origin
    float xOffset = 0;   // pen x to the glyph's left edge (pixels, right is positive)
    float yOffset = 0;   // line top to the glyph's top edge (pixels, down is positive)
    float xAdvance = 0;  // pen movement after the glyph (pixels)
    int page = 0;        // index into pageFiles()
    int channel = 15;    // the "chnl" mask (15: all channels)
};

struct BMFontLayoutOptions {
    TextAlignment alignment = TextAlignment::Left;
    float maxLineWidth = 0;  // points; 0 or less: no wrapping
    Vec2 imageOffset{};      // added to every source rect's origin (pixels)
};

struct BMFontPlacement {
    uint32_t codepoint = 0;
    size_t index = 0;  // position of the character in the decoded text (code points, '\n' counted)
    int line = 0;      // 0 is the top line
    int page = 0;      // index into pageFiles()
    Rect source{};     // pixels in the page texture, top-left origin
    Rect dest{};       // label space: points, bottom-left origin, y up
};

struct BMFontLayout {
    std::vector<BMFontPlacement> glyphs{};  // visible glyphs only (no spaces or empty glyphs), in text order
    Size contentSize{};                     // widest line x (lines x lineHeight); (0, 0) for ""
    int lineCount = 0;                      // 0 for ""; "a\n" has 2
    std::vector<uint32_t> missing{};        // code points of this text the font lacks, first-seen order, no repeats
};

class BMFont {
public:
    // [SECTION] Loading
    static std::shared_ptr<BMFont> parse(const std::string& text, const std::string& fntPath);  // null (and a message) when broken; fntPath only locates pages and names messages
    static std::shared_ptr<BMFont> loadFile(const std::string& fntPath);  // reads the file, then parse(); null (and a message) when unreadable

    // [SECTION] Font data (pixels)
    const std::string& face() const { return face_; }
    float size() const { return size_; }               // the "size" of the info line (absolute value)
    float lineHeight() const { return lineHeight_; }   // always > 0 for a parsed font
    float base() const { return base_; }               // line top to baseline
    Size textureSize() const { return textureSize_; }  // scaleW x scaleH
    const std::vector<std::string>& pageFiles() const { return pages_; }  // resolved paths, index = page id
    const BMFontGlyph* glyph(uint32_t codepoint) const;                   // null when the font lacks it
    float kerning(uint32_t first, uint32_t second) const;  // extra pen movement between the pair (0 when none)
    size_t glyphCount() const { return glyphs_.size(); }

    // [SECTION] Layout
    BMFontLayout layout(const std::string& utf8, const BMFontLayoutOptions& options = {}) const;  // see the overview; invalid UTF-8 bytes read as U+FFFD

private:
    friend struct BMFontParser;
    std::string path_;
    std::string face_;
    float size_ = 0;
    float lineHeight_ = 0;
    float base_ = 0;
    Size textureSize_;
    std::vector<std::string> pages_;
    std::unordered_map<uint32_t, BMFontGlyph> glyphs_;
    std::unordered_map<uint64_t, float> kernings_;  // (first << 32) | second
    mutable std::set<uint32_t> reported_;           // missing code points already reported
};

}  // namespace hx
