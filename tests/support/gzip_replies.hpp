#pragma once

#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/test_server.hpp"

namespace bv::test {

// A guide reply padded with blanks, as some servers send it: every prefix that holds the whole
// object is valid JSON too, so only the gzip stream can tell that such a prefix was cut.
inline const std::string& padded_guide_body() {
  static const std::string body = [] {
    std::string text = R"({"guide":{"slug":"wifi-reset","title":"Wi-Fi"},"ok":true})";
    std::minstd_rand random(7);
    constexpr char blanks[] = {' ', '\t', '\n', '\r'};
    for (int i = 0; i < 100'000; ++i) text += blanks[random() % 4];
    return text;
  }();
  return body;
}

// `bytes` as a gzip-coded body whose HTTP framing is complete: a Content-Length of their own
// size, or a chunked body with its last chunk.
inline Reply gzip_coded(std::string bytes, bool chunked = false, std::string coding = "gzip") {
  return {.body = std::move(bytes),
          .chunked = chunked,
          .headers = {{"Content-Type", "application/json"}, {"Content-Encoding", std::move(coding)}}};
}

// Gzip replies that must fail as AppError::Client, with the text each gives.
struct GzipFault {
  const char* name;
  Reply reply;
  std::string text;
};

inline void PrintTo(const GzipFault& fault, std::ostream* out) { *out << fault.name; }

inline std::vector<GzipFault> gzip_faults() {
  const std::string padded = gzip(padded_guide_body());
  const std::string small = gzip(R"({"ok":true,"n":1})");
  const auto cut = [](const std::string& bytes, std::size_t keep) { return bytes.substr(0, keep); };
  // The trailer is the CRC-32 of the data, then its length, each four bytes.
  const auto flipped = [](std::string bytes, std::size_t from_end) {
    bytes[bytes.size() - from_end] ^= 0x01;
    return bytes;
  };
  const std::string cut_short = "gzip body cut short";
  return {
      {"cut_in_the_header", gzip_coded(cut(padded, 5)), cut_short},
      {"cut_before_the_object_ends", gzip_coded(cut(padded, 20)), cut_short},
      {"cut_where_the_prefix_is_json", gzip_coded(cut(padded, padded.size() / 2)), cut_short},
      {"cut_where_the_prefix_is_json_chunked", gzip_coded(cut(padded, padded.size() / 2), true), cut_short},
      {"cut_before_the_trailer", gzip_coded(cut(small, small.size() - 8)), cut_short},
      {"cut_before_the_trailer_chunked", gzip_coded(cut(small, small.size() - 8), true), cut_short},
      {"cut_in_the_trailer", gzip_coded(cut(small, small.size() - 2)), cut_short},
      {"wrong_crc", gzip_coded(flipped(small, 8)), "invalid gzip body: incorrect data check"},
      {"wrong_length", gzip_coded(flipped(small, 4)), "invalid gzip body: incorrect length check"},
      {"garbage", gzip_coded(R"({"ok":true})"), "invalid gzip body: incorrect header check"},
      {"bytes_after_the_stream", gzip_coded(small + "\n"), "invalid gzip body: data after the end of the gzip stream"},
      {"empty", gzip_coded(""), cut_short},
  };
}

}  // namespace bv::test
