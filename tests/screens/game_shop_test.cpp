// The shop (screens/game_shop.h), the lack dialog (screens/game_coin_gem.h)
// and the store bridge (qvframework/iap.h) with the desktop sandbox store:
// where the dialog leads, what a purchase credits and saves, the price texts,
// that no answer reaches a shop that has closed, and the application's
// shut-down with the store's dialog open. Screens are pushed over
// plain named scenes in the headless harness, on the built resources.
//
// Index of this file:
//   [SECTION] The lack dialog
//   [SECTION] The pages
//   [SECTION] Purchases through the sandbox store
//   [SECTION] Answers after the close
//   [SECTION] The application's shut-down
//   [SECTION] Pictures
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/event_dispatcher.h"
#include "engine/file_utils.h"
#include "engine/label_bmfont.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "engine/user_default.h"
#include "golden.h"  // Required for: golden::shotMatches (each picture against its reference)
#include "platform/sandbox_store.h"
#include "qvcore/log.h"
#include "qvcore/text.h"
#include "qvframework/back_key.h"
#include "qvframework/iap.h"
#include "qvwidgets/qv_label.h"
#include "screens/app_delegate.h"
#include "screens/game_coin_gem.h"
#include "screens/game_shop.h"
#include "screens_fixture.h"

namespace {

// A store that answers only when the test says so.
class HeldStore : public QVIAPStore {
public:
    std::vector<int> infoRequests, purchaseRequests, cancelled;
    void requestProductInfo(int request, const std::vector<std::string>&) override { infoRequests.push_back(request); }
    void requestPurchase(int request, const std::string&, const std::string&) override {
        purchaseRequests.push_back(request);
    }
    void cancelRequest(int request) override { cancelled.push_back(request); }
};

std::vector<std::string> packIds() {
    std::vector<std::string> ids;
    for (int k = 0; k < GAME_PACKS; ++k) ids.push_back(GameData::iapProductId(k));
    return ids;
}

class ShopTest : public screenstest::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        previousBoxes_ = qv_osSetMsgBoxSink(
            [this](const std::wstring&, const std::wstring& text) { boxes_.push_back(qv_wcharToUtf8(text)); });
        previousLog_ = qv_osSetLogSink([this](const std::wstring& line) { log_ += qv_wcharToUtf8(line) + "\n"; });
        tune({{"金币上架数", "100,200,300,400"}, {"钻石上架数", "10,20,30,40"}});
        qv_backKeyInstall();
        harness().setDrawing(false);  // fast forward; the pictures test draws
        show(namedScene("Root"));
        qv_scenePush(namedScene("Opener"));
        frames(1);
    }
    void TearDown() override {
        qv_iapSetStore(nullptr);
        qv_backKeyUninstall();
        qv_osSetLogSink(previousLog_);
        qv_osSetMsgBoxSink(previousBoxes_);
        ScreensFixture::TearDown();
    }

    GameShop* runningShop() { return layerOf<GameShop>(qv_sceneGetRunning()); }
    // Pushes the shop on `page` and lets its buttons pop in.
    GameShop* openShop(int page) {
        data().shopPage = page;
        QVScene* scene = GameShop::createScene();
        qv_scenePush(scene);
        seconds(1);
        return layerOf<GameShop>(scene);
    }
    void tapNode(hx::Node* n) {
        ASSERT_NE(n, nullptr);
        const hx::Rect box = n->getBoundingBox();
        hx::Node* parent = n->getParent();
        harness().tap(parent->convertToWorldSpace({box.midX(), box.midY()}));
    }
    void tapMenu(QVMenu* menu) {
        ASSERT_NE(menu, nullptr);
        tapNode(menu->getChildren().front());
    }
    static SandboxStore& sandbox() { return *qv_iapGetSandboxStore(); }
    void writeSandboxConfig(const std::string& text) {
        ASSERT_TRUE(hx::FileUtils::writeStringToFile(text, hx::FileUtils::instance().writablePath() + SandboxStore::kFileName));
    }
    // Whether a sprite shows the layout picture `png1` ("x.png1" is the frame "x.png").
    static bool shows(hx::Node* node, const std::string& png1) {
        auto* sprite = dynamic_cast<hx::Sprite*>(node);
        hx::SpriteFrame* want = hx::SpriteFrameCache::instance().getSpriteFrameByName(png1.substr(0, png1.size() - 1));
        if (!sprite || !want || !sprite->getSpriteFrame()) return false;
        const hx::Rect a = sprite->getSpriteFrame()->getRect(), b = want->getRect();
        return sprite->getTexture() == want->getTexture() && a.origin.x == b.origin.x && a.origin.y == b.origin.y;
    }
    bool boxShown(const char* text) const { return std::find(boxes_.begin(), boxes_.end(), text) != boxes_.end(); }

    std::vector<std::string> boxes_;
    std::string log_;

private:
    QVMsgBoxSink previousBoxes_;
    QVLogSink previousLog_;
};

// [SECTION] The lack dialog
TEST_F(ShopTest, LackDialogLeadsToItsShopPageAndTheShopClosesPastIt) {
    const struct {
        uint8_t coinLack;
        const char* message;
        const char* shopButton;
        int page;
    } cases[] = {{1, "p12-05.png1", "p12-06.png1", GameShop::kCoinPage}, {0, "p12-03.png1", "p12-04.png1", GameShop::kGemPage}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coinLack ? "coins lacking" : "gems lacking");
        data().coinLack = c.coinLack;
        data().shopPage = 1 - c.page;  // the dialog must set it
        QVScene* scene = GameCoinGem::createScene();
        GameCoinGem* dialog = dynamic_cast<GameCoinGem*>(scene->getChildren().back());
        ASSERT_NE(dialog, nullptr);
        qv_scenePush(scene);
        seconds(1);
        EXPECT_EQ(qv_sceneGetSceneStackString(), "Root,Opener,GameCoinGem");
        EXPECT_TRUE(shows(dialog->dialog->getChildren()[1], c.message));
        auto* shopButton = dynamic_cast<QVMenu*>(dialog->dialog->getChildByTag(GameCoinGem::kShopTag));
        ASSERT_NE(shopButton, nullptr);
        EXPECT_TRUE(shows(shopButton->getNormalNode(), c.shopButton));

        tapMenu(shopButton);
        frames(1);
        EXPECT_EQ(qv_sceneGetSceneStackString(), "Root,Opener,GameShop") << "the shop takes the dialog's place";
        ASSERT_NE(runningShop(), nullptr);
        EXPECT_EQ(runningShop()->pageView->getPageCurrent(), c.page);
        seconds(1);
        tapMenu(runningShop()->closeButton[c.page]);
        frames(2);
        EXPECT_EQ(qv_sceneGetSceneStackString(), "Root,Opener");
    }
}

TEST_F(ShopTest, CloseButtonsAndBackPopBothScreens) {
    for (const bool useBack : {false, true}) {
        SCOPED_TRACE(useBack ? "Back" : "close button");
        qv_scenePush(GameCoinGem::createScene());
        seconds(1);
        if (useBack) hx::EventDispatcher::instance().keyPressed(hx::KeyCode::Back);
        else ASSERT_TRUE(tapButton(GameCoinGem::kCloseTag));
        frames(2);
        EXPECT_EQ(qv_sceneGetSceneStackString(), "Root,Opener");

        GameShop* shop = openShop(GameShop::kGemPage);
        if (useBack) hx::EventDispatcher::instance().keyPressed(hx::KeyCode::Back);
        else tapMenu(shop->closeButton[GameShop::kGemPage]);
        frames(2);
        EXPECT_EQ(qv_sceneGetSceneStackString(), "Root,Opener");
    }
}

// [SECTION] The pages
TEST_F(ShopTest, PagesShowThePricesAndAmountsInButtonOrder) {
    qv_iapSetStore(std::make_unique<HeldStore>());  // no answer: the default texts stay
    GameShop* shop = openShop(GameShop::kCoinPage);
    const char* prices[] = {"$0.99", "$4.99", "$9.99", "$19.99"};
    const int amounts[2][4] = {{100, 200, 300, 400}, {10, 20, 30, 40}};
    for (int page = 0; page < 2; ++page) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE("page " + std::to_string(page) + " button " + std::to_string(i));
            EXPECT_EQ(shop->priceLabel[page][i]->getString(), prices[i]);
            EXPECT_EQ(shop->amountLabel[page][i]->getString(), std::to_string(amounts[page][i]));
            EXPECT_FLOAT_EQ(shop->amountLabel[page][i]->getPosition().x, shop->amountLabel[0][0]->getPosition().x)
                << "one column of amounts on both pages";
            EXPECT_FLOAT_EQ(shop->amountLabel[page][i]->getPosition().y, shop->packButton[page][i]->getPosition().y);
            EXPECT_EQ(shop->packButton[page][i]->getTag(), i);
        }
    }
    EXPECT_EQ(shop->pageView->getPageCurrent(), GameShop::kCoinPage);
    EXPECT_EQ(messageBoxes(), 0) << "no picture or key is missing";
}

// [SECTION] Purchases through the sandbox store
TEST_F(ShopTest, AConfirmedPurchaseCreditsThePackBoughtAndSaves) {
    const struct {
        int page, button;
        bool turnPageBeforeAnswer;
        int coins, gems;           // added
        const char *asks, *price;  // the sandbox dialog's lines (the pack's default price)
    } cases[] = {{GameShop::kGemPage, 2, false, 0, 30, "Buy 30 gems for", "$9.99"},
                 {GameShop::kCoinPage, 2, false, 300, 0, "Buy 300 coins for", "$9.99"},
                 {GameShop::kGemPage, 1, true, 0, 20, "Buy 20 gems for", "$4.99"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page) + " button " + std::to_string(c.button));
        qv_iapUseSandboxStore(packIds());
        boxes_.clear();
        const int coin = data().coin, gem = data().gem;
        GameShop* shop = openShop(c.page);
        tapMenu(shop->packButton[c.page][c.button]);
        ASSERT_TRUE(sandbox().confirming()) << "the sandbox asks";
        EXPECT_EQ(hx::Harness::textOf(sandbox().dialog()->getChildByName("product")), c.asks) << "the pack as its button reads";
        EXPECT_EQ(hx::Harness::textOf(sandbox().dialog()->getChildByName("price")), c.price);
        if (c.turnPageBeforeAnswer) shop->pageView->setCurrentPage(1 - c.page);
        tapNode(sandbox().buyButton());  // the tap's last frame brings the answer
        EXPECT_FALSE(sandbox().confirming());
        EXPECT_EQ(data().coin, coin + c.coins);
        EXPECT_EQ(data().gem, gem + c.gems);
        EXPECT_TRUE(boxShown("Thank you."));
        const GameRecord r = stored();
        EXPECT_EQ(r.coin, coin + c.coins);
        EXPECT_EQ(r.gem, gem + c.gems);
        qv_scenePop();
        frames(2);
    }
}

TEST_F(ShopTest, ACancelledPurchaseAddsNothing) {
    qv_iapUseSandboxStore(packIds());
    const int coin = data().coin, gem = data().gem;
    GameShop* shop = openShop(GameShop::kGemPage);
    tapMenu(shop->packButton[GameShop::kGemPage][0]);
    ASSERT_TRUE(sandbox().confirming());
    tapNode(sandbox().cancelButton());
    frames(2);
    EXPECT_EQ(data().coin, coin);
    EXPECT_EQ(data().gem, gem);
    EXPECT_TRUE(boxShown("Purchase failed, Please try later."));
    EXPECT_FALSE(boxShown("Thank you."));
}

TEST_F(ShopTest, PricesFromTheSandboxConfigShowFromTheNextOpening) {
    const std::vector<std::string> ids = packIds();
    std::string config = "purchase=ask\n";
    for (int k = 0; k < GAME_PACKS; ++k) config += ids[k] + "=" + std::to_string(k + 1) + ",49 EUR\n";
    writeSandboxConfig(config);
    qv_iapUseSandboxStore(ids);
    GameShop* shop = openShop(GameShop::kGemPage);
    EXPECT_EQ(shop->priceLabel[1][1]->getString(), "$4.99") << "the labels show what was stored at the build";
    EXPECT_STREQ(data().iapPrice[5], "6,49 EUR") << "the answer is stored";
    EXPECT_STREQ(stored().iapPrice[5], "6,49 EUR") << "and saved";
    qv_scenePop();
    frames(2);
    shop = openShop(GameShop::kGemPage);
    for (int page = 0; page < 2; ++page)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(shop->priceLabel[page][i]->getString(), std::to_string(4 * page + i + 1) + ",49 EUR");
}

TEST_F(ShopTest, ABrokenSandboxConfigGivesTheDefaultPricesAndALogLine) {
    writeSandboxConfig(GameData::iapProductId(0) + "=$1\n" + GameData::iapProductId(0) + "=$2\n");
    qv_iapUseSandboxStore(packIds());
    data().setIapPrice(0, "stale");
    openShop(GameShop::kCoinPage);
    EXPECT_NE(log_.find("sandbox_store.ini is broken (line 2: product " + GameData::iapProductId(0) + " is listed twice)"), std::string::npos)
        << log_;
    EXPECT_STREQ(data().iapPrice[0], "$0.99") << "the defaults answer";
    EXPECT_STREQ(data().iapPrice[7], "$19.99");
}

TEST_F(ShopTest, PriceReportsMatchTheirPackOrNothing) {
    auto held = std::make_unique<HeldStore>();
    HeldStore* store = held.get();
    qv_iapSetStore(std::move(held));
    openShop(GameShop::kCoinPage);
    ASSERT_EQ(store->infoRequests.size(), 1u) << "the shop asks at every opening";
    qv_iapAnswerProductInfo(store->infoRequests[0], {{GameData::iapProductId(5), "6.00"}, {"0000_99", "nope"}});
    EXPECT_STREQ(data().iapPrice[5], "6.00") << "the identifier formatted with 6 is pack 5";
    for (int k = 0; k < GAME_PACKS; ++k) EXPECT_STRNE(data().iapPrice[k], "nope");
    EXPECT_EQ(qv_iapPendingCount(nullptr), 0);
}

// [SECTION] Answers after the close
TEST_F(ShopTest, AnAnswerAfterTheShopClosedReachesNothing) {
    auto held = std::make_unique<HeldStore>();
    HeldStore* store = held.get();
    qv_iapSetStore(std::move(held));
    GameShop* shop = openShop(GameShop::kGemPage);
    tapMenu(shop->packButton[GameShop::kGemPage][3]);
    ASSERT_EQ(store->purchaseRequests.size(), 1u);
    const int gem = data().gem;
    data().setIapPrice(0, "$0.99");
    qv_scenePop();
    seconds(1);  // the shop is gone (no transition keeps it)
    EXPECT_EQ(qv_sceneGetSceneStackString(), "Root,Opener");
    EXPECT_EQ(store->cancelled.size(), 2u) << "the price query and the purchase are taken back";
    EXPECT_EQ(qv_iapPendingCount(nullptr), 0);
    qv_iapAnswerPurchase(store->purchaseRequests[0], GameData::iapProductId(7), true);
    qv_iapAnswerProductInfo(store->infoRequests[0], {{GameData::iapProductId(0), "$9"}});
    frames(2);
    EXPECT_EQ(data().gem, gem);
    EXPECT_STREQ(data().iapPrice[0], "$0.99");
    EXPECT_FALSE(boxShown("Thank you."));
    EXPECT_NE(log_.find("dropped"), std::string::npos) << log_;
}

TEST_F(ShopTest, ClosingTheShopUnderTheSandboxDialogClosesTheDialog) {
    qv_iapUseSandboxStore(packIds());
    GameShop* shop = openShop(GameShop::kCoinPage);
    const int coin = data().coin;
    tapMenu(shop->packButton[GameShop::kCoinPage][1]);
    ASSERT_TRUE(sandbox().confirming());
    sandbox().confirm(true);  // bought, the answer is on its way ...
    qv_scenePop();            // ... and the shop leaves in the same frame, after the answer
    frames(2);
    EXPECT_EQ(data().coin, coin + 200) << "an answer delivered while the shop still stood counts";

    shop = openShop(GameShop::kCoinPage);
    tapMenu(shop->packButton[GameShop::kCoinPage][1]);
    ASSERT_TRUE(sandbox().confirming());
    qv_scenePop();  // the shop goes while the player is still asked
    frames(3);
    EXPECT_FALSE(sandbox().confirming()) << "the dialog goes with its shop";
    EXPECT_EQ(sandbox().queuedAnswers(), 0);
    EXPECT_EQ(data().coin, coin + 200);
}

// [SECTION] The application's shut-down
// With the sandbox dialog open over the shop and a save still waiting for its
// frame: the store goes first, while the scenes and the scheduler stand (the
// scenes' end sees no store and an open key-value store), the pending save is
// written, and the engine keeps nothing for the statics destroyed at exit.
TEST_F(ShopTest, ShutDownClosesTheStoreBeforeTheScenesAndKeepsAPendingSave) {
    qv_iapUseSandboxStore(packIds());
    GameShop* shop = openShop(GameShop::kCoinPage);
    tapMenu(shop->packButton[GameShop::kCoinPage][1]);
    ASSERT_TRUE(sandbox().confirming());
    hx::Director& d = hx::Director::instance();
    bool storeAtSceneEnd = true, recordStoreAtSceneEnd = false;
    d.addEndHook([&] {
        storeAtSceneEnd = qv_iapGetStore() != nullptr;
        recordStoreAtSceneEnd = hx::UserDefault::instance().isOpen();
    });
    data().coin = 4321;
    GameData::save();  // written on the next frame, which never comes

    AppDelegate app;
    app.applicationWillTerminate();
    EXPECT_FALSE(storeAtSceneEnd) << "the store and its dialog go before the scenes";
    EXPECT_TRUE(recordStoreAtSceneEnd) << "the key-value store goes after them";
    EXPECT_EQ(qv_iapGetStore(), nullptr);
    EXPECT_TRUE(d.getSceneStack().empty());
    EXPECT_EQ(d.getScheduler()->timerCount(), 0u);
    EXPECT_FALSE(hx::UserDefault::instance().isOpen());
    EXPECT_EQ(stored().coin, 4321) << "the pending save was written";
}

// [SECTION] Pictures
TEST_F(ShopTest, Pictures) {
    // The texture caches outlive a harness, and textures of an earlier
    // test's renderer draw nothing: start them afresh for the pictures.
    qv_gatePurgeCachedData();
    hx::TextureCache::instance().removeAllTextures();
    hx::LabelBMFont::purgeCachedFonts();
    harness().setDrawing(true);
    qv_iapUseSandboxStore(packIds());
    openShop(GameShop::kCoinPage);
    EXPECT_TRUE(golden::shotMatches(harness(), "screens/shop_coins"));
    qv_scenePop();
    frames(2);
    GameShop* shop = openShop(GameShop::kGemPage);
    EXPECT_TRUE(golden::shotMatches(harness(), "screens/shop_gems"));
    tapMenu(shop->packButton[GameShop::kGemPage][1]);
    frames(1);
    EXPECT_TRUE(golden::shotMatches(harness(), "screens/shop_sandbox_dialog"));
    sandbox().confirm(false);
    qv_scenePop();
    frames(2);
    for (const uint8_t lack : {uint8_t{1}, uint8_t{0}}) {
        data().coinLack = lack;
        qv_scenePush(GameCoinGem::createScene());
        seconds(1);
        EXPECT_TRUE(golden::shotMatches(harness(), lack ? "screens/lack_coins" : "screens/lack_gems"));
        qv_scenePop();
        frames(2);
    }
    EXPECT_EQ(messageBoxes(), 0);
}

}  // namespace
