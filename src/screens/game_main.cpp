// The main menu: background, title with ornaments, eight buttons, privacy
// button. Every animation is an engine action started while the layer is
// built; the endless ones start from a CallFunc at the end of their delay (an
// endless action cannot sit inside a sequence). The random delays are drawn
// once per node when its action is built, so each node keeps its rhythm.
#include "screens/game_main.h"

#include <algorithm>  // Required for: std::max (the ground strip's stretch)
#include <string>     // Required for: picture names

#include "board/qv_rand.h"         // Required for: qv_randFloat (delays)
#include "engine/action_ease.h"    // Required for: EaseIn, EaseElasticOut (the pops)
#include "engine/actions.h"        // Required for: Sequence, ScaleTo, MoveTo, MoveBy, FadeTo, DelayTime, CallFunc
#include "qvcore/log.h"            // Required for: qv_format
#include "qvframework/bridge.h"    // Required for: qv_adShowMoreApps, qv_shareScreen
#include "qvframework/geometry.h"  // Required for: qv_vsY, qv_vsWidth, qv_vsFollow, qv_gateGetPositionOfPng1InScreen
#include "qvwidgets/qv_menu.h"     // Required for: QVMenu (the buttons)
#include "qvwidgets/qv_sprite.h"   // Required for: QVSprite (the pictures)
#include "qvwidgets/scan_line.h"   // Required for: QVMenuAndroidPrivacyPolicy
#include "screens/game_help.h"     // Required for: GameHelp (help)
#include "screens/game_lv.h"       // Required for: GameLv (world map)
#include "screens/game_lv3.h"      // Required for: GameLv3 (level-start panel)
#include "screens/game_shop.h"     // Required for: GameShop (shop)
#include "state/game_data.h"       // Required for: GameData (lvPick, runLv, sound)
#include "state/my.h"              // Required for: My (sounds), QQ::QV_A_2_B (layout anchor)

namespace {

constexpr const char* kTitle = "p1-02.png1";
constexpr float kPopScale = 1.15f;  // the ornaments' and big buttons' pop
constexpr float kPopUp = 0.1f;      // seconds to the pop scale
constexpr float kPopBack = 0.8f;    // seconds of the elastic return
constexpr float kEaseRate = 1.6f;
constexpr float kSwingT = 3.0f;   // seconds per leg of the swinging piece
const hx::Vec2 kSwingD{80, 0};    // points
constexpr float kRiseFrom = 180;  // the small buttons start this far below their place

// The ground strip lies on the visible bottom edge at its layout x, and is
// stretched across a screen wider than the strip.
constexpr const char* kGround = "p1-01-01.png1";
void fitGround(hx::Node* ground) {
    const hx::Size s = ground->getContentSize();
    if (s.width > 0) ground->setScaleX(std::max(1.0f, qv_vsWidth() / s.width));
    ground->setPosition({qv_gateGetPositionOfPng1InScreen(kGround).x, qv_vsY(0) + s.height / 2});
}

// Scale to `scale` with an elastic ease-out wrapped in an ease-in.
hx::ActionInterval* elasticTo(float seconds, float scale) {
    return hx::EaseIn::create(hx::EaseElasticOut::create(hx::ScaleTo::create(seconds, scale)), kEaseRate);
}

// The pop: up to 1.15 quickly, then elastically back to 1.
hx::FiniteTimeAction* pop() {
    return hx::Sequence::create({hx::ScaleTo::create(kPopUp, kPopScale), elasticTo(kPopBack, 1)});
}

// After `delay`, runs `forever` on the node for good.
void foreverAfter(hx::Node* node, float delay, hx::FiniteTimeAction* forever) {
    hx::RefPtr<hx::FiniteTimeAction> body = forever;
    node->runAction(hx::Sequence::create({hx::DelayTime::create(delay), hx::CallFunc::create([node, body] {
                                              node->runAction(hx::RepeatForever::create(body.get()));
                                          })}));
}

}  // namespace

QVScene* GameMain::getQVScene() { return dynamic_cast<QVScene*>(getScene()); }

bool GameMain::init() {
    if (!hx::Layer::init()) return false;
    addChild(QVSprite::create("p1-01.png"));
    ground = QVSprite::create(kGround);
    fitGround(ground);
    qv_vsFollow(ground, fitGround);
    addChild(ground);
    addOrnaments();
    addButtons();
    My::mp4("main.mp3", true);
    QVMenuAndroidPrivacyPolicy::Create(this, kPrivacyX, kPrivacyY);
    return true;
}

void GameMain::addOrnaments() {
    QVSprite* title = QVSprite::create(kTitle);
    addChild(title);
    QQ::QV_A_2_B* anchor = QQ::QV_A_2_B::getInstance();
    anchor->node = title;
    anchor->picture = kTitle;

    for (const char* name : {"p1-02-01.png1", "p1-02-03.png1"}) {
        hx::Node* ornament = anchor->spriteAt(name);
        addChild(ornament, 1);
        const float d1 = qv_randFloat(0, 1);
        const float d2 = qv_randFloat(1, 2);
        foreverAfter(ornament, d1, hx::Sequence::create({hx::DelayTime::create(d2), pop()}));
    }
    hx::Node* glow = anchor->spriteAt("p1-02-02.png1");
    addChild(glow);
    foreverAfter(glow, qv_randFloat(0, 1), hx::Sequence::create({hx::FadeTo::create(2, 0), hx::FadeTo::create(2, 192)}));

    // Moves by (not to) points, so that the swing follows its spot when the
    // window changes shape.
    QVSprite* swing = QVSprite::create("p1-02-04.png1");
    addChild(swing);
    // From p: to p - D/2, to p + D, then between p - D and p + D for good.
    hx::RefPtr<hx::FiniteTimeAction> legs =
        hx::Sequence::create({hx::MoveBy::create(kSwingT, kSwingD * -2), hx::MoveBy::create(kSwingT, kSwingD * 2)});
    swing->runAction(hx::Sequence::create(
        {hx::MoveBy::create(kSwingT / 2, kSwingD * -0.5f), hx::MoveBy::create(kSwingT, kSwingD * 1.5f),
         hx::CallFunc::create([swing, legs] { swing->runAction(hx::RepeatForever::create(legs.get())); })}));
}

void GameMain::addButtons() {
    for (int tag = 0; tag < kButtons; ++tag) {
        QVMenu* button = QVMenu::createWithImage(qv_format("p1-%02d.png1", tag + 3));
        button->setMenuCallback([this](QVMenu* m) { callFunc(m); });
        addChild(button, 0, tag);
        if (tag <= kShopTag) animateBigButton(button, tag);
        else animateSmallButton(button);
    }
    soundOff = getChildByTag(kSoundOffTag);
    soundOff->setVisible(GameData::getInstance()->sound == 0);
}

void GameMain::animateBigButton(hx::Node* button, int tag) {
    const float t = 0.15f * static_cast<float>(tag) + 0.2f;
    button->setScale(0);
    button->runAction(hx::Sequence::create({hx::DelayTime::create(t), elasticTo(kPopBack, 1)}));
    const float r = qv_randFloat(0.5f, 2);
    foreverAfter(button, 2 * t, hx::Sequence::create({hx::DelayTime::create(r), pop()}));
}

void GameMain::animateSmallButton(hx::Node* button) {
    button->setPositionY(button->getPosition().y - kRiseFrom);
    button->runAction(hx::Sequence::create(
        {hx::MoveBy::create(0.4f, {0, 189}), hx::MoveBy::create(0.1f, {0, -18}), hx::MoveBy::create(0.12f, {0, 9})}));
    foreverAfter(button, qv_randFloat(0, 1),
                 hx::Sequence::create({hx::ScaleTo::create(1.5f, 1.05f, 0.95f), hx::ScaleTo::create(1.5f, 0.95f, 1.05f)}));
}

void GameMain::pickLevel() {
    GameData* gd = GameData::getInstance();
    if (gd->lvPick < 1) gd->lvPick = gd->runLv;
}

void GameMain::callFunc(QVMenu* menu) {
    const int tag = menu->getTag();
    if (tag != kSoundTag && tag != kSoundOffTag) My::mp3("button.wav", false);
    switch (tag) {
        case kPlayTag:
            pickLevel();
            qv_sceneReplace(GameLv3::createScene(), true);
            break;
        case kMapTag:
            pickLevel();
            qv_sceneReplace(GameLv::createScene(), true);
            break;
        case kShopTag: qv_scenePush(GameShop::createScene()); break;
        case kMoreTag: qv_adShowMoreApps(); break;
        case kShareTag: qv_shareScreen(); break;
        case kSoundTag:
        case kSoundOffTag: toggleSound(); break;
        case kHelpTag: qv_scenePush(GameHelp::createScene()); break;
        default: __QVLOG(__FILE__, __LINE__)("GameMain: no button has tag %d", tag); break;
    }
}

// The sound switch flips sound and music together. The mark is a button, not
// a sprite, so it is shown here from the new state; the switch is saved, or
// the next launch would undo it.
void GameMain::toggleSound() {
    My::mp2(static_cast<hx::Sprite*>(nullptr));
    GameData* gd = GameData::getInstance();
    if (soundOff) soundOff->setVisible(gd->sound == 0);
    GameData::save();
    My::mp4("main.mp3", true);
}

bool GameMain::onBackQV() { return false; }

void GameMain::onEnter() {
    hx::Layer::onEnter();
    if (hx::Scene* scene = getScene()) scene->setAnimationDrawInterval(kAnimationDrawInterval);
}
