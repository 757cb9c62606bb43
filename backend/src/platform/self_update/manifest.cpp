/*
 * Parses the update manifest JSON into a Manifest and picks the package entry for this build.
 * read_manifest requires a semantic version and accepts optional notes and an RFC 3339 pub_date.
 * It takes package entries from a "platforms" object when one is present, and otherwise from the
 * top level. select_package prefers the top-level entry and otherwise tries the platform keys in
 * order.
 */
#include "platform/self_update/manifest.hpp"

#include "core/json.hpp"
#include "platform/self_update/rfc3339.hpp"
#include "platform/self_update/url_check.hpp"

namespace vantrel::platform::self_update {
namespace {

Error invalid(const std::string& why) { return Error("Invalid update manifest: " + why); }

// A key that must be a string when present; null counts as absent.
Result<std::optional<std::string>> optional_string(const Json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::optional<std::string>();
    // A key present with any other type, such as a number, is an error rather than absent.
    if (!found->is_string()) return invalid(std::string("\"") + key + "\" is not a string");
    return std::optional<std::string>(found->get<std::string>());
}

Result<PackageEntry> read_entry(const Json& object, const std::string& where) {
    if (!object.is_object()) return invalid(where + " is not an object");
    auto url = optional_string(object, "url");
    // Type errors in "url" or "signature" are reported before a missing key.
    if (!url) return std::move(url).error();
    auto signature = optional_string(object, "signature");
    if (!signature) return std::move(signature).error();
    if (!*url) return invalid(where + " has no \"url\"");
    if (!*signature) return invalid(where + " has no \"signature\"");
    // The signature is not decoded here; only its presence and type are checked.
    if (!is_valid_url(**url)) return invalid(where + " has an invalid \"url\": " + **url);
    return PackageEntry{**url, **signature};
}

}  // namespace

const std::vector<std::string>& platform_keys() {
    // Keys are tried in this order, so the -nsis entry wins over the plain one when both exist.
    static const std::vector<std::string> keys = {"windows-x86_64-nsis", "windows-x86_64"};
    return keys;
}

Result<Manifest> read_manifest(std::string_view body) {
    // Parses without exceptions; a syntax error yields a discarded value instead.
    Json root = Json::parse(body, nullptr, false);
    if (root.is_discarded()) return invalid("the body is not JSON");
    if (!root.is_object()) return invalid("the body is not a JSON object");

    Manifest manifest;
    // "name" is read only when "version" is absent, so a "version" that is present but null counts
    // as missing even when "name" is set.
    const char* version_key = root.contains("version") ? "version" : "name";
    auto version_text = optional_string(root, version_key);
    if (!version_text) return std::move(version_text).error();
    if (!*version_text) return invalid("\"version\" is missing");
    auto version = parse_version(**version_text);
    if (!version) return invalid("\"" + **version_text + "\" is not a semantic version");
    manifest.version = *version;

    auto notes = optional_string(root, "notes");
    if (!notes) return std::move(notes).error();
    manifest.notes = *notes;

    auto pub_date = optional_string(root, "pub_date");
    if (!pub_date) return std::move(pub_date).error();
    if (*pub_date && !is_rfc3339_date_time(**pub_date)) {
        return invalid("\"pub_date\" is not an RFC 3339 date and time: " + **pub_date);
    }
    manifest.pub_date = *pub_date;

    auto platforms = root.find("platforms");
    // With "platforms" present, any top-level url and signature are ignored, and the first bad
    // entry fails the whole manifest.
    if (platforms != root.end() && !platforms->is_null()) {
        if (!platforms->is_object()) return invalid("\"platforms\" is not an object");
        for (const auto& [key, value] : platforms->items()) {
            auto entry = read_entry(value, "platform \"" + key + "\"");
            if (!entry) return std::move(entry).error();
            manifest.platforms.emplace(key, std::move(entry).value());
        }
        // An empty "platforms" object yields a manifest with no entries at all, which
        // select_package then rejects.
        return manifest;
    }
    // Without platforms, the top level itself must carry url and signature.
    auto everywhere = read_entry(root, "the manifest");
    if (!everywhere) return std::move(everywhere).error();
    manifest.everywhere = std::move(everywhere).value();
    return manifest;
}

Result<PackageEntry> select_package(const Manifest& manifest, const std::vector<std::string>& keys) {
    // A top-level entry serves every key, so the keys are not consulted.
    if (manifest.everywhere) return *manifest.everywhere;
    for (const auto& key : keys) {
        auto found = manifest.platforms.find(key);
        if (found != manifest.platforms.end()) return found->second;
    }
    std::string tried;
    // The message lists every key tried, for example "(windows-x86_64-nsis, windows-x86_64)".
    for (const auto& key : keys) tried += (tried.empty() ? "" : ", ") + key;
    return Error("The update manifest has no package for this platform (" + tried + ")");
}

}  // namespace vantrel::platform::self_update
