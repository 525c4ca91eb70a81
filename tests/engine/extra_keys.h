#pragma once
// Names of the date, time, statistics and list keys for key scripts.

#include <string>

#include "engine_fixture.h"

namespace engine {

// Rewrites named keys into "#code" tokens that EngineTest::Keys presses.
inline std::string ExtraKeys(const std::string& script) {
  static const std::pair<const char*, int> NAMES[] = {
      {"Hist", HISTORY_KEY}, {"Table", TABLE_KEY},  {"n!", FACTORIAL_KEY}, {"Sum", SUM_KEY},
      {"Edit", EDIT_KEY},    {"Perm", PERM_KEY},    {"Comb", COMB_KEY},    {"Rnd", RANDOM_KEY},
      {"Ari", ARI_MEAN_KEY}, {"Qua", QUA_MEAN_KEY}, {"Har", HAR_MEAN_KEY}, {"Geo", GEO_MEAN_KEY},
      {"Date", DATE_KEY},    {"Time", TIME_KEY}};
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
