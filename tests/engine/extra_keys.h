#pragma once
// Names of the date, time, statistics and list keys for key scripts.

#include <string>

#include "engine_fixture.h"

namespace engine {

// Rewrites named keys into "#code" tokens that EngineTest::Keys presses.
inline std::string ExtraKeys(const std::string& script) {
  static const std::pair<const char*, int> NAMES[] = {
      {"Hist", 46}, {"Table", 49}, {"n!", 50},   {"Sum", 51}, {"Edit", 52},
      {"Perm", 53}, {"Comb", 54},  {"Rnd", 55},  {"Ari", 56}, {"Qua", 57},
      {"Har", 58},  {"Geo", 59},   {"Date", 71}, {"Time", 72}};
  std::string out;
  std::size_t pos = 0;
  while (pos <= script.size()) {
    std::size_t end = script.find(' ', pos);
    if (end == std::string::npos) end = script.size();
    std::string token = script.substr(pos, end - pos);
    for (const auto& [name, code] : NAMES)
      if (token == name) token = "#" + std::to_string(code);
    if (!out.empty()) out += ' ';
    out += token;
    pos = end + 1;
  }
  return out;
}

// The steps handed to the logger, one text per step: operator + display line trimmed.
inline std::vector<std::string> LoggedLines(const RecordingLogger& logger) {
  std::vector<std::string> lines;
  for (const LoggedStep& step : logger.steps) {
    std::string text = step.displayLine;
    const auto first = text.find_first_not_of(' ');
    text = first == std::string::npos ? "" : text.substr(first);
    lines.push_back(step.tapeOperator + "|" + text);
  }
  return lines;
}

}  // namespace engine
