// Logging, message boxes, sinks and formatting helpers.

#include <gtest/gtest.h>

#include <ctime>  // Required for: std::time

#include "core_test_support.h"
#include "qvcore/log.h"

namespace {

class LogTest : public ::testing::Test {
 protected:
  void TearDown() override { qv_logSetEnabled(false); }
  SinkCapture sinks;
};

TEST_F(LogTest, PrefixedLineHasPositionPrefixAndCrLf) {
  __QVLOG("board", 12)("x=%d", 5);
  ASSERT_EQ(sinks.logs.size(), 1u);
  EXPECT_EQ(sinks.logs[0], u8s(u8"board(12):  ★★QVLOG输出：x=5\r\n"));
}

TEST_F(LogTest, Utf8PrefixedLineConvertsFromUtf8) {
  __QVUTF8LOG(u8s(u8"测.cpp").c_str(), 3)("%s", u8s(u8"值").c_str());
  ASSERT_EQ(sinks.logs.size(), 1u);
  EXPECT_EQ(sinks.logs[0], u8s(u8"测.cpp(3):  ★★QVLOG输出：值\r\n"));
}

TEST_F(LogTest, PlainLinesAddNothing) {
  __QVLOG2("\xB2\xE2%d", 7);          // GBK 测
  __QVUTF8LOG2("%s!", u8s(u8"试").c_str());
  EXPECT_EQ(sinks.logs, (std::vector<std::string>{u8s(u8"测7"), u8s(u8"试!")}));
}

TEST_F(LogTest, ConditionalFormsFollowTheSwitch) {
  EXPECT_FALSE(qv_logIsEnabled()) << "off at start";
  __QVLOG2_IF_ENABLED("off %d", 1);
  __QVLOG_IF_ENABLED("f", 1)("off %d", 2);
  EXPECT_TRUE(sinks.logs.empty());

  qv_logSetEnabled(true);
  EXPECT_TRUE(qv_logIsEnabled());
  __QVLOG2_IF_ENABLED("on %d", 3);
  __QVLOG_IF_ENABLED("f", 4)("on");
  EXPECT_EQ(sinks.logs, (std::vector<std::string>{"on 3", u8s(u8"f(4):  ★★QVLOG输出：on\r\n")}));
}

TEST_F(LogTest, Win32OnlyWritesNothing) {
  __QVLOG_WIN32_ONLY("x %d", 1);
  EXPECT_TRUE(sinks.logs.empty());
}

TEST_F(LogTest, LongLogMessageIsCutAt65535Bytes) {
  const std::string big(70000, 'a');
  __QVLOG2("%s", big.c_str());
  ASSERT_EQ(sinks.logs.size(), 1u);
  EXPECT_EQ(sinks.logs[0].size(), 65535u);
}

TEST_F(LogTest, MsgBoxConvertsTitleAndText) {
  qv_msgBox("\xB2\xE2", "n=%d %s", 3, "\xCA\xD4");
  qv_msgBoxUTF8(u8s(u8"标题").c_str(), "%s", u8s(u8"正文").c_str());
  ASSERT_EQ(sinks.boxes.size(), 2u);
  EXPECT_EQ(sinks.boxes[0].title, u8s(u8"测"));
  EXPECT_EQ(sinks.boxes[0].text, u8s(u8"n=3 试"));
  EXPECT_EQ(sinks.boxes[1].title, u8s(u8"标题"));
  EXPECT_EQ(sinks.boxes[1].text, u8s(u8"正文"));
}

TEST_F(LogTest, MsgBoxTextIsCutAt4095) {
  const std::string big(5000, 'x');
  qv_msgBox("t", "%s", big.c_str());
  ASSERT_EQ(sinks.boxes.size(), 1u);
  EXPECT_EQ(sinks.boxes[0].text, std::string(4095, 'x'));
}

TEST_F(LogTest, NullTextsDoNotCrash) {
  qv_osLog(nullptr);
  qv_msgBox(nullptr, "%s", "x");
  EXPECT_EQ(sinks.logs, std::vector<std::string>{""});
  ASSERT_EQ(sinks.boxes.size(), 1u);
  EXPECT_EQ(sinks.boxes[0].title, "");
}

TEST(LogSinks, SettingReturnsThePreviousSink) {
  int calls = 0;
  QVLogSink first = [&calls](const std::wstring&) { ++calls; };
  EXPECT_FALSE(qv_osSetLogSink(first)) << "the stderr default is the empty function";
  QVLogSink previous = qv_osSetLogSink({});
  ASSERT_TRUE(previous);
  previous(L"x");
  EXPECT_EQ(calls, 1);
}

TEST(LogSinks, DefaultsWriteUtf8ToStderr) {
  testing::internal::CaptureStderr();
  qv_osLog(L"\u6D4B x");
  qv_osLog(L"ends\n");
  qv_osMsgBox(L"T", L"\u8BD5");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), u8s(u8"[QVQV] 测 x\n[QVQV] ends\n[QVQV msgbox] T: 试\n"));
}

TEST(LogFormat, Format) {
  EXPECT_EQ(qv_format("%d-%s", 4, "a"), "4-a");
  EXPECT_EQ(qv_format("%s", std::string(4095, 'b').c_str()), std::string(4095, 'b'));
  EXPECT_EQ(qv_format("%s", std::string(5000, 'b').c_str()), std::string(4095, 'b'));
  EXPECT_EQ(qv_format(nullptr), "");
}

TEST(LogFormat, Snprintf) {
  char buffer[8] = "zzzzzzz";
  EXPECT_EQ(qv_snprintf(buffer, sizeof buffer, "%s", "abcdefghij"), 10) << "returns the full length";
  EXPECT_STREQ(buffer, "abcdefg");
  EXPECT_EQ(qv_snprintf(buffer, 0, "%d", 123), 3);
  EXPECT_EQ(qv_snprintf(buffer, -5, "%d", 4567), 4) << "a negative size writes nothing";
  EXPECT_STREQ(buffer, "abcdefg");
  EXPECT_EQ(qv_snprintf(nullptr, 10, "%d", 12), 2);
}

TEST(LogFormat, ToString) {
  EXPECT_EQ(qv_toString({}), "{}");
  EXPECT_EQ(qv_toString({"a", "b"}), "{a,b}");
  EXPECT_EQ(qv_toString({""}), "{}");
}

TEST(LogClock, NowIsWallClockSeconds) {
  const double now = qv_timeNowSec();
  EXPECT_NEAR(now, static_cast<double>(std::time(nullptr)), 2.0);
}

}  // namespace
