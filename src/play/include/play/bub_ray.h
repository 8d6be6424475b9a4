// play/bub_ray.h - BubRay: the aiming ray. While the finger is down above the
// launcher it simulates the shot in a small Box2D world (zero gravity, the
// two side walls reflect, the top edge stops) and finds the landing cell;
// the same run gives the dotted line and the path the fired ball flies.
//
// The world uses 32 screen points per metre and is stepped synchronously
// inside touch(point); nothing runs between touches. The ball speed does not
// depend on how far from the launcher the finger is. The path holds 256
// points (one per step spent next to a wall): once full, a slide along one
// wall moves its last point on, and any other wall contact ends the aim with
// no landing cell. An aim in the direction of the last one, over the board,
// launcher and scroll it saw, keeps the last aim's path, cell and dots
// without stepping the world again (touch moves within one point of each
// other, or the aim again after a swap or a rainbow ball).
//
//   BubRay* ray = BubRay::create(run);     // run: the level's board view
//   ray->lastAim = touchPoint;
//   ray->setVisible(ray->touch(touchPoint));
//   if (ray->isVisible()) ray->touch();    // show the dots
//
// Dependencies: Box2D, play/bub2d, qvwidgets (QVSprite), GameData (aimNode).
// Main thread only.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>

#include "board/bub_base.h"  // Required for: BubBase::kCells (the board the last aim saw)
#include "engine/scene.h"
#include "engine/types.h"

namespace hx {
class Sprite;
}  // namespace hx

class Bub2d;
class b2World;
class b2Body;

class BubRay : public hx::Layer {
public:
    static constexpr int kDots = 256;
    static constexpr int kPathMax = 256;
    static constexpr float kPointsPerMetre = 32;

    static BubRay* create(Bub2d* view);   // autoreleased; null when init fails
    bool init(Bub2d* view, bool unused);  // dots, ball sprite, world

    bool touch(hx::Vec2 point);  // aims at a screen point: path, dots, sendCell; true when a landing cell was found.
                                 // Ignored (false, nothing changed) above topLineY or below bottomLineY; a level or
                                 // downward aim finds nothing (false, sendCell -1)
    void touch();                // dots 0..dotNum visible in the colour of lines[0], the others hidden
    void open();                 // aims again at lastAim, fades the dots in one after the other, touch()
    bool aimAgain();             // touch(lastAim); shows the dots and the layer when it aims, hides the layer otherwise
    static hx::Color3B color(int v);              // colour of byte v for dots, particles and score labels
    static float getDis(hx::Vec2 a, hx::Vec2 b);  // sqrtf of the squared distance
    void rayAct(hx::Sprite* dot, int i);          // the pulsing of dot i
    void setDebugDraw(bool on);  // draws the world's edges and ball over the ray (the designer's switch)
    void destroyWorld();         // frees the physics world (the play scene does it when it goes)

    int dotNum = 0;   // dots 1..dotNum shown by the last aim
    int pathNum = 0;  // points of the aimed path (bubble-layer space); point 0 is the launcher
    hx::Vec2 path[kPathMax];
    int sendCell = -1;          // landing cell of the last aim, -1 none
    uint8_t guideLong = 0;      // the dotted line goes on after the first wall contact
    hx::Vec2 lastAim;           // last aim point (screen space), written by the play scene's touch handler
    float left = 0, right = 0;  // x of the side walls (screen space)
    Bub2d* view = nullptr;      // not retained: the controller outlives the ray's use
    int simulated = 0;          // aims that stepped the world (a repeated aim reuses the last one)

    b2World* world() const { return world_.get(); }
    b2Body* ballBody() const { return ball_; }

protected:
    BubRay();
    ~BubRay() override;

private:
    // What an aim depends on besides the world: the direction (the touch's
    // offset from the launcher, truncated), the launcher, the scroll, the
    // guide line and the board as the ray sees it.
    struct AimKey {
        int dx = 0, dy = 0;
        hx::Vec2 from;
        float yRow0 = 0, yTop = 0, cellW = 0, x0 = 0, ballR = 0;
        uint8_t guideLong = 0;
        std::bitset<BubBase::kCells> exposed;  // rayMark with a sprite: what sendRay can hit
        std::bitset<BubBase::kCells> empty;    // what the snap can choose
        bool operator==(const AimKey&) const = default;
    };
    struct LastAim {
        AimKey key;
        int sendCell, pathNum, dotNum;  // as the aim left them (a caller that changed them gets a new aim)
    };
    AimKey aimKey(int dx, int dy) const;
    bool sameAsLast(const AimKey& key) const;
    std::optional<LastAim> last_;  // the last aim that stepped the world, while its results stand

    struct WorldDeleter {
        void operator()(b2World* w) const;
    };
    std::unique_ptr<b2World, WorldDeleter> world_;
    b2Body* ball_ = nullptr;
    hx::Sprite* ballSprite_ = nullptr;
    hx::Node* debugLayer_ = nullptr;
    std::array<hx::Sprite*, kDots> dots_{};  // children with tags 0..255

    static constexpr int kMaxSteps = 1 << 15;  // a flight that has not ended by then finds no cell
    void buildWorld();                         // walls and ball, from the view's geometry
    void resetBall(int dx, int dy);            // a fresh ball body at the launcher, moving along (dx, dy)
    bool fly(float lift, int dx, int dy);      // steps until the ball hits or reaches row 0; the rest of touch(point)
    bool addWallPoint(hx::Vec2 p, bool sameRun);  // false when the path is full (a run along one wall just extends)
    bool land(hx::Vec2 p, int dx, int dy);        // snap, last path point, tube; true when a cell was found
    void turnTube(int dx, int dy) const;          // GameData::aimNode along dot 0 -> dot 1
};
