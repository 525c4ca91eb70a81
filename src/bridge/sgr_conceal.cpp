#include "bridge/sgr_conceal.h"

#include <cstddef>

namespace bridge {

namespace {
constexpr int CONCEAL = 8;
constexpr int REVEAL = 28;
// The extended colours (foreground, background, underline) and the forms of their
// arguments in the semicolon form: 5;INDEX or 2;R;G;B.
bool ExtendedColour(int value) {
  return value == 38 || value == 48 || value == 58;
}
}  // namespace

bool ConcealedAfter(std::string_view sequence, bool concealed) {
  if (sequence.size() < 3 || sequence[0] != '\033' || sequence[1] != '[' || sequence.back() != 'm')
    return concealed;
  // Most SGRs have no 8 in them at all, and so conceal nothing.
  if (!concealed && sequence.find('8') == std::string_view::npos) return false;
  std::string_view arguments = sequence.substr(2, sequence.size() - 3);
  for (const char ch : arguments)
    if (!((ch >= '0' && ch <= '9') || ch == ';' || ch == ':')) return concealed;  // not SGR
  // The next argument's value (its first part), and whether it has parts
  // (the colon form of a colour, 38:2::R:G:B, is one argument).
  bool more = true;
  const auto next = [&arguments, &more](bool& parts) {
    const size_t end = arguments.find(';');
    const std::string_view argument = arguments.substr(0, end);
    more = end != std::string_view::npos;
    arguments.remove_prefix(more ? end + 1 : arguments.size());
    parts = argument.find(':') != std::string_view::npos;
    int value = 0;
    for (const char ch : argument.substr(0, argument.find(':')))
      value = value % 10000 * 10 + (ch - '0');
    return value;
  };
  while (more) {
    bool parts = false;
    const int value = next(parts);
    if (parts) continue;
    if (ExtendedColour(value) && more) {
      const int form = next(parts);
      for (int skip = form == 5 ? 1 : form == 2 ? 3 : 0; skip > 0 && more; --skip) next(parts);
      continue;
    }
    if (value == 0 || value == REVEAL) concealed = false;
    if (value == CONCEAL) concealed = true;
  }
  return concealed;
}

}  // namespace bridge
