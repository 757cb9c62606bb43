#include "app/command_args.hpp"

#include <limits>

namespace vantrel {

CommandArgs::CommandArgs(std::string command, const InvokeBody& body) : command_(std::move(command)) {
    if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&body.content)) {
        (void)bytes;
        raw_bytes_ = true;
        return;
    }
    const auto& text = std::get<std::string>(body.content);
    // Parsed from the text itself: 7 and 7.0 must stay distinguishable.
    Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_object()) object_ = std::move(parsed);
}

Error CommandArgs::refusal(const std::string& key, const std::string& description) const {
    return Error("invalid args `" + key + "` for command `" + command_ + "`: " + description);
}

Result<const Json*> CommandArgs::lookup(const std::string& key) const {
    if (raw_bytes_) {
        return refusal(key, "command " + command_ + " expected a value for key " + key +
                                " but the IPC call used a bytes payload");
    }
    if (!object_) return refusal(key, "command " + command_ + " missing required key " + key);
    auto it = object_->find(key);
    if (it == object_->end()) return refusal(key, "command " + command_ + " missing required key " + key);
    return &*it;
}

std::string describe_json_value(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
        case Json::value_t::number_float: return "floating point `" + value.dump() + "`";
        case Json::value_t::string: return "string " + value.dump();
        case Json::value_t::array: return "sequence";
        case Json::value_t::object: return "map";
        default: return "value";
    }
}

Result<std::string> CommandArgs::string(const std::string& key) const {
    auto found = lookup(key);
    if (!found) return std::move(found).error();
    const Json& value = *found.value();
    if (!value.is_string()) return refusal(key, "invalid type: " + describe_json_value(value) + ", expected a string");
    return value.get<std::string>();
}

Result<std::int64_t> CommandArgs::int64(const std::string& key) const {
    auto found = lookup(key);
    if (!found) return std::move(found).error();
    const Json& value = *found.value();
    constexpr const char* expected = ", expected a signed 64-bit integer";
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return static_cast<std::int64_t>(n);
        return refusal(key, "invalid value: integer `" + value.dump() + "`" + expected);
    }
    return refusal(key, "invalid type: " + describe_json_value(value) + expected);
}

}  // namespace vantrel
