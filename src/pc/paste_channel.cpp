#include "pc/paste_channel.h"

#include <utility>

namespace pc {

bool PasteChannel::offer(uint16_t psp, std::string_view text) {
  const auto it = waiting_.find(psp);
  if (it == waiting_.end()) return false;
  it->second.emplace_back(text);
  return true;
}

std::vector<std::string> PasteChannel::take(uint16_t psp) {
  const auto it = waiting_.find(psp);
  if (it == waiting_.end()) return {};
  return std::exchange(it->second, {});
}

}  // namespace pc
