// sound_player_test.cpp - QVPlayer's switches muting effects and music, on the
// silent audio backend (no sound card), at fixed 1/60 s frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/scene.h"
#include "engine_test_support.h"
#include "qvcore/text.h"
#include "qvwidgets/sound_player.h"

namespace {

constexpr float kStep = 1.0f / 60;
constexpr const char* kTick = "tick.wav";  // 0.1 s; played looped so it lasts every check

// The saved switches the predicates read (static: the player keeps its copies).
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The installed predicates read these two at the moment they are called, so a test flips a switch
// by plain assignment, without telling the player.
bool gSound = false;
bool gMusic = false;

// The player, the director and the audio engine are shared by the whole process, so each test sets
// them up afresh and puts them back afterwards.
class SoundPlayerTest : public ::testing::Test {
protected:
    hx::Director& d = hx::Director::instance();
    hx::AudioEngine& audio = hx::AudioEngine::instance();
    std::vector<std::string> savedPaths;

    void SetUp() override {
        audio.init(true);
        // Saved before the next line replaces them, so that TearDown can restore the paths for
        // other tests.
        savedPaths = hx::FileUtils::instance().searchPaths();
        hx::FileUtils::instance().setSearchPaths({std::string(HEXPOP_FIXTURES_DIR) + "/widgets"});
        // The reset also drops the player's scheduled check; the next QVPlayer::getInstance()
        // registers it again.
        d.reset();
        d.runWithScene(hx::Scene::create());
        // The switches are globals and would otherwise carry their values over from the previous
        // test.
        gSound = gMusic = false;
    }
    void TearDown() override {
        // The player outlives the test, so it is left with predicates that answer off whatever the
        // globals hold.
        QVPlayer::getInstance()->setSoundEnableFunc([] { return false; });
        QVPlayer::getInstance()->setMusicEnableFunc([] { return false; });
        audio.end();
        d.reset();
        hx::FileUtils::instance().setSearchPaths(savedPaths);
        hx::AutoreleasePool::current().drain();
    }
    // Call this before frame(): getInstance() is also what puts the check on the scheduler that
    // SetUp emptied, and without it a frame would not look at the switches.
    static QVPlayer* installSwitches() {
        QVPlayer* p = QVPlayer::getInstance();
        p->setSoundEnableFunc([] { return gSound; });
        p->setMusicEnableFunc([] { return gMusic; });
        return p;
    }
    // One pass of the main loop runs the scheduler once, and with it the player's check.
    void frame() { d.mainLoop(kStep); }
};

}  // namespace

// Runs first: the player's first check happens once per process.
TEST_F(SoundPlayerTest, FreshPlayerPlaysNothingAndItsFirstCheckStopsAll) {
    QVPlayer* p = QVPlayer::getInstance();
    // The once-only state cannot be brought back, so a repeated or reordered run skips this test
    // instead of failing it.
    if (p->hasCheckedOnce()) GTEST_SKIP() << "the player's first check already ran in this process";
    EXPECT_FALSE(p->isSoundEnable());
    EXPECT_FALSE(p->isMusicEnable());
    // An id of 0 means that nothing was started.
    EXPECT_EQ(p->playEffect(kTick, true), 0u);
    p->playBackgroundMusic(kTick, true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    // Sounds started behind the player's back are stopped by the first check.
    const std::string path = hx::FileUtils::instance().fullPathForFilename(kTick);
    // Going straight to the engine bypasses the switches. It is given the full path, looked up
    // beforehand.
    const int id = audio.playEffect(path, true);
    ASSERT_TRUE(audio.playBackgroundMusic(path, true));
    ASSERT_TRUE(audio.isEffectPlaying(id));
    frame();
    EXPECT_TRUE(p->hasCheckedOnce());
    EXPECT_FALSE(audio.isEffectPlaying(id));
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(SoundPlayerTest, SoundSwitchGatesAndMutesEffects) {
    QVPlayer* p = installSwitches();
    EXPECT_EQ(p->playEffect(kTick, true), 0u);  // off: dropped

    gSound = true;
    // This frame lets the check see the switch on before it goes off further down. The request
    // itself does not need it: GbkNamesReachTheEngineAsUtf8 plays with no frame in between.
    frame();
    const uint32_t a = p->playEffect(kTick, true);
    // The same file started twice gets two separate sounds, so stopping a must leave b playing.
    const uint32_t b = p->playEffect(kTick, true);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_TRUE(audio.isEffectPlaying(static_cast<int>(a)));
    p->stopEffect(a);
    EXPECT_FALSE(audio.isEffectPlaying(static_cast<int>(a)));
    EXPECT_TRUE(audio.isEffectPlaying(static_cast<int>(b)));

    gSound = false;  // the settings dialog only changes the saved switch
    // Changing the switch alone stops nothing; running effects last until the next check.
    EXPECT_TRUE(audio.isEffectPlaying(static_cast<int>(b)));
    frame();
    EXPECT_FALSE(audio.isEffectPlaying(static_cast<int>(b)));

    gSound = true;  // back on: nothing resumes, the next request plays
    frame();
    EXPECT_FALSE(audio.isEffectPlaying(static_cast<int>(b)));
    EXPECT_NE(p->playEffect(kTick, false), 0u);
    // The switch is on here, so this 0 comes from the missing file and not from muting.
    EXPECT_EQ(p->playEffect("missing.wav", false), 0u);  // the engine cannot play it
}

TEST_F(SoundPlayerTest, MusicSwitchGatesAndStopsTheTrack) {
    QVPlayer* p = installSwitches();
    p->playBackgroundMusic(kTick, true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());  // off: dropped

    gMusic = true;
    frame();
    p->playBackgroundMusic(kTick, true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    gMusic = false;
    frame();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());  // stopped on the next frame

    gMusic = true;
    frame();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());  // not resumed
    // A track that was stopped has to be asked for again; the player does not restart it by
    // itself.
    p->playBackgroundMusic(kTick, true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
}

TEST_F(SoundPlayerTest, SwitchesAreIndependent) {
    QVPlayer* p = installSwitches();
    gSound = gMusic = true;
    frame();
    const uint32_t id = p->playEffect(kTick, true);
    p->playBackgroundMusic(kTick, true);

    gMusic = false;  // music off leaves the effects alone
    frame();
    EXPECT_TRUE(audio.isEffectPlaying(static_cast<int>(id)));
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    gMusic = true;
    p->playBackgroundMusic(kTick, true);
    // Both switches are on and no frame follows, so the silence checked below comes from this call
    // and not from the check.
    p->stopAllMusicAndEffects();
    EXPECT_FALSE(audio.isEffectPlaying(static_cast<int>(id)));
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(SoundPlayerTest, GbkNamesReachTheEngineAsUtf8) {
    enginetest::TempDir dir;
    // The name is appended without a separator, so dir.path() has to end in one for the copy to
    // land inside the folder.
    std::filesystem::copy_file(std::string(HEXPOP_FIXTURES_DIR) + "/widgets/" + kTick, dir.path() + utf8(u8"音.wav"));
    hx::FileUtils::instance().setSearchPaths({dir.path()});
    const char* gbkName = "\xd2\xf4.wav";  // 音.wav
    // Checks the hand-written bytes against the converter, so that a typing slip in the literal is
    // not taken for a player fault.
    EXPECT_EQ(std::string(gbkName), qv_utf8ToGbk(utf8(u8"音.wav")));
    QVPlayer* p = installSwitches();
    gSound = true;
    // The file on disk has the UTF-8 name, so a non-zero id shows that the player converted the
    // GBK bytes before the lookup.
    const uint32_t id = p->playEffect(gbkName, true);
    EXPECT_NE(id, 0u);
    p->stopAllEffects();
}

TEST_F(SoundPlayerTest, CheckIsRegisteredOnceAndAgainOnANewScheduler) {
    QVPlayer* p = QVPlayer::getInstance();
    hx::Scheduler* s = d.getScheduler();
    // Counted after the first getInstance(), when the check is already registered, so five more
    // calls must leave the number unchanged.
    const size_t timers = s->timerCount();
    for (int i = 0; i < 5; ++i) QVPlayer::getInstance();
    EXPECT_EQ(s->timerCount(), timers);
    EXPECT_TRUE(s->isScheduled(QVPlayer::kScheduleKey, p));

    d.reset();  // drops every callback, as a replaced scheduler has none
    // The same scheduler object is still in use after the reset, only emptied, so s stays valid.
    EXPECT_FALSE(s->isScheduled(QVPlayer::kScheduleKey, p));
    // Called only for its side effect: getInstance() finds its check missing and registers it
    // again.
    QVPlayer::getInstance();
    EXPECT_TRUE(s->isScheduled(QVPlayer::kScheduleKey, p));
}
