/*
 * Turns a time point into UTC RFC 3339 text. The time is split into whole seconds and leftover
 * nanoseconds, gmtime_r gives the calendar fields, and append_digits writes each one zero-filled
 * to its width.
 */
#include "notes/note_timestamp.hpp"

#include <charconv>
#include <cstdint>
#include <ctime>


namespace vantrel {
namespace {

// Appends value zero-filled on the left to width digits.
void append_digits(std::string& out, std::int64_t value, int width) {
    // 24 bytes hold any 64-bit value in decimal: up to 19 digits and a sign.
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    // Shorter values are padded but longer ones are not cut: year 10000 writes five digits.
    for (int pad = width - static_cast<int>(end - digits); pad > 0; --pad) out += '0';
    out.append(digits, end);
}

}  // namespace

Result<std::string> format_note_timestamp(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto since_epoch = duration_cast<nanoseconds>(when.time_since_epoch());
    if (since_epoch.count() < 0) return Error("The system clock is set before 1970; the note was not stored.");
    const auto seconds_part = duration_cast<seconds>(since_epoch);
    const auto nanos = (since_epoch - seconds_part).count();

    const std::time_t secs = static_cast<std::time_t>(seconds_part.count());
    std::tm utc{};
    if (gmtime_r(&secs, &utc) == nullptr) return Error("The system clock reads a time that cannot be written.");

    std::string out;
    out.reserve(35);
    append_digits(out, utc.tm_year + 1900LL, 4);
    out += '-';
    append_digits(out, utc.tm_mon + 1, 2);
    out += '-';
    append_digits(out, utc.tm_mday, 2);
    out += 'T';
    append_digits(out, utc.tm_hour, 2);
    out += ':';
    append_digits(out, utc.tm_min, 2);
    out += ':';
    append_digits(out, utc.tm_sec, 2);
    if (nanos != 0) {
        out += '.';
        // Examples: 250000000 ns gives ".250", 2000 ns gives ".000002", and 1500 ns gives
        // ".000001500".
        if (nanos % 1'000'000 == 0) append_digits(out, nanos / 1'000'000, 3);
        else if (nanos % 1'000 == 0) append_digits(out, nanos / 1'000, 6);
        else append_digits(out, nanos, 9);
    }
    out += "+00:00";
    return out;
}

}  // namespace vantrel
