// Device errors of host disk operations go to int 24h, as DOS sends a
// drive's critical errors there; its answer retries, ignores or fails the
// call (or aborts the program).
#include <cerrno>

#include "pc/dos/dos.h"
#include "pc/dos/dos_error.h"
#include "pc/dos/dos_layout.h"
#include "pc/machine.h"

namespace pc {

namespace {

constexpr int MAX_RETRIES = 8;  // a handler that always answers Retry cannot hang the machine
constexpr uint8_t CRITICAL_WRITING = 0x01;
constexpr uint8_t CRITICAL_DATA_AREA = 0x04;
constexpr uint8_t CRITICAL_ALLOWS_ALL = 0x38;  // fail, retry and ignore
constexpr uint8_t ANSWER_IGNORE = 0, ANSWER_RETRY = 1, ANSWER_ABORT = 2;
constexpr uint8_t EXIT_CRITICAL = 2;

// The critical-error code of an errno that a drive would report as one.
std::optional<uint8_t> criticalCodeOf(int error, bool writing) {
  switch (error) {
    case EROFS:
      return CRITICAL_WRITE_PROTECT;
    case EIO:
      return writing ? CRITICAL_WRITE_FAULT : CRITICAL_READ_FAULT;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return CRITICAL_NOT_READY;
    case ESTALE:
    case ENOTCONN:
      return CRITICAL_GENERAL_FAILURE;
    default:
      return std::nullopt;
  }
}

uint16_t dosErrorOf(int error) {
  switch (error) {
    case ENOENT:
      return DOS_FILE_NOT_FOUND;
    case ENOTDIR:
      return DOS_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
      return DOS_TOO_MANY_OPEN_FILES;
    case EWOULDBLOCK:
      return DOS_SHARING_VIOLATION;
    case EEXIST:
      return DOS_FILE_EXISTS;
    default:
      return DOS_ACCESS_DENIED;
  }
}

}  // namespace

Dos::Answer Dos::criticalError(uint8_t code, bool writing) {
  Memory& memory = machine_.memory();
  const Far flag{DOS_SEGMENT, DOS_CRITICAL_ERROR_FLAG};
  memory.write8(flag, 1);
  Regs r;
  r.setAh(uint8_t((writing ? CRITICAL_WRITING : 0) | CRITICAL_DATA_AREA | CRITICAL_ALLOWS_ALL));
  r.setAl(DRIVE_C);
  r.di = code;
  r.bp = DOS_SEGMENT;
  r.si = DOS_DEVICE_HEADER;
  machine_.int86(0x24, r);
  memory.write8(flag, 0);
  switch (r.al()) {
    case ANSWER_IGNORE:
      return Answer::IGNORE;
    case ANSWER_RETRY:
      return Answer::RETRY;
    case ANSWER_ABORT:
      if (!machine_.tasks().inRoot()) terminate(0, EXIT_CRITICAL);
      return Answer::FAIL;
    default:
      return Answer::FAIL;
  }
}

uint16_t Dos::hostOperation(bool writing, const std::function<int()>& attempt) {
  for (int tries = 0;; ++tries) {
    diskActivity();
    const int error = writing && machine_.config().driveCWriteProtected ? EROFS : attempt();
    if (error == 0) return DOS_OK;
    const std::optional<uint8_t> code = criticalCodeOf(error, writing);
    if (!code) return dosErrorOf(error);
    const Answer answer = tries < MAX_RETRIES ? criticalError(*code, writing) : Answer::FAIL;
    if (answer == Answer::RETRY) continue;
    return answer == Answer::IGNORE ? HOST_IGNORED : DOS_FAIL_ON_INT24;
  }
}

void Dos::diskActivity() {
  Regs r;
  r.setAh(0x01);  // status of the last operation: the BIOS disk service is entered
  r.setDl(0x80);
  machine_.int86(0x13, r);
}

}  // namespace pc
