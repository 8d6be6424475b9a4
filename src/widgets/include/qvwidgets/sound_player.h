// qvwidgets/sound_player.h - QVPlayer: the one gate between the game and the
// engine's audio module.
//
// The player does not hold "sound on" itself: at start-up the application
// hands it two predicates that read the saved sound and music switches. Every
// play request asks the matching predicate first, and a per-frame check
// (scheduled on the engine scheduler, key "__qvplayer_key", every frame) stops
// the effects or the music as soon as its predicate turns false, so a settings
// dialog only changes the saved switch. Turning a switch back on plays
// nothing by itself: the next request does. Until the predicates are
// installed nothing plays.
// File names are GBK byte strings as everywhere in the game, converted to
// UTF-8 and looked up through hx::FileUtils' search paths here.
// Dependencies: hxengine (audio_engine, director, scheduler, file_utils),
// qvcore (text). Lifetime: one instance, created on first use, until exit.
// Main thread only.
//
//   QVPlayer::getInstance()->setSoundEnableFunc([] { return GameData::getInstance()->sound != 0; });
//   QVPlayer::getInstance()->setMusicEnableFunc([] { return GameData::getInstance()->music != 0; });
//   QVPlayer::getInstance()->playEffect("music/button.wav", false);
#pragma once

#include <cstdint>     // Required for: uint32_t (effect ids)
#include <functional>  // Required for: std::function (the predicates)

class QVPlayer {
public:
    using EnableFunc = std::function<bool()>;
    static constexpr const char* kScheduleKey = "__qvplayer_key";  // key of the per-frame check

    static QVPlayer* getInstance();  // the instance; registers the per-frame check when it is not on the current scheduler

    // Switches (installed once at start-up; both answer false until then)
    void setSoundEnableFunc(const EnableFunc& fn);  // copied; an empty function counts as "off"
    void setMusicEnableFunc(const EnableFunc& fn);  // copied; an empty function counts as "off"
    bool isSoundEnable() const;                     // the sound predicate's answer now
    bool isMusicEnable() const;                     // the music predicate's answer now

    // Requests (silently dropped while the matching switch is off)
    uint32_t playEffect(const char* file, bool loop);  // GBK name; the engine's effect id, or 0 (sound off, or the engine could not play it)
    void playBackgroundMusic(const char* file, bool loop);  // GBK name; replaces any music
    void stopEffect(uint32_t id);                           // unknown or finished ids are ignored
    void stopAllEffects();                                  // every effect
    void stopBackgroundMusic();                             // stops the music and frees its data
    void stopAllMusicAndEffects();                          // effects first, then music

    void checkUpdate(float dt);                           // the per-frame check (normally called by the scheduler)
    bool hasCheckedOnce() const { return checkedOnce_; }  // the per-frame check has run at least once

    QVPlayer(const QVPlayer&) = delete;
    QVPlayer& operator=(const QVPlayer&) = delete;

private:
    QVPlayer() = default;
    ~QVPlayer();             // unregisters the per-frame check
    void ensureScheduled();  // registers the check on the current scheduler once

    EnableFunc soundEnable_ = [] { return false; };
    EnableFunc musicEnable_ = [] { return false; };
    bool scheduled_ = false;
    bool lastSound_ = false;
    bool lastMusic_ = false;
    bool checkedOnce_ = false;
};
