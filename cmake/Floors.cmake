# The floors of the code base, lowest first. A file may include headers of its
# own floor and the floors below, never of one above; the check below reads
# every `#include "..."` of src/ and fails, naming the file, the line and the
# floor it reached, when one reaches up. It runs when the build is configured
# and again before every build (cmake/CheckFloors.cmake).
#
# Each floor lists the paths below the source root that it holds: a folder
# (everything below it), a file without its extension (its header and its
# source), or one file. The most specific path that matches a file decides its
# floor, so the engine's lower floor can sit inside src/zoro: zoro_support is
# what the renderer takes from the engine (resources, parcels, ids, the log,
# the emitter, the structural containers, the utilities, the tweens and the
# bitmap-font reader), and the engine core and its systems are `zoro`, above
# the renderer. Files in no floor (the program's main) may include anything.
set(KESTLUND_FLOORS base kiln zoro_support prism zoro ui game autoplay)
set(KESTLUND_FLOOR_base src/base)
set(KESTLUND_FLOOR_kiln src/kiln)
set(KESTLUND_FLOOR_zoro_support
  src/zoro/BuiltinFiles src/zoro/Emitter src/zoro/ID src/zoro/Log src/zoro/Parcel src/zoro/Resources
  src/zoro/Shared src/zoro/importers/bitmapfont src/zoro/resource src/zoro/structural src/zoro/tween
  src/zoro/utils)
set(KESTLUND_FLOOR_prism src/prism)
# Hit-testing a point against a renderer geometry is a utility of the lower
# floor's header whose body needs the renderer's types.
set(KESTLUND_FLOOR_zoro src/zoro src/zoro/utils/GeometryUtils.cpp)
set(KESTLUND_FLOOR_ui src/ui)
set(KESTLUND_FLOOR_game src/game)
set(KESTLUND_FLOOR_autoplay src/autoplay)

# Sets `out` to the floor of `path` (relative to the source root), or to
# nothing. The _kestlund_floor_* lookups are made by kestlund_floor_map.
function(kestlund_floor_of path out)
  set(candidates ${path})
  string(REGEX REPLACE "\\.[^./]*$" "" stem "${path}")
  list(APPEND candidates ${stem})
  get_filename_component(dir "${path}" DIRECTORY)
  while(dir)
    list(APPEND candidates ${dir})
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
  foreach(c ${candidates})
    if(DEFINED "_kestlund_floor_${c}")
      set(${out} "${_kestlund_floor_${c}}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

macro(kestlund_floor_map)
  set(_rank 0)
  foreach(_floor ${KESTLUND_FLOORS})
    set(_kestlund_rank_${_floor} ${_rank})
    math(EXPR _rank "${_rank} + 1")
    foreach(_entry ${KESTLUND_FLOOR_${_floor}})
      set("_kestlund_floor_${_entry}" ${_floor})
    endforeach()
  endforeach()
endmacro()

# Sets KESTLUND_SOURCES_<floor> in the caller to the floor's .cpp and .c files
# below `root`, absolute.
function(kestlund_floor_sources root)
  kestlund_floor_map()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${root} ${root}/src/*.cpp ${root}/src/*.c)
  foreach(floor ${KESTLUND_FLOORS})
    set(sources_${floor})
  endforeach()
  foreach(f ${files})
    kestlund_floor_of(${f} floor)
    if(floor)
      list(APPEND sources_${floor} ${root}/${f})
    endif()
  endforeach()
  foreach(floor ${KESTLUND_FLOORS})
    set(KESTLUND_SOURCES_${floor} ${sources_${floor}} PARENT_SCOPE)
  endforeach()
endfunction()

# Sets `out` to one message line for every include below `root`/src that
# reaches a floor above the including file's own; empty when there is none.
function(kestlund_floor_violations root out)
  kestlund_floor_map()
  file(GLOB_RECURSE files RELATIVE ${root} ${root}/src/*.h ${root}/src/*.hpp ${root}/src/*.cpp ${root}/src/*.c)
  set(problems)
  foreach(f ${files})
    kestlund_floor_of(${f} own)
    if(NOT own)
      continue()
    endif()
    file(STRINGS ${root}/${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" target "${line}")
      if(NOT EXISTS ${root}/src/${target})
        continue()
      endif()
      kestlund_floor_of(src/${target} reached)
      if(reached AND _kestlund_rank_${reached} GREATER _kestlund_rank_${own})
        # The line number, read only for a file that has a fault.
        file(STRINGS ${root}/${f} all_lines)
        set(number 0)
        foreach(l IN LISTS all_lines)
          math(EXPR number "${number} + 1")
          if(l STREQUAL line)
            break()
          endif()
        endforeach()
        list(APPEND problems "${f}:${number}: includes ${target} of floor ${reached}, above its own floor ${own}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${problems}" PARENT_SCOPE)
endfunction()

# Fails with every upward include below `root`.
function(kestlund_check_floors root)
  kestlund_floor_violations(${root} problems)
  if(problems)
    list(JOIN problems "\n" text)
    message(FATAL_ERROR "An include reaches a floor above its own (cmake/Floors.cmake):\n${text}")
  endif()
endfunction()
