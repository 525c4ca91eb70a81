/*
 * Holds the prompts, masks and symbols as views of string literals, which last for the whole
 * program, so a view can be kept or passed on without a copy. Characters beyond ASCII are written
 * as hex escapes of their code page 437 bytes.
 */
#pragma once
// The fixed texts of the calculator, in code page 437.

#include <string_view>

namespace engine {

inline constexpr std::string_view FIXED_PROMPT = "Fixed = ";
inline constexpr std::string_view BASE_PROMPT = "Base n = ";
inline constexpr std::string_view RATE_PROMPT = "Rate = ";
inline constexpr std::string_view ITEMS_PROMPT = "Items = ";
inline constexpr std::string_view POWER_PROMPT = "Power = ";
inline constexpr std::string_view ROOT_PROMPT = "Root = ";
// \xFB is the root sign in code page 437. A hex escape takes in the hex digits that follow, so the
// blank behind it also ends it.
inline constexpr std::string_view REAL_ROOT_PROMPT = "r\xFB = ";
inline constexpr std::string_view COMPLEX_ROOT_PROMPT = "j\xFB = ";
inline constexpr std::string_view YEARS_PROMPT = "Years = ";
inline constexpr std::string_view MONTHS_PROMPT = "Months = ";
inline constexpr std::string_view DAYS_PROMPT = "Days = ";
inline constexpr std::string_view HOURS_PROMPT = "Hours = ";
inline constexpr std::string_view MINUTES_PROMPT = "Minutes = ";
inline constexpr std::string_view SECONDS_PROMPT = "Seconds = ";
inline constexpr std::string_view MEAN_PROMPT = "\xA4 = ";
inline constexpr std::string_view SD_PROMPT = "sd = ";
inline constexpr std::string_view MAX_PROMPT = "Max = ";
inline constexpr std::string_view MIN_PROMPT = "Min = ";

inline constexpr std::string_view ERROR_WORD = " Error";
// The typing code puts digits at these positions and skips / and :, so the length and the places
// of the separators matter.
inline constexpr std::string_view DATE_MASK = "mm/dd/yyyy";
inline constexpr std::string_view TIME_MASK = "hh:mm:ss";
inline constexpr std::string_view DOS_BUSY_TEXT = "DOS is Busy              ";

// Operator symbols handed to the logger.
inline constexpr std::string_view DIVIDE_SYMBOL = "\xF6";
inline constexpr std::string_view ABOUT_SYMBOL = "\xF7";
inline constexpr std::string_view SIGMA = "\xE4";

}  // namespace engine
