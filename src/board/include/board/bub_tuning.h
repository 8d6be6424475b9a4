// bub_tuning.h - the tuning values that level generation and the shot rules read.
//
// Every value comes from the default section of "qv.ini" under its Chinese key
// (held as GBK bytes). The member defaults are the shipped values; they are
// also the fallback when the tuning file breaks a limit the generator relies on.
//
// Dependencies: qvcore (INI store, message boxes). No engine.
#pragma once

#include <string>
#include <vector>

struct BubXY {
    int x = 0;
    int y = 0;
};

// "x,y" as two C integers (leading digits; a missing number reads 0).
BubXY bub_parseXY(const std::string& text);

struct BubTuning {
    int hardMin = 0;        // "最小难度e": lower bound of hard
    int hardMax = 85;       // "最大难度e": upper bound of hard; widens regions of easy levels
    int rowMin = 7;         // "最小行n": lower bound of rowNum, >= 1
    int rowMax = 16;        // "最大行n": upper bound of rowNum, <= 64
    int boomMax = 2;        // "最大炸弹n": bombs per level
    int clearNeed = 3;      // "消除需要球n": smallest group that pops
    BubXY boomA{20, 60};    // "炸弹出现a": first bomb window, percent of shots
    int boomR = 15;         // "炸弹出现r": percent chance per shot in the first window
    BubXY boomA2{60, 90};   // "炸弹出现a2": second bomb window
    int boomR2 = 20;        // "炸弹出现r2": percent chance per shot in the second window
    int spread = 0;         // "颜色_行数_r": random spread of colours and rows
    int minColors = 3;      // "最小颜色n": lower bound of colorKinds, >= 2
    int colorBase = 2;      // "颜色基本e"
    int colorStep = 25;     // "颜色递进e", > 0
    int rowBase = 7;        // "行数基本e"
    int rowStep = 14;       // "行数递进e", > 0
    int sendBase = 25;      // "发射球基本e"
    int sendStep = 3;       // "发射球递进e", > 0
    int unknowUnlock = 14;  // "BubRun问号解锁n": question marks only in levels above this
    int forceMode = -1;     // "强制时间_计球_移动_模式": 0, 1 or 2 forces that mode
    int boomReady = 0;      // "准备出现炸弹": testing switch, every refill hands out a bomb

    static BubTuning fromIni();  // reads every key above (a missing key shows the store's box, reads 0)

    struct Problem {
        bool fatal;           // true: a level start would divide by zero or never finish
        std::string message;  // UTF-8, names the key and the limit
    };
    std::vector<Problem> problems() const;  // every limit the values break, in key order

    // Replaces each value that makes generation impossible (fatal problems) by
    // its shipped default; returns the problems that were mended.
    std::vector<Problem> mend();
};

// GBK bytes of the keys, for tools that report on them.
namespace bub_keys {
extern const char* const kHardMin;
extern const char* const kHardMax;
extern const char* const kRowMin;
extern const char* const kRowMax;
extern const char* const kBoomMax;
extern const char* const kClearNeed;
extern const char* const kBoomA;
extern const char* const kBoomR;
extern const char* const kBoomA2;
extern const char* const kBoomR2;
extern const char* const kSpread;
extern const char* const kMinColors;
extern const char* const kColorBase;
extern const char* const kColorStep;
extern const char* const kRowBase;
extern const char* const kRowStep;
extern const char* const kSendBase;
extern const char* const kSendStep;
extern const char* const kUnknowUnlock;
extern const char* const kForceMode;
extern const char* const kBoomReady;
}  // namespace bub_keys
