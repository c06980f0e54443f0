#pragma once

#include <filesystem>
#include <span>

#include "core/app_error.hpp"
#include "platform/crypto.hpp"

namespace bv {

// Every failure is AppError::Io with the system's description.

// Whether the file's metadata can be read, following links.
[[nodiscard]] bool metadata_readable(const std::filesystem::path& path);

// The whole file.
[[nodiscard]] Result<Bytes> read_file(const std::filesystem::path& path);

// Reads from the start of the file until `buffer` is full or the file ends; the byte count.
// Lets a caller read secrets into memory it wipes itself.
[[nodiscard]] Result<std::size_t> read_file_into(const std::filesystem::path& path,
                                                 std::span<unsigned char> buffer);

// Replaces `target` with a file holding exactly `bytes`, readable and writable by the owner
// only. The bytes go to a temporary file in the same folder that is then renamed over the
// target, so a reader or a second writer never sees a half-written file.
[[nodiscard]] Result<void> replace_file(const std::filesystem::path& target,
                                        std::span<const unsigned char> bytes);

// Creates `target` holding exactly `bytes` (owner-only) unless it exists; false when another
// writer was first. The file appears complete or not at all.
[[nodiscard]] Result<bool> create_file_exclusive(const std::filesystem::path& target,
                                                 std::span<const unsigned char> bytes);

}  // namespace bv
