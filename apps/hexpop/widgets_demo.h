// The framework widgets' demo screen "DemoWidgets" (see widgets_demo.cpp).
#pragma once

namespace hx {
class Scene;
}

namespace demo {

hx::Scene* createWidgetsScene();

}  // namespace demo
