// AudioEngine on both backends: SDL_mixer on the dummy audio driver (real
// mixing, nothing heard) and the silent backend. The same bookkeeping cases
// run on each; sound files are written into a temporary folder by the tests
// (the Ogg Vorbis one is a fixture: 0.25 s, 22050 Hz, mono, 5513 frames).

#include "engine/audio_engine.h"

#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kOggFixture = std::string(HEXPOP_FIXTURES_DIR) + "/engine/audio/tone_250ms.ogg";
constexpr int64_t kOggFrames = 11026;  // 5513 frames at 22050 Hz, at 44.1 kHz

// Writes the low byte first whatever the host's byte order, as WAV requires: 0x1234 becomes 34 12.
// put32 builds on it by sending the low half first.
void put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void put32(std::ofstream& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}

// A 16-bit PCM WAV file; sample(frame, channel) gives each value.
void writeWav(
    const fs::path& path, int rate, int channels, int frames,
    const std::function<int16_t(int, int)>& sample = [](int f, int) { return static_cast<int16_t>((f * 97) % 8000); }) {
    // Sizes are computed up front, so the header is written once and needs no patching afterwards.
    // The default sample is a sawtooth from 0 to 7999. The stream closes when the function
    // returns, so the file is complete before a test hands it to the engine.
    std::ofstream out(path, std::ios::binary);
    const auto data = static_cast<uint32_t>(frames * channels * 2);
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk
    // with its header, 8 for the data chunk's header, then the samples. That makes 36 + data.
    put32(out, 36 + data);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, static_cast<uint16_t>(channels));
    put32(out, static_cast<uint32_t>(rate));
    put32(out, static_cast<uint32_t>(rate * channels * 2));
    put16(out, static_cast<uint16_t>(channels * 2));
    put16(out, 16);
    out.write("data", 4);
    put32(out, data);
    // Samples are interleaved, one value per channel for each frame, which the nesting of the two
    // loops gives.
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) put16(out, static_cast<uint16_t>(sample(f, c)));
}

void writeBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Polls every 2 ms and gives up after the limit. The clock is looked at only after done() has
// failed, so the condition is tried at least once, and one that turns true during the last sleep
// still counts as success.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A temporary folder with the test sounds; the engine is ended afterwards.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);           // never a sound card, even outside ctest
        writeWav(dir_ / "long.wav", 22050, 1, 22050 * 3);  // 3 s: outlives every check
        writeWav(dir_ / "short.wav", 22050, 1, 1102);      // 0.05 s
        writeWav(dir_ / "tenth.wav", 22050, 1, 2205);      // 0.1 s, 4410 frames at 44.1 kHz
    }
    // The engine is a singleton, so sounds and backend would otherwise last into the next test. It
    // is ended here, before the fixture's members are destroyed and the temporary folder goes with
    // them.
    void TearDown() override { engine().end(); }
    static hx::AudioEngine& engine() { return hx::AudioEngine::instance(); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Must stay declared before dir_, whose initialiser reads it; members are initialised in order
    // of declaration.
    testsupport::TempDir temp_;
    fs::path dir_ = temp_.path();
};

// The same cases on the silent backend and on the mixer with the dummy driver.
class AudioBackendTest : public AudioTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        const bool silent = GetParam();
        // init returns whether the device is in use, so false is the expected answer for the
        // silent backend and not an error.
        ASSERT_EQ(engine().init(silent), !silent);
        ASSERT_EQ(engine().isSilent(), silent);
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, AudioBackendTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Silent" : "Device"; });

TEST_P(AudioBackendTest, IdsAreNonZeroAndNeverRepeat) {
    std::set<int> ids;
    for (int round = 0; round < 2; ++round) {
        // Two rounds of five effects, looping so that none ends by itself. The set drops
        // duplicates, so a size of 10 proves that the ids differ within a session and across end()
        // and init().
        for (int i = 0; i < 5; ++i) ids.insert(engine().playEffect(path(i % 2 ? "long.wav" : "short.wav"), true));
        engine().stopAllEffects();
        engine().end();  // a new session must not hand out old ids again
        engine().init(GetParam());
    }
    EXPECT_EQ(ids.size(), 10u);
    EXPECT_EQ(ids.count(0), 0u);
}

TEST_P(AudioBackendTest, StopAndPauseBookkeeping) {
    const int a = engine().playEffect(path("long.wav"));
    const int b = engine().playEffect(path("long.wav"), true);
    ASSERT_NE(a, 0);
    EXPECT_TRUE(engine().isEffectPlaying(a));
    EXPECT_FALSE(engine().isEffectPaused(a));

    engine().pauseEffect(a);
    EXPECT_FALSE(engine().isEffectPlaying(a));
    EXPECT_TRUE(engine().isEffectPaused(a));
    EXPECT_TRUE(engine().isEffectPlaying(b));
    engine().resumeEffect(a);
    EXPECT_TRUE(engine().isEffectPlaying(a));

    engine().stopEffect(a);
    EXPECT_FALSE(engine().isEffectPlaying(a));
    EXPECT_FALSE(engine().isEffectPaused(a));
    engine().resumeEffect(a);  // a stopped id stays stopped
    EXPECT_FALSE(engine().isEffectPlaying(a));

    engine().pauseAllEffects();
    EXPECT_TRUE(engine().isEffectPaused(b));
    engine().resumeAllEffects();
    EXPECT_TRUE(engine().isEffectPlaying(b));
    // 0 is what playEffect returns on failure, so callers may well pass it on to these methods.
    for (int unknown : {0, -1, 99999}) {  // ignored, no crash
        engine().stopEffect(unknown);
        engine().pauseEffect(unknown);
        engine().resumeEffect(unknown);
        EXPECT_FALSE(engine().isEffectPlaying(unknown));
    }
    engine().stopAllEffects();
    EXPECT_FALSE(engine().isEffectPlaying(b));
}

TEST_P(AudioBackendTest, AnEffectEndsAfterItsLengthButNotWhilePaused) {
    const int once = engine().playEffect(path("short.wav"));
    const int paused = engine().playEffect(path("short.wav"));
    const int looped = engine().playEffect(path("short.wav"), true);
    engine().pauseEffect(paused);
    EXPECT_TRUE(waitFor([&] { return !engine().isEffectPlaying(once); }));
    // If paused time counted, the 0.05 s effect would be over by now. It may end only after the
    // resume below, while the looping one outlives both.
    std::this_thread::sleep_for(100ms);  // twice the file's length
    EXPECT_TRUE(engine().isEffectPaused(paused));
    EXPECT_TRUE(engine().isEffectPlaying(looped));
    engine().resumeEffect(paused);
    EXPECT_TRUE(waitFor([&] { return !engine().isEffectPlaying(paused); }));
    EXPECT_TRUE(engine().isEffectPlaying(looped));
}

TEST_P(AudioBackendTest, BrokenFilesGiveZeroAndOneMessage) {
    writeBytes(dir_ / "garbage.wav", "this is not a sound at all");
    writeBytes(dir_ / "garbage.ogg", "OggS but nothing after it");
    writeBytes(dir_ / "empty.wav", "");
    // The length is given because the zero bytes would otherwise end the string early. The 16
    // bytes stop right after the format chunk's name, so neither format nor samples follow.
    writeBytes(dir_ / "header_only.wav", std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16));
    for (const char* name : {"missing.wav", "garbage.wav", "garbage.ogg", "empty.wav", "header_only.wav"}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        // Four calls fail on the same file, yet a single message is allowed. The engine therefore
        // has to remember by path that a file is bad, including for the call with a different
        // pitch.
        EXPECT_FALSE(engine().preloadEffect(path(name)));
        EXPECT_EQ(engine().playEffect(path(name)), 0);
        EXPECT_EQ(engine().playEffect(path(name), true, 2.0f), 0);
        EXPECT_EQ(engine().effectFrames(path(name)), -1);
        const std::string err = testing::internal::GetCapturedStderr();
        const size_t first = err.find("hxengine: ");
        ASSERT_NE(first, std::string::npos) << err;
        EXPECT_NE(err.find(name), std::string::npos) << err;
        EXPECT_EQ(err.find("hxengine: ", first + 1), std::string::npos) << "reported more than once: " << err;

        // A good track is started first, to see what a failed start does to it. The music call
        // must print its own message although the effect calls have already reported this file.
        ASSERT_TRUE(engine().playBackgroundMusic(path("long.wav"), true));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(engine().playBackgroundMusic(path(name)));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("hxengine: "), std::string::npos);
        EXPECT_FALSE(engine().isBackgroundMusicPlaying());  // the old track was replaced by nothing
    }
    EXPECT_NE(engine().playEffect(path("long.wav")), 0);  // the engine still works
}

TEST_P(AudioBackendTest, PitchResamplesTheChunkLength) {
    struct Case {
        float pitch;
        int64_t frames;
    };
    // The length is 4410 frames divided by the pitch: 1.5 gives 2940 and 1.25 gives 3528. Pitch is
    // held between 0.5 and 2, so 4.0 counts as 2 (2205 frames) and 0.1 as 0.5 (8820). Zero,
    // negative values and NaN count as 1.
    const Case cases[] = {
        {1.0f, 4410}, {2.0f, 2205}, {0.5f, 8820}, {1.5f, 2940},  {1.25f, 3528},
        {4.0f, 2205}, {0.1f, 8820}, {0.0f, 4410}, {-3.0f, 4410}, {NAN, 4410},  // clamped or ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        EXPECT_EQ(engine().effectFrames(path("tenth.wav"), c.pitch), c.frames);
        EXPECT_NEAR(engine().effectDuration(path("tenth.wav"), c.pitch), static_cast<double>(c.frames) / 44100, 1e-9);
        EXPECT_NE(engine().playEffect(path("tenth.wav"), false, c.pitch), 0);
    }
}

TEST_P(AudioBackendTest, MusicStateChanges) {
    EXPECT_FALSE(engine().isBackgroundMusicPlaying());
    ASSERT_TRUE(engine().playBackgroundMusic(path("long.wav"), true));
    EXPECT_TRUE(engine().isBackgroundMusicPlaying());
    EXPECT_FALSE(engine().isBackgroundMusicPaused());
    EXPECT_NEAR(engine().backgroundMusicDuration(), 3.0, 0.01);

    engine().pauseBackgroundMusic();
    EXPECT_TRUE(engine().isBackgroundMusicPlaying());  // a paused track still counts as playing
    EXPECT_TRUE(engine().isBackgroundMusicPaused());
    engine().resumeBackgroundMusic();
    EXPECT_FALSE(engine().isBackgroundMusicPaused());

    engine().stopBackgroundMusic();
    EXPECT_FALSE(engine().isBackgroundMusicPlaying());
    EXPECT_EQ(engine().backgroundMusicDuration(), -1);
    engine().resumeBackgroundMusic();  // nothing to resume
    EXPECT_FALSE(engine().isBackgroundMusicPlaying());

    ASSERT_TRUE(engine().playBackgroundMusic(path("short.wav"), false));
    EXPECT_TRUE(waitFor([&] { return !engine().isBackgroundMusicPlaying(); }));
    ASSERT_TRUE(engine().playBackgroundMusic(kOggFixture, true));
    EXPECT_NEAR(engine().backgroundMusicDuration(), 0.25, 0.01);
    EXPECT_TRUE(engine().isBackgroundMusicPlaying());

    engine().setBackgroundMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(engine().getBackgroundMusicVolume(), 0.25f);
    engine().setBackgroundMusicVolume(7.0f);
    EXPECT_FLOAT_EQ(engine().getBackgroundMusicVolume(), 1.0f);
}

TEST_P(AudioBackendTest, UnloadStopsOnlyThatFilesEffects) {
    writeWav(dir_ / "other.wav", 22050, 1, 22050);
    const int a1 = engine().playEffect(path("long.wav"), true);
    // Played at another pitch, this effect uses resampled sound, yet it still belongs to the same
    // file. Unloading by path has to reach it as well as the one at normal pitch.
    const int a2 = engine().playEffect(path("long.wav"), true, 1.5f);
    const int b = engine().playEffect(path("other.wav"), true);
    engine().unloadEffect(path("long.wav"));
    EXPECT_FALSE(engine().isEffectPlaying(a1));
    EXPECT_FALSE(engine().isEffectPlaying(a2));
    EXPECT_TRUE(engine().isEffectPlaying(b));
    EXPECT_NE(engine().playEffect(path("long.wav")), 0);  // loads again
}

TEST_P(AudioBackendTest, ChannelsGrowToTheLimitThenRefuse) {
    // Calls init again on a running engine, now with small limits. The third and fourth effects
    // make the channels grow from 2 to 4, and the first two must survive that. The fifth is
    // refused with 0 and does not push out an older one; stopping one effect makes room again.
    engine().init(GetParam(), {.mixChannels = 2, .maxMixChannels = 4});
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(engine().playEffect(path("long.wav"), true));
    for (int id : ids) EXPECT_TRUE(engine().isEffectPlaying(id));
    EXPECT_EQ(engine().playEffect(path("long.wav"), true), 0);
    engine().stopEffect(ids[1]);
    EXPECT_NE(engine().playEffect(path("long.wav"), true), 0);
    EXPECT_TRUE(engine().isEffectPlaying(ids[0]));
}

TEST_P(AudioBackendTest, Utf8PathsPlay) {
    writeWav(dir_ / "音效 ✓.wav", 22050, 1, 22050);
    EXPECT_TRUE(engine().preloadEffect(path("音效 ✓.wav")));
    EXPECT_NE(engine().playEffect(path("音效 ✓.wav")), 0);
    EXPECT_TRUE(engine().playBackgroundMusic(path("音效 ✓.wav")));
}

TEST_P(AudioBackendTest, VolumesAreClamped) {
    struct Case {
        float in, out;
    };
    // NaN fails every comparison, so it needs its own treatment and ends as 0. For pitch it counts
    // as 1 instead.
    for (const Case& c : {Case{0.5f, 0.5f}, Case{2.0f, 1.0f}, Case{-1.0f, 0.0f}, Case{NAN, 0.0f}}) {
        engine().setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(engine().getEffectsVolume(), c.out);
    }
}

TEST_F(AudioTest, BackendsAgreeOnLengths) {
    struct Case {
        const char* name;
        int rate, channels, frames;
    };
    const Case cases[] = {{"a.wav", 8000, 1, 800}, {"b.wav", 22050, 2, 2205}, {"c.wav", 44100, 1, 1000}, {"d.wav", 48000, 2, 4800}};
    for (const Case& c : cases) writeWav(dir_ / c.name, c.rate, c.channels, c.frames);
    std::vector<int64_t> silent, device;
    // Switches the backend by calling init again, with no end() between. The results go into two
    // lists in the same order, so equal positions mean the same file.
    for (bool quiet : {true, false}) {
        engine().init(quiet);
        for (const Case& c : cases) (quiet ? silent : device).push_back(engine().effectFrames(path(c.name), 1.5f));
        (quiet ? silent : device).push_back(engine().effectFrames(kOggFixture));
    }
    ASSERT_EQ(silent.size(), device.size());
    for (size_t i = 0; i < silent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(silent[i], 0);
        // A difference of up to two frames is accepted, as the backends may round differently when
        // converting the rate. For a.wav, 800 frames at 8000 Hz are 4410 at 44.1 kHz, and pitch
        // 1.5 makes that 2940.
        EXPECT_NEAR(static_cast<double>(silent[i]), static_cast<double>(device[i]), 2.0);
    }
    EXPECT_EQ(silent.back(), kOggFrames);
}

TEST_F(AudioTest, SilentUntilInitAndWhenTheDeviceFails) {
    EXPECT_TRUE(engine().isSilent());
    EXPECT_NE(engine().playEffect(path("long.wav")), 0);  // bookkeeping works before init
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because the pointer from getenv may become invalid with the next setenv. The
    // variable is put back before the checks, so a failing one does not leave the wrong driver
    // set.
    const std::string keep = saved ? saved : "";
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    testing::internal::CaptureStderr();
    const bool heard = engine().init(false);
    const std::string err = testing::internal::GetCapturedStderr();
    ::setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    EXPECT_FALSE(heard);
    EXPECT_TRUE(engine().isSilent());
    EXPECT_NE(err.find("hxengine: "), std::string::npos);
    const int id = engine().playEffect(path("long.wav"), true);
    EXPECT_TRUE(engine().isEffectPlaying(id));
    EXPECT_EQ(engine().effectFrames(path("tenth.wav")), 4410);
}

// Start-up opens the device after the first frame: the track the first
// screen started on the silent backend goes on, as it was, on the device.
TEST_F(AudioTest, OpeningTheDeviceLaterKeepsTheTrackThatPlaysSilently) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        // Each pass begins on the silent backend and ends with end(), so the paused case starts
        // without leftovers from the playing one. The last part, below the loop, opens the device
        // with no track at all.
        engine().init(true);
        ASSERT_TRUE(engine().playBackgroundMusic(path("long.wav"), true));
        if (paused) engine().pauseBackgroundMusic();
        const int effect = engine().playEffect(path("long.wav"));
        EXPECT_TRUE(engine().openDevice());
        EXPECT_FALSE(engine().isSilent());
        EXPECT_TRUE(engine().isBackgroundMusicPlaying());
        EXPECT_EQ(engine().isBackgroundMusicPaused(), paused);
        // Asks SDL_mixer directly. Mix_PlayingMusic also reports a paused track as playing, so
        // Mix_PausedMusic is needed to tell the two cases apart.
        EXPECT_EQ(Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0, !paused) << "the mixer plays what the engine says";
        EXPECT_NEAR(engine().backgroundMusicDuration(), 3.0, 0.01);
        EXPECT_FALSE(engine().isEffectPlaying(effect)) << "effects playing silently end";
        engine().end();
    }
    engine().init(true);
    EXPECT_TRUE(engine().openDevice());
    EXPECT_FALSE(engine().isBackgroundMusicPlaying()) << "no track, none is started";
}

TEST_F(AudioTest, OnlyOneEngineHoldsTheDevice) {
    ASSERT_TRUE(engine().init(false));
    // A separate object beside the singleton. SDL_mixer keeps one device for the whole process, so
    // the second engine must fall back to silence and must not close a device it does not hold.
    hx::AudioEngine second;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(second.init(false));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("hxengine: "), std::string::npos);
    EXPECT_NE(second.playEffect(path("long.wav")), 0);  // silent, but working
    second.end();
    EXPECT_FALSE(engine().isSilent());  // the second one's end() left the first alone
    EXPECT_NE(engine().playEffect(path("long.wav")), 0);
    engine().end();
    EXPECT_TRUE(second.init(false));  // free again
}

// The mixed output of the dummy device, captured after mixing: the largest
// sample seen on each side.
struct Capture {
    // Atomic because the mixer calls take from its own thread while the test reads the values.
    // They start at 0, so each new Capture measures afresh.
    std::atomic<int> left{0}, right{0}, blocks{0};
    static void SDLCALL take(void* self, Uint8* stream, int len) {
        auto* c = static_cast<Capture*>(self);
        const auto* s = reinterpret_cast<const int16_t*>(stream);
        // len is in bytes and a sample has two, so len / 2 samples arrive as left and right pairs:
        // 4096 bytes are 1024 pairs. The bound i + 1 keeps the read of the right sample inside the
        // block.
        for (int i = 0; i + 1 < len / 2; i += 2) {
            // Widened to int before abs, since the magnitude of -32768 does not fit in 16 bits.
            // Load and store are separate steps, which is enough while this callback is the only
            // writer.
            c->left = std::max(c->left.load(), std::abs(static_cast<int>(s[i])));
            c->right = std::max(c->right.load(), std::abs(static_cast<int>(s[i + 1])));
        }
        // Counted last, so once the test sees a block in the count, that block's peaks are stored
        // too.
        ++c->blocks;
    }
};

TEST_F(AudioTest, PanAndGainShapeTheMixedOutput) {
    // A constant level gives the same peak in every block, wherever in the sound the capture
    // begins. 8000 also lies far above the limit of 1000 that separates heard from silent below.
    writeWav(dir_ / "dc.wav", 44100, 1, 44100, [](int, int) { return int16_t{8000}; });
    struct Case {
        float pan, gain;
        bool left, right;
    };
    const Case cases[] = {{0, 1, true, true}, {-1, 1, true, false}, {1, 1, false, true}, {0, 0, false, false}};
    ASSERT_TRUE(engine().init(false));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pan " << c.pan << " gain " << c.gain);
        const int id = engine().playEffect(path("dc.wav"), true, 1, c.pan, c.gain);
        ASSERT_NE(id, 0);
        Capture cap;
        Mix_SetPostMix(Capture::take, &cap);
        ASSERT_TRUE(waitFor([&] { return cap.blocks > 3; }));
        // Unhooked before cap goes out of scope at the end of this pass, because take writes
        // through the pointer to it.
        Mix_SetPostMix(nullptr, nullptr);
        engine().stopEffect(id);
        EXPECT_EQ(cap.left > 1000, c.left) << cap.left;
        EXPECT_EQ(cap.right > 1000, c.right) << cap.right;
    }
}

TEST(AudioResample, InterpolatesEachChannelLinearly) {
    std::vector<int16_t> ramp;  // left 0, 100, 200, ...; right the negatives
    for (int f = 0; f < 8; ++f)
        ramp.insert(ramp.end(), {static_cast<int16_t>(f * 100), static_cast<int16_t>(-f * 100)});
    // Pitch 2 takes every second frame, so frames 0, 2, 4 and 6 remain, with left and right kept
    // apart.
    const auto faster = hx::AudioEngine::resample(ramp.data(), 8, 2, 2.0f);
    EXPECT_EQ(faster, (std::vector<int16_t>{0, 0, 200, -200, 400, -400, 600, -600}));
    // Pitch 0.5 turns 8 frames into 16, or 32 samples. Output frame j reads source position j / 2,
    // so frame 1 lies halfway between 0 and 100 and gives 50. Frame 15 would fall at 7.5, beyond
    // the last source frame, so it repeats 700 and -700.
    const auto slower = hx::AudioEngine::resample(ramp.data(), 8, 2, 0.5f);
    ASSERT_EQ(slower.size(), 32u);
    for (int j = 0; j < 14; ++j) {
        EXPECT_EQ(slower[j * 2], j * 50) << j;
        EXPECT_EQ(slower[j * 2 + 1], -j * 50) << j;
    }
    EXPECT_EQ(slower[31], -700);  // the end holds the last sample, never reads past it
    EXPECT_TRUE(hx::AudioEngine::resample(ramp.data(), 0, 2, 1.5f).empty());
    // One frame at double speed would be half a frame; the result stays at 1, so the sound does
    // not shrink to nothing.
    EXPECT_EQ(hx::AudioEngine::resampledFrames(1, 2.0f), 1u);
}

}  // namespace
