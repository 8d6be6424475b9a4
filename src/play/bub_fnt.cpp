// bub_fnt.cpp - BubFnt: the ball counter, its low-balls warning and the
// win count-down.
//
// Warning states (setTick decides, the 0.5 s flash shows them):
//   left() <= hintAt, no win count-down  -> blinking: odd flashes both labels
//                                           red + "time.wav", even flashes the
//                                           font colours (the balls label stays
//                                           red while no ball at all is left)
//   left() > hintAt, or a win count-down -> not blinking: font colours, the
//                                           balls label red when none is left
//
// Once the level's own balls are spent, the extra balls (bought before the
// level, or given by a continue) are the count: they show in the balls label
// instead of a red 0 with "(n)" under it.
#include "play/bub_fnt.h"

#include <algorithm>  // Required for: std::max

#include "qvcore/ini.h"            // Required for: qv_iniInt
#include "qvframework/geometry.h"  // Required for: qv_gateGetPositionOfPng1InScreen (the launcher base)
#include "qvwidgets/qv_label.h"    // Required for: QVLabel
#include "state/game_data.h"       // Required for: GameData::addBall
#include "state/my.h"              // Required for: My::IFnt, My::fnt, My::fntStr, My::mp3

namespace {

const char* const kKeyHint =
    "BubFnt"
    "\xca\xa3\xd3\xe0\xc7\xf2\xcc\xe1\xca\xbe";  // BubFnt剩余球提示
const char* const kFontBalls =
    "BubFnt"
    "\xba\xf2\xd1\xa1"
    "fnt";  // BubFnt候选fnt
const char* const kFontExtra =
    "BubFnt"
    "\xba\xf2\xd1\xa1"
    "fnt2";                                       // BubFnt候选fnt2
const char* const kAnchorPicture = "p5-07.png1";  // the launcher base: the labels' reference spot
const char* const kFlashKey = "bubFntFlash";
const char* const kWinKey = "bubFntWin";
constexpr float kFlashInterval = 0.5f;
constexpr hx::Color3B kRed{255, 0, 0};

int& extraBalls() { return GameData::getInstance()->addBall; }

}  // namespace

BubFnt* BubFnt::create(int balls, bool count) {
    auto* f = new BubFnt();
    return hx::autoreleased(f, f->init(balls, count));
}

bool BubFnt::init(int balls, bool count) {
    if (!hx::Layer::init()) return false;
    ballsLeft = balls;
    countMode = count ? 1 : 0;
    setVisible(count);
    hintAt = qv_iniInt(kKeyHint);
    blinking = winDown = 0;
    flashCount = 0;

    const hx::Vec2 at = qv_gateGetPositionOfPng1InScreen(kAnchorPicture);
    const My::IFnt ballsFont(kFontBalls), extraFont(kFontExtra);
    ballsColor = ballsFont.color;
    extraColor = extraFont.color;
    ballsLabel = My::fnt(ballsFont, at);
    extraLabel = My::fnt(extraFont, at);
    addChild(ballsLabel);
    addChild(extraLabel);
    fntBub();
    return true;
}

void BubFnt::onEnter() {
    hx::Layer::onEnter();
    setTick();
    fntBub();
}

int BubFnt::left() const { return ballsLeft + extraBalls(); }

void BubFnt::fntMinus() {
    if (ballsLeft > 0) --ballsLeft;
    else if (extraBalls() > 0) --extraBalls();
}

void BubFnt::fntAdd() { ballsLeft = ballsLeft <= 0 ? 1 : ballsLeft + 1; }

void BubFnt::fntBub() {
    const int extra = std::max(extraBalls(), 0);
    const bool own = ballsLeft > 0;
    My::fntStr(ballsLabel, own ? ballsLeft : extra);
    extraLabel->setVisible(own && extra >= 1);
    if (own && extra >= 1) My::fntStr(extraLabel, "(%d)", extra);
}

void BubFnt::setTick() {
    if (!countMode) return;
    if (hintAt >= left() && !blinking && !winDown) {
        blinking = 1;
        schedule([this](float) { flash(); }, kFlashKey, kFlashInterval);
    } else if (blinking && (hintAt < left() || winDown)) {
        blinking = 0;
        unschedule(kFlashKey);
        fontColors();
    }
    if (winDown && !isScheduled(kWinKey) && left() > 0) {
        const int n = left();
        schedule([this](float) { winStep(); }, kWinKey, std::max(winTime, 0.0f) / static_cast<float>(n),
                 static_cast<unsigned>(n - 1));
    }
}

void BubFnt::flash() {
    ++flashCount;
    if (flashCount % 2 == 1) {
        ballsLabel->setColor(kRed);
        extraLabel->setColor(kRed);
        My::mp3("time.wav", false);
    } else {
        extraLabel->setColor(extraColor);
        ballsLabel->setColor(left() < 1 ? kRed : ballsColor);
    }
}

void BubFnt::fontColors() {
    extraLabel->setColor(extraColor);
    ballsLabel->setColor(left() < 1 ? kRed : ballsColor);
}

void BubFnt::winStep() {
    fntMinus();
    fntBub();
    if (left() <= 0) unschedule(kWinKey);
}
