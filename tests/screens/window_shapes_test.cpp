// Window shapes: every screen and dialog, built at 4:3, 16:10, 16:9, 19.5:9
// and 21:9 and after the window changed shape under it, shows every button
// whole inside the visible screen. Built on the built resources and the
// source tuning in the headless harness, with the start-up's design (the gate
// kept whole).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/progress_timer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "board/qv_rand.h"
#include "play/bub_run.h"
#include "play/bub_time.h"
#include "play/game_run.h"
#include "qvframework/geometry.h"
#include "qvframework/scene_stack.h"
#include "qvwidgets/qv_menu.h"
#include "qvwidgets/scroll_view.h"
#include "screens/game_coin_gem.h"
#include "screens/game_exit_skip.h"
#include "screens/game_help.h"
#include "screens/game_life.h"
#include "screens/game_lv.h"
#include "screens/game_lv2.h"
#include "screens/game_lv3.h"
#include "screens/game_main.h"
#include "screens/game_pause.h"
#include "screens/game_prop.h"
#include "screens/game_shop.h"
#include "screens/game_win_fail.h"
#include "screens_fixture.h"

namespace {

struct Shape {
    const char* name;
    int w, h;
};

constexpr Shape kShapes[] = {
    {"4:3", 1024, 768}, {"16:10", 1600, 1000}, {"16:9", 1280, 720}, {"19.5:9", 1560, 720}, {"21:9", 1680, 720},
};

// A screen as its opener sets it up: the fields it reads, then the scene
// shown (screens) or pushed over a stand-in (dialogs).
struct Screen {
    const char* name;
    std::function<void()> open;
};

// A shown button: its tag and the centre of its picture (buttons in scroll
// and page views are left out: where those stand is the player's scrolling).
struct Spot {
    int tag;
    hx::Vec2 centre;
};

class WindowShapesTest : public screenstest::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        harness().setDrawing(false);
        qv_dsAutoSet();  // as start-up does: the design, keeping the gate
        for (int L = 0; L < GAME_LEVELS; ++L) data().lvStar[L] = L < 20 ? 2 : -1;
        for (int k = 0; k < 5; ++k) data().tutorialDone[k] = 1;
        for (int k = 0; k < 4; ++k) data().propSlot[k] = k;
        data().sunOpen[1] = 1;
        show(namedScene("Root"));
    }

    void over(hx::Scene* dialog) {
        qv_scenePush(dialog);
        frames(1);
    }
    // Every screen and dialog of the game.
    std::vector<Screen> screens() {
        auto& d = data();
        return {
            {"main menu", [this] { show(GameMain::createScene()); }},
            {"world map", [this] { show(GameLv::createScene()); }},
            {"level pages",
             [this, &d] {
                 d.chapter = 0;
                 show(GameLv2::createScene());
             }},
            {"level-start panel",
             [this, &d] {
                 d.lvPick = 12;
                 show(GameLv3::createScene());
             }},
            {"play, first lesson", [this] { startGame(0); }},
            {"play, three boosters", [this] { startGame(14); }},
            {"play, time mode", [this] { startGame(11); }},
            {"result, won",
             [this, &d] {
                 d.win = 1;
                 d.runLv = d.lvPick = 3;
                 d.score = d.scoreFull = 900;
                 over(GameWinFail::createScene());
             }},
            {"result, lost",
             [this, &d] {
                 d.win = 0;
                 d.runLv = d.lvPick = 3;
                 d.score = 10;
                 d.scoreFull = 900;
                 over(GameWinFail::createScene());
             }},
            {"shop", [this] { over(GameShop::createScene()); }},
            {"lack of coins",
             [this, &d] {
                 d.coinLack = 1;
                 over(GameCoinGem::createScene());
             }},
            {"hearts", [this] { over(GameLife::createScene()); }},
            {"prop",
             [this, &d] {
                 d.propAsk = 0;
                 over(GameProp::createScene());
             }},
            {"pause",
             [this] {
                 startGame(6);
                 over(GamePause::createScene());
             }},
            {"quit",
             [this, &d] {
                 d.askQuit = 1;
                 d.askLeave = 0;
                 over(GameExitSkip::createScene());
             }},
            {"skip",
             [this, &d] {
                 d.askQuit = 0;
                 d.askLeave = 1;
                 d.skipLv = 30;
                 over(GameExitSkip::createScene());
             }},
            {"help, scrolled down to its button",
             [this] {
                 over(GameHelp::createScene());
                 if (auto* help = layerOf<GameHelp>()) help->scrollView->setInnerContentOffset({0, 0}, false, false);
             }},
        };
    }

    template <class T>
    T* layerOf() {
        for (hx::Node* n : harness().findByPath("")->getChildren())
            if (auto* l = dynamic_cast<T*>(n)) return l;
        return nullptr;
    }
    // Lets the pop-ins, slides and rises settle.
    void settle() { seconds(4); }

    // Every button the player can see lies whole inside the visible screen
    // (one point of slack for the truncated layout positions); a blocker that
    // covers the screen is no button. A button in a scroll or page view counts
    // when its centre is in the view's window. Returns the buttons seen.
    std::vector<Spot> expectButtonsInside(const std::string& where) {
        const hx::Rect vs = qv_vsRect();
        std::vector<Spot> seen;
        int shown = 0;
        walk(harness().findByPath(""), [&](QVMenu* m, const QVScrollView* view) {
            const hx::Rect box = worldBox(m);
            const hx::Vec2 centre{box.midX(), box.midY()};
            if (view && !view->getViewRect().contains(centre)) return;
            if (box.minX() <= vs.minX() && box.maxX() >= vs.maxX() && box.minY() <= vs.minY() && box.maxY() >= vs.maxY())
                return;  // a full-screen blocker
            if (!view) seen.push_back({m->getTag(), centre});
            ++shown;
            EXPECT_TRUE(box.minX() >= vs.minX() - 1 && box.maxX() <= vs.maxX() + 1 && box.minY() >= vs.minY() - 1 &&
                        box.maxY() <= vs.maxY() + 1)
                << where << ": button tag " << m->getTag() << " at (" << box.minX() << ", " << box.minY() << ") "
                << box.size.width << "x" << box.size.height << " leaves the visible screen (" << vs.minX() << ", "
                << vs.minY() << ") " << vs.size.width << "x" << vs.size.height;
        });
        EXPECT_GT(shown, 0) << where << ": no button on screen";
        return seen;
    }

private:
    static hx::Rect worldBox(const QVMenu* m) {
        const hx::Node* item = m->getChildren().empty() ? nullptr : m->getChildren().front();
        const hx::Rect local = item ? item->getBoundingBox() : hx::Rect{{0, 0}, m->getContentSize()};
        const hx::Vec2 a = m->convertToWorldSpace({local.minX(), local.minY()});
        const hx::Vec2 b = m->convertToWorldSpace({local.maxX(), local.maxY()});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    // The shown buttons under node (hidden subtrees and empty scales skipped).
    static void walk(hx::Node* node, const std::function<void(QVMenu*, const QVScrollView*)>& visit,
                     const QVScrollView* view = nullptr) {
        if (!node || !node->isVisible() || node->getScaleX() == 0 || node->getScaleY() == 0) return;
        if (auto* sv = dynamic_cast<const QVScrollView*>(node)) view = sv;
        if (auto* m = dynamic_cast<QVMenu*>(node); m && m->getDisplayedOpacity() > 0) visit(m, view);
        for (hx::Node* child : node->getChildren()) walk(child, visit, view);
    }
};

TEST_F(WindowShapesTest, EveryButtonIsOnScreenAtEveryAspect) {
    for (const Shape& shape : kShapes) {
        harness().resize(shape.w, shape.h);
        for (const Screen& s : screens()) {
            show(namedScene("Root"));
            s.open();
            settle();
            expectButtonsInside(std::string(s.name) + " at " + shape.name);
        }
    }
}

// The window changes shape under a running screen: its buttons go where a
// screen built for the new shape has them.
TEST_F(WindowShapesTest, ButtonsFollowTheWindowWhenItChangesShape) {
    for (const Shape& from : {kShapes[2], kShapes[0]}) {
        for (const Shape& to : kShapes) {
            if (from.w == to.w && from.h == to.h) continue;
            for (const Screen& s : screens()) {
                const std::string where = std::string(s.name) + ", " + from.name + " then " + to.name;
                harness().resize(to.w, to.h);
                show(namedScene("Root"));
                s.open();
                settle();
                const std::vector<Spot> fresh = expectButtonsInside(where + " (built there)");
                harness().resize(from.w, from.h);
                show(namedScene("Root"));
                s.open();
                settle();
                harness().resize(to.w, to.h);
                frames(1);
                const std::vector<Spot> moved = expectButtonsInside(where);
                ASSERT_EQ(moved.size(), fresh.size()) << where;
                for (size_t i = 0; i < moved.size(); ++i) {
                    EXPECT_EQ(moved[i].tag, fresh[i].tag) << where;
                    EXPECT_NEAR(moved[i].centre.x, fresh[i].centre.x, 2) << where << ", button tag " << moved[i].tag;
                    EXPECT_NEAR(moved[i].centre.y, fresh[i].centre.y, 2) << where << ", button tag " << moved[i].tag;
                }
            }
        }
    }
}

// The play field's pieces that are no buttons follow too: the next ball's
// place and the time bar's fill stand where a level built for the new shape
// has them.
TEST_F(WindowShapesTest, TheNextBallAndTheTimeBarFollowTheWindow) {
    struct Pieces {
        hx::Vec2 nextXY, nextBall, fill;
    };
    // Level `level` built at 4:3, or at 16:9 and then turned 4:3; no time bar: fill (0, 0).
    auto pieces = [this](int level, bool resized) {
        harness().resize(resized ? 1280 : 1024, resized ? 720 : 768);
        show(namedScene("Root"));
        qv_randSeed(1);
        GameRun* game = startGame(level);
        settle();
        harness().resize(1024, 768);
        frames(1);
        const BubRun* run = game->run;
        return Pieces{run->nextXY, run->nextBall->getPosition(), run->timer ? run->timer->bar->getPosition() : hx::Vec2{}};
    };
    int level = 5;
    while (level < 40 && pieces(level, false).fill == hx::Vec2{}) ++level;
    ASSERT_LT(level, 40) << "no time level among the first 40";
    const Pieces fresh = pieces(level, false), moved = pieces(level, true);
    EXPECT_NEAR(moved.nextXY.x, fresh.nextXY.x, 1);
    EXPECT_NEAR(moved.nextBall.x, fresh.nextBall.x, 1);
    EXPECT_NEAR(moved.fill.x, fresh.fill.x, 1);
}

// A dialog's veil dims the whole visible screen, also beyond the canvas and
// after the window changed shape.
TEST_F(WindowShapesTest, ADialogsVeilCoversTheScreen) {
    for (const bool resized : {false, true}) {
        SCOPED_TRACE(resized ? "16:9, then 21:9" : "built at 21:9");
        harness().resize(resized ? 1280 : 1680, 720);
        startGame(6);
        over(GamePause::createScene());
        harness().resize(1680, 720);
        frames(1);
        const hx::LayerColor* veil = nullptr;
        for (hx::Node* n : layerOf<GamePause>()->getChildren())
            if (auto* l = dynamic_cast<const hx::LayerColor*>(n)) veil = l;
        ASSERT_NE(veil, nullptr);
        const hx::Vec2 lo = veil->convertToWorldSpace({0, 0});
        const hx::Vec2 hi = veil->convertToWorldSpace({veil->getContentSize().width, veil->getContentSize().height});
        const hx::Rect vs = qv_vsRect();
        EXPECT_LE(lo.x, vs.minX());
        EXPECT_LE(lo.y, vs.minY());
        EXPECT_GE(hi.x, vs.maxX());
        EXPECT_GE(hi.y, vs.maxY());
    }
}

TEST_F(WindowShapesTest, ACoveredScreenFollowsWhenItComesBack) {
    const struct {
        const char* name;
        std::function<hx::Scene*()> make;
    } cases[] = {
        {"main menu", [] { return GameMain::createScene(); }},
        {"level pages", [] { return GameLv2::createScene(); }},
        {"play", [] { return GameRun::createScene(); }},
    };
    for (const auto& c : cases) {
        for (const Shape& to : {kShapes[0], kShapes[4]}) {
            harness().resize(1280, 720);
            data().lvPick = 14;
            show(c.make());
            settle();
            over(GameHelp::createScene());
            harness().resize(to.w, to.h);
            frames(1);
            qv_scenePop();
            frames(2);
            expectButtonsInside(std::string(c.name) + " back from help at " + to.name);
        }
    }
}

}  // namespace
