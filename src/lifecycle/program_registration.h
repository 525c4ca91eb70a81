#pragma once
// Registers TALLYPOP with the machine's DOS: the kernel's program entry, with
// the calculator as the application it starts. Every copy that runs has a
// kernel of its own, whose state lives in that copy's memory.

#include <functional>

#include "kernel/kernel.h"
#include "lifecycle/tallypop.h"
#include "pc/machine.h"

namespace lifecycle {

// Runs the calculator and returns its exit code; a caller (a test) may wrap it.
using RunCalculator = std::function<int(Tallypop&)>;

void RegisterTallypop(
    pc::Machine& machine,
    RunCalculator run = [](Tallypop& calculator) { return calculator.Run(); });

// Every copy started in the machine uses `settings`.
void RegisterTallypop(pc::Machine& machine, const ProgramSettings& settings);

}  // namespace lifecycle
