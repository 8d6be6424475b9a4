// The sound part of the asset builder: every effect is a clean 16-bit WAV the
// engine can measure, the music loops are MP3 files whose gapless tag gives
// back exactly a whole number of bars, and two builds give the same bytes.

#include <gtest/gtest.h>

#include <algorithm>   // Required for: std::max, std::find
#include <cmath>       // Required for: std::abs
#include <cstdint>     // Required for: uint8_t, int16_t
#include <cstring>     // Required for: std::memcmp
#include <filesystem>  // Required for: std::filesystem::exists, file_size
#include <string>
#include <vector>

#include "assets_build.h"         // Required for: assets_buildSounds
#include "engine/audio_engine.h"  // Required for: hx::AudioEngine (silent lengths)
#include "music.h"                // Required for: music_mainTheme (the loop seam)
#include "test_files.h"
#include "tools_test_support.h"  // Required for: readAll, enginetest::TempDir

namespace {

using toolstest::readAll;

std::vector<std::string> expectedWavs() {
    std::vector<std::string> names = {"nothing2play.wav"};
    for (const char* n : {"button", "send", "collision", "boom", "throw", "undo", "time", "3", "2", "1", "0",
                          "bub_time", "next", "tail", "win", "fail", "coin"})
        names.push_back(std::string("music/") + n + ".wav");
    for (int i = 1; i <= 5; ++i) names.push_back("music/remove" + std::to_string(i) + ".wav");
    for (int i = 1; i <= 7; ++i) names.push_back("music/undo" + std::to_string(i) + ".wav");
    return names;
}

using testsupport::readAll;
uint32_t le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

struct Wav {
    bool ok = false;
    std::vector<int16_t> samples;
};

// RIFF/WAVE with a PCM 16-bit mono-or-stereo 44.1 kHz fmt chunk and a data chunk.
Wav parseWav(const std::string& b) {
    Wav w;
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0 || le(b, 4, 4) + 8 != b.size())
        return w;
    bool pcm16 = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const uint32_t size = le(b, at + 4, 4);
        if (at + 8 + size > b.size()) return w;
        if (id == "fmt ") pcm16 = le(b, at + 8, 2) == 1 && le(b, at + 12, 4) == 44100 && le(b, at + 22, 2) == 16;
        if (id == "data" && pcm16) {
            for (size_t i = 0; i + 1 < size; i += 2) w.samples.push_back(static_cast<int16_t>(le(b, at + 8 + i, 2)));
            w.ok = true;
        }
        at += 8 + size + (size & 1);
    }
    return w;
}

int mp3FrameBytes(const std::string& b, size_t at) {  // MPEG-1 Layer III at 44.1 kHz; 0 when no frame starts there
    static const int kbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    if (at + 4 > b.size() || static_cast<uint8_t>(b[at]) != 0xFF || (static_cast<uint8_t>(b[at + 1]) & 0xFE) != 0xFA)
        return 0;
    const uint8_t h2 = static_cast<uint8_t>(b[at + 2]);
    if (((h2 >> 2) & 3) != 0 || kbps[h2 >> 4] == 0) return 0;
    return 144000 * kbps[h2 >> 4] / 44100 + ((h2 >> 1) & 1);
}

// PCM frames a gapless decoder gives back: audio frames x 1152 minus the Info tag's delay and padding.
long gaplessFrames(const std::string& mp3) {
    const size_t info = mp3.find("Info");
    const size_t lame = info + 120;
    if (info == std::string::npos || mp3.compare(lame, 4, "LAME") != 0) return -1;
    const auto g = [&](size_t i) { return static_cast<long>(static_cast<uint8_t>(mp3[lame + 21 + i])); };
    const long delay = g(0) << 4 | g(1) >> 4, padding = (g(1) & 0x0F) << 8 | g(2);
    long frames = 0;
    size_t at = static_cast<size_t>(mp3FrameBytes(mp3, 0));  // the tag's own frame carries no audio
    for (int n; (n = mp3FrameBytes(mp3, at)) > 0; at += static_cast<size_t>(n)) ++frames;
    if (at != mp3.size()) return -2;
    return frames * 1152 - delay - padding;
}

TEST(AssetsSounds, BuildsCleanEffectsAndLoopsDeterministically) {
    enginetest::TempDir first, second;
    std::vector<std::string> written;
    std::string error;
    ASSERT_TRUE(assets_buildSounds(AssetsContext{.sourceDir = HEXPOP_SOURCE_DIR "/assets/", .outDir = first.path(), .written = &written}, error))
        << error;
    ASSERT_TRUE(assets_buildSounds(AssetsContext{.sourceDir = HEXPOP_SOURCE_DIR "/assets/", .outDir = second.path()}, error))
        << error;

    std::vector<std::string> all = expectedWavs();
    all.push_back("music/main.mp3");
    all.push_back("music/run.mp3");
    uintmax_t total = 0;
    for (const std::string& name : all) {
        ASSERT_TRUE(std::filesystem::exists(first.path() + name)) << name;
        EXPECT_NE(std::find(written.begin(), written.end(), name), written.end()) << name << " not reported";
        const std::string bytes = readAll(first.path() + name);
        EXPECT_TRUE(bytes == readAll(second.path() + name)) << name << " differs between two builds";
        total += bytes.size();
    }
    EXPECT_EQ(written.size(), all.size());
    EXPECT_LT(total, 3u * 1024 * 1024);

    for (const std::string& name : expectedWavs()) {
        const Wav w = parseWav(readAll(first.path() + name));
        ASSERT_TRUE(w.ok) << name << " is not a 16-bit PCM 44.1 kHz WAV";
        int peak = 0;
        for (int16_t s : w.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        const double seconds = static_cast<double>(w.samples.size()) / 44100;
        EXPECT_GT(seconds, 0.01) << name;
        EXPECT_LT(seconds, 2.5) << name;
        if (name.find("remove") != std::string::npos) {
            EXPECT_LT(seconds, 0.3) << name;
        }
        EXPECT_LE(peak, 29205) << name << " peaks above -1 dBFS";  // also below 32767: nothing clips
        if (name == "nothing2play.wav") {
            EXPECT_EQ(peak, 0);
        } else {
            EXPECT_GT(peak, 3000) << name << " is nearly silent";
            EXPECT_LT(std::abs(w.samples.front()) + std::abs(w.samples.back()), 200) << name << " starts or ends with a click";
        }
    }

    hx::AudioEngine audio;
    audio.init(true);
    const size_t winFrames = parseWav(readAll(first.path() + "music/win.wav")).samples.size();
    EXPECT_NEAR(audio.effectDuration(first.path() + "music/win.wav"), static_cast<double>(winFrames) / 44100, 0.01);
    audio.end();

    // Loops: whole bars at their tempo (main 8 bars of 96 BPM, run 12 bars of 128 BPM) once a gapless decoder drops the priming.
    const long loopFrames[] = {882000, 992250};
    const char* tracks[] = {"music/main.mp3", "music/run.mp3"};
    for (int i = 0; i < 2; ++i) {
        const std::string mp3 = readAll(first.path() + tracks[i]);
        EXPECT_GT(mp3.size(), 100000u) << tracks[i];
        ASSERT_TRUE(mp3.compare(0, 3, "ID3") == 0 || mp3FrameBytes(mp3, 0) > 0) << tracks[i] << " has no MPEG frame sync";
        EXPECT_EQ(gaplessFrames(mp3), loopFrames[i]) << tracks[i];
    }
}

TEST(AssetsSounds, MusicLoopSeamIsNoLouderThanItsInside) {
    const MusicTrack t = music_mainTheme();
    ASSERT_EQ(t.left.size(), t.right.size());
    ASSERT_EQ(t.left.size(), 882000u);
    for (const SynthBuffer* ch : {&t.left, &t.right}) {
        float inside = 0;
        for (size_t i = 1; i < ch->size(); ++i) inside = std::max(inside, std::abs((*ch)[i] - (*ch)[i - 1]));
        EXPECT_LE(std::abs(ch->front() - ch->back()), inside);
        EXPECT_GT(std::abs(ch->front()) + std::abs(ch->back()), 0.0f) << "the loop starts on silence";
    }
}

}  // namespace
