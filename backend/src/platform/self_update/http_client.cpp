/*
 * Runs one HTTPS GET through libcurl and streams the body to a handler supplied by the caller.
 * get() sets up an easy handle and points three callbacks at a Transfer on its own stack.
 * on_header tracks Content-Length, on_body checks the status before the first body piece and then
 * forwards pieces, and on_progress aborts once nothing has arrived for the idle limit. Each
 * callback records in Transfer why it stopped. After curl_easy_perform returns, get() reads those
 * flags in a fixed order to choose between a status code, a rethrown exception and an error.
 */
#include "platform/self_update/http_client.hpp"

#include <curl/curl.h>

#include <charconv>
#include <exception>
#include <memory>
#include <mutex>

namespace vantrel::platform::self_update {
namespace {

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

void initialise_curl_once() {
    static std::once_flag once;
    // Global initialisation runs once per process, however many threads call get().
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool is_success(long status) { return status >= 200 && status <= 299; }

bool equals_ignoring_case(std::string_view left, std::string_view right) {
    if (left.size() != right.size()) return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        // Lowering is ASCII-only and independent of locale, which is enough for header names.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(left[i]) != lower(right[i])) return false;
    }
    return true;
}

using Clock = std::chrono::steady_clock;

// Shared by the three callbacks and get() for one request; it must outlive curl_easy_perform,
// which is why it lives on get()'s stack.
struct Transfer {
    CURL* handle = nullptr;
    std::chrono::milliseconds idle_limit{};
    // Every header line and body piece resets this time, and on_progress measures silence from it.
    Clock::time_point last_data = Clock::now();
    bool went_silent = false;
    const BodyPieceHandler* on_piece = nullptr;
    std::optional<std::uint64_t> content_length;
    // Set when a non-2xx status stopped the transfer before its body; get() then returns that
    // status as an answer, not as an error.
    bool status_refused = false;
    bool body_started = false;
    std::exception_ptr failure;  // thrown by the handler; carried past libcurl's C frames
};

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    transfer.last_data = Clock::now();
    std::string_view line(data, size * count);
    // Each status line starts a new answer, so a Content-Length from a redirect is not carried
    // into the final answer.
    if (line.starts_with("HTTP/")) {
        transfer.content_length.reset();  // a new answer after a redirect or a 1xx
        return size * count;
    }
    std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && equals_ignoring_case(line.substr(0, colon), "content-length")) {
        // A header without a usable number clears the total. When several Content-Length headers
        // arrive, the last one wins.
        transfer.content_length = parse_content_length(line.substr(colon + 1));
    }
    return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    transfer.last_data = Clock::now();
    // The status is checked once, when the first body piece arrives, because by then the final
    // answer's headers are complete.
    if (!transfer.body_started) {
        transfer.body_started = true;
        long status = 0;
        curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
        if (!is_success(status)) {
            transfer.status_refused = true;
            // Returning a count other than the one given makes libcurl abort the transfer.
            return 0;
        }
    }
    try {
        if (!(*transfer.on_piece)(std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(data), size * count),
                                  transfer.content_length))
            return 0;
    } catch (...) {
        // Exceptions must not unwind through libcurl's C frames, so the exception is stored here
        // and rethrown by get() after curl_easy_perform returns.
        transfer.failure = std::current_exception();
        return 0;
    }
    return size * count;
}

// libcurl calls this about once a second even while nothing arrives.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    // A nonzero return aborts the transfer. For example, with a 30 s limit, the first call at
    // least 30 s after the last data stops the request.
    if (Clock::now() - transfer.last_data < transfer.idle_limit) return 0;
    transfer.went_silent = true;
    return 1;
}

std::string limit_text(std::chrono::milliseconds limit) {
    // 30000 ms prints as "30 s", and 1500 ms as "1500 ms".
    if (limit.count() % 1000 == 0) return std::to_string(limit.count() / 1000) + " s";
    return std::to_string(limit.count()) + " ms";
}

}  // namespace

// " +42\r\n" gives 42. "-1", "+", "12abc", blank text and numbers beyond 64 bits give no value.
std::optional<std::uint64_t> parse_content_length(std::string_view value) {
    std::size_t first = value.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::nullopt;
    value = value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
    // The text is not empty after trimming, so front() is valid here.
    if (value.front() == '+') value.remove_prefix(1);
    if (value.empty() || value.front() < '0' || value.front() > '9') return std::nullopt;
    std::uint64_t number = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // from_chars must consume the whole text and the number must fit in 64 bits.
    if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
    return number;
}

HttpClient::HttpClient(HttpClientOptions options) : options_(std::move(options)) {}

Result<long> HttpClient::get(const std::string& url, const std::string& accept, const BodyPieceHandler& on_piece) const {
    initialise_curl_once();
    std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle) return Error("Unable to start an HTTP request");
    std::string accept_header = "Accept: " + accept;
    std::unique_ptr<curl_slist, HeaderListDeleter> headers(curl_slist_append(nullptr, accept_header.c_str()));
    if (!headers) return Error("Unable to start an HTTP request");

    Transfer transfer;
    transfer.handle = handle.get();
    transfer.on_piece = &on_piece;
    transfer.idle_limit = options_.idle_limit;
    char error_text[CURL_ERROR_SIZE] = {};
    CURL* h = handle.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // Both the first request and every redirect are limited to https.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (options_.ca_file) curl_easy_setopt(h, CURLOPT_CAINFO, options_.ca_file->c_str());
    // NOSIGNAL stops libcurl from using signals for its timeouts, which matters when requests run
    // on several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, options_.user_agent.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    // The error buffer lives in this stack frame and must outlive curl_easy_perform.
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    // No limit on the whole request (a large package on a slow line takes
    // long); only on silence, the connection and TLS handshake included.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.idle_limit.count()));
    // Progress callbacks run only when progress reporting is on; without them the idle limit is
    // not enforced after connecting.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);

    CURLcode code = curl_easy_perform(h);
    // An exception from the handler takes precedence over every other outcome.
    if (transfer.failure) std::rethrow_exception(transfer.failure);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // A refused status is returned as the answer, even though libcurl reported a write error for
    // the abort.
    if (transfer.status_refused) return status;
    // Checked before the curl code, because the abort from on_progress also makes that code
    // non-OK.
    if (transfer.went_silent) {
        return Error("Request to " + url + " failed: the server sent nothing for " + limit_text(options_.idle_limit));
    }
    if (code != CURLE_OK) {
        // The libcurl error buffer holds the more specific text when it was filled; otherwise the
        // generic description of the code is used. A handler that returned false ends up here.
        std::string detail = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
        return Error("Request to " + url + " failed: " + detail);
    }
    // A non-2xx answer with an empty body never reaches on_body, so it is returned here as its
    // status.
    return status;
}

}  // namespace vantrel::platform::self_update
