// qvwidgets/qv_sprite.h - QVSprite: a sprite made from one picture name,
// wherever the picture lives.
//
// QVSprite::create(name) looks the name up as a frame of a loaded sprite
// sheet (making sure its sheet is loaded first, qv_gateCompilePlistForPng1),
// else loads it as a picture file. A new sprite starts at the centre of the
// visible screen, qv_vsAt(0.5, 0.5); a layout picture (a name ending in "1",
// the ".png1" trimmed frames) then moves to its place on the artist's layout,
// qv_gateGetPositionOfPng1InScreen(name). A picture that is neither a frame
// nor a loadable file still gives a sprite: it shows nothing (the engine
// reports the missing file). Names are GBK byte strings; frame and file names
// go to the engine in UTF-8.
//
//   QVSprite* bg = QVSprite::create("p1-01.png1");  // at its layout place
//   layer->addChild(bg);
//   QVSprite* ball = QVSprite::create("ball.png");  // at the screen centre
//
// Lifetime: autoreleased; the parent that adds it owns it.
// Dependencies: engine (sprite, caches), qvframework (sprite_sheet, geometry),
// touchable.h, shaders.h. Main thread only.
#pragma once

#include <string>  // Required for: picture names

#include "engine/sprite.h"        // Required for: hx::Sprite (the base)
#include "qvwidgets/shaders.h"    // Required for: QVShaderHueState (colour refresh)
#include "qvwidgets/touchable.h"  // Required for: QVTouchable, QVDebugHintSlot

class QVSprite : public hx::Sprite, public QVTouchable<QVSprite> {
public:
    static QVSprite* create(const std::string& name);  // autoreleased, never null; initQV(name) (its result is not checked)

    virtual bool initQV(const std::string& name);  // a frame, else a file, else no picture; layout rule; always true
    virtual bool initQV(const std::string& name, const hx::Rect& rect);  // `rect` (texture pixels, top-left origin) of the file `name`; layout rule; always true
    virtual bool initQVWithSpriteFrameName(const std::string& name);  // the frame `name` only; false (not moved) when it is not in the frame cache

    void assignStackLevel(int level);  // debug hint for the code `level` frames up ("QVSprite"); level < 0 removes it
    QVDebugHintSlot& debugHint() { return hint_; }  // the widget's debug outline (none in this build)
    virtual void updateColor();  // runs when the displayed colour or opacity changes: refreshes the hue state, if any
    void setHueState(QVShaderHueState* state) {
        hueState_ = state;
    }  // retained; plays the engine's program state for the hue shader; null removes
    QVShaderHueState* getHueState() const { return hueState_.get(); }
    void visit(hx::Renderer& r, const hx::AffineTransform& parentWorld, bool parentDirty) override;  // the plain traversal, inside the hint's hooks when one shows

protected:
    QVSprite();  // at qv_vsAt(0.5, 0.5), no picture
    ~QVSprite() override = default;
    void onContentChanged() override;  // updateColor() when the displayed colour or opacity differs from the last seen
    void setPicture(hx::Texture2D* texture);  // the whole texture, or no picture for null

private:
    QVDebugHintSlot hint_;
    hx::RefPtr<QVShaderHueState> hueState_;
    hx::Color3B seenColor_;
    uint8_t seenOpacity_ = 255;
};

// [SECTION] Layout pictures (shared with QVMenu)
bool qv_isLayoutPicture(const std::string& name);                     // not empty and its last byte is '1' (".png1")
void qv_placeLayoutPicture(hx::Node* node, const std::string& name);  // moves node to qv_gateGetPositionOfPng1InScreen(name) when name is a layout picture, and pins it there (it follows a resized window)
