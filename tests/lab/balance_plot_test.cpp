// The balance plot read back as pixels. Each check draws two plots that
// differ in one thing (a model's data, a chapter start, a mode) and looks at
// where the pictures differ, so it holds whatever the colours and margins.
// The win-rate panel fills the upper half of the picture, the three-star rate
// the lower half.
#include <gtest/gtest.h>

#include <cairo.h>  // Required for: reading the PNGs back

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "balance_plot.h"
#include "test_files.h"

namespace {

// Stands for a level without data. The tests use it both to break a curve and to take a whole
// curve out of a picture.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Half of the 900 rows. It is the exclusive end of the upper panel's range and the first row of
// the lower one's.
constexpr int kHalf = 450;  // the row between the two panels

struct Point {
    int x, y;
};

// A PNG as 0xRRGGBB pixels; 0x0 when it cannot be read.
struct Picture {
    // Width and height stay 0 when the read fails, so changed() with such a picture as its first
    // argument finds nothing.
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    // Row by row, without a bounds check: changed() walks the size of its first picture, so the
    // second must be at least as large.
    uint32_t at(Point p) const { return px[size_t(p.y) * w + p.x]; }
};

Picture readPng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    Picture pic;
    // Cairo returns an error surface rather than null for a bad file, so the status decides, and
    // the destroy below is right in both cases.
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        pic.w = cairo_image_surface_get_width(s);
        pic.h = cairo_image_surface_get_height(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        for (int y = 0; y < pic.h; ++y) {
            // A row may be padded at its end, so the step is the stride in bytes, not the width
            // times four.
            const auto* row = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s));
            // The mask drops the top byte, which holds alpha or nothing defined, so that only
            // colour can make two pixels differ.
            for (int x = 0; x < pic.w; ++x) pic.px.push_back(row[x] & 0xFFFFFF);
        }
    }
    cairo_surface_destroy(s);
    return pic;
}

// The pixels in which b differs from a, top to bottom, in rows y0..y1-1.
std::vector<Point> changed(const Picture& a, const Picture& b, int y0 = 0, int y1 = 1 << 30) {
    // Filled row by row. Callers depend on that order: front() and back() are the top and bottom
    // rows, and equal rows are neighbours.
    std::vector<Point> where;
    for (int y = y0; y < std::min(y1, a.h); ++y) {
        for (int x = 0; x < a.w; ++x) {
            if (a.at({x, y}) != b.at({x, y})) where.push_back({x, y});
        }
    }
    return where;
}

// The points come sorted by row, so the middle one has the median row; a few stray pixels hardly
// move it, as they would an average.
int medianRow(const std::vector<Point>& pts) { return pts.empty() ? -1 : pts[pts.size() / 2].y; }
// Points are not sorted by column, so both ends are searched for. The list must not be empty,
// since the iterators are dereferenced.
int middleColumn(const std::vector<Point>& pts) {
    const auto [lo, hi] = std::minmax_element(pts.begin(), pts.end(), [](Point a, Point b) { return a.x < b.x; });
    return (lo->x + hi->x) / 2;
}

// The colour most of `pts` have in `pic`.
uint32_t commonest(const Picture& pic, const std::vector<Point>& pts) {
    // Blended edge pixels spread over many colours, so the stroke's full colour wins the count.
    // The list must not be empty.
    std::map<uint32_t, int> count;
    for (Point p : pts) ++count[pic.at(p)];
    return std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// The runs of at least 20 columns without any of `pts` between the first and
// the last column that has some: where a line is broken.
int gapCount(const std::vector<Point>& pts, int width) {
    std::vector<bool> used(width);
    for (Point p : pts) used[p.x] = true;
    // Without points this is the width, the loop does not run and the result is 0, the same as for
    // an unbroken line.
    const int first = int(std::find(used.begin(), used.end(), true) - used.begin());
    int gaps = 0, run = 0;
    for (int x = first; x < width; ++x) {
        if (used[x]) {
            // A run counts only when a used column ends it, so the empty margin at the right is no
            // gap. With columns 100-200 and 230-300 used, the run is 29 and counts once; a run of
            // 19 would not.
            gaps += run >= 20;
            run = 0;
        } else {
            ++run;
        }
    }
    return gaps;
}

// Zero levels are allowed and give empty rate lists, which the empty-range case needs.
BalanceCurve flat(const std::string& model, double win, double threeStars, int levels = 10) {
    return {model, std::vector<double>(levels, win), std::vector<double>(levels, threeStars)};
}

// Ten levels of one chapter, all in time mode, one model at 50 %.
BalancePlotInput tenLevels() {
    return {.from = 1, .chapterStarts = {1}, .modes = "tttttttttt", .curves = {flat("player", 0.5, 0.5)}};
}

class BalancePlot : public ::testing::Test {
protected:
    testsupport::TempDir temp;
    // Numbers the files, so that no plot of a test overwrites an earlier one.
    int drawn = 0;

    Picture plot(const BalancePlotInput& in) {
        const std::string path = temp.path() + "plot" + std::to_string(++drawn) + ".png";
        std::string error;
        EXPECT_TRUE(balance_plot(in, path, error)) << error;
        return readPng(path);
    }
    // The plot of `in` with every rate of every model unknown: the frame alone.
    Picture frameOf(BalancePlotInput in) {
        // Names and level counts stay as they are, so whatever is drawn from them is the same in
        // both pictures and drops out of the comparison.
        for (BalanceCurve& c : in.curves) c = flat(c.model, kNaN, kNaN, int(c.winRate.size()));
        return plot(in);
    }
};

TEST_F(BalancePlot, WritesAPictureOfTheExpectedSize) {
    const Picture pic = plot(tenLevels());
    EXPECT_EQ(pic.w, 1600);
    EXPECT_EQ(pic.h, 900);
}

TEST_F(BalancePlot, EachModelIsDrawnInItsOwnColourAtItsRateInBothPanels) {
    BalancePlotInput in = tenLevels();
    in.curves = {flat("expert", 0.9, 0.2), flat("beginner", 0.2, 0.9)};
    const Picture none = frameOf(in);
    // Both models stay in the list, each in its place, and only one loses its data. Removing it
    // instead could change the other's colour or the frame.
    BalancePlotInput onlyExpert = in, onlyBeginner = in;
    onlyExpert.curves[1] = flat("beginner", kNaN, kNaN);
    onlyBeginner.curves[0] = flat("expert", kNaN, kNaN);
    const Picture expert = plot(onlyExpert), beginner = plot(onlyBeginner);

    const std::vector<Point> expertWins = changed(none, expert, 0, kHalf), expertStars = changed(none, expert, kHalf);
    const std::vector<Point> beginnerWins = changed(none, beginner, 0, kHalf);
    const std::vector<Point> beginnerStars = changed(none, beginner, kHalf);
    ASSERT_FALSE(expertWins.empty() || expertStars.empty() || beginnerWins.empty() || beginnerStars.empty());
    EXPECT_NE(commonest(expert, expertWins), commonest(beginner, beginnerWins));
    EXPECT_EQ(commonest(expert, expertWins), commonest(expert, expertStars));
    // Rows count downwards, so the expert's 0.9 must have a smaller row than the beginner's 0.2;
    // the three-star rates are swapped, which turns the comparison round.
    EXPECT_LT(medianRow(expertWins), medianRow(beginnerWins)) << "the higher win rate is drawn higher";
    EXPECT_GT(medianRow(expertStars), medianRow(beginnerStars)) << "the lower three-star rate is drawn lower";
}

TEST_F(BalancePlot, ALevelWithoutDataBreaksTheLine) {
    struct Case {
        const char* name;
        std::vector<int> unknown;  // level indices with NaN
        int gaps;
    };
    const Case cases[] = {
        {"all known: one line", {}, 0},
        {"one level unknown: two lines", {4}, 1},
        {"a lone known level between unknown ones: a dot between two lines", {3, 5}, 2},
    };
    // One frame serves all cases, because they differ only in rates, which the frame leaves out.
    const Picture none = frameOf(tenLevels());
    for (const Case& c : cases) {
        BalancePlotInput in = tenLevels();
        for (int i : c.unknown) in.curves[0].winRate[i] = kNaN;
        // Only the upper panel is compared: the three-star curve stays whole and would fill the
        // gaps. With indices 3 and 5 unknown, levels 1-3, the dot of level 5 and levels 7-10 leave
        // two gaps.
        EXPECT_EQ(gapCount(changed(none, plot(in), 0, kHalf), none.w), c.gaps) << c.name;
    }
}

TEST_F(BalancePlot, AChapterLineStandsBetweenTheLastLevelOfOneChapterAndTheFirstOfTheNext) {
    BalancePlotInput in = tenLevels();
    in.curves[0].winRate = {1, 1, 1, 1, 1, 0, 0, 0, 0, 0};  // 100 % in the first chapter, 0 % in the second
    const Picture oneChapter = plot(in);
    in.chapterStarts = {1, 6};
    const Picture twoChapters = plot(in);

    // A vertical line changes hundreds of rows in one column, so the column with the most changed
    // pixels is the line.
    std::vector<int> perColumn(oneChapter.w);
    for (Point p : changed(oneChapter, twoChapters)) ++perColumn[p.x];
    const int line = int(std::max_element(perColumn.begin(), perColumn.end()) - perColumn.begin());
    EXPECT_GT(perColumn[line], 600) << "a line through both panels";

    // This frame has the second chapter start too, so the chapter line cancels out and only the
    // curve is left.
    const std::vector<Point> curve = changed(frameOf(in), twoChapters, 0, kHalf);
    ASSERT_FALSE(curve.empty());
    const int top = curve.front().y, bottom = curve.back().y;
    int rightmostHigh = 0, leftmostLow = oneChapter.w;
    for (Point p : curve) {
        // Only the five rows next to each extreme count, so a stroke falling from level 5 to level
        // 6 across the line is mostly left out.
        if (p.y < top + 5) rightmostHigh = std::max(rightmostHigh, p.x);
        if (p.y > bottom - 5) leftmostLow = std::min(leftmostLow, p.x);
    }
    EXPECT_LT(rightmostHigh, line) << "levels 1-5 at 100 % lie left of the line";
    EXPECT_GT(leftmostLow, line) << "levels 6-10 at 0 % lie right of the line";
}

TEST_F(BalancePlot, EachLevelsModeIsAColourUnderItsLevel) {
    BalancePlotInput dotAtLevel5 = tenLevels();
    // With a single known rate the only difference from the frame is one dot, whose middle gives
    // the level's column without knowing the margins.
    dotAtLevel5.curves[0] = flat("player", kNaN, kNaN);
    dotAtLevel5.curves[0].winRate[4] = 0.5;
    const Picture none = frameOf(dotAtLevel5);
    const int level5 = middleColumn(changed(none, plot(dotAtLevel5)));

    std::vector<Picture> byMode;
    for (char mode : std::string("tcm")) {
        BalancePlotInput in = tenLevels();
        in.modes[4] = mode;
        byMode.push_back(plot(in));
    }
    // The pairs are 0-1, 1-2 and 2-0, so each mode is compared with both others.
    for (int a = 0; a < 3; ++a) {
        const std::vector<Point> diff = changed(byMode[a], byMode[(a + 1) % 3]);
        ASSERT_FALSE(diff.empty()) << "modes " << a << " and " << (a + 1) % 3 << " look the same";
        EXPECT_NEAR(middleColumn(diff), level5, 3);
        int farthest = 0;
        for (Point p : diff) farthest = std::max(farthest, std::abs(p.x - level5));
        // Ten levels share at most 1600 pixels, so a slot is at most 160 wide: 80 to either side,
        // and 2 for rounding.
        EXPECT_LE(farthest, 1600 / 10 / 2 + 2) << "within level 5's slot";
        std::vector<int> rows;
        for (Point p : diff) rows.push_back(p.y);
        // unique() removes only neighbouring repeats, which is enough because the points are in
        // row order.
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        EXPECT_LE(rows.size(), 2u * 12) << "two thin bands, not the panels";
    }
}

TEST_F(BalancePlot, InputThatMakesNoPlotIsRefusedWithAReasonAndNoFile) {
    using Edit = std::function<void(BalancePlotInput&)>;
    const auto inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Edit edit;
        const char* reason;
        std::string file = "plot.png";  // under the test's folder; "" for no path at all
    };
    const Case cases[] = {
        {"no curves", [](auto& in) { in.curves.clear(); }, "no player model"},
        {"empty range",
         [](auto& in) {
             // The modes and the rates are emptied together; otherwise their differing lengths
             // would be a second reason to refuse.
             in.modes.clear();
             in.curves = {flat("player", 0, 0, 0)};
         },
         "no levels"},
        {"a win rate short of a level", [](auto& in) { in.curves[0].winRate.pop_back(); },
         "the win rate of model 'player' has 9 levels, the modes 10"},
        {"a three-star rate with a level more", [](auto& in) { in.curves[0].threeStarRate.push_back(0.5); },
         "the three-star rate of model 'player' has 11 levels"},
        {"a rate above 1 in levels from 101",
         [](auto& in) {
             // The chapter start moves along with the range to stay inside it. Index 2 is then
             // level 101 + 2 = 103, which shows that the message counts from the range's start.
             in.from = in.chapterStarts[0] = 101;
             in.curves[0].winRate[2] = 1.5;
         },
         "of level 103 is 1.5, not 0..1"},
        {"an infinite rate", [&](auto& in) { in.curves[0].threeStarRate[0] = -inf; }, "is -inf"},
        {"an unknown mode", [](auto& in) { in.modes[7] = 'x'; }, "mode 'x' of level 8"},
        {"levels from 0", [](auto& in) { in.from = 0; }, "levels count from 1"},
        {"a chapter after the range", [](auto& in) { in.chapterStarts.push_back(11); },
         "chapter start 11 is out of order or outside levels 1-10"},
        {"chapters out of order", [](auto& in) { in.chapterStarts.push_back(0); }, "chapter start 0"},
        {"a model name that is not UTF-8", [](auto& in) { in.curves[0].model = "pl\xffyer"; }, "cannot draw the plot"},
        {"no file name", [](auto&) {}, "no file name", ""},
        {"a folder that does not exist", [](auto&) {}, "cannot write the plot to ", "missing/plot.png"},
    };
    for (const Case& c : cases) {
        // A fresh valid input for each case, so that its own edit or path is the only thing wrong.
        BalancePlotInput in = tenLevels();
        c.edit(in);
        const std::string path = c.file.empty() ? "" : temp.path() + c.file;
        std::string error;
        EXPECT_FALSE(balance_plot(in, path, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        // The folder is shared by all cases, so a file left by one would fail the later ones as
        // well. It also shows that the missing folder is not created.
        EXPECT_TRUE(std::filesystem::is_empty(temp.path())) << c.name;
    }
}

}  // namespace
