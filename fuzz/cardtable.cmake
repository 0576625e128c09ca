add_fuzz_target(table_view_records SOURCES table_view_records_fuzz.cpp DEPENDS cardtable)
add_fuzz_target(card_notices SOURCES card_notices_fuzz.cpp DEPENDS cardtable)
add_fuzz_target(bid_notices SOURCES bid_notices_fuzz.cpp ${PROJECT_SOURCE_DIR}/cardtable/bidding_records.cpp)
