/*
 * Queues host text for each PSP that takes it whole and hands it over on request. A key in
 * waiting_ is itself the acceptance, even with no text queued.
 */
#include "pc/paste_channel.h"

#include <utility>

namespace pc {

void PasteChannel::refuse(uint16_t psp) {
  const auto it = waiting_.find(psp);
  if (it == waiting_.end()) return;
  // A mark left in the keyboard queue would go on holding back the keys typed after it.
  for (const Waiting& waiting : it->second)
    if (waiting.mark) keyboard_.lift(*waiting.mark);
  waiting_.erase(it);
}

bool PasteChannel::offer(uint16_t psp, std::string_view text, HostText::Kind kind) {
  const auto it = waiting_.find(psp);
  if (it == waiting_.end()) return false;
  it->second.push_back({{std::string(text), kind}, std::nullopt});
  return true;
}

bool PasteChannel::offerInKeyOrder(uint16_t psp, std::string_view text, HostText::Kind kind) {
  const auto it = waiting_.find(psp);
  if (it == waiting_.end()) return false;
  it->second.push_back({{std::string(text), kind}, keyboard_.mark()});
  return true;
}

std::vector<HostText> PasteChannel::take(uint16_t psp) {
  std::vector<HostText> due;
  const auto it = waiting_.find(psp);
  if (it == waiting_.end()) return due;
  std::vector<Waiting>& waiting = it->second;
  size_t taken = 0;
  for (; taken < waiting.size(); ++taken) {
    Waiting& next = waiting[taken];
    // With an unmarked text, one whose mark is not reached and another unmarked one, only the
    // first is returned.
    if (next.mark && !keyboard_.reached(*next.mark)) break;
    if (next.mark) keyboard_.lift(*next.mark);
    due.push_back(std::move(next.text));
  }
  // The PSP's entry stays, so it still accepts text.
  waiting.erase(waiting.begin(), waiting.begin() + std::ptrdiff_t(taken));
  return due;
}

}  // namespace pc
