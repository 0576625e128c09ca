add_fuzz_target(game_notices SOURCES game_notices_fuzz.cpp DEPENDS game)
