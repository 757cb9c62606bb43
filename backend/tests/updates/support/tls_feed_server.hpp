#pragma once
// A small HTTPS server on 127.0.0.1 for the update tests: scripted answers per
// path, each body piece written as its own TLS record so that the client
// receives the pieces one by one.
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vantrel::testing {

struct FeedResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::string> pieces;
    bool chunked = false;           // Transfer-Encoding: chunked, one chunk per piece
    bool cut_after_pieces = false;  // close without finishing the body
    bool silent = false;            // read the request, then send nothing and keep the connection
    bool stall_after_pieces = false;  // send the head and the pieces, then nothing, keeping the connection
};

// Content-Length of the pieces together, written with every piece in one record.
FeedResponse whole_body(std::string body, std::string content_type = "application/json");

class TlsFeedServer {
public:
    TlsFeedServer(const std::filesystem::path& certificate_chain, const std::filesystem::path& private_key);
    ~TlsFeedServer();
    TlsFeedServer(const TlsFeedServer&) = delete;
    TlsFeedServer& operator=(const TlsFeedServer&) = delete;

    void set_route(const std::string& path, FeedResponse response);
    std::string url(const std::string& path) const;

    // The request heads received so far, in order of arrival.
    std::vector<std::string> requests() const;

private:
    void accept_loop();
    void serve(int client);
    void hold_until_closed(void* ssl, int client);

    void* context_ = nullptr;  // SSL_CTX
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, FeedResponse> routes_;
    std::vector<std::string> requests_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace vantrel::testing
