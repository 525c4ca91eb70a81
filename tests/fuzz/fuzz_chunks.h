#pragma once
// A fuzz input's bytes cut into the chunks it names: [n] [n chunk lengths] [bytes...];
// what the lengths leave is one chunk more, so that the chunks hold every byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fuzz {

struct Chunked {
  std::string_view bytes;
  std::vector<std::string_view> chunks;
};

inline Chunked Chunks(const uint8_t* data, size_t size, size_t maxChunks) {
  Chunked input;
  const size_t count = size ? std::min<size_t>(data[0] % (maxChunks + 1), size - 1) : 0;
  const uint8_t* lengths = data + 1;
  if (size)
    input.bytes =
        std::string_view(reinterpret_cast<const char*>(data + 1 + count), size - 1 - count);
  size_t at = 0;
  for (size_t i = 0; i < count && at < input.bytes.size(); ++i) {
    const size_t length = std::min<size_t>(lengths[i], input.bytes.size() - at);
    input.chunks.push_back(input.bytes.substr(at, length));
    at += length;
  }
  input.chunks.push_back(input.bytes.substr(at));
  return input;
}

}  // namespace fuzz
