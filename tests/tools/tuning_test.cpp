// The shipped tuning source: it converts, parses, holds every key once, and
// keeps to the limits the level generator, the play field and the screens
// rely on (divisors, durations, colours, tag and slot permutations).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "assets.h"
#include "board/bub_tuning.h"
#include "qvcore/cipher.h"
#include "qvcore/files.h"
#include "qvcore/ini.h"
#include "qvcore/text.h"
#include "tools_test_support.h"  // Required for: readAll

namespace {

std::string shippedSource() { return toolstest::readAll(std::string(HEXPOP_SOURCE_DIR) + "/assets/tuning/qv.ini"); }

TEST(ShippedTuning, DecodesWithEveryKeyAndKeepsTheGeneratorsLimits) {
    const AssetsResult r = assets_tuningFromUtf8(shippedSource());
    ASSERT_EQ(r.status, 0) << r.error;
    ASSERT_TRUE(qv_cipherIsEncrypted(r.bytes));
    const QVIniFile sections = qv_iniParse(qv_cipherDecryptS(r.bytes), "qv.ini");
    ASSERT_EQ(sections.size(), 1u) << "everything in the default section";
    EXPECT_EQ(sections.at(QV_INI_DEFAULT_SECTION).size(), 152u) << "every key of the game, once";

    const std::string bytes = r.bytes;
    qv_fileSetBackend(
        {.readResource = [bytes](const std::string& name) { return name == QV_INI_DEFAULT_FILE ? bytes : std::string(); },
         .writeFile = {}});
    qv_iniReload(QV_INI_DEFAULT_FILE);
    const BubTuning t = BubTuning::fromIni();
    for (const BubTuning::Problem& p : t.problems()) ADD_FAILURE() << p.message;
    EXPECT_GT(static_cast<unsigned>(t.forceMode), 2u) << "the mode is left automatic (taken as unsigned)";
    EXPECT_EQ(t.boomReady, 0);
    qv_fileSetBackend({});
    qv_iniClearCache();
}

// The numbers of a value, split at commas and read with atof.
std::vector<float> numbers(const std::string& key) {
    std::vector<float> out;
    std::stringstream in(qv_iniChar(qv_utf8ToGbk(key)));  // keys written here in UTF-8
    for (std::string part; std::getline(in, part, ',');) out.push_back(static_cast<float>(std::atof(part.c_str())));
    return out;
}

bool isPermutation(std::vector<float> v, int n) {
    std::sort(v.begin(), v.end());
    if (static_cast<int>(v.size()) != n) return false;
    for (int i = 0; i < n; ++i)
        if (v[static_cast<size_t>(i)] != static_cast<float>(i)) return false;
    return true;
}

// Values the play field and the screens divide by, index with or time with.
TEST(ShippedTuning, KeepsThePlayAndScreenLimits) {
    const std::string bytes = assets_tuningFromUtf8(shippedSource()).bytes;
    qv_fileSetBackend(
        {.readResource = [bytes](const std::string& name) { return name == QV_INI_DEFAULT_FILE ? bytes : std::string(); },
         .writeFile = {}});
    qv_iniReload(QV_INI_DEFAULT_FILE);
    const struct {
        const char* key;
        size_t count;  // numbers the value holds
        float low;     // each must be above this (strictly), or at least it with `orEqual`
        bool orEqual;
        float high;
    } ranges[] = {
        {"发射球半径e", 1, 0, false, 1},
        {"掉下动画Dure", 1, 0, false, 1e9f},
        {"BubMove初速度", 1, 0, false, 1e9f},
        {"BubMove加速hz", 1, 0, false, 1e9f},
        {"321字体i", 1, 0.05f, false, 1e9f},
        {"BubTime时间e", 1, 0, false, 1e9f},
        {"加心需要秒数", 1, 1, true, 1e9f},
        {"321颜色3", 3, 0, true, 255},
        {"321颜色2", 3, 0, true, 255},
        {"321颜色1", 3, 0, true, 255},
        {"321颜色0", 3, 0, true, 255},
        {"加球_折线_彩球_双倍_数量随机值", 4, 1, true, 1e9f},
        {"加球_折线_彩球_双倍_消耗金币单价随机值", 4, 1, true, 1e9f},
        {"撤销_彩球_折线_消耗钻石随机值", 3, 1, true, 1e9f},
    };
    for (const auto& r : ranges) {
        const std::vector<float> v = numbers(r.key);
        ASSERT_EQ(v.size(), r.count) << r.key;
        for (float x : v) {
            EXPECT_TRUE(r.orEqual ? x >= r.low : x > r.low) << r.key << " = " << x;
            EXPECT_LE(x, r.high) << r.key;
        }
    }
    EXPECT_GT(numbers("消除fnt").at(0), 0) << "the pop labels' size";
    EXPECT_TRUE(isPermutation(numbers("BubMenu撤销_彩球_折线_索引"), 3)) << "the bar's booster tags";
    EXPECT_TRUE(isPermutation(numbers("加球_折线_彩球_双倍_索引"), 4)) << "the booster slots";
    qv_fileSetBackend({});
    qv_iniClearCache();
}

}  // namespace
