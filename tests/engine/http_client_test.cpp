// HttpClient against a tiny HTTP/1.1 server on 127.0.0.1 (ephemeral port).
//
// The server answers one request per connection from a handler, can hold a
// connection open without answering (for timeouts and shutdown), and stops
// within a few milliseconds when destroyed. Every wait is bounded.

#include "engine/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/main_queue.h"
#include "http_request.h"

namespace {

using namespace std::chrono_literals;

using SeenRequest = testsupport::HttpRequest;

// A hanging reply wins over its text: serve() checks hang first and then sends nothing, whatever
// raw holds.
struct Reply {
    std::string raw{};  // the whole answer as sent on the wire
    bool hang = false;  // keep the connection open and never answer
};

// The length is taken from the body, so the two always agree. Each extra header must bring its own
// line end, as in "X-Answer: 42\r\n", because the blank line that closes the headers follows
// directly.
Reply answer(int status, const std::string& body, const std::string& extraHeaders = "") {
    return {"HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body};
}

// Loopback traffic must never go through a proxy set in the environment.
void bypassProxies() {
    ::setenv("NO_PROXY", "*", 1);
    ::setenv("no_proxy", "*", 1);
}

// One thread accepts connections and serves them one after another, calling the handler on that
// same thread, so whatever a handler captures must outlive the server. The test's thread shares
// two things with it while it runs: the stop flag, which is atomic, and the list of seen requests,
// which is guarded by the mutex. The held sockets belong to the server thread until it has been
// joined.
class LoopbackServer {
public:
    using Handler = std::function<Reply(const SeenRequest&)>;

    explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
        bypassProxies();
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, so parallel test runs do not collide;
        // getsockname then tells which one it was.
        addr.sin_port = 0;
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // If listening fails, no thread is started, which is why the destructor asks whether there
        // is one to join.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0) {
            ADD_FAILURE() << "cannot listen on 127.0.0.1";
            return;
        }
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        // The port is stored before the thread starts and does not change afterwards, so url() can
        // read it without a lock.
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { loop(); });
    }
    ~LoopbackServer() {
        // The order matters: the flag ends the loop, the join waits for it, and only then are the
        // sockets closed. Closing them earlier could pull a descriptor from under the running
        // thread.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (int fd : held_) ::close(fd);
        ::close(fd_);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Returns a copy made under the lock, so a test can look through it while the server goes on
    // adding requests.
    std::vector<SeenRequest> seen() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    static constexpr int kMaxConnections = 64;

    void loop() {
        // Only an accepted connection counts towards the limit; an idle wait does not. After 64
        // connections the thread ends by itself even if nobody stops it.
        for (int served = 0; served < kMaxConnections && !stop_;) {
            pollfd p{fd_, POLLIN, 0};
            // The wait lasts at most 20 ms, so the stop flag is noticed soon even when no client
            // ever connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            ++served;
            serve(client);
        }
    }
    void serve(int client) {
        SeenRequest req;
        // A request that could not be read in full is dropped: it gets no answer and does not
        // appear in seen().
        if (!readRequest(client, req)) {
            ::close(client);
            return;
        }
        {
            // Recorded before the handler runs and before any answer is sent, so a client that has
            // its answer is sure to find its request in seen(). The shutdown test needs this too,
            // as its request is never answered. The lock is released before the handler is called.
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back(req);
        }
        const Reply reply = handler_(req);
        // The socket is kept open until the destructor closes it, so the client sees silence and
        // not a closed connection.
        if (reply.hang) {
            held_.push_back(client);
            return;
        }
        size_t sent = 0;
        // send() may take only part of the data, so the loop goes on from where it stopped. A
        // client may also hang up early, as when an answer is over its limit; MSG_NOSIGNAL turns
        // that into an error return where a SIGPIPE would end the whole test program.
        while (sent < reply.raw.size()) {
            const ssize_t n = ::send(client, reply.raw.data() + sent, reply.raw.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        ::shutdown(client, SHUT_WR);
        ::close(client);
    }
    // Reads one request (headers, then Content-Length bytes of body) within 2 s.
    bool readRequest(int client, SeenRequest& req) { return testsupport::readHttpRequest(client, stop_, req); }

    Handler handler_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    // Started in the constructor's body, when every member is already initialised, including those
    // declared below it.
    std::thread thread_;
    std::vector<int> held_;
    // Mutable so that seen(), which is const, can lock it.
    mutable std::mutex mutex_;
    std::vector<SeenRequest> seen_;
};

// A port that was just free: binding and closing it leaves nobody listening.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Drains the main queue until `done` holds or 10 s passed.
bool drainUntil(const std::function<bool()>& done) {
    // The condition is checked before the deadline, so one that already holds returns at once
    // without draining. Callbacks run inside drain() on the calling thread, and the short sleep
    // leaves the client's worker time to work.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        hx::MainQueue::instance().drain();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Sends one request and drains until its answer arrived.
hx::HttpResponse roundTrip(hx::HttpClient& client, hx::HttpRequest req) {
    // Called here as well as in the server, because the refused connection test has no server to
    // do it.
    bypassProxies();
    hx::HttpResponse got;
    bool done = false;
    // The callback writes to locals by reference and needs no lock, since it runs on this same
    // thread while drainUntil() drains the queue.
    client.send(std::move(req), [&](const hx::HttpResponse& r) {
        got = r;
        done = true;
    });
    EXPECT_TRUE(drainUntil([&] { return done; })) << "no answer in time";
    return got;
}

// The name must match exactly, including its case, and the first match wins. A missing header
// gives "", the same as an empty one, which the redirect test uses to show that Location is gone.
std::string headerValue(const hx::HttpHeaders& headers, const std::string& name) {
    for (const auto& [n, v] : headers)
        if (n == name) return v;
    return "";
}

TEST(HttpClient, GetReturnsBodyHeadersStatusAndTag) {
    LoopbackServer server([](const SeenRequest&) { return answer(200, "hello", "X-Answer: 42\r\n"); });
    hx::HttpClient client;
    const auto r = roundTrip(client, {.url = server.url("/path?q=1"), .headers = {{"X-Custom", "abc"}}, .tag = "T1"});
    EXPECT_TRUE(r.succeeded) << r.errorText;
    EXPECT_EQ(r.responseCode, 200);
    EXPECT_EQ(r.body, "hello");
    EXPECT_EQ(headerValue(r.headers, "X-Answer"), "42");
    EXPECT_EQ(r.errorText, "");
    EXPECT_EQ(r.tag, "T1");
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/path?q=1");
    // The header was sent as X-Custom but is looked up in lower case, the form in which the
    // request reader keeps header names.
    EXPECT_NE(seen[0].headers.find("x-custom: abc"), std::string::npos);
}

TEST(HttpClient, PostBodyRoundTripsEveryByte) {
    LoopbackServer server([](const SeenRequest& req) { return answer(200, req.body); });
    hx::HttpClient client;
    std::string body;
    // 3000 bytes are 11 full rounds of the 256 byte values and 184 more, so each value occurs and
    // a body cut at the first NUL would be noticed.
    for (int i = 0; i < 3000; ++i) body.push_back(static_cast<char>(i % 256));  // NULs and high bytes included
    const auto r = roundTrip(client, {.url = server.url("/echo"), .method = hx::HttpMethod::Post, .body = body});
    EXPECT_TRUE(r.succeeded) << r.errorText;
    EXPECT_EQ(r.body, body);
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    // With an Expect header the client would hold the body back for an interim answer, while
    // serve() sends just the final one.
    EXPECT_EQ(seen[0].headers.find("expect:"), std::string::npos);
}

TEST(HttpClient, StatusCodesDecideSuccessAndKeepTheBody) {
    struct Case {
        int status;
        bool succeeded;
    };
    // Success means a 2xx status, and 299 tests its upper edge. The 301 is reported as a plain
    // failure because the client below is allowed no redirects.
    const Case cases[] = {{200, true}, {204, true}, {299, true}, {404, false}, {500, false}, {301, false}};
    for (const Case& c : cases) {
        // A new server for each case; its handler refers to the loop variable, which is valid
        // because both end with the same iteration. A 204 has no body by the HTTP standard, so
        // that case sends none.
        LoopbackServer server([&](const SeenRequest&) { return answer(c.status, c.status == 204 ? "" : "page"); });
        hx::HttpClient client({.maxRedirects = 0});
        const auto r = roundTrip(client, {.url = server.url("/")});
        SCOPED_TRACE(c.status);
        EXPECT_EQ(r.succeeded, c.succeeded) << r.errorText;
        EXPECT_EQ(r.responseCode, c.status);
        EXPECT_EQ(r.body, c.status == 204 ? "" : "page");
        EXPECT_EQ(r.errorText, c.succeeded ? "" : "HTTP status " + std::to_string(c.status));
    }
}

TEST(HttpClient, RefusedConnectionFails) {
    hx::HttpClient client;
    const auto r = roundTrip(client, {.url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/", .tag = "gone"});
    EXPECT_FALSE(r.succeeded);
    // Code 0 means that no HTTP answer came at all. The wording of the error depends on the
    // system, so it is only required not to be empty.
    EXPECT_EQ(r.responseCode, 0);
    EXPECT_FALSE(r.errorText.empty());
    EXPECT_EQ(r.tag, "gone");
}

TEST(HttpClient, SilentServerTimesOut) {
    LoopbackServer server([](const SeenRequest&) { return Reply{.hang = true}; });
    hx::HttpClient client;
    // The 0.2 s limit is far below the 10 s that drainUntil() allows, so it is the client that
    // gives up and not the test.
    const auto r = roundTrip(client, {.url = server.url("/slow"), .timeoutSeconds = 0.2});
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.responseCode, 0);
    // The first letter is left out so that both "Timed out" and "timed out" match.
    EXPECT_NE(r.errorText.find("imed out"), std::string::npos) << r.errorText;
}

TEST(HttpClient, CompletionsComeInSendOrder) {
    LoopbackServer server([](const SeenRequest& req) { return answer(200, req.target); });
    hx::HttpClient client;
    std::vector<std::string> order;
    for (int i = 0; i < 6; ++i) {
        const std::string path = "/" + std::to_string(i);
        // All six are sent before the first drain, so they really queue up. The callback uses the
        // response's tag because the path string is gone by the time it runs.
        client.send({.url = server.url(path), .tag = path}, [&](const hx::HttpResponse& r) {
            EXPECT_EQ(r.body, r.tag);
            order.push_back(r.tag);
        });
    }
    ASSERT_TRUE(drainUntil([&] { return order.size() == 6; }));
    EXPECT_EQ(order, (std::vector<std::string>{"/0", "/1", "/2", "/3", "/4", "/5"}));
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 6u);
    // The requests also reached the server in the order they were sent, so the answers were not
    // merely sorted afterwards.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(seen[i].target, "/" + std::to_string(i));
}

TEST(HttpClient, CallbacksRunOnlyInsideDrainOnTheDrainingThread) {
    LoopbackServer server([](const SeenRequest&) { return answer(200, "x"); });
    hx::HttpClient client;
    std::atomic<int> calls{0};
    std::thread::id ranOn;
    client.send({.url = server.url("/")}, [&](const hx::HttpResponse&) {
        ranOn = std::this_thread::get_id();
        ++calls;
    });
    EXPECT_EQ(calls, 0);  // never inside send()
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Waits for the answer to be queued without draining, since a drain would run the callback
    // that must still be waiting.
    while (hx::MainQueue::instance().pending() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(hx::MainQueue::instance().pending(), 1u);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls, 0);  // posted, but waiting for the main thread
    // drain() returns how many callbacks it ran. The thread id can be a plain variable, as it is
    // written and read on this thread.
    EXPECT_EQ(hx::MainQueue::instance().drain(), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(HttpClient, ShutdownCancelsTheTransferInFlightAndTheQueueInOrder) {
    LoopbackServer server([](const SeenRequest&) { return Reply{.hang = true}; });
    hx::HttpClient client;
    std::vector<hx::HttpResponse> got;
    for (const char* tag : {"a", "b", "c"})
        client.send({.url = server.url("/"), .timeoutSeconds = 60, .tag = tag},
                    [&](const hx::HttpResponse& r) { got.push_back(r); });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (server.seen().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    // The first request is never answered, so it keeps the worker busy. One request seen means
    // that the other two are still in the client's queue, and shutdown() has both kinds to cancel.
    ASSERT_EQ(server.seen().size(), 1u);  // "a" is on the wire, "b" and "c" wait
    client.shutdown();
    EXPECT_EQ(client.queuedCount(), 0u);
    EXPECT_TRUE(got.empty());  // cancellations are delivered through the main queue too
    hx::MainQueue::instance().drain();
    ASSERT_EQ(got.size(), 3u);
    // All three end alike, whether on the wire or queued, and in send order: index 0 is "a", 1 is
    // "b" and 2 is "c".
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_FALSE(got[i].succeeded);
        EXPECT_EQ(got[i].errorText, "cancelled");  // not a 60 s timeout
        EXPECT_EQ(got[i].tag, std::string(1, static_cast<char>('a' + i)));
    }
}

TEST(HttpClient, SendAfterShutdownStartsANewWorker) {
    LoopbackServer server([](const SeenRequest&) { return answer(200, "again"); });
    hx::HttpClient client;
    // The first shutdown comes before anything was sent and the second after a finished request;
    // in both cases the next send must still be answered.
    client.shutdown();
    EXPECT_EQ(roundTrip(client, {.url = server.url("/")}).body, "again");
    client.shutdown();
    EXPECT_EQ(roundTrip(client, {.url = server.url("/")}).body, "again");
}

TEST(HttpClient, OversizedAnswerFailsWithAClearError) {
    const std::string big(5000, 'z');
    struct Case {
        const char* name;
        std::string raw;
    };
    // Three ways past a limit of 1024 bytes: a declared length of 5000, a body that ends only when
    // the connection closes, and a header of over 5000 bytes with an empty body. The last one
    // shows that headers count towards the limit too.
    const Case cases[] = {
        {"declared length", answer(200, big).raw},
        {"no length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big},
        {"huge header", "HTTP/1.1 200 OK\r\nX-Big: " + big + "\r\nContent-Length: 0\r\n\r\n"},
    };
    for (const Case& c : cases) {
        LoopbackServer server([&](const SeenRequest&) { return Reply{c.raw}; });
        hx::HttpClient client({.maxResponseBytes = 1024});
        const auto r = roundTrip(client, {.url = server.url("/")});
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(r.succeeded);
        EXPECT_EQ(r.errorText, "response larger than 1024 bytes");
        // None of the bytes that did arrive are handed on, so a cut-off answer cannot be taken for
        // a whole one.
        EXPECT_TRUE(r.body.empty());
    }
}

TEST(HttpClient, RedirectsFollowHttpOnly) {
    LoopbackServer server([](const SeenRequest& req) {
        // Paths not listed here, /final among them, fall through to the 200 answer at the end, so
        // only the allowed redirect can reach it.
        if (req.target == "/to-http") return answer(302, "", "Location: /final\r\n");
        if (req.target == "/to-file") return answer(302, "", "Location: file:///etc/passwd\r\n");
        if (req.target == "/to-ftp") return answer(302, "", "Location: ftp://127.0.0.1/x\r\n");
        return answer(200, "final", "X-Final: yes\r\n");
    });
    hx::HttpClient client;
    const auto ok = roundTrip(client, {.url = server.url("/to-http")});
    EXPECT_TRUE(ok.succeeded) << ok.errorText;
    EXPECT_EQ(ok.body, "final");
    EXPECT_EQ(headerValue(ok.headers, "Location"), "");  // only the final answer's headers
    EXPECT_EQ(headerValue(ok.headers, "X-Final"), "yes");
    for (const char* path : {"/to-file", "/to-ftp"}) {
        const auto r = roundTrip(client, {.url = server.url(path)});
        SCOPED_TRACE(path);
        EXPECT_FALSE(r.succeeded);
        // The text tells a refusal by the client's own rule from an attempt that was made and
        // failed.
        EXPECT_NE(r.errorText.find("redirect refused"), std::string::npos) << r.errorText;  // refused, not tried
    }
}

TEST(HttpClient, RedirectsStayOnTheirHostAndNeverLeaveHttps) {
    // Scheme and host decide, while the port may change: https on a.org may go to port 8443, but
    // not back to http. Hosts are compared whole and without regard to case, so a longer name that
    // merely starts with a.org is a different host.
    const struct {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"http://a.org/x", "http://a.org/y", true},
        {"http://a.org/x", "https://A.ORG/y", true},
        {"https://a.org/x", "https://a.org:8443/y", true},
        {"https://a.org/x", "http://a.org/y", false},
        {"http://a.org/x", "http://b.org/y", false},
        {"http://a.org/x", "http://a.org.evil.example/y", false},
        {"http://a.org/x", "ftp://a.org/y", false},
        // The URL's reading: user part, port and IPv6 brackets are not the host; odd hosts are none.
        {"http://a.org/x", "HTTPS://user:pw@a.org/y", true},
        {"http://a.org/x", "http://a.org@b.org/y", false},
        {"http://[::1]:8080/x", "https://[::1]/y", true},
        {"http://a.org/x", "http://a.org\\@b.org/y", false},
        {"http://a.org/x", "http:///y", false},
        {"a.org/x", "http://a.org/y", false},
        {"http://a.org/x", "http://a org/y", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hx::HttpClient::redirectAllowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;

    LoopbackServer server([](const SeenRequest& req) {
        if (req.target == "/elsewhere") return answer(302, "", "Location: http://localhost:1/final\r\n");
        return answer(200, "final");
    });
    hx::HttpClient client;
    const auto r = roundTrip(client, {.url = server.url("/elsewhere")});
    EXPECT_FALSE(r.succeeded);
    EXPECT_NE(r.errorText.find("redirect refused"), std::string::npos) << r.errorText;
    EXPECT_EQ(server.seen().size(), 1u);
}

TEST(HttpClient, RequestsThatCannotBeSentSafelyFailWithoutTraffic) {
    LoopbackServer server([](const SeenRequest&) { return answer(200, "x"); });
    struct Case {
        hx::HttpRequest request;
        const char* error;  // part of the error text
    };
    // A line break inside a header value would start a second header, a colon in a name would end
    // that name early, and spaces or parentheses are not allowed in names. A space in the URL is
    // reported under "control character" as well.
    const Case cases[] = {
        {{.url = ""}, "empty URL"},
        {{.url = "file:///etc/passwd"}, "not supported or disabled"},
        {{.url = "ftp://127.0.0.1/"}, "not supported or disabled"},
        {{.url = server.url("/a b")}, "control character"},
        {{.url = server.url("/"), .headers = {{"X-Evil", "1\r\nX-Injected: 2"}}}, "bad request header"},
        {{.url = server.url("/"), .headers = {{"X-Bad:Name", "1"}}}, "bad request header"},
        {{.url = server.url("/"), .headers = {{"X Bad(Name)", "1"}}}, "bad request header"},
    };
    hx::HttpClient client;
    for (const auto& c : cases) {
        const auto r = roundTrip(client, c.request);
        SCOPED_TRACE(c.request.url);
        EXPECT_FALSE(r.succeeded);
        EXPECT_NE(r.errorText.find(c.error), std::string::npos) << r.errorText;
    }
    // Checked once after all the cases: not even those with this server's own address reached it,
    // so they were rejected before a request was sent.
    EXPECT_TRUE(server.seen().empty());
}

}  // namespace
