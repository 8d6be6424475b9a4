// GamePause: the pause dialog over the play scene.
#include "screens/game_pause.h"

#include <cstdio>  // Required for: snprintf (picture names)
#include <string>  // Required for: picture names

#include "engine/sprite.h"           // Required for: the snapshot sprite
#include "engine/texture.h"          // Required for: the snapshot texture's size
#include "qvcore/log.h"              // Required for: __QVLOG
#include "qvframework/geometry.h"    // Required for: qv_gatePositionRelateTo, qv_vsAt, qv_vsWidth
#include "qvframework/snapshot.h"    // Required for: qv_snapShootTexture (the background)
#include "qvwidgets/qv_menu.h"       // Required for: QVMenu (the buttons)
#include "qvwidgets/qv_sprite.h"     // Required for: QVSprite (panel, title)
#include "screens/game_exit_skip.h"  // Required for: GameExitSkip (the quit and restart confirmations)
#include "state/game_data.h"         // Required for: sound, askLeave, askQuit
#include "state/my.h"                // Required for: My::pop2, My::pop3, My::mp2, My::mp3, My::mp4

namespace {

constexpr const char* kPanel = "p13-01.png1";  // every other piece is placed relative to it
constexpr uint8_t kVeilOpacity = 100;          // darkens the snapshot of the play scene

std::string picture(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "p13-%02d.png1", number);
    return name;
}

}  // namespace

bool GamePause::init() {
    if (!hx::Layer::init()) return false;
    addBackground();
    dialog = hx::Layer::create();
    addChild(dialog);
    QVSprite* panel = QVSprite::create(kPanel);
    dialog->addChild(panel);
    QVSprite* title = QVSprite::create(picture(2));
    qv_gatePositionRelateTo(kPanel, panel, picture(2), title);
    dialog->addChild(title);
    addButtons(panel);
    My::pop2(dialog, 0, 10);
    return true;
}

QVScene* GamePause::getQVScene() { return dynamic_cast<QVScene*>(getParent()); }

void GamePause::addBackground() { My::snapBackdrop(this, 0, kVeilOpacity); }

void GamePause::addButtons(hx::Node* panel) {
    for (int t = kQuitTag; t <= kCloseTag; ++t) {
        const std::string name = picture(t + 3);
        QVMenu* button = QVMenu::createWithImage(name);
        button->setMenuCallback([this](QVMenu* m) { callFunc(m); });
        qv_gatePositionRelateTo(kPanel, panel, name, button);
        if (t == kCloseTag) {
            addChild(button, 0, t);  // outside the dialog layer: it pops in on its own
            My::pop3(button, 0.1f, 10);
        } else {
            dialog->addChild(button, 0, t);
        }
        if (t == kSoundMarkTag) {
            soundMark = button;
            soundMark->setVisible(GameData::getInstance()->sound == 0);
        }
    }
}

void GamePause::callFunc(QVMenu* menu) {
    if (!menu) return;
    switch (menu->getTag()) {
        case kQuitTag: confirm(true); break;
        case kRestartTag: confirm(false); break;
        case kSoundTag:
        case kSoundMarkTag:
            // The mark is a button, so its visibility is set here (as the
            // sound switch does for a mark sprite): shown when sound was on.
            if (soundMark) soundMark->setVisible(GameData::getInstance()->sound != 0);
            My::mp2(static_cast<hx::Sprite*>(nullptr));  // flips sound and music, "button.wav"
            My::mp4("run.mp3", true);                    // starts the game music, or stops it when now off
            break;
        case kResumeTag:
        case kCloseTag:
            My::mp3("button.wav", false);
            qv_scenePop();
            break;
        default: break;
    }
}

bool GamePause::onBackQV() {
    My::mp3("button.wav", false);
    qv_scenePop();
    return true;
}

void GamePause::confirm(bool quit) {
    My::mp3("button.wav", false);
    GameData* d = GameData::getInstance();
    d->askLeave = quit ? 1 : 0;
    d->askQuit = quit ? 1 : 0;
    // Replacing (not pushing) means cancelling the confirmation returns
    // straight to the game. The confirmation's background is a snapshot of
    // this dialog's last frame.
    qv_sceneReplace(GameExitSkip::createScene(), true);
}
