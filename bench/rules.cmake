add_project_bench(bench_rules_cards SOURCES rules_cards_bench.cpp DEPENDS rules)
add_project_bench(bench_card_table SOURCES card_table_bench.cpp DEPENDS rules)
add_project_bench(bench_game_table SOURCES game_table_bench.cpp DEPENDS rules)
add_project_bench(bench_rules_self_play
  SOURCES rules_self_play_bench.cpp ${PROJECT_SOURCE_DIR}/tests/rules/pemk_self_play.cpp
  DEPENDS rules tools_robots)
