add_fuzz_target(qmr_package SOURCES qmr_package_fuzz.cpp DEPENDS engine_media)
# The generated skin packages join the seed corpus of the package reader.
if(TARGET skin AND NOT KSL_FUZZ AND KSL_BUILD_TESTS)
  add_test(NAME fuzz_replay_qmr_package_skins COMMAND fuzz_qmr_package ${KSL_PROGRAM_DIR}/skins)
endif()
