// The tests' heartbeat server (heartbeat_server.h).
#include "heartbeat_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace hbtest {

namespace {

// Returns -1 for a character that is no hex digit, which lets formDecode test a digit with >= 0.
// Both cases are accepted: 'E' and 'e' give 14.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Splits on the raw '&' and '=' before decoding, so an escaped %26 or %3D stays inside its value.
// A piece without '=' becomes a name with an empty value: "a=1&b" gives {a, 1} and {b, ""}. An
// empty body gives no fields.
std::vector<std::pair<std::string, std::string>> splitForm(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> fields;
    size_t at = 0;
    while (at < body.size()) {
        size_t end = body.find('&', at);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(at, end - at);
        const size_t eq = pair.find('=');
        fields.emplace_back(formDecode(pair.substr(0, eq)), eq == std::string::npos ? "" : formDecode(pair.substr(eq + 1)));
        at = end + 1;
    }
    return fields;
}

}  // namespace

// Keeps the order of the fields and escapes nothing, so a line break inside a value would start
// another answer line. No fields give an empty body, still with status 200.
HeartBeatReply lines(const std::vector<std::pair<std::string, std::string>>& fields) {
    HeartBeatReply reply;
    for (const auto& [name, value] : fields) reply.body += name + "=" + value + "\n";
    return reply;
}

std::string formDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape needs two hex digits after the '%'; "%E6" becomes the single byte 0xE6. A cut
        // or malformed one such as "%4" passes through unchanged.
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) << 4 | hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

HeartBeatServer::HeartBeatServer(Handler handler) : handler_(std::move(handler)) {
    ::setenv("NO_PROXY", "*", 1);  // loopback traffic never goes through a proxy of the environment
    ::setenv("no_proxy", "*", 1);
    // The zeroed address leaves the port at 0, so the kernel picks a free one and getsockname
    // reads it back for url().
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 8) != 0) {
        ADD_FAILURE() << "the heartbeat server cannot listen on 127.0.0.1";
        return;
    }
    socklen_t length = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &length);
    port_ = ntohs(addr.sin_port);
    // The thread starts last, when the socket is listening and port_ is set. After a failed bind
    // it never starts, which is why the destructor tests joinable().
    thread_ = std::thread([this] { loop(); });
}

HeartBeatServer::~HeartBeatServer() {
    // The flag must be set before the join, or loop() would not end. The socket is closed only
    // after the join, so the thread never polls a closed descriptor.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
}

std::string HeartBeatServer::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/hb"; }

std::vector<HeartBeatRequest> HeartBeatServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

size_t HeartBeatServer::requestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

void HeartBeatServer::loop() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 20 ms limit bounds how long an idle server takes to notice stop_. Connections are
        // served one after another on this thread.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int client = ::accept(listenFd_, nullptr, nullptr);
        if (client >= 0) serve(client);
    }
}

void HeartBeatServer::serve(int client) {
    HeartBeatRequest request;
    if (readRequest(client, request)) {
        {
            // The request is recorded before the handler runs, so a client that has its answer can
            // already find it in requests(). The lock ends before the handler call, so a handler
            // may itself call requests() without a deadlock.
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
        }
        const HeartBeatReply reply = handler_(request);
        const std::string raw = reply.broken
                                    ? std::string("SSH-2.0-not-http\r\n\r\n")
                                    : "HTTP/1.1 " + std::to_string(reply.status) +
                                          " X\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                                          std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
        size_t sent = 0;
        while (sent < raw.size()) {
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
            // peer into an error return instead of a SIGPIPE that would end the test process.
            const ssize_t n = ::send(client, raw.data() + sent, raw.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        ::shutdown(client, SHUT_WR);
    }
    ::close(client);
}

// Headers, then Content-Length bytes of body, within 2 s; the body's fields decoded.
bool HeartBeatServer::readRequest(int client, HeartBeatRequest& request) {
    if (!testsupport::readHttpRequest(client, stop_, request)) return false;
    request.fields = splitForm(request.body);
    return true;
}

}  // namespace hbtest
