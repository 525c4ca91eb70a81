#pragma once
// The keyboard controller: scan codes from the host wait in a queue and are
// latched one at a time into port 60h, raising IRQ 1. A code is latched only
// when the previous one has been read and the BIOS says its buffer has room,
// so no key is ever lost, however fast the host types.

#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "pc/input_source.h"
#include "pc/pic.h"
#include "pc/port_bus.h"

namespace pc {

inline constexpr uint8_t KEYBOARD_DATA_PORT = 0x60;
inline constexpr uint8_t KEYBOARD_STATUS_PORT = 0x64;
inline constexpr int KEYBOARD_IRQ = 1;

// The BIOS's key buffer as the controller asks about it before it latches a key.
class KeyBuffer {
 public:
  // Whether the BIOS can take another key now.
  virtual bool hasRoom() const = 0;
  // Whether the buffer is empty (every key typed has been taken).
  virtual bool isEmpty() const = 0;

 protected:
  ~KeyBuffer() = default;
};

class KeyboardController : public InputSource {
 public:
  void attach(PortBus& ports, Pic& pic);
  // The buffer whose room a key waits for; null: every key is latched at once.
  void setBuffer(const KeyBuffer* buffer) { buffer_ = buffer; }
  // Paced typing (a terminal's keys): the next key, and a modifier's release,
  // are latched only once the program has taken every key, so each key is read
  // while the modifiers it was typed with are still down, as a typist's would
  // be; a key's own release follows at once, so it never looks held.
  void setPaced(bool paced) { paced_ = paced; }
  // Whether the host's keyboard reports the right Shift key apart from the left one,
  // as a PC keyboard does (a terminal does only with the kitty keyboard protocol).
  // Without it the host stands Ctrl+Space in for Right Shift + SpaceBar, and a
  // program that names that combination can say so.
  void setRightShiftReported(bool reported) { rightShiftReported_ = reported; }
  bool rightShiftReported() const { return rightShiftReported_; }

  void queue(uint8_t scanCode) {
    pending_.push_back(scanCode);
    ++queued_;
  }
  void queue(std::span<const uint8_t> scanCodes);
  bool hasPending() const { return pending_.size() > next_; }
  size_t pendingCount() const { return pending_.size() - next_; }

  // Input that reaches a program another way (text handed to it whole) keeps its
  // place among the keys: a mark at the end of the queue stops the codes queued
  // after it until it is lifted. A mark is named by its place.
  using Mark = uint64_t;
  Mark mark() {
    marks_.insert(queued_);
    return queued_;
  }
  void lift(Mark mark) {
    const auto it = marks_.find(mark);
    if (it != marks_.end()) marks_.erase(it);
  }
  // True when the program has taken every key queued before the mark: each code
  // latched and read, and the BIOS buffer empty.
  bool reached(Mark mark) const {
    return latched_ == mark && !outputFull_ && (!buffer_ || buffer_->isEmpty());
  }
  // Latches the next code when it can be taken; true when one was latched.
  bool pump();
  // True when pump() would latch a code now.
  bool canDeliver() const override;
  void deliver() override { pump(); }
  bool holdsInput() const override { return hasPending(); }

 private:
  bool waitsForEmptyBuffer() const;

  Pic* pic_ = nullptr;
  // The codes waiting are pending_[next_] on: taking one only moves next_, and the
  // emptied queue starts again at the front, so typing allocates nothing.
  std::vector<uint8_t> pending_;
  size_t next_ = 0;
  uint64_t queued_ = 0;   // codes ever queued
  uint64_t latched_ = 0;  // codes ever latched
  std::multiset<Mark> marks_;
  uint8_t data_ = 0;
  bool outputFull_ = false;
  const KeyBuffer* buffer_ = nullptr;
  bool paced_ = false;
  bool rightShiftReported_ = true;
};

}  // namespace pc
