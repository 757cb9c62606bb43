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

struct Command {
    CommandBody body;
    // Waits on a remote peer for as long as it takes (the SQL Server, the
    // update feed), so it runs on the pool for blocking work.
    bool waits_on_network = false;
};

// Keyed by the names the page calls.
const std::unordered_map<std::string_view, Command>& command_table();

}  // namespace vantrel
