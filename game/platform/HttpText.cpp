/*
 * Downloads a text page into memory and, separately, converts GB18030 bytes to UTF-8. HttpGetText
 * lends libcurl a Sink on its own stack; Write fills it and cuts the transfer off once the size
 * limit would be passed. The call returns only when the transfer has ended, so the caller waits on
 * the network.
 */
#include "game/platform/HttpText.h"

#include <iconv.h>

#include <cerrno>
#include <cmath>
#include <mutex>

#include <curl/curl.h>

namespace Game::GlobalComponent {

namespace {

struct Sink {
    std::string body;
    size_t maxBytes = 0;
    bool tooLarge = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    // Checked before appending, so the body never grows past maxBytes; exactly maxBytes still
    // fits.
    if (sink->body.size() + n > sink->maxBytes) {
        sink->tooLarge = true;
        return 0;  // stops the transfer
    }
    sink->body.append(data, n);
    return n;
}

}  // namespace

HttpTextResult HttpGetText(const std::string& url, double timeoutSeconds, size_t maxBytes) {
    static std::once_flag once;
    // The global set-up must run once before a handle is made, even when two threads make the
    // first calls.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    HttpTextResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "the HTTP client could not start";
        return result;
    }
    // 5.0 seconds becomes 5000; a zero, negative or non-finite time-out becomes 1 ms.
    const long timeoutMs = std::isfinite(timeoutSeconds) && timeoutSeconds > 0 ? long(timeoutSeconds * 1000) : 1;
    Sink sink;
    sink.maxBytes = maxBytes;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Makes a status of 400 or above fail the transfer instead of delivering the error page as the
    // body.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        result.body = std::move(sink.body);
    } else if (sink.tooLarge) {
        // libcurl itself would report only a write error here, so the flag supplies the real
        // reason.
        result.error = "the page is larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        result.error = curl_easy_strerror(code);
        long status = 0;
        if (code == CURLE_HTTP_RETURNED_ERROR && curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
            result.error += " (status " + std::to_string(status) + ")";
    }
    curl_easy_cleanup(curl);
    return result;
}

std::optional<std::string> Gb2312ToUtf8(const std::string& text) {
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == iconv_t(-1)) return std::nullopt;
    std::string out;
    out.resize(text.size() * 2 + 16);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* o = out.data();
    size_t outLeft = out.size();
    bool ok = true;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != size_t(-1)) continue;
        // E2BIG only means the output is full. Other errors mean invalid bytes or a character cut
        // off at the end, so the conversion is given up.
        if (errno != E2BIG) {
            ok = false;
            break;
        }
        const size_t used = size_t(o - out.data());
        out.resize(out.size() * 2);
        // Resizing may move the buffer, so o is rebuilt from the number of bytes already written.
        o = out.data() + used;
        outLeft = out.size() - used;
    }
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(size_t(o - out.data()));
    return out;
}

}  // namespace Game::GlobalComponent
