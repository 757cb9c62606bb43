/*
 * Decides whether text is an absolute URL with a non-empty host by letting libcurl's URL parser
 * read it, and gets its scheme from the parsed handle. Handle and returned strings are owned by
 * unique_ptrs whose deleters call libcurl's matching cleanup functions, so every early return
 * releases them.
 */
#include "platform/self_update/url_check.hpp"

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string_view>

namespace vantrel::platform::self_update {
namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

struct CurlTextDeleter {
    void operator()(char* text) const { curl_free(text); }
};

std::optional<std::string> scheme_of(const std::string& text) {
    // Text with any space, tab or line break is refused before parsing, whatever the parser would
    // make of it.
    if (text.find_first_of(" \t\r\n") != std::string::npos) return std::nullopt;
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url) return std::nullopt;
    // Without CURLU_NON_SUPPORT_SCHEME the parser refuses schemes it cannot fetch.
    if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    char* raw_host = nullptr;
    if (curl_url_get(url.get(), CURLUPART_HOST, &raw_host, 0) != CURLUE_OK) return std::nullopt;
    std::unique_ptr<char, CurlTextDeleter> host(raw_host);
    // A URL that parses but has an empty host is refused.
    if (std::string_view(host.get()).empty()) return std::nullopt;
    char* raw_scheme = nullptr;
    if (curl_url_get(url.get(), CURLUPART_SCHEME, &raw_scheme, 0) != CURLUE_OK) return std::nullopt;
    std::unique_ptr<char, CurlTextDeleter> scheme(raw_scheme);
    return std::string(scheme.get());
}

}  // namespace

bool is_valid_url(const std::string& text) { return scheme_of(text).has_value(); }

// The scheme must equal "https" exactly.
bool is_https_url(const std::string& text) {
    auto scheme = scheme_of(text);
    return scheme && *scheme == "https";
}

}  // namespace vantrel::platform::self_update
