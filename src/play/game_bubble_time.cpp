// GameBubbleTime: the continue offer over the play scene.
#include "play/game_bubble_time.h"

#include "engine/actions.h"            // Required for: Spawn, FadeOut, ScaleTo (the pulse)
#include "engine/sprite.h"             // Required for: the snapshot sprite
#include "qvcore/ini.h"                // Required for: qv_iniInt, qv_iniFloat
#include "qvframework/geometry.h"      // Required for: qv_gatePositionRelateTo
#include "qvframework/snapshot.h"      // Required for: qv_snapShootSprite (the background)
#include "qvframework/sprite_sheet.h"  // Required for: qv_gateGetSizeOfPng1
#include "qvwidgets/qv_label.h"        // Required for: QVLabel
#include "qvwidgets/qv_menu.h"         // Required for: QVMenu
#include "qvwidgets/qv_sprite.h"       // Required for: QVSprite
#include "play/play_routes.h"          // Required for: play_replaceWithResult, play_pushShop
#include "state/game_data.h"           // Required for: gem, win, coinLack, addBall, addTime, outOfBalls
#include "state/my.h"                  // Required for: My::fnt, My::fntStr, My::mp3

namespace {

const char* const kCostKey = "\xbc\xd3\xc7\xf2\xbc\xd3\xc3\xeb\xcf\xfb\xba\xc4\xd7\xea\xca\xaf\xca\xfd";  // 加球加秒消耗钻石数
const char* const kBallsKey = "\xca\xa7\xb0\xdc\xbc\xd3\xc7\xf2\xca\xfd";                             // 失败加球数
const char* const kSecsKey = "\xca\xa7\xb0\xdc\xbc\xd3\xc3\xeb\xca\xfd";                              // 失败加秒数
const char* const kCountKey = "\xb5\xb9\xbc\xc6\xca\xb1\xc3\xeb\xca\xfd";                             // 倒计时秒数
const char* const kPulseSecKey = "\xbc\xc6\xca\xb1\xd7\xd6\xcc\xe5\xb6\xaf\xbb\xad\xb3\xd6\xd0\xf8";  // 计时字体动画持续
const char* const kPulseScaleKey = "\xbc\xc6\xca\xb1\xd7\xd6\xcc\xe5\xcb\xf5\xb7\xc5\xb1\xb6\xca\xfd";  // 计时字体缩放倍数
const char* const kCostFont = "\xcf\xfb\xba\xc4\xd7\xd6\xcc\xe5";                                       // 消耗字体
const char* const kAddFont = "\xcc\xed\xbc\xd3\xd7\xd6\xcc\xe5";                                        // 添加字体
const char* const kTimerFont = "\xbc\xc6\xca\xb1\xd7\xd6\xcc\xe5";                                      // 计时字体

constexpr uint8_t kVeilOpacity = 150;  // darkens the snapshot of the play scene
constexpr float kAddGap = 12;          // points between the add picture and its number

}  // namespace

bool GameBubbleTime::init() {
    if (!hx::Layer::init()) return false;
    readTuning();
    const bool balls = GameData::getInstance()->outOfBalls != 0;
    buildPictures(balls);
    buildButtons();
    schedule([this](float dt) { timer(dt); }, kTimerKey, 1.0f);
    return true;
}

QVScene* GameBubbleTime::getQVScene() { return dynamic_cast<QVScene*>(getParent()); }

void GameBubbleTime::readTuning() {
    gemCost = qv_iniInt(kCostKey);
    addBalls = qv_iniInt(kBallsKey);
    addSecs = qv_iniInt(kSecsKey);
    count = qv_iniInt(kCountKey) + 1;
    pulseSec = qv_iniFloat(kPulseSecKey);
    pulseScale = qv_iniFloat(kPulseScaleKey);
}

void GameBubbleTime::buildPictures(bool balls) {
    if (hx::Sprite* below = qv_snapShootSprite(true)) addChild(below, -2);  // none without a renderer
    addChild(hx::LayerColor::create({0, 0, 0, kVeilOpacity}), -1);
    QVSprite* panel = QVSprite::create(balls ? "p8-01.png1" : "p8-05.png1");
    addChild(panel, 0);

    const char* picture = balls ? "p8-03.png1" : "p8-06.png1";
    QVSprite* add = QVSprite::create(picture);
    addChild(add, 1);
    // The number stands to the right of the picture, the countdown in the panel's right half.
    const hx::Size& addSize = qv_gateGetSizeOfPng1(picture);
    QVLabel* addLabel = My::fnt(kAddFont, add->getPosition() + hx::Vec2{addSize.width / 2 + kAddGap, 0});
    addLabel->setAnchorPoint({0, 0.5f});
    My::fntStr(addLabel, "+%d", balls ? addBalls : addSecs);
    addChild(addLabel, 2);

    const hx::Size& panelSize = qv_gateGetSizeOfPng1(balls ? "p8-01.png1" : "p8-05.png1");
    countLabel = My::fnt(kTimerFont, hx::Vec2{panel->getPosition().x + panelSize.width / 4, add->getPosition().y});
    My::fntStr(countLabel, count);
    countScale = countLabel->getScale();
    addChild(countLabel, 2);
}

void GameBubbleTime::buildButtons() {
    const auto handler = [this](QVMenu* m) { callFunc(m); };
    QVMenu* no = QVMenu::createWithImage("p8-04.png1");
    no->setMenuCallback(handler);
    addChild(no, 1, kDeclineTag);

    QVMenu* yes = QVMenu::createWithImage("p8-02.png1");
    yes->setMenuCallback(handler);
    addChild(yes, 1, kAcceptTag);
    QVLabel* cost = My::fnt(kCostFont, qv_gatePositionRelateTo("p8-02.png1", yes, "p8-02-p.png1", nullptr));
    My::fntStr(cost, gemCost);
    addChild(cost, 2);
}

void GameBubbleTime::timer(float dt) {
    (void)dt;
    if (decided_) return;
    --count;
    if (count < 0) {
        decline();
        return;
    }
    My::fntStr(countLabel, count);
    countLabel->stopAllActions();
    countLabel->setScale(countScale);
    countLabel->setOpacity(255);
    countLabel->runAction(hx::Spawn::create({hx::FadeOut::create(pulseSec), hx::ScaleTo::create(pulseSec, countScale * pulseScale)}));
    My::mp3("bub_time.wav", false);
}

void GameBubbleTime::callFunc(QVMenu* menu) {
    My::mp3("button.wav", false);
    if (decided_ || !menu) return;
    if (menu->getTag() == kDeclineTag) decline();
    else if (menu->getTag() == kAcceptTag) accept();
}

void GameBubbleTime::decline() {
    decided_ = true;
    unschedule(kTimerKey);
    GameData::getInstance()->win = 0;
    play_replaceWithResult();
}

void GameBubbleTime::accept() {
    GameData* d = GameData::getInstance();
    if (d->gem < gemCost) {
        d->coinLack = 0;  // the shop opens on gems
        play_pushShop();
        return;
    }
    decided_ = true;
    unschedule(kTimerKey);
    if (d->outOfBalls) d->addBall = addBalls;
    else d->addTime = addSecs;
    d->gem -= gemCost;
    GameData::save();
    qv_scenePop();
}
