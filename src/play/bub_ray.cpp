// BubRay: the aiming ray. The shot is simulated in a Box2D world at 32 screen
// points per metre: zero gravity, a top edge that stops (friction 1,
// restitution 0) and two side walls that reflect (friction 0, restitution
// 1), and one dynamic circle of the shot ball's radius. The ball always flies
// at 32/12 m/s (85.3 points per second, about 1.42 points per 1/60 s step),
// whatever the distance of the finger, so the path depends on the direction
// only.
//
// Determinism: every aim starts from a new ball body at the launcher, so no
// contact or velocity survives from the last aim; the same touch on the same
// board gives the same path, cell and dots.
//
// Spaces: the world, the dots and the touch are in screen points; the path
// and everything handed to the board view are in bubble-layer space (screen
// y minus the scroll yRow0 - yTop).
//
// Index of this file:
//   [SECTION] The world
//   [SECTION] Aiming
//   [SECTION] Dots
//   [SECTION] Box2D's step timers
#include "play/bub_ray.h"

#include <box2d/b2_timer.h>  // Required for: b2Timer (its methods are replaced below)
#include <box2d/box2d.h>     // Required for: b2World, b2Body, b2EdgeShape, b2CircleShape

#include <cmath>  // Required for: sqrtf, atan2f

#include "engine/actions.h"        // Required for: Sequence, DelayTime, ScaleTo, Repeat, FadeIn
#include "engine/renderer.h"       // Required for: hx::Renderer (the debug drawing)
#include "qvframework/geometry.h"  // Required for: qv_vsAt, qv_vsHeight
#include "play/bub2d.h"            // Required for: Bub2d (geometry, snap, sendRay, lines)
#include "qvwidgets/qv_sprite.h"   // Required for: QVSprite (dots)
#include "state/game_data.h"       // Required for: GameData::aimNode

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kDotEvery = 36;       // steps between two dots
constexpr int kLastDrawnDot = 251;  // no new dot once dotNum is beyond this
constexpr int kDebugZ = 100;        // debug drawing above the dots

// The world's edges and the ball, drawn as thin rectangles and a square; for
// the designer's switch only.
class DebugWorldNode : public hx::Node {
public:
    static DebugWorldNode* create(BubRay* ray) {
        auto* n = new DebugWorldNode();
        n->ray_ = ray;
        return hx::autoreleased(n, n->init());
    }
    void draw(hx::Renderer& r, const hx::AffineTransform& world) override {
        const b2World* w = ray_->world();
        if (!w) return;
        for (const b2Body* b = w->GetBodyList(); b; b = b->GetNext())
            for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) drawFixture(r, world, *b, *f);
    }

private:
    static void drawFixture(hx::Renderer& r, const hx::AffineTransform& world, const b2Body& b, const b2Fixture& f) {
        const float k = BubRay::kPointsPerMetre;
        if (f.GetType() == b2Shape::e_edge) {
            const auto* e = static_cast<const b2EdgeShape*>(f.GetShape());
            const b2Vec2 p = b.GetWorldPoint(e->m_vertex1), q = b.GetWorldPoint(e->m_vertex2);
            const float x = std::fmin(p.x, q.x) * k, y = std::fmin(p.y, q.y) * k;
            const hx::Rect line(x - 1, y - 1, std::fabs(p.x - q.x) * k + 2, std::fabs(p.y - q.y) * k + 2);
            r.drawSolidRect(line, world, {0, 255, 0, 200});
        } else if (f.GetType() == b2Shape::e_circle) {
            const float rad = f.GetShape()->m_radius * k;
            const b2Vec2 c = b.GetPosition();
            r.drawSolidRect(hx::Rect(c.x * k - rad, c.y * k - rad, 2 * rad, 2 * rad), world, {255, 0, 0, 120});
        }
    }
    BubRay* ray_ = nullptr;
};

}  // namespace

void BubRay::WorldDeleter::operator()(b2World* w) const { delete w; }

BubRay::BubRay() = default;
BubRay::~BubRay() = default;

BubRay* BubRay::create(Bub2d* view) {
    auto* ray = new BubRay();
    return hx::autoreleased(ray, ray->init(view, false));
}

bool BubRay::init(Bub2d* boardView, bool /*unused*/) {
    if (!hx::Layer::init() || !boardView) return false;
    view = boardView;
    for (int i = 0; i < kDots; ++i) {
        QVSprite* dot = QVSprite::create("p5-08-00.png1");
        dot->setPosition(view->sendXY);
        dot->setVisible(false);
        addChild(dot, 0, i);
        rayAct(dot, i);
        dots_[i] = dot;
    }
    ballSprite_ = Bub2d::ball(0);
    ballSprite_->setPosition(view->sendXY);
    ballSprite_->setVisible(false);
    addChild(ballSprite_);
    buildWorld();
    return true;
}

// [SECTION] The world

void BubRay::buildWorld() {
    const float k = kPointsPerMetre;
    const float w = view->cellW * 11 + view->cellW * 0.5f;
    const float screenH = qv_vsHeight();
    const float h = static_cast<float>(static_cast<int>(2 * screenH));
    left = qv_vsAt(0.5f, 0.5f).x - w / 2;
    right = left + w;
    world_.reset(new b2World(b2Vec2(0, 0)));
    world_->SetAllowSleeping(true);
    world_->SetContinuousPhysics(true);
    b2BodyDef wallsDef;
    wallsDef.position.Set(left / k, h / k);
    b2Body* walls = world_->CreateBody(&wallsDef);
    auto edge = [&](float x1, float y1, float x2, float y2, float friction, float restitution) {
        b2EdgeShape e;
        e.SetTwoSided(b2Vec2(x1 / k, y1 / k), b2Vec2(x2 / k, y2 / k));
        b2FixtureDef fd;
        fd.shape = &e;
        fd.friction = friction;
        fd.restitution = restitution;
        walls->CreateFixture(&fd);
    };
    edge(0, 0, w, 0, 1, 0);             // top: stops
    edge(0, 0, 0, -8 * screenH, 0, 1);  // left wall: reflects
    edge(w, 0, w, -8 * screenH, 0, 1);  // right wall: reflects
    ball_ = nullptr;
    resetBall(0, 0);
}

void BubRay::resetBall(int dx, int dy) {
    const float k = kPointsPerMetre;
    if (ball_) world_->DestroyBody(ball_);
    const hx::Vec2 at = ballSprite_->getPosition();
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(at.x / k, at.y / k);
    ball_ = world_->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = view->ballR / k;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 0;
    fd.friction = 1;
    fd.restitution = 0;
    ball_->CreateFixture(&fd);
    // Box2D 2.4 leaves a dynamic body of density 0 without mass, and a body
    // without mass gets no push from a contact: the ball would fly through the
    // walls. It gets the unit mass (no rotational inertia) that earlier Box2D
    // versions gave such a body.
    b2MassData mass;
    mass.mass = 1;
    mass.center.SetZero();
    mass.I = 0;
    ball_->SetMassData(&mass);
    if (dx == 0 && dy == 0) return;
    const float fx = static_cast<float>(dx), fy = static_cast<float>(dy);
    const float scale = 32 / (12 * sqrtf(fx * fx + fy * fy));
    ball_->SetLinearVelocity(b2Vec2(fx * scale, fy * scale));
}

void BubRay::destroyWorld() {
    last_.reset();
    ball_ = nullptr;
    world_.reset();
}

// [SECTION] Aiming

bool BubRay::touch(hx::Vec2 point) {
    if (!view || !world_) return false;
    if (point.y > view->topLineY || point.y < view->bottomLineY) return false;
    const hx::Vec2 from = view->sendXY;
    const int dx = static_cast<int>(point.x - from.x), dy = static_cast<int>(point.y - from.y);
    const float lift = view->yRow0 - view->yTop;
    const AimKey key = aimKey(dx, dy);
    if (sameAsLast(key)) {
        if (sendCell >= 0) turnTube(dx, dy);
        return sendCell >= 0;
    }
    last_.reset();
    pathNum = 0;
    dotNum = 0;
    sendCell = -1;
    path[pathNum++] = {from.x, from.y - lift};
    dots_[0]->setPosition(from);
    ballSprite_->setPosition(from);
    // Level or downward: the ball could never reach the board.
    if (dy <= 0) return false;
    resetBall(dx, dy);
    const bool found = fly(lift, dx, dy);
    ++simulated;
    last_ = LastAim{key, sendCell, pathNum, dotNum};
    return found;
}

BubRay::AimKey BubRay::aimKey(int dx, int dy) const {
    AimKey k;
    k.dx = dx;
    k.dy = dy;
    k.from = view->sendXY;
    k.yRow0 = view->yRow0;
    k.yTop = view->yTop;
    k.cellW = view->cellW;
    k.x0 = view->x0;
    k.ballR = view->ballR;
    k.guideLong = guideLong;
    for (int q = 0; q < BubBase::kCells; ++q) {
        k.exposed[q] = view->rayMark[q] && view->cellSprite[q];
        k.empty[q] = BubBase::isEmpty(view->board[q]);
    }
    return k;
}

bool BubRay::sameAsLast(const AimKey& key) const {
    return last_ && last_->key == key && last_->sendCell == sendCell && last_->pathNum == pathNum && last_->dotNum == dotNum;
}

bool BubRay::fly(float lift, int dx, int dy) {
    const float k = kPointsPerMetre;
    const float nearLeft = left + view->cellW * 0.5f + 2, nearRight = right - view->cellW * 0.5f - 2;
    bool drawing = true, lastAtWall = false;
    int steps = 0;
    for (int n = 0; n < kMaxSteps; ++n) {
        if (drawing) drawing = dotNum <= kLastDrawnDot;
        world_->Step(view->stepTime, 8, 1);
        const b2Vec2 b = ball_->GetPosition();
        const hx::Vec2 p{b.x * k, b.y * k};
        const hx::Vec2 q{p.x, p.y - lift};  // bubble-layer space
        const bool atWall = p.x < nearLeft || p.x > nearRight;
        if (atWall) {
            if (drawing) drawing = guideLong != 0;
            if (!addWallPoint(q, lastAtWall)) return false;
        }
        lastAtWall = atWall;
        sendCell = view->sendRay(q);
        if (sendCell < 0 && p.y < view->yRow0) {
            if (drawing) {
                if (steps % kDotEvery == kDotEvery - 1) dots_[++dotNum]->setPosition(p);
                ++steps;
            }
            continue;
        }
        return land(q, dx, dy);
    }
    sendCell = -1;
    return false;
}

// Room is kept for the final point. When the path is full, a step that
// continues a run along one wall replaces the run's last point (the ball
// slides straight along the wall); any other wall point ends the aim.
bool BubRay::addWallPoint(hx::Vec2 p, bool sameRun) {
    if (pathNum < kPathMax - 1) {
        path[pathNum++] = p;
        return true;
    }
    if (sameRun) {
        path[pathNum - 1] = p;
        return true;
    }
    sendCell = -1;
    return false;
}

bool BubRay::land(hx::Vec2 p, int dx, int dy) {
    sendCell = view->position(p);
    hx::Vec2 last = p;
    if (sendCell >= 0) {
        const hx::Vec2 c = view->position(sendCell);
        last = c.y < p.y ? hx::Vec2{(c.x + p.x) * 0.5f, (c.y + p.y) * 0.5f} : c;
    }
    path[pathNum++] = last;
    if (sendCell >= 0) turnTube(dx, dy);
    return sendCell >= 0;
}

void BubRay::turnTube(int dx, int dy) const {
    hx::Node* tube = GameData::getInstance()->aimNode;
    if (!tube) return;
    // Dot 1 lies on the first straight piece; before it is placed the aim itself gives the direction.
    float ax = static_cast<float>(dx), ay = static_cast<float>(dy);
    if (dotNum >= 1) {
        const hx::Vec2 a = dots_[0]->getPosition(), b = dots_[1]->getPosition();
        ax = b.x - a.x;
        ay = b.y - a.y;
    }
    tube->setRotation(90 - atan2f(ay, ax) * 180 / kPi);
}

bool BubRay::aimAgain() {
    const bool aimed = touch(lastAim);
    setVisible(aimed);
    if (aimed) touch();
    return aimed;
}

// [SECTION] Dots

void BubRay::touch() {
    const hx::Color3B c = view ? color(view->lines[0]) : hx::Color3B::white();
    for (int i = 0; i < kDots; ++i) {
        const bool shown = i <= dotNum;
        dots_[i]->setVisible(shown);
        if (shown) dots_[i]->setColor(c);
    }
}

void BubRay::open() {
    touch(lastAim);
    for (int i = 1; i <= dotNum; ++i) {
        dots_[i]->setOpacity(0);
        dots_[i]->runAction(
            hx::Sequence::create({hx::DelayTime::create(static_cast<float>(i) * 0.005f), hx::FadeIn::create(0.15f)}));
    }
    touch();
}

void BubRay::rayAct(hx::Sprite* dot, int i) {
    if (!dot) return;
    dot->setScale(0.5f);
    auto* pulse = hx::Sequence::create({hx::ScaleTo::create(0.5f, 0.7f), hx::ScaleTo::create(0.5f, 1.5f)});
    dot->runAction(hx::Sequence::create({hx::DelayTime::create(static_cast<float>(i % 16) * 0.1f), hx::Repeat::create(pulse, 999)}));
}

hx::Color3B BubRay::color(int v) {
    static constexpr hx::Color3B kColors[] = {{204, 111, 33}, {164, 3, 201},  {255, 0, 0}, {255, 255, 0},
                                              {0, 255, 255},  {203, 15, 131}, {0, 255, 0}};
    if (v < 0 || v > 6) return hx::Color3B::white();
    return kColors[v];
}

float BubRay::getDis(hx::Vec2 a, hx::Vec2 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return sqrtf(dx * dx + dy * dy);
}

void BubRay::setDebugDraw(bool on) {
    if (on && !debugLayer_) {
        debugLayer_ = DebugWorldNode::create(this);
        addChild(debugLayer_, kDebugZ);
    } else if (!on && debugLayer_) {
        debugLayer_->removeFromParent();
        debugLayer_ = nullptr;
    }
}

// [SECTION] Box2D's step timers
//
// Box2D 2.4 times each phase of every b2World::Step for its b2Profile, about
// fifteen reads of the wall clock (gettimeofday) a step, which come to three
// quarters of an aim: the flattest aim takes some 6000 steps. Nothing here
// reads the profile. These definitions take the place of the shared
// library's own (the program's symbols come first when the library calls
// them), so the timers cost nothing and the profile reads 0; the simulation
// itself is untouched. Box2D linked statically takes them instead of its own
// b2_timer object the same way.

// Elsewhere than Linux (the browser build) Box2D's own timers read no clock.
#if defined(__linux__)
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0; }
#endif
