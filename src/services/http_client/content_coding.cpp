/*
 * Undoes the Content-Encoding of a reply body. The header is split into codings, every one must be
 * gzip, and the body is gunzipped once per coding. Each gunzip must reach the stream's end and use
 * up all its input, so a cut-short or padded body is an error, not a partial result.
 */
#include "services/http_client/content_coding.hpp"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <memory>
#include <ranges>
#include <vector>

namespace bv {

namespace {

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The codings the list names, lowercased; "identity" changes nothing and is left out.
std::vector<std::string> codings_of(std::string_view header) {
  std::vector<std::string> codings;
  for (const auto part : std::views::split(header, ',')) {
    // Parts are trimmed of spaces and tabs and lowercased, so " GZip , identity" yields just
    // "gzip"; empty parts are dropped.
    std::string coding(trimmed(std::string_view(part.begin(), part.end())));
    std::ranges::transform(coding, coding.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!coding.empty() && coding != "identity") codings.push_back(std::move(coding));
  }
  return codings;
}

bool is_gzip(const std::string& coding) { return coding == "gzip" || coding == "x-gzip"; }

AppError invalid_gzip(const char* reason) { return AppError::Client{std::string("invalid gzip body: ") + reason}; }

// One gzip member, inflated to its end; zlib checks the trailer's CRC-32 and length itself.
Result<std::string> gunzip(std::string_view data) {
  z_stream stream{};
  // 16 + MAX_WBITS makes zlib expect a gzip header and trailer rather than a zlib one.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return fail(AppError::Client{"cannot start the gzip decoder"});
  const std::unique_ptr<z_stream, decltype(&inflateEnd)> release(&stream, inflateEnd);

  std::string decoded;
  std::array<Bytef, 16 * 1024> piece{};
  std::size_t unread = data.size();
  int status = Z_OK;
  while (status == Z_OK) {
    if (stream.avail_in == 0) {
      // Input goes in pieces of at most uInt's maximum, since avail_in holds no larger count;
      // unread counts what has not yet been handed over.
      const auto size = static_cast<uInt>(std::min<std::size_t>(unread, std::numeric_limits<uInt>::max()));
      stream.next_in = reinterpret_cast<const Bytef*>(data.data() + data.size() - unread);
      stream.avail_in = size;
      unread -= size;
    }
    stream.next_out = piece.data();
    stream.avail_out = piece.size();
    status = inflate(&stream, Z_NO_FLUSH);
    decoded.append(reinterpret_cast<const char*>(piece.data()), piece.size() - stream.avail_out);
  }
  if (status == Z_STREAM_END) {
    // Bytes left after the first member's end, such as a second member, are refused.
    if (stream.avail_in != 0 || unread != 0) return fail(invalid_gzip("data after the end of the gzip stream"));
    return decoded;
  }
  // With room to write, inflate stalls only when the data ran out before the stream ended.
  if (status == Z_BUF_ERROR) return fail(AppError::Client{"gzip body cut short"});
  return fail(invalid_gzip(stream.msg != nullptr ? stream.msg : zError(status)));
}

}  // namespace

Result<std::string> decode_content(std::string_view content_encoding, std::string body) {
  const auto codings = codings_of(content_encoding);
  // An empty or identity-only header gives no codings, so the body returns unchanged.
  if (!std::ranges::all_of(codings, is_gzip)) {
    return fail(AppError::Client{"unsupported content encoding: " + std::string(content_encoding)});
  }
  // All layers are gzip, so order is irrelevant: "gzip, gzip" gunzips twice.
  for (std::size_t layer = 0; layer < codings.size(); ++layer) {
    auto decoded = gunzip(body);
    if (!decoded) return decoded;
    body = std::move(*decoded);
  }
  return body;
}

}  // namespace bv
