// What of a host command's output reaches the user's terminal: a table of inputs
// and what comes out of each, which must not change however the input is cut
// into chunks, nor when the inputs follow one another.
#include "bridge/pass_filter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace bridge {
namespace {

// One row of the table: the bytes a program writes and the exact bytes the terminal should get for
// them. The literals become strings by way of a C string, so a zero byte inside one would end it
// there, and a row that needs one must give its length.
struct Case {
  // Shown when the row fails, through PrintTo and the trace, so it should tell the row apart from
  // the others.
  std::string what;
  std::string input;
  std::string output;
  // What takeReset() should answer once the whole input is fed. It defaults to false, so a row
  // names it only where its input resets the terminal.
  bool reset = false;
};

// A failing case is named by what it shows.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

// The parentheses matter: with braces, std::string would take the count and the character as a
// list of two characters. In the row of the escape too long, 2000 spaces go in and 976 are
// expected back, so 1024 of them are dropped with the ESC.
std::string Repeat(char ch, size_t count) {
  return std::string(count, ch);
}

// Every input ends outside any sequence.
std::vector<Case> Cases() {
  // Far longer than the 2000-byte rows. As a title or an image it must come out whole, while as a
  // colour setting it is dropped whole, though it holds no question mark.
  const std::string big(100000, 'a');
  // An octal escape takes at most three digits, so \0337 is ESC and then the digit 7. A hex escape
  // takes each hex digit that follows, which is why a literal is split where a letter such as c
  // comes right after one.
  return {
      // Passed as they are.
      {"text and controls", "a\tb\r\n\x07\x08\x0e\x0f\x7f c", "a\tb\r\n\x07\x08\x0e\x0f\x7f c"},
      {"SGR of every form",
       "\033[0m\033[1;31m\033[38;5;208m\033[48;2;1;2;3m\033[38:2::1:2:3m\033[4:3mx",
       "\033[0m\033[1;31m\033[38;5;208m\033[48;2;1;2;3m\033[38:2::1:2:3m\033[4:3mx"},
      {"moves, regions, erasing",
       "\033[5;10H\033[2A\033[3;20r\033[?6h\033[2J\033[K\033[3L\033[s\033[u\0337\0338\033M",
       "\033[5;10H\033[2A\033[3;20r\033[?6h\033[2J\033[K\033[3L\033[s\033[u\0337\0338\033M"},
      {"the alternate screens", "\033[?47h\033[?1047l\033[?1048h\033[?1049h\033[?1049l",
       "\033[?47h\033[?1047l\033[?1048h\033[?1049h\033[?1049l"},
      {"cursor shape and visibility", "\033[5 q\033[?25l\033[?12h", "\033[5 q\033[?25l\033[?12h"},
      {"mouse tracking", "\033[?9h\033[?1000h\033[?1001h\033[?1002h\033[?1003l",
       "\033[?9h\033[?1000h\033[?1001h\033[?1002h\033[?1003l"},
      {"other DEC modes", "\033[?1h\033[?7l\033[?1034h\033[?1036h\033[?1039l\033[?2026h\033[?h",
       "\033[?1h\033[?7l\033[?1034h\033[?1036h\033[?1039l\033[?2026h\033[?h"},
      {"character sets, keypad", "\033(0q\033(B\033)0\x0e\x0f\033=\033>\033#8\033%G\033 F",
       "\033(0q\033(B\033)0\x0e\x0f\033=\033>\033#8\033%G\033 F"},
      {"titles", "\033]0;one\a\033]1;two\033\\\033]2;three ?\a",
       "\033]0;one\a\033]1;two\033\\\033]2;three ?\a"},
      {"links", "\033]8;id=1;http://x/\033\\link\033]8;;\033\\",
       "\033]8;id=1;http://x/\033\\link\033]8;;\033\\"},
      {"the clipboard set", "\033]52;c;aGk=\a\033]52;;?x\033\\",
       "\033]52;c;aGk=\a\033]52;;?x\033\\"},
      {"colours set and reset", "\033]4;1;red\a\033]10;#fff\033\\\033]104\a\033]110\a",
       "\033]4;1;red\a\033]10;#fff\033\\\033]104\a\033]110\a"},
      {"the title stack", "\033[22;0t\033[23;0t\033[22t", "\033[22;0t\033[23;0t\033[22t"},
      {"graphics and other strings",
       "\033Pq#0;2;0;0;0~-\033\\\033_Ga=T,q=2;AAAA\033\\\033_x\033\\\033Xs\033\\\033^p\033\\",
       "\033Pq#0;2;0;0;0~-\033\\\033_Ga=T,q=2;AAAA\033\\\033_x\033\\\033Xs\033\\\033^p\033\\"},
      {"other OSC", "\033]7;file://h/tmp\a\033]133;A\a\033]1337;SetMark\a\033];x\a",
       "\033]7;file://h/tmp\a\033]133;A\a\033]1337;SetMark\a\033];x\a"},
      {"a stray ST", "\033\\", "\033\\"},
      {"UTF-8, 8-bit bytes are never C1", "\xe2\x9b\x84 \xc2\xa9 \x9b?1006l \x90$qm",
       "\xe2\x9b\x84 \xc2\xa9 \x9b?1006l \x90$qm"},
      {"a long title streams", "\033]2;" + big + "\a", "\033]2;" + big + "\a"},
      {"a large image streams", "\033Pq" + big + "\033\\", "\033Pq" + big + "\033\\"},
      {"an underline beside modified keys", "\033[>4;2mX\033[4mY", "X\033[4mY"},

      // Modes the back end keeps.
      {"one of several modes", "\033[?1000;1006h", "\033[?1000h"},
      {"the only mode", "\033[?1006h", ""},
      {"every kept mode", "\033[?1004;1005;1006;1015;1016;2004l\033[?2031;2048;9001h", ""},
      {"saved and restored", "\033[?1006;1000s\033[?2004r\033[?25;2004;7r",
       "\033[?1000s\033[?25;7r"},
      {"a mode with leading zeros", "\033[?01006h", ""},
      {"an ill-formed list", "\033[?1006:1h", ""},
      {"VT52 and the function keys' encodings", "\033[?2l\033[?1051;1h\033[?1060h\033[?1061l",
       "\033[?1h"},
      {"the answerback message", "a\005b\033[1\005m\xc2\005\x9b", "ab\033[1m\xef\xbf\xbd\x9b"},
      {"ANSI modes", "\033[4;20h\033[12l\033[2h\033[4l", "\033[4h\033[4l"},

      // Keyboard protocols.
      {"keyboard flags", "\033[>1u\033[<u\033[<2u\033[=5;1u\033[?u", ""},
      {"modified and formatted keys", "\033[>4;2m\033[>4n\033[>4;1f\033[?4m", ""},

      // Requests for reports.
      {"device attributes", "\033[c\033[0c\033[>c\033[>0c\033[=c\033Z", ""},
      {"device status", "\033[5n\033[6n\033[?6n\033[?996n", ""},
      {"mode requests", "\033[?2004$p\033[4$p", ""},
      {"the version, not the cursor shape", "\033[>q\033[2 q", "\033[2 q"},
      {"window operations", "\033[14t\033[18t\033[8;50;100t\033[3;0;0t\033[>3t\033[22;0;1t", ""},
      {"settings and capabilities", "\033P$qm\033\\\033P+q544e\033\\\033P+p544e\033\\", ""},
      {"state reports", "\033[1$w\033[1$u\033[&u\033[1;1;1;1;2;2*y\033[x\033[1x\033[1;1'z", ""},
      {"colour queries", "\033]4;1;?\a\033]10;?\033\\\033]11;?\a\033]12;?\033\\\033]17;?\a", ""},
      {"the clipboard asked", "\033]52;c;?\a\033]52;p;?\033\\", ""},
      {"the font and the allowed operations", "\033]50;?\a\033]60\a\033]61\033\\", ""},
      {"reports of another terminal", "\033]1337;ReportCellSize\a\033]5522;type=read\a", ""},
      {"graphics attributes, media copy, secure reset",
       "\033[?1;1S\033[5i\033[?5i\033[4i\033[#R\033[1;1;1;1#|\033[1+p", ""},
      {"queries of other terminals' colours, pointer, notifications",
       "\033]21;foreground=?;background=red\a\033]22;?__current__\a\033]99;i=1:p=?;\a",
       "\033]21;background=red\a"},
      {"file transfers and uploads", "\033]5113;ac=send\a\033]1337;RequestUpload=format=tgz\a", ""},
      {"an inline image passes", "\033]1337;File=name=eA==:AAAA\a",
       "\033]1337;File=name=eA==:AAAA\a"},
      {"a query among colours set", "\033]4;1;red;2;?;3;blue\a", "\033]4;1;red;3;blue\a"},
      {"a query among dynamic colours", "\033]10;?;blue\033\\\033]18;?;red;?\a",
       "\033]11;blue\033\\\033]19;red\a"},
      {"a colour query's ST goes with it", "\033]11;?\033\\X", "X"},
      {"a graphics command that answers", "\033_Gi=1,a=q;AAAA\033\\\033_Ga=T;AAAA\033\\", ""},
      {"8-bit replies and ISO 2022", "\033 G\033%@", ""},
      {"conformance level, locator, screen size", "\033[62;1\"p\033[1'{\033[50*|\033[132$|", ""},
      {"user-defined keys", "\033P0;1|17/ab\033\\", ""},
      {"strings for a terminal outside", "\033Ptmux;x\033\\\033P@kitty-cmd{}\033\\", ""},

      // Controls carried out inside a sequence go ahead of it.
      {"a control inside a query", "\033[6\nn", "\n"},
      {"a control inside a mode list", "\033[?1006\r;1000h", "\r\033[?1000h"},
      {"a control inside an escape",
       "\033\nZ\033\x08"
       "c",
       "\n\x08\033c", true},
      {"a control inside a passing sequence", "\033[1\b;31m", "\b\033[1;31m"},
      {"a dropped sequence after a string's ESC", "\033]0;t\033Z\033]4;1;red\033[\xc3\xa9;?\a",
       "\033]0;t\033\\\033]4;1;red\033\\\xc3\xa9;?\a"},
      {"a control after a string's ESC", "\033]0;t\033\n\\\033]4;1;red\033[\r1m",
       "\033]0;t\033\\\n\033\\\033]4;1;red\033\\\r\033[1m"},

      // Cut short, ill-formed, too long.
      {"a cancel", "\033[6\x18n\033]52;c;\x1a?\a", "\x18n\x1a?\a"},
      {"an ESC", "\033[6\033[1m\033]11;\033[2m", "\033[1m\033]11;\033[2m"},
      {"a character inside", "\033[?1006\xc3\xa9l\033(\xc3\xa9", "\xc3\xa9l\xc3\xa9"},
      {"an opener after an intermediate", "\033 [?1006l", "?1006l"},
      {"C1 controls as characters", "a\xc2\x9b?1006lb\xc2\x9a\033]0;t\xc2\x9c!\a",
       "a?1006lb\033]0;t!\a"},
      {"a lone lead no drop joins to a byte after", "\xc2\xc2\x9c\x9b \xc2\033Z\x9b",
       "\xef\xbf\xbd\x9b \xef\xbf\xbd\x9b"},
      {"a control sequence too long", "\033[" + Repeat('1', 2000) + "\n5mx", "\nx"},
      {"an escape too long", "\033" + Repeat(' ', 2000) + "Zx", Repeat(' ', 976) + "Zx"},
      {"a query too long to judge", "\033]4;1;" + big + "\ax", "x"},
      {"a DCS head too long", "\033P" + Repeat('1', 2000) + "q" + "ab\033\\x", "x"},

      // Resets.
      {"a full reset", "a\033cb", "a\033cb", true},
      {"a soft reset", "\033[!p", "\033[!p", true},
  };
}

// The caller owns the filter, so it can ask for the reset afterwards. Nothing is flushed at the
// end: bytes the filter still holds for an unfinished sequence are missing from the result, so an
// input must end outside any sequence to be compared whole.
std::string Filter(PassFilter& filter, const std::vector<std::string_view>& chunks) {
  std::string out;
  // feed() appends to out, so the result is the output of the chunks in their order.
  for (const std::string_view chunk : chunks) filter.feed(chunk, out);
  return out;
}

// It holds no filter of its own, because the test of the cuts needs a new one for each cut.
class PassFilterCase : public testing::TestWithParam<Case> {};

TEST_P(PassFilterCase, GivesTheTerminalWhatItShouldHave) {
  const Case& c = GetParam();
  SCOPED_TRACE(c.what);
  PassFilter filter;
  EXPECT_EQ(Filter(filter, {c.input}), c.output);
  EXPECT_EQ(filter.takeReset(), c.reset);
  // Taking the reset also clears it, so the second answer is false even for a row that resets.
  EXPECT_FALSE(filter.takeReset());
}

TEST_P(PassFilterCase, GivesTheSameHoweverTheInputIsCut) {
  const Case& c = GetParam();
  SCOPED_TRACE(c.what);
  const std::string_view input = c.input;
  // Every cut of the shorter inputs, a few hundred of the long ones.
  const size_t step = std::max<size_t>(1, input.size() / 256);
  // The end is included, so the first cut leaves the first chunk empty and a cut at the full size
  // leaves the second empty. Inputs under 512 bytes have a step of 1. One of 2006 bytes has a step
  // of 7, which makes 287 cuts, from 0 to 2002.
  for (size_t at = 0; at <= input.size(); at += step) {
    // A new filter for each cut keeps state left by one cut from hiding or causing a failure at
    // the next.
    PassFilter filter;
    // ASSERT ends the test at the first bad cut, so one fault does not print hundreds of failures.
    ASSERT_EQ(Filter(filter, {input.substr(0, at), input.substr(at)}), c.output) << "cut at " << at;
    EXPECT_EQ(filter.takeReset(), c.reset);
  }
  // The rows of 100000 bytes stop here; those of about 2000 go on.
  if (input.size() > 4096) return;
  std::vector<std::string_view> bytes;
  // These are views into the row's input, one byte long each, so every sequence and every UTF-8
  // character is split at all its places at once.
  for (size_t at = 0; at < input.size(); ++at) bytes.push_back(input.substr(at, 1));
  PassFilter filter;
  EXPECT_EQ(Filter(filter, bytes), c.output) << "a byte at a time";
}

// Each row runs through both tests above. The tests are numbered by the row's place in the table,
// so a row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, PassFilterCase, testing::ValuesIn(Cases()));

// All rows run through one filter, so a row that ended inside a sequence would take in the start
// of the next and spoil both.
TEST(PassFilter, EachSequenceEndsWhereTheNextBegins) {
  std::string input, output;
  for (const Case& c : Cases()) {
    input += c.input;
    output += c.output;
  }
  PassFilter filter;
  std::string out;
  // The chunks take no notice of where rows end: one may hold many short rows, and a row of 100000
  // bytes spans more than twenty.
  for (size_t at = 0; at < input.size(); at += 4093)
    filter.feed(std::string_view(input).substr(at, 4093), out);
  EXPECT_EQ(out, output);
  // Several rows reset the terminal, but the filter keeps just the fact that a reset came, so one
  // take clears them all.
  EXPECT_TRUE(filter.takeReset());
  EXPECT_FALSE(filter.takeReset());
}

TEST(PassFilter, HoldsAnUnfinishedSequenceAndSaysResetOnceItEnds) {
  PassFilter filter;
  std::string out;
  // The text before the sequence comes out at once; the sequence waits, here cut inside the number
  // 1006.
  filter.feed("ab\033[?100", out);
  filter.feed("6;25", out);
  // An empty chunk must neither release nor end what is held.
  filter.feed(std::string_view(), out);
  EXPECT_EQ(out, "ab");
  // The h ends the list: 1006 is taken out and 25 stays. The lone lead byte is held, as the next
  // byte decides whether it begins a C1 control, which is dropped, or a character, which passes.
  filter.feed("hc\xc2", out);
  EXPECT_EQ(out, "ab\033[?25hc");
  // C2 A0 is the no-break space, just past the C1 controls, so it passes. The ESC after it is held
  // in turn.
  filter.feed("\xa0\033", out);
  EXPECT_EQ(out, "ab\033[?25hc\xc2\xa0");
  // An ESC alone is no reset yet; the c that follows makes it one.
  EXPECT_FALSE(filter.takeReset());
  filter.feed("c", out);
  EXPECT_EQ(out, "ab\033[?25hc\xc2\xa0\033c");
  EXPECT_TRUE(filter.takeReset());
  EXPECT_FALSE(filter.takeReset());
}

}  // namespace
}  // namespace bridge
