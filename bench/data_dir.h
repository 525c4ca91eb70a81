#pragma once
// The shipped screen images for the benchmarks: $TALLYPOP_DATA_DIR, or the
// build's data folder beside the folder of the benchmark.

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string DataDir() {
  if (const char* env = std::getenv("TALLYPOP_DATA_DIR")) return env;
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "data")
      .string();
}
