#pragma once
// Where the shipped screen images and sample table are found when the current
// directory lacks them: $TALLYPOP_DATA_DIR when set, else the data folder beside
// the executable (a build tree), else ../share/tallypop relative to it (an
// installed copy, wherever its prefix is).

#include <filesystem>

namespace lifecycle {

// `fromEnvironment` is the value of TALLYPOP_DATA_DIR (null or empty when unset),
// `executable` the program's own path (empty when unknown). Returns an empty path
// when no candidate directory exists: then only the current directory is read.
std::filesystem::path FindDataDir(const char* fromEnvironment,
                                  const std::filesystem::path& executable);

// The running program's path, from /proc/self/exe; empty when it cannot be read.
std::filesystem::path OwnExecutable();

}  // namespace lifecycle
