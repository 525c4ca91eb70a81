#pragma once
// A program of the machine and the process DOS runs it in.

#include <cstdint>
#include <functional>
#include <string>

#include "pc/far.h"

namespace pc {

class Machine;
class Task;

struct Process {
  Machine* machine = nullptr;
  std::string name;  // as registered, upper case, without .COM/.EXE
  uint16_t psp = 0;
  uint16_t parentPsp = 0;
  std::string tail;  // the command tail text (without its length byte and CR)
  Task* task = nullptr;
  Task* parentTask = nullptr;  // suspended in its 4Bh call while this process runs
  Far parentDta;               // the parent's DTA, put back when this process ends
  bool resident = false;
  bool ended = false;        // terminated: no longer a live process
  bool retired = false;      // its task is gone and its memory and handles released
  bool* execDone = nullptr;  // the parent's 4Bh call, told when this process leaves it
};

// A native program: runs as a task, returns its exit code (as function 4Ch
// with that code in AL would).
using ProgramMain = std::function<int(Process&)>;

}  // namespace pc
