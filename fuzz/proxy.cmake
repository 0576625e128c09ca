add_fuzz_target(proxy_replies SOURCES proxy_replies_fuzz.cpp DEPENDS platform)
add_fuzz_target(base64_decode SOURCES base64_decode_fuzz.cpp DEPENDS platform)
