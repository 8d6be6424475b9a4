// qvwidgets/qv_layer.h - QVLayer: the framework's plain layer.
//
// An engine layer (the size of the design canvas, its origin at the canvas
// origin) with the touch mix-in and a debug-hint slot. Unlike QVSprite and
// QVLabel a new layer is not moved to the screen centre. The scroll view
// uses one as its scrolled container.
//
//   QVLayer* page = QVLayer::create();
//   page->setContentSize({1280, 2000});
//   scroll->addChild(page);
//
// Lifetime: autoreleased; the parent that adds it owns it.
// Dependencies: engine (scene: hx::Layer), touchable.h. Main thread only.
#pragma once

#include "engine/scene.h"         // Required for: hx::Layer (the base)
#include "qvwidgets/touchable.h"  // Required for: QVTouchable, QVDebugHintSlot

class QVLayer : public hx::Layer, public QVTouchable<QVLayer> {
public:
    static QVLayer* create();  // autoreleased, never null; hint for the caller ("QVLayer") when its position is known
    QVDebugHintSlot& debugHint() { return hint_; }  // the widget's debug outline (none in this build)
    void visit(hx::Renderer& r, const hx::AffineTransform& parentWorld, bool parentDirty) override;  // plain traversal inside the hint's hooks

protected:
    QVLayer() : QVTouchable<QVLayer>(this) {}
    ~QVLayer() override = default;

private:
    QVDebugHintSlot hint_;
};
