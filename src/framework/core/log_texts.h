// log_texts.h - the GBK texts of the assertion counters (internal header)
//
// The Chinese texts of __QV_TEST_ASSERT and __QV_TEST_RESULT, held as their GBK
// bytes with the text in a trailing comment. tests/core/log_test.cpp checks
// each literal against qv_utf8ToGbk of its text: add new literals there too.
// A literal is split where a hex escape would run into a hex digit.
#pragma once

// __QV_TEST_ASSERT: the failure line (file, line, function, run count, pass count)
inline constexpr char QV_TXT_TEST_FAILED_F[] =
    "%s(%d): %s() \xb2\xe2\xca\xd4\xb3\xf6\xb4\xed \xa1\xf6, \xa1\xf6test %d, pass %d\xa1\xf6\n";  // %s(%d): %s() 测试出错 ■, ■test %d, pass %d■\n

// __QV_TEST_RESULT: the summary, its two endings, the box title and the failure count
inline constexpr char QV_TXT_TEST_SUMMARY_F[] =
    "\xb6\xcf\xd1\xd4\xbd\xe1\xb9\xfb\xa1\xef  RUN %d, PASS %d, \xa1\xef\xa1\xef%s";  // 断言结果★  RUN %d, PASS %d, ★★%s
inline constexpr char QV_TXT_TEST_ALL_PASSED[] = "\xcd\xea\xc3\xc0\xcd\xa8\xb9\xfd\xa1\xef\xa1\xef  \xa1\xef";  // 完美通过★★  ★
inline constexpr char QV_TXT_TEST_ERRORS_FOUND[] = "\xb7\xa2\xcf\xd6\xb4\xed\xce\xf3";                // 发现错误
inline constexpr char QV_TXT_TEST_NOT_PASSED[] = "\xb2\xe2\xca\xd4\xc3\xbb\xd3\xd0\xcd\xa8\xb9\xfd";  // 测试没有通过
inline constexpr char QV_TXT_TEST_FAILED_COUNT_F[] = " %d \xb8\xf6\xa1\xef\n";                        // " %d 个★\n"
