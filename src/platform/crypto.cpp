/*
 * Wraps libsodium for hashing, authenticated encryption and wiping memory. AeadKey owns its key
 * bytes and zeros them when it is destroyed or moved from. aead_seal and aead_open use
 * ChaCha20-Poly1305 IETF with a nonce the caller supplies. Both call sodium_ready first, so the
 * library is initialized once, on first use.
 */
#include "platform/crypto.hpp"

#include <sodium.h>

namespace bv {

namespace {

// sodium_init is idempotent and thread-safe; the primitives used here work without it on
// current libsodium, but it picks the fastest implementations.
bool sodium_ready() {
  // A function-local static runs sodium_init once. A negative result is remembered, and every
  // later seal or open then fails.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

void memzero(std::span<unsigned char> bytes) { sodium_memzero(bytes.data(), bytes.size()); }

// The source's bytes are copied and then wiped, so only one object holds the key afterwards.
AeadKey::AeadKey(AeadKey&& other) noexcept : bytes_(other.bytes_) { memzero(other.bytes_); }

AeadKey& AeadKey::operator=(AeadKey&& other) noexcept {
  // A self-move is skipped, since copying and then wiping would zero this object's own key.
  if (this != &other) {
    bytes_ = other.bytes_;
    memzero(other.bytes_);
  }
  return *this;
}

AeadKey::~AeadKey() { memzero(bytes_); }

std::array<unsigned char, 32> sha256(std::span<const unsigned char> data) {
  static_assert(crypto_hash_sha256_BYTES == 32);
  std::array<unsigned char, 32> digest{};
  crypto_hash_sha256(digest.data(), data.data(), data.size());
  return digest;
}

std::string sha256_hex(std::string_view text) {
  auto digest = sha256({reinterpret_cast<const unsigned char*>(text.data()), text.size()});
  // The buffer holds two digits per byte plus the terminator that sodium_bin2hex writes, 65 bytes
  // in all. pop_back then drops the terminator, leaving 64 digits.
  std::string hex(digest.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());  // lower-case digits
  hex.pop_back();
  return hex;
}

Result<Bytes> aead_seal(const AeadKey& key, const AeadNonce& nonce,
                        std::span<const unsigned char> plaintext,
                        std::span<const unsigned char> associated_data) {
  static_assert(crypto_aead_chacha20poly1305_ietf_KEYBYTES == aead_key_bytes);
  static_assert(crypto_aead_chacha20poly1305_ietf_NPUBBYTES == aead_nonce_bytes);
  static_assert(crypto_aead_chacha20poly1305_ietf_ABYTES == aead_tag_bytes);
  if (!sodium_ready()) return fail(AppError::Crypto{aead_seal_failed});
  // Sealed output is the plaintext length plus the tag, so 100 plaintext bytes give 116. The
  // resize below keeps the size the library reports.
  Bytes sealed(plaintext.size() + aead_tag_bytes);
  unsigned long long sealed_size = 0;
  if (crypto_aead_chacha20poly1305_ietf_encrypt(sealed.data(), &sealed_size, plaintext.data(),
                                                plaintext.size(), associated_data.data(),
                                                associated_data.size(), nullptr, nonce.data(),
                                                key.bytes().data()) != 0) {
    return fail(AppError::Crypto{aead_seal_failed});
  }
  sealed.resize(sealed_size);
  return sealed;
}

Result<Bytes> aead_open(const AeadKey& key, const AeadNonce& nonce,
                        std::span<const unsigned char> sealed,
                        std::span<const unsigned char> associated_data) {
  // Input shorter than a tag cannot verify, and it is refused before decryption. This check also
  // keeps the subtraction below from wrapping around.
  if (!sodium_ready() || sealed.size() < aead_tag_bytes) return fail(AppError::Crypto{aead_open_failed});
  Bytes plaintext(sealed.size() - aead_tag_bytes);
  unsigned long long plaintext_size = 0;
  if (crypto_aead_chacha20poly1305_ietf_decrypt(plaintext.data(), &plaintext_size, nullptr,
                                                sealed.data(), sealed.size(),
                                                associated_data.data(), associated_data.size(),
                                                nonce.data(), key.bytes().data()) != 0) {
    return fail(AppError::Crypto{aead_open_failed});
  }
  // Keeps exactly the plaintext length the library reports.
  plaintext.resize(plaintext_size);
  return plaintext;
}

}  // namespace bv
