// A heartbeat server for the tests: HTTP/1.1 on 127.0.0.1 (an ephemeral
// port), one request per connection, answered by a handler with key=value
// lines (or a broken answer). It records every request it read, with the form
// fields of the body decoded (percent escapes undone, UTF-8 as sent).
//
// Started by the test that needs it, stopped (within ~20 ms) when destroyed.
// The handler runs on the server's thread; requests() may be read from any.
//
//   hbtest::HeartBeatServer server([](const auto&) { return hbtest::lines({{"server_ad", "true"}}); });
//   platform_settingsOverride({.heartbeatUrl = server.url()});
#pragma once

#include <atomic>      // Required for: the stop flag
#include <functional>  // Required for: std::function (the handler)
#include <mutex>       // Required for: guarding the recorded requests
#include <string>      // Required for: std::string
#include <thread>      // Required for: the server thread
#include <utility>     // Required for: std::pair
#include <vector>      // Required for: std::vector

#include "http_request.h"  // Required for: testsupport::HttpRequest (the base)

namespace hbtest {

// One request as the server read it.
struct HeartBeatRequest : testsupport::HttpRequest {
    std::vector<std::pair<std::string, std::string>> fields;  // the body's name=value pairs, decoded, in body order
};

// What the server sends back.
struct HeartBeatReply {
    int status = 200;     // HTTP status
    std::string body{};   // answer body
    bool broken = false;  // true: send bytes that are no HTTP answer, then close
};

HeartBeatReply lines(const std::vector<std::pair<std::string, std::string>>& fields);  // "key=value\n" per field, status 200
std::string formDecode(const std::string& text);                                       // "%XX" -> byte, "+" -> space

class HeartBeatServer {
public:
    using Handler = std::function<HeartBeatReply(const HeartBeatRequest&)>;

    explicit HeartBeatServer(Handler handler);  // listens at once (a test failure when it cannot)
    ~HeartBeatServer();
    HeartBeatServer(const HeartBeatServer&) = delete;
    HeartBeatServer& operator=(const HeartBeatServer&) = delete;

    std::string url() const;                         // "http://127.0.0.1:<port>/hb"
    std::vector<HeartBeatRequest> requests() const;  // oldest first
    size_t requestCount() const;

private:
    void loop();
    void serve(int client);
    bool readRequest(int client, HeartBeatRequest& request);

    Handler handler_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<HeartBeatRequest> requests_;
};

}  // namespace hbtest
