// bub_move.cpp - BubMove: the descent of the board in moving mode, the red
// warning near the bottom line and the failure sequence.
//
// Coordinates: yRow0, yTop, topLineY and bottomLineY are the board view's
// values (screen points); the bubble layer sits at (x, yRow0 - yTop). The
// tick is a scheduled callback on this layer, so it pauses with the layer.
#include "play/bub_move.h"

#include <string>  // Required for: picture and animation names
#include <vector>  // Required for: the armatures' picture lists

#include "engine/actions.h"         // Required for: hx::MoveTo (one tick's step of the bubble layer)
#include "engine/sprite.h"          // Required for: hx::Sprite (bubble sprites, the overlay)
#include "play/bub2d.h"             // Required for: Bub2d (geometry, sprites, layers, layerMove)
#include "play/bub_ray.h"           // Required for: BubRay::aimAgain
#include "play/play_routes.h"       // Required for: play_pushResult (the result screen)
#include "qvcore/ini.h"             // Required for: qv_iniFloat
#include "qvcore/log.h"             // Required for: __QVLOG (bad tuning)
#include "qvframework/geometry.h"   // Required for: qv_vsWidth/Height, layout positions
#include "qvwidgets/qv_armature.h"  // Required for: QVArmatureInfo, QVArmature (the blinking lines)
#include "qvwidgets/qv_sprite.h"    // Required for: QVSprite (the red overlay)
#include "state/game_data.h"        // Required for: GameData (win, score)
#include "state/my.h"               // Required for: My::setPixel, My::mp3

namespace {

const char* const kKeySpeed =
    "BubMove"
    "\xb3\xf5\xcb\xd9\xb6\xc8";  // BubMove初速度
const char* const kKeySpeedUp =
    "BubMove"
    "\xbc\xd3\xcb\xd9"
    "hz";                               // BubMove加速hz
constexpr float kSpeedFallback = 3;     // ticks per second when the tuning is unusable
constexpr float kSpeedUpFallback = 15;  // seconds between speed increases, likewise
constexpr float kFrameTime = 0.5f;      // seconds per picture of the line animations
constexpr float kFlashInterval = 0.5f;  // seconds between two steps of the red warning
constexpr float kGrayDelay = 2.7f;      // failure -> grey board
constexpr float kFailDelay = 0.8f;      // grey board -> result screen
constexpr int kMoveActionTag = 0x4d6f;  // the tick's MoveTo on the bubble layer
const char* const kTickKey = "bubMoveTick";
const char* const kRedKey = "bubMoveRed";
const char* const kGrayKey = "bubMoveGray";
const char* const kFailKey = "bubMoveFail";
const char* const kUndoKey = "bubMoveUndo";

// A positive tuning value, or the fallback with a log line.
float positive(const char* key, float fallback) {
    const float v = qv_iniFloat(key);
    if (v > 0) return v;
    __QVLOG(__FILE__, __LINE__)("BubMove: %s = %f is not positive, using %f", key, v, fallback);
    return fallback;
}

// A line that blinks on failure: animation 0 shows `picture`, animation 1
// alternates it with `blink`, 0.5 s per picture.
QVArmature* lineArmature(const std::string& name, const std::string& picture, const std::string& blink) {
    QVArmatureInfo info(name);
    info.addAnimationWithTime(name + "1", std::vector<std::string>{picture}, kFrameTime);
    info.addAnimationWithTime(name + "2", std::vector<std::string>{picture, blink}, 2 * kFrameTime);
    return info.createArmuatue();  // plays animation 0
}

// Moves `node` into `parent`, keeping it alive in between.
void reparent(hx::Node* node, hx::Node* parent) {
    if (!node || !parent || node->getParent() == parent) return;
    hx::RefPtr<hx::Node> keep(node);
    node->removeFromParentAndCleanup(false);
    parent->addChild(node);
}

}  // namespace

BubMove* BubMove::create(Bub2d* view, BubRay* ray) {
    auto* m = new BubMove();
    return hx::autoreleased(m, m->init(view, ray));
}

bool BubMove::init(Bub2d* view, BubRay* ray) {
    if (!hx::Layer::init() || !view || !view->bubbleLayer) return false;
    view_ = view;
    ray_ = ray;
    speed = positive(kKeySpeed, kSpeedFallback);
    speedUp = positive(kKeySpeedUp, kSpeedUpFallback);
    tickCount = redCount = 0;
    moving = redOn = moveFailed = moveWon = 0;
    moveRows = view->rowNum;

    // The top line hangs in the bubble layer so that it sinks with the board.
    upArmature = lineArmature("_picUp", "p5-13.png1", "p5-13-01.png1");
    upArmature->setPosition(qv_gateGetPositionOfPng1InScreen("p5-13.png1").x, view->topLineY);
    view->bubbleLayer->addChild(upArmature);

    downArmature = lineArmature("_picDown", "p5-14.png1", "p5-14-01.png1");
    downArmature->setPosition(qv_gateGetPositionOfPng1InScreen("p5-14.png1"));
    addChild(downArmature);

    redOverlay = QVSprite::create("p6-00.png1");
    const hx::Size s = redOverlay->getContentSize();
    if (s.width > 0 && s.height > 0) {
        redOverlay->setScaleX(qv_vsWidth() / s.width);
        redOverlay->setScaleY(qv_vsHeight() / s.height);
    }
    redOverlay->setAnchorPoint({0.5f, 1});
    redOverlay->setPosition(qv_vsX(0.5f), view->topLineY + 15);
    redOverlay->setVisible(false);
    addChild(redOverlay);
    return true;
}

void BubMove::moveBegin() {
    if (moving) return;
    moving = 1;
    schedule([this](float dt) { tick(dt); }, kTickKey, 1 / speed);
}

void BubMove::closeMov() {
    if (!moving) return;
    moving = 0;
    unschedule(kTickKey);
}

float BubMove::lowY() const { return view_->yRow0 - static_cast<float>(moveRows) * view_->rowH + view_->cellW * 0.5f; }

void BubMove::tick(float dt) {
    if (ray_ && ray_->isVisible()) ray_->aimAgain();  // the board moved under the dotted line
    if (moveFailed) return;

    view_->yRow0 -= 1.0f;
    hx::Layer* layer = view_->bubbleLayer.get();
    layer->stopActionByTag(kMoveActionTag);
    hx::Action* step = hx::MoveTo::create(dt, {layer->getPosition().x, view_->yRow0 - view_->yTop});
    step->setTag(kMoveActionTag);
    layer->runAction(step);

    if (moveWon) {
        closeRed();
        closeMov();
    } else {
        moveRed();
        moveGray();
    }

    ++tickCount;
    if (static_cast<float>(tickCount) >= speed * speedUp) {
        tickCount = 0;
        speed += 1;
        if (moving) schedule([this](float t) { tick(t); }, kTickKey, 1 / speed);  // same key: new interval
    }
}

void BubMove::moveRed() {
    if (moving && view_->bottomLineY + 3 * view_->rowH > lowY()) {
        if (redOn) return;
        redOn = 1;
        schedule(
            [this](float) {
                ++redCount;
                const bool show = redCount % 2 == 0;
                redOverlay->setVisible(show);
                if (show) My::mp3("time.wav", false);
            },
            kRedKey, kFlashInterval);
    } else if (redOn) {
        closeRed();
    }
}

void BubMove::closeRed() {
    unschedule(kRedKey);
    redOverlay->setVisible(false);
    redOn = 0;
}

void BubMove::moveGray() {
    if (!moving || lowY() >= view_->bottomLineY + 5) return;
    moveFailed = 1;
    closeMov();
    upArmature->play(1);
    downArmature->play(1);
    if (ray_) ray_->setVisible(false);
    scheduleOnce([this](float) { setGray(); }, kGrayDelay, kGrayKey);
}

void BubMove::setGray() {
    for (hx::Sprite* s : view_->cellSprite)
        if (s) My::setPixel(s);
    if (view_->flyBall) My::setPixel(view_->flyBall);
    scheduleOnce([this](float) { callFail(); }, kFailDelay, kFailKey);
}

void BubMove::callFail() {
    GameData* d = GameData::getInstance();
    d->win = 0;
    d->score = moveScore;
    play_pushResult();
}

void BubMove::moveUndo(float y) {
    unschedule(kTickKey);
    moving = 0;
    view_->bubbleLayer->stopActionByTag(kMoveActionTag);
    view_->yRow0 = y;
    const float t = view_->layerMove(false);
    scheduleOnce(
        [this](float) {
            if (moveFailed || moveWon) return;  // the level ended while the board scrolled back
            moveBegin();
        },
        t, kUndoKey);
}

void BubMove::setPicDown(hx::Node* layer) { reparent(downArmature, layer); }

void BubMove::setPicRed(hx::Node* layer) { reparent(redOverlay, layer); }
