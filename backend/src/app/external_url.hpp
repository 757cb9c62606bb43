#pragma once
// The check and the hand-off behind the open_external_url command.
#include <functional>
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "platform/browser.hpp"
#include "platform/url/url.hpp"

namespace vantrel {

// Only absolute http and https URLs pass. The error's text is the refusal
// ("Invalid URL." or "Only http and https URLs can be opened.").
Result<platform::url::Url> validate_external_url(std::string_view text);

using LaunchFn = std::function<Result<void>(const std::string& serialized_url)>;

// Checks the text and hands the serialized URL to the launcher. The error's
// outermost message is the text the page receives.
Result<void> open_external_url(std::string_view url, const LaunchFn& launch = platform::launch_default_browser);

}  // namespace vantrel
