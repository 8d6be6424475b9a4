// The level-start panel, handlers: the boosters (buy, refund, the lock hint),
// close, and start with the heart's flight into the play scene.
//
// Coins paid for a booster are taken at once and given back by deselecting
// it or by closing the panel; a free gift costs and refunds nothing. Once
// close or start has been accepted the panel is on its way out and both are
// ignored: a close during the heart's flight must not refund boosters that
// the play scene is about to switch on.
#include <algorithm>  // Required for: std::max

#include "engine/actions.h"           // Required for: Sequence, Spawn, BezierTo, ScaleTo, FadeOut, DelayTime, CallFunc
#include "engine/scene.h"             // Required for: LayerColor (the reason's strip)
#include "qvcore/ini.h"               // Required for: qv_iniFloat
#include "qvcore/log.h"               // Required for: __QVLOG
#include "qvframework/geometry.h"     // Required for: qv_vsAt
#include "qvframework/scene_stack.h"  // Required for: qv_scenePush, qv_sceneReplace
#include "qvwidgets/qv_label.h"       // Required for: QVLabel (price labels)
#include "qvwidgets/qv_menu.h"        // Required for: QVMenu
#include "play/game_run.h"            // Required for: GameRun (the play scene)
#include "screens/game_buy.h"         // Required for: GameBuy::fontStr (the heart bar's numbers)
#include "screens/game_coin_gem.h"    // Required for: GameCoinGem (the coin-lack dialog)
#include "state/game_data.h"          // Required for: GameData
#include "screens/game_life.h"        // Required for: GameLife (the hearts dialog)
#include "screens/game_lv2.h"         // Required for: GameLv2 (the level pages)
#include "screens/game_lv3.h"
#include "state/my.h"       // Required for: My (sounds, tuning points, particles)
#include "game_lv3_keys.h"  // Required for: the tuning keys

using namespace game_lv3_keys;

void GameLv3::callFunc(QVMenu* menu) {
    My::mp3("button.wav", false);
    const int kind = menu ? menu->getTag() - kBoosterTag : -1;
    if (kind < 0 || kind >= kKinds || leaving_) return;
    const std::string state = getState(kind);
    if (state == "A") {
        if (hintArmed) showHint();
    } else if (!worksHere[kind]) {
        showReason();
    } else {
        tapBooster(kind);
    }
}

// One line on a dark strip over the cards that says why the greyed booster
// is not sold here; it fades like the lock hint, and a new tap puts up a
// fresh one.
void GameLv3::showReason() {
    if (reason) reason->removeFromParent();
    const My::IFnt style(kFontPrice);
    QVLabel* line =
        My::fnt(playMode == 0 ? "Timed level: no balls to add" : "Moving level: no balls to add", style.size, {}, style.color);
    const hx::Size text = line->getBoundingBox().size;
    hx::LayerColor* strip = hx::LayerColor::create({30, 24, 52, 230}, text.width + 32, text.height + 16);
    strip->setCascadeOpacityEnabled(true);
    strip->setPosition(hx::Vec2{panel->getPosition().x, looks[0][0]->getPosition().y} -
                       hx::Vec2{strip->getContentSize().width / 2, strip->getContentSize().height / 2});
    line->setPosition({strip->getContentSize().width / 2, strip->getContentSize().height / 2});
    strip->addChild(line);
    reason = strip;
    panelLayer->addChild(strip, 4);
    strip->runAction(hx::Sequence::create({
        hx::DelayTime::create(hintDelay),
        hx::FadeOut::create(hintFade),
        hx::CallFuncN::create([this](hx::Node* sender) {
            if (sender == reason) reason = nullptr;
            sender->removeFromParent();
        }),
    }));
}

void GameLv3::tapBooster(int kind) {
    GameData* gd = GameData::getInstance();
    const int price = propPrice[kind];
    if (getState(kind) == "C") {
        if (!freeHere[kind]) gd->coin += price;  // the refund
        setState(kind, "B");
    } else if (freeHere[kind]) {
        setState(kind, "C");
        return;
    } else if (gd->coin < price) {
        gd->coinLack = 1;
        qv_scenePush(GameCoinGem::createScene());
        return;
    } else {
        gd->coin -= price;
        setState(kind, "C");
    }
    GameData::save();
    if (heartBar) heartBar->fontStr();
}

void GameLv3::showHint() {
    hintArmed = false;
    QVMenu* hint = QVMenu::createWithImage("p4-17.png1");
    placeOnPanel(hint, "p4-17.png1");
    hint->setMenuCallback([this](QVMenu* m) { callCut(m); });
    setMenuOpacity(hint, 255);
    hintButton = hint;
    panelLayer->addChild(hint, 4, kHintTag);
    hint->runAction(hx::Sequence::create({
        hx::DelayTime::create(hintDelay),
        hx::FadeOut::create(hintFade),
        hx::CallFuncN::create([this](hx::Node* sender) { callRemoveMenu(sender); }),
    }));
}

void GameLv3::callRemoveMenu(hx::Node* sender) {
    if (sender == hintButton) hintButton = nullptr;
    if (sender) sender->removeFromParent();
    hintArmed = true;
}

void GameLv3::callCut(QVMenu* menu) {
    My::mp3("button.wav", false);
    switch (menu ? menu->getTag() : -1) {
        case kCloseTag: close(); break;
        case kStartTag: start(); break;
        case kHintTag:
            if (menu == hintButton) hintButton = nullptr;
            menu->removeFromParent();  // the hint goes at once and is not armed again in this panel
            break;
        default: break;
    }
}

bool GameLv3::onBackQV() {
    if (!leaving_) callCut(closeButton);
    return true;
}

void GameLv3::close() {
    if (leaving_) return;
    leaving_ = true;
    GameData* gd = GameData::getInstance();
    for (int k = 0; k < kKinds; ++k)
        if (getState(k) == "C" && !freeHere[k]) gd->coin += propPrice[k];
    GameData::save();
    gd->backToLv = 1;
    panelLayer->runAction(hx::Sequence::create({
        hx::ScaleTo::create(0.1f, 1.1f),
        hx::ScaleTo::create(0.2f, 0.1f),
        hx::CallFunc::create([this] { goLv2(); }),
    }));
}

void GameLv3::goLv2() { qv_sceneReplace(GameLv2::createScene(), true); }

void GameLv3::start() {
    if (leaving_) return;
    GameData* gd = GameData::getInstance();
    if (gd->heart < 1) {
        gd->lifeLack = 1;
        qv_scenePush(GameLife::createScene());
        return;
    }
    leaving_ = true;
    flyHeart();
    menuTouch(false);
}

void GameLv3::flyHeart() {
    const float fast = std::max(0.0f, qv_iniFloat(kFastTime));
    const float slow = std::max(0.0f, qv_iniFloat(kSlowTime));
    const hx::BezierConfig fastPath{qv_vsAt(My::iccp(kFast1)), qv_vsAt(My::iccp(kFast2)), qv_vsAt(My::iccp(kFast3))};
    const hx::BezierConfig slowPath{qv_vsAt(My::iccp(kSlow1)), qv_vsAt(My::iccp(kSlow2)), heartEnd};
    auto* path = hx::Sequence::createWithTwoActions(hx::BezierTo::create(fast, fastPath), hx::BezierTo::create(slow, slowPath));

    flyingHeart->setPosition(heartStart);
    flyingHeart->setVisible(true);
    flyingHeart->runAction(hx::Spawn::create({
        path->clone(),
        hx::Sequence::createWithTwoActions(hx::DelayTime::create(std::max(0.0f, fast + slow - 0.1f)), hx::FadeOut::create(0.1f)),
        hx::Sequence::create({
            hx::ScaleTo::create(0, qv_iniFloat(kScale1)),
            hx::ScaleTo::create(std::max(0.0f, slow - 0.3f * fast), qv_iniFloat(kScale2)),
            hx::ScaleTo::create(1.3f * fast, 1),
            hx::CallFunc::create([this] { goRun(); }),
        }),
    }));

    My::mp3("tail.wav", false);
    hx::Node* trail = My::clone("tail.plist", heartStart);
    if (!trail) return;  // the particle file is missing: QVParticle has said so
    trail->runAction(path);
    if (getParent()) getParent()->addChild(trail, 30);
    else addChild(trail, 30);
}

void GameLv3::goRun() {
    GameData* gd = GameData::getInstance();
    for (int k = 0; k < kKinds; ++k)
        if (getState(k) == "C") gd->propOn[gd->boosterSlot(k)] = 1;
    qv_sceneReplace(GameRun::createScene(), true);
}
