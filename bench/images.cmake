add_project_bench(bench_images SOURCES images_bench.cpp DEPENDS engine_media)
