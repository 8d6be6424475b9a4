// BubTime: the time bar. The bar's progress action is the clock; the
// per-frame check reads the percentage and decides on the warning and the
// continue offer.
#include "play/bub_time.h"

#include <algorithm>  // Required for: std::min
#include <cmath>      // Required for: std::trunc

#include "engine/actions.h"           // Required for: ProgressFromTo, ProgressTo
#include "engine/progress_timer.h"    // Required for: hx::ProgressTimer
#include "qvcore/ini.h"               // Required for: qv_iniFloat, qv_iniInt
#include "qvcore/log.h"               // Required for: __QVLOG (broken tuning)
#include "qvframework/geometry.h"     // Required for: qv_vsPinToLayout (the fill follows a resize)
#include "qvframework/scene_stack.h"  // Required for: qv_scenePush (the offer)
#include "qvwidgets/qv_sprite.h"      // Required for: QVSprite (frame, fill, red flash)
#include "play/bub_score.h"           // Required for: BubScore::scoreShown
#include "play/game_bubble_time.h"    // Required for: GameBubbleTime::createScene
#include "state/game_data.h"          // Required for: score, outOfBalls
#include "state/my.h"                 // Required for: My::mp3

namespace {

const char* const kUnitKey =
    "BubTime\xca\xb1\xbc\xe4"
    "e";                                                         // BubTime时间e
const char* const kRedKey = "BubTime\xba\xec\xca\xb1\xbc\xe4";   // BubTime红时间
const char* const kAddKey = "BubTime\xca\xa7\xb0\xdc\xbc\xd3t";  // BubTime失败加t

constexpr float kEmptyPercent = 0.001f;  // below this the bar counts as empty
constexpr float kFallbackUnitSec = 3;

}  // namespace

BubTime* BubTime::create(int units, BubScore* score) {
    auto* layer = new BubTime();
    return hx::autoreleased(layer, layer->init(units, score));
}

bool BubTime::init(int units, BubScore* score) {
    if (!hx::Layer::init()) return false;
    score_ = score;
    timeUnits = units;
    unitSec = qv_iniFloat(kUnitKey);
    redSec = qv_iniFloat(kRedKey);
    addUnits = qv_iniInt(kAddKey);
    totalSec = static_cast<float>(timeUnits) * unitSec;

    addChild(QVSprite::create("p6-02.png1"), 0);
    redSprite = QVSprite::create("p6-02-01.png1");
    redSprite->setVisible(false);
    addChild(redSprite, 1);
    // The fill uncovers from its left edge, so a falling percentage empties it towards the left.
    QVSprite* fill = QVSprite::create("p6-03.png1");
    bar = hx::ProgressTimer::create(fill);
    bar->setPosition(fill->getPosition());
    qv_vsPinToLayout(bar, "p6-03.png1");  // stays in its frame when the window changes shape
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(100);
    addChild(bar, 2);
    return true;
}

void BubTime::runBar(float seconds, float from) {
    bar->stopActionByTag(kBarActionTag);
    bar->setPercentage(from);  // shown at once, before the action's first step
    hx::ActionInterval* run = hx::ProgressFromTo::create(seconds, from, 0);
    run->setTag(kBarActionTag);
    bar->runAction(run);
}

void BubTime::timeBegin() {
    if (!(unitSec > 0)) {
        __QVLOG(__FILE__, __LINE__)("BubTime: seconds per unit %f is not above 0, using %.0f",
                                    static_cast<double>(unitSec), static_cast<double>(kFallbackUnitSec));
        unitSec = kFallbackUnitSec;
    }
    totalSec = static_cast<float>(timeUnits) * unitSec;
    started_ = true;
    runBar(totalSec, 100);
    schedule([this](float dt) { timeTick(dt); }, kTickKey);
}

void BubTime::onEnter() {
    hx::Layer::onEnter();
    if (!offerShown || !started_) return;
    // Back from an accepted offer (a declined one never shows this scene again).
    offerShown = 0;
    const float seconds = static_cast<float>(addUnits) * unitSec;
    runBar(seconds, totalSec > 0 ? seconds * 100 / totalSec : 100);
}

void BubTime::runOut(float secondsLeft) {
    if (!started_ || timeStopped || totalSec <= 0) return;
    const float left = std::min(secondsLeft, percent() * totalSec / 100);
    runBar(left, left * 100 / totalSec);
}

void BubTime::timeTick(float dt) {
    (void)dt;
    if (timeStopped) {
        closeRed();
        unschedule(kTickKey);
        bar->stopActionByTag(kBarActionTag);
        hx::ActionInterval* run = hx::ProgressTo::create(stopSec, 0);
        run->setTag(kBarActionTag);
        bar->runAction(run);
        return;
    }
    const float p = percent();
    if (p < kEmptyPercent) {
        if (!offerShown && !timeWon) openOffer();
    } else if (totalSec > 0 && p < redSec * 100 / totalSec) {
        if (!redOn) {
            redOn = 1;
            redCount = 0;
            flash();
            schedule([this](float) { flash(); }, kFlashKey, kFlashSec);
        }
    } else if (redOn) {
        closeRed();
    }
}

void BubTime::openOffer() {
    offerShown = 1;
    GameData* d = GameData::getInstance();
    d->score = score_ ? score_->scoreShown : 0;
    d->outOfBalls = 0;
    qv_scenePush(GameBubbleTime::createScene());
}

void BubTime::flash() {
    const bool show = redCount % 2 == 0;
    redSprite->setVisible(show);
    if (show) My::mp3("time.wav", false);
    ++redCount;
}

void BubTime::closeRed() {
    redOn = 0;
    unschedule(kFlashKey);
    if (redSprite) redSprite->setVisible(false);
}

float BubTime::percent() const { return bar ? bar->getPercentage() : 0; }

int BubTime::unitsLeft() const { return static_cast<int>(std::trunc(static_cast<float>(timeUnits) * percent() / 100)); }
