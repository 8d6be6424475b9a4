// qvwidgets/scan_line.h - the scan-line layout overlay and the privacy-policy button
//
// The scan-line overlay is a developer's layout aid: a grid of 11 vertical
// and 11 horizontal lines over the visible screen (blue, the centre lines
// red, each on a black backing) in one layer that is a child of the running
// scene (z the largest int, tag kScanLineTag). A tap logs where it landed as
// the call that would place a node there,
//   ●●扫描线点击位置的定位信息：qv_vsAt(0.500f, 0.500f)
// and goes on to the widgets below (the overlay's listener never claims).
// Nothing in the game switches it on; a developer calls qv_scanLineSwitch().
//
// QVMenuAndroidPrivacyPolicy is the small button the main menu shows near the
// top edge: a built-in picture (no resource file), pushed (4, -4) while
// pressed; a release over it opens the privacy policy through the platform
// bridge (the opener seam; empty until connected).
//
//   qv_scanLineSwitch();                                       // show / hide
//   QVMenuAndroidPrivacyPolicy::Create(layer, 0.5f, 0.954f);   // the main menu's
//
// Dependencies: engine (layers, menu, textures, events), qvframework
// (geometry), qvcore (log). Main thread only.
#pragma once

#include <functional>  // Required for: std::function (the opener seam)

#include "engine/menu.h"  // Required for: hx::Menu (the base)

namespace hx {
class Node;
class Ref;
}  // namespace hx

// [SECTION] Scan-line overlay (acts on the running scene)
inline constexpr int kScanLineTag = 187855235;  // the overlay layer's tag in the scene
void qv_scanLineShow();       // makes the scene's overlay visible, or builds it; no running scene: nothing
void qv_scanLineHide();       // hides the scene's overlay, if it has one
bool qv_scanLineIsShowing();  // the running scene has the overlay and it is visible
void qv_scanLineSwitch();     // hides when showing, else shows

// [SECTION] The privacy-policy button
class QVMenuAndroidPrivacyPolicy : public hx::Menu {
public:
    static constexpr int kZOrder = 999999999;  // above everything of its layer
    static constexpr int kPictureSize = 56;    // the built-in picture's width and height, pixels

    static QVMenuAndroidPrivacyPolicy* Create(hx::Node* layer, float fx, float fy);  // built, added to layer (may be null: not added), at qv_vsAt(fx, fy)
    void OnPrivacyPolicy(hx::Ref* sender);  // the item's callback: opens the privacy page

    using Opener = std::function<void()>;
    static void setOpener(Opener fn);  // what OnPrivacyPolicy runs (the bridge's privacy-page call); empty: a log line

protected:
    QVMenuAndroidPrivacyPolicy() = default;
    ~QVMenuAndroidPrivacyPolicy() override = default;
};
