// The window's opening and closing animation: the five stages of the screen
// image one after another, each with its shadow and its pause (none for a
// quick window, which ends with the same pictures at once). The stages show
// the hints of the resident calculator; one that runs once lays the store's
// slots 6 and 7, when there, over them, so that every hint is true.
#include "lifecycle/run_once_hints.h"
#include "lifecycle/tallypop.h"

namespace lifecycle {

namespace {

constexpr int16_t WINDOW_TOP = 1;
constexpr int16_t WINDOW_LEFT = 8;
constexpr int16_t WINDOW_BOTTOM = 24;
constexpr int16_t WINDOW_RIGHT[] = {0, 40, 40, 41, 58, 72};

// Shadow of one stage: columns darkened on rows 2 to 24 (or 25), columns
// darkened on row 25 (0, 0: none), and the pause that follows.
struct Stage {
  int16_t sideFrom, sideTo;
  int16_t bottomFrom, bottomTo;
  int16_t ticks;
};

constexpr Stage OPENING[] = {
    {},                    // (windows count from 1)
    {41, 42, 10, 42, 45},  // 1
    {0, -1, 0, -1, 3},     // 2
    {43, 43, 43, 43, 3},   // 3
    {59, 60, 44, 60, 3},   // 4
    {73, 74, 61, 74, 3},   // 5
};
constexpr int16_t OPENED_TICKS = 5;

struct ClosingStage {
  uint16_t stripPara;  // 0: no strip
  int16_t stripCol;
  int16_t shadeFrom, shadeTo;  // on rows 2 to 25
  int16_t ticks;
};

// Start-up checks the store, so this is a store changed in memory since.
std::string DrawFailure(const OuterState& o, int16_t picture) {
  return "picture " + std::to_string(picture) + " of " + o.ScreenImageName.str() +
         " could not be drawn (store error " + std::to_string(o.CallStatus) + ")";
}

}  // namespace

void Tallypop::DrawWindow(int16_t window) {
  OuterState& o = state_.outer;
  const uint16_t store = segmentAt(WINDOW_IMAGES_PARA);
  devices_.screen().WindowStore(0, store, 2, 0, WINDOW_TOP, WINDOW_LEFT, WINDOW_BOTTOM,
                                WINDOW_RIGHT[window], window, 0, o.CallStatus);
  if (o.CallStatus != 0) ReportStartFileError(DrawFailure(o, window));
  if (!state_.calc.SwapOption.empty()) return;
  // A store without the slot (an older or a user's own file) keeps its own hints.
  const HintPicture& hints = window == 1 ? SPLASH_HINTS : WINDOW_HINTS;
  const pc::Memory& memory = machine_.memory();
  if (memory.read16(pc::Far{store, 2}) < hints.slot ||
      memory.read16(pc::Far{store, uint16_t(4 * hints.slot)}) == 0)
    return;
  devices_.screen().WindowStore(0, store, 2, 0, hints.top, hints.left, hints.bottom, hints.right,
                                hints.slot, 0, o.CallStatus);
  if (o.CallStatus != 0) ReportStartFileError(DrawFailure(o, hints.slot));
}

void Tallypop::ShadeColumns(int16_t fromRow, int16_t toRow, int16_t fromCol, int16_t toCol) {
  for (int16_t row = fromRow; row <= toRow; ++row)
    for (int16_t col = fromCol; col <= toCol; ++col) ShadeCell(row, col);
}

void Tallypop::ShadeCell(int16_t row, int16_t col) {
  int16_t ch = 0;
  int16_t attr = 0;
  devices_.screen().ReadScreenCell(row, col, ch, attr);
  int16_t shade = int16_t((attr & 0x0F) - 8);
  if (shade < 1) shade = 8;
  devices_.screen().PaintAttribute(0, row, col, shade, 1);
}

void Tallypop::AnimationPause(int16_t ticks) {
  if (!state_.outer.QuickWindow) devices_.tone().WaitTicks(ticks);
}

void Tallypop::OpenWindow() {
  for (int16_t window = 1; window <= 5; ++window) {
    DrawWindow(window);
    const Stage& stage = OPENING[window];
    ShadeColumns(2, 24, stage.sideFrom, stage.sideTo);
    ShadeColumns(25, 25, stage.bottomFrom, stage.bottomTo);
    AnimationPause(stage.ticks);
  }
  AnimationPause(OPENED_TICKS);
}

void Tallypop::CloseWindow() {
  const OuterState& o = state_.outer;
  const ClosingStage closing[] = {
      {},                                  // (unused)
      {0, 0, 0, -1, 30},                   // 1
      {HOST_STRIP41_PARA, 41, 41, 42, 3},  // 2
      {HOST_STRIP42_PARA, 42, 42, 43, 3},  // 3
      {HOST_STRIP59_PARA, 59, 59, 60, 3},  // 4
  };
  for (int16_t window = 4; window >= 1; --window) {
    const ClosingStage& stage = closing[window];
    if (stage.stripPara != 0)
      devices_.screen().RestoreRect(o.ScreenColumns, 1, stage.stripCol, o.ScreenRows,
                                    o.ScreenColumns, segmentAt(stage.stripPara), 0);
    DrawWindow(window);
    ShadeColumns(2, 25, stage.shadeFrom, stage.shadeTo);
    AnimationPause(stage.ticks);
  }
}

}  // namespace lifecycle
