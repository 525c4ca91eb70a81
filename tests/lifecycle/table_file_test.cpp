/*
 * Tests how LoadTable turns TALLYPOP.TBL into the fixed-width records and the line count of
 * CalcState. The fixture writes the bytes of a case into a fresh directory that serves as drive C,
 * loads them through the file device, and compares TableRecords and TableCount. State and
 * directory last for a whole test, so a second WriteTable and Load must fully replace the first
 * result. The shipped table is loaded separately, from the data directory.
 */
#include "lifecycle/table_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "devices/device_fixture.h"

namespace lifecycle {
namespace {

// The first line of the table is record 1, not 0.
std::string Record(const engine::CalcState& s, int i) {
  return std::string(s.TableRecords[i].begin(), s.TableRecords[i].end());
}

// resize cuts as well as pads, so an expected text longer than LINE_WIDTH would be shortened
// without notice.
std::string Padded(std::string text) {
  text.resize(engine::LINE_WIDTH, ' ');
  return text;
}

// dir_ has to be declared before pc_: members are initialised in order of declaration, and
// Config(dir_) reads the path.
class TableFileTest : public testing::Test {
 protected:
  TableFileTest() : dir_(devices_test::FreshDirectory()), pc_(Config(dir_)) {
    engine::InitCalcState(*state_);
  }

  static pc::MachineConfig Config(const std::string& dir) {
    pc::MachineConfig config = devices_test::Config();
    config.driveC = dir;
    return config;
  }

  void WriteTable(const std::string& bytes) {
    // Binary mode keeps CR LF and 1Ah as given. The temporary stream closes at the end of the
    // statement, so the bytes are on disk before Load runs.
    std::ofstream(dir_ + "/TALLYPOP.TBL", std::ios::binary) << bytes;
  }

  int16_t Load() { return LoadTable(pc_.dev.files(), "TALLYPOP", *state_); }

  std::string dir_;
  devices_test::DevicePc pc_;
  std::unique_ptr<engine::CalcState> state_ = std::make_unique<engine::CalcState>();
};

// The cases fix where reading stops. 1Ah ends the text wherever it stands, and a line of 511
// characters or more ends the load, dropping itself and what follows: "one", 600 x's and "two"
// count as 1. A last line of 510 characters still counts.
TEST_F(TableFileTest, LinesAreLoadedCutAndFilledTo29Characters) {
  struct Case {
    const char* name;
    std::string bytes;
    int count;
  } cases[] = {
      {"three lines, the last without CR LF", "one\r\ntwo\r\nthree", 3},
      {"one line without CR LF", "only", 1},
      {"an empty line", "a\r\n\r\nb\r\n", 3},
      {"first byte 1Ah",
       "\x1A"
       "one\r\ntwo\r\n",
       0},
      {"data behind 1Ah",
       "one\r\n\x1A"
       "two\r\n",
       1},
      {"empty file", "", 0},
      {"a line too long for the reader", "one\r\n" + std::string(600, 'x') + "\r\ntwo\r\n", 1},
      {"a last line of 510 characters", "one\r\n" + std::string(510, 'x'), 2},
      {"a last line of 511 characters", "one\r\n" + std::string(511, 'x'), 1},
      {"a last line of 511 characters before 1Ah", "one\r\n" + std::string(511, 'x') + "\x1A", 1},
      {"a line of 511 characters", "one\r\n" + std::string(511, 'x') + "\r\ntwo\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTable(c.bytes);
    Load();
    EXPECT_EQ(state_->TableCount, c.count);
    // The handle must be released on the early stops too, not just at the end of the file.
    EXPECT_EQ(pc_.dev.files().lineInputHandle(), 0);
  }
  WriteTable("one\r\ntwo\r\nthree");
  Load();
  EXPECT_EQ(Record(*state_, 1), Padded("one"));
  EXPECT_EQ(Record(*state_, 3), Padded("three"));
}

TEST_F(TableFileTest, ALongLineKeepsItsFirst29Characters) {
  const std::string forty = "Speed of light c  299792458 m/s..........";
  // The cut falls right after the "m" of "m/s", the 29th character; the rest of the line must not
  // spill into record 2.
  WriteTable(forty.substr(0, 40) + "\r\nshort\r\n");
  Load();
  ASSERT_EQ(state_->TableCount, 2);
  EXPECT_EQ(Record(*state_, 1), forty.substr(0, 29));
  EXPECT_EQ(Record(*state_, 2), "short" + std::string(24, ' '));
}

TEST_F(TableFileTest, AtMost512LinesAndTheFileIsClosed) {
  std::string bytes;
  // With 600 lines the first 512 are kept and the last 88 dropped.
  for (int i = 1; i <= 600; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  WriteTable(bytes);
  Load();
  EXPECT_EQ(state_->TableCount, 512);
  EXPECT_EQ(Record(*state_, 512), Padded("line 512"));
  EXPECT_EQ(pc_.dev.files().lineInputHandle(), 0);
}

TEST_F(TableFileTest, AMissingFileGivesAnEmptyTable) {
  // A count left from before shows that the failed load itself sets it to zero.
  state_->TableCount = 7;
  EXPECT_EQ(Load(), devices::STATUS_FILE_NOT_FOUND);
  EXPECT_EQ(state_->TableCount, 0);
}

// A table saved by an editor of today, in UTF-8, shows its characters in code page
// 437: as themselves where the code page has them, else by their nearest spelling.
TEST_F(TableFileTest, AUtf8TableIsShownInCodePage437) {
  // The last case is 31 characters but 62 bytes, so the cut to 29 has to come after the
  // conversion. The split literal in the "Łódź" case keeps the d from being read as a further hex
  // digit.
  const struct {
    const char* line;
    std::string record;
  } cases[] = {
      {"Café", "Caf\x82"},
      {"naïve Ω ½ ☺", "na\x8Bve \xEA \xAB \x01"},
      {"“quoted” – 5 €", "\"quoted\" - 5 EUR"},
      {"Łódź ő",
       "L\xA2"
       "dz o"},
      {"Ж", "?"},
      {"ééééééééééééééééééééééééééééééé", std::string(29, '\x82')},  // 31 characters
  };
  std::string bytes = "\xEF\xBB\xBF";  // a byte-order mark is no character of the table
  for (const auto& c : cases) bytes += std::string(c.line) + "\r\n";
  WriteTable(bytes);
  Load();
  ASSERT_EQ(state_->TableCount, int(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Record(*state_, int(i + 1)), Padded(cases[i].record)) << cases[i].line;
}

// A DOS file is code page 437 already: its bytes stay as they are, even where one line
// would read as UTF-8.
TEST_F(TableFileTest, ADosTableKeepsItsBytes) {
  // C3h A9h would be é in UTF-8, but the lone 82h bytes are not valid there, so the file is taken
  // as code page 437.
  WriteTable("Caf\x82\r\n\xC3\xA9t\x82\r\n");
  Load();
  ASSERT_EQ(state_->TableCount, 2);
  EXPECT_EQ(Record(*state_, 1), Padded("Caf\x82"));
  EXPECT_EQ(Record(*state_, 2), Padded("\xC3\xA9t\x82"));
  // Here the first line is valid UTF-8 and the byte that rules it out comes two lines later: the
  // decision is made for the whole file, not line by line.
  WriteTable("\xC3\xA9\r\nplain\r\n\x82\r\n");
  Load();
  EXPECT_EQ(Record(*state_, 1), Padded("\xC3\xA9"));
}

// The shipped table loads whole: CR LF line ends, no line over 29 characters.
TEST(ShippedTable, EveryLineLoads) {
  const std::string path = std::string(TALLYPOP_SOURCE_DIR) + "/data/TALLYPOP.TBL";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int lines = 0;
  size_t start = 0;
  // start moves past each CR LF and stays put when none is left, so it equals the file size only
  // if nothing follows the last pair.
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    EXPECT_LE(end - start, 29u) << bytes.substr(start, end - start);
    ++lines;
  }
  EXPECT_EQ(start, bytes.size()) << "the last line ends with CR LF";
  // As many LFs as CR LF pairs means that no LF stands alone.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), lines) << "a bare LF";

  auto s = std::make_unique<engine::CalcState>();
  engine::InitCalcState(*s);
  pc::MachineConfig config = devices_test::Config();
  config.driveC = devices_test::FreshDirectory();
  config.dataDir = std::string(TALLYPOP_SOURCE_DIR) + "/data";
  devices_test::DevicePc shipped(config);
  LoadTable(shipped.dev.files(), "TALLYPOP", *s);
  EXPECT_EQ(s->TableCount, lines);
  // An empty file would satisfy the comparisons above; this does not let it pass.
  EXPECT_GT(lines, 20);
}

}  // namespace
}  // namespace lifecycle
