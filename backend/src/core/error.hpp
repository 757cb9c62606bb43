#pragma once
// Errors carry a chain of context messages, outermost first. The command
// boundary shows only the outermost; diagnostic lines may show the chain.
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vantrel {

class Error {
public:
    explicit Error(std::string message) { messages_.push_back(std::move(message)); }

    // Wraps this error in an outer message ("Unable to log in..." around the cause).
    Error context(std::string outer) && {
        messages_.insert(messages_.begin(), std::move(outer));
        return std::move(*this);
    }
    Error context(std::string outer) const& {
        Error copy = *this;
        return std::move(copy).context(std::move(outer));
    }

    const std::string& outermost() const { return messages_.front(); }
    const std::vector<std::string>& chain() const { return messages_; }

    // "outer: cause: root cause"
    std::string chain_text() const {
        std::string text;
        for (const auto& message : messages_) {
            if (!text.empty()) text += ": ";
            text += message;
        }
        return text;
    }

private:
    std::vector<std::string> messages_;
};

// A value or an Error. Small stand-in for std::expected, which g++ 12 lacks in C++20.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : data_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : data_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(data_); }
    const T& value() const& { return std::get<0>(data_); }
    T&& value() && { return std::get<0>(std::move(data_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }

    Error& error() & { return std::get<1>(data_); }
    const Error& error() const& { return std::get<1>(data_); }
    Error&& error() && { return std::get<1>(std::move(data_)); }

    Result context(std::string outer) && {
        if (ok()) return std::move(*this);
        return Result(std::move(*this).error().context(std::move(outer)));
    }

private:
    std::variant<T, Error> data_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const& { return error_; }
    Error&& error() && { return std::move(error_); }

    Result context(std::string outer) && {
        if (ok()) return std::move(*this);
        return Result(std::move(error_).context(std::move(outer)));
    }

private:
    Error error_{""};
    bool failed_ = false;
};

inline Result<void> success() { return {}; }

// A failure that ends the current task only (a poisoned lock, a broken
// invariant). The task runner writes it to standard error and rejects the call.
class FatalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vantrel
