add_fuzz_target(wire_frames SOURCES wire_frames_fuzz.cpp DEPENDS platform)
add_fuzz_target(wire_message SOURCES wire_message_fuzz.cpp DEPENDS platform)
