#pragma once
// Asking the resident machine through its socket (bridge/resident_request.h),
// with a bounded wait: a machine that is stopped, or busy with an open
// calculator, never keeps the asker waiting for long. A request not taken in
// time is withdrawn, and the machine then drops it unanswered.

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/resident_request.h"

namespace bridge {

// How long a request may wait to be taken.
inline constexpr uint64_t REQUEST_WAIT_MS = 3000;
// How long a taken request may take to be answered.
inline constexpr uint64_t ANSWER_WAIT_MS = 10000;

struct ResidentReply {
  enum class Kind : uint8_t {
    NO_SERVICE,  // nobody listens there: no resident machine
    NOT_TAKEN,   // no answer in time, or closed unanswered: nothing was done
    UNFINISHED,  // taken, but the answer did not come (in time)
    ANSWERED,
  };
  Kind kind = Kind::NO_SERVICE;
  std::vector<std::string> lines;  // the answer, TAKEN not counted

  // The answer's word, empty when there is none.
  std::string word() const { return lines.empty() ? std::string() : lines.front(); }
};

// Sends `request` (its deadline is set here) to the service at `path`.
ResidentReply AskResident(const std::string& path, ResidentRequest request,
                          uint64_t waitMs = REQUEST_WAIT_MS);

}  // namespace bridge
