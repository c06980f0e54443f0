/*
 * Exercises the encrypted session store. encrypt_session and decrypt_session wrap a record as a
 * 12-byte nonce, then ciphertext, then a 16-byte tag, under a 32-byte key kept in key_file.
 * save_session and delete_session_file write or remove session_file through tasks. The DataHome
 * fixture supplies the key, session and data paths, plus helpers that make the folders
 * unresolvable or block the session file. The tests cover file layout, tampering, short input, key
 * creation and replacement, permissions, and concurrent saves and first uses.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <latch>
#include <thread>

#include "auth/data_home.hpp"
#include "platform/files.hpp"
#include "services/auth/session_store.hpp"
#include "support/run_task.hpp"

namespace bv {
namespace {

namespace fs = std::filesystem;
using test::bytes_of;

// This is mode 0600. Because it is compared against permission bits masked with perms::mask, any
// group, other or special bit makes the check fail.
constexpr auto owner_only = fs::perms::owner_read | fs::perms::owner_write;

PersistedSession sample_session() {
  return {.device_id = 7, .token = "tok", .expires_at = 1'900'000'000,
          .user = UserDto{.id = 3, .display_name = "Řehoř", .username = "rehor", .role = "user"}};
}

// Gives the JSON text that write_persisted_session_json produces. The save tests expect the
// decrypted file to equal these exact bytes.
std::string json_of(const PersistedSession& session) {
  std::string text;
  write_persisted_session_json(session, text);
  return text;
}

// Creates the parent folders first, so it also works after data_dir was removed, as on odd rounds
// of the concurrent first-use test. The temporary stream closes at the end of the statement, so
// the file is complete before the next line runs.
void write_raw(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// An AEAD refusal is a Crypto error whose text is aead_open_failed. The label is streamed into
// each assertion so a loop reports which case failed.
void expect_cipher_refusal(const Result<Bytes>& opened, const std::string& what) {
  ASSERT_FALSE(opened.has_value()) << what;
  ASSERT_TRUE(opened.error().is<AppError::Crypto>()) << what;
  EXPECT_EQ(opened.error().as<AppError::Crypto>()->text, aead_open_failed) << what;
}

using SessionStore = test::DataHome;

TEST_F(SessionStore, FileIsNonceCiphertextTagWithAFreshNonceEachTime) {
  // For example, 300 bytes give 12 + 300 + 16 = 328. Two encryptions of the same plaintext must
  // differ in their first 12 bytes, and both must still decrypt.
  for (std::size_t n : {0U, 1U, 300U}) {
    Bytes plaintext(n, 'x');
    auto first = encrypt_session(plaintext);
    auto second = encrypt_session(plaintext);
    ASSERT_TRUE(first.has_value() && second.has_value());
    EXPECT_EQ(first->size(), 12 + n + 16);
    EXPECT_FALSE(std::equal(first->begin(), first->begin() + 12, second->begin())) << n;
    EXPECT_EQ(decrypt_session(*first), plaintext);
    EXPECT_EQ(decrypt_session(*second), plaintext);
  }
}

TEST_F(SessionStore, EverySingleByteChangeFails) {
  auto file = encrypt_session(bytes_of("{\"token\":\"t\"}"));
  ASSERT_TRUE(file.has_value());
  // Flipping bit 7 at every position, 12 + 13 + 16 = 41 of them here, covers nonce, ciphertext and
  // tag alike. Each variant must be refused rather than decrypt to other bytes.
  for (std::size_t i = 0; i < file->size(); ++i) {
    Bytes changed = *file;
    changed[i] ^= 0x80;
    expect_cipher_refusal(decrypt_session(changed), "byte " + std::to_string(i));
  }
}

TEST_F(SessionStore, ShortFilesFailBeforeOrAfterLoadingTheKey) {
  // The key file is removed before each size. Below 12 bytes there is no whole nonce, so
  // decryption stops with "Too short" and no key is created. Sizes 12 to 27 are shorter than nonce
  // plus tag, yet they reach key loading, which writes a new 32-byte key, and then fail as an AEAD
  // refusal.
  for (std::size_t size = 0; size < 28; ++size) {
    fs::remove(key_file);
    auto opened = decrypt_session(Bytes(size, 0));
    if (size < 12) {
      ASSERT_FALSE(opened.has_value());
      ASSERT_TRUE(opened.error().is<AppError::Crypto>());
      EXPECT_EQ(opened.error().as<AppError::Crypto>()->text, "Too short");
      EXPECT_FALSE(fs::exists(key_file)) << size;
    } else {
      expect_cipher_refusal(opened, std::to_string(size) + " bytes");
      EXPECT_EQ(fs::file_size(key_file), 32U) << size;
    }
  }
}

TEST_F(SessionStore, AKeyOfTheWrongLengthIsReplaced) {
  // A key file of 0, 31 or 33 bytes is not used. Data sealed under the earlier key no longer
  // opens. The file becomes a new 32-byte key, unlike the written pattern, and later encryptions
  // round-trip under it.
  for (std::size_t length : {0U, 31U, 33U}) {
    auto before = encrypt_session(bytes_of("secret"));
    ASSERT_TRUE(before.has_value());
    write_raw(key_file, Bytes(length, 0x55));
    expect_cipher_refusal(decrypt_session(*before), std::to_string(length) + "-byte key");
    auto key = read_file(key_file);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->size(), 32U);
    EXPECT_NE(*key, Bytes(32, 0x55));
    auto after = encrypt_session(bytes_of("secret"));
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(decrypt_session(*after), bytes_of("secret"));
  }
}

TEST_F(SessionStore, AnExistingKeyIsUsedAsItStands) {
  // The key bytes run 0..31. The sealed file is opened directly with aead_open, using these bytes
  // as key and the first 12 file bytes as nonce. This shows the store uses the key file as written
  // and leaves it untouched.
  Bytes raw(32);
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<unsigned char>(i);
  write_raw(key_file, raw);
  auto file = encrypt_session(bytes_of("hello"));
  ASSERT_TRUE(file.has_value());
  AeadKey key;
  std::copy(raw.begin(), raw.end(), key.bytes().begin());
  AeadNonce nonce{};
  std::copy_n(file->begin(), 12, nonce.begin());
  EXPECT_EQ(aead_open(key, nonce, Bytes(file->begin() + 12, file->end())), bytes_of("hello"));
  EXPECT_EQ(read_file(key_file), raw);
}

TEST_F(SessionStore, AKeyThatIsAFolderIsAnIoErrorAndNoNewKey) {
  // The 40 bytes pass the length check, so decryption also reaches key loading. Both operations
  // fail with an Io error, and the folder still stands afterwards.
  fs::create_directories(key_file);
  for (auto result : {encrypt_session(bytes_of("x")), decrypt_session(Bytes(40, 0))}) {
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().is<AppError::Io>());
  }
  EXPECT_TRUE(fs::is_directory(key_file));
}

TEST_F(SessionStore, UnresolvableFoldersFailEveryStep) {
  // Encryption and decryption fail with the Generic folder error, and save_session reports a
  // Generic error too.
  unresolvable_folders();
  for (auto result : {encrypt_session(bytes_of("x")), decrypt_session(Bytes(40, 0))}) {
    ASSERT_FALSE(result.has_value());
    ASSERT_TRUE(result.error().is<AppError::Generic>());
    EXPECT_EQ(result.error().as<AppError::Generic>()->text, "Cannot resolve project dirs");
  }
  auto saved = test::run_task(save_session(sample_session()));
  ASSERT_FALSE(saved.has_value());
  EXPECT_TRUE(saved.error().is<AppError::Generic>());
}

// Both the key file and the session file must carry owner read and write only.
TEST_F(SessionStore, SaveWritesTheRecordOwnerOnly) {
  auto session = sample_session();
  ASSERT_TRUE(test::run_task(save_session(session)).has_value());
  auto file = read_file(session_file);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(decrypt_session(*file), bytes_of(json_of(session)));
  EXPECT_EQ(fs::status(key_file).permissions() & fs::perms::mask, owner_only);
  EXPECT_EQ(fs::status(session_file).permissions() & fs::perms::mask, owner_only);
}

TEST_F(SessionStore, SaveIntoABlockedPlaceIsAnIoError) {
  block_session_file();
  auto saved = test::run_task(save_session(sample_session()));
  ASSERT_FALSE(saved.has_value());
  EXPECT_TRUE(saved.error().is<AppError::Io>());
}

// After the whole data folder is removed, the next save recreates it with a different key, and the
// new file decrypts under that key.
TEST_F(SessionStore, ADeletedDataFolderComesBackWithANewKey) {
  ASSERT_TRUE(test::run_task(save_session(sample_session())).has_value());
  auto old_key = read_file(key_file);
  fs::remove_all(data_dir);
  ASSERT_TRUE(test::run_task(save_session(sample_session())).has_value());
  EXPECT_NE(*read_file(key_file), *old_key);
  EXPECT_EQ(decrypt_session(*read_file(session_file)), bytes_of(json_of(sample_session())));
}

// Both deletes succeed, so an absent file counts as deleted, and the key file is kept. Once the
// folders cannot be resolved, deletion fails.
TEST_F(SessionStore, DeleteRemovesTheFileAndAMissingOneIsFine) {
  ASSERT_TRUE(test::run_task(save_session(sample_session())).has_value());
  EXPECT_TRUE(test::run_task(delete_session_file()).has_value());
  EXPECT_FALSE(fs::exists(session_file));
  EXPECT_TRUE(test::run_task(delete_session_file()).has_value());
  EXPECT_TRUE(fs::exists(key_file));
  unresolvable_folders();
  EXPECT_FALSE(test::run_task(delete_session_file()).has_value());
}

// Two saves at once must never leave a mix of two files.
Task<Result<void>> save_numbered(int number) {
  // Each token carries its number plus number × 1000 filler characters: token-0 has none, token-99
  // has 99,000. The records therefore differ in length, and a file spliced from two writes fails
  // authentication.
  auto session = sample_session();
  session.token = "token-" + std::to_string(number) + std::string(static_cast<std::size_t>(number) * 1000, 'x');
  co_return co_await save_session(session);
}

TEST_F(SessionStore, HundredSavesAtOnceLeaveOneWholeFile) {
  std::atomic<bool> saving = true;
  std::atomic<int> torn_reads = 0;
  // Counts a read that finds the file but cannot decrypt it as torn. A missing file, before the
  // first save, is skipped because read_file fails.
  std::jthread reader([&] {
    while (saving) {
      auto file = read_file(session_file);  // absent before the first save is fine
      if (file && !decrypt_session(*file)) ++torn_reads;
    }
  });
  std::vector<std::future<Result<void>>> pending;
  for (int i = 0; i < 100; ++i) {
    pending.push_back(test::start_task(save_numbered(i)));
  }
  for (auto& p : pending) ASSERT_TRUE(p.get().has_value());
  saving = false;
  reader.join();
  EXPECT_EQ(torn_reads, 0);
  auto file = read_file(session_file);
  ASSERT_TRUE(file.has_value());
  auto plaintext = decrypt_session(*file);
  ASSERT_TRUE(plaintext.has_value());
  auto text = std::string(plaintext->begin(), plaintext->end());
  // The surviving record may be any of the 100, so only the shared prefix is checked. Exactly two
  // entries, the key and the session file, means no temporary file was left behind.
  EXPECT_TRUE(text.starts_with("{\"device_id\":7,\"token\":\"token-")) << text.substr(0, 40);
  EXPECT_EQ(std::distance(fs::directory_iterator(data_dir), fs::directory_iterator()), 2);
}

// Missing (even rounds) or damaged (odd rounds) key found by many at once.
TEST_F(SessionStore, FirstUsesAtOnceAllEncryptUnderTheStoredKey) {
  // Each round starts with no data folder, or on odd rounds with a 31-byte key that must be
  // replaced. Sixteen threads released by one latch encrypt at once. Every result must then
  // decrypt under the key left on disk, so simultaneous first uses settle on one stored key. Slots
  // start as a "not run" failure, so a slot no thread filled fails the check.
  constexpr std::size_t threads = 16;
  for (int round = 0; round < 40; ++round) {
    fs::remove_all(data_dir);
    if (round % 2 == 1) write_raw(key_file, Bytes(31, 1));
    std::vector<Result<Bytes>> files(threads, fail(AppError::Generic{"not run"}));
    std::latch start(threads);
    {
      // Leaving this block destroys the jthreads, which join them, so all slots are written before
      // they are checked.
      std::vector<std::jthread> workers;
      for (std::size_t i = 0; i < threads; ++i) {
        workers.emplace_back([&, i] {
          start.arrive_and_wait();
          files[i] = encrypt_session(bytes_of("same"));
        });
      }
    }
    for (const auto& file : files) {
      ASSERT_TRUE(file.has_value());
      ASSERT_EQ(decrypt_session(*file), bytes_of("same")) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace bv
