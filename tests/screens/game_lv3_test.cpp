// The level-start panel (screens/game_lv3.h): boosters bought and refunded
// for coins, the free gift at a booster's unlock level, the lock hint, and
// the ways out (close, start with or without a heart, the Back key). The
// random parts of amounts and prices are tuned to a single value, so every
// draw is known: add balls 2 for 40 coins, guide line 1 for 60, rainbow 1
// for 50, double 1 for 100; unlocked with 1, 8, 10 and 14 open levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/director.h"
#include "golden.h"  // Required for: golden::shotMatches (each picture against its reference)
#include "qvframework/back_key.h"
#include "qvframework/geometry.h"
#include "qvframework/scene_stack.h"
#include "qvframework/sprite_sheet.h"
#include "qvwidgets/qv_label.h"
#include "qvwidgets/qv_menu.h"
#include "screens/game_buy.h"
#include "screens/game_lv3.h"
#include "screens_fixture.h"
#include "state/game_data.h"

namespace {

// Indices into the panel's per-kind arrays and the prop arrays in data(); the comma-separated
// tuning lists below follow the same order.
constexpr int kAdd = 0, kGuide = 1, kRainbow = 2, kDouble = 3;

// Every test gets its panel from open() and works on the GameLv3 layer directly, checking its
// fields against data() and stored(). Tuning that differs from the set-up has to be changed before
// open(), since the panel draws its amounts, prices and locks as it is built.
class LevelStartPanelTest : public screenstest::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // Each list holds one entry per kind. Add balls have amount 2 at a unit price of 20, which
        // makes the 40 coins the tests expect; the other amounts are 1, so their price is the unit
        // price.
        tune({{"加球_折线_彩球_双倍_数量", "2,1,1,1"},
              {"加球_折线_彩球_双倍_数量随机值", "1,1,1,1"},
              {"加球_折线_彩球_双倍_消耗金币单价", "20,60,50,100"},
              {"加球_折线_彩球_双倍_消耗金币单价随机值", "1,1,1,1"},
              {"加球_折线_彩球_双倍_消耗金币单价随机基础值", "10"},
              {"加球_折线_彩球_双倍_解锁需要关卡数", "1,8,10,14"},
              {"加球_折线_彩球_双倍_索引", "0,1,2,3"},
              {"马上出现解锁动画", "0"}});
        // The heart clock stands still: hearts stay as each test sets them.
        GameBuy::setClock([] { return 1700000000LL; });
        // Stamped after the fixed clock is set, so both hold the same instant and no time has gone
        // by that could refill a heart.
        GameBuy::stampClock();
        harness().setDrawing(false);
        show(namedScene("Root"));
    }
    void TearDown() override {
        // The clock is set through a static call and would outlive the fixture, so it is put back
        // before the next test.
        GameBuy::setClock({});
        ScreensFixture::TearDown();
    }
    // Levels 0..n-1 open, the panel of `level` replacing the running scene and popped in.
    GameLv3* open(int openLevels, int level) {
        // Stars set by a test before open() survive: 2 stays 2, while a locked -1 is raised to 0.
        // Levels from openLevels on are locked again, so a second open() in one test may also
        // shrink the range.
        for (int lv = 0; lv < GAME_LEVELS; ++lv)
            data().lvStar[lv] = lv < openLevels ? std::max(0, data().lvStar[lv]) : -1;
        data().lvPick = level;
        QVScene* scene = GameLv3::createScene();
        qv_sceneReplace(scene, false);
        // Covers the pop-in, so buttons are in place when tapped. Any banner is already under way
        // by then.
        seconds(0.6f);
        return layerOf<GameLv3>(scene);
    }
    void tap(hx::Node* node) { ASSERT_TRUE(ScreensFixture::tap(node)) << "no button"; }
    static std::string text(const QVLabel* label) { return label ? label->getString() : "<no label>"; }
    // harness() is not callable on a const object, hence the cast; nothing is changed through it.
    std::string scene() const { return const_cast<LevelStartPanelTest*>(this)->harness().runningSceneName(); }
};

// First in the program: pictures loaded by an earlier test's harness draw
// nothing in a later one.
TEST_F(LevelStartPanelTest, Pictures) {
    harness().setDrawing(true);
    data().seedAdd = screenstest::kPictureSeedAdd;  // the flight lands on the same board every run

    data().coin = 300;
    data().lvStar[6] = 2;
    GameLv3* p = open(9, 6);
    ASSERT_NE(p, nullptr);
    tap(p->boosterButtons[kAdd]);
    seconds(1.0f);
    EXPECT_TRUE(golden::shotMatches(harness(), "screens/lv3_panel"));
    // Double needs 14 open levels and there are 9, so the tap raises the lock hint; the picture is
    // taken before it fades.
    tap(p->boosterButtons[kDouble]);
    seconds(0.2f);
    EXPECT_TRUE(golden::shotMatches(harness(), "screens/lv3_hint"));
    // Outlasts the hint, which would otherwise lie over the panel when start is tapped.
    seconds(2.0f);
    tap(p->startButton);
    seconds(0.5f);
    EXPECT_TRUE(golden::shotMatches(harness(), "screens/lv3_flight"));
    seconds(1.0f);
    ASSERT_EQ(scene(), "GameRun");

    // Rearms the gift, and the tuning below moves the add-balls unlock to 9, exactly the number of
    // open levels, so the banner appears.
    data().propFree[kAdd] = 1;
    tune({{"加球_折线_彩球_双倍_解锁需要关卡数", "9,8,10,14"}});
    open(9, 6);
    seconds(1.0f);
    EXPECT_TRUE(golden::shotMatches(harness(), "screens/lv3_banner"));
}

TEST_F(LevelStartPanelTest, DrawsLocksAndSlotsFromTheTuning) {
    GameLv3* p = open(9, 2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->openLevels, 9);
    const int prices[] = {40, 60, 50, 100};
    // A is locked, B is unlocked but not chosen, and C, seen in later tests, is chosen. With 9
    // open levels the unlocks at 1 and 8 are reached, those at 10 and 14 are not.
    const char* states[] = {"B", "B", "A", "A"};
    // propOn keeps the same split for the play scene: -1 locked, 0 available but off, 1 switched
    // on.
    const int on[] = {0, 0, -1, -1};
    for (int k = 0; k < GameLv3::kKinds; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(p->propPrice[k], prices[k]);
        EXPECT_EQ(p->getState(k), states[k]);
        EXPECT_EQ(data().propSlot[k], k);
        EXPECT_EQ(data().propOn[k], on[k]);
        EXPECT_EQ(text(p->priceLabels[k]), std::to_string(prices[k]));
        // Locked kinds still draw a price and fill their label, but it stays hidden.
        EXPECT_EQ(p->priceLabels[k]->isVisible(), k < 2) << "a locked kind shows no price";
        EXPECT_EQ(p->amountPills[k]->isVisible(), p->amountLabels[k]->isVisible()) << "no empty amount pill";
    }
    EXPECT_EQ(data().propNum[kAdd], 2);
    EXPECT_TRUE(p->amountLabels[kAdd]->isVisible());
    EXPECT_EQ(text(p->amountLabels[kAdd]), "+2");
    EXPECT_FALSE(p->amountLabels[kGuide]->isVisible()) << "an amount of 1 shows no +1";
    EXPECT_EQ(text(p->levelLabel), "3");
    EXPECT_FALSE(p->freeHere[kGuide]) << "9 open levels are past the guide line's unlock at 8";

    p->setState(kDouble, "x");
    EXPECT_EQ(p->getState(kDouble), "A") << "an unknown state shows the locked look";
    EXPECT_EQ(messageBoxes(), 0) << "every picture, font and key of the panel is there";
}

// The layout is stretched to a wide screen, the panel picture is not: every
// piece keeps its layout distance to the panel, so the cards stay inside its
// frame and the close button on its corner. A price is centred on its spot.
TEST_F(LevelStartPanelTest, PiecesKeepTheirLayoutPlaceOnThePanelOnEveryScreenShape) {
    const struct {
        const char* shape;
        float width, height;
    } screens[] = {{"16:9", 1280, 720}, {"4:3", 1024, 768}, {"20:9", 2400, 1080}};
    hx::View& view = hx::Director::instance().getView();
    // Gives the offset between two pieces as the layout has it. Comparing offsets instead of
    // positions leaves out where the panel itself lands on each screen shape.
    auto layout = [](const std::string& from, const std::string& to) {
        return qv_positionOfPng1InPack(to) - qv_positionOfPng1InPack(from);
    };
    // One unit of slack on each axis; anything more counts as misplaced.
    auto near = [](hx::Vec2 a, hx::Vec2 b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.shape);
        // The screen shape is set before open(), since the panel places its pieces while it is
        // built.
        view.setFrameSize(screen.width, screen.height);
        view.setDesignResolution(1280, 720, hx::ResolutionPolicy::NoBorder);
        qv_gateForget();
        // The gift is used up by each opening, so it is rearmed on every pass to get the "free"
        // label again.
        data().propFree[kGuide] = 1;
        GameLv3* p = open(8, 7);  // the guide line is given free: its label reads "free"
        ASSERT_NE(p, nullptr);
        const hx::Vec2 panel = p->panel->getPosition();
        const hx::Rect frame = p->panel->getBoundingBox();
        EXPECT_TRUE(near(p->closeButton->getPosition() - panel, layout("p4-01.png1", "p4-02.png1")));
        EXPECT_TRUE(near(p->startButton->getPosition() - panel, layout("p4-01.png1", "p4-03.png1")));
        for (int k = 0; k < GameLv3::kKinds; ++k) {
            SCOPED_TRACE(k);
            // The locked looks are three pictures apart: kinds 0 to 3 give p4-04, p4-07, p4-10 and
            // p4-13. Only the first two need the padding zero.
            const std::string lookA = "p4-" + std::string(k < 2 ? "0" : "") + std::to_string(3 * k + 4) + ".png1";
            EXPECT_TRUE(near(p->looks[k][0]->getPosition() - panel, layout("p4-01.png1", lookA)));
            const hx::Rect card = p->looks[k][0]->getBoundingBox();
            EXPECT_TRUE(frame.contains({card.minX(), card.minY()}) && frame.contains({card.maxX(), card.maxY()}))
                << "the card lies inside the panel's frame";
            EXPECT_EQ(p->boosterButtons[k]->getPosition(), p->looks[k][0]->getPosition());
            const hx::Rect price = p->priceLabels[k]->getBoundingBox();
            // One card's price offset serves all four kinds. The middle of the label's box is
            // compared, so a wide "free" and a short "60" must both sit centred.
            const hx::Vec2 spot = p->looks[k][0]->getPosition() + layout("p4-05.png1", "p4-05-p.png1");
            EXPECT_TRUE(near({price.midX(), price.midY()}, spot)) << text(p->priceLabels[k]) << " is centred";
        }
        EXPECT_EQ(text(p->priceLabels[kGuide]), "free");
    }
    // The view belongs to the Director singleton, so the usual shape is restored for the tests
    // that follow.
    view.setFrameSize(1280, 720);
    view.setDesignResolution(1280, 720, hx::ResolutionPolicy::NoBorder);
    qv_gateForget();
}

TEST_F(LevelStartPanelTest, BoughtForCoinsRefundedBySecondTapAndByClose) {
    data().coin = 300;
    GameLv3* p = open(3, 2);
    ASSERT_NE(p, nullptr);
    tap(p->boosterButtons[kAdd]);
    EXPECT_EQ(p->getState(kAdd), "C");
    EXPECT_EQ(data().coin, 260);
    EXPECT_EQ(text(p->heartBar->coinLabel), "260");
    EXPECT_EQ(stored().coin, 260) << "paid coins are stored at once";
    // The second tap switches C back to B and returns the full 40 coins.
    tap(p->boosterButtons[kAdd]);
    EXPECT_EQ(p->getState(kAdd), "B");
    EXPECT_EQ(data().coin, 300);
    EXPECT_EQ(text(p->heartBar->coinLabel), "300");

    tap(p->boosterButtons[kAdd]);
    EXPECT_EQ(data().coin, 260);
    // Cleared so that the 1 checked further down can only come from closing the panel.
    data().backToLv = 0;
    tap(p->closeButton);
    EXPECT_EQ(data().coin, 300) << "close refunds the paid booster";
    // Close refunds at once, but the scene changes only after a short exit. A purchase in that gap
    // would be paid for and then lost, so the buttons must already be dead.
    tap(p->boosterButtons[kAdd]);
    EXPECT_EQ(data().coin, 300) << "nothing is bought while the panel leaves";
    EXPECT_EQ(data().backToLv, 1);
    seconds(0.4f);
    EXPECT_EQ(scene(), "GameLv2");
    EXPECT_EQ(stored().coin, 300);
}

TEST_F(LevelStartPanelTest, TooFewCoinsOpenTheLackDialogOnTheCoinPage) {
    // One coin short of the price of 40, the nearest amount that must be refused.
    data().coin = 39;
    data().coinLack = 0;
    GameLv3* p = open(3, 2);
    ASSERT_NE(p, nullptr);
    tap(p->boosterButtons[kAdd]);
    frames(1);
    EXPECT_EQ(scene(), "GameCoinGem");
    EXPECT_EQ(data().coinLack, 1);
    EXPECT_EQ(data().coin, 39);
    EXPECT_EQ(p->getState(kAdd), "B");
}

TEST_F(LevelStartPanelTest, FreeOnceAtTheUnlockLevelFromTheSixthLevelOn) {
    // Levels count from zero, so 4 is the fifth and 7 the eighth. Both openings meet the unlock at
    // 8 exactly; only the level played decides.
    const struct {
        int level;
        bool free;
        const char* why;
    } cases[] = {
        {4, false, "the fifth level never gives the gift"},
        {7, true, "8 open levels and the guide line needs 8: free, with its banner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        data().propFree[kGuide] = 1;
        data().coin = 300;
        GameLv3* p = open(8, c.level);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->freeHere[kGuide], c.free);
        EXPECT_EQ(p->getState(kGuide), c.free ? "C" : "B");
        EXPECT_EQ(text(p->priceLabels[kGuide]), c.free ? "free" : "60");
        // A gift that is not given stays at 1 for a later level; one that is given drops to 0 in
        // the same opening.
        EXPECT_EQ(data().propFree[kGuide], c.free ? 0 : 1);
        EXPECT_EQ(p->bannerKind, c.free ? kGuide : -1);
        EXPECT_EQ(p->startButton->isEnabled(), !c.free) << "the banner holds the buttons";
    }
    // The free one above: deselect and select again for nothing, then close.
    GameLv3* p = open(8, 7);
    ASSERT_NE(p, nullptr);
    // propFree is still 0 from the last case and was not rearmed, so the same level count gives no
    // second gift.
    EXPECT_FALSE(p->freeHere[kGuide]) << "the second opening in the run is an ordinary booster";
    EXPECT_EQ(p->getState(kGuide), "B");

    data().propFree[kGuide] = 1;
    p = open(8, 7);
    seconds(3.0f);  // the banner has slid through
    EXPECT_TRUE(p->startButton->isEnabled());
    // The free booster starts out chosen, so the first tap puts it to B and the second back to C,
    // with no coins moving either way.
    tap(p->boosterButtons[kGuide]);
    EXPECT_EQ(p->getState(kGuide), "B");
    tap(p->boosterButtons[kGuide]);
    EXPECT_EQ(p->getState(kGuide), "C");
    tap(p->closeButton);
    EXPECT_EQ(data().coin, 300) << "a free booster costs nothing and refunds nothing";
}

// Extra balls need a ball count: on a time or moving level they are greyed,
// a tap says why and costs nothing, and the free gift due there waits for
// the next level with a ball count.
TEST_F(LevelStartPanelTest, BoosterWithoutEffectInTheModeIsNotSoldAndItsGiftWaits) {
    // The add-balls unlock moves to 6 to match the 6 open levels below, so a gift is due in each
    // case and only the play mode holds it back.
    tune({{"加球_折线_彩球_双倍_解锁需要关卡数", "6,8,10,14"}});
    const struct {
        const char* what;
        int level;
        // "-1" forces nothing and leaves the level's own mode; "0" forces time. The expected
        // playMode is 0 for time and 2 for moving.
        const char* forcedMode;
        int mode;
    } cases[] = {
        {"the sixth level is a time level", 5, "-1", 0},
        {"the seventh level is a moving level", 6, "-1", 2},
        {"a later level forced to time", 9, "0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tune({{"强制时间_计球_移动_模式", c.forcedMode}});
        data().seedAdd = 77;
        data().propFree[kAdd] = 1;
        data().coin = 300;
        GameLv3* p = open(6, c.level);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->playMode, c.mode);
        EXPECT_FALSE(p->worksHere[kAdd]);
        EXPECT_FALSE(p->freeHere[kAdd]) << "no gift where it does nothing";
        EXPECT_EQ(p->bannerKind, -1);
        // A third value beside 0 and 1: the gift was due but had no effect here, so it is kept
        // instead of used up.
        EXPECT_EQ(data().propFree[kAdd], GameLv3::kFreeWaits);
        EXPECT_FALSE(p->priceLabels[kAdd]->isVisible());
        EXPECT_FALSE(p->amountLabels[kAdd]->isVisible());
        tap(p->boosterButtons[kAdd]);
        EXPECT_EQ(data().coin, 300) << "never charged";
        // The state stays B because the kind is unlocked; worksHere alone greys it and blocks the
        // sale.
        EXPECT_EQ(p->getState(kAdd), "B");
        ASSERT_NE(p->reason, nullptr) << "a tap says why";
        seconds(p->hintDelay + p->hintFade + 0.1f);
        EXPECT_EQ(p->reason, nullptr) << "and the line fades";
        // Called directly to skip the heart's flight, because only the propOn value it leaves
        // behind matters here.
        p->goRun();
        EXPECT_EQ(data().propOn[kAdd], 0) << "not switched on for the level";
    }
    // One more level open, with a ball count: the gift that waited is given.
    tune({{"强制时间_计球_移动_模式", "1"}});
    // propFree still holds kFreeWaits from the last case. Seven open levels are past the unlock at
    // 6, so a waiting gift does not need the exact count that a fresh one does.
    GameLv3* p = open(7, 9);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->worksHere[kAdd]);
    EXPECT_TRUE(p->freeHere[kAdd]);
    EXPECT_EQ(text(p->priceLabels[kAdd]), "free");
    EXPECT_EQ(p->bannerKind, kAdd);
    EXPECT_EQ(data().propFree[kAdd], 0);
}

TEST_F(LevelStartPanelTest, LockedBoosterShowsTheFadingHintOnceAtATime) {
    GameLv3* p = open(1, 0);
    ASSERT_NE(p, nullptr);
    tap(p->boosterButtons[kDouble]);
    ASSERT_NE(p->hintButton, nullptr);
    EXPECT_EQ(p->hintButton->getParent(), p->panelLayer);
    // While hintArmed is false a locked booster raises no further hint, which keeps it to one at a
    // time.
    EXPECT_FALSE(p->hintArmed);
    p->callFunc(p->boosterButtons[kRainbow]);  // the hint covers the boosters: called, not tapped
    EXPECT_EQ(p->getState(kRainbow), "A");
    seconds(p->hintDelay + p->hintFade + 0.1f);
    EXPECT_EQ(p->hintButton, nullptr) << "faded and removed";
    EXPECT_TRUE(p->hintArmed);
    for (hx::Node* n : p->panelLayer->getChildren()) {
        // Hit areas are menus with opacity 1, practically invisible yet still there to be tapped.
        // Any other menu left in the layer would be a hint that was not removed.
        auto* m = dynamic_cast<QVMenu*>(n);
        EXPECT_TRUE(!m || m == p->startButton || m->getOpacity() == 1) << "only the start button and the hit areas stay";
    }

    tap(p->boosterButtons[kDouble]);
    ASSERT_NE(p->hintButton, nullptr);
    tap(p->hintButton);
    EXPECT_EQ(p->hintButton, nullptr) << "a tap on the hint removes it at once";
    // The two ways of going differ: fading arms the hint again, tapping it away does not, so this
    // call leaves hintButton null.
    p->callFunc(p->boosterButtons[kDouble]);
    EXPECT_EQ(p->hintButton, nullptr) << "and it is not armed again in this panel";
}

TEST_F(LevelStartPanelTest, StartWithoutAHeartOpensTheHeartsDialog) {
    data().heart = 0;
    data().lifeLack = 0;
    GameLv3* p = open(3, 2);
    ASSERT_NE(p, nullptr);
    tap(p->startButton);
    frames(1);
    EXPECT_EQ(scene(), "GameLife");
    EXPECT_EQ(data().lifeLack, 1);
    // The heart check comes before the flight, so the flying heart must not have appeared.
    EXPECT_FALSE(p->flyingHeart->isVisible());
}

TEST_F(LevelStartPanelTest, StartFliesTheHeartThenPlaysWithTheBoostersOn) {
    data().heart = 1;
    data().coin = 300;
    GameLv3* p = open(9, 3);
    ASSERT_NE(p, nullptr);
    tap(p->boosterButtons[kAdd]);
    tap(p->startButton);
    EXPECT_TRUE(p->flyingHeart->isVisible());
    // Start is disabled as soon as the flight begins, so a second tap can't start the level twice.
    EXPECT_FALSE(p->startButton->isEnabled());
    tap(p->closeButton);
    // Closing now would refund 40 coins for a booster that the level is about to use.
    EXPECT_EQ(data().coin, 260) << "close is ignored once the level starts";
    seconds(1.0f);
    EXPECT_EQ(scene(), "GameRun");
    EXPECT_EQ(data().heart, 1) << "starting a level costs no heart";
    EXPECT_EQ(data().runLv, 3);
    EXPECT_EQ(data().propOn[0], 1);
    EXPECT_EQ(data().propOn[1], 0);
    // Rainbow needs 10 open levels and there are 9, so it reaches the play scene as locked, not
    // merely off.
    EXPECT_EQ(data().propOn[2], -1);
    EXPECT_EQ(data().addBall, 2) << "the play scene hands out the bought balls";
}

TEST_F(LevelStartPanelTest, BackKeyClosesLikeTheCloseButton) {
    data().coin = 300;
    GameLv3* p = open(3, 2);
    ASSERT_NE(p, nullptr);
    tap(p->boosterButtons[kAdd]);
    // The key goes to the running scene and must report that it was handled; the refund is
    // immediate and the scene change follows after the exit.
    EXPECT_TRUE(qv_backKeyDispatch(hx::Director::instance().getRunningScene()));
    EXPECT_EQ(data().coin, 300);
    seconds(0.4f);
    EXPECT_EQ(scene(), "GameLv2");
}

}  // namespace
