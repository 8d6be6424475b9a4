// The desktop emblem: a PNG of each launcher size that fills its square with
// transparent corners, the large one as its reference picture in
// tests/golden/tools, an SVG document of the same drawing, the window's icon
// as a listed resource, and a second build that writes the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art_icon.h"
#include "tools_test_support.h"

namespace {

// One icon build in a temporary directory of its own, so two instances in the same test never
// overwrite each other's files.
struct BuiltIcons {
    enginetest::TempDir dir;
    // Initialised from `dir`, which must therefore stay declared above it. The build is given only
    // `res/`; the launcher icons are looked for beside it, in `icons/`.
    std::string iconDir = dir.path() + "icons/";

    std::vector<std::string> listed;

    // A failed ASSERT here only returns from build(), so each test checks HasFatalFailure() before
    // it reads any output.
    void build() {
        std::string why;
        ASSERT_TRUE(art_buildIcons({.sourceDir = "", .outDir = dir.path() + "res/", .written = &listed}, why)) << why;
    }
    std::string png(int side) const { return iconDir + "hexpop-" + std::to_string(side) + ".png"; }
};

// Rows are stored one after another, four bytes a pixel with alpha last: in a picture 16 wide, (2,
// 1) reads byte (16 + 2) * 4 + 3 = 75. The point must lie inside the picture.
uint8_t alphaAt(const hx::Image& image, int x, int y) { return image.pixels()[(y * image.width() + x) * 4 + 3]; }

TEST(IconArt, EverySizeIsASquareEmblemWithClearCorners) {
    BuiltIcons icons;
    icons.build();
    ASSERT_FALSE(HasFatalFailure());
    for (const int side : ARTICON_SIDES) {
        SCOPED_TRACE(side);
        hx::Image image;
        ASSERT_TRUE(image.loadFromFile(icons.png(side)));
        ASSERT_EQ(image.width(), side);
        ASSERT_EQ(image.height(), side);
        EXPECT_EQ(alphaAt(image, 0, 0), 0) << "the panel's rounded corner leaves the icon's corner clear";
        EXPECT_EQ(alphaAt(image, side - 1, side - 1), 0);
        EXPECT_EQ(alphaAt(image, side / 2, side / 2), 255) << "the middle bubble is opaque";
        // The probe scales with the icon: for side 256 it reads column 128, row 16.
        EXPECT_EQ(alphaAt(image, side / 2, side / 16), 255) << "the panel reaches near the edge";
    }
    EXPECT_TRUE(golden::fileMatches("tools/icon", icons.png(256)));
}

TEST(IconArt, TheWindowsIconIsAListedResourceOfTheLauncherSize) {
    BuiltIcons icons;
    icons.build();
    ASSERT_FALSE(HasFatalFailure());
    // Comparing the whole vector also fails on an extra or repeated entry.
    EXPECT_EQ(icons.listed, std::vector<std::string>{ARTICON_WINDOW_FILE}) << "only the resource is listed, not ../icons";
    EXPECT_EQ(toolstest::readAll(icons.dir.path() + "res/" + ARTICON_WINDOW_FILE),
              toolstest::readAll(icons.png(ARTICON_WINDOW_SIDE)));
}

TEST(IconArt, TheSvgIsOneDocumentAndTheBuildRepeats) {
    // Both builds run in one process, so state carried over from the first would show as a
    // difference in the second.
    BuiltIcons first, again;
    first.build();
    again.build();
    ASSERT_FALSE(HasFatalFailure());
    const std::string svg = toolstest::readAll(first.iconDir + "hexpop.svg");
    // rfind from position 0 can match only at the very start, so nothing may precede the XML
    // declaration.
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos) << "the document is finished";
    for (const int side : ARTICON_SIDES)
        EXPECT_EQ(toolstest::readAll(first.png(side)), toolstest::readAll(again.png(side)));
    EXPECT_EQ(svg, toolstest::readAll(again.iconDir + "hexpop.svg")) << "no counter of the process leaks into the file";
}

}  // namespace
