// Translation of scan codes into key words: shift states, Caps and Num Lock,
// grey keys, and what the standard functions (00h/01h) make of keys only the
// enhanced keyboard has, next to the extended functions (10h/11h).
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/test_pc.h"

namespace pc {
namespace {

using support::TestPc;
namespace scan = support::scan;

using scan::E0;
using scan::Up;

// Looks at the first key with function 01h or 11h; nothing when none waits.
std::optional<uint16_t> Peek(TestPc& t, uint8_t function) {
  Regs r;
  r.setAh(function);
  t.m.int86(0x16, r);
  // The zero flag set means that no key waits, and AX then holds no key word.
  if (r.zero()) return std::nullopt;
  return r.ax;
}

// The codes are the raw bytes the keyboard sends, with Up(x) for the release of x and E0 before a
// grey key. Some cases leave keys held or a lock switched on.
struct Case {
  const char* name;
  std::vector<uint8_t> codes;
  uint16_t extended;
  std::optional<uint16_t> standard;  // nothing: the standard functions skip it
};

// A key word has the scan code in its high byte and the character in its low byte: 0x1E61 is scan
// code 1Eh with "a" (61h). For grey cursor keys the extended functions give E0h as the character
// where the standard ones give 0, so 0x48E0 becomes 0x4800. Grey Enter and slash change their high
// byte instead, from E0h to the code of the ordinary key.
const Case CASES[] = {
    {"a", {0x1E, Up(0x1E)}, 0x1E61, 0x1E61},
    {"Shift+a", {scan::LEFT_SHIFT, 0x1E, Up(0x1E), Up(scan::LEFT_SHIFT)}, 0x1E41, 0x1E41},
    {"Right Shift+1", {scan::RIGHT_SHIFT, 0x02, Up(scan::RIGHT_SHIFT)}, 0x0221, 0x0221},
    {"Caps Lock a", {scan::CAPS_LOCK, Up(scan::CAPS_LOCK), 0x1E}, 0x1E41, 0x1E41},
    {"Caps Lock Shift+a",
     {scan::CAPS_LOCK, Up(scan::CAPS_LOCK), scan::LEFT_SHIFT, 0x1E},
     0x1E61,
     0x1E61},
    {"Caps Lock does not shift digits",
     {scan::CAPS_LOCK, Up(scan::CAPS_LOCK), 0x02},
     0x0231,
     0x0231},
    {"Ctrl+c", {scan::CTRL, 0x2E, Up(0x2E), Up(scan::CTRL)}, 0x2E03, 0x2E03},
    {"Ctrl+2", {scan::CTRL, 0x03}, 0x0300, 0x0300},
    {"Alt+x", {scan::ALT, 0x2D, Up(0x2D), Up(scan::ALT)}, 0x2D00, 0x2D00},
    {"Right Alt+x", {E0, scan::ALT, 0x2D}, 0x2D00, 0x2D00},
    {"Right Ctrl+c", {E0, scan::CTRL, 0x2E}, 0x2E03, 0x2E03},
    {"F1", {scan::F1}, 0x3B00, 0x3B00},
    {"Shift+F1", {scan::LEFT_SHIFT, scan::F1}, 0x5400, 0x5400},
    {"Alt+F1", {scan::ALT, scan::F1}, 0x6800, 0x6800},
    {"F11", {0x57}, 0x8500, std::nullopt},
    {"Enter", {scan::ENTER}, 0x1C0D, 0x1C0D},
    {"grey Up", {E0, scan::UP, E0, Up(scan::UP)}, 0x48E0, 0x4800},
    {"grey Up in fake shifts", {E0, 0x2A, E0, scan::UP}, 0x48E0, 0x4800},
    {"grey Ctrl+Up", {scan::CTRL, E0, scan::UP}, 0x8DE0, std::nullopt},
    {"grey Ctrl+PgUp", {scan::CTRL, E0, scan::PAGE_UP}, 0x84E0, 0x8400},
    {"grey Enter", {E0, scan::ENTER}, 0xE00D, 0x1C0D},
    {"grey slash", {E0, 0x35}, 0xE02F, 0x352F},
    {"keypad Up", {scan::UP}, 0x4800, 0x4800},
    {"keypad 5", {scan::KEYPAD_5}, 0x4C00, std::nullopt},
    {"Num Lock keypad 5", {scan::NUM_LOCK, Up(scan::NUM_LOCK), scan::KEYPAD_5}, 0x4C35, 0x4C35},
    {"Num Lock Shift+keypad 8",
     {scan::NUM_LOCK, Up(scan::NUM_LOCK), scan::LEFT_SHIFT, scan::UP},
     0x4800,
     0x4800},
    {"Num Lock grey Up stays a cursor key", {scan::NUM_LOCK, E0, scan::UP}, 0x48E0, 0x4800},
    {"Alt+Esc", {scan::ALT, scan::ESC}, 0x0100, std::nullopt},
    {"Alt+[", {scan::ALT, 0x1A}, 0x1A00, std::nullopt},
    {"Alt+keypad 2 4 0", {scan::ALT, 0x50, 0x4B, 0x52, Up(scan::ALT)}, 0x00F0, 0x00F0},
    {"Alt+keypad 6 5", {scan::ALT, 0x4D, Up(0x4D), 0x4C, Up(0x4C), Up(scan::ALT)}, 0x0041, 0x0041},
};

TEST(KeyTranslation, ExtendedAndStandardFunctionsReportEachKey) {
  for (const Case& c : CASES) {
    for (const bool extended : {true, false}) {
      // A new machine for each function: reading empties the buffer, and held keys and locks would
      // carry over into the next run.
      TestPc t;
      t.m.keyboard().queue(c.codes);
      t.deliver();
      const std::optional<uint16_t> want = extended ? c.extended : c.standard;
      const std::optional<uint16_t> got = Peek(t, extended ? 0x11 : 0x01);
      EXPECT_EQ(got, want) << c.name << (extended ? " (11h)" : " (01h)");
      // The peek with 01h has the side effect of discarding such a key, so there is nothing left
      // to read and a blocking read would find no key.
      if (!want) {
        // Skipped keys are taken out of the buffer, so the next key shows.
        EXPECT_TRUE(t.bufferedKeys().empty()) << c.name;
        continue;
      }
      Regs r;
      // Reading with the function that belongs to the peek must give the same word and, unlike the
      // peek, take it out of the buffer.
      r.setAh(extended ? 0x10 : 0x00);
      t.m.int86(0x16, r);
      EXPECT_EQ(r.ax, *want) << c.name;
      EXPECT_TRUE(t.bufferedKeys().empty()) << c.name << " left keys behind";
    }
  }
}

TEST(KeyTranslation, AltKeypadEntryIsOneCharacterWhenAltIsReleased) {
  TestPc t;
  // Scan codes 4Dh and 4Ch are keypad 6 and 5. The value builds up in decimal, 6 and then 6 * 10 +
  // 5 = 65, and the digits themselves type nothing while Alt is down.
  t.m.keyboard().queue(std::vector<uint8_t>{scan::ALT, 0x4D, Up(0x4D), 0x4C, Up(0x4C)});
  t.deliver();
  EXPECT_TRUE(t.bufferedKeys().empty());
  EXPECT_EQ(t.bda().byte(bda::ALT_KEYPAD), 65);
  t.release(scan::ALT);
  t.deliver();
  // 65 is 41h, with a scan code of 0. The release also clears the value, so the next entry starts
  // from zero.
  EXPECT_EQ(t.bufferedKeys(), std::vector<uint16_t>{0x0041});
  EXPECT_EQ(t.bda().byte(bda::ALT_KEYPAD), 0);
}

TEST(KeyTranslation, AltKeypadValueWrapsAsAByteAndZeroTypesNothing) {
  TestPc t;
  // The digits 2, 5 and 6 give 2, 25 and then 256, which is 0 in a byte; a value of 0 puts no key
  // in the buffer.
  t.m.keyboard().queue(std::vector<uint8_t>{scan::ALT, 0x50, 0x4C, 0x4D, Up(scan::ALT)});  // 256
  t.deliver();
  EXPECT_TRUE(t.bufferedKeys().empty());
}

TEST(KeyTranslation, ReleasesAndUnknownCodesTypeNothing) {
  TestPc t;
  // Besides a lone release and codes without a key word, this presses and releases Shift, which
  // changes the shift flags but types nothing.
  t.m.keyboard().queue(
      std::vector<uint8_t>{Up(0x1E), 0x55, 0x7F, E0, 0x5B, scan::LEFT_SHIFT, Up(scan::LEFT_SHIFT)});
  t.deliver();
  EXPECT_TRUE(t.bufferedKeys().empty());
  // The release must take back the flag that the press had set.
  EXPECT_EQ(t.bda().byte(bda::SHIFT_FLAGS), 0);
}

}  // namespace
}  // namespace pc
