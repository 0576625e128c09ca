add_project_bench(bench_port_text SOURCES port_text_bench.cpp DEPENDS port)
add_project_bench(bench_port_glyphs SOURCES port_glyphs_bench.cpp DEPENDS port)
