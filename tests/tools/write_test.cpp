// The builder's one file write: a resource is replaced whole or not at all,
// a relative path means the current directory whatever save directory the
// framework holds, and a path the framework cannot name is refused plainly.
#include <gtest/gtest.h>

#include <sys/resource.h>  // Required for: setrlimit (a write that fails part-way)

#include <csignal>     // Required for: std::signal (SIGXFSZ ignored while the limit holds)
#include <filesystem>  // Required for: exists, current_path
#include <fstream>     // Required for: std::ofstream (the old file)

#include "qvcore/files.h"  // Required for: qv_fileSetSaveDir
#include "sheet_packer.h"  // Required for: sheet_savePng (a part's writer)
#include "tools_test_support.h"

namespace {

using toolstest::readAll;

// Pixels that do not compress, so the PNG is far larger than `limit`.
SheetImage noise(int side) {
    SheetImage img;
    img.width = img.height = side;
    img.rgba.resize(static_cast<size_t>(side) * side * 4);
    uint32_t state = 12345;
    for (uint8_t& b : img.rgba) b = static_cast<uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
    return img;
}

// Files may grow to `bytes` while it lives; a longer write fails (EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*signal_)(int) = nullptr;
};

TEST(AssetsWrite, AWriteThatFailsPartWayKeepsTheOldFileWhole) {
    enginetest::TempDir dir;
    const std::string path = dir.path() + "board.png";
    std::ofstream(path, std::ios::binary) << "the old page";
    std::string why;
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(sheet_savePng(noise(128), path, why));
    }
    EXPECT_EQ(why, "cannot write " + path);
    EXPECT_TRUE(readAll(path) == "the old page") << "no half-written page";
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_TRUE(sheet_savePng(noise(128), path, why)) << why;
    EXPECT_GT(readAll(path).size(), 4096u);
}

TEST(AssetsWrite, PathsAreTheBuildersOwn) {
    enginetest::TempDir out, save;
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(out.path());
    qv_fileSetSaveDir(save.path());
    std::string why;
    EXPECT_TRUE(assets_writeFile("qv.ini", "tuning", why)) << why;
    qv_fileSetSaveDir("");
    std::filesystem::current_path(was);
    EXPECT_EQ(readAll(out.path() + "qv.ini"), "tuning") << "relative to the current directory";
    EXPECT_FALSE(std::filesystem::exists(save.path() + "qv.ini")) << "never inside the save directory";

    const struct {
        std::string name;
        const char* message;  // after "cannot write PATH"
    } refused[] = {
        {"missing/qv.ini", ""}, {"\xF0\x9F\x8E\x88.ini", ": the path has a character with no GBK form"},  // U+1F388, beyond GBK
    };
    for (const auto& r : refused) {
        const std::string path = out.path() + r.name;
        EXPECT_FALSE(assets_writeFile(path, "tuning", why)) << r.name;
        EXPECT_EQ(why, "cannot write " + path + r.message);
        EXPECT_FALSE(std::filesystem::exists(path)) << r.name;
    }
}

}  // namespace
