# The stand-in of a test whose program is missing (PROGRAM): it says so
# and is skipped (the test's SKIP_REGULAR_EXPRESSION), except under CI
# (CI=true), where the program must be there: the test fails.
#
#   cmake -DPROGRAM=NAME -P MissingProgram.cmake
if("$ENV{CI}" STREQUAL "true")
  message(FATAL_ERROR "CI=true: the program ${PROGRAM} is missing, and the test needs it (scripts/deps.sh installs it)")
endif()
message("${PROGRAM} not found")
