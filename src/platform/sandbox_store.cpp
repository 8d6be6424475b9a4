// The desktop sandbox store: config file, queued answers and the
// confirmation dialog. Answers always travel through the queue, so a caller
// never hears back inside its own request, and cancelRequest can take back
// anything that has not been delivered yet.
//
// Index of this file:
//   [SECTION] Config
//   [SECTION] Requests and the answer queue
//   [SECTION] The confirmation dialog
#include "platform/sandbox_store.h"

#include <algorithm>  // Required for: std::find_if, std::erase_if
#include <set>        // Required for: std::set (doubled products)
#include <utility>    // Required for: std::move, std::swap

#include "engine/director.h"    // Required for: hx::Director (scheduler, running scene, visible screen)
#include "engine/file_utils.h"  // Required for: hx::FileUtils (the save directory, the file)
#include "engine/label_ttf.h"   // Required for: hx::LabelTTF (the dialog's texts)
#include "engine/scene.h"       // Required for: hx::LayerColor, hx::Scene
#include "qvcore/files.h"       // Required for: qv_fileReadCapped (the file, at most its cap)
#include "qvcore/key_values.h"  // Required for: qv_keyValuesParse (config lines)
#include "qvcore/log.h"         // Required for: __QVUTF8LOG

namespace {

// Handed out in turn by defaults, whose divisor 4 has to match the number of entries here.
constexpr const char* kDefaultPrices[] = {"$0.99", "$4.99", "$9.99", "$19.99"};
constexpr const char* kAnswerKey = "sandbox_store_answer";
constexpr const char* kWatchKey = "sandbox_store_dialog";

// Accepts 1 to 64 bytes of ASCII letters, digits, '_', '.' and '-'. Keeping '=', blanks and line
// breaks out of a name is what lets it stand as the key of a "key=value" line.
bool validId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (const char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// A price text: printable, no control bytes, 1..99 bytes.
bool validPrice(const std::string& price) {
    if (price.empty() || price.size() > SandboxStore::kMaxPriceBytes) return false;
    // The cast matters where char is signed: the UTF-8 bytes of a sign such as the euro (first
    // byte 0xE2) would be negative, compare below 0x20 and be refused.
    return std::none_of(price.begin(), price.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// One "key=value" line into the settings; false with the fault.
bool parseLine(const std::string& key, const std::string& value, SandboxStore::Settings& out,
               std::set<std::string>& seen, std::string& fault) {
    // The two setting names are matched before product names, so no product can be called
    // "purchase" or "prices". The result is read from fault, which the caller must hand in empty.
    if (key == "purchase") {
        if (value == "ask") out.purchase = SandboxStore::Purchase::Ask;
        else if (value == "buy") out.purchase = SandboxStore::Purchase::Buy;
        else if (value == "cancel") out.purchase = SandboxStore::Purchase::Cancel;
        else fault = "purchase must be ask, buy or cancel, not \"" + value + "\"";
        return fault.empty();
    }
    if (key == "prices") {
        if (value == "ok" || value == "fail") out.offline = value == "fail";
        else fault = "prices must be ok or fail, not \"" + value + "\"";
        return fault.empty();
    }
    // The chain stops at the first fault, and a product is added only when its name is valid, new
    // in this file and has a usable price.
    if (!validId(key)) fault = "\"" + key + "\" is no product name (letters, digits, '_', '.', '-')";
    else if (!seen.insert(key).second) fault = "product " + key + " is listed twice";
    else if (!validPrice(value)) fault = "the price of " + key + " must be 1 to 99 bytes of text";
    else out.products.push_back({key, value});
    return fault.empty();
}

// A centred label 540 points wide, which leaves 50 points free on each side of the 640 point
// dialog panel.
hx::LabelTTF* text(const std::string& s, float size, hx::Vec2 at, hx::Color3B color) {
    hx::LabelTTF* label = hx::LabelTTF::create(s, "", size, {540, 0}, hx::TextAlignment::Center);
    label->setPosition(at);
    label->setColor(color);
    return label;
}

// A flat button: a coloured box with its caption, positioned by its centre.
hx::Node* button(const std::string& caption, hx::Color4B fill, hx::Vec2 centre, const std::string& name) {
    constexpr float kW = 220, kH = 72;
    hx::LayerColor* box = hx::LayerColor::create(fill, kW, kH);
    // The box is placed by its lower left corner, so half its size is taken off the centre: a
    // centre of (180, 285) gives the corner (70, 249).
    box->setPosition({centre.x - kW / 2, centre.y - kH / 2});
    box->setName(name);
    box->addChild(text(caption, 32, {kW / 2, kH / 2}, {255, 255, 255}));
    return box;
}

}  // namespace

// [SECTION] Config
SandboxStore::Settings SandboxStore::defaults(const std::vector<std::string>& products) {
    Settings s;
    // Prices repeat after four products: the sixth one (i = 5) gets entry 5 % 4 = 1, "$4.99".
    for (size_t i = 0; i < products.size(); ++i) s.products.push_back({products[i], kDefaultPrices[i % 4]});
    return s;
}

// Reads the whole text or fails at the first bad line, with its line number in fault. After a
// failure out may hold the lines read so far, so a caller should parse into a scratch object, as
// loadConfig does.
bool SandboxStore::parseConfig(const std::string& text, Settings& out, std::string& fault) {
    out = Settings{};
    fault.clear();
    if (text.size() > kMaxFileBytes) {
        fault = "the file is larger than 64 KiB";
        return false;
    }
    std::vector<QVKeyValue> lines;
    if (!qv_keyValuesParse(text, lines, fault)) return false;
    std::set<std::string> seen;
    for (const QVKeyValue& line : lines) {
        std::string lineFault;
        if (parseLine(line.key, line.value, out, seen, lineFault)) continue;
        fault = "line " + std::to_string(line.line) + ": " + lineFault;
        return false;
    }
    // A file with settings but no product counts as broken, since a store without products could
    // sell nothing.
    if (out.products.empty()) fault = "no product is listed";
    return fault.empty();
}

// Writes the same keys and words that parseLine accepts, so a new setting or purchase mode has to
// be added in both places. The ids are written as they are; one that validId refuses would make
// the next load reject the file.
std::string SandboxStore::formatConfig(const Settings& settings) {
    std::string s =
        "# Hexpop sandbox store (desktop stand-in): nothing is sold, no real money moves.\n"
        "# product=price text shown by the shop (UTF-8, 1 to 99 bytes)\n"
        "# purchase=ask|buy|cancel   ask: a confirmation dialog in the game\n"
        "# prices=ok|fail            fail: the store answers no price query\n";
    s += std::string("purchase=") +
         (settings.purchase == Purchase::Buy      ? "buy"
          : settings.purchase == Purchase::Cancel ? "cancel"
                                                  : "ask") +
         "\n";
    s += std::string("prices=") + (settings.offline ? "fail" : "ok") + "\n";
    for (const SandboxProduct& p : settings.products) s += p.id + "=" + p.price + "\n";
    return s;
}

// Settles the settings in three steps: the defaults first, then a template file if none exists,
// else the file's content if it can be read and parsed. A broken file is left untouched on disk,
// so the user's edits survive and can be corrected.
void SandboxStore::loadConfig(const SandboxStoreConfig& config) {
    std::string dir = config.dir.empty() ? hx::FileUtils::instance().writablePath() : config.dir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    path_ = dir + kFileName;
    // Set before the file is looked at, so every early return and every fault below leaves a
    // usable product list behind.
    settings_ = defaults(config.products);
    if (!hx::FileUtils().isFileExist(path_)) {  // an absolute path: looked at as it is
        usingDefaults_ = true;
        if (hx::FileUtils::writeStringToFile(formatConfig(settings_), path_))
            __QVUTF8LOG(__FILE__, __LINE__)("sandbox store: %s written with the default products", path_.c_str());
        else
            __QVUTF8LOG(__FILE__, __LINE__)("sandbox store: cannot write %s; the default products are used", path_.c_str());
        return;
    }
    // Parsed into a separate object and moved over only on success; a file that breaks off halfway
    // never mixes with the defaults.
    Settings read;
    std::string fault;
    std::string text;
    const QVFileRead got = qv_fileReadCapped(path_, kMaxFileBytes, text);
    if (got == QVFileRead::TooLarge) fault = "the file is larger than 64 KiB";
    else if (got != QVFileRead::Ok) fault = std::string("the file is ") + qv_fileReadText(got);
    else if (parseConfig(text, read, fault)) {
        settings_ = std::move(read);
        return;
    }
    usingDefaults_ = true;
    __QVUTF8LOG(__FILE__, __LINE__)("sandbox store: %s is broken (%s); the default products and prices are used",
                                    path_.c_str(), fault.c_str());
}

SandboxStore::SandboxStore(SandboxStoreConfig config, Answers answers) : answers_(std::move(answers)) {
    loadConfig(config);
}

// The listeners, the watch timer and the answer timer all hold this object's address in their
// callbacks, so they have to go before it does. Answers still queued are dropped without being
// delivered.
SandboxStore::~SandboxStore() {
    closeDialog();
    hx::Director::instance().getScheduler()->unscheduleAllForTarget(this);
}

// Exact, case-sensitive match. The pointer leads into settings_.products and holds only as long as
// that list is not changed; null means the product is not in the config.
const SandboxProduct* SandboxStore::find(const std::string& id) const {
    auto it = std::find_if(settings_.products.begin(), settings_.products.end(),
                           [&](const SandboxProduct& p) { return p.id == id; });
    return it == settings_.products.end() ? nullptr : &*it;
}

// [SECTION] Requests and the answer queue
void SandboxStore::enqueue(int request, std::function<void()> answer) {
    queue_.push_back({request, std::move(answer)});
    // A timer added now first fires at the next scheduler update, never in
    // the one running (if any): the answer always comes on a later frame.
    hx::Director::instance().getScheduler()->schedule([this](float) { deliver(); }, this, 0, 0, 0, false, kAnswerKey);
}

void SandboxStore::deliver() {
    std::vector<Queued> due;
    std::swap(due, queue_);  // answers queued by these callbacks wait for the next frame
    for (Queued& q : due) {
        // An earlier answer of this batch may have cancelled a later request.
        if (q.answer) q.answer();
    }
    if (!queue_.empty())
        hx::Director::instance().getScheduler()->schedule([this](float) { deliver(); }, this, 0, 0, 0, false, kAnswerKey);
}

// Answers with the configured products in the order asked. Unknown ids are left out rather than
// reported, so the answer may be an empty list; the failure callback is used only when the config
// says prices=fail.
void SandboxStore::requestProductInfo(int request, const std::vector<std::string>& products) {
    if (settings_.offline) {
        enqueue(request, [this, request] {
            if (answers_.productInfoFailed) answers_.productInfoFailed(request);
        });
        return;
    }
    std::vector<SandboxProduct> known;
    for (const std::string& id : products)
        if (const SandboxProduct* p = find(id)) known.push_back(*p);
    // The list is captured by value because the callback runs on a later frame, when the local one
    // is gone.
    enqueue(request, [this, request, known] {
        if (answers_.productInfo) answers_.productInfo(request, known);
    });
}

// Every purchase outcome goes through here, whether decided at once or in the dialog, so a
// purchase is answered in one form and never inside the request itself. The request number and
// product are copied into the queued callback.
void SandboxStore::answerPurchase(int request, const std::string& product, bool completed) {
    enqueue(request, [this, request, product, completed] {
        if (answers_.purchase) answers_.purchase(request, product, completed);
    });
}

// Decides at once where it can and opens the dialog only in ask mode with none open. An unknown
// product or an offline store fails; a second purchase during a confirmation is cancelled and
// leaves the open dialog alone.
void SandboxStore::requestPurchase(int request, const std::string& product, const std::string& title) {
    const SandboxProduct* p = find(product);
    if (!p || settings_.offline) {
        __QVUTF8LOG(__FILE__, __LINE__)("sandbox store: purchase of %s fails (%s)", product.c_str(),
                                        p ? "the store is set offline" : "no such product in the config");
        answerPurchase(request, product, false);
        return;
    }
    if (settings_.purchase != Purchase::Ask || confirming()) {
        if (confirming())
            __QVUTF8LOG(__FILE__, __LINE__)("sandbox store: a purchase is being confirmed; %s is cancelled", product.c_str());
        // Completed only in buy mode with no dialog open. Cancel mode gives false, and so does ask
        // mode, which gets here only while another purchase is being confirmed.
        answerPurchase(request, product, settings_.purchase == Purchase::Buy && !confirming());
        return;
    }
    openDialog(request, *p, title);
    if (!confirming()) answerPurchase(request, product, false);  // no scene to show it over
}

// Withdraws a request silently: its queued answers are erased, and if the dialog belongs to it the
// dialog closes without an answer being queued. An unknown number changes nothing.
void SandboxStore::cancelRequest(int request) {
    for (Queued& q : queue_)
        if (q.request == request) q.answer = nullptr;
    std::erase_if(queue_, [](const Queued& q) { return !q.answer; });
    if (dialogRequest_ == request) closeDialog();
}

// [SECTION] The confirmation dialog
void SandboxStore::openDialog(int request, const SandboxProduct& product, const std::string& title) {
    hx::Director& d = hx::Director::instance();
    hx::Scene* scene = d.getRunningScene();
    if (!scene) {
        __QVUTF8LOG(__FILE__, __LINE__)("sandbox store: no scene to ask over; the purchase of %s is cancelled",
                                        product.id.c_str());
        return;
    }
    // All parts are laid out from the centre of the visible area, so the dialog stays centred
    // whatever the origin and size of the screen.
    const hx::Vec2 c = d.getVisibleOrigin() + hx::Vec2{d.getVisibleSize().width / 2, d.getVisibleSize().height / 2};
    constexpr float kW = 640, kH = 400;
    hx::LayerColor* veil = hx::LayerColor::create({0, 0, 0, 160});
    veil->setName("SandboxStoreDialog");
    hx::LayerColor* rim = hx::LayerColor::create({255, 200, 80, 255}, kW + 8, kH + 8);
    // The rim is 8 points larger than the panel and starts 4 points further left and down, so an
    // even 4 point border shows on all sides.
    rim->setPosition({c.x - kW / 2 - 4, c.y - kH / 2 - 4});
    veil->addChild(rim);
    hx::LayerColor* panel = hx::LayerColor::create({36, 40, 58, 255}, kW, kH);
    panel->setPosition({c.x - kW / 2, c.y - kH / 2});
    veil->addChild(panel);
    veil->addChild(text("Sandbox store", 36, {c.x, c.y + 150}, {255, 210, 90}));
    veil->addChild(text("Buy " + (title.empty() ? product.id : title) + " for", 28, {c.x, c.y + 90}, {230, 230, 230}), 0, "product");
    veil->addChild(text(product.price, 48, {c.x, c.y + 35}, {255, 255, 255}), 0, "price");
    veil->addChild(text("This is a sandbox: no real money moves.", 22, {c.x, c.y - 30}, {170, 200, 255}));
    // With buttons 220 wide centred 140 to each side, Buy spans -250 to -30 and Cancel 30 to 250
    // around the middle, leaving a gap of 60 points between them.
    buy_ = button("Buy", {40, 160, 70, 255}, {c.x - 140, c.y - 115}, "buy");
    cancel_ = button("Cancel", {150, 60, 60, 255}, {c.x + 140, c.y - 115}, "cancel");
    veil->addChild(buy_);
    veil->addChild(cancel_);
    scene->addChild(veil, kDialogZ);
    dialog_ = veil;
    dialogRequest_ = request;
    dialogProduct_ = product.id;

    tap_ = hx::EventListenerTouchOneByOne::create();
    tap_->setSwallowTouches(true);  // modal: the screen below gets nothing while it is up
    // Every touch is claimed, also outside the buttons; an unclaimed one would neither be
    // swallowed nor reach onTouchEnded.
    tap_->onTouchBegan = [](hx::Touch*, hx::Event*) { return true; };
    // The place where the finger lifts decides, not where it went down. Lifting it outside both
    // buttons leaves the dialog open.
    tap_->onTouchEnded = [this](hx::Touch* t, hx::Event*) {
        if (hitButton(buy_, t)) confirm(true);
        else if (hitButton(cancel_, t)) confirm(false);
    };
    hx::EventDispatcher::instance().addEventListenerWithFixedPriority(tap_.get(), kTouchPriority);
    keys_ = hx::EventListenerKeyboard::create();
    keys_->onKeyPressed = [this](hx::KeyCode key, hx::Event* e) {
        e->stopPropagation();  // modal: no key reaches the screen below (its buttons would be pressed under the dialog)
        if (key == hx::KeyCode::Back) confirm(false);
    };
    hx::EventDispatcher::instance().addEventListenerWithFixedPriority(keys_.get(), kKeyPriority);
    // Interval 0 runs the check on each scheduler update; closeDialog stops it by the same key.
    d.getScheduler()->schedule([this](float) { watchDialog(); }, this, 0, false, kWatchKey);
}

// The touch is brought into the button's own space, where the box runs from (0, 0) to its size,
// edges included. That keeps the test right wherever the button's parents stand. A null button is
// never hit.
bool SandboxStore::hitButton(hx::Node* b, hx::Touch* touch) const {
    if (!b) return false;
    const hx::Vec2 p = b->convertToNodeSpace(touch->getLocation());
    const hx::Size s = b->getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

// The one way a dialog ends with an answer: the buttons, the Back key and watchDialog all come
// here. A call with no dialog open does nothing, so one dialog cannot answer twice.
void SandboxStore::confirm(bool buy) {
    if (!confirming()) return;
    // Both are copied first, since closeDialog resets the request to -1 and clears the product
    // name.
    const int request = dialogRequest_;
    const std::string product = dialogProduct_;
    closeDialog();
    __QVUTF8LOG(__FILE__, __LINE__)("sandbox store: purchase of %s %s", product.c_str(), buy ? "confirmed" : "cancelled");
    answerPurchase(request, product, buy);
}

// Takes down the listeners, the nodes and the watch timer and resets the dialog's members, but
// sends no answer; that is left to the caller. It may run with no dialog open, as it does from the
// destructor.
void SandboxStore::closeDialog() {
    hx::EventDispatcher& events = hx::EventDispatcher::instance();
    if (tap_) events.removeEventListener(tap_.get());
    if (keys_) events.removeEventListener(keys_.get());
    tap_ = nullptr;
    keys_ = nullptr;
    if (dialog_) dialog_->removeFromParent();
    dialog_ = nullptr;
    buy_ = cancel_ = nullptr;
    dialogRequest_ = -1;
    dialogProduct_.clear();
    hx::Director::instance().getScheduler()->unschedule(kWatchKey, this);
}

void SandboxStore::watchDialog() {
    // The dialog counts as up while its veil has a parent and that parent is running. Otherwise no
    // button could be seen any more, and the purchase is cancelled so that the caller still gets
    // its answer.
    if (!dialog_ || (dialog_->getParent() && dialog_->getParent()->isRunning())) return;
    __QVUTF8LOG(__FILE__, __LINE__)("sandbox store: the screen under the dialog went away; the purchase is cancelled");
    confirm(false);
}
