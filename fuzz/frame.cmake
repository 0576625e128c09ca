add_fuzz_target(replay_file_v1 SOURCES replay_file_v1_fuzz.cpp DEPENDS frame)
add_fuzz_target(replay_file_v2 SOURCES replay_file_v2_fuzz.cpp DEPENDS frame)
