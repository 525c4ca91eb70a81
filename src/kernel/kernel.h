#pragma once
// The resident kernel: the program's entry point, which records the machine's
// state and starts the application, and the twelve entries the application
// calls. Everything the kernel keeps lives in the program's own memory (the
// resident data above the PSP); this object only finds it.

#include <functional>
#include <string>

#include "kernel/kernel_core.h"
#include "kernel/kernel_entries.h"
#include "kernel/kernel_layout.h"
#include "kernel/kernel_settings.h"
#include "pc/machine.h"

namespace kernel {

class Kernel : public KernelEntries {
 public:
  // The application: started with the kernel's entries and its data segment,
  // it returns the program's exit code.
  using Application = std::function<int(KernelEntries&, uint16_t dataSegment)>;

  explicit Kernel(pc::Machine& machine) : machine_(machine) {}

  // The program's entry point, run in the program's task with `psp` current.
  int ProgramEntry(uint16_t psp, const Application& application);

  void ProbeFreeMemory(int16_t& distance, int16_t& status) override;
  void SetKernelScreenArea(int16_t sizeBytes) override;
  void KeepScreenOnReturn() override;
  void RegisterResidentCopy(std::string_view name, int16_t id, int16_t& status) override;
  void SetSwapFileTag(std::string_view tag) override;
  void AllowSwapFileReuse() override;
  void UseDiskSwap(std::string_view directory, int16_t& status) override;
  void UseDosMemory() override;
  void UseExpandedMemory(int16_t& status) override;
  void GoToSleep(int16_t& keyOrMode, int16_t& maskOrReason, int16_t& status) override;
  void SetVideoMode(int16_t mode) override;
  void RemoveFromMemory(int16_t& status) override;
  void HandPaste(std::string_view text, int16_t& status) override;

  const KernelSettings& settings() const { return data().settings; }
  const StartRecords& records() const { return data().records; }
  const ResidentData& resident() const { return data(); }
  uint16_t kernelSegment() const { return uint16_t(psp_ + pc::PSP_PARAGRAPHS); }

 private:
  ResidentData& data() const { return ResidentAt(machine_, kernelSegment()); }
  KernelCore core() const { return KernelCore(machine_, kernelSegment()); }
  pc::Far scratch() const { return pc::Far{kernelSegment(), SCRATCH_OFFSET}; }
  void detectDisplay();
  void detectMouse();
  void detectExpandedMemory();
  bool dosVersionOk();
  uint16_t imageParagraphs() const;

  // The first GoToSleep (installation.cpp); false when DOS refused to shrink
  // the program's block to its image.
  bool Install(int16_t keyOrMode, int16_t maskOrReason);
  void placeHandlers();

  pc::Machine& machine_;
  uint16_t psp_ = 0;
};

}  // namespace kernel
