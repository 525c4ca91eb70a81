#include "lifecycle/screen_image_file.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "pc/memory.h"

namespace lifecycle {

int16_t LoadScreenImage(devices::FileServices& files, std::string_view ScreenImageName,
                        pc::Memory& memory, pc::Far windowImages, uint16_t& bytesRead) {
  std::string name(ScreenImageName);
  name.push_back('\0');
  int16_t handle = 0;
  int16_t status = 0;
  bytesRead = 0;
  files.OpenCloseFile(0, name, 0, 0, handle, status);
  if (status != 0) return status;

  // Cleared in one or two runs: the buffer wraps within its segment, as offsets do.
  const uint32_t firstRun = std::min<uint32_t>(WINDOW_IMAGE_BYTES, 0x10000u - windowImages.off);
  memory.fill(windowImages.linear(), firstRun, 0);
  memory.fill(pc::Far{windowImages.seg, 0}.linear(), WINDOW_IMAGE_BYTES - firstRun, 0);
  uint16_t count = WINDOW_IMAGE_BYTES;
  files.TransferBlock(handle, 0, 0, windowImages.seg, windowImages.off, count, status);
  bytesRead = status == 0 ? count : 0;

  // The file is closed whether or not the read worked.
  int16_t closeStatus = 0;
  files.OpenCloseFile(0, "", 0, 0, handle, closeStatus);
  return status;
}

}  // namespace lifecycle
