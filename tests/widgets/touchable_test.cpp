// Touchable nodes: QVSprite's picture lookup and placement, QVLabel's two
// text copies and its position and scale, QVLayer, the mix-in and the
// debug-hint slot. No renderer: textures keep only their size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine_test_support.h"
#include "engine/event_dispatcher.h"
#include "engine/file_utils.h"
#include "engine/texture_cache.h"
#include "qvcore/text.h"
#include "qvframework/geometry.h"
#include "qvframework/sprite_sheet.h"
#include "qvwidgets/qv_label.h"
#include "qvwidgets/qv_layer.h"
#include "qvwidgets/qv_sprite.h"
#include "qvwidgets/shaders.h"
#include "qvwidgets/touchable.h"

namespace {

constexpr const char* kCeShi = "\xb2\xe2\xca\xd4";  // 测试 ("test")
const hx::Vec2 kCentre{640, 360};
std::string u8s(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}  // qv_vsAt(0.5, 0.5) on a 1280x720 window

// Registers a frame of w x h under `name` (a loose-file record, so no sheet is looked for).
void addFrame(const std::string& name, float w, float h) {
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4), 255);
    hx::Texture2D* t = hx::Texture2D::createWithRGBA(px.data(), static_cast<int>(w), static_cast<int>(h));
    hx::SpriteFrameCache::instance().addSpriteFrame(hx::SpriteFrame::create(t, {0, 0, w, h}), name);
    qv_gateAddPlistRecordOfPng1(name, QV_GATE_LOOSE_FILE);
}

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        hx::Director::instance().reset();
        hx::EventDispatcher::instance().reset();
        hx::Director::instance().getView().setFrameSize(1280, 720);
        qv_gateSetDesignSize1280x720_960();
        qv_gateForget();
        savedPaths_ = hx::FileUtils::instance().searchPaths();
        hx::FileUtils::instance().setSearchPaths({std::string(HEXPOP_FIXTURES_DIR) + "/engine"});
    }
    void TearDown() override {
        hx::FileUtils::instance().setSearchPaths(savedPaths_);
        hx::SpriteFrameCache::instance().removeSpriteFrames();
        hx::AutoreleasePool::current().drain();
    }
    std::vector<std::string> savedPaths_;
};

// A hint that counts how the draw hooks were called.
struct CountingHint : QVDebugHint {
    bool showing = true;
    std::vector<std::string>* log = nullptr;
    bool isShowing() const override { return showing; }
    void onBeforeVisit(hx::Renderer&, const hx::AffineTransform&, bool) override { log->push_back("before"); }
    void onAfterVisit(hx::Renderer&, const hx::AffineTransform&, bool) override { log->push_back("after"); }
};

}  // namespace

TEST(WidgetTexts, GbkLiteralsMatchTheirText) { EXPECT_EQ(kCeShi, qv_utf8ToGbk(u8s(u8"测试"))); }

// [SECTION] QVSprite

TEST_F(WidgetTest, SpritePlacement) {
    addFrame("t-01.png1", 40, 30);
    addFrame("t-01.png", 50, 60);
    addFrame("t-01.pngx", 50, 60);
    qv_gateAddPositionRecordOfPng1("t-01.png1", {400, 300});  // gate (160, 0) 960 wide -> screen (320, 300)
    qv_gateAddPositionRecordOfPng1("t-01.pngx", {400, 300});
    struct Case {
        const char* name;
        hx::Vec2 position;
        hx::Size size;
    } cases[] = {
        {"", kCentre, {0, 0}},                // no name: no picture, not placed
        {"t-01.png1", {320, 300}, {40, 30}},  // a layout picture goes to its layout place
        {"t-01.png", kCentre, {50, 60}},      // same frame family, other last character: centre
        {"t-01.pngx", kCentre, {50, 60}},     // a record alone does not move it
        {"missing.png", kCentre, {0, 0}},     // neither frame nor file: an empty sprite
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVSprite* s = QVSprite::create(c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getPosition(), c.position);
        EXPECT_EQ(s->getContentSize(), c.size);
        EXPECT_EQ(s->getSpriteFrame() != nullptr, c.size.width > 0);
    }
}

TEST_F(WidgetTest, SpriteFromAFileAndARectOfIt) {
    QVSprite* whole = QVSprite::create("fonts/grid.png");  // 24x8 picture file
    EXPECT_EQ(whole->getContentSize(), (hx::Size{24, 8}));
    EXPECT_EQ(whole->getPosition(), kCentre);

    QVSprite* part = QVSprite::create("");
    EXPECT_TRUE(part->initQV("fonts/grid.png", {8, 0, 8, 8}));
    EXPECT_EQ(part->getContentSize(), (hx::Size{8, 8}));
    EXPECT_EQ(part->getSpriteFrame()->getRect(), (hx::Rect{8, 0, 8, 8}));
}

TEST_F(WidgetTest, SpriteFromAFrameNameOnly) {
    addFrame("u-02.png1", 20, 10);
    qv_gateAddPositionRecordOfPng1("u-02.png1", {400, 300});
    QVSprite* s = QVSprite::create("");
    EXPECT_FALSE(s->initQVWithSpriteFrameName("fonts/grid.png"));  // a file is no frame
    EXPECT_EQ(s->getPosition(), kCentre);                          // and the sprite is not moved
    EXPECT_TRUE(s->initQVWithSpriteFrameName("u-02.png1"));
    EXPECT_EQ(s->getPosition(), (hx::Vec2{320, 300}));
    EXPECT_EQ(s->getContentSize(), (hx::Size{20, 10}));
}

TEST_F(WidgetTest, OpacityChangeRefreshesTheHueState) {
    addFrame("h.png", 4, 4);
    QVSprite* s = QVSprite::create("h.png");
    QVShaderHueState* hue = QVShaderHueState::create(s, QVShader::getInstance()->getProgram(QVShader::HUE_KEY));
    ASSERT_NE(hue, nullptr);
    s->setHueState(hue);
    s->setOpacity(51);
    EXPECT_NEAR(hue->getUniformAlpha(), 0.2f, 1e-4f);
    s->setHueState(nullptr);
}

// [SECTION] QVLabel

TEST_F(WidgetTest, LabelTextCopies) {
    QVLabel* ascii = QVLabel::createWithBMFont("fonts/grid.fnt", "AB");
    EXPECT_EQ(ascii->getEngineString(), "AB");
    EXPECT_EQ(ascii->getWString(), L"AB");
    EXPECT_EQ(ascii->getContentSize(), ascii->getBMFontLabel()->getContentSize());
    EXPECT_GT(ascii->getContentSize().width, 0);

    QVLabel* gbk = QVLabel::createWithBMFont("fonts/grid.fnt", kCeShi);
    EXPECT_EQ(gbk->getEngineString(), u8s(u8"测试"));  // the engine gets UTF-8
    EXPECT_EQ(gbk->getWString(), L"测试");
    EXPECT_EQ(gbk->getString(), kCeShi);  // the very bytes that were set

    gbk->setWString(L"AB测试");
    EXPECT_EQ(gbk->getEngineString(), u8s(u8"AB测试"));
    const std::string& first = gbk->getString();
    EXPECT_EQ(first, std::string("AB") + kCeShi);
    const std::string& second = gbk->getString();
    EXPECT_EQ(&first, &second);  // converted once, then kept
    EXPECT_EQ(gbk->getWString(), L"AB测试");
}

TEST_F(WidgetTest, LabelStartsAtTheCentreAndKeepsLogicalPositionAndScale) {
    QVLabel* l = QVLabel::createWithBMFont("fonts/grid.fnt", "A");
    EXPECT_EQ(l->getPosition(), kCentre);
    EXPECT_EQ(l->getAnchorPoint(), (hx::Vec2{0.5f, 0.5f}));
    l->setPosition(10, 20);
    EXPECT_EQ(l->getPosition(), (hx::Vec2{10, 20}));
    l->setPositionX(30);
    float x = 0, y = 0;
    l->getPosition(&x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 20);
    l->setScale(2);
    EXPECT_EQ(l->getScaleX(), 2);
    EXPECT_EQ(l->getScaleY(), 2);
    l->setScale(3, 4);
    EXPECT_EQ(l->getScale(), 3);
    EXPECT_EQ(l->getScaleY(), 4);
    static_cast<hx::Node*>(l)->setPosition({5, 6});  // as an action moves it
    EXPECT_EQ(l->getPosition(), (hx::Vec2{5, 6}));
}

TEST_F(WidgetTest, LabelPassesColourToItsText) {
    QVLabel* l = QVLabel::createWithBMFont("fonts/grid.fnt", "A");
    l->setColor({127, 127, 127});
    EXPECT_EQ(l->getBMFontLabel()->getDisplayedColor(), (hx::Color3B{127, 127, 127}));
}

TEST_F(WidgetTest, SystemFontLabel) {
    QVLabel* l = QVLabel::createWithSystemFont(kCeShi, 20, "", {200, 40}, hx::TextAlignment::Center, hx::TextVAlignment::Center);
    ASSERT_NE(l->getSystemFontLabel(), nullptr);
    EXPECT_EQ(l->getBMFontLabel(), nullptr);
    EXPECT_EQ(l->getEngineString(), u8s(u8"测试"));
    EXPECT_EQ(l->getContentSize(), (hx::Size{200, 40}));
    EXPECT_EQ(l->getSystemFontLabel()->getFontSize(), 20);
    EXPECT_EQ(l->getPosition(), kCentre);
}

// [SECTION] QVLayer, the mix-in and the hint ----------------------------------------------------

TEST_F(WidgetTest, LayerIsNotMovedAndTakesNoTouch) {
    QVLayer* layer = QVLayer::create();
    EXPECT_EQ(layer->getPosition(), (hx::Vec2{0, 0}));
    EXPECT_EQ(layer->getTouchOwner(), layer);
    EXPECT_EQ(layer->getTouchListenerQV(), nullptr);
    EXPECT_FALSE(layer->getTouchBeganCallbackQV()(nullptr, nullptr));
    EXPECT_EQ(layer->debugHint().get(), nullptr);
}

TEST_F(WidgetTest, TouchBeganCallbackRunsTheOverride) {
    struct Eager : QVSprite {
        bool onTouchBeganQV(hx::Touch*, hx::Event*) override { return true; }
    };
    auto* s = new Eager();
    EXPECT_TRUE(s->getTouchBeganCallbackQV()(nullptr, nullptr));
    s->release();
}

TEST_F(WidgetTest, DebugHintSlot) {
    std::vector<std::string> log;
    QVSprite* s = QVSprite::create("");
    s->assignStackLevel(1);  // no caller position on this platform: nothing attached
    EXPECT_EQ(s->debugHint().get(), nullptr);

    auto* hint = new CountingHint();
    hint->log = &log;
    s->debugHint().set(hint);
    hint->release();
    s->assignStackLevel(1);  // still unknown: the hint stays
    EXPECT_EQ(s->debugHint().get(), hint);
    enginetest::Canvas canvas(64, 36, 1280, 720);
    s->debugHint().visit(*s, canvas.renderer(), {}, false,
                         [&](hx::Renderer&, const hx::AffineTransform&, bool) { log.push_back("node"); });
    EXPECT_EQ(log, (std::vector<std::string>{"before", "node", "after"}));
    hint->showing = false;
    s->visit(canvas.renderer(), {}, false);  // a hidden hint: the plain traversal only
    EXPECT_EQ(log.size(), 3u);
    s->assignStackLevel(-1);
    EXPECT_EQ(s->debugHint().get(), nullptr);
}
