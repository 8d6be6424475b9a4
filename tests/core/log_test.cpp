// Logging, message boxes, sinks, formatting helpers, clocks and debug aids.

#include <gtest/gtest.h>

#include <cstdlib>  // Required for: setenv, unsetenv, getenv
#include <ctime>    // Required for: std::time, gmtime_r, tzset

#include "core_test_support.h"
#include "log_texts.h"
#include "qvcore/log.h"

namespace {

// Captures what the log and box functions emit, already converted to UTF-8, so the tests can pass
// GBK or UTF-8 in and compare against one form.
class LogTest : public ::testing::Test {
protected:
    // The switch is shared by the whole process, and ConditionalFormsFollowTheSwitch expects to
    // find it off.
    void TearDown() override { qv_logSetEnabled(false); }
    SinkCapture sinks;
};

// The macro takes the position first and yields something callable with the format and its
// arguments, hence the two pairs of parentheses. The result is one line with position, prefix,
// message and CRLF.
TEST_F(LogTest, PrefixedLineHasPositionPrefixAndCrLf) {
    __QVLOG("board", 12)("x=%d", 5);
    ASSERT_EQ(sinks.logs.size(), 1u);
    EXPECT_EQ(sinks.logs[0], u8s(u8"board(12):  ★★QVLOG输出：x=5\r\n"));
}

// Position and arguments are UTF-8 here and must not go through the GBK conversion, which would
// garble them; the layout is the same as in the GBK form.
TEST_F(LogTest, Utf8PrefixedLineConvertsFromUtf8) {
    __QVUTF8LOG(u8s(u8"测.cpp").c_str(), 3)("%s", u8s(u8"值").c_str());
    ASSERT_EQ(sinks.logs.size(), 1u);
    EXPECT_EQ(sinks.logs[0], u8s(u8"测.cpp(3):  ★★QVLOG输出：值\r\n"));
}

// These forms add neither a prefix nor a line end, so a caller that wants one writes it into the
// format.
TEST_F(LogTest, PlainLinesAddNothing) {
    __QVLOG2("\xB2\xE2%d", 7);  // GBK 测
    __QVUTF8LOG2("%s!", u8s(u8"试").c_str());
    EXPECT_EQ(sinks.logs, (std::vector<std::string>{u8s(u8"测7"), u8s(u8"试!")}));
}

// Each conditional form writes what its unconditional counterpart would, or nothing at all while
// the switch is off.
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

// A message that is too long is shortened and still arrives as one log entry; it is neither split
// nor dropped.
TEST_F(LogTest, LongLogMessageIsCutAt65535Bytes) {
    const std::string big(70000, 'a');
    __QVLOG2("%s", big.c_str());
    ASSERT_EQ(sinks.logs.size(), 1u);
    EXPECT_EQ(sinks.logs[0].size(), 65535u);
}

// The first call formats GBK bytes and converts title and text afterwards; the second takes UTF-8
// in all its parts.
TEST_F(LogTest, MsgBoxConvertsTitleAndText) {
    qv_msgBox("\xB2\xE2", "n=%d %s", 3, "\xCA\xD4");
    qv_msgBoxUTF8(u8s(u8"标题").c_str(), "%s", u8s(u8"正文").c_str());
    ASSERT_EQ(sinks.boxes.size(), 2u);
    EXPECT_EQ(sinks.boxes[0].title, u8s(u8"测"));
    EXPECT_EQ(sinks.boxes[0].text, u8s(u8"n=3 试"));
    EXPECT_EQ(sinks.boxes[1].title, u8s(u8"标题"));
    EXPECT_EQ(sinks.boxes[1].text, u8s(u8"正文"));
}

// The limit is the same 4095 bytes that qv_format applies, far below that of a log line.
TEST_F(LogTest, MsgBoxTextIsCutAt4095) {
    const std::string big(5000, 'x');
    qv_msgBox("t", "%s", big.c_str());
    ASSERT_EQ(sinks.boxes.size(), 1u);
    EXPECT_EQ(sinks.boxes[0].text, std::string(4095, 'x'));
}

// A null text is treated as an empty one: the log sink is still called, with "", and the box still
// appears with an empty title.
TEST_F(LogTest, NullTextsDoNotCrash) {
    qv_osLog(nullptr);
    qv_msgBox(nullptr, "%s", "x");
    EXPECT_EQ(sinks.logs, std::vector<std::string>{""});
    ASSERT_EQ(sinks.boxes.size(), 1u);
    EXPECT_EQ(sinks.boxes[0].title, "");
}

// Relies on no sink being installed at the start, since an empty std::function converts to false.
TEST(LogSinks, SettingReturnsThePreviousSink) {
    int calls = 0;
    QVLogSink first = [&calls](const std::wstring&) { ++calls; };
    EXPECT_FALSE(qv_osSetLogSink(first)) << "the stderr default is the empty function";
    // Puts the default back. The sink refers to a local counter, so it must not stay installed
    // after the test.
    QVLogSink previous = qv_osSetLogSink({});
    ASSERT_TRUE(previous);
    // The sink handed back is the working function itself, so a caller can put it in again later.
    previous(L"x");
    EXPECT_EQ(calls, 1);
}

// A line feed is added only when the text lacks one: "ends\n" does not produce a blank line. The
// wide characters are written as escapes, so the test doesn't depend on the encoding of the
// source.
TEST(LogSinks, DefaultsWriteUtf8ToStderr) {
    testing::internal::CaptureStderr();
    qv_osLog(L"\u6D4B x");
    qv_osLog(L"ends\n");
    qv_osMsgBox(L"T", L"\u8BD5");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), u8s(u8"[QVQV] 测 x\n[QVQV] ends\n[QVQV msgbox] T: 试\n"));
}

// 4095 characters come through whole and 5000 are cut to 4095, so the limit lies exactly there. A
// null format gives an empty string.
TEST(LogFormat, Format) {
    EXPECT_EQ(qv_format("%d-%s", 4, "a"), "4-a");
    EXPECT_EQ(qv_format("%s", std::string(4095, 'b').c_str()), std::string(4095, 'b'));
    EXPECT_EQ(qv_format("%s", std::string(5000, 'b').c_str()), std::string(4095, 'b'));
    EXPECT_EQ(qv_format(nullptr), "");
}

// Follows the C rule of returning the length the full text would have: 10 for a buffer of 8, which
// receives seven characters and the terminator. This lets a caller measure with size 0 or a null
// buffer.
TEST(LogFormat, Snprintf) {
    char buffer[8] = "zzzzzzz";
    EXPECT_EQ(qv_snprintf(buffer, sizeof buffer, "%s", "abcdefghij"), 10) << "returns the full length";
    EXPECT_STREQ(buffer, "abcdefg");
    EXPECT_EQ(qv_snprintf(buffer, 0, "%d", 123), 3);
    // Converted to size_t, -5 would become a huge size, so it has to be treated like 0; the buffer
    // keeps its earlier text.
    EXPECT_EQ(qv_snprintf(buffer, -5, "%d", 4567), 4) << "a negative size writes nothing";
    EXPECT_STREQ(buffer, "abcdefg");
    EXPECT_EQ(qv_snprintf(nullptr, 10, "%d", 12), 2);
}

TEST(LogFormat, ToString) {
    EXPECT_EQ(qv_toString({}), "{}");
    EXPECT_EQ(qv_toString({"a", "b"}), "{a,b}");
    // One empty string looks the same as an empty list, so the text can't be turned back into the
    // list reliably.
    EXPECT_EQ(qv_toString({""}), "{}");
}

TEST(LogClock, NowIsWallClockSeconds) {
    const double now = qv_timeNowSec();
    // std::time drops the fraction and is read a moment later, so the two differ by up to about a
    // second; 2.0 leaves room for that.
    EXPECT_NEAR(now, static_cast<double>(std::time(nullptr)), 2.0);
}

// The date-time record against the C library's breakdown of its own reading.
void expectFields(const QVDateTime& t, const std::tm& want) {
    // std::tm counts years from 1900 and months from 0, while the record holds calendar values:
    // tm_year 124 and tm_mon 0 mean January 2024.
    EXPECT_EQ(t.year, want.tm_year + 1900);
    EXPECT_EQ(t.month, want.tm_mon + 1);
    EXPECT_EQ(t.day, want.tm_mday);
    EXPECT_EQ(t.hour, want.tm_hour);
    EXPECT_EQ(t.minute, want.tm_min);
    EXPECT_EQ(t.second, want.tm_sec);
}

// Uses gmtime_r, which fills the caller's structure and does not depend on the time zone, so it
// can check local times as well.
std::tm utcOf(long long sec) {
    const std::time_t t = static_cast<std::time_t>(sec);
    std::tm out{};
    gmtime_r(&t, &out);
    return out;
}

// Sets TZ for one test and restores the previous value.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // The value is copied before setenv, which may invalidate the pointer from getenv.
        if (const char* old = std::getenv("TZ")) saved_ = old, hadOld_ = true;
        setenv("TZ", zone, 1);
        // The C library keeps its own copy of the zone, so it has to read TZ again after a change.
        tzset();
    }
    ~ScopedTimeZone() {
        if (hadOld_) setenv("TZ", saved_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::string saved_;
    // Kept apart from saved_ because a TZ set to "" is not the same as no TZ; the destructor has
    // to restore the right one of the two.
    bool hadOld_ = false;
};

TEST(LogClock, GetLocalUtcBreaksDownOneReading) {
    const QVDateTime t = qv_timeGetLocal(true);
    EXPECT_TRUE(t.utc);
    EXPECT_NEAR(static_cast<double>(t.epochSec), static_cast<double>(std::time(nullptr)), 2.0);
    // Breaks down the epoch second inside the record, not a second clock reading, so a tick
    // between two readings can't cause a mismatch.
    expectFields(t, utcOf(t.epochSec));
    EXPECT_GE(t.millisecond, 0);
    EXPECT_LE(t.millisecond, 999);
}

TEST(LogClock, GetLocalUsesTheTimeZone) {
    const ScopedTimeZone zone("CST-8");  // UTC+8, no daylight saving
    const QVDateTime local = qv_timeGetLocal(false);
    EXPECT_FALSE(local.utc);
    // Minutes west of UTC, so zones to the east are negative: 8 hours times 60 gives -480.
    EXPECT_EQ(local.minutesWest, -480);
    // Adding 8 * 3600 = 28800 seconds and breaking the sum down as UTC gives the local fields
    // without using the C library's zone rules.
    expectFields(local, utcOf(local.epochSec + 8 * 3600));
    EXPECT_EQ(qv_timeGetLocal(true).minutesWest, -480) << "the zone offset is given in both forms";
}

// Every GBK literal of log_texts.h against its text, so a wrong byte shows.
TEST(LogTexts, GbkBytesMatchTheirText) {
    const struct {
        const char* bytes;
        const char8_t* text;
    } literals[] = {
        {QV_TXT_TEST_FAILED_F, u8"%s(%d): %s() 测试出错 ■, ■test %d, pass %d■\n"},
        {QV_TXT_TEST_SUMMARY_F, u8"断言结果★  RUN %d, PASS %d, ★★%s"},
        {QV_TXT_TEST_ALL_PASSED, u8"完美通过★★  ★"},
        {QV_TXT_TEST_ERRORS_FOUND, u8"发现错误"},
        {QV_TXT_TEST_NOT_PASSED, u8"测试没有通过"},
        {QV_TXT_TEST_FAILED_COUNT_F, u8" %d 个★\n"},
    };
    for (const auto& l : literals) EXPECT_EQ(std::string(l.bytes), gbk(l.text)) << u8s(l.text);
}

// The assert counters are shared by the whole process, so they are cleared on both sides of each
// test.
class TestCounters : public ::testing::Test {
protected:
    void SetUp() override { qv_testResetCounters(); }
    void TearDown() override { qv_testResetCounters(); }
    SinkCapture sinks;
};

// The run counter goes up before the message is built, so the second assert reports test 2 with
// pass 1. Each assert returns its condition. The final summary goes to the log with the number of
// failures, 3 - 2 = 1, and the box shows the same summary without that last part.
TEST_F(TestCounters, OneFailureOfThreeLogsItAndShowsTheBox) {
    EXPECT_TRUE(__QV_TEST_ASSERT("board", 7, "f", true));
    EXPECT_FALSE(__QV_TEST_ASSERT("board", 8, "g", false));
    EXPECT_TRUE(__QV_TEST_ASSERT("board", 9, "h", true));
    ASSERT_EQ(sinks.logs.size(), 1u) << "only the failure is logged";
    EXPECT_EQ(sinks.logs[0], u8s(u8"board(8): g() 测试出错 ■, ■test 2, pass 1■\n"));

    __QV_TEST_RESULT();
    ASSERT_EQ(sinks.boxes.size(), 1u);
    EXPECT_EQ(sinks.boxes[0].title, u8s(u8"测试没有通过"));
    EXPECT_EQ(sinks.boxes[0].text, u8s(u8"断言结果★  RUN 3, PASS 2, ★★发现错误"));
    ASSERT_EQ(sinks.logs.size(), 2u);
    EXPECT_EQ(sinks.logs[1], u8s(u8"断言结果★  RUN 3, PASS 2, ★★发现错误 1 个★\n"));
}

// Success means that run and pass counts are equal, so zero asserts also count as all passed. In
// that case only the log gets the summary.
TEST_F(TestCounters, AllPassedLogsThePerfectSummaryWithoutABox) {
    const struct {
        int asserts;
        const char8_t* summary;
    } cases[] = {
        {0, u8"断言结果★  RUN 0, PASS 0, ★★完美通过★★  ★\n"},
        {2, u8"断言结果★  RUN 2, PASS 2, ★★完美通过★★  ★\n"},
    };
    for (const auto& c : cases) {
        // Printing a result is not relied on to reset the counters, so each case starts them from
        // zero.
        qv_testResetCounters();
        sinks.logs.clear();
        for (int i = 0; i < c.asserts; ++i) __QV_TEST_ASSERT("f", i, "fn", true);
        __QV_TEST_RESULT();
        EXPECT_EQ(sinks.logs, std::vector<std::string>{u8s(c.summary)}) << c.asserts;
    }
    EXPECT_TRUE(sinks.boxes.empty());
}

TEST_F(LogTest, StepTimersAndStackInfoAreSilentHere) {
    __qv_timeDebugClose(false);
    __qv_timeDebugReset("a", 1);
    __qv_timeDebugBigStep("a", 2);
    __qv_timeDebugSmallStep("a", 3);
    __qv_timeDebugClose(true);
    EXPECT_TRUE(sinks.logs.empty());
    for (const QVStackInfo& info : {QVStackInfo::getInfoByStackLevel(1), QVStackInfo::getInfoByAddr(0x1234)}) {
        EXPECT_EQ(info.file, "");
        EXPECT_EQ(info.line, 0);
    }
}

}  // namespace
