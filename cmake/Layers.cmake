# kestlund_layer(NAME DEPS target...)
# Builds one floor of cmake/Floors.cmake from its .cpp files (found by
# kestlund_floor_sources). A floor without sources yet is an interface
# library, so the floors above can already name it. Its include path is the
# floor's include folder (its own and the lower floors' folders only), so the
# compiler refuses an include of a higher floor. Every floor waits for the
# check that no include reaches up (the floor_check target).
function(kestlund_layer name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  kestlund_floor_include_root(${CMAKE_SOURCE_DIR} ${name} include_root)
  set(sources ${KESTLUND_SOURCES_${name}})
  # Registration tables of native functions (*.natives.cpp) are linked into each
  # program as objects: nothing refers to them by symbol, so from an archive the
  # linker would drop them and their registrations with them.
  list(FILTER sources EXCLUDE REGEX "\\.natives\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${include_root})
    target_link_libraries(${name} PUBLIC ${L_DEPS})
    add_dependencies(${name} floor_check)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${include_root})
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
endfunction()

# The include check of cmake/Floors.cmake, at configure time and before every
# build, so an upward include added to a file fails the build that compiles it.
function(kestlund_floor_check)
  kestlund_check_floors(${CMAKE_SOURCE_DIR})
  add_custom_target(floor_check ALL
    COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/CheckFloors.cmake
    COMMENT "Checking that no include reaches a floor above its own"
    VERBATIM)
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
# none of its symbols but the settings: it replaces malloc by coming first.
function(kestlund_link_allocator target)
  if(TARGET mimalloc)
    target_link_libraries(${target} PRIVATE -Wl,--push-state,--no-as-needed mimalloc -Wl,--pop-state)
    # Its settings (src/allocator.cpp).
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/allocator.cpp)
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
