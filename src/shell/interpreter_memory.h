#pragma once
// Where the command interpreter keeps what it hands to DOS, in its own memory
// block after its PSP (offsets in its PSP segment). It keeps INTERPRETER_PARAGRAPHS
// and gives the rest back, so the programs it runs get the largest block.

#include <cstdint>

namespace shell {

inline constexpr uint16_t LINE_BUFFER = 0x100;  // function 0Ah: maximum, count, text, CR
inline constexpr uint8_t LINE_ROOM = 128;       // characters with the CR
inline constexpr uint16_t PROGRAM_NAME = 0x190;
inline constexpr uint16_t NAME_ROOM = 0x80;
inline constexpr uint16_t COMMAND_TAIL = 0x210;  // length, text, CR
inline constexpr uint16_t EXEC_BLOCK = 0x290;    // load and execute's parameter block
inline constexpr uint16_t SEARCH_DTA = 0x2C0;    // directory searches
inline constexpr uint16_t TEXT_BUFFER = 0x300;
inline constexpr uint16_t TEXT_BUFFER_BYTES = 0x200;
inline constexpr uint16_t FILE_BUFFER = 0x500;
inline constexpr uint16_t FILE_BUFFER_BYTES = 0x200;
inline constexpr uint16_t BREAK_HANDLER = 0x7F0;  // the Ctrl-C handler's code
inline constexpr uint16_t AT_PROMPT = 0x7FE;      // 1 while a line is read at the prompt
inline constexpr uint16_t INTERPRETER_PARAGRAPHS = 0x80;

}  // namespace shell
