#pragma once
// The calculator as the command line runs it, but on a pseudo-terminal: the machine
// in real time runs on its own thread with the bridge on the slave side, and the
// benchmark plays the user's terminal on the master side.
#include <pty.h>

#include <stdexcept>
#include <thread>

#include "console/color_mode.h"
#include "console/machine_console.h"
#include "console/terminal_session.h"
#include "data_dir.h"
#include "lifecycle/program_registration.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "pty_master.h"
#include "shell/command_interpreter.h"
#include "shell/machine_programs.h"

namespace bench {

class TerminalRig : public PtyMaster {
 public:
  static constexpr console::ColorMode COLOR_MODE = console::ColorMode::COLOR256;

  // The calculator, or with `commandPrompt` the machine booted to its prompt.
  explicit TerminalRig(bool commandPrompt = false)
      : PtyMaster(false), commandPrompt_(commandPrompt) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0)
      throw std::runtime_error("openpty failed");
    machineThread_ = std::thread([this, slave] { RunMachine(slave); });
  }

  ~TerminalRig() {
    hangUp();  // the machine stops
    machineThread_.join();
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
  std::thread machineThread_;
};

}  // namespace bench
