// The connect limit holds for the system's own resolver: a name server that
// never answers is given up on when the limit passes. The lookup runs in a
// private mount namespace whose resolv.conf names a silent loopback server,
// so nothing leaves the machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/net/tcp.hpp"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

constexpr const char* kInnerVariable = "VANTREL_SILENT_NAME_SERVER";
constexpr const char* kTestName = "NameLookup.SilentNameServerIsGivenUpOnAtTheConnectLimit";

// The part that runs inside the namespace: a name server that reads and never answers.
void look_up_at(const std::string& server) {
    const int silent = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    ASSERT_EQ(::inet_pton(AF_INET, server.c_str(), &address.sin_addr), 1);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);

    const auto started = std::chrono::steady_clock::now();
    auto connected = platform::tcp_connect("sql.silent-name-server.test:1433", 1s);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(connected.ok());
    EXPECT_TRUE(connected.failure().timed_out) << connected.failure().error.chain_text();
    // The resolver itself would wait a minute and more (timeout:30 attempts:2).
    EXPECT_LT(took, 10s);
    ::close(silent);
}

TEST(NameLookup, SilentNameServerIsGivenUpOnAtTheConnectLimit) {
    if (const char* server = std::getenv(kInnerVariable)) return look_up_at(server);

    if (::geteuid() != 0 || std::system("unshare --mount --propagation private true 2>/dev/null") != 0) {
        GTEST_SKIP() << "needs root and unshare for a private resolv.conf";
    }
    const std::string server = "127.77." + std::to_string((::getpid() >> 8) & 0xff) + "." +
                               std::to_string((::getpid() & 0xfe) + 1);
    const auto folder = std::filesystem::temp_directory_path() / ("vantrel-resolv-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto conf = folder / "resolv.conf";
    std::ofstream(conf) << "nameserver " << server << "\noptions timeout:30 attempts:2\n";
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string command = "unshare --mount --propagation private sh -c 'mount --bind \"$0\" /etc/resolv.conf && "
                                "exec env " + std::string(kInnerVariable) + "=\"$1\" \"$2\" --gtest_filter=\"$3\"' '" +
                                conf.string() + "' '" + server + "' '" + self.string() + "' '" + kTestName + "'";
    const int status = std::system(command.c_str());
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the lookup inside the namespace failed; its output is above";
}

}  // namespace
}  // namespace vantrel
