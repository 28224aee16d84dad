// Checks of what a function takes for granted, made in debug and
// sanitizer builds (KELIMORA_CHECKS, set by the build), where a broken
// precondition should stop the run at once, and compiled away elsewhere.
#pragma once

#include <cstdio>
#include <cstdlib>

#if defined(KELIMORA_CHECKS)
#define KELIMORA_ASSERT(cond)                                                          \
  do {                                                                                 \
    if (!(cond)) {                                                                     \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);   \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)
#else
#define KELIMORA_ASSERT(cond) \
  do {                        \
  } while (0)
#endif
