/*
 * Loads the tuning numbers from the INI store and checks them against the limits that level
 * generation relies on. fromIni() takes the numbers as they stand and judges none of them. One
 * table of limits then serves both problems(), which only reports, and mend(), which also repairs
 * the fatal breaks. Run mend() after fromIni() and before a level is generated, because the step
 * values are used as divisors. A further limit is one more row in the table and needs no change in
 * either method.
 */
#include "board/bub_tuning.h"

#include <cstdlib>  // Required for: std::atoi

#include "qvcore/ini.h"  // Required for: qv_iniInt, qv_iniChar

namespace bub_keys {
// The literal must end before the plain letter: a hex escape swallows every hex digit after it, so
// \xc8 followed directly by e would read as one oversized escape. The suffixes a and e need this
// split; n, r and _ are not hex digits and may follow directly.
const char* const kHardMin =
    "\xd7\xee\xd0\xa1\xc4\xd1\xb6\xc8"
    "e";  // 最小难度e
const char* const kHardMax =
    "\xd7\xee\xb4\xf3\xc4\xd1\xb6\xc8"
    "e";                                                                     // 最大难度e
const char* const kRowMin = "\xd7\xee\xd0\xa1\xd0\xd0n";                     // 最小行n
const char* const kRowMax = "\xd7\xee\xb4\xf3\xd0\xd0n";                     // 最大行n
const char* const kBoomMax = "\xd7\xee\xb4\xf3\xd5\xa8\xb5\xafn";            // 最大炸弹n
const char* const kClearNeed = "\xcf\xfb\xb3\xfd\xd0\xe8\xd2\xaa\xc7\xf2n";  // 消除需要球n
const char* const kBoomA =
    "\xd5\xa8\xb5\xaf\xb3\xf6\xcf\xd6"
    "a";                                                         // 炸弹出现a
const char* const kBoomR = "\xd5\xa8\xb5\xaf\xb3\xf6\xcf\xd6r";  // 炸弹出现r
const char* const kBoomA2 =
    "\xd5\xa8\xb5\xaf\xb3\xf6\xcf\xd6"
    "a2";                                                            // 炸弹出现a2
const char* const kBoomR2 = "\xd5\xa8\xb5\xaf\xb3\xf6\xcf\xd6r2";    // 炸弹出现r2
const char* const kSpread = "\xd1\xd5\xc9\xab_\xd0\xd0\xca\xfd_r";   // 颜色_行数_r
const char* const kMinColors = "\xd7\xee\xd0\xa1\xd1\xd5\xc9\xabn";  // 最小颜色n
const char* const kColorBase =
    "\xd1\xd5\xc9\xab\xbb\xf9\xb1\xbe"
    "e";  // 颜色基本e
const char* const kColorStep =
    "\xd1\xd5\xc9\xab\xb5\xdd\xbd\xf8"
    "e";  // 颜色递进e
const char* const kRowBase =
    "\xd0\xd0\xca\xfd\xbb\xf9\xb1\xbe"
    "e";  // 行数基本e
const char* const kRowStep =
    "\xd0\xd0\xca\xfd\xb5\xdd\xbd\xf8"
    "e";  // 行数递进e
const char* const kSendBase =
    "\xb7\xa2\xc9\xe4\xc7\xf2\xbb\xf9\xb1\xbe"
    "e";  // 发射球基本e
const char* const kSendStep =
    "\xb7\xa2\xc9\xe4\xc7\xf2\xb5\xdd\xbd\xf8"
    "e";                                                                      // 发射球递进e
const char* const kUnknowUnlock = "BubRun\xce\xca\xba\xc5\xbd\xe2\xcb\xf8n";  // BubRun问号解锁n
const char* const kForceMode = "\xc7\xbf\xd6\xc6\xca\xb1\xbc\xe4_\xbc\xc6\xc7\xf2_\xd2\xc6\xb6\xaf_\xc4\xa3\xca\xbd";  // 强制时间_计球_移动_模式
const char* const kBoomReady = "\xd7\xbc\xb1\xb8\xb3\xf6\xcf\xd6\xd5\xa8\xb5\xaf";  // 准备出现炸弹
}  // namespace bub_keys

BubXY bub_parseXY(const std::string& text) {
    BubXY xy;
    // atoi stops at the comma by itself, so "20,60" gives x = 20 without cutting the text.
    xy.x = std::atoi(text.c_str());
    const auto comma = text.find(',');
    // Without a comma y keeps its initial 0: "20" gives {20, 0}.
    if (comma != std::string::npos) xy.y = std::atoi(text.c_str() + comma + 1);
    return xy;
}

// Each field is overwritten, so a member default does not survive a missing key, which reads 0.
// Only fields with a fatal limit get their default back in mend(): a colorStep of 0 becomes 25, a
// hardMax of 0 stays 0.
BubTuning BubTuning::fromIni() {
    using namespace bub_keys;
    BubTuning t;
    t.hardMin = qv_iniInt(kHardMin);
    t.hardMax = qv_iniInt(kHardMax);
    t.rowMin = qv_iniInt(kRowMin);
    t.rowMax = qv_iniInt(kRowMax);
    t.boomMax = qv_iniInt(kBoomMax);
    t.clearNeed = qv_iniInt(kClearNeed);
    t.boomA = bub_parseXY(qv_iniChar(kBoomA));
    t.boomR = qv_iniInt(kBoomR);
    t.boomA2 = bub_parseXY(qv_iniChar(kBoomA2));
    t.boomR2 = qv_iniInt(kBoomR2);
    t.spread = qv_iniInt(kSpread);
    t.minColors = qv_iniInt(kMinColors);
    t.colorBase = qv_iniInt(kColorBase);
    t.colorStep = qv_iniInt(kColorStep);
    t.rowBase = qv_iniInt(kRowBase);
    t.rowStep = qv_iniInt(kRowStep);
    t.sendBase = qv_iniInt(kSendBase);
    t.sendStep = qv_iniInt(kSendStep);
    t.unknowUnlock = qv_iniInt(kUnknowUnlock);
    t.forceMode = qv_iniInt(kForceMode);
    t.boomReady = qv_iniInt(kBoomReady);
    return t;
}

namespace {

// One limit of the tuning: a check on the values and, for a fatal break, the
// field that goes back to its shipped default.
struct Limit {
    bool fatal;
    const char* message;  // UTF-8
    // Returns true when the limit is broken. The lambdas in the table capture nothing, which is
    // what lets them convert to a plain function pointer.
    bool (*broken)(const BubTuning&);
    int BubTuning::*field;  // mended field (fatal limits only)
};

// Row order is the order of the reports. Each fatal row tests only the field it names, so mending
// one cannot upset another. A minColors of 0 is reported once, since the warning row tests for
// exactly 1. The shipped values just meet the seed limit: 85 x 0.8 + 9 = 77 against 7 x 11 = 77,
// while a hardMax of 87 gives 78 and breaks it.
const Limit kLimits[] = {
    {true, "颜色递进e (colour step) must be above 0: it divides", [](const BubTuning& t) { return t.colorStep <= 0; },
     &BubTuning::colorStep},
    {true, "行数递进e (row step) must be above 0: it divides", [](const BubTuning& t) { return t.rowStep <= 0; }, &BubTuning::rowStep},
    {true, "发射球递进e (shot step) must be above 0: it divides", [](const BubTuning& t) { return t.sendStep <= 0; }, &BubTuning::sendStep},
    {true, "最小行n (minimum rows) must be at least 1", [](const BubTuning& t) { return t.rowMin < 1; }, &BubTuning::rowMin},
    {true, "最大行n (maximum rows) must be 1 to 64", [](const BubTuning& t) { return t.rowMax < 1 || t.rowMax > 64; }, &BubTuning::rowMax},
    {true, "最小颜色n (minimum colours) must be at least 1: colours divide",
     [](const BubTuning& t) { return t.minColors < 1; }, &BubTuning::minColors},
    {false, "最小颜色n (minimum colours) should be at least 2: levels 1 and 4 need two first balls of different colours",
     [](const BubTuning& t) { return t.minColors == 1; }, nullptr},
    {false, "seed count trunc(最大难度e x 0.8 + 9) exceeds 最小行n x 11: a level with that many seeds and few rows never finishes",
     [](const BubTuning& t) { return static_cast<int>(static_cast<float>(t.hardMax) * 0.8f + 9.0f) > t.rowMin * 11; }, nullptr},
};

}  // namespace

std::vector<BubTuning::Problem> BubTuning::problems() const {
    std::vector<Problem> out;
    for (const Limit& l : kLimits)
        if (l.broken(*this)) out.push_back({l.fatal, l.message});
    return out;
}

// Mending can also clear a warning: a rowMin of 0 goes back to 7, which lifts the seed limit from
// 0 to 77.
std::vector<BubTuning::Problem> BubTuning::mend() {
    static const BubTuning kDefaults;
    std::vector<Problem> out;
    for (const Limit& l : kLimits) {
        // Warnings must be skipped here, as their field is nullptr and the next line would go
        // through it.
        if (!l.fatal || !l.broken(*this)) continue;
        this->*l.field = kDefaults.*l.field;
        out.push_back({l.fatal, l.message});
    }
    return out;
}
