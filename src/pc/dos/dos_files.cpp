// Files by handle on drive C: and the character devices. A handle indexes
// the current process's job file table (PSP 18h), whose entries index the
// system file table; children inherit their parent's handles.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

#include "pc/crash_removal.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_error.h"
#include "pc/dos/dos_layout.h"
#include "pc/dos/file_sharing.h"
#include "pc/dos/psp.h"
#include "pc/machine.h"

namespace pc {

namespace {

// Carries out the handle calls of int 21h. A name from the caller's memory is parsed, sorted into
// device or disk file, opened on the host if it is a file, and entered in the two handle tables;
// later calls get back to the entry through sftOf. Opening, reading, writing and deleting on the
// host run inside hostOperation, whose result is zero, a DOS error or HOST_IGNORED. An entry
// counts the handles that point at it, so parent and child share one host descriptor, and its file
// position, until the last of them closes.
constexpr uint16_t NAME_TEXT_MAX = 128;
constexpr uint16_t ATTRIBUTE_READ_ONLY = 0x01;
constexpr uint16_t ATTRIBUTE_VOLUME_OR_DIRECTORY = 0x18;
constexpr uint8_t PRINTER_FAULT_BITS = 0x29;  // time-out, I/O error, out of paper
// A symbolic link as the last part of a path makes open fail, and no descriptor passes to a
// program the host process might execute.
constexpr int HOST_FLAGS = O_NOFOLLOW | O_CLOEXEC;

// Looks at the owner's write bit, not at what the host would permit, so a file made with mode 0444
// stays read-only even for a host user who may write anything. If fstat fails the file counts as
// writable.
bool readOnlyOnHost(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

int openFlags(uint8_t access) {
  switch (access) {
    case ACCESS_READ:
      return O_RDONLY;
    case ACCESS_WRITE:
      return O_WRONLY;
    default:
      return O_RDWR;
  }
}

}  // namespace

// The table byte lies in memory the program can change, so it is checked against the table size
// and the entry's used flag before it serves as an index. The result is -1 for a handle out of
// range, a free one or a stale one.
int Dos::sftOf(uint16_t handle) const {
  if (handle >= HANDLE_COUNT) return -1;
  const uint8_t index = machine_.memory().read8(Far{currentPsp_, uint16_t(PSP_HANDLES + handle)});
  if (index >= SYSTEM_FILE_COUNT || !files_[index].used) return -1;
  return index;
}

// A new handle needs both a free byte in the process's table and a free system entry; either one
// alone is not enough.
bool Dos::handleFree() const {
  const Memory& memory = machine_.memory();
  const Far table{currentPsp_, PSP_HANDLES};
  bool handle = false;
  for (uint16_t h = 0; h < HANDLE_COUNT && !handle; ++h)
    handle = memory.read8(table + h) == HANDLE_UNUSED;
  return handle && std::any_of(files_.begin(), files_.end(), [](auto& f) { return !f.used; });
}

// Takes the lowest free handle and the first free system entry. It owns fd from the call on and
// closes it when either table is full, so callers must not close it again. Handle 0 is a valid
// result, so callers test error, which is set only on failure and must be zero beforehand.
uint16_t Dos::newHandle(DeviceKind device, int fd, uint8_t access, uint16_t& error) {
  Memory& memory = machine_.memory();
  const Far table{currentPsp_, PSP_HANDLES};
  int handle = -1;
  for (uint16_t h = 0; h < HANDLE_COUNT && handle < 0; ++h)
    if (memory.read8(table + h) == HANDLE_UNUSED) handle = h;
  const auto entry = std::find_if(files_.begin(), files_.end(), [](auto& f) { return !f.used; });
  if (handle < 0 || entry == files_.end()) {
    if (fd >= 0) ::close(fd);
    error = DOS_TOO_MANY_OPEN_FILES;
    return 0;
  }
  *entry = OpenFile{true, device, fd, access, 1};
  // For a program with just the five standard handles open, the first file gets handle 5 and entry
  // 3, so the byte for handle 5 becomes 3.
  memory.write8(table + uint16_t(handle), uint8_t(entry - files_.begin()));
  return uint16_t(handle);
}

void Dos::closeHandle(uint16_t psp, uint16_t handle) {
  Memory& memory = machine_.memory();
  const Far at{psp, uint16_t(PSP_HANDLES + handle)};
  const uint8_t index = memory.read8(at);
  memory.write8(at, HANDLE_UNUSED);
  if (index >= SYSTEM_FILE_COUNT || !files_[index].used) return;
  OpenFile& file = files_[index];
  if (file.handles > 0) --file.handles;
  if (file.handles > 0) return;
  crash_removal::Forget(file.crashRemoval);
  if (file.fd >= 0) ::close(file.fd);
  file = OpenFile{};
}

void Dos::removeOnCrash(uint16_t handle) {
  const int index = sftOf(handle);
  if (index < 0 || files_[size_t(index)].fd < 0) return;
  OpenFile& file = files_[size_t(index)];
  std::error_code error;
  const std::filesystem::path path =
      std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(file.fd), error);
  if (error) return;
  crash_removal::Forget(file.crashRemoval);
  file.crashRemoval = crash_removal::Keep(path.c_str());
}

void Dos::closeAllHandles(uint16_t psp) {
  for (uint16_t h = 0; h < HANDLE_COUNT; ++h)
    if (machine_.memory().read8(Far{psp, uint16_t(PSP_HANDLES + h)}) != HANDLE_UNUSED)
      closeHandle(psp, h);
}

// Writes only the handles that are in use, so the child's table must already be filled with
// HANDLE_UNUSED, as buildPsp does. Raising the count keeps the parent's entry alive when the child
// closes its copy.
void Dos::inheritHandles(uint16_t parentPsp, uint16_t childPsp) {
  Memory& memory = machine_.memory();
  for (uint16_t h = 0; h < HANDLE_COUNT; ++h) {
    const uint8_t index = memory.read8(Far{parentPsp, uint16_t(PSP_HANDLES + h)});
    if (index >= SYSTEM_FILE_COUNT || !files_[index].used) continue;
    memory.write8(Far{childPsp, uint16_t(PSP_HANDLES + h)}, index);
    ++files_[index].handles;
  }
}

// Devices have no host descriptor, hence the -1. PRN is opened for writing alone, so a read from
// it is refused.
void Dos::openStandardHandles() {
  // Handles 0-2 share the console, 3 is AUX and 4 is PRN.
  files_[0] = OpenFile{true, DeviceKind::CON, -1, ACCESS_READ_WRITE, 3};
  files_[1] = OpenFile{true, DeviceKind::AUX, -1, ACCESS_READ_WRITE, 1};
  files_[2] = OpenFile{true, DeviceKind::PRN, -1, ACCESS_WRITE, 1};
  // Each byte is a system entry number. Entry 0 occurs three times, which is the handle count it
  // was given above.
  const uint8_t standard[] = {0, 0, 0, 1, 2};
  machine_.memory().writeBlock(Far{SYSTEM_PSP_SEGMENT, PSP_HANDLES}.linear(), standard);
}

void Dos::openFile(Regs& r) {
  const uint8_t access = r.al() & 0x07;
  if (access > ACCESS_READ_WRITE || SharingOf(r.al()) > SHARE_DENY_NONE)
    return fail(r, DOS_INVALID_ACCESS);
  const std::optional<std::string> text = readAsciiz(Far{r.ds, r.dx}, NAME_TEXT_MAX);
  if (!text) return fail(r, DOS_PATH_NOT_FOUND);
  const DosName name = ParseDosName(*text);
  if (name.error) return fail(r, name.error);
  const DeviceKind device = DeviceByName(name.name);
  // A device's name is never a file of drive C: (no listing shows one, no delete
  // takes one), so the name of an absent device is missing without a look.
  if (device == DeviceKind::EMS && machine_.config().emsKiB == 0)
    return fail(r, DOS_FILE_NOT_FOUND);
  uint16_t error = 0;
  if (device != DeviceKind::NONE) {
    const uint16_t handle = newHandle(device, -1, access, error);
    return error ? fail(r, error) : void(r.ax = handle);
  }
  openDiskFile(r, name.name, r.al());
}

void Dos::openDiskFile(Regs& r, const std::string& dosName, uint8_t mode) {
  const uint8_t access = mode & 0x07;
  // Reads of a name drive C: lacks come from the data directory.
  const std::optional<std::filesystem::path> path = driveC_.find(dosName, access == ACCESS_READ);
  if (!path) return fail(r, DOS_FILE_NOT_FOUND);
  int fd = -1;
  // Without waiting: opening a FIFO would otherwise block until it has a writer
  // (or, for writing, fail as "no device" when it has no reader).
  // A read follows a symbolic link (the user's own link to a data file, say); what
  // it ends in must be a regular file, as the check below says. A write never does.
  const int follow = access == ACCESS_READ ? O_CLOEXEC : HOST_FLAGS;
  uint16_t error = hostOperation(false, [&] {
    fd = ::open(path->c_str(), openFlags(access) | follow | O_NONBLOCK);
    if (fd < 0 && errno == ENXIO) {
      struct stat other {};
      if (lstat(path->c_str(), &other) == 0 && !S_ISREG(other.st_mode)) return EACCES;
    }
    return fd < 0 ? errno : 0;
  });
  if (error) return fail(r, error == HOST_IGNORED ? DOS_FAIL_ON_INT24 : error);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      (access != ACCESS_READ && readOnlyOnHost(fd))) {
    ::close(fd);
    return fail(r, DOS_ACCESS_DENIED);
  }
  if (const int shared = ShareOpenedFile(fd, SharingOf(mode)); shared != 0) {
    ::close(fd);
    return fail(r, shared == EWOULDBLOCK ? DOS_SHARING_VIOLATION : DOS_ACCESS_DENIED);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const uint16_t handle = newHandle(DeviceKind::NONE, fd, access, error);
  if (error) return fail(r, error);
  r.ax = handle;
}

void Dos::extendedOpen(Regs& r) {
  // Of the actions, those a program needs: an existing file fails or opens,
  // a missing one fails or is created.
  constexpr uint8_t EXISTING_FAILS = 0x00, EXISTING_OPENS = 0x01;
  constexpr uint8_t MISSING_FAILS = 0x00, MISSING_CREATED = 0x10;
  constexpr uint16_t OPENED = 1, CREATED = 2;
  const uint8_t mode = r.bl();
  const uint8_t access = mode & 0x07;
  const uint8_t existing = r.dl() & 0x0F, missing = r.dl() & 0xF0;
  if (r.al() != 0 || existing > EXISTING_OPENS || missing > MISSING_CREATED)
    return fail(r, DOS_INVALID_FUNCTION);
  if (access > ACCESS_READ_WRITE || SharingOf(mode) > SHARE_DENY_NONE)
    return fail(r, DOS_INVALID_ACCESS);
  if (r.cx & ATTRIBUTE_VOLUME_OR_DIRECTORY) return fail(r, DOS_ACCESS_DENIED);
  const std::optional<std::string> text = readAsciiz(Far{r.ds, r.si}, NAME_TEXT_MAX);
  if (!text) return fail(r, DOS_PATH_NOT_FOUND);
  const DosName name = ParseDosName(*text);
  if (name.error) return fail(r, name.error);
  // Devices are opened, never made; the program uses the plain open for them.
  if (DeviceByName(name.name) != DeviceKind::NONE) return fail(r, DOS_ACCESS_DENIED);
  if (driveC_.find(name.name, false)) {
    if (existing == EXISTING_FAILS) return fail(r, DOS_FILE_EXISTS);
    openDiskFile(r, name.name, mode);
    if (!r.carry()) r.cx = OPENED;
    return;
  }
  if (missing == MISSING_FAILS) return fail(r, DOS_FILE_NOT_FOUND);
  if (!handleFree()) return fail(r, DOS_TOO_MANY_OPEN_FILES);
  const std::filesystem::path path = driveC_.createPath(name.name);
  const bool readOnly = (r.cx & ATTRIBUTE_READ_ONLY) != 0;
  int fd = -1;
  uint16_t error = hostOperation(true, [&] {
    if (SharingOf(mode) == SHARE_DENY_ALL) return CreateHeldFile(path.c_str(), O_RDWR, fd);
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | HOST_FLAGS, readOnly ? 0444 : 0644);
    return fd < 0 ? errno : 0;
  });
  if (error) return fail(r, error == HOST_IGNORED ? DOS_FAIL_ON_INT24 : error);
  const uint16_t handle = newHandle(DeviceKind::NONE, fd, access, error);
  if (error) return fail(r, error);
  r.ax = handle;
  r.cx = CREATED;
}

void Dos::createFile(Regs& r) {
  if (r.cx & ATTRIBUTE_VOLUME_OR_DIRECTORY) return fail(r, DOS_ACCESS_DENIED);
  const std::optional<std::string> text = readAsciiz(Far{r.ds, r.dx}, NAME_TEXT_MAX);
  if (!text) return fail(r, DOS_PATH_NOT_FOUND);
  const DosName name = ParseDosName(*text);
  if (name.error)
    return fail(r, name.error == DOS_FILE_NOT_FOUND ? DOS_PATH_NOT_FOUND : name.error);
  const DeviceKind device = DeviceByName(name.name);
  // Nor is a file made under an absent device's name, which no open would find.
  if (device == DeviceKind::EMS && machine_.config().emsKiB == 0) return fail(r, DOS_ACCESS_DENIED);
  uint16_t error = 0;
  if (device != DeviceKind::NONE) {
    const uint16_t handle = newHandle(device, -1, ACCESS_READ_WRITE, error);
    return error ? fail(r, error) : void(r.ax = handle);
  }
  // Without a free handle the call fails before the file is made or emptied.
  if (!handleFree()) return fail(r, DOS_TOO_MANY_OPEN_FILES);
  const std::filesystem::path path = driveC_.createPath(name.name);
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0))
    return fail(r, DOS_ACCESS_DENIED);
  const mode_t mode = (r.cx & ATTRIBUTE_READ_ONLY) ? 0444 : 0644;
  int fd = -1;
  error = hostOperation(true, [&] {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | HOST_FLAGS, mode);
    if (fd < 0) return errno;
    // A file another open holds "deny all" is not emptied.
    const int held = CheckNotHeld(fd);
    if (held == 0 && ::ftruncate(fd, 0) == 0) return 0;
    const int failed = held ? held : errno;
    ::close(fd);
    fd = -1;
    return failed;
  });
  if (error) return fail(r, error == HOST_IGNORED ? DOS_FAIL_ON_INT24 : error);
  const uint16_t handle = newHandle(DeviceKind::NONE, fd, ACCESS_READ_WRITE, error);
  if (error) return fail(r, error);
  r.ax = handle;
}

HostFileSource Dos::hostSourceOf(const std::string& dosName) const {
  HostFileSource source;
  for (const std::filesystem::path& dir : driveC_.readDirectories()) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(dir, error);
    const std::filesystem::path normal = error ? dir : absolute.lexically_normal();
    source.searched.push_back(normal.has_filename() ? normal : normal.parent_path());
  }
  const DosName name = ParseDosName(dosName);
  if (name.error || DeviceByName(name.name) != DeviceKind::NONE) return source;
  const std::optional<std::filesystem::path> path = driveC_.find(name.name, true);
  if (!path) return source;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(*path, error);
  source.file = error ? *path : absolute.lexically_normal();
  // What a read finds: a link is followed to its end.
  const std::filesystem::file_status status = std::filesystem::status(*path, error);
  source.kind = error                                      ? HostFileSource::Kind::MISSING
                : std::filesystem::is_regular_file(status) ? HostFileSource::Kind::REGULAR
                : std::filesystem::is_directory(status)    ? HostFileSource::Kind::DIRECTORY
                                                           : HostFileSource::Kind::OTHER;
  return source;
}

void Dos::closeFile(Regs& r) {
  // This also bounds BX for closeHandle, which would otherwise write HANDLE_UNUSED beyond the
  // table.
  if (sftOf(r.bx) < 0) return fail(r, DOS_INVALID_HANDLE);
  closeHandle(currentPsp_, r.bx);
}

void Dos::readFile(Regs& r) {
  const int index = sftOf(r.bx);
  if (index < 0) return fail(r, DOS_INVALID_HANDLE);
  const OpenFile& file = files_[index];
  if (file.access == ACCESS_WRITE) return fail(r, DOS_ACCESS_DENIED);
  const uint32_t at = Far{r.ds, r.dx}.linear();
  if (file.device != DeviceKind::NONE) {
    r.ax = readDevice(file.device, at, r.cx);
    return;
  }
  // Data goes through a host buffer, so the program's memory is untouched when the read fails.
  std::vector<uint8_t> buffer(r.cx);
  size_t got = 0;
  const uint16_t error = hostOperation(false, [&] {
    got = 0;
    while (got < buffer.size()) {
      const ssize_t n = ::read(file.fd, buffer.data() + got, buffer.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      // End of file gives a short count, down to 0, and is not an error.
      if (n == 0) break;
      got += size_t(n);
    }
    return 0;
  });
  // An ignored error counts as a successful read of nothing: AX = 0 and no failure is reported.
  if (error == HOST_IGNORED) got = 0;
  if (error && error != HOST_IGNORED) return fail(r, error);
  machine_.memory().writeBlock(at, std::span(buffer.data(), got));
  r.ax = uint16_t(got);
}

void Dos::writeFile(Regs& r) {
  const int index = sftOf(r.bx);
  if (index < 0) return fail(r, DOS_INVALID_HANDLE);
  const OpenFile& file = files_[index];
  if (file.access == ACCESS_READ) return fail(r, DOS_ACCESS_DENIED);
  const uint32_t at = Far{r.ds, r.dx}.linear();
  if (file.device != DeviceKind::NONE) {
    r.ax = writeDevice(file.device, at, r.cx);
    return;
  }
  std::vector<uint8_t> data(r.cx);
  machine_.memory().readBlock(at, data);
  size_t written = 0;
  const uint16_t error = hostOperation(true, [&] {
    written = 0;
    const off_t position = ::lseek(file.fd, 0, SEEK_CUR);
    struct stat st {};
    if (position < 0 || fstat(file.fd, &st) != 0) return errno;
    // A write of 0 bytes sets the file's end at the current position.
    if (data.empty()) return ::ftruncate(file.fd, position) == 0 ? 0 : errno;
    // The quota of drive C: stands for a disk that fills up: the write is short.
    size_t allowed = data.size();
    // Only bytes past the present end use up room; overwriting is free. At position 100 in a file
    // of 120 bytes, a write of 50 ends at 150 and grows it by 30; with room for 10, cut is 20 and
    // 30 bytes go out, ending at 130.
    if (driveC_.hasQuota()) {
      const uint64_t end = uint64_t(position) + data.size();
      const uint64_t size = uint64_t(st.st_size);
      const uint64_t growth = end > size ? end - size : 0;
      const uint64_t room = driveC_.roomBytes();
      if (growth > room) {
        const uint64_t cut = growth - room;  // the bytes that do not fit
        // The gap left by a seek beyond the end counts as growth, so cut can exceed the data
        // itself; then nothing is written.
        allowed = cut >= data.size() ? 0 : size_t(data.size() - cut);
      }
    }
    while (written < allowed) {
      const ssize_t n = ::write(file.fd, data.data() + written, allowed - written);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == ENOSPC || errno == EDQUOT)) break;  // disk full: a short write
      if (n < 0) return errno;
      written += size_t(n);
    }
    return 0;
  });
  if (error == HOST_IGNORED) written = 0;
  if (error && error != HOST_IGNORED) return fail(r, error);
  r.ax = uint16_t(written);
}

void Dos::deleteFile(Regs& r) {
  const std::optional<std::string> text = readAsciiz(Far{r.ds, r.dx}, NAME_TEXT_MAX);
  if (!text) return fail(r, DOS_PATH_NOT_FOUND);
  const DosName name = ParseDosName(*text);
  if (name.error) return fail(r, name.error);
  if (DeviceByName(name.name) != DeviceKind::NONE) return fail(r, DOS_ACCESS_DENIED);
  const std::optional<std::filesystem::path> path = driveC_.find(name.name, false);
  if (!path) return fail(r, DOS_FILE_NOT_FOUND);
  struct stat st {};
  if (lstat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0)
    return fail(r, DOS_ACCESS_DENIED);
  const uint16_t error = hostOperation(true, [&] {
    // A file another open holds "deny all" stays. One that cannot be opened to
    // look can hold no lock of a program that opened it.
    if (const int fd = ::open(path->c_str(), O_RDONLY | HOST_FLAGS | O_NONBLOCK); fd >= 0) {
      const int held = CheckNotHeld(fd);
      ::close(fd);
      if (held) return held;
    }
    return ::unlink(path->c_str()) == 0 ? 0 : errno;
  });
  if (error) return fail(r, error == HOST_IGNORED ? DOS_FAIL_ON_INT24 : error);
  driveC_.deleted();
}

void Dos::seekFile(Regs& r) {
  const int index = sftOf(r.bx);
  if (index < 0) return fail(r, DOS_INVALID_HANDLE);
  if (r.al() > 2) return fail(r, DOS_INVALID_FUNCTION);
  const OpenFile& file = files_[index];
  if (file.device != DeviceKind::NONE) {
    // A device has no position, so every seek on one succeeds and answers 0.
    r.ax = r.dx = 0;
    return;
  }
  const uint32_t raw = uint32_t{r.cx} << 16 | r.dx;
  int64_t base = 0;
  if (r.al() == 1) base = ::lseek(file.fd, 0, SEEK_CUR);
  if (r.al() == 2) base = ::lseek(file.fd, 0, SEEK_END);
  if (base < 0) return fail(r, DOS_SEEK_ERROR);
  // From the start the offset is unsigned; from here or the end it is signed.
  const int64_t offset = r.al() == 0 ? int64_t{raw} : int64_t{int32_t(raw)};
  // With AL = 2 on a file of 1000 bytes, CX:DX = FFFF:FFF6 means -10, so the target is 990 and
  // DX:AX returns 0000:03DE.
  const int64_t target = base + offset;
  // A target beyond the end is accepted up to FFFFFFFFh, the largest DX:AX can return; a write of
  // 0 bytes there then extends the file.
  if (target < 0 || target > int64_t{std::numeric_limits<uint32_t>::max()} ||
      ::lseek(file.fd, off_t(target), SEEK_SET) < 0)
    return fail(r, DOS_SEEK_ERROR);
  r.ax = uint16_t(target);
  r.dx = uint16_t(target >> 16);
}

void Dos::ioctl(Regs& r) {
  constexpr uint8_t OUTPUT_STATUS = 0x07;
  // Output status is the one subfunction answered, and each open handle reports ready, files and
  // devices alike.
  if (r.al() != OUTPUT_STATUS) return fail(r, DOS_INVALID_FUNCTION);
  if (sftOf(r.bx) < 0) return fail(r, DOS_INVALID_HANDLE);
  r.setAl(0xFF);  // ready
}

uint16_t Dos::readDevice(DeviceKind device, uint32_t at, uint16_t count) {
  if (device != DeviceKind::CON) return 0;  // the others have nothing to read
  // The console hands out a line at a time, with its CR LF.
  if (consoleLine_.empty()) {
    // The line is kept in Dos, not in the handle, so what one read leaves is handed to the next
    // console read, even by another process.
    consoleLine_ = editLine(PSP_TAIL_MAX - 1) + "\r\n";
    putChar('\n');
  }
  // After the user types DIR, a read of 2 bytes gets "DI" and the next gets "R", CR and LF without
  // waiting for the keyboard.
  const size_t n = std::min<size_t>(count, consoleLine_.size());
  machine_.memory().writeBlock(at,
                               std::span(reinterpret_cast<const uint8_t*>(consoleLine_.data()), n));
  consoleLine_.erase(0, n);
  return uint16_t(n);
}

// Returns how many bytes the device took. Devices other than CON and PRN drop the data and report
// the full count.
uint16_t Dos::writeDevice(DeviceKind device, uint32_t at, uint16_t count) {
  const Memory& memory = machine_.memory();
  if (device == DeviceKind::CON) {
    for (uint16_t i = 0; i < count; ++i) putChar(memory.read8(at + i));
  } else if (device == DeviceKind::PRN) {
    for (uint16_t i = 0; i < count; ++i) {
      Regs p;
      p.setAh(0x00);
      p.setAl(memory.read8(at + i));
      p.dx = 0;
      // Prints through the BIOS interrupt, function 00h on the first printer, one byte a call with
      // fresh registers.
      machine_.int86(0x17, p);
      // The byte that met the fault is not counted: trouble at the fourth byte returns 3.
      if (p.ah() & PRINTER_FAULT_BITS) return i;
    }
  }
  return count;
}

}  // namespace pc
