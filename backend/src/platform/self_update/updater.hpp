#pragma once
// The self-update component: checks the feed, downloads and verifies a
// package, and hands it to its installer.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/config.hpp"
#include "core/error.hpp"
#include "platform/input_limits.hpp"
#include "platform/self_update/http_client.hpp"
#include "platform/self_update/update_offer.hpp"
#include "platform/self_update/version.hpp"

namespace vantrel::platform::self_update {

inline constexpr const char* kComponentName = "vantrel-self-update";
inline constexpr const char* kComponentVersion = "1.0.0";

struct UpdaterOptions {
    // Test-only: trust this CA file (a loopback feed) instead of the system's trust store.
    std::optional<std::filesystem::path> extra_ca_file;
    // How long the feed or the package server may send nothing before the read fails.
    std::chrono::milliseconds read_idle_limit = limits::update_read_idle;
};

// Length of one received piece, and the package length when the answer announced one.
using DownloadPieceCallback = std::function<void(std::size_t piece_length, std::optional<std::uint64_t> total)>;
using DownloadFinishedCallback = std::function<void()>;

class Updater {
public:
    Updater(const UpdaterSettings& settings, std::string current_version, UpdaterOptions options = {});

    // Whether the component could be built from its settings; the error says why not.
    Result<void> usable() const;

    // An offer of a higher version, none, or why the feed gave no manifest.
    Result<std::optional<UpdateOffer>> check() const;

    // Downloads, verifies and starts the installer with the command line built from
    // `process_args`. Success means the installer was started; the caller then ends
    // the process. Nothing is written before the signature has passed.
    Result<void> download_and_install(UpdateOffer offer, const std::vector<std::string>& process_args,
                                      const DownloadPieceCallback& on_piece,
                                      const DownloadFinishedCallback& on_finished) const;

private:
    Result<std::vector<unsigned char>> download(const UpdateOffer& offer, const DownloadPieceCallback& on_piece) const;

    UpdaterSettings settings_;
    std::optional<Version> current_version_;
    HttpClient http_;
    Result<void> usable_;
};

}  // namespace vantrel::platform::self_update
