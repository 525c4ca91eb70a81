/*
 * Turns a request into its one-line text and back. The fields are joined and split at spaces
 * without any quoting, so a request survives the round trip only if its word is not empty and
 * neither word nor argument holds a space.
 */
#include "bridge/resident_request.h"

#include <time.h>

#include <charconv>
#include <vector>

namespace bridge {
namespace {

constexpr std::string_view DEADLINE_WORD = "BEFORE";

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    // Without a further space find() gives npos, which min() turns into the end of the line.
    const size_t end = std::min(line.find(' '), line.size());
    words.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
  return words;
}

}  // namespace

uint64_t MonotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
}

std::string FormatRequest(const ResidentRequest& request) {
  std::string line = request.word;
  if (!request.argument.empty()) line += " " + request.argument;
  if (request.deadlineMs)
    line += " " + std::string(DEADLINE_WORD) + " " + std::to_string(*request.deadlineMs);
  return line;
}

std::optional<ResidentRequest> ParseRequest(std::string_view line) {
  std::vector<std::string_view> words = Words(line);
  ResidentRequest request;
  // The deadline comes off the end first: "INSTALL EMS BEFORE 5000" leaves two words, "BEFORE
  // 5000" none, which is refused below.
  if (words.size() >= 2 && words[words.size() - 2] == DEADLINE_WORD) {
    const std::string_view digits = words.back();
    uint64_t deadline = 0;
    const auto [end, error] = std::from_chars(digits.begin(), digits.end(), deadline);
    // Every character must be a digit of the number: "12x" stops early, and a value beyond 64 bits
    // sets the error.
    if (error != std::errc{} || end != digits.end()) return std::nullopt;
    request.deadlineMs = deadline;
    words.resize(words.size() - 2);
  }
  if (words.empty() || words.size() > 2) return std::nullopt;
  request.word = words[0];
  if (words.size() == 2) request.argument = words[1];
  return request;
}

}  // namespace bridge
