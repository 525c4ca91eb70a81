#pragma once
// The commands the interpreter carries out itself: CLS, DIR, ECHO, EXIT, MEM,
// TYPE, VER. Each gets the interpreter and the text after the command word.

#include <string_view>

namespace shell {

class CommandInterpreter;

using BuiltInRun = void (*)(CommandInterpreter& shell, std::string_view arguments);

struct BuiltIn {
  std::string_view name;
  BuiltInRun run;
};

// The built-in command of that (upper-case) name, or nullptr.
const BuiltIn* FindBuiltIn(std::string_view word);

// The longer ones, each in its own file.
void Dir(CommandInterpreter& shell, std::string_view arguments);
void Mem(CommandInterpreter& shell, std::string_view arguments);
void Type(CommandInterpreter& shell, std::string_view arguments);

}  // namespace shell
