#pragma once
// Reading the optional milestones table on the case load's connection.
#include <string>
#include <vector>

#include "core/error.hpp"
#include "platform/tds/client.hpp"
#include "sql_cases/milestones.hpp"

namespace vantrel {

// Column names in ordinal order, as listed; a missing table lists none.
Result<std::vector<std::string>> table_columns(platform::Connection& connection, const std::string& schema,
                                               const std::string& table);
// Never fails: a failure is written as one diagnostic line and gives an empty map.
MilestoneMap load_milestones(platform::Connection& connection);

}  // namespace vantrel
