#pragma once
// What a process asks the resident machine through its socket, and what it is
// told: one request line, then the answer's lines until the machine closes the
// connection. A request line is a word, an argument for some words, and the
// moment after which the asker no longer waits ("BEFORE" and a time of the
// system's monotonic clock in milliseconds). The machine takes a request only
// before that moment, from an asker still connected; one not taken is dropped
// unanswered, never carried out later. A taken request is answered first with
// TAKEN, so that the asker knows it will be carried out and waits for the rest.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bridge {

// The environment variable that holds the socket's path.
inline constexpr std::string_view RESIDENT_SOCKET_ENV = "TALLYPOP_SOCKET";

// Requests.
inline constexpr std::string_view ASK_PRESENT = "PRESENT";
inline constexpr std::string_view ASK_REMOVE = "REMOVE";
// Its argument is the parking option (EMS, DISK or DOS); TALLYPOP is run with it.
inline constexpr std::string_view ASK_INSTALL = "INSTALL";

// Answers: the first line after TAKEN.
inline constexpr std::string_view ANSWER_TAKEN = "TAKEN";
inline constexpr std::string_view ANSWER_INSTALLED = "INSTALLED";
inline constexpr std::string_view ANSWER_ABSENT = "ABSENT";
inline constexpr std::string_view ANSWER_REMOVED = "REMOVED";
inline constexpr std::string_view ANSWER_KEPT = "KEPT";  // the removal was refused
// INSTALL: TALLYPOP stays resident now, or it ended; the lines it left on the
// machine's screen follow.
inline constexpr std::string_view ANSWER_LOADED = "LOADED";
inline constexpr std::string_view ANSWER_FAILED = "FAILED";
inline constexpr std::string_view ANSWER_UNKNOWN = "?";

// The longest request line, its line end not counted.
inline constexpr size_t REQUEST_MAX = 64;

struct ResidentRequest {
  std::string word;
  std::string argument;                // empty for none
  std::optional<uint64_t> deadlineMs;  // none: no limit

  friend bool operator==(const ResidentRequest&, const ResidentRequest&) = default;
};

// The system's monotonic clock, shared by every process of the machine, in ms.
uint64_t MonotonicMs();

// The request line, without its line end.
std::string FormatRequest(const ResidentRequest& request);
// Nullopt for a line that is no request (empty, too many words, a bad time).
std::optional<ResidentRequest> ParseRequest(std::string_view line);

}  // namespace bridge
