/*
 * Checks verify_minisign against signature files made by the real minisign tool, in both the
 * pre-hashed and the legacy form. The fixture makes two key pairs and two signatures of one
 * package once per suite and shares them through static pointers. Each test either verifies them
 * as they are or alters one piece first. Signatures travel as Base64 of the whole signature file.
 * The helpers decode it, work on its lines (index 1 is the signature line, 2 the trusted comment,
 * 3 the global signature) and encode it again.
 */
#include <gtest/gtest.h>

#include "platform/self_update/minisign.hpp"
#include "support/test_fixtures.hpp"

namespace vantrel::platform::self_update {
namespace {

using namespace vantrel::testing;

// Views the string's own bytes without copying, so the view is valid only while that string lives.
// With a temporary such as package(), that lasts to the end of the enclosing full expression,
// which covers the verify call.
std::span<const unsigned char> bytes_of(const std::string& text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// Keys and signatures come from the real minisign tool, made once for the suite.
class MinisignVerify : public ::testing::Test {
protected:
    // Key generation and signing shell out to minisign, so they run once here rather than per
    // test. The folder comes first because every later step writes into it.
    static void SetUpTestSuite() {
        folder_ = new TempDir();
        key_ = new MinisignKeyPair(make_minisign_key_pair(folder_->path(), "project"));
        other_key_ = new MinisignKeyPair(make_minisign_key_pair(folder_->path(), "other"));
        prehashed_ = new std::string(minisign_signature(*key_, package(), false, folder_->path()));
        legacy_ = new std::string(minisign_signature(*key_, package(), true, folder_->path()));
    }
    // Frees in reverse order of creation, so the folder and its files go last.
    static void TearDownTestSuite() {
        delete legacy_;
        delete prehashed_;
        delete other_key_;
        delete key_;
        delete folder_;
    }
    // Sized from the literal itself: the package holds a NUL byte.
    static std::string package() {
        // The literal is 22 bytes plus the terminator. Building the string from the pointer alone
        // would stop at the NUL and keep only 3 bytes.
        static constexpr char bytes[] = "MZ\x90\x00 the setup program";
        return std::string(bytes, sizeof bytes - 1);
    }

    // Replaces one line of the decoded signature file and encodes it again.
    static std::string with_line(const std::string& signature, std::size_t index, const std::string& line) {
        std::string file = base64_decode(signature);
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Splits on newlines, and a last line without a trailing newline is still kept. For
        // "a\nb\nc\n" this yields a, b and c, and the loop stops when start reaches 6, the size.
        while (start < file.size()) {
            std::size_t end = file.find('\n', start);
            lines.push_back(file.substr(start, end - start));
            start = end == std::string::npos ? file.size() : end + 1;
        }
        // at throws std::out_of_range for an index past the last line.
        lines.at(index) = line;
        std::string joined;
        // Every line gets a newline back, so the rebuilt file always ends in one.
        for (const auto& each : lines) joined += each + "\n";
        return base64_encode(joined);
    }
    static std::string line_of(const std::string& signature, std::size_t index) {
        std::string file = base64_decode(signature);
        std::size_t start = 0;
        // Skips index newlines, so lines are counted from 0.
        for (std::size_t i = 0; i < index; ++i) start = file.find('\n', start) + 1;
        return file.substr(start, file.find('\n', start) - start);
    }

    // These are raw pointers, set in SetUpTestSuite and freed in TearDownTestSuite. They need no
    // construction before the suite starts.
    static TempDir* folder_;
    static MinisignKeyPair* key_;
    static MinisignKeyPair* other_key_;
    static std::string* prehashed_;
    static std::string* legacy_;
};

TempDir* MinisignVerify::folder_ = nullptr;
MinisignKeyPair* MinisignVerify::key_ = nullptr;
MinisignKeyPair* MinisignVerify::other_key_ = nullptr;
std::string* MinisignVerify::prehashed_ = nullptr;
std::string* MinisignVerify::legacy_ = nullptr;

TEST_F(MinisignVerify, AcceptsPrehashedAndLegacySignatures) {
    // The first two decoded bytes of the signature line are the algorithm tag, which tells the two
    // forms apart.
    EXPECT_EQ(base64_decode(line_of(*prehashed_, 1)).substr(0, 2), "ED");
    EXPECT_EQ(base64_decode(line_of(*legacy_, 1)).substr(0, 2), "Ed");
    auto prehashed = verify_minisign(bytes_of(package()), *prehashed_, key_->pubkey_base64);
    // gtest streams the message only when the expectation fails, so error() is read only on
    // failure.
    EXPECT_TRUE(prehashed.ok()) << prehashed.error().outermost();
    auto legacy = verify_minisign(bytes_of(package()), *legacy_, key_->pubkey_base64);
    EXPECT_TRUE(legacy.ok()) << legacy.error().outermost();
}

TEST_F(MinisignVerify, RefusesAChangedByteInBothForms) {
    std::string changed = package();
    // Byte 5 is the 't' of "the". Flipping its lowest bit makes it 'u', a one-byte change the
    // signature must catch.
    changed[5] ^= 0x01;
    EXPECT_FALSE(verify_minisign(bytes_of(changed), *prehashed_, key_->pubkey_base64).ok());
    EXPECT_FALSE(verify_minisign(bytes_of(changed), *legacy_, key_->pubkey_base64).ok());
}

TEST_F(MinisignVerify, RefusesAnotherKey) {
    auto refused = verify_minisign(bytes_of(package()), *prehashed_, other_key_->pubkey_base64);
    ASSERT_FALSE(refused.ok());
    // A key id that differs from the configured key's id is reported with this message.
    EXPECT_EQ(refused.error().outermost(), "Invalid update signature: the package was signed with another key");
}

TEST_F(MinisignVerify, RefusesAForeignSignatureUnderTheRightKeyId) {
    // Another key's signature line relabelled with the project's key id: the key id matches, the signature does not.
    std::string foreign = minisign_signature(*other_key_, package(), false, folder_->path());
    // The decoded signature line holds two bytes of algorithm tag, then eight bytes of key id,
    // then the signature itself.
    std::string foreign_line = base64_decode(line_of(foreign, 1));
    std::string own_line = base64_decode(line_of(*prehashed_, 1));
    // Copies the project's key id (bytes 2 to 9) over the other key's id and leaves the other
    // key's signature bytes in place.
    foreign_line.replace(2, 8, own_line.substr(2, 8));
    std::string relabelled = with_line(foreign, 1, base64_encode(foreign_line));
    EXPECT_FALSE(verify_minisign(bytes_of(package()), relabelled, key_->pubkey_base64).ok());
}

TEST_F(MinisignVerify, RefusesAChangedTrustedCommentOrGlobalSignature) {
    // The global signature covers the trusted comment, so changing only the comment text must fail
    // verification.
    std::string comment = with_line(*prehashed_, 2, "trusted comment: timestamp:0\tfile:other");
    EXPECT_FALSE(verify_minisign(bytes_of(package()), comment, key_->pubkey_base64).ok());

    std::string global = base64_decode(line_of(*prehashed_, 3));
    // Flips one bit among the decoded global signature bytes.
    global[10] ^= 0x20;
    std::string damaged = with_line(*prehashed_, 3, base64_encode(global));
    auto refused = verify_minisign(bytes_of(package()), damaged, key_->pubkey_base64);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().outermost(), "Invalid update signature: the trusted comment's signature does not match");
}

TEST_F(MinisignVerify, RefusesMalformedInput) {
    // The signature is not Base64 at all.
    EXPECT_FALSE(verify_minisign(bytes_of(package()), "not base64!", key_->pubkey_base64).ok());
    // This is valid Base64 of a one-line file, so there is no signature line.
    EXPECT_FALSE(verify_minisign(bytes_of(package()), base64_encode("just text\n"), key_->pubkey_base64).ok());
    // Here the public key itself is malformed.
    EXPECT_FALSE(verify_minisign(bytes_of(package()), *prehashed_, "@@@").ok());
    // A well-formed Base64 value that decodes to at most three bytes, far shorter than a signature
    // line.
    EXPECT_FALSE(verify_minisign(bytes_of(package()), with_line(*prehashed_, 1, "RWQ="), key_->pubkey_base64).ok());
}

}  // namespace
}  // namespace vantrel::platform::self_update
