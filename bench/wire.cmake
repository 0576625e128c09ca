# OpenSSL is used by this benchmark only, as the reference for our AES.
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
add_project_bench(bench_wire SOURCES wire_bench.cpp DEPENDS platform OpenSSL::Crypto ZLIB::ZLIB)
