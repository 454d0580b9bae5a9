# cmake -DSOURCE=<repo> -DSCRATCH=<dir> -DGENERATOR=<gen> -DCXX=<compiler>
#   -P FloorBuildTest.cmake
# Builds the fixture tree tests/fixtures/floors file by file, each with its
# floor's include folder as the real build makes it: an include of a higher
# floor, in the include path's spelling or as a sibling of the including file,
# is not found by the compiler. A path climbing out of the file's own folder
# is found (the floor check refuses it, FloorCheckTest.cmake).
file(REMOVE_RECURSE ${SCRATCH})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE}/tests/fixtures/floors -B ${SCRATCH} -G ${GENERATOR}
          -DCMAKE_CXX_COMPILER=${CXX} -DKESTLUND_SOURCE=${SOURCE}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The fixture tree did not configure:\n${out}")
endif()

# <file>|<the include the compiler must not find>, empty when it must compile.
set(cases
  "kiln/K.cpp|"
  "zoro_support/Resources.cpp|"
  "zoro/GeometryHit.cpp|"
  "autoplay/AutoPlayer.cpp|"
  "zoro_support/Parcel.cpp|Core.h"
  "prism/Up.cpp|zoro/Zoro.h"
  "zoro/ParcelProgress.cpp|ui/Button.h"
  "game/Main.cpp|autoplay/AutoPlayer.h")
set(faults)
foreach(case ${cases})
  string(REGEX MATCH "^([^|]+)\\|(.*)$" _ "${case}")
  set(file ${CMAKE_MATCH_1})
  set(missing "${CMAKE_MATCH_2}")
  string(MAKE_C_IDENTIFIER ${file} target)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${SCRATCH} --target ${target}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(missing STREQUAL "")
    if(NOT rc EQUAL 0)
      list(APPEND faults "${file} did not compile:\n${out}")
    endif()
  else()
    string(REPLACE "." "\\." pattern "${missing}")
    if(rc EQUAL 0)
      list(APPEND faults "${file} compiled, though it includes ${missing} of a higher floor")
    elseif(NOT out MATCHES "'${pattern}' file not found|${pattern}: No such file")
      list(APPEND faults "${file} failed, but not for want of ${missing}:\n${out}")
    endif()
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
