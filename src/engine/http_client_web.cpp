// The HTTP client in the browser: emscripten's fetch (an XMLHttpRequest),
// one request at a time, on the main thread.
//
// Why completions keep their order and come exactly once: the queue's front
// is the only request in flight; its end (answer, error, timeout, too large)
// posts its callback to the main queue and only then starts the next one, and
// shutdown() posts the one in flight before those still queued. Callbacks
// never run inside send(): they are posted, and the main queue runs them.
// Why shutdown and the size limit abort the XMLHttpRequest before
// emscripten_fetch_close(): this emscripten's close frees the fetch but lets
// the request go on, and its later events would write into the freed fetch.

#include <emscripten/emscripten.h>  // Required for: EM_JS, emscripten_get_now
#include <emscripten/fetch.h>       // Required for: emscripten_fetch

#include <cstring>      // Required for: std::strcpy (the method)
#include <string_view>  // Required for: the answer's header lines

#include "engine/http_client.h"
#include "http_rules.h"  // Required for: the request checks, header lines, timeouts

// EM_JS bodies pass through the preprocessor as tokens: "!==" would come out
// as "!=", so they compare with "==" and "!=".
namespace {

// The browser's own reading of the address: XMLHttpRequest.open() throws on
// one it cannot parse, and only http and https are fetched.
EM_JS(int, hx_fetchUrlUsable, (const char* url), {
    try {
        var u = new URL(UTF8ToString(url));
        return (u.protocol == "http:" || u.protocol == "https:") ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

// Stops the XMLHttpRequest of fetch `id` (its events stop with it).
EM_JS(void, hx_fetchAbort, (unsigned id), {
    var all = typeof Fetch != "undefined" ? Fetch.xhrs : null;
    var xhr = all ? (typeof all.get == "function" ? all.get(id) : all[id - 1]) : null;
    if (xhr) xhr.abort();
});

hx::HttpHeaders headersOf(emscripten_fetch_t* fetch) {
    hx::HttpHeaders headers;
    const size_t length = emscripten_fetch_get_response_headers_length(fetch);
    if (length == 0) return headers;
    std::string text(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
    std::string_view rest(text.c_str());
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string name, value;
        if (hx::httpHeaderField(rest.substr(0, end), name, value))
            headers.emplace_back(std::move(name), std::move(value));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return headers;
}

}  // namespace

namespace hx {

struct HttpClient::Flight {
    HttpClient* client = nullptr;
    Job job;
    std::vector<const char*> headerTexts{};  // name, value, ..., null: what emscripten_fetch copies
    emscripten_fetch_t* fetch = nullptr;
    double startedMs = 0;
    bool starting = true;  // inside emscripten_fetch(): an end reported now is taken after it returns
    bool endedEarly = false;

    static void startNext(HttpClient& client);  // fetches the queue's front unless a request is in flight
    static void onEnd(emscripten_fetch_t* fetch);
    static void onProgress(emscripten_fetch_t* fetch);
    void start();
    HttpResponse answer() const;
    HttpResponse tooLarge() const;
    void finish(HttpResponse response, bool abort);
};

HttpResponse HttpClient::Flight::tooLarge() const {
    return HttpResponse{.responseCode = fetch->status,
                        .errorText = "response larger than " + std::to_string(client->config_.maxResponseBytes) + " bytes",
                        .tag = job.request.tag};
}

// What the ended fetch brought: a 2xx answer, another answer, or none.
HttpResponse HttpClient::Flight::answer() const {
    HttpResponse r{.tag = job.request.tag};
    const unsigned short status = fetch->status;
    if (status >= 100 && status < 600) {
        r.responseCode = status;
        r.headers = headersOf(fetch);
        if (fetch->data != nullptr) r.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
        size_t headerBytes = 0;
        for (const auto& [name, value] : r.headers) headerBytes += name.size() + value.size() + 4;
        if (headerBytes + r.body.size() > client->config_.maxResponseBytes) return tooLarge();
        r.succeeded = status >= 200 && status < 300;
        if (!r.succeeded) r.errorText = "HTTP status " + std::to_string(status);
        return r;
    }
    const double limitMs = static_cast<double>(httpTimeoutMs(job.request.timeoutSeconds));
    if (emscripten_get_now() - startedMs >= limitMs * 0.95)
        r.errorText = "timed out after " + std::to_string(static_cast<long>(limitMs)) + " ms";
    else
        r.errorText = "no answer (the server cannot be reached, or the browser refused the request: CORS, mixed content)";
    return r;
}

// Closes the fetch (stopping it first when `abort`), posts the answer and
// starts the next request.
void HttpClient::Flight::finish(HttpResponse response, bool abort) {
    HttpClient& owner = *client;
    fetch->userData = nullptr;  // a close that reports an error finds no flight
    if (abort) hx_fetchAbort(fetch->id);
    emscripten_fetch_close(fetch);
    owner.flight_ = nullptr;
    complete(job, std::move(response));
    delete this;
    startNext(owner);
}

void HttpClient::Flight::onEnd(emscripten_fetch_t* fetch) {
    auto* flight = static_cast<Flight*>(fetch->userData);
    if (flight == nullptr) return;
    if (flight->starting) {
        flight->endedEarly = true;
        return;
    }
    flight->finish(flight->answer(), false);
}

// An answer that outgrows the limit is stopped as soon as that shows.
void HttpClient::Flight::onProgress(emscripten_fetch_t* fetch) {
    auto* flight = static_cast<Flight*>(fetch->userData);
    if (flight == nullptr || flight->starting) return;
    const uint64_t limit = flight->client->config_.maxResponseBytes;
    if (fetch->dataOffset + fetch->numBytes > limit || fetch->totalBytes > limit)
        flight->finish(flight->tooLarge(), true);
}

// Starts the fetch; from here on the flight is the client's.
void HttpClient::Flight::start() {
    const HttpRequest& r = job.request;
    for (const auto& [name, value] : r.headers) headerTexts.insert(headerTexts.end(), {name.c_str(), value.c_str()});
    headerTexts.push_back(nullptr);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, r.method == HttpMethod::Post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;  // never the fetch cache in IndexedDB
    attr.timeoutMSecs = static_cast<unsigned long>(httpTimeoutMs(r.timeoutSeconds));
    attr.requestHeaders = headerTexts.data();
    if (r.method == HttpMethod::Post) {
        attr.requestData = r.body.data();
        attr.requestDataSize = r.body.size();
    }
    attr.userData = this;
    attr.onsuccess = onEnd;
    attr.onerror = onEnd;
    attr.onprogress = onProgress;
    client->flight_ = this;
    fetch = emscripten_fetch(&attr, r.url.c_str());
    starting = false;
    if (fetch == nullptr) {
        client->flight_ = nullptr;
        complete(job, HttpResponse{.errorText = "the browser could not start the request", .tag = r.tag});
        delete this;
    } else if (endedEarly) {
        finish(answer(), false);
    }
}

void HttpClient::Flight::startNext(HttpClient& client) {
    while (client.flight_ == nullptr && !client.queue_.empty()) {
        Job job = std::move(client.queue_.front());
        client.queue_.pop_front();
        std::string fault = httpRequestFault(job.request);
        if (fault.empty() && !hx_fetchUrlUsable(job.request.url.c_str()))
            fault = "not an http or https address (protocol not supported or disabled)";
        if (fault.empty()) {
            (new Flight{.client = &client, .job = std::move(job), .startedMs = emscripten_get_now()})->start();
        } else {
            complete(job, HttpResponse{.errorText = fault, .tag = job.request.tag});
        }
    }
}

void HttpClient::send(HttpRequest request, HttpCallback callback) {
    queue_.push_back(Job{std::move(request), std::move(callback)});
    Flight::startNext(*this);
}

size_t HttpClient::queuedCount() const { return queue_.size() + (flight_ != nullptr ? 1 : 0); }

void HttpClient::shutdown() {
    std::deque<Job> cancelled;
    cancelled.swap(queue_);  // so that the flight's end starts nothing
    if (flight_ != nullptr)
        flight_->finish(HttpResponse{.errorText = "cancelled", .tag = flight_->job.request.tag}, true);
    for (Job& job : cancelled) complete(job, HttpResponse{.errorText = "cancelled", .tag = job.request.tag});
}
}  // namespace hx
