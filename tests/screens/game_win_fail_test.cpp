// The result screen (screens/game_win_fail.h): what a win or a fail settles
// and stores, the counters, and where its buttons lead. The screen is pushed
// over a plain root scene in the headless harness, on the built resources and
// the source tuning (with the economy keys pinned per test).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/particle_system.h"
#include "engine/progress_timer.h"
#include "qvcore/ini.h"
#include "qvframework/scene_stack.h"
#include "qvwidgets/qv_label.h"
#include "qvwidgets/qv_menu.h"
#include "screens/game_win_fail.h"
#include "screens/screen_nav.h"
#include "screens_fixture.h"
#include "state/game_data.h"

namespace {

// A game as the play scene leaves it.
struct Game {
    // Stored in GameData as 1 or 0; it decides whether the screen settles a win or a fail.
    bool win;
    // Zero-based index into lvStar and lvScore: 0 is level 1 and 224 is the last level.
    int lv;
    int score;
    // The score the star bands are measured against: at 1000 the bands of winPayment meet at 330
    // and 660.
    int scoreFull;
    int star;
};

// Each test fills GameData with a finished game, opens the screen over Root and then compares the
// screen's fields, the stored record or the scene stack. Settling happens while the screen opens,
// so tuning and game data must be in place before open().
class ResultScreenTest : public screenstest::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // The win list is indexed by stars, so 0, 1, 2 and 3 stars have the bases 0, 10, 20 and
        // 40. The fail amount is added with its sign: 5 raises the coins and -7 lowers them.
        tune({{"成功加金币", "0,10,20,40"}, {"失败扣金币", "5"}, {"失败扣心", "1"}});
        show(namedScene("Root"));
        // Stub routes keep the real pages out of these tests: a button's target then shows up as a
        // plain scene name on the stack. NextOpensTheLevelPagesOnTheNextLevelsPanel clears them
        // again.
        screens_routes().levelPages = [] { return namedScene("LevelPages"); };
        screens_routes().worldMap = [] { return namedScene("WorldMap"); };
    }

    void setGame(const Game& g) {
        GameData& d = data();
        d.win = g.win ? 1 : 0;
        // The level that was played and the level picked start out equal; "next" later moves
        // lvPick on by one where it leads to the level pages.
        d.runLv = g.lv;
        d.lvPick = g.lv;
        d.score = g.score;
        d.scoreFull = g.scoreFull;
        d.star = g.star;
    }
    // Builds the screen over the root and lets one frame pass (the scene
    // enters, the scheduled save is written).
    GameWinFail* open() {
        // The layer belongs to the pushed scene, so use the returned pointer only while that scene
        // is on the stack.
        QVScene* scene = GameWinFail::createScene();
        qv_scenePush(scene);
        frames(1);
        return layerOf<GameWinFail>(scene);
    }
    // A test that loops over cases calls this after each one, so the next screen is again pushed
    // over Root alone.
    void backToRoot() {
        qv_scenePopToRoot();
        frames(1);
    }
    // The record as the store holds it now.
    static GameRecord stored() {
        // Dropping the singleton makes getInstance() load the record from the store. Without it
        // the test would compare memory with itself and miss a save that was never written. Call
        // data() afresh afterwards instead of keeping an older reference.
        GameData::purgeInstance();
        return GameData::getInstance()->record();
    }
    // The tags are 0 for back, 1 for replay and 2 for next. A missing child or one of another type
    // gives null, which callers check before use.
    static QVMenu* button(GameWinFail* layer, int tag) { return dynamic_cast<QVMenu*>(layer->getChildByTag(tag)); }
    // A missing label yields a marker text, so the comparison fails with a readable message
    // instead of crashing.
    static std::string text(const QVLabel* label) { return label ? label->getString() : "<no label>"; }
};

// The payment is a plain calculation, so no scene is needed. Below three stars it starts at
// coins[s] and adds (score - lo) * (coins[s+1] - coins[s]) / (hi - lo), in whole numbers, where lo
// and hi bound the band of s stars. The two-star case adds -1200 / 340, which truncates to -3 and
// gives 17; rounding down would give 16.
TEST(ResultPayment, ByStarsAndByScoreInsideTheStarBand) {
    const int coins[4] = {0, 10, 20, 40};
    // The star count and the score are independent inputs, so the table includes scores that lie
    // outside the band of their stars.
    const struct {
        int stars, score, scoreFull, expected;
        const char* why;
    } cases[] = {
        {3, 100, 1000, 40, "three stars pay winCoin[3], however low the score"},
        {3, 99999, 1000, 40, "and however high"},
        {1, 500, 1000, 15, "band 330..660: 10 + 170 * 10 / 330"},
        {1, 330, 1000, 10, "the band's bottom pays winCoin[1]"},
        {0, 100, 1000, 3, "band 0..330: 0 + 100 * 10 / 330"},
        {2, 600, 1000, 17, "below the band: 20 + (-60) * 20 / 340, truncated toward zero, not clamped"},
        {1, 0, 0, 10, "hi == lo: winCoin[s]"},
        {1, 7, 1, 10, "hi == lo with a tiny full score (both thresholds truncate to 0)"},
        {5, 0, 1000, 40, "more than three stars count as three"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameWinFail::winPayment(c.stars, c.score, c.scoreFull, coins), c.expected) << c.why;
}

// The coin gains follow winPayment with the tuned list: 700 of 1000 at two stars is 20 + 40 * 20 /
// 340, that is 22.
TEST_F(ResultScreenTest, WinRecordsStarsScoreNextLevelAndCoinsAndStoresThem) {
    const struct {
        Game game;
        int nextBefore;  // lvStar of the next level before (-1 locked); ignored at the last level
        int coinGain, nextAfter;
        // True only if this win unlocked the next level; a level that was open before keeps its
        // stars and leaves this false.
        bool opened;
        const char* why;
    } cases[] = {
        {{true, 0, 2000, 1500, 3}, -1, 40, 0, true, "first win of level 1 opens level 2"},
        {{true, 5, 500, 1000, 1}, 2, 15, 2, false, "the next level was open already"},
        {{true, 44, 1000, 1000, 3}, -1, 40, 0, true, "a chapter's last level opens the next chapter's first"},
        {{true, 224, 700, 1000, 2}, 0, 22, 0, false, "the last level opens nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The earlier case has already changed coins, stars and scores, so every case starts from
        // a reset record.
        data().reset();
        // A copy taken after the reset: the win below changes the live record, and the gain is
        // measured against these values.
        const GameRecord before = data().record();
        // The last level has no successor, so the guard keeps the index inside the array; the
        // check after the win needs the same guard.
        if (c.game.lv < 224) data().lvStar[c.game.lv + 1] = c.nextBefore;
        setGame(c.game);
        GameWinFail* screen = open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->coinGain, c.coinGain);
        EXPECT_EQ(screen->opened, c.opened);
        const GameRecord r = stored();
        EXPECT_EQ(r.coin, before.coin + c.coinGain);
        EXPECT_EQ(r.lvStar[c.game.lv], c.game.star);
        EXPECT_EQ(r.lvScore[c.game.lv], c.game.score);
        if (c.game.lv < 224) {
            EXPECT_EQ(r.lvStar[c.game.lv + 1], c.nextAfter);
        }
        // A win may open one level at most, so everything from two levels further on must still be
        // locked. After level index 44, for example, 45 is open and 46 onwards stay at -1. For the
        // last level the loop has nothing to visit.
        for (int lv = c.game.lv + 2; lv < GAME_LEVELS; ++lv) ASSERT_EQ(r.lvStar[lv], -1) << "level " << lv + 1;
        EXPECT_EQ(r.heart, before.heart) << "a win takes no heart";
        backToRoot();
    }
    EXPECT_EQ(messageBoxes(), 0) << "every picture, font, particle file and key of the screen is there";
}

TEST_F(ResultScreenTest, ReplayWithALowerScoreKeepsTheBestAndShowsIt) {
    data().lvScore[3] = 5000;
    data().lvStar[3] = 3;
    // The next level is already open, so this replay has nothing to unlock.
    data().lvStar[4] = 1;
    setGame({true, 3, 1000, 3000, 1});
    GameWinFail* screen = open();
    ASSERT_NE(screen, nullptr);
    // The best counter runs to the higher of the stored and the new score, here 5000 against 1000.
    EXPECT_EQ(screen->bestEnd, 5000);
    // A few frames beyond the nominal count, so that all counters have arrived before their labels
    // are read.
    frames(GameWinFail::kCountFrames + 5);
    EXPECT_EQ(text(screen->scoreLabel), "1000");
    EXPECT_EQ(text(screen->bestLabel), "5000") << "the old best";
    // The band's lower line is 0.33 * 3000 = 990; the 10 points above it add 100 / 990, which
    // truncates to 0, so the base of 10 remains.
    EXPECT_EQ(text(screen->coinLabel), "10") << "1 star, below the 1-star line: 10 + (1000 - 990) * 10 / 990";
    const GameRecord r = stored();
    EXPECT_EQ(r.lvScore[3], 5000);
    EXPECT_EQ(r.lvStar[3], 3);
}

// Whether hearts are taken depends on having any, not on having enough: 0 stays 0, while 1 minus 2
// goes to -1.
TEST_F(ResultScreenTest, FailTakesHeartsPaysTheFailAmountAndArmsTheHeartLoss) {
    const struct {
        int heartBefore, failHeart, failCoin, heartAfter;
        const char* why;
    } cases[] = {
        {0, 1, 5, 0, "no hearts: none taken, but the coins are still paid and stored"},
        {1, 2, 5, -1, "more taken than left: below zero, as tuned"},
        {5, 1, -7, 4, "a negative fail amount lowers the coins"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Must come before open(), because the screen settles with the amounts tuned at that
        // moment.
        tune({{"失败扣心", std::to_string(c.failHeart)}, {"失败扣金币", std::to_string(c.failCoin)}});
        data().reset();
        data().heart = c.heartBefore;
        // Starts at a value that is no level, so finding 12 afterwards proves that this screen set
        // the mark.
        data().heartLost = -1;
        const int coinBefore = data().coin;
        setGame({false, 12, 800, 3000, 0});
        GameWinFail* screen = open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->coinGain, c.failCoin);
        EXPECT_EQ(data().heartLost, 12);
        // The label shows the tuned loss even in the first case, where no heart was taken.
        EXPECT_EQ(text(screen->heartLabel), "-" + std::to_string(c.failHeart));
        const GameRecord r = stored();
        EXPECT_EQ(r.heart, c.heartAfter);
        EXPECT_EQ(r.coin, coinBefore + c.failCoin);
        EXPECT_EQ(r.lvScore[12], 800) << "a fail's higher score is kept too";
        EXPECT_EQ(r.lvStar[12], -1) << "a fail opens nothing and records no stars";
        EXPECT_EQ(r.lvStar[13], -1);
        backToRoot();
    }
    EXPECT_EQ(messageBoxes(), 0);
}

TEST_F(ResultScreenTest, CountersReachTheirTargetsInAbout180Frames) {
    tune({{"失败扣金币", "-7"}});
    setGame({false, 0, 100000, 300000, 0});
    // The old best is far below the new score, so the best counter also ends at 100000.
    data().lvScore[0] = 179;
    GameWinFail* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->bestEnd, 100000);
    // Starts at 1 because open() has already run one frame.
    int frame = 1;
    // The limit of 400 ends the loop if the counter never finishes; the range check below then
    // fails instead of the test hanging.
    while (!screen->scoreDone && frame < 400) {
        EXPECT_LT(screen->scoreShown, 100000);
        frames(1);
        ++frame;
    }
    EXPECT_GE(frame, GameWinFail::kCountFrames - 2);
    EXPECT_LE(frame, GameWinFail::kCountFrames + 2);
    EXPECT_EQ(text(screen->scoreLabel), "100000");
    EXPECT_EQ(screen->coinGain, -7);
    EXPECT_TRUE(screen->coinDone);
    // The gain itself stays -7 and is settled as such; only the displayed count stops at 0.
    EXPECT_EQ(text(screen->coinLabel), "0") << "a negative gain shows 0";
    EXPECT_FALSE(screen->isScheduled(GameWinFail::kCountKey)) << "unscheduled once all three are done";
}

TEST_F(ResultScreenTest, WinStarsFillFromTheBottomAndBurst) {
    // Each fill lasts 0.5 s and each star starts 0.5 s after the one before, so the stars are full
    // at 0.5, 1.0 and 1.5 s.
    tune({{"注水持续时间", "0.5"}, {"注水时间间隔", "0.5"}});
    setGame({true, 0, 1000, 1000, 3});
    GameWinFail* screen = open();
    ASSERT_NE(screen, nullptr);
    std::vector<hx::ProgressTimer*> stars;
    int bursts = 0;
    // Stars and bursts are found by type among the direct children. The star checks below rely on
    // child order being fill order.
    for (hx::Node* n : screen->getChildren()) {
        if (auto* t = dynamic_cast<hx::ProgressTimer*>(n)) stars.push_back(t);
        if (auto* p = dynamic_cast<hx::ParticleSystemQuad*>(n)) {
            ++bursts;
            EXPECT_EQ(p->getTotalParticles(), 128);
            EXPECT_EQ(p->getLocalZOrder(), 1);
        }
    }
    EXPECT_EQ(bursts, 7) << "the title's bursts (the stars' come later)";
    ASSERT_EQ(stars.size(), 3u);
    for (hx::ProgressTimer* t : stars) {
        // Midpoint y 0 with a change rate of (0, 1) keeps the full width and lets only the height
        // grow, from the bottom edge up.
        EXPECT_EQ(t->getMidpoint(), (hx::Vec2{1, 0}));
        EXPECT_EQ(t->getBarChangeRate(), (hx::Vec2{0, 1}));
        // One frame has passed since opening, so the first star may have begun: 1/60 s of a 0.5 s
        // fill is about 3.3 percent.
        EXPECT_LT(t->getPercentage(), 5);
    }
    frames(31);  // 0.53 s: the first star is full, the third waits until 1 s
    EXPECT_FLOAT_EQ(stars[0]->getPercentage(), 100);
    EXPECT_FLOAT_EQ(stars[2]->getPercentage(), 0);
    frames(61);  // past 1.5 s = 2 * 0.5 + 0.5: all full
    for (hx::ProgressTimer* t : stars) EXPECT_FLOAT_EQ(t->getPercentage(), 100);
}

TEST_F(ResultScreenTest, ButtonsLeadToTheLevelPagesOrTheMap) {
    const struct {
        int lvPick;
        int nextBefore;  // lvStar[lvPick + 1] before the win (-1 locked)
        int tag;
        const char* scene;
        int lvPickAfter, autoLv3, backToLv, newLv;
        const char* why;
    } cases[] = {
        {5, -1, 0, "LevelPages", 5, 0, 1, 0, "back"},
        {5, -1, 1, "LevelPages", 5, 1, 0, 0, "replay"},
        {5, -1, 2, "LevelPages", 6, 1, 0, 1, "next after opening it"},
        {5, 3, 2, "LevelPages", 6, 1, 0, 0, "next that was open already"},
        {44, -1, 2, "WorldMap", 44, 0, 0, 0, "next after a chapter's last level"},
        {224, 0, 2, "WorldMap", 224, 0, 0, 0, "next after the last level"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        data().reset();
        // Cleared for each case, so a mark set by the previous button cannot pass for this one's.
        data().autoLv3 = data().backToLv = 0;
        data().newLv = 1;  // a left-over mark: "next" must write it afresh
        if (c.lvPick < 224) data().lvStar[c.lvPick + 1] = c.nextBefore;
        setGame({true, c.lvPick, 500, 1000, 1});
        GameWinFail* screen = open();
        ASSERT_NE(screen, nullptr);
        QVMenu* b = button(screen, c.tag);
        ASSERT_NE(b, nullptr);
        // Calls the handler directly with the button, whose tag selects the action;
        // ATapOnBackReachesTheHandler covers the way through real input.
        screen->callFunc(b);
        frames(1);
        EXPECT_EQ(harness().sceneStack(), std::vector<std::string>{c.scene}) << "the stack is emptied and replaced";
        EXPECT_EQ(data().lvPick, c.lvPickAfter);
        EXPECT_EQ(data().autoLv3, c.autoLv3);
        EXPECT_EQ(data().backToLv, c.backToLv);
        // newLv is compared only where "next" leads to the level pages. The std::string matters:
        // comparing two char pointers would compare addresses.
        if (c.tag == 2 && c.scene == std::string("LevelPages")) {
            EXPECT_EQ(data().newLv, c.newLv);
        }
        // The button left its target as the only scene, so there is no Root to pop back to and it
        // has to be put in place again.
        qv_sceneReplace(namedScene("Root"), false);
        frames(1);
    }
}

TEST_F(ResultScreenTest, ATapOnBackReachesTheHandler) {
    setGame({false, 2, 100, 1000, 0});
    GameWinFail* screen = open();
    ASSERT_NE(screen, nullptr);
    QVMenu* back = button(screen, 0);
    ASSERT_NE(back, nullptr);
    // The centre is given in the button's own coordinates, while the harness taps in world
    // coordinates, hence the conversion.
    harness().tap(back->convertToWorldSpace({back->getContentSize().width / 2, back->getContentSize().height / 2}));
    frames(1);
    EXPECT_EQ(harness().sceneStack(), std::vector<std::string>{"LevelPages"});
    EXPECT_EQ(data().backToLv, 1);
}

// The stand-in for the level pages: the play scene of lvPick.
TEST_F(ResultScreenTest, NextOpensTheLevelPagesOnTheNextLevelsPanel) {
    // Drops the stub routes installed by SetUp, so the screen falls back to its default target.
    screens_routes() = {};
    setGame({true, 7, 500, 1000, 1});
    GameWinFail* screen = open();
    ASSERT_NE(screen, nullptr);
    screen->callFunc(button(screen, 2));
    frames(2);
    EXPECT_EQ(harness().sceneStack(), std::vector<std::string>{"GameLv2"});
    EXPECT_EQ(data().lvPick, 8) << "the pages open this level's panel by themselves";
}

}  // namespace
