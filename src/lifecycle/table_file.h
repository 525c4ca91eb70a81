#pragma once

#include <cstdint>
#include <string_view>

#include "devices/file_services.h"
#include "engine/calc_state.h"

namespace lifecycle {

// Reads the table file (ProgramName + ".TBL") into TableRecords(1 .. TableCount): at
// most 512 lines, each cut or blank-filled to 29 characters. Loading stops at the end of
// the file, at a 1Ah byte, at a line longer than 510 characters or at any error, keeping
// the lines read before; a missing file gives TableCount 0. The file is closed. A file
// in UTF-8 with characters beyond ASCII is shown in code page 437 (Utf8ToCp437); any
// other is used byte for byte. Returns the status that ended the loading (11 at the end
// of the file; 0 after 512 lines).
int16_t LoadTable(devices::FileServices& files, std::string_view ProgramName, engine::CalcState& s);

}  // namespace lifecycle
