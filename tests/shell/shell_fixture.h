#pragma once
// A test machine with the machine's programs registered, drive C: in a fresh
// directory, and the command interpreter booted: type a line, let the machine
// run until it waits again, read the screen.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "pc/dos/dos.h"
#include "shell/command_interpreter.h"
#include "shell/machine_programs.h"
#include "support/temp_dir.h"
#include "support/test_pc.h"

namespace shell {

class ShellTest : public ::testing::Test {
 protected:
  support::TempDir drive;
  std::unique_ptr<support::TestPc> pc;

  // Builds the machine; tests may change the configuration first.
  pc::MachineConfig config;
  void Build() {
    config.driveC = drive.path().string();
    pc = std::make_unique<support::TestPc>(config);
    RegisterMachinePrograms(pc->m);
  }
  void BootToPrompt(std::string_view firstCommand = "") {
    if (!pc) Build();
    BootCommandInterpreter(pc->m, firstCommand);
    ASSERT_EQ(pc->runUntilIdle().stop, pc::RunStop::IDLE);
  }
  // Types a line and Enter; runs until the machine waits for input again.
  pc::RunResult Enter(std::string_view line) {
    pc->type(line);
    pc->type("\r");
    return pc->runUntilIdle();
  }
  // The screen's rows, trailing blanks cut, up to the last row with text.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int row = 1; row <= 25; ++row) {
      std::string text = pc->rowText(row);
      text.erase(text.find_last_not_of(" \0", std::string::npos, 2) + 1);
      rows.push_back(text);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }
  std::string Screen() {
    std::string all;
    for (const std::string& row : Rows()) all += row + "\n";
    return all;
  }
  // The row the cursor is on (from 1).
  std::string CursorRow() { return Rows().at(size_t(pc->cursor().first - 1)); }

  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(drive.path() / name, std::ios::binary) << text;
  }
};

}  // namespace shell
