// The request reader of the tests' loopback HTTP servers: one request from a
// connected socket, the headers and then Content-Length bytes of body.
#pragma once

#include <poll.h>        // Required for: poll (a bounded wait for bytes)
#include <sys/socket.h>  // Required for: recv

#include <atomic>   // Required for: the server's stop flag
#include <cctype>   // Required for: std::tolower
#include <chrono>   // Required for: the 2 s bound
#include <cstdlib>  // Required for: std::strtoul
#include <string>   // Required for: std::string

namespace testsupport {

struct HttpRequest {
    std::string method;   // "GET", "POST"
    std::string target;   // "/hb"
    std::string headers;  // the raw header block, lower-cased
    std::string body;     // as sent
};

// false when the request is cut short: the peer closed, 2 s passed, or the
// server is stopping.
inline bool readHttpRequest(int client, const std::atomic<bool>& stop, HttpRequest& request) {
    using namespace std::chrono_literals;
    std::string data;
    size_t headerEnd = std::string::npos, need = 0;
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < deadline && !stop) {
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + need) break;
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        data.append(buffer, static_cast<size_t>(n));
        if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
            request.headers = data.substr(0, headerEnd);
            for (char& c : request.headers) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const size_t at = request.headers.find("content-length:");
            if (at != std::string::npos) need = std::strtoul(request.headers.c_str() + at + 15, nullptr, 10);
        }
    }
    if (headerEnd == std::string::npos || data.size() < headerEnd + 4 + need) return false;
    const size_t sp1 = data.find(' ');
    const size_t sp2 = data.find(' ', sp1 + 1);
    request.method = data.substr(0, sp1);
    request.target = data.substr(sp1 + 1, sp2 - sp1 - 1);
    request.body = data.substr(headerEnd + 4, need);
    return true;
}

}  // namespace testsupport
