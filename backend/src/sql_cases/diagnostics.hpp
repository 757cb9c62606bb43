#pragma once
// Diagnostic lines on standard error, "[maxient-sql] " + text + "\n", each
// written with one write so lines of concurrent loads never interleave.
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace vantrel {

void write_diagnostic_line(std::string_view text);

// An error with its causes: the message, then (when there are causes) a blank
// line, "Caused by:" and one indented line per cause, numbered when several.
std::string error_full_text(const Error& error);

}  // namespace vantrel
