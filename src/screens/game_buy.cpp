// The heart bar and the heart clock. The clock is a pure function of the
// saved record and the wall clock, so any screen that shows hearts ticks it
// and they all agree; the bar only adds labels and buttons around it.
#include "screens/game_buy.h"

#include <algorithm>  // Required for: std::max, std::min
#include <cmath>      // Required for: std::floor (whole seconds)
#include <cstdint>    // Required for: int64_t (heart sums that cannot overflow)

#include "engine/actions.h"           // Required for: Sequence, DelayTime, CallFunc (minusHeart)
#include "engine/sprite.h"            // Required for: hx::Sprite (My::mp2's mark argument)
#include "qvcore/ini.h"               // Required for: qv_iniInt
#include "qvcore/log.h"               // Required for: qv_timeNowSec, qv_format, __QVLOG
#include "qvframework/scene_stack.h"  // Required for: qv_scenePush
#include "qvwidgets/qv_label.h"       // Required for: QVLabel
#include "qvwidgets/qv_menu.h"        // Required for: QVMenu (the buttons)
#include "state/game_data.h"          // Required for: GameData (hearts, clock, coins, gems, switches)
#include "screens/game_life.h"        // Required for: GameLife (the hearts button)
#include "state/my.h"                 // Required for: My (labels, sounds)
#include "screens/game_shop.h"        // Required for: GameShop (the coin and gem buttons)

namespace {

constexpr const char* kFontCoin =
    "Buy\xbd\xf0\xb1\xd2"
    "fnt";  // Buy金币fnt
constexpr const char* kFontGem =
    "Buy\xd7\xea\xca\xaf"
    "fnt";  // Buy钻石fnt
constexpr const char* kFontHeart =
    "Buy\xd0\xc4"
    "fnt";  // Buy心fnt
constexpr const char* kFontTimer =
    "Buy\xbc\xc6\xca\xb1"
    "fnt";  // Buy计时fnt

GameBuy::Clock& clockSeam() {
    static GameBuy::Clock clock;
    return clock;
}

}  // namespace

// [SECTION] The heart clock

long long GameBuy::now() {
    if (clockSeam()) return clockSeam()();
    return static_cast<long long>(std::floor(qv_timeNowSec()));
}

void GameBuy::setClock(Clock clock) { clockSeam() = std::move(clock); }

void GameBuy::stampClock() { GameData::getInstance()->heartTime = static_cast<int32_t>(now()); }

int GameBuy::readSecPerHeart() {
    const int p = qv_iniInt(kIniHeartSec);
    if (p >= 1) return p;
    __QVLOG(__FILE__, __LINE__)("GameBuy: %d seconds per heart read as 1", p);
    return 1;
}

int GameBuy::readMaxHearts() { return qv_iniInt(GameData::kIniHeart); }

int GameBuy::tick(int& secPerHeart, int& maxHearts) {
    if (secPerHeart < 1) secPerHeart = 1;  // the refill divides by it
    GameData* gd = GameData::getInstance();
    const long long t = now();
    // A clock set back (or a stamp from the future) gives no time and takes
    // none: the countdown goes on from where it was.
    const long long elapsed = std::max(0LL, t - gd->heartTime);
    int64_t sec = static_cast<int64_t>(std::max(0, gd->heartSec)) + elapsed;
    gd->heartTime = static_cast<int32_t>(t);
    // Whole periods at once rather than one by one: a long pause (or a broken
    // record) must not loop for millions of steps.
    const int64_t hearts = static_cast<int64_t>(gd->heart) + sec / secPerHeart;
    sec %= secPerHeart;
    gd->heartSec = static_cast<int32_t>(sec);
    gd->heart = static_cast<int32_t>(std::min<int64_t>(hearts, maxHearts));  // the surplus of full hearts is dropped
    GameData::save();
    return secPerHeart - gd->heartSec;
}

std::string GameBuy::clockText(int seconds) {
    const int s = std::max(0, seconds);
    return qv_format("%02d:%02d", s / 60, s % 60);
}

// [SECTION] The bar

GameBuy* GameBuy::create(bool sound) {
    auto* bar = new GameBuy();
    return hx::autoreleased(bar, bar->init(sound));
}

bool GameBuy::init() { return init(false); }

bool GameBuy::init(bool sound) {
    if (!hx::Layer::init()) return false;
    QVMenu* coin = addButton(16, kCoinTag);
    QVMenu* gem = addButton(17, kGemTag);
    QVMenu* heart = addButton(18, kHeartTag);
    coinLabel = addLabel(kFontCoin, coin);
    gemLabel = addLabel(kFontGem, gem);
    heartLabel = addLabel(kFontHeart, heart);
    timerLabel = addLabel(kFontTimer, heartLabel);
    if (sound) {
        addButton(20, kSoundTag);
        soundOff = addButton(21, kSoundOffTag);
        soundOff->setVisible(GameData::getInstance()->sound == 0);
    }
    secPerHeart = readSecPerHeart();
    maxHearts = readMaxHearts();
    secLeft = tick(secPerHeart, maxHearts);
    fontStr();
    timer(0);
    schedule([this](float dt) { timer(dt); }, kTimerKey, kTickSec);
    return true;
}

QVMenu* GameBuy::addButton(int number, int tag) {
    QVMenu* button = QVMenu::createWithImage(qv_format("p2-%02d.png1", number));
    button->setMenuCallback([this](QVMenu* m) { callFunc(m); });
    addChild(button, 0, tag);
    return button;
}

QVLabel* GameBuy::addLabel(const char* styleKey, hx::Node* at) {
    QVLabel* label = My::fnt(My::IFnt(styleKey), at->getPosition());
    addChild(label, 1);
    return label;
}

void GameBuy::onEnter() {
    hx::Layer::onEnter();
    fontStr();
}

void GameBuy::fontStr() {
    GameData* gd = GameData::getInstance();
    My::fntStr(coinLabel, gd->coin);
    My::fntStr(gemLabel, gd->gem);
    My::fntStr(heartLabel, gd->heart + heartShownExtra_);
}

void GameBuy::timer(float) {
    secLeft = tick(secPerHeart, maxHearts);
    My::fntStr(heartLabel, GameData::getInstance()->heart + heartShownExtra_);
    if (timerLabel) timerLabel->setString("+1 in " + clockText(secLeft));
}

void GameBuy::minusHeart() {
    // The heart is already gone from the record; the bar shows it for a
    // moment longer. Only the label changes, so leaving the screen within
    // the 0.9 s (or a save in between) cannot keep the heart by mistake.
    ++heartShownExtra_;
    fontStr();
    runAction(hx::Sequence::createWithTwoActions(hx::DelayTime::create(kMinusDelay),
                                                 hx::CallFunc::create([this] { callMinus(); })));
}

void GameBuy::callMinus() {
    if (heartShownExtra_ > 0) --heartShownExtra_;
    fontStr();
}

void GameBuy::callFunc(QVMenu* menu) {
    GameData* gd = GameData::getInstance();
    const int tag = menu ? menu->getTag() : -1;
    if (tag >= kCoinTag && tag <= kHeartTag) My::mp3("button.wav", false);
    switch (tag) {
        case kCoinTag:
        case kGemTag:
            gd->shopPage = tag == kCoinTag ? 0 : 1;
            qv_scenePush(GameShop::createScene());
            break;
        case kHeartTag:
            gd->lifeLack = 0;
            qv_scenePush(GameLife::createScene());
            break;
        case kSoundTag:
        case kSoundOffTag:
            My::mp2(static_cast<hx::Sprite*>(nullptr));  // flips both switches; the mark is a button, set below
            if (soundOff) soundOff->setVisible(gd->sound == 0);
            My::mp4("main.mp3", true);
            break;
        default: break;
    }
}
