# cmake -DSOURCE=<repo> -P FloorCheckTest.cmake: the include check of
# cmake/Floors.cmake over the fixture tree tests/fixtures/floors, which holds
# one include of each kind: up a floor (rejected, with file, line and floor),
# among them a header's that only a higher floor's file includes and a path
# climbing out of the including file's folder into a higher floor's; down,
# level or to a sibling (accepted); a sibling spelling that names no file
# beside the includer (left to the compiler, which finds none); and from the
# program's main (in no floor).
include(${SOURCE}/cmake/Floors.cmake)
set(tree ${SOURCE}/tests/fixtures/floors)

kestlund_floor_violations(${tree} found)
set(expected
  "src/base/B.h:3: includes kiln/K.h of floor kiln, above its own floor base"
  "src/game/Main.cpp:1: includes autoplay/AutoPlayer.h of floor autoplay, above its own floor game"
  "src/prism/Up.cpp:3: includes zoro/Zoro.h of floor zoro, above its own floor prism"
  "src/zoro/ParcelProgress.cpp:2: includes ui/Button.h of floor ui, above its own floor zoro"
  "src/zoro_support/Resources.cpp:1: includes ../zoro/Core.h (src/zoro/Core.h) of floor zoro, above its own floor zoro_support"
  "src/zoro_support/utils/Down.h:3: includes prism/Vec.h of floor prism, above its own floor zoro_support")
list(SORT found)
if(NOT found STREQUAL expected)
  list(JOIN found "\n  " f)
  list(JOIN expected "\n  " e)
  message(FATAL_ERROR "The floor check found\n  ${f}\nwhere it should find\n  ${e}")
endif()

# The script the build runs fails on the same tree and names the fault.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${SOURCE}/cmake/CheckFloors.cmake
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(rc EQUAL 0 OR NOT err MATCHES "src/zoro_support/Resources.cpp:1: includes \\.\\./zoro/Core.h")
  message(FATAL_ERROR "CheckFloors.cmake passed the fixture tree or did not name its fault (exit ${rc}):\n${err}")
endif()

# The same with the usage the script's header gives, the tree relative to
# the working folder (`-DROOT=.`), and on a folder with no sources at all:
# both must read what they are given, not pass a tree they found empty.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=. -P ${SOURCE}/cmake/CheckFloors.cmake
  WORKING_DIRECTORY ${tree} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(rc EQUAL 0 OR NOT err MATCHES "src/base/B.h:3: includes kiln/K.h")
  message(FATAL_ERROR "CheckFloors.cmake -DROOT=. passed the fixture tree or did not name its fault (exit ${rc}):\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=. -P ${SOURCE}/cmake/CheckFloors.cmake
  WORKING_DIRECTORY ${tree}/src/base RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(rc EQUAL 0 OR NOT err MATCHES "found no source file")
  message(FATAL_ERROR "CheckFloors.cmake passed a folder without sources (exit ${rc}):\n${err}")
endif()
