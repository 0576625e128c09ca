# Checks that the source folders form a chain: no folder includes a header
# of a folder above it, none includes the tests, benchmarks, fuzz targets
# or test doubles (testing/), only port/ includes SDL, and no include climbs out by "../"
# (which would hide where it leads).
#
#   cmake -DSOURCE_DIR=<tree> -DLAYERS=port,platform,... -P CheckIncludeLayers.cmake
#
# LAYERS lists the folders from the bottom up. Prints one line per wrong
# include ("<file>:<line>: <what>") and fails when there is any.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT LAYERS)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<tree> -DLAYERS=a,b,... -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
string(REPLACE "," ";" layers "${LAYERS}")
list(LENGTH layers layerCount)
set(aboveAll tests bench fuzz testing)

# The layer index of an included path ("engine/media/x.h"), -1 when the path
# names no layer; the longest matching folder wins.
function(layer_of path outVar)
  set(best -1)
  set(bestLength 0)
  set(i 0)
  foreach(layer IN LISTS layers)
    string(LENGTH "${layer}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${layer}/" AND length GREATER bestLength)
      set(best ${i})
      set(bestLength ${length})
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  set(${outVar} ${best} PARENT_SCOPE)
endfunction()

set(failures 0)
set(index 0)
foreach(layer IN LISTS layers)
  if(IS_DIRECTORY "${SOURCE_DIR}/${layer}")
    file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.hpp"
         "${SOURCE_DIR}/${layer}/*.c" "${SOURCE_DIR}/${layer}/*.cpp")
    foreach(source IN LISTS sources)
      # A file of a nested layer (engine/core inside engine) belongs to it.
      layer_of("${source}" own)
      if(NOT own EQUAL index)
        continue()
      endif()
      file(STRINGS "${SOURCE_DIR}/${source}" lines)
      set(lineNumber 0)
      foreach(line IN LISTS lines)
        math(EXPR lineNumber "${lineNumber} + 1")
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
          continue()
        endif()
        set(included "${CMAKE_MATCH_1}")
        set(problem "")
        layer_of("${included}" target)
        string(REGEX MATCH "^[^/]+" top "${included}")
        if(included MATCHES "(^|/)\\.\\./")
          set(problem "includes ${included} by a relative path: name it from the top of the tree")
        elseif(target GREATER index)
          list(GET layers ${target} targetLayer)
          set(problem "includes ${included} from ${targetLayer}/, which lies above ${layer}/")
        elseif(top IN_LIST aboveAll AND included MATCHES "/")
          set(problem "includes ${included} from ${top}/")
        elseif(included MATCHES "^(SDL2?/)?SDL[_.a-zA-Z0-9]*\\.h$" AND NOT layer STREQUAL "port")
          set(problem "includes ${included}: only port/ reaches SDL")
        endif()
        if(problem)
          message("${source}:${lineNumber}: ${problem}")
          math(EXPR failures "${failures} + 1")
        endif()
      endforeach()
    endforeach()
  endif()
  math(EXPR index "${index} + 1")
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) against the folder chain ${LAYERS}")
endif()
message("The includes follow the folder chain ${LAYERS}")
