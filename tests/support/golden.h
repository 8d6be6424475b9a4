// golden.h - pictures compared with reference pictures kept in tests/golden/.
//
// A picture test names its picture ("screens/lv3_panel") and gets a verdict:
// the picture matches tests/golden/NAME.png when both have the same size and
// the per-pixel difference (the largest of the four channel differences,
// 0..255) stays within the tolerance, on average and at its largest pixel.
//
//   EXPECT_TRUE(golden::shotMatches(harness(), "screens/lv3_panel"));
//
// Where a picture shows what a test cannot hold still (a particle trail, a
// countdown read from the wall clock), tests/golden/NAME.ignore lists the
// rectangles left out of the comparison, one "X Y W H why" a line, in the
// picture's pixels from its top left corner ('#' starts a comment line).
//
// A failure names the reference and writes the picture it got and a
// difference image next to the build: golden-diff/NAME.actual.png and
// golden-diff/NAME.diff.png (differing pixels red, the brighter the larger
// the difference, over a dimmed copy of the reference). A pass removes them.
//
// After an intended change of the art, `./dev.sh golden` (or the tests run
// with HEXPOP_GOLDEN=record) writes every picture that differs as its new
// reference, and writes the missing ones; review them with `git diff --stat`.
//
// Dependencies: the engine's Image (PNG load and save), GoogleTest's
// AssertionResult. The paths come from HEXPOP_GOLDEN_DIR and
// HEXPOP_GOLDEN_DIFF_DIR, set by the library's CMake target.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hx {
class Harness;
class Image;
}  // namespace hx

namespace golden {

// Two runs, and two builds (gcc optimised, clang unoptimised), give identical
// pictures; the tolerance leaves room for a blend rounded another way (a few
// levels here and there), not for a changed colour: one button drawn in
// another colour moves its pixels by more than `max`.
struct Tolerance {
    double mean;  // the mean per-pixel difference over the whole picture, 0..255
    int max;      // the largest per-pixel difference, 0..255
};
inline constexpr Tolerance kTolerance{.mean = 0.1, .max = 4};

struct Area {
    int x = 0, y = 0, w = 0, h = 0;  // pixels, from the top left corner
};

struct Difference {
    bool sameSize = false;
    double mean = 0;   // 0..255, 0 for different sizes
    int max = 0;       // 0..255
    long changed = 0;  // pixels with any difference
};

// The difference of two pictures outside the `ignored` areas; with `image`, also
// the difference image (the reference's size; left empty for different sizes).
Difference compare(const hx::Image& reference, const hx::Image& actual, const std::vector<Area>& ignored = {},
                   hx::Image* image = nullptr);

// `actual` against tests/golden/NAME.png (NAME without ".png", '/' for folders).
::testing::AssertionResult matches(const std::string& name, const hx::Image& actual);
// The same for a picture file (a shot a script wrote); a file that cannot be read fails with its path.
::testing::AssertionResult fileMatches(const std::string& name, const std::string& path);
// The harness's current frame against tests/golden/NAME.png.
::testing::AssertionResult shotMatches(hx::Harness& harness, const std::string& name);

bool recording();                                    // HEXPOP_GOLDEN=record: write references instead of failing
std::string referencePath(const std::string& name);  // tests/golden/NAME.png
std::string diffDir();                               // where failures leave their pictures (in the build)

}  // namespace golden
