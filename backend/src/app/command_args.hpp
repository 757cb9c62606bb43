#pragma once
// Taking a command's page arguments from the raw JSON text the page sent,
// with the refusal texts the page sees for a missing, mistyped or unreadable key.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/error.hpp"
#include "core/json.hpp"

namespace vantrel {

// What the page sent: JSON text, or a body of raw bytes.
struct InvokeBody {
    std::variant<std::string, std::vector<std::uint8_t>> content;

    static InvokeBody json(std::string text) { return {std::move(text)}; }
    static InvokeBody bytes(std::vector<std::uint8_t> data) { return {std::move(data)}; }
};

class CommandArgs {
public:
    CommandArgs(std::string command, const InvokeBody& body);

    Result<std::string> string(const std::string& key) const;
    Result<std::int64_t> int64(const std::string& key) const;

private:
    Result<const Json*> lookup(const std::string& key) const;
    Error refusal(const std::string& key, const std::string& description) const;

    // A key whose value the reader could not take, and the reader's words.
    struct BadValue {
        std::string key;
        std::string description;
    };

    std::string command_;
    bool raw_bytes_ = false;
    std::optional<Json> object_;       // absent when the body is not a JSON object
    std::optional<BadValue> bad_value_;  // the text broke off there: no key of it is taken
};

// The reader's wording of a mismatch, e.g. "invalid type: floating point `7.0`, expected a string".
std::string describe_json_value(const Json& value);

}  // namespace vantrel
