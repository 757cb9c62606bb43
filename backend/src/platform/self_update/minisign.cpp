/*
 * Verifies data against a minisign signature and public key, each given as Base64 of the whole
 * minisign file. read_signature and read_public_key decode the outer Base64 and split the text
 * into lines. They then decode the key or signature line and check its algorithm tag, key id and
 * length. verify_minisign requires matching key ids and checks the Ed25519 signature over the
 * data, or over its hash for the prehashed form. Last, it checks the global signature over the
 * signature bytes followed by the trusted comment.
 */
#include "platform/self_update/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::platform::self_update {
namespace {

constexpr std::size_t kKeyIdBytes = 8;
constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

Error bad_signature(const std::string& why) { return Error("Invalid update signature: " + why); }

std::string_view trim(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t\r\n");
    // All-whitespace text gives an empty view.
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::optional<std::vector<unsigned char>> decode_base64(std::string_view text) {
    text = trim(text);
    // Reserves 3 bytes for every 4 characters plus slack; for example, 8 characters reserve 9
    // bytes. The buffer is then cut to the decoded length.
    std::vector<unsigned char> bytes(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    const char* end = nullptr;
    // No characters are ignored and decoding must reach the end of the text, so trailing junk or
    // embedded whitespace fails.
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

// Splits on "\n" and strips one "\r" per line. A final newline adds no empty line, but blank lines
// inside are kept so that line positions stay fixed.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (newline == std::string_view::npos) break;
        text.remove_prefix(newline + 1);
    }
    return lines;
}

struct PublicKey {
    std::array<unsigned char, kKeyIdBytes> key_id{};
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key{};
};

struct Signature {
    bool prehashed = false;
    std::array<unsigned char, kKeyIdBytes> key_id{};
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    std::string trusted_comment;
    std::array<unsigned char, crypto_sign_BYTES> global_signature{};
};

Result<PublicKey> read_public_key(std::string_view base64) {
    auto file = decode_base64(base64);
    if (!file) return bad_signature("the public key is not Base64");
    std::string text(file->begin(), file->end());
    auto lines = lines_of(text);
    // A public-key file has an untrusted comment line followed by the Base64 key line; any further
    // lines are ignored.
    if (lines.size() < 2 || !lines[0].starts_with(kUntrustedPrefix)) {
        return bad_signature("the public key is not a minisign public-key file");
    }
    auto line = decode_base64(lines[1]);
    // The key line holds a 2-byte algorithm tag, the key id and the Ed25519 public key; only the
    // "Ed" tag is accepted.
    if (!line || line->size() != 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES || (*line)[0] != 'E' ||
        (*line)[1] != 'd') {
        return bad_signature("the public key is not an Ed25519 minisign key");
    }
    PublicKey key;
    std::copy_n(line->begin() + 2, kKeyIdBytes, key.key_id.begin());
    std::copy_n(line->begin() + 2 + kKeyIdBytes, crypto_sign_PUBLICKEYBYTES, key.key.begin());
    return key;
}

Result<Signature> read_signature(std::string_view base64) {
    auto file = decode_base64(base64);
    if (!file) return bad_signature("the signature is not Base64");
    std::string text(file->begin(), file->end());
    auto lines = lines_of(text);
    // A signature file needs four lines: untrusted comment, signature line, trusted comment and
    // global signature.
    if (lines.size() < 4 || !lines[0].starts_with(kUntrustedPrefix) || !lines[2].starts_with(kTrustedPrefix)) {
        return bad_signature("the signature is not a minisign signature file");
    }
    auto line = decode_base64(lines[1]);
    // The signature line has the same layout as the key line, with a signature in place of the
    // key. Its first tag byte must be 'E', and the second byte chooses the form.
    if (!line || line->size() != 2 + kKeyIdBytes + crypto_sign_BYTES || (*line)[0] != 'E') {
        return bad_signature("the signature line is malformed");
    }
    Signature signature;
    if ((*line)[1] == 'D') {
        signature.prehashed = true;
    } else if ((*line)[1] != 'd') {
        return bad_signature("the signature algorithm is not supported");
    }
    std::copy_n(line->begin() + 2, kKeyIdBytes, signature.key_id.begin());
    std::copy_n(line->begin() + 2 + kKeyIdBytes, crypto_sign_BYTES, signature.signature.begin());
    // The trusted comment is kept exactly as it follows its prefix, without trimming, because the
    // global signature covers these bytes.
    signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
    auto global = decode_base64(lines[3]);
    if (!global || global->size() != crypto_sign_BYTES) {
        return bad_signature("the global signature is malformed");
    }
    std::copy(global->begin(), global->end(), signature.global_signature.begin());
    return signature;
}

}  // namespace

Result<void> verify_minisign(std::span<const unsigned char> data, std::string_view signature_base64,
                             std::string_view pubkey_base64) {
    // Initialisation must succeed before any signing call.
    if (sodium_init() < 0) return Error("Unable to initialise the signature library");
    auto signature = read_signature(signature_base64);
    if (!signature) return std::move(signature).error();
    auto key = read_public_key(pubkey_base64);
    if (!key) return std::move(key).error();
    // Comparing key ids first gives a clearer error than a failed signature check would.
    if (signature->key_id != key->key_id) {
        return bad_signature("the package was signed with another key");
    }

    int verified = -1;
    if (signature->prehashed) {
        // The prehashed form signs a crypto_generichash digest of the largest size, not the data
        // itself.
        std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
        crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
        verified = crypto_sign_verify_detached(signature->signature.data(), digest.data(), digest.size(),
                                               key->key.data());
    } else {
        verified = crypto_sign_verify_detached(signature->signature.data(), data.data(), data.size(),
                                               key->key.data());
    }
    if (verified != 0) return bad_signature("the signature does not match the package");

    // The global signature covers the signature bytes followed by the trusted comment text. An
    // altered comment therefore fails even when the package signature matches.
    std::vector<unsigned char> signed_comment(signature->signature.begin(), signature->signature.end());
    signed_comment.insert(signed_comment.end(), signature->trusted_comment.begin(),
                          signature->trusted_comment.end());
    if (crypto_sign_verify_detached(signature->global_signature.data(), signed_comment.data(),
                                    signed_comment.size(), key->key.data()) != 0) {
        return bad_signature("the trusted comment's signature does not match");
    }
    return success();
}

}  // namespace vantrel::platform::self_update
