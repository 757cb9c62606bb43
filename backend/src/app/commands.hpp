#pragma once
// The ten commands the page calls: each entry takes its arguments through the
// call, runs the subsystem's function and answers the JSON text of its result.
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/router.hpp"
#include "core/error.hpp"

namespace vantrel {

using CommandBody = Result<std::string> (*)(CommandCall& call);

// Keyed by the names the page calls.
const std::unordered_map<std::string_view, CommandBody>& command_table();

}  // namespace vantrel
