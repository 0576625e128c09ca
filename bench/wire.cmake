# OpenSSL's EVP interface is the reference for our AES (whose portable path
# is libcrypto itself).
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
add_project_bench(bench_wire SOURCES wire_bench.cpp DEPENDS platform OpenSSL::Crypto ZLIB::ZLIB)
