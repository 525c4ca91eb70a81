#pragma once
// The line that tells the user, once the terminal is theirs again, which start-up
// file stopped the program and why: the screen only has room for the error number.

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/dos/dos.h"

namespace lifecycle {

// `name` is the file's DOS name, `source` where reading it led on the host, `status`
// the code ReportStartFileError shows (258 not found, 261 not a regular file, a store
// error, another DOS error) and `rule` the words of JudgeScreenImage for a store
// error. E.g. "/home/u/CALCSCRN.CLR is 100 bytes where this screen image needs at
// least 11210".
std::string StartFileProblem(std::string_view name, const pc::HostFileSource& source,
                             int16_t status, std::string_view rule);

}  // namespace lifecycle
