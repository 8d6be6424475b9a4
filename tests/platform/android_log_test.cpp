// The desktop stand-in of the Android log: stderr, the log file, its cap.

#include "platform/android_log.h"

#include <gtest/gtest.h>

#include <fcntl.h>     // Required for: open (a reader on the FIFO)
#include <sys/stat.h>  // Required for: mkfifo
#include <unistd.h>    // Required for: close

#include <filesystem>  // Required for: file sizes, links
#include <functional>  // Required for: the table of things in the log's place

#include "engine/file_utils.h"    // Required for: hx::FileUtils (the save directory)
#include "engine_test_support.h"  // Required for: enginetest::TempDir
#include "platform_test_support.h"
#include "qvcore/log.h"

using platformtest::logLines;
using platformtest::u8s;

namespace {

// The installed log and its cap belong to the process and not to the fixture, so TearDown undoes
// both; otherwise a small cap or a path in a deleted directory would reach the next test.
class AndroidLogTest : public ::testing::Test {
protected:
    void TearDown() override {
        platform_logUninstall();
        platform_logSetMaxBytes(0);
    }
    // dir.path() ends with a '/', so the file name is simply appended.
    std::string logPath() const { return dir.path() + "hexpop.log"; }
    enginetest::TempDir dir;
};

TEST_F(AndroidLogTest, LinesGoToStderrAndTheFile) {
    ASSERT_TRUE(platform_logInstall(dir.path()));
    EXPECT_EQ(platform_logFilePath(), logPath());
    testing::internal::CaptureStderr();
    __QVLOG("board", 12)("x=%d", 5);
    // Goes in as GBK and must come out as UTF-8 in both places. It is given a "\n", while the line
    // before it, which brings its own "\r\n", gets nothing added.
    __QVLOG2("plain %s", "\xB2\xE2");  // GBK 测, no line end of its own
    EXPECT_EQ(testing::internal::GetCapturedStderr(), u8s(u8"E/QVQV: board(12):  ★★QVLOG输出：x=5\r\nE/QVQV: plain 测\n"));
    EXPECT_EQ(logLines(logPath()),
              (std::vector<std::string>{u8s(u8"E/QVQV: board(12):  ★★QVLOG输出：x=5\r\n"), u8s(u8"E/QVQV: plain 测\n")}));
}

TEST_F(AndroidLogTest, AReinstallAppendsToTheSameFile) {
    ASSERT_TRUE(platform_logInstall(dir.path().substr(0, dir.path().size() - 1))) << "a dir without its '/'";
    platform_logWrite("first");
    platform_logUninstall();
    ASSERT_TRUE(platform_logInstall(dir.path()));
    platform_logWrite("second\n");
    EXPECT_EQ(logLines(logPath()), (std::vector<std::string>{"E/QVQV: first\n", "E/QVQV: second\n"}));
}

TEST_F(AndroidLogTest, TheFileStaysUnderItsCap) {
    // A written line is 33 bytes: 8 for the prefix, 24 for the text and 1 for the line end. At
    // most 30 of them fit under 1000 bytes, so 200 lines, 6600 bytes, force several rotations.
    constexpr long long cap = 1000;
    platform_logSetMaxBytes(cap);
    ASSERT_TRUE(platform_logInstall(dir.path()));
    testing::internal::CaptureStderr();
    for (int i = 0; i < 200; ++i) platform_logWrite(qv_format("line %03d of the cap test", i));
    testing::internal::GetCapturedStderr();

    const std::string rotated = logPath() + ".1";
    ASSERT_TRUE(std::filesystem::exists(rotated));
    EXPECT_LE(static_cast<long long>(std::filesystem::file_size(logPath())), cap);
    EXPECT_LE(static_cast<long long>(std::filesystem::file_size(rotated)), cap);
    const std::vector<std::string> current = logLines(logPath());
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(current.back(), "E/QVQV: line 199 of the cap test\n") << "the newest line is kept";
    const std::vector<std::string> older = logLines(rotated);
    ASSERT_FALSE(older.empty());
    // With n lines in the current file these are 200 - n to 199, so the rotated one must end at
    // 199 - n: for n = 20 the current file starts at 180 and the other ends at 179. A line lost in
    // the rotation would break this.
    EXPECT_EQ(older.back(), qv_format("E/QVQV: line %03zu of the cap test\n", 199 - current.size()))
        << "the rotated file ends just before the current one starts";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "only two files";
}

TEST_F(AndroidLogTest, AnOversizedFileIsRotatedAtOpen) {
    platform_logSetMaxBytes(100);
    ASSERT_TRUE(hx::FileUtils::writeStringToFile(std::string(150, 'o') + "\n", logPath()));
    ASSERT_TRUE(platform_logInstall(dir.path()));
    platform_logWrite("fresh");
    EXPECT_EQ(logLines(logPath()), std::vector<std::string>{"E/QVQV: fresh\n"});
    // 150 letters and the line end make 151 bytes. The old file is moved aside whole, even though
    // it is larger than the cap of 100.
    EXPECT_EQ(std::filesystem::file_size(logPath() + ".1"), 151u);
}

TEST_F(AndroidLogTest, AnUnopenableFileLeavesStderr) {
    ASSERT_TRUE(hx::FileUtils::writeStringToFile("x", dir.path() + "plainfile"));
    testing::internal::CaptureStderr();
    // plainfile is a regular file, so no directory can exist below it and the open has to fail.
    EXPECT_FALSE(platform_logInstall(dir.path() + "plainfile/sub"));
    EXPECT_EQ(platform_logFilePath(), "");
    __QVLOG2("still here");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot open the log file"), std::string::npos) << err;
    EXPECT_NE(err.find("E/QVQV: still here\n"), std::string::npos) << err;
}

// Whatever sits where the log file goes, start-up neither blocks nor writes
// through it: only a regular file is a log.
TEST_F(AndroidLogTest, OnlyARegularFileIsOpenedAsTheLog) {
    const std::string elsewhere = dir.path() + "elsewhere.txt";
    int reader = -1;
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"FIFO without a reader", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"FIFO with a reader",
         [&reader](const std::string& p) {
             ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
             // O_NONBLOCK lets this open return at once although nobody writes yet. With a reader
             // present even a non-blocking open for writing would succeed, so the log has to look
             // at the file type and can't rely on an error.
             reader = ::open(p.c_str(), O_RDONLY | O_NONBLOCK);
         }},
        {"link to a file", [&elsewhere](const std::string& p) { std::filesystem::create_symlink(elsewhere, p); }},
        {"link to nothing",
         [&elsewhere](const std::string& p) {
             std::filesystem::remove(elsewhere);
             std::filesystem::create_symlink(elsewhere, p);
         }},
        {"directory", [](const std::string& p) { std::filesystem::create_directory(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew in each round, because the case with the dangling link removes it.
        ASSERT_TRUE(hx::FileUtils::writeStringToFile("not the log\n", elsewhere));
        c.make(logPath());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(platform_logInstall(dir.path()));
        __QVLOG2("still logged");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(platform_logFilePath(), "");
        EXPECT_NE(err.find("cannot open the log file"), std::string::npos) << err;
        EXPECT_NE(err.find("E/QVQV: still logged\n"), std::string::npos) << err;
        // After the dangling link the target should still be missing. Had the log created it
        // through the link, it would exist with other content and fail the comparison here.
        if (std::filesystem::exists(elsewhere)) {
            EXPECT_EQ(platformtest::readAll(elsewhere), "not the log\n");
        } else {
            EXPECT_STRNE(c.what, "link to a file") << "nothing is created through a link";
        }
        platform_logUninstall();
        if (reader >= 0) ::close(reader);
        reader = -1;
        // Removes the link itself and not its target, and frees the name for the next case, where
        // mkfifo or create_symlink would fail on an existing entry.
        std::filesystem::remove(logPath());
    }
}

TEST_F(AndroidLogTest, UninstallGivesTheCoreItsOwnSink) {
    ASSERT_TRUE(platform_logInstall(dir.path()));
    platform_logUninstall();
    testing::internal::CaptureStderr();
    __QVLOG2("core");
    // The prefix tells the sinks apart: "[QVQV] " is the core's own, "E/QVQV: " the one installed
    // by the platform.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[QVQV] core\n");
    EXPECT_EQ(platform_logFilePath(), "");
}

}  // namespace
