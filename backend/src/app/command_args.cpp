/*
 * Turns a command's IPC body into typed arguments and the refusals the page sees. The constructor
 * reads the body once and records one outcome: a bytes body, a parsed top-level object, or the
 * top-level key whose value the reader could not finish. `string` and `int64` both go through
 * `lookup`, which reports those outcomes in a fixed order before looking at the asked key. Every
 * refusal shares one wording from `refusal`, and type mismatches are worded by
 * `describe_json_value`.
 */
#include "app/command_args.hpp"

#include <limits>
#include <string_view>

#include "text/json_repair.hpp"

namespace vantrel {

namespace {

// The reader's message without its "[json.exception.parse_error.101] " tag.
std::string reader_words(const Json::exception& error) {
    const std::string_view what = error.what();
    const std::size_t tag_end = what.starts_with('[') ? what.find("] ") : std::string_view::npos;
    return std::string(tag_end == std::string_view::npos ? what : what.substr(tag_end + 2));
}

}  // namespace

CommandArgs::CommandArgs(std::string command, const InvokeBody& body) : command_(std::move(command)) {
    // A bytes body is never parsed; every later lookup refuses it under the asked key.
    if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&body.content)) {
        (void)bytes;
        raw_bytes_ = true;
        return;
    }
    // Texts are taken as the case data is: what cannot be read becomes U+FFFD.
    const std::string text = json_with_bad_text_replaced(std::get<std::string>(body.content));
    // The top-level key whose value is being read, so that a text that still
    // breaks off is refused under that key.
    std::optional<std::string> reading;
    // Runs on every parse event. Depth 1 holds the top-level keys and their values. A key event
    // records the key, and a finished top-level value clears it, so a throw inside a value leaves
    // `reading` set to its key. Returning true keeps every element in the parsed result.
    const auto track = [&reading](int depth, Json::parse_event_t event, Json& parsed) {
        if (depth != 1) return true;
        if (event == Json::parse_event_t::key) {
            reading = parsed.get<std::string>();
        } else if (event == Json::parse_event_t::value || event == Json::parse_event_t::object_end ||
                   event == Json::parse_event_t::array_end) {
            reading.reset();
        }
        return true;
    };
    try {
        // Parsed from the text itself: 7 and 7.0 must stay distinguishable.
        Json parsed = Json::parse(text, track);
        // A body that parses to an array, number or string leaves `object_` empty, so every key is
        // refused as missing.
        if (parsed.is_object()) object_ = std::move(parsed);
    } catch (const Json::exception& unreadable) {
        // A break outside any top-level value leaves `reading` empty: no bad value is recorded and
        // every key is refused as missing.
        if (reading) bad_value_ = BadValue{*reading, reader_words(unreadable)};
    }
}

Error CommandArgs::refusal(const std::string& key, const std::string& description) const {
    return Error("invalid args `" + key + "` for command `" + command_ + "`: " + description);
}

Result<const Json*> CommandArgs::lookup(const std::string& key) const {
    if (raw_bytes_) {
        return refusal(key, "command " + command_ + " expected a value for key " + key +
                                " but the IPC call used a bytes payload");
    }
    // Order of refusals: bytes body first, then a broken value reported under its own key rather
    // than the asked one, then a missing key.
    if (bad_value_) return refusal(bad_value_->key, bad_value_->description);
    if (!object_) return refusal(key, "command " + command_ + " missing required key " + key);
    auto it = object_->find(key);
    if (it == object_->end()) return refusal(key, "command " + command_ + " missing required key " + key);
    // Points into `object_`, so it is valid only while this CommandArgs lives.
    return &*it;
}

std::string describe_json_value(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
        case Json::value_t::number_integer:
        // Signed and unsigned integers are worded alike, so the page never sees how the reader
        // stored the number.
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
    // The reader stores non-negative integers as unsigned, so they take the next branch.
    // 9223372036854775807 is accepted there, 9223372036854775808 is refused as an invalid value,
    // and 7.0 is refused as an invalid type.
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return static_cast<std::int64_t>(n);
        return refusal(key, "invalid value: integer `" + value.dump() + "`" + expected);
    }
    return refusal(key, "invalid type: " + describe_json_value(value) + expected);
}

}  // namespace vantrel
