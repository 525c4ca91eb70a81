// Start-up: memory, the parking option, the kernel's settings, the display,
// the random generator and the two data files; then the first activation.
#include <algorithm>

#include "calcmod/number_text.h"
#include "calcmod/random_generator.h"
#include "engine/calc_state.h"
#include "lifecycle/screen_image_check.h"
#include "lifecycle/start_file_problem.h"
#include "lifecycle/swap_option.h"
#include "lifecycle/table_file.h"
#include "lifecycle/tallypop.h"
#include "pc/dos/dos.h"

namespace lifecycle {

namespace {

constexpr int16_t START_MESSAGE_CELLS = 2000;
constexpr int16_t EMS_PAUSE_TICKS = 36;
constexpr int16_t COLOUR_FLAG = 0x80;
constexpr uint16_t COMMAND_TAIL_CHARS = 128;
// The one-line notice that starts the random generator's seed text.
constexpr std::string_view SEED_NOTICE = "TALLYPOP pop-up calculator - a key, and it opens.";
static_assert(SEED_NOTICE.size() == 49);

// Keeps the last two decimal digits, zero-padded: 7 gives "07" and 123 gives "23".
std::string TwoDigits(unsigned value) {
  return std::string{char('0' + value / 10 % 10), char('0' + value % 10)};
}

}  // namespace

// The steps depend on their order: memory is released before a parking method is set up, and the
// display is detected before its image file is loaded. An empty SwapOption means a single run that
// opens at once; any other value registers a resident copy and sleeps until the hot key before the
// first pop-up.
void Tallypop::StartUp() {
  OuterState& o = state_.outer;
  o.HostVideoMode = 57;
  o.WakeReason = 1;
  engine::InitCalcState(state_.calc);
  o.QuickWindow = settings_.quickWindow;

  if (!GiveBackMemory()) NotEnoughMemory();
  kernel_.SetKernelScreenArea(0);
  kernel_.KeepScreenOnReturn();

  ReadSwapOption();
  if (!state_.calc.SwapOption.empty()) ChooseParking();

  ChooseScreenImage();
  SeedGenerator();
  if (o.ScreenBytes > MAX_SCREEN_BYTES) End(EXIT_STOPPED);

  const pc::Far windowImages{segmentAt(WINDOW_IMAGES_PARA), 0};
  uint16_t imageBytes = 0;
  o.CallStatus = LoadScreenImage(devices_.files(), o.ScreenImageName.view(), machine_.memory(),
                                 windowImages, imageBytes);
  // A damaged store ends the program before any window is drawn from it.
  ScreenImageVerdict verdict;
  // The store is judged only after a successful read. Both kinds of failure then share CallStatus,
  // but a failed open or read leaves verdict.rule empty, so StartFileProblem words it from the
  // status instead.
  if (o.CallStatus == 0) {
    verdict = JudgeScreenImage(machine_.memory(), windowImages, imageBytes, state_.calc);
    o.CallStatus = verdict.code;
  }
  if (o.CallStatus != 0) {
    const std::string name = o.ScreenImageName.str();
    ReportStartFileError(
        StartFileProblem(name, machine_.dos().hostSourceOf(name), o.CallStatus, verdict.rule));
  }
  // The returned status is dropped because the table is optional: a missing file leaves TableCount
  // 0 and start-up goes on. It must be loaded before TakeKeptState, which carries this run's table
  // over into the kept state.
  LoadTable(devices_.files(), PROGRAM_NAME, state_.calc);
  TakeKeptState();

  if (!state_.calc.SwapOption.empty()) {
    BlankScreen(START_MESSAGE_CELLS);
    Message(1, std::string(PROGRAM_NAME) + " is Loaded into Memory and is Going to Sleep.");
    CursorBelowMessages(AwakenHint(2));
  }
  devices_.screen().SetVideoSegment(devices::DATA_SEGMENT);
  devices_.input().MouseReset(o.MousePresent, o.MouseButtonCount);

  if (state_.calc.SwapOption.empty()) {
    ReadHostCursor();
  } else {
    o.CallStatus = 0;
    SleepUntilHotKey();
  }
  PopUpCycle();
}

void Tallypop::NotEnoughMemory() {
  BlankScreen(START_MESSAGE_CELLS);
  Message(1, "Not enough memory to run " + std::string(PROGRAM_NAME) + ".");
  Message(2, "Execution of " + std::string(PROGRAM_NAME) + " terminated.");
  CursorBelowMessages(2);
  devices_.tone().Beep();
  End(EXIT_STOPPED);
}

uint32_t Tallypop::BlockTop() {
  // The program holds one block from its PSP up; asking for the most it can
  // grow to gives its end.
  pc::Regs psp;
  psp.ax = 0x6200;
  machine_.int86(0x21, psp);
  pc::Regs probe;
  probe.ax = 0x4A00;
  probe.es = psp.bx;
  probe.bx = 0xFFFF;
  machine_.int86(0x21, probe);
  // Function 4Ah refuses a request for FFFFh paragraphs by setting carry and returning in BX the
  // largest size possible. With the PSP at 1000h and BX 9000h, the block ends at segment A000h.
  return probe.carry() ? uint32_t(psp.bx) + probe.bx : uint32_t(psp.bx) + 0xFFFF;
}

// Returns false when too little lies above the image, when DOS refuses the resize or when the
// kernel's probe fails; StartUp then calls NotEnoughMemory.
bool Tallypop::GiveBackMemory() {
  // All of the block above the image, but RESERVE_BYTES, goes back to DOS
  // before the kernel measures memory.
  const uint32_t blockTop = BlockTop();
  pc::Regs psp;
  psp.ax = 0x6200;
  machine_.int86(0x21, psp);
  const uint32_t imageTop = uint32_t(dataSegment_) + IMAGE_PARAGRAPHS;
  // Paragraphs become bytes here. The comparison keeps the unsigned subtraction from wrapping when
  // the block ends at or below the image.
  const uint32_t far = blockTop > imageTop ? (blockTop - imageTop) * 16 : 0;
  // The first test guards the second, whose unsigned difference would wrap to a huge value if far
  // were below RESERVE_BYTES.
  if (far < RESERVE_BYTES || far - RESERVE_BYTES < MIN_RELEASED) return false;
  pc::Regs resize;
  resize.ax = 0x4A00;
  resize.es = psp.bx;
  // The new size is counted in paragraphs from the PSP, not from the data segment, because
  // function 4Ah resizes the whole block that starts there.
  resize.bx = uint16_t(imageTop - psp.bx + RESERVE_BYTES / 16);
  machine_.int86(0x21, resize);
  if (resize.carry()) return false;
  int16_t distance = 0;
  int16_t status = 0;
  kernel_.ProbeFreeMemory(distance, status);
  return status == 0;
}

void Tallypop::ReadSwapOption() {
  std::string tail(COMMAND_TAIL_CHARS, ' ');
  int16_t length = 0;
  devices_.files().GetCommandTail(tail, length);
  // The length is clamped to the buffer, so substr gets neither a negative count nor one beyond
  // the 128 characters.
  state_.calc.SwapOption.assign(
      SwapOptionOf(tail.substr(0, size_t(std::clamp<int16_t>(length, 0, COMMAND_TAIL_CHARS)))));
}

void Tallypop::ChooseParking() {
  int16_t status = 0;
  // Registration comes before any parking method is set up, so a refused second copy ends without
  // having touched swap file or expanded memory.
  kernel_.RegisterResidentCopy(PROGRAM_NAME, int16_t(protocol::TALLYPOP_ID), status);
  if (status != 0) {
    BlankScreen(START_MESSAGE_CELLS);
    Message(1, std::string(PROGRAM_NAME) + " Already Installed in Memory.");
    CursorBelowMessages(AwakenHint(2));
    devices_.tone().Beep();
    End(EXIT_STOPPED);
  }
  kernel_.SetSwapFileTag(SWAP_FILE_TAG);
  const std::string_view option = state_.calc.SwapOption.view();
  if (option == "DISK") {
    kernel_.AllowSwapFileReuse();
    kernel_.UseDiskSwap("", status);
    if (status != 0) {
      BlankScreen(START_MESSAGE_CELLS);
      Message(1, std::string(PROGRAM_NAME) + " Error" + calcmod::NumberToText(double(status)) +
                     " During Disk-Swapping Initialization!");
      CursorBelowMessages(1);
      devices_.tone().Beep();
      End(EXIT_STOPPED);
    }
  } else if (option == "DOS") {
    kernel_.UseDosMemory();
  } else {
    // Only "EMS" reaches this branch, since SwapOptionOf yields no other text and StartUp skips
    // the empty one. Unlike a disk failure, a failure here is not fatal: the message stays up for
    // about two seconds and start-up continues.
    kernel_.UseExpandedMemory(status);
    if (status != 0) {
      BlankScreen(START_MESSAGE_CELLS);
      Message(1, "EMS Memory not available.  Using DOS Memory.");
      devices_.tone().Beep();
      devices_.tone().WaitTicks(EMS_PAUSE_TICKS);
    }
  }
}

void Tallypop::ChooseScreenImage() {
  OuterState& o = state_.outer;
  int16_t memory = 0;
  devices_.screen().DetectDisplay(o.CalcVideoMode, o.ScreenColumns, o.ScreenRows, memory,
                                  o.AdapterFlags);
  const bool colour = o.AdapterFlags >= COLOUR_FLAG;
  o.VideoSegment = colour ? devices::COLOUR_SEGMENT : devices::MONO_SEGMENT;
  o.ScreenImageName.assign(colour ? "CALCSCRN.CLR" : "CALCSCRN.MON");
  // Two bytes for each cell, multiplied in 32 bits: 25 rows of 80 columns give 4000. StartUp
  // compares the result with MAX_SCREEN_BYTES.
  o.ScreenBytes = int16_t(int32_t(o.ScreenRows) * o.ScreenColumns * 2);
}

void Tallypop::SeedGenerator() {
  pc::Regs date;
  date.ax = 0x2A00;
  machine_.int86(0x21, date);
  pc::Regs time;
  time.ax = 0x2C00;
  machine_.int86(0x21, time);
  // Function 2Ah returns the month in DH, the day in DL and the year in CX, so the text reads
  // month-day-year.
  const std::string dateText =
      TwoDigits(date.dh()) + "-" + TwoDigits(date.dl()) + "-" + std::to_string(date.cx);
  const std::string timeText =
      TwoDigits(time.ch()) + ":" + TwoDigits(time.cl()) + ":" + TwoDigits(time.dh());
  // Seconds since midnight, with DL adding hundredths: 01:02:03 and 50 hundredths give 3723.5.
  const float seconds = float(time.ch() * 3600 + time.cl() * 60 + time.dh()) + time.dl() / 100.0f;
  // Writes the generator's state into calc.RandomState. A kept state that TakeKeptState accepts
  // later replaces it along with the rest of calc.
  calcmod::SeedRandom(
      calcmod::SeedText(SEED_NOTICE, dateText, timeText, calcmod::NumberToText(seconds)),
      calcmod::RandomStateRef(state_.calc.RandomState));
}

}  // namespace lifecycle
