// GameProp: the prop dialog over the play scene.
#include "screens/game_prop.h"

#include <cstdio>  // Required for: snprintf (picture names)
#include <string>  // Required for: picture names

#include "board/qv_rand.h"          // Required for: qv_rand (the price draw)
#include "engine/sprite.h"          // Required for: the snapshot sprite
#include "engine/texture.h"         // Required for: the snapshot texture's size
#include "qvcore/log.h"             // Required for: __QVLOG
#include "qvframework/geometry.h"   // Required for: qv_gatePositionRelateTo, qv_vsAt, qv_vsWidth
#include "qvframework/snapshot.h"   // Required for: qv_snapShootTexture (the background)
#include "qvwidgets/qv_label.h"     // Required for: QVLabel
#include "qvwidgets/qv_menu.h"      // Required for: QVMenu (the buttons)
#include "qvwidgets/qv_sprite.h"    // Required for: QVSprite (the panel)
#include "screens/game_coin_gem.h"  // Required for: GameCoinGem (the lack dialog)
#include "screens/game_shop.h"      // Required for: GameShop (the shop on its gem page)
#include "state/game_data.h"        // Required for: gem, propAsk, undoNum, colorNum, propOn, propSlot, propNum
#include "state/my.h"               // Required for: My::iptr, My::fnt, My::fntStr, My::offset, My::mp3

namespace {

// Tuning keys (GBK)
constexpr const char* kIniBase =
    "\xb3\xb7\xcf\xfa_\xb2\xca\xc7\xf2_\xd5\xdb\xcf\xdf_\xcf\xfb\xba\xc4\xd7\xea\xca\xaf\xca\xfd";  // 撤销_彩球_折线_消耗钻石数
constexpr const char* kIniRand =
    "\xb3\xb7\xcf\xfa_\xb2\xca\xc7\xf2_\xd5\xdb\xcf\xdf_\xcf\xfb\xba\xc4\xd7\xea\xca\xaf\xcb\xe6\xbb\xfa\xd6\xb5";  // 撤销_彩球_折线_消耗钻石随机值
constexpr const char* kIniTags = "BubMenu\xb3\xb7\xcf\xfa_\xb2\xca\xc7\xf2_\xd5\xdb\xcf\xdf_\xcb\xf7\xd2\xfd";  // BubMenu撤销_彩球_折线_索引
constexpr const char* kIniGemFont = "Prop\xd7\xea\xca\xaf\xd7\xd6\xcc\xe5";   // Prop钻石字体
constexpr const char* kIniCostFont = "Prop\xcf\xfb\xba\xc4\xd7\xd6\xcc\xe5";  // Prop消耗字体

constexpr const char* kPriceSpot = "p7-11-p.png1";  // centre of the price, relative to the shown panel
constexpr uint8_t kVeilOpacity = 100;               // darkens the snapshot of the play scene

std::string picture(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "p7-%02d.png1", number);
    return name;
}

}  // namespace

int GameProp::drawPrice(int base, int random, unsigned r) {
    // A random part of 0 (or a broken negative one) would divide by zero: the
    // price is then the base, as with a random part of 1.
    const unsigned span = random < 1 ? 1u : static_cast<unsigned>(random);
    return base + static_cast<int>(r % span);
}

bool GameProp::init() {
    if (!hx::Layer::init()) return false;
    addBackground();
    readTuning();
    int ask = GameData::getInstance()->propAsk;
    if (ask < 0 || ask > 2) {
        __QVLOG(__FILE__, __LINE__)("GameProp: the asked prop %d is outside 0..2; showing prop 0, buying nothing", ask);
        ask = 0;
    }
    panelPicture_ = picture(ask + 11);
    panel_ = QVSprite::create(panelPicture_);
    addChild(panel_);
    gemPrice = drawPrice(propBase[ask], propRand[ask], qv_rand());
    addButtons();
    return true;
}

QVScene* GameProp::getQVScene() { return dynamic_cast<QVScene*>(getParent()); }

void GameProp::addBackground() { My::snapBackdrop(this, -1, kVeilOpacity); }

void GameProp::readTuning() {
    My::iptr(propBase, 3, kIniBase);
    My::iptr(propRand, 3, kIniRand);
    int tags[3] = {0, 1, 2};
    My::iptr(tags, 3, kIniTags);
    undoTag = tags[0];
    colorTag = tags[1];
    guideTag = tags[2];
}

void GameProp::addButtons() {
    for (int t = 0; t < 3; ++t) {
        const std::string name = picture(t + 8);
        QVMenu* button = QVMenu::createWithImage(name);
        button->setMenuCallback([this](QVMenu* m) { callFunc(m); });
        qv_gatePositionRelateTo(panelPicture_, panel_, name, button);
        addChild(button, 0, t);
        if (t == kShopTag) {
            gemLabel = My::fnt(My::IFnt(kIniGemFont), {0, 0});
            My::offset(gemLabel, button->getPosition());
            My::fntStr(gemLabel, GameData::getInstance()->gem);
            addChild(gemLabel, 1);
        } else if (t == kBuyTag) {
            const My::IFnt style(kIniCostFont);
            priceLabel = My::fnt(style, {0, 0});
            My::fntStr(priceLabel, gemPrice);
            priceLabel->setAnchorPoint({0.5f, 0.5f});
            priceLabel->setPosition(qv_gatePositionRelateTo(panelPicture_, panel_, kPriceSpot, nullptr));
            My::offset(priceLabel, style.offset);
            addChild(priceLabel, 1);
        }
    }
}

void GameProp::onEnter() {
    hx::Layer::onEnter();
    if (gemLabel)
        My::fntStr(gemLabel, GameData::getInstance()->gem);  // the shop or the lack dialog may have changed it
}

void GameProp::callFunc(QVMenu* menu) {
    My::mp3("button.wav", false);
    if (!menu) return;
    switch (menu->getTag()) {
        case kShopTag:
            GameData::getInstance()->shopPage = 1;
            qv_scenePush(GameShop::createScene());
            break;
        case kCloseTag: qv_scenePop(); break;
        case kBuyTag: buy(); break;
        default: break;
    }
}

bool GameProp::onBackQV() {
    My::mp3("button.wav", false);
    qv_scenePop();
    return true;
}

void GameProp::buy() {
    GameData* d = GameData::getInstance();
    const int ask = d->propAsk;
    if (ask == undoTag) {
        if (d->undoNum > 0 || !pay()) return;
        d->undoNum += 1;
    } else if (ask == colorTag) {
        if (d->colorNum > 0 || !pay()) return;
        d->colorNum += d->propNum[d->boosterSlot(2)];  // the rainbow balls
    } else if (ask == guideTag) {
        int& guideOn = d->propOn[d->boosterSlot(1)];  // the guide line
        if (guideOn > 0 || !pay()) return;
        guideOn = 1;  // stays on for the rest of the game
    }
}

bool GameProp::pay() {
    GameData* d = GameData::getInstance();
    if (d->gem < gemPrice) {
        d->coinLack = 0;  // the lack dialog about gems
        qv_scenePush(GameCoinGem::createScene());
        return false;
    }
    d->gem -= gemPrice;
    My::fntStr(gemLabel, d->gem);
    return true;
}
