// engine/plist.h - XML property lists (Apple plist 1.0) in and out of Values.
//
// Reads dict, array, key, string, integer, real, true, false, date (kept as
// its text) and data (Base64, decoded to raw bytes held in a string). An
// integer beyond the int range reads as a double. A broken document, a top
// value of the wrong kind or a missing file gives an empty result and one
// "hxengine: " line on stderr, never an exception. Nesting deeper than 256
// levels is refused the same way, so a hostile file cannot exhaust the stack.
//
// Sprite sheets store geometry as strings: "{{x,y},{w,h}}", "{x,y}", "{w,h}"
// (spaces allowed); the *FromString helpers parse them, zeros when malformed.
// The values are whatever the file holds (sheets use pixels, top-left origin).
//
//   hx::ValueMap sheet = hx::Plist::readFile("ui/a.plist");
//   hx::Rect r = hx::Plist::rectFromString(sheet["frames"]["btn.png"]["frame"].asString());
//   std::string xml = hx::Plist::toXml(sheet);      // keys sorted, tab-indented
//
// <data> is standard Base64 (qvcore/encoding.h: qv_netBase64Encode and
// qv_netBase64Decode): blanks ignored, padding optional, anything else refused.
//
// Dependencies: value, types; pugixml, qvcore (private). Thread safety: every
// function is re-entrant (no shared state).
#pragma once

#include <string>
#include <string_view>

#include "engine/types.h"
#include "engine/value.h"

namespace hx {

class Plist {
public:
    // [SECTION] Reading (the path is only read, and named in messages)
    static ValueMap readFile(const std::string& path);  // the top-level dict; empty (and a message) when unreadable, broken or not a dict
    static ValueMap fromBytes(const std::string& xml);          // as readFile, from the document's bytes
    static ValueVector readArray(const std::string& path);      // the top-level array; empty (and a message) otherwise
    static ValueVector arrayFromBytes(const std::string& xml);  // as readArray, from the document's bytes

    // [SECTION] Geometry strings of sprite sheets (all zeros when malformed or with trailing text)
    static Rect rectFromString(std::string_view s);   // "{{x,y},{w,h}}" -> Rect(x, y, w, h)
    static Vec2 pointFromString(std::string_view s);  // "{x,y}" -> Vec2(x, y)
    static Size sizeFromString(std::string_view s);   // "{w,h}" -> Size(w, h)

    // [SECTION] Writing
    static std::string toXml(const ValueMap& dict);  // a complete plist document; keys sorted; null entries left out; a string XML cannot hold (binary bytes) goes as <data>
    static std::string toXml(const ValueVector& array);  // the same with an array on top; a null element becomes <string/>
    static bool writeFile(const ValueMap& dict, const std::string& path);  // toXml to the file, replaced in one step (qv_fileWriteAtomic); false (and a message) on failure
};

}  // namespace hx
