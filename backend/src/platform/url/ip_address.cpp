// IPv4 (with the decimal, octal and hexadecimal number forms) and IPv6.
#include <cstdint>
#include <vector>

#include "platform/url/host.hpp"

namespace vantrel::platform::url {
namespace {

// Parsed numbers saturate here. Anything above 2^32 already fails the limits in parse_ipv4, and
// the cap keeps value * 16 far below 64-bit overflow.
constexpr std::uint64_t kTooLarge = std::uint64_t{1} << 40;  // anything past 2^32 fails the same way

// Always returns at least one part: "" gives one empty part, and "1.2." gives "1", "2", "".
std::vector<std::string_view> split_on_dots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t dot; (dot = text.find('.', start)) != text.npos; start = dot + 1)
        parts.push_back(text.substr(start, dot - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Returns -1 for a non-digit or a digit too large for the radix: '8' in radix 8 gives 8, which is
// not below 8, so -1; 'a' in radix 10 is refused the same way.
int digit_value(char c, int radix) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < radix ? value : -1;
}

// The IPv4 number parser; values are capped, so a huge number stays huge.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
    // An empty part fails, so "1..2" is refused by parse_ipv4.
    if (input.empty()) return std::nullopt;
    int radix = 10;
    // A "0x" prefix means hex, and "0x" alone leaves nothing to read and gives 0. A leading "0"
    // with more digits means octal, so "010" is 8; a single "0" stays decimal.
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        radix = 16;
        input.remove_prefix(2);
    } else if (input.size() >= 2 && input[0] == '0') {
        radix = 8;
        input.remove_prefix(1);
    }
    std::uint64_t value = 0;
    for (const char c : input) {
        const int digit = digit_value(c, radix);
        if (digit < 0) return std::nullopt;
        value = value * radix + digit;
        // Saturation stops a very long number from wrapping round to a small, valid-looking value.
        if (value > kTooLarge) value = kTooLarge;
    }
    return value;
}

bool is_ascii_hex(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

// Looks only at the last label, dropping one trailing empty label: "1.2.3.4." checks "4". A domain
// that is just "" gives false.
bool ends_in_a_number(std::string_view domain) {
    auto parts = split_on_dots(domain);
    if (parts.back().empty()) {
        if (parts.size() == 1) return false;
        parts.pop_back();
    }
    const std::string_view last = parts.back();
    // All-decimal labels count even when parse_ipv4 later refuses them: "example.09" is a number
    // here, then fails as octal. Otherwise hex or octal forms such as "0x1f" count.
    if (!last.empty() && last.find_first_not_of("0123456789") == last.npos) return true;
    return parse_ipv4_number(last).has_value();
}

std::optional<Ipv4Address> parse_ipv4(std::string_view input) {
    auto parts = split_on_dots(input);
    // A single trailing dot is allowed, so "1.2.3.4." has four parts.
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    if (parts.size() > 4) return std::nullopt;
    std::vector<std::uint64_t> numbers;
    for (const auto part : parts) {
        const auto number = parse_ipv4_number(part);
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    // Every part except the last must fit in one byte.
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
        if (numbers[i] > 255) return std::nullopt;
    // The last part fills the bytes that are left. With n parts the limit is 2^(8*(5-n)): 256 for
    // four parts, 2^32 for one. For "1.65536", n is 2, the limit is 2^24, and the address is 65536
    // + (1 << 24), which is 1.1.0.0.
    const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
    if (numbers.back() >= limit) return std::nullopt;
    std::uint64_t address = numbers.back();
    // Part i lands in byte 3 - i, counting from the least significant byte.
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    return Ipv4Address{static_cast<std::uint32_t>(address)};
}

// Pieces start at zero. compress records the piece index where "::" stood, and at() returns
// char32_t(-1) past the end as the end marker.
std::optional<Ipv6Address> parse_ipv6(std::u32string_view input) {
    Ipv6Address address;
    auto& pieces = address.pieces;
    int piece_index = 0;
    int compress = -1;
    std::size_t pointer = 0;
    const auto at = [&](std::size_t i) -> char32_t { return i < input.size() ? input[i] : char32_t(-1); };

    // A leading ':' must be part of "::"; both are consumed and compress becomes 1.
    if (at(pointer) == ':') {
        if (at(pointer + 1) != ':') return std::nullopt;
        pointer += 2;
        compress = ++piece_index;
    }
    while (at(pointer) != char32_t(-1)) {
        if (piece_index == 8) return std::nullopt;
        if (at(pointer) == ':') {
            // A second "::" is refused.
            if (compress != -1) return std::nullopt;
            ++pointer;
            compress = ++piece_index;
            continue;
        }
        unsigned value = 0, length = 0;
        // At most four hex digits are read. A fifth digit, as in "12345::", is neither ':', '.'
        // nor the end, so the check below refuses it.
        while (length < 4 && is_ascii_hex(at(pointer))) {
            value = value * 16 + static_cast<unsigned>(digit_value(static_cast<char>(at(pointer)), 16));
            ++pointer;
            ++length;
        }
        // An embedded IPv4 rewinds over the hex digits just read and reparses them as decimal. It
        // needs two free pieces, so it is refused once more than six are used.
        if (at(pointer) == '.') {
            if (length == 0) return std::nullopt;
            pointer -= length;
            if (piece_index > 6) return std::nullopt;
            int numbers_seen = 0;
            while (at(pointer) != char32_t(-1)) {
                int ipv4_piece = -1;
                if (numbers_seen > 0) {
                    if (at(pointer) == '.' && numbers_seen < 4) ++pointer;
                    else return std::nullopt;
                }
                if (!(at(pointer) >= '0' && at(pointer) <= '9')) return std::nullopt;
                while (at(pointer) >= '0' && at(pointer) <= '9') {
                    const int number = static_cast<int>(at(pointer) - '0');
                    // A leading zero followed by more digits is refused: "01" fails.
                    if (ipv4_piece == -1) ipv4_piece = number;
                    else if (ipv4_piece == 0) return std::nullopt;
                    else ipv4_piece = ipv4_piece * 10 + number;
                    if (ipv4_piece > 255) return std::nullopt;
                    ++pointer;
                }
                pieces[piece_index] = static_cast<std::uint16_t>(pieces[piece_index] * 0x100 + ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
            }
            // Exactly four numbers are needed, and the IPv4 part must end the address.
            if (numbers_seen != 4) return std::nullopt;
            break;
        }
        if (at(pointer) == ':') {
            ++pointer;
            // A single trailing ':' is refused; "1::" passes because the next ':' is read as
            // compression.
            if (at(pointer) == char32_t(-1)) return std::nullopt;
        } else if (at(pointer) != char32_t(-1)) {
            return std::nullopt;
        }
        pieces[piece_index++] = static_cast<std::uint16_t>(value);
    }
    // The pieces after compress are moved to the end. For "1::2", the pieces are 1, 2, with
    // compress 1 and piece_index 2; one swap moves the 2 to index 7, giving 1:0:0:0:0:0:0:2.
    if (compress != -1) {
        int swaps = piece_index - compress;
        piece_index = 7;
        while (piece_index != 0 && swaps > 0) {
            std::swap(pieces[piece_index], pieces[compress + swaps - 1]);
            --piece_index;
            --swaps;
        }
    } else if (piece_index != 8) {
        return std::nullopt;
    }
    return address;
}

}  // namespace vantrel::platform::url
