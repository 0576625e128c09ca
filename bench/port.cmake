add_project_bench(bench_port_text SOURCES port_text_bench.cpp DEPENDS port)
