/*
 * Tests how downloaded update packages are classified and written to disk. package_kind works from
 * the leading bytes. write_installer_file writes a bare setup program or installer package as it
 * is, or extracts one entry from a zip archive. Most cases are gtest parameter tables; each row's
 * name field becomes the test suffix and, through PrintTo, the printed value. Each test writes
 * into its own TempDir, and refusal cases check that nothing was left there. Zip archives are made
 * with libzip at run time, and some are then patched to claim uncompressed sizes that do not match
 * their contents.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/self_update/package.hpp"
#include "support/test_fixtures.hpp"

namespace vantrel::platform::self_update {
namespace {

using vantrel::testing::files_below;
using vantrel::testing::make_zip;
using vantrel::testing::read_file;
using vantrel::testing::TempDir;

// A view of the string's bytes. The string must outlive each call that uses it.
std::span<const unsigned char> bytes_of(const std::string& text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// One row of the kind table: a case name, the leading bytes to classify and the expected kind.
struct KindCase {
    const char* name;
    std::string first_bytes;
    PackageKind kind;
};

// gtest finds this through argument-dependent lookup and prints the case name instead of the raw
// bytes in failure messages.
void PrintTo(const KindCase& value, std::ostream* out) { *out << value.name; }

class PackageKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(PackageKinds, ToldByFirstBytes) { EXPECT_EQ(package_kind(bytes_of(GetParam().first_bytes)), GetParam().kind); }

// The lambda turns each row's name into the test suffix. Names must therefore stay unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, PackageKinds,
    ::testing::Values(KindCase{"ZipLocalHeader", std::string("PK\x03\x04rest", 8), PackageKind::zip_archive},
                      KindCase{"ZipEmpty", std::string("PK\x05\x06", 4), PackageKind::zip_archive},
                      KindCase{"ZipSpanned", std::string("PK\x07\x08", 4), PackageKind::zip_archive},
                      KindCase{"ZipSpannedMarker", std::string("PK00PK\x03\x04", 8), PackageKind::zip_archive},
                      KindCase{"ZipOtherMarker", std::string("PK\x01\x02", 4), PackageKind::none},
                      KindCase{"SetupProgram", "MZ\x90", PackageKind::setup_program},
                      KindCase{"InstallerPackage", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8),
                               PackageKind::installer_package},
                      KindCase{"InstallerPackageCut", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A", 7), PackageKind::none},
                      KindCase{"OneByte", "M", PackageKind::none}, KindCase{"Empty", "", PackageKind::none},
                      KindCase{"Text", "#!/bin/sh", PackageKind::none}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InstallerFile, SetupProgramIsKeptAsStartableExe) {
    TempDir root;
    // The input starts with "MZ", so it is written as it is rather than unpacked.
    auto file = write_installer_file(bytes_of("MZ setup"), root.path());
    ASSERT_TRUE(file.ok()) << file.error().outermost();
    EXPECT_EQ(file->kind, PackageKind::setup_program);
    EXPECT_EQ(file->path.extension(), ".exe");
    // A bare setup program lands directly in root. An extracted zip entry lands one folder below
    // it, as ZipSelection checks.
    EXPECT_EQ(file->path.parent_path(), root.path());
    EXPECT_EQ(read_file(file->path), "MZ setup");
    struct stat info {};
    ASSERT_EQ(::stat(file->path.c_str(), &info), 0);
    // Masking with 0777 keeps only the permission bits. 0700 is read, write and execute for the
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(InstallerFile, InstallerPackageEndsInMsi) {
    TempDir root;
    // Eight signature bytes plus the five of " body" make the 13.
    std::string msi("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 body", 13);
    auto file = write_installer_file(bytes_of(msi), root.path());
    ASSERT_TRUE(file.ok()) << file.error().outermost();
    EXPECT_EQ(file->kind, PackageKind::installer_package);
    EXPECT_EQ(file->path.extension(), ".msi");
    EXPECT_EQ(read_file(file->path), msi);
}

TEST(InstallerFile, UnknownKindWritesNothing) {
    TempDir root;
    // Neither kind: the call fails and, as the next check shows, leaves root empty.
    EXPECT_FALSE(write_installer_file(bytes_of("plain text"), root.path()).ok());
    EXPECT_TRUE(files_below(root.path()).empty());
}

// One row of the zip table: the entries in archive order, the entry expected to be chosen and the
// kind expected for it.
struct ZipCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> entries;
    const char* chosen;  // nullptr: the archive is refused
    PackageKind kind;
};

void PrintTo(const ZipCase& value, std::ostream* out) { *out << value.name; }

class ZipSelection : public ::testing::TestWithParam<ZipCase> {};

TEST_P(ZipSelection, FirstTopLevelExeOrMsi) {
    TempDir root;
    std::string zip = make_zip(GetParam().entries);
    auto file = write_installer_file(bytes_of(zip), root.path());
    if (GetParam().chosen == nullptr) {
        EXPECT_FALSE(file.ok());
        return;
    }
    ASSERT_TRUE(file.ok()) << file.error().outermost();
    EXPECT_EQ(file->kind, GetParam().kind);
    EXPECT_EQ(file->path.filename(), GetParam().chosen);
    // The extracted file sits in a folder directly below root, not in root itself.
    EXPECT_EQ(file->path.parent_path().parent_path(), root.path());
    for (const auto& [name, content] : GetParam().entries) {
        // Compares the written file with the entry whose name equals the chosen one. In
        // "DotSlashNamesAreTopLevel" no entry name equals "setup.exe" exactly, so no content is
        // compared there.
        if (name == GetParam().chosen) EXPECT_EQ(read_file(file->path), content);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZipSelection,
    ::testing::Values(
        ZipCase{"TextAndSetup", {{"readme.txt", "hello"}, {"setup.exe", "MZ..."}}, "setup.exe", PackageKind::setup_program},
        ZipCase{"MsiFirst", {{"a.msi", "msi"}, {"b.exe", "exe"}}, "a.msi", PackageKind::installer_package},
        ZipCase{"NestedExeIgnored", {{"sub/", ""}, {"sub/inner.exe", "x"}, {"top.msi", "m"}}, "top.msi",
                PackageKind::installer_package},
        ZipCase{"ExtensionIsExact", {{"setup.EXE", "x"}, {"setup.exe.txt", "x"}, {"exe", "x"}}, nullptr,
                PackageKind::none},
        ZipCase{"DotSlashNamesAreTopLevel", {{"./readme.txt", "hello"}, {"./setup.exe", "MZ..."}}, "setup.exe",
                PackageKind::setup_program},
        ZipCase{"NeitherKind", {{"readme.txt", "hello"}}, nullptr, PackageKind::none},
        ZipCase{"ParentPathRefused", {{"../evil.exe", "x"}, {"setup.exe", "x"}}, nullptr, PackageKind::none},
        ZipCase{"NestedParentPathRefused", {{"a/../../evil.exe", "x"}, {"setup.exe", "x"}}, nullptr, PackageKind::none},
        ZipCase{"AbsolutePathRefused", {{"/tmp/evil.exe", "x"}, {"setup.exe", "x"}}, nullptr, PackageKind::none},
        ZipCase{"BackslashParentRefused", {{"..\\evil.exe", "x"}, {"setup.exe", "x"}}, nullptr, PackageKind::none}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the bad name comes after the chosen entry. Still nothing is written, either in root or
// beside it in root's parent.
TEST(ZipSelection, RefusedEntryNameWritesNothing) {
    TempDir root;
    std::string zip = make_zip({{"setup.exe", "MZ"}, {"../escape.txt", "x"}});
    EXPECT_FALSE(write_installer_file(bytes_of(zip), root.path()).ok());
    EXPECT_TRUE(files_below(root.path()).empty());
    EXPECT_FALSE(std::filesystem::exists(root.path().parent_path() / "escape.txt"));
}

// Rewrites the uncompressed size of every entry, in its local header and in
// the central directory, as a hostile archive would claim it.
std::string with_claimed_size(std::string zip, std::uint32_t size) {
    // Writes size little-endian into the four bytes at offset field from every occurrence of
    // signature. The search resumes four bytes on, past the signature just found.
    auto patch = [&](const std::string& signature, std::size_t field) {
        for (auto at = zip.find(signature); at != std::string::npos; at = zip.find(signature, at + 4)) {
            // For (512u << 20) + 1 = 0x20000001, the bytes written are 01 00 00 20.
            for (int i = 0; i < 4; ++i) zip[at + field + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
        }
    };
    // In the zip format the uncompressed size sits 22 bytes into a local file header and 24 bytes
    // into a central directory entry.
    patch(std::string("PK\x03\x04", 4), 22);
    patch(std::string("PK\x01\x02", 4), 24);
    return zip;
}

// One claim row: the size written into the archive and the exact outermost error expected.
struct ClaimCase {
    const char* name;
    std::uint32_t claimed;
    const char* error;
};

void PrintTo(const ClaimCase& value, std::ostream* out) { *out << value.name; }

class ZipEntryClaims : public ::testing::TestWithParam<ClaimCase> {};

// A small archive claiming 4 GiB made the unpacker reserve and zero-fill it.
TEST_P(ZipEntryClaims, AreCheckedAgainstTheBytesThatCome) {
    TempDir root;
    // A single 16-byte entry whose claimed size is then overwritten.
    const std::string zip = with_claimed_size(make_zip({{"setup.exe", "MZ setup program"}}), GetParam().claimed);
    auto file = write_installer_file(bytes_of(zip), root.path());
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().outermost(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZipEntryClaims,
    ::testing::Values(ClaimCase{"FourGiB", 0xFFFFFFFEu, "The update archive entry setup.exe is larger than 512 MiB"},
                      ClaimCase{"JustAboveTheLimit", (512u << 20) + 1, "The update archive entry setup.exe is larger than 512 MiB"},
                      // libzip itself finds the inflated bytes fewer than claimed.
                      ClaimCase{"MoreThanItHolds", 1000, "Unable to read the update archive: Zip archive inconsistent"},
                      ClaimCase{"LessThanItHolds", 4, "The update archive entry setup.exe is longer than it claims"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZipEntryClaims, AnOversizedEntryWritesNothing) {
    TempDir root;
    // Nothing may be written, even though only the claimed size is large and the content is not.
    const std::string zip = with_claimed_size(make_zip({{"setup.exe", "MZ"}}), 0xFFFFFFFEu);
    EXPECT_FALSE(write_installer_file(bytes_of(zip), root.path()).ok());
    EXPECT_TRUE(files_below(root.path()).empty());
}

}  // namespace
}  // namespace vantrel::platform::self_update
