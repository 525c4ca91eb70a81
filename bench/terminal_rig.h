#pragma once
// The calculator as the command line runs it, but on a pseudo-terminal: the machine
// in real time runs on its own thread with the bridge on the slave side, and the
// benchmark plays the user's terminal on the master side.
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "console/color_mode.h"
#include "console/machine_console.h"
#include "console/terminal_session.h"
#include "data_dir.h"
#include "lifecycle/program_registration.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "shell/command_interpreter.h"
#include "shell/machine_programs.h"

namespace bench {

using Clock = std::chrono::steady_clock;

class TerminalRig {
 public:
  static constexpr console::ColorMode COLOR_MODE = console::ColorMode::COLOR256;
  // Longer than any pause of the window's opening after its keys show.
  static constexpr int OPENING_QUIET_MS = 1000;

  // The calculator, or with `commandPrompt` the machine booted to its prompt.
  explicit TerminalRig(bool commandPrompt = false) : commandPrompt_(commandPrompt) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0)
      throw std::runtime_error("openpty failed");
    started_ = Clock::now();
    machineThread_ = std::thread([this, slave] { RunMachine(slave); });
  }

  ~TerminalRig() {
    if (master_ >= 0) close(master_);  // the terminal hangs up: the machine stops
    machineThread_.join();
  }

  TerminalRig(const TerminalRig&) = delete;
  TerminalRig& operator=(const TerminalRig&) = delete;

  Clock::time_point started() const { return started_; }

  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(master_, bytes.data(), bytes.size());
      if (n <= 0) throw std::runtime_error("cannot write to the pseudo-terminal");
      bytes.remove_prefix(size_t(n));
    }
  }

  // Appends what the program wrote within timeoutMs; false when nothing came.
  // Throws when the program has closed the terminal (instead of spinning on it).
  bool receive(std::string& into, int timeoutMs) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    if (!(p.revents & POLLIN)) {
      if (p.revents & (POLLHUP | POLLERR))
        throw std::runtime_error("the calculator closed the terminal");
      return false;
    }
    char buffer[65536];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    into.append(buffer, size_t(n));
    return true;
  }

  // Reads until the output holds `text` (true) or timeoutMs pass without it.
  bool receiveUntil(std::string& into, std::string_view text, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (into.find(text) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      receive(into, int(left));
    }
    return true;
  }

  // Reads until the program has been quiet for quietMs, but no longer than
  // limitMs in all; the number of bytes read.
  size_t drain(int quietMs, int limitMs = 5000) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    std::string bytes;
    while (Clock::now() < deadline && receive(bytes, quietMs)) {
    }
    return bytes.size();
  }

  // Reads everything written within the next ms milliseconds; the number of bytes.
  size_t receiveFor(int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    std::string bytes;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return bytes.size();
      receive(bytes, int(left));
    }
  }

  // Waits until the window is open and the calculator waits for its first key.
  // The next-to-last stage of the opening draws the last row of keys ("Float");
  // the last stage and the opened window then pause 8 ticks (0.44 s), and only
  // after that come the display, the status line and the highlighted key. So once
  // the keys show, the output must stay quiet for longer than that pause.
  void waitForWindow() {
    std::string output;
    if (!receiveUntil(output, "Float", 30000))
      throw std::runtime_error("the calculator window did not open");
    drain(OPENING_QUIET_MS);
  }

 private:
  void RunMachine(int slave) {
    pc::MachineConfig config;
    config.time = pc::TimeMode::REAL;
    config.adapter = pc::Adapter::VGA;
    config.dataDir = DataDir();
    pc::Machine machine(config);
    lifecycle::RegisterTallypop(machine);
    shell::RegisterMachinePrograms(machine);
    if (commandPrompt_)
      shell::BootCommandInterpreter(machine);
    else
      machine.dos().boot("TALLYPOP", "");
    console::SessionOptions options;
    options.probeKitty = false;
    options.handleSignals = false;
    console::TerminalSession session(slave, options);
    console::MachineConsole terminal(machine, session, COLOR_MODE);
    terminal.setMouseSink([&](const console::MouseEvent& event) {
      machine.mouse().hostEvent(uint16_t(event.col), uint16_t(event.row),
                                event.buttons.left ? pc::MOUSE_LEFT : 0);
    });
    machine.run();
  }

  bool commandPrompt_ = false;
  int master_ = -1;
  Clock::time_point started_;
  std::thread machineThread_;
};

}  // namespace bench
