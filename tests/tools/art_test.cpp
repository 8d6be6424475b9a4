// The board sheet: the game's reader finds every frame with sane geometry,
// layout pictures land where they were drawn, the page loads, the composite
// matches its reference in tests/golden/tools, the output is the same every
// run, and the seven colours differ in greyscale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "art_board.h"
#include "sheet_packer.h"
#include "tools_test_support.h"

namespace {

const std::vector<std::string> kPlainNames = {
    "p00-02.png",    "p00-03.png",    "p00-04.png",    "p00-05.png",    "p00-06.png",    "p00-07.png",
    "p00-08.png",    "p00-09.png",    "p00-10.png",    "p00-11.png",    "p00-02-01.png", "p00-03-01.png",
    "p00-04-01.png", "p00-05-01.png", "p00-06-01.png", "p00-07-01.png", "p00-08-01.png", "p00-09-01.png",
    "p00-10-01.png", "p00-11-01.png", "p5-01-01.png",  "p6-01-01.png"};
const std::vector<std::string> kLayoutNames = {"p5-06.png", "p5-07.png",    "p5-08.png", "p5-08-00.png", "p5-08-01.png",
                                               "p5-13.png", "p5-13-01.png", "p5-14.png", "p5-14-01.png"};

// Every art sheet built; the board's plist and page kept, read the way the game reads them.
struct BuiltSheet : toolstest::BuiltArt {
    hx::ValueMap plist;
    hx::Image page;

    void build() {
        BuiltArt::build(assets_buildArt);
        if (testing::Test::HasFatalFailure()) return;
        plist = hx::Plist::readFile(resDir + "board.plist");
        ASSERT_TRUE(page.loadFromFile(resDir + "board.png"));
    }
    // Luminance of a frame's pixels over mid grey, row by row.
    std::vector<double> luminance(const std::string& name) const {
        const hx::Rect r = rect(name);
        std::vector<double> out;
        for (int y = static_cast<int>(r.minY()); y < static_cast<int>(r.maxY()); ++y)
            for (int x = static_cast<int>(r.minX()); x < static_cast<int>(r.maxX()); ++x) {
                const uint8_t* p = page.pixels() + (static_cast<size_t>(y) * page.width() + x) * 4;
                const double a = p[3] / 255.0, l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
                out.push_back(l * a + 128 * (1 - a));
            }
        return out;
    }
};

TEST(BoardArt, SheetHoldsEveryFrameInsideItsPageAndIsTheSameEveryRun) {
    BuiltSheet s;
    s.build();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GE(s.written.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(s.written.begin(), s.written.begin() + 2), (std::vector<std::string>{"board.plist", "board.png"}))
        << "the board sheet comes first; the other groups' sheets follow";
    const hx::ValueMap& meta = hx::valueAt(s.plist, "metadata").asValueMap();
    EXPECT_EQ(hx::valueAt(meta, "format").asInt(), 2);
    EXPECT_EQ(hx::valueAt(meta, "textureFileName").asString(), "board.png");
    const hx::Size pageSize = hx::Plist::sizeFromString(hx::valueAt(meta, "size").asString());
    EXPECT_EQ(pageSize.width, s.page.width());
    EXPECT_EQ(pageSize.height, s.page.height());
    EXPECT_LE(s.page.width(), 2048);
    EXPECT_LE(s.page.height(), 2048);
    EXPECT_EQ(hx::valueAt(s.plist, "frames").asValueMap().size(), kPlainNames.size() + kLayoutNames.size());

    const hx::Rect pageRect(0, 0, static_cast<float>(s.page.width()), static_cast<float>(s.page.height()));
    hx::Size reach;  // how far the frames reach into the page
    for (const auto* names : {&kPlainNames, &kLayoutNames})
        for (const std::string& name : *names) {
            SCOPED_TRACE(name);
            ASSERT_FALSE(s.frame(name).empty());
            const hx::Rect r = s.rect(name);
            EXPECT_GT(r.size.width, 0);
            EXPECT_GT(r.size.height, 0);
            EXPECT_TRUE(pageRect.contains(r.origin) && pageRect.contains({r.maxX(), r.maxY()}));
            reach.width = std::max(reach.width, r.maxX());
            reach.height = std::max(reach.height, r.maxY());
            EXPECT_FALSE(hx::valueAt(s.frame(name), "rotated").asBool());
            if (names == &kLayoutNames) {
                EXPECT_EQ(s.source(name), hx::Size(1280, 720));
            } else {
                EXPECT_EQ(s.source(name), r.size) << "plain pictures are whole";
                EXPECT_EQ(s.offset(name), hx::Vec2(0, 0));
            }
        }
    EXPECT_EQ(reach, hx::Size(pageRect.size)) << "the page is as large as its frames reach, no larger";
    // The cell width is the colour-0 bubble's width; every bubble shares it; walls reach the 16:9 edge.
    for (int v = 2; v <= 11; ++v) {
        const std::string name = "p00-" + std::string(v < 10 ? "0" : "") + std::to_string(v) + ".png";
        EXPECT_EQ(s.rect(name).size, hx::Size(ARTBOARD_CELL_W, ARTBOARD_CELL_W)) << name;
    }
    EXPECT_GE(s.rect("p5-01-01.png").size.width, (1280 - 11.5f * ARTBOARD_CELL_W) / 2);
    EXPECT_GE(s.rect("p5-01-01.png").size.height, 720);

    s.expectCompositesMatch({"board"});
    expectBuildRepeats(s, assets_buildArt, {"board"});
}

TEST(BoardArt, LayoutPicturesRecordTheCentreTheyWereDrawnAt) {
    BuiltSheet s;
    s.build();
    ASSERT_FALSE(HasFatalFailure());
    const hx::Vec2 launcher(ARTBOARD_LAUNCHER_X, ARTBOARD_LAUNCHER_Y);
    EXPECT_EQ(s.centre("p5-08-00.png"), launcher) << "the launcher position";
    EXPECT_EQ(s.centre("p5-08.png"), launcher) << "the tube turns about its centre (anchor 0.5,0.5)";
    EXPECT_EQ(s.centre("p5-06.png"), hx::Vec2(ARTBOARD_NEXT_X, ARTBOARD_NEXT_Y));
    EXPECT_EQ(s.centre("p5-13.png"), hx::Vec2(640, ARTBOARD_TOPLINE_Y));
    EXPECT_EQ(s.centre("p5-14.png"), hx::Vec2(640, ARTBOARD_BOTTOMLINE_Y));
    // Blink frames swap in place: same size, same centre.
    for (const char* line : {"p5-13", "p5-14"}) {
        const std::string a = std::string(line) + ".png", b = std::string(line) + "-01.png";
        EXPECT_EQ(s.rect(a).size, s.rect(b).size) << line;
        EXPECT_EQ(s.centre(a), s.centre(b)) << line;
    }
    const float dotToLine = ARTBOARD_BOTTOMLINE_Y + s.rect("p5-14.png").size.height / 2 - launcher.y;
    EXPECT_GE(dotToLine, 30);
    EXPECT_LE(dotToLine, 40);
    // The dot's pixels really sit there: its frame's middle pixel is opaque white.
    const hx::Rect dot = s.rect("p5-08-00.png");
    const uint8_t* mid =
        s.page.pixels() + (static_cast<size_t>(dot.midY()) * s.page.width() + static_cast<size_t>(dot.midX())) * 4;
    EXPECT_EQ(mid[3], 255);
    EXPECT_GT(mid[0], 200);
}

TEST(BoardArt, SevenColoursDifferInGreyscale) {
    BuiltSheet s;
    s.build();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::vector<double>> grey;
    for (int v = 2; v <= 8; ++v) grey.push_back(s.luminance("p00-0" + std::to_string(v) + ".png"));
    for (size_t a = 0; a < grey.size(); ++a)
        for (size_t b = a + 1; b < grey.size(); ++b) {
            ASSERT_EQ(grey[a].size(), grey[b].size());
            double sum = 0;
            for (size_t i = 0; i < grey[a].size(); ++i) sum += std::fabs(grey[a][i] - grey[b][i]);
            EXPECT_GT(sum / grey[a].size(), 12.0) << "colours " << a << " and " << b;
        }
}

TEST(SheetPacker, SpillsToMorePagesAndRejectsAnEmptyLayoutPicture) {
    auto square = [](int side, uint8_t alpha) {
        SheetImage img;
        img.width = img.height = side;
        img.rgba.assign(static_cast<size_t>(side) * side * 4, alpha);
        return img;
    };
    std::vector<SheetPicture> pics;
    for (int i = 0; i < 5; ++i) pics.push_back({"s" + std::to_string(i), square(40, 255), false});
    std::vector<SheetPage> pages;
    std::string why;
    ASSERT_TRUE(sheet_pack(pics, pages, why, {.maxSide = 64, .padding = 2})) << why;
    ASSERT_EQ(pages.size(), 5u) << "one 40 px square per 64 px page";
    for (const SheetPage& p : pages) {
        ASSERT_EQ(p.frames.size(), 1u);
        EXPECT_LE(p.frames[0].x + p.frames[0].w, p.pixels.width);
        EXPECT_LE(p.frames[0].y + p.frames[0].h, p.pixels.height);
    }

    // A mark drawn at (10..13, 4..5) on a 100x50 canvas: centre (12, 5) from the top, (12, 45) from the bottom.
    SheetImage canvas = square(100, 0);
    canvas.height = 50;
    canvas.rgba.resize(100 * 50 * 4);
    for (int y = 4; y < 6; ++y)
        for (int x = 10; x < 14; ++x) canvas.rgba[(static_cast<size_t>(y) * 100 + x) * 4 + 3] = 255;
    ASSERT_TRUE(sheet_pack({{"mark", canvas, true}}, pages, why)) << why;
    const SheetFrame& f = pages.at(0).frames.at(0);
    EXPECT_EQ(f.w, 4);
    EXPECT_EQ(f.h, 2);
    EXPECT_FLOAT_EQ(f.sourceW / 2.0f + f.offsetX, 12.0f);
    EXPECT_FLOAT_EQ(f.sourceH / 2.0f + f.offsetY, 45.0f);

    EXPECT_FALSE(sheet_pack({{"blank", square(8, 0), true}}, pages, why));
    EXPECT_FALSE(sheet_pack({{"a", square(8, 255), false}, {"a", square(8, 255), false}}, pages, why));
}

// A page is as large as what it holds (not rounded up to powers of two), at
// the width that covers the least area; a background has a page of its own,
// first, so a screen decodes no other screen's background with its own.
TEST(SheetPacker, PagesAreSizedToWhatTheyHoldAndBackgroundsHaveTheirOwn) {
    auto solid = [](int w, int h) {
        SheetImage img;
        img.width = w;
        img.height = h;
        img.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
        return img;
    };
    struct Case {
        const char* what;
        std::vector<SheetPicture> pictures;
        std::vector<std::pair<int, int>> pageSizes;
    };
    const std::vector<Case> cases = {
        {"one picture", {{"a", solid(40, 30)}}, {{40, 30}}},
        {"three squares: two shelves of two beat one column too tall for the page",
         {{"a", solid(40, 40)}, {"b", solid(40, 40)}, {"c", solid(40, 40)}},
         {{82, 82}}},
        {"a wide and a tall picture side by side", {{"wide", solid(80, 20)}, {"tall", solid(10, 60)}}, {{92, 60}}},
        {"a background alone, first; the pieces on the next page",
         {{"piece", solid(10, 10)}, {"bg", solid(100, 60), false, true}, {"piece2", solid(10, 10)}},
         {{100, 60}, {10, 22}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SheetPage> pages;
        std::string why;
        ASSERT_TRUE(sheet_pack(c.pictures, pages, why, {.maxSide = 100, .padding = 2})) << why;
        std::vector<std::pair<int, int>> sizes;
        for (const SheetPage& p : pages) sizes.emplace_back(p.pixels.width, p.pixels.height);
        EXPECT_EQ(sizes, c.pageSizes);
    }
}

// Every group's sheet goes through one pack-and-write: a picture that cannot be
// packed names the sheet and writes nothing; a good list writes plist and page.
TEST(SheetPacker, PackAndWriteNamesTheSheetThatFailsAndListsWhatItWrote) {
    enginetest::TempDir dir;
    SheetImage blank;
    blank.width = blank.height = 8;
    blank.rgba.assign(8 * 8 * 4, 0);
    std::vector<std::string> written;
    std::string why;
    EXPECT_FALSE(sheet_packAndWrite({{"blank", blank, true}}, dir.path(), "help", &written, why));
    EXPECT_EQ(why.rfind("help sheet: ", 0), 0u) << why;
    EXPECT_TRUE(written.empty());

    SheetImage solid = blank;
    solid.rgba.assign(solid.rgba.size(), 255);
    ASSERT_TRUE(sheet_packAndWrite({{"solid", solid, false}}, dir.path(), "help", &written, why)) << why;
    EXPECT_EQ(written, (std::vector<std::string>{"help.plist", "help.png"}));
    EXPECT_TRUE(hx::Plist::readFile(dir.path() + "help.plist").count("frames"));
}

}  // namespace
