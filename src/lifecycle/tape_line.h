#pragma once
// The tape line of one logged step: the operator field followed by the text
// of the display line without its leading and trailing blanks, as a
// 29-character line (cut, or filled with blanks).

#include <string>
#include <string_view>

#include "engine/calc_state.h"

namespace lifecycle {

// Rewrites an operator text into its logged form: a text already in that form
// ("<" ... ">") stays as it is; another text containing "<" is first reduced
// to the one character after the first "<"; then an empty or all-blank
// operator becomes three blanks, any other "<" + operator + ">".
void ReduceOperator(engine::ShortText& op);

// The logged operator field followed by the trimmed display text, as a line.
engine::Line29 MakeTapeLine(std::string_view operatorField, std::string_view displayText);

engine::Line29 ToLine29(std::string_view text);
inline std::string_view LineView(const engine::Line29& line) {
  return {line.data(), line.size()};
}

}  // namespace lifecycle
