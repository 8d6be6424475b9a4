// The HTTP client's transport-free rules: request checks and the redirect rule.
//
// Why the URL is read here and not by libcurl: the browser's backend has no
// libcurl, and both must judge a redirect alike. Only absolute URLs come here
// (libcurl resolves a relative Location first), so the reading is the plain
// "scheme://[user@]host[:port]" form; anything unusual (a backslash before
// the path, which browsers read as a slash, or a host with other characters
// than a name or an address has) makes it no host at all, and a redirect to
// it is refused.
// The client's members that do not touch the transport are here too, so that
// both backends have them once.

#include "http_rules.h"

#include "engine/main_queue.h"  // Required for: handing completions to the main thread

#include <algorithm>    // Required for: std::all_of
#include <cctype>       // Required for: std::isalnum, std::tolower
#include <string_view>  // Required for: std::string_view

namespace hx {
namespace {

constexpr double kDefaultTimeoutSeconds = 10;

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isSchemeChar(unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }

bool isHostChar(unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == '~' || c == '%' || c == ':';
}

// RFC 9110 token characters: what a header name may hold.
bool isTokenChar(unsigned char c) {
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool hasControlBreak(const std::string& s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

}  // namespace

std::string httpRequestFault(const HttpRequest& r) {
    if (r.url.empty()) return "empty URL";
    for (unsigned char c : r.url)
        if (c <= 0x20 || c == 0x7f) return "URL holds a space or a control character";
    for (const auto& [name, value] : r.headers) {
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](char c) { return isTokenChar(static_cast<unsigned char>(c)); }) ||
            hasControlBreak(value))
            return "bad request header \"" + name.substr(0, 40) + "\"";
    }
    return "";
}

std::string_view httpTrim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

bool httpHeaderField(std::string_view line, std::string& name, std::string& value) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    name = httpTrim(line.substr(0, colon));
    value = httpTrim(line.substr(colon + 1));
    return true;
}

long httpTimeoutMs(double seconds) {
    const double s = seconds > 0 ? seconds : kDefaultTimeoutSeconds;
    return static_cast<long>(s * 1000.0 + 0.5);
}

bool httpSchemeAndHost(const std::string& url, std::string& scheme, std::string& host) {
    scheme.clear();
    host.clear();
    const size_t colon = url.find("://");
    if (colon == std::string::npos || colon == 0 || !std::all_of(url.begin(), url.begin() + static_cast<long>(colon), [](char c) {
            return isSchemeChar(static_cast<unsigned char>(c));
        }))
        return false;
    std::string_view authority = std::string_view(url).substr(colon + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (authority.find('\\') != std::string_view::npos) return false;
    const size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view name = authority;
    if (name.starts_with('[')) {
        const size_t close = name.find(']');
        if (close == std::string_view::npos) return false;
        name = name.substr(1, close - 1);
    } else {
        name = name.substr(0, name.find(':'));
    }
    if (name.empty() ||
        !std::all_of(name.begin(), name.end(), [](char c) { return isHostChar(static_cast<unsigned char>(c)); }))
        return false;
    scheme = lower(std::string_view(url).substr(0, colon));
    host = lower(name);
    return true;
}

// The answer decides what the game does (ads, promotions): a redirect may
// move to another path or to https on the same host, never to another host
// and never from https down to http.
bool HttpClient::redirectAllowed(const std::string& from, const std::string& to) {
    std::string fromScheme, fromHost, toScheme, toHost;
    if (!httpSchemeAndHost(from, fromScheme, fromHost) || !httpSchemeAndHost(to, toScheme, toHost)) return false;
    if (toHost != fromHost) return false;
    if (toScheme != "http" && toScheme != "https") return false;
    return !(fromScheme == "https" && toScheme == "http");
}

// [SECTION] The client's members both backends share
HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient(HttpClientConfig config) : config_(std::move(config)) {
    MainQueue::instance();  // built first, so it outlives the process-wide client and its last cancellations
}

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::complete(Job& job, HttpResponse response) {
    MainQueue::instance().post([callback = std::move(job.callback), r = std::move(response)] {
        if (callback) callback(r);
    });
}

}  // namespace hx
