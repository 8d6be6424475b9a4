// The hearts dialog: the heart count, the countdown and the full refill for
// gems. Every piece is placed at its layout distance from the panel, inside
// one layer that pops in as a whole.
#include "screens/game_life.h"

#include "engine/sprite.h"          // Required for: hx::Sprite (the snapshot background)
#include "qvcore/ini.h"             // Required for: qv_iniInt
#include "qvcore/log.h"             // Required for: qv_format, __QVLOG
#include "qvframework/geometry.h"   // Required for: qv_gatePositionRelateTo, qv_vsAt, qv_vsWidth
#include "qvframework/snapshot.h"   // Required for: qv_snapShootTexture (the screen below)
#include "qvwidgets/qv_label.h"     // Required for: QVLabel
#include "qvwidgets/qv_menu.h"      // Required for: QVMenu (the buttons)
#include "qvwidgets/qv_sprite.h"    // Required for: QVSprite (the layout pictures)
#include "screens/game_buy.h"       // Required for: GameBuy (the heart clock)
#include "state/game_data.h"        // Required for: GameData (hearts, gems, lifeLack, coinLack)
#include "state/my.h"               // Required for: My (fonts, animations, sounds)
#include "screens/game_coin_gem.h"  // Required for: GameCoinGem (the lack dialog)

namespace {

constexpr const char* kFontHeart =
    "Life\xd0\xc4"
    "fnt";  // Life心fnt
constexpr const char* kFontTimer =
    "Life\xbc\xc6\xca\xb1"
    "fnt";  // Life计时fnt
constexpr const char* kFontPrice =
    "Life\xcc\xee\xc2\xfa"
    "fnt";  // Life填满fnt
constexpr const char* kPanel = "p11-01.png1";

}  // namespace

QVScene* GameLife::getQVScene() { return dynamic_cast<QVScene*>(getScene()); }

bool GameLife::init() {
    if (!hx::Layer::init()) return false;
    GameData* gd = GameData::getInstance();
    maxHearts = GameBuy::readMaxHearts();
    refillGems = qv_iniInt(GameData::kIniGem);
    secPerHeart = GameBuy::readSecPerHeart();

    addBackground();
    dialog = hx::Layer::create();
    addChild(dialog, 1);
    My::pop2(dialog, 0, 10);

    QVSprite* panel = QVSprite::create(kPanel);
    panel_ = panel;
    dialog->addChild(panel);
    addButton(2, kCloseTag);
    const int title = gd->lifeLack ? 5 : 3;
    addPicture(qv_format("p11-%02d.png1", title));
    My::even(addPicture(qv_format("p11-%02d-01.png1", title)), 0, 10, 10);
    for (int i = 2; i <= 4; ++i) addPicture(qv_format("p11-%02d-%02d.png1", 3, i));
    heartLabel = addLabel(kFontHeart, "p11-03-02-p.png1", true);
    timerLabel = addLabel(kFontTimer, "p11-03-03-p.png1", false);
    priceLabel = addLabel(kFontPrice, "p11-03-04-p.png1", true);
    My::fntStr(heartLabel, gd->heart);
    My::fntStr(priceLabel, refillGems);
    My::even(addPicture("p11-03-05.png1"), 0, 10, 10);
    addButton(4, kRefillTag);

    timer(0);
    schedule([this](float dt) { timer(dt); }, kTimerKey, GameBuy::kTickSec);
    return true;
}

void GameLife::addBackground() { My::snapBackdrop(this, -1, 100); }

hx::Node* GameLife::addPicture(const std::string& name) {
    QVSprite* sprite = QVSprite::create(name);
    qv_gatePositionRelateTo(kPanel, panel_, name, sprite);
    dialog->addChild(sprite);
    return sprite;
}

void GameLife::addButton(int number, int tag) {
    const std::string name = qv_format("p11-%02d.png1", number);
    QVMenu* button = QVMenu::createWithImage(name);
    qv_gatePositionRelateTo(kPanel, panel_, name, button);
    button->setMenuCallback([this](QVMenu* m) { callFunc(m); });
    dialog->addChild(button, 0, tag);
}

QVLabel* GameLife::addLabel(const char* styleKey, const char* spot, bool centred) {
    const My::IFnt style(styleKey);
    QVLabel* label = My::fnt(style, {});
    My::fntAt(label, kPanel, panel_, spot, centred);
    My::offset(label, style.offset);
    dialog->addChild(label, 1);
    return label;
}

void GameLife::timer(float) {
    secLeft = GameBuy::tick(secPerHeart, maxHearts);
    My::fntStr(heartLabel, GameData::getInstance()->heart);
    if (timerLabel) timerLabel->setString(GameBuy::clockText(secLeft));
}

void GameLife::callFunc(QVMenu* menu) {
    if (closing_) return;
    My::mp3("button.wav", false);
    switch (menu ? menu->getTag() : -1) {
        case kCloseTag:
            closing_ = true;
            qv_scenePop();
            break;
        case kRefillTag: refill(); break;
        default: break;
    }
}

void GameLife::refill() {
    GameData* gd = GameData::getInstance();
    if (gd->heart >= maxHearts) return;
    if (gd->gem < refillGems) {
        gd->coinLack = 0;  // the lack dialog is about gems
        qv_scenePush(GameCoinGem::createScene());
        return;
    }
    gd->heart = maxHearts;
    gd->gem -= refillGems;
    My::fntStr(heartLabel, gd->heart);
    GameData::save();
}

bool GameLife::onBackQV() {
    if (closing_) return true;
    QVMenu* close = dynamic_cast<QVMenu*>(dialog ? dialog->getChildByTag(kCloseTag) : nullptr);
    callFunc(close);
    return true;
}
