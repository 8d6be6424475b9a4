// The engine's demo: two screens that show sprites, labels, a particle burst,
// a menu and a transition, driven by the mouse or by a headless script.
//
//   DemoMain    bubbles that turn and pulse; a title; "Burst" throws a
//               particle burst; "Next" slides DemoSecond in from the right;
//               dragging on the background moves the big bubble
//   DemoSecond  a text and "Back", which slides DemoMain back in
//
// Button centres (design points) for scripts: Burst (440, 120),
// Next (840, 120), Back (640, 120).
#pragma once

namespace hx {
class Scene;
}

namespace demo {

hx::Scene* createMainScene();
hx::Scene* createSecondScene();

}  // namespace demo
