// The heart clock (screens/game_buy.h), the heart bar and the hearts dialog
// (screens/game_life.h). The wall clock is replaced by a counter the test
// moves (GameBuy::setClock); 600 s per heart, 5 hearts at most, 20 gems for a
// full refill.
#include <gtest/gtest.h>

#include <string>

#include "engine/director.h"
#include "golden.h"  // Required for: golden::shotMatches (each picture against its reference)
#include "qvframework/back_key.h"
#include "qvframework/scene_stack.h"
#include "qvwidgets/qv_label.h"
#include "qvwidgets/qv_menu.h"
#include "screens/game_buy.h"
#include "screens/game_life.h"
#include "screens_fixture.h"
#include "state/game_data.h"

namespace {

constexpr long long kEpoch = 1700000000;  // the test clock's start, seconds since 1970

// Two kinds of time run side by side here: clock_ is the wall clock that earns hearts, while
// frames() and seconds() advance the engine that ticks the bar and the dialog. A test moves clock_
// first and then lets the engine run so that the change is noticed.
class HeartsTest : public screenstest::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        tune({{"加心需要秒数", "600"}, {"满心数", "5"}, {"满心消耗钻石数", "20"}});
        clock_ = kEpoch;
        // The closure holds this fixture's address, so TearDown must remove it before the fixture
        // is gone.
        GameBuy::setClock([this] { return clock_; });
        // Only the picture test needs drawing and switches it back on.
        harness().setDrawing(false);
        show(namedScene("Root"));
    }
    void TearDown() override {
        GameBuy::setClock({});
        ScreensFixture::TearDown();
    }
    // Hearts and seconds toward the next one, stamped now.
    void hearts(int heart, int heartSec) {
        data().heart = heart;
        data().heartSec = heartSec;
        // The stamp has 32 bits. The largest jump in these tests, 60,000,000 s, takes the clock to
        // about 1.76 billion, still below the limit of 2,147,483,647.
        data().heartTime = static_cast<int32_t>(clock_);
    }
    GameBuy* bar() {
        GameBuy* b = GameBuy::create(false);
        // The bar has to be in the running scene, or its scheduled ticks would not run.
        hx::Director::instance().getRunningScene()->addChild(b);
        return b;
    }
    GameLife* openLife() {
        QVScene* scene = GameLife::createScene();
        qv_scenePush(scene);
        seconds(0.5f);  // entered and popped in
        return layerOf<GameLife>(scene);
    }
    // Hides the fixture's tap, so the inner call is qualified to avoid calling itself. A failed
    // ASSERT leaves only this helper; the test goes on after it.
    void tap(QVMenu* menu) { ASSERT_TRUE(ScreensFixture::tap(menu)) << "no button"; }
    static std::string text(const QVLabel* label) { return label ? label->getString() : "<no label>"; }

    long long clock_ = 0;
};

// First in the program: pictures loaded by an earlier test's harness draw
// nothing in a later one.
TEST_F(HeartsTest, PictureOfTheHeartsDialog) {
    harness().setDrawing(true);
    // 170 s of 600 are done, so the countdown stands at 430 s, that is 07:10.
    hearts(2, 170);
    data().lifeLack = 1;
    bar();
    frames(2);
    openLife();
    seconds(0.5f);
    EXPECT_TRUE(golden::shotMatches(harness(), "screens/hearts_dialog"));
}

// The saved seconds and the elapsed time are added; each full period gives a heart and the
// remainder is kept. With 590 + 1250 = 1840 s that makes three periods and 40 s, so 560 s are
// left. The remainder is kept even when the hearts are capped at 5.
TEST_F(HeartsTest, ClockRefillsOneHeartPerPeriodUpToTheMaximum) {
    const struct {
        int heart, heartSec;
        long long after;
        int heartAfter, secAfter, left;
        const char* why;
    } cases[] = {
        {2, 0, 1250, 4, 50, 550, "two periods and 50 s: two hearts, 9:10 to the next"},
        {5, 0, 1250, 5, 50, 550, "full: the surplus is dropped, the countdown goes on"},
        {4, 590, 1250, 5, 40, 560, "three periods on a heart short of full: one counts, the rest is lost to the maximum"},
        {-1, 0, 600, 0, 0, 600, "below zero after a penalty: one heart per period as usual"},
        {2, 100, -3600, 2, 100, 500, "a clock set back gives nothing and takes nothing"},
        {2, 0, 600LL * 100000, 5, 0, 600, "a very long pause is counted at once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        hearts(c.heart, c.heartSec);
        clock_ += c.after;
        int p = 600, max = 5;
        EXPECT_EQ(GameBuy::tick(p, max), c.left);
        EXPECT_EQ(data().heart, c.heartAfter);
        EXPECT_EQ(data().heartSec, c.secAfter);
        // The stamp moves to the present on every tick, also when the clock was set back, so the
        // same stretch of time is not counted twice.
        EXPECT_EQ(data().heartTime, static_cast<int32_t>(clock_));
    }
    const GameRecord r = stored();
    EXPECT_EQ(r.heartTime, static_cast<int32_t>(clock_)) << "every tick saves";
    EXPECT_EQ(r.heart, 5);
}

TEST_F(HeartsTest, StampAtStartUpCountsNoTimeWhileTheGameWasClosed) {
    hearts(1, 30);
    clock_ += 3600;
    // Moves the stamp to now without crediting the hour. The 30 s gathered earlier survive, which
    // leaves 600 - 30 = 570.
    GameBuy::stampClock();
    int p = 600, max = 5;
    EXPECT_EQ(GameBuy::tick(p, max), 570);
    EXPECT_EQ(data().heart, 1);
}

TEST_F(HeartsTest, BarShowsHeartsAndTheCountdownAsTheClockRuns) {
    hearts(2, 0);
    GameBuy* b = bar();
    EXPECT_EQ(text(b->heartLabel), "2");
    EXPECT_EQ(text(b->timerLabel), "+1 in 10:00");
    EXPECT_EQ(text(b->coinLabel), std::to_string(data().coin));
    EXPECT_EQ(text(b->gemLabel), std::to_string(data().gem));
    // Two periods and 50 s: two more hearts, and 550 s left, shown as 09:10.
    clock_ += 1250;
    // Slightly more than one tick interval, so the bar reads the moved clock at least once.
    seconds(GameBuy::kTickSec + 0.05f);
    EXPECT_EQ(text(b->heartLabel), "4");
    EXPECT_EQ(text(b->timerLabel), "+1 in 09:10");
    EXPECT_EQ(stored().heart, 4);
    EXPECT_EQ(GameBuy::clockText(5999), "99:59");
    // A negative time is shown as zero.
    EXPECT_EQ(GameBuy::clockText(-4), "00:00");
}

// The extra heart exists only in the label, on top of the real count. The check halfway through
// makes sure that a tick saving the record meanwhile does not write the 4.
TEST_F(HeartsTest, MinusHeartShowsOneMoreForAMomentAndNeverStoresIt) {
    hearts(3, 0);
    GameBuy* b = bar();
    b->minusHeart();
    EXPECT_EQ(text(b->heartLabel), "4");
    seconds(0.5f);
    EXPECT_EQ(text(b->heartLabel), "4") << "the ticks keep showing the extra heart";
    EXPECT_EQ(stored().heart, 3) << "the record never holds it";
    seconds(0.5f);
    EXPECT_EQ(text(b->heartLabel), "3");
    EXPECT_EQ(data().heart, 3);
}

TEST_F(HeartsTest, BarButtonsOpenTheHeartsDialogAndTheShopPages) {
    GameBuy* b = bar();
    // Set to 1 beforehand, so that reading 0 later shows that the button cleared it.
    data().lifeLack = 1;
    tap(dynamic_cast<QVMenu*>(b->getChildByTag(GameBuy::kHeartTag)));
    frames(1);
    EXPECT_EQ(harness().runningSceneName(), "GameLife");
    EXPECT_EQ(data().lifeLack, 0) << "opened from the button, not for lack of hearts";
    qv_scenePopToRoot();
    frames(2);
    for (int tag : {GameBuy::kCoinTag, GameBuy::kGemTag}) {
        // 7 is neither expected page, so a button that leaves shopPage alone fails the check.
        data().shopPage = 7;
        tap(dynamic_cast<QVMenu*>(b->getChildByTag(tag)));
        frames(1);
        EXPECT_EQ(harness().runningSceneName(), "GameShop");
        EXPECT_EQ(data().shopPage, tag == GameBuy::kCoinTag ? 0 : 1);
        qv_scenePopToRoot();
        frames(2);
    }
}

// The price is 20 gems whatever the number of missing hearts, and nothing is charged when the
// hearts are already full.
TEST_F(HeartsTest, DialogRefillsForGemsOrOpensTheGemLackDialog) {
    const struct {
        int heart, gem;
        int heartAfter, gemAfter;
        const char* sceneAfter;
        const char* why;
    } cases[] = {
        {1, 20, 5, 0, "GameLife", "exactly the price: 0 gems left, full hearts"},
        {1, 19, 1, 19, "GameCoinGem", "one gem short: the lack dialog opens about gems"},
        {5, 100, 5, 100, "GameLife", "full hearts: nothing happens"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        hearts(c.heart, 0);
        data().gem = c.gem;
        // Preset to 1, because the lack dialog is expected to switch it to 0 when it is about
        // gems.
        data().coinLack = 1;
        GameLife* life = openLife();
        ASSERT_NE(life, nullptr);
        tap(dynamic_cast<QVMenu*>(life->dialog->getChildByTag(GameLife::kRefillTag)));
        frames(1);
        EXPECT_EQ(harness().runningSceneName(), c.sceneAfter);
        const GameRecord r = stored();
        EXPECT_EQ(r.heart, c.heartAfter);
        EXPECT_EQ(r.gem, c.gemAfter);
        if (std::string(c.sceneAfter) == "GameCoinGem") {
            EXPECT_EQ(data().coinLack, 0);
        } else {
            // The dialog stays open after a refill and must already show the new count one frame
            // after the tap.
            EXPECT_EQ(text(life->heartLabel), std::to_string(c.heartAfter));
        }
        qv_scenePopToRoot();
        frames(2);
    }
}

TEST_F(HeartsTest, DialogCountsDownAndClosesByButtonOrBackKey) {
    hearts(2, 0);
    data().lifeLack = 1;
    GameLife* life = openLife();
    ASSERT_NE(life, nullptr);
    EXPECT_EQ(text(life->priceLabel), "20");
    clock_ += 1250;
    // The dialog refreshes from the same clock as the bar, and a quarter of a second is enough for
    // it to notice the jump.
    seconds(0.25f);
    EXPECT_EQ(text(life->heartLabel), "4");
    EXPECT_EQ(text(life->timerLabel), "09:10");
    tap(dynamic_cast<QVMenu*>(life->dialog->getChildByTag(GameLife::kCloseTag)));
    frames(2);
    EXPECT_EQ(harness().runningSceneName(), "Root");

    openLife();
    // The result tells that the key was handled; the dialog itself closes in the frames that
    // follow.
    EXPECT_TRUE(qv_backKeyDispatch(hx::Director::instance().getRunningScene()));
    frames(2);
    EXPECT_EQ(harness().runningSceneName(), "Root");
    EXPECT_EQ(messageBoxes(), 0) << "every picture, font and key of the dialog is there";
}

}  // namespace
