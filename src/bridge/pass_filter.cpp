#include "bridge/pass_filter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

namespace bridge {

namespace {

using Kind = PassFilter::Kind;
using Sequence = PassFilter::Sequence;

constexpr char ESC = '\x1B', CAN = '\x18', SUB = '\x1A', BEL = '\x07', DEL = '\x7F';
constexpr char ST[] = "\x1B\\";
// No real escape, control sequence or DCS head is this long.
constexpr size_t LONGEST_SEQUENCE = 1024;
// A string's head is judged again at each byte while it is this short, then at
// each separator.
constexpr size_t LONGEST_HEAD = 64;
// The longest string held to be judged whole; a longer one goes.
constexpr size_t LONGEST_STRING = 64 * 1024;
// C2h followed by 80h-9Fh: the UTF-8 form of a C1 control.
constexpr char C1_LEAD = '\xC2';
// ENQ asks the terminal for its answerback message, which would come back as keys.
constexpr char ENQ = '\x05';

// The modes whose parameters go (CSI ? Pm h / l / s / r): the VT52 mode (its keys
// and escapes are another terminal's), focus reports, the mouse encodings, the
// function keys' encodings, bracketed paste, colour-scheme and size reports, the
// escape key's and the whole keyboard's encodings. A constant array, sized by hand:
// a missing value would be 0, a mode of its own.
constexpr uint32_t KEPT_DEC_MODES[] = {2,    1004, 1005, 1006, 1015, 1016, 1050, 1051, 1052,
                                       1053, 1060, 1061, 2004, 2031, 2048, 7727, 9001};
// The ANSI modes that go (CSI Pm h / l): the keyboard lock, local echo, and the
// newline mode, which makes the terminal send CR LF for Enter.
constexpr uint32_t KEPT_ANSI_MODES[] = {2, 12, 20};

enum class Verdict : uint8_t {
  PASS,     // as it is
  DROP,     // nothing of it
  REWRITE,  // the rewritten bytes in its place
  MORE,     // a string's head that does not say yet
  WHOLE,    // a string to be judged when it ends
};

bool IsCancel(char ch) {
  return ch == CAN || ch == SUB;
}
bool IsText(char ch) {
  return uint8_t(ch) >= 0x80;
}
bool IsControl(char ch) {
  return uint8_t(ch) < 0x20 || ch == DEL;
}
bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}
bool IsC1Second(char ch) {
  return uint8_t(ch) >= 0x80 && uint8_t(ch) <= 0x9F;
}

// The bytes that end a string: ESC, the cancels, and BEL for an OSC.
struct StringEnds {
  std::array<bool, 256> any{};
  std::array<bool, 256> osc{};
  constexpr StringEnds() {
    for (const char ch : {ESC, CAN, SUB}) any[uint8_t(ch)] = osc[uint8_t(ch)] = true;
    osc[uint8_t(BEL)] = true;
  }
};
constexpr StringEnds STRING_ENDS;

// The final bytes of the control sequences without marker or intermediate that
// JudgeCsi may not pass as they are.
struct AskingFinals : std::array<bool, 256> {
  constexpr AskingFinals() : std::array<bool, 256>{} {
    for (const char ch : std::string_view("cnxithl")) (*this)[uint8_t(ch)] = true;
  }
};
constexpr AskingFinals ASKING_FINALS;

// Appends what a C2h lead and the byte after it become: nothing for a C1 control,
// themselves for a character. A lead that begins no character becomes U+FFFD, as a
// terminal shows it, so that nothing dropped after it can join it to a later byte
// to make a C1 control. Returns 1 when the byte after the lead was taken with it.
size_t AfterLead(char next, std::string& out) {
  if (IsC1Second(next)) return 1;
  if (uint8_t(next) >= 0xA0 && uint8_t(next) <= 0xBF) {
    out += C1_LEAD;
    out += next;
    return 1;
  }
  out += "\xEF\xBF\xBD";
  return 0;
}

// `text` without its controls, which a terminal ignores inside a string: `text`
// itself when it has none.
std::string_view Clean(std::string_view text, std::string& buffer) {
  if (std::none_of(text.begin(), text.end(), IsControl)) return text;
  buffer.clear();
  for (const char ch : text)
    if (!IsControl(ch)) buffer += ch;
  return buffer;
}

std::vector<std::string_view> Fields(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  for (;;) {
    const size_t end = text.find(separator);
    fields.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return fields;
    text.remove_prefix(end + 1);
  }
}

// A parameter's value (an empty one is 0); false when it is not all digits.
bool Number(std::string_view text, uint32_t& value) {
  value = 0;
  for (const char ch : text) {
    if (!IsDigit(ch)) return false;
    value = std::min<uint32_t>(value * 10 + uint32_t(ch - '0'), 1000000);
  }
  return true;
}

// Whether `text` begins with `word`: DROP when it does, MORE when it may yet
// (it is a beginning of the word and more is to come), else PASS.
Verdict DropWord(std::string_view text, std::string_view word, bool complete) {
  if (text.starts_with(word)) return Verdict::DROP;
  if (!complete && word.starts_with(text)) return Verdict::MORE;
  return Verdict::PASS;
}

// A control sequence's parameter bytes after its private marker.
std::string_view Parameters(const Sequence& s, std::string_view sequence) {
  std::string_view text = sequence.substr(2, sequence.size() - 3);  // ESC [ ... final
  if (s.prefix) text.remove_prefix(1);
  return text.substr(0, text.find_first_not_of("0123456789:;<=>?"));
}

// A mode setting (CSI Pm h / l and the like) without the modes in `kept`.
Verdict Modes(const Sequence& s, std::string_view sequence, std::span<const uint32_t> kept,
              std::string& rewritten) {
  const std::string_view parameters = Parameters(s, sequence);
  if (parameters.find_first_not_of("0123456789;") != std::string_view::npos) return Verdict::DROP;
  std::string left;
  bool removed = false;
  bool any = false;
  for (const std::string_view field : Fields(parameters, ';')) {
    uint32_t mode = 0;
    Number(field, mode);
    if (std::find(kept.begin(), kept.end(), mode) != kept.end()) {
      removed = true;
      continue;
    }
    if (any) left += ';';
    left += field;
    any = true;
  }
  if (!removed) return Verdict::PASS;
  if (!any) return Verdict::DROP;
  rewritten.assign("\x1B[");
  if (s.prefix) rewritten += s.prefix;
  rewritten += left;
  rewritten += sequence.back();
  return Verdict::REWRITE;
}

// CSI 22 t and CSI 23 t push and pop the title, which passes; every other window
// operation changes the window or reports on it.
bool TitleStack(const Sequence& s, std::string_view sequence) {
  const std::vector<std::string_view> fields = Fields(Parameters(s, sequence), ';');
  uint32_t operation = 0, which = 0;
  return fields.size() <= 2 && Number(fields[0], operation) &&
         (operation == 22 || operation == 23) && (fields.size() == 1 || Number(fields[1], which));
}

Verdict JudgeEscape(const Sequence& s, std::string_view sequence, bool dropTerminator,
                    bool& reset) {
  const char final = sequence.back();
  if (!s.intermediates) {
    if (final == 'Z') return Verdict::DROP;  // DECID: the device attributes
    if (final == '\\' && dropTerminator) return Verdict::DROP;
    if (final == 'c') reset = true;
    return Verdict::PASS;
  }
  // An intermediate before a string's or a control sequence's opener: no such
  // sequence exists, and not every terminal would read it as the other.
  if (std::string_view("[]PX^_").find(final) != std::string_view::npos) return Verdict::DROP;
  if (s.intermediates == 1 && s.intermediate == ' ' && final == 'G') return Verdict::DROP;
  if (s.intermediates == 1 && s.intermediate == '%' && final == '@') return Verdict::DROP;
  return Verdict::PASS;
}

Verdict JudgeCsi(const Sequence& s, std::string_view sequence, std::string& rewritten,
                 bool& reset) {
  const char final = sequence.back();
  if (s.illFormed) return Verdict::DROP;
  if (!s.intermediates) {
    if (final == 't') return !s.prefix && TitleStack(s, sequence) ? Verdict::PASS : Verdict::DROP;
    switch (s.prefix) {
      case 0:
        switch (final) {
          case 'c':  // DA1
          case 'n':  // DSR
          case 'x':  // DECREQTPARM
          case 'i':  // media copy: printer controller mode hides what follows
            return Verdict::DROP;
          case 'h':
          case 'l':
            return Modes(s, sequence, KEPT_ANSI_MODES, rewritten);
        }
        return Verdict::PASS;
      case '?':
        switch (final) {
          case 'h':
          case 'l':
          case 's':
          case 'r':
            return Modes(s, sequence, KEPT_DEC_MODES, rewritten);
          case 'u':  // the keyboard flags query
          case 'n':  // DSR
          case 'm':  // the modified-keys query
          case 'f':  // the formatted-keys query
          case 'S':  // the graphics attributes, set and reported
          case 'i':  // media copy
            return Verdict::DROP;
        }
        return Verdict::PASS;
      case '>':
        switch (final) {
          case 'c':  // DA2
          case 'q':  // XTVERSION
          case 'u':  // the keyboard flags pushed
          case 'm':  // modified keys
          case 'n':  // modified keys off
          case 'f':  // formatted keys
            return Verdict::DROP;
        }
        return Verdict::PASS;
      case '<':
        return final == 'u' ? Verdict::DROP : Verdict::PASS;  // the keyboard flags popped
      case '=':
        return final == 'c' || final == 'u' ? Verdict::DROP : Verdict::PASS;  // DA3, flags set
    }
    return Verdict::PASS;
  }
  if (s.intermediates > 1) return Verdict::PASS;
  // Requests for reports, and the settings of the terminal's own size.
  static constexpr std::string_view DROPPED[][2] = {
      {"$", "pwu|"},  // DECRQM, DECRQPSR, DECRQTSR, columns per page
      {"\"", "pv"},   // DECSCL (conformance and 8-bit replies), DECRQDE
      {"&", "u"},     // DECRQUPSS
      {"'", "wz{|"},  // the locator: its reports, their modes and requests
      {"*", "y|"},    // DECRQCRA, lines per screen
      {"#", "|R"},    // the SGR and colour stack reports
      {"+", "p"},     // DECSR: a reset that answers
  };
  for (const auto& [intermediate, finals] : DROPPED)
    if (s.intermediate == intermediate[0]) {
      if (finals.find(final) != std::string_view::npos) return Verdict::DROP;
      break;
    }
  if (s.intermediate == '!' && final == 'p') reset = true;  // DECSTR
  return Verdict::PASS;
}

// A complete OSC whose parameters may ask: the queries go, the settings beside
// them stay.
Verdict OscQueries(uint32_t number, std::string_view text, std::string_view terminator,
                   std::string& rewritten) {
  const std::vector<std::string_view> fields = Fields(text, ';');
  const auto rebuild = [&](const std::vector<std::string_view>& left, size_t all) {
    if (left.size() == all) return Verdict::PASS;
    if (left.empty()) return Verdict::DROP;
    rewritten.assign("\x1B]").append(std::to_string(number));
    for (const std::string_view field : left) rewritten.append(";").append(field);
    return Verdict::REWRITE;
  };
  std::vector<std::string_view> left;
  switch (number) {
    case 4:  // palette colours: index ; spec pairs
    case 5: {
      size_t j = 0;
      for (; j + 1 < fields.size(); j += 2)
        if (fields[j + 1] != "?") left.insert(left.end(), {fields[j], fields[j + 1]});
      if (j < fields.size()) left.push_back(fields[j]);
      return rebuild(left, fields.size());
    }
    case 21:  // key=value colours
      for (const std::string_view field : fields)
        if (!field.ends_with("=?")) left.push_back(field);
      return rebuild(left, fields.size());
    case 22:  // pointer shapes
      for (const std::string_view field : fields)
        for (const std::string_view name : Fields(field, ','))
          if (name.starts_with('?')) return Verdict::DROP;
      return Verdict::PASS;
    case 50:  // the font
      return fields[0].starts_with('?') || fields[0].starts_with("#?") ? Verdict::DROP
                                                                       : Verdict::PASS;
    case 99:  // notifications: metadata ; payload
      return fields[0].find("p=?") != std::string_view::npos ? Verdict::DROP : Verdict::PASS;
    default: {  // 10 to 19: one colour each, from `number` on to 19 at most
      rewritten.clear();
      for (size_t j = 0; j < fields.size() && number + j <= 19; ++j) {
        if (fields[j] == "?") continue;
        if (!rewritten.empty()) rewritten.append(terminator);
        rewritten.append("\x1B]").append(std::to_string(number + j)).append(";").append(fields[j]);
      }
      if (std::find(fields.begin(), fields.end(), "?") == fields.end()) return Verdict::PASS;
      return rewritten.empty() ? Verdict::DROP : Verdict::REWRITE;
    }
  }
}

Verdict JudgeOsc(std::string_view body, bool complete, std::string_view terminator,
                 std::string& rewritten) {
  size_t k = 0;
  uint32_t number = 0;
  for (; k < body.size() && IsDigit(body[k]); ++k)
    number = std::min<uint32_t>(number * 10 + uint32_t(body[k] - '0'), 1000000);
  if (k == body.size() && !complete) return k < 8 ? Verdict::MORE : Verdict::PASS;
  if (k == 0 || (k < body.size() && body[k] != ';')) return Verdict::PASS;
  const std::string_view text = k < body.size() ? body.substr(k + 1) : std::string_view();
  switch (number) {
    case 60:    // the allowed operations
    case 61:    // the disallowed ones
    case 5113:  // file transfer
    case 5522:  // the clipboard, read and written with answers
      return Verdict::DROP;
    case 4:
    case 5:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 21:
    case 22:
    case 50:
    case 99:
      return complete ? OscQueries(number, text, terminator, rewritten) : Verdict::WHOLE;
    case 52: {  // the clipboard: set, or asked for with "?"
      const std::vector<std::string_view> fields = Fields(text, ';');
      if (complete)
        return std::find(fields.begin(), fields.end(), "?") != fields.end() ? Verdict::DROP
                                                                            : Verdict::PASS;
      return fields.size() >= 2 && fields[1].size() >= 2 ? Verdict::PASS : Verdict::MORE;
    }
    case 1337: {  // the reports and the upload request answer
      const size_t end = text.find_first_of("=;:");
      const std::string_view key = text.substr(0, end);
      const bool ended = complete || end != std::string_view::npos;
      const Verdict report = DropWord(key, "Report", ended);
      return report != Verdict::PASS ? report : DropWord(key, "RequestUpload", ended);
    }
  }
  return Verdict::PASS;
}

Verdict JudgeDcs(const Sequence& s, std::string_view body, bool complete) {
  if (s.illFormed) return Verdict::DROP;
  const size_t final = body.find(s.final);
  const std::string_view data = body.substr(final + 1);
  if (s.intermediates == 1 && (s.intermediate == '$' || s.intermediate == '+') &&
      (s.final == 'q' || s.final == 'p'))
    return Verdict::DROP;  // DECRQSS, XTGETTCAP; DECRSTS, XTSETTCAP
  if (s.intermediates || s.parameters) return s.final == '|' ? Verdict::DROP : Verdict::PASS;
  switch (s.final) {
    case '|':  // DECUDK: the function keys' strings
      return Verdict::DROP;
    case 't':  // to the terminal outside a multiplexer
      return DropWord(data, "mux;", complete);
    case '@':  // a terminal's remote control
      return DropWord(data, "kitty-", complete);
  }
  return Verdict::PASS;
}

// Graphics commands answer unless they ask for quiet (q=2); other APC strings pass.
Verdict JudgeApc(std::string_view body, bool complete) {
  if (body.empty()) return complete ? Verdict::PASS : Verdict::MORE;
  if (body[0] != 'G') return Verdict::PASS;
  const size_t end = body.find(';');
  if (end == std::string_view::npos && !complete) return Verdict::MORE;
  for (const std::string_view key : Fields(body.substr(1, end - 1), ','))
    if (key == "q=2") return Verdict::PASS;
  return Verdict::DROP;
}

// A string's head (`complete` false) or the whole of it, from its ESC.
Verdict JudgeString(const Sequence& s, std::string_view sequence, bool complete,
                    std::string_view terminator, std::string& rewritten) {
  std::string buffer;
  const std::string_view body = Clean(sequence.substr(2), buffer);
  switch (s.kind) {
    case Kind::OSC:
      return JudgeOsc(body, complete, terminator, rewritten);
    case Kind::DCS:
      return JudgeDcs(s, body, complete);
    case Kind::APC:
      return JudgeApc(body, complete);
    default:
      return Verdict::PASS;
  }
}

// Notes a control sequence's or a DCS's parameter or intermediate byte.
void NoteParameterOrIntermediate(Sequence& s, char ch) {
  if (ch < 0x30) {
    if (!s.intermediates++) s.intermediate = ch;
    return;
  }
  const bool marker = ch >= 0x3C;
  if (s.intermediates || (marker && s.parameters))
    s.illFormed = true;
  else if (marker)
    s.prefix = ch;
  s.parameters = true;
}

}  // namespace

bool PassFilter::takeReset() {
  const bool reset = reset_;
  reset_ = false;
  return reset;
}

void PassFilter::start(Kind kind) {
  sequence_ = Sequence{};
  sequence_.kind = kind;
  whole_ = false;
  dropTerminator_ = false;
}

std::string_view PassFilter::withoutStrayControls(std::string_view bytes) {
  const char* const data = bytes.data();
  const size_t n = bytes.size();
  const auto find = [&](char ch, size_t from) {
    const void* at = std::memchr(data + from, ch, n - from);
    return at ? size_t(static_cast<const char*>(at) - data) : n;
  };
  size_t lead = find(C1_LEAD, 0);
  size_t enq = find(ENQ, 0);
  if (!c2Pending_ && lead == n && enq == n) return bytes;
  scratch_.clear();
  size_t i = 0;
  if (c2Pending_) {
    c2Pending_ = false;
    i = AfterLead(data[0], scratch_);
  }
  while (i < n) {
    if (lead < i) lead = find(C1_LEAD, i);
    if (enq < i) enq = find(ENQ, i);
    const size_t at = std::min(lead, enq);
    scratch_.append(data + i, at - i);
    if (at == n) break;
    if (at == enq) {
      i = at + 1;
    } else if (at + 1 == n) {
      c2Pending_ = true;
      break;
    } else {
      i = at + 1 + AfterLead(data[at + 1], scratch_);
    }
  }
  return scratch_;
}

void PassFilter::feed(std::string_view bytes, std::string& out) {
  if (bytes.empty()) return;
  const std::string_view in = withoutStrayControls(bytes);
  const char* const data = in.data();
  const size_t n = in.size();
  // The sequence under way began in an earlier chunk, or has had a control taken
  // out of it: its bytes are in held_ and go there as they come.
  bool held = !held_.empty();
  size_t run = 0;  // where the bytes that pass as they are, not yet appended, begin
  size_t seq = 0;  // where the sequence under way begins
  size_t i = 0;
  bool reset = false;

  const auto flush = [&](size_t end) {
    if (end > run) out.append(data + run, end - run);
    run = std::max(run, end);
  };
  // The sequence under way, to `end`.
  const auto sofar = [&](size_t end) {
    return held ? std::string_view(held_) : in.substr(seq, end - seq);
  };
  const auto take = [&] {
    if (held) {
      held_ += data[i];
      run = i + 1;
    }
    ++sequence_.length;
  };
  // A control inside an escape or a control sequence is carried out where it
  // comes, so it goes on ahead of the sequence.
  // When the sequence's ESC ended a string, an ST ends it there first, or the
  // control would land inside the string.
  const auto control = [&] {
    if (!held) {
      flush(seq);
      held_.assign(data + seq, i - seq);
      held = true;
    }
    if (sequence_.endsString) out += ST;
    sequence_.endsString = false;
    out += data[i];
    run = i + 1;
  };
  const auto pass = [&] {
    if (held) out += held_;
    held_.clear();
    held = false;
  };
  // Drops the sequence so far; the bytes from `next` on are the next to pass. A
  // string its ESC ended still ends there.
  const auto drop = [&](size_t next) {
    flush(seq);
    if (sequence_.endsString) out += ST;
    sequence_.endsString = false;
    held_.clear();
    held = false;
    run = next;
  };
  const auto begin = [&] {  // at an ESC
    seq = i;
    start(Kind::ESCAPE);
    take();
    state_ = State::ESCAPE;
  };
  // A string's head judged: where it goes from here.
  const auto headed = [&](Verdict verdict) {
    switch (verdict) {
      case Verdict::PASS:
        pass();
        state_ = State::STRING_PASS;
        break;
      case Verdict::DROP:
      case Verdict::REWRITE:
        drop(i + 1);
        state_ = State::STRING_DROP;
        break;
      case Verdict::MORE:
        state_ = State::STRING_HOLD;
        break;
      case Verdict::WHOLE:
        state_ = State::STRING_HOLD;
        whole_ = true;
        break;
    }
  };

  while (i < n) {
    const char ch = data[i];
    switch (state_) {
      case State::GROUND: {
        const void* esc = std::memchr(data + i, ESC, n - i);
        if (!esc) {
          i = n;
          continue;
        }
        i = size_t(static_cast<const char*>(esc) - data);
        // Most control sequences (SGR, cursor moves, erasing) are of digits and
        // separators only and pass: they stay in the run.
        if (i + 2 < n && data[i + 1] == '[') {
          size_t k = i + 2;
          const size_t end = std::min(n, i + LONGEST_SEQUENCE);
          while (k < end && data[k] >= '0' && data[k] <= ';') ++k;
          if (k < end && data[k] >= 0x40 && data[k] <= 0x7E && !ASKING_FINALS[uint8_t(data[k])]) {
            i = k + 1;
            continue;
          }
        }
        begin();
        break;
      }

      case State::ESCAPE:
      case State::CSI:
        if (ch == ESC) {  // the sequence is cut short; a new one begins
          drop(i);
          begin();
          break;
        }
        if (IsCancel(ch)) {  // cut short; the cancel passes
          drop(i);
          state_ = State::GROUND;
          break;
        }
        if (IsText(ch)) {  // ill-formed: it goes, the character shows
          drop(i);
          state_ = State::GROUND;
          continue;
        }
        if (IsControl(ch)) {
          control();
          break;
        }
        take();
        if (state_ == State::CSI) {
          if (ch >= 0x40) {
            switch (JudgeCsi(sequence_, sofar(i + 1), rewritten_, reset)) {
              case Verdict::REWRITE:
                drop(i + 1);
                out += rewritten_;
                break;
              case Verdict::DROP:
                drop(i + 1);
                break;
              default:
                pass();
                break;
            }
            state_ = State::GROUND;
            break;
          }
          NoteParameterOrIntermediate(sequence_, ch);
          if (sequence_.length > LONGEST_SEQUENCE) {
            drop(i + 1);
            state_ = State::CSI_DROP;
          }
          break;
        }
        if (ch < 0x30) {  // an intermediate byte
          if (!sequence_.intermediates++) sequence_.intermediate = ch;
          if (sequence_.length > LONGEST_SEQUENCE) {
            drop(i + 1);
            state_ = State::GROUND;
          }
          break;
        }
        if (!sequence_.intermediates) {
          // The openers of control sequences and strings.
          static constexpr std::string_view OPENERS = "[]PX^_";
          static constexpr Kind KINDS[] = {Kind::CSI, Kind::OSC, Kind::DCS,
                                           Kind::SOS, Kind::PM,  Kind::APC};
          static constexpr State STATES[] = {State::CSI,         State::STRING_HOLD,
                                             State::STRING_HEAD, State::STRING_PASS,
                                             State::STRING_PASS, State::STRING_HOLD};
          const size_t opener = OPENERS.find(ch);
          if (opener != std::string_view::npos) {
            sequence_.kind = KINDS[opener];
            state_ = STATES[opener];
            if (state_ == State::STRING_PASS) pass();
            break;
          }
        }
        if (JudgeEscape(sequence_, sofar(i + 1), dropTerminator_, reset) == Verdict::DROP)
          drop(i + 1);
        else
          pass();
        state_ = State::GROUND;
        break;

      case State::CSI_DROP:
        if (ch == ESC) {
          run = i;
          begin();
        } else if (IsCancel(ch)) {
          run = i;
          state_ = State::GROUND;
        } else if (IsText(ch)) {
          run = i;
          state_ = State::GROUND;
          continue;
        } else if (IsControl(ch)) {
          out += ch;
        } else if (ch >= 0x40) {
          run = i + 1;
          state_ = State::GROUND;
        }
        break;

      case State::STRING_HEAD:
        if (ch == ESC) {  // a DCS of no data: it does nothing
          drop(i);
          begin();
          dropTerminator_ = true;
          break;
        }
        if (IsCancel(ch)) {
          drop(i);
          state_ = State::GROUND;
          break;
        }
        if (IsText(ch)) {
          drop(i + 1);
          state_ = State::STRING_DROP;
          break;
        }
        take();
        if (IsControl(ch)) break;  // ignored inside a string
        if (ch >= 0x40) {
          sequence_.final = ch;
          headed(JudgeString(sequence_, sofar(i + 1), false, ST, rewritten_));
          break;
        }
        NoteParameterOrIntermediate(sequence_, ch);
        if (sequence_.length > LONGEST_SEQUENCE) {
          drop(i + 1);
          state_ = State::STRING_DROP;
        }
        break;

      case State::STRING_HOLD: {
        const bool bel = ch == BEL && sequence_.kind == Kind::OSC;
        if (ch == ESC || bel) {  // the string ends
          const Verdict verdict =
              JudgeString(sequence_, sofar(i), true, bel ? "\a" : ST, rewritten_);
          if (verdict == Verdict::PASS) {
            pass();
          } else {
            // A BEL stays as the end of a rewritten string; an ST comes as an
            // escape of its own, and goes with a dropped string.
            drop(bel && verdict == Verdict::DROP ? i + 1 : i);
            if (verdict == Verdict::REWRITE) out += rewritten_;
          }
          if (bel) {
            state_ = State::GROUND;
          } else {
            begin();
            dropTerminator_ = verdict == Verdict::DROP;
            sequence_.endsString = !dropTerminator_;
          }
          break;
        }
        if (IsCancel(ch)) {
          drop(i);
          state_ = State::GROUND;
          break;
        }
        take();
        // A head says what it is at a separator, or within its first bytes.
        if (!whole_ && (sequence_.length <= LONGEST_HEAD || ch == ';'))
          headed(JudgeString(sequence_, sofar(i + 1), false, ST, rewritten_));
        if (state_ == State::STRING_HOLD && sequence_.length > LONGEST_STRING) {
          drop(i + 1);
          state_ = State::STRING_DROP;
        }
        break;
      }

      case State::STRING_PASS:
      case State::STRING_DROP: {
        const auto& ends = sequence_.kind == Kind::OSC ? STRING_ENDS.osc : STRING_ENDS.any;
        while (i < n && !ends[uint8_t(data[i])]) ++i;
        if (i == n) continue;
        const bool dropping = state_ == State::STRING_DROP;
        if (dropping) run = data[i] == BEL ? i + 1 : i;
        if (data[i] == ESC) {
          begin();
          dropTerminator_ = dropping;
          sequence_.endsString = !dropping;
        } else {
          state_ = State::GROUND;
        }
        break;
      }
    }
    ++i;
  }

  switch (state_) {
    case State::GROUND:
    case State::STRING_PASS:
      flush(n);
      break;
    case State::CSI_DROP:
    case State::STRING_DROP:
      break;
    default:  // a sequence under way waits for the rest
      if (!held) {
        flush(seq);
        held_.assign(data + seq, n - seq);
      }
      break;
  }
  if (reset) reset_ = true;
}

}  // namespace bridge
