// Values and the property-list reader/writer.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/plist.h"
#include "engine/value.h"
#include "test_files.h"

namespace {

// The trailing slash lets tests append a file name directly.
const std::string kFixtures = std::string(HEXPOP_FIXTURES_DIR) + "/engine/";

// The body goes in unescaped, so a test can also pass broken markup or entities on purpose.
std::string plistDoc(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

// The innermost array is empty: depth 2 gives <array><array></array></array>, and depth 0 gives an
// empty string.
std::string nestedArrays(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<array>";
    for (int i = 0; i < depth; ++i) s += "</array>";
    return s;
}

// [SECTION] Value

struct ConversionCase {
    const char* name;
    hx::Value value;
    // Kept apart from the number because the two can differ: "True" and "yes" are true yet read as
    // 0, and 0.5 is true although it truncates to 0.
    bool asBool;
    int asInt;
    double asDouble;
    std::string asString;
};

TEST(Value, ConvertsBetweenKindsTheWayPlistReadersExpect) {
    // A string counts as a number only if all of it parses, with padding and a plus sign allowed,
    // so "12px" gives 0 and not 12. Doubles outside the int range stop at its ends, and containers
    // read as false, 0 and an empty string.
    const ConversionCase cases[] = {
        {"null", hx::Value(), false, 0, 0, ""},
        {"int string", hx::Value("12"), true, 12, 12, "12"},
        {"fraction string truncates", hx::Value("12.7"), true, 12, 12.7, "12.7"},
        {"negative fraction truncates toward 0", hx::Value("-2.9"), true, -2, -2.9, "-2.9"},
        {"padded string", hx::Value(" +3 "), true, 3, 3, " +3 "},
        {"text", hx::Value("abc"), false, 0, 0, "abc"},
        {"trailing text is not a number", hx::Value("12px"), false, 0, 0, "12px"},
        {"true", hx::Value("True"), true, 0, 0, "True"},
        {"yes", hx::Value("yes"), true, 0, 0, "yes"},
        {"one", hx::Value("1"), true, 1, 1, "1"},
        {"zero", hx::Value("0"), false, 0, 0, "0"},
        {"false", hx::Value("false"), false, 0, 0, "false"},
        {"bool", hx::Value(true), true, 1, 1, "true"},
        {"int", hx::Value(-5), true, -5, -5, "-5"},
        {"double", hx::Value(0.5), true, 0, 0.5, "0.5"},
        {"whole double", hx::Value(2.0), true, 2, 2, "2"},
        {"huge double clamps", hx::Value(1e12), true, INT_MAX, 1e12, "1e+12"},
        {"huge negative clamps", hx::Value(-1e12), true, INT_MIN, -1e12, "-1e+12"},
        {"map", hx::Value(hx::ValueMap{{"a", 1}}), false, 0, 0, ""},
        {"vector", hx::Value(hx::ValueVector{1, 2}), false, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        // The float is the expected double narrowed, so the table needs no column for it.
        EXPECT_FLOAT_EQ(c.value.asFloat(), static_cast<float>(c.asDouble));
        EXPECT_EQ(c.value.asString(), c.asString);
    }
    // Casting NaN to int is undefined in C++, so the conversion has to pick 0 itself. NaN cannot
    // be a table row because it never compares equal, not even to itself.
    EXPECT_EQ(hx::Value(std::nan("")).asInt(), 0);
    // A null C string still makes a value of kind String, unlike Value(nullptr), which equals the
    // null value.
    EXPECT_EQ(hx::Value(static_cast<const char*>(nullptr)).type(), hx::Value::Type::String);
}

TEST(Value, MissingEntriesReadAsNullAndLookupsNeverInsert) {
    // The value is const, so these lookups go through the const operators, which have no way to
    // add an entry.
    const hx::Value v(hx::ValueMap{{"n", 3}, {"list", hx::ValueVector{"a", 2.5}}});
    EXPECT_EQ(v["n"].asInt(), 3);
    EXPECT_TRUE(v["missing"].isNull());
    EXPECT_EQ(v["missing"].asInt(), 0);
    // Indexing a null value gives null again, so a chain of lookups needs no check at each level.
    EXPECT_EQ(v["missing"]["deeper"].asString(), "");
    EXPECT_EQ(v["list"][0].asString(), "a");
    EXPECT_DOUBLE_EQ(v["list"][1].asDouble(), 2.5);
    EXPECT_TRUE(v["list"][2].isNull());
    EXPECT_TRUE(v["n"][0].isNull());  // an int is no vector
    // Still the two entries it was built with, after several lookups of a missing key.
    EXPECT_EQ(v.asValueMap().size(), 2u);
    EXPECT_TRUE(hx::valueAt(v.asValueMap(), "missing").isNull());
    // Asking a value for the wrong container kind gives an empty one instead of failing.
    EXPECT_TRUE(hx::Value(7).asValueMap().empty());
}

TEST(Value, CopiesAreDeepAndMovesLeaveNull) {
    hx::ValueMap inner{{"k", "v"}};
    hx::Value a(hx::ValueMap{{"inner", inner}});
    hx::Value b = a;
    EXPECT_EQ(a, b);
    hx::Value c(hx::ValueMap{{"inner", hx::ValueMap{{"k", "changed"}}}});
    // Assignment replaces the whole tree held by b. If the earlier copy had shared its inner map
    // with a, the change could show up there.
    b = c;
    EXPECT_EQ(a["inner"]["k"].asString(), "v");
    EXPECT_EQ(b["inner"]["k"].asString(), "changed");

    // Covers the move constructor. The move assignment is covered below with a string, and both
    // must leave the source null.
    hx::Value moved = std::move(b);
    EXPECT_TRUE(b.isNull());  // NOLINT: checking the moved-from state on purpose
    EXPECT_EQ(moved["inner"]["k"].asString(), "changed");
    hx::Value s("text");
    hx::Value t;
    t = std::move(s);
    EXPECT_TRUE(s.isNull());  // NOLINT
    EXPECT_EQ(t.asString(), "text");
    // Through this alias the assignment is t = t. Code that cleared the target before copying
    // would lose the text.
    const hx::Value& same = t;
    t = same;  // self-assignment keeps the value
    EXPECT_EQ(t.asString(), "text");
}

TEST(Value, EqualityComparesKindAndContents) {
    // Kind is compared as well as content, so int 1 differs from double 1.0 even though both
    // convert to 1. The reader tests rely on this: comparing with hx::Value(2) also proves that an
    // int was read.
    EXPECT_NE(hx::Value(1), hx::Value(1.0));
    EXPECT_NE(hx::Value(1), hx::Value("1"));
    EXPECT_NE(hx::Value(true), hx::Value(1));
    EXPECT_EQ(hx::Value(), hx::Value(nullptr));
    EXPECT_EQ(hx::Value(hx::ValueVector{1, "x"}), hx::Value(hx::ValueVector{1, "x"}));
    EXPECT_NE(hx::Value(hx::ValueVector{1, "x"}), hx::Value(hx::ValueVector{1, "y"}));
}

// [SECTION] Reading

TEST(Plist, ReadsEveryElementKindOfASpriteSheet) {
    const hx::ValueMap dict = hx::Plist::readFile(kFixtures + "sheet.plist");
    ASSERT_EQ(dict.size(), 3u);
    const hx::Value& frame = dict.at("frames")["btn.png"];
    // The sheet stores geometry as strings, so reading a frame takes two steps: the lookup, then
    // the matching parser.
    EXPECT_EQ(hx::Plist::rectFromString(frame["frame"].asString()), hx::Rect(0, 0, 100, 50));
    EXPECT_EQ(hx::Plist::pointFromString(frame["offset"].asString()), hx::Vec2(10, -20));
    EXPECT_EQ(hx::Plist::sizeFromString(frame["sourceSize"].asString()), hx::Size(1280, 720));
    EXPECT_EQ(frame["rotated"], hx::Value(true));

    const hx::Value& meta = dict.at("metadata");
    EXPECT_EQ(meta["format"], hx::Value(2));
    // The expected text holds a plain ampersand, since entities are resolved while reading.
    EXPECT_EQ(meta["textureFileName"], hx::Value("ui & more.png"));
    EXPECT_EQ(meta["premultiplied"], hx::Value(false));
    EXPECT_EQ(meta["scale"], hx::Value(0.5));
    // Dates stay strings in their written form. There is no value kind for them in these tests.
    EXPECT_EQ(meta["built"], hx::Value("2024-05-01T12:00:00Z"));
    EXPECT_EQ(meta["thumb"], hx::Value("Hexpop"));  // Base64 across lines, decoded

    const hx::Value& order = dict.at("order");
    ASSERT_EQ(order.asValueVector().size(), 3u);
    EXPECT_EQ(order[1], hx::Value(-7));
    EXPECT_EQ(order[2].type(), hx::Value::Type::Vector);
}

TEST(Plist, KeepsTextAsWrittenAndReadsLargeIntegersAsDoubles) {
    const hx::ValueMap d =
        hx::Plist::fromBytes(plistDoc("<dict><key>sp</key><string>  two  spaces </string><key>cdata</key><string>a<![CDATA[<b>]]>c</string>"
                                      "<key>big</key><integer>4294967296</integer><key>neg</key><integer>-2147483648</integer>"
                                      "<key>empty</key><string/><key>exp</key><real>1.5e3</real></dict>"));
    EXPECT_EQ(hx::valueAt(d, "sp").asString(), "  two  spaces ");
    // Text before, inside and after the CDATA section joins into one string, and the <b> within it
    // is text, not an element.
    EXPECT_EQ(hx::valueAt(d, "cdata").asString(), "a<b>c");
    // 4294967296 is 2 to the power 32, beyond INT_MAX (2147483647), so it becomes a double. The
    // next one, -2147483648, is exactly INT_MIN and must stay an int.
    EXPECT_EQ(hx::valueAt(d, "big"), hx::Value(4294967296.0));
    EXPECT_EQ(hx::valueAt(d, "neg"), hx::Value(INT_MIN));
    // An empty element is an empty string, not null.
    EXPECT_EQ(hx::valueAt(d, "empty"), hx::Value(""));
    EXPECT_EQ(hx::valueAt(d, "exp"), hx::Value(1500.0));
}

TEST(Plist, BrokenDocumentsGiveAnEmptyResultAndAMessage) {
    // The array on top is well formed, but fromBytes returns a map and has nowhere to put it. The
    // 300 nested arrays exceed the depth limit, while AcceptsNestingUpToTheLimit passes with 200.
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"empty", ""},
        {"not xml", "hello"},
        {"unclosed", plistDoc("<dict><key>a</key><string>x</dict>")},
        {"array on top", plistDoc("<array><integer>1</integer></array>")},
        {"no value", "<plist version=\"1.0\"></plist>"},
        {"binary", std::string("bplist00\xd1\x01\x02", 11)},
        {"nested too deep", plistDoc("<dict><key>k</key>" + nestedArrays(300) + "</dict>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Google Test allows one stderr capture at a time, so each round must fetch its output
        // before the next one starts.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(hx::Plist::fromBytes(c.xml).empty());
        EXPECT_NE(testing::internal::GetCapturedStderr().find("hxengine: plist"), std::string::npos);
    }
}

TEST(Plist, OddPartsOfADictAreReportedAndTheRestIsKept) {
    testing::internal::CaptureStderr();
    const hx::ValueMap d =
        hx::Plist::fromBytes(plistDoc("<dict><key>lonely</key><key>n</key><integer>abc</integer><string>no key</string>"
                                      "<key>odd</key><blob/><key>ok</key><true/><key>bad</key><data>@@@@</data></dict>"));
    const std::string err = testing::internal::GetCapturedStderr();
    // Needed for the next check too: on an empty string find gives npos, and size() - 1 wraps
    // round to the same value, so silence would pass there.
    EXPECT_NE(err.find("hxengine: plist"), std::string::npos);
    // The first newline must be the last character. Five odd parts in this document therefore
    // still make a single line.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one message per document: " << err;
    // A key followed directly by another key has no value and is dropped. A known element with bad
    // content keeps its key with an empty result (0 or ""), and an unknown element leaves a null
    // entry.
    EXPECT_FALSE(d.contains("lonely"));
    EXPECT_EQ(hx::valueAt(d, "n"), hx::Value(0));
    EXPECT_TRUE(d.contains("odd") && d.at("odd").isNull());
    EXPECT_EQ(hx::valueAt(d, "ok"), hx::Value(true));
    EXPECT_EQ(hx::valueAt(d, "bad"), hx::Value(""));
}

TEST(Plist, AcceptsNestingUpToTheLimit) {
    const hx::ValueMap d = hx::Plist::fromBytes(plistDoc("<dict><key>k</key>" + nestedArrays(200) + "</dict>"));
    ASSERT_TRUE(d.contains("k"));
    const hx::Value* v = &d.at("k");
    int depth = 0;
    // Steps into the first element until an array is empty. The innermost one is not stepped into,
    // so 200 arrays give 199 steps, just as 2 would give 1.
    while (!v->asValueVector().empty()) {
        v = &(*v)[0];
        ++depth;
    }
    EXPECT_EQ(depth, 199);
}

TEST(Plist, ReadsArraysOnTopOnlyWhenAskedFor) {
    const std::string xml = plistDoc("<array><integer>1</integer><dict/><string>x</string></array>");
    const hx::ValueVector v = hx::Plist::arrayFromBytes(xml);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0], hx::Value(1));
    EXPECT_EQ(v[1].type(), hx::Value::Type::Map);
    // One capture covers both calls. The sheet has a dict on top, so it is the wrong kind for
    // readArray, while the second file does not exist. Each must leave its own message.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(hx::Plist::readArray(kFixtures + "sheet.plist").empty());
    EXPECT_TRUE(hx::Plist::readFile(kFixtures + "no-such.plist").empty());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("not a vector"), std::string::npos) << err;
    EXPECT_NE(err.find("cannot open"), std::string::npos) << err;
}

TEST(Plist, ParsesGeometryStringsAndGivesZerosWhenMalformed) {
    // Spaces, signs and exponents are accepted (3e1 is 30), but the braces must match exactly and
    // nothing may follow them. A malformed string gives all zeros, never the numbers read up to
    // the fault.
    const struct {
        const char* text;
        hx::Rect rect;
    } rects[] = {
        {"{{0,0},{100,50}}", {0, 0, 100, 50}},
        {" { { -1.5 , 2 } , { 3e1 , +4 } } ", {-1.5f, 2, 30, 4}},
        {"{{1,2},{3,4}", {}},
        {"{{1,2},{3,4}}x", {}},
        {"{{1,2,3,4}}", {}},
        {"{1,2}", {}},
        {"", {}},
        {"{{a,2},{3,4}}", {}},
    };
    for (const auto& c : rects) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hx::Plist::rectFromString(c.text), c.rect);
    }
    EXPECT_EQ(hx::Plist::pointFromString("{10,-20}"), hx::Vec2(10, -20));
    EXPECT_EQ(hx::Plist::pointFromString("{10}"), hx::Vec2());
    // A rectangle string is not cut down to its first pair.
    EXPECT_EQ(hx::Plist::pointFromString("{{1,2},{3,4}}"), hx::Vec2());
    EXPECT_EQ(hx::Plist::sizeFromString("{ 1280 , 720 }"), hx::Size(1280, 720));
    EXPECT_EQ(hx::Plist::sizeFromString("1280,720"), hx::Size());
}

// [SECTION] Writing and Base64

TEST(Plist, WritesDocumentsThatReadBackEqual) {
    // The length is passed because the first byte is NUL; without it the string would end there
    // and be empty.
    const std::string binary("\x00\x01\xff\x89PNG", 7);
    // Each entry tests a way to lose data. XML readers turn a raw \r\n into \n, so the \r must be
    // written in a form that survives. 0.1 needs enough digits to return exactly, and 3.0 must
    // come back as a double, since equality compares kinds.
    const hx::ValueMap dict{
        {"b", true},
        {"f", false},
        {"i", -42},
        {"d", 0.1},
        {"whole", 3.0},
        {"s", "<a & b>\r\n\ttabs"},
        {"utf8", "\xE7\x90\x83 ball"},
        {"bytes", binary},
        {"list", hx::ValueVector{1, "two", hx::ValueMap{{"x", 1.5}}, hx::ValueVector{}}},
        {"nested", hx::ValueMap{{"deep", hx::ValueMap{{"k", "v"}}}}},
    };
    const std::string xml = hx::Plist::toXml(dict);
    EXPECT_NE(xml.find("<data>"), std::string::npos) << "bytes that XML cannot hold go as <data>";
    EXPECT_EQ(hx::Plist::fromBytes(xml), dict);
    // Writing what was read must give the same text byte for byte, so saving unchanged data leaves
    // the document the same.
    EXPECT_EQ(hx::Plist::toXml(hx::Plist::fromBytes(xml)), xml) << "the order of keys is stable";

    hx::ValueMap withNull = dict;
    withNull["gone"] = hx::Value();
    EXPECT_EQ(hx::Plist::fromBytes(hx::Plist::toXml(withNull)), dict) << "null entries are left out";
    // In an array a null becomes an empty string instead of vanishing, because leaving it out
    // would shift the elements after it.
    const hx::ValueVector array{1, hx::Value(), "x"};
    EXPECT_EQ(hx::Plist::arrayFromBytes(hx::Plist::toXml(array)), (hx::ValueVector{1, "", "x"}));
}

TEST(Plist, WriteFileReplacesTheFileAndReportsFailure) {
    const testsupport::TempDir temp;
    const std::filesystem::path dir = temp.path();
    const std::string path = (dir / "out.plist").string();
    EXPECT_TRUE(hx::Plist::writeFile({{"a", 1}}, path));
    // The second write goes over an existing file, and the read below must find 2, not 1.
    EXPECT_TRUE(hx::Plist::writeFile({{"a", 2}}, path));
    EXPECT_EQ(hx::Plist::readFile(path), (hx::ValueMap{{"a", 2}}));
    // No temporary neighbour may remain once the write has succeeded.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    testing::internal::CaptureStderr();
    // A missing folder is not created. The write returns false and prints a message.
    EXPECT_FALSE(hx::Plist::writeFile({{"a", 1}}, (dir / "missing-dir" / "x.plist").string()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("hxengine: plist"), std::string::npos);
}

}  // namespace
