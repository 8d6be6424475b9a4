// The confirmation dialog (screens/game_exit_skip.h) opened from the level
// pages to skip a locked level: what confirming pays and opens, cancelling,
// and the hearts dialog when the hearts do not reach the cost. (The quit and
// restart variants are driven from the pause dialog in dialogs_pause_test.)
#include <gtest/gtest.h>

#include "dialogs_fixture.h"
#include "golden.h"  // Required for: golden::shotMatches (each picture against its reference)
#include "screens/game_exit_skip.h"

namespace {

class SkipTest : public dialogstest::DialogsFixture {
protected:
    void SetUp() override {
        DialogsFixture::SetUp();
        tune({{"跳关消耗心数", "2"}});
        show(namedScene("Pages"));
        data().lvStar[kLocked] = -1;
        data().lvPick = 3;
    }
    // The dialog of a variant, as its openers set it up.
    void openVariant(int askLeave, int askQuit, int skipLv) {
        data().askLeave = static_cast<uint8_t>(askLeave);
        data().askQuit = static_cast<uint8_t>(askQuit);
        data().skipLv = skipLv;
        open(GameExitSkip::createScene());
        ASSERT_EQ(stack(), "Pages,GameExitSkip");
    }
    static constexpr int kLocked = 17;
};

TEST_F(SkipTest, ConfirmingASkipOpensTheLevelWithoutStarsForTheHearts) {
    data().heart = 3;
    openVariant(1, 0, kLocked);
    EXPECT_EQ(running<GameExitSkip>()->heartCost, 2);
    EXPECT_EQ(button(GameExitSkip::kQuitTag), nullptr);
    ASSERT_TRUE(tapButton(GameExitSkip::kYesTag));
    frames(1);
    EXPECT_EQ(stack(), "LevelPages") << "the level pages take the place of the whole stack";
    EXPECT_EQ(heartAtLevelPages, 3);
    EXPECT_EQ(data().heart, 1);
    EXPECT_EQ(data().lvStar[kLocked], 0);
    EXPECT_EQ(data().skipLv, kLocked) << "left for the level pages to turn to";
    EXPECT_EQ(data().backToLv, 1);
    EXPECT_EQ(data().heartLost, 0);
    EXPECT_EQ(data().autoLv3, 0);
    const GameRecord r = stored();
    EXPECT_EQ(r.heart, 1);
    EXPECT_EQ(r.lvStar[kLocked], 0);
    EXPECT_EQ(messageBoxes(), 0);
}

TEST_F(SkipTest, CancelCloseAndBackForgetTheSkip) {
    for (int way : {GameExitSkip::kNoTag, GameExitSkip::kCloseTag, -1 /* Back */}) {
        data().heart = 3;
        openVariant(1, 0, kLocked);
        if (way < 0) pressBack();
        else ASSERT_TRUE(tapButton(way));
        frames(1);
        EXPECT_EQ(stack(), "Pages") << "way " << way;
        EXPECT_EQ(data().skipLv, -1);
        EXPECT_EQ(data().heart, 3);
        EXPECT_EQ(data().lvStar[kLocked], -1);
        EXPECT_EQ(levelPages, 0);
    }
}

TEST_F(SkipTest, EveryVariantWithoutEnoughHeartsOpensTheHeartsDialogAndChangesNothing) {
    struct Variant {
        int askLeave, askQuit, skipLv, confirmTag;
    };
    const Variant variants[] = {
        {1, 0, kLocked, GameExitSkip::kYesTag}, {1, 1, -1, GameExitSkip::kQuitTag}, {0, 0, -1, GameExitSkip::kYesTag}};
    for (const Variant& v : variants) {
        data().heart = 1;  // one below the cost
        data().lifeLack = 0;
        data().backToLv = 0;
        openVariant(v.askLeave, v.askQuit, v.skipLv);
        ASSERT_TRUE(tapButton(v.confirmTag));
        frames(1);
        EXPECT_EQ(stack(), "Pages,GameExitSkip,GameLife") << v.askLeave << v.askQuit;
        EXPECT_EQ(data().lifeLack, 1);
        EXPECT_EQ(data().heart, 1);
        EXPECT_EQ(data().lvStar[kLocked], -1);
        EXPECT_EQ(data().backToLv, 0);
        EXPECT_EQ(data().autoLv3, 0);
        EXPECT_EQ(data().skipLv, v.skipLv);
        qv_scenePopToRoot();
        frames(1);
    }
}

TEST_F(SkipTest, ARestartAfterACancelledSkipOpensNoLockedLevel) {
    data().heart = 5;
    openVariant(1, 0, kLocked);
    ASSERT_TRUE(tapButton(GameExitSkip::kNoTag));
    frames(1);
    // A restart confirmation, even with a skip somehow left over.
    openVariant(0, 0, kLocked);
    ASSERT_TRUE(tapButton(GameExitSkip::kYesTag));
    frames(1);
    EXPECT_EQ(stack(), "LevelPages");
    EXPECT_EQ(data().lvStar[kLocked], -1);
    EXPECT_EQ(data().skipLv, -1);
    EXPECT_EQ(data().autoLv3, 1);
    EXPECT_EQ(data().heart, 3);
}

TEST_F(SkipTest, Pictures) {
    harness().setDrawing(true);
    frames(1);
    openVariant(1, 0, kLocked);
    EXPECT_TRUE(golden::shotMatches(harness(), "screens/dialog_skip"));
}

}  // namespace
