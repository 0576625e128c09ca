# The deposit files' parser is built into its target alone: it needs
# nothing of the panels' engine side.
add_fuzz_target(recent_amounts
  SOURCES recent_amounts_fuzz.cpp ${PROJECT_SOURCE_DIR}/panels/deposit_files.cpp
  DEPENDS platform port)
