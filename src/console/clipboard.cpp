/*
 * Builds the escape sequence that carries a text to the terminal's clipboard in base64.
 */
#include "console/clipboard.h"

#include <boost/archive/iterators/base64_from_binary.hpp>
#include <boost/archive/iterators/transform_width.hpp>

namespace console {

std::string ClipboardSequence(std::string_view text) {
  using Base64 = boost::archive::iterators::base64_from_binary<
      boost::archive::iterators::transform_width<const char*, 6, 8>>;
  std::string sequence = "\x1b]52;c;";
  sequence.append(Base64(text.data()), Base64(text.data() + text.size()));
  // Boost's iterators add no padding: one leftover byte takes two =, two take one.
  sequence.append((3 - text.size() % 3) % 3, '=');
  sequence += '\a';
  return sequence;
}

}  // namespace console
