#pragma once

#include <string>
#include <string_view>

namespace console {

// Reads the terminal's answers to the kitty keyboard query "CSI ? u" and the
// primary device attributes request "CSI c" sent behind it. A terminal with the
// protocol answers "CSI ? flags u" first; every terminal answers the attributes
// ("CSI ? ... c"), so that answer ends the wait. Other bytes (keys typed early) are
// kept for the input decoder.
class KittyProbe {
 public:
  static constexpr std::string_view QUERY = "\x1b[?u\x1b[c";
  enum class Result { WAITING, KITTY, NO_KITTY };

  Result feed(std::string_view bytes);
  Result result() const { return result_; }
  // Every byte that is not an answer, with an unfinished one (the wait ran out).
  std::string leftover() const { return leftover_ + answer_; }

 private:
  void finishAnswer(char final);

  Result result_ = Result::WAITING;
  bool kittyAnswered_ = false;
  std::string answer_;  // the "ESC [ ?" answer being read
  std::string leftover_;
};

}  // namespace console
