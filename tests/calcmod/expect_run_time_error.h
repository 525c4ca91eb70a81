#pragma once
// Checks that a call raises RunTimeError with the given number.

#include <gtest/gtest.h>

#include <cstdint>

#include "calcmod/run_time_error.h"

namespace calcmod {

template <typename Run>
void ExpectRunTimeError(int16_t number, const char* what, Run run) {
  try {
    run();
    ADD_FAILURE() << what << ": no error raised";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.Number(), number) << what;
  }
}

}  // namespace calcmod
