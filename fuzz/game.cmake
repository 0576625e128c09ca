add_fuzz_target(game_notices SOURCES game_notices_fuzz.cpp DEPENDS game)
add_fuzz_target(chat_bubble SOURCES chat_bubble_fuzz.cpp DEPENDS game)
