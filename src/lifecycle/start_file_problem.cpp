/*
 * Words the reason a start-up file failed, trying the causes in order: absent file, directory,
 * other non-regular file, broken store rule, and last the bare DOS error number. An absent file is
 * tested first because it has no host path to name, so its text lists the directories searched.
 */
#include "lifecycle/start_file_problem.h"

namespace lifecycle {
namespace {

constexpr int16_t FILE_NOT_FOUND = 258;
constexpr int16_t ACCESS_DENIED = 261;

// Three directories a, b and c read "a, b or c"; an empty list reads "the current directory".
std::string Directories(const pc::HostFileSource& source) {
  std::string text;
  for (size_t i = 0; i < source.searched.size(); ++i) {
    if (i > 0) text += i + 1 == source.searched.size() ? " or " : ", ";
    text += source.searched[i].string();
  }
  return text.empty() ? std::string("the current directory") : text;
}

}  // namespace

std::string StartFileProblem(std::string_view name, const pc::HostFileSource& source,
                             int16_t status, std::string_view rule) {
  using Kind = pc::HostFileSource::Kind;
  if (status == FILE_NOT_FOUND || source.kind == Kind::MISSING)
    return "no " + std::string(name) + " in " + Directories(source);
  const std::string file = source.file.string();
  if (status == ACCESS_DENIED && source.kind == Kind::DIRECTORY)
    return file + " is a directory, where a regular file is needed";
  if (status == ACCESS_DENIED && source.kind == Kind::OTHER)
    return file + " is not a regular file (a FIFO or a device), where one is needed";
  if (!rule.empty()) return file + " " + std::string(rule);
  return file + " could not be read (DOS error " + std::to_string(status) + ")";
}

}  // namespace lifecycle
