// BubMenu: the play scene's button bar. The four fixed buttons stand at their
// layout places; the booster buttons that a level offers fill the booster
// slots from the first on, in the order guide line, rainbow ball, undo. A
// badge ("must be bought") is centred on each booster button.
//
// The guide line is the one booster that can leave the bar during a level:
// once it is on (bought in the prop dialog, or given for free in level 3)
// its button goes and the buttons after it move one slot to the left.
#include "play/bub_menu.h"

#include <cstdint>  // Required for: int32_t (propOn entries)
#include <cstdio>   // Required for: std::snprintf (button pictures)
#include <string>   // Required for: INI keys

#include "engine/actions.h"            // Required for: the swap button's repeating pulse
#include "engine/sprite.h"             // Required for: hx::Sprite (badges)
#include "play/bub_fnt.h"              // Required for: BubFnt (share countdown switch)
#include "play/bub_ray.h"              // Required for: BubRay (guideLong, open)
#include "play/bub_run.h"              // Required for: BubRun (the controller's events)
#include "play/bub_time.h"             // Required for: BubTime (share countdown switch)
#include "play/play_routes.h"          // Required for: the dialogs, ads, sharing
#include "qvcore/ini.h"                // Required for: qv_iniInt
#include "qvcore/log.h"                // Required for: __QVLOG
#include "qvframework/geometry.h"      // Required for: qv_gateGetPositionOfPng1InScreen (slots), qv_vsPinToLayout
#include "qvframework/sprite_sheet.h"  // Required for: qv_positionOfPng1InPack (the row's drawn distances)
#include "qvwidgets/qv_label.h"        // Required for: QVLabel (rainbow count)
#include "qvwidgets/qv_menu.h"         // Required for: QVMenu (buttons)
#include "qvwidgets/qv_sprite.h"       // Required for: QVSprite (badges)
#include "state/game_data.h"           // Required for: GameData
#include "state/my.h"                  // Required for: My::quik, My::fnt, My::iccp, My::iptr, My::mp3

namespace {

const char* const kTagsKey = "BubMenu\xb3\xb7\xcf\xfa_\xb2\xca\xc7\xf2_\xd5\xdb\xcf\xdf_\xcb\xf7\xd2\xfd";  // BubMenu撤销_彩球_折线_索引
const char* const kCountOffsetKey = "BubMenu\xb5\xc0\xbe\xdf\xd7\xd6\xcc\xe5\xc6\xab\xd2\xc6";  // BubMenu道具字体偏移
const char* const kUndoUnlockKey = "BubMenu\xb3\xb7\xcf\xfa\xbd\xe2\xcb\xf8n";                  // BubMenu撤销解锁n
const char* const kShareWinKey = "BubMenu\xb7\xd6\xcf\xed\xb3\xc9\xb9\xa6";                     // BubMenu分享成功
const char* const kShareLoseKey = "BubMenu\xb7\xd6\xcf\xed\xca\xa7\xb0\xdc";                    // BubMenu分享失败
const char* const kShareCountdownKey = "BubMenu\xb7\xd6\xcf\xed\xb5\xb9\xbc\xc6\xca\xb1";  // BubMenu分享倒计时

// The booster pictures in slot order: guide line, rainbow ball, undo.
const char* const kBoosterPictures[BubMenu::kBoosters] = {"p7-06.png1", "p7-04.png1", "p7-01.png1"};
// The booster row keeps its drawn distances from the launcher base, in the
// middle of the board: stretched with the screen, it would run onto the
// walls, which keep their place beside the board.
const char* const kRowReference = "p5-07.png1";

constexpr int kGuideSlotKind = 1;    // booster kind of the guide line in GameData::propSlot
constexpr int kRainbowSlotKind = 2;  // booster kind of the rainbow ball
constexpr int kSwapPulseTag = 5001;  // the swap button's forever pulse
constexpr float kSwapPulseWait = 2.5f;
constexpr int kSwapPulseStrength = 12;
constexpr int kCountFontSize = 32;
constexpr float kShareTimeLeft = 0.9f;  // seconds on the clock when the share countdown switch ends the time

int32_t& guideOn() { return GameData::getInstance()->propOn[GameData::getInstance()->boosterSlot(kGuideSlotKind)]; }
int32_t& rainbowOn() { return GameData::getInstance()->propOn[GameData::getInstance()->boosterSlot(kRainbowSlotKind)]; }

}  // namespace

BubMenu* BubMenu::create(BubRun* run) {
    auto* bar = new BubMenu();
    return hx::autoreleased(bar, bar->init(run));
}

bool BubMenu::init(BubRun* run) {
    if (!hx::Layer::init() || !run) return false;
    run_ = run;
    buttonLayer = hx::Layer::create();
    badgeLayer = hx::Layer::create();
    addChild(buttonLayer, 0);
    addChild(badgeLayer, 1);
    addFixedButtons();
    readTags();
    const hx::Vec2 launcher = qv_gateGetPositionOfPng1InScreen(kRowReference);
    for (int i = 0; i < kBoosters; ++i)
        slots[i] = launcher + (qv_positionOfPng1InPack(kBoosterPictures[i]) - qv_positionOfPng1InPack(kRowReference));
    slotStep = slots[1].x - slots[0].x;
    addBoosterButtons();
    setTutorial();
    offerBoosters();
    guidePending = 1;
    setOffs();
    return true;
}

void BubMenu::addFixedButtons() {
    for (int tag = kSwapTag; tag <= kPauseTag; ++tag) {
        char picture[16];
        std::snprintf(picture, sizeof picture, "p5-%02d.png1", tag + 4);  // p5-09 .. p5-12
        QVMenu* button = QVMenu::createWithImage(picture);
        button->setMenuCallback([this](QVMenu* m) { callFunc(m); });
        buttonLayer->addChild(button, 0, tag);
    }
    QVMenu* swap = button(kSwapTag);
    auto* pulse = hx::RepeatForever::create(hx::Sequence::create({
        hx::DelayTime::create(kSwapPulseWait),
        hx::CallFunc::create([swap] { My::quik(swap, 0, kSwapPulseStrength); }),
    }));
    pulse->setTag(kSwapPulseTag);
    swap->runAction(pulse);
}

void BubMenu::readTags() {
    int tags[3] = {0, 1, 2};
    My::iptr(tags, 3, kTagsKey);
    const bool distinct = tags[0] != tags[1] && tags[0] != tags[2] && tags[1] != tags[2];
    bool clear = distinct;
    for (int t : tags) clear = clear && t >= 0 && (t < kSwapTag || t > kPauseTag);
    if (!clear) {
        __QVLOG(__FILE__, __LINE__)("BubMenu: booster tags %d,%d,%d are not distinct free tags, using 0,1,2", tags[0],
                                    tags[1], tags[2]);
        tags[0] = 0, tags[1] = 1, tags[2] = 2;
    }
    undoTag = tags[0];
    colorTag = tags[1];
    guideTag = tags[2];
}

void BubMenu::addBoosterButtons() {
    const int tags[kBoosters] = {guideTag, colorTag, undoTag};
    for (int i = 0; i < kBoosters; ++i) {
        QVMenu* button = QVMenu::createWithImage(kBoosterPictures[i]);
        button->setMenuCallback([this](QVMenu* m) { callFunc(m); });
        button->setVisible(false);
        buttonLayer->addChild(button, 0, tags[i]);
        boosters_[i] = button;
        badges_[i] = QVSprite::create("p7-03.png");
        badges_[i]->setVisible(false);
        badgeLayer->addChild(badges_[i], 0, tags[i]);
    }
}

// Which boosters the level offers, and what they start with.
void BubMenu::offerBoosters() {
    GameData* gd = GameData::getInstance();
    const int level = run_->level;
    if (level == 3) guideOn() = 0;  // the guide-line lesson: off, and given for free
    shown_[kGuide] = guideOn() == 0;

    shown_[kRainbow] = rainbowOn() >= 0 || level == 4;
    if (shown_[kRainbow]) {
        if (rainbowOn() == 0) gd->colorNum = 0;
        if (level == 4 && gd->colorNum <= 2) gd->colorNum = 3;
        const hx::Vec2 at = slots[kRainbow] + My::iccp(kCountOffsetKey);
        colorLabel = My::fnt("", kCountFontSize, at, hx::Color3B{255, 255, 255});
        badgeLayer->addChild(colorLabel, 1);
    }

    int open = 0;
    for (int lv = 0; lv < GAME_LEVELS; ++lv) open += gd->lvStar[lv] >= 0 ? 1 : 0;
    shown_[kUndo] = open >= qv_iniInt(kUndoUnlockKey) || level == 2;
    if (shown_[kUndo]) gd->undoNum = level == 2 ? 1 : 0;

    int next = 0;
    for (int i = 0; i < kBoosters; ++i) {
        if (!shown_[i]) continue;
        placeBooster(i, slots[next++]);
        boosters_[i]->setVisible(true);
    }
}

void BubMenu::placeBooster(int i, hx::Vec2 at) {
    const hx::Vec2 shift = at - boosters_[i]->getPosition();
    boosters_[i]->setPosition(at);
    badges_[i]->setPosition(at);
    if (i == kRainbow && colorLabel) colorLabel->setPosition(colorLabel->getPosition() + shift);
    for (hx::Node* n : {static_cast<hx::Node*>(boosters_[i]), static_cast<hx::Node*>(badges_[i])})
        qv_vsPinToLayout(n, kRowReference);
    if (i == kRainbow && colorLabel) qv_vsPinToLayout(colorLabel, kRowReference);
}

void BubMenu::setTutorial() {
    const int n = GameData::getInstance()->tutorialCount();
    if (n > 4) return;
    GameData::getInstance()->tutorialDone[n] = 1;
    GameData::save();
}

void BubMenu::onEnter() {
    hx::Layer::onEnter();
    play_requestAd();
    setOffs();
    if (run_->ray) run_->ray->guideLong = guideOn() >= 1 ? 1 : 0;
}

void BubMenu::setOffs() {
    const GameData* gd = GameData::getInstance();
    if (shown_[kUndo]) badges_[kUndo]->setVisible(gd->undoNum < 1);
    if (shown_[kRainbow]) {
        badges_[kRainbow]->setVisible(gd->colorNum < 1);
        if (colorLabel) {
            colorLabel->setVisible(gd->colorNum > 1);
            My::fntStr(colorLabel, gd->colorNum);
        }
    } else if (colorLabel) {
        colorLabel->setVisible(false);
    }
    if (!guidePending || !shown_[kGuide]) return;
    if (guideOn() < 1) {
        badges_[kGuide]->setVisible(run_->level != 3);
        return;
    }
    // The guide line is on: its button leaves and the others close the gap.
    boosters_[kGuide]->setVisible(false);
    badges_[kGuide]->setVisible(false);
    for (int i = kGuide + 1; i < kBoosters; ++i)
        if (shown_[i]) placeBooster(i, boosters_[i]->getPosition() - hx::Vec2{slotStep, 0});
    guidePending = 0;
}

QVMenu* BubMenu::button(int tag) const {
    return buttonLayer ? dynamic_cast<QVMenu*>(buttonLayer->getChildByTag(tag)) : nullptr;
}

void BubMenu::callFunc(QVMenu* menu) {
    const int tag = menu->getTag();
    const bool booster = tag == undoTag || tag == colorTag || tag == guideTag;
    My::mp3(booster ? "undo.wav" : "button.wav", false);
    if (tag == kSwapTag) {
        if (run_->eventTrans() && run_->ray) run_->ray->open();
    } else if (tag == kMoreTag) {
        play_showMoreApps();
    } else if (tag == kShareTag) {
        callShare();
    } else if (tag == kPauseTag) {
        if (run_->ready) play_pushPause();
    } else if (tag == undoTag) {
        callUndo();
    } else if (tag == colorTag) {
        callColor();
    } else if (tag == guideTag) {
        callBroken();
    }
}

void BubMenu::askProp(int tag) {
    GameData::getInstance()->propAsk = tag;
    play_pushProp();
}

void BubMenu::callUndo() {
    GameData* gd = GameData::getInstance();
    if (gd->undoNum <= 0) {
        askProp(undoTag);
        return;
    }
    if (!run_->eventUndo()) return;
    if (run_->ray) run_->ray->open();
    gd->undoNum -= 1;
    setOffs();
}

void BubMenu::callColor() {
    GameData* gd = GameData::getInstance();
    if (gd->colorNum <= 0) {
        askProp(colorTag);
        return;
    }
    if (!run_->eventColor()) return;
    if (run_->ray) run_->ray->open();
    gd->colorNum -= 1;
    setOffs();
}

void BubMenu::callBroken() {
    run_->guideUses += 1;
    if (run_->level != 3) {
        askProp(guideTag);
        return;
    }
    guideOn() = 1;
    if (run_->ray) run_->ray->guideLong = 1;
    setOffs();
}

// Three testing switches come first; with all of them 0 the button shares a
// snapshot of the screen.
void BubMenu::callShare() {
    GameData* gd = GameData::getInstance();
    if (qv_iniInt(kShareWinKey) != 0) {
        gd->win = 1;
        gd->score = 9999;
        play_pushResult();
    } else if (qv_iniInt(kShareLoseKey) != 0) {
        gd->win = 0;
        gd->score = 999;
        play_pushResult();
    } else if (qv_iniInt(kShareCountdownKey) != 0) {
        endBudget();
    } else {
        play_share();
    }
}

void BubMenu::endBudget() {
    if (run_->mode == 0) {
        if (run_->timer) run_->timer->runOut(kShareTimeLeft);
        return;
    }
    GameData::getInstance()->addBall = 0;
    if (run_->fnt) {
        run_->fnt->ballsLeft = 0;
        run_->fnt->fntBub();
    }
}
