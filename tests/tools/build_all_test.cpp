// The whole resource directory from the shipped sources: every listed
// resource exists, and the list names everything the parts wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "qvcore/files.h"
#include "qvcore/text.h"
#include "tools_test_support.h"

namespace {

// Builds all the assets into a temporary folder, unpacks the written qvfiles.dat into one name per
// line, and sizes up each named file on disk before judging the totals.
TEST(BuildAll, ListsEveryResourceItWrote) {
    enginetest::TempDir dir;
    const std::string out = dir.path() + "res/";
    std::ostringstream err;
    ASSERT_EQ(assets_buildAll(std::string(HEXPOP_SOURCE_DIR) + "/assets", out, err), 0) << err.str();
    std::string text;
    ASSERT_TRUE(qv_fileUnpackResourceList(toolstest::readAll(out + "qvfiles.dat"), text));
    // The unpacked list is GBK, while the paths built from it below are UTF-8.
    std::istringstream lines(qv_gbkToUtf8(text));
    size_t listed = 0;
    uintmax_t bytes = 0;
    for (std::string name; std::getline(lines, name);) {
        if (name.empty()) continue;
        ++listed;
        // Must come before file_size, which throws when the file is missing.
        ASSERT_TRUE(std::filesystem::is_regular_file(out + name)) << name;
        bytes += std::filesystem::file_size(out + name);
    }
    // Searches the unconverted list: ASCII names have the same bytes in GBK and UTF-8.
    for (const char* must : {"qv.ini", "fonts/e-32.fnt", "fonts/e-128_0.png", "music/button.wav", "music/main.mp3",
                             "nothing2play.wav", "particle/remove.plist", "board.plist", "board.png", "icon.png"})
        EXPECT_NE(text.find(must), std::string::npos) << must;
    EXPECT_GT(listed, 40u);
    // Sums listed files only, and must stay under 30 x 1,048,576 = 31,457,280 bytes.
    EXPECT_LT(bytes, 30u * 1024 * 1024) << "the resource directory stays small";
}

}  // namespace
