// Reading BMFont text files, and laying out text in a bitmap font (see engine/bmfont.h).
//
// Index of this file:
//   [SECTION] UTF-8
//   [SECTION] One line of the file
//   [SECTION] The parser
//   [SECTION] Layout
#include "engine/bmfont.h"

#include "path_util.h"
#include "qvcore/text.h"  // Required for: qv_utf8Decode
#include "engine_log.h"

#include <algorithm>  // Required for: std::max, std::find
#include <cmath>      // Required for: std::abs
#include <fstream>    // Required for: std::ifstream (loadFile)
#include <sstream>
#include <string_view>

#include "qvcore/number_chars.h"  // Required for: qv_fromChars (locale-independent numbers)

namespace hx {
namespace {

// Limits the pages value of the common line, because readCommon() sizes the page list from it
// before any page line has been read.
constexpr size_t kMaxPages = 256;
constexpr uint32_t kReplacement = 0xFFFD;

// [SECTION] UTF-8

// Decodes one code point at s[i], advancing i; malformed bytes give U+FFFD
// and consume one byte.
uint32_t decodeOne(std::string_view s, size_t& i) {
    char32_t cp = kReplacement;  // kept when no sequence starts at i
    const size_t used = qv_utf8Decode(s, i, cp);
    // A decode that used nothing must still move on by one byte, or the loop in decodeUtf8() would
    // never end.
    i += used == 0 ? 1 : used;
    return static_cast<uint32_t>(cp);
}

// Each pass takes at least one byte, so the byte count reserved here is enough. A position in the
// result is what the layout later reports as a glyph's index: a count of code points, not bytes.
std::vector<uint32_t> decodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) out.push_back(decodeOne(s, i));
    return out;
}

// [SECTION] One line of the file

struct FntLine {
    std::string tag;
    // Kept in file order with duplicates; find() returns the first match. A key without '=' is
    // stored with an empty value, which find() tells apart from a missing key (nullptr).
    std::vector<std::pair<std::string, std::string>> pairs;
    bool ok = true;  // false when a quoted value is not closed

    const std::string* find(std::string_view key) const {
        for (const auto& p : pairs) {
            if (p.first == key) return &p.second;
        }
        return nullptr;
    }
};

// '\r' counts as a space because run() cuts lines at '\n' only, so files with CRLF line ends would
// otherwise carry it into the last value.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Cuts a line into its tag and key=value pairs: page id=0 file="a b.png" gives the tag page and
// the pairs id/0 and file/a b.png. No spaces are accepted around '='. A blank line gives an empty
// tag, which readLine() ignores.
FntLine splitLine(std::string_view s) {
    FntLine line;
    size_t i = 0;
    // Moves the shared position i up to the first character that `stop` accepts and returns the
    // text passed over, which may be empty.
    auto word = [&](auto stop) {
        const size_t b = i;
        while (i < s.size() && !stop(s[i])) ++i;
        return std::string(s.substr(b, i - b));
    };
    while (i < s.size() && isSpace(s[i])) ++i;
    line.tag = word([](char c) { return isSpace(c); });
    while (i < s.size()) {
        while (i < s.size() && isSpace(s[i])) ++i;
        if (i >= s.size()) break;
        std::string key = word([](char c) { return isSpace(c) || c == '='; });
        std::string value;
        if (i < s.size() && s[i] == '=') {
            ++i;
            if (i < s.size() && s[i] == '"') {
                // The value ends at the very next quote; there is no escape character. For "" the
                // closing quote is at i + 1 and the length comes out as 0.
                const size_t close = s.find('"', i + 1);
                if (close == std::string_view::npos) {
                    line.ok = false;
                    return line;
                }
                value = std::string(s.substr(i + 1, close - i - 1));
                i = close + 1;
            } else {
                value = word([](char c) { return isSpace(c); });
            }
        }
        line.pairs.emplace_back(std::move(key), std::move(value));
    }
    return line;
}

}  // namespace

// [SECTION] The parser

struct BMFontParser {
    explicit BMFontParser(BMFont& f) : font(f) {}
    // Filled in place as lines are read. After a failure it is left half filled, and parse() drops
    // it instead of returning it.
    BMFont& font;
    int lineNo = 0;
    std::string error;
    // Page lines depend on this: the page list has no size until the common line is read.
    bool sawCommon = false;

    // A missing optional key succeeds and leaves `out` untouched, so callers set their default
    // beforehand. A key that is present but malformed fails even when it is optional.
    template <class T>
    bool number(const FntLine& l, std::string_view key, T& out, bool required) {
        const std::string* v = l.find(key);
        if (!v) {
            if (required) error = "line " + std::to_string(lineNo) + ": '" + l.tag + "' lacks " + std::string(key);
            return !required;
        }
        const char* b = v->data();
        if (!v->empty() && *b == '+') ++b;
        const auto [end, ec] = qv_fromChars(b, v->data() + v->size(), out);
        // Both tests are needed: `ec` catches text that does not start with a number, `end`
        // catches leftovers such as the px in 12px.
        if (ec != std::errc() || end != v->data() + v->size()) {
            error = "line " + std::to_string(lineNo) + ": " + std::string(key) + "=" + *v + " is not a number";
            return false;
        }
        return true;
    }

    bool readInfo(const FntLine& l) {
        if (const std::string* face = l.find("face")) font.face_ = *face;
        float size = 0;
        if (!number(l, "size", size, false)) return false;
        font.size_ = std::abs(size);  // some tools write a negative size ("match char height")
        return true;
    }

    bool readCommon(const FntLine& l) {
        float w = 0, h = 0;
        long long pages = 1;
        if (!number(l, "lineHeight", font.lineHeight_, true) || !number(l, "base", font.base_, false) ||
            !number(l, "scaleW", w, false) || !number(l, "scaleH", h, false) || !number(l, "pages", pages, false)) {
            return false;
        }
        // Written as a negation so that a NaN line height is refused too.
        if (!(font.lineHeight_ > 0) || pages < 1 || pages > static_cast<long long>(kMaxPages)) {
            error = "line " + std::to_string(lineNo) + ": lineHeight must be > 0 and pages 1.." + std::to_string(kMaxPages);
            return false;
        }
        font.textureSize_ = {w, h};
        // An empty name marks a page whose page line has not been seen; finish() looks for these.
        // A second common line would clear the names read so far.
        font.pages_.assign(static_cast<size_t>(pages), std::string());
        sawCommon = true;
        return true;
    }

    bool readPage(const FntLine& l) {
        long long id = 0;
        if (!sawCommon) {
            error = "line " + std::to_string(lineNo) + ": a page comes before the common line";
            return false;
        }
        if (!number(l, "id", id, true)) return false;
        const std::string* file = l.find("file");
        if (id < 0 || id >= static_cast<long long>(font.pages_.size()) || !file) {
            error = "line " + std::to_string(lineNo) + ": page id out of range or without a file";
            return false;
        }
        // The name is taken relative to the folder of the .fnt file, so font.path_ must be set
        // before parsing starts. An empty result means the name was refused.
        const std::string path = resolveInside(folderOf(font.path_), *file);
        if (path.empty()) {
            error = "line " + std::to_string(lineNo) + ": page file '" + *file + "' is not a name inside the font's folder";
            return false;
        }
        font.pages_[static_cast<size_t>(id)] = path;
        return true;
    }

    bool readChar(const FntLine& l) {
        long long id = 0;
        BMFontGlyph g;
        float x = 0, y = 0, w = 0, h = 0;
        if (!number(l, "id", id, true) || !number(l, "x", x, false) || !number(l, "y", y, false) ||
            !number(l, "width", w, false) || !number(l, "height", h, false) || !number(l, "xoffset", g.xOffset, false) ||
            !number(l, "yoffset", g.yOffset, false) || !number(l, "xadvance", g.xAdvance, false) ||
            !number(l, "page", g.page, false) || !number(l, "chnl", g.channel, false)) {
            return false;
        }
        // Zero is allowed: a space may have no picture and still move the pen. This test comes
        // before the id test, so a negative size fails the file even on a line that would be
        // skipped.
        if (w < 0 || h < 0) {
            error = "line " + std::to_string(lineNo) + ": negative glyph size";
            return false;
        }
        if (id < 0 || id > 0x10FFFF) return true;  // some tools write id=-1 for "invalid char": not a glyph
        g.id = static_cast<uint32_t>(id);
        g.source = {x, y, w, h};
        // A repeated id replaces the earlier glyph. The page number is left to finish(), since
        // char lines may come before the common line that says how many pages exist.
        font.glyphs_[g.id] = g;
        return true;
    }

    bool readKerning(const FntLine& l) {
        long long first = 0, second = 0;
        float amount = 0;
        if (!number(l, "first", first, true) || !number(l, "second", second, true) || !number(l, "amount", amount, true)) {
            return false;
        }
        // Pairs outside the Unicode range are skipped without an error. A zero amount need not be
        // stored, because kerning() returns 0 for an unknown pair.
        if (first >= 0 && second >= 0 && first <= 0x10FFFF && second <= 0x10FFFF && amount != 0) {
            // The first code point fills the high 32 bits and the second the low ones, so A then V
            // (0x41, 0x56) becomes 0x0000004100000056 and differs from V then A. BMFont::kerning()
            // must build the same key.
            font.kernings_[(static_cast<uint64_t>(first) << 32) | static_cast<uint64_t>(second)] = amount;
        }
        return true;
    }

    bool readLine(const FntLine& l) {
        if (!l.ok) {
            error = "line " + std::to_string(lineNo) + ": a quoted value is not closed";
            return false;
        }
        if (l.tag == "info") return readInfo(l);
        if (l.tag == "common") return readCommon(l);
        if (l.tag == "page") return readPage(l);
        if (l.tag == "char") return readChar(l);
        if (l.tag == "kerning") return readKerning(l);
        return true;  // chars, kernings, comments and tags of newer tools carry nothing we need
    }

    // Whole-font checks once every line is read.
    bool finish() {
        if (!sawCommon) {
            error = "no common line";
            return false;
        }
        for (size_t i = 0; i < font.pages_.size(); ++i) {
            if (font.pages_[i].empty()) {
                error = "page " + std::to_string(i) + " has no page line";
                return false;
            }
        }
        // layout() copies the page number into its placements without checking it, so a bad one
        // has to be stopped here.
        for (const auto& [id, g] : font.glyphs_) {
            if (g.page < 0 || static_cast<size_t>(g.page) >= font.pages_.size()) {
                error = "glyph " + std::to_string(id) + " is on page " + std::to_string(g.page) + ", which does not exist";
                return false;
            }
        }
        return true;
    }

    bool run(std::string_view text) {
        size_t b = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a UTF-8 byte-order mark
        // With <=, text that ends in '\n' yields one more, empty line, which is harmless. The loop
        // still ends, because b becomes size + 1 after the last line.
        while (b <= text.size()) {
            size_t e = text.find('\n', b);
            if (e == std::string_view::npos) e = text.size();
            ++lineNo;
            if (!readLine(splitLine(text.substr(b, e - b)))) return false;
            b = e + 1;
        }
        return finish();
    }
};

// Returns null after logging the reason, so a caller gets either a fully checked font or nothing.
std::shared_ptr<BMFont> BMFont::parse(const std::string& text, const std::string& fntPath) {
    const auto fail = [&](const std::string& why) {
        engineLog("font %s: %s", fntPath.c_str(), why.c_str());
        return std::shared_ptr<BMFont>();
    };
    if (text.compare(0, 3, "BMF") == 0) return fail("binary BMFont files are not supported (export as text)");
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '<')
        return fail("XML BMFont files are not supported (export as text)");
    auto font = std::make_shared<BMFont>();
    font->path_ = fntPath;
    BMFontParser parser(*font);
    if (!parser.run(text)) return fail(parser.error);
    return font;
}

std::shared_ptr<BMFont> BMFont::loadFile(const std::string& fntPath) {
    std::ifstream in(fntPath, std::ios::binary);
    if (!in) {
        engineLog("font %s: cannot open the file", fntPath.c_str());
        return nullptr;
    }
    std::ostringstream ss;
    // An empty file leaves the string empty, and parse() then fails with "no common line".
    ss << in.rdbuf();
    return parse(std::move(ss).str(), fntPath);
}

// The pointer leads into the font's own table, so it must not outlive the font. Layout lines hold
// such pointers while they are built.
const BMFontGlyph* BMFont::glyph(uint32_t codepoint) const {
    const auto it = glyphs_.find(codepoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

float BMFont::kerning(uint32_t first, uint32_t second) const {
    // `first` is widened before the shift, since shifting a 32-bit value by 32 bits is undefined.
    const auto it = kernings_.find((static_cast<uint64_t>(first) << 32) | second);
    return it == kernings_.end() ? 0.0f : it->second;
}

// [SECTION] Layout
//
// Lines are built greedily, word by word. A line's metrics are its pen
// position, the previous glyph (for kerning) and its extent: the right edge of
// its last visible glyph (the larger of the pen after it and its drawn right
// edge), so trailing spaces never widen a line. Wrapping asks "would the line
// still be within maxLineWidth with these spaces and this word added?" by
// running the metrics on a copy, then commits; only then are items stored.

namespace {

struct LineItem {
    const BMFontGlyph* glyph;
    size_t index;
    // Includes kerning but neither the glyph's xOffset nor the line's alignment; layout() adds
    // both at the end.
    float x;  // pen position at the glyph (points from the line's left)
};

struct LineMetrics {
    float pen = 0;
    float extent = 0;
    // 0 means no glyph yet, so the first glyph of a line gets no kerning.
    uint32_t prev = 0;
    bool visible = false;  // holds a glyph other than a space
};

struct Line {
    std::vector<LineItem> items;
    LineMetrics m;
};

struct Char {
    uint32_t cp;
    size_t index;
    const BMFontGlyph* glyph;  // null when the font lacks it
};

// Collects glyphs in one open line, cur_, and moves it to lines_ when it ends. Each paragraph()
// call closes its last line, so lines() is complete between calls.
class LineBuilder {
public:
    LineBuilder(const BMFont& font, float maxWidth) : font_(font), maxWidth_(maxWidth) {}

    // Places one paragraph (the text between two '\n').
    void paragraph(const std::vector<Char>& chars) {
        size_t i = 0;
        while (i < chars.size()) {
            // Each pass takes a run of spaces and the word after it, either of which may be empty.
            // "a  b " gives the (space, word, end) positions (0,0,1), (1,3,4) and (4,5,5).
            const size_t spaceBegin = i;
            while (i < chars.size() && chars[i].cp == ' ') ++i;
            const size_t wordBegin = i;
            while (i < chars.size() && chars[i].cp != ' ') ++i;
            placeWord(chars, spaceBegin, wordBegin, i);
        }
        // Runs for an empty paragraph too, which is how "a\n\nb" gets its blank middle line.
        endLine();
    }
    std::vector<Line>& lines() { return lines_; }

private:
    // With the pen at 10, kerning -2, xAdvance 8, xOffset 1 and width 9, the glyph starts at 8,
    // the pen moves to 16 and the extent grows to 18. A character without a glyph changes nothing,
    // so its neighbours are kerned as if adjacent.
    void advance(LineMetrics& m, const Char& c) const {
        if (!c.glyph) return;
        if (m.prev) m.pen += font_.kerning(m.prev, c.cp);
        const float x = m.pen;
        m.pen += c.glyph->xAdvance;
        m.prev = c.cp;
        if (c.cp != ' ') {
            m.extent = std::max({m.extent, m.pen, x + c.glyph->xOffset + c.glyph->source.size.width});
            m.visible = true;
        }
    }
    void add(const Char& c) {
        if (!c.glyph) return;
        // Must be worked out before advance(), which overwrites both prev and the pen.
        const float kern = cur_.m.prev ? font_.kerning(cur_.m.prev, c.cp) : 0.0f;
        cur_.items.push_back({c.glyph, c.index, cur_.m.pen + kern});
        advance(cur_.m, c);
    }
    // A width of 0 or less turns wrapping off. The small margin keeps rounding in the summed
    // advances from wrapping a line that fits exactly.
    bool fits(const LineMetrics& m) const { return !(maxWidth_ > 0) || m.extent <= maxWidth_ + 1e-3f; }  // NaN: no wrap
    void endLine() {
        lines_.push_back(std::move(cur_));
        // Moving from cur_ leaves its plain numbers as they were, so without this reset the next
        // line would start at the old pen position.
        cur_ = Line();
    }
    // At a limit of 100, a line of extent 60 followed by a space of 10 and a word of 40 would
    // reach 110, so the word starts a new line.
    void placeWord(const std::vector<Char>& chars, size_t s, size_t w, size_t e) {
        LineMetrics trial = cur_.m;
        for (size_t k = s; k < e; ++k) advance(trial, chars[k]);
        if (fits(trial)) {
            for (size_t k = s; k < e; ++k) add(chars[k]);
            return;
        }
        if (cur_.m.visible) {
            endLine();  // the spaces at the wrap are dropped
        } else {
            for (size_t k = s; k < w; ++k) add(chars[k]);  // leading spaces of a paragraph stay
        }
        for (size_t k = w; k < e; ++k) {  // fits whole on the fresh line, or broken between letters
            LineMetrics next = cur_.m;
            advance(next, chars[k]);
            // Testing `visible` puts at least one glyph on a line even when the limit is narrower
            // than that glyph, and avoids lines holding only spaces. With letters 10 wide and a
            // limit of 25, the third letter starts a new line.
            if (!fits(next) && cur_.m.visible) endLine();
            add(chars[k]);
        }
    }

    const BMFont& font_;
    float maxWidth_;
    Line cur_;
    std::vector<Line> lines_;
};

}  // namespace

BMFontLayout BMFont::layout(const std::string& utf8, const BMFontLayoutOptions& options) const {
    BMFontLayout out;
    if (utf8.empty()) return out;
    const std::vector<uint32_t> cps = decodeUtf8(utf8);
    LineBuilder builder(*this, options.maxLineWidth);
    std::vector<Char> para;
    // The extra pass at i == cps.size() places the last paragraph, which no '\n' closes. Text
    // ending in '\n' therefore gets an empty last line.
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i == cps.size() || cps[i] == '\n') {
            builder.paragraph(para);
            para.clear();
            continue;
        }
        // Skipped, yet still counted in i, so later indices keep matching the decoded text.
        if (cps[i] == '\r') continue;
        const BMFontGlyph* g = glyph(cps[i]);
        if (!g && std::find(out.missing.begin(), out.missing.end(), cps[i]) == out.missing.end()) {
            out.missing.push_back(cps[i]);
            // `missing` lists a code point once per layout, while reported_ belongs to the font
            // and limits the log to one message per code point over all its layouts.
            if (reported_.insert(cps[i]).second) {
                engineLog("font %s has no glyph for U+%04X", path_.c_str(), cps[i]);
            }
        }
        para.push_back({cps[i], i, g});
    }
    const std::vector<Line>& lines = builder.lines();
    float width = 0;
    for (const Line& l : lines) width = std::max(width, l.m.extent);
    out.lineCount = static_cast<int>(lines.size());
    out.contentSize = {width, lineHeight_ * static_cast<float>(lines.size())};
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& l = lines[n];
        // Lines are aligned within the widest line, not within maxLineWidth. If that is 100 and
        // this one is 60, the slack is 40: centred text starts at 20, right-aligned text at 40.
        const float slack = width - l.m.extent;
        const float left = options.alignment == TextAlignment::Center  ? slack * 0.5f
                           : options.alignment == TextAlignment::Right ? slack
                                                                       : 0.0f;
        // y grows upwards from the bottom of the block. Three lines of height 20 have their tops
        // at 60, 40 and 20.
        const float top = out.contentSize.height - lineHeight_ * static_cast<float>(n);
        for (const LineItem& it : l.items) {
            const BMFontGlyph& g = *it.glyph;
            // Nothing to draw, but the glyph's advance is already part of the positions after it.
            if (g.source.size.width <= 0 || g.source.size.height <= 0) continue;
            BMFontPlacement p;
            p.codepoint = g.id;
            p.index = it.index;
            p.line = static_cast<int>(n);
            p.page = g.page;
            p.source = {g.source.origin + options.imageOffset, g.source.size};
            // yOffset counts down from the line's top and dest holds the lower edge: top 60,
            // yOffset 4 and height 12 give y = 44.
            p.dest = {left + it.x + g.xOffset, top - g.yOffset - g.source.size.height, g.source.size.width,
                      g.source.size.height};
            out.glyphs.push_back(p);
        }
    }
    return out;
}

}  // namespace hx
