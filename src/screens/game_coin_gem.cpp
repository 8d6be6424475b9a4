// The lack dialog: which message and which shop button it shows follow
// GameData::coinLack; its shop button takes the dialog's place on the scene
// stack with the shop, so the shop's close goes back past the dialog.
#include "screens/game_coin_gem.h"

#include <string>  // Required for: picture names

#include "engine/sprite.h"         // Required for: hx::Sprite (the snapshot background)
#include "qvcore/log.h"            // Required for: __QVLOG, qv_format
#include "qvframework/geometry.h"  // Required for: qv_gatePositionRelateTo, qv_vsAt, qv_vsWidth
#include "qvframework/snapshot.h"  // Required for: qv_snapShootTexture (the screen below)
#include "qvwidgets/qv_menu.h"     // Required for: QVMenu (the buttons)
#include "qvwidgets/qv_sprite.h"   // Required for: QVSprite (the layout pictures)
#include "screens/game_shop.h"     // Required for: GameShop (the shop button)
#include "state/game_data.h"       // Required for: GameData (coinLack, shopPage)
#include "state/my.h"              // Required for: My (animations, sounds)

namespace {

constexpr const char* kPanel = "p12-01.png1";

std::string piece(int n) { return qv_format("p12-%02d.png1", n); }

}  // namespace

QVScene* GameCoinGem::getQVScene() { return dynamic_cast<QVScene*>(getScene()); }

bool GameCoinGem::init() {
    if (!hx::Layer::init()) return false;
    const bool coins = GameData::getInstance()->coinLack != 0;
    addBackground();

    dialog = hx::Layer::create();
    addChild(dialog);
    QVSprite* panel = QVSprite::create(kPanel);
    dialog->addChild(panel);

    const std::string message = piece(coins ? 5 : 3);
    dialog->addChild(QVSprite::create(message));
    qv_gatePositionRelateTo(kPanel, panel, message, dialog->getChildren().back());

    QVMenu* close = QVMenu::createWithImage(piece(2));
    close->setMenuCallback([this](QVMenu* m) { callFunc(m); });
    qv_gatePositionRelateTo(kPanel, panel, piece(2), close);
    addChild(close, 0, kCloseTag);

    QVMenu* shop = QVMenu::createWithImage(piece(coins ? 6 : 4));
    shop->setMenuCallback([this](QVMenu* m) { callFunc(m); });
    qv_gatePositionRelateTo(kPanel, panel, piece(coins ? 6 : 4), shop);
    dialog->addChild(shop, 0, kShopTag);

    My::pop2(dialog, 0, 10);
    My::pop2(close, 0.2f, 10);
    return true;
}

void GameCoinGem::addBackground() { My::snapBackdrop(this, -1, 100); }

void GameCoinGem::callFunc(QVMenu* menu) {
    My::mp3("button.wav", false);
    if (!menu || menu->getTag() == kCloseTag) {
        qv_scenePop();
        return;
    }
    GameData* gd = GameData::getInstance();
    gd->shopPage = gd->coinLack ? GameShop::kCoinPage : GameShop::kGemPage;  // 1 - coinLack
    qv_sceneReplace(GameShop::createScene(), true);
}

bool GameCoinGem::onBackQV() {
    callFunc(nullptr);
    return true;
}
