// The file that keeps the calculator's state on the host: where it lives, that
// it is private, that only a regular file is read, and that copies saving at
// once never leave a mixed or partial file: the last save wins.

#include "host/kept_state_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(StateDirectory, FollowsXdgStateHomeElseHome) {
  struct Case {
    const char *xdg, *home, *expected;
  };
  const Case cases[] = {
      {"/x/state", "/home/u", "/x/state/tallypop"},
      {nullptr, "/home/u", "/home/u/.local/state/tallypop"},
      {"", "/home/u", "/home/u/.local/state/tallypop"},
      {"relative/state", "/home/u", "/home/u/.local/state/tallypop"},  // to be ignored
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::StateDirectory(c.xdg, c.home), fs::path(c.expected))
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

TEST(KeptStateFile, SavesPrivatelyAndLoadsWhatWasSaved) {
  support::TempDir temp;
  const fs::path dir = temp.path() / "state" / "tallypop";
  const host::KeptStateFile file(dir);
  std::string problem;
  EXPECT_TRUE(file.Load(problem).empty());
  EXPECT_EQ(problem, "") << "no file yet is no problem";

  const std::vector<uint8_t> bytes = {1, 2, 3, 0, 255};
  ::umask(0);  // however permissive the user's mask
  ASSERT_TRUE(file.Save(bytes, problem)) << problem;
  ::umask(022);
  EXPECT_EQ(ModeOf(file.path()), 0600u);
  EXPECT_EQ(ModeOf(dir), 0700u);
  EXPECT_EQ(ModeOf(temp.path() / "state"), 0700u);
  EXPECT_EQ(file.Load(problem), bytes);
  EXPECT_EQ(problem, "");

  const std::vector<uint8_t> later(5000, 7);
  ASSERT_TRUE(file.Save(later, problem)) << problem;
  EXPECT_EQ(file.Load(problem), later) << "the later save wins";
  // Nothing but the file and its lock is left in the folder.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"calculator.lock", "calculator.state"}));
}

TEST(KeptStateFile, ReadsOnlyARegularFileAndNeverWaitsOnOne) {
  support::TempDir temp;
  const host::KeptStateFile file(temp.path());
  const fs::path target = temp.path() / "elsewhere";
  struct Case {
    const char* what;
    void (*make)(const fs::path& at, const fs::path& target);
    const char* problem;
  };
  const Case cases[] = {
      {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); },
       "is not a regular file"},
      {"a FIFO",
       [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
       "is not a regular file"},
      {"a symbolic link",
       [](const fs::path& at, const fs::path& to) {
         std::FILE* f = std::fopen(to.c_str(), "w");
         std::fputs("state", f);
         std::fclose(f);
         fs::create_symlink(to, at);
       },
       "is a symbolic link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(file.path());
    c.make(file.path(), target);
    std::string problem;
    EXPECT_TRUE(file.Load(problem).empty());
    EXPECT_EQ(problem, c.problem);
  }
  // A save replaces the link itself, never the file it points at.
  std::string problem;
  ASSERT_TRUE(file.Save(std::vector<uint8_t>{9}, problem)) << problem;
  EXPECT_EQ(fs::file_size(target), 5u);
  EXPECT_FALSE(fs::is_symlink(file.path()));
}

TEST(KeptStateFile, ASaveWaitsForTheLockOfAnotherCopy) {
  support::TempDir temp;
  const host::KeptStateFile file(temp.path());
  std::string problem;
  ASSERT_TRUE(file.Save(std::vector<uint8_t>{1}, problem));
  const int held = ::open((temp.path() / "calculator.lock").c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  std::thread release([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::flock(held, LOCK_UN);
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(file.Save(std::vector<uint8_t>{2}, problem)) << problem;
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
  release.join();
  ::close(held);
  EXPECT_EQ(file.Load(problem), std::vector<uint8_t>{2});
}

// Copies that save at once, as two pop-ups ending together, while others read:
// every read is one whole save, never a mix or a part of one.
TEST(KeptStateFile, CopiesSavingAtOnceNeverMixTheirFiles) {
  support::TempDir temp;
  const fs::path dir = temp.path() / "tallypop";
  constexpr int WRITERS = 4, SAVES = 40;
  constexpr size_t SIZE = 64 * 1024;
  std::atomic<bool> writing{true};
  std::atomic<int> mixed{0}, reads{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < WRITERS; ++w)
    threads.emplace_back([&, w] {
      const host::KeptStateFile file(dir);  // each with descriptors of its own
      std::string problem;
      for (int n = 0; n < SAVES; ++n)
        if (!file.Save(std::vector<uint8_t>(SIZE, uint8_t(w * SAVES + n)), problem))
          ADD_FAILURE() << problem;
    });
  std::thread reader([&] {
    const host::KeptStateFile file(dir);
    while (writing) {
      std::string problem;
      const std::vector<uint8_t> bytes = file.Load(problem);
      if (bytes.empty()) continue;
      ++reads;
      if (bytes.size() != SIZE || std::count(bytes.begin(), bytes.end(), bytes[0]) != long(SIZE))
        ++mixed;
    }
  });
  for (std::thread& t : threads) t.join();
  writing = false;
  reader.join();
  EXPECT_EQ(mixed, 0);
  EXPECT_GT(reads, 0);
  std::string problem;
  EXPECT_EQ(host::KeptStateFile(dir).Load(problem).size(), SIZE);
}

}  // namespace
