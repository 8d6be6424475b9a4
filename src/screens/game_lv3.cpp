// The level-start panel, building: the booster offer (drawn by
// level_start.h), the panel's pictures and labels, the one free gift and the
// unlock banner. The buttons'
// handlers and the flight of the heart are in game_lv3_touch.cpp.
//
// Kinds and slots: the panel works by booster kind k (0 add balls, 1 guide
// line, 2 rainbow balls, 3 double). propNum and propFree are filled by kind;
// propOn is written at the kind's slot propSlot[k], which the play scene
// reads. The two agree when the slot table holds 0, 1, 2, 3.
//
// A kind that does nothing in the level's play mode (add balls where there is
// no ball count) is shown greyed, is never sold, and its free gift waits.
#include "screens/game_lv3.h"

#include <algorithm>  // Required for: std::copy (the drawn prices)

#include "engine/action_ease.h"    // Required for: EaseBackOut, EaseBackIn (the banner)
#include "engine/actions.h"        // Required for: Sequence, MoveBy, DelayTime, CallFuncN
#include "qvcore/ini.h"            // Required for: qv_iniInt, qv_iniFloat
#include "qvcore/log.h"            // Required for: qv_format, __QVLOG
#include "board/bub_base.h"        // Required for: BubBase (the level's play mode)
#include "board/qv_rand.h"         // Required for: qv_randInstance (kept across the side generation)
#include "qvframework/geometry.h"  // Required for: qv_gatePositionRelateTo, qv_gateGetPositionOfPng1InScreen, qv_vsAt
#include "qvwidgets/qv_label.h"    // Required for: QVLabel
#include "qvwidgets/qv_menu.h"     // Required for: QVMenu (the buttons)
#include "qvwidgets/qv_sprite.h"   // Required for: QVSprite (the pictures)
#include "screens/game_buy.h"      // Required for: GameBuy (the heart bar)
#include "state/game_data.h"       // Required for: GameData (levels, coins, boosters)
#include "screens/level_start.h"   // Required for: screens_drawLevelBoosters (the amounts, prices and locks)
#include "game_lv3_keys.h"         // Required for: the tuning keys
#include "state/my.h"              // Required for: My (tuning, labels, animations, music)

using namespace game_lv3_keys;

namespace {

std::string look(int kind, int which) { return qv_format("p4-%02d.png1", 3 * kind + 4 + which); }

constexpr const char* kPanelPicture = "p4-01.png1";

}  // namespace

QVScene* GameLv3::getQVScene() { return dynamic_cast<QVScene*>(getScene()); }

bool GameLv3::init() {
    if (!hx::Layer::init()) return false;
    addBackground();
    const Tables t = screens_drawLevelBoosters();
    std::copy(t.price, t.price + kKinds, propPrice);
    openLevels = t.openLevels;
    addButtons();
    playMode = levelMode();
    for (int k = 0; k < kKinds; ++k) worksHere[k] = worksInMode(k, playMode);
    addBoosters(t);
    offerFree(t);
    if (bannerKind >= 0 || qv_iniInt(kShowBanner) != 0) runBanner();
    My::pop2(panelLayer, 0, 10);
    My::pop2(closeButton, qv_iniFloat(kClosePopDelay), 10);
    My::mp4("main.mp3", true);
    hintArmed = true;
    return true;
}

void GameLv3::addBackground() {
    addChild(QVSprite::create("p2-01.png"), -2);
    addChild(QVSprite::create("p2-01-01.png"), -1);
    panelLayer = hx::Layer::create();
    addChild(panelLayer, 1);
    heartBar = GameBuy::create(false);
    if (heartBar) addChild(heartBar, 2);
    hintDelay = qv_iniFloat(kHintDelay);
    hintFade = qv_iniFloat(kHintFade);

    panel = QVSprite::create(kPanelPicture);
    panelLayer->addChild(panel);
    My::cross(panel, 0.9f, 13, 10);
    flyingHeart = QVSprite::create("p4-00.png1");
    flyingHeart->setVisible(false);
    addChild(flyingHeart, 10);
    heartStart = qv_gateGetPositionOfPng1InScreen("p2-18-p.png1");

    int stars = GameData::getInstance()->lvStar[levelPicked()];
    if (stars < 0 || stars > 3) stars = 0;  // a locked level (opened some other way) shows no stars
    const std::string starsPicture = qv_format("p4-01-%02d.png1", stars + 1);
    panelLayer->addChild(placeOnPanel(QVSprite::create(starsPicture), starsPicture));
}

// The layout spots are stretched to the visible screen, the panel picture
// is not: on a screen wider than the gate, a piece put at its own spot would
// drift out of the frame. So each piece keeps its layout distance to the panel.
hx::Node* GameLv3::placeOnPanel(hx::Node* piece, const std::string& picture) const {
    if (piece) qv_gatePositionRelateTo(kPanelPicture, panel, picture, piece);
    return piece;
}

// The mode comes out of the level's generation: the board is generated on
// the side as the play scene will generate it, and the shared generator is
// put back, so every later draw stays as it was. Past the fixed first levels
// the mode depends on the installation's seed, which the first level played
// chooses: before that the mode is not known.
int GameLv3::levelMode() const {
    const GameData* gd = GameData::getInstance();
    const int level = levelPicked();
    if (gd->seedAdd == 0 && level > kLastFixedModeLevel) return kModeUnknown;
    const QVRand kept = qv_randInstance();
    BubBase board;
    board.seedAdd = gd->seedAdd;
    board.openLevels = openLevels;
    board.initBase(level);
    board.fresh1st();
    board.setUnknow(board.tune.unknowUnlock < level, false);
    qv_randInstance() = kept;
    return board.mode;
}

bool GameLv3::worksInMode(int kind, int mode) {
    const bool ballCount = mode == 1 || mode == kModeUnknown;
    return kind != 0 || ballCount;  // extra balls need a ball count; the others work in every mode
}

int GameLv3::levelPicked() const {
    const int lv = GameData::getInstance()->lvPick;
    return lv >= 0 && lv < GAME_LEVELS ? lv : 0;
}

void GameLv3::addButtons() {
    levelLabel = My::fnt(My::IFnt(kFontLevel), panel->getPosition());
    My::fntStr(levelLabel, GameData::getInstance()->lvPick + 1);
    panelLayer->addChild(levelLabel, 2);

    closeButton = QVMenu::createWithImage("p4-02.png1");
    placeOnPanel(closeButton, "p4-02.png1");  // the layer and the panel layer share their coordinates
    closeButton->setMenuCallback([this](QVMenu* m) { callCut(m); });
    addChild(closeButton, 3, kCloseTag);

    startButton = QVMenu::createWithImage("p4-03.png1");
    placeOnPanel(startButton, "p4-03.png1");
    startButton->setMenuCallback([this](QVMenu* m) { callCut(m); });
    panelLayer->addChild(startButton, 1, kStartTag);
    heartEnd = startButton->getPosition() + My::iccp(kHeartEnd);
    My::even(startButton, 0.45f, 10, 10);
    My::pop3(startButton, 0, 10);
}

void GameLv3::addBoosters(const Tables& t) {
    GameData* gd = GameData::getInstance();
    const My::IFnt priceStyle(kFontPrice), amountStyle(kFontAmount);
    hx::Vec2 priceAt, pillAt;  // the price label's and the amount pill's places relative to their kind's look A
    for (int k = 0; k < kKinds; ++k) {
        for (int w = 0; w < 3; ++w) {
            looks[k][w] = QVSprite::create(look(k, w));
            panelLayer->addChild(placeOnPanel(looks[k][w], look(k, w)));
        }
        const hx::Vec2 a = looks[k][0]->getPosition();
        if (k == 0) {
            priceAt = qv_gatePositionRelateTo("p4-05.png1", looks[0][0], "p4-05-p.png1", nullptr) - a;
            pillAt = qv_gatePositionRelateTo(look(0, 0), looks[0][0], "p4-16.png1", nullptr) - a;
        }
        priceSpots[k] = a + priceAt + priceStyle.offset;
        priceLabels[k] = My::fnt(priceStyle, {});
        setPrice(k, std::to_string(propPrice[k]));
        panelLayer->addChild(priceLabels[k], 2);

        amountPills[k] = QVSprite::create("p4-16.png1");  // drawn at kind 0's: the others keep its offset
        amountPills[k]->setPosition(a + pillAt);
        panelLayer->addChild(amountPills[k], 1);
        amountLabels[k] = My::fnt(amountStyle, a);
        My::fntStr(amountLabels[k], "+%d", gd->propNum[k]);
        panelLayer->addChild(amountLabels[k], 2);
        const bool locked = openLevels < t.unlock[k];
        const bool sold = !locked && worksHere[k];
        priceLabels[k]->setVisible(sold);
        amountLabels[k]->setVisible(sold && gd->propNum[k] > 1);
        amountPills[k]->setVisible(amountLabels[k]->isVisible());
        setState(k, locked ? "A" : "B");
        if (!locked && !worksHere[k])
            My::setPixel(dynamic_cast<hx::Sprite*>(looks[k][1]));  // greyed: not sold in this level

        QVMenu* hit = QVMenu::createWithImage("p4-04.png1");
        hit->setPosition(a);
        qv_vsPinLike(hit, looks[k][0]);  // follows its card when the window changes shape
        setMenuOpacity(hit, 1);
        hit->setMenuCallback([this](QVMenu* m) { callFunc(m); });
        panelLayer->addChild(hit, 3, kBoosterTag + k);
        boosterButtons[k] = hit;
    }
}

void GameLv3::offerFree(const Tables& t) {
    GameData* gd = GameData::getInstance();
    for (int k = 0; k < kKinds; ++k) {
        freeHere[k] = false;
        const bool due = openLevels == t.unlock[k] || gd->propFree[k] == kFreeWaits;
        if (!due || !gd->propFree[k] || gd->lvPick < kFreeFromLevel) continue;
        if (!worksHere[k]) {
            gd->propFree[k] = kFreeWaits;  // given on the next level where it works
            continue;
        }
        freeHere[k] = true;
        setState(k, "C");
        setPrice(k, "free");
        gd->propFree[k] = 0;
        bannerKind = k;
    }
}

// The label is re-anchored once its text is set, so that the text's centre
// stands at the price spot whatever its width.
void GameLv3::setPrice(int kind, const std::string& text) {
    QVLabel* label = priceLabels[kind];
    label->setString(text);
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(priceSpots[kind]);
    My::offset(label);
}

void GameLv3::runBanner() {
    menuTouch(false);
    const std::string name = bannerKind >= 0 ? qv_format("p4-%02d.png1", bannerKind + 18) : "p4-17.png1";
    QVSprite* banner = QVSprite::create(name);
    banner->setPosition(qv_vsAt(0.5f, 0.5f) - hx::Vec2{qv_vsWidth(), 0});
    hx::LayerColor* veil = hx::LayerColor::create({0, 0, 0, 100});
    veil->addChild(banner);
    addChild(veil, 20);
    const float duration = qv_iniFloat(kBannerTime);
    const hx::Vec2 across{qv_vsWidth(), 0};
    banner->runAction(hx::Sequence::create({
        hx::DelayTime::create(qv_iniFloat(kBannerDelay)),
        hx::EaseBackOut::create(hx::MoveBy::create(duration, across)),
        hx::DelayTime::create(qv_iniFloat(kBannerStay)),
        hx::EaseBackIn::create(hx::MoveBy::create(duration, across)),
        hx::CallFuncN::create([this](hx::Node* sender) { callRemoveLayerColor(sender); }),
    }));
}

void GameLv3::setMenuOpacity(QVMenu* menu, uint8_t opacity) {
    // The menu and its item pass their opacity down to the pictures, so a
    // fade of the menu reaches what is drawn.
    menu->setCascadeOpacityEnabled(true);
    if (menu->getItem()) menu->getItem()->setCascadeOpacityEnabled(true);
    menu->setOpacity(opacity);
}

void GameLv3::setState(int kind, const std::string& state) {
    if (kind < 0 || kind >= kKinds) return;
    const int shown = state == "B" ? 1 : state == "C" ? 2 : 0;
    for (int w = 0; w < 3; ++w)
        if (looks[kind][w]) looks[kind][w]->setVisible(w == shown);
}

std::string GameLv3::getState(int kind) const {
    if (kind < 0 || kind >= kKinds) return "A";
    if (looks[kind][1] && looks[kind][1]->isVisible()) return "B";
    if (looks[kind][2] && looks[kind][2]->isVisible()) return "C";
    return "A";
}

void GameLv3::menuTouch(bool on) {
    if (startButton) startButton->setEnabled(on);
    for (QVMenu* b : boosterButtons)
        if (b) b->setEnabled(on);
}

void GameLv3::callRemoveLayerColor(hx::Node* sender) {
    hx::Node* veil = sender ? sender->getParent() : nullptr;
    if (veil) veil->removeFromParent();
    menuTouch(true);
}
