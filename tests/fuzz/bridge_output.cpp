// A host program's terminal output, any bytes, kept by the bridge's screen and shown
// in the machine's active text page, on a colour and a monochrome machine, in any
// text size the BIOS data area can name: nothing outside the page (and the BIOS
// cursor words) changes, the BIOS cursor stays on the screen, and the page, the
// cursor and the terminal's answers are the same whether the bytes come in one
// chunk or in the chunks the input chooses, and so is every cell drawn again, which
// draws the same screen again. Inputs go up to the bridge's read
// (256 KiB), fed on a task's stack of the release build's size.
//
// Input: [mode] [page] [rows] [cols] [n] [n chunk lengths] [output bytes...]; the mode
// byte's bit 7 picks the monochrome machine, bit 0 the colour mode, bits 2 and 3 are
// the columns' high bits.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/child_page.h"
#include "bridge/child_screen.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_chunks.h"
#include "support/test_pc.h"

namespace {

constexpr uint32_t MEMORY_BYTES = 0x100000;
constexpr uint32_t TEXT_WINDOW_BYTES = 4 * pc::TEXT_PAGE_BYTES;
// The BIOS cursor of every page and the cursor shape, which the bridge sets.
constexpr uint16_t CURSOR_WORDS = pc::bda::CURSOR_POSITIONS;
constexpr uint16_t CURSOR_WORDS_END = pc::bda::CURSOR_START + 1;
constexpr size_t MAX_CHUNKS = 32;

support::TestPc& Machine(bool mono) {
  static const auto make = [](pc::Adapter adapter) {
    pc::MachineConfig config;
    config.adapter = adapter;
    return config;
  };
  static support::TestPc colour(make(pc::Adapter::VGA));
  static support::TestPc monochrome(make(pc::Adapter::MDA));
  return mono ? monochrome : colour;
}

pc::Far Bda(uint16_t offset) {
  return pc::BiosDataArea::at(offset);
}

void Video(pc::Machine& machine, uint16_t ax) {
  pc::Regs r;
  r.ax = ax;
  machine.int86(0x10, r);
}

struct Shown {
  std::vector<uint8_t> page;
  uint16_t cursor = 0;
  std::string replies;
  std::string redrawn;  // every cell drawn again, then the cursor, pen and modes
};

// Where two drawings part, with the bytes around.
std::string Difference(const std::string& a, const std::string& b, const char* aName,
                       const char* bName) {
  const size_t at = size_t(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
  const size_t from = at > 40 ? at - 40 : 0;
  return "byte " + std::to_string(at) + ", " + aName + ": " + a.substr(from, 80) + ", " + bName +
         ": " + b.substr(from, 80);
}

std::string Redrawn(const bridge::ChildScreen& screen) {
  const bridge::PtySize size = screen.size();
  std::string out;
  screen.redraw(std::vector<uint8_t>(size_t(size.rows) * size_t(size.cols), 1), out);
  screen.restoreCursorAndPen(out);
  screen.restoreModes(out);
  return out;
}

// Feeds the chunks as the bridge does (each one fed, then shown; the first show
// copies every row), on a task's stack as the bridge's own (1 MiB), and checks
// what may change.
Shown Run(support::TestPc& pc, const std::vector<uint8_t>& before,
          const std::vector<std::string_view>& chunks) {
  pc::Machine& machine = pc.m;
  pc::Memory& memory = machine.memory();
  std::memcpy(memory.view(0, MEMORY_BYTES).data(), before.data(), MEMORY_BYTES);
  const bridge::PtySize size = bridge::ChildPage::TextSize(memory);
  Shown shown;
  bridge::ChildScreen screen(size, [&](std::string_view bytes) { shown.replies += bytes; });
  int resizes = 0;
  bridge::ChildPage page(machine, screen, [&](bridge::PtySize) { ++resizes; });
  pc::Task& bridge = pc.boot([&] {
    bool all = true;
    for (const std::string_view chunk : chunks) {
      screen.feed(chunk);
      page.show(all);
      all = false;
    }
    page.restoreCursorShape();
  });
  FUZZ_CHECK(pc.runUntilIdle().stop == pc::RunStop::EXITED);
  machine.tasks().reapTask(bridge);
  FUZZ_CHECK(resizes == 0);

  const bool mono = (memory.read8(Bda(pc::bda::VIDEO_MODE)) & 0x7F) == 7;
  const uint32_t offset = memory.read16(Bda(pc::bda::VIDEO_PAGE_OFFSET)) % TEXT_WINDOW_BYTES;
  const uint32_t base = (mono ? 0xB0000u : 0xB8000u) + offset;
  const uint32_t pageBytes =
      std::min<uint32_t>(uint32_t(size.rows) * uint32_t(size.cols) * 2, TEXT_WINDOW_BYTES - offset);
  const std::span<const uint8_t> after = std::as_const(memory).view(0, MEMORY_BYTES);
  const uint32_t cursorStart = Bda(CURSOR_WORDS).linear();
  const uint32_t cursorEnd = Bda(CURSOR_WORDS_END).linear();
  // Compared a range at a time: a byte loop would cost more than the rest together.
  const uint32_t ranges[][2] = {
      {0, cursorStart}, {cursorEnd, base}, {base + pageBytes, MEMORY_BYTES}};
  for (const auto& range : ranges)
    FUZZ_CHECK_TEXT(
        std::memcmp(after.data() + range[0], before.data() + range[0], range[1] - range[0]) == 0,
        "a byte changed from " + std::to_string(range[0]) + " to " + std::to_string(range[1]));
  const uint8_t active = memory.read8(Bda(pc::bda::ACTIVE_PAGE));
  shown.cursor = memory.read16(Bda(uint16_t(CURSOR_WORDS + 2 * (active & 7))));
  // On the screen, and on the program's row (a column beyond the BIOS's byte is not).
  FUZZ_CHECK((shown.cursor >> 8) < size.rows && (shown.cursor & 0xFF) < size.cols);
  FUZZ_CHECK((shown.cursor >> 8) == std::min(screen.cursor().row, size.rows - 1));
  shown.page.assign(after.begin() + base, after.begin() + base + pageBytes);
  shown.redrawn = Redrawn(screen);
  return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const bool mono = data[0] & 0x80;
  support::TestPc& pc = Machine(mono);
  pc::Machine& machine = pc.m;
  pc::Memory& memory = machine.memory();
  // The text mode and page, then the text size as a program may have left it in the
  // BIOS data area (0 keeps the mode's own).
  // A mode is set only when it differs from the last input's: setting one costs more
  // than the rest of an input.
  // The colour text modes the machine's BIOS sets; one it cannot set would leave
  // the last input's text size in place, and the input would no longer say it.
  static constexpr uint8_t COLOUR_MODES[] = {3, 2};
  struct TextMode {
    int mode = -1;
    uint8_t rowsMinus1 = 0;
    uint16_t columns = 0;
  };
  static TextMode last[2];
  TextMode& now = last[mono];
  const uint8_t mode = mono ? 7 : COLOUR_MODES[data[0] & 1];
  if (now.mode != mode) {
    Video(machine, mode);
    FUZZ_CHECK(memory.read8(Bda(pc::bda::VIDEO_MODE)) == mode);
    now = {mode, memory.read8(Bda(pc::bda::VIDEO_ROWS_MINUS_1)),
           memory.read16(Bda(pc::bda::VIDEO_COLUMNS))};
  }
  Video(machine, uint16_t(0x0500 | (data[1] & 7)));
  memory.write8(Bda(pc::bda::VIDEO_ROWS_MINUS_1), data[2] ? uint8_t(data[2] - 1) : now.rowsMinus1);
  const uint16_t columns = uint16_t((data[0] & 0x0C) << 6 | data[3]);
  memory.write16(Bda(pc::bda::VIDEO_COLUMNS), columns ? columns : now.columns);

  const fuzz::Chunked input = fuzz::Chunks(data + 4, size - 4, MAX_CHUNKS);
  const std::string_view output = input.bytes;
  const std::vector<std::string_view>& chunks = input.chunks;

  // Video memory and the rest of the machine as the bridge finds them.
  static const std::vector<uint8_t> PATTERN = [] {
    std::vector<uint8_t> bytes(0x10000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 31 + 7);
    return bytes;
  }();
  std::memcpy(memory.view(0xB0000, 0x10000).data(), PATTERN.data(), PATTERN.size());
  const std::span<const uint8_t> all = std::as_const(memory).view(0, MEMORY_BYTES);
  const std::vector<uint8_t> before(all.begin(), all.end());

  const Shown whole = Run(pc, before, {output});
  const Shown split = Run(pc, before, chunks);
  const auto differ = std::mismatch(whole.page.begin(), whole.page.end(), split.page.begin());
  FUZZ_CHECK_TEXT(differ.first == whole.page.end(),
                  "page byte " + std::to_string(differ.first - whole.page.begin()) + ": " +
                      std::to_string(*differ.first) + " in one chunk, " +
                      std::to_string(*differ.second) + " split");
  FUZZ_CHECK(whole.cursor == split.cursor);
  FUZZ_CHECK(whole.replies == split.replies);
  FUZZ_CHECK_TEXT(whole.redrawn == split.redrawn,
                  Difference(whole.redrawn, split.redrawn, "in one chunk", "split"));
  // What the redraw draws is the same screen again: a screen given it redraws alike.
  bridge::ChildScreen again(bridge::ChildPage::TextSize(memory), nullptr);
  again.feed(whole.redrawn);
  const std::string redrawnAgain = Redrawn(again);
  FUZZ_CHECK_TEXT(redrawnAgain == whole.redrawn,
                  Difference(whole.redrawn, redrawnAgain, "first", "drawn again"));
  return 0;
}
