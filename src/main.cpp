// The command line: builds a PC, registers TALLYPOP as the kernel's program with
// the calculator as its application, shows the machine in the terminal and runs
// it until the program ends. The user interface uses the controlling terminal;
// standard output receives only the pasted value.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/host_program.h"
#include "bridge/resident_client.h"
#include "bridge/resident_socket.h"
#include "console/color_mode.h"
#include "console/input_delivery.h"
#include "console/machine_console.h"
#include "console/screen_snapshot.h"
#include "console/terminal_session.h"
#include "console/terminal_signals.h"
#include "host/kept_state_file.h"
#include "kernel/kernel.h"
#include "kernel/resident_service.h"
#include "lifecycle/data_directory.h"
#include "lifecycle/kept_state.h"
#include "lifecycle/program_registration.h"
#include "lifecycle/swap_option.h"
#include "lifecycle/tallypop.h"
#include "pc/bios/bios.h"
#include "pc/bios/keyboard.h"
#include "pc/bios/text_page.h"
#include "pc/dos/dos.h"
#include "pc/host_layer.h"
#include "pc/machine.h"
#include "pc/machine_fault.h"
#include "shell/command_interpreter.h"
#include "shell/machine_programs.h"

namespace {

// Exit statuses: 0 on leaving, 1 for a start-up or file error the program
// reports (or a lost terminal), 2 for a bad command line, 70 for a fault of the
// emulated machine, 128 + n for signal n (set by the signal handlers).
constexpr int EXIT_START_FAILURE = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_TERMINAL_GONE = 1;
constexpr int EXIT_OUTPUT_FAILED = 1;   // standard output refused the pasted value
constexpr int EXIT_PROGRAM_FAILED = 1;  // a failure the resident kernel reported (a swap)
constexpr int EXIT_MACHINE_FAULT = 70;
// The machine booted to its prompt has expanded memory for the programs run there.
constexpr uint16_t MACHINE_EMS_KIB = 1024;
// The machine's first program when a host command runs under the bridge.
constexpr std::string_view BRIDGED_COMMAND = "HOSTCMD";

struct Options {
  bool mono = false;
  bool machine = false;  // boot to the command interpreter instead of the calculator
  bool pcPointer = false;
  bool remove = false;     // ask the resident copy that runs this command to leave memory
  bool quick = false;      // the window opens and closes without its animation's pauses
  bool clipboard = false;  // the Paste key also puts the value on the terminal's clipboard
  bool keep = false;       // the calculator that runs once keeps its state between runs
  std::string lpt1;
  std::string tail;
  std::vector<std::string> command;  // after "--": a host command run under the bridge
};

void PrintUsage(std::ostream& out) {
  out << "usage: tallypop [--mono] [--quick] [--clipboard] [--lpt1 PATH] [--pc-pointer]\n"
         "       tallypop [OPTION...] --keep\n"
         "       tallypop [OPTION...] --machine | EMS | DISK | DOS\n"
         "       tallypop [OPTION...] EMS | DISK | DOS -- COMMAND [ARG...]\n"
         "       tallypop --remove\n"
         "       tallypop --help | --version\n";
}

void PrintHelp(std::ostream& out) {
  PrintUsage(out);
  out << "\n"
         "A pop-up calculator on a small emulated PC, drawn in this terminal (80 x 25 or\n"
         "larger). Esc leaves it; the Paste key leaves it and writes the value shown to\n"
         "standard output, so that x=$(tallypop) keeps the value. Ctrl+C leaves without\n"
         "pasting (status 130), Ctrl+Z suspends it; at the machine's prompt both are DOS's.\n"
         "\n"
         "  --mono        use a monochrome display (CALCSCRN.MON)\n"
         "  --machine     boot the machine to its command interpreter (EXIT ends it)\n"
         "  --lpt1 PATH   attach the printer LPT1 to PATH (a file is appended to)\n"
         "  --pc-pointer  paint the PC's own mouse pointer too, beside the terminal's\n"
         "  --quick       open and close the window at once, without its animation\n"
         "  --clipboard   the Paste key also puts the value on the terminal's clipboard\n"
         "                (OSC 52; in tmux, its set-clipboard option decides)\n"
         "  --keep        the calculator that runs once starts from the state its last\n"
         "                run left (display, memory, modes, statistics, tape) and keeps\n"
         "                its own in $XDG_STATE_HOME/tallypop (~/.local/state/tallypop)\n"
         "  EMS, DISK, DOS  stay resident (any case): the machine boots to its prompt\n"
         "                with TALLYPOP asleep, parked in expanded memory, in swap files\n"
         "                or in conventional memory; Right Shift + SpaceBar (Ctrl+Space)\n"
         "                wakes it, TPREMOVE removes it, EXIT at the prompt ends the machine\n"
         "  -- COMMAND [ARG...]  after a parking option: run the host command in the\n"
         "                machine as its program, with TALLYPOP resident over it; the\n"
         "                machine ends when the command does, with its exit status\n"
         "  HOST at the machine's prompt runs $SHELL (or /bin/sh) there the same way.\n"
         "  --remove      inside such a command: take the resident TALLYPOP out of memory\n"
         "  -h, --help    show this help and exit\n"
         "  --version     show the name and version and exit\n"
         "\n"
         "Exit status: 0 on leaving, 1 for a file or start-up error it reports (or a lost\n"
         "terminal), 2 for a bad command line or a terminal that cannot show the window,\n"
         "128 + n when ended by signal n.\n"
         "In tmux, tallypop-tmux opens it in a popup and types the pasted value into the\n"
         "pane. See tallypop(1).\n";
}

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      options.command.assign(argv + i + 1, argv + argc);
      if (options.command.empty()) {
        std::cerr << "tallypop: -- needs a command to run\n";
        PrintUsage(std::cerr);
        return std::nullopt;
      }
      break;
    }
    if (arg == "--mono") {
      options.mono = true;
    } else if (arg == "--machine") {
      options.machine = true;
    } else if (arg == "--pc-pointer") {
      options.pcPointer = true;
    } else if (arg == "--remove") {
      options.remove = true;
    } else if (arg == "--quick") {
      options.quick = true;
    } else if (arg == "--clipboard") {
      options.clipboard = true;
    } else if (arg == "--keep") {
      options.keep = true;
    } else if (arg == "--lpt1" && i + 1 < argc) {
      options.lpt1 = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      PrintHelp(std::cout);
      std::exit(0);
    } else if (arg == "--version") {
      std::cout << "tallypop " TALLYPOP_VERSION "\n";
      std::exit(0);
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::cerr << "tallypop: unknown option " << arg << "\n";
      PrintUsage(std::cerr);
      return std::nullopt;
    } else {
      options.tail += (options.tail.empty() ? "" : " ") + arg;
    }
  }
  return options;
}

// What is wrong with the printer's path before anything is printed: a file can only be
// made in a directory that exists. Empty when the path can be used.
std::string PrinterPathProblem(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::filesystem::path dir = parent.empty() ? std::filesystem::path(".") : parent;
  std::error_code error;
  if (std::filesystem::is_directory(dir, error)) return {};
  return std::filesystem::exists(dir, error) ? dir.string() + " is not a directory"
                                             : "the directory " + dir.string() + " does not exist";
}

// Writes the pasted value and its line end to standard output; a failed write (a full
// disk, a closed output) is reported on standard error.
bool WritePasted(const std::string& pasted) {
  const std::string line = pasted + "\n";
  for (size_t done = 0; done < line.size();) {
    const ssize_t n = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::cerr << "tallypop: the pasted value " << pasted
                << " could not be written to standard output: "
                << std::strerror(n < 0 ? errno : EIO) << "\n";
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// The lines the program left on the machine's screen, for standard error.
std::string ScreenText(pc::Machine& machine) {
  return pc::ActivePageText(machine.memory());
}

// What the paste key handed the host: the whole value, as host programs read it.
std::string PastedText(pc::Machine& machine) {
  std::string text;
  for (const pc::HostText& paste : machine.pastes().take(pc::HOST_PSP)) text = paste.text;
  return text;
}

// The address of the resident machine whose command this process runs in, or empty.
std::string ResidentAddress() {
  const char* address = std::getenv(std::string(bridge::RESIDENT_SOCKET_ENV).c_str());
  return address ? address : "";
}

// What a client says when the resident machine did not answer: nothing was
// done (the request was not taken), or a taken request did not finish.
int NoAnswer(const bridge::ResidentReply& reply) {
  if (reply.kind == bridge::ResidentReply::Kind::NOT_TAKEN)
    std::cerr << "tallypop: the resident TALLYPOP did not answer within "
              << bridge::REQUEST_WAIT_MS / 1000
              << " seconds (its calculator is open, or its machine is stopped); nothing was "
                 "done\n";
  else
    std::cerr << "tallypop: the resident TALLYPOP took the request but did not finish it within "
              << bridge::ANSWER_WAIT_MS / 1000 << " seconds\n";
  return EXIT_START_FAILURE;
}

void PrintLines(std::ostream& out, const std::vector<std::string>& lines) {
  for (size_t i = 1; i < lines.size(); ++i) out << lines[i] << "\n";
}

// Inside a command a resident machine runs, a TALLYPOP to park goes into that
// machine: the resident copy installs it there (the second copy is refused as
// at the machine's prompt), and this process only tells what it printed. With
// a command of its own (`withCommand`) it is only refused when a copy is
// resident there. Nullopt when there is no resident machine to ask, or it has
// no copy and this one runs a command: the program then runs here.
std::optional<int> InstalledInResidentMachine(const std::string& option, bool withCommand) {
  const std::string address = ResidentAddress();
  if (address.empty()) return std::nullopt;
  const bridge::ResidentRequest request =
      withCommand ? bridge::ResidentRequest{std::string(bridge::ASK_PRESENT), {}, std::nullopt}
                  : bridge::ResidentRequest{std::string(bridge::ASK_INSTALL), option, std::nullopt};
  const bridge::ResidentReply reply = bridge::AskResident(address, request);
  using Kind = bridge::ResidentReply::Kind;
  if (reply.kind == Kind::NO_SERVICE) return std::nullopt;
  if (reply.kind != Kind::ANSWERED) return NoAnswer(reply);
  const std::string word = reply.word();
  if (withCommand && word == bridge::ANSWER_ABSENT) return std::nullopt;
  if (word == bridge::ANSWER_LOADED) {
    PrintLines(std::cout, reply.lines);
    return 0;
  }
  if (word == bridge::ANSWER_INSTALLED)
    std::cerr << lifecycle::PROGRAM_NAME << " Already Installed in Memory.\n"
              << lifecycle::AWAKEN_HINT << "\n";
  else if (word == bridge::ANSWER_FAILED)
    PrintLines(std::cerr, reply.lines);
  else
    std::cerr << "tallypop: the resident TALLYPOP did not understand the request\n";
  return lifecycle::EXIT_STOPPED;
}

// --remove: the resident copy that runs this command leaves memory.
int RemoveResident() {
  const std::string address = ResidentAddress();
  if (address.empty()) {
    std::cerr << "tallypop: --remove works inside a command that a resident TALLYPOP runs\n";
    return EXIT_START_FAILURE;
  }
  const bridge::ResidentReply reply =
      bridge::AskResident(address, {std::string(bridge::ASK_REMOVE), {}, std::nullopt});
  using Kind = bridge::ResidentReply::Kind;
  if (reply.kind == Kind::NO_SERVICE) {
    std::cerr << "tallypop: no resident TALLYPOP answers at " << address << "\n";
    return EXIT_START_FAILURE;
  }
  if (reply.kind != Kind::ANSWERED) return NoAnswer(reply);
  const std::string word = reply.word();
  if (word == bridge::ANSWER_REMOVED) {
    std::cout << lifecycle::PROGRAM_NAME << " removed from memory.\n";
    return 0;
  }
  if (word == bridge::ANSWER_ABSENT)
    std::cerr << "tallypop: TALLYPOP is not resident\n";
  else
    std::cerr << "tallypop: TALLYPOP did not leave memory\n";
  return EXIT_START_FAILURE;
}

// --keep: the state the calculator's last run left, read before the machine starts,
// and the state it leaves, written when it has ended.
struct StateKeeping {
  std::optional<host::KeptStateFile> file;
  lifecycle::KeptState kept;
  std::string loadProblem;  // the file was there but could not be read
};

void LoadKeptState(StateKeeping& keeping) {
  const std::filesystem::path dir =
      host::StateDirectory(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  if (dir.empty()) {
    keeping.loadProblem = "neither XDG_STATE_HOME nor HOME is set";
    return;
  }
  keeping.file.emplace(dir);
  keeping.kept.loaded = keeping.file->Load(keeping.loadProblem);
}

// After the terminal is given back: one line for a state that could not be used
// or kept.
void SaveKeptState(const StateKeeping& keeping) {
  if (!keeping.file) {
    std::cerr << "tallypop: --keep: " << keeping.loadProblem << "; nothing is kept\n";
    return;
  }
  const std::string where = keeping.file->path().string();
  const std::string& problem =
      keeping.loadProblem.empty() ? keeping.kept.problem : keeping.loadProblem;
  if (!problem.empty())
    std::cerr << "tallypop: " << where << ": " << problem << "; the calculator started afresh\n";
  if (keeping.kept.saved.empty()) return;
  std::string saveProblem;
  if (!keeping.file->Save(keeping.kept.saved, saveProblem))
    std::cerr << "tallypop: the calculator's state could not be kept in " << where << ": "
              << saveProblem << "\n";
}

int RunCalculator(const Options& options) {
  const console::ColorMode colorMode =
      console::DetectColorMode(std::getenv("TERM"), std::getenv("COLORTERM"));
  pc::MachineConfig config;
  config.time = pc::TimeMode::REAL;
  config.adapter =
      options.mono || colorMode == console::ColorMode::NONE ? pc::Adapter::MDA : pc::Adapter::VGA;
  config.dataDir =
      lifecycle::FindDataDir(std::getenv("TALLYPOP_DATA_DIR"), lifecycle::OwnExecutable()).string();
  config.lpt1 = options.lpt1;
  // A parking option makes TALLYPOP resident: the machine boots to its
  // command interpreter, which starts TALLYPOP with the option as its first
  // command and then shows its prompt.
  const std::string option = lifecycle::SwapOptionOfTail(options.tail);
  const bool resident = !option.empty();
  const bool bridged = !options.command.empty();
  if (options.machine || resident) config.emsKiB = MACHINE_EMS_KIB;
  config.mousePointerPainted = options.pcPointer;
  // A resident machine serves the processes its commands start. Without its
  // socket a second copy started there would boot a machine of its own, and
  // --remove would not work: it does not start.
  std::optional<bridge::ResidentSocket> service;
  std::vector<std::string> commandEnv;
  if (resident) {
    try {
      service.emplace(std::getenv("XDG_RUNTIME_DIR"));
      commandEnv.push_back(std::string(bridge::RESIDENT_SOCKET_ENV) + "=" + service->path());
    } catch (const std::runtime_error& error) {
      std::cerr << "tallypop: " << error.what()
                << "\ntallypop: a resident TALLYPOP needs its socket; it was not started\n";
      return EXIT_START_FAILURE;
    }
  }
  bridge::ResidentSocket* serving = service ? &*service : nullptr;
  StateKeeping keeping;
  if (options.keep) LoadKeptState(keeping);
  lifecycle::ProgramSettings settings;
  settings.quickWindow = options.quick;
  if (options.keep) settings.kept = &keeping.kept;
  // The terminal a bridged command has whole, drawn around the machine's screen
  // (it outlives the machine, whose programs end when it goes).
  pc::HostLayer hostLayer;
  std::optional<pc::Machine> ownMachine;
  pc::Machine& machine = ownMachine.emplace(config);
  lifecycle::RegisterTallypop(machine, settings);
  shell::RegisterMachinePrograms(machine);
  bridge::RegisterHostProgram(machine, commandEnv, serving, &hostLayer);
  if (bridged) {
    bridge::HostCommand command;
    command.argv = options.command;
    command.env = commandEnv;
    command.resident = serving;
    command.layer = &hostLayer;
    command.firstProgram = std::string(lifecycle::PROGRAM_NAME);
    command.firstTail = " " + option;
    machine.dos().registerProgram(std::string(BRIDGED_COMMAND), [command](pc::Process& process) {
      return bridge::RunHostCommand(process, command);
    });
    machine.dos().boot(std::string(BRIDGED_COMMAND));
  } else if (resident)
    shell::BootCommandInterpreter(machine, "TALLYPOP " + option);
  else if (options.machine)
    shell::BootCommandInterpreter(machine, options.tail);
  else {
    // Run once, the calculator's paste comes to this process whole.
    machine.pastes().accept(pc::HOST_PSP);
    machine.dos().boot(std::string(lifecycle::PROGRAM_NAME), options.tail);
  }

  pc::RunResult result;
  std::string screen;
  std::string pasted;
  bool gone = false;
  int endedBy = 0;
  std::string failure;
  {
    console::TerminalSession session;
    {
      console::MachineConsole terminal(machine, session, colorMode);
      terminal.setHostLayer(&hostLayer);
      terminal.setMouseSink(
          [&](const console::MouseEvent& event) { console::MouseToMachine(machine, event); });
      // The calculator that runs once is a terminal program like any: Ctrl+C and Ctrl+Z
      // are the terminal's. At the machine's prompt they are DOS's.
      terminal.setJobControl(!options.machine && !resident && !bridged);
      // A resident start names the hot key: whether Ctrl+Space stands in for it
      // depends on the terminal's answer, which comes at once from a local terminal.
      if (resident) terminal.settleKeyboard(std::chrono::milliseconds(250));
      if (options.clipboard)
        machine.pastes().watchClipboard(
            [&terminal](std::string_view text) { terminal.copyToClipboard(text); });
      // An ending signal stops the machine like a lost terminal, so that it ends
      // through what follows: swap files, the bridged child and the socket go too.
      console::signals::SetOrderlyEnding(true);
      result = machine.run();
      machine.pastes().watchClipboard(nullptr);
      // A TALLYPOP still asleep when the machine ends leaves no swap files behind.
      if (resident || bridged || options.machine) kernel::DeleteSleepingSwapFiles(machine);
      endedBy = terminal.endingSignal();
      gone = terminal.terminalGone();
      if (!gone && endedBy == 0) terminal.draw();
      screen = ScreenText(machine);
      pasted = PastedText(machine);
    }
    // A machine that could not go on after a failed swap (its memory above the
    // resident part lost) stopped with this report, as does a start-up error.
    failure = machine.host().reportedFailure();
    // The machine's programs end (a bridged command is hung up, and killed after
    // a grace period) and the socket goes while the signals that end the process
    // still only ask for the end.
    ownMachine.reset();
    service.reset();
    console::signals::SetOrderlyEnding(false);
  }  // the terminal is restored here
  if (options.keep) SaveKeptState(keeping);
  // The message a program ended with on the screen, then why it ended (which file).
  const bool ended = endedBy == 0 && !gone && result.stop != pc::RunStop::STOPPED;
  if (ended && !bridged && result.exitCode != 0) std::cerr << screen;
  if (!failure.empty()) std::cerr << "tallypop: " << failure << "\n";
  if (endedBy != 0) return 128 + endedBy;
  if (!ended) return EXIT_TERMINAL_GONE;
  if (bridged) return failure.empty() ? result.exitCode : EXIT_PROGRAM_FAILED;
  if (result.exitCode != 0) return result.exitCode;
  if (!failure.empty()) return EXIT_PROGRAM_FAILED;
  // Keys left over at the machine's prompt were typed, not pasted.
  if (!options.machine && !resident && !pasted.empty() && !WritePasted(pasted))
    return EXIT_OUTPUT_FAILED;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) return EXIT_USAGE;
  if (!options->command.empty() && lifecycle::SwapOptionOfTail(options->tail).empty()) {
    std::cerr << "tallypop: -- COMMAND needs EMS, DISK or DOS before it\n";
    PrintUsage(std::cerr);
    return EXIT_USAGE;
  }
  if (options->keep && (options->machine || !lifecycle::SwapOptionOfTail(options->tail).empty())) {
    std::cerr << "tallypop: --keep is for the calculator that runs once (a resident one keeps "
                 "its state in memory)\n";
    PrintUsage(std::cerr);
    return EXIT_USAGE;
  }
  if (options->remove) {
    if (!options->tail.empty() || !options->command.empty()) {
      std::cerr << "tallypop: --remove takes nothing else\n";
      PrintUsage(std::cerr);
      return EXIT_USAGE;
    }
    return RemoveResident();
  }
  if (const std::string option = lifecycle::SwapOptionOfTail(options->tail); !option.empty())
    if (const std::optional<int> done =
            InstalledInResidentMachine(option, !options->command.empty()))
      return *done;
  if (!options->lpt1.empty()) {
    if (const std::string problem = PrinterPathProblem(options->lpt1); !problem.empty()) {
      std::cerr << "tallypop: --lpt1 " << options->lpt1 << ": " << problem << "\n";
      return EXIT_USAGE;
    }
  }
  if (!console::CanDrawScreen(std::getenv("TERM"))) {
    std::cerr << "tallypop: this terminal (TERM=dumb) cannot show the calculator's window; "
                 "run tallypop in a terminal that moves the cursor (TERM such as xterm).\n";
    return EXIT_USAGE;
  }
  try {
    return RunCalculator(*options);
  } catch (const pc::MachineFault& fault) {
    std::cerr << "tallypop: " << fault.what() << "\n";
    return EXIT_MACHINE_FAULT;
  } catch (const std::exception& error) {
    std::cerr << "tallypop: " << error.what() << "\n";
    return EXIT_START_FAILURE;
  }
}
