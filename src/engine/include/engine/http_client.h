// engine/http_client.h - HTTP(S) requests on one worker thread, answers on the
// main thread.
//
// send() queues a request and returns at once. One worker thread (started by
// the first send) runs the transfers with libcurl one at a time, in send
// order; each completion callback is posted to hx::MainQueue, so it runs on
// the main thread when the director drains that queue (tests drain it
// themselves): exactly once per request, in send order, never inside send().
// Safety: TLS peer and host checks always on; http and https only, redirects
// included, and a redirect stays on its host and never goes from https to
// http (otherwise the request fails); an answer over maxResponseBytes fails; CR, LF or NUL in a header
// fails the request. Times in seconds. shutdown() (also the destructor)
// aborts the transfer in flight and cancels the queue: those callbacks still
// come, with succeeded false and errorText "cancelled".
// Dependencies: libcurl, Threads, main_queue. send() and shutdown() on the
// main thread.
// In the browser (http_client_web.cpp) the browser's XMLHttpRequest, through
// emscripten's fetch, does the transfers, one at a time in send order, with
// no thread; the same checks, limits, answers and callbacks, except what the
// browser decides itself: it does TLS, follows redirects by its own rules
// (any host the CORS checks let through, never https to http from an https
// page; maxRedirects is not used), has no connect time of its own (the whole
// transfer's timeoutSeconds holds), sends its own User-Agent, and shows a
// cross-origin server's answer only when that server allows it (CORS), which
// fails the request otherwise.
//
//   hx::HttpClient::instance().send({.url = "https://example.org/hb", .method = hx::HttpMethod::Post,
//                                    .body = "a=1&b=2", .tag = "HEART_BEAT"},
//                                   [](const hx::HttpResponse& r) { if (r.succeeded) parse(r.body); });
#pragma once

#include <atomic>              // Required for: the stop flag the worker polls
#include <condition_variable>  // Required for: waking the worker
#include <cstddef>             // Required for: size_t
#include <deque>               // Required for: the request queue
#include <functional>          // Required for: std::function (callbacks)
#include <mutex>               // Required for: std::mutex
#include <string>              // Required for: std::string
#include <thread>              // Required for: the worker
#include <utility>             // Required for: std::pair
#include <vector>              // Required for: std::vector

namespace hx {

enum class HttpMethod { Get, Post };

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;  // (name, value), in order

struct HttpRequest {
    std::string url{};  // "http://..." or "https://..."; anything else fails
    HttpMethod method = HttpMethod::Get;
    std::string body{};                 // bytes sent by a POST (any values); ignored by GET
    HttpHeaders headers{};              // extra request headers; CR, LF or NUL in them fails the request
    double timeoutSeconds = 10;         // whole transfer, connecting included; <= 0 means the default 10
    double connectTimeoutSeconds = 10;  // connecting only; <= 0 means the default 10
    std::string tag{};                  // handed back in the response
};

struct HttpResponse {
    bool succeeded = false;   // true only when the transfer completed with a 2xx status
    long responseCode = 0;    // the final HTTP status; 0 when no answer came (refused, timeout, cancelled)
    std::string body{};       // the final answer's body bytes (also for non-2xx answers)
    HttpHeaders headers{};    // the final answer's headers (those of earlier redirects are dropped)
    std::string errorText{};  // "" on success; "cancelled", "HTTP status 404", or libcurl's text
    std::string tag{};        // the request's tag
};

using HttpCallback = std::function<void(const HttpResponse&)>;

struct HttpClientConfig {
    size_t maxResponseBytes = 4u << 20;  // headers plus body of one answer; more fails the request
    long maxRedirects = 5;  // redirects followed, on the same host only and never https -> http (see redirectAllowed); 0 follows none
    std::string userAgent = "hexpop-engine/1.0";
};

class HttpClient {
public:
    static HttpClient& instance();                      // the process-wide client; lives until exit
    explicit HttpClient(HttpClientConfig config = {});  // a separate client (tests); no thread until the first send
    ~HttpClient();                                      // shutdown()
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void send(HttpRequest request, HttpCallback callback);  // queues; returns at once; callback (may be empty) runs later on the main thread, even after a shutdown
    void shutdown();  // aborts the transfer in flight, cancels the queue, joins the worker; a later send() starts a new one
    size_t queuedCount() const;  // requests waiting or in flight (not yet completed by the worker)
    const HttpClientConfig& config() const { return config_; }                    // as given at construction
    static bool redirectAllowed(const std::string& from, const std::string& to);  // absolute URLs: true when `to` is http(s) on from's host (names without case) and not http after https; a refused redirect fails the request

private:
    struct Job {
        HttpRequest request;
        HttpCallback callback;
    };
    struct Flight;  // the browser's request in flight (http_client_web.cpp)

    void startWorker();  // caller holds mutex_
    void workerLoop();
    static void complete(Job& job, HttpResponse response);  // posts the callback to the main queue

    HttpClientConfig config_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;  // guarded by mutex_
    bool inFlight_ = false;  // guarded by mutex_
    std::atomic<bool> stopping_{false};
    std::thread worker_;
    void* multi_ = nullptr;     // CURLM*, created with the worker, freed after it joined
    Flight* flight_ = nullptr;  // in the browser: the request being fetched, or null
};

}  // namespace hx
