#pragma once
// How much a peer can make us hold, and how long it can keep us waiting.
// Every bound on what a server or the update feed sends lives here, with the
// reason for its value; nothing is ever sized from a length a peer claims.
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace vantrel::platform::limits {

// A pre-login answer is a few dozen bytes, a TLS handshake a few KiB and a
// login answer well under one KiB; 4 MiB leaves room for any real server.
inline constexpr std::size_t login_message_bytes = std::size_t{4} << 20;
inline constexpr const char* login_message_text = "4 MiB";

// SQL Server's own limit for one varchar(max), nvarchar(max) or
// varbinary(max) value: 2^31 - 1 bytes.
inline constexpr std::uint64_t value_bytes = (std::uint64_t{1} << 31) - 1;
inline constexpr const char* value_text = "2 GiB";

// Once logged in, a server that sends nothing this long while we wait for an
// answer is taken for gone (the connect and login limits are the load's own).
inline constexpr std::chrono::milliseconds read_idle{60'000};

// An update server that sends nothing this long while a feed or package read
// waits (connecting included) is taken for gone, like a silent SQL Server.
inline constexpr std::chrono::milliseconds update_read_idle{60'000};

// An update manifest is a few hundred bytes of JSON.
inline constexpr std::size_t manifest_bytes = std::size_t{1} << 20;
inline constexpr const char* manifest_text = "1 MiB";

// An update package (announced, received, or one entry of its archive once
// unpacked): an installer is tens of MiB; 512 MiB leaves a wide margin.
inline constexpr std::uint64_t package_bytes = std::uint64_t{512} << 20;
inline constexpr const char* package_text = "512 MiB";

}  // namespace vantrel::platform::limits
