/*
 * Drives a menu with simulated touches and key presses and compares what happened, in order, with
 * an expected text. The fixture puts two logging items into a menu and adds a later touch listener
 * that writes "floor" when the menu leaves a touch alone. A test sends touches through the event
 * dispatcher, the items append to the shared log, and taken() hands over the entries since the
 * last call, joined by commas. Further tests cover removal of the menu during a touch, the images
 * of a sprite item and disabled items.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "touch_stage.h"

namespace {

// A bare node with a size is enough, because these tests look at bounds and visibility and not at
// pixels.
hx::Node* image(float w, float h) {
    hx::Node* n = hx::Node::create();
    n->setContentSize({w, h});
    return n;
}

// A sprite item that logs its state changes.
struct LoggedItem : hx::MenuItemSprite {
    static LoggedItem* make(const std::string& name, std::vector<std::string>* log) {
        auto* item = new LoggedItem();
        // The callback captures the item as a plain pointer; a counted reference would let the
        // item keep itself alive. It also checks that the sender is the item itself.
        item->initWithNormalSprite(image(100, 50), image(100, 50), image(100, 50), [log, name, item](hx::Ref* sender) {
            EXPECT_EQ(sender, item);
            log->push_back(name + " activated");
        });
        item->setName(name);
        // Until this line log_ is null, and selected() and unselected() write through it, so
        // neither may be called earlier.
        item->log_ = log;
        item->autorelease();
        return item;
    }
    void selected() override {
        // The entry is written before the base class acts, so the log keeps the order of the
        // calls.
        log_->push_back(getName() + " selected");
        hx::MenuItemSprite::selected();
    }
    void unselected() override {
        log_->push_back(getName() + " unselected");
        hx::MenuItemSprite::unselected();
    }
    std::vector<std::string>* log_ = nullptr;
};

// The menu's origin is the canvas centre (640, 360); items are 100x50 around their position.
constexpr hx::Vec2 kOnA{440, 360}, kOnAToo{480, 370}, kOnB{840, 360}, kNowhere{640, 600};

class MenuTest : public enginetest::TouchStage {
protected:
    hx::Node* holder = nullptr;  // the menu's parent
    // These plain pointers own nothing. They stay valid only while the nodes are in the scene tree
    // or held elsewhere.
    LoggedItem* a = nullptr;
    LoggedItem* b = nullptr;
    hx::Menu* menu = nullptr;

    void SetUp() override {
        TouchStage::SetUp();
        holder = hx::Node::create();
        scene->addChild(holder);
        a = LoggedItem::make("a", &log);
        // Relative to the menu's origin at 640, 360, so the item's centre is at 440, 360 on the
        // canvas.
        a->setPosition({-200, 0});
        b = LoggedItem::make("b", &log);
        b->setPosition({200, 0});
        menu = hx::Menu::createWithArray({a, b});
        holder->addChild(menu);
        auto* floor = hx::EventListenerTouchOneByOne::create();  // sees what the menu leaves
        floor->onTouchBegan = [this](hx::Touch*, hx::Event*) {
            log.push_back("floor");
            // Returning false declines the touch, so this listener logs the beginning only and
            // gets no move or end.
            return false;
        };
        ed.addEventListenerWithFixedPriority(floor, 1);
        run();
    }
};

TEST_F(MenuTest, ReplaysTheTouchTable) {
    enum Phase { Began, Moved, Ended };
    struct Step {
        Phase phase;
        hx::Vec2 at;
        hx::Menu::State state;
        const char* selected;  // name of the selected item, "" for none
        const char* log;
    };
    using S = hx::Menu::State;
    // The second point on a is 40 right of and 10 above its centre, inside the half size of 50 x
    // 25, so nothing is logged. Sliding to b unselects before it selects, and lifting unselects
    // the item before its callback runs. A touch that begins off the items is left to the floor.
    const Step steps[] = {
        {Began, kOnA, S::Tracking, "a", "a selected"},
        {Moved, kOnAToo, S::Tracking, "a", ""},
        {Moved, kOnB, S::Tracking, "b", "a unselected,b selected"},
        {Moved, kNowhere, S::Tracking, "", "b unselected"},
        {Moved, kOnA, S::Tracking, "a", "a selected"},
        {Ended, kOnA, S::Waiting, "", "a unselected,a activated"},
        {Began, kNowhere, S::Waiting, "", "floor"},
        {Ended, kNowhere, S::Waiting, "", ""},
    };
    int i = 0;
    for (const Step& s : steps) {
        if (s.phase == Began) ed.touchBegan(1, px(s.at));
        if (s.phase == Moved) ed.touchMoved(1, px(s.at));
        if (s.phase == Ended) ed.touchEnded(1, px(s.at));
        EXPECT_EQ(menu->getState(), s.state) << "step " << i;
        EXPECT_EQ(menu->getSelectedItem() ? menu->getSelectedItem()->getName() : "", s.selected) << "step " << i;
        // Taking the log at every step leaves the next step with its own entries only.
        EXPECT_EQ(taken(), s.log) << "step " << i;
        ++i;
    }
}

TEST_F(MenuTest, EndingOffTheItemOrCancellingActivatesNothing) {
    ed.touchBegan(1, px(kOnB));
    // The place of lifting decides, not the last known position: b is still selected when the
    // touch ends elsewhere.
    ed.touchEnded(1, px(kNowhere));  // lifted elsewhere without a move in between
    EXPECT_EQ(taken(), "b selected,b unselected");
    ed.touchBegan(2, px(kOnB));
    // A cancelled touch activates nothing, even with the finger still on the item.
    ed.touchCancelled(2, px(kOnB));
    EXPECT_EQ(taken(), "b selected,b unselected");
    EXPECT_EQ(menu->getState(), hx::Menu::State::Waiting);
}

TEST_F(MenuTest, TakesTouchesOnlyWhileReachableAndOverAnEnabledVisibleItem) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        const char* log;
    };
    const Case cases[] = {
        {"as built", [] {}, "a selected,a unselected,a activated"},
        {"menu disabled", [this] { menu->setEnabled(false); }, "floor"},
        {"menu hidden", [this] { menu->setVisible(false); }, "floor"},
        {"parent hidden", [this] { holder->setVisible(false); }, "floor"},
        {"item disabled", [this] { a->setEnabled(false); }, "floor"},
        {"item hidden", [this] { a->setVisible(false); }, "floor"},
    };
    for (const Case& c : cases) {
        // The cases share one menu, so everything a setup may have switched off is switched on
        // again first.
        menu->setEnabled(true);
        menu->setVisible(true);
        holder->setVisible(true);
        a->setEnabled(true);
        a->setVisible(true);
        c.setup();
        ed.touchBegan(1, px(kOnA));
        ed.touchEnded(1, px(kOnA));
        EXPECT_EQ(taken(), c.log) << c.what;
        // When it is refused, a key press logs nothing at all; "floor" comes from touches only.
        const bool pressed = menu->pressItem(a);  // a key press obeys the same rules as the tap
        EXPECT_EQ(pressed, std::string(c.log) != "floor") << c.what;
        EXPECT_EQ(taken(), pressed ? c.log : "") << c.what;
    }
}

TEST_F(MenuTest, AKeyPressWaitsForTheFingerAndTakesOnlyItsOwnItems) {
    ed.touchBegan(1, px(kOnB));
    // While a touch is being tracked the press is refused and b stays selected, so the finger can
    // still finish its own tap.
    EXPECT_FALSE(menu->pressItem(a)) << "a finger is on b";
    ed.touchEnded(1, px(kOnB));
    EXPECT_EQ(taken(), "b selected,b unselected,b activated");
    // This item was never added to the menu, which is why it is refused.
    LoggedItem* stranger = LoggedItem::make("stranger", &log);
    EXPECT_FALSE(menu->pressItem(stranger));
    EXPECT_FALSE(menu->pressItem(nullptr));
    EXPECT_EQ(taken(), "");
}

TEST_F(MenuTest, TheTopmostItemWinsAndHitsFollowTheMenuTransform) {
    LoggedItem* over = LoggedItem::make("over", &log);
    over->setPosition({-150, 0});  // overlaps the right half of a
    menu->addChild(over, 1);
    menu->setScale(2);  // about the canvas centre: a covers x 140..340, over 240..440
    ed.touchBegan(1, px({440, 360}));
    ed.touchEnded(1, px({440, 360}));
    EXPECT_EQ(taken(), "over selected,over unselected,over activated") << "the edge of over counts";
    // At x = 300 both items are hit, as a reaches 340 and over begins at 240; the higher z order
    // decides.
    ed.touchBegan(1, px({300, 360}));
    ed.touchEnded(1, px({300, 360}));
    EXPECT_EQ(taken(), "over selected,over unselected,over activated");
    // Only a covers x = 200, so the item below still works where it is not overlapped.
    ed.touchBegan(1, px({200, 360}));
    ed.touchEnded(1, px({200, 360}));
    EXPECT_EQ(taken(), "a selected,a unselected,a activated");
}

TEST_F(MenuTest, LeavingTheStageWhileTrackingUnselects) {
    // Removal drops the parent's reference. Without this one the menu could be gone before its
    // state is read.
    hx::RefPtr<hx::Menu> keep = menu;
    ed.touchBegan(1, px(kOnA));
    menu->removeFromParentAndCleanup(false);
    EXPECT_EQ(menu->getState(), hx::Menu::State::Waiting);
    ed.touchEnded(1, px(kOnA));
    // The touch that ends after the removal adds nothing: the item was unselected on leaving and
    // is not activated.
    EXPECT_EQ(taken(), "a selected,a unselected");
}

TEST_F(MenuTest, ACallbackMayRemoveItsOwnMenu) {
    // This replaces the logging callback from make, so it has to write the entry itself.
    a->setCallback([this](hx::Ref*) {
        log.push_back("a activated");
        menu->removeFromParent();  // the last reference: the menu and its items go
    });
    const size_t before = ed.getListenerCount();
    ed.touchBegan(1, px(kOnA));
    ed.touchEnded(1, px(kOnA));
    EXPECT_EQ(taken(), "a selected,a unselected,a activated");
    // The menu's own listener must go with it. From here on menu, a and b are not used, only their
    // former parent.
    EXPECT_EQ(ed.getListenerCount(), before - 1);
    EXPECT_TRUE(holder->getChildren().empty());
}

TEST_F(MenuTest, SpriteItemShowsTheImageOfItsState) {
    hx::Node* normal = image(120, 40);
    hx::Node* pressed = image(200, 90);
    hx::Node* off = image(10, 10);
    hx::MenuItemSprite* item = hx::MenuItemSprite::create(normal, pressed, off);
    EXPECT_EQ(item->getContentSize(), hx::Size(120, 40)) << "the normal image's size";
    EXPECT_EQ(normal->getAnchorPoint(), hx::Vec2(0, 0));
    struct Case {
        bool enabled, selected;
        hx::Node* shown;
    };
    // Disabled takes precedence over selected: the last case is both and shows the disabled image.
    const Case cases[] = {{true, false, normal}, {true, true, pressed}, {false, false, off}, {false, true, off}};
    for (const Case& c : cases) {
        item->setEnabled(c.enabled);
        // The selection is changed on disabled items too, so the item has to weigh both flags
        // whichever changed last.
        c.selected ? item->selected() : item->unselected();
        for (hx::Node* n : {normal, pressed, off})
            EXPECT_EQ(n->isVisible(), n == c.shown) << "enabled " << c.enabled << " selected " << c.selected;
    }

    hx::MenuItemSprite* bare = hx::MenuItemSprite::create(image(30, 30), nullptr, nullptr);
    bare->setEnabled(false);
    bare->selected();
    EXPECT_TRUE(bare->getNormalImage()->isVisible()) << "missing images fall back to the normal one";
    bare->setSelectedImage(normal);  // already a child of item
    // A node that already has a parent is not accepted, so the selected image stays null.
    EXPECT_EQ(bare->getSelectedImage(), nullptr);
    bare->setNormalImage(image(64, 32));
    EXPECT_EQ(bare->getContentSize(), hx::Size(64, 32));
    EXPECT_EQ(bare->getChildrenCount(), 1u) << "the old normal image is removed";
}

TEST_F(MenuTest, ADisabledItemRunsNoCallback) {
    int calls = 0;
    hx::MenuItem* item = hx::MenuItem::create([&](hx::Ref*) { ++calls; });
    item->activate();
    item->setEnabled(false);
    item->activate();
    // Only the first call counts: activate() checks the enabled flag itself, without any touch
    // involved.
    EXPECT_EQ(calls, 1);
}

}  // namespace
