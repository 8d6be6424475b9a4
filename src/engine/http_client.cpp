// The HTTP client: a FIFO of requests served by one libcurl worker thread.
//
// Why completions keep their order and come exactly once: the worker takes
// one job at a time from the front of the queue and posts its callback to the
// main queue before it takes the next, and MainQueue runs what was posted in
// posting order. shutdown() first stops and joins the worker (which posts the
// "cancelled" answer of the job in flight, if any), and only then posts the
// cancellations of the jobs still queued, front to back, so even a shutdown
// keeps send order. The transfer uses the multi interface with a single easy
// handle so that curl_multi_wakeup() can interrupt a transfer that is waiting
// on the network: shutdown never waits for a timeout to run out.

#include "engine/http_client.h"

#include <curl/curl.h>  // Required for: the transfers

#include <strings.h>  // Required for: strcasecmp (header names)

#include <cstdlib>      // Required for: std::atol (the status line)
#include <string_view>  // Required for: header parsing

#include "engine_log.h"
#include "http_rules.h"  // Required for: the request checks, header lines, timeouts, redirectAllowed

namespace hx {
namespace {

constexpr int kPollMs = 1000;  // longest nap between checks of the stop flag (wakeup cuts it short)

std::once_flag gCurlInit;

// The URL `location` names when read relative to `base`; "" when it is none.
std::string resolve(const std::string& base, const std::string& location) {
    CURLU* url = curl_url();
    char* text = nullptr;
    std::string resolved;
    if (url && curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK && curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK)
        resolved = text;
    curl_free(text);
    curl_url_cleanup(url);
    return resolved;
}

// What one transfer collects; the curl callbacks write into it.
struct Transfer {
    size_t limit = 0;
    size_t received = 0;
    bool tooLarge = false;
    HttpResponse* response = nullptr;
    bool follows = false;           // redirects are followed: each Location is checked first
    std::string url{};              // the address being asked now (the last redirect taken)
    long status = 0;                // status of the answer whose headers are coming in
    std::string redirectRefused{};  // why a redirect was not taken ("" when none was refused)

    // A Location of a redirect: false (and the transfer stops) when it may not be followed.
    bool checkRedirect(std::string_view location) {
        if (!follows || status < 300 || status > 399) return true;
        const std::string target = resolve(url, std::string(location));
        if (!target.empty() && HttpClient::redirectAllowed(url, target)) {
            url = target;
            return true;
        }
        redirectRefused = "redirect refused (another host, or https to http): " + std::string(location.substr(0, 80));
        return false;
    }

    bool take(size_t len) {
        received += len;
        if (received > limit) tooLarge = true;
        return !tooLarge;
    }
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t len = size * count;
    if (!t->take(len)) return 0;  // curl stops the transfer with CURLE_WRITE_ERROR
    t->response->body.append(data, len);
    return len;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t len = size * count;
    const std::string_view line = httpTrim(std::string_view(data, len));
    if (line.starts_with("HTTP/")) {  // a new answer (after a redirect or a 100): forget the previous one
        t->received = 0;
        t->response->headers.clear();
        t->response->body.clear();
        const size_t space = line.find(' ');
        t->status = space == std::string_view::npos ? 0 : std::atol(std::string(line.substr(space + 1, 3)).c_str());
    }
    if (!t->take(len)) return 0;
    std::string name, value;
    if (!httpHeaderField(line, name, value)) return len;
    if (strcasecmp(name.c_str(), "Location") == 0 && !t->checkRedirect(value)) return 0;  // curl stops the transfer
    t->response->headers.emplace_back(std::move(name), std::move(value));
    return len;
}

curl_slist* buildHeaders(const HttpHeaders& headers) {
    curl_slist* list = curl_slist_append(nullptr, "Expect:");  // no 100-continue round trip for big bodies
    for (const auto& [name, value] : headers) {
        // "Name;" is how libcurl sends a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        list = curl_slist_append(list, line.c_str());
    }
    return list;
}

void configure(CURL* easy, const HttpRequest& r, const HttpClientConfig& cfg, Transfer& t, curl_slist* headers, char* errorBuffer) {
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, cfg.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, cfg.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, httpTimeoutMs(r.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, httpTimeoutMs(r.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cfg.maxResponseBytes));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, cfg.userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // whatever this libcurl can decode
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    if (r.method == HttpMethod::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
}

// Runs the transfer of easy inside multi until it ends or stop turns true.
// Returns the transfer's result; cancelled is set when it was stopped.
CURLcode run(CURLM* multi, CURL* easy, const std::atomic<bool>& stop, bool& cancelled) {
    CURLcode result = CURLE_OK;
    curl_multi_add_handle(multi, easy);
    int running = 1;
    while (running > 0) {
        if (stop.load()) {
            cancelled = true;
            break;
        }
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running > 0) curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) result = msg->data.result;
    curl_multi_remove_handle(multi, easy);
    return result;
}

std::string errorFor(CURLcode rc, const Transfer& t, const HttpClientConfig& cfg, const char* errorBuffer) {
    if (!t.redirectRefused.empty()) return t.redirectRefused;
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        return "response larger than " + std::to_string(cfg.maxResponseBytes) + " bytes";
    if (errorBuffer[0] != '\0') return errorBuffer;
    return curl_easy_strerror(rc);
}

HttpResponse perform(CURLM* multi, CURL* easy, const HttpRequest& r, const HttpClientConfig& cfg, const std::atomic<bool>& stop) {
    HttpResponse response;
    response.tag = r.tag;
    response.errorText = httpRequestFault(r);
    if (!response.errorText.empty()) return response;

    Transfer t{.limit = cfg.maxResponseBytes, .response = &response, .follows = cfg.maxRedirects > 0, .url = r.url};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* headers = buildHeaders(r.headers);
    curl_easy_reset(easy);  // keeps the connection cache, drops every option
    configure(easy, r, cfg, t, headers, errorBuffer);
    bool cancelled = false;
    const CURLcode rc = run(multi, easy, stop, cancelled);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);

    if (cancelled) {
        response = HttpResponse{.errorText = "cancelled", .tag = r.tag};
    } else if (rc != CURLE_OK) {
        response.errorText = errorFor(rc, t, cfg, errorBuffer);
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.responseCode);
        if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) response.body.clear();
    } else {
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.responseCode);
        response.succeeded = response.responseCode >= 200 && response.responseCode < 300;
        if (!response.succeeded) response.errorText = "HTTP status " + std::to_string(response.responseCode);
    }
    return response;
}

}  // namespace

void HttpClient::send(HttpRequest request, HttpCallback callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(Job{std::move(request), std::move(callback)});
    if (!worker_.joinable()) startWorker();
    wake_.notify_one();
}

size_t HttpClient::queuedCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size() + (inFlight_ ? 1 : 0);
}

void HttpClient::startWorker() {
    std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    if (multi_ == nullptr) engineLog("HttpClient: libcurl could not start; requests will fail");
    stopping_ = false;
    worker_ = std::thread([this] { workerLoop(); });
}

void HttpClient::workerLoop() {
    CURL* easy = curl_easy_init();
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_.load() || !queue_.empty(); });
            if (stopping_.load()) break;
            job = std::move(queue_.front());
            queue_.pop_front();
            inFlight_ = true;
        }
        HttpResponse response;
        if (easy == nullptr || multi_ == nullptr)
            response = HttpResponse{.errorText = "libcurl could not start", .tag = job.request.tag};
        else response = perform(static_cast<CURLM*>(multi_), easy, job.request, config_, stopping_);
        complete(job, std::move(response));
        std::lock_guard<std::mutex> lock(mutex_);
        inFlight_ = false;
    }
    if (easy != nullptr) curl_easy_cleanup(easy);
}

void HttpClient::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (multi_ != nullptr) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    if (worker_.joinable()) worker_.join();

    std::deque<Job> cancelled;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cancelled.swap(queue_);
        inFlight_ = false;
        stopping_ = false;
    }
    if (multi_ != nullptr) {
        curl_multi_cleanup(static_cast<CURLM*>(multi_));
        multi_ = nullptr;
    }
    for (Job& job : cancelled) complete(job, HttpResponse{.errorText = "cancelled", .tag = job.request.tag});
}
}  // namespace hx
