/*
 * Wraps an engine label, bitmap font or system font, as the child of a widget node. The text is
 * kept in GBK and in wide characters: a setter stores one form, marks the other stale and passes
 * UTF-8 to the engine at once, and a getter converts only when its form is stale. After each
 * change of text the node takes over the engine label's size. Position and scale go through an
 * offset and factors that the getters take out again.
 */
#include "qvwidgets/qv_label.h"

#include "qvcore/text.h"           // Required for: GBK <-> wide <-> UTF-8
#include "qvframework/geometry.h"  // Required for: qv_vsAt

QVLabel::QVLabel(hx::Node* engineLabel) : QVTouchable<QVLabel>(this), text_(engineLabel) {
    anchor_ = {0.5f, 0.5f};
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    if (text_) {
        // With its corner at the node's origin, the text fills exactly the box that syncSize gives
        // the node, and the node's own centred anchor does the placing.
        text_->setAnchorPoint({0, 0});
        text_->setPosition({0, 0});
        addChild(text_.get());
    }
    setPosition(qv_vsAt(0.5f, 0.5f));
}

// Alignment, font and width are set before the text, so the size taken over in setString is that
// of the finished layout.
QVLabel* QVLabel::createWithBMFont(const std::string& fntFile, const std::string& text, hx::TextAlignment align,
                                   int maxLineWidth, hx::Vec2 imageOffset) {
    hx::LabelBMFont* engine = hx::LabelBMFont::create();
    engine->setAlignment(align);
    engine->setFntFile(qv_gbkToUtf8(fntFile), imageOffset);
    engine->setWidth(static_cast<float>(maxLineWidth));
    auto* label = hx::autoreleased(new QVLabel(engine), true);
    label->setString(text);
    label->assignStackLevel(1);
    return label;
}

QVLabel* QVLabel::createWithSystemFont(const std::string& text, float fontSize, const std::string& fontName,
                                       hx::Size dimensions, hx::TextAlignment hAlign, hx::TextVAlignment vAlign) {
    // Starts with no text, so that setString below fills the stored forms and the size in one
    // place.
    hx::LabelTTF* engine = hx::LabelTTF::create("", qv_gbkToUtf8(fontName), fontSize, dimensions, hAlign, vAlign);
    auto* label = hx::autoreleased(new QVLabel(engine), true);
    label->setString(text);
    label->assignStackLevel(1);
    return label;
}

// Null when the engine label is of the other kind or absent. giveEngine relies on this to choose
// its branch.
hx::LabelBMFont* QVLabel::getBMFontLabel() const { return dynamic_cast<hx::LabelBMFont*>(text_.get()); }
hx::LabelTTF* QVLabel::getSystemFontLabel() const { return dynamic_cast<hx::LabelTTF*>(text_.get()); }

const std::string& QVLabel::getEngineString() const {
    // Static, so that a reference can be returned even without an engine label.
    static const std::string none;
    const auto* t = dynamic_cast<const hx::TextNode*>(text_.get());
    return t ? t->getString() : none;
}

void QVLabel::giveEngine(const std::string& utf8) {
    if (hx::LabelBMFont* bm = getBMFontLabel()) bm->setString(utf8);
    else if (hx::LabelTTF* ttf = getSystemFontLabel()) ttf->setString(utf8);
    syncSize();
}

// Needed again after changing the engine label directly through one of the getters above, since
// the node's size is a copy.
void QVLabel::syncSize() { setContentSize(text_ ? text_->getContentSize() : hx::Size{}); }

// [SECTION] Text

void QVLabel::setString(const std::string& text) {
    gbk_ = text;
    wideStale_ = true;
    gbkStale_ = false;
    // ASCII text has the same bytes in GBK and UTF-8, so the conversion can be skipped.
    giveEngine(qv_isAscii(text) ? text : qv_gbkToUtf8(text));
}

// At most one form is stale at a time, so the other can be relied on as the source. The reference
// shows the new text after the next setter or conversion.
const std::string& QVLabel::getString() const {
    if (gbkStale_) {
        gbkStale_ = false;
        gbk_ = qv_wcharToGbk(wide_);
    }
    return gbk_;
}

// Keeps the wide text as given, so characters that GBK lacks still come back from getWString.
void QVLabel::setWString(const std::wstring& text) {
    wide_ = text;
    wideStale_ = false;
    gbkStale_ = true;
    giveEngine(qv_wcharToUtf8(text));
}

const std::wstring& QVLabel::getWString() const {
    if (wideStale_) {
        wideStale_ = false;
        wide_ = qv_gbkToWchar(gbk_);
    }
    return wide_;
}

// [SECTION] Position and scale

void QVLabel::setPosition(float x, float y) { hx::Node::setPosition({x + positionOffset_.x, y + positionOffset_.y}); }
// Undoes the setter's offset: x 100 with offset 5 is stored as 105 and read as 100.
hx::Vec2 QVLabel::getPosition() const { return hx::Node::getPosition() - positionOffset_; }

void QVLabel::getPosition(float* x, float* y) const {
    // Either pointer may be null when only one coordinate is wanted.
    if (x) *x = getPositionX();
    if (y) *y = getPositionY();
}

void QVLabel::setScaleX(float s) { hx::Node::setScaleX(s * scaleFactorX_); }
// The factor must not be zero. Setting 2 with factor 0.5 stores 1, which reads back as 2.
float QVLabel::getScaleX() const { return hx::Node::getScaleX() / scaleFactorX_; }
void QVLabel::setScaleY(float s) { hx::Node::setScaleY(s * scaleFactorY_); }
float QVLabel::getScaleY() const { return hx::Node::getScaleY() / scaleFactorY_; }

// [SECTION] Debug hint

void QVLabel::assignStackLevel(int level) { hint_.assignStackLevel("QVLabel", this, level); }

// The lambda names hx::Node::visit explicitly, because a virtual call would land here again.
void QVLabel::visit(hx::Renderer& r, const hx::AffineTransform& parentWorld, bool parentDirty) {
    hint_.visit(*this, r, parentWorld, parentDirty,
                [this](hx::Renderer& rr, const hx::AffineTransform& p, bool d) { hx::Node::visit(rr, p, d); });
}
