// The scan-line overlay and the privacy-policy button.
//
// The overlay's lines are colour layers in visible-screen points: for
// i = 0..10 a vertical line at x = ox - 1 + (w - 2) * i / 10 (black 6 wide at
// x - 2, then the colour 2 wide at x) and a horizontal one at
// y = oy - 1 + (h - 2) * i / 10 (black 4 high, then the colour 2 high, both
// at y); the centre lines (i = 5) are red, the others blue.
//
// The privacy button's picture is drawn here at start (no resource file): a
// round badge with a shield, kPictureSize pixels square.
#include "qvwidgets/scan_line.h"

#include <cmath>    // Required for: std::hypot, std::fabs (the badge)
#include <cstdint>  // Required for: uint8_t (pixels)
#include <vector>   // Required for: std::vector (pixels)

#include "engine/director.h"          // Required for: hx::Director (running scene)
#include "engine/event_dispatcher.h"  // Required for: the overlay's touch listener
#include "engine/sprite.h"            // Required for: hx::Sprite (the button's images)
#include "engine/texture.h"           // Required for: hx::Texture2D (the built-in picture)
#include "qvcore/log.h"               // Required for: __QVLOG2, __QVLOG
#include "qvframework/bridge.h"       // Required for: qv_show_privacypolicy
#include "qvframework/geometry.h"     // Required for: qv_vsOrigin, qv_vsSize, qv_vsAt

namespace {

constexpr int kScanLineZ = 2147483647;
constexpr int kLines = 10;  // intervals; lines 0..10
// ●●扫描线点击位置的定位信息：qv_vsAt(%.03ff, %.03ff)\n
constexpr const char* kTxtTap =
    "\xa1\xf1\xa1\xf1\xc9\xa8\xc3\xe8\xcf\xdf\xb5\xe3\xbb\xf7\xce\xbb\xd6\xc3\xb5\xc4\xb6\xa8\xce\xbb\xd0\xc5\xcf\xa2"
    "\xa3\xbaqv_vsAt(%.03ff, %.03ff)\n";
const hx::Color4B kBlack{0, 0, 0, 255};
const hx::Color4B kRed{255, 0, 0, 255};
const hx::Color4B kBlue{0, 0, 255, 255};

QVMenuAndroidPrivacyPolicy::Opener& opener() {
    static QVMenuAndroidPrivacyPolicy::Opener fn;
    return fn;
}

void addRect(hx::Node* layer, hx::Color4B color, float x, float y, float w, float h) {
    hx::LayerColor* r = hx::LayerColor::create(color, w, h);
    r->setPosition({x, y});
    layer->addChild(r);
}

void addLines(hx::Node* layer) {
    const hx::Vec2 o = qv_vsOrigin();
    const hx::Size s = qv_vsSize();
    for (int i = 0; i <= kLines; ++i) {
        const hx::Color4B colour = i == kLines / 2 ? kRed : kBlue;
        const float x = o.x - 1 + (s.width - 2) * static_cast<float>(i) / kLines;
        addRect(layer, kBlack, x - 2, o.y, 6, s.height);
        addRect(layer, colour, x, o.y, 2, s.height);
        const float y = o.y - 1 + (s.height - 2) * static_cast<float>(i) / kLines;
        addRect(layer, kBlack, o.x, y, s.width, 4);
        addRect(layer, colour, o.x, y, s.width, 2);
    }
}

bool logTap(hx::Touch* touch, hx::Event*) {
    const hx::Vec2 p = touch->getLocation();
    const hx::Vec2 o = qv_vsOrigin();
    const hx::Size s = qv_vsSize();
    __QVLOG2(kTxtTap, (p.x - o.x) / s.width, (p.y - o.y) / s.height);
    return false;  // the touch goes on to the widgets below
}

hx::Node* overlayOf(hx::Scene* scene) { return scene ? scene->getChildByTag(kScanLineTag) : nullptr; }

// The badge: a dark blue disc with a light rim and a white shield in it.
std::vector<uint8_t> badgePixels(int n) {
    std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4, 0);
    const float c = (static_cast<float>(n) - 1) / 2, r = static_cast<float>(n) / 2 - 1;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
            const float d = std::hypot(dx, dy);
            if (d > r) continue;
            uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
            const float u = dy / r;                                                  // -1 top .. 1 bottom
            const float half = u < 0.2f ? 0.42f : 0.42f * (1 - (u - 0.2f) / 0.45f);  // the shield's half width
            const bool shield = u > -0.5f && u < 0.65f && std::fabs(dx / r) < half;
            const bool rim = d > r - 3;
            const uint8_t rgb[3] = {static_cast<uint8_t>(shield || rim ? 235 : 30), static_cast<uint8_t>(shield || rim ? 240 : 80),
                                    static_cast<uint8_t>(shield || rim ? 250 : 160)};
            p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = d > r - 1 ? 160 : 255;
        }
    }
    return px;
}

}  // namespace

// [SECTION] Scan-line overlay
void qv_scanLineShow() {
    hx::Scene* scene = hx::Director::instance().getRunningScene();
    if (!scene) return;
    if (hx::Node* overlay = overlayOf(scene)) {
        overlay->setVisible(true);
        return;
    }
    hx::Layer* layer = hx::Layer::create();
    auto* l = hx::EventListenerTouchOneByOne::create();
    l->setSwallowTouches(false);
    l->onTouchBegan = logTap;
    hx::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, layer);
    scene->addChild(layer, kScanLineZ, kScanLineTag);
    addLines(layer);
}

void qv_scanLineHide() {
    if (hx::Node* overlay = overlayOf(hx::Director::instance().getRunningScene())) overlay->setVisible(false);
}

bool qv_scanLineIsShowing() {
    hx::Node* overlay = overlayOf(hx::Director::instance().getRunningScene());
    return overlay && overlay->isVisible();
}

void qv_scanLineSwitch() {
    if (qv_scanLineIsShowing()) qv_scanLineHide();
    else qv_scanLineShow();
}

// [SECTION] The privacy-policy button
QVMenuAndroidPrivacyPolicy* QVMenuAndroidPrivacyPolicy::Create(hx::Node* layer, float fx, float fy) {
    auto* menu = new QVMenuAndroidPrivacyPolicy();
    const std::vector<uint8_t> px = badgePixels(kPictureSize);
    hx::Texture2D* texture = hx::Texture2D::createWithRGBA(px.data(), kPictureSize, kPictureSize);
    hx::Sprite* a = texture ? hx::Sprite::createWithTexture(texture) : hx::Sprite::create();
    hx::Sprite* b = texture ? hx::Sprite::createWithTexture(texture) : hx::Sprite::create();
    hx::Sprite* disabled = texture ? hx::Sprite::createWithTexture(texture)
                                   : hx::Sprite::create();  // the same picture as A (one node cannot have two parents)
    auto* item = hx::MenuItemSprite::create(a, b, disabled, [menu](hx::Ref* sender) { menu->OnPrivacyPolicy(sender); });
    menu = hx::autoreleased(menu, menu->initWithArray({item}));
    if (!menu) return nullptr;
    if (layer) layer->addChild(menu, kZOrder);
    b->setPosition(b->getPosition() + hx::Vec2{4, -4});
    menu->setPosition(qv_vsAt(fx, fy));
    return menu;
}

void QVMenuAndroidPrivacyPolicy::OnPrivacyPolicy(hx::Ref*) {
    if (const Opener& open = opener()) open();
    else qv_show_privacypolicy();
}

void QVMenuAndroidPrivacyPolicy::setOpener(Opener fn) { opener() = std::move(fn); }
