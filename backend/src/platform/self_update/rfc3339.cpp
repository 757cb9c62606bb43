/*
 * Checks text against the RFC 3339 date-time grammar by walking it once with a forward-only Cursor
 * and failing at the first piece that does not fit. Each Cursor step reads one grammar piece at
 * the current position and reports whether it matched, so the checks in is_rfc3339_date_time must
 * run in the grammar's order: date, separator, time, optional fraction, then the zone.
 */
#include "platform/self_update/rfc3339.hpp"

#include <cstddef>

namespace vantrel::platform::self_update {
namespace {

class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    // Reads exactly `digits` characters as one decimal number. The range is tested only after the
    // position has moved past the digits, so a month of "13" is consumed and still fails.
    bool number(std::size_t digits, int min, int max, int* out = nullptr) {
        if (text_.size() - position_ < digits) return false;
        int value = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            char c = text_[position_ + i];
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        position_ += digits;
        if (out) *out = value;
        return value >= min && value <= max;
    }

    // Like one_of, the position moves only on a match, which is what lets an optional piece such
    // as the '.' be probed without side effects.
    bool literal(char expected) { return one_of(std::string_view(&expected, 1)); }

    bool one_of(std::string_view choices) {
        if (position_ >= text_.size() || choices.find(text_[position_]) == std::string_view::npos) return false;
        ++position_;
        return true;
    }

    bool fraction() {
        std::size_t start = position_;
        while (position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9') ++position_;
        return position_ > start;
    }

    bool at_end() const { return position_ == text_.size(); }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

// The month must already lie in 1..12; the short-circuit in the caller keeps days[month - 1] in
// bounds. For example, 1900 is divisible by 100 but not by 400, so February has 28 days, while
// 2000 gets 29.
int days_in_month(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

bool is_rfc3339_date_time(std::string_view text) {
    Cursor cursor(text);
    int year = 0;
    int month = 0;
    int day = 0;
    if (!cursor.number(4, 0, 9999, &year) || !cursor.literal('-') || !cursor.number(2, 1, 12, &month) ||
        !cursor.literal('-') || !cursor.number(2, 1, 31, &day) || day > days_in_month(year, month)) {
        return false;
    }
    if (!cursor.one_of("Tt") || !cursor.number(2, 0, 23) || !cursor.literal(':') || !cursor.number(2, 0, 59) ||
        !cursor.literal(':') || !cursor.number(2, 0, 60)) {
        return false;
    }
    // When there is no '.', literal fails without moving, so the fraction is optional; a '.' must
    // be followed by at least one digit.
    if (cursor.literal('.') && !cursor.fraction()) return false;
    // After a 'Z' offset nothing may follow.
    if (cursor.one_of("Zz")) return cursor.at_end();
    if (!cursor.one_of("+-") || !cursor.number(2, 0, 23) || !cursor.literal(':') || !cursor.number(2, 0, 59)) {
        return false;
    }
    return cursor.at_end();
}

}  // namespace vantrel::platform::self_update
