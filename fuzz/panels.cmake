add_fuzz_target(match_ranking SOURCES match_ranking_fuzz.cpp DEPENDS panels)
