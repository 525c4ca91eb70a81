#pragma once
// What the programs of the machine agree on about the resident calculator: the
// id it answers to and the requests of its interrupt 66h service. The kernel
// serves them; the calculator registers its id; TPREMOVE and the bridge ask.
//
// AX = PRESENCE_QUERY with the id in BX answers with carry set when a copy of
// that id is resident; AX = BX = REMOVAL_REQUEST removes the sleeping copy and
// ends the program that asked. Anything else goes down the chain of earlier
// handlers, whose end answers with carry clear.

#include <cstdint>
#include <string_view>

namespace protocol {

inline constexpr uint8_t RESIDENT_SERVICE = 0x66;
inline constexpr uint16_t PRESENCE_QUERY = 0xFFFF;
inline constexpr uint16_t REMOVAL_REQUEST = 0xFFFE;

inline constexpr uint16_t TALLYPOP_ID = 7667;
inline constexpr std::string_view TALLYPOP_NAME = "TALLYPOP";
// The program of the machine that sends the removal request.
inline constexpr std::string_view REMOVER_NAME = "TPREMOVE";

}  // namespace protocol
