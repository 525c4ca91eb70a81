#pragma once
// A program's output made into well-formed UTF-8 as it arrives, whatever the
// chunks: a character split between two chunks is passed on whole once its end
// comes, and every ill-formed sequence (a stray or missing continuation byte, an
// overlong form, a surrogate, a byte no UTF-8 holds) becomes U+FFFD. libvterm
// then decodes the same characters however the pty's reads fall; left to
// itself it picks the decoder for each chunk by the chunk's first byte, so a
// character cut by a read could come out differently from one read whole.

#include <cstdint>
#include <string>
#include <string_view>

namespace bridge {

class Utf8Stream {
 public:
  // Appends to `out` what `bytes` complete; the start of an unfinished
  // character waits for the next call.
  void feed(std::string_view bytes, std::string& out);

 private:
  std::string partial_;  // the lead byte and the continuation bytes seen so far
  int needed_ = 0;       // continuation bytes still to come
};

}  // namespace bridge
