// The engine backend of the framework's files: reading through the search
// paths, writing into the writable path, both directories in GBK.

#include <gtest/gtest.h>

#include <filesystem>  // Required for: fixture folders
#include <fstream>     // Required for: fixture files

#include "engine/file_utils.h"    // Required for: the engine's directories
#include "engine_test_support.h"  // Required for: enginetest::TempDir
#include "qvcore/files.h"         // Required for: the qv_file* operations
#include "qvcore/text.h"          // Required for: qv_utf8ToGbk
#include "qvframework/resource_files.h"
#include "test_files.h"

namespace {

// Runs the qv_file* operations on a real folder tree with the engine backend installed. The
// fixture builds a resource root, a save folder and a file outside the root, then points the
// engine at them. The engine's paths are UTF-8 while the qv_file* side uses GBK, so expected
// values are converted before comparing. The engine's paths and the backend are process-wide, so
// they are set before each test and put back after it.
std::string u8s(const char8_t* text) { return reinterpret_cast<const char*>(text); }

using testsupport::readAll;

class EngineFiles : public ::testing::Test {
protected:
    enginetest::TempDir temp;
    std::string res;   // UTF-8, ends in '/'
    std::string save;  // UTF-8, ends in '/'
    std::vector<std::string> savedPaths;

    void SetUp() override {
        // The Chinese folder name differs between UTF-8 and GBK, so a missing conversion shows up.
        res = temp.path() + u8s(u8"资源/");
        save = temp.path() + "save/";
        std::filesystem::create_directories(res + "ui");
        std::filesystem::create_directories(save);
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before a test reads it.
        std::ofstream(res + "ui/a.txt", std::ios::binary) << "inside";
        // Lies one level above the root, so "../outside.txt" names a real file and an empty result
        // means refused, not missing.
        std::ofstream(temp.path() + "outside.txt", std::ios::binary) << "secret";
        savedPaths = hx::FileUtils::instance().searchPaths();
        hx::FileUtils::instance().setSearchPaths({res});
        ASSERT_TRUE(hx::FileUtils::instance().setWritablePath(save));
        qv_fileInstallEngineBackend();
    }
    // Without this, later tests would go on using this test's folders.
    void TearDown() override {
        qv_fileSetBackend({});
        qv_fileSetResourceDir("");
        qv_fileSetSaveDir("");
        hx::FileUtils::instance().setSearchPaths(savedPaths);
        hx::FileUtils::instance().setWritablePath("");  // forgets the choice
    }
};

TEST_F(EngineFiles, DirectoriesAreTheEnginesInGbk) {
    EXPECT_EQ(qv_fileGetResourceDir(), qv_utf8ToGbk(res));
    EXPECT_EQ(qv_fileGetResourcePath("ui/a.txt"), qv_utf8ToGbk(res) + "ui/a.txt");
    EXPECT_EQ(qv_fileGetSaveDir(), qv_utf8ToGbk(save));
    EXPECT_EQ(qv_fileGetSavePath("s.dat"), qv_utf8ToGbk(save) + "s.dat");
}

TEST_F(EngineFiles, ReadsInsideTheResourceRootOnly) {
    // Keeps what the failing reads may print out of the test output. The capture must be ended
    // below, since gtest allows one at a time.
    testing::internal::CaptureStderr();
    EXPECT_EQ(qv_fileGetResourceData("ui/a.txt"), "inside");
    EXPECT_EQ(qv_fileGetResourceString("/ui/a.txt"), "inside") << "directory + name: a leading '/' stays inside";
    // ".." is accepted as long as the path stays inside: this one resolves to ui/a.txt, while two
    // steps up from ui leave the root.
    EXPECT_EQ(qv_fileGetResourceData("ui/../ui/a.txt"), "inside");
    EXPECT_EQ(qv_fileGetResourceData("../outside.txt"), "") << "names may not climb out";
    EXPECT_EQ(qv_fileGetResourceData("ui/../../outside.txt"), "");
    EXPECT_EQ(qv_fileGetResourceData("missing.txt"), "");
    EXPECT_EQ(qv_fileGetResourceData(""), "");
    testing::internal::GetCapturedStderr();
}

TEST_F(EngineFiles, WritesThroughTheEngine) {
    EXPECT_TRUE(qv_fileWrite("\xB2\xE2.txt", "v"));  // GBK 测
    EXPECT_EQ(readAll(save + u8s(u8"测.txt")), "v");
    // An absolute path is used as it stands and does not land in the save folder.
    EXPECT_TRUE(qv_fileWrite(temp.path() + "abs.bin", std::vector<unsigned char>{1, 2}));
    EXPECT_EQ(readAll(temp.path() + "abs.bin"), std::string("\x01\x02", 2));
    EXPECT_TRUE(qv_fileWrite("\xB2\xE2.txt", "w", 1)) << "replaces";
    EXPECT_EQ(readAll(save + u8s(u8"测.txt")), "w");
    // Missing parent folders are not created; the write reports false.
    EXPECT_FALSE(qv_fileWrite("no/such/dir/x", "data"));
}

}  // namespace
