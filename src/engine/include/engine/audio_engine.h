// engine/audio_engine.h - sound effects and background music (SDL_mixer).
//
// init() opens the output at 44.1 kHz, 16-bit stereo. When that fails, or
// init(true) asks for silence (headless runs, tests), a silent backend keeps
// the same bookkeeping (ids, playing and paused states, lengths read from the
// files), so the game runs the same without sound; before init() the engine
// is silent too. Effects are decoded once per file and cached; a pitch other
// than 1 plays a resampled copy (cached per file and 0.01 pitch step), which
// is also shorter. playEffect() ids are never 0 and never reused; 0 means
// nothing plays. Volume and gain 0..1, pan -1 (left)..1, pitch 0.5..2, all
// clamped; lengths in seconds or 44.1 kHz frames. A missing or broken file is
// reported once on stderr and plays nothing. Paths: UTF-8 full paths. Silent
// lengths: WAV and Ogg Vorbis are measured; for other formats (MP3) an effect
// ends at once and music lasts until stopped.
// Dependencies: SDL2, SDL_mixer. Main thread only; end() before SDL_Quit().
//
//   auto& audio = hx::AudioEngine::instance();
//   audio.init(headless);  // false: the silent backend runs
//   int id = audio.playEffect(fu.fullPathForFilename("music/3.wav"));
//   audio.playBackgroundMusic(fu.fullPathForFilename("music/run.mp3"), true);
#pragma once

#include <cstddef>  // Required for: size_t
#include <cstdint>  // Required for: int16_t, int64_t
#include <memory>   // Required for: std::unique_ptr (the backend state)
#include <string>   // Required for: std::string
#include <vector>   // Required for: std::vector

namespace hx {

constexpr int kAudioRate = 44100;  // output frames per second
constexpr int kAudioChannels = 2;  // stereo output

struct AudioEngineConfig {
    int mixChannels = 16;      // effects that can sound at once at first
    int maxMixChannels = 128;  // grown up to this when all are busy; beyond it playEffect() returns 0
    int bufferFrames = 1024;   // device buffer (latency about bufferFrames / 44100 s)
};

class AudioEngine {
public:
    static AudioEngine& instance();  // the process-wide engine (silent until init)
    AudioEngine();                   // silent until init(); only one may have the device open at a time
    ~AudioEngine();                  // end()
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // [SECTION] Lifetime
    bool init(bool silent = false, const AudioEngineConfig& config = {});  // true when sound is heard; false: silent backend (asked for, or the device failed, with a message); ends a previous init first
    bool openDevice(const AudioEngineConfig& config = {});  // init() for an engine that ran silent so far (start-up opens the device after the first frame is on screen): the track it plays starts again from the top on the device, paused if it was; effects playing silently end. true when sound is heard
    void end();             // stops and frees everything, closes the device; the engine is silent again
    bool isSilent() const;  // true unless a device is open

    // [SECTION] Effects
    bool preloadEffect(const std::string& path);  // decodes and caches at pitch 1; false (and a message, once) when it cannot
    int playEffect(const std::string& path, bool loop = false, float pitch = 1, float pan = 0,
                   float gain = 1);              // new id, or 0 when it cannot play (bad file, every channel busy)
    void stopEffect(int id);                     // unknown or finished ids are ignored
    void pauseEffect(int id);                    // keeps its place; resumeEffect() continues it
    void resumeEffect(int id);                   // only a paused, not stopped, effect
    void stopAllEffects();                       // their ids are finished for good
    void pauseAllEffects();                      // pauses every effect that sounds
    void resumeAllEffects();                     // resumes every paused effect
    void unloadEffect(const std::string& path);  // stops its effects and frees every cached pitch of it
    void setEffectsVolume(float volume);  // 0..1 (clamped), applies to sounding effects too; effect volume = this x gain
    float getEffectsVolume() const;       // 0..1, default 1
    bool isEffectPlaying(int id) const;   // true while it sounds: started, not finished, not stopped, not paused
    bool isEffectPaused(int id) const;    // true while paused (and not stopped)
    int64_t effectFrames(const std::string& path, float pitch = 1);  // 44.1 kHz frames played at that pitch (decodes and caches); -1 when unknown or broken
    double effectDuration(const std::string& path, float pitch = 1);  // seconds, effectFrames / 44100; -1 when unknown or broken

    // [SECTION] Music
    bool playBackgroundMusic(const std::string& path, bool loop = false);  // replaces any music, starts from the top; false (and a message) when it cannot load, and the old track is stopped even then
    void stopBackgroundMusic();                                            // stops it and frees its data
    void pauseBackgroundMusic();                                           // nothing when no track plays
    void resumeBackgroundMusic();                                          // nothing unless paused
    bool isBackgroundMusicPlaying() const;  // a track is loaded and not finished; true while paused too (test isBackgroundMusicPaused)
    bool isBackgroundMusicPaused() const;         // a track is loaded and paused
    double backgroundMusicDuration() const;       // seconds of the loaded track; -1 when none or unknown
    void setBackgroundMusicVolume(float volume);  // 0..1 (clamped)
    float getBackgroundMusicVolume() const;       // 0..1, default 1

    // [SECTION] Helpers
    static size_t resampledFrames(size_t frames, float pitch);  // frames / pitch rounded (at least 1 when frames > 0); pitch taken in 0.01 steps, clamped to 0.5..2
    static std::vector<int16_t> resample(const int16_t* samples, size_t frames, int channels, float pitch);  // interleaved 16-bit samples, linear interpolation; resampledFrames() frames out

private:
    struct State;  // the bookkeeping of both backends (audio_engine.cpp)
    std::unique_ptr<State> s_;
};

}  // namespace hx
