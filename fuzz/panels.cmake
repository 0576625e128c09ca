add_fuzz_target(chat_markup SOURCES chat_markup_fuzz.cpp DEPENDS panels)
add_fuzz_target(face_index SOURCES face_index_fuzz.cpp DEPENDS panels)
