/*
 * Speaks the TDS protocol to SQL Server over a TcpStream. Connection::login sends pre-login, runs
 * a TLS handshake wrapped in pre-login packets, and sends LOGIN7 inside TLS; it keeps TLS for the
 * session only when the server agreed to full encryption. ConnectionImpl holds the shared session
 * state: the plaintext buffer, the token reader, the negotiated packet size, database and
 * collation, and whether a response is still unread. batch and query send a request and return a
 * QueryStream that points at that impl, whose read_all or read_rows reads the first result set;
 * the next request first drains whatever is left.
 */
#include "platform/tds/client.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/input_limits.hpp"
#include "platform/tds/row_store.hpp"
#include "platform/tds/tls_session.hpp"
#include "platform/tds/type_info.hpp"
#include "platform/tds/wire.hpp"

namespace vantrel::platform {

using namespace tds;

namespace {

// Token bytes of the server's response stream; the response loops below switch on these, and any
// byte none of them handles is a protocol error.
enum TokenType : std::uint8_t {
    token_returnstatus = 0x79,
    token_colmetadata = 0x81,
    token_altmetadata = 0x88,
    token_tabname = 0xA4,
    token_colinfo = 0xA5,
    token_order = 0xA9,
    token_error = 0xAA,
    token_info = 0xAB,
    token_returnvalue = 0xAC,
    token_loginack = 0xAD,
    token_featureextack = 0xAE,
    token_row = 0xD1,
    token_nbcrow = 0xD2,
    token_altrow = 0xD3,
    token_envchange = 0xE3,
    token_sessionstate = 0xE4,
    token_sspi = 0xED,
    token_fedauthinfo = 0xEE,
    token_done = 0xFD,
    token_doneproc = 0xFE,
    token_doneinproc = 0xFF,
};

// Bit of a DONE status saying more follows; a DONE or DONEPROC without it ends the response.
constexpr std::uint16_t done_more = 0x0001;
constexpr std::uint32_t tds_version_74 = 0x74000004;
// Procedure number that query() sends in place of a name, after the 0xFFFF marker.
constexpr std::uint16_t proc_sp_executesql = 10;

std::string local_host_name() { return "localhost"; }

// An empty host or "." both mean this machine, which login, certificate checking and
// server_address replace with local_host_name().
bool is_local_host(const std::string& host) { return host.empty() || host == "."; }

// Renders the login limit for the timeout message: 15000 ms gives "15s", 1500 ms gives "1500ms".
std::string seconds_text(std::chrono::milliseconds limit) {
    const auto ms = limit.count();
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + "s";
    return std::to_string(ms) + "ms";
}

// Text from the server as one line of a diagnostic: control characters become "?".
std::string printable(std::string text) {
    // Bytes of multi-byte UTF-8 sequences are at or above 0x80, so only ASCII control bytes and
    // DEL are replaced.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

// Every parse failure in this file is thrown from here as a protocol StreamFailure, which the
// request and login paths catch and turn into an Error.
[[noreturn]] void fail_protocol(const std::string& message) {
    throw StreamFailure(StreamFailure::Kind::protocol, message);
}

[[noreturn]] void fail_io(const IoFailure& failure) {
    // A timed-out read or write keeps its own kind, so callers can report it as a timeout rather
    // than a failed link.
    throw StreamFailure(failure.timed_out ? StreamFailure::Kind::timed_out : StreamFailure::Kind::io, failure.message);
}

// Fields of a token whose body carries its own length.
class Body {
public:
    // The Body owns a copy of one token body, so reading past its end fails with a protocol error
    // instead of consuming the following token.
    explicit Body(Bytes bytes) : bytes_(std::move(bytes)) {}
    std::uint8_t u8() { check(1); return bytes_[pos_++]; }
    std::uint16_t u16() { check(2); auto v = read_u16(&bytes_[pos_]); pos_ += 2; return v; }
    std::uint32_t u32() { check(4); auto v = read_u32(&bytes_[pos_]); pos_ += 4; return v; }
    // b_varchar counts UTF-16 units in one byte and us_varchar in two; a count of 3 consumes the 6
    // bytes after the count.
    std::string b_varchar() { return chars(u8()); }
    std::string us_varchar() { return chars(u16()); }
    Bytes b_varbyte() {
        const std::size_t size = u8();
        check(size);
        Bytes out(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + size));
        pos_ += size;
        return out;
    }

private:
    void check(std::size_t count) const {
        if (pos_ + count > bytes_.size()) fail_protocol("a token is shorter than its fields");
    }
    std::string chars(std::size_t units) {
        check(units * 2);
        auto text = utf16le_to_utf8(&bytes_[pos_], units * 2);
        pos_ += units * 2;
        return text;
    }
    Bytes bytes_;
    std::size_t pos_ = 0;
};

// Reads the two-byte length, then exactly that many bytes, so parsing the Body can never reach
// into the next token.
Body read_body_u16(TokenReader& reader) {
    const std::uint16_t size = reader.u16();
    Bytes bytes;
    reader.append_to(bytes, size);
    return Body(std::move(bytes));
}

// ERROR and INFO share this layout: number, state, class, text, server, procedure and line, in
// that order.
ServerMessage read_server_message(TokenReader& reader) {
    Body body = read_body_u16(reader);
    ServerMessage message;
    message.number = static_cast<std::int32_t>(body.u32());
    message.state = body.u8();
    message.severity = body.u8();
    message.text = body.us_varchar();
    message.server = body.b_varchar();
    message.procedure = body.b_varchar();
    message.line = static_cast<std::int32_t>(body.u32());
    return message;
}

struct Done {
    std::uint16_t status = 0;
    std::uint64_t rows = 0;
};

// DONE, DONEPROC and DONEINPROC share this layout, and their row count is eight bytes.
Done read_done(TokenReader& reader) {
    Done done;
    done.status = reader.u16();
    reader.u16();  // current command
    done.rows = reader.u64();
    return done;
}

// Scrambles the UTF-16 password bytes for LOGIN7: each byte has its nibbles swapped and is then
// XORed with 0xA5, so 0x61 becomes 0x16 and then 0xB3.
void obfuscate_password(Bytes& utf16) {
    for (auto& b : utf16) {
        b = static_cast<std::uint8_t>(((b << 4) & 0xF0) | ((b >> 4) & 0x0F));
        b ^= 0xA5;
    }
}

// ALL_HEADERS with one transaction descriptor header: 18 = 4 length + 2 type + 8 descriptor + 4
// outstanding requests, and 22 adds the 4-byte total length in front.
Bytes all_headers() {
    Writer w;
    w.u32(22);  // total
    w.u32(18);  // this header
    w.u16(2);   // transaction descriptor
    w.u64(0);
    w.u32(1);   // outstanding requests
    return std::move(w.bytes());
}

// Writes one RPC parameter, sent with the connection's five collation bytes. Values up to 8000
// bytes (4000 UTF-16 units) get a declared maximum of 8000 and a two-byte length. Longer values
// use the 0xFFFF maximum and the partially length-prefixed form: the total length, a single chunk
// of that length, and a zero-length chunk that ends the value.
void write_nvarchar_param(Writer& w, std::string_view name, std::string_view value, const std::uint8_t* collation) {
    w.b_varchar(name);
    w.u8(0);  // by value
    w.u8(0xE7);
    const Bytes units = utf8_to_utf16le(value);
    if (units.size() <= 8000) {
        w.u16(8000);
        w.raw(collation, 5);
        w.u16(static_cast<std::uint16_t>(units.size()));
        w.raw(units);
    } else {
        w.u16(0xFFFF);
        w.raw(collation, 5);
        w.u64(units.size());
        w.u32(static_cast<std::uint32_t>(units.size()));
        w.raw(units);
        w.u32(0);
    }
}

// Uses the same 4000-unit split as write_nvarchar_param, so the declared type always fits the
// value sent: a 3-unit and a 5000-unit value give "@P1 nvarchar(4000), @P2 nvarchar(max)".
std::string parameter_declarations(const std::vector<std::string>& params) {
    std::string text;
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i > 0) text += ", ";
        text += "@P" + std::to_string(i + 1) + (utf16_units(params[i]) <= 4000 ? " nvarchar(4000)" : " nvarchar(max)");
    }
    return text;
}

}  // namespace

// Joins the text with its number, state and class, as in "Bad name (error 208, state 1, class
// 16)"; request and login errors use it as their message.
std::string ServerMessage::describe() const {
    return text + " (error " + std::to_string(number) + ", state " + std::to_string(state) + ", class " +
           std::to_string(severity) + ")";
}

// Split settings always demand encryption; only trust in the server certificate is left to the
// caller.
ClientConfig client_config_from_split(std::string host, std::uint16_t port, std::string database, std::string user,
                                      std::string password, bool trust_server_certificate) {
    ClientConfig config;
    config.host = std::move(host);
    config.port = port;
    config.database = std::move(database);
    config.user = std::move(user);
    config.password = std::move(password);
    config.encrypt = EncryptMode::mandatory;
    config.trust_server_certificate = trust_server_certificate;
    return config;
}

// An empty application name or an absent packet size leaves ClientConfig's own defaults in place.
ClientConfig client_config_from_connection_string(const ConnectionStringConfig& parsed) {
    ClientConfig config;
    config.host = parsed.host;
    config.port = parsed.port;
    config.instance = parsed.instance;
    config.database = parsed.database;
    config.user = parsed.user;
    config.password = parsed.password;
    config.encrypt = parsed.encrypt;
    config.trust_server_certificate = parsed.trust_server_certificate;
    config.integrated_security = parsed.integrated_security;
    if (!parsed.application_name.empty()) config.app_name = parsed.application_name;
    config.host_name_in_certificate = parsed.host_name_in_certificate;
    config.authentication = parsed.authentication;
    if (parsed.packet_size) config.packet_size = *parsed.packet_size;
    return config;
}

// An empty or "." host becomes local_host_name(), and an IPv6 literal gets brackets, so "::1"
// gives "[::1]:1433". Without a port, a named instance goes to 1434 and a default one to 1433.
std::string server_address(const ClientConfig& config) {
    std::string host = is_local_host(config.host) ? local_host_name() : config.host;
    if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
    const std::uint16_t port = config.port ? *config.port : (config.instance.empty() ? 1433 : 1434);
    return host + ":" + std::to_string(port);
}

namespace detail {

// State of one session, shared by the Connection and every QueryStream it hands out. Only one
// response is read at a time, so reader and response_pending belong to the latest request.
struct ConnectionImpl {
    TcpStream stream;
    std::unique_ptr<TlsSession> tls;
    bool tls_active = false;
    // Set by stream_error; from then on prepare_request refuses every request.
    bool broken = false;
    // True from a request's send until its final DONE is read; the next request drains the rest
    // first.
    bool response_pending = false;
    // Used for framing outgoing messages; 4096 until an ENVCHANGE brings the size the server
    // agreed to.
    std::uint32_t packet_size = 4096;
    std::string database;
    // Sent with each nvarchar parameter until the server announces its own collation through
    // ENVCHANGE.
    std::uint8_t collation[5] = {0x09, 0x04, 0xD0, 0x00, 0x34};
    Bytes plain;  // bytes read but not consumed (decrypted when TLS is active)
    std::size_t plain_pos = 0;
    // The login's limit while logging in; no_deadline() afterwards.
    Deadline deadline = no_deadline();
    // Once logged in, each read or write waits at most this long.
    std::optional<std::chrono::milliseconds> idle_limit;
    // Payload bytes the current message may still bring (bounded during the login).
    std::size_t message_budget = SIZE_MAX;
    std::optional<std::string> routed_to;  // "host:port" of a routing ENVCHANGE
    std::unique_ptr<TokenReader> reader;

    // During the login idle_limit is unset, so the login deadline alone applies. Afterwards the
    // deadline is no_deadline(), so each read or write gets idle_limit counted from its own start.
    Deadline io_deadline() const {
        if (!idle_limit) return deadline;
        return std::min(deadline, deadline_after(*idle_limit));
    }

    // Ensures `count` unread plaintext bytes.
    void fill(std::size_t count) {
        // Consumed bytes are removed only when more must be read; the unread bytes then sit at the
        // front with plain_pos at 0.
        while (plain.size() - plain_pos < count) {
            if (plain_pos > 0) {
                plain.erase(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(plain_pos));
                plain_pos = 0;
            }
            std::uint8_t buffer[16384];
            std::size_t got = 0;
            // Plaintext already decrypted inside the TLS session is taken first. Only when there
            // is none are raw bytes read from the socket and fed in, and the loop tries again.
            if (tls_active) {
                auto decrypted = tls->read(buffer, sizeof buffer);
                if (!decrypted) fail_protocol(decrypted.error().outermost());
                if (*decrypted > 0) {
                    plain.insert(plain.end(), buffer, buffer + *decrypted);
                    continue;
                }
                if (auto failure = stream.read_some(buffer, sizeof buffer, got, io_deadline())) fail_io(*failure);
                tls->feed(buffer, got);
            } else {
                if (auto failure = stream.read_some(buffer, sizeof buffer, got, io_deadline())) fail_io(*failure);
                plain.insert(plain.end(), buffer, buffer + got);
            }
        }
    }

    // One packet's payload appended to `into`; true when it ends the message.
    bool read_packet(Bytes& into, std::uint8_t* type = nullptr) {
        // The header holds the type, the status with its end-of-message bit, and a big-endian
        // length that counts the header itself; a length of 4096 brings 4096 minus
        // packet_header_size payload bytes.
        fill(packet_header_size);
        const std::uint8_t* header = &plain[plain_pos];
        const std::uint8_t packet_type = header[0];
        const std::uint8_t status = header[1];
        const std::uint16_t length = read_u16_be(header + 2);
        if (length < packet_header_size) fail_protocol("malformed packet header from the server");
        // message_budget is charged the payload of every packet read while it is set, so one login
        // answer cannot grow without bound.
        if (length - packet_header_size > message_budget)
            fail_protocol(std::string("the server's message is larger than ") + limits::login_message_text);
        message_budget -= length - packet_header_size;
        // The header stays unconsumed until the whole packet is buffered, then plain_pos moves
        // past header and body together.
        fill(length);
        const std::uint8_t* body = &plain[plain_pos + packet_header_size];
        into.insert(into.end(), body, body + (length - packet_header_size));
        plain_pos += length;
        if (type) *type = packet_type;
        return (status & status_end_of_message) != 0;
    }

    // Concatenates packets until one carries the end-of-message bit; only the pre-login answer is
    // read this way.
    Bytes read_message() {
        Bytes payload;
        while (!read_packet(payload)) {
        }
        return payload;
    }

    // frame_message packs the payload into packets for the negotiated packet_size. Under TLS the
    // framed bytes are encrypted and the resulting records are written; otherwise the frames go
    // out as they are.
    void send(PacketType type, const Bytes& payload) {
        const Bytes framed = frame_message(type, payload, packet_size);
        if (tls_active) {
            if (auto ok = tls->write(framed.data(), framed.size()); !ok) fail_protocol(ok.error().outermost());
            const Bytes records = tls->take_output();
            if (auto failure = stream.write_all(records.data(), records.size(), io_deadline())) fail_io(*failure);
        } else {
            if (auto failure = stream.write_all(framed.data(), framed.size(), io_deadline())) fail_io(*failure);
        }
    }

    // Each response gets a fresh TokenReader, whose source of further bytes is read_packet.
    TokenReader& start_reader() {
        reader = std::make_unique<TokenReader>([this](Bytes& into) { return read_packet(into); });
        return *reader;
    }

    // Type 1 stores the new database and 20 the routing target. Type 4 stores a packet size only
    // within 512..32767, so "8000" is taken and "100" ignored. Type 7 stores a collation only when
    // it is exactly five bytes. Other types are passed over, since the Body holds the whole token.
    void apply_envchange(TokenReader& r) {
        Body body = read_body_u16(r);
        const std::uint8_t type = body.u8();
        if (type == 1) {
            database = body.b_varchar();
        } else if (type == 4) {
            const std::string size = body.b_varchar();
            const unsigned long value = std::strtoul(size.c_str(), nullptr, 10);
            if (value >= 512 && value <= 32767) packet_size = static_cast<std::uint32_t>(value);
        } else if (type == 7) {
            const Bytes value = body.b_varbyte();
            if (value.size() == 5) std::memcpy(collation, value.data(), 5);
        } else if (type == 20) {
            body.u16();  // length of the routing data
            body.u8();   // protocol: TCP
            const std::uint16_t port = body.u16();
            // The server name is made printable because it ends up in the login's error message.
            routed_to = printable(body.us_varchar()) + ":" + std::to_string(port);
        }
    }

    // Tokens every response may carry; true when handled.
    bool handle_common(std::uint8_t token, TokenReader& r, std::optional<ServerMessage>& first_error) {
        // Returns false for tokens the caller must handle itself (metadata, rows, DONE, login
        // tokens), with the token byte consumed and its body unread.
        switch (token) {
            case token_error: {
                auto message = read_server_message(r);
                // Later ERRORs are read and dropped, so the reported message is always the first
                // the server sent.
                if (!first_error) first_error = std::move(message);
                return true;
            }
            case token_info:  // read past: nothing shows the server's informational messages
                read_server_message(r);
                return true;
            case token_envchange: apply_envchange(r); return true;
            // RETURNSTATUS has a fixed four-byte body; the next three tokens carry a two-byte
            // length and the two after them a four-byte one.
            case token_returnstatus: r.skip(4); return true;
            case token_order: case token_colinfo: case token_tabname: r.skip(r.u16()); return true;
            case token_sessionstate: case token_fedauthinfo: r.skip(r.u32()); return true;
            // RETURNVALUE has no length of its own, so its header fields and type info are parsed
            // only to skip its value.
            case token_returnvalue: {
                r.u16();          // ordinal
                r.b_varchar();    // name
                r.u8();           // status
                r.u32();          // user type
                r.u16();          // flags
                TypeInfo info = read_type_info(r);
                skip_value(r, info);
                return true;
            }
            case token_altmetadata: case token_altrow:
                fail_protocol("COMPUTE BY results are not supported");
            default: return false;
        }
    }

    // Types and names of the current result set, replaced by each read_colmetadata and used to
    // decode its rows.
    std::vector<TypeInfo> current_types;
    SqlColumns current_columns;

    // A protocol error in a column's metadata or value names the column.
    [[noreturn]] static void fail_in_column(const std::string& column, const StreamFailure& failure) {
        // I/O and timeout failures are rethrown unchanged; only protocol errors get the column
        // prefix.
        if (failure.kind != StreamFailure::Kind::protocol) throw failure;
        fail_protocol("column " + printable(column) + ": " + failure.what());
    }

    // Runs read() for the value of column `index`, naming the column in its protocol error.
    template <class Read>
    auto in_column(std::size_t index, Read&& read) -> decltype(read()) {
        try {
            // current_columns has as many entries as current_types, which the row loops iterate,
            // so `index` is always in range.
            return read();
        } catch (const StreamFailure& failure) {
            fail_in_column((*current_columns)[index].name, failure);
        }
    }

    SqlColumns read_colmetadata(TokenReader& r) {
        // A count of 0xFFFF means no metadata follows; the emptied type list then gives rows no
        // values.
        const std::uint16_t count = r.u16();
        auto columns = std::make_shared<std::vector<SqlColumn>>();
        current_types.clear();
        current_columns = columns;
        if (count == 0xFFFF) return columns;
        columns->reserve(count);
        current_types.reserve(count);
        for (std::uint16_t i = 0; i < count; ++i) {
            r.u32();  // user type
            r.u16();  // flags
            TypeInfo info;
            try {
                info = read_type_info(r);
            } catch (const StreamFailure& failure) {
                // The name comes after the type info, so a failure here can only name the column
                // by its 1-based position.
                fail_in_column(std::to_string(i + 1), failure);
            }
            if (has_table_name(info)) skip_table_name(r);
            SqlColumn column;
            column.name = r.b_varchar();
            column.type_code = info.type;
            columns->push_back(std::move(column));
            current_types.push_back(info);
        }
        return columns;
    }

    // Calls each(column, is_null) for the columns of one ROW or NBCROW, in order.
    template <class Each>
    void for_each_column(std::uint8_t token, TokenReader& r, Each&& each) {
        // A ROW has every value present. An NBCROW starts with a null bitmap, one bit per column,
        // least significant bit first: with 10 columns it is 2 bytes, and column 9 is bit 1 of
        // byte 1.
        const std::size_t n = current_types.size();
        if (token != token_nbcrow) {
            for (std::size_t i = 0; i < n; ++i) each(i, false);
            return;
        }
        const std::size_t bitmap_size = (n + 7) / 8;
        // Up to 512 columns (64 bitmap bytes) fit on the stack; wider rows use `large`.
        std::uint8_t small[64];
        Bytes large;
        std::uint8_t* bitmap = small;
        if (bitmap_size > sizeof small) {
            large.resize(bitmap_size);
            bitmap = large.data();
        }
        // The bitmap is copied out before any value is read from the same reader.
        std::memcpy(bitmap, r.take(bitmap_size), bitmap_size);
        for (std::size_t i = 0; i < n; ++i) each(i, (bitmap[i / 8] & (1u << (i % 8))) != 0);
    }

    // Builds one row in the RowStore, with SqlValue::null() for columns marked in the bitmap.
    void read_row(std::uint8_t token, TokenReader& r, RowStore& rows) {
        rows.begin_row(current_types.size());
        for_each_column(token, r, [&](std::size_t i, bool is_null) {
            rows.add(is_null ? SqlValue::null() : in_column(i, [&] { return read_value(r, current_types[i]); }));
        });
        rows.end_row();
    }

    std::string value_text;  // one value at a time on its way to a RowSink

    // Streams the row instead: each value is decoded into the reused value_text and handed over
    // with its kind, and a null gets an empty text.
    void read_row(std::uint8_t token, TokenReader& r, RowSink& sink) {
        sink.begin_row();
        for_each_column(token, r, [&](std::size_t i, bool is_null) {
            if (is_null) return sink.value(i, SqlValue::Kind::null, {});
            const SqlValue::Kind kind = in_column(i, [&] { return read_value_into(r, current_types[i], value_text); });
            sink.value(i, kind, value_text);
        });
        sink.end_row();
    }

    // Skips a row by the same bitmap rule without keeping anything; drain uses it for result sets
    // nobody reads.
    void discard_row(std::uint8_t token, TokenReader& r) {
        const std::size_t n = current_types.size();
        if (token == token_nbcrow) {
            const std::size_t bitmap_size = (n + 7) / 8;
            Bytes bitmap;
            r.append_to(bitmap, bitmap_size);
            for (std::size_t i = 0; i < n; ++i)
                if (!(bitmap[i / 8] & (1u << (i % 8)))) skip_value(r, current_types[i]);
        } else {
            for (std::size_t i = 0; i < n; ++i) skip_value(r, current_types[i]);
        }
    }

    // Reads the rest of the response, keeping nothing; the first error wins.
    void drain(std::optional<ServerMessage>& first_error) {
        // A DONEINPROC never ends the response, and neither does a DONE or DONEPROC with
        // done_more. Metadata is still parsed so that later rows can be skipped by their types.
        TokenReader& r = *reader;
        for (;;) {
            const std::uint8_t token = r.u8();
            if (handle_common(token, r, first_error)) continue;
            if (token == token_colmetadata) {
                read_colmetadata(r);
            } else if (token == token_row || token == token_nbcrow) {
                discard_row(token, r);
            } else if (token == token_done || token == token_doneproc || token == token_doneinproc) {
                const Done done = read_done(r);
                if (token != token_doneinproc && !(done.status & done_more)) break;
            } else {
                fail_token(token);
            }
        }
        response_pending = false;
    }

    // Names the byte in hex, as in "unexpected token 0x42 from the server".
    [[noreturn]] static void fail_token(std::uint8_t token) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "0x%02X", token);
        fail_protocol(std::string("unexpected token ") + buffer + " from the server");
    }

    // After any failure the position in the token stream is lost, so the socket is closed and the
    // connection stays broken; only the message depends on the failure's kind.
    Error stream_error(const StreamFailure& failure) {
        broken = true;
        response_pending = false;
        stream.shutdown_and_close();
        if (failure.kind == StreamFailure::Kind::io)
            return Error(std::string("the connection to the server failed: ") + failure.what());
        if (failure.kind == StreamFailure::Kind::timed_out) return Error("Timed out reading from SQL Server.");
        return Error(std::string("protocol error: ") + failure.what());
    }

    // Makes the connection ready for a new request.
    Result<void> prepare_request() {
        // A QueryStream not read to its end leaves its response pending. It is drained here, and
        // its errors are ignored, since they belong to the earlier request.
        if (broken) return Error("the connection to the server is broken");
        if (!response_pending) return success();
        try {
            std::optional<ServerMessage> ignored;
            drain(ignored);
        } catch (const StreamFailure& failure) {
            return stream_error(failure);
        }
        return success();
    }

    // Sends a request and reads up to its first result metadata.
    Result<SqlColumns> start(PacketType type, const Bytes& payload) {
        if (auto ready = prepare_request(); !ready) return std::move(ready).error();
        try {
            // Requests have no overall limit; only idle_limit bounds each read and write.
            deadline = no_deadline();
            send(type, payload);
            // Marked before any token is read, so if the caller never reads the rows, the next
            // request drains this response first.
            response_pending = true;
            TokenReader& r = start_reader();
            std::optional<ServerMessage> first_error;
            for (;;) {
                const std::uint8_t token = r.u8();
                if (handle_common(token, r, first_error)) continue;
                if (token == token_colmetadata) {
                    SqlColumns columns = read_colmetadata(r);
                    // An error before the metadata fails the whole request, and the rest of the
                    // response is drained so the connection stays usable.
                    if (first_error) {
                        drain(first_error);
                        return Error(first_error->describe());
                    }
                    return columns;
                }
                // DONE tokens before any metadata belong to statements without results, and
                // reading goes on until the final one.
                if (token == token_done || token == token_doneproc || token == token_doneinproc) {
                    const Done done = read_done(r);
                    if (token != token_doneinproc && !(done.status & done_more)) {
                        response_pending = false;
                        if (first_error) return Error(first_error->describe());
                        // A response with no result set gives an empty column list, unless an
                        // ERROR came with it.
                        return SqlColumns(std::make_shared<std::vector<SqlColumn>>());
                    }
                    continue;
                }
                fail_token(token);
            }
        } catch (const StreamFailure& failure) {
            return stream_error(failure);
        }
    }

    // Reads the first result set's rows into `rows` (a RowStore or a
    // RowSink), then the rest of the response up to its final DONE.
    template <class Rows>
    Result<void> read_first_result(Rows& rows) {
        // A second read, or a read after a request without results, finds nothing pending and
        // succeeds with no rows.
        if (!response_pending) return success();
        try {
            TokenReader& r = *reader;
            std::optional<ServerMessage> first_error;
            for (;;) {
                const std::uint8_t token = r.u8();
                if (token == token_row || token == token_nbcrow) {
                    read_row(token, r, rows);
                    continue;
                }
                if (handle_common(token, r, first_error)) continue;
                if (token == token_done || token == token_doneproc || token == token_doneinproc) {
                    const Done done = read_done(r);
                    // The first DONE ends the first result set. If more follows (done_more, or any
                    // DONEINPROC), the later result sets are drained and discarded, but their
                    // first error still counts.
                    if (token != token_doneinproc && !(done.status & done_more)) {
                        response_pending = false;
                    } else {
                        drain(first_error);
                    }
                    break;
                }
                fail_token(token);
            }
            // Rows already passed to a RowSink stay delivered even when an error is returned here.
            if (first_error) return Error(first_error->describe());
        } catch (const StreamFailure& failure) {
            return stream_error(failure);
        }
        return success();
    }
};

}  // namespace detail

using detail::ConnectionImpl;

const std::vector<SqlColumn>& QueryStream::columns() const { return *columns_; }

// Collects the first result set in memory; on an error the rows read so far are dropped with the
// store.
Result<std::vector<SqlRow>> QueryStream::read_all() {
    RowStore rows(columns_);
    if (auto read = owner_->read_first_result(rows); !read) return std::move(read).error();
    return rows.take_rows();
}

// owner_ points at the Connection's ConnectionImpl, whose address is unchanged when the Connection
// is moved. The stream therefore stays usable after a move, but only while the Connection exists.
Result<void> QueryStream::read_rows(RowSink& sink) { return owner_->read_first_result(sink); }

Connection::Connection(std::unique_ptr<ConnectionImpl> impl) : impl_(std::move(impl)) {}
Connection::~Connection() = default;
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;

std::uint32_t Connection::packet_size() const { return impl_->packet_size; }
const std::string& Connection::database() const { return impl_->database; }
// True only when TLS stayed on after the login; with login-only encryption it is false.
bool Connection::fully_encrypted() const { return impl_->tls_active; }

// A SQL batch is ALL_HEADERS followed by the statement text as UTF-16.
Result<QueryStream> Connection::batch(std::string_view sql) {
    Writer w;
    w.raw(all_headers());
    w.utf16(sql);
    auto columns = impl_->start(packet_sql_batch, w.bytes());
    if (!columns) return std::move(columns).error();
    return QueryStream(impl_.get(), std::move(columns).value());
}

// Calls sp_executesql by number (0xFFFF, then the procedure id). It sends the statement, then,
// when there are values, their declarations and the values named @P1, @P2 and so on in order,
// which is how the SQL must refer to them. Without values only the statement is sent.
Result<QueryStream> Connection::query(std::string_view sql, const std::vector<std::string>& nvarchar_params) {
    Writer w;
    w.raw(all_headers());
    w.u16(0xFFFF);
    w.u16(proc_sp_executesql);
    w.u16(0);  // option flags
    write_nvarchar_param(w, "", sql, impl_->collation);
    if (!nvarchar_params.empty()) {
        write_nvarchar_param(w, "", parameter_declarations(nvarchar_params), impl_->collation);
        for (std::size_t i = 0; i < nvarchar_params.size(); ++i)
            write_nvarchar_param(w, "@P" + std::to_string(i + 1), nvarchar_params[i], impl_->collation);
    }
    auto columns = impl_->start(packet_rpc, w.bytes());
    if (!columns) return std::move(columns).error();
    return QueryStream(impl_.get(), std::move(columns).value());
}

namespace {

// Asks for encryption only when it is mandatory, otherwise sends encrypt_off. The instance name
// goes NUL-terminated so the server can check it.
Bytes prelogin_payload(const ClientConfig& config) {
    const std::uint8_t encryption = config.encrypt == EncryptMode::mandatory ? encrypt_on : encrypt_off;
    Bytes instance(config.instance.begin(), config.instance.end());
    instance.push_back(0);
    return encode_prelogin({
        {0x00, {0x0F, 0x00, 0x00, 0x00, 0x00, 0x00}},  // client version
        {0x01, {encryption}},
        {0x02, instance},
        {0x03, {0, 0, 0, 0}},  // thread id
        {0x04, {0}},           // no MARS
    });
}

// The defaults apply to options the server leaves out: no encryption support, and an instance byte
// of 0.
struct PreloginAnswer {
    std::uint8_t encryption = encrypt_not_supported;
    std::uint8_t instance = 0;
};

PreloginAnswer parse_prelogin(const Bytes& payload) {
    PreloginAnswer answer;
    std::size_t i = 0;
    // Each option header is five bytes: a token, then the big-endian offset and length of its
    // data, counted from the payload start, until a 0xFF terminator. For example, 01 00 0B 00 01
    // puts the one encryption byte at offset 11.
    while (i < payload.size() && payload[i] != 0xFF) {
        if (i + 5 > payload.size()) fail_protocol("malformed pre-login answer");
        const std::uint8_t token = payload[i];
        const std::uint16_t offset = read_u16_be(&payload[i + 1]);
        const std::uint16_t length = read_u16_be(&payload[i + 3]);
        if (offset + length > payload.size()) fail_protocol("malformed pre-login answer");
        if (token == 0x01 && length >= 1) answer.encryption = payload[offset];
        if (token == 0x02 && length >= 1) answer.instance = payload[offset];
        i += 5;
    }
    return answer;
}

// LOGIN7 is a 94-byte fixed part followed by the variable fields. Each field is given by an offset
// from the payload start and a length in UTF-16 units, and an empty field gets offset 0.
Bytes login7_payload(const ClientConfig& config) {
    const std::string server_name = is_local_host(config.host) ? local_host_name() : config.host;
    // The buffer is zeroed and one byte is held back, so a cut-off host name still ends in a NUL.
    char host_buffer[256] = {0};
    gethostname(host_buffer, sizeof host_buffer - 1);
    const std::string client_host = host_buffer;
    Bytes password = utf8_to_utf16le(config.password);
    obfuscate_password(password);

    const std::vector<Bytes> fields = {
        utf8_to_utf16le(client_host), utf8_to_utf16le(config.user), password,
        utf8_to_utf16le(config.app_name), utf8_to_utf16le(server_name), Bytes{},
        utf8_to_utf16le("Vantrel TDS"), Bytes{}, utf8_to_utf16le(config.database)};

    // 94 = six u32 values (24) + four flag bytes, time zone and LCID (12) + nine offset/length
    // pairs (36) + the 6-byte client id + three more pairs (12) + the u32 long SSPI length (4).
    constexpr std::uint16_t fixed_size = 94;
    Writer w;
    w.u32(0);  // length, patched below
    w.u32(tds_version_74);
    w.u32(config.packet_size);
    w.u32(0x00000001);  // client program version
    w.u32(static_cast<std::uint32_t>(getpid()));
    w.u32(0);        // connection id
    w.u8(0xE0);      // use db, fatal initial db, set language warnings
    w.u8(0x03);      // fatal language, ODBC behaviour
    w.u8(0x00);      // SQL type default, read-write
    w.u8(0x00);      // no extensions
    w.u32(0);        // time zone
    w.u32(0x0409);   // LCID
    std::uint16_t offset = fixed_size;
    for (const auto& field : fields) {
        w.u16(field.empty() ? 0 : offset);
        w.u16(static_cast<std::uint16_t>(field.size() / 2));
        // Each field starts where the previous one ended: a 10-byte user name at offset 94 puts
        // the next field at 104.
        offset = static_cast<std::uint16_t>(offset + field.size());
    }
    for (int i = 0; i < 6; ++i) w.u8(0);  // client id
    // The three unused pointers point at the end of the field data, with length 0.
    w.u16(offset);  // SSPI
    w.u16(0);
    w.u16(offset);  // attach db file
    w.u16(0);
    w.u16(offset);  // change password
    w.u16(0);
    w.u32(0);       // long SSPI
    for (const auto& field : fields) w.raw(field);
    // The first u32 is the whole payload's length, known only once every field is written.
    w.patch_u32(0, static_cast<std::uint32_t>(w.size()));
    return std::move(w.bytes());
}

// Every failure built here carries false; only the expiry of the login deadline sets the flag
// true.
LoginFailure client_failure(std::string message) { return LoginFailure{false, Error(std::move(message))}; }

}  // namespace

LoginResult Connection::login(TcpStream&& stream, const ClientConfig& config, std::chrono::milliseconds limit) {
    // Unsupported settings are refused before any byte is sent.
    if (config.integrated_security)
        return client_failure(
            "Integrated Security (Windows authentication) is not supported by this client; use a SQL Server login");
    if (config.encrypt == EncryptMode::strict)
        return client_failure("Encrypt=Strict (TDS 8.0) is not supported by this client; use Encrypt=True");
    if (!config.authentication.empty()) {
        std::string method;
        // Spaces are dropped and case is folded, so "SQL Password" and "SqlPassword" are both
        // accepted.
        for (char c : config.authentication)
            if (c != ' ') method += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (method != "sqlpassword")
            return client_failure("Authentication=" + config.authentication +
                                  " is not supported by this client; only SQL Server logins are");
    }

    auto impl = std::make_unique<ConnectionImpl>();
    impl->stream = std::move(stream);
    // One deadline covers the whole login: pre-login, handshake and login response.
    impl->deadline = deadline_after(limit);
    try {
        // Pre-login: agree on encryption.
        impl->send(packet_prelogin, prelogin_payload(config));
        // Reset before each phase, so each phase may bring up to limits::login_message_bytes of
        // payload.
        impl->message_budget = limits::login_message_bytes;
        const PreloginAnswer answer = parse_prelogin(impl->read_message());
        // The password never travels in the clear. A server without encryption support ends the
        // login here, and a mandatory setting also refuses a server that would encrypt only the
        // login.
        if (answer.encryption == encrypt_not_supported)
            return client_failure(
                "the server does not support encryption; the login was not sent, since the password must not "
                "travel unencrypted");
        if (config.encrypt == EncryptMode::mandatory && answer.encryption == encrypt_off)
            return client_failure("the server declined to encrypt the connection");
        // A nonzero instance byte in the answer is taken as the server not hosting the requested
        // instance.
        if (answer.instance != 0)
            return client_failure("the server does not host the instance " + config.instance);
        // Any answer but encrypt_off keeps TLS for the whole session; encrypt_off encrypts only
        // the LOGIN7 message.
        const bool full_encryption = answer.encryption != encrypt_off;

        // TLS handshake inside pre-login packets.
        TlsClientOptions tls_options;
        // The certificate is checked against host_name_in_certificate when it is given; otherwise
        // against the host, with a local host as local_host_name().
        tls_options.host = !config.host_name_in_certificate.empty()
                               ? config.host_name_in_certificate
                               : (is_local_host(config.host) ? local_host_name() : config.host);
        tls_options.trust_server_certificate = config.trust_server_certificate;
        tls_options.extra_ca_file = config.extra_ca_file;
        auto tls = TlsSession::client(tls_options);
        if (!tls) return LoginFailure{false, std::move(tls).error()};
        impl->tls = std::move(tls).value();
        impl->message_budget = limits::login_message_bytes;
        // Each round, handshake() reports done, not yet done, or an error. Its output is sent in
        // pre-login packets before the error is checked, and then one packet of the server's
        // records is read and fed in.
        for (;;) {
            auto step = impl->tls->handshake();
            if (impl->tls->has_output()) impl->send(packet_prelogin, impl->tls->take_output());
            if (!step) return LoginFailure{false, std::move(step).error()};
            if (*step) break;
            Bytes records;
            impl->read_packet(records);
            impl->tls->feed(records.data(), records.size());
        }
        // Leftover bytes would be raw records read outside TLS, which would be misread once
        // tls_active is set.
        if (impl->plain_pos != impl->plain.size()) fail_protocol("unexpected data after the TLS handshake");
        impl->tls_active = true;

        // The login itself, always inside TLS.
        impl->send(packet_login7, login7_payload(config));
        // When the server chose encrypt_off, only LOGIN7 needed TLS, and the session goes on in
        // plain packets.
        if (!full_encryption) {
            impl->tls_active = false;
            impl->tls.reset();
        }

        impl->message_budget = limits::login_message_bytes;
        TokenReader& r = impl->start_reader();
        std::optional<ServerMessage> first_error;
        bool acknowledged = false;
        for (;;) {
            const std::uint8_t token = r.u8();
            // LOGINACK's body is skipped; its presence alone marks a successful login.
            if (token == token_loginack) {
                r.skip(r.u16());
                acknowledged = true;
                continue;
            }
            if (token == token_featureextack) {
                // FEATUREEXTACK lists features as an id and a four-byte length, until the 0xFF
                // terminator.
                for (std::uint8_t feature = r.u8(); feature != 0xFF; feature = r.u8()) r.skip(r.u32());
                continue;
            }
            if (token == token_sspi) {
                r.skip(r.u16());
                continue;
            }
            // handle_common also applies the ENVCHANGEs in the login response, such as database,
            // packet size and collation.
            if (impl->handle_common(token, r, first_error)) {
                // A gateway's answer: the session is elsewhere, and the server closes.
                if (impl->routed_to)
                    return client_failure("the server routed the connection to " + *impl->routed_to +
                                          ", which this client does not follow");
                continue;
            }
            // Only a plain DONE without done_more ends the login response.
            if (token == token_done) {
                const Done done = read_done(r);
                if (!(done.status & done_more)) break;
                continue;
            }
            ConnectionImpl::fail_token(token);
        }
        // The reader's callback points into impl; it is dropped here, and each request creates a
        // new one.
        impl->reader.reset();
        if (!acknowledged) {
            // A login the server refused reports the server's first error, with its number, state
            // and class.
            if (first_error) return client_failure(first_error->describe());
            return client_failure("the server did not acknowledge the login");
        }
        // From here the login deadline no longer applies: read_idle_limit bounds each read or
        // write, and message size is unbounded.
        impl->deadline = no_deadline();
        impl->message_budget = SIZE_MAX;
        impl->idle_limit = config.read_idle_limit;
        return Connection(std::move(impl));
    } catch (const StreamFailure& failure) {
        // A timeout names the limit, as in "login limit 15s"; I/O and protocol failures get their
        // own prefixes.
        if (failure.kind == StreamFailure::Kind::timed_out)
            return LoginFailure{true, Error("deadline has elapsed (login limit " + seconds_text(limit) + ")")};
        if (failure.kind == StreamFailure::Kind::io)
            return client_failure(std::string("the connection failed during the login: ") + failure.what());
        return client_failure(std::string("protocol error during the login: ") + failure.what());
    }
}

}  // namespace vantrel::platform
