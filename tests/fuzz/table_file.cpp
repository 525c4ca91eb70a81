// The table file loader against a model of its rules: the data ends at the first
// 1Ah byte; lines end with CR LF; a line whose CR LF does not fit in the reader's 512
// bytes ends the loading, as does the 512th line, and so does a last line without CR
// LF longer than 510. A table in UTF-8 is turned into code page 437 by its own
// converter; each record is the line cut or blank-filled to 29 characters.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calc_state.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_pc.h"
#include "lifecycle/table_file.h"
#include "lifecycle/table_text.h"

namespace {

constexpr size_t READER_BYTES = 512;

std::vector<std::string> Model(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> lines;
  size_t at = 0;
  while (lines.size() < static_cast<size_t>(engine::TABLE_MAX) && at < bytes.size()) {
    const std::string_view rest = bytes.substr(at);
    const size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) {
      if (rest.size() + 2 <= READER_BYTES) lines.emplace_back(rest);
      break;
    }
    if (end + 2 > READER_BYTES) break;
    lines.emplace_back(rest.substr(0, end));
    at += end + 2;
  }
  const bool utf8 = lifecycle::IsUtf8BeyondAscii(lines);
  for (std::string& line : lines) {
    if (utf8) line = lifecycle::Utf8ToCp437(line);
    line.resize(engine::LINE_WIDTH, ' ');
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzPc machine("table");
  static auto state = std::make_unique<engine::CalcState>();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  machine.writeFile("TALLYPOP.TBL", bytes);
  engine::InitCalcState(*state);
  lifecycle::LoadTable(machine.dev.files(), "TALLYPOP", *state);
  const std::vector<std::string> expected = Model(bytes);
  FUZZ_CHECK_TEXT(
      state->TableCount == static_cast<int>(expected.size()),
      std::to_string(state->TableCount) + " lines, expected " + std::to_string(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    const engine::Line29& record = state->TableRecords[i + 1];
    FUZZ_CHECK_TEXT(std::memcmp(record.data(), expected[i].data(), engine::LINE_WIDTH) == 0,
                    "line " + std::to_string(i + 1));
  }
  FUZZ_CHECK(machine.dev.files().lineInputHandle() == 0);
  return 0;
}
