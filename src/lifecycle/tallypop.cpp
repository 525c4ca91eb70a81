/*
 * Runs the calculator program on a state record placed in the emulated machine's memory, and
 * writes its plain screen messages. The constructor only binds references to that record; Run()
 * constructs it before StartUp(), and turns a thrown ProgramEnd into the exit code.
 */
#include "lifecycle/tallypop.h"

#include <new>

namespace lifecycle {

namespace {

// Where the state record lives; Run() constructs it there once it knows that
// the program's memory block holds the whole image.
ProgramState& StateAt(pc::Machine& machine, uint16_t dataSegment) {
  auto bytes = machine.memory().view(pc::Far{dataSegment, 0}.linear(), sizeof(ProgramState));
  return *std::launder(reinterpret_cast<ProgramState*>(bytes.data()));
}

}  // namespace

// The members after state_ take references into it or to each other, so their declaration order
// matters.
Tallypop::Tallypop(pc::Machine& machine, kernel::KernelEntries& kernel, uint16_t dataSegment)
    : machine_(machine),
      kernel_(kernel),
      dataSegment_(dataSegment),
      state_(StateAt(machine, dataSegment)),
      devices_(machine, dataSegment, SCRATCH_OFFSET),
      log_(devices_, state_.tape),
      keypadIo_(devices_),
      calculator_{state_.calc, devices_, log_} {}

int Tallypop::Run() {
  try {
    if (BlockTop() < uint32_t(dataSegment_) + IMAGE_PARAGRAPHS) NotEnoughMemory();
    // Resets the whole record, so values set through calc(), outer() or tape() before Run() are
    // lost.
    new (&state_) ProgramState{};
    StartUp();
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  }
  return EXIT_LEFT;
}

void Tallypop::BlankScreen(int16_t cells) {
  // A negative count cast to size_t would become a huge length.
  devices_.screen().PrintText(std::string(size_t(cells > 0 ? cells : 0), ' '), 0, 1, 1, 7);
}

void Tallypop::Message(int16_t row, std::string_view text, int16_t attr) {
  devices_.screen().PrintText(text, 0, row, 1, attr);
}

int16_t Tallypop::AwakenHint(int16_t row) {
  Message(row, AWAKEN_HINT);
  if (machine_.keyboard().rightShiftReported()) return row;
  Message(int16_t(row + 1), STAND_IN_HINT);
  return int16_t(row + 1);
}

void Tallypop::CursorBelowMessages(int16_t lastRow) {
  pc::Regs cursor;
  cursor.ax = 0x0200;
  // Message rows count from 1, so lastRow 5 gives DH = 5, the sixth row, with column 0 in DL.
  cursor.dx = uint16_t(lastRow << 8);  // the BIOS counts rows from 0
  machine_.int86(0x10, cursor);
}

}  // namespace lifecycle
