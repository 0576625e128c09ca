option(KSL_SANITIZE_THREAD "Build with ThreadSanitizer (for the tests that run threads)" OFF)
option(KSL_WERROR "Treat warnings as errors (CI builds)" OFF)

# Flags shared by every target of the project, carried by the interface
# target `project_options`; each library links it PUBLIC-ly.
add_library(project_options INTERFACE)
target_include_directories(project_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(project_options INTERFACE -Wall -Wextra)

# Text inside the program is GBK: sources are UTF-8 and narrow literals are
# compiled to GBK bytes. The compiler is told GB18030, whose one- and
# two-byte codes are GBK's, because the standard library's own headers hold
# characters GBK lacks (the micro sign of <chrono>) and would not compile.
# clang knows no other execution charset than UTF-8, so the fuzzing build
# (clang only) keeps UTF-8 literals.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(project_options INTERFACE
    $<$<COMPILE_LANGUAGE:CXX>:-finput-charset=UTF-8 -fexec-charset=GB18030>)
endif()

# Warnings stop a CI build; a developer's build only shows them.
if(KSL_WERROR)
  target_compile_options(project_options INTERFACE -Werror)
endif()

if(KSL_SANITIZE AND KSL_SANITIZE_THREAD)
  message(FATAL_ERROR "KSL_SANITIZE and KSL_SANITIZE_THREAD exclude each other: one build each")
endif()

if(KSL_SANITIZE)
  target_compile_options(project_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()

if(KSL_SANITIZE_THREAD)
  target_compile_options(project_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(project_options INTERFACE -fsanitize=thread)
endif()

if(KSL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KSL_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
  endif()
  target_compile_options(project_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()

find_package(Threads REQUIRED)
target_link_libraries(project_options INTERFACE Threads::Threads)

# add_project_library(name SOURCES ... [DEPENDS ...])
# One static library per source folder.
function(add_project_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC project_options ${ARG_DEPENDS})
endfunction()
