// The scan-line overlay (one per scene, reused when shown again, the grid's
// lines, the logged tap that still reaches the widgets below) and the
// privacy-policy button (built-in picture, pressed look, opens on release).
// Driven headless through hx::Harness.
#include <gtest/gtest.h>

#include <string>  // Required for: log lines
#include <vector>  // Required for: log lines

#include "engine/director.h"
#include "engine/harness.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "qvcore/log.h"
#include "qvcore/text.h"
#include "qvframework/scene_stack.h"
#include "qvwidgets/scan_line.h"

namespace {

class ScanLine : public ::testing::Test {
protected:
    hx::Harness h{{.width = 1280, .height = 720}};
    std::vector<std::string> lines;
    QVLogSink old;
    QVScene* scene = nullptr;

    void SetUp() override {
        ASSERT_TRUE(h.ok());
        // The sink captures this and fills a member, so TearDown has to put the old sink back
        // before the fixture is destroyed; a later log line would otherwise write to freed memory.
        old = qv_osSetLogSink([this](const std::wstring& text) { lines.push_back(qv_wcharToUtf8(text)); });
        scene = QVScene::create();
        hx::Director::instance().runWithScene(scene);
        h.step();
    }
    void TearDown() override {
        qv_osSetLogSink(old);
        // The opener set by a test refers to that test's local counter, so it is dropped here.
        QVMenuAndroidPrivacyPolicy::setOpener({});
    }
    int overlays() const {
        int n = 0;
        for (hx::Node* c : scene->getChildren()) n += c->getTag() == kScanLineTag;
        return n;
    }
};

TEST_F(ScanLine, ShowingTwiceAddsOneOverlayAndHideThenShowReusesIt) {
    EXPECT_FALSE(qv_scanLineIsShowing());
    qv_scanLineShow();
    qv_scanLineShow();
    ASSERT_EQ(overlays(), 1);
    hx::Node* overlay = scene->getChildByTag(kScanLineTag);
    // The largest 32-bit int: no sibling can have a higher z-order.
    EXPECT_EQ(overlay->getLocalZOrder(), 2147483647);
    EXPECT_EQ(overlay->getChildrenCount(), 44u) << "11 vertical and 11 horizontal lines, each on a black backing";
    EXPECT_TRUE(qv_scanLineIsShowing());

    qv_scanLineSwitch();
    EXPECT_FALSE(qv_scanLineIsShowing());
    // Hiding only makes the overlay invisible; it stays a child of the scene, which is why the
    // next show finds the same node.
    EXPECT_FALSE(overlay->isVisible());
    qv_scanLineShow();
    EXPECT_EQ(scene->getChildByTag(kScanLineTag), overlay);
    EXPECT_TRUE(overlay->isVisible());
}

TEST_F(ScanLine, TheCentreLinesAreRedOnBlackAndTheOthersBlue) {
    qv_scanLineShow();
    const auto& rects = scene->getChildByTag(kScanLineTag)->getChildren();
    // Per i: vertical black, vertical colour, horizontal black, horizontal colour.
    for (size_t i = 0; i <= 10; ++i) {
        // The lines run from 0 to 10, so 5 is the middle one of each direction. Each i owns four
        // children: for 5 these are 20 to 23, with the coloured ones at 21 and 23.
        const hx::Color3B colour = i == 5 ? hx::Color3B{255, 0, 0} : hx::Color3B{0, 0, 255};
        for (size_t k : {4 * i + 1, 4 * i + 3}) {
            EXPECT_EQ(rects[k]->getColor().r, colour.r) << "line " << i;
            EXPECT_EQ(rects[k]->getColor().b, colour.b) << "line " << i;
        }
        EXPECT_EQ(rects[4 * i]->getColor().b, 0) << "backing " << i;
    }
    EXPECT_FLOAT_EQ(rects[21]->getPosition().x, -1 + 1278.0f / 2);  // i = 5, vertical colour: x = ox - 1 + (w - 2) / 2
    EXPECT_FLOAT_EQ(rects[20]->getContentSize().width, 6);
}

TEST_F(ScanLine, ATapIsLoggedAsAPlacementAndStillReachesTheWidgetsBelow) {
    int pressed = 0;
    auto* item = hx::MenuItemSprite::create(hx::Sprite::create(), nullptr, nullptr, [&](hx::Ref*) { ++pressed; });
    // The item gets its touch area from this size, not from the pictureless sprites, so it covers
    // the tap at (640, 360).
    item->setContentSize({200, 200});
    auto* menu = hx::Menu::createWithItem(item);
    menu->setPosition({640, 360});
    scene->addChild(menu);
    qv_scanLineShow();
    h.tap({640, 360});
    EXPECT_EQ(pressed, 1);
    bool found = false;
    // The tap at (640, 360) on a 1280 x 720 screen is 640 / 1280 = 0.5 and 360 / 720 = 0.5, the
    // fractions that the logged text must contain.
    for (const auto& l : lines)
        found |= l.find(reinterpret_cast<const char*>(u8"扫描线点击位置的定位信息：qv_vsAt(0.500f, 0.500f)")) != std::string::npos;
    EXPECT_TRUE(found) << (lines.empty() ? "nothing logged" : lines.back());
}

TEST_F(ScanLine, ThePrivacyButtonShowsItsPictureAndOpensOnReleaseOverIt) {
    int opened = 0;
    QVMenuAndroidPrivacyPolicy::setOpener([&] { ++opened; });
    hx::Layer* layer = hx::Layer::create();
    scene->addChild(layer);
    QVMenuAndroidPrivacyPolicy* button = QVMenuAndroidPrivacyPolicy::Create(layer, 0.5f, 0.954f);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getParent(), layer);
    EXPECT_EQ(button->getLocalZOrder(), QVMenuAndroidPrivacyPolicy::kZOrder);
    auto* item = dynamic_cast<hx::MenuItemSprite*>(button->getChildren().front());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize().width, QVMenuAndroidPrivacyPolicy::kPictureSize);
    // The pressed picture is shifted 4 points right and, with y pointing up, 4 down.
    EXPECT_EQ(item->getSelectedImage()->getPosition() - item->getNormalImage()->getPosition(), (hx::Vec2{4, -4}));

    const hx::Vec2 at{640, 720 * 0.954f};
    h.touchDown(at);
    h.step();
    // The button sits at y = 720 * 0.954 = 686.88, so a release at 300 is far outside it and the
    // press is abandoned. The tap that follows also shows that the abandoned press leaves the
    // button usable.
    h.touchUp({640, 300});  // released away from it: nothing
    h.step();
    EXPECT_EQ(opened, 0);
    h.tap(at);
    EXPECT_EQ(opened, 1);
}

}  // namespace
