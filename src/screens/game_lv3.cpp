// The level-start panel, building: the booster tables and draws, the panel's
// pictures and labels, the one free gift and the unlock banner. The buttons'
// handlers and the flight of the heart are in game_lv3_touch.cpp.
//
// Kinds and slots: the panel works by booster kind k (0 add balls, 1 guide
// line, 2 rainbow balls, 3 double). propNum and propFree are filled by kind;
// propOn is written at the kind's slot propSlot[k], which the play scene
// reads. The two agree when the slot table holds 0, 1, 2, 3.
#include "screens/game_lv3.h"

#include "engine/action_ease.h"          // Required for: EaseBackOut, EaseBackIn (the banner)
#include "engine/actions.h"              // Required for: Sequence, MoveBy, DelayTime, CallFuncN
#include "qvcore/ini.h"                  // Required for: qv_iniInt, qv_iniFloat
#include "qvcore/log.h"                  // Required for: qv_format, __QVLOG
#include "board/qv_rand.h"               // Required for: qv_rand (amounts and prices)
#include "qvframework/geometry.h"        // Required for: qv_gatePositionRelateTo, qv_gateGetPositionOfPng1InScreen, qv_vsAt
#include "qvwidgets/qv_label.h"          // Required for: QVLabel
#include "qvwidgets/qv_menu.h"           // Required for: QVMenu (the buttons)
#include "qvwidgets/qv_sprite.h"         // Required for: QVSprite (the pictures)
#include "screens/game_buy.h"            // Required for: GameBuy (the heart bar)
#include "screens/game_data.h"           // Required for: GameData (levels, coins, boosters)
#include "game_lv3_keys.h"               // Required for: the tuning keys
#include "screens/my.h"                  // Required for: My (tuning, labels, animations, music)

using namespace game_lv3_keys;

// The booster tables of the tuning, one entry per kind.
struct GameLv3::Tables {
    int amount[kKinds] = {};        // base amount
    int amountRand[kKinds] = {};    // size of the amount's random part (at least 1)
    int unitPrice[kKinds] = {};     // coins per unit of amount
    int priceRand[kKinds] = {};     // size of the price's random part (at least 1)
    int priceStep = 0;              // coins per step of the price's random part
    int unlock[kKinds] = {};        // open levels needed
};

namespace {

// The random tables are the divisors of a remainder: a value below 1 would
// divide by zero (or by a negative size), so it reads as 1.
void atLeastOne(int* values, const char* key) {
    for (int k = 0; k < GameLv3::kKinds; ++k) {
        if (values[k] >= 1) continue;
        __QVLOG(__FILE__, __LINE__)("GameLv3: random size %d of kind %d under %s read as 1", values[k], k, key);
        values[k] = 1;
    }
}

std::string look(int kind, int which) { return qv_format("p4-%02d.png1", 3 * kind + 4 + which); }

}  // namespace

QVScene* GameLv3::getQVScene() { return dynamic_cast<QVScene*>(getScene()); }

int GameLv3::slotOf(int kind) const {
    const int slot = GameData::getInstance()->propSlot[kind];
    if (slot >= 0 && slot < kKinds) return slot;
    __QVLOG(__FILE__, __LINE__)("GameLv3: booster slot %d of kind %d is outside 0..3, using %d", slot, kind, kind);
    return kind;
}

bool GameLv3::init() {
    if (!hx::Layer::init()) return false;
    Tables t;
    readTables(t);
    addBackground();
    drawBoosters(t);
    addButtons();
    for (int k = 0; k < GAME_LEVELS; ++k)
        if (GameData::getInstance()->lvStar[k] >= 0) ++openLevels;
    addBoosters(t);
    offerFree(t);
    if (bannerKind >= 0 || qv_iniInt(kShowBanner) != 0) runBanner();
    My::pop2(panelLayer, 0, 10);
    My::pop2(closeButton, qv_iniFloat(kClosePopDelay), 10);
    My::mp4("main.mp3", true);
    hintArmed = true;
    return true;
}

void GameLv3::readTables(Tables& t) {
    My::iptr(t.amount, kKinds, kAmount);
    My::iptr(t.amountRand, kKinds, kAmountRand);
    My::iptr(t.unitPrice, kKinds, kUnitPrice);
    My::iptr(t.priceRand, kKinds, kPriceRand);
    t.priceStep = qv_iniInt(kPriceStep);
    My::iptr(t.unlock, kKinds, kUnlock);
    atLeastOne(t.amountRand, "amount random");
    atLeastOne(t.priceRand, "price random");
    My::iptr(GameData::getInstance()->propSlot, kKinds, kSlots);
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

    panel = QVSprite::create("p4-01.png1");
    panelLayer->addChild(panel);
    My::cross(panel, 0.9f, 13, 10);
    flyingHeart = QVSprite::create("p4-00.png1");
    flyingHeart->setVisible(false);
    addChild(flyingHeart, 10);
    heartStart = qv_gateGetPositionOfPng1InScreen("p2-18-p.png1");

    int stars = GameData::getInstance()->lvStar[levelPicked()];
    if (stars < 0 || stars > 3) stars = 0;  // a locked level (opened some other way) shows no stars
    panelLayer->addChild(QVSprite::create(qv_format("p4-01-%02d.png1", stars + 1)));
}

int GameLv3::levelPicked() const {
    const int lv = GameData::getInstance()->lvPick;
    return lv >= 0 && lv < GAME_LEVELS ? lv : 0;
}

void GameLv3::drawBoosters(const Tables& t) {
    GameData* gd = GameData::getInstance();
    for (int k = 0; k < kKinds; ++k) {
        gd->propNum[k] = static_cast<int>(qv_rand() % static_cast<unsigned>(t.amountRand[k])) + t.amount[k];
        propPrice[k] = gd->propNum[k] * t.unitPrice[k] +
                       static_cast<int>(qv_rand() % static_cast<unsigned>(t.priceRand[k])) * t.priceStep;
    }
}

void GameLv3::addButtons() {
    levelLabel = My::fnt(My::IFnt(kFontLevel), panel->getPosition());
    My::fntStr(levelLabel, GameData::getInstance()->lvPick + 1);
    panelLayer->addChild(levelLabel, 2);

    closeButton = QVMenu::createWithImage("p4-02.png1");
    closeButton->setMenuCallback([this](QVMenu* m) { callCut(m); });
    addChild(closeButton, 3, kCloseTag);

    startButton = QVMenu::createWithImage("p4-03.png1");
    startButton->setMenuCallback([this](QVMenu* m) { callCut(m); });
    panelLayer->addChild(startButton, 1, kStartTag);
    heartEnd = startButton->getPosition() + My::iccp(kHeartEnd);
    My::even(startButton, 0.45f, 10, 10);
    My::pop3(startButton, 0, 10);
}

void GameLv3::addBoosters(const Tables& t) {
    GameData* gd = GameData::getInstance();
    const My::IFnt priceSpec(kFontPrice), amountSpec(kFontAmount);
    hx::Vec2 priceAt;  // the price label's place relative to its kind's look A
    for (int k = 0; k < kKinds; ++k) {
        for (int w = 0; w < 3; ++w) {
            looks[k][w] = QVSprite::create(look(k, w));
            panelLayer->addChild(looks[k][w]);
        }
        const hx::Vec2 a = looks[k][0]->getPosition();
        if (k == 0) priceAt = qv_gatePositionRelateTo("p4-05.png1", looks[0][0], "p4-05-p.png1", nullptr) - a;
        // Placed and re-anchored while the label is still empty, so that its
        // left end (not its centre) stands at the price spot: the text, and
        // "free" later, grow to the right of the coin drawn before it.
        priceLabels[k] = My::fnt(priceSpec, {});
        priceLabels[k]->setAnchorPoint({0, 0.5f});
        priceLabels[k]->setPosition(a + priceAt);
        My::offset(priceLabels[k]);
        My::offset(priceLabels[k], priceSpec.offset);
        My::fntStr(priceLabels[k], propPrice[k]);
        panelLayer->addChild(priceLabels[k], 2);

        amountLabels[k] = My::fnt(amountSpec, a);
        My::fntStr(amountLabels[k], "+%d", gd->propNum[k]);
        panelLayer->addChild(amountLabels[k], 2);
        const bool locked = openLevels < t.unlock[k];
        priceLabels[k]->setVisible(!locked);
        amountLabels[k]->setVisible(!locked && gd->propNum[k] > 1);
        setState(k, locked ? "A" : "B");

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
        gd->propOn[slotOf(k)] = openLevels < t.unlock[k] ? -1 : 0;
        if (openLevels != t.unlock[k] || !gd->propFree[k] || gd->lvPick < kFreeFromLevel) continue;
        freeHere[k] = true;
        setState(k, "C");
        priceLabels[k]->setString("free");
        gd->propFree[k] = 0;
        bannerKind = k;
    }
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
