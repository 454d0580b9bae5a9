# The floors of the code base, lowest first: one folder below src/ each, of the
# floor's name, built into one static library of that name. zoro_support is
# what the renderer takes from the engine (resources, parcels, ids, the log,
# the emitter, the structural containers, the utilities, the tweens and the
# bitmap-font reader; its namespace is the engine's, zoro::), prism the
# renderer, zoro the engine core and its systems above the renderer. Files in
# no floor (the program's main) may include anything.
#
# A file may include headers of its own floor and the floors below, never of
# one above. Two guards keep it so:
# - The compiler: each library's include path is a folder of the build tree,
#   floors/<floor>/, holding a link to the folder of its own floor and of each
#   floor below (kestlund_floor_include_root), and nothing else, so an include
#   of a higher floor's header is not found. (The including file's own folder
#   is searched first, but no floor shares a folder with another.)
# - The check below: it reads every `#include "..."` of src/, resolves it as
#   the compiler does (the including file's own folder first, then the
#   floors' folders), and fails naming the file, the line and the floor it
#   reached when one reaches up. It catches what the compiler lets through:
#   a path climbing out of the own folder ("../zoro/Core.h"), and a header
#   that reaches up but is only ever included from a floor high enough. It
#   runs when the build is configured and again before every build
#   (cmake/CheckFloors.cmake).
set(KESTLUND_FLOORS base kiln zoro_support prism zoro ui game autoplay)

# Sets `out` to the floor of `path` (relative to the source root), or to
# nothing. Ranks are made by kestlund_floor_map.
function(kestlund_floor_of path out)
  set(${out} "" PARENT_SCOPE)
  if(path MATCHES "^src/([^/]+)/")
    if(DEFINED _kestlund_rank_${CMAKE_MATCH_1})
      set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
    endif()
  endif()
endfunction()

macro(kestlund_floor_map)
  set(_rank 0)
  foreach(_floor ${KESTLUND_FLOORS})
    set(_kestlund_rank_${_floor} ${_rank})
    math(EXPR _rank "${_rank} + 1")
  endforeach()
endmacro()

# Sets KESTLUND_SOURCES_<floor> in the caller to the floor's .cpp and .c files
# below `root`, absolute.
function(kestlund_floor_sources root)
  foreach(floor ${KESTLUND_FLOORS})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${root}/src/${floor}/*.cpp ${root}/src/${floor}/*.c)
    set(KESTLUND_SOURCES_${floor} ${files} PARENT_SCOPE)
  endforeach()
endfunction()

# Sets `out` to the include folder of `floor` in the build tree,
# ${CMAKE_BINARY_DIR}/floors/<floor>, made with a link <name> -> `root`/src/<name>
# for the floor and every floor below it.
function(kestlund_floor_include_root root floor out)
  set(dir ${CMAKE_BINARY_DIR}/floors/${floor})
  file(MAKE_DIRECTORY ${dir})
  foreach(f ${KESTLUND_FLOORS})
    file(CREATE_LINK ${root}/src/${f} ${dir}/${f} SYMBOLIC)
    if(f STREQUAL floor)
      break()
    endif()
  endforeach()
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

# Sets `out` to one message line for every include below `root`/src that
# reaches a floor above the including file's own; empty when there is none.
function(kestlund_floor_violations root out)
  kestlund_floor_map()
  # A relative tree (`-DROOT=.`) is the caller's working folder: file(GLOB)
  # finds nothing under a relative path, and a check that reads no file
  # passes whatever the tree holds.
  get_filename_component(root "${root}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  file(GLOB_RECURSE files RELATIVE ${root} ${root}/src/*.h ${root}/src/*.hpp ${root}/src/*.cpp ${root}/src/*.c)
  if(NOT files)
    message(FATAL_ERROR "The floor check found no source file below ${root}/src")
  endif()
  set(problems)
  foreach(f ${files})
    kestlund_floor_of(${f} own)
    if(NOT own)
      continue()
    endif()
    get_filename_component(folder ${f} DIRECTORY)
    file(STRINGS ${root}/${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" target "${line}")
      # The including file's folder first, then the floors' folders.
      cmake_path(SET found NORMALIZE "${folder}/${target}")
      if(NOT EXISTS ${root}/${found} OR IS_DIRECTORY ${root}/${found})
        cmake_path(SET found NORMALIZE "src/${target}")
        if(NOT EXISTS ${root}/${found} OR IS_DIRECTORY ${root}/${found})
          continue()
        endif()
      endif()
      kestlund_floor_of(${found} reached)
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
        set(where "")
        if(NOT found STREQUAL "src/${target}")
          set(where " (${found})")
        endif()
        list(APPEND problems "${f}:${number}: includes ${target}${where} of floor ${reached}, above its own floor ${own}")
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
