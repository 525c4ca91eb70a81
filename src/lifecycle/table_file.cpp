#include "lifecycle/table_file.h"

#include <algorithm>
#include <string>

#include "devices/device_status.h"

namespace lifecycle {
namespace {

constexpr int READ_BUFFER_BYTES = 512;

}  // namespace

int16_t LoadTable(devices::FileServices& files, std::string_view ProgramName,
                  engine::CalcState& s) {
  std::string name = std::string(ProgramName) + ".TBL";
  name.push_back('\0');
  std::string buffer(READ_BUFFER_BYTES, ' ');
  s.TableCount = 0;
  int16_t status = 0;
  for (int i = 1; i <= engine::TABLE_MAX; ++i) {
    int16_t length = 0;
    files.ReadLine(name, buffer, length, status);
    // A last line without CR LF arrives with the call after the one that found no line
    // end; a line too long for the buffer finds none on the second call either.
    if (status == devices::STATUS_NO_LINE_END) files.ReadLine(name, buffer, length, status);
    if (status != 0) break;
    const auto used = static_cast<size_t>(std::clamp<int>(length, 0, engine::LINE_WIDTH));
    engine::Line29& record = s.TableRecords[i];
    record.fill(' ');
    std::copy_n(buffer.begin(), used, record.begin());
    s.TableCount = static_cast<int16_t>(i);
  }
  files.CloseLineInput();
  return status;
}

}  // namespace lifecycle
