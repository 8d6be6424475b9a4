// Where the tests' scripted finger taps a button.
#pragma once

#include "engine/types.h"
#include "qvwidgets/qv_menu.h"

namespace playtest {

// Centre of a button's picture (its item) in design (world) coordinates; the
// menu's own origin for a menu without an item.
inline hx::Vec2 buttonCentre(const QVMenu* menu) {
    if (menu->getChildren().empty()) return menu->convertToWorldSpace({0, 0});
    const hx::Rect box = menu->getChildren().front()->getBoundingBox();
    return menu->convertToWorldSpace({box.midX(), box.midY()});
}

}  // namespace playtest
