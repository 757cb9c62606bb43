#pragma once
// What a downloaded package is, and putting it on disk for its installer.
#include <filesystem>
#include <span>

#include "core/error.hpp"

namespace vantrel::platform::self_update {

enum class PackageKind { none, zip_archive, setup_program, installer_package };

// Told by the first bytes only.
PackageKind package_kind(std::span<const unsigned char> bytes);

struct InstallerFile {
    PackageKind kind = PackageKind::none;  // setup_program or installer_package
    std::filesystem::path path;            // kept: the installer reads it after we are gone
};

// Writes the package (or the chosen file of a zip archive) under `temp_root`.
Result<InstallerFile> write_installer_file(std::span<const unsigned char> bytes,
                                           const std::filesystem::path& temp_root);

}  // namespace vantrel::platform::self_update
