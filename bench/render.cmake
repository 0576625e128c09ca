add_project_bench(bench_render_pass SOURCES render_pass_bench.cpp DEPENDS engine_core)
add_project_bench(bench_paint_render
  SOURCES
    paint_render_bench.cpp
  DEPENDS engine_core engine_media)
