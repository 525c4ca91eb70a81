#pragma once
// DOS: interrupt 21h and its neighbours 20h, 23h, 24h, 28h. Programs are
// native C++ functions registered by name and run as tasks; memory blocks
// live in a real MCB chain; files by handle live on drive C: (a host
// directory); console I/O goes through the BIOS (int 16h, int 10h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pc/dos/dos_date_time.h"
#include "pc/dos/drive_c.h"
#include "pc/dos/memory_chain.h"
#include "pc/dos/open_file.h"
#include "pc/dos/process.h"
#include "pc/far.h"

namespace pc {

class Machine;
class Task;
struct Regs;

// Where a read of a DOS name on drive C: leads on the host, for a message to the
// host's user: the file found (an absolute path; empty when none), what it is, and
// the directories that were looked in.
struct HostFileSource {
  enum class Kind : uint8_t { MISSING, REGULAR, DIRECTORY, OTHER };
  std::filesystem::path file;
  Kind kind = Kind::MISSING;
  std::vector<std::filesystem::path> searched;
};

// Drive numbers count from A: = 0.
inline constexpr uint8_t DRIVE_C = 2;

class Dos {
 public:
  explicit Dos(Machine& machine);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // A program that load and execute (4Bh) and boot find by name: any case,
  // with or without .COM or .EXE.
  void registerProgram(std::string name, ProgramMain main);
  // Starts the first program as a child of DOS's own process and makes its
  // task the machine's resume task. Throws MachineFault when the program is
  // not registered or memory is short.
  Task& boot(const std::string& name, const std::string& tail = "");

  // The live (running or resident) process with that PSP; nullptr if none.
  Process* process(uint16_t psp);
  // The suspended task of a resident program (still inside its 31h call);
  // switching to it returns from that call. nullptr if psp is not resident.
  Task* residentTask(uint16_t psp);

  uint16_t currentPsp() const { return currentPsp_; }
  // The InDOS count (what function 34h returns in ES:BX) and the
  // critical-error flag byte just before it.
  Far inDosAddress() const;
  uint8_t inDosCount() const;
  MemoryChain& memoryChain() { return chain_; }
  // Where opening `dosName` for reading goes on the host (nothing is opened).
  HostFileSource hostSourceOf(const std::string& dosName) const;
  // The host file behind the current process's `handle` is unlinked if the host
  // process dies of a signal while the handle is open (pc/crash_removal.h).
  void removeOnCrash(uint16_t handle);
  // Fixes the date and time functions 2Ah and 2Ch answer; nullopt: the host's clock.
  void setFixedDateTime(std::optional<DosDateTime> when) { fixedDateTime_ = when; }

 private:
  using Handler = void (Dos::*)(Regs&);
  struct HandlerEntry {
    uint8_t function;
    Handler handler;
  };
  static const HandlerEntry HANDLERS[];
  static const size_t HANDLER_COUNT;

  // One int 21h call in progress. A call that suspends its task (load and
  // execute, stay resident) leaves DOS for the time it is away.
  struct DosCall {
    bool left = false;
  };

  void installVectors();
  void int21(Regs& r);
  void enterDos();
  void leaveDos();
  static void fail(Regs& r, uint16_t error);
  std::optional<std::string> readAsciiz(Far at, uint16_t max) const;

  // Memory blocks (dos_memory.cpp).
  void allocateMemory(Regs& r);
  void freeMemory(Regs& r);
  void resizeMemory(Regs& r);

  // Processes (dos_process.cpp).
  struct Program {
    std::string name;
    ProgramMain main;
  };
  const Program* findProgram(std::string_view name) const;
  Process* startProcess(const Program& program, std::string_view tail, uint16_t environment,
                        uint16_t& error);
  uint16_t buildEnvironment(const Program& program, uint16_t parentEnvironment, uint16_t owner,
                            uint16_t& error);
  void buildPsp(Process& process, uint16_t top, uint16_t environment);
  Process* processOfTask(const Task& task);
  // The task a process goes back to: its parent's, or DOS's own idle task
  // when the parent is the host's root context.
  Task& parentTaskOf(const Process& p);
  Task& idleTask();
  // The steps terminate and stay resident share: the parent's vectors 22h-24h,
  // PSP and DTA come back and 4Dh will tell `returnCode`.
  void returnToParent(const Process& p, uint16_t returnCode);
  // A process whose task ended or was destroyed: handles and memory go.
  void retire(Task& task);
  // Forgets retired processes and their tasks, at points where none of them runs.
  void forgetEnded();
  [[noreturn]] void terminate(uint8_t code, uint8_t type);
  // A resident program that ends from inside the program its pop-up
  // interrupted (its swap failed there): it goes, and so does every program
  // started since the one that started it, down to that one, which goes on
  // from its load and execute. When the interrupted program is that one
  // itself, it goes on where it was interrupted: the call returns true.
  // False when the current process is no such resident program.
  bool endResidentUnderneath(uint8_t code);
  void terminateProgram(Regs& r);
  void exitProgram(Regs& r);
  void keepProgram(Regs& r);
  void execProgram(Regs& r);
  void getReturnCode(Regs& r);
  void setPsp(Regs& r);
  void getPsp(Regs& r);

  // Files (dos_files.cpp).
  int sftOf(uint16_t handle) const;
  // A job file table entry and a system file table entry are both free.
  bool handleFree() const;
  uint16_t newHandle(DeviceKind device, int fd, uint8_t access, uint16_t& error);
  void closeHandle(uint16_t psp, uint16_t handle);
  void closeAllHandles(uint16_t psp);
  void inheritHandles(uint16_t parentPsp, uint16_t childPsp);
  void openStandardHandles();
  void createFile(Regs& r);
  void openFile(Regs& r);
  void extendedOpen(Regs& r);
  // Opens an existing disk file of drive C: with an open mode (access and
  // sharing) and gives it a handle; carry and the error on failure.
  void openDiskFile(Regs& r, const std::string& dosName, uint8_t mode);
  void closeFile(Regs& r);
  void readFile(Regs& r);
  void writeFile(Regs& r);
  void deleteFile(Regs& r);
  void seekFile(Regs& r);
  void ioctl(Regs& r);
  void findFirst(Regs& r);
  void findNext(Regs& r);
  uint16_t readDevice(DeviceKind device, uint32_t at, uint16_t count);
  uint16_t writeDevice(DeviceKind device, uint32_t at, uint16_t count);
  void diskActivity();
  enum class Answer : uint8_t { IGNORE, RETRY, FAIL };
  Answer criticalError(uint8_t code, bool writing);
  // Runs a host disk operation (returning 0 or an errno) until it succeeds,
  // fails with a plain DOS error, or int 24h decides about a device error.
  // Returns 0, a DOS error code, or HOST_IGNORED.
  static constexpr uint16_t HOST_IGNORED = 0xFFFF;
  uint16_t hostOperation(bool writing, const std::function<int()>& attempt);

  // Console (dos_console.cpp).
  bool keyWaiting();
  uint16_t takeKey();
  uint8_t waitChar();
  uint8_t readChar(bool echo, bool checkCtrlC);
  void checkCtrlC(uint8_t c);
  void putChar(uint8_t c);
  std::string editLine(size_t maxChars);
  // Echoes one character of an edited line; the number of cells it took.
  uint8_t echoLineChar(uint8_t c);
  uint8_t cursorColumn();
  void readCharEcho(Regs& r);
  void writeChar(Regs& r);
  void directConsole(Regs& r);
  void directInput(Regs& r);
  void inputNoEcho(Regs& r);
  void printString(Regs& r);
  void bufferedInput(Regs& r);
  void inputStatus(Regs& r);
  void flushAndRead(Regs& r);

  // Vectors, version, date, time, drive (dos_misc.cpp).
  void currentDrive(Regs& r);
  void setDta(Regs& r);
  void getDta(Regs& r);
  void setVector(Regs& r);
  void getVector(Regs& r);
  void getDate(Regs& r);
  void getTime(Regs& r);
  void version(Regs& r);
  void inDosFlag(Regs& r);
  void listOfLists(Regs& r);
  void currentDirectory(Regs& r);

  Machine& machine_;
  MemoryChain chain_;
  DriveC driveC_;
  std::array<Handler, 256> table_{};
  DosCall* currentCall_ = nullptr;
  std::map<std::string, Program> programs_;
  std::list<Process> processes_;
  Task* idle_ = nullptr;
  uint16_t currentPsp_ = 0;
  Far dta_;
  uint16_t returnCode_ = 0;
  std::array<OpenFile, SYSTEM_FILE_COUNT> files_{};
  std::optional<uint8_t> pendingScan_;  // second byte of an extended key
  std::string consoleLine_;             // a cooked line read through handle 0, not yet taken
  std::optional<DosDateTime> fixedDateTime_;
};

}  // namespace pc
