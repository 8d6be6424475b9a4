// The balance plot: the picture it writes, and the input it refuses.
#include <gtest/gtest.h>

#include <cairo.h>  // Required for: reading the PNGs back

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "balance_plot.h"
#include "test_files.h"

namespace {

// A PNG as 0xRRGGBB pixels; 0x0 when it cannot be read.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
};

Picture readPng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    Picture pic;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        pic.w = cairo_image_surface_get_width(s);
        pic.h = cairo_image_surface_get_height(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        for (int y = 0; y < pic.h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s));
            for (int x = 0; x < pic.w; ++x) pic.px.push_back(row[x] & 0xFFFFFF);
        }
    }
    cairo_surface_destroy(s);
    return pic;
}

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
    int drawn = 0;

    Picture plot(const BalancePlotInput& in) {
        const std::string path = temp.path() + "plot" + std::to_string(++drawn) + ".png";
        std::string error;
        EXPECT_TRUE(balance_plot(in, path, error)) << error;
        return readPng(path);
    }
};

TEST_F(BalancePlot, WritesAPictureOfTheExpectedSize) {
    const Picture pic = plot(tenLevels());
    EXPECT_EQ(pic.w, 1600);
    EXPECT_EQ(pic.h, 900);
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
             in.modes.clear();
             in.curves = {flat("player", 0, 0, 0)};
         },
         "no levels"},
        {"a win rate short of a level", [](auto& in) { in.curves[0].winRate.pop_back(); },
         "the win rate of model 'player' has 9 levels, the modes 10"},
        {"a three-star rate with a level more", [](auto& in) { in.curves[0].threeStarRate.push_back(0.5); },
         "the three-star rate of model 'player' has 11 levels"},
        {"a rate above 1", [](auto& in) { in.curves[0].winRate[2] = 1.5; }, "of level 3 is 1.5, not 0..1"},
        {"an infinite rate", [&](auto& in) { in.curves[0].threeStarRate[0] = -inf; }, "is -inf"},
        {"an unknown mode", [](auto& in) { in.modes[7] = 'x'; }, "mode 'x' of level 8"},
        {"levels from 0", [](auto& in) { in.from = 0; }, "levels count from 1"},
        {"a chapter after the range", [](auto& in) { in.chapterStarts.push_back(11); },
         "chapter start 11 is out of order or outside levels 1-10"},
        {"chapters out of order", [](auto& in) { in.chapterStarts.push_back(0); }, "chapter start 0"},
        {"no file name", [](auto&) {}, "no file name", ""},
        {"a folder that does not exist", [](auto&) {}, "cannot write the plot to ", "missing/plot.png"},
    };
    for (const Case& c : cases) {
        BalancePlotInput in = tenLevels();
        c.edit(in);
        const std::string path = c.file.empty() ? "" : temp.path() + c.file;
        std::string error;
        EXPECT_FALSE(balance_plot(in, path, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(std::filesystem::is_empty(temp.path())) << c.name;
    }
}

}  // namespace
