#pragma once
// A blocking HTTP GET of a small text page with a time-out, for the platform bridge.
#include <cstddef>
#include <optional>
#include <string>

namespace Game::GlobalComponent {

struct HttpTextResult {
    std::optional<std::string> body;  // the body of a 2xx answer; nothing on any failure
    std::string error;                // why there is no body
};

// http and https only; redirects followed a few times; a body larger than maxBytes fails.
HttpTextResult HttpGetText(const std::string& url, double timeoutSeconds, size_t maxBytes = 1 << 20);

// Text in the gb2312 code page (read as its GB18030 superset) as UTF-8; nothing when it
// holds bytes that are no text of that code page.
std::optional<std::string> Gb2312ToUtf8(const std::string& text);

}  // namespace Game::GlobalComponent
