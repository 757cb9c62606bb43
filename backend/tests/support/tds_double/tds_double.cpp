/*
 * Runs a loopback server that speaks enough TDS for client tests: an accept thread starts one
 * thread per connection, and each thread does prelogin, an optional TLS handshake and LOGIN7, then
 * answers SQL batches and sp_executesql RPCs from the fixture tables. Channel reassembles packets
 * from the socket, decrypting through TlsSession when that is active. Response buffers a reply's
 * tokens and frames them into packets of the negotiated size. DoubleOptions turns on faults such
 * as silence, routing, refused accepts, and stalled, cut or canned results. State is shared by all
 * threads, and stop() sets stopping, shuts the sockets down and joins the threads.
 */
#include "tds_double/tds_double.hpp"

#include <fcntl.h>
#include <sys/socket.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <cctype>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/tds/tls_session.hpp"
#include "platform/tds/type_info.hpp"
#include "platform/tds/wire.hpp"
#include "tds_double/sql_shapes.hpp"

namespace vantrel::tds_double {

using platform::tds::Bytes;
using platform::tds::Writer;
namespace wire = platform::tds;

namespace {

// Thrown from anywhere inside a session to unwind to serve(), which then deregisters the socket
// and shuts it down. It carries nothing because every such end is handled the same way.
struct SessionEnded {};  // the client went away or the double stops

constexpr std::uint8_t collation[5] = {0x09, 0x04, 0xD0, 0x00, 0x34};  // Latin1_General_CI_AS

// ASCII case-insensitive comparison. tolower takes the char as unsigned char so that bytes above
// 127 stay valid, and strings of different lengths never match.
bool equals_ci(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Packets in and out of one client, through TLS when it is on.
class Channel {
public:
    // Keeps a reference only, so the socket must outlive the channel; in serve() both are locals
    // of the same thread.
    explicit Channel(asio::ip::tcp::socket& socket) : socket_(socket) {}

    std::unique_ptr<wire::TlsSession> tls;
    // Stays false during the handshake, whose TLS records travel inside plain prelogin packets.
    // After that it decides whether reads and writes go through `tls`.
    bool tls_active = false;
    // Whole packet size, header included, that Response uses to split replies. It stays 4096 until
    // login agrees on another size.
    std::uint32_t packet_size = 4096;

    // Appends one packet's body to `into`, sets `type` and returns whether the packet ends its
    // message. The header is buffered first so its length tells how much more to wait for. A
    // length below the header size would never consume bytes, so it ends the session. `header`
    // must not be used after the second fill, which may shift plain_.
    bool read_packet(Bytes& into, std::uint8_t& type) {
        fill(wire::packet_header_size);
        const std::uint8_t* header = &plain_[pos_];
        type = header[0];
        const bool last = header[1] & wire::status_end_of_message;
        const std::uint16_t length = wire::read_u16_be(header + 2);
        if (length < wire::packet_header_size) throw SessionEnded{};
        fill(length);
        into.insert(into.end(), plain_.begin() + static_cast<std::ptrdiff_t>(pos_ + wire::packet_header_size),
                    plain_.begin() + static_cast<std::ptrdiff_t>(pos_ + length));
        pos_ += length;
        return last;
    }

    // Joins packet bodies until one packet carries end-of-message; `type` is left as the type of
    // the last packet read.
    Bytes read_message(std::uint8_t& type) {
        Bytes payload;
        while (!read_packet(payload, type)) {
        }
        return payload;
    }

    // True when decoded bytes beyond the message just read are already buffered.
    bool pending_input() const { return pos_ < plain_.size(); }

    // With TLS on, all framed packets are encrypted in one write and the resulting records are
    // sent. A TLS or socket failure ends the session.
    void send(const Bytes& framed) {
        if (tls_active) {
            if (!tls->write(framed.data(), framed.size())) throw SessionEnded{};
            write_raw(tls->take_output());
        } else {
            write_raw(framed);
        }
    }

    void write_raw(const Bytes& bytes) {
        asio::error_code ec;
        asio::write(socket_, asio::buffer(bytes), ec);
        if (ec) throw SessionEnded{};
    }

private:
    // Blocks until at least `count` unread bytes are in plain_. Consumed bytes are erased first so
    // the buffer does not grow across messages. Under TLS, records already fed are drained with
    // tls->read first. A read of zero bytes means more ciphertext is needed, so socket bytes are
    // fed to TLS and the loop tries again. Without TLS, socket bytes go straight into plain_.
    void fill(std::size_t count) {
        while (plain_.size() - pos_ < count) {
            if (pos_ > 0) {
                plain_.erase(plain_.begin(), plain_.begin() + static_cast<std::ptrdiff_t>(pos_));
                pos_ = 0;
            }
            std::uint8_t buffer[16384];
            if (tls_active) {
                auto got = tls->read(buffer, sizeof buffer);
                if (!got) throw SessionEnded{};
                if (*got > 0) {
                    plain_.insert(plain_.end(), buffer, buffer + *got);
                    continue;
                }
            }
            asio::error_code ec;
            const std::size_t n = socket_.read_some(asio::buffer(buffer), ec);
            if (ec) throw SessionEnded{};
            if (tls_active) {
                tls->feed(buffer, n);
            } else {
                plain_.insert(plain_.end(), buffer, buffer + n);
            }
        }
    }

    asio::ip::tcp::socket& socket_;
    Bytes plain_;
    std::size_t pos_ = 0;
};

// Builds one response message, sending full packets as it grows.
class Response {
public:
    // Packets get the given type, tabular result by default, and ids starting at 1 that count on
    // across every flush of this response.
    Response(Channel& channel, std::uint8_t type = wire::packet_tabular_result) : channel_(channel), type_(type) {}
    Writer& w() { return writer_; }

    // Sends only once eight packets' worth of body is buffered, and then only whole packets.
    // Example: packet_size 4096 gives a body of 4088 bytes; with 40000 bytes buffered (at least
    // 32704), 9 × 4088 = 36792 bytes go out and 3208 stay for later.
    void maybe_flush() {
        const std::size_t body = channel_.packet_size - wire::packet_header_size;
        if (writer_.size() < body * 8) return;
        std::size_t full = writer_.size() / body * body;
        if (full == writer_.size()) full -= body;  // keep the last packet for finish()
        emit(0, full, false);
    }
    // Sends what is there without ending the message (for a cut).
    void flush_partial() { emit(0, writer_.size(), false); }
    // Frames whatever is left into packets, marks the last one end-of-message and sends them all
    // at once. The do-while still sends a header-only final packet when nothing is buffered, so an
    // empty response still ends the message.
    void finish() {
        const std::size_t body = channel_.packet_size - wire::packet_header_size;
        std::size_t start = 0;
        Bytes framed;
        do {
            const std::size_t chunk = std::min(body, writer_.size() - start);
            append_packet(framed, start, chunk, start + chunk == writer_.size());
            start += chunk;
        } while (start < writer_.size());
        channel_.send(framed);
        writer_.bytes().clear();
    }

    // Writes a done-style token: the token byte, the status bits, the current command and a 64-bit
    // row count.
    void token_done(std::uint8_t token, std::uint16_t status, std::uint64_t rows) {
        writer_.u8(token);
        writer_.u16(status);
        writer_.u16(0xC1);  // SELECT
        writer_.u64(rows);
    }
    void message(std::uint8_t token, std::int32_t number, std::uint8_t state, std::uint8_t severity,
                 const std::string& text) {
        Writer body;
        body.u32(static_cast<std::uint32_t>(number));
        body.u8(state);
        body.u8(severity);
        body.us_varchar(text);
        body.b_varchar("TDSDOUBLE");
        body.b_varchar("");
        body.u32(1);
        writer_.u8(token);
        writer_.u16(static_cast<std::uint16_t>(body.size()));
        writer_.raw(body.bytes());
    }
    // Writes an environment-change token whose new and old values are byte-length strings. The
    // callers use type 1 for the database, 2 for the language and 4 for the packet size.
    void envchange(std::uint8_t type, const std::string& now, const std::string& before) {
        Writer body;
        body.u8(type);
        body.b_varchar(now);
        body.b_varchar(before);
        writer_.u8(0xE3);
        writer_.u16(static_cast<std::uint16_t>(body.size()));
        writer_.raw(body.bytes());
    }

private:
    // Writes the 8-byte header (type, status, big-endian total length, two zero bytes, the running
    // packet id, a zero byte), then `size` buffered bytes starting at `start`.
    void append_packet(Bytes& out, std::size_t start, std::size_t size, bool last) {
        const std::size_t length = size + wire::packet_header_size;
        out.push_back(type_);
        out.push_back(last ? wire::status_end_of_message : 0);
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(0);
        out.push_back(0);
        out.push_back(packet_id_++);
        out.push_back(0);
        auto& bytes = writer_.bytes();
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start),
                   bytes.begin() + static_cast<std::ptrdiff_t>(start + size));
    }
    // Frames [start, end) into packets of at most one body each and sends them, then erases the
    // sent prefix. Both callers pass start 0 and last false, so the erase removes exactly what
    // went out and these packets never end the message.
    void emit(std::size_t start, std::size_t end, bool last) {
        const std::size_t body = channel_.packet_size - wire::packet_header_size;
        Bytes framed;
        for (std::size_t at = start; at < end; at += body) append_packet(framed, at, std::min(body, end - at), last && at + body >= end);
        channel_.send(framed);
        auto& bytes = writer_.bytes();
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end));
    }

    Channel& channel_;
    std::uint8_t type_;
    Writer writer_;
    // A uint8_t, so it wraps after 255 packets.
    std::uint8_t packet_id_ = 1;
};

// One column of a result set: its name and wire type, whether nvarchar goes out as max (chunked)
// or as nvarchar(8000), and which fixture column supplies its cells.
struct OutputColumn {
    std::string name;
    ColumnType type = ColumnType::nvarchar;
    bool max = true;
    int source = -1;  // index in the fixture table, -1: always NULL
};

}  // namespace

// Owned by TdsDouble through a unique_ptr but used by the accept and session threads through a raw
// `this`. It must therefore outlive them all, which stop() ensures by joining them.
struct TdsDouble::State {
    Fixture fixture;
    DoubleOptions options;
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor{io};
    // Client sockets that fill the backlog in no_accept mode; stop() closes them.
    std::vector<std::unique_ptr<asio::ip::tcp::socket>> fillers;
    std::thread accept_thread;
    std::mutex mutex;
    std::vector<std::thread> sessions;
    // Native handles of live sessions, kept so stop() can shut them down and unblock their reads.
    // Each serve() removes its own handle on exit.
    std::vector<int> session_fds;
    std::atomic<bool> stopping{false};
    std::atomic<std::size_t> logins{0};
    // Picks which canned raw reply goes out next. It is atomic because sessions read the raw table
    // concurrently.
    std::atomic<std::size_t> raw_results_sent{0};
    std::vector<ReceivedStatement> received;  // under `mutex`
    std::uint16_t port = 0;

    void accept_loop();
    void serve(asio::ip::tcp::socket socket);
    bool login(Channel& channel, std::string& database);
    void answer(Channel& channel, std::uint8_t type, const Bytes& payload, const std::string& database);
    void answer_statement(Response& response, bool rpc, const std::string& sql,
                          const std::map<std::string, std::string>& params, const std::string& database,
                          asio::ip::tcp::socket* socket);
    const FixtureTable* find_table(const std::string& database, const std::string& schema, const std::string& name) const;
    bool knows_database(const std::string& name) const;
};

namespace {

// A table with no database of its own belongs to the fixture's default database.
std::string table_database(const Fixture& fixture, const FixtureTable& table) {
    return table.database.empty() ? fixture.database : table.database;
}

// Column metadata: the count, then for each column a zero user type, the nullable flag and type
// info, then the name. Type info is either a 4-byte int or an nvarchar whose maximum length is
// 0xFFFF for max or 8000, followed by the collation.
void write_colmetadata(Writer& w, const std::vector<OutputColumn>& columns) {
    w.u8(0x81);
    w.u16(static_cast<std::uint16_t>(columns.size()));
    for (const auto& column : columns) {
        w.u32(0);
        w.u16(0x0001);  // nullable
        if (column.type == ColumnType::int32) {
            w.u8(0x26);
            w.u8(4);
        } else {
            w.u8(0xE7);
            w.u16(column.max ? 0xFFFF : 8000);
            w.raw(collation, 5);
        }
        w.b_varchar(column.name);
    }
}

// Writes one row. If any cell is NULL, the bitmap form is used: bit i%8 of byte i/8 marks column
// i, and NULL cells send no data. Example: 10 columns with column 9 NULL give 2 bitmap bytes, the
// second being 0x02. A null row pointer or a source of -1 gives the shared NULL cell.
void write_row(Writer& w, const std::vector<OutputColumn>& columns, const std::vector<Cell>* row, std::size_t plp_chunk) {
    static const Cell null_cell;
    auto cell_of = [&](const OutputColumn& c) -> const Cell& {
        return (row && c.source >= 0) ? (*row)[static_cast<std::size_t>(c.source)] : null_cell;
    };
    bool any_null = false;
    for (const auto& c : columns) any_null = any_null || cell_of(c).null;
    if (any_null) {
        w.u8(0xD2);
        std::vector<std::uint8_t> bitmap((columns.size() + 7) / 8, 0);
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (cell_of(columns[i]).null) bitmap[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
        w.raw(bitmap);
    } else {
        w.u8(0xD1);
    }
    for (const auto& c : columns) {
        const Cell& cell = cell_of(c);
        if (cell.null) continue;
        if (c.type == ColumnType::int32) {
            w.u8(4);
            w.u32(static_cast<std::uint32_t>(cell.number));
        } else if (c.max) {
            w.u64(cell.utf16.size());
            for (std::size_t at = 0; at < cell.utf16.size(); at += plp_chunk) {
                const std::size_t chunk = std::min(plp_chunk, cell.utf16.size() - at);
                w.u32(static_cast<std::uint32_t>(chunk));
                w.raw(cell.utf16.data() + at, chunk);
            }
            w.u32(0);
        } else {
            w.u16(static_cast<std::uint16_t>(cell.utf16.size()));
            w.raw(cell.utf16);
        }
    }
}

// For RPC: a done token with the given status plus bit 0x0001, a return status of 0, then a final
// done token with status 0. A batch gets a single done token. Callers pass 0x0010 when `rows` is a
// real count.
void end_request(Response& response, bool rpc, std::uint16_t status, std::uint64_t rows) {
    if (rpc) {
        response.token_done(0xFF, static_cast<std::uint16_t>(status | 0x0001), rows);
        response.w().u8(0x79);
        response.w().u32(0);
        response.token_done(0xFE, 0, 0);
    } else {
        response.token_done(0xFD, status, rows);
    }
}

// An error token, then a done token with only the error bit and no count. RPC uses the same final
// done token byte as end_request.
void fail_request(Response& response, bool rpc, std::int32_t number, std::uint8_t severity, const std::string& text) {
    response.message(0xAA, number, 1, severity, text);
    if (rpc) {
        response.token_done(0xFE, 0x0002, 0);
    } else {
        response.token_done(0xFD, 0x0002, 0);
    }
}

}  // namespace

// Returns the first fixture table whose database, schema and name all match case-insensitively,
// with the table's database defaulted as above, or null when none matches.
const FixtureTable* TdsDouble::State::find_table(const std::string& database, const std::string& schema,
                                                 const std::string& name) const {
    for (const auto& table : fixture.tables)
        if (equals_ci(table_database(fixture, table), database) && equals_ci(table.schema, schema) &&
            equals_ci(table.name, name))
            return &table;
    return nullptr;
}

// A database is known if it is the fixture default or if any table lives in it.
bool TdsDouble::State::knows_database(const std::string& name) const {
    if (equals_ci(name, fixture.database)) return true;
    for (const auto& table : fixture.tables)
        if (equals_ci(table_database(fixture, table), name)) return true;
    return false;
}

// Blocks in accept until stop() shuts the acceptor down. The stopping check drops a connection
// accepted while stopping. Each connection's handle and thread are registered under the mutex so
// that stop() sees every session it must shut down and join.
void TdsDouble::State::accept_loop() {
    while (!stopping) {
        asio::ip::tcp::socket socket(io);
        asio::error_code ec;
        acceptor.accept(socket, ec);
        if (ec || stopping) return;
        std::lock_guard<std::mutex> lock(mutex);
        session_fds.push_back(socket.native_handle());
        sessions.emplace_back([this, s = std::move(socket)]() mutable { serve(std::move(s)); });
    }
}

// Runs prelogin, optional TLS, LOGIN7 and the login reply, in that order, and stores the session
// database in `database`. False closes the session, either silently or after an error reply.
bool TdsDouble::State::login(Channel& channel, std::string& database) {
    std::uint8_t type = 0;
    const Bytes prelogin = channel.read_message(type);
    if (type != wire::packet_prelogin) return false;
    std::uint8_t client_encryption = wire::encrypt_not_supported;
    // Walks 5-byte option entries (token, big-endian offset, big-endian length) until 0xFF or the
    // payload runs out. Only option 0x01 is used, and only its first byte. The offset counts from
    // the payload start.
    for (std::size_t i = 0; i + 5 <= prelogin.size() && prelogin[i] != 0xFF; i += 5) {
        const std::uint16_t offset = wire::read_u16_be(&prelogin[i + 1]);
        const std::uint16_t length = wire::read_u16_be(&prelogin[i + 3]);
        if (prelogin[i] == 0x01 && length >= 1 && offset < prelogin.size()) client_encryption = prelogin[offset];
    }
    // With none, the answer stays not-supported. login_only answers on to on or required, off to
    // off, and not-supported to anything else. required answers required to a client that said off
    // and on otherwise; for example, a client that sent off gets encrypt_required.
    std::uint8_t answer = wire::encrypt_not_supported;
    if (options.encryption == Encryption::login_only) {
        answer = client_encryption == wire::encrypt_on || client_encryption == wire::encrypt_required
                     ? wire::encrypt_on
                     : (client_encryption == wire::encrypt_off ? wire::encrypt_off : wire::encrypt_not_supported);
    } else if (options.encryption == Encryption::required) {
        answer = client_encryption == wire::encrypt_off ? wire::encrypt_required : wire::encrypt_on;
    }
    // Sends the same full-size packet forever with its end-of-message bit cleared, so a client
    // waiting for the prelogin reply never gets all of it. It stops only when stopping is set or a
    // send fails.
    if (options.fault == Fault::endless_prelogin) {
        const Bytes filler(4096 - wire::packet_header_size, 0);
        const Bytes framed = wire::frame_message(wire::packet_tabular_result, filler, 4096);
        Bytes unending(framed);
        unending[1] = 0;  // never the end of the message
        while (!stopping) channel.send(unending);
        return false;
    }
    {
        const Bytes version = {16, 0, 0x10, 0x00, 0, 0};
        // The prelogin reply carries the version, the chosen encryption answer and fixed values
        // for the other options.
        const Bytes reply = wire::encode_prelogin(
            {{0x00, version}, {0x01, {answer}}, {0x02, {0}}, {0x03, {}}, {0x04, {0}}});
        channel.send(wire::frame_message(wire::packet_tabular_result, reply, 4096));
    }
    // When the double needs encryption and the client cannot encrypt, the session closes only
    // after the reply, so the client still sees the answer.
    if (options.encryption != Encryption::none && client_encryption == wire::encrypt_not_supported) return false;

    // use_tls means the handshake runs at all; full means TLS also stays on after login. An answer
    // of encrypt_off still encrypts the login packet.
    const bool use_tls = answer != wire::encrypt_not_supported;
    const bool full = answer == wire::encrypt_on || answer == wire::encrypt_required;
    if (use_tls) {
        wire::TlsServerOptions tls_options{options.certificate_file, options.key_file, true};
        auto tls = wire::TlsSession::server(tls_options);
        if (!tls) return false;
        channel.tls = std::move(tls).value();
        // Each round feeds one packet of handshake records and steps the handshake. Any output is
        // sent before the result is checked, so a final flight or alert still reaches the client.
        // A step value of true means the handshake is complete.
        for (;;) {
            Bytes records;
            std::uint8_t packet_type = 0;
            channel.read_packet(records, packet_type);
            channel.tls->feed(records.data(), records.size());
            auto step = channel.tls->handshake();
            if (channel.tls->has_output())
                channel.send(wire::frame_message(wire::packet_prelogin, channel.tls->take_output(), 4096));
            if (!step) return false;
            if (*step) break;
        }
        channel.tls_active = true;
    }

    const Bytes login7 = channel.read_message(type);
    // Every fixed field read below (the packet size at 8 and the offset pairs at 40, 44 and 68)
    // lies within the first 94 bytes.
    if (type != wire::packet_login7 || login7.size() < 94) return false;
    // With login-only encryption, TLS is dropped right after LOGIN7, so the login reply and
    // everything after it go out plain.
    if (use_tls && !full) {
        channel.tls_active = false;
        channel.tls.reset();
    }
    // Reads an offset and character-count pair from LOGIN7 and returns that many UTF-16 bytes. A
    // field that would run past the payload reads as empty; for example, offset 94 with 3
    // characters returns bytes 94 to 99.
    auto field = [&](std::size_t at) {
        const std::uint16_t offset = wire::read_u16(&login7[at]);
        const std::uint16_t chars = wire::read_u16(&login7[at + 2]);
        if (offset + chars * 2u > login7.size()) return Bytes{};
        return Bytes(login7.begin() + offset, login7.begin() + offset + chars * 2);
    };
    const Bytes user_bytes = field(40);
    Bytes password = field(44);
    // Undoes the LOGIN7 password scramble byte by byte: XOR with 0xA5, then swap the two nibbles.
    for (auto& b : password) {
        b ^= 0xA5;
        b = static_cast<std::uint8_t>(((b << 4) & 0xF0) | ((b >> 4) & 0x0F));
    }
    const std::string user = wire::utf16le_to_utf8(user_bytes.data(), user_bytes.size());
    const std::string given_password = wire::utf16le_to_utf8(password.data(), password.size());
    const Bytes database_bytes = field(68);
    database = wire::utf16le_to_utf8(database_bytes.data(), database_bytes.size());
    if (database.empty()) database = fixture.database;
    // The packet size the client asks for, little-endian at offset 8.
    const std::uint32_t asked_packet_size = wire::read_u32(&login7[8]);

    Response response(channel);
    // An empty fixture user accepts any user name, while the password is always compared.
    if ((!fixture.user.empty() && user != fixture.user) || given_password != fixture.password) {
        response.message(0xAA, 18456, 1, 14, "Login failed for user '" + user + "'.");
        response.token_done(0xFD, 0x0002, 0);
        response.finish();
        return false;
    }
    // An unknown database gets two errors, the open failure and then the login failure, and the
    // session closes.
    if (!knows_database(database)) {
        response.message(0xAA, 4060, 1, 11,
                         "Cannot open database \"" + database + "\" requested by the login. The login failed.");
        response.message(0xAA, 18456, 1, 14, "Login failed for user '" + user + "'.");
        response.token_done(0xFD, 0x0002, 0);
        response.finish();
        return false;
    }
    // An option value overrides the client's request, 0 becomes 4096, and the result is clamped to
    // 512–32767. Example: a client asking for 65536 with no override gets 32767; one asking for
    // 100 gets 512.
    std::uint32_t size = options.packet_size ? options.packet_size : asked_packet_size;
    size = std::clamp<std::uint32_t>(size == 0 ? 4096 : size, 512, 32767);

    response.envchange(1, database, "master");
    response.message(0xAB, 5701, 2, 0, "Changed database context to '" + database + "'.");
    {
        // Hand-built because the values are binary: change type 7 with a 5-byte collation as the
        // new value and an empty old value.
        Writer body;
        body.u8(7);
        body.u8(5);
        body.raw(collation, 5);
        body.u8(0);
        response.w().u8(0xE3);
        response.w().u16(static_cast<std::uint16_t>(body.size()));
        response.w().raw(body.bytes());
    }
    response.envchange(2, "us_english", "");
    response.message(0xAB, 5703, 1, 0, "Changed language setting to us_english.");
    {
        // The login acknowledgement: interface, TDS version, server name and server version bytes.
        Writer body;
        body.u8(1);  // SQL interface
        body.u32_be(0x74000004);
        body.b_varchar("Microsoft SQL Server");
        body.u8(16);
        body.u8(0);
        body.u8(0x10);
        body.u8(0x00);
        response.w().u8(0xAD);
        response.w().u16(static_cast<std::uint16_t>(body.size()));
        response.w().raw(body.bytes());
    }
    if (options.fault == Fault::routing_login) {
        // As a gateway does: the session lives on another server, and this one closes.
        Writer body;
        // The new value is a u16-length block holding the protocol, port and UTF-16 host; the old
        // value is an empty u16-length field. The login is not counted and the packet size is
        // never changed.
        body.u8(20);
        Writer route;
        route.u8(0);  // TCP
        route.u16(options.route_to_port);
        route.us_varchar(options.route_to_host);
        body.u16(static_cast<std::uint16_t>(route.size()));
        body.raw(route.bytes());
        body.u16(0);
        response.w().u8(0xE3);
        response.w().u16(static_cast<std::uint16_t>(body.size()));
        response.w().raw(body.bytes());
        response.token_done(0xFD, 0, 0);
        response.finish();
        return false;
    }
    response.envchange(4, std::to_string(size), "4096");
    response.token_done(0xFD, 0, 0);
    response.finish();
    // Switched only after finish(), because the login reply itself was framed with 4096-byte
    // packets.
    channel.packet_size = size;
    ++logins;
    return true;
}

// Body of each connection's thread. In the silent fault it reads and discards until the client
// closes or stop() shuts the socket down. Otherwise, after login, it answers one message at a time
// until an exception ends the loop. Every exception is swallowed so that the cleanup below always
// runs.
void TdsDouble::State::serve(asio::ip::tcp::socket socket) {
    try {
        Channel channel(socket);
        if (options.fault == Fault::silent_after_accept) {
            std::uint8_t buffer[4096];
            asio::error_code ec;
            while (!stopping && !ec) socket.read_some(asio::buffer(buffer), ec);
            return;
        }
        std::string database;
        if (!login(channel, database)) return;
        for (;;) {
            std::uint8_t type = 0;
            const Bytes payload = channel.read_message(type);
            answer(channel, type, payload, database);
        }
    } catch (const SessionEnded&) {
    } catch (const std::exception&) {
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Deregistered while the socket is still open, so the handle cannot yet belong to some
        // other socket when stop() shuts down the handles it finds.
        session_fds.erase(std::remove(session_fds.begin(), session_fds.end(), socket.native_handle()), session_fds.end());
    }
    asio::error_code ignored;
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
}

// Attention gets only a done token with the 0x0020 status bit. Types other than batch and RPC end
// the session. Both request forms may start with a headers block whose u32 total length is skipped
// when it lies between 4 and the payload size.
void TdsDouble::State::answer(Channel& channel, std::uint8_t type, const Bytes& payload, const std::string& database) {
    Response response(channel);
    if (type == wire::packet_attention) {
        response.token_done(0xFD, 0x0020, 0);
        response.finish();
        return;
    }
    if (type != wire::packet_sql_batch && type != wire::packet_rpc) throw SessionEnded{};
    std::size_t at = 0;
    if (payload.size() >= 4) {
        const std::uint32_t headers = wire::read_u32(payload.data());
        if (headers >= 4 && headers <= payload.size()) at = headers;
    }
    if (type == wire::packet_sql_batch) {
        // The rest of a batch is UTF-16 statement text.
        const std::string sql = wire::utf16le_to_utf8(payload.data() + at, payload.size() - at);
        answer_statement(response, false, sql, {}, database, nullptr);
        return;
    }
    // RPC: sp_executesql by id or by name, then its parameters.
    bool delivered = false;
    // Gives the reader the rest of the payload once; a second request for bytes means the RPC ran
    // short, which ends the session.
    wire::TokenReader reader([&](Bytes& into) {
        if (delivered) throw SessionEnded{};
        delivered = true;
        into.insert(into.end(), payload.begin() + static_cast<std::ptrdiff_t>(at), payload.end());
        return true;
    });
    bool executesql = false;
    const std::uint16_t name_length = reader.u16();
    // 0xFFFF means a procedure id follows, and id 10 is the one taken as sp_executesql.
    if (name_length == 0xFFFF) {
        executesql = reader.u16() == 10;
    } else {
        const auto* p = reader.take(name_length * 2u);
        executesql = equals_ci(wire::utf16le_to_utf8(p, name_length * 2u), "sp_executesql");
    }
    reader.u16();  // option flags
    std::vector<std::pair<std::string, std::string>> params;
    // Each parameter is a name, a status byte, type info and a value, and the value is kept as its
    // display text.
    while (!reader.at_end()) {
        std::string name = reader.b_varchar();
        reader.u8();  // status
        const wire::TypeInfo info = wire::read_type_info(reader);
        const auto value = wire::read_value(reader, info);
        params.emplace_back(std::move(name), value.display());
    }
    if (!executesql || params.empty()) {
        fail_request(response, true, 2812, 16, "Could not find stored procedure.");
        response.finish();
        return;
    }
    std::map<std::string, std::string> named;
    // The first parameter is the statement text and the second is skipped; the rest are bound by
    // name, with a later duplicate overwriting an earlier one.
    for (std::size_t i = 2; i < params.size(); ++i) named[params[i].first] = params[i].second;
    answer_statement(response, true, params[0].second, named, database, nullptr);
}

// Logs the statement before parsing, so statements() also lists SQL that is rejected. It then
// answers by shape: text that cannot be parsed gets error 102, SET gets an empty done, a column
// listing gets the table's column names, and a select gets the table's rows. The last step
// applies, in order, the error, raw, stall and cut table options.
void TdsDouble::State::answer_statement(Response& response, bool rpc, const std::string& sql,
                                        const std::map<std::string, std::string>& params, const std::string& database,
                                        asio::ip::tcp::socket*) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        received.push_back({sql, params});
    }
    auto statement = recognise_statement(sql);
    if (!statement) {
        fail_request(response, rpc, 102, 15, statement.error().outermost());
        response.finish();
        return;
    }
    if (std::holds_alternative<SetOptions>(*statement)) {
        end_request(response, rpc, 0, 0);
        response.finish();
        return;
    }
    if (std::holds_alternative<ColumnListing>(*statement)) {
        auto param = [&](const char* name) {
            auto it = params.find(name);
            return it == params.end() ? std::string() : it->second;
        };
        // @P1 is the schema and @P2 the table name; a missing parameter becomes an empty string.
        // An unknown table gives metadata and zero rows rather than an error.
        const FixtureTable* table = find_table(database, param("@P1"), param("@P2"));
        // One non-max nvarchar column, where source 0 picks the single cell of each built row.
        std::vector<OutputColumn> columns = {{"COLUMN_NAME", ColumnType::nvarchar, false, 0}};
        write_colmetadata(response.w(), columns);
        std::size_t count = 0;
        if (table) {
            for (const auto& column : table->columns) {
                std::vector<Cell> row = {Cell::text(column.name)};
                write_row(response.w(), columns, &row, options.plp_chunk);
                ++count;
            }
        }
        end_request(response, rpc, 0x0010, count);
        response.finish();
        return;
    }
    const auto& query = std::get<SelectQuery>(*statement);
    // Unqualified names fall back to the session database and schema dbo.
    const std::string db = query.table.database.empty() ? database : query.table.database;
    const std::string schema = query.table.schema.empty() ? "dbo" : query.table.schema;
    const FixtureTable* table = find_table(db, schema, query.table.name);
    if (!table) {
        // The error text names the object as written, without its database.
        std::string written = query.table.schema.empty() ? query.table.name : query.table.schema + "." + query.table.name;
        fail_request(response, rpc, 208, 16, "Invalid object name '" + written + "'.");
        response.finish();
        return;
    }
    std::vector<OutputColumn> columns;
    // Star expands to every table column with its own type. A named column is matched exactly
    // first and then case-insensitively, so an exact match beats a case variant. TRY_CONVERT items
    // become max nvarchar, and the alias names the output.
    for (const auto& item : query.items) {
        if (item.star) {
            for (std::size_t i = 0; i < table->columns.size(); ++i)
                columns.push_back({table->columns[i].name, table->columns[i].type, false, static_cast<int>(i)});
            continue;
        }
        int source = -1;
        for (std::size_t i = 0; i < table->columns.size() && source < 0; ++i)
            if (table->columns[i].name == item.column) source = static_cast<int>(i);
        for (std::size_t i = 0; i < table->columns.size() && source < 0; ++i)
            if (equals_ci(table->columns[i].name, item.column)) source = static_cast<int>(i);
        // The first unknown column fails the request before anything else is written, ahead of the
        // fault-table checks.
        if (source < 0) {
            fail_request(response, rpc, 207, 16, "Invalid column name '" + item.column + "'.");
            response.finish();
            return;
        }
        const auto& column = table->columns[static_cast<std::size_t>(source)];
        if (item.as_nvarchar_max) {
            columns.push_back({item.alias, ColumnType::nvarchar, true, source});
        } else {
            columns.push_back({item.alias, column.type, false, source});
        }
    }
    if (equals_ci(table->name, options.query_error_table)) {
        fail_request(response, rpc, 50000, 16, "The table " + table->name + " cannot be read right now.");
        response.finish();
        return;
    }
    // Each read of the raw table sends the next canned reply unchanged, and reads fall back to
    // real rows once all are used. Example: with two canned replies, the first two selects get
    // them and the third gets the table.
    if (equals_ci(table->name, options.raw_table)) {
        const std::size_t next = raw_results_sent++;
        if (next < options.raw_results.size()) {
            response.w().raw(options.raw_results[next]);
            response.finish();
            return;
        }
    }
    write_colmetadata(response.w(), columns);
    const bool stall = equals_ci(table->name, options.stall_table);
    // Sends the first cut_after_rows rows without ending the message, then holds the thread until
    // stop() and ends the session.
    if (stall) {
        for (std::size_t i = 0; i < options.cut_after_rows && i < table->rows.size(); ++i)
            write_row(response.w(), columns, &table->rows[i], options.plp_chunk);
        response.flush_partial();
        while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        throw SessionEnded{};
    }
    // Drops the connection after exactly cut_after_rows rows without ending the message. A table
    // with fewer rows is cut after its last row. Between rows, maybe_flush lets large results go
    // out while they grow.
    const bool cut = equals_ci(table->name, options.cut_table);
    std::size_t count = 0;
    for (const auto& row : table->rows) {
        if (cut && count == options.cut_after_rows) {
            response.flush_partial();
            throw SessionEnded{};
        }
        write_row(response.w(), columns, &row, options.plp_chunk);
        ++count;
        response.maybe_flush();
    }
    if (cut) {
        response.flush_partial();
        throw SessionEnded{};
    }
    end_request(response, rpc, 0x0010, count);
    response.finish();
}

TdsDouble::TdsDouble(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Stopping is idempotent, so an explicit stop() before destruction is harmless.
TdsDouble::~TdsDouble() { stop(); }

Result<std::unique_ptr<TdsDouble>> TdsDouble::start(Fixture fixture, DoubleOptions options, std::uint16_t port) {
    auto state = std::make_unique<State>();
    state->fixture = std::move(fixture);
    state->options = std::move(options);
    asio::error_code ec;
    const asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
    state->acceptor.open(endpoint.protocol(), ec);
    if (!ec) state->acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec) state->acceptor.bind(endpoint, ec);
    const bool no_accept = state->options.fault == Fault::no_accept;
    if (!ec) state->acceptor.listen(no_accept ? 0 : asio::socket_base::max_listen_connections, ec);
    if (ec) return Error("unable to listen on 127.0.0.1:" + std::to_string(port) + ": " + ec.message());
    state->port = state->acceptor.local_endpoint().port();
    if (no_accept) {
        // Fill the accept queue so the kernel drops further connection attempts.
        for (int i = 0; i < 2; ++i) {
            // Kept in fillers so the queue stays full until stop() closes them.
            auto filler = std::make_unique<asio::ip::tcp::socket>(state->io);
            filler->open(asio::ip::tcp::v4());
            // A plain non-blocking connect: the second one stays pending.
            const int fd = filler->native_handle();
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            const auto target = state->acceptor.local_endpoint();
            ::connect(fd, target.data(), static_cast<socklen_t>(target.size()));
            state->fillers.push_back(std::move(filler));
        }
        // Gives the connects time to reach the listen queue before start() returns.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } else {
        State* raw = state.get();
        // The raw pointer stays valid because State moves into TdsDouble and stop() joins this
        // thread before State is freed.
        state->accept_thread = std::thread([raw] { raw->accept_loop(); });
    }
    return std::unique_ptr<TdsDouble>(new TdsDouble(std::move(state)));
}

std::uint16_t TdsDouble::port() const { return state_->port; }
std::string TdsDouble::address() const { return "127.0.0.1:" + std::to_string(state_->port); }
// Counts only logins that completed the full reply; routed and failed logins are not included.
std::size_t TdsDouble::successful_logins() const { return state_->logins; }

// Returns a copy taken under the lock, because sessions append concurrently.
std::vector<ReceivedStatement> TdsDouble::statements() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->received;
}

// The exchange makes repeat calls return at once. Shutting the acceptor down makes accept fail, so
// the accept thread exits and no new sessions register. Each live session socket is then shut down
// to unblock its read. The threads are moved out under the lock and joined outside it, because
// exiting sessions take the same mutex. Stalled and endless-prelogin sessions leave by polling
// stopping.
void TdsDouble::stop() {
    if (!state_ || state_->stopping.exchange(true)) return;
    ::shutdown(state_->acceptor.native_handle(), SHUT_RDWR);
    if (state_->accept_thread.joinable()) state_->accept_thread.join();
    std::vector<std::thread> sessions;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        for (int fd : state_->session_fds) ::shutdown(fd, SHUT_RDWR);
        sessions = std::move(state_->sessions);
    }
    for (auto& session : sessions)
        if (session.joinable()) session.join();
    asio::error_code ignored;
    state_->acceptor.close(ignored);
    for (auto& filler : state_->fillers) filler->close(ignored);
}

}  // namespace vantrel::tds_double
