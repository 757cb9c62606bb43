#include "support/tls_feed_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <stdexcept>

namespace vantrel::testing {
namespace {

struct SslDeleter {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};

// Only the status code matters to clients; codes not listed here get the phrase "Status".
std::string reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

bool write_record(SSL* ssl, const std::string& bytes) {
    // An empty piece counts as written without calling SSL_write. A short write counts as failure.
    return bytes.empty() || SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
}

std::string hex(std::size_t value) {
    char buffer[32];
    // Chunk sizes are lowercase hex without leading zeros; for example, 4096 becomes "1000".
    std::snprintf(buffer, sizeof buffer, "%zx", value);
    return buffer;
}

}  // namespace

FeedResponse whole_body(std::string body, std::string content_type) {
    FeedResponse response;
    // Content-Length is the byte count of the whole body, which is sent as one piece.
    response.headers = {{"Content-Type", std::move(content_type)}, {"Content-Length", std::to_string(body.size())}};
    response.pieces = {std::move(body)};
    return response;
}

TlsFeedServer::TlsFeedServer(const std::filesystem::path& certificate_chain, const std::filesystem::path& private_key) {
    // A client that stops reading (a refused package) closes while we write:
    // that write must fail, not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    // The certificate chain and the key must both load, or construction throws before any socket
    // exists.
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context || SSL_CTX_use_certificate_chain_file(context, certificate_chain.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, private_key.c_str(), SSL_FILETYPE_PEM) != 1) {
        if (context) SSL_CTX_free(context);
        throw std::runtime_error("test feed: unable to load the server certificate");
    }
    context_ = context;

    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname then reads back into address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("test feed: unable to listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    // The acceptor starts last, once port_ and context_ are set.
    acceptor_ = std::thread([this] { accept_loop(); });
}

TlsFeedServer::~TlsFeedServer() {
    // The loops in accept_loop and hold_until_closed notice this within one 50 ms poll and return.
    stopping_ = true;
    acceptor_.join();
    // Connection threads are joined only after the acceptor, so no thread is added to connections_
    // while this loop runs.
    for (auto& connection : connections_) connection.join();
    ::close(listener_);
    SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

void TlsFeedServer::set_route(const std::string& path, FeedResponse response) {
    std::lock_guard<std::mutex> held(mutex_);
    // Each connection copies its response under the lock, so replacing a route affects only later
    // requests.
    routes_[path] = std::move(response);
}

std::string TlsFeedServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> TlsFeedServer::requests() const {
    std::lock_guard<std::mutex> held(mutex_);
    return requests_;
}

void TlsFeedServer::accept_loop() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // A 50 ms timeout means stopping_ is rechecked even when no client connects.
        if (::poll(&waiting, 1, 50) <= 0) continue;
        int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::lock_guard<std::mutex> held(mutex_);
        connections_.emplace_back([this, client] { serve(client); });
    }
}

void TlsFeedServer::serve(int client) {
    timeval limit{5, 0};  // a stuck client cannot hold the test up for long
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    std::unique_ptr<SSL, SslDeleter> ssl(SSL_new(static_cast<SSL_CTX*>(context_)));
    SSL_set_fd(ssl.get(), client);
    // A failed handshake, such as a client refusing the certificate, ends the connection. The
    // error is cleared from OpenSSL's per-thread queue.
    if (SSL_accept(ssl.get()) != 1) {
        ERR_clear_error();
        ::close(client);
        return;
    }
    std::string head;
    char buffer[4096];
    // Reads until the blank line that ends the head, or past 64 KiB. Any request body is ignored.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        int read = SSL_read(ssl.get(), buffer, sizeof buffer);
        if (read <= 0) break;
        head.append(buffer, static_cast<std::size_t>(read));
    }
    std::size_t first_space = head.find(' ');
    std::size_t second_space = head.find(' ', first_space + 1);
    // The path is the text between the first two spaces: "GET /feed.json HTTP/1.1" gives
    // "/feed.json". Any query string is kept, so a route must match it exactly. Without a space
    // the path is empty.
    std::string path = first_space == std::string::npos ? "" : head.substr(first_space + 1, second_space - first_space - 1);

    FeedResponse response;
    {
        std::lock_guard<std::mutex> held(mutex_);
        // The whole head is recorded, including requests that end in 404.
        requests_.push_back(head);
        auto found = routes_.find(path);
        if (found != routes_.end()) {
            response = found->second;
        } else {
            response = whole_body("no such path", "text/plain");
            response.status = 404;
        }
    }

    // A silent response sends no status line at all and keeps the connection open until the client
    // leaves.
    if (response.silent) {
        hold_until_closed(ssl.get(), client);
        ::close(client);
        return;
    }
    std::string answer = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) answer += name + ": " + value + "\r\n";
    if (response.chunked) answer += "Transfer-Encoding: chunked\r\n";
    answer += "Connection: close\r\n\r\n";
    bool fine = write_record(ssl.get(), answer);
    for (const auto& piece : response.pieces) {
        if (!fine) break;
        // A 5 ms pause before each piece spreads the body out over time.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // In chunked form each piece is framed with its hex length and CRLFs.
        fine = write_record(ssl.get(), response.chunked ? hex(piece.size()) + "\r\n" + piece + "\r\n" : piece);
    }
    // Stalling sends the pieces and then keeps the connection open without ending the body.
    if (fine && response.stall_after_pieces) {
        hold_until_closed(ssl.get(), client);
        ::close(client);
        return;
    }
    // Without cut_after_pieces a chunked body ends with the zero-length chunk. With it, the body
    // stops without one.
    if (fine && response.chunked && !response.cut_after_pieces) write_record(ssl.get(), "0\r\n\r\n");
    SSL_shutdown(ssl.get());
    ERR_clear_error();
    ::close(client);
}

// Sends nothing until the client gives up (or the server stops).
void TlsFeedServer::hold_until_closed(void* ssl, int client) {
    char buffer[256];
    while (!stopping_) {
        pollfd waiting{client, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0) continue;
        // Whatever the client sends is read and discarded. A read of zero or less means the client
        // closed or the read failed.
        if (SSL_read(static_cast<SSL*>(ssl), buffer, sizeof buffer) <= 0) break;
    }
    ERR_clear_error();
}

}  // namespace vantrel::testing
