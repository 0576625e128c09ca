add_fuzz_target(table_records SOURCES table_records_fuzz.cpp DEPENDS rules)
