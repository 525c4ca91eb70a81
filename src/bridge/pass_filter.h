#pragma once
// What of a host command's output goes on to the user's terminal. Everything
// passes unchanged and in order but what would take the terminal away from the
// back end or make it answer on its input (where the answer would arrive as keys):
// - the modes of the mouse encodings, focus reports, bracketed paste and the other
//   reports and key encodings the back end keeps, and the VT52 mode (CSI ? Pm h / l
//   / s / r lose just those parameters, the mouse tracking modes pass), and the
//   keyboard lock, local echo and newline modes (CSI Pm h / l);
// - the keyboard protocol flags (CSI > u, CSI < u, CSI = u, CSI ? u) and the
//   modified-keys settings (CSI > m, CSI > n, CSI > f);
// - every request for a report (device attributes and status, mode and setting
//   requests, window operations but the title stack, the version, terminal
//   capabilities, colour, font and clipboard queries, locator reports), the
//   identify escape (ESC Z), 8-bit replies (ESC SP G), the user-defined keys
//   (DCS |), and the strings that would reach a terminal outside this one;
// - ENQ (the answerback message), and the C1 controls written as characters
//   (U+0080 to U+009F), which a terminal
//   may carry out although nothing here reads them so (a lone C2h lead, which a
//   later drop could join to a byte after it, becomes the U+FFFD it shows as);
// - a sequence that is ill-formed (a byte of text in it) or longer than any real
//   one, and the part of one that a cancel (CAN, SUB) or a new ESC cuts short, but
//   for the controls a terminal carries out on the way.
// A full reset (ESC c) and a soft one (CSI ! p) pass, and takeReset() says so.
//
// Sequences end as a terminal's parser ends them (ECMA-48, as xterm reads it): a
// control sequence at its final byte (40h-7Eh), an OSC at BEL or ST, the other
// strings at ST; an ESC or a cancel ends any. Bytes 80h-FFh are UTF-8 here,
// never C1 controls. A sequence cut by the end of a chunk waits for the next. A
// string that passes streams on once its head says what it is, so only heads are
// held, and a string judged whole (a colour query among settings) up to 64 KiB.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bridge {

class PassFilter {
 public:
  // Appends to `out` the bytes of `bytes` that go to the user's terminal.
  void feed(std::string_view bytes, std::string& out);
  // True once after the command reset the terminal (ESC c): the back end must
  // set its own modes again.
  bool takeReset();

  // What is known of the sequence under way.
  enum class Kind : uint8_t { ESCAPE, CSI, OSC, DCS, SOS, PM, APC };
  struct Sequence {
    Kind kind = Kind::ESCAPE;
    size_t length = 0;      // its bytes so far, from its ESC
    char prefix = 0;        // a private marker (< = > ?) leading its parameters
    char intermediate = 0;  // its first intermediate byte
    uint16_t intermediates = 0;
    char final = 0;           // a DCS's final byte, once it came
    bool parameters = false;  // a parameter byte came
    bool illFormed = false;   // a marker or a parameter out of place
    bool endsString = false;  // its ESC ended a string that passed
  };

 private:
  enum class State : uint8_t {
    GROUND,
    ESCAPE,       // after ESC, with any intermediates
    CSI,          // a control sequence, held until its final byte
    CSI_DROP,     // one too long: dropped to its end
    STRING_HEAD,  // a DCS's parameters, held until its final byte
    STRING_HOLD,  // a string held until its head says what it is, or it ends
    STRING_PASS,  // a string passing as it comes
    STRING_DROP,  // a string dropped to its end
  };

  // The input without the controls that go wherever they stand (ENQ, and the C1
  // controls written as characters): `bytes` itself when it has none.
  std::string_view withoutStrayControls(std::string_view bytes);
  void start(Kind kind);

  State state_ = State::GROUND;
  Sequence sequence_;
  bool whole_ = false;           // the string is judged when it ends
  bool dropTerminator_ = false;  // the escape under way may be a dropped string's ST
  bool reset_ = false;
  bool c2Pending_ = false;  // a chunk ended on C2h, which may begin a C1 control
  std::string scratch_;     // the input without its C1 controls
  std::string held_;        // the bytes of the sequence under way from earlier chunks
  std::string rewritten_;
};

}  // namespace bridge
