// The "key = value" lines of the desktop's own files (qvcore/key_values.h).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvcore/key_values.h"

// Lets EXPECT_EQ compare whole vectors of lines. It has to stay outside the unnamed namespace: the
// comparison inside std::vector finds it through the namespace of QVKeyValue, which is the global
// one.
static bool operator==(const QVKeyValue& a, const QVKeyValue& b) {
    return a.line == b.line && a.key == b.key && a.value == b.value;
}

namespace {

TEST(KeyValues, OneCommentRuleAndOneFaultPerText) {
    const struct {
        const char* what;
        std::string text;
        std::vector<QVKeyValue> lines;
        std::string fault;
    } cases[] = {
        {"empty", "", {}, ""},
        {"comments and blanks", "# a\n; b\n\n \t\n  k = v \r\n", {{5, "k", "v"}}, ""},
        {"split at the first '='", "url=https://x.org/?a=1", {{1, "url", "https://x.org/?a=1"}}, ""},
        {"no comment after a value", "price = $1 # each", {{1, "price", "$1 # each"}}, ""},
        {"an empty key is the caller's", "= v\nlast=", {{1, "", "v"}, {2, "last", ""}}, ""},
        {"a line without '='", "a=1\nsecret-token\nb=2\n", {}, "line 2: no '='"},
        {"a NUL byte", std::string("a=1\n# \0\n", 8), {}, "line 2: a NUL byte, not a text file"},
    };
    for (const auto& c : cases) {
        // Both outputs start with stale content, so a parse that forgot to reset either one would
        // fail.
        std::vector<QVKeyValue> lines = {{9, "stale", "stale"}};
        std::string fault = "stale";
        EXPECT_EQ(qv_keyValuesParse(c.text, lines, fault), c.fault.empty()) << c.what;
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(fault, c.fault) << c.what;
        EXPECT_EQ(fault.find("secret"), std::string::npos) << "a fault never quotes the line";
    }
}

}  // namespace
