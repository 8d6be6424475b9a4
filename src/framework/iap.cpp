// The store bridge: request numbers, the table of open requests, and the
// routing of backend answers to the delegate that asked.
//
// Why a table: a delegate is a screen (an engine node) that may be gone when
// the store answers - the player closed the shop while the store was busy.
// The bridge never holds a delegate beyond its open requests, and
// qv_iapForget removes them, so an answer for a forgotten request finds no
// entry and is only logged. Delivery re-checks the entry between the two
// callbacks of one answer, since the first may make the delegate leave.
#include "qvframework/iap.h"

#include <map>      // Required for: std::map (open requests by number)
#include <utility>  // Required for: std::move

#include "platform/sandbox_store.h"  // Required for: SandboxStore (the desktop backend)
#include "qvcore/log.h"              // Required for: __QVLOG
#include "qvcore/text.h"             // Required for: qv_utf8ToGbk, qv_gbkToUtf8 (the sandbox's texts)

namespace {

enum class Kind { Info, Purchase };

struct Open {
    QVIAPDelegate* delegate;  // not owned; valid while the entry exists
    Kind kind;
};

std::map<int, Open> g_open;
int g_nextRequest = 1;
// The installed backend (owned). Deliberately no static with a destructor: a
// backend may hold a dialog in a scene and timers on the scheduler, so it goes
// while those exist (qv_iapSetStore(nullptr) in the application's shut-down),
// never after them when the process exits.
QVIAPStore* g_store = nullptr;

// The sandbox store as a bridge backend; its texts are UTF-8, the game's GBK.
class SandboxBackend : public QVIAPStore {
public:
    explicit SandboxBackend(const std::vector<std::string>& products)
        : store_({.dir = "", .products = products}, answers()) {}
    void requestProductInfo(int request, const std::vector<std::string>& products) override {
        store_.requestProductInfo(request, products);
    }
    void requestPurchase(int request, const std::string& product, const std::string& title) override {
        store_.requestPurchase(request, product, qv_gbkToUtf8(title));
    }
    void cancelRequest(int request) override { store_.cancelRequest(request); }
    SandboxStore& store() { return store_; }

private:
    static SandboxStore::Answers answers() {
        return {.productInfo =
                    [](int request, const std::vector<SandboxProduct>& known) {
                        std::vector<QVIAPProductInfo> infos;
                        for (const SandboxProduct& p : known) infos.push_back({p.id, qv_utf8ToGbk(p.price)});
                        qv_iapAnswerProductInfo(request, infos);
                    },
                .productInfoFailed = [](int request) { qv_iapAnswerProductInfoFailed(request); },
                .purchase = [](int request, const std::string& product,
                               bool completed) { qv_iapAnswerPurchase(request, product, completed); }};
    }
    SandboxStore store_;
};

// The entry of an open request of `kind`, or null (logged) for an unknown,
// dropped or mismatched one.
const Open* openRequest(int request, Kind kind) {
    auto it = g_open.find(request);
    if (it == g_open.end() || it->second.kind != kind) {
        __QVLOG(__FILE__, __LINE__)("store: answer to request %d dropped (its screen has left, or no such request)", request);
        return nullptr;
    }
    return &it->second;
}

// Whether the delegate of `request` is still listening (it may leave inside a callback).
bool stillOpen(int request) { return g_open.count(request) != 0; }

int startRequest(QVIAPDelegate* delegate, Kind kind) {
    const int request = g_nextRequest++;
    g_open[request] = {delegate, kind};
    return request;
}

}  // namespace

// [SECTION] Requests
void qv_iapGetInfo(const std::set<std::string>& products, QVIAPDelegate* delegate) {
    if (!delegate) {
        __QVLOG(__FILE__, __LINE__)("store: a price query without a delegate is ignored");
        return;
    }
    const std::vector<std::string> list(products.begin(), products.end());
    if (!g_store) qv_iapUseSandboxStore(list);
    g_store->requestProductInfo(startRequest(delegate, Kind::Info), list);
}

void qv_iapPurchase(const std::string& product, QVIAPDelegate* delegate, const std::string& title) {
    if (!delegate) {
        __QVLOG(__FILE__, __LINE__)("store: a purchase without a delegate is ignored");
        return;
    }
    if (!g_store) qv_iapUseSandboxStore({product});
    g_store->requestPurchase(startRequest(delegate, Kind::Purchase), product, title);
}

void qv_iapForget(QVIAPDelegate* delegate) {
    std::vector<int> dropped;
    for (auto it = g_open.begin(); it != g_open.end();) {
        if (it->second.delegate != delegate) {
            ++it;
            continue;
        }
        dropped.push_back(it->first);
        it = g_open.erase(it);
    }
    for (int request : dropped)
        if (g_store) g_store->cancelRequest(request);
}

int qv_iapPendingCount(const QVIAPDelegate* delegate) {
    int n = 0;
    for (const auto& [request, open] : g_open)
        if (!delegate || open.delegate == delegate) ++n;
    return n;
}

// [SECTION] Answers
void qv_iapAnswerProductInfo(int request, const std::vector<QVIAPProductInfo>& products) {
    const Open* open = openRequest(request, Kind::Info);
    if (!open) return;
    QVIAPDelegate* delegate = open->delegate;
    for (const QVIAPProductInfo& p : products) {
        if (!stillOpen(request)) return;
        delegate->iapOnProductInfo(p.product, p.price);
    }
    if (!stillOpen(request)) return;
    g_open.erase(request);
    delegate->iapOnProductInfoOK();
}

void qv_iapAnswerProductInfoFailed(int request) {
    const Open* open = openRequest(request, Kind::Info);
    if (!open) return;
    QVIAPDelegate* delegate = open->delegate;
    g_open.erase(request);
    delegate->iapcbProductInfoFailed();
}

void qv_iapAnswerPurchase(int request, const std::string& product, bool completed) {
    const Open* open = openRequest(request, Kind::Purchase);
    if (!open) return;
    QVIAPDelegate* delegate = open->delegate;
    if (completed) delegate->iapOnPurchase(product);
    else delegate->iapOnPurchaseCancel(product);
    if (!stillOpen(request)) return;  // the first callback made it leave
    g_open.erase(request);
    if (completed) delegate->iapOnPurchaseOK();
    else delegate->iapOnPurchaseFailed();
}

// [SECTION] The backend
void qv_iapSetStore(std::unique_ptr<QVIAPStore> store) {
    if (!g_open.empty())
        __QVLOG(__FILE__, __LINE__)("store: %s; %d open requests are dropped",
                                    store ? "a new backend" : "the backend is removed", static_cast<int>(g_open.size()));
    g_open.clear();
    const std::unique_ptr<QVIAPStore> old(g_store);  // goes after the new one is in place
    g_store = store.release();
}

QVIAPStore* qv_iapGetStore() { return g_store; }

void qv_iapUseSandboxStore(const std::vector<std::string>& products) {
    qv_iapSetStore(std::make_unique<SandboxBackend>(products));
}

SandboxStore* qv_iapGetSandboxStore() {
    auto* backend = dynamic_cast<SandboxBackend*>(g_store);
    return backend ? &backend->store() : nullptr;
}
