// A test that cannot run because a program or package of the machine is
// missing (an X display, a server program, a font) skips, except under CI
// (CI=true), where scripts/deps.sh has installed everything the tests need:
// there the missing piece fails the test, so that a skip never passes for a
// green run.
//
//   if (!desktop.Open(error)) KSL_SKIP_MISSING("no X display: " << error);
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "tests/support/skip_missing.h"

namespace testing_support {

// Whether the tests run under CI (the environment's CI is "true").
inline bool RunsUnderCi() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}

}  // namespace testing_support

// Skips the test with the message, or fails it under CI; returns from the
// function either way (one statement, as GTEST_SKIP is).
#define KSL_SKIP_MISSING(message)                                                                              \
  return ::testing::internal::AssertHelper(                                                                    \
             ::testing_support::RunsUnderCi() ? ::testing::TestPartResult::kFatalFailure                        \
                                              : ::testing::TestPartResult::kSkip,                               \
             __FILE__, __LINE__,                                                                               \
             ::testing_support::RunsUnderCi() ? "CI=true: a missing program or package fails the run" : "") = \
      ::testing::Message() << message
