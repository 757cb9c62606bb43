/*
 * Implements the blocking TCP stream over Asio. Each read, write and connect is started as an
 * asynchronous operation on the stream's own io_context, which is then run on the calling thread
 * until that operation's handler has run or the deadline passes. On a deadline the socket's work
 * is cancelled and the aborted handler is still run, so no handler outlives the caller's locals it
 * refers to. tcp_connect splits the address text, resolves it within the same deadline and tries
 * each address in order.
 */
#include "platform/net/tcp.hpp"

#include <asio.hpp>

namespace vantrel::platform {

// The context and the socket live together on the heap, so moving a stream moves only the pointer
// and the socket stays with its context.
struct TcpStream::Impl {
    asio::io_context io;
    asio::ip::tcp::socket socket{io};
};

namespace {

// Runs the io_context until `done` or the deadline; on the deadline the
// socket's pending work is cancelled and drained so the stream stays sound.
template <class Done>
bool run_until_done(TcpStream::Impl& impl, Deadline deadline, Done done) {
    // A context that ran out of work is left stopped, and run_one would return at once without
    // restart.
    impl.io.restart();
    if (deadline == no_deadline()) {
        while (!done() && impl.io.run_one() > 0) {
        }
        return done();
    }
    while (!done()) {
        if (Clock::now() >= deadline) break;
        // run_one_until answers 0 when the deadline arrives with nothing run; stopped() marks a
        // context with no work left at all.
        if (impl.io.run_one_until(deadline) == 0 && impl.io.stopped()) break;
    }
    if (done()) return true;
    asio::error_code ignored;
    // Cancelling makes the pending handler finish with operation_aborted, and the drain below runs
    // it, so its references to the caller's locals are used before those go away.
    impl.socket.cancel(ignored);
    impl.io.restart();
    while (!done() && impl.io.run_one() > 0) {
    }
    return false;
}

IoFailure failure_from(const asio::error_code& ec) {
    IoFailure failure;
    // Both an orderly close and a reset count as the peer closing, so callers can tell them apart
    // from other failures.
    failure.closed_by_peer = ec == asio::error::eof || ec == asio::error::connection_reset;
    failure.message = ec == asio::error::eof ? "the server closed the connection" : ec.message();
    return failure;
}

IoFailure timed_out_failure() {
    IoFailure failure;
    failure.timed_out = true;
    failure.message = "deadline has elapsed";
    return failure;
}

// start(handler) begins one read or write; it is run to its end or the
// deadline, and `transferred` is set to the bytes it moved.
template <class Start>
std::optional<IoFailure> run_operation(TcpStream::Impl& impl, Deadline deadline, std::size_t& transferred,
                                       Start start) {
    bool finished = false;
    asio::error_code result;
    start([&](const asio::error_code& ec, std::size_t n) {
        result = ec;
        transferred = n;
        finished = true;
    });
    if (!run_until_done(impl, deadline, [&] { return finished; })) return timed_out_failure();
    // An aborted operation is reported as a timeout as well, the same as a missed deadline.
    if (result == asio::error::operation_aborted) return timed_out_failure();
    if (result) return failure_from(result);
    return std::nullopt;
}

}  // namespace

TcpStream::TcpStream() = default;
TcpStream::TcpStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TcpStream::~TcpStream() { shutdown_and_close(); }
TcpStream::TcpStream(TcpStream&&) noexcept = default;
// Shuts down this stream's own connection before taking the other's; moving onto itself leaves the
// stream as it is.
TcpStream& TcpStream::operator=(TcpStream&& other) noexcept {
    if (this != &other) {
        shutdown_and_close();
        impl_ = std::move(other.impl_);
    }
    return *this;
}

// A moved-from or default-made stream has no Impl and counts as closed.
bool TcpStream::is_open() const { return impl_ && impl_->socket.is_open(); }

std::optional<IoFailure> TcpStream::read_some(void* data, std::size_t size, std::size_t& got, Deadline deadline) {
    // got is zeroed first, so it reads 0 on every failure, a closed stream included.
    got = 0;
    if (!is_open()) return IoFailure{false, false, "the connection is closed"};
    return run_operation(*impl_, deadline, got, [&](auto handler) {
        impl_->socket.async_read_some(asio::buffer(data, size), handler);
    });
}

std::optional<IoFailure> TcpStream::write_all(const void* data, std::size_t size, Deadline deadline) {
    if (!is_open()) return IoFailure{false, false, "the connection is closed"};
    std::size_t written = 0;
    return run_operation(*impl_, deadline, written, [&](auto handler) {
        // async_write keeps writing until every byte is sent, so one handler call covers the whole
        // buffer.
        asio::async_write(impl_->socket, asio::buffer(data, size), handler);
    });
}

void TcpStream::shutdown_and_close() {
    if (!is_open()) return;
    asio::error_code ignored;
    // Errors are ignored: a socket the peer already dropped may refuse shutdown, and close must
    // still happen.
    impl_->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    impl_->socket.close(ignored);
}

namespace {

// "host:port", "[::1]:port"; the port is the text after the last colon.
Result<std::pair<std::string, std::string>> split_host_port(const std::string& host_port) {
    // A bracketed IPv6 literal: "[::1]:5000" gives host "::1" and port "5000"; the closing bracket
    // must be followed directly by a colon.
    if (!host_port.empty() && host_port.front() == '[') {
        auto close = host_port.find(']');
        if (close == std::string::npos || close + 1 >= host_port.size() || host_port[close + 1] != ':')
            return Error("invalid address " + host_port);
        return std::pair{host_port.substr(1, close - 1), host_port.substr(close + 2)};
    }
    // The last colon splits, so "db.local:5000" gives "db.local" and "5000"; an empty port, as in
    // "host:", passes here and is left to the resolver.
    auto colon = host_port.rfind(':');
    if (colon == std::string::npos) return Error("invalid address " + host_port + ": missing port");
    return std::pair{host_port.substr(0, colon), host_port.substr(colon + 1)};
}

}  // namespace

ConnectResult tcp_connect(const std::string& host_port, std::chrono::milliseconds limit, const Resolver& resolver) {
    // One deadline covers resolution and every connect attempt, so later addresses get only the
    // time that is left.
    const Deadline deadline = deadline_after(limit);
    auto parts = split_host_port(host_port);
    if (!parts) return ConnectFailure{false, parts.error()};

    auto resolved = resolve_until(resolver, parts->first, parts->second, deadline);
    // No value means the lookup was abandoned at the deadline.
    if (!resolved) return ConnectFailure{true, Error("deadline has elapsed")};
    if (!*resolved) return ConnectFailure{false, resolved->error()};
    std::vector<asio::ip::tcp::endpoint> endpoints;
    for (const auto& address : resolved->value()) {
        asio::error_code invalid;
        auto ip = asio::ip::make_address(address.ip, invalid);
        // Addresses Asio cannot parse are skipped; when none remain, the loop below does not run
        // and host_not_found is reported.
        if (!invalid) endpoints.emplace_back(ip, address.port);
    }

    auto impl = std::make_unique<TcpStream::Impl>();
    asio::error_code last_error = asio::error::host_not_found;
    for (const auto& endpoint : endpoints) {
        bool finished = false;
        asio::error_code result;
        impl->socket.async_connect(endpoint, [&](const asio::error_code& ec) {
            result = ec;
            finished = true;
        });
        // Either case means the limit ran out, so no later address is tried.
        if (!run_until_done(*impl, deadline, [&] { return finished; }) || result == asio::error::operation_aborted) {
            asio::error_code ignored;
            impl->socket.close(ignored);
            return ConnectFailure{true, Error("deadline has elapsed")};
        }
        if (!result) return TcpStream(std::move(impl));
        last_error = result;
        asio::error_code ignored;
        // Closed so the next attempt opens a fresh socket, which may be of the other address
        // family.
        impl->socket.close(ignored);
    }
    // Only the last address's error is reported.
    return ConnectFailure{false, Error(last_error.message())};
}

Result<void> set_no_delay(TcpStream& stream) {
    if (!stream.is_open()) return Error("the connection is closed");
    asio::error_code ec;
    // impl() is used only after is_open has shown that an Impl exists.
    stream.impl()->socket.set_option(asio::ip::tcp::no_delay(true), ec);
    if (ec) return Error(ec.message());
    return success();
}

}  // namespace vantrel::platform
