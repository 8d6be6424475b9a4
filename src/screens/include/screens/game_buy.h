// screens/game_buy.h - GameBuy: the heart bar at the top of the map, the
// level pages and the level-start panel, and the heart clock behind it.
//
// The bar shows coins, gems and hearts as buttons (tags 0..2: the shop on the
// coin page, the shop on the gem page, the hearts dialog) and, next to the
// hearts, the time to the next heart "+1 in mm:ss". Built with the sound flag
// it also carries the shared sound button (tag 3) and its sound-off mark
// (tag 4). Every entry into the running scene (also when a dialog over the
// host is popped) refreshes the three numbers.
//
// The heart clock: wall-clock seconds (since 1970, truncated) accumulate in
// heartSec from heartTime on; every full period of "加心需要秒数" seconds gives
// one heart, up to "满心数". Whoever shows the clock ticks it (every 0.2 s);
// there is no background timer, and each tick saves the record (coalesced
// per frame). Start-up stamps the clock (stampClock), so time while the game
// was closed gives no hearts.
//
//   GameBuy::stampClock();               // once at start-up
//   addChild(GameBuy::create(true), 5);  // a screen's heart bar with the sound button
//   int p, max; int left = GameBuy::tick(p, max);
//
// Tuning: "加心需要秒数", "满心数", "Buy金币fnt", "Buy钻石fnt", "Buy心fnt",
// "Buy计时fnt". Dependencies: GameData, My, GameShop and GameLife (pushed by
// the buttons), qvwidgets, qvframework (scene stack), qvcore (clock). Main
// thread only.
#pragma once

#include <functional>  // Required for: std::function (the clock seam)
#include <string>      // Required for: std::string (timer texts)

#include "engine/scene.h"  // Required for: hx::Layer (the base)

class QVLabel;
class QVMenu;
namespace hx {
class Node;
}

class GameBuy : public hx::Layer {
public:
    static constexpr int kCoinTag = 0;  // button tags (children of the bar)
    static constexpr int kGemTag = 1;
    static constexpr int kHeartTag = 2;
    static constexpr int kSoundTag = 3;         // only with the sound flag
    static constexpr int kSoundOffTag = 4;      // only with the sound flag; visible while sound is off
    static constexpr float kTickSec = 0.2f;     // interval of the scheduled heart tick
    static constexpr float kMinusDelay = 0.9f;  // minusHeart shows one heart more for this long
    static constexpr const char* kTimerKey = "GameBuy.timer";
    static constexpr const char* kMinusKey = "GameBuy.minus";
    static constexpr const char* kIniHeartSec = "\xbc\xd3\xd0\xc4\xd0\xe8\xd2\xaa\xc3\xeb\xca\xfd";  // 加心需要秒数

    static GameBuy* create(bool sound);  // a new heart bar (autoreleased), or null when init fails
    bool init(bool sound);               // builds the bar; the sound flag adds tags 3 and 4
    bool init() override;                // init(false)
    void onEnter() override;             // fontStr() on every entry into the running scene

    // The heart clock
    static int tick(int& secPerHeart, int& maxHearts);  // advances the clock (a period below 1 is set to 1), saves; seconds left to the next heart
    static void stampClock();  // heartTime := now (start-up); not saved here, the next save stores it
    static long long now();    // the clock: whole wall-clock seconds since 1970 UTC
    using Clock = std::function<long long()>;
    static void setClock(Clock clock);          // FOR TESTS: replaces the wall clock; empty restores it
    static std::string clockText(int seconds);  // "%02d:%02d" of minutes and seconds (negative reads 0)
    static int readSecPerHeart();               // "加心需要秒数"; below 1 is logged and read as 1
    static int readMaxHearts();                 // "满心数"

    // The bar
    void fontStr();               // coin, gem and heart into their labels ("%d")
    void timer(float dt);         // the 0.2 s tick: clock, hearts label, "+1 in mm:ss"
    void minusHeart();            // the visible loss of a heart: one more shown for 0.9 s, then callMinus
    void callMinus();             // heart -= 1, fontStr()
    void callFunc(QVMenu* menu);  // the buttons, by tag (see the file comment)

    // Pieces (children of the bar; the sound ones only with the flag)
    QVLabel* coinLabel = nullptr;
    QVLabel* gemLabel = nullptr;
    QVLabel* heartLabel = nullptr;
    QVLabel* timerLabel = nullptr;
    hx::Node* soundOff = nullptr;  // the sound-off mark (tag 4)
    int secPerHeart = 1;           // "加心需要秒数"
    int maxHearts = 0;             // "满心数"
    int secLeft = 0;               // seconds to the next heart at the last tick

protected:
    GameBuy() = default;
    ~GameBuy() override = default;

private:
    QVMenu* addButton(int number, int tag);                 // "p2-%02d.png1" at its layout place, z 0
    QVLabel* addLabel(const char* styleKey, hx::Node* at);  // a label in a font style at the node's position + the style's offset

    int heartShownExtra_ = 0;  // hearts shown above the record while minusHeart's loss plays
};
