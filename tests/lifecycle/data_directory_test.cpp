// The data directory of a build tree, an installed copy and an explicit setting.

#include "lifecycle/data_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/temp_dir.h"

namespace lifecycle_test {
namespace {

namespace fs = std::filesystem;

// A prefix holding bin/tallypop; the folders each case asks for are made inside it.
struct Layout {
  support::TempDir root;
  fs::path Make(const fs::path& relative) {
    fs::create_directories(root.path() / relative);
    return root.path() / relative;
  }
  fs::path Executable() {
    Make("bin");
    const fs::path exe = root.path() / "bin" / "tallypop";
    std::ofstream(exe).put('\x7f');
    return exe;
  }
};

TEST(DataDirectory, EachLayoutFindsItsOwnFolder) {
  struct Case {
    const char* name;
    std::vector<const char*> folders;  // made under the prefix
    const char* expected;              // relative to the prefix; "" for none
  };
  const std::vector<Case> cases = {
      {"build tree", {"bin/data"}, "bin/data"},
      {"installed", {"share/tallypop"}, "share/tallypop"},
      {"build tree wins over installed", {"bin/data", "share/tallypop"}, "bin/data"},
      {"nothing shipped", {}, ""},
      {"a share folder of another program", {"share/other"}, ""},
  };
  for (const Case& c : cases) {
    Layout layout;
    const fs::path exe = layout.Executable();
    for (const char* folder : c.folders) layout.Make(folder);
    const fs::path found = lifecycle::FindDataDir(nullptr, exe);
    if (*c.expected == '\0')
      EXPECT_TRUE(found.empty()) << c.name << ": " << found;
    else
      EXPECT_EQ(found, layout.root.path() / c.expected) << c.name;
  }
}

TEST(DataDirectory, AFileNamedLikeTheFolderIsNoFolder) {
  Layout layout;
  const fs::path exe = layout.Executable();
  std::ofstream(layout.root.path() / "bin" / "data") << "not a folder";
  layout.Make("share/tallypop");
  EXPECT_EQ(lifecycle::FindDataDir(nullptr, exe), layout.root.path() / "share/tallypop");
}

TEST(DataDirectory, TheEnvironmentWinsUnlessEmpty) {
  Layout layout;
  const fs::path exe = layout.Executable();
  layout.Make("bin/data");
  // Taken as given, even when it does not exist: the files are then reported missing.
  EXPECT_EQ(lifecycle::FindDataDir("/nowhere/tallypop", exe), fs::path("/nowhere/tallypop"));
  EXPECT_EQ(lifecycle::FindDataDir("", exe), layout.root.path() / "bin/data");
}

TEST(DataDirectory, UnknownExecutableLeavesOnlyTheCurrentDirectory) {
  EXPECT_TRUE(lifecycle::FindDataDir(nullptr, {}).empty());
  EXPECT_EQ(lifecycle::FindDataDir("/data", {}), fs::path("/data"));
}

TEST(DataDirectory, OwnExecutableIsThisTestProgram) {
  const fs::path exe = lifecycle::OwnExecutable();
  ASSERT_FALSE(exe.empty());
  EXPECT_TRUE(fs::is_regular_file(exe));
  EXPECT_EQ(exe.filename(), "test_lifecycle");
}

}  // namespace
}  // namespace lifecycle_test
