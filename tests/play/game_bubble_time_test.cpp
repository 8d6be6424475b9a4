// GameBubbleTime: declining and the countdown's end lose the level through
// the result screen; accepting without the gems opens the shop and keeps the
// offer; accepting with them pays, hands over the balls or the seconds, and
// saves. The result screen and the shop are stand-in scenes in the routes.
#include <functional>  // Required for: the table of ways to lose

#include "engine/director.h"
#include "play/game_bubble_time.h"
#include "play/play_routes.h"
#include "play_fixture.h"
#include "qvframework/scene_stack.h"
#include "qvwidgets/qv_label.h"
#include "qvwidgets/qv_menu.h"

namespace {

using Stack = std::vector<std::string>;

class Offer : public playtest::PlayFixture {
public:  // the table of ways to lose drives the fixture
    void SetUp() override {
        PlayFixture::SetUp();
        play_routes() = {};
        play_routes().resultScene = [] { return namedScene("GameWinFail"); };
        play_routes().shopScene = [] { return namedScene("GameCoinGem"); };
        hx::Director::instance().runWithScene(namedScene("GameRun"));
        frames(1);
    }
    using PlayFixture::harness;
    using PlayFixture::seconds;
    // The offer pushed over the play scene, entered.
    GameBubbleTime* open(bool outOfBalls) {
        data().outOfBalls = outOfBalls ? 1 : 0;
        QVScene* s = GameBubbleTime::createScene();
        EXPECT_NE(s, nullptr);
        if (!s) return nullptr;
        auto* layer = dynamic_cast<GameBubbleTime*>(s->getChildren().front());
        qv_scenePush(s);
        frames(1);
        return layer;
    }
    void tap(GameBubbleTime* o, int tag) {
        hx::Node* button = o->getChildByTag(tag);
        ASSERT_NE(button, nullptr);
        harness().tap(button->getPosition());
    }
};

TEST_F(Offer, ItReadsItsTuningAndBuildsWithoutComplaint) {
    for (bool balls : {true, false}) {
        data().outOfBalls = balls;
        QVScene* s = GameBubbleTime::createScene();
        ASSERT_NE(s, nullptr);
        EXPECT_STREQ(s->getSceneName(), "GameBubbleTime");
        auto* layer = dynamic_cast<GameBubbleTime*>(s->getChildren().front());
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getQVScene(), s);
        EXPECT_EQ(layer->gemCost, 10);  // "加球加秒消耗钻石数"
        EXPECT_EQ(layer->addBalls, 5);  // "失败加球数"
        EXPECT_EQ(layer->addSecs, 15);  // "失败加秒数"
        EXPECT_EQ(layer->count, 10);    // "倒计时秒数" + 1
        ASSERT_NE(layer->countLabel, nullptr);
        EXPECT_EQ(layer->countLabel->getString(), "10");
    }
    EXPECT_EQ(messageBoxes(), 0);
}

TEST_F(Offer, TheCountdownLosesOneASecondAndPulses) {
    GameBubbleTime* o = open(true);
    ASSERT_NE(o, nullptr);
    seconds(1);
    EXPECT_EQ(o->count, 9);
    EXPECT_EQ(o->countLabel->getString(), "9");
    frames(20);
    EXPECT_LT(o->countLabel->getOpacity(), 255);
    EXPECT_GT(o->countLabel->getScale(), o->countScale);
    frames(40);
    EXPECT_EQ(o->countLabel->getString(), "8");
    EXPECT_EQ(harness().sceneStack(), (Stack{"GameRun", "GameBubbleTime"}));
}

TEST_F(Offer, DecliningOrRunningOutEndsTheLevelAsLost) {
    const std::vector<std::pair<const char*, std::function<void(Offer&, GameBubbleTime*)>>> ways = {
        {"decline button", [](Offer& t, GameBubbleTime* o) { t.tap(o, GameBubbleTime::kDeclineTag); }},
        {"countdown below 0",
         [](Offer& t, GameBubbleTime* o) {
             o->count = 2;
             t.seconds(2.9f);
             EXPECT_EQ(t.harness().sceneStack(), (Stack{"GameRun", "GameBubbleTime"}));
             t.seconds(0.2f);
         }},
    };
    for (const auto& [name, lose] : ways) {
        SCOPED_TRACE(name);
        qv_scenePopToRoot();  // back to the play scene alone
        frames(1);
        data().win = 1;
        data().gem = 50;
        GameBubbleTime* o = open(false);
        ASSERT_NE(o, nullptr);
        lose(*this, o);
        frames(1);
        EXPECT_EQ(harness().sceneStack(), (Stack{"GameRun", "GameWinFail"}));
        EXPECT_EQ(data().win, 0);
        EXPECT_EQ(data().gem, 50);
        EXPECT_EQ(data().addTime, 0);
    }
}

TEST_F(Offer, AcceptingWithoutTheGemsOpensTheShopAndKeepsTheOffer) {
    data().gem = 9;
    data().coinLack = 1;
    GameBubbleTime* o = open(true);
    ASSERT_NE(o, nullptr);
    tap(o, GameBubbleTime::kAcceptTag);
    frames(1);
    EXPECT_EQ(harness().sceneStack(), (Stack{"GameRun", "GameBubbleTime", "GameCoinGem"}));
    EXPECT_EQ(data().coinLack, 0);  // the gem page
    EXPECT_EQ(data().gem, 9);
    EXPECT_EQ(data().addBall, 0);

    // The countdown waits while the shop covers it; back with gems, the offer can be paid.
    const int left = o->count;
    seconds(3);
    EXPECT_EQ(o->count, left);
    data().gem = 12;
    qv_scenePop();
    frames(1);
    tap(o, GameBubbleTime::kAcceptTag);
    frames(1);
    EXPECT_EQ(harness().sceneStack(), (Stack{"GameRun"}));
    EXPECT_EQ(data().gem, 2);
    EXPECT_EQ(data().addBall, 5);
}

TEST_F(Offer, TheCountdownHoldsUnderTheLackDialogAndTheShopItLeadsToAndGoesOnFromThere) {
    play_routes().shopScene = [] { return namedScene("GameCoinGem"); };  // the lack dialog
    data().gem = 0;
    GameBubbleTime* o = open(false);
    ASSERT_NE(o, nullptr);
    seconds(3.5f);
    ASSERT_EQ(o->count, 7);
    tap(o, GameBubbleTime::kAcceptTag);
    frames(1);
    seconds(2);
    qv_sceneReplace(namedScene("GameShop"), true);  // the dialog's shop button: the shop takes its place
    frames(1);
    EXPECT_EQ(harness().sceneStack(), (Stack{"GameRun", "GameBubbleTime", "GameShop"}));
    seconds(10);
    EXPECT_EQ(o->count, 7);
    data().gem = 10;  // bought
    qv_scenePop();
    frames(1);
    EXPECT_EQ(o->count, 7);
    seconds(0.5f);  // the half second left of the one that was running
    EXPECT_EQ(o->count, 6);
    tap(o, GameBubbleTime::kAcceptTag);
    EXPECT_EQ(harness().sceneStack(), (Stack{"GameRun"}));
    EXPECT_EQ(data().gem, 0);
    EXPECT_EQ(data().addTime, 15);
}

TEST_F(Offer, AcceptingWithTheGemsPaysHandsOverAndSaves) {
    struct Case {
        bool outOfBalls;
        int addBall, addTime;
    };
    for (const Case c : {Case{true, 5, 0}, Case{false, 0, 15}}) {
        SCOPED_TRACE(c.outOfBalls ? "out of balls" : "out of time");
        qv_scenePopToRoot();
        frames(1);
        data().gem = 30;
        data().addBall = 0;
        data().addTime = 0;
        data().win = 0;
        GameBubbleTime* o = open(c.outOfBalls);
        ASSERT_NE(o, nullptr);
        tap(o, GameBubbleTime::kAcceptTag);
        EXPECT_EQ(harness().sceneStack(), (Stack{"GameRun"}));
        EXPECT_EQ(data().gem, 20);
        EXPECT_EQ(data().addBall, c.addBall);
        EXPECT_EQ(data().addTime, c.addTime);
        seconds(12);  // the countdown of the paid offer never fires
        EXPECT_EQ(harness().sceneStack(), (Stack{"GameRun"}));
        GameData::purgeInstance();  // what was saved comes back
        EXPECT_EQ(data().gem, 20);
    }
}

}  // namespace
