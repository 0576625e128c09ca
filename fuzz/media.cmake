add_fuzz_target(midi_file SOURCES midi_file_fuzz.cpp DEPENDS engine_media)
