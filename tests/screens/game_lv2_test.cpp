// The level pages (screens/game_lv2.h): which chapter and page open, the
// level buttons' numbers, locks and stars, where a tap on a level leads, the
// one-shot return animations (a level's opening, the heart break, the
// automatic level-start panel) and the way back. Built on the built
// resources and the source tuning in the headless harness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "engine/user_default.h"
#include "golden.h"  // Required for: golden::shotMatches (each picture against its reference)
#include "qvframework/back_key.h"
#include "qvframework/scene_stack.h"
#include "qvwidgets/qv_label.h"
#include "qvwidgets/qv_menu.h"
#include "qvwidgets/page_view.h"
#include "screens/game_buy.h"
#include "state/game_data.h"
#include "screens/game_lv2.h"
#include "screens_fixture.h"

namespace {

// Drives real GameLv2 scenes through the harness. A test sets the flags in data() first and calls
// open() after, because the page, the chapter and the one-shot animations are chosen while the
// scene is entered.
class LevelPagesTest : public screenstest::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // The tests read nodes and game data, so drawing stays off; only Picture switches it back
        // on.
        harness().setDrawing(false);
        show(namedScene("Root"));
    }
    // The level pages in the running scene's place, entered.
    GameLv2* open() { return showScreen<GameLv2>(); }
    static hx::Node* shownPage(GameLv2* pages) { return pages->pageView->getPage(pages->pageView->getPageCurrent()); }
    // A unit is tagged with its column, 0 to 4, so the absolute level is chapter * 45 + page * 5 +
    // col.
    static hx::Node* unit(GameLv2* pages, int col) { return shownPage(pages)->getChildByTag(col); }
    static std::string number(GameLv2* pages, int col) {
        auto* label = dynamic_cast<QVLabel*>(unit(pages, col)->getChildByTag(GameLv2::kNumberTag));
        return label ? label->getString() : "<none>";
    }
    // Taps the level button of a column on the shown page (after its pop-in).
    void tapLevel(GameLv2* pages, int col) {
        // The button carries the same tag as its unit, so the column is looked up twice, once on
        // the page and once inside the unit.
        QVMenu* b = dynamic_cast<QVMenu*>(unit(pages, col)->getChildByTag(col));
        ASSERT_NE(b, nullptr);
        const hx::Size s = b->getContentSize();
        // The harness taps in world coordinates, so the button's centre is converted at the moment
        // of the tap. Callers wait a second after open() to let the pop-in end, or the centre
        // could still be moving.
        harness().tap(b->convertToWorldSpace({s.width / 2, s.height / 2}));
        // Two frames let a scene change asked for by the tap take effect before the caller reads
        // the running scene's name.
        frames(2);
    }
    // Counts the node itself and everything below it, so a burst is found wherever it hangs on the
    // page. The node must not be null.
    static int particlesUnder(hx::Node* node) {
        int n = dynamic_cast<hx::ParticleSystemQuad*>(node) ? 1 : 0;
        for (hx::Node* child : node->getChildren()) n += particlesUnder(child);
        return n;
    }
};

// Both overloads are static and take what they need as arguments, so no scene or fixture is used.
// The first gives a level's page within its chapter: 57 is 12 levels into chapter 1, and 12 / 5 is
// page 2.
TEST(LevelPagesRules, PageOfALevelAndOfAChaptersLastOpenLevel) {
    EXPECT_EQ(GameLv2::lvToLv2(0), 0);
    EXPECT_EQ(GameLv2::lvToLv2(44), 8);
    EXPECT_EQ(GameLv2::lvToLv2(45), 0);
    EXPECT_EQ(GameLv2::lvToLv2(57), 2);
    EXPECT_EQ(GameLv2::lvToLv2(224), 8);

    // The page is that of the level before firstLocked: 13 locked leaves 12 open, page 2, while 5
    // leaves 4, page 0. A chapter with no open level (chapter 1 with 45 locked) gives page 0, and
    // so does one with nothing locked, not its last page.
    const struct {
        int chapter, firstLocked, page;  // firstLocked: absolute; -1 none locked
    } cases[] = {{0, 1, 0},  {0, 13, 2}, {0, 6, 1},  {0, 5, 0},  {0, 44, 8},
                 {1, 45, 0}, {1, 60, 2}, {0, -1, 0}, {4, -1, 0}, {4, 224, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstLocked);
        // One star means open and played, -1 means locked. Everything from firstLocked to the end
        // is locked, so the open levels form one unbroken run.
        std::vector<int32_t> stars(GAME_LEVELS, 1);
        if (c.firstLocked >= 0)
            for (int L = c.firstLocked; L < GAME_LEVELS; ++L) stars[L] = -1;
        EXPECT_EQ(GameLv2::lvToLv2(c.chapter, stars.data()), c.page);
    }
}

// A pair led by 0xA3 turns into its second byte less 0x80, so 0xA3 0xB1 becomes 0x31, the digit 1.
// Some literals are split in two because a hex escape would otherwise swallow the digit that
// follows it.
TEST(LevelPagesRules, LockOffsetToleratesFullWidthCharacters) {
    const struct {
        std::string raw, ascii;
    } cases[] = {
        {"0,24", "0,24"},
        {"\xa3\xb1\xa3\xb2\xa3\xac\xa3\xad\xa3\xb3", "12,-3"},  // １２，－３
        {"5\xa1\xa1,\xa1\xa1"
         "7",
         "5 , 7"},  // ideographic spaces
        {"\xcb\xf8"
         "1",
         "\xcb\xf8"
         "1"},               // other characters pass as pairs
        {"1\xa3", "1\xa3"},  // a cut pair is kept
    };
    for (const auto& c : cases) EXPECT_EQ(GameLv2::lockOffsRaw(c.raw), c.ascii);
}

TEST_F(LevelPagesTest, TutorialCountCountsTheDoneEntries) {
    EXPECT_EQ(GameLv2::tutorialCount(), 0);
    // Entries 0 and 3 leave a gap, so the count can't stop at the first entry that is not done.
    data().tutorialDone[0] = 1;
    data().tutorialDone[3] = 1;
    EXPECT_EQ(GameLv2::tutorialCount(), 2);
}

TEST_F(LevelPagesTest, FromTheMapThePagesShowTheChaptersLastOpenLevel) {
    openLevels(58);  // chapter 1's last open level is 57: page 2
    data().chapter = 1;
    // With backToLv 0 the page comes from the chapter's open levels instead of lvPick; entering
    // the pages then sets it to 1.
    data().backToLv = 0;
    GameLv2* pages = open();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->pageView->getPageCurrent(), 2);
    EXPECT_EQ(data().backToLv, 1);
    EXPECT_EQ(pages->pageLabel->getString(), "3/9");
    // Column 0 of page 2 in chapter 1 is level 45 + 10 = 55, shown as 56. The page label counts
    // from one too.
    EXPECT_EQ(number(pages, 0), "56");
    EXPECT_EQ(messageBoxes(), 0);
}

TEST_F(LevelPagesTest, BackToLvShowsLvPicksPageAndChapter) {
    openLevels(120);
    // Deliberately the wrong chapter: lvPick 109 is 2 * 45 + 3 * 5 + 4, and the pages must
    // overwrite the chapter with 2.
    data().chapter = 0;
    data().backToLv = 1;
    data().lvPick = 109;  // chapter 2, page 3, column 4
    GameLv2* pages = open();
    EXPECT_EQ(data().chapter, 2);
    EXPECT_EQ(pages->pageView->getPageCurrent(), 3);
    EXPECT_EQ(number(pages, 4), "110");
    EXPECT_NE(shownPage(pages)->getChildByTag(GameLv2::kMarkerTag), nullptr) << "lvPick's marker";
    EXPECT_NE(shownPage(pages)->getChildByTag(GameLv2::kBannerTag), nullptr);
    // Only the shown page holds anything.
    for (int p = 0; p < GameLv2::kPages; ++p) {
        if (p == 3) continue;
        EXPECT_TRUE(pages->pageView->getPage(p)->getChildren().empty()) << p;
    }
}

TEST_F(LevelPagesTest, ButtonsShowLocksOrTheirStars) {
    // openLevels comes before the star counts, since it sets up lvStar itself. Level 2 keeps zero
    // stars, which still means open.
    openLevels(3);
    data().lvStar[0] = 3;
    data().lvStar[1] = 1;
    data().backToLv = 1;
    data().lvPick = 0;
    GameLv2* pages = open();
    seconds(1);
    // This local hides the fixture's frames() for the rest of the test, so waiting has to be done
    // with seconds().
    auto& frames = hx::SpriteFrameCache::instance();
    const struct {
        int col;
        // The badge picture follows the stars: 0 is p3-12, 1 is p3-13 and 3 is p3-15. An open
        // level has a badge and no lock, a locked one the reverse.
        const char* badge;  // null: locked
    } cases[] = {{0, "p3-15.png"}, {1, "p3-13.png"}, {2, "p3-12.png"}, {3, nullptr}, {4, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.col);
        hx::Node* u = unit(pages, c.col);
        ASSERT_NE(u, nullptr);
        EXPECT_TRUE(u->isVisible());
        // The number label exists and is filled in on locked levels too; it is only made invisible
        // there.
        EXPECT_EQ(number(pages, c.col), std::to_string(c.col + 1));
        hx::Node* lock = u->getChildByTag(GameLv2::kLockTag);
        auto* badge = dynamic_cast<hx::Sprite*>(u->getChildByTag(GameLv2::kBadgeTag));
        if (c.badge) {
            EXPECT_EQ(lock, nullptr);
            ASSERT_NE(badge, nullptr);
            EXPECT_EQ(badge->getSpriteFrame(), frames.getSpriteFrameByName(c.badge));
            EXPECT_TRUE(u->getChildByTag(GameLv2::kNumberTag)->isVisible());
        } else {
            EXPECT_EQ(badge, nullptr);
            ASSERT_NE(lock, nullptr);
            EXPECT_FALSE(u->getChildByTag(GameLv2::kNumberTag)->isVisible()) << "a locked level hides its number";
        }
    }
}

TEST_F(LevelPagesTest, TappingAnOpenLevelOpensTheLevelStartPanel) {
    openLevels(10);
    data().backToLv = 1;
    // Level 5 brings up page 1, so the tap on column 3 below picks level 5 + 3 = 8, which is open.
    data().lvPick = 5;
    GameLv2* pages = open();
    seconds(1);
    tapLevel(pages, 3);
    EXPECT_EQ(data().lvPick, 8);
    EXPECT_EQ(harness().runningSceneName(), "GameLv3");
}

TEST_F(LevelPagesTest, TappingALockedLevelOffersTheSkipOnlyAfterTheFiveTutorials) {
    openLevels(7);
    data().backToLv = 1;
    data().lvPick = 6;
    GameLv2* pages = open();
    seconds(1);
    tapLevel(pages, 4);  // level 9: locked
    EXPECT_EQ(harness().runningSceneName(), "GameLv2");
    // Before the tutorials are done the tap leaves no trace: no dialog, no skipLv, and lvPick
    // stays on the open level.
    EXPECT_EQ(data().skipLv, -1);
    EXPECT_EQ(data().lvPick, 6);

    for (uint8_t& done : data().tutorialDone) done = 1;
    // The same scene is still running, so the tutorial count has to be read at the tap, not when
    // the pages are built.
    tapLevel(pages, 4);
    EXPECT_EQ(harness().runningSceneName(), "GameExitSkip");
    EXPECT_EQ(data().skipLv, 9);
    EXPECT_EQ(data().askLeave, 1);
    EXPECT_EQ(data().askQuit, 0);
    EXPECT_EQ(qv_sceneGetSceneStack().size(), 2u) << "pushed over the pages";
}

TEST_F(LevelPagesTest, ASkippedToLevelOpensOnItsPageWithItsOpening) {
    openLevels(60);
    // Levels 60 to 99 stay locked, so this is a lone open level behind a gap, and the page can't
    // be found from the last open level of an unbroken run.
    data().lvStar[100] = 0;  // the skip dialog opened it
    data().backToLv = 1;
    data().skipLv = 100;  // chapter 2, page 2, column 0
    // lvPick points into chapter 0, which shows that skipLv wins over it.
    data().lvPick = 3;
    GameLv2* pages = open();
    EXPECT_EQ(data().chapter, 2);
    EXPECT_EQ(data().skipLv, -1);
    EXPECT_EQ(pages->pageView->getPageCurrent(), 2);
    EXPECT_EQ(pages->openLv, -1) << "consumed by the page build";
    seconds(0.5f);
    EXPECT_GT(particlesUnder(shownPage(pages)), 0) << "the new-level burst";
}

TEST_F(LevelPagesTest, ANewLevelAfterAWinBurstsOnceOnItsMarker) {
    openLevels(8);
    data().backToLv = 1;
    data().lvPick = 7;
    data().win = 1;
    data().newLv = 1;
    // The burst depends on the name of the scene being left, so this one must be running when the
    // pages open.
    show(namedScene("GameWinFail"));
    GameLv2* pages = open();
    EXPECT_EQ(data().newLv, 0);
    seconds(0.5f);
    EXPECT_GT(particlesUnder(shownPage(pages)), 0);

    // Not after another screen, even with the flags set.
    data().newLv = 1;
    show(namedScene("Other"));
    open();
    // The flag is left untouched when the pages open from elsewhere, so it is not used up without
    // its animation.
    EXPECT_EQ(data().newLv, 1);
}

TEST_F(LevelPagesTest, ALostLevelBreaksTheHeartOnce) {
    openLevels(3);
    data().heart = 3;
    GameBuy::stampClock();  // no refill while the test runs
    // Zero asks for the heart break; -1, set as the pages open, means none is pending.
    data().heartLost = 0;
    GameLv2* pages = open();
    EXPECT_EQ(data().heartLost, -1);
    std::vector<hx::Node*> halves;
    for (hx::Node* child : pages->getChildren())
        if (child->getTag() == GameLv2::kHeartHalfTag) halves.push_back(child);
    ASSERT_EQ(halves.size(), 2u);
    // Start positions are taken before any time passes. The halves come in child order: the first
    // drifts left, the second right.
    const float x0 = halves[0]->getPosition().x, x1 = halves[1]->getPosition().x;
    ASSERT_NE(pages->heartBar, nullptr);
    // Only the label shows 3 + 1; data().heart stays 3 throughout, so the animation changes no
    // stored value.
    EXPECT_EQ(pages->heartBar->heartLabel->getString(), "4") << "the bar shows the lost heart for a moment";
    seconds(1.2f);
    EXPECT_LT(halves[0]->getPosition().x, x0);
    EXPECT_GT(halves[1]->getPosition().x, x1);
    EXPECT_EQ(pages->heartBar->heartLabel->getString(), "3");
    EXPECT_EQ(data().heart, 3);
    // Together with the 1.2 s above this makes 2.3 s, just past the removal.
    seconds(1.1f);
    EXPECT_EQ(pages->getChildByTag(GameLv2::kHeartHalfTag), nullptr) << "removed after 2.2 s";

    GameLv2* again = open();
    EXPECT_EQ(again->getChildByTag(GameLv2::kHeartHalfTag), nullptr);
}

TEST_F(LevelPagesTest, AutoLv3OpensThePanelByItself) {
    openLevels(5);
    data().autoLv3 = 1;
    data().lvPick = 2;
    open();
    // The flag is cleared at once but the panel opens later, so the pages still run after two
    // frames.
    EXPECT_EQ(data().autoLv3, 0);
    frames(2);
    EXPECT_EQ(harness().runningSceneName(), "GameLv2");
    seconds(1);
    EXPECT_EQ(harness().runningSceneName(), "GameLv3");
    EXPECT_EQ(data().lvPick, 2);
}

TEST_F(LevelPagesTest, SwipingBuildsTheNextPage) {
    openLevels(40);
    data().chapter = 0;
    data().backToLv = 1;
    data().lvPick = 0;
    GameLv2* pages = open();
    // A leftward drag of 400 units turns to the next page; the wait after it lets the page settle
    // before the old one is checked to be empty.
    harness().drag({900, 360}, {500, 360}, 10);
    seconds(0.7f);
    EXPECT_EQ(pages->pageView->getPageCurrent(), 1);
    EXPECT_EQ(pages->pageLabel->getString(), "2/9");
    EXPECT_EQ(number(pages, 0), "6");
    EXPECT_TRUE(pages->pageView->getPage(0)->getChildren().empty());
}

TEST_F(LevelPagesTest, BackButtonAndBackKeySaveAndGoToTheMap) {
    openLevels(3);
    GameLv2* pages = open();
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(tapButton(GameLv2::kBackTag));
    frames(2);
    EXPECT_EQ(harness().runningSceneName(), "GameLv");
    // Zero is the mark of an open level without stars, so reading it back from storage shows that
    // leaving saved the opened levels.
    EXPECT_EQ(stored().lvStar[2], 0);

    open();
    EXPECT_TRUE(qv_backKeyDispatch(qv_sceneGetRunning()));
    frames(2);
    EXPECT_EQ(harness().runningSceneName(), "GameLv");
}

TEST_F(LevelPagesTest, Picture) {
    screenstest::StillHeartClock still;  // the refill countdown reads the same on every run
    harness().setDrawing(true);
    openLevels(8);
    data().lvStar[0] = 3;
    data().lvStar[1] = 2;
    data().lvStar[2] = 1;
    data().backToLv = 1;
    // Level 6 shows page 1, levels 5 to 9, so the picture holds open levels as well as the locked
    // 8 and 9.
    data().lvPick = 6;
    data().heartLost = 0;
    open();
    // At 0.3 s the heart halves are still on their way; the second picture, at 1.8 s, comes after
    // the heart count has dropped back.
    seconds(0.3f);
    EXPECT_TRUE(golden::shotMatches(harness(), "screens/game_lv2_heart"));
    seconds(1.5f);
    EXPECT_TRUE(golden::shotMatches(harness(), "screens/game_lv2"));
}

}  // namespace
