// GameExitSkip: the skip, quit and restart confirmations.
#include "screens/game_exit_skip.h"

#include <cstdio>  // Required for: snprintf (picture names)
#include <string>  // Required for: picture names

#include "engine/sprite.h"         // Required for: the snapshot sprite
#include "engine/texture.h"        // Required for: the snapshot texture's size
#include "qvcore/ini.h"            // Required for: qv_iniInt
#include "qvcore/log.h"            // Required for: __QVLOG
#include "qvframework/geometry.h"  // Required for: qv_gatePositionRelateTo, qv_vsAt, qv_vsWidth
#include "qvframework/snapshot.h"  // Required for: qv_snapShootTexture (the background)
#include "qvwidgets/qv_menu.h"     // Required for: QVMenu (the buttons)
#include "qvwidgets/qv_sprite.h"   // Required for: QVSprite (panel, title)
#include "screens/game_life.h"     // Required for: GameLife (the hearts dialog)
#include "screens/screen_nav.h"    // Required for: screens_goLevelPages
#include "state/game_data.h"       // Required for: heart, lvStar, askLeave, askQuit, skipLv, ...
#include "state/my.h"              // Required for: My::pop2, My::pop3, My::mp3

namespace {

constexpr const char* kIniHeartCost = "\xcc\xf8\xb9\xd8\xcf\xfb\xba\xc4\xd0\xc4\xca\xfd";  // 跳关消耗心数
constexpr const char* kPanel = "p12-01.png1";  // the lack dialog's panel; every piece is placed relative to it
constexpr const char* kClose = "p12-02.png1";
constexpr uint8_t kVeilOpacity = 100;  // darkens the snapshot of the screen below

// Titles and confirm buttons of the variants ("p13-%02d.png1").
constexpr int kSkipTitle = 9;
constexpr int kQuitTitle = 14;
constexpr int kRestartTitle = 16;
constexpr int kYesPicture = 10;
constexpr int kNoPicture = 11;
constexpr int kQuitPicture = 15;

std::string picture(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "p13-%02d.png1", number);
    return name;
}

}  // namespace

bool GameExitSkip::init() {
    if (!hx::Layer::init()) return false;
    heartCost = qv_iniInt(kIniHeartCost);
    addBackground();
    const GameData* d = GameData::getInstance();
    const bool quit = d->askLeave && d->askQuit;
    dialog = hx::Layer::create();
    addChild(dialog);
    QVSprite* panel = QVSprite::create(kPanel);
    dialog->addChild(panel);
    My::pop3(panel, 0, 10);

    const std::string title = picture(quit ? kQuitTitle : d->askLeave ? kSkipTitle : kRestartTitle);
    QVSprite* titleSprite = QVSprite::create(title);
    qv_gatePositionRelateTo(kPanel, panel, title, titleSprite);
    dialog->addChild(titleSprite);

    QVMenu* close = QVMenu::createWithImage(kClose);
    close->setMenuCallback([this](QVMenu* m) { callFunc(m); });
    qv_gatePositionRelateTo(kPanel, panel, kClose, close);
    My::pop3(close, 0.25f, 10);
    addChild(close, 0, kCloseTag);

    if (quit) {
        addButton(dialog, panel, kQuitPicture, kQuitTag, 0.15f);
    } else {
        addButton(dialog, panel, kYesPicture, kYesTag, 0.15f);
        addButton(dialog, panel, kNoPicture, kNoTag, 0.2f);
    }
    My::pop2(dialog, 0, 10);
    return true;
}

QVScene* GameExitSkip::getQVScene() { return dynamic_cast<QVScene*>(getParent()); }

void GameExitSkip::addBackground() { My::snapBackdrop(this, 0, kVeilOpacity); }

void GameExitSkip::addButton(hx::Node* parent, hx::Node* panel, int number, int tag, float delay) {
    const std::string name = picture(number);
    QVMenu* button = QVMenu::createWithImage(name);
    button->setMenuCallback([this](QVMenu* m) { callFunc(m); });
    qv_gatePositionRelateTo(kPanel, panel, name, button);
    My::pop3(button, delay, 10);
    parent->addChild(button, 0, tag);
}

void GameExitSkip::callFunc(QVMenu* menu) {
    My::mp3("button.wav", false);
    if (!menu) return;
    switch (menu->getTag()) {
        case kCloseTag:
        case kNoTag: cancel(); break;
        case kQuitTag:
        case kYesTag: confirm(menu->getTag()); break;
        default: break;
    }
}

bool GameExitSkip::onBackQV() {
    My::mp3("button.wav", false);
    cancel();
    return true;
}

void GameExitSkip::cancel() {
    GameData::getInstance()->skipLv = -1;
    qv_scenePop();
}

void GameExitSkip::confirm(int tag) {
    GameData* d = GameData::getInstance();
    if (d->heart < heartCost) {
        d->lifeLack = 1;  // the hearts dialog in its look for lacking hearts; this dialog stays below it
        qv_scenePush(GameLife::createScene());
        return;
    }
    d->backToLv = 1;  // the level pages open on the selected level's page
    const bool skip = tag == kYesTag && d->askLeave && !d->askQuit;
    if (skip && d->skipLv >= 0 && d->skipLv < GAME_LEVELS) {
        d->lvStar[d->skipLv] = 0;  // open, without stars; the level pages turn to it
    } else {
        // Quit and restart leave the game's level: a skip left over from an
        // earlier dialog must not make the level pages open a locked level.
        d->skipLv = -1;
        if (tag == kYesTag && !d->askLeave) d->autoLv3 = 1;  // restart: lvPick's level-start panel opens by itself
    }
    d->heartLost = 0;  // the level pages play the heart loss
    // The level pages are built before the hearts are taken: their heart bar
    // shows the loss of one heart from its refresh on entry on.
    screens_goLevelPages();
    d->heart -= heartCost;
    GameData::save();
}
