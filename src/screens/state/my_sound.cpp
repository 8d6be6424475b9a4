// The screens' sounds: effects and music from "music/", and the sound button.
#include "engine/audio_engine.h"
#include "engine/file_utils.h"
#include "engine/sprite.h"
#include "qvcore/text.h"
#include "qvwidgets/sound_player.h"
#include "state/game_data.h"
#include "state/my.h"

namespace My {

namespace {

// Counted in bytes of the name alone: with the 6 bytes of "music/" a path has at most 99, and a
// longer name is cut.
constexpr size_t kMaxName = 93;

std::string musicPath(const std::string& name) { return "music/" + name.substr(0, kMaxName); }

}  // namespace

int mp3(const std::string& name, bool loop) {
    return static_cast<int>(QVPlayer::getInstance()->playEffect(musicPath(name).c_str(), loop));
}

void mp4(const std::string& name, bool loop) {
    if (!GameData::getInstance()->music) {
        QVPlayer::getInstance()->stopBackgroundMusic();
        return;
    }
    // A different name does not replace the running piece either; that one has to be stopped
    // first.
    if (hx::AudioEngine::instance().isBackgroundMusicPlaying()) return;  // the running piece stays
    QVPlayer::getInstance()->playBackgroundMusic(musicPath(name).c_str(), loop);
}

void mp2(const std::string& name) {
    // This goes to the engine directly, so the GBK path is converted and resolved here. A file
    // that is not found gives an empty path and is skipped.
    const std::string path = hx::FileUtils::instance().fullPathForFilename(qv_gbkToUtf8(musicPath(name)));
    if (!path.empty()) hx::AudioEngine::instance().preloadEffect(path);
}

void mp2(hx::Sprite* soundOffMark) {
    GameData* d = GameData::getInstance();
    // Uses the value before the flip: with sound at 1 the mark appears and sound becomes 0. Music
    // flips from its own value, and the next mp4 call acts on it.
    if (soundOffMark) soundOffMark->setVisible(d->sound != 0);
    d->sound = d->sound ? 0 : 1;
    d->music = d->music ? 0 : 1;
    mp3("button.wav", false);
}

}  // namespace My
