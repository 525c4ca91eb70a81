// The memory register: Sto, Rcl and Exc.

#include <utility>

#include "calcmod/number_text.h"
#include "calcmod/text_to_number.h"
#include "engine/commands.h"
#include "engine/evaluate.h"
#include "engine/number_entry.h"
#include "engine/text_helpers.h"
#include "engine/window_fields.h"

namespace engine {

namespace {

// MemoryUsed, not a zero MemoryValue, marks the memory as empty: RecallKey and ExchangeKey test
// the flag alone.
void ClearMemory(CalcState& s) {
  s.MemoryValue = 0;
  s.MemoryUsed = false;
  s.MessageText = "Mem Cleared";
}

void Remember(CalcState& s, double value) {
  s.MemoryValue = value;
  s.MemoryUsed = true;
  s.MessageText = "Sto";
}

// The memory fits the current base (Oct, Hex 0 to 2147483647; Bin 16 bits).
bool MemoryFitsBase(const CalcState& s) {
  // The limits are inclusive and depend on the mode: -1 fits Bin but not Oct or Hex, and 40000
  // fits Hex but not Bin.
  if (s.BinMode) return s.MemoryValue >= -32768 && s.MemoryValue <= 32767;
  if (s.HexMode || s.OctMode) return s.MemoryValue >= 0 && s.MemoryValue <= BASE_MAX;
  return true;
}

// Callers put the number in DisplayValue first and end the key when this returns false.
bool ConvertToBase(Calculator& c) {
  c.s.FunctionCode = BaseFunctionCode(c.s);
  return Evaluate(c);
}

}  // namespace

// Stores what the display shows. With a blank display it falls back to DisplayValue, and if that
// is 0 too, it clears a used memory or ends without a message.
KeyResult StoreKey(Calculator& c, int16_t) {
  CalcState& s = c.s;
  if (s.ComplexMode) {
    std::string_view text = s.DisplayText.view();
    if (!text.empty() && text.size() != 2 && text != "0+0i") {
      s.MemoryText = text;
      Remember(s, calcmod::TextToNumber(text));
    } else {
      ClearMemory(s);
      s.MemoryText.clear();
    }
  } else if (!Trim(s.DisplayText.view()).empty()) {
    if (Trim(s.DisplayText.view()) == "0")
      ClearMemory(s);
    else
      Remember(s, ShownValue(s));
  } else if (s.DisplayValue != 0) {
    if (BaseMode(s)) {
      // The value is converted before it is stored, and ShownValue then reads it back; a failed
      // conversion returns before Remember.
      if (!ConvertToBase(c)) return KeyResult::DONE;
      Remember(s, ShownValue(s));
    } else {
      s.DisplayText = calcmod::NumberToText(s.DisplayValue);
      Remember(s, s.DisplayValue);
    }
  } else if (s.MemoryUsed) {
    ClearMemory(s);
  } else {
    return KeyResult::DONE;
  }
  ShowMessage(c);
  if (s.StatEditMode == 1 || s.StatEditMode == 2) ShowRight(c, "");
  ShowStatusLine(c);
  return KeyResult::COMMON_END;
}

KeyResult RecallKey(Calculator& c, int16_t) {
  CalcState& s = c.s;
  if (!s.MemoryUsed) return DateOrTimeMode(s) ? KeyResult::DONE : KeyResult::COMMON_END;
  // An open index prompt takes the memory as its whole text, replacing what was typed, and the
  // display entry stays as it is.
  if (s.PowerPrompt || s.RootPrompt != 0) {
    (s.PowerPrompt ? s.PowerText : s.RootText) = calcmod::NumberToTextNoBlank(s.MemoryValue);
    ShowIndexPrompt(c);
    return KeyResult::DONE;
  }
  if (s.ComplexMode) {
    s.DisplayText = s.MemoryText.view();
  } else if (BaseMode(s)) {
    // Tested before DisplayValue is overwritten, so a memory of -1 leaves the current value alone.
    if (s.MemoryValue < 0 || s.MemoryValue > BASE_MAX) return KeyResult::DONE;
    s.DisplayValue = s.MemoryValue;
    if (!ConvertToBase(c)) return KeyResult::DONE;
  } else {
    s.DisplayValue = s.MemoryValue;
    s.DisplayText = calcmod::NumberToText(s.DisplayValue);
  }
  s.MessageText = "Rcl";
  ShowMessage(c);
  return KeyResult::RESULT;
}

KeyResult ExchangeKey(Calculator& c, int16_t) {
  CalcState& s = c.s;
  if (s.TimeMode != 0) return KeyResult::DONE;
  if (!s.MemoryUsed) return KeyResult::COMMON_END;
  // Tested before the swap, since the memory is about to become the shown value.
  if (!MemoryFitsBase(s)) return KeyResult::DONE;
  if (s.ComplexMode) {
    std::string display = s.DisplayText.str();
    s.DisplayText = s.MemoryText.view();
    s.MemoryText = display;
  } else {
    // Without an entry the accumulator is exchanged; an entered 0 is a value.
    s.DisplayValue = Trim(s.DisplayText.view()).empty() ? s.Accumulator : ShownValue(s);
    // With 5 entered and 8 in memory, DisplayValue becomes 8 and MemoryValue 5.
    std::swap(s.DisplayValue, s.MemoryValue);
    s.ShowOnlyFlag = true;
    if (!Evaluate(c)) return KeyResult::DONE;
  }
  c.LogStep();
  s.MessageText = "Exc";
  ShowMessage(c);
  return KeyResult::RESULT;
}

}  // namespace engine
