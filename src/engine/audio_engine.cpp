// The audio engine: SDL_mixer output, or a silent backend with the same
// bookkeeping.
//
// Effect ids and channels. An id names one playEffect() call; the voice
// table maps it to the mixer channel it started on (device backend) or to
// its own clock (silent backend). Mixer channels are reused as soon as an
// effect ends, so the table alone cannot tell whether an id still sounds:
// `owner` records, per channel, the id started on it last, and an id is alive
// only while its channel still plays and still belongs to it. That makes a
// finished id stay finished even after a later effect took its channel, and
// nothing needs the mixer's finish callback (which would run on the audio
// thread). Dead voices are swept whenever a new effect starts, so the table
// never holds more than the channels in use. The silent backend answers the
// same questions from the length of one pass: an effect has ended once the
// time it was not paused reaches that length (looping ones never end).
//
// Pitch. A pitch p plays the decoded samples resampled to frames / p frames
// (linear interpolation), so it is higher and shorter, like a tape played
// faster. Pitches are kept in 0.01 steps, and each file keeps its own cache
// of the pitches asked for; unloadEffect() drops them all.
//
// Index of this file:
//   [SECTION] Helpers
//   [SECTION] Measuring files (silent backend)
//   [SECTION] Bookkeeping
//   [SECTION] AudioEngine::State
//   [SECTION] AudioEngine: life cycle and effects
//   [SECTION] Background music
//   [SECTION] Resampling

#include "engine/audio_engine.h"

#include <SDL.h>        // Required for: SDL_InitSubSystem, SDL_LoadWAV (silent lengths), SDL_GetTicks64
#include <SDL_mixer.h>  // Required for: the output

#include <algorithm>      // Required for: std::clamp, std::search, std::min
#include <chrono>         // Required for: the silent backend's clocks
#include <climits>        // Required for: INT_MAX
#include <cmath>          // Required for: std::lround, std::llround, std::isfinite
#include <cstring>        // Required for: std::memcmp
#include <fstream>        // Required for: reading file headers
#include <map>            // Required for: voices by id, sounds by pitch
#include <string_view>    // Required for: tags inside Ogg headers
#include <unordered_map>  // Required for: sounds by path

#include "engine_log.h"

// [SECTION] Helpers

namespace hx {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kUnitPitch = 100;  // pitches are kept in hundredths
constexpr int kMinPitch = 50;
constexpr int kMaxPitch = 200;

float clamp01(float v) {
    return v > 0 ? std::min(v, 1.0f) : 0.0f;  // NaN gives 0
}

int pitchStep(float pitch) {
    if (!(pitch > 0)) return kUnitPitch;  // NaN, 0 or negative: unchanged
    return std::clamp(static_cast<int>(std::lround(pitch * kUnitPitch)), kMinPitch, kMaxPitch);
}

int mixVolume(float v) { return static_cast<int>(std::lround(clamp01(v) * MIX_MAX_VOLUME)); }

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

const char* mixError() {
    const char* e = Mix_GetError();
    return e != nullptr && *e != '\0' ? e : "unreadable or unsupported";
}

void report(const char* what, const std::string& path, const std::string& why) {
    engineLog("AudioEngine: %s \"%s\": %s", what, path.c_str(), why.c_str());
}

// [SECTION] Measuring files (silent backend)

struct Probe {
    bool ok = false;
    int64_t frames = -1;  // 44.1 kHz frames; -1 when the format is known but its length is not
    std::string why{};
};

std::vector<unsigned char> readAt(std::ifstream& in, std::streamoff from, size_t count) {
    std::vector<unsigned char> out(count);
    in.clear();
    in.seekg(from);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(count));
    out.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return out;
}

uint64_t littleEndian(const unsigned char* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

int64_t toOutputFrames(double frames, double rate) { return std::llround(frames * kAudioRate / rate); }

Probe probeWav(const std::string& path) {
    SDL_AudioSpec layout{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &layout, &buffer, &length) == nullptr) return {.why = SDL_GetError()};
    SDL_FreeWAV(buffer);
    const int frameBytes = SDL_AUDIO_BITSIZE(layout.format) / 8 * layout.channels;
    if (frameBytes <= 0 || layout.freq <= 0) return {.why = "unsupported WAV layout"};
    return {.ok = true, .frames = toOutputFrames(length / frameBytes, layout.freq)};
}

// Ogg Vorbis: the rate from the identification header, the length in samples
// from the granule position of the last page.
Probe probeOgg(std::ifstream& in, std::streamoff size) {
    const auto head = readAt(in, 0, 4096);
    static constexpr unsigned char kId[] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
    const auto id = std::search(head.begin(), head.end(), std::begin(kId), std::end(kId));
    if (id == head.end()) {  // Opus or FLAC inside Ogg: length unknown; anything else is not sound
        static constexpr std::string_view kOthers[] = {"OpusHead",
                                                       "\x7f"
                                                       "FLAC"};
        const std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
        for (std::string_view tag : kOthers)
            if (text.find(tag) != std::string_view::npos) return {.ok = true};
        return {.why = "an Ogg file without Vorbis sound"};
    }
    const size_t rateAt = static_cast<size_t>(id - head.begin()) + 12;  // after version (4) and channels (1)
    if (rateAt + 4 > head.size()) return {.why = "truncated Vorbis header"};
    const auto rate = static_cast<double>(littleEndian(&head[rateAt], 4));
    if (rate <= 0 || rate > 768000) return {.why = "bad Vorbis sample rate"};

    const std::streamoff tailFrom = std::max<std::streamoff>(0, size - 65536);
    const auto tail = readAt(in, tailFrom, static_cast<size_t>(size - tailFrom));
    for (size_t i = tail.size() >= 14 ? tail.size() - 13 : 0; i-- > 0;) {
        if (std::memcmp(&tail[i], "OggS", 4) != 0 || tail[i + 4] != 0) continue;
        const auto granule = static_cast<int64_t>(littleEndian(&tail[i + 6], 8));
        if (granule > 0) return {.ok = true, .frames = toOutputFrames(static_cast<double>(granule), rate)};
    }
    return {.why = "no Ogg page gives the length"};
}

bool isOtherSoundFormat(const std::vector<unsigned char>& h) {
    auto starts = [&](const char* tag) {
        return h.size() >= std::strlen(tag) && std::memcmp(h.data(), tag, std::strlen(tag)) == 0;
    };
    const bool mpegFrame = h.size() >= 2 && h[0] == 0xFF && (h[1] & 0xE0) == 0xE0;
    return mpegFrame || starts("ID3") || starts("fLaC") || starts("FORM") || starts("Creative Voice");
}

Probe probeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {.why = "cannot open the file"};
    const std::streamoff size = in.tellg();
    const auto head = readAt(in, 0, 16);
    if (head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(&head[8], "WAVE", 4) == 0)
        return probeWav(path);
    if (head.size() >= 5 && std::memcmp(head.data(), "OggS", 4) == 0 && head[4] == 0) return probeOgg(in, size);
    if (isOtherSoundFormat(head)) return {.ok = true};
    return {.why = "not a sound file"};
}

// [SECTION] Bookkeeping

struct ChunkFree {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }  // also halts the channels playing it
};
struct MusicFree {
    void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
};

struct Sound {
    bool ok = false;
    int64_t frames = -1;                          // 44.1 kHz frames; -1 unknown (silent backend)
    std::vector<int16_t> pcm;                     // a resampled copy's samples; its chunk points into them
    std::unique_ptr<Mix_Chunk, ChunkFree> chunk;  // declared after pcm, so freed before it
};

struct Voice {
    std::string path;
    bool loop = false;
    float gain = 1;
    bool paused = false;
    int channel = -1;   // device backend
    double length = 0;  // silent backend: seconds of one pass
    double played = 0;  // silent backend: seconds heard before `since`
    Clock::time_point since{};

    double elapsed() const { return played + (paused ? 0.0 : secondsSince(since)); }
};

struct Music {
    bool loaded = false;
    std::string path;
    bool loop = false;
    bool paused = false;
    double length = -1;  // seconds; -1 unknown
    double played = 0;   // silent backend, as in Voice
    Clock::time_point since{};
    std::unique_ptr<Mix_Music, MusicFree> mix;  // device backend

    double elapsed() const { return played + (paused ? 0.0 : secondsSince(since)); }
};

const void* gDeviceHolder = nullptr;  // the engine state that has SDL_mixer open, if any

}  // namespace

// [SECTION] AudioEngine::State

struct AudioEngine::State {
    AudioEngineConfig config;
    bool device = false;                                           // SDL_mixer is open
    int allocated = 0;                                             // mixer channels
    std::vector<int> owner;                                        // per channel: the id started on it last
    std::unordered_map<std::string, std::map<int, Sound>> sounds;  // path -> pitch step -> sound
    std::map<int, Voice> voices;
    int nextId = 1;
    float effectsVolume = 1;
    float musicVolume = 1;
    Music music;

    bool open();  // the device, with `config`
    void close();
    Sound& sound(const std::string& path, int step);
    void loadBase(const std::string& path, Sound& s);
    void makeVariant(const Sound& base, int step, Sound& s);
    bool alive(int id, const Voice& v) const;
    const Voice* liveVoice(int id) const;
    void sweep();
    int freeChannel();
    int start(const std::string& path, const Sound& s, bool loop, float pan, float gain);
    void stop(int id, const Voice& v);
    void pause(Voice& v);
    void resume(Voice& v);
    bool musicAlive() const;
};

bool AudioEngine::State::open() {
    if (gDeviceHolder != nullptr) {  // SDL_mixer has one output per process
        engineLog("AudioEngine: another engine holds the audio device; running silent");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engineLog("AudioEngine: no audio (%s); running silent", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);  // a format missing here is reported when a file needs it
    if (Mix_OpenAudioDevice(kAudioRate, AUDIO_S16SYS, kAudioChannels, config.bufferFrames, nullptr, 0) != 0) {
        engineLog("AudioEngine: cannot open the audio device (%s); running silent", SDL_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    device = true;
    gDeviceHolder = this;
    allocated = Mix_AllocateChannels(config.mixChannels);
    owner.assign(static_cast<size_t>(allocated), 0);
    Mix_VolumeMusic(mixVolume(musicVolume));
    return true;
}

void AudioEngine::State::close() {
    for (const auto& [id, v] : voices) stop(id, v);
    voices.clear();
    if (device) Mix_HaltMusic();
    music = Music{};
    sounds.clear();  // frees the chunks while the mixer still runs
    if (device) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gDeviceHolder = nullptr;
    }
    device = false;
    allocated = 0;
    owner.clear();
}

Sound& AudioEngine::State::sound(const std::string& path, int step) {
    auto& byPitch = sounds[path];
    if (auto it = byPitch.find(step); it != byPitch.end()) return it->second;
    auto base = byPitch.find(kUnitPitch);
    if (base == byPitch.end()) {
        base = byPitch.emplace(kUnitPitch, Sound{}).first;
        loadBase(path, base->second);
    }
    if (step == kUnitPitch) return base->second;
    Sound& variant = byPitch[step];  // std::map: `base` stays valid
    makeVariant(base->second, step, variant);
    return variant;
}

void AudioEngine::State::loadBase(const std::string& path, Sound& s) {
    if (!device) {
        const Probe p = probeFile(path);
        if (!p.ok) report("cannot load effect", path, p.why);
        s.ok = p.ok;
        s.frames = p.frames;
        return;
    }
    s.chunk.reset(Mix_LoadWAV(path.c_str()));
    if (!s.chunk) {
        report("cannot load effect", path, mixError());
        return;
    }
    s.ok = true;
    s.frames = s.chunk->alen / (sizeof(int16_t) * kAudioChannels);  // the device format is fixed: S16 stereo
}

void AudioEngine::State::makeVariant(const Sound& base, int step, Sound& s) {
    const float pitch = static_cast<float>(step) / kUnitPitch;
    if (!base.ok) return;  // already reported
    if (!base.chunk) {     // silent backend: the length is all there is
        s.ok = true;
        s.frames = base.frames < 0 ? -1 : static_cast<int64_t>(resampledFrames(static_cast<size_t>(base.frames), pitch));
        return;
    }
    const auto* samples = reinterpret_cast<const int16_t*>(base.chunk->abuf);
    s.pcm = resample(samples, static_cast<size_t>(base.frames), kAudioChannels, pitch);
    const size_t bytes = s.pcm.size() * sizeof(int16_t);
    if (bytes == 0 || bytes > UINT32_MAX) return;
    s.chunk.reset(Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s.pcm.data()), static_cast<Uint32>(bytes)));
    s.ok = s.chunk != nullptr;
    s.frames = static_cast<int64_t>(s.pcm.size() / kAudioChannels);
}

bool AudioEngine::State::alive(int id, const Voice& v) const {
    if (!device) return v.loop || v.elapsed() < v.length;
    const auto ch = static_cast<size_t>(v.channel);
    return v.channel >= 0 && ch < owner.size() && owner[ch] == id && Mix_Playing(v.channel) != 0;
}

const Voice* AudioEngine::State::liveVoice(int id) const {
    const auto it = voices.find(id);
    return it != voices.end() && alive(id, it->second) ? &it->second : nullptr;
}

void AudioEngine::State::sweep() {
    for (auto it = voices.begin(); it != voices.end();)
        it = alive(it->first, it->second) ? std::next(it) : voices.erase(it);
}

int AudioEngine::State::freeChannel() {
    int ch = Mix_GroupAvailable(-1);
    if (ch < 0 && allocated < config.maxMixChannels) {
        allocated = Mix_AllocateChannels(std::min(allocated * 2, config.maxMixChannels));
        owner.resize(static_cast<size_t>(allocated), 0);
        ch = Mix_GroupAvailable(-1);
    }
    return ch;
}

int AudioEngine::State::start(const std::string& path, const Sound& s, bool loop, float pan, float gain) {
    sweep();
    Voice v{.path = path, .loop = loop, .gain = clamp01(gain)};
    if (device) {
        v.channel = freeChannel();
        if (v.channel < 0) return 0;  // every channel busy: drop this one
        const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
        Mix_Volume(v.channel, mixVolume(effectsVolume * v.gain));
        Mix_SetPanning(v.channel, static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 - p))),
                       static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 + p))));
        if (Mix_PlayChannel(v.channel, s.chunk.get(), loop ? -1 : 0) < 0) {
            report("cannot play effect", path, mixError());
            return 0;
        }
        owner[static_cast<size_t>(v.channel)] = nextId;
    } else {
        if (static_cast<int>(voices.size()) >= config.maxMixChannels) return 0;
        v.length = s.frames < 0 ? 0.0 : static_cast<double>(s.frames) / kAudioRate;
        v.since = Clock::now();
    }
    const int id = nextId;
    nextId = nextId == INT_MAX ? 1 : nextId + 1;
    voices.emplace(id, std::move(v));
    return id;
}

void AudioEngine::State::stop(int id, const Voice& v) {
    if (device && alive(id, v)) Mix_HaltChannel(v.channel);
}

void AudioEngine::State::pause(Voice& v) {
    if (v.paused) return;
    // Mix_Pause keeps SDL_GetTicks() as its "paused" flag, so a pause in
    // SDL's first millisecond would be a tick count of 0 and be lost.
    if (device && SDL_GetTicks64() == 0) SDL_Delay(1);
    if (device) Mix_Pause(v.channel);
    v.played = v.elapsed();
    v.paused = true;
}

void AudioEngine::State::resume(Voice& v) {
    if (!v.paused) return;
    if (device) Mix_Resume(v.channel);
    v.paused = false;
    v.since = Clock::now();
}

bool AudioEngine::State::musicAlive() const {
    if (!music.loaded) return false;
    if (device) return Mix_PlayingMusic() != 0;
    return music.loop || music.length < 0 || music.elapsed() < music.length;
}

// [SECTION] AudioEngine: life cycle and effects

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

AudioEngine::AudioEngine() : s_(std::make_unique<State>()) {}

AudioEngine::~AudioEngine() { end(); }

bool AudioEngine::init(bool silent, const AudioEngineConfig& config) {
    end();
    s_->config = config;
    s_->config.mixChannels = std::max(1, config.mixChannels);
    s_->config.maxMixChannels = std::max(s_->config.mixChannels, config.maxMixChannels);
    s_->config.bufferFrames = std::clamp(config.bufferFrames, 256, 8192);
    return !silent && s_->open();
}

bool AudioEngine::openDevice(const AudioEngineConfig& config) {
    const bool playing = isBackgroundMusicPlaying(), paused = isBackgroundMusicPaused();
    const std::string path = s_->music.path;
    const bool loop = s_->music.loop;
    const bool heard = init(false, config);
    if (playing && playBackgroundMusic(path, loop) && paused) pauseBackgroundMusic();
    return heard;
}

void AudioEngine::end() { s_->close(); }

bool AudioEngine::isSilent() const { return !s_->device; }

bool AudioEngine::preloadEffect(const std::string& path) { return s_->sound(path, kUnitPitch).ok; }

int AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    const Sound& s = s_->sound(path, pitchStep(pitch));
    return s.ok ? s_->start(path, s, loop, pan, gain) : 0;
}

void AudioEngine::stopEffect(int id) {
    const auto it = s_->voices.find(id);
    if (it == s_->voices.end()) return;
    s_->stop(id, it->second);
    s_->voices.erase(it);
}

void AudioEngine::pauseEffect(int id) {
    if (s_->liveVoice(id) != nullptr) s_->pause(s_->voices.at(id));
}

void AudioEngine::resumeEffect(int id) {
    if (s_->liveVoice(id) != nullptr) s_->resume(s_->voices.at(id));
}

void AudioEngine::stopAllEffects() {
    for (const auto& [id, v] : s_->voices) s_->stop(id, v);
    s_->voices.clear();
}

void AudioEngine::pauseAllEffects() {
    s_->sweep();
    for (auto& [id, v] : s_->voices) s_->pause(v);
}

void AudioEngine::resumeAllEffects() {
    s_->sweep();
    for (auto& [id, v] : s_->voices) s_->resume(v);
}

void AudioEngine::unloadEffect(const std::string& path) {
    for (auto it = s_->voices.begin(); it != s_->voices.end();) {
        if (it->second.path != path) {
            ++it;
            continue;
        }
        s_->stop(it->first, it->second);
        it = s_->voices.erase(it);
    }
    s_->sounds.erase(path);
}

void AudioEngine::setEffectsVolume(float volume) {
    s_->effectsVolume = clamp01(volume);
    if (!s_->device) return;
    for (const auto& [id, v] : s_->voices)
        if (s_->alive(id, v)) Mix_Volume(v.channel, mixVolume(s_->effectsVolume * v.gain));
}

float AudioEngine::getEffectsVolume() const { return s_->effectsVolume; }

bool AudioEngine::isEffectPlaying(int id) const {
    const Voice* v = s_->liveVoice(id);
    return v != nullptr && !v->paused;
}

bool AudioEngine::isEffectPaused(int id) const {
    const Voice* v = s_->liveVoice(id);
    return v != nullptr && v->paused;
}

int64_t AudioEngine::effectFrames(const std::string& path, float pitch) {
    const Sound& s = s_->sound(path, pitchStep(pitch));
    return s.ok ? s.frames : -1;
}

double AudioEngine::effectDuration(const std::string& path, float pitch) {
    const int64_t frames = effectFrames(path, pitch);
    return frames < 0 ? -1.0 : static_cast<double>(frames) / kAudioRate;
}

// [SECTION] Background music

bool AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    stopBackgroundMusic();
    Music& m = s_->music;
    if (s_->device) {
        m.mix.reset(Mix_LoadMUS(path.c_str()));
        if (!m.mix || Mix_PlayMusic(m.mix.get(), loop ? -1 : 0) != 0) {
            report("cannot play music", path, mixError());
            m = Music{};
            return false;
        }
        const double d = Mix_MusicDuration(m.mix.get());
        m.length = d > 0 ? d : -1;
    } else {
        const Probe p = probeFile(path);
        if (!p.ok) {
            report("cannot play music", path, p.why);
            return false;
        }
        m.length = p.frames < 0 ? -1 : static_cast<double>(p.frames) / kAudioRate;
        m.since = Clock::now();
    }
    m.loaded = true;
    m.path = path;
    m.loop = loop;
    return true;
}

void AudioEngine::stopBackgroundMusic() {
    if (s_->device && s_->music.loaded) Mix_HaltMusic();
    s_->music = Music{};
}

void AudioEngine::pauseBackgroundMusic() {
    Music& m = s_->music;
    if (!s_->musicAlive() || m.paused) return;
    if (s_->device) Mix_PauseMusic();
    m.played = m.elapsed();
    m.paused = true;
}

void AudioEngine::resumeBackgroundMusic() {
    Music& m = s_->music;
    if (!s_->musicAlive() || !m.paused) return;
    if (s_->device) Mix_ResumeMusic();
    m.paused = false;
    m.since = Clock::now();
}

bool AudioEngine::isBackgroundMusicPlaying() const { return s_->musicAlive(); }

bool AudioEngine::isBackgroundMusicPaused() const { return s_->musicAlive() && s_->music.paused; }

double AudioEngine::backgroundMusicDuration() const { return s_->music.loaded ? s_->music.length : -1.0; }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    s_->musicVolume = clamp01(volume);
    if (s_->device) Mix_VolumeMusic(mixVolume(s_->musicVolume));
}

float AudioEngine::getBackgroundMusicVolume() const { return s_->musicVolume; }

// [SECTION] Resampling

size_t AudioEngine::resampledFrames(size_t frames, float pitch) {
    if (frames == 0) return 0;
    const double p = static_cast<double>(pitchStep(pitch)) / kUnitPitch;
    return std::max<size_t>(1, static_cast<size_t>(std::llround(static_cast<double>(frames) / p)));
}

std::vector<int16_t> AudioEngine::resample(const int16_t* samples, size_t frames, int channels, float pitch) {
    const size_t out = resampledFrames(frames, pitch);
    const auto ch = static_cast<size_t>(std::max(channels, 1));
    std::vector<int16_t> result(out * ch);
    const double step = out > 0 ? static_cast<double>(frames) / static_cast<double>(out) : 0.0;
    for (size_t j = 0; j < out; ++j) {
        const double pos = static_cast<double>(j) * step;
        const auto i0 = static_cast<size_t>(pos);
        const size_t i1 = std::min(i0 + 1, frames - 1);
        const double t = pos - static_cast<double>(i0);
        for (size_t c = 0; c < ch; ++c) {
            const double a = samples[i0 * ch + c];
            const double b = samples[i1 * ch + c];
            result[j * ch + c] = static_cast<int16_t>(std::lround(a + (b - a) * t));
        }
    }
    return result;
}

}  // namespace hx
