// The keyboard's focus ring: which buttons the keys reach (the topmost
// touchable layer), Tab and the arrows moving the ring, Enter pressing as a
// tap, a touch hiding the ring, and the keys a receiver below the buttons
// gets. Driven headless with keys sent to the dispatcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event_dispatcher.h"
#include "qvframework/scene_stack.h"
#include "qvwidgets/key_focus.h"
#include "qvwidgets/qv_menu.h"
#include "stage_fixture.h"

namespace {

hx::Node* box(float w, float h) {
    hx::Node* n = hx::Node::create();
    n->setContentSize({w, h});
    return n;
}

// A layer that takes the play keys, as the play field does.
struct Field : hx::Layer, QVKeyReceiver {
    static Field* make(std::vector<std::string>* log) {
        auto* f = new Field();
        f->init();
        f->log_ = log;
        return hx::autoreleased(f, true);
    }
    bool onKeyQV(hx::KeyCode key, bool pressed) override {
        if (key == hx::KeyCode::Tab) return false;
        log_->push_back(std::string(pressed ? "field+" : "field-") + std::to_string(static_cast<int>(key)));
        return true;
    }
    std::vector<std::string>* log_ = nullptr;
};

// A screen of four buttons: a large "play" in the middle, "left" and
// "right" beside it and "top" above it (design points, y up).
class KeyFocusTest : public widgetstest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        qv_keyFocusInstall();
        qv_setNewestSceneForMenu(scene_);
        play = button(scene_, "play", {640, 360}, {300, 120});
        left = button(scene_, "left", {200, 360}, {80, 80});
        right = button(scene_, "right", {1080, 360}, {80, 80});
        top = button(scene_, "top", {640, 620}, {80, 80});
        h_->step();
    }
    void TearDown() override {
        qv_keyFocusUninstall();
        StageTest::TearDown();
    }
    QVMenu* button(hx::Node* parent, const std::string& name, hx::Vec2 at, hx::Size size) {
        QVMenu* m =
            QVMenu::createWithNode(box(size.width, size.height), box(size.width, size.height), box(size.width, size.height));
        m->setName(name);
        m->setPosition(at);
        m->setEffectEnable(false);
        m->setSelectedCallback([this, name](QVMenu*) { log.push_back(name + " selected"); });
        m->setMenuCallback([this, name](QVMenu*) { log.push_back(name + " pressed"); });
        parent->addChild(m);
        return m;
    }
    void press(hx::KeyCode k) {
        hx::EventDispatcher::instance().keyPressed(k);
        hx::EventDispatcher::instance().keyReleased(k);
    }
    std::string focused() {
        hx::MenuItem* item = qv_keyFocusGetFocused(scene_);
        return item && item->getParent() ? item->getParent()->getName() : "none";
    }
    std::string taken() {
        std::string s;
        for (const auto& e : log) s += (s.empty() ? "" : ",") + e;
        log.clear();
        return s;
    }
    std::vector<std::string> log;
    QVMenu *play = nullptr, *left = nullptr, *right = nullptr, *top = nullptr;
};

TEST_F(KeyFocusTest, TabAndArrowsMoveTheRingFromTheLargestButton) {
    using K = hx::KeyCode;
    const struct {
        K key;
        const char* then;
    } steps[] = {
        {K::Tab, "play"},  // the first key only shows the ring, on the main action
        {K::Tab, "right"},  {K::Tab, "top"},   {K::Tab, "left"},     // reading order: top row first, wraps
        {K::Tab, "play"},   {K::Left, "left"}, {K::Left, "left"},    // nothing further left: stays
        {K::Right, "play"}, {K::Up, "top"},    {K::Right, "right"},  // the nearest ahead, even off the line
        {K::Left, "play"},  {K::Down, "play"},                       // nothing below: stays
    };
    EXPECT_EQ(focused(), "none") << "no ring before a key";
    for (const auto& s : steps) {
        press(s.key);
        EXPECT_EQ(focused(), s.then) << "after key " << static_cast<int>(s.key);
    }
    EXPECT_EQ(taken(), "") << "moving presses nothing";
}

TEST_F(KeyFocusTest, EnterPressesTheFocusedButtonAsATapWould) {
    h_->tap({1080, 360});
    const std::string tapped = taken();
    EXPECT_EQ(tapped, "right selected,right pressed");
    press(hx::KeyCode::Enter);
    EXPECT_EQ(taken(), "") << "the first Enter only shows the ring";
    press(hx::KeyCode::Right);
    press(hx::KeyCode::Enter);
    EXPECT_EQ(taken(), tapped);
    press(hx::KeyCode::Space);
    EXPECT_EQ(taken(), tapped);
}

TEST_F(KeyFocusTest, ATouchHidesTheRingAndTheNextKeyShowsItWhereItWas) {
    press(hx::KeyCode::Tab);
    press(hx::KeyCode::Tab);
    ASSERT_EQ(focused(), "right");
    h_->tap({640, 100});  // on no button
    EXPECT_EQ(focused(), "none");
    press(hx::KeyCode::Tab);
    EXPECT_EQ(focused(), "play") << "shown again on the main action, not moved on";
}

TEST_F(KeyFocusTest, OnlyButtonsAFingerCouldReachAreVisited) {
    const struct {
        const char* what;
        std::function<void()> change;
        const char* buttons;  // the layer's, in reading order
    } cases[] = {
        {"as built", [] {}, "top,left,play,right"},
        {"hidden", [this] { top->setVisible(false); }, "left,play,right"},
        {"disabled", [this] { left->setEnabled(false); }, "top,play,right"},
        {"off screen",
         [this] {
             right->setPosition({1400, 360});
         },
         "top,left,play"},
        {"under a dialog",
         [this] {
             hx::Layer* dialog = hx::Layer::create();
             scene_->addChild(dialog, 5);
             button(dialog, "blocker", {640, 360}, {1280, 720});
             button(dialog, "ok", {640, 200}, {120, 60});
         },
         "ok"},
    };
    for (const auto& c : cases) {
        c.change();
        std::string names;
        for (hx::MenuItem* item : qv_keyFocusLayer(scene_).buttons)
            names += (names.empty() ? "" : ",") + item->getParent()->getName();
        EXPECT_EQ(names, c.buttons) << c.what;
        top->setVisible(true);
        left->setEnabled(true);
        right->setPosition({1080, 360});
    }
    press(hx::KeyCode::Tab);
    press(hx::KeyCode::Enter);
    EXPECT_EQ(taken(), "ok selected,ok pressed") << "the dialog's button, not the screen's";
}

TEST_F(KeyFocusTest, AReceiverBelowTheButtonsGetsTheKeysTheRingDoesNotUse) {
    Field* field = Field::make(&log);
    scene_->addChild(field, -1);  // drawn under the buttons
    h_->step();
    ASSERT_EQ(qv_keyFocusLayer(scene_).receiver, field);
    const int leftKey = static_cast<int>(hx::KeyCode::Left), enter = static_cast<int>(hx::KeyCode::Enter);
    press(hx::KeyCode::Left);
    EXPECT_EQ(taken(), "field+" + std::to_string(leftKey) + ",field-" + std::to_string(leftKey));
    press(hx::KeyCode::Enter);
    EXPECT_EQ(taken(), "field+" + std::to_string(enter) + ",field-" + std::to_string(enter)) << "no ring: Enter fires";
    press(hx::KeyCode::Tab);
    EXPECT_EQ(focused(), "play");
    press(hx::KeyCode::Enter);
    EXPECT_EQ(taken(), "play selected,play pressed") << "the ring shows: Enter presses";
    press(hx::KeyCode::Right);
    EXPECT_EQ(focused(), "none") << "a play key hides the ring";
    EXPECT_EQ(taken(), "field+" + std::to_string(static_cast<int>(hx::KeyCode::Right)) + ",field-" +
                           std::to_string(static_cast<int>(hx::KeyCode::Right)));
}

TEST_F(KeyFocusTest, TheRingIsDrawnInGoldAroundTheButton) {
    press(hx::KeyCode::Tab);
    h_->step();
    // play spans x 490..790; the ring's bands are centred 6 points outside it.
    const hx::Color4B gold = pixel(484, 360), rim = pixel(487, 360), inside = pixel(495, 360);
    EXPECT_EQ(gold.r, 255);
    EXPECT_EQ(gold.g, 204);
    EXPECT_EQ(gold.b, 48);
    EXPECT_LT(rim.r, 60) << "the dark rim";
    EXPECT_NE(inside.g, 204) << "the button itself is not covered";
}

}  // namespace
