// platform/sandbox_store.h - the desktop stand-in of the platform's in-app
// store: products and price texts from a small file, purchases confirmed by
// the player in an in-game dialog, and no real money anywhere.
//
// Config: <dir>/sandbox_store.ini (dir: the save directory by default), UTF-8
// "key=value" lines read by the rule of qvcore/key_values.h ('#' or ';'
// starts a comment line):
//     0001_01=$0.99          a product (letters, digits, '_', '.', '-') and its price text (1..99 bytes)
//     purchase=ask           ask (the dialog) | buy (every purchase completes) | cancel (every one is cancelled)
//     prices=ok              ok | fail (every price query fails: the store is "offline")
// A missing file is written with the default products (the ones given at
// construction, priced $0.99, $4.99, $9.99, $19.99 in turn). A broken file
// (a line without '=' or a NUL byte, a bad product name or price, a doubled
// product, a bad setting, no product at all, more than 64 KiB) is left as it
// is: one log line names the file, the line and the fault, and the defaults
// are used.
//
// Answers: never inside a request call; each is queued and delivered by a
// one-shot scheduler callback on a later frame (main thread), through the
// Answers callbacks. Price queries report the known products among those
// asked. Purchases: an unknown product, or "prices=fail", fails at once (on
// the next frame); otherwise, in "ask" mode, a dialog over the running scene
// shows the product by the title the caller gives (its identifier when there
// is none: the file knows no titles), its price and that this is a sandbox,
// with Buy and Cancel (Back cancels too); the answer follows the tap on the
// next frame.
// One dialog at a time: a second purchase while one is shown is cancelled.
// cancelRequest(request) drops the request's queued answer and closes its
// dialog without an answer. A dialog whose scene goes away is a cancel.
//
// Dependencies: qvcore (log), engine (director, scheduler, event
// dispatcher, colour layers, TTF labels, files). Main thread only.
//
//   SandboxStore::Answers answers;
//   answers.purchase = [](int request, const std::string& product, bool completed) { ... };
//   SandboxStore store({.dir = "", .products = {"0001_01", "0001_02"}}, answers);
//   store.requestPurchase(7, "0001_02", "110 gems");   // "Buy 110 gems for $4.99"; Buy -> purchase(7, "0001_02", true) next frame
#pragma once

#include <functional>  // Required for: the answer callbacks
#include <string>      // Required for: std::string
#include <vector>      // Required for: std::vector

#include "engine/event_dispatcher.h"  // Required for: the dialog's touch and key listeners
#include "engine/ref.h"               // Required for: hx::RefPtr (the dialog)

namespace hx {
class Node;
}

struct SandboxProduct {
    std::string id;     // product identifier
    std::string price;  // price text, UTF-8
};

struct SandboxStoreConfig {
    std::string dir;                    // folder of the config file; "" = hx::FileUtils::instance().writablePath()
    std::vector<std::string> products;  // default products (in order) when the file is missing or broken
};

class SandboxStore {
public:
    enum class Purchase { Ask, Buy, Cancel };  // the "purchase" setting

    struct Answers {
        std::function<void(int request, const std::vector<SandboxProduct>& known)> productInfo;  // a query answered
        std::function<void(int request)> productInfoFailed;                                      // a query failed
        std::function<void(int request, const std::string& product, bool completed)> purchase;  // a purchase completed or not
    };

    // What a config text holds (parseConfig's result).
    struct Settings {
        std::vector<SandboxProduct> products;
        Purchase purchase = Purchase::Ask;
        bool offline = false;  // "prices=fail"
    };

    static constexpr const char* kFileName = "sandbox_store.ini";
    static constexpr size_t kMaxFileBytes = 64 * 1024;
    static constexpr size_t kMaxPriceBytes = 99;     // what the game's price slots hold
    static constexpr int kDialogZ = 1 << 19;         // over every screen, under the message boxes
    static constexpr int kTouchPriority = -900;      // after the message boxes' (-1000), before everything else
    static constexpr int kKeyPriority = -(1 << 24);  // before any other Back handler

    SandboxStore(SandboxStoreConfig config, Answers answers);  // reads (or writes) the config file
    ~SandboxStore();                                           // closes the dialog; queued answers are dropped
    SandboxStore(const SandboxStore&) = delete;
    SandboxStore& operator=(const SandboxStore&) = delete;

    // Requests (answered on a later frame)
    void requestProductInfo(int request, const std::vector<std::string>& products);
    void requestPurchase(int request, const std::string& product, const std::string& title = "");  // title: UTF-8, for the dialog
    void cancelRequest(int request);  // no answer for it any more; its dialog closes

    // State
    const Settings& settings() const { return settings_; }
    const SandboxProduct* find(const std::string& id) const;  // a known product, or null
    const std::string& configPath() const { return path_; }
    bool usingDefaults() const { return usingDefaults_; }  // the file was missing or broken
    int queuedAnswers() const { return static_cast<int>(queue_.size()); }

    // The confirmation dialog (headless tests tap its buttons or call confirm)
    bool confirming() const { return dialog_ != nullptr; }
    int confirmingRequest() const { return dialogRequest_; }  // -1 when no dialog
    hx::Node* dialog() const {
        return dialog_.get();
    }  // the dialog layer (child of the running scene; its lines "product" and "price"), or null
    hx::Node* buyButton() const { return buy_; }  // in the dialog; null when none
    hx::Node* cancelButton() const { return cancel_; }
    void confirm(bool buy);  // as a tap on Buy (true) or Cancel; nothing without a dialog

    // The pieces (pure)
    static Settings defaults(const std::vector<std::string>& products);  // the products priced $0.99, $4.99, $9.99, $19.99 in turn
    static bool parseConfig(const std::string& text, Settings& out, std::string& fault);  // false: fault says what and where ("line 3: ...")
    static std::string formatConfig(const Settings& settings);  // the file text of the settings (with its comment)

private:
    struct Queued {
        int request;
        std::function<void()> answer;
    };
    void loadConfig(const SandboxStoreConfig& config);
    void enqueue(int request, std::function<void()> answer);  // runs on a later frame
    void deliver();                                           // the one-shot callback: what was queued before it
    void answerPurchase(int request, const std::string& product, bool completed);
    void openDialog(int request, const SandboxProduct& product, const std::string& title);
    void closeDialog();  // no answer
    void watchDialog();  // per frame: a dialog whose scene went away is a cancel
    bool hitButton(hx::Node* button, hx::Touch* touch) const;

    Settings settings_;
    Answers answers_;
    std::string path_;
    bool usingDefaults_ = false;
    std::vector<Queued> queue_;
    hx::RefPtr<hx::Node> dialog_;
    hx::Node* buy_ = nullptr;  // children of dialog_
    hx::Node* cancel_ = nullptr;
    int dialogRequest_ = -1;
    std::string dialogProduct_;
    hx::RefPtr<hx::EventListenerTouchOneByOne> tap_;
    hx::RefPtr<hx::EventListenerKeyboard> keys_;
};
