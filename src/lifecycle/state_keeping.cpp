// The calculator that runs once, kept from one run to the next: at start-up it
// takes the state its last run left, at its end it leaves its own.
#include <cstring>
#include <memory>

#include "lifecycle/kept_state.h"
#include "lifecycle/tallypop.h"

namespace lifecycle {

void Tallypop::TakeKeptState() {
  KeptState* kept = settings_.kept;
  if (kept == nullptr || kept->loaded.empty() || !state_.calc.SwapOption.empty()) return;
  auto image = std::make_unique<KeptImage>();
  kept->problem = DecodeKeptImage(kept->loaded, *image);
  if (!kept->problem.empty()) return;
  engine::CalcState& s = state_.calc;
  engine::CalcState& from = image->calc;
  // This run's own: the table just read, the command line, the fixed texts and
  // the key map. The table list starts over when the table is another.
  if (from.TableCount != s.TableCount) {
    from.TableIndex = 0;
    from.TableBarRow = 0;
    from.TableTopLine = 0;
  }
  std::memcpy(from.TableRecords, s.TableRecords, sizeof s.TableRecords);
  from.TableCount = s.TableCount;
  from.SwapOption = s.SwapOption;
  from.ErrorWord = s.ErrorWord;
  from.DosBusyText = s.DosBusyText;
  std::memcpy(from.KeyMap, s.KeyMap, sizeof s.KeyMap);
  // The last run ended through a way out, with nothing open and nothing still to type.
  from.PasteText.clear();
  from.HostPasteText.clear();
  from.SleepRequest = from.RemoveRequest = false;
  from.HistoryView = from.TableView = false;
  from.DosBusy = false;
  s = from;
  OuterState& o = state_.outer;
  o.SavedStatusText = image->statusText;
  o.SavedHistoryUpper = image->historyUpper;
  o.SavedHistoryLower = image->historyLower;
  state_.tape = image->tape;
}

void Tallypop::LeaveKeptState() {
  KeptState* kept = settings_.kept;
  if (kept == nullptr || !state_.calc.SwapOption.empty()) return;
  auto image = std::make_unique<KeptImage>();
  image->calc = state_.calc;
  image->calc.PasteText.clear();
  image->calc.HostPasteText.clear();
  const OuterState& o = state_.outer;
  image->statusText = o.SavedStatusText;
  image->historyUpper = o.SavedHistoryUpper;
  image->historyLower = o.SavedHistoryLower;
  image->tape = state_.tape;
  kept->saved = EncodeKeptImage(*image);
}

}  // namespace lifecycle
