// Keys pressed on the calculator reach the tape rows, the history and the
// log file through the step logger.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/handle_key.h"
#include "lifecycle/log_fixture.h"
#include "support/temp_dir.h"

namespace lifecycle_test {
namespace {

// Each test feeds key codes to the engine through Press, which turns them into cursor positions,
// and then compares what the logger left in video memory, in HistoryLog or on drive C.
class LoggedKeys : public LogFixture {
 protected:
  LoggedKeys() : LogFixture(Config()) { dev.screen().SetVideoSegment(devices::COLOUR_SEGMENT); }
  // Runs before the base class is built, so it can touch only static members such as dir.
  static pc::MachineConfig Config() {
    // One directory per test: ctest runs the tests of this suite in parallel.
    dir = support::FreshTestDirectory("tallypop_logged_keys_");
    pc::MachineConfig config;
    config.driveC = dir.string();
    config.dataDir = dir.string();
    return config;
  }
  // The first KeyMap cell holding the code, row by row, becomes the cursor position. An unknown
  // code ends this call only; the test body continues.
  void Press(std::initializer_list<int> codes) {
    for (int code : codes) {
      bool found = false;
      for (int row = engine::KEYMAP_FIRST_ROW; row <= engine::KEYMAP_LAST_ROW && !found; ++row)
        for (int col = engine::KEYMAP_FIRST_COL; col <= engine::KEYMAP_LAST_COL && !found; ++col)
          if (s.KeyMap[row][col] == code) {
            s.CursorRow = int16_t(row);
            s.CursorCol = int16_t(col);
            found = true;
          }
      ASSERT_TRUE(found) << code;
      s.KeyCode = 0;
      engine::HandleKey(calc);
    }
  }
  std::vector<std::string> HistoryLines() {
    std::vector<std::string> lines;
    for (int k = 1; k <= s.HistoryCount; ++k) lines.push_back(History(k));
    return lines;
  }
  static inline std::filesystem::path dir;
};

constexpr int CLEAR = 5, PLUS = 35, EQUALS = 40, FIVE = 33, THREE = 39, FILE_LOG = 48;

// The first plus logs 5 with a blank operator, the second logs 3, and equals logs the total 5 + 3
// = 8; the oldest step has left the two rows.
TEST_F(LoggedKeys, TheTapeRowsShowTheLastTwoSteps) {
  Press({FIVE, PLUS, THREE, PLUS, EQUALS});
  EXPECT_EQ(Row(6), Padded("<+>3"));
  EXPECT_EQ(Row(7), Padded("<+>8"));
  EXPECT_EQ(HistoryLines(),
            (std::vector<std::string>{Padded("   5"), Padded("<+>3"), Padded("<+>8")}));
}

TEST_F(LoggedKeys, ARepeatedClearEntryStaysOnTheTapeOnly) {
  Press({FIVE, CLEAR});
  // Taken between the two clears: the second adds two tape rows but one history entry.
  const int16_t count = s.HistoryCount;
  EXPECT_EQ(Row(7), Padded("   Clear Entry"));
  Press({CLEAR});  // logs the "Clear Entry" still shown, then "CLear all"
  EXPECT_EQ(Row(6), Padded("   Clear Entry"));
  EXPECT_EQ(Row(7), Padded("   CLear all"));
  EXPECT_EQ(s.HistoryCount, count + 1);
  EXPECT_EQ(History(s.HistoryCount), Padded("   CLear all"));
}

TEST_F(LoggedKeys, SwitchingFileLoggingOnCreatesTheLogFile) {
  Press({FILE_LOG});
  EXPECT_EQ(Row(4, 55, 5), "File ");
  Press({FIVE, PLUS});
  // Closing must precede reading, since the expected bytes end with the 0x1A end-of-file mark.
  log.CloseLogFile(s);
  std::ifstream in(dir / "TALLYPOP.FIL", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(bytes, Padded("   5") + "\r\n\x1A");
}

}  // namespace
}  // namespace lifecycle_test
