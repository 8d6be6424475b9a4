// The built resource directory against the list of every resource the game
// reads by name (assets/manifest.txt): pictures through the sprite-sheet
// records, everything else as a file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/file_utils.h"
#include "qvcore/files.h"
#include "qvcore/log.h"
#include "qvframework/resource_files.h"
#include "qvframework/sprite_sheet.h"

namespace {

// Checks the built resource directory against the names listed in the manifest, skipping blank
// lines and those starting with '#'. The test points the engine at that directory, registers the
// sprite sheets, then looks up each name in the way its ending calls for. Message boxes are
// counted meanwhile, because a lookup can report a problem that way.
std::vector<std::string> manifest() {
    std::ifstream in(std::string(HEXPOP_SOURCE_DIR) + "/assets/manifest.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') names.push_back(line);
    return names;
}

// The size is compared first: for a shorter s the unsigned subtraction would wrap and compare()
// would throw.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(ResourceManifest, EveryNamedResourceIsThere) {
    const std::vector<std::string> saved = hx::FileUtils::instance().searchPaths();
    hx::FileUtils::instance().setSearchPaths({HEXPOP_RES_DIR});
    qv_fileInstallEngineBackend();
    qv_gateRegisterResourceSheets();
    const std::vector<std::string> names = manifest();
    // An unreadable manifest gives an empty list, and the loop would then pass without checking
    // anything.
    ASSERT_GT(names.size(), 250u);
    int boxes = 0;
    const QVMsgBoxSink previous = qv_osSetMsgBoxSink([&](const std::wstring&, const std::wstring&) { ++boxes; });
    for (const std::string& name : names) {
        if (endsWith(name, ".png1")) {
            const hx::Size& size = qv_gateGetSizeOfPng1(name);
            EXPECT_GT(size.width, 0) << name;
            EXPECT_GT(size.height, 0) << name;
            EXPECT_FALSE(qv_gateGetPlistForPng1(name).empty()) << name << ": no sheet holds it";
        } else if (endsWith(name, ".png")) {
            // The same sheet lookup serves plain .png names, where a non-empty answer stands for a
            // frame or a file.
            EXPECT_FALSE(qv_gateGetPlistForPng1(name).empty()) << name << ": neither a frame nor a file";
        } else {
            EXPECT_TRUE(hx::FileUtils::instance().isFileExist(name)) << name;
        }
    }
    EXPECT_EQ(boxes, 0) << "no lookup reported a missing size";
    // The counting sink refers to the local boxes, so it must be gone before this function
    // returns.
    qv_osSetMsgBoxSink(previous);
    qv_fileSetBackend({});
    hx::FileUtils::instance().setSearchPaths(saved);
}

}  // namespace
