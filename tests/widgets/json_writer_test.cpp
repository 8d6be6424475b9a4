// json_writer_test.cpp - QVSimpleJsoWriter's exact text.
#include <gtest/gtest.h>

#include "qvwidgets/json_writer.h"

// Compares the writer's complete text, so indentation, commas and line breaks are all part of what
// is checked. A new writer already has its outer object open; the calls ending in P add a keyed
// member, those ending in A an unkeyed array element, and endObject() and endArray() close the
// container opened last. finishAll() closes the outer object, after which the text is read.
TEST(JsonWriter, EmptyDocumentIsBraceNewlineBrace) {
    QVSimpleJsoWriter w;
    w.finishAll();
    EXPECT_EQ(w.getJsonString(), "{\n}");
    EXPECT_EQ(w.depth(), 0);
}

TEST(JsonWriter, ArmatureShapedDocument) {
    QVSimpleJsoWriter w;
    w.addNumberP("content_scale", 1);
    w.addArrayP("armature_data");
    w.addObjectA();
    w.addStringP("name", "abc");
    w.endObject();
    w.endArray();
    w.finishAll();
    EXPECT_EQ(w.getJsonString(),
              "{\n"
              "  \"content_scale\": 1,\n"
              "  \"armature_data\": [\n"
              "    {\n"
              "      \"name\": \"abc\"\n"
              "    }\n"
              "  ]\n"
              "}");
}

TEST(JsonWriter, NumberFormatting) {
    struct Case {
        double value;
        const char* text;
    };
    // Numbers keep six significant digits, so 12345678 rounds to 1.23457e+07; whole values get no
    // decimal point, and 1.0e-5 turns to exponent form.
    const Case cases[] = {
        {0.15, "0.15"}, {1, "1"},     {1.0e-5, "1e-05"},         {1.5, "1.5"},
        {60, "60"},     {0.5, "0.5"}, {12345678, "1.23457e+07"}, {-2.25, "-2.25"},
        {0, "0"},
    };
    for (const Case& c : cases) {
        QVSimpleJsoWriter w;
        w.addNumberP("n", c.value);
        w.finishAll();
        EXPECT_EQ(w.getJsonString(), std::string("{\n  \"n\": ") + c.text + "\n}") << c.text;
    }
}

TEST(JsonWriter, ScalarKindsKeyedAndUnkeyed) {
    QVSimpleJsoWriter w;
    w.addBoolP("t", true);
    w.addBoolP("f", false);
    w.addNullP("z");
    w.addStringP("s", "a.png");
    w.addArrayP("list");
    w.addNumberA(2);
    w.addStringA("x");
    w.addBoolA(false);
    w.addNullA();
    w.endArray();
    // Back in the outer object, so a key is needed again, and the comma goes after the list's
    // closing bracket.
    w.addNumberP("after", 3);
    w.finishAll();
    EXPECT_EQ(w.getJsonString(),
              "{\n"
              "  \"t\": true,\n"
              "  \"f\": false,\n"
              "  \"z\": null,\n"
              "  \"s\": \"a.png\",\n"
              "  \"list\": [\n"
              "    2,\n"
              "    \"x\",\n"
              "    false,\n"
              "    null\n"
              "  ],\n"
              "  \"after\": 3\n"
              "}");
}

TEST(JsonWriter, EmptyAndNestedContainers) {
    QVSimpleJsoWriter w;
    // An empty container still puts its closing bracket on a line of its own, as the empty
    // document does.
    w.addObjectP("o");
    w.endObject();
    w.addArrayP("a");
    w.addArrayA();
    w.endArray();
    w.addObjectA();
    w.endObject();
    w.endArray();
    w.finishAll();
    EXPECT_EQ(w.getJsonString(),
              "{\n"
              "  \"o\": {\n"
              "  },\n"
              "  \"a\": [\n"
              "    [\n"
              "    ],\n"
              "    {\n"
              "    }\n"
              "  ]\n"
              "}");
}

TEST(JsonWriter, StringsAreWrittenUnescaped) {
    QVSimpleJsoWriter w;
    // The literal holds a single backslash, and it reaches the text as one character, as does the
    // slash.
    w.addStringP("k", "a/b\\c");
    w.finishAll();
    EXPECT_EQ(w.getJsonString(), "{\n  \"k\": \"a/b\\c\"\n}");
}

TEST(JsonWriter, ClosingMoreThanOpenedIsHarmless) {
    QVSimpleJsoWriter w;
    w.finishAll();
    // Nothing is open any more, so the second call adds no text.
    w.finishAll();
    EXPECT_EQ(w.getJsonString(), "{\n}");
}
