#pragma once
// A small .env reader: KEY=VALUE lines, blank lines, # comments, an optional
// "export " in front, values optionally in single or double quotes.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.hpp"

namespace vantrel {

using EnvPair = std::pair<std::string, std::string>;

// Parses one line; none for a blank or comment line.
Result<std::optional<EnvPair>> parse_env_line(std::string_view line);

// Reads the file and sets each pair as a process environment variable,
// replacing earlier values. Pairs before a bad line stay set.
Result<void> load_env_file(const std::string& path);

}  // namespace vantrel
