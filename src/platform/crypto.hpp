#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_error.hpp"

namespace bv {

using Bytes = std::vector<unsigned char>;

inline constexpr std::size_t aead_key_bytes = 32;
inline constexpr std::size_t aead_nonce_bytes = 12;
inline constexpr std::size_t aead_tag_bytes = 16;

// The one text of every failed open (short input, wrong key, any changed byte): telling them
// apart would only help someone probing the file.
inline constexpr const char* aead_open_failed = "aead decryption failed";
inline constexpr const char* aead_seal_failed = "aead encryption failed";

// Overwrites memory with zeros in a way the compiler may not drop.
void memzero(std::span<unsigned char> bytes);

// A ChaCha20-Poly1305 key that wipes itself when it goes away or is moved from.
class AeadKey {
 public:
  AeadKey() = default;
  AeadKey(const AeadKey&) = delete;
  AeadKey& operator=(const AeadKey&) = delete;
  AeadKey(AeadKey&& other) noexcept;
  AeadKey& operator=(AeadKey&& other) noexcept;
  ~AeadKey();

  [[nodiscard]] std::span<unsigned char, aead_key_bytes> bytes() { return bytes_; }
  [[nodiscard]] std::span<const unsigned char, aead_key_bytes> bytes() const { return bytes_; }

 private:
  std::array<unsigned char, aead_key_bytes> bytes_{};
};

using AeadNonce = std::array<unsigned char, aead_nonce_bytes>;

// SHA-256 (FIPS 180-4) of the bytes, and the same as 64 lower-case hexadecimal digits.
[[nodiscard]] std::array<unsigned char, 32> sha256(std::span<const unsigned char> data);
[[nodiscard]] std::string sha256_hex(std::string_view text);

// ChaCha20-Poly1305 IETF (RFC 8439): the ciphertext followed by its 16-byte tag.
[[nodiscard]] Result<Bytes> aead_seal(const AeadKey& key, const AeadNonce& nonce,
                                      std::span<const unsigned char> plaintext,
                                      std::span<const unsigned char> associated_data = {});
// The plaintext, or AppError::Crypto{aead_open_failed} when the input is shorter than a tag or
// does not verify.
[[nodiscard]] Result<Bytes> aead_open(const AeadKey& key, const AeadNonce& nonce,
                                      std::span<const unsigned char> sealed,
                                      std::span<const unsigned char> associated_data = {});

}  // namespace bv
