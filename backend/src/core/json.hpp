#pragma once
#include <nlohmann/json.hpp>

namespace vantrel {
// Keys stay in the order they were written: every record's JSON form is ordered.
using Json = nlohmann::ordered_json;
}
