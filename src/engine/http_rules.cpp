// The HTTP client's transport-free rules: request checks and the redirect rule.
//
// Why the URL is read here and not by libcurl: the browser's backend has no
// libcurl, and both must judge a redirect alike. Only absolute URLs come here
// (libcurl resolves a relative Location first), so the reading is the plain
// "scheme://[user@]host[:port]" form; anything unusual (a backslash before
// the path, which browsers read as a slash, or a host with other characters
// than a name or an address has) makes it no host at all, and a redirect to
// it is refused.

#include "http_rules.h"

#include <algorithm>    // Required for: std::all_of
#include <cctype>       // Required for: std::isalnum, std::tolower
#include <string_view>  // Required for: std::string_view

namespace hx {
namespace {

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

}  // namespace hx
