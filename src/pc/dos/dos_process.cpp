// Processes: the PSP, load and execute (4Bh) as a new task, terminate (00h,
// 4Ch, int 20h, int 23h) ending that task, stay resident (31h) suspending it;
// a resident program ended from under its pop-up abandons the programs
// started after its parent.
// A process whose task is gone, however it went, is retired: its handles and
// memory blocks are released.
#include <algorithm>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/dos/dos_error.h"
#include "pc/dos/dos_layout.h"
#include "pc/dos/psp.h"
#include "pc/machine.h"
#include "pc/machine_fault.h"

namespace pc {

namespace {

// Runs registered programs as DOS processes, each in a machine task of its own. startProcess
// builds environment, memory block and PSP, makes the child current and creates its task; boot or
// execProgram then links it to a parent task and arranges for it to run. On the way out, terminate
// marks the process ended and leaves its task, retire releases handles and memory, and forgetEnded
// later drops the record. currentPsp_ names the process whose handles and memory the calls act on.
constexpr uint16_t NAME_TEXT_MAX = 128;
constexpr uint16_t ENVIRONMENT_MAX = 0x8000;
constexpr uint16_t MIN_PROGRAM_PARAGRAPHS = 0x10;  // the PSP and a little room
constexpr uint16_t MIN_RESIDENT_PARAGRAPHS = 6;
constexpr uint8_t EXIT_NORMAL = 0, EXIT_RESIDENT = 3;
constexpr const char DEFAULT_ENVIRONMENT[] = "COMSPEC=C:\\COMMAND.COM\0PATH=C:\\\0";

// Drive, directories and a .COM or .EXE ending do not count, so "c:\games\play.exe" and "PLAY" are
// the same program.
std::string programKey(std::string_view name) {
  const size_t cut = name.find_last_of("\\/:");
  if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
  std::string key = UpperAscii(name);
  for (std::string_view extension : {".COM", ".EXE"})
    if (key.size() > extension.size() && key.ends_with(extension))
      key.resize(key.size() - extension.size());
  return key;
}

}  // namespace

void Dos::registerProgram(std::string name, ProgramMain main) {
  std::string key = programKey(name);
  // Registering a second program under the same key replaces the first.
  programs_[key] = Program{key, std::move(main)};
}

const Dos::Program* Dos::findProgram(std::string_view name) const {
  const auto it = programs_.find(programKey(name));
  return it == programs_.end() ? nullptr : &it->second;
}

// Ended processes are passed over because their records stay in the list for a while, when their
// segment may already belong to a newer process.
Process* Dos::process(uint16_t psp) {
  for (Process& p : processes_)
    if (p.psp == psp && !p.ended) return &p;
  return nullptr;
}

Task* Dos::residentTask(uint16_t psp) {
  Process* p = process(psp);
  return p && p->resident ? p->task : nullptr;
}

Process* Dos::processOfTask(const Task& task) {
  for (Process& p : processes_)
    if (p.task == &task && !p.ended) return &p;
  return nullptr;
}

// The host's root task is never returned, so a program started by boot that stays resident hands
// over to the idle task.
Task& Dos::parentTaskOf(const Process& p) {
  if (p.parentTask && !p.parentTask->isRoot() && !p.parentTask->finished()) return *p.parentTask;
  return idleTask();
}

Task& Dos::idleTask() {
  // DOS's own process has nothing to run: it waits, as a command line would,
  // so that resident programs keep getting ticks, keys and the idle interrupt.
  if (!idle_) {
    idle_ = &machine_.tasks().createTask("DOS", [this] {
      for (;;) {
        Regs r;
        machine_.int86(0x28, r);
        machine_.halt(HaltReason::INPUT);
      }
    });
  }
  return *idle_;
}

uint16_t Dos::buildEnvironment(const Program& program, uint16_t parentEnvironment, uint16_t owner,
                               uint16_t& error) {
  std::string strings;
  if (parentEnvironment == 0) {
    // The text contains zeros, so its length comes from sizeof; the 1 taken off is the literal's
    // own final zero, and both strings keep theirs.
    strings.assign(DEFAULT_ENVIRONMENT, sizeof DEFAULT_ENVIRONMENT - 1);
  } else {
    // The parent's strings up to the empty one, never past the end of memory.
    const Memory& memory = machine_.memory();
    const uint32_t base = Far{parentEnvironment, 0}.linear();
    const uint32_t end = std::min<uint32_t>(base + ENVIRONMENT_MAX, MEMORY_SIZE - 1);
    for (uint32_t at = base; at < end; ++at) {
      const uint8_t c = memory.read8(at);
      // A zero directly after another zero, or at the very start, is the empty string that ends
      // the list.
      if (c == 0 && (strings.empty() || strings.back() == 0)) break;
      strings.push_back(char(c));
    }
    // Reached when the scan stopped at its limit inside a string, which then still needs its
    // ending zero.
    if (!strings.empty() && strings.back() != 0) strings.push_back('\0');
  }
  strings.push_back('\0');
  // After the empty string come the word 0001h and the program's path. The explicit length 2 keeps
  // the zero byte of that word.
  strings += std::string("\x01\x00", 2) + "C:\\" + program.name + ".COM" + '\0';
  // Rounds up to whole paragraphs: 40 bytes take 3, which is 48 bytes.
  const uint16_t paragraphs = uint16_t((strings.size() + PARAGRAPH_BYTES - 1) / PARAGRAPH_BYTES);
  const BlockResult block = chain_.allocate(paragraphs, owner);
  if (block.error) {
    error = block.error;
    return 0;
  }
  machine_.memory().writeBlock(
      Far{block.segment, 0}.linear(),
      std::span(reinterpret_cast<const uint8_t*>(strings.data()), strings.size()));
  return block.segment;
}

void Dos::buildPsp(Process& p, uint16_t top, uint16_t environment) {
  Memory& memory = machine_.memory();
  const Far psp{p.psp, 0};
  memory.fill(psp.linear(), 0x100, 0);
  // CD 20 is int 20h, so a program that jumps to offset 0 of its PSP terminates.
  memory.write8(psp + PSP_INT20, 0xCD);
  memory.write8(psp + uint16_t(PSP_INT20 + 1), 0x20);
  memory.write16(psp + PSP_MEMORY_TOP, top);
  // The three vectors are saved as they stand before the program runs; returnToParent puts them
  // back from here.
  memory.writeFar(psp + PSP_TERMINATE, machine_.vector(0x22));
  memory.writeFar(psp + PSP_CTRL_C, machine_.vector(0x23));
  memory.writeFar(psp + PSP_CRITICAL, machine_.vector(0x24));
  memory.write16(psp + PSP_PARENT, p.parentPsp);
  memory.fill((psp + PSP_HANDLES).linear(), HANDLE_COUNT, HANDLE_UNUSED);
  memory.write16(psp + PSP_ENVIRONMENT, environment);
  memory.write16(psp + PSP_HANDLE_COUNT, HANDLE_COUNT);
  memory.writeFar(psp + PSP_HANDLE_POINTER, psp + PSP_HANDLES);
  // Machine code for int 21h followed by a far return.
  const uint8_t dosCall[] = {0xCD, 0x21, 0xCB};
  memory.writeBlock((psp + PSP_DOS_CALL).linear(), dosCall);
  const size_t length = std::min<size_t>(p.tail.size(), PSP_TAIL_MAX);
  memory.write8(psp + PSP_TAIL, uint8_t(length));
  memory.writeBlock((psp + uint16_t(PSP_TAIL + 1)).linear(),
                    std::span(reinterpret_cast<const uint8_t*>(p.tail.data()), length));
  // The carriage return follows the tail but is not counted in the length byte.
  memory.write8(psp + uint16_t(PSP_TAIL + 1 + length), '\r');
}

Process* Dos::startProcess(const Program& program, std::string_view tail, uint16_t environment,
                           uint16_t& error) {
  const uint16_t parent = currentPsp_;
  if (environment == 0) environment = machine_.memory().read16(Far{parent, PSP_ENVIRONMENT});
  const uint16_t env = buildEnvironment(program, environment, parent, error);
  if (env == 0) return nullptr;
  // Like a .COM program, the child gets the largest free block and gives back
  // what it does not need with function 4Ah.
  const BlockResult largest = chain_.largestFree();
  const BlockResult block = largest.error || largest.largest < MIN_PROGRAM_PARAGRAPHS
                                ? BlockResult{DOS_INSUFFICIENT_MEMORY, 0, 0}
                                : chain_.allocate(largest.largest, parent);
  if (block.error) {
    chain_.free(env);
    error = block.error;
    return nullptr;
  }
  const uint16_t psp = block.segment;
  chain_.setOwner(psp, psp);
  chain_.setOwner(env, psp);
  chain_.setName(psp, program.name.substr(0, 8));
  chain_.setName(env, program.name.substr(0, 8));

  Process& p = processes_.emplace_back();
  p.machine = &machine_;
  p.name = program.name;
  p.psp = psp;
  p.parentPsp = parent;
  p.tail = std::string(tail.substr(0, PSP_TAIL_MAX));
  p.parentDta = dta_;
  buildPsp(p, uint16_t(psp + largest.largest), env);
  inheritHandles(parent, psp);
  currentPsp_ = psp;
  dta_ = Far{psp, PSP_TAIL};

  ProgramMain main = program.main;
  Regs context;
  context.ds = context.es = context.ss = psp;
  context.sp = 0xFFFE;
  p.task = &machine_.tasks().createTask(
      program.name,
      [this, &p, main] {
        const int code = main(p);
        Regs r;
        r.ax = uint16_t(0x4C00 | uint8_t(code));
        machine_.int86(0x21, r);
        terminate(uint8_t(code), EXIT_NORMAL);  // a hook of int 21h kept 4Ch from DOS
      },
      context);
  return &p;
}

Task& Dos::boot(const std::string& name, const std::string& tail) {
  const Program* program = findProgram(name);
  if (!program) throw MachineFault("DOS has no program named " + name);
  uint16_t error = 0;
  Process* p = startProcess(*program, tail, 0, error);
  if (!p) throw MachineFault("not enough memory to start " + name);
  p->parentTask = &machine_.tasks().rootTask();
  machine_.setResumeTask(p->task);
  return *p->task;
}

// The retired flag makes a second call for the same task harmless.
void Dos::retire(Task& task) {
  for (Process& p : processes_) {
    if (p.task != &task || p.retired) continue;
    p.ended = p.retired = true;
    // Must precede freeing the blocks, since the handle table lies inside the PSP.
    closeAllHandles(p.psp);
    chain_.freeOwnedBy(p.psp);
    if (currentPsp_ == p.psp) currentPsp_ = p.parentPsp;
    // Tells the execProgram waiting in the parent that its child is over.
    if (p.execDone) *p.execDone = true;
    p.execDone = nullptr;
  }
}

void Dos::forgetEnded() {
  const Task& current = machine_.tasks().currentTask();
  for (auto it = processes_.begin(); it != processes_.end();) {
    Task* task = it->task;
    if (!it->retired || task == &current) {
      ++it;
      continue;
    }
    if (task && task->finished()) machine_.tasks().reapTask(*task);
    it = processes_.erase(it);
  }
}

// Reads the vectors from the ending program's PSP, so it has to run while that block is still
// allocated.
void Dos::returnToParent(const Process& p, uint16_t returnCode) {
  returnCode_ = returnCode;
  const Memory& memory = machine_.memory();
  machine_.setVector(0x22, memory.readFar(Far{p.psp, PSP_TERMINATE}));
  machine_.setVector(0x23, memory.readFar(Far{p.psp, PSP_CTRL_C}));
  machine_.setVector(0x24, memory.readFar(Far{p.psp, PSP_CRITICAL}));
  currentPsp_ = p.parentPsp;
  dta_ = p.parentDta;
}

void Dos::terminate(uint8_t code, uint8_t type) {
  Task& current = machine_.tasks().currentTask();
  if (current.isRoot())
    throw MachineFault("a program ended in the host's own context, where no program runs");
  // The process of the current PSP, or else the one that runs in this task.
  Process* p = process(currentPsp_);
  if (!p || p->task != &current) p = processOfTask(current);
  if (!p) throw MachineFault("the task " + current.name() + " is not a program of DOS");
  Task* next = nullptr;
  if (p->resident) {
    // A resident program ends while it is popped up: the program it
    // interrupted goes on; its parent's 4Bh returned long ago.
    next = current.interrupted();
    if (!next) next = &idleTask();
    const Process* running = processOfTask(*next);
    currentPsp_ = running ? running->psp : SYSTEM_PSP_SEGMENT;
  } else {
    returnToParent(*p, uint16_t(type << 8 | code));
    next = p->parentTask && !p->parentTask->finished() ? p->parentTask : &machine_.tasks().rootTask();
  }
  p->ended = true;
  machine_.tasks().endTask(*next, code);
}

bool Dos::endResidentUnderneath(uint8_t code) {
  Task& current = machine_.tasks().currentTask();
  Process* p = process(currentPsp_);
  if (current.isRoot() || !p || !p->resident || p->task == &current) return false;
  Task* parent = p->parentTask;
  returnToParent(*p, uint16_t(EXIT_NORMAL << 8 | code));
  p->ended = true;
  if (p->task && !p->task->finished()) machine_.tasks().destroyTask(*p->task);
  // The programs from the interrupted one down to the parent's child, each
  // suspended in its load and execute of the next.
  std::vector<Task*> abandoned;
  Task* task = &current;
  while (task && task != parent) {
    const Process* program = processOfTask(*task);
    if (!program) break;
    abandoned.push_back(task);
    task = program->parentTask;
  }
  if (task != parent || abandoned.empty() || !parent || parent->isRoot() || parent->finished()) {
    // The interrupted program is the parent itself (or none of DOS's): it
    // goes on where it was.
    const Process* running = processOfTask(current);
    currentPsp_ = running ? running->psp : SYSTEM_PSP_SEGMENT;
    return true;
  }
  for (size_t i = abandoned.size(); i-- > 1;) machine_.tasks().destroyTask(*abandoned[i]);
  if (Process* interrupted = processOfTask(current)) interrupted->ended = true;
  machine_.tasks().endTask(*parent, code);
}

void Dos::terminateProgram(Regs&) {
  if (endResidentUnderneath(0)) return;
  terminate(0, EXIT_NORMAL);
}

void Dos::exitProgram(Regs& r) {
  if (endResidentUnderneath(r.al())) return;
  terminate(r.al(), EXIT_NORMAL);
}

void Dos::keepProgram(Regs& r) {
  DosCall& call = *currentCall_;
  Task& current = machine_.tasks().currentTask();
  Process* p = current.isRoot() ? nullptr : processOfTask(current);
  if (!p || !p->parentTask) throw MachineFault("stay resident outside of a program's task");
  const uint16_t keep = std::max(r.dx, MIN_RESIDENT_PARAGRAPHS);
  BlockResult kept = chain_.resize(p->psp, keep);
  if (kept.error == DOS_INSUFFICIENT_MEMORY) kept = chain_.resize(p->psp, kept.largest);
  Memory& memory = machine_.memory();
  for (const MemoryBlock& block : chain_.blocks())
    if (block.segment == p->psp)
      memory.write16(Far{p->psp, PSP_MEMORY_TOP}, uint16_t(p->psp + block.size));
  returnToParent(*p, uint16_t(EXIT_RESIDENT << 8 | r.al()));
  p->resident = true;
  if (p->execDone) *p->execDone = true;
  p->execDone = nullptr;
  // Back to the parent, whose 4Bh returns (or, under the host's root, to
  // DOS's idle task: the run goes on); this task waits here until a
  // resident kernel switches to it again.
  call.left = true;
  leaveDos();
  machine_.tasks().switchTo(parentTaskOf(*p));
  enterDos();
  call.left = false;
}

void Dos::execProgram(Regs& r) {
  DosCall& call = *currentCall_;
  if (r.al() != 0) return fail(r, DOS_INVALID_FUNCTION);
  Task& parent = machine_.tasks().currentTask();
  if (parent.isRoot())
    throw MachineFault("load and execute from the host's own context; start programs with boot");
  const std::optional<std::string> name = readAsciiz(Far{r.ds, r.dx}, NAME_TEXT_MAX);
  if (!name) return fail(r, DOS_PATH_NOT_FOUND);
  const Program* program = findProgram(*name);
  if (!program) return fail(r, DOS_FILE_NOT_FOUND);
  const Memory& memory = machine_.memory();
  const Far block{r.es, r.bx};
  const uint16_t environment = memory.read16(block);
  const Far tailAt = memory.readFar(block + 2);
  const uint8_t length = std::min<uint8_t>(memory.read8(tailAt), PSP_TAIL_MAX);
  std::string tail;
  for (uint8_t i = 0; i < length; ++i) tail.push_back(char(memory.read8(tailAt + uint16_t(1 + i))));
  uint16_t error = 0;
  Process* child = startProcess(*program, tail, environment, error);
  if (!child) return fail(r, error);
  child->parentTask = &parent;
  bool done = false;
  child->execDone = &done;
  // However this call ends, the child no longer tells it.
  struct Forget {
    std::list<Process>& processes;
    bool* done;
    ~Forget() {
      for (Process& p : processes)
        if (p.execDone == done) p.execDone = nullptr;
    }
  } forget{processes_, &done};
  call.left = true;
  leaveDos();
  machine_.tasks().switchTo(*child->task);
  enterDos();
  call.left = false;
  if (!done) throw MachineFault("load and execute of " + *name + " resumed while the program runs");
  forgetEnded();
  r.setCarry(false);
}

void Dos::getReturnCode(Regs& r) {
  r.ax = returnCode_;
  returnCode_ = 0;  // as DOS does, the code can be had once
}

void Dos::setPsp(Regs& r) {
  // BX is taken unchecked, and the DTA stays as it was. Handle and memory calls act for the new
  // segment from here on.
  currentPsp_ = r.bx;
}

void Dos::getPsp(Regs& r) {
  r.bx = currentPsp_;
}

}  // namespace pc
