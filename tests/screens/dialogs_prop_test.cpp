// The prop dialog (screens/game_prop.h) over a running level: the price
// drawn per opening, buying each prop through the bar's buttons and the bar
// taking the purchase over after the dialog closes, props already held, the
// lack dialog without enough gems, the shop button and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs_fixture.h"
#include "golden.h"  // Required for: golden::shotMatches (each picture against its reference)
#include "qvwidgets/qv_label.h"

namespace {

// The price is base + r % random, with a random part below 1 taken as 1. For base 3, random 3 and
// r = 7 that is 3 + 1 = 4, and the highest possible price is 3 + 3 - 1 = 5.
TEST(PropPrice, LiesBetweenTheBaseAndTheBasePlusTheRandomPartMinusOne) {
    struct Case {
        int base, random;
        unsigned r;
        int price;
    };
    // The last rows guard the arithmetic. A random part of 0 would divide by zero, -4 taken as
    // unsigned would let the whole 99 through and give 104, and 4294967295 read as a signed -1
    // would give 4 - 1 = 3, below the base.
    const std::vector<Case> cases = {
        {3, 3, 0, 3},           {3, 3, 2, 5}, {3, 3, 7, 4}, {5, 1, 123456, 5},  // a random part of 1: always the base
        {5, 0, 123456, 5},                                                      // 0 (a broken value) counts as 1
        {5, -4, 99, 5},                                                         // so does a negative one
        {4, 3, 4294967295u, 4},  // the modulo is taken on unsigned values: 2^32-1 mod 3 = 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameProp::drawPrice(c.base, c.random, c.r), c.price) << c.base << "+" << c.r << "%" << c.random;
}

// Opens the dialog either through the bar's buttons, as a player does, or directly from its scene
// when propAsk and the held props are set by hand.
class PropTest : public dialogstest::DialogsFixture {
protected:
    // Tuning and game data are set before the level starts, so the bar is built from them. If the
    // level does not start, the assertion ends SetUp and gtest skips the test body, so `bar` is
    // not used while null.
    void SetUp() override {
        DialogsFixture::SetUp();
        // The lists run undo, rainbow, guide. With a random part of 3 each, the prices lie in 3 to
        // 5, 5 to 7 and 4 to 6.
        tune({{"撤销_彩球_折线_消耗钻石数", "3,5,4"},
              {"撤销_彩球_折线_消耗钻石随机值", "3,3,3"},
              {"BubMenu撤销_彩球_折线_索引", "0,1,2"},
              {"BubMenu撤销解锁n", "3"}});
        for (int lv = 0; lv < 5; ++lv) data().lvStar[lv] = 0;  // undo is offered
        data().propOn[1] = 0;                                  // guide line available to buy
        data().propOn[2] = 0;                                  // rainbow ball available, none bought
        data().propNum[2] = 3;                                 // the rainbow amount
        ASSERT_NE(startReady(5), nullptr);
        bar = game->bar;
    }
    // Presses a booster button of the bar; the prop dialog opens when none is held.
    GameProp* pressBooster(int tag) {
        // Null comes back both when the button is not on the bar and when the tap opened no
        // dialog, so callers check the result before using it.
        QVMenu* b = bar->button(tag);
        if (!b || !b->isVisible()) {
            ADD_FAILURE() << "booster " << tag << " is not on the bar";
            return nullptr;
        }
        harness().tap(b->getParent()->convertToWorldSpace(b->getPosition()));
        seconds(1);
        return running<GameProp>();
    }
    // The badge has the same tag as its button and is visible while the prop still has to be
    // bought.
    hx::Node* badge(int tag) const { return bar->badgeLayer->getChildByTag(tag); }
    // A missing label gives a text that matches no number, so the comparison fails instead of
    // crashing.
    static std::string text(const QVLabel* l) { return l ? l->getString() : "<none>"; }

    BubMenu* bar = nullptr;
};

TEST_F(PropTest, BuyingEachPropTakesTheGemsAndTheBarTakesItOverAfterClosing) {
    enum Prop { kUndo, kRainbow, kGuide };
    // All three purchases happen in one level, so each later one is made with the earlier props
    // already held.
    for (Prop p : {kUndo, kRainbow, kGuide}) {
        const int tag = p == kUndo ? bar->undoTag : p == kRainbow ? bar->colorTag : bar->guideTag;
        ASSERT_NE(badge(tag), nullptr);
        EXPECT_TRUE(badge(tag)->isVisible()) << "prop " << p << " has to be bought";
        GameProp* dialog = pressBooster(tag);
        ASSERT_NE(dialog, nullptr) << "prop " << p;
        EXPECT_EQ(data().propAsk, tag);
        // Indexed by the button's tag, which matches the order of the tuning lists.
        const int base[3] = {3, 5, 4};
        EXPECT_GE(dialog->gemPrice, base[tag]);
        EXPECT_LE(dialog->gemPrice, base[tag] + 2);
        EXPECT_EQ(text(dialog->priceLabel), std::to_string(dialog->gemPrice));
        // Set only now because the price is drawn when the dialog opens. Having exactly the price
        // must be enough and leave 0.
        data().gem = dialog->gemPrice;  // exactly the price
        frames(1);

        ASSERT_TRUE(tapButton(GameProp::kBuyTag));
        EXPECT_EQ(data().gem, 0);
        EXPECT_EQ(text(dialog->gemLabel), "0");
        EXPECT_EQ(stack(), "GameRun,GameProp") << "the dialog stays open after a purchase";
        ASSERT_TRUE(tapButton(GameProp::kCloseTag));
        frames(1);
        ASSERT_EQ(stack(), "GameRun");

        switch (p) {
            case kUndo:
                EXPECT_EQ(data().undoNum, 1);
                EXPECT_FALSE(badge(tag)->isVisible());
                break;
            case kRainbow:
                // One purchase gives the whole amount from propNum[2], set to 3 in SetUp.
                EXPECT_EQ(data().colorNum, 3);
                EXPECT_FALSE(badge(tag)->isVisible());
                EXPECT_TRUE(bar->colorLabel->isVisible());
                EXPECT_EQ(text(bar->colorLabel), "3");
                break;
            case kGuide:
                EXPECT_EQ(data().propOn[1], 1);
                EXPECT_EQ(game->ray->guideLong, 1) << "the dotted line follows the bounces from now on";
                EXPECT_FALSE(bar->button(tag)->isVisible()) << "the guide line leaves the bar";
                break;
        }
    }
}

TEST_F(PropTest, BuyingAPropAlreadyHeldTakesNoGems) {
    struct Case {
        int ask;
        int undoNum, colorNum, guideOn;
    };
    // Each row holds one prop and asks for that same prop; the other two are not held.
    const std::vector<Case> cases = {{0, 1, 0, 0}, {1, 0, 2, 0}, {2, 0, 0, 1}};
    for (const Case& c : cases) {
        data().undoNum = c.undoNum;
        data().colorNum = c.colorNum;
        data().propOn[1] = c.guideOn;
        // Far above the highest price of 7, so an unchanged 50 means the purchase was refused and
        // not that gems were lacking.
        data().gem = 50;
        data().propAsk = c.ask;
        // Opened directly, because the bar's button opens the dialog only when the prop is not
        // held.
        open(GameProp::createScene());
        ASSERT_TRUE(tapButton(GameProp::kBuyTag));
        frames(1);
        EXPECT_EQ(stack(), "GameRun,GameProp") << "prop " << c.ask;
        EXPECT_EQ(data().gem, 50);
        EXPECT_EQ(data().undoNum, c.undoNum);
        EXPECT_EQ(data().colorNum, c.colorNum);
        EXPECT_EQ(data().propOn[1], c.guideOn);
        pressBack();  // Back closes it
        ASSERT_EQ(stack(), "GameRun");
    }
}

TEST_F(PropTest, OneGemShortOpensTheLackDialogOnGemsAndTheLabelFollowsOnReturn) {
    GameProp* dialog = pressBooster(bar->undoTag);
    ASSERT_NE(dialog, nullptr);
    // The other side of the limit: exactly the price buys, one gem less does not.
    data().gem = dialog->gemPrice - 1;
    // Starts at 1 so that the 0 expected below must have been written by the failed purchase.
    data().coinLack = 1;
    ASSERT_TRUE(tapButton(GameProp::kBuyTag));
    frames(1);
    EXPECT_EQ(stack(), "GameRun,GameProp,GameCoinGem");
    EXPECT_EQ(data().coinLack, 0) << "the lack dialog about gems";
    EXPECT_EQ(data().gem, dialog->gemPrice - 1);
    EXPECT_EQ(data().undoNum, 0);
    // Gems bought meanwhile show once the dialog is back on top.
    data().gem = 40;
    // The dialog below was not rebuilt, so its existing label has to pick up the new count when it
    // is on top again.
    qv_scenePop();
    frames(1);
    ASSERT_EQ(stack(), "GameRun,GameProp");
    EXPECT_EQ(text(dialog->gemLabel), "40");
}

TEST_F(PropTest, TheShopButtonOpensTheGemPage) {
    GameProp* dialog = pressBooster(bar->colorTag);
    ASSERT_NE(dialog, nullptr);
    // Starts on the other page, so the 1 below shows that the button chose the page.
    data().shopPage = 0;
    ASSERT_TRUE(tapButton(GameProp::kShopTag));
    frames(1);
    EXPECT_EQ(stack(), "GameRun,GameProp,GameShop");
    EXPECT_EQ(data().shopPage, 1);
}

TEST_F(PropTest, AZeroRandomPartPricesThePropAtItsBase) {
    // Changed after the level has started, so the dialog has to read the tuning when it opens. The
    // 1 in the middle gives the base as well, since r % 1 is 0.
    tune({{"撤销_彩球_折线_消耗钻石随机值", "0,1,0"}});
    for (int ask = 0; ask < 3; ++ask) {
        data().propAsk = ask;
        open(GameProp::createScene());
        const int base[3] = {3, 5, 4};
        EXPECT_EQ(running<GameProp>()->gemPrice, base[ask]);
        pressBack();
    }
    EXPECT_EQ(messageBoxes(), 0);
}

TEST_F(PropTest, Pictures) {
    harness().setDrawing(true);
    frames(2);
    // A fixed count, so the gem number in the pictures stays the same.
    data().gem = 12;
    for (int ask = 0; ask < 3; ++ask) {
        data().propAsk = ask;
        open(GameProp::createScene());
        // Compared with the stored references screens/dialog_prop0 to dialog_prop2, so a change in
        // the drawing fails the test.
        EXPECT_TRUE(golden::shotMatches(harness(), "screens/dialog_prop" + std::to_string(ask)));
        pressBack();
        frames(2);
    }
}

}  // namespace
