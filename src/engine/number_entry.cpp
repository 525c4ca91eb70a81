/*
 * Turns key presses into edits of a text: the entry in DisplayText or, while a prompt is open, the
 * Fix count, the LogN base or the power or root index. An entry key first refuses what the mode or
 * length forbids, then serves an open prompt, and otherwise edits DisplayText and redraws it.
 * ResultShown makes the next digit or point replace a finished result, and ExponentEntry moves the
 * sign key to the exponent. A complex number is one text ending in "i"; RealPartText holds its
 * real part, whose length tells where the imaginary part begins.
 */
#include "engine/number_entry.h"

#include <string>

#include "calcmod/number_text.h"
#include "calcmod/round_to_decimals.h"
#include "calcmod/scientific.h"
#include "calcmod/text_to_number.h"
#include "engine/date_time_entry.h"
#include "engine/evaluate.h"
#include "engine/fixed_texts.h"
#include "engine/text_helpers.h"
#include "engine/window_fields.h"

namespace engine {

namespace {

using calcmod::PI;
constexpr float COMPLEX_PI = 3.141593f;
// Both limits are tested before a character is added, so a typed index reaches 17 characters and a
// LogN base 16.
constexpr std::size_t INDEX_LIMIT = 17;
constexpr std::size_t LOG_BASE_LIMIT = 16;

// The most characters an entry may hold; callers leave leading blanks out of the count.
std::size_t EntryLimit(const CalcState& s) {
  if (s.HexMode) return 8;
  if (s.OctMode) return 11;
  if (s.BinMode) return 16;
  return DISPLAY_WIDTH;
}

// The text of the power or root index being typed, or null.
FieldText* IndexText(CalcState& s) {
  // The pointer leads into the state itself, so callers edit the index in place. The power index
  // wins if both prompts are set.
  if (s.PowerPrompt) return &s.PowerText;
  if (s.RootPrompt != 0) return &s.RootText;
  return nullptr;
}

// Puts text in front of the trailing "i" of a complex text.
template <typename Text>
void InsertBeforeUnit(Text& text, std::string_view piece) {
  // The text must not be empty, or size() - 1 wraps around. Inserting "5" into "3+4i" gives
  // "3+45i".
  text.insert(text.size() - 1, piece);
}

// Looks at RootText whichever prompt is open, so DigitKey, PointKey and PiKey test RootPrompt as
// well.
bool IndexHasImaginary(const CalcState& s) {
  return s.ComplexMode && s.RootText.view().find('i') != std::string_view::npos;
}

// The part of the entry after the real part: "+...i".
std::string_view ImaginaryPart(const CalcState& s) {
  // With RealPartText "3", the entry "3+4i" gives "+4i". Callers check ImaginaryStarted first,
  // because substr throws when the start lies past the end.
  return s.DisplayText.view().substr(s.RealPartText.size());
}

// Switches the sign that follows the exponent letter at `at`.
template <typename Text>
void SwitchExponentSign(Text& text, std::size_t at) {
  // "1.5D+" becomes "1.5D-"; an exponent without a sign gets a minus, so "2E5" becomes "2E-5".
  if (at + 1 < text.size() && (text[at + 1] == '+' || text[at + 1] == '-'))
    text.set(at + 1, text[at + 1] == '+' ? '-' : '+');
  else
    text.insert(at + 1, "-");
}

// The sign of an index text: "-x" becomes "x", "+x" becomes "-x", "x" becomes "-x".
void SwitchIndexSign(CalcState& s, FieldText& text) {
  if (IndexHasImaginary(s)) {
    // The length of the real part is the position of the imaginary sign: with RealPartText "2",
    // "2+3i" becomes "2-3i".
    std::size_t sign = s.RealPartText.size();
    if (sign < text.size()) text.set(sign, text[sign] == '-' ? '+' : '-');
    return;
  }
  if (!text.empty() && text[0] == '-')
    text.erase(0);
  else if (!text.empty() && text[0] == '+')
    text.set(0, '-');
  else
    text.insert(0, "-");
}

// Stops at the exponent letter, so "1.25D+3" has 2 decimals; "5" and "5." have 0.
std::size_t DigitsAfterPoint(std::string_view text) {
  std::size_t point = text.find('.');
  if (point == std::string_view::npos) return 0;
  std::size_t end = text.find('D');
  if (end == std::string_view::npos) end = text.size();
  return end > point ? end - point - 1 : 0;
}

// Fills the entry with zeros up to the Fix count: with Fix 2, "5" becomes "5.00". A text with an
// exponent is left alone, since the zeros would land behind the exponent. Longer fractions are not
// cut.
void PadFixDecimals(CalcState& s) {
  if (s.FixDigits <= 0 || s.ExponentEntry) return;
  std::string_view text = s.DisplayText.view();
  if (text.find('D') != std::string_view::npos) return;
  std::size_t want = static_cast<std::size_t>(s.FixDigits);
  if (text.find('.') == std::string_view::npos) s.DisplayText.append('.');
  std::size_t have = DigitsAfterPoint(s.DisplayText.view());
  if (have < want) s.DisplayText.append(std::string(want - have, '0'));
}

// A digit, the point or pi after a completed result: the result's text goes
// and a new entry starts (the result is still the value an operator takes).
void StartNewEntry(CalcState& s) {
  // RealPartText must go together with the text, or ImaginaryStarted would measure the new entry
  // against the old real part.
  s.DisplayText.clear();
  s.RealPartText.clear();
  s.ExponentEntry = false;
  s.ResultShown = false;
}

// The entry's length as a new digit finds it: none after a result.
std::size_t EntryLength(const CalcState& s) {
  // A result counts as empty because its text is about to be dropped; otherwise a result that
  // fills the display would block the next digit.
  return s.ResultShown ? 0 : TrimLeft(s.DisplayText.view()).size();
}

}  // namespace

// The length test keeps back() off an empty text. A complex text without a recorded real part does
// not count as started, so keys then treat it as one piece.
bool ImaginaryStarted(const CalcState& s) {
  return s.ComplexMode && !s.RealPartText.empty() && s.DisplayText.size() > s.RealPartText.size() &&
         s.DisplayText.back() == 'i';
}

void ShowIndexPrompt(Calculator& c) {
  CalcState& s = c.s;
  if (s.PowerPrompt) {
    ShowPrompt(c, POWER_PROMPT, s.PowerText.view());
  } else if (s.RootPrompt != 0) {
    // RootPrompt 1 is the state in which ImaginaryKey accepts an imaginary part for the index;
    // other non-zero values in complex mode show the real root prompt.
    std::string_view prompt = !s.ComplexMode      ? ROOT_PROMPT
                              : s.RootPrompt == 1 ? COMPLEX_ROOT_PROMPT
                                                  : REAL_ROOT_PROMPT;
    ShowPrompt(c, prompt, s.RootText.view());
  }
}

void ShowEntry(Calculator& c) {
  CalcState& s = c.s;
  if (s.ComplexMode)
    ShowDisplayField(c);
  else if (s.PermPrompt || s.CombPrompt)
    ShowPrompt(c, RATE_PROMPT, s.DisplayText.view());
  else if (s.RandomPrompt == 1)
    ShowPrompt(c, MAX_PROMPT, s.DisplayText.view());
  else if (s.RandomPrompt == 3)
    ShowPrompt(c, SD_PROMPT, s.DisplayText.view());
  else
    FormatFix(c);
}

// In FixDigits, -1 stands for Float, 0 makes PointKey refuse the point, and a positive count
// limits the decimals DigitKey accepts.
void SetFixDigits(Calculator& c, int16_t digits) {
  CalcState& s = c.s;
  s.FixDigits = digits;
  if (s.FixPrompt) {
    s.FixPrompt = false;
    ShowStatusLine(c);
  }
}

// The digit goes to the first taker in a fixed order: date or time, Fix count, LogN base, power or
// root index, then the entry itself.
KeyResult DigitKey(Calculator& c, char digit) {
  CalcState& s = c.s;
  if (DateOrTimeMode(s)) return DateTimeDigit(c, digit);
  if (EntryLength(s) >= EntryLimit(s)) return KeyResult::DONE;
  if (s.BinMode && digit > '1') return KeyResult::DONE;
  // 8 and 9 in Oct change nothing but still end as a key: the next Clear is
  // a Clear Entry, not the second of a CLear all.
  if (s.OctMode && digit > '7') {
    ShowDisplayField(c);
    return s.ResultShown ? KeyResult::RESULT : KeyResult::COMMON_END;
  }
  int value = digit - '0';
  if (s.FixPrompt) {
    // A second digit is taken only behind a single one, up to 15 decimals.
    int next = s.FixDigits * 10 + value;
    // Typing 1 and 2 gives 0 * 10 + 1 = 1, then 12. After a 1, a 6 would give 16 and is ignored,
    // so the count stays 1.
    if (s.FixDigits >= 0 && s.FixDigits <= 9 && next <= MAX_FIX_DIGITS)
      s.FixDigits = static_cast<int16_t>(next);
    ShowPrompt(c, FIXED_PROMPT, std::to_string(s.FixDigits));
    return KeyResult::COMMON_END;
  }
  if (s.LogBasePrompt) {
    if (s.LogBaseText.size() >= LOG_BASE_LIMIT) return KeyResult::DONE;
    s.LogBaseText.append(digit);
    ShowPrompt(c, BASE_PROMPT, s.LogBaseText.view());
    return KeyResult::COMMON_END;
  }
  if (FieldText* index = IndexText(s)) {
    if (index->size() >= INDEX_LIMIT) return KeyResult::DONE;
    // A complex root index such as "2+i" must keep its unit last, so a 5 makes it "2+5i".
    if (s.RootPrompt != 0 && IndexHasImaginary(s))
      InsertBeforeUnit(*index, std::string_view(&digit, 1));
    else
      index->append(digit);
    ShowIndexPrompt(c);
    return KeyResult::COMMON_END;
  }
  // Comes before the decimals test, or the decimals of the old result would block the first digit
  // of the new entry.
  if (s.ResultShown) StartNewEntry(s);
  // With Fix 2, "1.25" refuses a further digit instead of rounding. Exponent digits are exempt, as
  // they add no decimals.
  if (s.FixDigits > 0 && !s.ExponentEntry &&
      s.DisplayText.view().find('.') != std::string_view::npos &&
      DigitsAfterPoint(s.DisplayText.view()) >= static_cast<std::size_t>(s.FixDigits))
    return KeyResult::DONE;
  if (ImaginaryStarted(s))
    InsertBeforeUnit(s.DisplayText, std::string_view(&digit, 1));
  else
    s.DisplayText.append(digit);
  ShowEntry(c);
  return KeyResult::COMMON_END;
}

KeyResult HexDigitKey(Calculator& c, char letter) {
  CalcState& s = c.s;
  if (!s.HexMode) return KeyResult::DONE;
  if (EntryLength(s) >= EntryLimit(s)) return KeyResult::DONE;
  if (s.ResultShown) StartNewEntry(s);
  // Trailing blanks would separate the new letter from the digits. The trimmed view points into
  // DisplayText, so it is copied before the assignment.
  s.DisplayText = std::string(TrimRight(s.DisplayText.view()));
  s.DisplayText.append(letter);
  FormatFix(c);
  return KeyResult::COMMON_END;
}

KeyResult PointKey(Calculator& c) {
  CalcState& s = c.s;
  // Fix 0 refuses the point in the prompts too, because this test precedes them.
  if (DateOrTimeMode(s) || !s.DecimalMode || s.FixDigits == 0) return KeyResult::DONE;
  FieldText* typed = s.LogBasePrompt ? &s.LogBaseText : IndexText(s);
  if (typed) {
    std::size_t limit = s.LogBasePrompt ? LOG_BASE_LIMIT : INDEX_LIMIT;
    if (typed->view().find('.') != std::string_view::npos || typed->size() >= limit)
      return KeyResult::DONE;
    if (s.RootPrompt != 0 && IndexHasImaginary(s))
      InsertBeforeUnit(*typed, ".");
    else
      typed->append('.');
    if (s.LogBasePrompt)
      ShowPrompt(c, BASE_PROMPT, s.LogBaseText.view());
    else
      ShowIndexPrompt(c);
    return KeyResult::COMMON_END;
  }
  // The old result may hold a point of its own, which would make the test below refuse the new
  // one.
  if (s.ResultShown) StartNewEntry(s);
  if (ImaginaryStarted(s)) {
    // Just the imaginary part is searched, so "1.5+2i" can still become "1.5+2.i".
    if (ImaginaryPart(s).find('.') != std::string_view::npos) return KeyResult::DONE;
    InsertBeforeUnit(s.DisplayText, ".");
  } else {
    if (s.DisplayText.view().find('.') != std::string_view::npos) return KeyResult::DONE;
    if (TrimLeft(s.DisplayText.view()).size() >= EntryLimit(s)) return KeyResult::DONE;
    s.DisplayText.append('.');
  }
  ShowEntry(c);
  return KeyResult::COMMON_END;
}

// Pi replaces the number being typed instead of adding to it, except with no decimals, where it is
// typed as a 3.
KeyResult PiKey(Calculator& c) {
  CalcState& s = c.s;
  if (DateOrTimeMode(s)) return KeyResult::DONE;
  // A prompt is never open while a result is shown.
  if (s.ResultShown && s.FixDigits != 0) StartNewEntry(s);
  if (s.ComplexMode) {
    std::string t = calcmod::NumberToTextNoBlank(COMPLEX_PI);
    // A complex root index has an imaginary part of its own.
    bool imaginary = s.RootPrompt != 0 ? IndexHasImaginary(s) : ImaginaryStarted(s);
    // The real part is kept and whatever was typed for the imaginary part is replaced.
    if (imaginary) t = s.RealPartText.str() + "+" + t + "i";
    if (s.RootPrompt != 0) {
      s.RootText = t;
      ShowIndexPrompt(c);
    } else {
      s.DisplayText = t;
      ShowDisplayField(c);
    }
    return KeyResult::COMMON_END;
  }
  if (s.LogBasePrompt) {
    s.LogBaseText = calcmod::NumberToTextNoBlank(PI);
    ShowPrompt(c, BASE_PROMPT, s.LogBaseText.view());
    return KeyResult::COMMON_END;
  }
  if (FieldText* index = IndexText(s)) {
    *index = calcmod::NumberToTextNoBlank(PI);
    ShowIndexPrompt(c);
    return KeyResult::COMMON_END;
  }
  // DigitKey applies the length limit and the result handling, so a typed 12 becomes 123.
  if (s.FixDigits == 0) return DigitKey(c, '3');
  // Float shows all the display's digits of pi; Fix n rounds it to n decimals.
  s.DisplayText =
      calcmod::NumberToText(s.FixDigits > 0 ? calcmod::RoundToDecimals(PI, s.FixDigits) : PI);
  ShowEntry(c);
  return KeyResult::COMMON_END;
}

// Works on an open index first, then on the complex entry, then on the plain one. In an entry that
// has an exponent being typed, the exponent's sign changes, not the number's.
KeyResult ChangeSignKey(Calculator& c) {
  CalcState& s = c.s;
  if (BaseMode(s) || DateOrTimeMode(s)) return KeyResult::DONE;
  if (FieldText* index = IndexText(s)) {
    SwitchIndexSign(s, *index);
    ShowIndexPrompt(c);
    return KeyResult::COMMON_END;
  }
  // With leading blanks gone, position 0 is where a sign stands or belongs.
  s.DisplayText = std::string(TrimLeft(s.DisplayText.view()));
  if (s.ComplexMode) {
    if (s.DisplayText.empty()) return KeyResult::DONE;
    // The search starts at the part being typed. In "1E+5+2i" it starts at 4, so the real part's
    // exponent is passed over and the sign at 4 switches, giving "1E+5-2i".
    std::size_t from = ImaginaryStarted(s) ? s.RealPartText.size() : 0;
    std::size_t e = s.DisplayText.view().find_first_of("Ee", from);
    if (e != std::string_view::npos) {
      SwitchExponentSign(s.DisplayText, e);
    } else if (from > 0) {
      s.DisplayText.set(from, s.DisplayText[from] == '-' ? '+' : '-');
    } else if (s.DisplayText[0] == '-') {
      s.DisplayText.erase(0);
    } else {
      s.DisplayText.insert(0, "-");
    }
    ShowDisplayField(c);
    return KeyResult::COMMON_END;
  }
  // With a blank display and both values 0 there is nothing to negate.
  if (s.DisplayText.empty() && s.Accumulator == 0 && s.DisplayValue == 0) return KeyResult::DONE;
  if (s.DisplayText.empty()) s.DisplayText = calcmod::NumberToTextNoBlank(s.DisplayValue);
  if (s.ExponentEntry) {
    std::size_t d = s.DisplayText.view().find('D');
    if (d != std::string_view::npos) SwitchExponentSign(s.DisplayText, d);
  } else {
    double value = calcmod::TextToNumber(s.DisplayText.view());
    if (value != 0) {
      s.DisplayText = calcmod::NumberToText(-value);
      // DisplayValue is negated itself rather than read back from the text, which would lose
      // digits beyond those shown.
      s.DisplayValue = -s.DisplayValue;
    } else if (!(s.DisplayText == "0")) {
      return KeyResult::DONE;
    }
  }
  // The text rebuilt from the number has lost its closing zeros: with Fix 2, "5.00" turns into
  // "-5" and is padded to "-5.00".
  PadFixDecimals(s);
  ShowEntry(c);
  return KeyResult::COMMON_END;
}

// Opens an exponent on the entry or, when the display is empty, on DisplayValue. A text that
// already holds a "D" is refused.
KeyResult ExponentKey(Calculator& c) {
  CalcState& s = c.s;
  if (!s.DecimalMode) return KeyResult::DONE;
  if (s.DisplayText.empty()) s.DisplayText = calcmod::NumberToText(s.DisplayValue);
  if (s.DisplayText.view().find('D') != std::string_view::npos) return KeyResult::DONE;
  if (Trim(s.DisplayText.view()).empty()) {
    if (s.Accumulator != 0) {
      s.Accumulator = 0;
      s.DisplayText = calcmod::NumberToText(s.DisplayValue);
    }
    if (Trim(s.DisplayText.view()).empty()) return KeyResult::DONE;
  }
  // The plus gives ChangeSignKey a sign to switch: "1.5" becomes "1.5D+", and that key makes it
  // "1.5D-".
  s.DisplayText = std::string(TrimLeft(s.DisplayText.view())) + "D+";
  ShowRight(c, "Exp");
  c.LogStep();
  FormatFix(c);
  // From here DigitKey skips the Fix limit, until BackspaceKey removes the "D" or a new entry
  // starts.
  s.ExponentEntry = true;
  return KeyResult::COMMON_END;
}

// "+i" or "E+" would take a complex entry past its length limit.
bool NoRoomForTwo(const CalcState& s) {
  return TrimLeft(s.DisplayText.view()).size() + 2 > EntryLimit(s);
}

KeyResult ImaginaryKey(Calculator& c) {
  CalcState& s = c.s;
  if (s.RootPrompt == 1) {
    if (s.RootText.view().find('i') != std::string_view::npos) return KeyResult::DONE;
    if (s.RootText.size() + 2 > INDEX_LIMIT) return KeyResult::DONE;
    if (s.RootText.empty()) s.RootText = "0";
    // Recorded before the unit is added, because its length later locates the sign: "2" is kept
    // here while the index becomes "2+i".
    s.RealPartText = s.RootText.view();
    s.RootText.append("+i");
    ShowIndexPrompt(c);
    return KeyResult::COMMON_END;
  }
  if (ImaginaryStarted(s) || s.RootPrompt != 0 || NoRoomForTwo(s)) return KeyResult::DONE;
  // ImaginaryStarted needs a real part that is not empty, so a blank entry becomes "0" and then
  // "0+i".
  if (Trim(s.DisplayText.view()).empty()) s.DisplayText = "0";
  s.RealPartText = s.DisplayText.view();
  s.DisplayText.append("+i");
  ShowDisplayField(c);
  return KeyResult::COMMON_END;
}

KeyResult ComplexExponentKey(Calculator& c) {
  CalcState& s = c.s;
  if (NoRoomForTwo(s)) return KeyResult::DONE;
  // Each part may have its own exponent: "2E+3+4i" can still become "2E+3+4E+i".
  if (ImaginaryStarted(s)) {
    if (ImaginaryPart(s).find('E') != std::string_view::npos) return KeyResult::DONE;
    InsertBeforeUnit(s.DisplayText, "E+");
  } else {
    if (s.DisplayText.view().find('E') != std::string_view::npos) return KeyResult::DONE;
    s.DisplayText.append("E+");
  }
  ShowDisplayField(c);
  return KeyResult::COMMON_END;
}

void BackspaceKey(Calculator& c) {
  CalcState& s = c.s;
  // While one of these modes or prompts is active the key changes nothing.
  if (s.SumMode || s.RandomMode || s.RandomPrompt || s.FixPrompt || s.PowerPrompt || s.RootPrompt ||
      s.PermPrompt || s.CombPrompt || DateOrTimeMode(s) || s.DisplayText.empty())
    return;
  // An edited result is an entry: digits then go on from it.
  s.ResultShown = false;
  if (ImaginaryStarted(s)) {
    // "+i" has no digit left to remove, so the sign and the unit stay. Otherwise the character
    // before the unit goes: "3+45i" becomes "3+4i".
    if (ImaginaryPart(s).size() <= 2) return;
    s.DisplayText.erase(s.DisplayText.size() - 2);
  } else {
    s.DisplayText.popBack();
    // Once the text is shorter than the recorded real part, that record no longer describes it.
    if (s.DisplayText.size() < s.RealPartText.size()) s.RealPartText.clear();
  }
  // Removing the "D" ends exponent entry, so the Fix limit and the number's own sign apply again.
  if (s.DisplayText.view().find('D') == std::string_view::npos) s.ExponentEntry = false;
  ShowDisplayField(c);
}

}  // namespace engine
