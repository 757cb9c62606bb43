/*
 * Resolves a host and port to TCP addresses with getaddrinfo, and lets a caller stop waiting on
 * any resolver at a deadline. resolve_until starts the resolver on a detached thread, which writes
 * its answer into a shared Lookup and signals. The caller waits on the same condition variable
 * until the answer is there or the deadline passes. On a timeout the thread keeps running and
 * alone keeps the Lookup alive.
 */
#include "platform/net/resolve.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace vantrel::platform {

Result<std::vector<ResolvedAddress>> system_resolve(const std::string& host, const std::string& port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_ADDRCONFIG limits the answer to families the host has an address configured for.
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    const int status = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    if (status != 0) {
        // With EAI_SYSTEM the reason is in errno, not in gai_strerror's text.
        if (status == EAI_SYSTEM) return Error(std::error_code(errno, std::generic_category()).message());
        return Error(::gai_strerror(status));
    }
    // From here freeaddrinfo runs on every way out, including when push_back throws.
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owned(found, &::freeaddrinfo);
    std::vector<ResolvedAddress> addresses;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        std::uint16_t number = 0;
        if (entry->ai_family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            number = ntohs(v4->sin_port);
        } else if (entry->ai_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(entry->ai_addr);
            ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            number = ntohs(v6->sin6_port);
        } else {
            // Other families are dropped; if that leaves nothing, the lookup fails below as not
            // found.
            continue;
        }
        addresses.push_back({text, number});
    }
    if (addresses.empty()) return Error("Host not found");
    return addresses;
}

namespace {

// What the lookup thread and the waiting caller share; whoever leaves last frees it.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Result<std::vector<ResolvedAddress>>> answer;
};

}  // namespace

std::optional<Result<std::vector<ResolvedAddress>>> resolve_until(const Resolver& resolver, const std::string& host,
                                                                  const std::string& port,
                                                                  std::chrono::steady_clock::time_point deadline) {
    auto lookup = std::make_shared<Lookup>();
    try {
        // Host, port and resolver are captured by value, since the caller may return and free its
        // own before the lookup ends.
        std::thread([lookup, resolver, host, port] {
            auto answer = resolver(host, port);
            std::lock_guard lock(lookup->mutex);
            lookup->answer = std::move(answer);
            lookup->done.notify_all();
        }).detach();
    } catch (const std::system_error& failed) {
        // A thread that cannot be started is an answer, an error, not a timeout, so the caller is
        // not kept waiting until the deadline.
        return Result<std::vector<ResolvedAddress>>(Error(std::string("Unable to start a name lookup: ") + failed.what()));
    }
    std::unique_lock lock(lookup->mutex);
    // The predicate covers spurious wakeups and an answer stored before the wait began.
    if (!lookup->done.wait_until(lock, deadline, [&] { return lookup->answer.has_value(); })) return std::nullopt;
    return std::move(*lookup->answer);
}

}  // namespace vantrel::platform
