/*
 * Parses the text as a URL and refuses any scheme other than http and https. Only the
 * re-serialized href is passed to the launcher, never the raw input text.
 */
#include "app/external_url.hpp"

namespace vantrel {

Result<platform::url::Url> validate_external_url(std::string_view text) {
    auto parsed = platform::url::parse(text);
    if (!parsed) return Error("Invalid URL.");
    if (parsed->scheme != "http" && parsed->scheme != "https") return Error("Only http and https URLs can be opened.");
    return std::move(*parsed);
}

Result<void> open_external_url(std::string_view url, const LaunchFn& launch) {
    auto checked = validate_external_url(url);
    if (!checked) return std::move(checked).error();
    return launch(checked->href());
}

}  // namespace vantrel
