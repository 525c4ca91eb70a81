#pragma once
// The user's terminal, emulated: a libvterm screen fed with everything the program
// writes. It answers the program's requests as a terminal does (through the output
// callback), encodes keys and mouse reports in the modes the program set, and keeps
// account of every sequence it could not interpret.
#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace soak {

struct Cell {
  std::string text;  // UTF-8, empty for a blank never written
  uint32_t fg = 0, bg = 0;
  bool reverse = false;

  friend bool operator==(const Cell&, const Cell&) = default;
};

class VtermScreen {
 public:
  VtermScreen(int rows, int cols);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  // A new terminal for the next program: blank, modes as at power-on (no keyboard
  // protocol flags pushed).
  void reset();
  // Whether the terminal speaks the kitty keyboard protocol: it answers the query
  // and keeps the flags pushed; with flag 8 (every key as an escape code) and 2
  // (press and release) the keys it encodes are sent as press and release.
  void setKittyKeyboard(bool on) { kitty_ = on; }
  bool kittyKeyboard() const { return kitty_; }
  int kittyFlags() const { return kittyFlags_.empty() ? 0 : kittyFlags_.back(); }
  bool kittyKeysReported() const { return (kittyFlags() & 10) == 10; }
  void feed(std::string_view bytes);
  void resize(int rows, int cols);
  int rows() const { return rows_; }
  int cols() const { return cols_; }

  // What the terminal would send: answers to requests, keys and mouse reports.
  std::string takeOutgoing();

  // The text of one row from a column (both 0-based), blanks for empty cells.
  std::string rowText(int row, int col = 0, int width = -1) const;
  std::string allText() const;
  Cell cell(int row, int col) const;
  // Cells holding the replacement character: bytes that were not valid UTF-8.
  int replacementCells() const;

  bool altScreen() const { return altScreen_; }
  int mouseMode() const { return mouse_; }
  bool cursorVisible() const { return cursorVisible_; }
  int bells() const { return bells_; }
  // Sequences libvterm did not know, beyond the keyboard query the program sends.
  const std::vector<std::string>& unknownSequences() const { return unknown_; }

  void key(VTermKey key, VTermModifier mod);
  void character(uint32_t c, VTermModifier mod);
  // A press and release of a button at a 0-based cell, in the program's mouse mode.
  void click(int row, int col, int button, VTermModifier mod);
  void moveMouse(int row, int col, VTermModifier mod);

 private:
  static int OnTermProp(VTermProp prop, VTermValue* val, void* user);
  static int OnBell(void* user);
  static int OnCsi(const char* leader, const long args[], int argcount, const char* intermed,
                   char command, void* user);
  static int OnControl(unsigned char control, void* user);
  static int OnOsc(const char* command, size_t length, void* user);
  static int OnDcs(const char* command, size_t length, void* user);
  static void OnOutput(const char* s, size_t len, void* user);
  // Follows the keyboard protocol's pushes and pops in the bytes the program writes.
  void noteKittyFlags(std::string_view bytes);

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  VTermParserCallbacks fallbacks_{};
  int rows_, cols_;
  std::string outgoing_;
  bool altScreen_ = false;
  int mouse_ = 0;
  bool cursorVisible_ = true;
  int bells_ = 0;
  std::vector<std::string> unknown_;
  bool kitty_ = false;
  std::vector<int> kittyFlags_;  // the stack of pushed flags
  std::string pending_;          // a flags sequence cut off at the end of a write
};

}  // namespace soak
