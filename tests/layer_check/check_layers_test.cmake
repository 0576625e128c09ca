# Runs the include check over a small tree with known wrong includes: it
# must fail and name each of them, and only them.
set(expected
  "port/window_layer.h:4: includes platform/socket_layer.h from platform/, which lies above port/"
  "engine/core/scene_layer.cpp:3: includes SDL2/SDL_video.h: only port/ reaches SDL"
  "engine/core/scene_layer.cpp:6: includes engine/media/paint_layer.h from engine/media/, which lies above engine/core/"
  "engine/core/scene_layer.cpp:8: includes tests/support/helper.h from tests/"
  "engine/core/scene_layer.cpp:9: includes testing/fake_clock.h from testing/"
  "engine/media/paint_layer.h:3: includes ../core/scene_layer.h by a relative path: name it from the top of the tree")
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/tree
          -DLAYERS=port,platform,engine/core,engine/media -P ${CHECKER}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with wrong includes:\n${all}")
endif()
foreach(line IN LISTS expected)
  string(FIND "${all}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not report \"${line}\":\n${all}")
  endif()
endforeach()
string(REGEX MATCHALL "[^\n]*: includes [^\n]*" reported "${all}")
list(LENGTH reported count)
list(LENGTH expected wanted)
if(NOT count EQUAL wanted)
  message(FATAL_ERROR "the check reported ${count} includes, ${wanted} expected:\n${all}")
endif()
