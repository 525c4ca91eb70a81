/*
 * Builds the 29-character line of a logged step. ReduceOperator must run first to bracket the
 * operator; MakeTapeLine then joins it to the trimmed display text, and ToLine29 cuts or pads the
 * result.
 */
#include "lifecycle/tape_line.h"

#include <algorithm>

namespace lifecycle {

namespace {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace

void ReduceOperator(engine::ShortText& op) {
  std::string symbol = op.str();
  // Already logged: kept whole, so that "<\xE4(3)>" is not cut to its first character.
  if (symbol.size() >= 3 && symbol.front() == '<' && symbol.back() == '>') return;
  // "a<b" is reduced to "b" and ends as "<b>"; a "<" in last place leaves nothing, which becomes
  // three blanks.
  if (const auto lt = symbol.find('<'); lt != std::string::npos)
    symbol = lt + 1 < symbol.size() ? symbol.substr(lt + 1, 1) : std::string();
  if (Trim(symbol).empty())
    op = "   ";
  else
    op = "<" + symbol + ">";
}

engine::Line29 ToLine29(std::string_view text) {
  engine::Line29 line;
  line.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), line.size()), line.begin());
  return line;
}

engine::Line29 MakeTapeLine(std::string_view operatorField, std::string_view displayText) {
  std::string text(operatorField);
  text += Trim(displayText);
  return ToLine29(text);
}

}  // namespace lifecycle
