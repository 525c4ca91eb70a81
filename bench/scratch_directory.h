#pragma once
// A fresh temporary directory holding a number of empty files, as a user's
// directory would be: not changed in the last moments. Removed with the object.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace bench {

class ScratchDirectory {
 public:
  // `files` empty files named file0.dat, file1.dat, ...
  explicit ScratchDirectory(int files) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tallypop-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    for (int i = 0; i < files; ++i) std::ofstream(path_ / ("file" + std::to_string(i) + ".dat"));
    settle();
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Puts the directory's time an hour back, after files were added to it.
  void settle() const {
    std::filesystem::last_write_time(
        path_, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace bench
