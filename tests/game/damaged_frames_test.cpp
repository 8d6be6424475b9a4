// A level played by the automatic player with every frame drawn: the frames
// the software renderer draws only where they changed must each come out as
// the same frame drawn whole (the director's damage check draws both).
#include <gtest/gtest.h>

#include "auto_player.h"
#include "engine/director.h"
#include "play/play_routes.h"
#include "play_fixture.h"
#include "screens/screen_nav.h"

namespace {

class DamagedFrames : public playtest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        screens_installPlayRoutes();
        hx::Director::instance().setDamageCheck(true);
    }
    void TearDown() override {
        hx::Director::instance().setDamageCheck(false);
        PlayFixture::TearDown();
    }
};

TEST_F(DamagedFrames, ALevelPlayedThroughDrawsAsItsWholeFramesWould) {
    startGame(0);
    harness().step();
    AutoPlayer player(harness());
    const AutoPlayer::Outcome outcome = player.playLevel();
    ASSERT_EQ(outcome, AutoPlayer::Outcome::Won) << toString(outcome);
    harness().step(240);  // the result screen's counters
    const hx::Director::DamageCheck& check = hx::Director::instance().getDamageCheck();
    EXPECT_GT(check.partFrames, 300u) << "the countdown, the aim, the shots and the result drawn in part";
    EXPECT_EQ(check.differing, 0u) << "frames drawn in part that differ from the whole frame";
}

}  // namespace
