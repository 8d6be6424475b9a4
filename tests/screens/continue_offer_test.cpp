// The continue offer of a time level on the real screens: the play scene's
// clock runs out, the offer opens, and accepting without the gems leads
// through the lack dialog and, from there, the shop with the sandbox store's
// confirmation. However the player goes (the dialog closed, the shop closed
// by its button or by Back, a purchase bought or cancelled), the offer's
// countdown holds while anything covers it and goes on from where it was.
#include <functional>  // Required for: the table of ways through the dialog and the shop
#include <string>
#include <vector>

#include "engine/event_dispatcher.h"
#include "play/game_bubble_time.h"
#include "platform/sandbox_store.h"
#include "qvframework/back_key.h"
#include "qvframework/iap.h"
#include "qvwidgets/qv_label.h"
#include "screens/game_coin_gem.h"
#include "screens/game_shop.h"
#include "screens_fixture.h"

namespace {

using Stack = std::vector<std::string>;

constexpr int kTimeLevel = 5;  // level 6, the first in time mode

class ContinueOffer : public screenstest::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        tune({{"BubTime时间e", "0.1"}});  // the level's clock runs out in a few seconds
        qv_backKeyInstall();
        harness().setDrawing(false);
    }
    void TearDown() override {
        qv_iapSetStore(nullptr);
        qv_backKeyUninstall();
        ScreensFixture::TearDown();
    }

    // The layer of the scene on top of the stack, of type T, or null.
    template <class T>
    static T* top() {
        hx::Scene* s = qv_sceneGetRunning();
        for (hx::Node* n : s ? s->getChildren() : std::vector<hx::Node*>{})
            if (auto* layer = dynamic_cast<T*>(n)) return layer;
        return nullptr;
    }
    // Plays the time level until its clock runs out and the offer is on top.
    GameBubbleTime* playUntilTheOffer() {
        if (qv_sceneGetRunning()) qv_scenePopToRoot();  // the play scene of the last round alone
        data().gem = 0;
        data().addTime = 0;
        startGame(kTimeLevel);
        for (int i = 0; i < 60 * 30 && !top<GameBubbleTime>(); ++i) frames(1);
        return top<GameBubbleTime>();
    }
    Stack stack() { return harness().sceneStack(); }
    // From the lack dialog to the shop's gem page, and a gem pack's purchase
    // asked; `waiting` seconds pass while the store's confirmation is up.
    void buyAndAnswer(bool buy, float waiting) {
        GameCoinGem* dialog = top<GameCoinGem>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(tap(dialog->dialog->getChildByTag(GameCoinGem::kShopTag)));
        seconds(1);  // its packs pop in
        GameShop* shop = top<GameShop>();
        ASSERT_NE(shop, nullptr);
        ASSERT_TRUE(tap(shop->packButton[GameShop::kGemPage][0]));
        SandboxStore* store = qv_iapGetSandboxStore();
        ASSERT_TRUE(store && store->confirming());
        seconds(waiting);
        store->confirm(buy);
        seconds(2);  // the answer, its message box
    }
};

TEST_F(ContinueOffer, TheCountdownHoldsUnderTheLackDialogAndTheShopAndGoesOnFromThere) {
    struct Way {
        const char* name;
        std::function<void()> go;  // from the lack dialog back to the offer
        int gemsAfter;             // gems on the way back
    };
    const auto back = [] { hx::EventDispatcher::instance().keyPressed(hx::KeyCode::Back); };
    const Way ways[] = {
        {"the dialog closed",
         [this] {
             seconds(6);
             ASSERT_TRUE(tapButton(GameCoinGem::kCloseTag));
         },
         0},
        {"bought, the shop closed by its button",
         [this] {
             buyAndAnswer(true, 6);
             if (GameShop* shop = top<GameShop>()) tap(shop->closeButton[GameShop::kGemPage]);
         },
         20},
        {"bought, the shop closed by Back",
         [&] {
             buyAndAnswer(true, 1);
             back();
         },
         20},
        {"cancelled, the shop closed by Back",
         [&] {
             buyAndAnswer(false, 1);
             back();
         },
         0},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        GameBubbleTime* offer = playUntilTheOffer();
        ASSERT_NE(offer, nullptr);
        seconds(3.5f);
        ASSERT_EQ(offer->count, 7);
        ASSERT_TRUE(tapButton(GameBubbleTime::kAcceptTag));
        frames(1);
        ASSERT_EQ(stack(), (Stack{"GameRun", "GameBubbleTime", "GameCoinGem"}));
        seconds(1);  // the dialog pops in

        way.go();
        frames(1);
        ASSERT_EQ(stack(), (Stack{"GameRun", "GameBubbleTime"}));
        EXPECT_EQ(data().gem, way.gemsAfter);
        EXPECT_EQ(offer->count, 7) << "held while covered";
        EXPECT_EQ(offer->countLabel->getString(), "7");
        seconds(0.5f);  // the rest of the second that was running
        EXPECT_EQ(offer->count, 6);

        const int gemCost = offer->gemCost, addSecs = offer->addSecs;  // the offer goes when it is paid
        ASSERT_TRUE(tapButton(GameBubbleTime::kAcceptTag));
        frames(1);
        if (way.gemsAfter >= gemCost) {
            EXPECT_EQ(stack(), (Stack{"GameRun"})) << "paid: the level goes on";
            EXPECT_EQ(data().gem, way.gemsAfter - gemCost);
            EXPECT_EQ(data().addTime, addSecs);
        } else {
            EXPECT_EQ(stack(), (Stack{"GameRun", "GameBubbleTime", "GameCoinGem"})) << "still lacking";
        }
    }
}

}  // namespace
