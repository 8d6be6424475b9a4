// The scene stack: names and the stack string, pops by count, level and name,
// the reverse transition of a popped screen, inherited transitions on
// replace, the newest scene, the createScene() helper, and the end of the
// application when the last scene goes. Runs on the headless harness.

#include <gtest/gtest.h>

#include <functional>  // Required for: the table of pops
#include <string>      // Required for: names
#include <vector>      // Required for: life-cycle logs

#include "../../src/framework/scene_stack_texts.h"  // Required for: the GBK log text
#include "engine/director.h"                        // Required for: isEnded
#include "engine/harness.h"                         // Required for: hx::Harness
#include "engine/transition.h"                      // Required for: the transition kinds
#include "qvcore/log.h"                             // Required for: capturing the log
#include "qvcore/text.h"                            // Required for: qv_utf8ToGbk, qv_wcharToUtf8
#include "qvframework/scene_stack.h"

namespace {

// Drives the scene stack on a headless engine and checks the names on the stack, the running scene
// and the transitions. Tests build a stack from named scenes, call one operation, then step the
// harness, because a push or pop takes effect at the next frame. Operations that play a transition
// need more frames until the wrapped scene itself is running. The newest scene, in contrast,
// changes at once, and it is process-wide, so the fixture clears it around each test.
std::string u8s(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// A QVScene that writes "enter N", "exit N" and "cleanup N" to a log.
struct LoggedScene : QVScene {
    // The log is attached before init() and the name is set last, so a life-cycle call made during
    // init() would be logged under the default name. The scene is autoreleased: a caller that
    // doesn't hand it to the director must not keep it.
    static LoggedScene* make(const char* name, std::vector<std::string>* log) {
        auto* s = new LoggedScene();
        s->log_ = log;
        s = hx::autoreleased(s, s->init());
        s->setSceneName(name);
        return s;
    }
    // Writes its line before calling the base class, so the entry precedes anything the base call
    // sets off.
    void onEnter() override {
        if (log_) log_->push_back(std::string("enter ") + getSceneName());
        QVScene::onEnter();
    }
    void onExit() override {
        if (log_) log_->push_back(std::string("exit ") + getSceneName());
        QVScene::onExit();
    }
    void cleanup() override {
        if (log_) log_->push_back(std::string("cleanup ") + getSceneName());
        QVScene::cleanup();
    }
    // Not owned. The vector must outlive the scene, because exit and cleanup still write to it
    // while the engine shuts down. Null turns logging off.
    std::vector<std::string>* log_ = nullptr;
};

// The name is what the stack string shows and what popping by name looks for. A scene without one
// would show up as "<null>".
QVScene* named(const char* name) {
    QVScene* s = QVScene::create();
    s->setSceneName(name);
    return s;
}

class SceneStack : public ::testing::Test {
protected:
    std::vector<std::string> log;  // before the harness: scenes write to it until the harness ends
    // Members are destroyed in reverse order, so the harness goes first and its last scenes can
    // still write to the log.
    hx::Harness h;

    void SetUp() override {
        ASSERT_TRUE(h.ok());
        qv_setNewestSceneForMenu(nullptr);
    }
    void TearDown() override { qv_setNewestSceneForMenu(nullptr); }

    // [GameMain, GameLv, GameShop], all entered.
    void buildThree() {
        // The first scene has to be started through the director, as pushes need something to sit
        // on. Both pushes are made before the single step, which applies them together.
        hx::Director::instance().runWithScene(named("GameMain"));
        qv_scenePush(named("GameLv"));
        qv_scenePush(named("GameShop"));
        h.step();
        ASSERT_EQ(qv_sceneGetSceneStackString(), "GameMain,GameLv,GameShop");
    }
    void settle() { h.step(60); }  // any transition (at most 0.5 s) is done
};

TEST_F(SceneStack, QVSceneDefaultsAndClone) {
    QVScene* s = QVScene::create();
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->getSceneName(), "<null>");
    EXPECT_EQ(s->getTransition(), QVScene::NONE);
    EXPECT_FALSE(s->getCloneCallback());
    EXPECT_EQ(s->cloneScene(), nullptr);  // no callback: logged, no scene
    EXPECT_EQ(s->getContentSize(), (hx::Size{1280, 720}));

    // The callback alone decides what a clone is: the result carries the callback's name and not
    // that of the source.
    s->setCloneCallback([] { return named("Copy"); });
    QVScene* copy = s->cloneScene();
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getSceneName(), "Copy");
    EXPECT_NE(s->clone(), copy);  // a fresh one each time
}

TEST_F(SceneStack, PopsOfThreeScenes) {
    struct Case {
        const char* what;
        std::function<void()> pop;
        const char* stack;  // after the next frame
        const char* running;
    };
    // A request that fits removes scenes from the top: pop back 2 of three leaves one, and level 2
    // keeps two. Others leave the stack as it was: a count below 1 or one that would empty the
    // stack (3 of 3), a level at or above the present depth, a name that isn't there, or the name
    // of the top scene. Names must match as a whole, so "Game" finds nothing.
    const Case cases[] = {
        {"pop", [] { qv_scenePop(); }, "GameMain,GameLv", "GameLv"},
        {"pop back 1", [] { qv_scenePopBack(1); }, "GameMain,GameLv", "GameLv"},
        {"pop back 2", [] { qv_scenePopBack(2); }, "GameMain", "GameMain"},
        {"pop back 3", [] { qv_scenePopBack(3); }, "GameMain,GameLv,GameShop", "GameShop"},
        {"pop back 0", [] { qv_scenePopBack(0); }, "GameMain,GameLv,GameShop", "GameShop"},
        {"pop back -1", [] { qv_scenePopBack(-1); }, "GameMain,GameLv,GameShop", "GameShop"},
        {"pop to root", [] { qv_scenePopToRoot(); }, "GameMain", "GameMain"},
        {"pop to level 2", [] { qv_scenePopToLevel(2); }, "GameMain,GameLv", "GameLv"},
        {"pop to level 3", [] { qv_scenePopToLevel(3); }, "GameMain,GameLv,GameShop", "GameShop"},
        {"pop to level 9", [] { qv_scenePopToLevel(9); }, "GameMain,GameLv,GameShop", "GameShop"},
        {"pop to GameLv", [] { __qv_scenePopToClass("GameLv"); }, "GameMain,GameLv", "GameLv"},
        {"pop to GameMain", [] { __qv_scenePopToClass("GameMain"); }, "GameMain", "GameMain"},
        {"pop to GameShop", [] { __qv_scenePopToClass("GameShop"); }, "GameMain,GameLv,GameShop", "GameShop"},
        {"pop to unknown", [] { __qv_scenePopToClass("GameBuy"); }, "GameMain,GameLv,GameShop", "GameShop"},
        {"pop to prefix", [] { __qv_scenePopToClass("Game"); }, "GameMain,GameLv,GameShop", "GameShop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from a fresh director, because the one before left its stack
        // shortened.
        hx::Director::instance().reset();
        buildThree();
        c.pop();
        h.step();
        EXPECT_EQ(qv_sceneGetSceneStackString(), c.stack);
        EXPECT_EQ(h.runningSceneName(), c.running);
    }
}

TEST_F(SceneStack, PopToClassTakesTheMatchNearestTheTop) {
    hx::Director::instance().runWithScene(named("A"));
    qv_scenePush(named("B"));
    qv_scenePush(named("A"));
    qv_scenePush(named("C"));
    h.step();
    // The stack is A,B,A,C. Searching down from the top stops at the third scene; a search from
    // the bottom would leave just "A".
    __qv_scenePopToClass("A");
    h.step();
    EXPECT_EQ(qv_sceneGetSceneStackString(), "A,B,A");
}

TEST_F(SceneStack, CanPopAndStackStringWithForeignScenes) {
    hx::Scene* plain = hx::Scene::create();
    plain->setName("GameLv");  // a node name is no scene name
    hx::Director::instance().runWithScene(named("GameMain"));
    qv_scenePush(plain);
    qv_scenePush(named("GameShop"));
    h.step();
    // A scene that is no QVScene keeps its place in the string as "*null", so the entries still
    // match the depth.
    EXPECT_EQ(qv_sceneGetSceneStackString(), "GameMain,*null,GameShop");
    EXPECT_TRUE(qv_sceneCanPop("GameMain"));
    // The top scene counts as present too, although popping to it changes nothing.
    EXPECT_TRUE(qv_sceneCanPop("GameShop"));
    EXPECT_FALSE(qv_sceneCanPop("GameLv"));
    // Names are compared with their case.
    EXPECT_FALSE(qv_sceneCanPop("gamemain"));
    EXPECT_FALSE(qv_sceneCanPop(""));

    qv_scenePop();  // the leaving scene is a QVScene without a transition: a plain pop
    h.step();
    EXPECT_EQ(qv_sceneGetSceneStackString(), "GameMain,*null");
    EXPECT_EQ(qv_sceneGetRunning(), plain);
    qv_scenePop();  // a foreign leaving scene: the engine's pop
    h.step();
    EXPECT_EQ(h.runningSceneName(), "GameMain");
}

TEST_F(SceneStack, NewestSceneFollowsEveryOperation) {
    hx::Scene* root = named("Root");
    hx::Director::instance().runWithScene(root);
    h.step();
    // Starting a scene through the director does not record it as the newest; the qv_scene* calls
    // do.
    EXPECT_EQ(qv_sceneGetNewest(), nullptr);

    QVScene* a = named("A");
    qv_scenePush(a);
    EXPECT_EQ(qv_sceneGetNewest(), a);
    EXPECT_EQ(qv_sceneGetRunning(), root);  // applies at the next frame
    EXPECT_EQ(qv_sceneGetNext(), a);
    h.step();

    QVScene* b = named("B");
    qv_scenePushSlideInLeft(b, 0.2f);
    EXPECT_EQ(qv_sceneGetNewest(), b);  // the scene inside the transition
    settle();

    QVScene* c = named("C");
    qv_sceneReplaceSlideInTop(c, false, 0.2f);
    EXPECT_EQ(qv_sceneGetNewest(), c);
    settle();
    EXPECT_EQ(qv_sceneGetSceneStackString(), "Root,A,C");

    qv_scenePop();
    EXPECT_EQ(qv_sceneGetNewest(), a);  // the scene that will run
    settle();
    // Cleared so that the last check can only pass if the pop to root sets the newest scene
    // itself.
    qv_setNewestSceneForMenu(nullptr);
    EXPECT_EQ(qv_sceneGetNewest(), nullptr);
    qv_scenePopToRoot();
    EXPECT_EQ(qv_sceneGetNewest(), root);
}

TEST_F(SceneStack, PushedTransitionsAndTheirReverseOnPop) {
    using Push = void (*)(hx::Scene*, float);
    struct Case {
        const char* what;
        Push push;
        QVScene::TRANSITION kind;
        // After one frame of the reverse transition: the scene coming back (in)
        // and the one leaving (out) are where that kind puts them.
        std::function<bool(hx::TransitionScene*)> reverseLooksRight;
    };
    // The signs name the side the returning scene must still be on. With (1, 0) its x has to be
    // above 0, and with (0, -1) its y below 0. A zero factor leaves that axis unchecked. The sum
    // must be strictly positive, so a scene that already sits in its final place is rejected.
    auto slideFrom = [](float sx, float sy) {
        return [sx, sy](hx::TransitionScene* t) {
            const hx::Vec2 p = t->getInScene()->getPosition();
            return dynamic_cast<hx::TransitionSlideIn*>(t) && p.x * sx >= 0 && p.y * sy >= 0 && (p.x * sx + p.y * sy) > 0;
        };
    };
    // Turning back folds the page that comes in, turning forward the one that leaves. The folding
    // scene is recognised by a horizontal scale below 1 after the first step.
    auto page = [](bool backward) {
        return [backward](hx::TransitionScene* t) {
            if (!dynamic_cast<hx::TransitionPageTurn*>(t)) return false;
            hx::Scene* folding = backward ? t->getInScene() : t->getOutScene();
            return folding->getScaleX() < 1;
        };
    };
    // Each row pairs a push with the opposite movement on the way back, so the page pushed forward
    // expects page(true), a backward turn.
    const Case cases[] = {
        {"slide in left", &qv_scenePushSlideInLeft, QVScene::SLIDE_IN_LEFT, slideFrom(1, 0)},  // back from the right
        {"slide in right", &qv_scenePushSlideInRight, QVScene::SLIDE_IN_RIGHT, slideFrom(-1, 0)},  // back from the left
        {"slide in top", &qv_scenePushSlideInTop, QVScene::SLIDE_IN_TOP, slideFrom(0, -1)},  // back from the bottom
        {"slide in bottom", &qv_scenePushSlideInBottom, QVScene::SLIDE_IN_BOTTOM, slideFrom(0, 1)},  // back from the top
        {"page forward", &qv_scenePushPageForward, QVScene::PAGE_FORWARD, page(true)},
        {"page backward", &qv_scenePushPageBackward, QVScene::PAGE_BACKWARD, page(false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hx::Director::instance().reset();
        // Cleared after the reset, since scenes dropped by it may still write their last lines.
        // The comparison at the end of the loop expects this case's entries alone.
        log.clear();
        LoggedScene* below = LoggedScene::make("Below", &log);
        hx::Director::instance().runWithScene(below);
        h.step();
        QVScene* top = named("Top");
        c.push(top, 0.1f);
        EXPECT_EQ(top->getTransition(), c.kind);
        h.step();
        // While the push is playing, the running scene is the transition that wraps the new one;
        // the scene itself takes over once it is done.
        ASSERT_TRUE(qv_sceneGetRunning()->isTransition());
        EXPECT_FLOAT_EQ(static_cast<hx::TransitionScene*>(qv_sceneGetRunning())->getDuration(), 0.1f);
        settle();
        ASSERT_EQ(qv_sceneGetRunning(), top);

        qv_scenePop();
        h.step(2);  // the transition starts, then moves one step
        auto* back = dynamic_cast<hx::TransitionScene*>(qv_sceneGetRunning());
        ASSERT_NE(back, nullptr);
        EXPECT_FLOAT_EQ(back->getDuration(), 0.5f);  // whatever the push used
        EXPECT_EQ(back->getInScene(), below);
        EXPECT_TRUE(c.reverseLooksRight(back));
        settle();
        EXPECT_EQ(qv_sceneGetRunning(), below);
        EXPECT_EQ(qv_sceneGetSceneStackString(), "Below");
        // The scene below came back whole: entered again, never cleaned up.
        EXPECT_EQ(log, (std::vector<std::string>{"enter Below", "exit Below", "enter Below"}));
    }
}

TEST_F(SceneStack, PoppingSeveralPlaysTheReverseOfTheLowestLeaving) {
    hx::Director::instance().runWithScene(named("Root"));
    h.step();
    qv_scenePushSlideInTop(named("A"), 0.1f);
    settle();
    qv_scenePushSlideInLeft(named("B"), 0.1f);
    settle();
    // The stack is Root, A, B, and both A and B leave. A lies directly above Root, so its slide is
    // the one reversed. B came from the left, and its reverse would bring Root in along x instead.
    qv_scenePopToRoot();
    h.step();
    auto* back = dynamic_cast<hx::TransitionSlideIn*>(qv_sceneGetRunning());
    ASSERT_NE(back, nullptr);
    EXPECT_LT(back->getInScene()->getPosition().y, 0);  // A came from the top: Root comes back from the bottom
    settle();
    EXPECT_EQ(qv_sceneGetSceneStackString(), "Root");
}

TEST_F(SceneStack, ReplaceInheritsTheRunningTransition) {
    hx::Director::instance().runWithScene(named("Root"));
    h.step();
    QVScene* a = named("A");
    qv_scenePushSlideInTop(a, 0.1f);
    settle();
    ASSERT_EQ(a->getTransition(), QVScene::SLIDE_IN_TOP);

    QVScene* b = named("B");
    // True hands the running scene's transition kind to the new one. B then leaves the way A would
    // have, and the pop below still slides Root in from the bottom.
    qv_sceneReplace(b, true);
    EXPECT_EQ(b->getTransition(), QVScene::SLIDE_IN_TOP);
    EXPECT_EQ(qv_sceneGetNewest(), b);
    h.step();
    EXPECT_EQ(qv_sceneGetSceneStackString(), "Root,B");

    qv_scenePop();
    h.step();
    auto* back = dynamic_cast<hx::TransitionSlideIn*>(qv_sceneGetRunning());
    ASSERT_NE(back, nullptr);
    EXPECT_LT(back->getInScene()->getPosition().y, 0);  // slide in from the bottom
    settle();
    EXPECT_EQ(h.runningSceneName(), "Root");
}

TEST_F(SceneStack, ReplaceVariantsSetOrInheritTheTransition) {
    hx::Director::instance().runWithScene(named("Root"));
    h.step();
    QVScene* a = named("A");
    qv_scenePushSlideInBottom(a, 0.1f);
    settle();

    QVScene* plain = named("Plain");
    // False inherits nothing. A carries a slide from the bottom, so NONE here shows that the kind
    // was not taken over.
    qv_sceneReplace(plain, false);
    EXPECT_EQ(plain->getTransition(), QVScene::NONE);
    h.step();

    QVScene* b = named("B");
    // With false, a replace that plays a transition records its own kind. That gives B a page turn
    // for the next replace to inherit.
    qv_sceneReplacePageForward(b, false, 0.1f);
    EXPECT_EQ(b->getTransition(), QVScene::PAGE_FORWARD);
    settle();
    EXPECT_EQ(qv_sceneGetSceneStackString(), "Root,B");

    QVScene* c = named("C");
    qv_sceneReplaceSlideInRight(c, true, 0.1f);  // inherits B's page turn
    EXPECT_EQ(c->getTransition(), QVScene::PAGE_FORWARD);
    EXPECT_EQ(qv_sceneGetNewest(), c);
    settle();
    EXPECT_EQ(qv_sceneGetSceneStackString(), "Root,C");
    EXPECT_EQ(qv_sceneGetRunning(), c);
}

TEST_F(SceneStack, RebuildingTheRunningScreenInPlace) {
    int built = 0;
    // The function sets itself as the clone callback, so a rebuilt screen can be rebuilt again. It
    // captures built and build by reference, so both must outlive any call to that callback.
    std::function<QVScene*()> build = [&] {
        ++built;
        QVScene* s = named("GameLv");
        s->setCloneCallback(build);
        return s;
    };
    hx::Director::instance().runWithScene(named("GameMain"));
    h.step();
    qv_scenePushSlideInRight(build(), 0.1f);
    settle();
    auto* running = static_cast<QVScene*>(qv_sceneGetRunning());
    // Replaces the running screen with a new one from its own callback. Inheriting keeps the slide
    // it was pushed with, so a later pop would still play the reverse, and the depth stays the
    // same.
    qv_sceneReplace(running->cloneScene(), true);
    h.step();
    // One call for the push and one for the clone.
    EXPECT_EQ(built, 2);
    EXPECT_NE(qv_sceneGetRunning(), running);
    EXPECT_EQ(static_cast<QVScene*>(qv_sceneGetRunning())->getTransition(), QVScene::SLIDE_IN_RIGHT);
    EXPECT_EQ(qv_sceneGetSceneStackString(), "GameMain,GameLv");
}

TEST_F(SceneStack, PoppingTheLastSceneEndsTheApplication) {
    hx::Director::instance().runWithScene(named("GameMain"));
    h.step();
    // With one scene left there is nothing to return to, so the pop ends the application instead
    // of leaving the stack as it was.
    qv_scenePop();
    h.step();
    EXPECT_TRUE(hx::Director::instance().isEnded());
}

TEST_F(SceneStack, PopToLevelZeroIsLoggedAndEnds) {
    std::vector<std::string> lines;
    QVLogSink old = qv_osSetLogSink([&](const std::wstring& text) { lines.push_back(qv_wcharToUtf8(text)); });
    hx::Director::instance().runWithScene(named("A"));
    qv_scenePush(named("B"));
    h.step();
    // Level 0 would leave no scene. Unlike a level above the depth, it is not ignored: the level
    // and the stack are logged, and the application ends.
    qv_scenePopToLevel(0);
    h.step();
    // The sink writes into the local lines, so the old one must be back before this function
    // returns.
    qv_osSetLogSink(old);
    EXPECT_TRUE(hx::Director::instance().isEnded());
    // Joined into one text, so the search does not depend on how the message was split over sink
    // calls.
    std::string all;
    for (const std::string& l : lines) all += l;
    EXPECT_NE(all.find(u8s(u8"超出场景栈界限level=0：A,B")), std::string::npos) << all;
}

TEST(SceneStackTexts, GbkLiteralsMatchTheirText) {
    // The header keeps the message as GBK bytes, which can't be read in a UTF-8 source. Converting
    // the readable text shows that the bytes, including the %d and %s placeholders, spell it.
    EXPECT_EQ(QV_TXT_SCENE_POP_OUT_OF_RANGE_F, qv_utf8ToGbk(u8s(u8"超出场景栈界限level=%d：%s")));
}

// A screen class of the usual shape.
class DemoScreen : public hx::Layer {
public:
    // Supplies the static createScene() used below. It expands inside the class, so it can reach
    // the protected constructor.
    QV_CREATE_SCENE(DemoScreen)
    bool init() override {
        // Both values are taken before the base init() runs, so they show the state the layer is
        // in when its init() begins.
        sizeAtInit = getContentSize();
        hadParentAtInit = getParent() != nullptr;
        return hx::Layer::init();
    }
    // Static, because the layer is made inside createScene() and the test has no pointer to it
    // beforehand. Building or cloning another screen overwrites both values.
    static inline hx::Size sizeAtInit;
    static inline bool hadParentAtInit = false;

protected:
    DemoScreen() = default;
};

TEST_F(SceneStack, CreateScenePatternBuildsNamedCloneableScreens) {
    QVScene* s = DemoScreen::createScene();
    ASSERT_NE(s, nullptr);
    // The scene is named after the class, which is the name that popping by class looks for.
    EXPECT_STREQ(s->getSceneName(), "DemoScreen");
    ASSERT_EQ(s->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<DemoScreen*>(s->getChildren()[0]), nullptr);
    EXPECT_TRUE(DemoScreen::hadParentAtInit);  // init runs after the layer was added
    EXPECT_EQ(DemoScreen::sizeAtInit, (hx::Size{1280, 720}));

    // Works without setting a callback here, unlike a scene from QVScene::create(): createScene()
    // has already attached one that builds the same kind of screen.
    QVScene* copy = s->cloneScene();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, s);
    EXPECT_STREQ(copy->getSceneName(), "DemoScreen");
    EXPECT_EQ(copy->getChildrenCount(), 1u);
}

}  // namespace
