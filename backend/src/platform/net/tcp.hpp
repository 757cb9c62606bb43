#pragma once
// A blocking TCP stream with deadline-bounded reads and writes, for code that
// runs on a worker thread. Each stream owns its io_context, so streams on
// different threads never share a reactor.
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "core/error.hpp"
#include "platform/net/resolve.hpp"

namespace vantrel::platform {

using Clock = std::chrono::steady_clock;
// time_point::max() means "no deadline".
using Deadline = Clock::time_point;
inline Deadline no_deadline() { return Deadline::max(); }
inline Deadline deadline_after(std::chrono::milliseconds limit) { return Clock::now() + limit; }

// The outcome of one IO call: bytes moved, or a failure that says whether the
// deadline ran out.
struct IoFailure {
    bool timed_out = false;
    bool closed_by_peer = false;
    std::string message;
};

class TcpStream {
public:
    TcpStream();
    ~TcpStream();
    TcpStream(TcpStream&&) noexcept;
    TcpStream& operator=(TcpStream&&) noexcept;
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;

    bool is_open() const;
    // Reads at least one byte (up to size). Fails on end of stream too.
    std::optional<IoFailure> read_some(void* data, std::size_t size, std::size_t& got, Deadline deadline);
    // Writes every byte.
    std::optional<IoFailure> write_all(const void* data, std::size_t size, Deadline deadline);
    void shutdown_and_close();

    struct Impl;
    Impl* impl() { return impl_.get(); }
    explicit TcpStream(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

struct ConnectFailure {
    bool timed_out = false;  // the limit passed before any address answered
    Error error;             // the I/O failure (meaningful when !timed_out)
};

class ConnectResult {
public:
    ConnectResult(TcpStream stream) : stream_(std::move(stream)) {}
    ConnectResult(ConnectFailure failure) : failure_(std::move(failure)) {}
    bool ok() const { return stream_.has_value(); }
    TcpStream& stream() { return *stream_; }
    TcpStream take_stream() { return std::move(*stream_); }
    const ConnectFailure& failure() const { return *failure_; }

private:
    std::optional<TcpStream> stream_;
    std::optional<ConnectFailure> failure_;
};

// Resolves "host:port" (or "[v6]:port") and tries each address in turn, all
// within limit (name resolution included: a lookup still running when the
// limit passes is abandoned).
ConnectResult tcp_connect(const std::string& host_port, std::chrono::milliseconds limit,
                          const Resolver& resolver = system_resolve);

// Turns Nagle's algorithm off; the error is the system's own message.
Result<void> set_no_delay(TcpStream& stream);

}  // namespace vantrel::platform
