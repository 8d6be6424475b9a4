// qvframework/iap.h - the in-app store bridge: price queries and purchases,
// answered through QVIAPDelegate on the main thread.
//
// A screen asks with qv_iapGetInfo (the price texts of some products) or
// qv_iapPurchase (one unit of a product) and names itself as the delegate.
// The bridge gives each request a number, hands it to the installed store
// backend (QVIAPStore: the phone's store behind JNI, or the desktop sandbox
// store) and routes the backend's answer back to the delegate that asked:
//   price query: iapOnProductInfo(product, price) for each product the store
//                knows, then iapOnProductInfoOK(); or iapcbProductInfoFailed()
//   purchase:    iapOnPurchase(product) + iapOnPurchaseOK() when completed,
//                iapOnPurchaseCancel(product) + iapOnPurchaseFailed() when
//                cancelled or failed
// The delegate is not owned. A delegate that goes away (a shop that closes)
// must call qv_iapForget(this) first: its open requests are dropped (the
// backend hears cancelRequest) and an answer that still arrives for them
// reaches nobody (one log line). Texts are GBK byte strings; product
// identifiers are ASCII ("%04d_%02d" of the product series and pack 1..8).
//
// No backend installed: the first request installs the desktop sandbox store
// (platform/sandbox_store.h) with the products of that request as its
// defaults. Dependencies: qvcore (log, text), platform (sandbox store).
// Main thread only: a backend on another thread posts its answers through
// hx::MainQueue before calling the qv_iapAnswer* functions.
//
//   qv_iapGetInfo({"0001_01", "0001_02"}, this);   // later: this->iapOnProductInfo(...)
//   qv_iapPurchase("0001_02", this, "110 gems");   // later: iapOnPurchase + iapOnPurchaseOK
//   qv_iapForget(this);                            // in onExit / the destructor
#pragma once

#include <memory>  // Required for: std::unique_ptr (the installed backend)
#include <set>     // Required for: std::set (the products of a price query)
#include <string>  // Required for: std::string (identifiers, price texts)
#include <vector>  // Required for: std::vector (answers)

class SandboxStore;

// [SECTION] The delegate
// The store's callback interface; every operation does nothing unless
// overridden. Not deleted through this type: no virtual destructor.
class QVIAPDelegate {
public:
    virtual void iapOnPurchase(const std::string& product) {
        (void)product;
    }  // a purchase of `product` completed (then iapOnPurchaseOK)
    virtual void iapOnPurchaseCancel(const std::string& product) {
        (void)product;
    }                                      // a purchase was cancelled or failed (then iapOnPurchaseFailed)
    virtual void iapOnPurchaseOK() {}      // after iapOnPurchase
    virtual void iapOnPurchaseFailed() {}  // after iapOnPurchaseCancel
    virtual void iapOnProductInfo(const std::string& product, const std::string& price) {
        (void)product;
        (void)price;
    }                                         // one known product's price text (GBK)
    virtual void iapOnProductInfoOK() {}      // after the last iapOnProductInfo of a query
    virtual void iapcbProductInfoFailed() {}  // the price query failed; nothing was reported

protected:
    ~QVIAPDelegate() = default;
};

// [SECTION] Store backends
// What the bridge calls. A backend answers each request exactly once (or never,
// after cancelRequest) through the qv_iapAnswer* functions, on the main
// thread, never from inside the request call itself.
class QVIAPStore {
public:
    virtual ~QVIAPStore() = default;
    virtual void requestProductInfo(int request, const std::vector<std::string>& products) = 0;  // price texts of the products
    // One unit of the product. `title` is what the screen calls it (GBK, may be
    // empty), for a store that has no product titles of its own to show.
    virtual void requestPurchase(int request, const std::string& product, const std::string& title) = 0;
    virtual void cancelRequest(int request) = 0;  // its delegate is gone: drop any dialog and answer of it; a real store must leave a completed purchase unfinished so that it is restored later
};

struct QVIAPProductInfo {
    std::string product;  // identifier (ASCII)
    std::string price;    // price text as the store shows it (GBK)
};

// [SECTION] Requests (screens)
void qv_iapGetInfo(const std::set<std::string>& products, QVIAPDelegate* delegate);  // price query; a null delegate is logged and ignored
void qv_iapPurchase(const std::string& product, QVIAPDelegate* delegate,
                    const std::string& title = "");  // purchase of one unit, `title` as the screen names it (GBK); a null delegate is logged and ignored
void qv_iapForget(QVIAPDelegate* delegate);  // drops every open request of the delegate (before it goes away); safe inside its own callbacks
int qv_iapPendingCount(const QVIAPDelegate* delegate);  // open requests of the delegate (null: of all)

// [SECTION] Answers
// For backends, on the main thread. An unknown or dropped request number is
// logged and ignored, so an answer can never reach a delegate that left.
void qv_iapAnswerProductInfo(int request, const std::vector<QVIAPProductInfo>& products);  // iapOnProductInfo for each, then iapOnProductInfoOK
void qv_iapAnswerProductInfoFailed(int request);                                           // iapcbProductInfoFailed
void qv_iapAnswerPurchase(int request, const std::string& product, bool completed);  // completed: iapOnPurchase + OK; else Cancel + Failed

// [SECTION] The backend
void qv_iapSetStore(std::unique_ptr<QVIAPStore> store);  // installs (and owns) the backend; open requests are dropped; null uninstalls (the application's shut-down, while scenes and scheduler exist)
QVIAPStore* qv_iapGetStore();                            // the installed backend, or null
void qv_iapUseSandboxStore(const std::vector<std::string>& products);  // installs the desktop sandbox store (config in the save directory) with these products as its defaults
SandboxStore* qv_iapGetSandboxStore();  // the installed sandbox store (its dialog, for tests), or null for any other backend
