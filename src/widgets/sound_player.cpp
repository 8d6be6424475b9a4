// sound_player.cpp - QVPlayer: play requests gated by the two switches, and
// the per-frame check that stops what plays when a switch turns off.
#include "qvwidgets/sound_player.h"

#include <string>  // Required for: std::string (engine paths)

#include "engine/audio_engine.h"  // Required for: hx::AudioEngine
#include "engine/director.h"      // Required for: the engine scheduler
#include "engine/file_utils.h"    // Required for: resource lookup of sound files
#include "engine/scheduler.h"     // Required for: hx::Scheduler::schedule
#include "qvcore/text.h"          // Required for: qv_gbkToUtf8 (GBK names to the engine)

namespace {

// The engine path of a GBK resource name: UTF-8, found through the search
// paths; the bare UTF-8 name when no search path holds it (the engine then
// reports it as missing).
std::string enginePath(const char* file) {
    const std::string utf8 = qv_gbkToUtf8(file ? file : "");
    const std::string full = hx::FileUtils::instance().fullPathForFilename(utf8);
    return full.empty() ? utf8 : full;
}

}  // namespace

QVPlayer* QVPlayer::getInstance() {
    static QVPlayer player;
    player.ensureScheduled();
    return &player;
}

QVPlayer::~QVPlayer() {
    if (scheduled_) hx::Director::instance().getScheduler()->unschedule(kScheduleKey, this);
}

// The check lives on the engine scheduler; a replaced or reset scheduler
// (start-up installs its own) has lost it, so it is registered again there.
void QVPlayer::ensureScheduled() {
    hx::Scheduler* scheduler = hx::Director::instance().getScheduler();
    if (scheduled_ && scheduler->isScheduled(kScheduleKey, this)) return;
    scheduler->schedule([this](float dt) { checkUpdate(dt); }, this, 0, false, kScheduleKey);
    scheduled_ = true;
}

void QVPlayer::setSoundEnableFunc(const EnableFunc& fn) { soundEnable_ = fn; }
void QVPlayer::setMusicEnableFunc(const EnableFunc& fn) { musicEnable_ = fn; }
bool QVPlayer::isSoundEnable() const { return soundEnable_ && soundEnable_(); }
bool QVPlayer::isMusicEnable() const { return musicEnable_ && musicEnable_(); }

uint32_t QVPlayer::playEffect(const char* file, bool loop) {
    if (!isSoundEnable()) return 0;
    const int id = hx::AudioEngine::instance().playEffect(enginePath(file), loop, 1.0f, 0.0f, 1.0f);
    return id > 0 ? static_cast<uint32_t>(id) : 0;
}

void QVPlayer::playBackgroundMusic(const char* file, bool loop) {
    if (!isMusicEnable()) return;
    hx::AudioEngine::instance().playBackgroundMusic(enginePath(file), loop);
}

void QVPlayer::stopEffect(uint32_t id) { hx::AudioEngine::instance().stopEffect(static_cast<int>(id)); }
void QVPlayer::stopAllEffects() { hx::AudioEngine::instance().stopAllEffects(); }
void QVPlayer::stopBackgroundMusic() { hx::AudioEngine::instance().stopBackgroundMusic(); }

void QVPlayer::stopAllMusicAndEffects() {
    stopAllEffects();
    stopBackgroundMusic();
}

// First run: take both answers and stop whatever is switched off. Later
// runs: stop only on a change from on to off.
void QVPlayer::checkUpdate(float dt) {
    (void)dt;
    const bool sound = isSoundEnable();
    const bool music = isMusicEnable();
    if (!checkedOnce_) {
        checkedOnce_ = true;
        if (!sound) stopAllEffects();
        if (!music) stopBackgroundMusic();
    } else {
        if (!sound && lastSound_) stopAllEffects();
        if (!music && lastMusic_) stopBackgroundMusic();
    }
    lastSound_ = sound;
    lastMusic_ = music;
}
