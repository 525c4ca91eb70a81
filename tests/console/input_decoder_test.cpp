/*
 * Feeds terminal bytes to InputDecoder and checks the events it appends: PC scan codes, mouse
 * reports, typed text, pastes, probe answers and the end of input. Tables of cases go through
 * KeyCodes() where the grouping of codes into events matters, or through Describe() where kinds of
 * events mix. A decoder carries state from one feed() to the next, such as unfinished sequences,
 * held modifiers and lock states, so some tables share one decoder and depend on their order,
 * while others build a fresh one for each case. The kitty mode has to be set before the bytes that
 * rely on it.
 */
#include "console/input_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <string>
#include <vector>

namespace console {

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// InputEvent and outside the anonymous one.
void PrintTo(const InputEvent& e, std::ostream* os) {
  if (e.kind == InputEvent::Kind::MOUSE)
    *os << "mouse(" << e.mouse.col << "," << e.mouse.row << " L" << e.mouse.buttons.left << " R"
        << e.mouse.buttons.right << " M" << e.mouse.buttons.middle << ")";
  else
    *os << (e.kind == InputEvent::Kind::KEYS ? "keys" : "end") << "(" << int(e.codeCount) << ")";
}

namespace {

using namespace std::string_literals;
using Codes = std::vector<uint8_t>;

// Keeps one list per event, so a make and a break in two events differ from both in one. An event
// of the wrong kind fails the test, but its codes are still added.
std::vector<Codes> KeyCodes(const std::vector<InputEvent>& events) {
  std::vector<Codes> result;
  for (const InputEvent& e : events) {
    EXPECT_EQ(e.kind, InputEvent::Kind::KEYS);
    result.emplace_back(e.codes.begin(), e.codes.begin() + e.codeCount);
  }
  return result;
}

// The bytes are a std::string, not a C string, so that a case can contain NUL.
struct KeyCase {
  const char* name;
  std::string bytes;
  std::vector<Codes> events;
};

// The decoder comes from the caller and keeps its state between cases; the last check makes sure
// that no case leaves half a sequence for the next one.
void ExpectKeys(InputDecoder& decoder, const KeyCase& c) {
  std::vector<InputEvent> out;
  decoder.feed(c.bytes, out);
  EXPECT_EQ(KeyCodes(out), c.events) << c.name;
  EXPECT_FALSE(decoder.hasPending()) << c.name;
}

TEST(InputDecoder, TypedCharactersAndControlKeys) {
  // A legacy terminal sends no key releases, so one byte becomes a whole stroke, the break code
  // being the make code plus 80h: "A" gives 2A 1E 9E AA, with Shift around the letter. The NUL
  // case needs the s suffix, as a plain literal would end at the NUL and feed nothing; it stands
  // for Right Shift+Space.
  const KeyCase cases[] = {
      {"letter", "a", {{0x1E, 0x9E}}},
      {"capital", "A", {{0x2A, 0x1E, 0x9E, 0xAA}}},
      {"digit", "7", {{0x08, 0x88}}},
      {"shifted digit", "(", {{0x2A, 0x0A, 0x8A, 0xAA}}},
      {"plus", "+", {{0x2A, 0x0D, 0x8D, 0xAA}}},
      {"slash", "/", {{0x35, 0xB5}}},
      {"tilde", "~", {{0x2A, 0x29, 0xA9, 0xAA}}},
      {"quote", "\"", {{0x2A, 0x28, 0xA8, 0xAA}}},
      {"space", " ", {{0x39, 0xB9}}},
      {"CR", "\r", {{0x1C, 0x9C}}},
      {"LF", "\n", {{0x1C, 0x9C}}},
      {"tab", "\t", {{0x0F, 0x8F}}},
      {"DEL", "\x7f", {{0x0E, 0x8E}}},
      {"BS", "\x08", {{0x0E, 0x8E}}},
      {"Ctrl+A", "\x01", {{0x1D, 0x1E, 0x9E, 0x9D}}},
      {"Ctrl+C", "\x03", {{0x1D, 0x2E, 0xAE, 0x9D}}},
      {"Ctrl+Z", "\x1a", {{0x1D, 0x2C, 0xAC, 0x9D}}},
      {"Alt+x", "\x1bx", {{0x38, 0x2D, 0xAD, 0xB8}}},
      {"repeated digits", "99999999", std::vector<Codes>(8, {0x0A, 0x8A})},
      {"repeated shifted", "(((", std::vector<Codes>(3, {0x2A, 0x0A, 0x8A, 0xAA})},
      {"hot-key fallback", "\x00"s, {{0x36, 0x39, 0xB9, 0xB6}}},
  };
  InputDecoder decoder;
  for (const KeyCase& c : cases) ExpectKeys(decoder, c);
}

TEST(InputDecoder, CursorEditingAndFunctionKeys) {
  // The modifier parameter is 1 plus the bits Shift 1, Alt 2 and Ctrl 4. For Delete with 6, that
  // is 1+1+4, Ctrl and Shift go down, E0 53 E0 D3 follows, and they come up in reverse order. The
  // final letter R has two meanings: 1;2R is Shift+F3, while 12;40R is a cursor position report
  // and must type nothing.
  const KeyCase cases[] = {
      {"up", "\x1b[A", {{0xE0, 0x48, 0xE0, 0xC8}}},
      {"down SS3", "\x1bOB", {{0xE0, 0x50, 0xE0, 0xD0}}},
      {"right", "\x1b[C", {{0xE0, 0x4D, 0xE0, 0xCD}}},
      {"left", "\x1b[D", {{0xE0, 0x4B, 0xE0, 0xCB}}},
      {"home", "\x1b[H", {{0xE0, 0x47, 0xE0, 0xC7}}},
      {"end", "\x1b[F", {{0xE0, 0x4F, 0xE0, 0xCF}}},
      {"home tilde", "\x1b[1~", {{0xE0, 0x47, 0xE0, 0xC7}}},
      {"end tilde", "\x1b[4~", {{0xE0, 0x4F, 0xE0, 0xCF}}},
      {"insert", "\x1b[2~", {{0xE0, 0x52, 0xE0, 0xD2}}},
      {"delete", "\x1b[3~", {{0xE0, 0x53, 0xE0, 0xD3}}},
      {"page up", "\x1b[5~", {{0xE0, 0x49, 0xE0, 0xC9}}},
      {"page down", "\x1b[6~", {{0xE0, 0x51, 0xE0, 0xD1}}},
      {"shift+up", "\x1b[1;2A", {{0x2A, 0xE0, 0x48, 0xE0, 0xC8, 0xAA}}},
      {"ctrl+left", "\x1b[1;5D", {{0x1D, 0xE0, 0x4B, 0xE0, 0xCB, 0x9D}}},
      {"alt+page down", "\x1b[6;3~", {{0x38, 0xE0, 0x51, 0xE0, 0xD1, 0xB8}}},
      {"ctrl+shift+delete", "\x1b[3;6~", {{0x1D, 0x2A, 0xE0, 0x53, 0xE0, 0xD3, 0xAA, 0x9D}}},
      {"F1", "\x1bOP", {{0x3B, 0xBB}}},
      {"F4", "\x1bOS", {{0x3E, 0xBE}}},
      {"shift+F3", "\x1b[1;2R", {{0x2A, 0x3D, 0xBD, 0xAA}}},
      {"F5", "\x1b[15~", {{0x3F, 0xBF}}},
      {"F10", "\x1b[21~", {{0x44, 0xC4}}},
      {"F12", "\x1b[24~", {{0x58, 0xD8}}},
      {"ctrl+F11", "\x1b[23;5~", {{0x1D, 0x57, 0xD7, 0x9D}}},
      {"shift+tab", "\x1b[Z", {{0x2A, 0x0F, 0x8F, 0xAA}}},
      {"keypad enter", "\x1bOM", {{0xE0, 0x1C, 0xE0, 0x9C}}},
      {"reports are swallowed", "\x1b[?1u\x1b[12;40R\x1b[I", {}},
      {"unknown sequence", "\x1b[99~\x1b[1;2X", {}},
  };
  InputDecoder decoder;
  for (const KeyCase& c : cases) ExpectKeys(decoder, c);
}

TEST(InputDecoder, LoneEscWaitsForFlushPending) {
  InputDecoder decoder;
  std::vector<InputEvent> out;
  decoder.feed("\x1b", out);
  // Esc is both a key and the first byte of sequences, so feed() holds it back until more bytes or
  // a flush decide.
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(decoder.hasPending());
  decoder.flushPending(out);
  EXPECT_EQ(KeyCodes(out), (std::vector<Codes>{{0x01, 0x81}}));

  out.clear();
  decoder.feed("\x1b\x1b", out);  // two presses of Esc
  decoder.flushPending(out);
  EXPECT_EQ(KeyCodes(out), (std::vector<Codes>{{0x01, 0x81}, {0x01, 0x81}}));

  out.clear();
  decoder.feed("\x1b[", out);  // Alt+[ looks like a sequence until nothing follows
  decoder.flushPending(out);
  EXPECT_EQ(KeyCodes(out), (std::vector<Codes>{{0x38, 0x1A, 0x9A, 0xB8}}));

  out.clear();
  decoder.feed("\x1b[1;", out);  // an unfinished sequence is dropped
  decoder.flushPending(out);
  // Had the flush left the sequence open, this q would be taken as its final byte and no key would
  // come out.
  decoder.feed("q", out);
  EXPECT_EQ(KeyCodes(out), (std::vector<Codes>{{0x10, 0x90}}));
}

// What of a mouse report the machine's driver sees: the cell on the PC screen
// and the buttons.
InputEvent OnScreen(InputEvent event) {
  // Building the event anew from three members puts the remaining ones, such as code and termCol,
  // back to their defaults, so it can equal an expected event that was given only a cell and
  // buttons.
  if (event.kind == InputEvent::Kind::MOUSE)
    event.mouse = MouseEvent{event.mouse.col, event.mouse.row, event.mouse.buttons};
  return event;
}

TEST(InputDecoder, SequenceSplitAcrossChunks) {
  InputDecoder decoder;
  std::vector<InputEvent> out;
  // The third chunk both ends Ctrl+Up and starts the mouse report. No origin is set, so column 10
  // and row 5 become 9 and 4 just by going from one-based to zero-based.
  for (std::string_view chunk : {"\x1b", "[1;", "5A", "\x1b[<0;1", "0;5M"})
    decoder.feed(chunk, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(KeyCodes({out[0]}), (std::vector<Codes>{{0x1D, 0xE0, 0x48, 0xE0, 0xC8, 0x9D}}));
  EXPECT_EQ(OnScreen(out[1]), InputEvent::mouseReport({9, 4, {.left = true}}));
}

TEST(InputDecoder, EndOfInputFlushesAndReports) {
  InputDecoder decoder;
  std::vector<InputEvent> out;
  decoder.feed("\x1b", out);
  // The held Esc has to come out as a key before the end is reported.
  decoder.endOfInput(out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], InputEvent::keys({0x01, 0x81}));
  EXPECT_EQ(out[1].kind, InputEvent::Kind::END_OF_INPUT);
}

struct MouseCase {
  const char* name;
  std::string bytes;
  std::vector<MouseEvent> events;
};

// The legacy report carries button, column and row as one byte each, with 32 added. Column 200 is
// sent as 232, or E8h, which in typed text would be a UTF-8 lead byte, so the decoder has to take
// these three bytes as raw values.
std::string X10(int button, int x, int y) {
  return "\x1b[M"s + static_cast<char>(32 + button) + static_cast<char>(32 + x) +
         static_cast<char>(32 + y);
}

TEST(InputDecoder, MouseReportsRelativeToTheCentredScreen) {
  // In button codes 32 marks motion and 64 the wheel: 32 is a drag with the left button, 33 one
  // with the middle button, 35 motion with none. An SGR release ends in a small m, while the
  // legacy release is code 3 and doesn't say which button went up.
  const MouseCase cases[] = {
      {"SGR press and release",
       "\x1b[<0;21;4M\x1b[<0;21;4m",
       {{10, 1, {.left = true}}, {10, 1, {}}}},
      {"SGR right button",
       "\x1b[<2;50;20M\x1b[<2;50;20m",
       {{39, 17, {.right = true}}, {39, 17, {}}}},
      {"SGR drag keeps the button",
       "\x1b[<0;11;3M\x1b[<32;12;3M\x1b[<0;12;3m",
       {{0, 0, {.left = true}}, {1, 0, {.left = true}}, {1, 0, {}}}},
      {"SGR motion without buttons", "\x1b[<35;30;10M", {{19, 7, {}}}},
      {"margin clamps to the edge",
       "\x1b[<0;1;1M\x1b[<0;200;60m",
       {{0, 0, {.left = true}}, {79, 24, {}}}},
      {"the wheel changes no button", "\x1b[<64;20;5M\x1b[<65;20;5M", {{9, 2, {}}, {9, 2, {}}}},
      {"legacy press and release",
       X10(0, 21, 4) + X10(3, 22, 4),
       {{10, 1, {.left = true}}, {11, 1, {}}}},
      {"legacy middle drag",
       X10(1, 15, 5) + X10(33, 16, 5),
       {{4, 2, {.middle = true}}, {5, 2, {.middle = true}}}},
      {"legacy far column", X10(2, 200, 20), {{79, 17, {.right = true}}}},
  };
  for (const MouseCase& c : cases) {
    InputDecoder decoder;
    // The PC screen starts at row 2, column 10 of the terminal. Column 21 gives 21-1-10 = 10 and
    // row 4 gives 4-1-2 = 1; column 200 gives 189, which is clamped to 79.
    decoder.setOrigin({2, 10});
    std::vector<InputEvent> out;
    decoder.feed(c.bytes, out);
    std::transform(out.begin(), out.end(), out.begin(), OnScreen);
    std::vector<InputEvent> expected;
    for (const MouseEvent& m : c.events) expected.push_back(InputEvent::mouseReport(m));
    EXPECT_EQ(out, expected) << c.name;
  }
}

TEST(InputDecoder, AMouseReportKeepsWhatTheTerminalSent) {
  InputDecoder decoder;
  decoder.setOrigin({2, 10});
  std::vector<InputEvent> out;
  // The terminal position is only made zero-based, 200 to 199 and 60 to 59, without taking off the
  // origin.
  decoder.feed("\x1b[<65;200;60M\x1b[<20;3;1m", out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(out[0].mouse.wheel());
  EXPECT_EQ(out[0].mouse.code, 65u);
  EXPECT_TRUE(out[0].mouse.press);
  EXPECT_EQ(out[0].mouse.termCol, 199);  // outside the PC screen, unclamped
  EXPECT_EQ(out[0].mouse.termRow, 59);
  EXPECT_EQ(out[1].mouse.code, 20u);  // Ctrl and Shift with the left button
  EXPECT_FALSE(out[1].mouse.press);
  EXPECT_EQ(out[1].mouse.termCol, 2);
  EXPECT_EQ(out[1].mouse.termRow, 0);
}

TEST(InputDecoder, KittyReportsBecomeRealMakeAndBreakCodes) {
  // The number after the colon is the kind of event: 1 or none a press, 2 a repeat, 3 a release,
  // so make and break codes arrive as separate events. Modifiers come from reports of their own
  // keys, and the modifier parameter must not add a second Shift to a letter. Plain bytes still
  // give whole strokes, but NUL now means Ctrl+Space, since the hot key has reports of its own.
  const KeyCase cases[] = {
      {"press", "\x1b[97u", {{0x1E}}},
      {"repeat is a typematic make", "\x1b[97;1:2u", {{0x1E}}},
      {"release", "\x1b[97;1:3u", {{0x9E}}},
      {"enter", "\x1b[13u\x1b[13;1:3u", {{0x1C}, {0x9C}}},
      {"tab", "\x1b[9u", {{0x0F}}},
      {"backspace", "\x1b[127u", {{0x0E}}},
      {"escape", "\x1b[27u\x1b[27;1:3u", {{0x01}, {0x81}}},
      {"arrow", "\x1b[A\x1b[1;1:3A", {{0xE0, 0x48}, {0xE0, 0xC8}}},
      {"delete", "\x1b[3~\x1b[3;1:3~", {{0xE0, 0x53}, {0xE0, 0xD3}}},
      {"F1", "\x1b[P\x1b[1;1:3P", {{0x3B}, {0xBB}}},
      {"keypad plus", "\x1b[57413u", {{0x4E}}},
      {"right shift", "\x1b[57447;2u\x1b[57447;1:3u", {{0x36}, {0xB6}}},
      {"right ctrl", "\x1b[57448;5u\x1b[57448;1:3u", {{0xE0, 0x1D}, {0xE0, 0x9D}}},
      {"hot key",
       "\x1b[57447;2u\x1b[32;2u\x1b[32;2:3u\x1b[57447;1:3u",
       {{0x36}, {0x39}, {0xB9}, {0xB6}}},
      {"shifted letter carries no extra shift",
       "\x1b[57441;2u\x1b[97;2u\x1b[97;2:3u\x1b[57441;1:3u",
       {{0x2A}, {0x1E}, {0x9E}, {0xAA}}},
      {"Ctrl+Space is not the hot key", "\x00"s, {{0x1D, 0x39, 0xB9, 0x9D}}},
      {"pasted text still types", "a", {{0x1E, 0x9E}}},
  };
  InputDecoder decoder;
  decoder.setKittyActive(true);
  for (const KeyCase& c : cases) ExpectKeys(decoder, c);
}

TEST(InputDecoder, KittyLeftShiftSpaceIsAPlainSpace) {
  // Left Shift is lifted (AA) before the space goes down and pressed again (2A) once the space is
  // up or another key needs it. If the user releases Shift while it is lifted, that release gives
  // no event, as the PC has already seen AA. With Ctrl also down nothing is lifted.
  const KeyCase cases[] = {
      {"shift released after space",
       "\x1b[57441;2u\x1b[32;2u\x1b[32;2:3u\x1b[57441;1:3u",
       {{0x2A}, {0xAA, 0x39}, {0xB9, 0x2A}, {0xAA}}},
      {"shift released before space",
       "\x1b[57441;2u\x1b[32;2u\x1b[57441;1:3u\x1b[32;1:3u",
       {{0x2A}, {0xAA, 0x39}, {0xB9}}},
      {"a letter while space is held gets its shift back",
       "\x1b[57441;2u\x1b[32;2u\x1b[98;2u\x1b[98;2:3u\x1b[32;2:3u\x1b[57441;1:3u",
       {{0x2A}, {0xAA, 0x39}, {0x2A, 0x30}, {0xB0}, {0xB9}, {0xAA}}},
      {"left shift with ctrl keeps both",
       "\x1b[57442;5u\x1b[57441;6u\x1b[32;6u\x1b[32;6:3u",
       {{0x1D}, {0x2A}, {0x39}, {0xB9}}},
  };
  for (const KeyCase& c : cases) {
    // A fresh decoder is needed because the last case ends with Ctrl and Shift still held.
    InputDecoder decoder;
    decoder.setKittyActive(true);
    ExpectKeys(decoder, c);
  }
}

// One decoder through the table: each case starts from the lock state the ones
// before it left (Num Lock 45h/C5h, Caps Lock 3Ah/BAh, the modifier bits 128 and 64).
TEST(InputDecoder, KittyNumLockFollowsTheHost) {
  // A modifier parameter of 129 is 1 plus the Num Lock bit. When a keypad press disagrees with the
  // state kept for the PC, 45 C5 is put in front of it: the first case goes from off to on, and
  // the next presses with 129 add nothing. The Num Lock key flips the kept state itself. While it
  // is held no correction is made, so 57407 without the bit gives just 48, and the toggle comes
  // with the first keypad press after the release.
  const KeyCase cases[] = {
      {"keypad 8 with Num Lock on toggles the PC first", "\x1b[57407;129u", {{0x45, 0xC5, 0x48}}},
      {"a release toggles nothing", "\x1b[57407;1:3u", {{0xC8}}},
      {"a second keypad 8 toggles nothing", "\x1b[57407;129u\x1b[57407;129:3u", {{0x48}, {0xC8}}},
      {"a repeat toggles nothing while the state agrees", "\x1b[57399;129:2u", {{0x52}}},
      {"keypad 8 with Num Lock off toggles back", "\x1b[57407u", {{0x45, 0xC5, 0x48}}},
      {"keypad Up with Num Lock off", "\x1b[57419;1u\x1b[57419;1:3u", {{0x48}, {0xC8}}},
      {"keypad decimal with Num Lock on", "\x1b[57409;129u", {{0x45, 0xC5, 0x53}}},
      {"keypad operators type the same either way",
       "\x1b[57413u\x1b[57414;1:3u",
       {{0x4E}, {0xE0, 0x9C}}},
      {"a non-keypad key with the bit set",
       "\x1b[56;129u\x1b[1;129A\x1b[97;129u",
       {{0x09}, {0xE0, 0x48}, {0x1E}}},
      {"the Num Lock key toggles once per press",
       "\x1b[57360u\x1b[57360;1:2u\x1b[57360;1:3u",
       {{0x45}, {0x45}, {0xC5}}},
      {"after it the PC is off", "\x1b[57407;129u", {{0x45, 0xC5, 0x48}}},
      {"the Num Lock key reporting its new state",
       "\x1b[57360;129u\x1b[57360;1:3u",
       {{0x45}, {0xC5}}},
      {"keypad 8 with Num Lock off after it", "\x1b[57407;1u", {{0x48}}},
      {"no toggle while the Num Lock key is held", "\x1b[57360u\x1b[57407u", {{0x45}, {0x48}}},
      {"its release then a keypad key", "\x1b[57360;1:3u\x1b[57407u", {{0xC5}, {0x45, 0xC5, 0x48}}},
  };
  InputDecoder decoder;
  decoder.setKittyActive(true);
  for (const KeyCase& c : cases) ExpectKeys(decoder, c);
}

TEST(InputDecoder, KittyCapsLockFollowsTheHost) {
  // 65 is 1 plus the Caps Lock bit, 193 has both lock bits. Letters bring Caps Lock in line and
  // keypad keys Num Lock: with 193 the keypad key gives 45 C5 and leaves 3A BA to the letter after
  // it. Plain bytes name the character wanted, so while the PC has Caps Lock on "a" needs Shift
  // and "B" goes without, but digits, signs, Ctrl and Alt strokes stay as they are.
  const KeyCase cases[] = {
      {"a letter with Caps Lock on toggles the PC first",
       "\x1b[97;65u\x1b[97;65:3u",
       {{0x3A, 0xBA, 0x1E}, {0x9E}}},
      {"a second letter toggles nothing", "\x1b[122;65u", {{0x2C}}},
      {"a digit with the bit set", "\x1b[49;65u", {{0x02}}},
      {"a keypad key with the Caps Lock bit", "\x1b[57407;65u", {{0x48}}},
      {"plain text turns the case back", "aB", {{0x2A, 0x1E, 0x9E, 0xAA}, {0x30, 0xB0}}},
      {"plain text beyond letters",
       "1!\x01\x1bx",
       {{0x02, 0x82},
        {0x2A, 0x02, 0x82, 0xAA},
        {0x1D, 0x1E, 0x9E, 0x9D},
        {0x38, 0x2D, 0xAD, 0xB8}}},
      {"the Caps Lock key toggles the PC off", "\x1b[57358;65u\x1b[57358;1:3u", {{0x3A}, {0xBA}}},
      {"a letter with Caps Lock off", "\x1b[97u", {{0x1E}}},
      {"plain text as typed", "aB", {{0x1E, 0x9E}, {0x2A, 0x30, 0xB0, 0xAA}}},
      {"both locks on in one report",
       "\x1b[57399;193u\x1b[98;193u",
       {{0x45, 0xC5, 0x52}, {0x3A, 0xBA, 0x30}}},
  };
  InputDecoder decoder;
  decoder.setKittyActive(true);
  for (const KeyCase& c : cases) ExpectKeys(decoder, c);
}

TEST(InputDecoder, KittyFormsWithoutTheProtocolAreWholeStrokes) {
  // With the mode off, a press report has to include its own break code, and modifiers are made
  // from the parameter; a release would then be a second break, so it is dropped.
  const KeyCase cases[] = {
      {"ctrl+a", "\x1b[97;5u", {{0x1D, 0x1E, 0x9E, 0x9D}}},
      {"release dropped", "\x1b[97;1:3u", {}},
      {"lock bits toggle nothing", "\x1b[57407;129u\x1b[97;65u", {{0x48, 0xC8}, {0x1E, 0x9E}}},
      {"legacy keypad keys stay", "\x1bOE\x1b[1;129E", {{0x4C, 0xCC}, {0x4C, 0xCC}}},
  };
  InputDecoder decoder;
  for (const KeyCase& c : cases) ExpectKeys(decoder, c);
}

// The events in a line: "k" and the codes for keys, "A+" or "A-" for an attributes
// answer with or without the kitty protocol, "P[text]" for a paste and "T[text]" for
// typed text (bytes beyond printable ASCII as \xNN) with "^" for Caps Lock and the
// codes of the modifiers held, "E" for the end.
std::string Describe(const std::vector<InputEvent>& events) {
  std::string text;
  char hex[8];
  for (const InputEvent& e : events) {
    if (e.kind == InputEvent::Kind::ATTRIBUTES) {
      text += e.kittyKeyboard ? "A+ " : "A- ";
      continue;
    }
    if (e.kind == InputEvent::Kind::END_OF_INPUT) {
      text += "E ";
      continue;
    }
    if (e.kind == InputEvent::Kind::PASTE || e.kind == InputEvent::Kind::TEXT) {
      text += e.kind == InputEvent::Kind::PASTE ? "P[" : "T[";
      for (const char ch : e.text) {
        // Where char is signed, bytes from 80h up are negative and fail the first test; where it
        // is unsigned they fail the second. The cast below keeps %02X to two digits.
        if (ch >= 0x20 && ch < 0x7F) {
          text += ch;
        } else {
          std::snprintf(hex, sizeof hex, "\\x%02X", uint8_t(ch));
          text += hex;
        }
      }
      text += e.capsLock ? "]^" : "]";
    } else {
      text += "k";
    }
    // For pastes and text these are the modifiers held, printed right behind the bracket;
    // attributes and the end have already left the loop body.
    for (int i = 0; i < e.codeCount; ++i) {
      std::snprintf(hex, sizeof hex, "%02X", e.codes[size_t(i)]);
      text += hex;
    }
    text += " ";
  }
  return text;
}

// The answers to the start-up probe may come at any time, in any chunks, among keys:
// they never become keys, and keys around them keep their order.
TEST(InputDecoder, ProbeAnswersAmongKeysInAnyChunking) {
  struct Case {
    std::vector<std::string_view> chunks;
    std::string events;
  };
  // The answer ending in u says that the terminal knows the protocol, even with flags 0, but gives
  // no event by itself. The attributes answer, ending in c, gives the event, with A+ if the other
  // came first.
  const Case cases[] = {
      {{"\x1b[?1u\x1b[?62;c"}, "A+ "},
      {{"\x1b[?", "0", "u\x1b", "[?6", "2c"}, "A+ "},
      {{"\x1b[?62;22c"}, "A- "},
      {{"ab\x1b[A\x1b[?62c", "z"}, "k1E9E k30B0 kE048E0C8 A- k2CAC "},
      {{"7", "\x1b[?1u", "8\x1b[?62c"}, "k0888 k0989 A+ "},
      {{"\x1b[?1u"}, ""},  // the attributes are still to come
      // A typed Esc right in front of an answer stays a key and the answer still counts.
      {{"\x1b", "\x1b[?1u\x1b[?62c"}, "k0181 A+ "},
      {{"\x1b\x1b[?62c"}, "k0181 A- "},
      // Other private reports are no keys either.
      {{"\x1b[?12;5R1"}, "k0282 "},
  };
  for (const Case& c : cases) {
    InputDecoder decoder;
    std::vector<InputEvent> out;
    for (std::string_view chunk : c.chunks) decoder.feed(chunk, out);
    // Leaves the first byte, often an Esc, out of the message; the first chunk must not be empty,
    // or substr() throws.
    EXPECT_EQ(Describe(out), c.events) << c.chunks[0].substr(1);
    // Learning that the protocol exists does not switch it on.
    EXPECT_FALSE(decoder.kittyActive());
  }
}

// Once the flags are pushed, keys the terminal sent before it took them up are
// legacy forms; the answer to the request sent behind the push is where kitty
// reports begin. An arrow press looks the same in both: only its place tells.
TEST(InputDecoder, KittyReportsBeginAtTheAnswerBehindThePush) {
  const std::vector<std::vector<std::string_view>> chunkings = {
      {"\x1b[A7\x1b[?62c\x1b[A\x1b[1;1:3A\x1b[55u"},
      {"\x1b[A7", "\x1b[?6", "2c\x1b[A", "\x1b[1;1:3A\x1b[55u"},
  };
  for (const auto& chunks : chunkings) {
    InputDecoder decoder;
    decoder.kittyFromNextAnswer();
    std::vector<InputEvent> out;
    for (std::string_view chunk : chunks) decoder.feed(chunk, out);
    // The first arrow is a whole stroke and the one behind the answer only a make. The answer
    // itself gives no event here.
    EXPECT_EQ(Describe(out), "kE048E0C8 k0888 kE048 kE0C8 k08 ");
    EXPECT_TRUE(decoder.kittyActive());
  }
}

TEST(InputDecoder, OverlongSequenceIsDroppedSafely) {
  InputDecoder decoder;
  std::vector<InputEvent> out;
  // The number is far too large for an integer and the separators are many, yet the sequence must
  // be consumed up to its final u, so that k is the one key typed.
  decoder.feed("\x1b[" + std::string(500, '9') + ";" + std::string(200, ';') + "u" + "k", out);
  EXPECT_EQ(KeyCodes(out), (std::vector<Codes>{{0x25, 0xA5}}));
}

// Bytes from the terminal (kitty protocol on or off) and the events they give, fed
// to a fresh decoder whole, a byte at a time and cut in two at every place, each
// ending with the end of input.
struct ChunkedCase {
  const char* name;
  bool kitty;
  std::string bytes;
  std::string events;
};

void ExpectInAnyChunking(const ChunkedCase& c) {
  // The chunks are views into the case's bytes; substr() on the std::string itself would return
  // temporaries and leave them dangling.
  const std::string_view bytes = c.bytes;
  // Three bytes, for example, are fed as 3, 1+1+1, 1+2 and 2+1.
  std::vector<std::vector<std::string_view>> chunkings = {{bytes}, {}};
  for (size_t i = 0; i < bytes.size(); ++i) chunkings[1].push_back(bytes.substr(i, 1));
  for (size_t cut = 1; cut < bytes.size(); ++cut)
    chunkings.push_back({bytes.substr(0, cut), bytes.substr(cut)});
  for (const auto& chunks : chunkings) {
    InputDecoder decoder;
    decoder.setKittyActive(c.kitty);
    std::vector<InputEvent> out;
    for (std::string_view chunk : chunks) decoder.feed(chunk, out);
    decoder.endOfInput(out);
    EXPECT_EQ(Describe(out), c.events) << c.name << ", " << chunks.size() << " chunks";
  }
}

// A character no PC key makes is typed text, one event a character, its UTF-8 as it
// came however the reads cut it; malformed bytes type nothing, and the keys around
// keep their order. Under the kitty protocol a key the PC lacks types the text the
// terminal reports, else its own character where no modifier could change it.
TEST(InputDecoder, CharactersWithoutAPcKeyBecomeTypedText) {
  // Some literals are split because a hex escape takes in the digits after it. The third kitty
  // field is the text typed: key 55 with Shift and text 38 is "&", which Shift+7 gives on a US
  // keyboard, so it stays key 08; with text 47 it becomes T[/], and its release gives nothing. A
  // repeat follows its press, even when its text has changed. With Ctrl held the key is kept,
  // whatever the text.
  const ChunkedCase cases[] = {
      {"accented letter", false, "\xc3\xa9z", "T[\\xC3\\xA9] k2CAC E "},
      {"between digits", false,
       "1\xc3\xb7"
       "2",
       "k0282 T[\\xC3\\xB7] k0383 E "},
      {"three and four bytes", false,
       "\xe2\x82\xac\xf0\x9f\x98\x80"
       "4",
       "T[\\xE2\\x82\\xAC] T[\\xF0\\x9F\\x98\\x80] k0585 E "},
      {"a lead byte ends a broken character", false,
       "\xc3\xe2\x88\x9a"
       "5",
       "T[\\xE2\\x88\\x9A] k0686 E "},
      {"a stray continuation byte", false,
       "\xa9"
       "6",
       "k0787 E "},
      {"overlong, surrogate, C1 control, beyond Unicode", false,
       "\xc0\xaf\xe0\x80\xaf\xed\xa0\x80\xc2\x85\xf4\x90\x80\x80"
       "7",
       "k0888 E "},
      {"Esc before", false,
       "\x1b\xc3\xa9"
       "8",
       "k0181 T[\\xC3\\xA9] k0989 E "},
      {"unfinished at the end", false, "a\xc3", "k1E9E E "},
      {"an input method's text under kitty", true, "\xe4\xb8\xad", "T[\\xE4\\xB8\\xAD] E "},
      {"kitty key, press, repeat and release", true, "\x1b[233u\x1b[233;1:2u\x1b[233;1:3u",
       "T[\\xC3\\xA9] T[\\xC3\\xA9] E "},
      {"kitty key with its text", true, "\x1b[233;2;201u", "T[\\xC3\\x89] E "},
      {"kitty key, Shift but no text", true, "\x1b[233;2u\x1b[233;65u", "E "},
      {"kitty key, Num Lock on", true, "\x1b[8364;129u", "T[\\xE2\\x82\\xAC] E "},
      {"kitty text of no key, two code points", true, "\x1b[0;;101:769u", "T[e\\xCC\\x81] E "},
      {"kitty keys that type nothing", true, "\x1b[57376u\x1b[57453u", "E "},
      {"kitty key the PC has, with its text", true, "\x1b[97;;97u\x1b[97;1:3u", "k1E k9E E "},
      {"kitty keys whose text is the US layout's", true,
       "\x1b[57441u\x1b[55;2;38u\x1b[55;2:3u\x1b[57441;2:3u\x1b[97;65;65u\x1b[57406;129;55u",
       "k2A k08 k88 kAA k3ABA1E k45C547 E "},
      {"kitty keys of another layout type their text", true,
       "\x1b[57441u\x1b[55;2;47u\x1b[55;2:3u\x1b[57441;2:3u\x1b[113;;64u\x1b[113;1:3u"
       "\x1b[38;;38u\x1b[38;1:2;38u\x1b[38;1:3u",
       "k2A T[/]2A kAA T[@] T[&] T[&] E "},
      {"kitty repeats do as their press did", true,
       "\x1b[55;;55u\x1b[55;2:2;47u\x1b[55;1:3u\x1b[55;2;47u\x1b[55;1:2;55u\x1b[55;1:3u",
       "k08 k08 k88 T[/] T[7] E "},
      {"kitty shortcuts stay keys", true, "\x1b[57442u\x1b[113;5;64u\x1b[113;5:3u\x1b[57442;5:3u",
       "k1D k10 k90 k9D E "},
      {"kitty, modifiers held", true, "\x1b[57441u\x1b[233;2;201u\x1b[57441;1:3u",
       "k2A T[\\xC3\\x89]2A kAA E "},
  };
  for (const ChunkedCase& c : cases) ExpectInAnyChunking(c);
}

// Each case is fed whole, byte by byte and cut in two at every byte, and ends
// with the end of input: a paste is the same however the terminal's bytes come.
TEST(InputDecoder, PastesBetweenMarkersInAnyChunking) {
  // Bytes that begin like the end marker are held back and return to the text once they fail to
  // match: in Esc Esc [201~ the first Esc is text and the second starts the marker. At the end of
  // input a partial marker is also text.
  const ChunkedCase cases[] = {
      {"lines", false, "\x1b[200~1+2\r3\n\x1b[201~", "P[1+2\\x0D3\\x0A] E "},
      {"keys around", false, "a\x1b[200~b\x1b[201~c", "k1E9E P[b] k2EAE E "},
      {"empty", false, "\x1b[200~\x1b[201~", "P[] E "},
      {"sequences inside are text", false, "\x1b[200~x\x1b[Ay\x1b\x1b[<0;1;1M\x1b[201~",
       "P[x\\x1B[Ay\\x1B\\x1B[<0;1;1M] E "},
      {"near ends are text", false, "\x1b[200~\x1b[201x\x1b[20\x1b\x1b[201~",
       "P[\\x1B[201x\\x1B[20\\x1B] E "},
      {"a start inside is text", false, "\x1b[200~\x1b[200~z\x1b[201~", "P[\\x1B[200~z] E "},
      {"bytes beyond ASCII", false, "\x1b[200~\xc3\xa9\x00\x1b[201~"s, "P[\\xC3\\xA9\\x00] E "},
      {"an end alone is no key", false, "\x1b[201~q", "k1090 E "},
      {"unterminated", false, "\x1b[200~ab\x1b[20", "P[ab\\x1B[20] E "},
      {"kitty", true, "\x1b[200~a\x1b[201~\x1b[97;1:3u", "P[a] k9E E "},
      // Left Shift and Right Ctrl are down (Ctrl+Shift+V): the paste says so.
      {"kitty, modifiers held", true, "\x1b[57441u\x1b[57448u\x1b[200~v\x1b[201~",
       "k2A kE01D P[v]2AE01D E "},
      {"kitty, Caps Lock on", true, "\x1b[57358u\x1b[57358;65:3u\x1b[200~V\x1b[201~",
       "k3A kBA P[V]^ E "},
  };
  for (const ChunkedCase& c : cases) ExpectInAnyChunking(c);
}

// A paste waits for its end through any pause, and one that never ends is cut at
// the limit, after which bytes are keys again.
TEST(InputDecoder, PasteWaitsThroughPausesAndEndsAtTheLimit) {
  InputDecoder decoder;
  std::vector<InputEvent> out;
  decoder.feed("\x1b[200~ab\x1b", out);
  // The last Esc may begin the end marker, but it is not reported as pending, and the flush must
  // not turn it into a key.
  EXPECT_FALSE(decoder.hasPending());
  decoder.flushPending(out);
  decoder.feed("[201~", out);
  EXPECT_EQ(Describe(out), "P[ab] ");

  out.clear();
  // The x's and the two bytes Esc [ reach the limit exactly, so the paste is cut inside its end
  // marker and 201 is typed as keys, followed by q.
  decoder.feed("\x1b[200~" + std::string(InputDecoder::MAX_PASTE - 2, 'x') + "\x1b[201", out);
  decoder.feed("q", out);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0].kind, InputEvent::Kind::PASTE);
  EXPECT_EQ(out[0].text, std::string(InputDecoder::MAX_PASTE - 2, 'x') + "\x1b[");
  out.erase(out.begin());
  EXPECT_EQ(Describe(out), "k0383 k0B8B k0282 k1090 ");
}

// A paste typed as keys: each byte as it would be typed, a line end once.
TEST(InputDecoder, PasteTypedAsKeys) {
  struct Case {
    const char* name;
    std::string text;
    Codes held;
    bool capsLock;
    Codes codes;
  };
  // CR LF is one Enter, but LF CR is two. Held modifiers are released before the text and pressed
  // again after it in the same order, with the E0 prefix left as it is: 1D E0 38 gives 9D E0 B8
  // first and 1D E0 38 last.
  const Case cases[] = {
      {"lines",
       "1+\r\n2\n\r",
       {},
       false,
       {0x02, 0x82, 0x2A, 0x0D, 0x8D, 0xAA, 0x1C, 0x9C, 0x03, 0x83, 0x1C, 0x9C, 0x1C, 0x9C}},
      {"no key for NUL or beyond ASCII", "\x00\xc3\xa9."s, {}, false, {0x34, 0xB4}},
      {"controls", "\x1b\t\x03", {}, false, {0x01, 0x81, 0x0F, 0x8F, 0x1D, 0x2E, 0xAE, 0x9D}},
      {"modifiers held are lifted",
       "a",
       {0x1D, 0xE0, 0x38},
       false,
       {0x9D, 0xE0, 0xB8, 0x1E, 0x9E, 0x1D, 0xE0, 0x38}},
      {"Caps Lock on", "aB", {}, true, {0x2A, 0x1E, 0x9E, 0xAA, 0x30, 0xB0}},
  };
  for (const Case& c : cases) {
    InputEvent paste = InputEvent::paste(c.text);
    for (uint8_t code : c.held) paste.push(code);
    paste.capsLock = c.capsLock;
    EXPECT_EQ(PasteKeyCodes(paste), c.codes) << c.name;
  }
}

}  // namespace
}  // namespace console
