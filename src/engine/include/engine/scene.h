// engine/scene.h - scenes, layers and colour layers.
//
// A Scene is the root of what is on screen; the director runs one at a
// time and keeps the others on its stack. Scenes and layers have the size of
// the design canvas, anchor (0.5, 0.5) ignored for position (their origin sits
// at the canvas origin). A transition scene answers isTransition() with true:
// it brings its own scenes in and out.
//
// Dependencies: node, renderer. Main thread only.
#pragma once

#include "engine/node.h"

namespace hx {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;  // content size = the design resolution
    virtual bool isTransition() const { return false; }
    // While the scene runs, frames whose changes come only from actions and
    // timers draw at most this often (seconds; 0, the default: every frame);
    // input, a scene change or a new view shape draw at once. For a screen
    // whose slow ambient animations look the same at a lower rate.
    void setAnimationDrawInterval(float seconds) { drawInterval_ = seconds; }
    float getAnimationDrawInterval() const { return drawInterval_; }

protected:
    Scene();
    float drawInterval_ = 0;
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer();
};

// A layer filled with one colour (its opacity is the colour's alpha).
class LayerColor : public Layer {
public:
    static LayerColor* create(Color4B color);  // the size of the canvas
    static LayerColor* create(Color4B color, float width, float height);
    void draw(Renderer& r, const AffineTransform& world) override;
    void setBlendMode(int mode) { blend_ = mode; }

protected:
    int blend_ = 0;
};

}  // namespace hx
