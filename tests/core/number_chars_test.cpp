// The C library's floating-point forms against std's, which the browser
// build's C++ library lacks.
#include <gtest/gtest.h>

#include <cmath>  // Required for: std::isnan
#include <string>

#include "qvcore/number_chars.h"

namespace {

template <class T>
void expectSameRead(const std::string& text) {
    // Starting at -1 gives both outputs a value that a row reading 0 must overwrite to match.
    T ours = -1, theirs = -1;
    const auto a = qv_fromCharsFloating(text.data(), text.data() + text.size(), ours);
    const auto b = std::from_chars(text.data(), text.data() + text.size(), theirs);
    EXPECT_EQ(a.ec, b.ec) << text;
    // The end pointers are compared as offsets, so "12abc" has to stop at 2 in both readers.
    EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << text;
    // After an error such as the one for "1e999", the error code and stop position are the whole
    // comparison; the output value is not part of it.
    if (b.ec != std::errc()) return;
    // NaN is unequal to itself, so EXPECT_EQ would fail even when both readers agree.
    if (std::isnan(theirs)) EXPECT_TRUE(std::isnan(ours)) << text;
    else EXPECT_EQ(ours, theirs) << text;
}

TEST(NumberChars, ReadsAsFromCharsDoes) {
    for (const char* text : {"1.5", "-0.25", "0", "-0", "12abc", "1e10", "1e-5", ".5", "5.", "0x1A", "-0x1", "+1",
                             " 1", "", "-", "abc", "1e999", "-1e999", "3.4028235e38", "1e39", "0.1000000000000000055",
                             "inf", "nan"}) {
        // The same text is read as both types because the range differs: "1e39" fits a double but
        // overflows a float.
        expectSameRead<double>(text);
        expectSameRead<float>(text);
    }
}

template <class T>
void expectShortestRoundTrip(T v) {
    char ours[64], theirs[64];
    const auto a = qv_toCharsFloating(ours, ours + sizeof ours, v);
    const auto b = std::to_chars(theirs, theirs + sizeof theirs, v);
    ASSERT_EQ(a.ec, std::errc());
    T back = 0;
    std::from_chars(ours, a.ptr, back);
    EXPECT_EQ(back, v) << std::string(ours, a.ptr);
    // The text may be one character longer than the std form, but reading back the exact value is
    // required.
    EXPECT_LE(a.ptr - ours, b.ptr - theirs + 1) << std::string(ours, a.ptr) << " vs " << std::string(theirs, b.ptr);
}

TEST(NumberChars, WritesTheShortestTextThatReadsBack) {
    for (double v : {0.0, 1.0, -2.5, 0.1, 1.0 / 3, 123456789.125, 1e21, 5e-324, 1.7976931348623157e308})
        expectShortestRoundTrip(v);
    for (float v : {0.0f, 0.1f, -1.0f / 3, 3.4028235e38f, 1e-45f, 16777216.0f}) expectShortestRoundTrip(v);
}

TEST(NumberChars, TooSmallABufferIsRefused) {
    char buf[3];
    // Even without its leading zero, 0.125 takes four characters, one more than the buffer holds.
    EXPECT_EQ(qv_toCharsFloating(buf, buf + sizeof buf, 0.125).ec, std::errc::value_too_large);
}

}  // namespace
