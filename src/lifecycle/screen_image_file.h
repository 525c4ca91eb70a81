#pragma once

#include <cstdint>
#include <string_view>

#include "devices/file_services.h"
#include "pc/far.h"

namespace lifecycle {

inline constexpr uint16_t WINDOW_IMAGE_BYTES = 11264;  // read into WindowImages
inline constexpr uint16_t WINDOW_IMAGE_WORDS = 5633;   // WindowImages(0 .. 5632)

// Reads the first 11,264 bytes of the screen image file into WindowImages at windowImages
// (a shorter file leaves the rest zero), gives the count read in bytesRead and closes
// the file. Returns 0 or the status of the open or the read (258: the file is missing)
// for ReportStartFileError. CheckScreenImage then checks the store.
int16_t LoadScreenImage(devices::FileServices& files, std::string_view ScreenImageName,
                        pc::Memory& memory, pc::Far windowImages, uint16_t& bytesRead);

}  // namespace lifecycle
