/*
 * Cuts typed text into a command word and the rest, for the prompt and for the interpreter's own
 * start options.
 */
#include "shell/command_line.h"

namespace shell {

namespace {
constexpr std::string_view BLANKS = " \t";
// Characters that end the command word, as in "DIR/W" or "ECHO,HI".
constexpr std::string_view WORD_ENDS = " \t/,;=+";

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}
}  // namespace

// "  dir/w" gives the word "DIR" and the tail "/w"; without a word end the tail is empty. A line
// that begins with a separator, such as "/w", yields an empty word, which Execute ignores.
CommandLine SplitCommandLine(std::string_view line) {
  const size_t start = line.find_first_not_of(BLANKS);
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start);
  const size_t end = std::min(line.find_first_of(WORD_ENDS), line.size());
  return {Upper(line.substr(0, end)), std::string(line.substr(end))};
}

// A slash is no leading separator here, so "/W" comes through whole, while ", HI" becomes "HI".
std::string ArgumentText(std::string_view tail) {
  const size_t start = tail.find_first_not_of(" \t,;=");
  return start == std::string_view::npos ? std::string() : std::string(tail.substr(start));
}

StartCommand ParseStartTail(std::string_view tail) {
  const size_t start = tail.find_first_not_of(BLANKS);
  // The size test also guards the read of the option letter just below.
  if (start == std::string_view::npos || tail.size() < start + 2 || tail[start] != '/') return {};
  const char option = tail[start + 1];
  if (option != 'C' && option != 'c' && option != 'K' && option != 'k') return {};
  std::string_view command = tail.substr(start + 2);
  const size_t first = command.find_first_not_of(BLANKS);
  // " /Cdir" gives "dir" with endAfter set; a bare "/C" gives an empty command with endAfter still
  // set.
  command.remove_prefix(first == std::string_view::npos ? command.size() : first);
  return {std::string(command), option == 'C' || option == 'c'};
}

}  // namespace shell
