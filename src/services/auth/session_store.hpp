#pragma once

#include <filesystem>
#include <span>

#include "core/app_error.hpp"
#include "core/records.hpp"
#include "platform/crypto.hpp"
#include "runtime/task.hpp"

namespace bv {

inline constexpr const char* session_file_name = "session.enc";
inline constexpr const char* key_file_name = ".key";
inline constexpr const char* too_short_message = "Too short";

// The per-user data folder, resolved and created on every call.
[[nodiscard]] Result<std::filesystem::path> storage_dir();

// The 32 bytes of ".key", read anew on every call. A key file that cannot be examined or holds
// another length is replaced by a fresh random key; one that exists but cannot be read is
// AppError::Io and stays untouched.
[[nodiscard]] Result<AeadKey> load_session_key();

// A whole session file: 12-byte nonce, ciphertext, 16-byte tag; a fresh nonce every time.
[[nodiscard]] Result<Bytes> encrypt_session(std::span<const unsigned char> plaintext);
// The plaintext of a session file, or AppError::Crypto ("Too short" below 12 bytes, before the
// key is even loaded).
[[nodiscard]] Result<Bytes> decrypt_session(std::span<const unsigned char> file);

// Encrypts the session and replaces "session.enc" with it; the write runs on the blocking
// pool. The caller keeps `session` alive while awaiting.
[[nodiscard]] Task<Result<void>> save_session(const PersistedSession& session);

// Removes "session.enc" if it exists; the removal runs on the blocking pool.
[[nodiscard]] Task<Result<void>> delete_session_file();

}  // namespace bv
