// The HTTP client's rules that do not depend on the transport, shared by the
// libcurl backend (http_client.cpp) and the browser's (http_client_web.cpp):
// which requests may be sent, how an answer's header lines read, time limits,
// and which redirects may be taken (HttpClient::redirectAllowed, defined with
// them, as are the client's members that do not touch the transport). Internal to the engine
// library; pure functions, any thread.
#pragma once

#include <string>       // Required for: std::string
#include <string_view>  // Required for: header lines

#include "engine/http_client.h"  // Required for: HttpRequest

namespace hx {

std::string httpRequestFault(const HttpRequest& request);  // why the request cannot be sent as it is (empty URL, blank or control byte in it, a header name that is no HTTP token, CR, LF or NUL in a value); "" when it can
std::string_view httpTrim(std::string_view s);  // without leading blanks and tabs, nor trailing blanks, tabs, CR and LF
bool httpHeaderField(std::string_view line, std::string& name, std::string& value);  // "Name: value" of an answer's header line, both trimmed; false for a line without a colon or a name (the status line, the blank end)
long httpTimeoutMs(double seconds);  // a request's time limit in milliseconds; <= 0 means the default 10 s
bool httpSchemeAndHost(const std::string& url, std::string& scheme, std::string& host);  // lower-cased scheme and host of an absolute "scheme://host..." URL (user part, port and IPv6 brackets left out); false, both "", when it has none or its host holds anything but letters, digits and ".-_~%:"

}  // namespace hx
