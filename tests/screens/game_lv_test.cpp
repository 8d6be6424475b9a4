// The world map (screens/game_lv.h): locked and open chapters, the one-time
// unlocking of a chapter that became reachable, the map art by progress, and
// where the suns and the back button lead. Built on the built resources and
// the source tuning in the headless harness.
#include <gtest/gtest.h>

#include <string>

#include "engine/ref.h"
#include "engine/user_default.h"
#include "golden.h"  // Required for: golden::shotMatches (each picture against its reference)
#include "qvframework/back_key.h"
#include "qvframework/geometry.h"
#include "qvframework/scene_stack.h"
#include "qvwidgets/qv_menu.h"
#include "qvwidgets/scroll_view.h"
#include "screens/game_lv.h"
#include "screens_fixture.h"
#include "state/game_data.h"

namespace {

class WorldMapTest : public screenstest::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        harness().setDrawing(false);
        show(namedScene("Root"));
    }
    // The map in the root's place, entered.
    GameLv* open() { return showScreen<GameLv>(); }
    static hx::Node* inMap(GameLv* map, int tag) { return map->scrollView->getContainer()->getChildByTag(tag); }
    static int countInMap(GameLv* map, int tag) {
        int n = 0;
        for (hx::Node* child : map->scrollView->getContainer()->getChildren()) n += child->getTag() == tag ? 1 : 0;
        return n;
    }
    // Scrolls the map so that the node shows, then taps its centre.
    void tapOnMap(GameLv* map, hx::Node* node) {
        const hx::Size vs = qv_vsSize();
        map->scrollView->setInnerContentOffset(
            {vs.width / 2 - node->getPosition().x, vs.height / 2 - node->getPosition().y}, false, false);
        frames(1);
        const hx::Size s = node->getContentSize();
        harness().tap(node->convertToWorldSpace({s.width / 2, s.height / 2}));
        frames(1);
    }
};

TEST_F(WorldMapTest, FreshGameShowsChapterZeroOpenAndTheOthersLockedUnderPuffs) {
    openLevels(1);
    GameLv* map = open();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->openRun, 1);
    EXPECT_EQ(map->mapName, "p2-02.png");
    ASSERT_NE(inMap(map, 0), nullptr);
    EXPECT_TRUE(inMap(map, 0)->isVisible());
    EXPECT_EQ(inMap(map, GameLv::kLockTag), nullptr) << "chapter 0 is never locked";
    for (int c = 1; c < GameLv::kChapters; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(countInMap(map, c), 1) << "only the overlay, not the sun";
        ASSERT_NE(inMap(map, c), nullptr);
        EXPECT_TRUE(inMap(map, c)->isVisible());
        EXPECT_EQ(countInMap(map, GameLv::kPuffTag + c), GameLv::kPuffs);
        ASSERT_NE(inMap(map, GameLv::kLockTag + c), nullptr);
        EXPECT_EQ(data().sunOpen[c], 0);
    }
    // The locks rock: the rotation changes over a few seconds.
    hx::Node* lock = inMap(map, GameLv::kLockTag + 2);
    const float before = lock->getRotation();
    seconds(2);
    EXPECT_NE(lock->getRotation(), before);
    EXPECT_EQ(messageBoxes(), 0);
}

TEST_F(WorldMapTest, TappingALockedSunDoesNothingAndAnOpenSunOpensItsLevelPages) {
    openLevels(1);
    GameLv* map = open();
    tapOnMap(map, inMap(map, 1));
    frames(2);
    EXPECT_EQ(harness().runningSceneName(), "GameLv");
    data().chapter = 3;
    data().backToLv = 1;
    tapOnMap(map, inMap(map, 0));
    frames(2);
    EXPECT_EQ(harness().runningSceneName(), "GameLv2");
    EXPECT_EQ(data().chapter, 0);
    EXPECT_EQ(qv_sceneGetSceneStack().size(), 1u) << "the map was replaced, not covered";
}

TEST_F(WorldMapTest, ChapterOneUnlocksOnceAfterLevel44Opens) {
    openLevels(45);  // level 44, the last of chapter 0, is open: the open run is 45
    data().sunOpen[1] = 0;
    GameLv* map = open();
    EXPECT_EQ(map->openRun, 45);
    EXPECT_EQ(map->mapName, "p2-03.png");
    EXPECT_EQ(data().sunOpen[1], 1);
    ASSERT_EQ(countInMap(map, 1), 2) << "the hidden overlay and the sun";
    hx::Node* lock = inMap(map, GameLv::kLockTag + 1);
    ASSERT_NE(lock, nullptr);
    const float lockY = lock->getPosition().y;
    hx::Node* puff = inMap(map, GameLv::kPuffTag + 1);
    ASSERT_NE(puff, nullptr);
    seconds(3);
    EXPECT_LT(lock->getPosition().y, lockY - qv_vsHeight()) << "the lock fell off the screen";
    EXPECT_EQ(puff->getOpacity(), 0);
    EXPECT_NEAR(puff->getScale(), 2, 1e-3);
    EXPECT_NE(inMap(map, GameLv::kLockTag + 2), nullptr) << "chapter 2 stays locked";
    EXPECT_EQ(stored().sunOpen[1], 1) << "stored";

    // Chapter 1's sun now opens its pages, though its levels are still locked.
    hx::Node* sun = nullptr;
    for (hx::Node* child : map->scrollView->getContainer()->getChildren())
        if (child->getTag() == 1 && child->isVisible()) sun = child;
    ASSERT_NE(sun, nullptr);
    tapOnMap(map, sun);
    frames(2);
    EXPECT_EQ(harness().runningSceneName(), "GameLv2");
    EXPECT_EQ(data().chapter, 1);

    // The next visit shows chapter 1 open and plays nothing.
    GameLv* again = open();
    EXPECT_EQ(countInMap(again, 1), 1);
    EXPECT_EQ(inMap(again, GameLv::kLockTag + 1), nullptr);
    EXPECT_EQ(countInMap(again, GameLv::kPuffTag + 1), 0);
}

TEST_F(WorldMapTest, AGapInTheOpenRunKeepsLaterChaptersLocked) {
    // A gap at level 10 keeps the open run at 10 though later levels are open.
    openLevels(100);
    data().lvStar[10] = -1;
    GameLv* map = open();
    EXPECT_EQ(map->openRun, 10);
    EXPECT_EQ(map->mapName, "p2-02.png");
    for (int c = 1; c < GameLv::kChapters; ++c) EXPECT_EQ(data().sunOpen[c], 0) << c;
}

TEST_F(WorldMapTest, MapArtFollowsTheOpenRun) {
    const struct {
        int open;
        const char* art;
    } cases[] = {{1, "p2-02.png"},   {44, "p2-02.png"},  {45, "p2-03.png"}, {134, "p2-04.png"},
                 {135, "p2-05.png"}, {180, "p2-06.png"}, {225, "p2-06.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        openLevels(c.open);
        GameLv* map = open();
        EXPECT_EQ(map->openRun, c.open);
        EXPECT_EQ(map->mapName, c.art);
        ASSERT_NE(map->mapSprite, nullptr);
        EXPECT_EQ(map->mapSprite->getContentSize().width, GameLv::kInnerWidth) << "the art is a 1000x1500 sheet frame";
    }
}

TEST_F(WorldMapTest, TheMapOpensOnTheLastReachableSunWithinItsEdges) {
    openLevels(GAME_LEVELS);
    for (int c = 1; c < GameLv::kChapters; ++c) data().sunOpen[c] = 1;
    GameLv* map = open();
    const hx::Vec2 offset = map->scrollView->getInnerContentOffset();
    const hx::Vec2 lo = map->scrollView->minContainerOffset();
    EXPECT_GE(offset.y, lo.y);
    EXPECT_LE(offset.y, 0);
    // Chapter 4's sun is on screen.
    hx::Node* sun = inMap(map, 4);
    ASSERT_NE(sun, nullptr);
    const hx::Vec2 world = sun->getParent()->convertToWorldSpace(sun->getPosition());
    EXPECT_GT(world.y, 0);
    EXPECT_LT(world.y, qv_vsHeight());
}

// A screen wider than the 1000-point map art shows it in the middle, with the
// backgrounds on both sides; a narrower one is filled by it.
TEST_F(WorldMapTest, TheMapArtIsCentredOnScreensWiderThanIt) {
    openLevels(1);
    for (const hx::Size frame : {hx::Size{1024, 768}, hx::Size{1280, 720}, hx::Size{1680, 720}}) {
        SCOPED_TRACE(testing::Message() << frame.width << "x" << frame.height);
        harness().resize(static_cast<int>(frame.width), static_cast<int>(frame.height));
        qv_dsAutoSet();
        GameLv* map = open();
        const hx::Node* art = map->mapSprite;
        const float left = art->convertToWorldSpace({0, 0}).x;
        const float right = art->convertToWorldSpace({art->getContentSize().width, 0}).x;
        if (qv_vsWidth() >= GameLv::kInnerWidth) {
            EXPECT_NEAR((left + right) / 2, qv_vsX(0.5f), 0.5f);
        } else {
            EXPECT_LE(left, qv_vsX(0));
            EXPECT_GE(right, qv_vsX(1));
        }
    }
}

TEST_F(WorldMapTest, VisitingTheMapAgainAndAgainLeavesNoObjectBehind) {
    // Chapters 1..4 locked and unreachable: their suns are built but never shown.
    openLevels(1);
    auto visit = [this](int times) {
        for (int i = 0; i < times; ++i) open();
        show(namedScene("Between"));
        frames(1);  // the last map's scene is released
        return hx::Ref::liveCount();
    };
    const size_t settled = visit(3);  // sheets, fonts and caches loaded
    EXPECT_EQ(visit(100), settled);
}

TEST_F(WorldMapTest, BackButtonAndBackKeyGoToTheMainMenu) {
    openLevels(1);
    open();
    ASSERT_TRUE(tapButton(GameLv::kBackTag));
    frames(2);
    EXPECT_EQ(harness().runningSceneName(), "GameMain");

    open();
    EXPECT_TRUE(qv_backKeyDispatch(qv_sceneGetRunning()));
    frames(2);
    EXPECT_EQ(harness().runningSceneName(), "GameMain");
}

TEST_F(WorldMapTest, Picture) {
    screenstest::StillHeartClock still;  // the refill countdown reads the same on every run
    harness().setDrawing(true);
    openLevels(50);
    data().sunOpen[1] = 1;
    open();
    seconds(1);
    EXPECT_TRUE(golden::shotMatches(harness(), "screens/game_lv"));
}

}  // namespace
