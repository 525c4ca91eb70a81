// A host command's output, any bytes, filtered for the user's terminal: the same
// output (and the same word of a reset) whether the bytes come in one chunk or in
// the chunks the input chooses, and filtering the output again changes nothing
// (nothing dropped is left in it), but for a sequence cut off at its end.
//
// Input: [n] [n chunk lengths] [output bytes...].
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/pass_filter.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_chunks.h"

namespace {

constexpr size_t MAX_CHUNKS = 32;

struct Filtered {
  std::string out;
  bool reset = false;
};

Filtered Filter(const std::vector<std::string_view>& chunks) {
  bridge::PassFilter filter;
  Filtered filtered;
  for (const std::string_view chunk : chunks) {
    filter.feed(chunk, filtered.out);
    filtered.reset |= filter.takeReset();
  }
  FUZZ_CHECK(!filter.takeReset());
  return filtered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Chunked input = fuzz::Chunks(data, size, MAX_CHUNKS);
  const std::string_view output = input.bytes;

  const Filtered whole = Filter({output});
  const Filtered split = Filter(input.chunks);
  const auto differ =
      std::mismatch(whole.out.begin(), whole.out.end(), split.out.begin(), split.out.end());
  FUZZ_CHECK_TEXT(whole.out == split.out,
                  "output byte " + std::to_string(differ.first - whole.out.begin()) + " of " +
                      std::to_string(whole.out.size()) + " in one chunk, " +
                      std::to_string(split.out.size()) + " split");
  FUZZ_CHECK(whole.reset == split.reset);

  // Filtered again, the output loses at most a sequence it ends in, which waits.
  const Filtered again = Filter({whole.out});
  FUZZ_CHECK_TEXT(
      whole.out.starts_with(again.out),
      "filtered again, the output changed at byte " +
          std::to_string(
              std::mismatch(again.out.begin(), again.out.end(), whole.out.begin()).first -
              again.out.begin()));
  FUZZ_CHECK(again.out.size() == whole.out.size() || whole.out[again.out.size()] == '\x1b');
  FUZZ_CHECK(again.reset == whole.reset);
  return 0;
}
