/*
 * Turns an update package held in memory into an installer file on disk. write_installer_file
 * identifies the package by its leading bytes through package_kind. A lone setup program or
 * installer package is written to one temporary file. An archive is checked entry by entry and
 * unpacked into a new temporary folder, and the first .exe or .msi at that folder's top level is
 * chosen. FileDescriptor, write_all and the libzip closers handle ownership and partial writes.
 * Files are created exclusively with close-on-exec and owner-only modes.
 */
#include "platform/self_update/package.hpp"

#include "platform/input_limits.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::platform::self_update {
namespace {

// Owns one descriptor and closes it on destruction unless release_and_close already did; -1 marks
// that none is held.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // close() reports late write errors, so the last close is checked.
    int release_and_close() {
        // After this call the destructor does nothing, so the descriptor is never closed twice,
        // even when close fails.
        int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

struct ZipArchiveCloser {
    // The archive is only read, so it is discarded rather than written back.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

Error system_error(const std::string& what, int code) { return Error(what + ": " + std::strerror(code)); }

// Shorter input never matches, so empty bytes match no prefix.
bool starts_with(std::span<const unsigned char> bytes, std::initializer_list<unsigned char> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

Result<void> write_all(int fd, std::span<const unsigned char> bytes) {
    while (!bytes.empty()) {
        // write may accept only part of the buffer, so the loop advances by what was written.
        // EINTR retries the same call.
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return system_error("Unable to write the update package", errno);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return success();
}

// The setup program must be startable by us; nothing else needs more than owner read/write.
mode_t mode_for(PackageKind kind) { return kind == PackageKind::setup_program ? 0700 : 0600; }

Result<std::filesystem::path> write_temp_file(std::span<const unsigned char> bytes,
                                              const std::filesystem::path& temp_root, const std::string& suffix,
                                              PackageKind kind) {
    // mkostemps replaces the six X's and keeps the suffix after them, so the file ends in .exe or
    // .msi.
    std::string name = (temp_root / ("vantrel-update-XXXXXX" + suffix)).string();
    // mkostemps rewrites the name in place, so it needs a writable, NUL-terminated copy.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    // Close-on-exec: a process started meanwhile by another task must not keep the
    // setup program open for writing, or starting it fails with ETXTBSY.
    FileDescriptor file(::mkostemps(buffer.data(), static_cast<int>(suffix.size()), O_CLOEXEC));
    if (file.get() < 0) return system_error("Unable to create a temporary file for the update", errno);
    std::filesystem::path path(buffer.data());
    // The mode is set through the descriptor, so it applies to this very file whatever the umask
    // made of it.
    if (::fchmod(file.get(), mode_for(kind)) != 0) return system_error("Unable to prepare the update file", errno);
    auto written = write_all(file.get(), bytes);
    if (!written) return std::move(written).error();
    if (file.release_and_close() != 0) return system_error("Unable to write the update package", errno);
    return path;
}

// Unpacks one entry straight into a new file, in pieces as they are inflated:
// the size an archive claims is checked, never allocated.
Result<void> unpack_entry(zip_t* archive, zip_uint64_t index, const std::string& name, zip_uint64_t claimed,
                          const std::filesystem::path& path, mode_t mode) {
    std::unique_ptr<zip_file_t, ZipFileCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry) return Error(std::string("Unable to read the update archive: ") + zip_strerror(archive));
    // O_EXCL refuses an existing target, for example when "./a" and "a" map to the same path, so
    // nothing is overwritten.
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (file.get() < 0) return system_error("Unable to unpack " + path.string(), errno);
    // A fixed 64 KiB buffer bounds memory use whatever size the entry claims.
    std::vector<unsigned char> piece(64 * 1024);
    zip_uint64_t unpacked = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(entry.get(), piece.data(), piece.size());
        if (read < 0) return Error(std::string("Unable to read the update archive: ") + zip_file_strerror(entry.get()));
        if (read == 0) break;
        unpacked += static_cast<zip_uint64_t>(read);
        // The count is checked before each write, so at most the claimed size reaches disk.
        if (unpacked > claimed) return Error("The update archive entry " + name + " is longer than it claims");
        auto written = write_all(file.get(), std::span<const unsigned char>(piece.data(), static_cast<std::size_t>(read)));
        if (!written) return std::move(written).error();
    }
    // An entry that ends early is rejected too, so on success the file holds exactly the claimed
    // size.
    if (unpacked != claimed) return Error("The update archive entry " + name + " is shorter than it claims");
    if (file.release_and_close() != 0) return system_error("Unable to unpack " + path.string(), errno);
    return success();
}

// Entry names stay inside the unpack folder: no absolute paths, no drive letters, no "..".
bool is_safe_entry_name(const std::string& name) {
    // Rejects a leading slash or backslash, and any name whose second character is ':', such as
    // "C:x".
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    std::size_t start = 0;
    // Each segment between separators is checked, and only a segment that is exactly ".." fails:
    // "a/../b" is rejected while "a..b" passes. A trailing separator leaves an empty final
    // segment, after which start passes the end and the loop stops.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

Result<InstallerFile> unpack_zip(std::span<const unsigned char> bytes, const std::filesystem::path& temp_root) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the bytes, so they must outlive the archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return Error("Unable to read the update archive: " + text);
    }
    std::unique_ptr<zip_t, ZipArchiveCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        // After a failed open the source is still owned here and is freed by hand.
        zip_source_free(source);
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return Error("Unable to read the update archive: " + text);
    }
    zip_error_fini(&error);

    // Every entry is checked before anything is written, so an unsafe name or oversized entry
    // fails before the temporary folder exists.
    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    std::vector<std::pair<std::string, zip_uint64_t>> entries;
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE)) {
            return Error(std::string("Unable to read the update archive: ") + zip_strerror(archive.get()));
        }
        std::string name = stat.name;
        if (!is_safe_entry_name(name)) return Error("The update archive holds an unsafe entry: " + name);
        // Each claimed size is bounded by the package limit, and unpack_entry then holds the entry
        // to that claim.
        if (stat.size > limits::package_bytes)
            return Error("The update archive entry " + name + " is larger than " + limits::package_text);
        entries.emplace_back(name, stat.size);
    }

    std::string folder_template = (temp_root / "vantrel-update-XXXXXX").string();
    std::vector<char> buffer(folder_template.begin(), folder_template.end());
    buffer.push_back('\0');
    // mkdtemp fills in the X's and creates the folder with owner-only access.
    if (!::mkdtemp(buffer.data())) return system_error("Unable to create a temporary folder for the update", errno);
    std::filesystem::path folder(buffer.data());

    std::optional<InstallerFile> chosen;
    for (zip_uint64_t index = 0; index < entries.size(); ++index) {
        const auto& [listed_name, size] = entries[index];
        // "./setup.exe" lands at the top of the folder just as "setup.exe" does.
        std::string_view name = listed_name;
        while (name.starts_with("./")) name.remove_prefix(2);
        // A name made only of "./" prefixes is skipped.
        if (name.empty()) continue;
        // relative_path keeps the joined target from replacing folder.
        std::filesystem::path target = folder / std::filesystem::path(name).relative_path();
        std::error_code made;
        // A trailing separator marks a directory entry, which is created rather than unpacked.
        if (name.back() == '/' || name.back() == '\\') {
            std::filesystem::create_directories(target, made);
            if (made) return Error("Unable to unpack " + target.string() + ": " + made.message());
            continue;
        }
        std::filesystem::create_directories(target.parent_path(), made);
        if (made) return Error("Unable to unpack " + target.string() + ": " + made.message());

        // Only an entry directly in the folder can be the installer, and only the first .exe or
        // .msi there. Later matches are unpacked as plain files with mode 0600.
        bool top_level = name.find_first_of("/\\") == std::string_view::npos;
        PackageKind kind = PackageKind::none;
        if (top_level && !chosen) {
            std::string extension = std::filesystem::path(name).extension().string();
            // The extension must match exactly, so ".EXE" is not chosen.
            if (extension == ".exe") kind = PackageKind::setup_program;
            if (extension == ".msi") kind = PackageKind::installer_package;
        }
        // The listed name, including any "./", is used in error messages, and the claimed size
        // goes to the length checks.
        auto unpacked = unpack_entry(archive.get(), index, listed_name, size, target, mode_for(kind));
        if (!unpacked) return std::move(unpacked).error();
        if (kind != PackageKind::none) chosen = InstallerFile{kind, target};
    }
    // Directories and nested files never count, so an archive holding only "bin/setup.exe" fails
    // here.
    if (!chosen) return Error("The update archive holds no .exe or .msi file");
    return *chosen;
}

}  // namespace

PackageKind package_kind(std::span<const unsigned char> bytes) {
    // The archive signatures are tried first, then the setup program's and the installer
    // package's; input shorter than a signature matches none of them.
    if (starts_with(bytes, {0x50, 0x4B, 0x03, 0x04}) || starts_with(bytes, {0x50, 0x4B, 0x05, 0x06}) ||
        starts_with(bytes, {0x50, 0x4B, 0x07, 0x08}) ||
        starts_with(bytes, {0x50, 0x4B, 0x30, 0x30, 0x50, 0x4B, 0x03, 0x04})) {
        return PackageKind::zip_archive;
    }
    if (starts_with(bytes, {0x4D, 0x5A})) return PackageKind::setup_program;
    if (starts_with(bytes, {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1})) return PackageKind::installer_package;
    return PackageKind::none;
}

Result<InstallerFile> write_installer_file(std::span<const unsigned char> bytes,
                                           const std::filesystem::path& temp_root) {
    // Only the leading bytes decide the kind; no file name is consulted.
    switch (package_kind(bytes)) {
        case PackageKind::zip_archive:
            return unpack_zip(bytes, temp_root);
        case PackageKind::setup_program: {
            // The suffix gives the written file its extension.
            auto path = write_temp_file(bytes, temp_root, ".exe", PackageKind::setup_program);
            if (!path) return std::move(path).error();
            return InstallerFile{PackageKind::setup_program, *path};
        }
        case PackageKind::installer_package: {
            auto path = write_temp_file(bytes, temp_root, ".msi", PackageKind::installer_package);
            if (!path) return std::move(path).error();
            return InstallerFile{PackageKind::installer_package, *path};
        }
        case PackageKind::none:
            break;
    }
    // Reached only for PackageKind::none.
    return Error("The update package is of an unknown kind");
}

}  // namespace vantrel::platform::self_update
