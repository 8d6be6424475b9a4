// What the asset builder's picture tests share: reading a file whole, and one
// build of a part of the builder into a temporary folder, its sprite sheets
// read back the way the game reads them.
//
//   toolstest::BuiltArt s;
//   s.build(art_buildPanels);
//   ASSERT_FALSE(HasFatalFailure());
//   EXPECT_EQ(s.centre("p4-01.png1"), hx::Vec2(640, 360));
#pragma once

#include <gtest/gtest.h>

#include <fstream>  // Required for: std::ifstream
#include <sstream>  // Required for: std::ostringstream
#include <string>   // Required for: std::string
#include <vector>   // Required for: std::vector

#include "assets_build.h"         // Required for: AssetsContext
#include "engine/image.h"         // Required for: hx::Image (pages and composites load)
#include "engine/plist.h"         // Required for: hx::Plist (reading the sheets)
#include "engine_test_support.h"  // Required for: enginetest::TempDir
#include "test_files.h"           // Required for: testsupport::readAll
#include "golden.h"               // Required for: golden::fileMatches (composites against their references)

namespace toolstest {

using testsupport::readAll;  // the file's bytes; empty when it cannot be read

// A part of the builder: writes its files under ctx.outDir, false with a reason.
using ArtPart = bool (*)(const AssetsContext& ctx, std::string& error);

// One run of a part into a fresh folder: resources in <dir>/res/, the review
// composites in <dir>/composites/. build() reads every sheet the part wrote:
// each page loads, each frame lies inside its page, and no frame name stands
// on two pages (the game keeps all frames in one cache).
//
// Frame names are given as the game asks for them: a layout picture's name
// ends in ".png1" and reads the frame without the "1"; a plain one is its own.
// Positions are design points with y UP, as the sheet's offsets are.
struct BuiltArt {
    enginetest::TempDir dir;
    std::string resDir = dir.path() + "res/";
    std::vector<std::string> written;  // resource names the part reported, in order
    hx::ValueMap frames;               // frame name -> its record, over every page written

    void build(ArtPart part) {
        std::string why;
        ASSERT_TRUE(part({.sourceDir = "", .outDir = resDir, .written = &written}, why)) << why;
        for (const std::string& w : written) {
            if (w.size() < 6 || w.substr(w.size() - 6) != ".plist") continue;
            const hx::ValueMap plist = hx::Plist::readFile(resDir + w);
            const std::string texture = hx::valueAt(hx::valueAt(plist, "metadata").asValueMap(), "textureFileName").asString();
            hx::Image page;
            ASSERT_TRUE(page.loadFromFile(resDir + texture)) << w << ": " << texture;
            const hx::ValueMap& onPage = hx::valueAt(plist, "frames").asValueMap();
            ASSERT_FALSE(onPage.empty()) << w;
            for (const auto& [name, value] : onPage) {
                ASSERT_TRUE(frames.emplace(name, value).second) << name << " twice";
                const hx::Rect r = hx::Plist::rectFromString(hx::valueAt(value.asValueMap(), "frame").asString());
                EXPECT_LE(r.maxX(), page.width()) << name;
                EXPECT_LE(r.maxY(), page.height()) << name;
            }
        }
    }

    static std::string frameName(const std::string& name) {
        const bool layout = name.size() > 5 && name.compare(name.size() - 5, 5, ".png1") == 0;
        return layout ? name.substr(0, name.size() - 1) : name;
    }
    bool has(const std::string& name) const { return frames.count(frameName(name)) != 0; }
    const hx::ValueMap& frame(const std::string& name) const {
        return hx::valueAt(frames, frameName(name)).asValueMap();
    }  // empty when missing
    hx::Rect rect(const std::string& n) const {
        return hx::Plist::rectFromString(hx::valueAt(frame(n), "frame").asString());
    }                                                                   // on the page, pixels
    hx::Size size(const std::string& n) const { return rect(n).size; }  // trimmed size
    hx::Size source(const std::string& n) const {
        return hx::Plist::sizeFromString(hx::valueAt(frame(n), "sourceSize").asString());
    }
    hx::Vec2 offset(const std::string& n) const {
        return hx::Plist::pointFromString(hx::valueAt(frame(n), "offset").asString());
    }
    // The layout position the game derives: (W/2 + ox, H/2 + oy), the trimmed box's centre.
    hx::Vec2 centre(const std::string& n) const {
        return {source(n).width * 0.5f + offset(n).x, source(n).height * 0.5f + offset(n).y};
    }
    hx::Rect box(const std::string& n) const {  // the trimmed box on its canvas
        const hx::Size z = size(n);
        return {centre(n).x - z.width / 2, centre(n).y - z.height / 2, z.width, z.height};
    }

    std::string composite(const std::string& name) const { return dir.path() + "composites/" + name + ".png"; }
    // Each named composite against its reference picture in tests/golden/tools.
    void expectCompositesMatch(const std::vector<std::string>& names) const {
        for (const std::string& c : names) EXPECT_TRUE(golden::fileMatches("tools/" + c, composite(c)));
    }
    // Two pictures that swap in one place: the same centre and trimmed size.
    void expectSamePlace(const std::string& a, const std::string& b) const {
        EXPECT_EQ(centre(a), centre(b)) << a << " / " << b;
        EXPECT_EQ(size(a), size(b)) << a << " / " << b;
    }
};

// A second run of the part, into another folder, writes the same files as
// `first` did, byte for byte, and the same named composites.
inline void expectBuildRepeats(const BuiltArt& first, ArtPart part, const std::vector<std::string>& composites) {
    BuiltArt again;
    again.build(part);
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(first.written, again.written);
    for (const std::string& w : first.written)
        EXPECT_EQ(readAll(first.resDir + w), readAll(again.resDir + w)) << w << " differs between builds";
    for (const std::string& c : composites) EXPECT_EQ(readAll(first.composite(c)), readAll(again.composite(c))) << c;
}

}  // namespace toolstest
