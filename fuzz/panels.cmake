add_fuzz_target(chat_markup SOURCES chat_markup_fuzz.cpp DEPENDS panels)
add_fuzz_target(face_index SOURCES face_index_fuzz.cpp DEPENDS panels)
# The deposit files' parser is built into its target alone: it needs
# nothing of the panels' engine side.
add_fuzz_target(recent_amounts
  SOURCES recent_amounts_fuzz.cpp ${PROJECT_SOURCE_DIR}/panels/deposit_files.cpp
  DEPENDS platform port)
add_fuzz_target(match_ranking SOURCES match_ranking_fuzz.cpp DEPENDS panels)
add_fuzz_target(side_notices SOURCES side_notices_fuzz.cpp DEPENDS panels)
# The host-list file is read by its source alone: port and platform suffice.
add_fuzz_target(host_list
  SOURCES host_list_fuzz.cpp ${PROJECT_SOURCE_DIR}/panels/host_list.cpp
  DEPENDS platform port)
add_fuzz_target(url_hooks SOURCES url_hooks_fuzz.cpp DEPENDS panels)
