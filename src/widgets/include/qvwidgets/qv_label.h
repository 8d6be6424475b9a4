// qvwidgets/qv_label.h - QVLabel: a text label that takes the game's GBK text.
//
// A QVLabel shows its text through an engine label it holds as its only
// built-in child (hx::LabelBMFont for bitmap fonts, hx::LabelTTF for system
// fonts), placed at its origin; the QVLabel takes that label's content size,
// has anchor (0.5, 0.5) and passes its colour and opacity down. It keeps the
// text twice, as GBK bytes and as wide characters; each copy is rebuilt from
// the other only when it is asked for after the other was set. The engine
// label receives ASCII text unchanged and anything else as UTF-8.
//
// Position and scale go through an offset (0, 0) and a factor (1, 1) that
// nothing changes, so they read as the engine node's (moves by actions
// included). A new label starts at the centre of the visible screen.
//
//   QVLabel* t = QVLabel::createWithBMFont("fonts/e-32.fnt", "\xb2\xe2\xca\xd4");  // 测试
//   t->setPosition(640, 400);
//   std::wstring w = t->getWString();  // L"测试"
//
// Lifetime: autoreleased; the parent that adds it owns it.
// Dependencies: engine (labels), qvcore (text), qvframework (geometry),
// touchable.h. Main thread only.
#pragma once

#include <string>  // Required for: GBK and wide texts

#include "engine/label_bmfont.h"  // Required for: hx::LabelBMFont, hx::TextAlignment
#include "engine/label_ttf.h"     // Required for: hx::LabelTTF, hx::TextVAlignment
#include "engine/node.h"          // Required for: hx::Node (the base)
#include "qvwidgets/touchable.h"  // Required for: QVTouchable, QVDebugHintSlot

class QVLabel : public hx::Node, public QVTouchable<QVLabel> {
public:
    // [SECTION] Creating
    static QVLabel* createWithBMFont(const std::string& fntFile, const std::string& text,
                                     hx::TextAlignment align = hx::TextAlignment::Left, int maxLineWidth = 0,
                                     hx::Vec2 imageOffset = {});  // autoreleased, never null; maxLineWidth 0: no wrapping
    static QVLabel* createWithSystemFont(const std::string& text, float fontSize, const std::string& fontName,
                                         hx::Size dimensions = {}, hx::TextAlignment hAlign = hx::TextAlignment::Left,
                                         hx::TextVAlignment vAlign = hx::TextVAlignment::Top);  // autoreleased, never null

    // [SECTION] Text
    virtual void setString(const std::string& text);  // GBK (or ASCII) up to its first NUL; the wide copy goes stale
    const std::string& getString() const;             // the GBK text; rebuilt from the wide copy once after setWString
    virtual void setWString(const std::wstring& text);  // one code point per element; the GBK copy goes stale
    virtual const std::wstring& getWString() const;     // the wide text; rebuilt from the GBK copy once after setString
    const std::string& getEngineString() const;         // what the engine label shows (UTF-8)
    hx::LabelBMFont* getBMFontLabel() const;            // the engine label of a bitmap-font label, else null
    hx::LabelTTF* getSystemFontLabel() const;           // the engine label of a system-font label, else null

    // [SECTION] Position and scale (points; logical values)
    void setPosition(float x, float y);  // engine position = (x, y) + offset
    void setPosition(hx::Vec2 p) { setPosition(p.x, p.y); }
    hx::Vec2 getPosition() const;                // engine position - offset
    void getPosition(float* x, float* y) const;  // both at once; either pointer may be null
    void setPositionX(float x) { setPosition(x, getPositionY()); }
    float getPositionX() const { return getPosition().x; }
    void setPositionY(float y) { setPosition(getPositionX(), y); }
    float getPositionY() const { return getPosition().y; }
    void setScale(float s) {
        setScaleX(s);
        setScaleY(s);
    }
    void setScale(float sx, float sy) {
        setScaleX(sx);
        setScaleY(sy);
    }
    float getScale() const { return getScaleX(); }  // the x scale
    void setScaleX(float s);                        // engine x scale = s * factor
    float getScaleX() const;
    void setScaleY(float s);
    float getScaleY() const;

    // [SECTION] Debug hint
    void assignStackLevel(int level);  // as QVSprite's, class name "QVLabel"
    QVDebugHintSlot& debugHint() { return hint_; }
    void visit(hx::Renderer& r, const hx::AffineTransform& parentWorld, bool parentDirty) override;

protected:
    explicit QVLabel(hx::Node* engineLabel);  // at qv_vsAt(0.5, 0.5), cascading colour and opacity
    ~QVLabel() override = default;
    void syncSize();  // content size := the engine label's

private:
    void giveEngine(const std::string& utf8);

    hx::RefPtr<hx::Node> text_;                  // the engine label (also a child)
    hx::Vec2 positionOffset_;                    // (0, 0)
    float scaleFactorX_ = 1, scaleFactorY_ = 1;  // (1, 1)
    mutable bool wideStale_ = false;
    mutable std::wstring wide_;
    mutable bool gbkStale_ = false;
    mutable std::string gbk_;
    QVDebugHintSlot hint_;
};
