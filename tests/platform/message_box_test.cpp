// The desktop stand-in of the Java side's message box, and the start-up call
// that installs both desktop sinks.

#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>  // Required for: setenv, unsetenv

#include "engine/file_utils.h"    // Required for: hx::FileUtils (the save directory)
#include "engine_test_support.h"  // Required for: enginetest::TempDir
#include "platform/android_log.h"
#include "platform_test_support.h"
#include "qvcore/log.h"

using platformtest::gbk;
using platformtest::logLines;
using platformtest::u8s;

namespace {

// Gives the tests a save directory of their own, where hexpop.log is looked for, so the path is
// set before a test installs the sinks. The sinks, the recorded list and the pending queue are
// shared by the whole process, so TearDown resets them or a box would show up in the next test.
class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(hx::FileUtils::instance().setWritablePath(dir.path()));
        testing::internal::CaptureStderr();  // keeps the echoed lines out of the test output
    }
    void TearDown() override {
        // GoogleTest allows one stderr capture at a time, so this one must end before the next
        // SetUp starts another; the text is dropped.
        testing::internal::GetCapturedStderr();
        platform_uninstallDesktopSinks();
        platform_clearRecordedMessageBoxes();
        platform_pendingMessageBoxes().clear();
        hx::FileUtils::instance().setWritablePath("");
    }
    enginetest::TempDir dir;
};

// Compares field by field. The call's parentheses also keep the commas of a braced box from
// splitting the arguments of EXPECT_TRUE.
bool sameBox(const PlatformMessageBox& a, const PlatformMessageBox& b) {
    return a.title == b.title && a.text == b.text;
}

TEST_F(MessageBoxTest, HeadlessRecordsGbkBoxesAsUtf8AndLogsThem) {
    platform_installDesktopSinks(true);
    // Title, format and the string argument are all GBK: %d takes 3 and %s takes the last
    // argument, and the finished text is recorded as UTF-8. The second call passes text that is
    // UTF-8 already.
    qv_msgBox(gbk(u8"测试没有通过").c_str(), gbk(u8"第%d关：%s").c_str(), 3, gbk(u8"失败").c_str());
    qv_msgBoxUTF8("Tuning", "%s", u8s(u8"值").c_str());

    const std::vector<PlatformMessageBox>& boxes = platform_recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(sameBox(boxes[0], {u8s(u8"测试没有通过"), u8s(u8"第3关：失败")})) << boxes[0].title << ": " << boxes[0].text;
    EXPECT_TRUE(sameBox(boxes[1], {"Tuning", u8s(u8"值")}));
    EXPECT_TRUE(platform_pendingMessageBoxes().empty());
    EXPECT_EQ(logLines(dir.path() + "hexpop.log"), (std::vector<std::string>{u8s(u8"E/QVQV: msgBox(测试没有通过): 第3关：失败\n"),
                                                                             u8s(u8"E/QVQV: msgBox(Tuning): 值\n")}));

    platform_clearRecordedMessageBoxes();
    EXPECT_TRUE(platform_recordedMessageBoxes().empty());
}

TEST_F(MessageBoxTest, TheFailedAssertionBoxIsRecorded) {
    platform_installDesktopSinks(true);
    // The box text carries the running totals, so they start at zero here: one failed assertion
    // gives RUN 1, PASS 0. The second reset keeps this failure out of later tests.
    qv_testResetCounters();
    __QV_TEST_ASSERT("f", 1, "fn", false);
    __QV_TEST_RESULT();
    qv_testResetCounters();
    ASSERT_EQ(platform_recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(platform_recordedMessageBoxes()[0].title, u8s(u8"测试没有通过"));
    EXPECT_EQ(platform_recordedMessageBoxes()[0].text, u8s(u8"断言结果★  RUN 1, PASS 0, ★★发现错误"));
}

TEST_F(MessageBoxTest, DesktopQueuesBoxesForTheHost) {
    platform_installDesktopSinks(false);
    // Has to follow the install, because installing is when the environment's choice is read and
    // would replace this one.
    platform_msgBoxSetBlocking(false);  // whatever the environment asks
    qv_msgBox("a", "1");
    qv_msgBox("b", "2");
    // A reference to the live queue, so pop_front below removes the box just as the host would.
    std::deque<PlatformMessageBox>& pending = platform_pendingMessageBoxes();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_TRUE(sameBox(pending.front(), {"a", "1"}));
    pending.pop_front();  // the host showed it
    EXPECT_TRUE(sameBox(pending.front(), {"b", "2"}));
    EXPECT_TRUE(platform_recordedMessageBoxes().empty());
}

TEST_F(MessageBoxTest, ListsAreCappedAndLaterBoxesOnlyLogged) {
    platform_installDesktopSinks(true);
    // The texts count from 0, so the last one held is PLATFORM_MSGBOX_MAX_HELD - 1: the earliest
    // boxes stay and the five extra ones reach the log only.
    for (size_t i = 0; i < PLATFORM_MSGBOX_MAX_HELD + 5; ++i) qv_msgBox("t", "%zu", i);
    ASSERT_EQ(platform_recordedMessageBoxes().size(), PLATFORM_MSGBOX_MAX_HELD);
    EXPECT_EQ(platform_recordedMessageBoxes().back().text, std::to_string(PLATFORM_MSGBOX_MAX_HELD - 1));
    EXPECT_EQ(logLines(dir.path() + "hexpop.log").size(), PLATFORM_MSGBOX_MAX_HELD + 5);
}

TEST_F(MessageBoxTest, UninstallGivesTheCoreItsOwnSink) {
    platform_installDesktopSinks(true);
    platform_uninstallDesktopSinks();
    qv_msgBox("t", "x");
    EXPECT_TRUE(platform_recordedMessageBoxes().empty());
    EXPECT_EQ(platform_logFilePath(), "");
}

// An unset variable, an empty one and "0" leave blocking off, while "1" and "yes" turn it on. The
// variable is read again at the install of each case, hence the uninstall at the end of the loop.
TEST(MessageBoxSwitch, BlockingIsAskedForByTheEnvironment) {
    const struct {
        const char* value;  // nullptr: unset
        bool blocking;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const auto& c : cases) {
        if (c.value) setenv("HEXPOP_BLOCKING_MSGBOX", c.value, 1);
        else unsetenv("HEXPOP_BLOCKING_MSGBOX");
        EXPECT_EQ(platform_msgBoxBlockingRequested(), c.blocking) << (c.value ? c.value : "unset");
        platform_msgBoxInstall(false);
        EXPECT_EQ(platform_msgBoxIsBlocking(), c.blocking) << "read at install";
        platform_msgBoxUninstall();
    }
    unsetenv("HEXPOP_BLOCKING_MSGBOX");
    // The last case turned blocking on; later tests in this process must not inherit it.
    platform_msgBoxSetBlocking(false);
}

}  // namespace
