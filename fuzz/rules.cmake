add_fuzz_target(table_records SOURCES table_records_fuzz.cpp DEPENDS rules)
add_fuzz_target(card_rules SOURCES card_rules_fuzz.cpp DEPENDS rules)
add_fuzz_target(game_throw SOURCES game_throw_fuzz.cpp DEPENDS rules)
add_fuzz_target(table_requests SOURCES table_requests_fuzz.cpp DEPENDS rules)
