#pragma once

#include <span>

#include "core/app_error.hpp"
#include "platform/crypto.hpp"

namespace bv {

// The whole rest of a file, read in chunks by `read_some(buffer)` (Result<std::size_t>: the
// bytes read, fewer than asked only at the end) until one comes back short.
template <class ReadSome> Result<Bytes> read_to_end(ReadSome read_some) {
  Bytes content;
  unsigned char chunk[4096];
  for (;;) {
    Result<std::size_t> got = read_some(std::span<unsigned char>(chunk));
    if (!got) return fail(std::move(got.error()));
    content.insert(content.end(), chunk, chunk + *got);
    if (*got < sizeof chunk) return content;
  }
}

}  // namespace bv
