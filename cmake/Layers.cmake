# kestlund_layer(NAME DIRS dir... [EXCEPT dir...] DEPS target...)
# Builds one layer from every .cpp below its folders, leaving out those below
# the EXCEPT folders (a library of their own). A layer without sources yet is
# an interface library, so the layers above can already name it.
function(kestlund_layer name)
  cmake_parse_arguments(L "" "" "DIRS;EXCEPT;DEPS" ${ARGN})
  set(sources)
  foreach(dir ${L_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  foreach(dir ${L_EXCEPT})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}/")
  endforeach()
  # Registration tables of native functions (*.natives.cpp) are linked into each
  # program as objects: nothing refers to them by symbol, so from an archive the
  # linker would drop them and their registrations with them.
  list(FILTER sources EXCLUDE REGEX "\\.natives\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
endfunction()

# The object library of native registration tables; see above.
function(kestlund_native_tables)
  file(GLOB_RECURSE tables CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.natives.cpp)
  if(tables)
    add_library(kiln_natives OBJECT ${tables})
    target_link_libraries(kiln_natives PUBLIC kiln)
  else()
    add_library(kiln_natives INTERFACE)
  endif()
endfunction()

# Links a program against every layer and the native registration tables.
function(kestlund_link_program target)
  target_link_libraries(${target} PRIVATE kiln_natives autoplay game ui engine kiln base)
  kestlund_link_allocator(${target})
endfunction()

# Puts the programs' allocator (cmake/Dependencies.cmake) in front of the C
# library's, where it is built with one. Kept even though the program names
# none of its symbols: it replaces malloc by coming first.
function(kestlund_link_allocator target)
  if(TARGET mimalloc)
    target_link_libraries(${target} PRIVATE -Wl,--push-state,--no-as-needed mimalloc -Wl,--pop-state)
  endif()
endfunction()

# Takes the instrumentation (sanitizers, fuzzer coverage) and the debug
# information off the given targets, where they exist; they are left with the
# warnings and their own options.
function(kestlund_plain_tools)
  foreach(target ${ARGN})
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(NOT options)
      set(options)
    endif()
    list(FILTER options EXCLUDE REGEX "^-f(no-)?sanitize|^-fno-omit-frame-pointer$")
    list(APPEND options -g0)
    set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${options}" LINK_OPTIONS "")
  endforeach()
endfunction()
