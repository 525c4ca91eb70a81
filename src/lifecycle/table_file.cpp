#include "lifecycle/table_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "devices/device_status.h"
#include "lifecycle/table_text.h"

namespace lifecycle {
namespace {

constexpr int READ_BUFFER_BYTES = 512;
// The longest line the reader's buffer holds with its CR LF.
constexpr int LONGEST_LINE = READ_BUFFER_BYTES - 2;

}  // namespace

int16_t LoadTable(devices::FileServices& files, std::string_view ProgramName,
                  engine::CalcState& s) {
  std::string name = std::string(ProgramName) + ".TBL";
  name.push_back('\0');
  std::string buffer(READ_BUFFER_BYTES, ' ');
  std::vector<std::string> lines;
  int16_t status = 0;
  while (lines.size() < size_t(engine::TABLE_MAX)) {
    int16_t length = 0;
    files.ReadLine(name, buffer, length, status);
    // A last line without CR LF arrives with the call after the one that found no line
    // end; a line too long for the buffer finds none on the second call either.
    if (status == devices::STATUS_NO_LINE_END) files.ReadLine(name, buffer, length, status);
    if (status != 0) break;
    // A last line without CR LF fits one character more than a line with it; it is
    // still too long.
    if (length > LONGEST_LINE) {
      status = devices::STATUS_NO_LINE_END;
      break;
    }
    lines.push_back(buffer.substr(0, size_t(std::max<int16_t>(length, 0))));
  }
  files.CloseLineInput();

  // A file in UTF-8 is shown in code page 437; any other file is one already.
  const bool utf8 = IsUtf8BeyondAscii(lines);
  s.TableCount = 0;
  for (const std::string& line : lines) {
    const std::string text = utf8 ? Utf8ToCp437(line) : line;
    engine::Line29& record = s.TableRecords[s.TableCount + 1];
    record.fill(' ');
    std::copy_n(text.begin(), std::min<size_t>(text.size(), engine::LINE_WIDTH), record.begin());
    ++s.TableCount;
  }
  return status;
}

}  // namespace lifecycle
