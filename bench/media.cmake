add_project_bench(bench_media_midi SOURCES media_midi_bench.cpp DEPENDS engine_media)
find_package(PkgConfig REQUIRED)
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
add_project_bench(bench_sprite_draw SOURCES sprite_draw_bench.cpp DEPENDS engine_media PkgConfig::PIXMAN)
