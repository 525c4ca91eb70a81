/*
 * Trims by returning a view into the caller's text, so nothing is copied and the result must not
 * outlive that text. Only the space character counts; an all-blank text gives an empty view.
 */
#include "engine/text_helpers.h"

namespace engine {

std::string_view TrimLeft(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrimRight(std::string_view text) {
  std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view Trim(std::string_view text) {
  return TrimRight(TrimLeft(text));
}

}  // namespace engine
