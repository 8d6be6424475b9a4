/*
 * Builds two linked scenes whose bubble and button pictures are computed pixel by pixel. The
 * texture helpers feed the sprites, and button() wraps two boxes into a menu item whose callback
 * drives the flow. createMainScene gives its callbacks raw pointers to the scene and its children,
 * so those nodes must stay alive while the callbacks can run. Next pushes a newly built second
 * scene over the first, and Back relies on that one still lying beneath.
 */
#include "demo_scene.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/label_ttf.h"
#include "engine/menu.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/transition.h"

namespace demo {

namespace {

// A soft-edged disc of the colour, as an RGBA texture.
hx::Texture2D* discTexture(int size, hx::Color3B c) {
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            // Opacity falls from 1 to 0 over the last pixel before the rim, which smooths the
            // edge. With size 64, r is 32: a pixel centre 31.5 away gets 0.5, stored as 127, and
            // one beyond 32 gets 0.
            const float a = std::clamp(r - d, 0.0f, 1.0f);
            // Brightness is full within 0.3 r of a point off the centre and sinks to 0.6 from 0.7
            // r outwards. The cap at 1 keeps the scaled channels within a byte.
            const float shine = std::clamp(1.3f - std::hypot(x - r * 0.6f, y - r * 0.6f) / r, 0.6f, 1.0f);
            uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = static_cast<uint8_t>(c.r * shine);
            p[1] = static_cast<uint8_t>(c.g * shine);
            p[2] = static_cast<uint8_t>(c.b * shine);
            p[3] = static_cast<uint8_t>(a * 255);
        }
    return hx::Texture2D::createWithRGBA(px.data(), size, size);
}

// An opaque box of the colour inside a white frame three pixels thick.
hx::Texture2D* boxTexture(int w, int h, hx::Color3B c) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            const bool edge = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
            p[0] = edge ? 255 : c.r;
            p[1] = edge ? 255 : c.g;
            p[2] = edge ? 255 : c.b;
            p[3] = 255;
        }
    return hx::Texture2D::createWithRGBA(px.data(), w, h);
}

hx::MenuItemSprite* button(const std::string& text, hx::Vec2 at, std::function<void(hx::Ref*)> onTap) {
    auto* normal = hx::Sprite::createWithTexture(boxTexture(220, 80, {40, 110, 200}));
    auto* pressed = hx::Sprite::createWithTexture(boxTexture(220, 80, {20, 60, 140}));
    auto* item = hx::MenuItemSprite::create(normal, pressed, nullptr, std::move(onTap));
    item->setPosition(at);
    if (auto* label = hx::LabelTTF::create(text, "", 36)) {
        // In the item's own coordinates, the middle of the 220 by 80 picture; it has to change
        // with that size.
        label->setPosition({110, 40});
        item->addChild(label, 1);
    }
    return item;
}

const hx::Color3B kColours[] = {{230, 60, 60}, {60, 200, 90}, {240, 200, 50}, {70, 120, 240}, {200, 80, 220}};

constexpr uint64_t kBurstSeed = 2024;

void burst(hx::Node* parent, hx::Vec2 at) {
    hx::ParticleConfig c;
    // 800 particles a second for 0.15 s make 120, exactly this cap, so a higher rate or longer
    // duration needs a higher cap too.
    c.maxParticles = 120;
    c.duration = 0.15f;
    c.emissionRate = 800;
    c.lifespan = 0.8f;
    c.lifespanVariance = 0.3f;
    c.angle = 90;
    // 180 to either side of 90 covers the full circle.
    c.angleVariance = 180;
    c.gravityMode.speed = 260;
    c.gravityMode.speedVariance = 80;
    c.gravityMode.gravity = {0, -300};
    c.startSize = 28;
    c.finishSize = 4;
    c.startColor = {1.0f, 0.8f, 0.3f, 1};
    c.finishColor = {1.0f, 0.2f, 0.1f, 0};
    c.blendSource = 0x302;  // additive
    c.blendDestination = 1;
    if (auto* p = hx::ParticleSystemQuad::createWithConfig(c, discTexture(32, {255, 255, 255}))) {
        p->setSeed(kBurstSeed);  // every burst alike, so a scripted run's picture repeats
        p->setPosition(at);
        p->setAutoRemoveOnFinish(true);
        parent->addChild(p, 10);
    }
}

}  // namespace

hx::Scene* createMainScene() {
    hx::Scene* scene = hx::Scene::create();
    scene->setName("DemoMain");
    scene->addChild(hx::LayerColor::create({18, 24, 48, 255}), -10);

    std::vector<hx::Sprite*> bubbles;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 11; ++col) {
            // Each row starts three colours further on, modulo the five in kColours: rows 0 to 3
            // begin with entries 0, 3, 1 and 4.
            auto* b = hx::Sprite::createWithTexture(discTexture(64, kColours[(row * 3 + col) % 5]));
            // Odd rows shift by half a bubble, and rows are 56 apart rather than 64, so the discs
            // nest like a honeycomb.
            b->setPosition({320 + col * 64.0f + (row % 2) * 32.0f, 620 - row * 56.0f});
            scene->addChild(b);
            bubbles.push_back(b);
        }
    auto* big = hx::Sprite::createWithTexture(discTexture(120, {250, 250, 250}));
    big->setPosition({640, 300});
    big->setName("big");
    scene->addChild(big, 2);
    float time = 0;
    // The lambda keeps its own copy of time and adds to it each call. The index offsets the phase,
    // so the pulse runs through the bubbles as a wave, with scales from 0.92 to 1.08.
    scene->schedule(
        [bubbles, time](float dt) mutable {
            time += dt;
            for (size_t i = 0; i < bubbles.size(); ++i) {
                bubbles[i]->setScale(1 + 0.08f * std::sin(time * 3 + static_cast<float>(i) * 0.4f));
                bubbles[i]->setRotation(time * 40 + static_cast<float>(i) * 10);
            }
        },
        "pulse");

    if (auto* title = hx::LabelTTF::create("Hexpop engine demo", "", 48)) {
        title->setPosition({640, 690});
        title->setColor({255, 230, 120});
        scene->addChild(title, 3);
    }

    hx::Menu* menu = hx::Menu::create();
    // With the menu at the origin, button positions equal the design points that scripts tap.
    menu->setPosition({0, 0});
    menu->addChild(button("Burst", {440, 120}, [scene](hx::Ref*) { burst(scene, {640, 360}); }));
    menu->addChild(button("Next", {840, 120}, [](hx::Ref*) {
        hx::Director::instance().pushScene(hx::TransitionSlideIn::create(0.5f, createSecondScene(), hx::Edge::Right));
    }));
    scene->addChild(menu, 5);

    // Dragging on the background moves the big bubble.
    auto* drag = hx::EventListenerTouchOneByOne::create();
    drag->onTouchBegan = [big](hx::Touch* t, hx::Event*) {
        big->setPosition(t->getLocation());
        return true;
    };
    drag->onTouchMoved = [big](hx::Touch* t, hx::Event*) { big->setPosition(t->getLocation()); };
    hx::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(drag, scene);
    return scene;
}

hx::Scene* createSecondScene() {
    hx::Scene* scene = hx::Scene::create();
    scene->setName("DemoSecond");
    scene->addChild(hx::LayerColor::create({48, 20, 36, 255}), -10);
    if (auto* text = hx::LabelTTF::create("The second screen.\nBack slides the first one in again.", "", 40, {900, 0},
                                          hx::TextAlignment::Center)) {
        text->setPosition({640, 420});
        scene->addChild(text);
    }
    hx::Menu* menu = hx::Menu::create();
    menu->setPosition({0, 0});
    menu->addChild(button("Back", {640, 120}, [](hx::Ref*) {
        hx::Director& d = hx::Director::instance();
        d.popScene();  // the running scene leaves; the one below comes back with a slide
        // popScene has lined up the scene below as the plain next one. It is taken out of that
        // slot so that it can come in wrapped in the slide instead.
        hx::Scene* below = d.getNextScene();
        d.setNextScene(nullptr);
        d.replaceScene(hx::TransitionSlideIn::create(0.5f, below, hx::Edge::Left));
    }));
    scene->addChild(menu, 5);
    return scene;
}

}  // namespace demo
