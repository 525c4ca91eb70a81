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
  Task* parentTask = nullptr;
  Far parentDta;  // the parent's DTA, put back when this process ends
  bool resident = false;
  bool ended = false;
};

// A native program: runs as a task, returns its exit code (as function 4Ch
// with that code in AL would).
using ProgramMain = std::function<int(Process&)>;

}  // namespace pc
