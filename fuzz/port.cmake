add_fuzz_target(profile SOURCES profile_fuzz.cpp DEPENDS port)
add_fuzz_target(gbk_text SOURCES gbk_text_fuzz.cpp DEPENDS port)
add_fuzz_target(image_decoder SOURCES image_decoder_fuzz.cpp DEPENDS port)
add_fuzz_target(cursor_file SOURCES cursor_file_fuzz.cpp DEPENDS port)
