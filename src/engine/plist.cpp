/*
 * Turns XML property lists into Value trees and back, and parses points, sizes and rects written
 * in braces. Reading runs from the bytes through pugixml into readDocument, where a Reader walks
 * the elements recursively, and topOfKind then checks the kind of the top value. Faults in the
 * input are logged, not thrown: a broken document becomes a null Value, a smaller oddity costs
 * just its own entry. Writing goes through document and writeValue, which append to one string
 * with the indent handed down as an argument.
 */
#include "engine/plist.h"

#include <algorithm>  // Required for: std::sort
#include <cstdint>
#include <cstring>  // Required for: std::strerror
#include <fstream>  // Required for: std::ifstream
#include <sstream>
#include <vector>

#include <pugixml.hpp>  // Required for: the XML parser

#include "qvcore/encoding.h"  // Required for: qv_netBase64Encode, qv_netBase64Decode (<data>)
#include "qvcore/files.h"     // Required for: qv_fileWriteAtomic (writeFile)
#include "qvcore/text.h"      // Required for: qv_utf8Decode (what XML can carry)
#include "engine_log.h"
#include "qvcore/number_chars.h"  // Required for: qv_fromChars (locale-independent numbers)

namespace hx {
namespace {

// read calls readDict and readArray, which call read again, so nesting in the file becomes depth
// of the call stack; this bound keeps a deeply nested file from exhausting it. The top value has
// depth 0, so depth 256 is still read and 257 fails the document.
constexpr int kMaxDepth = 256;

// [SECTION] Reading

// One document being read: its name for messages and whether it went wrong.
// Recoverable oddities (a key without a value, an unknown element) are
// reported once per document and read as null; depth overflow fails it.
struct Reader {
    std::string name;
    bool warned = false;
    // Set by read on too much depth. Unlike `warned` it costs the result: readDocument then throws
    // away the tree built so far.
    bool failed = false;

    void warn(const std::string& what) {
        if (warned) return;
        warned = true;
        engineLog("plist %s: %s", name.c_str(), what.c_str());
    }
    Value read(pugi::xml_node node, int depth);
    Value readDict(pugi::xml_node node, int depth);
    Value readArray(pugi::xml_node node, int depth);
    Value readScalar(pugi::xml_node node, std::string_view tag);
};

// The result is a view into the caller's text, so that text must outlive it.
std::string_view trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// All text of an element (pugixml splits text around CDATA sections).
std::string textOf(pugi::xml_node node) {
    std::string out;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    }
    return out;
}

// The number must fill the trimmed text to its end, so " 12 " passes and "12px" fails. Text that
// is empty, or just a '+', fails before the parser sees it.
template <class T>
bool parseWhole(std::string_view s, T& out) {
    s = trimmed(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const auto [end, ec] = qv_fromChars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Picks the type by range: 7 becomes an Int, while 3000000000 fits long long but not int and
// becomes a Double, which is exact up to 2^53. Text such as "12.5" fails as a whole integer
// because ".5" is left over, and is then tried as a double.
Value readInteger(const std::string& text, Reader& r) {
    long long i = 0;
    if (parseWhole(text, i)) {
        if (i >= INT32_MIN && i <= INT32_MAX) return Value(static_cast<int>(i));
        return Value(static_cast<double>(i));
    }
    double d = 0;
    if (parseWhole(text, d)) return Value(d);  // out of long long range, or written with a fraction
    r.warn("<integer> holds '" + text + "', read as 0");
    return Value(0);
}

// Strings and dates keep their text as it stands, white space included. Dates and decoded <data>
// bytes both end up as plain strings, so the Value no longer knows its tag; writeValue later
// chooses between <string> and <data> by looking at the content.
Value Reader::readScalar(pugi::xml_node node, std::string_view tag) {
    if (tag == "string" || tag == "date") return Value(textOf(node));
    if (tag == "integer") return readInteger(textOf(node), *this);
    if (tag == "true") return Value(true);
    if (tag == "false") return Value(false);
    if (tag == "real") {
        double d = 0;
        if (!parseWhole(textOf(node), d)) warn("<real> holds '" + textOf(node) + "', read as 0");
        return Value(d);
    }
    if (tag == "data") {
        std::string bytes;
        const std::string text = textOf(node);
        if (!qv_netBase64Decode(text.data(), static_cast<int>(text.size()), bytes)) {
            warn("<data> is not Base64, read as empty");
        }
        return Value(std::move(bytes));
    }
    warn("unknown element <" + std::string(tag) + ">, read as null");
    return Value();
}

// Keys and values are siblings in the XML, so `haveKey` carries a key over to the next element. A
// key followed by another key is dropped: a, b, <true/> stores just b. When a key occurs twice,
// the later value replaces the earlier one.
Value Reader::readDict(pugi::xml_node node, int depth) {
    ValueMap map;
    std::string key;
    bool haveKey = false;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (std::string_view(c.name()) == "key") {
            if (haveKey) warn("key '" + key + "' has no value");
            key = textOf(c);
            haveKey = true;
            continue;
        }
        if (!haveKey) {
            warn(std::string("a <") + c.name() + "> in a dict has no key");
            continue;
        }
        map[key] = read(c, depth + 1);
        haveKey = false;
    }
    if (haveKey) warn("key '" + key + "' has no value");
    return Value(std::move(map));
}

// An unknown element is still pushed, as null, so the items after it keep their index.
Value Reader::readArray(pugi::xml_node node, int depth) {
    ValueVector vec;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) vec.push_back(read(c, depth + 1));
    }
    return Value(std::move(vec));
}

Value Reader::read(pugi::xml_node node, int depth) {
    // The loops in readDict and readArray carry on with the remaining siblings after a failure;
    // returning here ends that work quickly and keeps the depth message from being repeated.
    if (failed) return Value();
    if (depth > kMaxDepth) {
        engineLog("plist %s: nested deeper than %d levels, ignored", name.c_str(), kMaxDepth);
        failed = true;
        return Value();
    }
    const std::string_view tag = node.name();
    if (tag == "dict") return readDict(node, depth);
    if (tag == "array") return readArray(node, depth);
    return readScalar(node, tag);
}

// The top value of a document, or null (with a message) when it is broken.
Value readDocument(const std::string& xml, const std::string& name) {
    if (xml.compare(0, 6, "bplist") == 0) {
        engineLog("plist %s: binary property lists are not supported", name.c_str());
        return Value();
    }
    pugi::xml_document doc;
    // By default pugixml drops text that is nothing but white space, and <string> </string> would
    // read as empty. With the flag, the line breaks between elements become nodes too, which is
    // why the dict and array loops skip whatever isn't an element.
    const pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!res) {
        engineLog("plist %s: broken XML (%s at byte %lld)", name.c_str(), res.description(), static_cast<long long>(res.offset));
        return Value();
    }
    pugi::xml_node top = doc.document_element();
    // The <plist> wrapper is optional: a root <dict> or <array> is read directly. Inside the
    // wrapper the first element counts and later ones are ignored.
    if (std::string_view(top.name()) == "plist") {
        top = top.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
    }
    if (!top) {
        engineLog("plist %s: the document holds no value", name.c_str());
        return Value();
    }
    Reader r{name};
    Value v = r.read(top, 0);
    return r.failed ? Value() : v;
}

// An empty file still returns true, with empty text; readDocument is what rejects it.
bool readWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engineLog("plist %s: cannot open the file", path.c_str());
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = std::move(ss).str();
    return true;
}

// A null passes without a second message, because the reading code has already logged why. A value
// of another kind is replaced by null, so callers get either the wanted kind or null.
template <Value::Type kWanted>
Value topOfKind(const std::string& xml, const std::string& name) {
    Value v = readDocument(xml, name);
    if (v.type() != kWanted && !v.isNull()) {
        engineLog("plist %s: the top value is a %s, not a %s", name.c_str(), valueTypeName(v.type()), valueTypeName(kWanted));
        return Value();
    }
    return v;
}

// [SECTION] Writing

// True when the bytes are UTF-8 that XML 1.0 can carry as text.
bool isXmlText(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        const size_t used = qv_utf8Decode(s, i, cp);
        // XML 1.0 can't carry most control characters, not even as references, so a string holding
        // the byte 0x01 has to be written as <data>.
        if (used == 0 || (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0xFFFE || cp == 0xFFFF) {
            return false;
        }
        i += used;
    }
    return true;
}

// A raw '\r' would be turned into a line feed by an XML parser, so "\r\n" would come back as "\n";
// the reference preserves it. Going byte by byte is fine for UTF-8, as these ASCII characters
// can't occur inside a longer sequence.
void appendEscaped(std::string& out, std::string_view s) {
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
}

void writeValue(std::string& out, const Value& v, int indent);

// The text sits tight between the tags: readScalar keeps white space, so a line break added here
// would become part of the string. The tag itself is not escaped and must be a plain element name.
void writeTag(std::string& out, int indent, const char* tag, std::string_view text) {
    out.append(indent, '\t');
    out += '<';
    out += tag;
    out += '>';
    appendEscaped(out, text);
    out += "</";
    out += tag;
    out += ">\n";
}

// Sorting by key makes the output independent of the map's own order, so equal dicts give equal
// text. The pointers refer into `map`, which must stay unchanged until the loop ends. Null entries
// are left out, key included.
void writeDict(std::string& out, const ValueMap& map, int indent) {
    std::vector<const ValueMap::value_type*> entries;
    for (const auto& e : map) {
        if (!e.second.isNull()) entries.push_back(&e);
    }
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    out.append(indent, '\t');
    out += "<dict>\n";
    for (const auto* e : entries) {
        writeTag(out, indent + 1, "key", e->first);
        writeValue(out, e->second, indent + 1);
    }
    out.append(indent, '\t');
    out += "</dict>\n";
}

void writeArray(std::string& out, const ValueVector& vec, int indent) {
    out.append(indent, '\t');
    out += "<array>\n";
    for (const Value& v : vec) writeValue(out, v, indent + 1);
    out.append(indent, '\t');
    out += "</array>\n";
}

void writeValue(std::string& out, const Value& v, int indent) {
    switch (v.type()) {
        case Value::Type::Map: writeDict(out, v.asValueMap(), indent); break;
        case Value::Type::Vector: writeArray(out, v.asValueVector(), indent); break;
        case Value::Type::Bool:
            out.append(indent, '\t');
            out += v.asBool() ? "<true/>\n" : "<false/>\n";
            break;
        case Value::Type::Int: writeTag(out, indent, "integer", v.asString()); break;
        case Value::Type::Double: writeTag(out, indent, "real", v.asString()); break;
        // writeDict leaves nulls out, so this serves array items: the empty string holds the place
        // and later indexes don't shift. It reads back as an empty string, not as null.
        case Value::Type::Null: writeTag(out, indent, "string", ""); break;
        case Value::Type::String: {
            const std::string s = v.asString();
            if (isXmlText(s)) writeTag(out, indent, "string", s);
            else writeTag(out, indent, "data", qv_netBase64Encode(s.data(), static_cast<int>(s.size())));
            break;
        }
    }
}

std::string document(const Value& top) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    writeValue(out, top, 0);
    out += "</plist>\n";
    return out;
}

// [SECTION] Geometry strings

struct Cursor {
    std::string_view s;
    // Index of the next unread character. Even a failed eat moves it past white space, and nothing
    // moves it back, so a parse that fails is given up rather than tried another way.
    size_t i = 0;

    void skipSpace() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    }
    bool eat(char c) {
        skipSpace();
        if (i >= s.size() || s[i] != c) return false;
        ++i;
        return true;
    }
    // Stops at the first character that can't belong to the number, leaving the ',' or '}' for the
    // next eat.
    bool number(float& out) {
        skipSpace();
        if (i < s.size() && s[i] == '+') ++i;
        const auto [end, ec] = qv_fromChars(s.data() + i, s.data() + s.size(), out);
        if (ec != std::errc()) return false;
        i = static_cast<size_t>(end - s.data());
        return true;
    }
    // The && chain fixes the order of the steps and stops at the first mismatch; `a` may then be
    // set already, so the outputs count only on true.
    bool pair(float& a, float& b) { return eat('{') && number(a) && eat(',') && number(b) && eat('}'); }
    bool atEnd() {
        skipSpace();
        return i == s.size();
    }
};

}  // namespace

ValueMap Plist::fromBytes(const std::string& xml) {
    return topOfKind<Value::Type::Map>(xml, "(in memory)").asValueMap();
}

ValueMap Plist::readFile(const std::string& path) {
    std::string xml;
    if (!readWholeFile(path, xml)) return {};
    return topOfKind<Value::Type::Map>(xml, path).asValueMap();
}

ValueVector Plist::arrayFromBytes(const std::string& xml) {
    return topOfKind<Value::Type::Vector>(xml, "(in memory)").asValueVector();
}

ValueVector Plist::readArray(const std::string& path) {
    std::string xml;
    if (!readWholeFile(path, xml)) return {};
    return topOfKind<Value::Type::Vector>(xml, path).asValueVector();
}

// "{{2, 3}, {10, 20}}" gives x 2, y 3, w 10, h 20. A missing brace or text after the last one
// gives a default Rect, never a half-filled one, and nothing is logged.
Rect Plist::rectFromString(std::string_view s) {
    Cursor c{s};
    float x = 0, y = 0, w = 0, h = 0;
    if (c.eat('{') && c.pair(x, y) && c.eat(',') && c.pair(w, h) && c.eat('}') && c.atEnd()) return {x, y, w, h};
    return {};
}

// Takes "{4, 5}", braces required; other text gives a default Vec2 without a message.
Vec2 Plist::pointFromString(std::string_view s) {
    Cursor c{s};
    float x = 0, y = 0;
    if (c.pair(x, y) && c.atEnd()) return {x, y};
    return {};
}

Size Plist::sizeFromString(std::string_view s) {
    Cursor c{s};
    float w = 0, h = 0;
    if (c.pair(w, h) && c.atEnd()) return {w, h};
    return {};
}

std::string Plist::toXml(const ValueMap& dict) { return document(Value(dict)); }

std::string Plist::toXml(const ValueVector& array) { return document(Value(array)); }

bool Plist::writeFile(const ValueMap& dict, const std::string& path) {
    int error = 0;
    // The XML is complete in memory before the write starts, and `error` is used just for the
    // message on failure.
    if (qv_fileWriteAtomic(path, toXml(dict), &error)) return true;
    engineLog("plist %s: cannot write the file (%s)", path.c_str(), std::strerror(error));
    return false;
}

}  // namespace hx
