// BubMenu: the booster bar on a real play scene. What each level offers,
// the badges, the guide line given for free in level 3, the prop dialog when
// a booster has run out, pause during a shot, and re-entering the stage.
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "play/bub_menu.h"
#include "play/bub_ray.h"
#include "play/bub_run.h"
#include "play/bub_time.h"
#include "play/game_run.h"
#include "play/play_routes.h"
#include "play_fixture.h"
#include "qvcore/cipher.h"
#include "qvcore/ini.h"
#include "qvframework/geometry.h"
#include "qvframework/scene_stack.h"
#include "qvwidgets/qv_label.h"
#include "qvwidgets/qv_menu.h"

namespace {

using playtest::PlayFixture;

// The built tuning with the value of `key` replaced (key and value in GBK,
// as the game reads them).
void tuneBuilt(const std::string& key, const std::string& value) {
    playtest::serveTuning([key, value] {
        std::string text = qv_cipherDecryptD(hx::FileUtils::instance().getStringFromFile(QV_INI_DEFAULT_FILE));
        const size_t at = text.find("\n" + key + "=");
        if (at == std::string::npos) return text;
        const size_t from = at + key.size() + 2;
        return text.replace(from, text.find_first_of("\r\n", from) - from, value);
    });
}

class BubMenuTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        harness().setDrawing(false);
        // The slot table as the level-start panel writes it.
        for (int k = 0; k < 4; ++k) data().propSlot[k] = k;
        PlayRoutes& r = play_routes();
        r.propScene = [this]() -> QVScene* {
            ++props;
            return nullptr;
        };
        r.pauseScene = [this]() -> QVScene* {
            ++pauses;
            return nullptr;
        };
        r.adRequest = [this] { ++ads; };
        r.share = [this] { ++shares; };
        r.moreApps = [this] { ++moreApps; };
    }
    void TearDown() override {
        PlayFixture::TearDown();
        qv_iniClearCache();  // a test's tuning stays with it
    }

    GameRun* start(int level) {
        game = startGame(level);
        if (game) {
            bar = game->bar;
            run = game->run;
        }
        return game;
    }
    bool waitReady() {
        for (int i = 0; i < 60 * 20; ++i) {
            if (run->ready && !game->countdown) return true;
            frames(1);
        }
        return false;
    }
    void openLevels(int n) {
        for (int lv = 0; lv < n; ++lv) data().lvStar[lv] = 0;
    }
    hx::Node* badge(int tag) const { return bar->badgeLayer->getChildByTag(tag); }
    bool shown(int tag) const { return bar->button(tag) && bar->button(tag)->isVisible(); }
    void press(int tag) { bar->callFunc(bar->button(tag)); }
    // Fires one shot straight up and waits for its end.
    bool shoot() {
        const hx::Vec2 p{run->sendXY.x - 60, (run->topLineY + run->bottomLineY) / 2};
        game->ray->lastAim = p;
        if (!game->ray->touch(p) || !run->eventSend()) return false;
        return waitReady();
    }

    GameRun* game = nullptr;
    BubMenu* bar = nullptr;
    BubRun* run = nullptr;
    int props = 0, pauses = 0, ads = 0, shares = 0, moreApps = 0;
};

// The booster row stands inside the board like the artist drew it, however
// wide the screen: the walls keep their place beside the board, so the row
// must not spread with the screen onto them.
TEST_F(BubMenuTest, TheBoostersStayBetweenTheWallsOnEveryWidth) {
    openLevels(20);
    for (const hx::Size frame : {hx::Size{1024, 768}, hx::Size{1600, 1000}, hx::Size{1280, 720}}) {
        SCOPED_TRACE(testing::Message() << frame.width << "x" << frame.height);
        harness().resize(static_cast<int>(frame.width), static_cast<int>(frame.height));
        for (int k = 0; k < 4; ++k) data().propOn[k] = 0;
        ASSERT_NE(start(14), nullptr);
        const float cx = qv_vsX(0.5f), inner = run->cellW * 5.75f;
        int shownBoosters = 0;
        for (const int tag : {bar->guideTag, bar->colorTag, bar->undoTag}) {
            if (!shown(tag)) continue;
            ++shownBoosters;
            const hx::Rect box = bar->button(tag)->getBoundingBox();
            EXPECT_GE(box.minX(), cx - inner) << "tag " << tag;
            EXPECT_LE(box.maxX(), cx + inner) << "tag " << tag;
        }
        EXPECT_EQ(shownBoosters, 3);
    }
}

TEST_F(BubMenuTest, UndoIsOfferedOnceEnoughLevelsAreOpenAndAlwaysInLevelTwo) {
    struct Case {
        int level, open;
        bool offered;
        int undoNum;
    };
    const std::vector<Case> cases = {
        {2, 1, true, 1},  // the undo lesson: one free undo although only one level is open
        {5, 1, false, 0},
        {5, 3, true, 0},  // "BubMenu撤销解锁n" = 3 levels open
    };
    for (const Case& c : cases) {
        openLevels(c.open);
        data().undoNum = 7;
        ASSERT_NE(start(c.level), nullptr);
        EXPECT_EQ(bar->offers(BubMenu::kUndo), c.offered) << "level " << c.level;
        EXPECT_EQ(shown(bar->undoTag), c.offered);
        if (!c.offered) continue;
        EXPECT_EQ(data().undoNum, c.undoNum);
        EXPECT_EQ(badge(bar->undoTag)->isVisible(), c.undoNum < 1);
    }
}

TEST_F(BubMenuTest, LevelFourAlwaysOffersAtLeastThreeRainbowBalls) {
    struct Case {
        int on, num;
        int colorNum;
    };
    const std::vector<Case> cases = {
        {-1, 0, 3},  // locked: offered anyway
        {0, 5, 3},   // not bought: none of its own, raised to 3
        {1, 2, 3},
        {1, 5, 5},  // more than 3 bought: kept
    };
    for (const Case& c : cases) {
        data().propOn[2] = c.on;
        data().propNum[2] = c.num;
        ASSERT_NE(start(4), nullptr);
        EXPECT_TRUE(shown(bar->colorTag)) << c.on << "," << c.num;
        EXPECT_EQ(data().colorNum, c.colorNum);
        ASSERT_NE(bar->colorLabel, nullptr);
        EXPECT_TRUE(bar->colorLabel->isVisible());
        EXPECT_EQ(bar->colorLabel->getString(), std::to_string(c.colorNum));
        EXPECT_FALSE(badge(bar->colorTag)->isVisible());
    }
    // Elsewhere a locked rainbow ball is not offered, and one not bought shows its badge.
    data().propOn[2] = -1;
    ASSERT_NE(start(5), nullptr);
    EXPECT_FALSE(shown(bar->colorTag));
    EXPECT_FALSE(bar->colorLabel && bar->colorLabel->isVisible());
    data().propOn[2] = 0;
    data().propNum[2] = 4;
    ASSERT_NE(start(5), nullptr);
    EXPECT_EQ(data().colorNum, 0);
    EXPECT_TRUE(badge(bar->colorTag)->isVisible());
}

TEST_F(BubMenuTest, LevelThreeGivesTheGuideLineForFreeAndTheBarClosesTheGap) {
    openLevels(3);
    data().propOn[1] = 1;  // even when it was bought, level 3 starts without it
    data().propOn[2] = 0;
    ASSERT_NE(start(3), nullptr);
    EXPECT_EQ(data().propOn[1], 0);
    EXPECT_EQ(game->ray->guideLong, 0);
    ASSERT_TRUE(shown(bar->guideTag));
    EXPECT_EQ(bar->button(bar->guideTag)->getPosition(), bar->slots[0]);
    EXPECT_EQ(bar->button(bar->colorTag)->getPosition(), bar->slots[1]);
    EXPECT_EQ(bar->button(bar->undoTag)->getPosition(), bar->slots[2]);
    EXPECT_FALSE(badge(bar->guideTag)->isVisible());  // free here: no "must be bought"

    press(bar->guideTag);
    EXPECT_EQ(props, 0);
    EXPECT_EQ(data().propOn[1], 1);
    EXPECT_EQ(game->ray->guideLong, 1);
    EXPECT_EQ(run->guideUses, 1);
    EXPECT_FALSE(shown(bar->guideTag));
    EXPECT_FALSE(badge(bar->guideTag)->isVisible());
    EXPECT_EQ(bar->button(bar->colorTag)->getPosition(), bar->slots[0]);
    EXPECT_EQ(badge(bar->colorTag)->getPosition(), bar->slots[0]);
    // Each button after the guide line moves one slotStep (the slots are whole
    // points apart, so the last one need not land exactly on its neighbour's slot).
    EXPECT_EQ(bar->button(bar->undoTag)->getPosition(), (bar->slots[2] - hx::Vec2{bar->slotStep, 0}));
    // Re-entering the stage keeps the line on and the gap closed.
    bar->onExit();
    bar->onEnter();
    EXPECT_EQ(game->ray->guideLong, 1);
    EXPECT_EQ(bar->button(bar->colorTag)->getPosition(), bar->slots[0]);
}

TEST_F(BubMenuTest, ABoosterThatHasRunOutAsksThePropDialogAndLeavesTheBoard) {
    openLevels(3);
    data().propOn[2] = 0;  // rainbow offered, none left
    ASSERT_NE(start(5), nullptr);
    ASSERT_TRUE(waitReady());
    ASSERT_TRUE(shoot());  // something to undo
    ASSERT_EQ(data().undoNum, 0);
    const BubBase::Plane board = run->board;
    const int launcher = run->lines[0];
    struct Case {
        int tag;
        const char* what;
    };
    const std::vector<Case> cases = {{bar->undoTag, "undo"}, {bar->colorTag, "rainbow"}, {bar->guideTag, "guide"}};
    for (const Case& c : cases) {
        const int before = props;
        press(c.tag);
        EXPECT_EQ(props, before + 1) << c.what;
        EXPECT_EQ(data().propAsk, c.tag) << c.what;
        frames(30);
        EXPECT_EQ(run->board, board) << c.what;
        EXPECT_EQ(run->lines[0], launcher) << c.what;
        EXPECT_TRUE(run->canUndo()) << c.what;
        EXPECT_TRUE(run->ready) << c.what;
    }
    // Given an undo (as the prop dialog does), the same button undoes the shot.
    data().undoNum = 1;
    press(bar->undoTag);
    EXPECT_FALSE(run->canUndo());
    EXPECT_EQ(data().undoNum, 0);
    EXPECT_TRUE(badge(bar->undoTag)->isVisible());
}

TEST_F(BubMenuTest, PauseIsIgnoredWhileAShotIsInProgress) {
    ASSERT_NE(start(5), nullptr);
    ASSERT_TRUE(waitReady());
    const hx::Vec2 p{run->sendXY.x - 60, (run->topLineY + run->bottomLineY) / 2};
    game->ray->lastAim = p;
    ASSERT_TRUE(game->ray->touch(p));
    ASSERT_TRUE(run->eventSend());
    QVMenu* pause = bar->button(BubMenu::kPauseTag);
    harness().tap(pause->getParent()->convertToWorldSpace(pause->getPosition()));
    EXPECT_EQ(pauses, 0);
    ASSERT_TRUE(waitReady());
    harness().tap(pause->getParent()->convertToWorldSpace(pause->getPosition()));
    EXPECT_EQ(pauses, 1);
}

TEST_F(BubMenuTest, TheFixedButtonsCallTheirRoutes) {
    ASSERT_NE(start(5), nullptr);
    press(BubMenu::kMoreTag);
    press(BubMenu::kShareTag);  // the three testing switches are 0: a snapshot is shared
    EXPECT_EQ(moreApps, 1);
    EXPECT_EQ(shares, 1);
    EXPECT_EQ(data().win, 0);
}

TEST_F(BubMenuTest, TheShareCountdownSwitchLeavesTheClockNineTenthsOfASecondAndTheOfferFollows) {
    tuneBuilt("BubMenu\xb7\xd6\xcf\xed\xb5\xb9\xbc\xc6\xca\xb1", "1");  // BubMenu分享倒计时
    ASSERT_NE(start(5), nullptr);                                       // time mode
    ASSERT_TRUE(waitReady());
    ASSERT_NE(run->timer, nullptr);
    seconds(2);
    press(BubMenu::kShareTag);
    EXPECT_EQ(shares, 0);
    EXPECT_NEAR(run->timer->percent() * run->timer->totalSec / 100, 0.9f, 0.05f);
    seconds(0.8f);
    EXPECT_EQ(harness().sceneStack(), (std::vector<std::string>{"GameRun"}));
    seconds(0.2f);
    EXPECT_EQ(harness().sceneStack(), (std::vector<std::string>{"GameRun", "GameBubbleTime"}));
    EXPECT_EQ(messageBoxes(), 0);
}

TEST_F(BubMenuTest, EnteringTheStageAsksForAnAdAndTakesOverWhatADialogChanged) {
    openLevels(3);
    data().propOn[1] = 0;
    ASSERT_NE(start(5), nullptr);
    EXPECT_EQ(ads, 1);
    EXPECT_EQ(game->ray->guideLong, 0);
    EXPECT_TRUE(badge(bar->guideTag)->isVisible());
    qv_scenePush(QVScene::create());
    frames(2);
    data().propOn[1] = 1;  // bought in the dialog
    data().undoNum = 2;
    qv_scenePop();
    frames(2);
    EXPECT_EQ(ads, 2);
    EXPECT_EQ(game->ray->guideLong, 1);
    EXPECT_FALSE(shown(bar->guideTag));
    EXPECT_FALSE(badge(bar->undoTag)->isVisible());
    EXPECT_EQ(bar->button(bar->undoTag)->getPosition(), (bar->slots[2] - hx::Vec2{bar->slotStep, 0}));
}

TEST_F(BubMenuTest, StartingALevelMarksTheNextTutorialDone) {
    struct Case {
        std::vector<uint8_t> before, after;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}},
        {{1, 1, 0, 0, 0}, {1, 1, 1, 0, 0}},
        {{1, 0, 1, 0, 0}, {1, 0, 1, 0, 0}},  // two are set: entry 2, set already (the lessons come in order, so no gap arises in play)
        {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < GAME_TUTORIALS; ++k) data().tutorialDone[k] = c.before[static_cast<size_t>(k)];
        ASSERT_NE(start(5), nullptr);
        for (int k = 0; k < GAME_TUTORIALS; ++k)
            EXPECT_EQ(data().tutorialDone[k], c.after[static_cast<size_t>(k)]) << k;
    }
}

}  // namespace
