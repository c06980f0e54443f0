#include "services/auth/session_store.hpp"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "platform/files.hpp"
#include "platform/os_random.hpp"
#include "platform/user_dirs.hpp"
#include "runtime/blocking.hpp"

namespace bv {

namespace {

// Serialises the key file's check-and-replace inside this process, so two tasks that find it
// missing or damaged at once both end up with the key that stays on disk. A second process is
// covered for the missing case by the exclusive creation below.
std::mutex& key_file_mutex() {
  static std::mutex mutex;
  return mutex;
}

// The key held in the file; none when the file holds any other number of bytes.
Result<std::optional<AeadKey>> read_key_file(const std::filesystem::path& path) {
  std::array<unsigned char, aead_key_bytes + 1> buffer{};  // one more shows a longer file
  auto count = read_file_into(path, buffer);
  std::optional<AeadKey> key;
  if (count && *count == aead_key_bytes) {
    key.emplace();
    std::copy_n(buffer.begin(), aead_key_bytes, key->bytes().begin());
  }
  memzero(buffer);
  if (!count) return fail(std::move(count.error()));
  return key;
}

Result<AeadKey> random_key() {
  AeadKey key;
  if (auto drawn = os_random(key.bytes()); !drawn) return fail(std::move(drawn.error()));
  return key;
}

// First creation: exclusive, and whoever loses takes up the winner's key.
Result<AeadKey> create_key_file(const std::filesystem::path& path) {
  auto key = random_key();
  if (!key) return key;
  auto created = create_file_exclusive(path, key->bytes());
  if (!created) return fail(std::move(created.error()));
  if (*created) return key;
  if (auto winner = read_key_file(path); winner && *winner) return std::move(**winner);
  // What stands there is no usable key (say, a dangling link): replace it as a damaged one.
  if (auto replaced = replace_file(path, key->bytes()); !replaced) return fail(std::move(replaced.error()));
  return key;
}

Result<AeadKey> replace_key_file(const std::filesystem::path& path) {
  auto key = random_key();
  if (!key) return key;
  if (auto replaced = replace_file(path, key->bytes()); !replaced) return fail(std::move(replaced.error()));
  return key;
}

std::span<const unsigned char> bytes_of(const std::string& text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

}  // namespace

Result<std::filesystem::path> storage_dir() { return project_dir("data"); }

Result<AeadKey> load_session_key() {
  auto dir = storage_dir();
  if (!dir) return fail(std::move(dir.error()));
  const auto path = *dir / key_file_name;
  std::lock_guard lock(key_file_mutex());
  if (!metadata_readable(path)) return create_key_file(path);
  auto existing = read_key_file(path);
  if (!existing) return fail(std::move(existing.error()));
  if (*existing) return std::move(**existing);
  return replace_key_file(path);
}

Result<Bytes> encrypt_session(std::span<const unsigned char> plaintext) {
  auto key = load_session_key();
  if (!key) return fail(std::move(key.error()));
  AeadNonce nonce{};
  if (auto drawn = os_random(nonce); !drawn) return fail(std::move(drawn.error()));
  auto sealed = aead_seal(*key, nonce, plaintext);
  if (!sealed) return sealed;
  Bytes file(nonce.begin(), nonce.end());
  file.insert(file.end(), sealed->begin(), sealed->end());
  return file;
}

Result<Bytes> decrypt_session(std::span<const unsigned char> file) {
  if (file.size() < aead_nonce_bytes) return fail(AppError::Crypto{too_short_message});
  auto key = load_session_key();
  if (!key) return fail(std::move(key.error()));
  AeadNonce nonce{};
  std::copy_n(file.begin(), aead_nonce_bytes, nonce.begin());
  // Below nonce + tag the cipher refuses without decrypting, with its usual text.
  return aead_open(*key, nonce, file.subspan(aead_nonce_bytes));
}

Task<Result<void>> save_session(const PersistedSession& session) {
  std::string text;
  write_persisted_session_json(session, text);
  auto file = encrypt_session(bytes_of(text));
  if (!file) co_return fail(std::move(file.error()));
  auto dir = storage_dir();
  if (!dir) co_return fail(std::move(dir.error()));
  // A named job, not a temporary: g++ 12 destroys a temporary argument of co_await twice.
  auto write = [path = *dir / session_file_name, bytes = std::move(*file)] { return replace_file(path, bytes); };
  co_return co_await run_blocking(std::move(write));
}

Task<Result<void>> delete_session_file() {
  auto dir = storage_dir();
  if (!dir) co_return fail(std::move(dir.error()));
  auto path = *dir / session_file_name;
  if (!metadata_readable(path)) co_return Result<void>{};
  auto remove = [path = std::move(path)]() -> Result<void> {
    std::error_code error;
    std::filesystem::remove(path, error);  // already gone counts as removed
    if (error) return fail(AppError::Io{error.message()});
    return {};
  };
  co_return co_await run_blocking(std::move(remove));
}

}  // namespace bv
