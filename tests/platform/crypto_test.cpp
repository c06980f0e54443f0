/*
 * Checks the crypto wrappers against fixed vectors. SHA-256 goes through both the hex-string and
 * the byte-array entry points. Authenticated sealing and opening use one shared vector, which
 * every AEAD test builds afresh as an Rfc8439Vector. The tests cover exact output, refusal of any
 * altered input, an empty plaintext that seals to only the tag, and moves of AeadKey that zero
 * their source.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/crypto.hpp"

namespace bv {
namespace {

// Reads two hex digits per step. An odd trailing digit is dropped because the loop needs i + 1 <
// size, and std::stoi throws on a non-hex pair. For example, "0a1" gives the single byte 0x0a.
Bytes from_hex(std::string_view hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<unsigned char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

// Copies the characters as bytes, with no terminator added.
Bytes from_text(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(Sha256, MatchesTheFips180Examples) {
  struct Case {
    std::string input;
    const char* digest;
  };
  const Case cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
  };
  for (const auto& c : cases) {
    // Only the first 20 characters go into a failure message, so the million-character case does
    // not flood the output.
    EXPECT_EQ(sha256_hex(c.input), c.digest) << c.input.substr(0, 20);
    auto digest = sha256(from_text(c.input));
    // The raw digest must equal the expected hex parsed into bytes, so both entry points agree on
    // the same digest.
    EXPECT_EQ(Bytes(digest.begin(), digest.end()), from_hex(c.digest));
  }
}

// RFC 8439, section 2.8.2.
struct Rfc8439Vector {
  AeadKey key;
  AeadNonce nonce{0x07, 0x00, 0x00, 0x00, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47};
  Bytes aad = from_hex("50515253c0c1c2c3c4c5c6c7");
  Bytes plaintext = from_text(
      "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the "
      "future, sunscreen would be it.");
  Bytes sealed = from_hex(
      "d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d63dbea45e8ca9671282fafb69da92"
      "728b1a71de0a9e060b2905d6a5b67ecd3b3692ddbd7f2d778b8c9803aee328091b58fab324e4fad675945585808b"
      "4831d7bc3ff4def08e4b7a9de576d26586cec64b6116"
      "1ae10b594f09e26a7e902ecbd0600691");
  Rfc8439Vector() {
    // Fills the key with consecutive bytes starting at 0x80, so key byte 5 is 0x85.
    for (std::size_t i = 0; i < aead_key_bytes; ++i) key.bytes()[i] = static_cast<unsigned char>(0x80 + i);
  }
};

TEST(Aead, SealsAndOpensTheRfc8439Vector) {
  Rfc8439Vector v;
  auto sealed = aead_seal(v.key, v.nonce, v.plaintext, v.aad);
  ASSERT_TRUE(sealed.has_value());
  EXPECT_EQ(*sealed, v.sealed);
  auto opened = aead_open(v.key, v.nonce, v.sealed, v.aad);
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(*opened, v.plaintext);
}

TEST(Aead, RefusesEveryChangedByteWrongAssociatedDataAndShortInput) {
  Rfc8439Vector v;
  auto expect_refused = [&](const Bytes& sealed, const Bytes& aad, const std::string& what) {
    auto opened = aead_open(v.key, v.nonce, sealed, aad);
    ASSERT_FALSE(opened.has_value()) << what;
    ASSERT_TRUE(opened.error().is<AppError::Crypto>()) << what;
    EXPECT_EQ(opened.error().as<AppError::Crypto>()->text, aead_open_failed) << what;
  };
  // Flips the low bit of each sealed byte in turn. Every single-bit change, wherever it falls,
  // must be refused with the same aead_open_failed text.
  for (std::size_t i = 0; i < v.sealed.size(); ++i) {
    Bytes changed = v.sealed;
    changed[i] ^= 0x01;
    expect_refused(changed, v.aad, "byte " + std::to_string(i));
  }
  expect_refused(v.sealed, {}, "no associated data");
  // Fifteen bytes are too few to hold a tag, and an empty input is refused the same way.
  expect_refused(Bytes(v.sealed.begin(), v.sealed.begin() + 15), v.aad, "15 bytes");
  expect_refused({}, v.aad, "empty");
}

TEST(Aead, EmptyPlaintextIsJustTheTag) {
  Rfc8439Vector v;
  // Sealing with no associated-data argument adds exactly aead_tag_bytes, and opening gives back
  // an empty plaintext.
  auto sealed = aead_seal(v.key, v.nonce, {});
  ASSERT_TRUE(sealed.has_value());
  EXPECT_EQ(sealed->size(), aead_tag_bytes);
  auto opened = aead_open(v.key, v.nonce, *sealed);
  ASSERT_TRUE(opened.has_value());
  EXPECT_TRUE(opened->empty());
}

TEST(AeadKey, MovingLeavesNoCopyOfTheKeyBehind) {
  AeadKey key;
  key.bytes()[0] = 0xAB;
  key.bytes()[31] = 0xCD;
  AeadKey moved(std::move(key));
  AeadKey assigned;
  assigned = std::move(moved);
  EXPECT_EQ(assigned.bytes()[0], 0xAB);
  EXPECT_EQ(assigned.bytes()[31], 0xCD);
  for (auto byte : key.bytes()) EXPECT_EQ(byte, 0);    // NOLINT(bugprone-use-after-move)
  for (auto byte : moved.bytes()) EXPECT_EQ(byte, 0);  // NOLINT(bugprone-use-after-move)
}

}  // namespace
}  // namespace bv
