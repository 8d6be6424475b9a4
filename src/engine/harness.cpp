/*
 * Plays the game without a window, for tests and scripts. A Harness owns a headless Host, sends
 * touches and keys to the EventDispatcher and advances time only through step(), in frames of the
 * fixed length kStep. Its queries look at the scene being shown, and runScript turns lines of text
 * into these same calls. Director, EventDispatcher and FileUtils are shared by the whole process,
 * so the destructor has to put them back for the next harness.
 */
#include "engine/harness.h"

#include <cctype>
#include <filesystem>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/file_utils.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/text_node.h"
#include "engine/transition.h"
#include "engine_log.h"

namespace hx {

namespace {

// Host picks window or memory surface in its constructor, so the flag must be set before host_ is
// built, whatever the caller passed.
HostConfig headless(HostConfig c) {
    c.headless = true;
    return c;
}

// Depth first, a node before its children: the first match in that order wins when a tag is used
// twice.
Node* findTag(Node* n, int tag) {
    if (!n) return nullptr;
    if (n->getTag() == tag) return n;
    for (Node* c : n->getChildren())
        if (Node* hit = findTag(c, tag)) return hit;
    return nullptr;
}

// While a transition runs, the director's running scene is the transition itself; the scene it
// brings in is the one callers mean. Null when no scene runs.
Scene* shownScene() {
    Scene* s = Director::instance().getRunningScene();
    if (auto* t = dynamic_cast<TransitionScene*>(s)) return t->getInScene();
    return s;
}

}  // namespace

// An empty saveDir asks for a temporary directory, which the destructor deletes; a directory the
// caller names is kept. saveDir_ is filled only once FileUtils has accepted the directory, and
// stays empty on failure, which tells the destructor to leave the save path alone.
Harness::Harness(HostConfig config, const std::string& saveDir) : host_(headless(std::move(config))) {
    FileUtils& files = FileUtils::instance();
    ownsSaveDir_ = saveDir.empty();
    const std::string dir = ownsSaveDir_ ? FileUtils::makeTempSaveDir() : saveDir;
    if (!dir.empty() && files.setWritablePath(dir)) saveDir_ = files.writablePath();
    else if (!ownsSaveDir_) engineLog("cannot use the save directory %s", saveDir.c_str());
}

Harness::~Harness() {
    Director::instance().shutdown();  // the store's file goes with the save directory; the next harness opens its own
    if (saveDir_.empty()) return;
    if (ownsSaveDir_) {
        // With an error code a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(saveDir_, ec);
    }
    // The empty path makes FileUtils choose afresh at its next use, so later saves do not go to
    // the directory just removed.
    FileUtils::instance().setWritablePath("");
}

void Harness::step(int n) {
    for (int i = 0; i < n; ++i) {
        host_.frame(kStep);
        ++frames_;
    }
}

void Harness::setDrawing(bool on) { Director::instance().setRenderer(on ? &host_.renderer() : nullptr); }

// Callers give design coordinates, while the dispatcher takes frame pixels, as it gets them from a
// real window.
Vec2 Harness::toPixel(Vec2 design) const { return Director::instance().getView().designToPixel(design); }
void Harness::touchDown(Vec2 p, int id) { EventDispatcher::instance().touchBegan(id, toPixel(p)); }
void Harness::touchMove(Vec2 p, int id) { EventDispatcher::instance().touchMoved(id, toPixel(p)); }
void Harness::touchUp(Vec2 p, int id) { EventDispatcher::instance().touchEnded(id, toPixel(p)); }

// The frame between down and up lets the game see the finger resting before it lifts.
void Harness::tap(Vec2 p) {
    touchDown(p);
    step();
    touchUp(p);
    step();
}

// Runs n + 2 frames. From x = 0 to 100 with n = 4 the moves go to 25, 50, 75 and 100, so the last
// one lands on the target before the finger lifts. With n = 0 there is no move at all.
void Harness::drag(Vec2 from, Vec2 to, int n) {
    touchDown(from);
    step();
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        touchMove(from + (to - from) * t);
        step();
    }
    touchUp(to);
    step();
}

// Runs n + 1 frames: n with the finger down and one after it lifts.
void Harness::hold(Vec2 at, int n) {
    touchDown(at);
    step(n);
    touchUp(at);
    step();
}

void Harness::key(KeyCode k, int n) {
    EventDispatcher::instance().keyPressed(k);
    step(n);
    EventDispatcher::instance().keyReleased(k);
    step();
}

std::optional<KeyCode> Harness::keyNamed(const std::string& name) {
    static const std::pair<const char*, KeyCode> kNames[] = {
        {"back", KeyCode::Back}, {"menu", KeyCode::Menu},   {"enter", KeyCode::Enter}, {"space", KeyCode::Space},
        {"left", KeyCode::Left}, {"right", KeyCode::Right}, {"up", KeyCode::Up},       {"down", KeyCode::Down},
        {"tab", KeyCode::Tab},   {"swap", KeyCode::Swap},
    };
    for (const auto& [n, k] : kNames)
        if (name == n) return k;
    return std::nullopt;
}

std::string Harness::runningSceneName() const {
    const Scene* s = shownScene();
    return s ? s->getName() : "";
}

std::vector<std::string> Harness::sceneStack() const {
    std::vector<std::string> names;
    for (const Scene* s : Director::instance().getSceneStack()) {
        // A transition on the stack is listed under the name of the scene it brings in, as in
        // runningSceneName().
        if (auto* t = dynamic_cast<const TransitionScene*>(s)) s = t->getInScene();
        names.push_back(s->getName());
    }
    return names;
}

Node* Harness::findByTag(int tag) const { return findTag(shownScene(), tag); }

// Goes down one child name per part. Empty parts are skipped, so "/a//b" finds the same node as
// "a/b", and an empty path gives the scene itself. A name not found ends the walk with null.
Node* Harness::findByPath(const std::string& path) const {
    Node* n = shownScene();
    std::stringstream parts(path);
    std::string name;
    while (n && std::getline(parts, name, '/'))
        if (!name.empty()) n = n->getChildByName(name);
    return n;
}

// Null and nodes that are no TextNode give "", the same answer as an empty text.
std::string Harness::textOf(const Node* node) {
    const auto* t = dynamic_cast<const TextNode*>(node);
    return t ? t->getString() : "";
}

namespace {

// No '/' and no leading dot, so a shot's file stays directly inside the shots directory. The cast
// is needed because isalnum is undefined for negative char values.
bool safeShotName(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

}  // namespace

// Runs the script line by line and stops at the first failure, with its line number written to err
// and 1 returned; 0 means that every line passed. A command whose arguments do not parse matches
// no branch and ends in the last else.
int runScript(Harness& h, std::istream& script, const std::string& shotsDir, std::ostream& err, const ScriptQuery& query) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        // Without a '#' the find gives npos and substr keeps the whole line; a line with only a
        // comment yields no command and is skipped.
        const size_t hash = line.find('#');
        std::istringstream in(line.substr(0, hash));
        std::string cmd;
        if (!(in >> cmd)) continue;
        auto fail = [&](const std::string& why) {
            err << "script line " << number << ": " << why << "\n";
            return 1;
        };
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int frames = 0;
        std::string name, value, extra;
        if (cmd == "tap" && in >> x1 >> y1) {
            h.tap({x1, y1});
        } else if (cmd == "drag" && in >> x1 >> y1 >> x2 >> y2 >> frames && frames > 0) {
            h.drag({x1, y1}, {x2, y2}, frames);
        } else if (cmd == "hold" && in >> x1 >> y1 >> frames && frames >= 0) {
            h.hold({x1, y1}, frames);
        } else if ((cmd == "down" || cmd == "move" || cmd == "up") && in >> x1 >> y1) {
            if (cmd == "down") h.touchDown({x1, y1});
            else if (cmd == "move") h.touchMove({x1, y1});
            else h.touchUp({x1, y1});
            h.step();
        } else if (cmd == "key" && in >> name) {
            const std::optional<KeyCode> k = Harness::keyNamed(name);
            if (!k) return fail("no key named '" + name + "'");
            // The count is optional. For "key back" the read fails at the end of the line and
            // frames keeps its 1; for "key back x" it fails before the end, and the line is
            // refused.
            frames = 1;
            if (!(in >> frames) && !in.eof()) return fail("cannot read '" + line + "'");
            if (frames < 0 || in >> extra) return fail("cannot read '" + line + "'");
            h.key(*k, frames);
        } else if (cmd == "wait" && in >> frames && frames >= 0) {
            h.step(frames);
        } else if (cmd == "shot" && in >> name) {
            if (!safeShotName(name)) return fail("shot name '" + name + "' must be letters, digits, '-', '_' or '.'");
            if (!h.shot(shotsDir + "/" + name + ".png")) return fail("cannot write " + name + ".png in " + shotsDir);
        } else if (cmd == "expect-scene" && in >> name) {
            if (h.runningSceneName() != name)
                return fail("expected scene " + name + ", running " + h.runningSceneName());
        } else if (cmd == "expect" && in >> name >> value && !(in >> extra)) {
            // Without a query function no name has an answer, so each expect line fails.
            const std::optional<std::string> answer = query ? query(name) : std::nullopt;
            if (!answer) return fail("'" + name + "' cannot be asked for here");
            if (*answer != value) return fail("expected " + name + " " + value + ", found " + *answer);
        } else {
            return fail("cannot read '" + line + "'");
        }
        // Checked after every command, the last one included: a script that makes the game quit
        // fails.
        if (Director::instance().isEnded()) return fail("the game ended");
    }
    return 0;
}

}  // namespace hx
