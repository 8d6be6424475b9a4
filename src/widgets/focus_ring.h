// The focus ring of the keyboard's menus (key_focus.cpp): a rounded outline
// in the game's gold, with a dark rim, a few points around the focused
// button. A child of the scene it shows on, drawn above everything; it
// follows its button wherever that is drawn (pop-ins, scrolling) and draws
// nothing while the button cannot be reached.
#pragma once

#include "engine/menu.h"  // Required for: hx::MenuItem (the focused button)
#include "engine/node.h"  // Required for: hx::Node (the base)

class QVFocusRing : public hx::Node {
public:
    static constexpr const char* kName = "qv-focus-ring";  // its name in the scene
    static constexpr int kZ = 1 << 20;                     // above every layer of a screen

    static QVFocusRing* create();                         // autoreleased, hidden, on no button
    static QVFocusRing* of(hx::Scene* scene, bool make);  // scene's ring; made and added when missing and make

    void showOn(hx::MenuItem* item);  // retained; shown
    void hide();                      // hidden; the button is kept for the next key
    hx::MenuItem* getItem() const { return item_.get(); }
    void draw(hx::Renderer& r, const hx::AffineTransform& world) override;

private:
    QVFocusRing() = default;
    hx::RefPtr<hx::MenuItem> item_;
};

hx::Rect qv_focusBox(const hx::Node* item);  // the item's content rectangle on the canvas (bounding box), points
