// The HTTP client's rules that do not depend on the transport, shared by the
// libcurl backend (http_client.cpp) and the browser's (http_client_web.cpp):
// which requests may be sent and which redirects may be taken
// (HttpClient::redirectAllowed, defined with them). Internal to the engine
// library; pure functions, any thread.
#pragma once

#include <string>  // Required for: std::string

#include "engine/http_client.h"  // Required for: HttpRequest

namespace hx {

std::string httpRequestFault(const HttpRequest& request);  // why the request cannot be sent as it is (empty URL, blank or control byte in it, a header name that is no HTTP token, CR, LF or NUL in a value); "" when it can
bool httpSchemeAndHost(const std::string& url, std::string& scheme, std::string& host);  // lower-cased scheme and host of an absolute "scheme://host..." URL (user part, port and IPv6 brackets left out); false, both "", when it has none or its host holds anything but letters, digits and ".-_~%:"

}  // namespace hx
