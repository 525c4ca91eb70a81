#pragma once
// A broken invariant in a fuzz target: prints what failed and aborts, so that the
// fuzzer keeps the input that broke it.
#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_CHECK(condition) FUZZ_CHECK_TEXT(condition, std::string())
#define FUZZ_CHECK_TEXT(condition, text)                                              \
  do {                                                                                \
    if (!(condition)) {                                                               \
      std::fprintf(stderr, "%s:%d: %s failed [%s]\n", __FILE__, __LINE__, #condition, \
                   std::string(text).c_str());                                        \
      std::abort();                                                                   \
    }                                                                                 \
  } while (false)
