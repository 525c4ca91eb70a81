#pragma once
// The bridge between the user's terminal and the machine in real time: while the
// machine waits, it draws the machine's screen, reads the terminal, and queues
// keys into the keyboard controller and clicks into the mouse driver. While the
// terminal is too small to show the screen, no key is pressed and no mouse button
// either, so that nothing acts unseen; Ctrl+C then ends the program, in every mode,
// as an interrupt signal would (status 130).

#include <poll.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/bell.h"
#include "console/input_decoder.h"
#include "console/input_delivery.h"
#include "console/job_keys.h"
#include "console/renderer.h"
#include "console/screen_watch.h"
#include "console/terminal_session.h"
#include "console/text_screen.h"
#include "pc/host_events.h"
#include "pc/host_layer.h"
#include "pc/machine.h"

namespace console {

class MachineConsole : public pc::HostEvents {
 public:
  MachineConsole(pc::Machine& machine, TerminalSession& session, ColorMode colorMode);
  ~MachineConsole() override;

  void setMouseSink(MouseSink sink) { mouseSink_ = std::move(sink); }
  // A host program's screen drawn around the machine's (a bridged command's);
  // it is told the terminal's size. Null for none.
  void setHostLayer(pc::HostLayer* layer);
  // The machine runs as a terminal program of its own (a calculator that runs once):
  // Ctrl+C ends it as an interrupt signal would and Ctrl+Z suspends it, where a
  // shell can continue it. Off, both are keys of the machine (DOS's own meanings).
  void setJobControl(bool on) { jobControl_ = on; }
  // How long a lone ESC waits for the rest of an escape sequence (about 30 ms).
  void setEscapeWait(std::chrono::milliseconds wait) { escapeWait_ = wait; }
  void wait(uint64_t timeoutNs) override;
  // Reads the terminal, for at most `limit`, until it has answered the start-up
  // probe, so that what the machine shows first can depend on whether the keyboard
  // reports Right Shift (the kitty protocol); keys read meanwhile are queued as
  // usual. Before the machine runs, where a message names the hot key.
  void settleKeyboard(std::chrono::milliseconds limit);
  void present() override;
  // Draws the machine's screen now (only the cells that changed).
  void draw();
  // Puts `text` on the terminal's clipboard (OSC 52).
  void copyToClipboard(std::string_view text);
  // The terminal hung up or reached the end of its input.
  bool terminalGone() const { return gone_; }
  // The signal that asked the program to end (the machine is then stopped), or 0;
  // SIGINT for Ctrl+C taken as the interrupt.
  int endingSignal() const;

  struct CursorReport {
    int row = 0;  // 1-based, as the terminal reports it
    int col = 0;
  };
  static std::optional<CursorReport> TakeCursorReport(std::string& bytes);

 private:
  // A host program has the terminal whole (see pc::HostLayer): its output
  // passes, and the machine's cells are drawn only where they cover it.
  void enterHost();
  void leaveHost();
  void drawOverHost();
  // What the program wrote, to the terminal, whose pen and cursor are its then.
  void writeHostOutput();
  // Where the terminal's cursor is, asked and waited for (keys typed meanwhile
  // are delivered); none when it does not say.
  std::optional<CursorReport> askCursor();
  // The host program's screen shows with nothing over it.
  bool hostShown() const;
  // What the user sees is what keys act on: the machine's screen fits, or the
  // host program's shows.
  bool visible() const;
  void readTerminal();
  void deliver(const std::vector<InputEvent>& events);
  void fitToTerminal();
  // Acts on Ctrl+C or Ctrl+Z where they are the program's own keys; true when the
  // event was taken so.
  bool takeJobKey(const InputEvent& event);

  pc::Machine& machine_;
  TerminalSession& session_;
  Renderer renderer_;
  InputDecoder decoder_;
  Bell bell_;
  ScreenWatch watch_;
  TextScreen screen_{};
  pc::HostLayer* layer_ = nullptr;
  bool passing_ = false;  // the terminal shows the host program's screen
  MouseSink mouseSink_;
  JobKeyWatch jobKeys_;
  bool jobControl_ = false;
  int interrupted_ = 0;
  std::vector<InputEvent> events_;
  std::vector<pollfd> fds_;
  std::string bytes_;
  bool gone_ = false;
  bool answered_ = false;  // the terminal answered the device attributes request
  std::chrono::milliseconds escapeWait_{30};
  std::chrono::steady_clock::time_point lastInput_{};
};

}  // namespace console
