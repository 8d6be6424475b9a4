// state/my.h - the screens' toolbox: composite tuning values, bitmap-font
// number labels, placement, the recurring animations and the sounds.
//
// Tuning readers take a key of the default section of "qv.ini" (GBK bytes)
// and split its value at commas; a missing number reads 0. Labels use the
// three bitmap fonts "fonts/e-32.fnt", "fonts/e-64.fnt" and "fonts/e-128.fnt",
// scaled to the wanted height in points. Animations run engine actions and,
// where they run them, return their length in seconds. Sounds are named
// relative to "music/".
//
//   My::IFnt style("Win分数字体");         // size, offset and colour of a label
//   QVLabel* score = My::fnt(style, qv_vsAt(0.5f, 0.8f));
//   float t = My::pop3(button, 0.2f, 10);  // pop in after 0.2 s
//
// Dependencies: qvcore (INI store), qvframework (geometry), qvwidgets
// (labels, scroll views, sequences, sound player, particles, render
// textures), GameData. Main thread only; stateless but for the layout anchor.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ref.h"
#include "engine/types.h"

namespace hx {
class Node;
class Sprite;
class Action;
class FiniteTimeAction;
}  // namespace hx

class QVLabel;
class QVLayer;
class QVScrollView;

namespace My {

// A font style: wanted text height in points, offset, colour.
struct IFnt {
    int size = 0;
    hx::Vec2 offset;
    hx::Color3B color{0, 0, 0};
    IFnt() = default;                       // offset (0, 0), black; size left to the caller
    explicit IFnt(const std::string& key);  // "size,x,y,r,g,b", each read as a float and truncated
};

// [SECTION] Tuning readers
std::string istr(const std::string& key);  // the value without any space character (ASCII white space, the full-width space)
void ixy(int& x, int& y, const std::string& key);           // "x,y" as C integers (leading digits)
void ixy(float& x, float& y, const std::string& key);       // "x,y" as floats
hx::Vec2 iccp(const std::string& key);                      // "x,y" as a point
hx::Color3B irgb(const std::string& key);                   // "r,g,b", each an int kept to its low 8 bits
void iptr(int* values, int count, const std::string& key);  // `count` numbers, each a float truncated toward zero

// [SECTION] Labels (autoreleased, not added to a parent)
QVLabel* fnt(const std::string& text, int size, hx::Vec2 position, hx::Color3B color);  // e-32 below 48, e-64 below 96, else e-128, scaled to size
QVLabel* fnt(const IFnt& style, hx::Vec2 at);            // empty text; position = style offset + at
QVLabel* fnt(const std::string& key, hx::Vec2 at);       // fnt(IFnt(key), at)
void fntStr(QVLabel* label, int n);                      // text "%d" of n
void fntStr(QVLabel* label, const char* format, int n);  // text of n in the format ("%d", "+%d")
void fntAt(QVLabel* label, const std::string& refPicture, hx::Node* refNode, const std::string& posPicture,
           bool centred);  // anchor (0.5|0, 0.5), at posPicture's layout spot relative to refNode

// [SECTION] Placement
void offset(hx::Node* node, int dx, int dy);  // position += (dx, dy)
void offset(hx::Node* node, hx::Vec2 d);      // position += d
void offset(hx::Node* node);        // position += ((anchor - 0.5) * content size): keeps a centre-placed node's centre
QVLayer* layerSub(hx::Node* node);  // a layer that takes the node's place; the caller adds the node to it
QVScrollView* scroll(hx::Size inner, hx::Size view, bool bounce);  // vertical, at the screen's bottom left, showing the top of the content
float fitScroll(QVScrollView* view, float innerWidth);  // a new window shape: the view takes the visible screen and the content innerWidth, its pieces moved by half the change (the returned shift) so they keep their place in the middle; the shown part keeps its top

// [SECTION] Animations (times in seconds; k is a strength in tenths, usually 10)
hx::FiniteTimeAction* sequence(float d, float t1, float x1, float y1, float t2, float x2, float y2, float t3, float x3,
                               float y3);                  // delay, then three scale steps; not run
float pop2(hx::Node* node, float delay, int k);            // pop in from 0; returns its length
float pop3(hx::Node* node, float delay, int k);            // pop in from 0 with a settle; no node: runs nothing
float quik(hx::Node* node, float delay, int k);            // pop3 from the present scale, 1.1 for 1.15
void even(hx::Node* node, float delay, int a, int b);      // breathe forever after the delay
void cross(hx::Node* node, float delay, int a, int b);     // squash and stretch forever after the delay
void cloudAct(hx::Sprite* sprite, float low, float high);  // drift right forever, re-entering at a random height

// [SECTION] Pictures and effects
bool setPixel(hx::Sprite* sprite);  // turns the sprite's picture grey (0.1 R + 0.6 G + 0.3 B); true
hx::FiniteTimeAction* soundAct(const std::string& name, float delay, bool remove);  // delay, then the effect (and the node removed when asked)
hx::FiniteTimeAction* cloneAct(const std::string& name, float delay, bool remove);  // delay, then "particle/" + name at the node, into its parent
hx::Node* clone(const std::string& name, hx::Vec2 position);  // a self-removing "particle/" + name at the position; null when it cannot load; the caller adds it
void snapBackdrop(hx::Node* dialog, int z, uint8_t veil);  // a dialog's background at z: the half-size snapshot of the screen below, covering the visible screen, under a black veil of that opacity over the visible screen (the veil alone without a renderer); both follow a resized window

// [SECTION] Sound (names relative to "music/", GBK)
int mp3(const std::string& name, bool loop);  // a sound effect through the sound player; its id (0 when off)
void mp4(const std::string& name, bool loop);  // background music when music is on (a playing piece stays); stops it when off
void mp2(const std::string& name);             // preloads a sound effect
void mp2(hx::Sprite* soundOffMark);  // the sound button: mark visible when sound was on, flips sound and music, plays "button.wav"

}  // namespace My

namespace QQ {

// The layout anchor: one reference picture of a screen, so that other
// pictures can be placed at their layout distance from it.
class QV_A_2_B : public hx::Ref {
public:
    static QV_A_2_B* getInstance();               // created empty on first use, kept to the end
    hx::Node* node = nullptr;                     // the node showing the reference picture (not retained)
    std::string picture;                          // the reference picture's name
    hx::Node* spriteAt(const std::string& name);  // a QVSprite of `name` at its layout distance from the reference
};

}  // namespace QQ
