/*
 * Turns an expanded memory status code into a short phrase by searching a constant table, with a
 * fixed text for codes that have no row.
 */
#include "pc/ems_status.h"

#include <array>
#include <utility>

namespace pc {

namespace {
// The row count is written out: a new status needs a larger number too, or the extra row fails to
// compile.
constexpr std::array<std::pair<EmsStatus, std::string_view>, 17> TEXTS{{
    {EmsStatus::OK, "ok"},
    {EmsStatus::INTERNAL_ERROR, "internal error"},
    {EmsStatus::HARDWARE_ERROR, "hardware error"},
    {EmsStatus::BUSY, "busy"},
    {EmsStatus::INVALID_HANDLE, "invalid handle"},
    {EmsStatus::UNDEFINED_FUNCTION, "undefined function"},
    {EmsStatus::NO_MORE_HANDLES, "no more handles"},
    {EmsStatus::CONTEXT_ERROR, "page map saved for the handle"},
    {EmsStatus::MORE_THAN_EXIST, "more pages than exist"},
    {EmsStatus::MORE_THAN_FREE, "more pages than are free"},
    {EmsStatus::ZERO_PAGES, "zero pages"},
    {EmsStatus::LOGICAL_OUT_OF_RANGE, "logical page out of range"},
    {EmsStatus::PHYSICAL_OUT_OF_RANGE, "physical page out of range"},
    {EmsStatus::SAVE_AREA_FULL, "page map save area full"},
    {EmsStatus::ALREADY_SAVED, "page map already saved"},
    {EmsStatus::NOT_SAVED, "no saved page map"},
    {EmsStatus::UNDEFINED_SUBFUNCTION, "undefined subfunction"},
}};
}  // namespace

// The view points at a string literal, so callers may keep it.
std::string_view emsStatusText(EmsStatus status) {
  for (const auto& [code, text] : TEXTS)
    if (code == status) return text;
  // Reached by a value cast from a raw byte without a row, such as 0x90.
  return "unknown status";
}

}  // namespace pc
