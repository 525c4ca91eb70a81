#pragma once
// The calculator program around the engine: start-up, the pop-up cycle with
// its window animation, and removal. Run() is the application the kernel
// starts; it returns the program's exit code.

#include <cstdint>
#include <string>
#include <string_view>

#include "devices/device_services.h"
#include "engine/calculator.h"
#include "engine/device_keypad_io.h"
#include "kernel/kernel_entries.h"
#include "lifecycle/program_image.h"
#include "lifecycle/program_settings.h"
#include "lifecycle/step_log.h"
#include "pc/machine.h"
#include "protocol/resident.h"

namespace lifecycle {

inline constexpr std::string_view PROGRAM_NAME = protocol::TALLYPOP_NAME;
inline constexpr uint32_t RESERVE_BYTES = 4096;
inline constexpr uint32_t MIN_RELEASED = 65536;
inline constexpr int16_t MAX_SCREEN_BYTES = 8000;
inline constexpr std::string_view SWAP_FILE_TAG = "C1";
inline constexpr std::string_view AWAKEN_HINT =
    "Use <Right Shift> + <SpaceBar> Key Combination to Awaken.";
// Under the awaken hint where the keyboard cannot report Right Shift on its own.
inline constexpr std::string_view STAND_IN_HINT = "In this terminal use <Ctrl> + <SpaceBar>.";

// Exit codes: 0 when the user left the calculator, 1 when the program ended
// with a message (or silently refused to run).
inline constexpr int EXIT_LEFT = 0;
inline constexpr int EXIT_STOPPED = 1;

class Tallypop {
 public:
  Tallypop(pc::Machine& machine, kernel::KernelEntries& kernel, uint16_t dataSegment);
  Tallypop(const Tallypop&) = delete;
  Tallypop& operator=(const Tallypop&) = delete;

  // What the host asks of this copy; before Run().
  void Use(const ProgramSettings& settings) { settings_ = settings; }
  int Run();

  engine::CalcState& calc() { return state_.calc; }
  OuterState& outer() { return state_.outer; }
  TapeState& tape() { return state_.tape; }

 private:
  struct ProgramEnd {
    int exitCode;
  };
  [[noreturn]] static void End(int exitCode) { throw ProgramEnd{exitCode}; }

  // Start-up.
  void StartUp();
  uint32_t BlockTop();
  bool GiveBackMemory();
  [[noreturn]] void NotEnoughMemory();
  void ReadSwapOption();
  void ChooseParking();
  void ChooseScreenImage();
  void SeedGenerator();
  void BlankScreen(int16_t cells);
  void Message(int16_t row, std::string_view text, int16_t attr = 7);
  // The messages are written straight to the screen: the cursor goes to the
  // start of the row below the last one, so that what the command line
  // writes next (its prompt, a scroll) does not cover them.
  void CursorBelowMessages(int16_t lastRow);
  // The awaken hint on `row`, with the stand-in's line below it where the keyboard
  // needs one; returns the last row written.
  int16_t AwakenHint(int16_t row);

  // The pop-up cycle.
  void SleepUntilHotKey();
  void ReadHostCursor();
  void PopUpCycle();
  void ReturnToHost();
  // The pasted value for the program the calculator returns to: whole to a
  // program that takes pastes so, else typed into the keyboard buffer.
  void PasteToHost();
  void OpenWindow();
  void CloseWindow();
  void DrawWindow(int16_t window);
  void AnimationPause(int16_t ticks);
  void ShadeColumns(int16_t fromRow, int16_t toRow, int16_t fromCol, int16_t toCol);
  void ShadeCell(int16_t row, int16_t col);
  // `problem`: which file broke which rule, in words, for the host to report once
  // the terminal is given back.
  [[noreturn]] void ReportStartFileError(const std::string& problem);

  // The calculator that runs once, from its last run and for its next.
  void TakeKeptState();
  void LeaveKeptState();

  // Removal; returns only when the calculator is to open again.
  void RemoveProgram();

  uint16_t segmentAt(uint16_t paragraph) const { return uint16_t(dataSegment_ + paragraph); }

  pc::Machine& machine_;
  kernel::KernelEntries& kernel_;
  uint16_t dataSegment_;
  ProgramState& state_;
  devices::DeviceServices devices_;
  StepLog log_;
  engine::DeviceKeypadIo keypadIo_;
  engine::Calculator calculator_;
  ProgramSettings settings_;
};

}  // namespace lifecycle
