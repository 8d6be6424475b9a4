// The desktop sandbox store (platform/sandbox_store.h): its config file, the
// timing of its answers, the confirmation dialog and taking requests back.
// Each test runs in the headless harness with its own save directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "engine/scene.h"
#include "memory_cap.h"
#include "platform/sandbox_store.h"
#include "platform_test_support.h"
#include "qvcore/log.h"
#include "qvcore/text.h"

namespace {

// Five products against four default prices, so that the last one shows the prices starting over.
const std::vector<std::string> kIds = {"0001_01", "0001_02", "0001_03", "0001_04", "0001_05"};

// What the store answered, in order: "info <request> id=price ...", "infofail <request>",
// "buy <request> <product>" or "cancel <request> <product>".
class SandboxStoreTest : public ::testing::Test {
protected:
    // The scene is running before a test makes its store, because the purchase dialog is put on
    // the running scene.
    void SetUp() override {
        scene_ = hx::Scene::create();
        hx::Director::instance().runWithScene(scene_);
        h_.step();
        dir_ = h_.saveDir();
        // The sink captures the fixture, so TearDown has to put the previous one back before the
        // fixture is destroyed.
        previousSink_ = qv_osSetLogSink([this](const std::wstring& line) { log_ += qv_wcharToUtf8(line) + "\n"; });
    }
    void TearDown() override { qv_osSetLogSink(previousSink_); }

    // Turns the callbacks into lines of answers_, so a test can compare content and order at once.
    // Request 3 with one known product becomes "info 3 0001_02=$4.49". The callbacks capture the
    // fixture, so a store made with them must not deliver after the test has ended.
    SandboxStore::Answers recorder() {
        SandboxStore::Answers a;
        a.productInfo = [this](int request, const std::vector<SandboxProduct>& known) {
            std::string s = "info " + std::to_string(request);
            for (const SandboxProduct& p : known) s += " " + p.id + "=" + p.price;
            answers_.push_back(s);
        };
        a.productInfoFailed = [this](int request) { answers_.push_back("infofail " + std::to_string(request)); };
        a.purchase = [this](int request, const std::string& product, bool completed) {
            answers_.push_back((completed ? "buy " : "cancel ") + std::to_string(request) + " " + product);
        };
        return a;
    }
    // The store reads its config while it is constructed, so a test that wants its own file calls
    // writeConfig first.
    std::unique_ptr<SandboxStore> makeStore() {
        return std::make_unique<SandboxStore>(SandboxStoreConfig{.dir = dir_, .products = kIds}, recorder());
    }
    // A failed ASSERT leaves only this helper: the test is marked failed but its body runs on. The
    // file name is appended directly, so dir_ has to end with a separator.
    void writeConfig(const std::string& text) {
        ASSERT_TRUE(hx::FileUtils::writeStringToFile(text, dir_ + SandboxStore::kFileName));
    }
    // Half the content size is the centre in the node's own coordinates, (100, 30) for a node of
    // 200 by 60; the tap needs it in world coordinates. A null node fails the test and sends no
    // tap.
    void tapCentre(hx::Node* n) {
        ASSERT_NE(n, nullptr);
        const hx::Size s = n->getContentSize();
        h_.tap(n->convertToWorldSpace({s.width / 2, s.height / 2}));
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    hx::Harness h_;
    hx::Scene* scene_ = nullptr;
    std::string dir_;
    std::string log_;
    QVLogSink previousSink_;
    std::vector<std::string> answers_;
};

TEST_F(SandboxStoreTest, AMissingConfigIsWrittenWithTheDefaultsAndReadBack) {
    auto store = makeStore();
    EXPECT_TRUE(store->usingDefaults());
    const std::string text = platformtest::readAll(dir_ + SandboxStore::kFileName);
    ASSERT_FALSE(text.empty()) << "the file is created";
    SandboxStore::Settings read;
    std::string fault;
    ASSERT_TRUE(SandboxStore::parseConfig(text, read, fault)) << fault;
    ASSERT_EQ(read.products.size(), kIds.size());
    EXPECT_EQ(read.products[0].price, "$0.99");
    EXPECT_EQ(read.products[3].price, "$19.99");
    EXPECT_EQ(read.products[4].price, "$0.99") << "the four prices repeat for the second page";
    EXPECT_EQ(read.purchase, SandboxStore::Purchase::Ask);

    // The first store is gone before the second is made, as in a real restart, so the settings can
    // only come from the file.
    store.reset();
    auto again = makeStore();
    EXPECT_FALSE(again->usingDefaults()) << "the second start reads the written file";
}

TEST_F(SandboxStoreTest, PriceQueryAnswersTheKnownProductsOnALaterFrame) {
    // The first price holds a comma, a space and a non-ASCII sign: only the blanks around '=' are
    // cut, and the rest is shown as written.
    writeConfig(platformtest::u8s(u8"# prices\n0001_01 = 0,99 €\n0001_02=$4.49\n"));
    auto store = makeStore();
    EXPECT_FALSE(store->usingDefaults());
    // The answer follows the order of this list, not that of the file, and 9999_99 drops out
    // without failing the query.
    store->requestProductInfo(3, {"0001_02", "0001_01", "9999_99"});
    EXPECT_TRUE(answers_.empty()) << "never inside the request";
    h_.step();
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_EQ(answers_[0], platformtest::u8s(u8"info 3 0001_02=$4.49 0001_01=0,99 €")) << "unknown products are left out";
}

TEST(SandboxStoreConfig, BrokenTextsSayWhatAndWhere) {
    const struct {
        const char* what;
        // A std::string with an explicit length for the NUL case: 10 bytes of setting, a line end,
        // '#', the NUL and a line end make 14. A plain C string would stop at the NUL and hide it
        // from the parser.
        std::string text;
        const char* fault;
    } cases[] = {
        {"a line without '='", "0001_01=$1\ngarbage\n", "line 2: no '='"},
        {"a NUL byte", std::string("0001_01=$1\n#\0\n", 14), "line 2: a NUL byte"},
        {"a product name with a space", "00 01=$1\n", "line 1: \"00 01\" is no product name"},
        {"a doubled product", "a=$1\na=$2\n", "line 2: product a is listed twice"},
        {"an empty price", "a=\n", "line 1: the price of a must be"},
        {"a price longer than 99 bytes", "a=" + std::string(100, '9') + "\n", "line 1: the price of a must be"},
        {"a bad purchase setting", "purchase=maybe\na=$1\n", "line 1: purchase must be"},
        {"a bad prices setting", "a=$1\nprices=soon\n", "line 2: prices must be"},
        {"no product", "# empty\npurchase=buy\n", "no product is listed"},
        {"a huge file", std::string(SandboxStore::kMaxFileBytes + 1, '#'), "larger than 64 KiB"},
    };
    for (const auto& c : cases) {
        SandboxStore::Settings s;
        std::string fault;
        EXPECT_FALSE(SandboxStore::parseConfig(c.text, s, fault)) << c.what;
        // The expected text is only a part of the message, so its wording may grow. Lines are
        // counted from 1, and comment lines count too.
        EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
    }
    SandboxStore::Settings s;
    std::string fault;
    EXPECT_TRUE(SandboxStore::parseConfig(std::string("a=$") + std::string(97, '1') + "\n", s, fault)) << "99 bytes fit";
    EXPECT_TRUE(SandboxStore::parseConfig("; commented as in settings.ini\na=$1\n", s, fault)) << fault;
}

TEST_F(SandboxStoreTest, ABrokenFileIsLoggedLeftAloneAndTheDefaultsServe) {
    // The first line is valid on its own, yet one bad line rejects the whole file: 0001_05, which
    // it does not list, is still found with its default price.
    const std::string broken = "0001_01=$1\nthis is not a setting\n";
    writeConfig(broken);
    auto store = makeStore();
    EXPECT_TRUE(store->usingDefaults());
    EXPECT_NE(log_.find(dir_ + SandboxStore::kFileName + " is broken (line 2: no '='"), std::string::npos) << log_;
    EXPECT_EQ(platformtest::readAll(dir_ + SandboxStore::kFileName), broken) << "the player's file is not overwritten";
    ASSERT_NE(store->find("0001_05"), nullptr);
    EXPECT_EQ(store->find("0001_05")->price, "$0.99");
}

TEST_F(SandboxStoreTest, AHugeFileIsRefusedByItsSizeWithoutBeingRead) {
    if (!fixtures::memoryCapAvailable()) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    const std::string path = dir_ + SandboxStore::kFileName;
    writeConfig("0001_01=$1\n");
    std::filesystem::resize_file(path, 500u << 20);  // sparse: 500 MB that take no disk
    // The budget is 64 MiB against a file of 500 MiB, so loading the text before checking its
    // length would need nearly eight times the memory allowed.
    EXPECT_EQ(fixtures::runWithMemoryBudget(64u << 20, [this] { return makeStore()->usingDefaults(); }), 0);
    EXPECT_EQ(std::filesystem::file_size(path), 500u << 20) << "the player's file is left alone";
}

TEST_F(SandboxStoreTest, TheDialogAsksAndTheAnswerFollowsTheTap) {
    int below = 0;
    auto* screen = hx::EventListenerTouchOneByOne::create();
    // Counts the touch and claims it: the count is at least 1 after the increment, so the result
    // is true.
    screen->onTouchBegan = [&](hx::Touch*, hx::Event*) { return ++below > 0; };
    hx::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(screen, scene_);
    auto store = makeStore();
    for (const bool buy : {true, false}) {
        answers_.clear();
        below = 0;
        // The two rounds use different request numbers, so an answer left over from the first
        // could not pass for one of the second.
        store->requestPurchase(buy ? 5 : 6, "0001_02");
        ASSERT_TRUE(store->confirming());
        EXPECT_EQ(store->dialog()->getParent(), scene_) << "over the running scene";
        h_.tap({20, 20});  // beside the buttons
        EXPECT_TRUE(store->confirming()) << "a tap beside the buttons does nothing";
        EXPECT_EQ(below, 0) << "the screen below gets no touch while the dialog is up";
        tapCentre(buy ? store->buyButton() : store->cancelButton());
        // The dialog closes within the tap itself, while the answer waits for the next frame.
        EXPECT_FALSE(store->confirming());
        h_.step();
        ASSERT_EQ(answers_.size(), 1u);
        EXPECT_EQ(answers_[0], buy ? "buy 5 0001_02" : "cancel 6 0001_02");
    }
    h_.tap({20, 20});
    // The count was set back to 0 at the start of the last round, so 1 stands for this tap alone.
    EXPECT_EQ(below, 1) << "the screen gets its touches back";
}

TEST_F(SandboxStoreTest, TheDialogNamesTheProductByTheCallersTitleAndShowsItsPrice) {
    writeConfig("0001_02=$4.99\n");
    const struct {
        const char* title;
        const char* line;
    } cases[] = {{"110 gems", "Buy 110 gems for"}, {"", "Buy 0001_02 for"}};  // without a title: the identifier
    auto store = makeStore();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        store->requestPurchase(1, "0001_02", c.title);
        ASSERT_TRUE(store->confirming());
        EXPECT_EQ(hx::Harness::textOf(store->dialog()->getChildByName("product")), c.line);
        EXPECT_EQ(hx::Harness::textOf(store->dialog()->getChildByName("price")), "$4.99");
        // Closes the dialog for the next case; a request made while one is open would be cancelled
        // instead of getting a dialog of its own.
        store->confirm(false);
    }
}

TEST_F(SandboxStoreTest, BackCancelsTheDialogAndNoKeyGoesFurther) {
    auto store = makeStore();
    int lower = 0;
    auto* keys = hx::EventListenerKeyboard::create();
    keys->onKeyPressed = [&](hx::KeyCode, hx::Event*) { ++lower; };
    // Stands for whatever handles keys beneath the dialog: its count rises only when a key gets
    // past the store.
    hx::EventDispatcher::instance().addEventListenerWithFixedPriority(keys, -1000);
    store->requestPurchase(1, "0001_01");
    for (hx::KeyCode k : {hx::KeyCode::Tab, hx::KeyCode::Enter, hx::KeyCode::Space, hx::KeyCode::Left})
        hx::EventDispatcher::instance().keyPressed(k);
    EXPECT_EQ(lower, 0) << "the keyboard's focus must not press the screen's buttons under the dialog";
    EXPECT_TRUE(store->confirming());
    hx::EventDispatcher::instance().keyPressed(hx::KeyCode::Back);
    EXPECT_EQ(lower, 0);
    EXPECT_FALSE(store->confirming());
    h_.step();
    EXPECT_EQ(answers_, std::vector<std::string>{"cancel 1 0001_01"});
    hx::EventDispatcher::instance().keyPressed(hx::KeyCode::Back);
    EXPECT_EQ(lower, 1) << "without a dialog Back reaches the screen";
}

TEST_F(SandboxStoreTest, ACancelledRequestIsNeverAnswered) {
    auto store = makeStore();
    store->requestPurchase(1, "0001_01");
    // Takes the dialog down as well; unlike Back or the cancel button it queues no "cancel"
    // answer.
    store->cancelRequest(1);  // while asking
    EXPECT_FALSE(store->confirming());
    EXPECT_EQ(store->dialog(), nullptr);
    store->requestPurchase(2, "0001_01");
    // Confirming only queues the answer, which leaves a moment to take the request back before the
    // next frame.
    store->confirm(true);
    store->requestProductInfo(3, {"0001_01"});
    store->cancelRequest(2);  // confirmed, answer still queued
    store->cancelRequest(3);
    // Three frames rather than one, so that an answer arriving late would be caught too.
    h_.step(3);
    EXPECT_TRUE(answers_.empty());
    EXPECT_EQ(store->queuedAnswers(), 0);
}

// With purchase=buy or purchase=cancel the answer is fixed in advance. An unlisted product is
// cancelled even though the setting would ask, and prices=fail cancels a purchase despite
// purchase=buy. The answers are still queued, and one frame delivers both in the order of the
// requests.
TEST_F(SandboxStoreTest, SettingsAndUnknownProductsDecideWithoutADialog) {
    const struct {
        const char* config;
        const char* product;
        std::vector<std::string> expected;  // purchase answer, then the price query's
    } cases[] = {
        {"purchase=buy\n0001_01=$1\n", "0001_01", {"buy 1 0001_01", "info 2 0001_01=$1"}},
        {"purchase=cancel\n0001_01=$1\n", "0001_01", {"cancel 1 0001_01", "info 2 0001_01=$1"}},
        {"0001_01=$1\n", "0009_09", {"cancel 1 0009_09", "info 2 0001_01=$1"}},
        {"prices=fail\npurchase=buy\n0001_01=$1\n", "0001_01", {"cancel 1 0001_01", "infofail 2"}},
    };
    for (const auto& c : cases) {
        answers_.clear();
        // Written before the store of this round is made; the store of the previous round is
        // already destroyed.
        writeConfig(c.config);
        auto store = makeStore();
        store->requestPurchase(1, c.product);
        store->requestProductInfo(2, {"0001_01"});
        EXPECT_FALSE(store->confirming()) << c.config;
        EXPECT_TRUE(answers_.empty()) << c.config;
        h_.step();
        EXPECT_EQ(answers_, c.expected) << c.config;
    }
}

TEST_F(SandboxStoreTest, OneDialogAtATimeAndItsSceneGoingAwayIsACancel) {
    auto store = makeStore();
    store->requestPurchase(1, "0001_01");
    // Refused because a dialog is open: request 2 is cancelled on the next frame and request 1
    // keeps its dialog.
    store->requestPurchase(2, "0001_02");
    EXPECT_EQ(store->confirmingRequest(), 1) << "the first dialog stays";
    h_.step();
    EXPECT_EQ(answers_, std::vector<std::string>{"cancel 2 0001_02"});

    hx::Director::instance().replaceScene(hx::Scene::create());
    h_.step(2);  // the change, then the check that finds the dialog's scene gone
    EXPECT_FALSE(store->confirming());
    // The check only queued the cancel, so it takes this third frame to deliver it.
    h_.step();
    EXPECT_EQ(answers_.back(), "cancel 1 0001_01");
}

TEST_F(SandboxStoreTest, AnAnswerThatAsksAgainIsAnsweredOnTheNextFrame) {
    SandboxStore::Answers a = recorder();
    // The callbacks are handed over at construction, before there is a store to point to. The
    // pointer is filled in right after, which is early enough because answers come only with a
    // frame.
    SandboxStore* self = nullptr;
    a.productInfo = [&](int request, const std::vector<SandboxProduct>&) {
        answers_.push_back("info " + std::to_string(request));
        // Asks from inside the delivery. The new request waits for the next frame, so a caller
        // that keeps asking cannot hold one frame in an endless loop.
        if (request == 1) self->requestProductInfo(2, {"0001_01"});
    };
    SandboxStore store({.dir = dir_, .products = kIds}, a);
    self = &store;
    store.requestProductInfo(1, {"0001_01"});
    h_.step();
    EXPECT_EQ(answers_, std::vector<std::string>{"info 1"});
    h_.step();
    EXPECT_EQ(answers_, (std::vector<std::string>{"info 1", "info 2"}));
}

}  // namespace
