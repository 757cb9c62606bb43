/*
 * Checks the embedded asset table against the built files in VANTREL_DIST_DIR: one entry per
 * regular file, keyed by "/" followed by its relative path with forward slashes, each of which
 * decompresses with Brotli to exactly the file's bytes; it also checks that the decoder refuses a
 * stream cut in half and bytes that are not Brotli.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/config.hpp"
#include "platform/brotli.hpp"

namespace vantrel {
AssetTable embedded_asset_table();
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

TEST(AssetTable, DecodesByteForByteToTheBuiltFiles) {
    const fs::path dist = VANTREL_DIST_DIR;
    const AssetTable table = embedded_asset_table();
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dist)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::string key = "/" + fs::relative(entry.path(), dist).generic_string();
        const auto it = table.find(key);
        ASSERT_NE(it, table.end()) << key;
        auto decoded = platform::brotli_decompress(it->second.data, it->second.size);
        ASSERT_TRUE(decoded.ok()) << key;
        EXPECT_EQ(decoded.value(), read_file(entry.path())) << key;
        // A compressed entry may exceed its decoded size only by a small overhead, so files that
        // do not compress still pass.
        EXPECT_LT(it->second.size, decoded.value().size() + 32) << key;
    }
    // Equal counts mean the table holds no entry without a matching file.
    EXPECT_EQ(table.size(), files);
    EXPECT_TRUE(table.count("/index.html"));
}

TEST(Brotli, RefusesCorruptAndTruncatedStreams) {
    const AssetTable table = embedded_asset_table();
    const auto& index = table.at("/index.html");
    std::string bytes(reinterpret_cast<const char*>(index.data), index.size);
    // Half of index.html's compressed stream must fail rather than decode to a shorter text.
    auto truncated = platform::brotli_decompress(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() / 2);
    EXPECT_FALSE(truncated.ok());
    const std::string garbage = "\xff\xff\xff\xff not brotli";
    EXPECT_FALSE(platform::brotli_decompress(reinterpret_cast<const std::uint8_t*>(garbage.data()), garbage.size()).ok());
}

}  // namespace
}  // namespace vantrel
