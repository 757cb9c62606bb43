// The basic URL parser for an input without base URL and without state
// override: the states that only a base URL or an override can reach are left out.
#include <string>

#include "platform/url/host.hpp"
#include "platform/url/percent_encode.hpp"
#include "platform/url/url.hpp"
#include "text/utf8.hpp"

namespace vantrel::platform::url {
namespace {

// at() returns this for any index outside the input; it can never equal a real code point, which
// stops at 0x10FFFF.
constexpr char32_t kEof = char32_t(-1);

enum class State {
    SchemeStart, Scheme, SpecialAuthoritySlashes, SpecialAuthorityIgnoreSlashes, PathOrAuthority, Authority,
    Host, Port, File, FileSlash, FileHost, PathStart, Path, OpaquePath, Query, Fragment,
};

// A port equal to this default is dropped; file and non-special schemes have none.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return std::nullopt;
}

bool is_special_scheme(std::string_view scheme) {
    return scheme == "ftp" || scheme == "file" || scheme == "http" || scheme == "https" || scheme == "ws" ||
           scheme == "wss";
}

bool is_ascii_alpha(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
char32_t ascii_lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Accepts '|' as well as ':' in the second place; the normalized form needs ':'.
bool is_windows_drive_letter(std::u32string_view s) {
    return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
}

bool equals_ignoring_ascii_case(std::u32string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != static_cast<unsigned char>(b[i])) return false;
    return true;
}
// A percent-encoded dot counts too, in either case: "%2E" and "%2e" are both ".".
bool is_single_dot(std::u32string_view s) { return s == U"." || equals_ignoring_ascii_case(s, "%2e"); }
bool is_double_dot(std::u32string_view s) {
    return s == U".." || equals_ignoring_ascii_case(s, ".%2e") || equals_ignoring_ascii_case(s, "%2e.") ||
           equals_ignoring_ascii_case(s, "%2e%2e");
}

// Leading and trailing C0 controls and spaces go; tabs and line breaks anywhere go.
std::u32string preprocess(std::string_view input) {
    const std::u32string points = utf8::to_code_points_lossy(input);
    std::size_t begin = 0, end = points.size();
    while (begin < end && points[begin] <= 0x20) ++begin;
    while (end > begin && points[end - 1] <= 0x20) --end;
    std::u32string out;
    out.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i)
        if (points[i] != '\t' && points[i] != '\n' && points[i] != '\r') out += points[i];
    return out;
}

// A state machine over code points. run calls step once per position and then advances pointer_. A
// step moves pointer_ back by one to reread the same code point in a new state, or forward to skip
// one. buffer_ collects, in turn, the scheme, the userinfo, the host, the port and each path
// segment, and is cleared as each is taken.
class Parser {
public:
    explicit Parser(std::u32string input) : input_(std::move(input)) {}

    std::optional<Url> run() {
        // Each state sees kEof once, at index size. A state that steps back on kEof gets kEof
        // again in its next state. Empty input fails at once in SchemeStart.
        for (;; ++pointer_) {
            const char32_t c = at(pointer_);
            if (!step(c)) return std::nullopt;
            if (pointer_ >= static_cast<long>(input_.size())) return std::move(url_);
        }
    }

private:
    char32_t at(long i) const {
        return i >= 0 && static_cast<std::size_t>(i) < input_.size() ? input_[static_cast<std::size_t>(i)] : kEof;
    }
    // The code points after the current one.
    std::u32string_view remaining() const {
        const auto next = static_cast<std::size_t>(pointer_ + 1);
        return next < input_.size() ? std::u32string_view(input_).substr(next) : std::u32string_view();
    }
    bool special() const { return is_special_scheme(url_.scheme); }
    bool is_slash(char32_t c) const { return c == '/' || (special() && c == '\\'); }

    void shorten_path() {
        auto& path = url_.path;
        if (url_.scheme == "file" && path.size() == 1 && is_normalized_windows_drive_letter(path[0])) return;
        if (!path.empty()) path.pop_back();
    }

    // Returns false on failure.
    bool step(char32_t c) {
        switch (state_) {
            case State::SchemeStart:
                // A scheme must start with an ASCII letter, and there is no base URL to fall back
                // on, so "//x" fails.
                if (!is_ascii_alpha(c)) return false;  // no scheme, and there is no base URL
                buffer_ += ascii_lower(c);
                state_ = State::Scheme;
                return true;

            case State::Scheme:
                if (is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.') {
                    buffer_ += ascii_lower(c);
                    return true;
                }
                // Any other code point, including end of input before ':', means there is no
                // scheme, so the parse fails.
                if (c != ':') return false;
                // The buffer holds only ASCII here, so narrowing is exact.
                for (const char32_t s : buffer_) url_.scheme += static_cast<char>(s);
                buffer_.clear();
                if (url_.scheme == "file") {
                    state_ = State::File;
                } else if (special()) {
                    state_ = State::SpecialAuthoritySlashes;
                } else if (!remaining().empty() && remaining()[0] == '/') {
                    state_ = State::PathOrAuthority;
                    ++pointer_;
                } else {
                    url_.has_opaque_path = true;
                    state_ = State::OpaquePath;
                }
                return true;

            case State::SpecialAuthoritySlashes:
                state_ = State::SpecialAuthorityIgnoreSlashes;
                // If "//" follows, both slashes are skipped (here and by the loop). Otherwise c is
                // reread, and the next state eats any run of '/' and '\', so "http:/x" still
                // reaches the authority.
                if (c == '/' && !remaining().empty() && remaining()[0] == '/') ++pointer_;
                else --pointer_;
                return true;

            case State::SpecialAuthorityIgnoreSlashes:
                if (c != '/' && c != '\\') {
                    state_ = State::Authority;
                    --pointer_;
                }
                return true;

            case State::PathOrAuthority:
                if (c == '/') state_ = State::Authority;
                else reread_in_path();
                return true;

            case State::Authority:
                if (c == '@') {
                    if (at_sign_seen_) buffer_.insert(0, U"%40");
                    at_sign_seen_ = true;
                    for (const char32_t point : buffer_) {
                        if (point == ':' && !password_token_seen_) {
                            password_token_seen_ = true;
                            continue;
                        }
                        append_percent_encoded(password_token_seen_ ? url_.password : url_.username, point,
                                               EncodeSet::Userinfo);
                    }
                    buffer_.clear();
                } else if (c == kEof || c == '?' || c == '#' || is_slash(c)) {
                    if (at_sign_seen_ && buffer_.empty()) return false;
                    pointer_ -= static_cast<long>(buffer_.size()) + 1;
                    buffer_.clear();
                    state_ = State::Host;
                } else {
                    buffer_ += c;
                }
                return true;

            case State::Host:
                if (c == ':' && !inside_brackets_) {
                    if (buffer_.empty()) return false;
                    if (!take_host()) return false;
                    state_ = State::Port;
                } else if (c == kEof || c == '?' || c == '#' || is_slash(c)) {
                    --pointer_;
                    if (special() && buffer_.empty()) return false;
                    if (!take_host()) return false;
                    state_ = State::PathStart;
                } else {
                    if (c == '[') inside_brackets_ = true;
                    if (c == ']') inside_brackets_ = false;
                    buffer_ += c;
                }
                return true;

            case State::Port:
                if (is_ascii_digit(c)) {
                    buffer_ += c;
                    return true;
                }
                if (c == kEof || c == '?' || c == '#' || is_slash(c)) {
                    if (!buffer_.empty()) {
                        std::uint32_t port = 0;
                        for (const char32_t digit : buffer_) {
                            port = port * 10 + (digit - '0');
                            if (port > 65535) return false;
                        }
                        // An empty optional never equals a port, so schemes without a default keep
                        // theirs.
                        if (default_port(url_.scheme) == port) url_.port.reset();
                        else url_.port = static_cast<std::uint16_t>(port);
                        buffer_.clear();
                    }
                    state_ = State::PathStart;
                    --pointer_;
                    return true;
                }
                return false;

            case State::File:
                url_.scheme = "file";
                url_.host = Host(std::string());
                [[fallthrough]];
            case State::FileSlash:
                if (c == '/' || c == '\\') state_ = state_ == State::File ? State::FileSlash : State::FileHost;
                else reread_in_path();
                return true;

            case State::FileHost:
                if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
                    --pointer_;
                    if (is_windows_drive_letter(buffer_)) {
                        state_ = State::Path;  // the buffer is kept and becomes the first segment
                    } else if (buffer_.empty()) {
                        url_.host = Host(std::string());
                        state_ = State::PathStart;
                    } else {
                        if (!take_host()) return false;
                        // parse_host has already lower-cased the name, so "LOCALHOST" also becomes
                        // the empty host.
                        if (auto* name = std::get_if<std::string>(&*url_.host); name && *name == "localhost")
                            name->clear();
                        state_ = State::PathStart;
                    }
                } else {
                    buffer_ += c;
                }
                return true;

            case State::PathStart:
                if (special()) {
                    state_ = State::Path;
                    if (c != '/' && c != '\\') --pointer_;
                } else if (c == '?') {
                    start_query();
                } else if (c == '#') {
                    start_fragment();
                } else if (c != kEof) {
                    // For non-special schemes, end of input leaves the path empty.
                    state_ = State::Path;
                    if (c != '/') --pointer_;
                }
                return true;

            case State::Path:
                if (c == kEof || is_slash(c) || c == '?' || c == '#') {
                    if (is_double_dot(buffer_)) {
                        shorten_path();
                        if (!is_slash(c)) url_.path.emplace_back();
                    } else if (is_single_dot(buffer_) && !is_slash(c)) {
                        url_.path.emplace_back();
                    } else if (!is_single_dot(buffer_)) {
                        // Only a first segment that is a drive letter is normalized, e.g. "C|" to
                        // "C:".
                        if (url_.scheme == "file" && url_.path.empty() && is_windows_drive_letter(buffer_))
                            buffer_[1] = ':';
                        url_.path.push_back(take_path_buffer());
                    }
                    buffer_.clear();
                    if (c == '?') {
                        start_query();
                    } else if (c == '#') {
                        start_fragment();
                    }
                } else {
                    buffer_ += c;
                }
                return true;

            case State::OpaquePath:
                if (c == '?') {
                    start_query();
                } else if (c == '#') {
                    start_fragment();
                } else if (c != kEof) {
                    // Opaque paths bypass buffer_ and encode each code point at once, with only C0
                    // controls and non-ASCII escaped.
                    append_percent_encoded(url_.opaque_path, c, EncodeSet::C0Control);
                }
                return true;

            case State::Query:
                if (c == '#' || c == kEof) {
                    *url_.query += percent_encode(buffer_, special() ? EncodeSet::SpecialQuery : EncodeSet::Query);
                    buffer_.clear();
                    if (c == '#') {
                        start_fragment();
                    }
                } else {
                    buffer_ += c;
                }
                return true;

            case State::Fragment:
                // The fragment runs to the end of input; each code point is encoded as it comes.
                if (c != kEof) append_percent_encoded(*url_.fragment, c, EncodeSet::Fragment);
                return true;
        }
        // Reached only for a state value outside the enum.
        return false;
    }

    void start_query() {
        url_.query.emplace();
        state_ = State::Query;
    }
    void start_fragment() {
        url_.fragment.emplace();
        state_ = State::Fragment;
    }
    // Reads c again in the path state.
    void reread_in_path() {
        state_ = State::Path;
        --pointer_;
    }

    // The path buffer holds raw code points; a segment is stored percent-encoded.
    std::string take_path_buffer() { return percent_encode(buffer_, EncodeSet::Path); }

    bool take_host() {
        // Non-special schemes parse the host as opaque. On failure url_.host and buffer_ stay
        // unchanged, but the whole parse fails.
        auto host = parse_host(buffer_, !special());
        if (!host) return false;
        url_.host = std::move(*host);
        buffer_.clear();
        return true;
    }

    std::u32string input_;
    // Signed, and at() treats negative indices as end of input, so stepping back can never wrap
    // round.
    long pointer_ = 0;
    State state_ = State::SchemeStart;
    std::u32string buffer_;
    // Set by the first '@'; any later '@' is folded into the userinfo.
    bool at_sign_seen_ = false;
    // Keeps ':' inside "[...]" from being read as the port separator.
    bool inside_brackets_ = false;
    bool password_token_seen_ = false;
    Url url_;
};

}  // namespace

bool Url::is_special() const { return is_special_scheme(scheme); }

// Each call builds a new Parser, so no state carries over between inputs.
std::optional<Url> parse(std::string_view input) { return Parser(preprocess(input)).run(); }

}  // namespace vantrel::platform::url
